/*
 * Windows that search the articles of one price list slot and of all the price lists in a folder.
 * TForm6 has five tabbed searches: by code, by start of description, by number range, by phrase,
 * and by the articles a document uses. Each search writes its result into the Selected flags of
 * the slot's index nodes and then accepts; ShowAdvancedArticleSearch clears those flags before the
 * dialog opens and again if it is not accepted. TForm7 is the progress dialog under which
 * FindPhrase runs ScanPhrases; a zero timer starts the scan once the modal loop is running.
 * TFormAr_Ric is kept between uses: it fills a checklist from a folder, runs SearchPriceLists,
 * shows the hits in a grid and can reopen a hit's list in the active slot. SharedSearchSettings
 * carries the word-search settings between this window and the picker.
 */
#include "pricelist/articlesearchwindow.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "pricelist/articlecardtools.h"
#include "pricelist/articleindex.h"
#include "reports/gridreport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

// The "utilizzati dal" page calls this after clearing every Selected flag, passing a document path
// (the checkbox caption), true for the computo or false for the libretto, and the slot.
UpwardCall<void(const QString&, bool, int)> MarkDocumentArticles;
// Asked with true for the computo and false for the libretto; gives the starting checkbox captions
// and the folder the document dialogs open in.
UpwardCall<QString(bool)> CurrentDocumentPath;

