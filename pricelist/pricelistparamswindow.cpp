/*
 * Shows and saves the parameters of one price list. ShowPriceListParameters checks module access,
 * loads the slot's parameters with their notes, fills a TForm2 from the globals and runs it
 * modally. The three rounding codes are never typed: the read-only fields and their "..." buttons
 * open the format-code editor, and the result waits in workingCodes_ until "&OK". Entering a
 * tagged control loads that tag's numbered RTF help into the box at the bottom. AcceptParameters
 * writes the file first and copies the values into the globals only when the write succeeded.
 */
#include "pricelist/pricelistparamswindow.h"

#include "core/formatcodeeditor.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "platform/dialoghook.h"
#include "platform/rtfreader.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/pricelistparams.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// Window titles for the format-code editor, indexed by price 0 to 2, the same range EditPriceCode
// accepts.
const char* const PriceTitles[3] = {"Primo prezzo Elenco", "Secondo prezzo Elenco", "Terzo prezzo Elenco"};

// Returns the widget it was given, so that creating and naming a control fit in one assignment.
template <typename T> T* NamedParamsControl(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// Builds the three tabs, the help box and the buttons but shows no values: FillParameters must run
// before the window is shown, or the fields stay empty and the working codes stay 12.
TForm2::TForm2(int slot, QWidget* parent) : QDialog(parent), slot_(slot)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Parametri Elenco Prezzi"));
    // The help box of a new window is empty: the number another window showed last must not stop its text loading.
    LastHelpTag = -1;

    PageControl1 = NamedParamsControl(new QTabWidget(this), "PageControl1");

    // "Prezzi"
    auto* prices = NamedParamsControl(new QWidget, "TabSheetPrezzi");
    auto* rounding = NamedParamsControl(new QGroupBox(QStringLiteral(" Arrotondamento Prezzi ... ")), "GroupBoxArrotondamento");
    auto* roundingLayout = new QGridLayout(rounding);
    Edit1 = NamedParamsControl(new QLineEdit, "Edit1");
    Edit2 = NamedParamsControl(new QLineEdit, "Edit2");
    Edit3 = NamedParamsControl(new QLineEdit, "Edit3");
    SpeedButton1 = NamedParamsControl(new QToolButton, "SpeedButton1");
    SpeedButton2 = NamedParamsControl(new QToolButton, "SpeedButton2");
    SpeedButton3 = NamedParamsControl(new QToolButton, "SpeedButton3");
    QLineEdit* codeEdits[3] = {Edit1, Edit2, Edit3};
    QToolButton* codeButtons[3] = {SpeedButton1, SpeedButton2, SpeedButton3};
    const char* const rowLabels[3] = {"1 ", "2 ", "3 "};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QLatin1String(rowLabels[i]));
        codeEdits[i]->setReadOnly(true);
        // A mouse press on the read-only field reaches eventFilter, which opens the editor just as
        // the "..." button beside it does.
        codeEdits[i]->installEventFilter(this);
        codeButtons[i]->setText(QStringLiteral("..."));
        codeButtons[i]->setToolTip(QStringLiteral("Consente la modifica del tipo di arrotondamento"));
        // `i` is captured by value, so each button edits its own price.
        connect(codeButtons[i], &QToolButton::clicked, this, [this, i] { EditPriceCode(i); });
        roundingLayout->addWidget(label, i, 0);
        roundingLayout->addWidget(codeEdits[i], i, 1);
        roundingLayout->addWidget(codeButtons[i], i, 2);
        // Every control of the rounding box shares tag 101, so moving among them loads the help
        // only once (see ShowContextHelp).
        SetHelpTag(label, 101);
        SetHelpTag(codeEdits[i], 101);
        SetHelpTag(codeButtons[i], 101);
    }
    SetHelpTag(rounding, 101);

    auto* currency = NamedParamsControl(new QGroupBox(QStringLiteral(" Moneta utilizzata ... ")), "GroupBoxMoneta");
    auto* currencyLayout = new QGridLayout(currency);
    Edit4 = NamedParamsControl(new QLineEdit, "Edit4");
    Edit5 = NamedParamsControl(new QLineEdit, "Edit5");
    Edit6 = NamedParamsControl(new QLineEdit, "Edit6");
    QLineEdit* currencyEdits[3] = {Edit4, Edit5, Edit6};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QLatin1String(rowLabels[i]));
        currencyLayout->addWidget(label, i, 0);
        currencyLayout->addWidget(currencyEdits[i], i, 1);
        SetHelpTag(label, 301);
        SetHelpTag(currencyEdits[i], 301);
    }
    SetHelpTag(currency, 301);
    auto* pricesLayout = new QVBoxLayout(prices);
    pricesLayout->addWidget(rounding);
    pricesLayout->addWidget(currency);
    pricesLayout->addStretch();

    // "Vari"
    auto* various = NamedParamsControl(new QWidget, "TabSheetVari");
    auto* options = NamedParamsControl(new QGroupBox, "GroupBoxOpzioni");
    auto* optionsLayout = new QVBoxLayout(options);
    CheckBox1 = NamedParamsControl(new QCheckBox(QStringLiteral("Riporta dati utimo inserimento")), "CheckBox1");
    CheckBox1->setToolTip(QStringLiteral("Riporta i dati dell'ultimo articolo inserito"));
    CheckBox2 = NamedParamsControl(new QCheckBox(QStringLiteral("Inizializza i codici articolo")), "CheckBox2");
    CheckBox2->setToolTip(QStringLiteral("Inizializza con il progressivo i codici articolo numerico e alfanumerico"));
    optionsLayout->addWidget(CheckBox1);
    optionsLayout->addWidget(CheckBox2);
    SetHelpTag(options, 302);
    SetHelpTag(CheckBox1, 302);
    SetHelpTag(CheckBox2, 302);

    auto* budgets = NamedParamsControl(new QGroupBox(QStringLiteral(" Caratteri descrizione ridotta ")), "GroupBoxDescrizione");
    auto* budgetsLayout = new QGridLayout(budgets);
    SpinEdit1 = NamedParamsControl(new QSpinBox, "SpinEdit1");
    SpinEdit2 = NamedParamsControl(new QSpinBox, "SpinEdit2");
    // Any budget the file may hold is shown as it is, so that "&OK" writes back what it read; a
    // narrower range would clamp it without a word.
    for (QSpinBox* spin : {SpinEdit1, SpinEdit2})
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    auto* headLabel = new QLabel(QStringLiteral("Iniziali"));
    auto* tailLabel = new QLabel(QStringLiteral("Finali"));
    budgetsLayout->addWidget(headLabel, 0, 0);
    budgetsLayout->addWidget(SpinEdit1, 0, 1);
    budgetsLayout->addWidget(tailLabel, 1, 0);
    budgetsLayout->addWidget(SpinEdit2, 1, 1);
    for (QWidget* widget :
         {static_cast<QWidget*>(budgets), static_cast<QWidget*>(headLabel), static_cast<QWidget*>(tailLabel),
          static_cast<QWidget*>(SpinEdit1), static_cast<QWidget*>(SpinEdit2)})
        SetHelpTag(widget, 303);

    CheckBox3 = NamedParamsControl(new QCheckBox(QStringLiteral("Giustificare le descrizioni")), "CheckBox3");
    CheckBox3->setToolTip(QStringLiteral("Giustifica le descrizioni (ridotta e intera) prima di visualizzarle"));
    // Tag 0 is registered like any other, so entering the check box asks ShowContextHelp for help
    // number 0.
    SetHelpTag(CheckBox3, 0);
    auto* variousLayout = new QVBoxLayout(various);
    variousLayout->addWidget(options);
    variousLayout->addWidget(budgets);
    variousLayout->addWidget(CheckBox3);
    variousLayout->addStretch();

    // "Note"
    auto* notesPage = NamedParamsControl(new QWidget, "TabSheetNote");
    MemoNote = NamedParamsControl(new QPlainTextEdit, "MemoNote");
    auto* notesLayout = new QVBoxLayout(notesPage);
    notesLayout->addWidget(MemoNote);

    PageControl1->addTab(prices, QStringLiteral("Prezzi"));
    PageControl1->addTab(various, QStringLiteral("Vari"));
    PageControl1->addTab(notesPage, QStringLiteral("Note"));

    RichEditHelp = NamedParamsControl(new QTextEdit, "RichEditHelp");
    RichEditHelp->setReadOnly(true);
    RichEditHelp->setMaximumHeight(90);

    auto* bottom = NamedParamsControl(new GradientPanel, "PanelBottom");
    auto* buttons = new QHBoxLayout(bottom);
    BitBtnOk = NamedParamsControl(new QPushButton(QStringLiteral("&OK")), "BitBtnOk");
    BitBtnAnnulla = NamedParamsControl(new QPushButton(QStringLiteral("&Annulla")), "BitBtnAnnulla");
    BitBtnHelp = NamedParamsControl(new QPushButton(QStringLiteral("&Help")), "BitBtnHelp");
    // As the default button, "&OK" also runs AcceptParameters when Enter is pressed in a field.
    BitBtnOk->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnAnnulla);
    buttons->addWidget(BitBtnHelp);
    connect(BitBtnOk, &QPushButton::clicked, this, &TForm2::AcceptParameters);
    // Cancelling touches neither the file nor the globals, and confirmed_ stays false.
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("elencoP\\parametri_ep.html")); });

    InstallInterfaceColours(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(RichEditHelp);
    layout->addWidget(bottom);
}