namespace {

QLineEdit* MakeSearchEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QLabel* MakeSearchLabel(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A level of 0 gives an empty cell and 5 gives "5", so columns 8 to 10 of the grid stay blank
// where a hit has no level.
QString SearchLevelText(int level)
{
    return level ? QString::number(level) : QString();
}

} // namespace

// ---- Word search controls -----------------------------------------------------------------------

void WordSearchControls::Build(QWidget* parent, QGridLayout* layout, int row, int column)
{
    // The text spans three columns at `row`; below it sit the relation and field groups side by
    // side, with the three word-mode buttons stacked in the third column. Typed text is not added
    // as a combo item here; RunSearch adds it after a search.
    Text = new QComboBox(parent);
    Text->setObjectName(QStringLiteral("ComboBox1"));
    Text->setEditable(true);
    Text->setInsertPolicy(QComboBox::NoInsert);
    QComboBox* text = Text;
    // Each edit is forced to ASCII upper case; the text is reset only when it changed, and Qt's
    // setText does not emit textEdited, so the handler does not call itself again.
    QObject::connect(text->lineEdit(), &QLineEdit::textEdited, parent, [text](const QString& typed) {
        const QString upper = UpperCaseAscii(typed);
        if (upper != typed)
            text->lineEdit()->setText(upper);
    });
    Relation = new RadioGroup(QString(), parent);
    Relation->setObjectName(QStringLiteral("RadioGroupRelazione"));
    Relation->SetItems({QStringLiteral("iniziano con"), QStringLiteral("contengono"), QStringLiteral("sono uguali a")});
    Field = new RadioGroup(QString(), parent);
    Field->setObjectName(QStringLiteral("RadioGroupCampo"));
    Field->SetItems(
        {QStringLiteral("descriz."), QStringLiteral("cod. num."), QStringLiteral("cod. alf."), QStringLiteral("u.m.")});
    And = new QRadioButton(QStringLiteral("e  (and)"), parent);
    And->setObjectName(QStringLiteral("RadioButtonAnd"));
    Or = new QRadioButton(QStringLiteral("o  (or)"), parent);
    Or->setObjectName(QStringLiteral("RadioButtonOr"));
    Phrase = new QRadioButton(QStringLiteral("\"frase...\""), parent);
    Phrase->setObjectName(QStringLiteral("RadioButtonFrase"));
    // Changing the relation hides the word modes it does not offer; Show calls OfferModes directly
    // as well.
    QObject::connect(Relation, &RadioGroup::itemIndexChanged, parent, [this] { OfferModes(); });
    layout->addWidget(Text, row, column, 1, 3);
    layout->addWidget(Relation, row + 1, column, 3, 1);
    layout->addWidget(Field, row + 1, column + 1, 3, 1);
    layout->addWidget(And, row + 1, column + 2);
    layout->addWidget(Or, row + 2, column + 2);
    layout->addWidget(Phrase, row + 3, column + 2);
}

WordSearchSettings WordSearchControls::Read() const
{
    // Invert is never set here and stays false, because these controls have no "no (not)" box.
    WordSearchSettings s;
    // Clamping maps any out-of-range index onto the enum, so -1 reads as BeginsWith and
    // Description.
    s.Relation = SearchRelation(std::clamp(Relation->ItemIndex(), 0, 2));
    s.Field = SearchField(std::clamp(Field->ItemIndex(), 0, 3));
    // Neither And nor Or checked means Phrase. A hidden button that is still checked counts here
    // too, so callers pass the mode through OfferedWordMode, as RunSearch does.
    s.WordMode = And->isChecked() ? SearchWordMode::And : Or->isChecked() ? SearchWordMode::Or : SearchWordMode::Phrase;
    s.Text = Text->currentText();
    return s;
}

void WordSearchControls::Show(const WordSearchSettings& s)
{
    Relation->SetItemIndex(int(s.Relation));
    Field->SetItemIndex(int(s.Field));
    And->setChecked(s.WordMode == SearchWordMode::And);
    Or->setChecked(s.WordMode == SearchWordMode::Or);
    Phrase->setChecked(s.WordMode == SearchWordMode::Phrase);
    // setEditText shows the text even when it is not one of the combo's items.
    Text->setEditText(s.Text);
    OfferModes();
}

void WordSearchControls::OfferModes()
{
    const auto relation = SearchRelation(std::clamp(Relation->ItemIndex(), 0, 2));
    // And is shown only for "contengono" and Or for every relation but "sono uguali a", matching
    // what OfferedWordMode accepts. Hiding a button does not uncheck it.
    And->setVisible(relation == SearchRelation::Contains);
    Or->setVisible(relation != SearchRelation::Equals);
}

// ---- Advanced search --------------------------------------------------------------------------

TForm6::TForm6(int slot, QWidget* parent) : QDialog(parent), slot_(slot)
{
    setObjectName(QStringLiteral("TForm6"));
    setWindowTitle(QStringLiteral("Ricerca Articoli - ") + DisplayPath(PriceListBaseName[slot]));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Every page gets its own "non (not)" box and Ricerca button. The loop index p chooses both
    // the branch of Search and the box that inverts its result.
    QWidget* pages[5];
    const char* const captions[] = {"codice", "descrizione", "da .. a ..", "frase", "utilizzati dal"};
    QGridLayout* layouts[5];
    for (int p = 0; p < 5; ++p) {
        pages[p] = new QWidget(PageControl1);
        layouts[p] = new QGridLayout(pages[p]);
        CheckBoxNot[p] = new QCheckBox(QStringLiteral("non   (not)"), pages[p]);
        CheckBoxNot[p]->setObjectName(QStringLiteral("CheckBoxNot%1").arg(p));
        CheckBoxNot[p]->setToolTip(QStringLiteral("Negazione, ricerca quelli non utilizzati negli elaborati"));
        ButtonRicerca[p] = MakeNamedButton(pages[p], QStringLiteral("ButtonRicerca%1").arg(p).toLatin1().constData(),
                                           QStringLiteral("Ricerca"));
        connect(ButtonRicerca[p], &QPushButton::clicked, this, [this, p] { Search(p); });
        PageControl1->addTab(pages[p], QString::fromLatin1(captions[p]));
    }
    Edit1 = MakeSearchEdit(pages[0], "Edit1");
    Edit2 = MakeSearchEdit(pages[0], "Edit2");
    // As in the word search, the alphanumeric code is kept in ASCII upper case while typed.
    connect(Edit2, &QLineEdit::textEdited, this, [this](const QString& t) { Edit2->setText(UpperCaseAscii(t)); });
    CheckBoxParziale = new QCheckBox(QStringLiteral("anche parziale"), pages[0]);
    CheckBoxParziale->setObjectName(QStringLiteral("CheckBoxParziale"));
    // A partial search uses only the alphanumeric code, so the number field is hidden while the
    // box is ticked.
    connect(CheckBoxParziale, &QCheckBox::toggled, Edit1, &QWidget::setHidden);
    layouts[0]->addWidget(new QLabel(QStringLiteral("Codice numerico"), pages[0]), 0, 0);
    layouts[0]->addWidget(Edit1, 0, 1);
    layouts[0]->addWidget(new QLabel(QStringLiteral("Codice alfanumerico"), pages[0]), 1, 0);
    layouts[0]->addWidget(Edit2, 1, 1);
    layouts[0]->addWidget(CheckBoxParziale, 2, 0);
    EditDescrizione = MakeSearchEdit(pages[1], "EditDescrizione");
    layouts[1]->addWidget(new QLabel(QStringLiteral("Ricerca descrizioni che iniziano con "), pages[1]), 0, 0);
    layouts[1]->addWidget(EditDescrizione, 0, 1);
    EditDa = MakeSearchEdit(pages[2], "EditDa");
    EditA = MakeSearchEdit(pages[2], "EditA");
    layouts[2]->addWidget(new QLabel(QStringLiteral("Seleziona articoli da ..."), pages[2]), 0, 0);
    layouts[2]->addWidget(EditDa, 0, 1);
    layouts[2]->addWidget(new QLabel(QStringLiteral("a ..."), pages[2]), 1, 0);
    layouts[2]->addWidget(EditA, 1, 1);
    EditFrase1 = MakeSearchEdit(pages[3], "EditFrase1");
    EditFrase2 = MakeSearchEdit(pages[3], "EditFrase2");
    CheckBoxMaiuscolo = new QCheckBox(QStringLiteral("controlla Maiuscolo/minuscolo"), pages[3]);
    CheckBoxMaiuscolo->setObjectName(QStringLiteral("CheckBoxMaiuscolo"));
    RadioGroupTipo = new RadioGroup(QStringLiteral(" su descrizione ... "), pages[3]);
    RadioGroupTipo->setObjectName(QStringLiteral("RadioGroupTipo"));
    RadioGroupTipo->SetItems({QStringLiteral("Ridotta"), QStringLiteral("Intera"), QStringLiteral("Tutto")});
    // The default "Intera" becomes kind "I", which FindPhrase reads as PhraseKind::Full.
    RadioGroupTipo->SetItemIndex(1);
    layouts[3]->addWidget(EditFrase1, 0, 0);
    layouts[3]->addWidget(EditFrase2, 1, 0);
    layouts[3]->addWidget(CheckBoxMaiuscolo, 2, 0);
    layouts[3]->addWidget(RadioGroupTipo, 0, 1, 3, 1);
    // The caption doubles as the document path: Search hands the caption to MarkDocumentArticles,
    // so choosing a file rewrites it and ticks the box.
    CheckBoxComputo = new QCheckBox(CurrentDocumentPath(true), pages[4]);
    CheckBoxComputo->setObjectName(QStringLiteral("CheckBoxComputo"));
    CheckBoxLibretto = new QCheckBox(CurrentDocumentPath(false), pages[4]);
    CheckBoxLibretto->setObjectName(QStringLiteral("CheckBoxLibretto"));
    ButtonComputo = MakeNamedButton(pages[4], "ButtonComputo", QStringLiteral("Computo metrico"));
    ButtonLibretto = MakeNamedButton(pages[4], "ButtonLibretto", QStringLiteral("Libretto delle mis."));
    // The dialog starts from the file named in the box's caption and from the folder of the
    // current document of that kind, or the program folder.
    auto chooseDocument = [this](QCheckBox* box, bool bill) {
        FileDialogSettings dialog;
        dialog.Title = bill ? QStringLiteral("Computo Metrico") : QStringLiteral("Libretto delle Misure");
        dialog.Filter = bill ? QStringLiteral("Computo Metrico|*.c6d") : QStringLiteral("Libretto delle Misure|*.L6d");
        dialog.OpensDocument = true;
        dialog.FileName = SafeDialogFileName(box->text());
        dialog.InitialDir = FileFolderOrProgramFolder(CurrentDocumentPath(bill));
        if (ExecuteOpenDialog(dialog)) {
            box->setText(dialog.FileName);
            box->setChecked(true);
        }
    };
    connect(ButtonComputo, &QPushButton::clicked, this,
            [this, chooseDocument] { chooseDocument(CheckBoxComputo, true); });
    connect(ButtonLibretto, &QPushButton::clicked, this,
            [this, chooseDocument] { chooseDocument(CheckBoxLibretto, false); });
    layouts[4]->addWidget(ButtonComputo, 0, 0);
    layouts[4]->addWidget(CheckBoxComputo, 0, 1);
    layouts[4]->addWidget(ButtonLibretto, 1, 0);
    layouts[4]->addWidget(CheckBoxLibretto, 1, 1);
    // These go into row 5 on every page after the page's own fields, so they sit below them.
    for (int p = 0; p < 5; ++p) {
        layouts[p]->addWidget(CheckBoxNot[p], 5, 0);
        layouts[p]->addWidget(ButtonRicerca[p], 5, 1);
    }

    CheckBox4 = new QCheckBox(QStringLiteral("utilizza solo la Ricerca Avanzata"), this);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    CheckBox5 = new QCheckBox(QStringLiteral("passa a Selezion Articoli"), this);
    CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
    // AdvancedSearchOnly is written as soon as CheckBox4 toggles. SearchThenPicker is read from
    // CheckBox5 only after the dialog closes, whatever the result. CheckBox5 is hidden while the
    // advanced search alone is in use.
    CheckBox4->setChecked(AdvancedSearchOnly);
    CheckBox5->setChecked(SearchThenPicker);
    CheckBox5->setVisible(!AdvancedSearchOnly);
    connect(CheckBox4, &QCheckBox::toggled, this, [this](bool on) {
        AdvancedSearchOnly = on;
        CheckBox5->setVisible(!on);
    });
    ButtonTutti = MakeNamedButton(this, "ButtonTutti", QStringLiteral("Tutti"));
    ButtonAnnulla = MakeNamedButton(this, "ButtonAnnulla", QStringLiteral("Annulla"));
    ButtonHelp = MakeNamedButton(this, "ButtonHelp", QStringLiteral("Help"));
    connect(ButtonTutti, &QPushButton::clicked, this, &TForm6::SelectAll);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("elencoP/modifica_articolo.html")); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox4);
    bottom->addWidget(CheckBox5);
    bottom->addStretch();
    for (QPushButton* b : {ButtonTutti, ButtonAnnulla, ButtonHelp})
        bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    // The dialog opens on the "frase" page.
    PageControl1->setCurrentIndex(3);
    InstallInterfaceColours(this);
}

void TForm6::SelectAll()
{
    // Selects every node of the slot and accepts, so ShowAdvancedArticleSearch keeps that
    // selection.
    SelectAllArticles(true, slot_);
    accept();
}

void TForm6::Search(int page)
{
    // Each page leaves its result in the Selected flags. The page's "not" box then flips every
    // node, and the dialog is accepted. The only way out without accepting is the phrase page with
    // no hits and no "not", which leaves the dialog open.
    switch (page) {
    case 0: {
        if (CheckBoxParziale->isChecked()) {
            // A partial search takes at most the first 24 characters of the trimmed code and
            // ignores the number field entirely.
            SelectByCodeStart(TrimBlanks(Edit2->text()).left(24), slot_);
            break;
        }
        // The number is also cut to 24 characters. A parse failure is reported, and the search
        // goes on as if no number had been typed: with a code it searches the code alone, and with
        // no code it selects every article.
        const QString numberText = TrimBlanks(Edit1->text()).left(24);
        bool failed = false;
        int number = numberText.isEmpty() ? 0 : ParseInteger(numberText, failed);
        bool hasNumber = !numberText.isEmpty();
        if (failed) {
            ReportError(QStringLiteral("Codice numerico errato"));
            hasNumber = false;
            number = 0;
        }
        const QString code = TrimBlanks(Edit2->text());
        // Neither a number nor a code selects the whole list.
        if (!hasNumber && code.isEmpty()) {
            SelectAllArticles(true, slot_);
            break;
        }
        // Here a code and a number typed together must both match, whatever the program's priority.
        const bool found = FindArticle(code, hasNumber ? number : NoValue, FindByBoth, slot_);
        // When nothing is found, the error is shown and the dialog still accepts, with nothing
        // selected, or with everything selected once "not" inverts.
        if (found)
            CurrentArticleNode[slot_]->Selected = 1;
        else
            ReportError(QStringLiteral("Articolo non in elenco"));
        break;
    }
    case 1: {
        const QString text = TrimBlanks(EditDescrizione->text());
        // An empty description selects every article.
        if (text.isEmpty())
            SelectAllArticles(true, slot_);
        else
            SelectByDescriptionStart(text, slot_);
        break;
    }
    case 2: {
        const QString fromText = TrimBlanks(EditDa->text());
        const QString toText = TrimBlanks(EditA->text());
        if (fromText.isEmpty() && toText.isEmpty()) {
            SelectAllArticles(true, slot_);
            break;
        }
        // An empty "da" means 0 and an empty "a" means 999999999, so "da 100" alone reaches the
        // top of the range. A field that fails to parse is reported and replaced by 0; for example
        // "da 5, a abc" passes 5 and 0.
        bool bad1 = false, bad2 = false;
        const int from = fromText.isEmpty() ? 0 : ParseInteger(fromText, bad1);
        const int to = toText.isEmpty() ? 999999999 : ParseInteger(toText, bad2);
        if (bad1 || bad2)
            ReportError(QStringLiteral("Codici \"da .. a\" errati"));
        SelectNumberRange(bad1 ? 0 : from, bad2 ? 0 : to, slot_);
        break;
    }
    case 3: {
        // The kind is passed as a letter that FindPhrase maps back to PhraseKind, and the case box
        // is inverted to give ignoreCase.
        const QString kinds[] = {QStringLiteral("R"), QStringLiteral("I"), QStringLiteral("T")};
        const int found = FindPhrase(EditFrase1->text(), EditFrase2->text(), !CheckBoxMaiuscolo->isChecked(),
                                     kinds[std::clamp(RadioGroupTipo->ItemIndex(), 0, 2)], slot_);
        // With no hits and no "not", the method returns before accept so the phrases can be
        // changed. With "not", FindPhrase has cleared every flag, so the inversion below selects
        // the whole list.
        if (found == 0 && !CheckBoxNot[3]->isChecked())
            return;
        break;
    }
    case 4:
        // Flags are cleared first; then each ticked document is passed on in turn, the computo
        // before the libretto.
        SetAllSelected(ArticleIndex[slot_].Head, false);
        if (CheckBoxComputo->isChecked())
            MarkDocumentArticles(CheckBoxComputo->text(), true, slot_);
        if (CheckBoxLibretto->isChecked())
            MarkDocumentArticles(CheckBoxLibretto->text(), false, slot_);
        break;
    }
    // The inversion flips every node of the slot, not just those the page examined.
    if (CheckBoxNot[page]->isChecked())
        for (TArticleIndexNode* node = ArticleIndex[slot_].Head; node; node = node->Next)
            node->Selected = !node->Selected;
    accept();
}