void TForm2::SetHelpTag(QWidget* widget, int tag)
{
    // A second call for the same widget replaces its tag. eventFilter looks the tag up on each
    // Enter event.
    helpTags_.insert(widget, tag);
    widget->installEventFilter(this);
}

void TForm2::FillParameters(const QStringList& notes)
{
    // The working codes are copies of PriceFormatCodes, so editing a code and then cancelling
    // leaves the globals as they were.
    QLineEdit* codeEdits[3] = {Edit1, Edit2, Edit3};
    QLineEdit* currencyEdits[3] = {Edit4, Edit5, Edit6};
    for (int i = 0; i < 3; ++i) {
        workingCodes_[i] = PriceFormatCodes[i];
        codeEdits[i]->setText(DescribeFormatCode(workingCodes_[i]));
        currencyEdits[i]->setText(TrimBlanks(PriceCurrencyNames[i]));
    }
    CheckBox1->setChecked(KeepLastInsertedData);
    CheckBox2->setChecked(AutoArticleCodes);
    CheckBox3->setChecked(JustifyDescriptions);
    SpinEdit1->setValue(ShortDescHeadChars);
    SpinEdit2->setValue(ShortDescTailChars);
    // Joined with '\n' here and split on '\n' in AcceptParameters, so each note comes back as one
    // line.
    MemoNote->setPlainText(notes.join(QLatin1Char('\n')));
    setWindowTitle(QStringLiteral("Parametri: ") + DisplayPath(PriceListBaseName[slot_]));
    // Opens on "Note" (index 2) when the list has notes, otherwise on "Vari" (index 1): an empty
    // notes list gives index 1.
    PageControl1->setCurrentIndex(notes.isEmpty() ? 1 : 2);
}