void ShowAdvancedArticleSearch(int slot)
{
    // Selection starts empty and is cleared again when the dialog closes without accepting
    // (Annulla or the window's close), so only an accepted search leaves flags for the caller.
    SetAllSelected(ArticleIndex[slot].Head, false);
    TForm6 form(slot, QApplication::activeWindow());
    DialogHook::ExecModal(&form);
    SearchThenPicker = form.CheckBox5->isChecked();
    if (form.result() != QDialog::Accepted)
        SetAllSelected(ArticleIndex[slot].Head, false);
}

// ---- Phrase scan ------------------------------------------------------------------------------

TForm7::TForm7(QWidget* parent) : QDialog(parent)
{
    // Progress window of FindPhrase. Annulla only raises Cancelled, which the scan's callback
    // reads. When the scan ends, Annulla is hidden and OK is shown, and the user closes the window
    // with OK.
    setObjectName(QStringLiteral("TForm7"));
    setWindowTitle(QStringLiteral("Ricerca frase"));
    LabelTotali = MakeSearchLabel(this, "LabelTotali");
    LabelAnalizzati = MakeSearchLabel(this, "LabelAnalizzati");
    LabelTrovati = MakeSearchLabel(this, "LabelTrovati");
    Gauge1 = new GradientProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    ButtonAnnulla = MakeNamedButton(this, "ButtonAnnulla", QStringLiteral("Annulla"));
    ButtonOK = MakeNamedButton(this, "ButtonOK", QStringLiteral("&OK"));
    ButtonOK->hide();
    connect(ButtonAnnulla, &QPushButton::clicked, this, [this] { Cancelled = true; });
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("totali"), this), 0, 0);
    layout->addWidget(LabelTotali, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("analizzati"), this), 1, 0);
    layout->addWidget(LabelAnalizzati, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("trovati"), this), 2, 0);
    layout->addWidget(LabelTrovati, 2, 1);
    layout->addWidget(Gauge1, 3, 0, 1, 2);
    layout->addWidget(ButtonAnnulla, 4, 0);
    layout->addWidget(ButtonOK, 4, 1);
    InstallInterfaceColours(this);
}

int FindPhrase(const QString& phrase1, const QString& phrase2, bool ignoreCase, const QString& kind, int slot)
{
    // An invalid slot returns 0 before any flag is touched.
    if (slot < 0 || slot >= PriceListSlotCount)
        return 0;
    // Clearing first means an empty, cancelled or failed scan leaves only what the scan itself
    // selected.
    SetAllSelected(ArticleIndex[slot].Head, false);
    const int total = CountNodes(ArticleIndex[slot].Head);
    // Two blank phrases or an empty index return 0 with nothing selected and no window shown.
    if ((TrimBlanks(phrase1).isEmpty() && TrimBlanks(phrase2).isEmpty()) || total == 0)
        return 0;
    // "R" gives Short and "T" gives Both; any other string, "I" included, gives Full.
    const PhraseKind phraseKind = kind == QLatin1String("R")   ? PhraseKind::Short
                                  : kind == QLatin1String("T") ? PhraseKind::Both
                                                               : PhraseKind::Full;
    TForm7 form(QApplication::activeWindow());
    form.LabelTotali->setText(QString::number(total));
    form.LabelAnalizzati->setText(QStringLiteral("0"));
    form.LabelTrovati->setText(QStringLiteral("0"));
    form.Gauge1->setRange(0, total);
    int found = 0;
    // Each callback updates the labels and the gauge. Events are processed only while the form is
    // visible, which is what lets Annulla set Cancelled; returning false then stops ScanPhrases.
    // After the scan, the count and gauge show the final figures and OK replaces Annulla.
    auto scan = [&] {
        found = ScanPhrases(phrase1, phrase2, ignoreCase, phraseKind, slot, [&](int examined, int hits) {
            form.LabelAnalizzati->setText(QString::number(examined));
            form.LabelTrovati->setText(QString::number(hits));
            form.Gauge1->setValue(examined);
            if (form.isVisible())
                QCoreApplication::processEvents();
            return !form.Cancelled;
        });
        form.LabelTrovati->setText(QString::number(found));
        form.Gauge1->setValue(total);
        form.ButtonAnnulla->hide();
        form.ButtonOK->show();
    };
    // A scripted run with no modal action queued scans at once without showing the form, so
    // nothing waits for OK.
    if (DialogHook::IsScripted() && !DialogHook::HasModalAction()) {
        scan();
        return found;
    }
    // Otherwise a zero timer queues the scan so it starts inside ExecModal's loop, once the form
    // is up; `found` is captured by reference and read after the window closes.
    QTimer::singleShot(0, &form, scan);
    DialogHook::ExecModal(&form);
    return found;
}

// ---- Search across price lists ----------------------------------------------------------------

TFormAr_Ric* MultiListSearchForm()
{
    // The same window is returned on every call, so the folder combo's items persist between
    // searches.
    return LongLivedWindow<TFormAr_Ric>::Get();
}

void CreateMultiListSearchForm()
{
    LongLivedWindow<TFormAr_Ric>::Create();
}

void FreeMultiListSearchForm()
{
    LongLivedWindow<TFormAr_Ric>::Free();
}