void TForm2::EditPriceCode(int index)
{
    // Indexes outside 0 to 2 are ignored, so the arrays below are never read out of range.
    if (index < 0 || index > 2)
        return;
    // Whatever the editor returns becomes the working code, and the field then shows its
    // description. Nothing is saved until "&OK".
    workingCodes_[index] = EditFormatCode(QLatin1String(PriceTitles[index]), workingCodes_[index]);
    QLineEdit* codeEdits[3] = {Edit1, Edit2, Edit3};
    codeEdits[index]->setText(DescribeFormatCode(workingCodes_[index]));
}

void TForm2::ShowContextHelp(int tag)
{
    // LastHelpTag is shared by every window, which is why the constructor resets it to -1.
    // Skipping a repeated tag avoids reading the file again on each move inside one group.
    if (tag == LastHelpTag)
        return;
    LastHelpTag = tag;
    // Cleared before reading, so a file that cannot be read leaves the box empty instead of
    // showing the previous tag's text. LastHelpTag is already set, so that tag is not read again
    // until another one has been shown.
    RichEditHelp->clear();
    QTextDocument document;
    // The document is read into a local object and cloned with RichEditHelp as parent, so the copy
    // shown outlives the local object.
    if (ReadRtfFile(NumberedHelpFilePath(QStringLiteral("FormDatSys"), tag), document))
        RichEditHelp->setDocument(document.clone(RichEditHelp));
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    // Entering any tagged widget shows its help. A press on one of the three code fields opens its
    // editor. Either way the event is handed on to QDialog::eventFilter.
    if (event->type() == QEvent::Enter) {
        const auto tag = helpTags_.constFind(watched);
        if (tag != helpTags_.constEnd())
            ShowContextHelp(*tag);
    } else if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Edit1)
            EditPriceCode(0);
        else if (watched == Edit2)
            EditPriceCode(1);
        else if (watched == Edit3)
            EditPriceCode(2);
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::AcceptParameters()
{
    // The codes come from workingCodes_, not from the field texts, which only describe them.
    std::array<int, 3> codes{};
    std::array<QString, 3> currencies;
    QLineEdit* currencyEdits[3] = {Edit4, Edit5, Edit6};
    for (int i = 0; i < 3; ++i) {
        codes[i] = workingCodes_[i];
        currencies[i] = TrimBlanks(currencyEdits[i]->text());
    }
    const QString text = MemoNote->toPlainText();
    // An empty memo gives no notes at all rather than one empty note.
    const QStringList notes = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    // The file first: when it cannot be written the list keeps its old one, and the parameters
    // in memory stay those of that file.
    QString error;
    // The spin boxes accept any int, so the budgets are written exactly as shown.
    if (!SavePriceListParameters(slot_, codes, currencies, SpinEdit1->value(), SpinEdit2->value(), notes, &error)) {
        // The message names the slot's .d7t file and adds the reason when SavePriceListParameters
        // gave one.
        ReportError(QStringLiteral("Parametri non salvati [") + PriceListFileName(QStringLiteral("d7t"), slot_) +
                    QStringLiteral("]") + (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
        // The window closes anyway, and confirmed_ stays false, so ShowPriceListParameters returns
        // false.
        reject();
        return;
    }
    // Reached only after a successful write, so the globals always match the file last written or
    // read.
    PriceFormatCodes = codes;
    PriceCurrencyNames = currencies;
    KeepLastInsertedData = CheckBox1->isChecked();
    AutoArticleCodes = CheckBox2->isChecked();
    JustifyDescriptions = CheckBox3->isChecked();
    ShortDescHeadChars = SpinEdit1->value();
    ShortDescTailChars = SpinEdit2->value();
    confirmed_ = true;
    accept();
}

// Returns false without opening the window when the module access check fails.
bool ShowPriceListParameters(int slot)
{
    if (!CheckModuleAccess(ModulePriceList, true, true))
        return false;
    TForm2 form(slot);
    QStringList notes;
    // Loads this slot's parameters into the globals, with its notes, before FillParameters reads
    // those globals.
    LoadParametriArch(true, slot, &notes);
    form.FillParameters(notes);
    // Confirmed is true only when AcceptParameters reached accept(), that is when the file was
    // written.
    DialogHook::ExecModal(&form);
    return form.Confirmed();
}