TFormAr_Ric::TFormAr_Ric(QWidget* parent) : PositionedDialog(QStringLiteral("TFormAr_Ric"), parent)
{
    setObjectName(QStringLiteral("TFormAr_Ric"));
    setWindowTitle(QStringLiteral("Ricerca Articoli"));
    resize(1000, 620);
    auto* caption = MakeSearchLabel(this, "Panel1", QStringLiteral("Ricerca articoli su più Elenchi Prezzi"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ButtonCartella = MakeNamedButton(this, "ButtonCartella", QStringLiteral("..."));
    connect(ButtonCartella, &QPushButton::clicked, this, &TFormAr_Ric::ChooseFolder);
    // Choosing a folder from the combo refills the checklist; ChooseFolder refills it too, but the
    // list of price lists is not rebuilt while a path is being typed.
    connect(ComboBox2, &QComboBox::activated, this, &TFormAr_Ric::FillLists);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* searchPage = new QWidget(PageControl1);
    CheckListBox1 = new QListWidget(searchPage);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    // Item 0 is "< Tutti >". Clicking any other item unticks it, and while it is ticked every
    // other item is unticked, so "all" and a hand-picked set are never both in force.
    connect(CheckListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (CheckListBox1->count() == 0)
            return;
        QListWidgetItem* all = CheckListBox1->item(0);
        if (item != all && all->checkState() == Qt::Checked)
            all->setCheckState(Qt::Unchecked);
        if (all->checkState() == Qt::Checked)
            for (int i = 1; i < CheckListBox1->count(); ++i)
                CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    });
    ButtonRicerca = MakeNamedButton(searchPage, "ButtonRicerca", QStringLiteral("Ricerca"));
    connect(ButtonRicerca, &QPushButton::clicked, this, &TFormAr_Ric::RunSearch);
    auto* searchLayout = new QGridLayout(searchPage);
    searchLayout->addWidget(CheckListBox1, 0, 0, 5, 1);
    // The word controls fill columns 1 to 3, rows 0 to 3, and are also reached through this form's
    // own field names.
    Words.Build(searchPage, searchLayout, 0, 1);
    ComboBox1 = Words.Text;
    RadioGroupRelazione = Words.Relation;
    RadioGroupCampo = Words.Field;
    RadioButtonAnd = Words.And;
    RadioButtonOr = Words.Or;
    RadioButtonFrase = Words.Phrase;
    // Enter in the search text runs the search, the same as the Ricerca button.
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, &TFormAr_Ric::RunSearch);
    searchLayout->addWidget(ButtonRicerca, 4, 3);
    PageControl1->addTab(searchPage, QStringLiteral("Ricerca"));

    auto* viewPage = new QWidget(PageControl1);
    StringGrid1 = new StringGrid(viewPage);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // The 13 columns match the headers Prepare writes into fixed row 0; 11 rows leave ten blank
    // data rows until a search fills more.
    StringGrid1->SetColCount(13);
    StringGrid1->SetRowCount(11);
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetRowSelect(true);
    StringGrid1->SetEditable(false);
    connect(StringGrid1, &StringGrid::currentCellChanged, this, [this](int, int row, int, int) { ShowRow(row); });
    // Fixed cells, the current row and column 0 keep the default look. Columns 1 to 5 take their
    // text colour from the table and later columns are black. A row whose list name differs from
    // the row above takes the highlight colour, marking the start of another list; row 1 never
    // does. Column 1 is darkened by 12, and the numeric columns are right-aligned.
    StringGrid1->SetDrawHook([this](CellDraw& cell) {
        if (cell.fixed || cell.row == StringGrid1->Row() || cell.col == 0)
            return;
        static const QColor colours[] = {Qt::black,          Qt::red, Qt::black, QColor(0x80, 0, 0),
                                         QColor(0, 0, 0x80), Qt::red, Qt::black};
        cell.textColour = cell.col < 6 ? colours[cell.col] : QColor(Qt::black);
        const bool newList = cell.row >= 2 && StringGrid1->Cells(1, cell.row) != StringGrid1->Cells(1, cell.row - 1);
        qint32 background = newList ? InterfaceColours.HighlightRowColour2 : 0xFFFFFF;
        if (cell.col == 1)
            background = AdjustColourBrightness(background, -12);
        cell.background = ColourFromBgr(background);
        if (cell.col == 2 || (cell.col >= 5 && cell.col <= 10) || cell.col == 12)
            cell.alignment = Qt::AlignRight;
    });
    LabelTrovati = MakeSearchLabel(viewPage, "LabelTrovati");
    Memo1 = new QPlainTextEdit(viewPage);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    LabelPrezzi = MakeSearchLabel(viewPage, "LabelPrezzi");
    LabelUnita = MakeSearchLabel(viewPage, "LabelUnita");
    LabelCategorie = MakeSearchLabel(viewPage, "LabelCategorie");
    CheckBoxIntera = new QCheckBox(QStringLiteral("Visualizza descrizione intera"), viewPage);
    CheckBoxIntera->setObjectName(QStringLiteral("CheckBoxIntera"));
    // Toggling the box redraws the memo for the current row.
    connect(CheckBoxIntera, &QCheckBox::toggled, this, [this] { ShowRow(StringGrid1->Row()); });
    ButtonSelezionaEP = MakeNamedButton(viewPage, "ButtonSelezionaEP", QStringLiteral("Seleziona E.P."));
    connect(ButtonSelezionaEP, &QPushButton::clicked, this, &TFormAr_Ric::ChooseRowList);
    auto* viewLayout = new QGridLayout(viewPage);
    viewLayout->addWidget(StringGrid1, 0, 0, 1, 4);
    viewLayout->addWidget(LabelTrovati, 1, 0);
    viewLayout->addWidget(Memo1, 2, 0, 3, 1);
    viewLayout->addWidget(LabelPrezzi, 2, 1);
    viewLayout->addWidget(LabelUnita, 3, 1);
    viewLayout->addWidget(LabelCategorie, 4, 1);
    viewLayout->addWidget(CheckBoxIntera, 2, 2);
    viewLayout->addWidget(ButtonSelezionaEP, 3, 2);
    viewLayout->setRowStretch(0, 1);
    PageControl1->addTab(viewPage, QStringLiteral("Visualizza"));

    ProgressBar1 = new GradientProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ButtonStampa = MakeNamedButton(this, "ButtonStampa", QStringLiteral("Stampa"),
                                   QStringLiteral("Stampa l'elenco degli articoli contenuti in tabella"));
    ButtonChiudi = MakeNamedButton(this, "ButtonChiudi", QStringLiteral("Chiudi"));
    ButtonHelp = MakeNamedButton(this, "ButtonHelp", QStringLiteral("Help"));
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("elencop/ricerca_piu_ep.html")); });
    // The list name, alphanumeric code, unit and description columns are flagged as text for the
    // report, and the row count passed is the number of hits, not the grid's row count.
    connect(ButtonStampa, &QPushButton::clicked, this, [this] {
        GridTextColumns text;
        for (int c : {1, 3, 4, 11})
            text.set(c);
        PrintGridReport(StringGrid1->Data(), 20, 0, 12, 0, int(hits_.size()), 0, text,
                        GridReportColumnMasks[MaskPriceListSearch], windowTitle(), LabelTrovati->text(), QString());
    });
    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(ComboBox2, 1);
    top->addWidget(ButtonCartella);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ProgressBar1, 1);
    for (QPushButton* b : {ButtonStampa, ButtonHelp, ButtonChiudi})
        bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    InstallInterfaceColours(this);
}

WordSearchSettings TFormAr_Ric::Settings() const
{
    return Words.Read();
}

void TFormAr_Ric::ApplySettings(const WordSearchSettings& s)
{
    Words.Show(s);
}

void TFormAr_Ric::FillLists()
{
    // Rebuilds lists_ from the folder text, with "< Tutti >" ticked as item 0 and each list
    // unticked after it, so checklist item i+1 belongs to lists_[i], which RunSearch relies on.
    // The folder is added to the combo's items only once. The results tab, grid, row button and
    // progress bar stay hidden until the next search.
    const QString folder = ComboBox2->currentText();
    lists_ = PriceListsOfFolder(folder);
    CheckListBox1->clear();
    auto* all = new QListWidgetItem(QStringLiteral("< Tutti >"), CheckListBox1);
    all->setFlags(all->flags() | Qt::ItemIsUserCheckable);
    all->setCheckState(Qt::Checked);
    for (const FolderPriceList& list : lists_) {
        auto* item = new QListWidgetItem(list.Name, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (!folder.isEmpty() && ComboBox2->findText(folder) < 0)
        ComboBox2->addItem(folder);
    ComboBox2->setEditText(folder);
    StringGrid1->hide();
    ButtonSelezionaEP->hide();
    ProgressBar1->hide();
    PageControl1->setTabVisible(1, false);
    PageControl1->setCurrentIndex(0);
}

void TFormAr_Ric::Prepare()
{
    // Must run before each showing, as ShowMultiListSearch does. It drops the previous choice and
    // hits and points the folder at the one holding the active slot's list.
    chosen_ = false;
    chosenBase_.clear();
    hits_.clear();
    ComboBox2->setEditText(QFileInfo(PriceListBaseName[ActivePriceListSlot]).absolutePath());
    const char* const headers[] = {"N.",       "Elenco Prezzi", "Cod.Num.", "Alfanum.", "Un. Mis.",
                                   "Prezzo 1", "Prezzo 2",      "Prezzo 3", "Corpo",    "Categoria",
                                   "Sub",      "Descrizione",   "ID"};
    StringGrid1->SetRowCount(11);
    // Clears columns 0 to 12 of data rows 1 to 10, the rows the grid keeps after SetRowCount(11).
    StringGrid1->Data().ClearRange(0, 1, 12, 10);
    for (int c = 0; c < 13; ++c)
        StringGrid1->SetCells(c, 0, QString::fromLatin1(headers[c]));
    FillLists();
    ApplySettings(SharedSearchSettings);
    // Widths are percentages of the viewport width, at least 600 pixels; the fractions add up to
    // 100. At 1000 pixels the description column gets 260 and "N." gets 40.
    const int width = std::max(StringGrid1->viewport()->width(), 600);
    const int fractions[] = {4, 12, 6, 9, 5, 7, 7, 7, 4, 5, 4, 26, 4};
    for (int c = 0; c < 13; ++c)
        StringGrid1->SetColWidths(c, width * fractions[c] / 100);
}

void TFormAr_Ric::ChooseFolder()
{
    // Any file inside the folder can be picked, including a new name since AllowNewFile is set;
    // only the folder of the chosen path is kept.
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Cartella che contiene gli Elenchi Prezzi");
    dialog.FileName = QStringLiteral("Elenco-Prezzi");
    dialog.Filter = QStringLiteral("Directory |*.k7y");
    dialog.InitialDir = ComboBox2->currentText();
    dialog.AllowNewFile = true;
    if (!ExecuteOpenDialog(dialog))
        return;
    ComboBox2->setEditText(QFileInfo(dialog.FileName).absolutePath());
    FillLists();
}

void TFormAr_Ric::RunSearch()
{
    QElapsedTimer clock;
    clock.start();
    // A mode the relation does not offer becomes Phrase, and the Phrase button is checked so the
    // controls show what is searched. SharedSearchSettings is read again at the end, so it keeps
    // the corrected mode.
    WordSearchSettings settings = Settings();
    settings.WordMode = OfferedWordMode(settings.Relation, settings.WordMode);
    if (settings.WordMode == SearchWordMode::Phrase)
        RadioButtonFrase->setChecked(true);
    StringGrid1->show();
    ProgressBar1->show();
    ProgressBar1->setValue(0);
    QList<FolderPriceList> chosen;
    // With "< Tutti >" ticked every list of the folder is searched; otherwise only the ticked ones
    // are, checklist item i+1 standing for lists_[i].
    const bool all = CheckListBox1->count() > 0 && CheckListBox1->item(0)->checkState() == Qt::Checked;
    for (int i = 0; i < lists_.size(); ++i)
        if (all || CheckListBox1->item(i + 1)->checkState() == Qt::Checked)
            chosen.append(lists_[i]);
    int examined = 0;
    // Progress is the percentage of lists done, and the bar moves only after a gain of more than 3
    // points. With 50 lists each adds 2 points, so the bar moves every second list; with no lists
    // the value is 100.
    hits_ = SearchPriceLists(chosen, settings, examined, [this](int done, int total) {
        const int value = total > 0 ? done * 100 / total : 100;
        if (value - ProgressBar1->value() > 3)
            ProgressBar1->setValue(value);
    });
    GridData& grid = StringGrid1->Data();
    grid.BeginUpdate();
    // Rows round up to the next multiple of ten plus the header, with at least 11: 25 hits give
    // (2+1)*10+1 = 31 rows, and no hits give 11.
    grid.SetRowCount(std::max<int>(11, (int(hits_.size()) / 10 + 1) * 10 + 1));
    // Every data row is cleared first, so rows past the hits are blank rather than left from an
    // earlier search.
    grid.ClearRange(0, 1, 12, grid.RowCount() - 1);
    for (int i = 0; i < hits_.size(); ++i) {
        const MultiListHit& hit = hits_[i];
        const int row = i + 1;
        grid.SetCells(0, row, QString::number(row));
        grid.SetCells(1, row, hit.ListName);
        grid.SetCells(2, row, FormatNumber(0, false, hit.ItemNumber));
        grid.SetCells(3, row, hit.ItemCode);
        grid.SetCells(4, row, hit.Unit);
        for (int p = 0; p < 3; ++p)
            grid.SetCells(5 + p, row, FormatNumber(hit.PriceCodes[p], true, hit.Prices[p]));
        for (int l = 0; l < 3; ++l)
            grid.SetCells(8 + l, row, SearchLevelText(hit.Levels[l]));
        // With the picker's lower-case option on, the description start is shown in sentence case.
        grid.SetCells(11, row, PickerLowerCaseDescriptions ? SentenceCase(hit.DescriptionStart) : hit.DescriptionStart);
        grid.SetCells(12, row, QString::number(hit.ArticleRecNo));
    }
    grid.EndUpdate();
    // The typed text joins the combo's items, and the settings are stored for the picker and the
    // next run.
    AddComboTextToItems(ComboBox1);
    SharedSearchSettings = Settings();
    // `examined` is the node count reported by SearchPriceLists, shown with or without hits.
    LabelTrovati->setText(hits_.isEmpty() ? QStringLiteral("Nessun art. trovato su ") + FormatNumber(1, false, examined)
                                          : QStringLiteral("Trovati ") + FormatNumber(1, false, int(hits_.size())) +
                                                QStringLiteral(" art. su ") + FormatNumber(1, false, examined));
    PageControl1->setTabVisible(1, true);
    PageControl1->setCurrentIndex(1);
    // Row 1 is made current and shown even with no hits; ShowRow then finds no hit, hides the memo
    // and the button, and clears the memo.
    StringGrid1->SetCurrentCell(0, 1);
    ShowRow(1);
    ProgressBar1->setValue(100);
    ShowNotice(QStringLiteral("Ricerca terminata (") +
               QTime::fromMSecsSinceStartOfDay(int(clock.elapsed())).toString(QStringLiteral("hh:mm:ss")) +
               QStringLiteral("). ") + LabelTrovati->text());
    ProgressBar1->hide();
}

void TFormAr_Ric::ShowRow(int row)
{
    // Grid row r shows hits_[r - 1]; row 0 and rows past the last hit have no hit.
    const MultiListHit* hit = row >= 1 && row <= hits_.size() ? &hits_[row - 1] : nullptr;
    const bool named = hit && !TrimBlanks(hit->ListName).isEmpty();
    ButtonSelezionaEP->setVisible(named);
    Memo1->setVisible(named);
    if (!hit) {
        Memo1->clear();
        return;
    }
    ButtonSelezionaEP->setText(QStringLiteral("Selezione \"") + TruncateWithEllipsis(hit->ListName, 27) +
                               QStringLiteral("\""));
    ButtonSelezionaEP->setToolTip(QStringLiteral("Seleziona l'elenco prezzi \"") + hit->ListName +
                                  QStringLiteral("\""));
    QString text = hit->DescriptionStart;
    if (text.size() >= 154)
        text += QStringLiteral("...");
    Memo1->setPlainText(text);
    // The prices are taken from the grid cells, so they match the grid's formatting.
    LabelPrezzi->setText(StringGrid1->Cells(5, row) + QStringLiteral("  ") + StringGrid1->Cells(6, row) +
                         QStringLiteral("  ") + StringGrid1->Cells(7, row));
    LabelUnita->setText(hit->Unit);
    LabelCategorie->setText(QStringLiteral("%1  %2  %3").arg(hit->Levels[0]).arg(hit->Levels[1]).arg(hit->Levels[2]));
    // With the whole description asked for, the article is read again from its list's files by
    // record number, and a record number of 0 leaves the memo empty. With JustifyDescriptions set,
    // the memo's lines are then joined.
    if (CheckBoxIntera->isChecked()) {
        if (hit->ArticleRecNo == 0) {
            Memo1->clear();
            return;
        }
        TArticleBuffer article;
        ReadArticleOfList(hit->BasePath, hit->ArticleRecNo, article);
        Memo1->setPlainText(DescriptionLines(article.FullHead).join(QLatin1Char('\n')));
        if (JustifyDescriptions)
            JoinMemoLines(Memo1);
    }
}

void TFormAr_Ric::ChooseRowList()
{
    const int row = StringGrid1->Row();
    // A header row, an empty row or a hit without a list name is refused with an error, and the
    // dialog stays open.
    if (row < 1 || row > hits_.size() || TrimBlanks(hits_[row - 1].ListName).isEmpty()) {
        ReportError(QStringLiteral("Elenco prezzi non trovato"));
        return;
    }
    // The list is reopened by its real file name, never by the name shown.
    chosenBase_ = hits_[row - 1].BasePath;
    chosen_ = true;
    accept();
}

bool ShowMultiListSearch()
{
    // Prepare runs before each showing. After the window closes, the settings are stored for the
    // picker, and the active slot is reopened either with the chosen row's list or with its own
    // current base name, so the slot is reopened whether or not a list was chosen. Returns whether
    // a list was chosen.
    TFormAr_Ric* form = MultiListSearchForm();
    form->Prepare();
    DialogHook::ExecModal(form);
    SharedSearchSettings = form->Settings();
    const bool chosen = form->Chosen();
    OpenPriceList(chosen ? form->ChosenBase() : PriceListBaseName[ActivePriceListSlot], ActivePriceListSlot);
    return chosen;
}
