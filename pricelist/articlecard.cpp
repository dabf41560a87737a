/*
 * Shows one article of a price list on a card and lets the user insert, modify, view, delete or
 * confirm articles, writing them through the price-list files. The entry routines at the end set
 * the shared CardMode and CardSlot, load CurrentArticle or prepare a new one, and open the single
 * long-lived TForm5. On the card, ShowArticle copies CurrentArticle into the fields, ReadArticle
 * copies the fields back, and SaveArticle writes the article between OpenPriceListFiles and
 * ClosePriceListFiles. When a save fails, SaveArticleKeepingIndex undoes it in memory so the index
 * list still matches the files. Before a save or a move, FollowIndexReload finds the shown article
 * again if the index was reloaded, and AskSaveChanges guards each way of leaving a changed card.
 */
#include "pricelist/articlecard.h"

#include "core/calculator.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/shownfigures.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "core/useraccess.h"
#include "core/widgethelpers.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "pricelist/articlecardtools.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/articlepicker.h"
#include "pricelist/categories.h"
#include "pricelist/categoryeditor.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/pricelistparams.h"
#include "pricelist/pricelistparamswindow.h"
#include "pricelist/unitsofmeasure.h"
#include "pricelist/unitsofmeasurewindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The card's mode, shared by the entry routines and the card. ModeWords is indexed by it, and the
// code compares it by order: up to CardModify are the editing modes, from CardView on the
// read-only ones. The modes must keep that order.
int CardMode = CardInsert;
// The price-list slot the card works on; the card reads and writes the index, the current node and
// the files of this slot.
int CardSlot = ActivePriceListSlot;
// The line the "Riga" tool appends to the full description. It is kept for the whole run, so
// "Riga+S" can append it again to each later article.
QString CardFinalLine;

namespace {

// Window-title words, indexed by CardMode in ShowArticle.
const char* const ModeWords[] = {"Inserisci", "Modifica", "Visualizza", "Cancella", "Ricerca"};

// Creates a line edit owned by parent, so it is freed with it, and named after the field.
QLineEdit* MakeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Creates a tool button with its caption and hint and appends it to the bar, so the buttons appear
// in the order of the calls.
QToolButton* MakeTool(QToolBar* bar, const char* name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    bar->addWidget(button);
    return button;
}

// The fields of a node the card's save changes, to put back when the save fails.
struct NodeFields
{
    int32_t ItemNumber, ArticleRecNo, IndexRecNo;
    QString ItemCode, Unit, DescriptionStart;
    uint8_t WorksBody, Category, SubCategory;
    std::array<double, 3> Prices;
};

// Copies each snapshot field from the node; the braced list must follow the member order of
// NodeFields.
NodeFields FieldsOf(const TArticleIndexNode& n)
{
    return {n.ItemNumber,       n.ArticleRecNo, n.IndexRecNo, n.ItemCode,    n.Unit,
            n.DescriptionStart, n.WorksBody,    n.Category,   n.SubCategory, n.Prices};
}

// Puts back only the snapshot fields; the node's links and any other state are left as they are.
void RestoreFields(TArticleIndexNode& n, const NodeFields& f)
{
    n.ItemNumber = f.ItemNumber;
    n.ArticleRecNo = f.ArticleRecNo;
    n.IndexRecNo = f.IndexRecNo;
    n.ItemCode = f.ItemCode;
    n.Unit = f.Unit;
    n.DescriptionStart = f.DescriptionStart;
    n.WorksBody = f.WorksBody;
    n.Category = f.Category;
    n.SubCategory = f.SubCategory;
    n.Prices = f.Prices;
}

} // namespace

// Saves CurrentArticle through SaveCurrentArticle and, when that fails, puts memory back as it
// was. The description heads are restored, and so is either the existing node's fields or, for a
// new article (node null), any node appended at the list's tail, which is unlinked and deleted.
// After a failure the slot's lookup is invalidated and node is null for a new article.
bool SaveArticleKeepingIndex(TArticleIndexNode*& node, int slot)
{
    // The tail before the save: a new node shows up as a tail that differs from this one
    // afterwards.
    TArticleIndexNode* const oldTail = ArticleIndex[slot].Tail;
    const bool isNew = node == nullptr;
    // A snapshot is taken only for an existing node; a new one has nothing to restore.
    const NodeFields before = node ? FieldsOf(*node) : NodeFields{};
    // The heads are put back after a failed save so a retry starts from the same heads.
    const int shortHead = CurrentArticle.ShortDescHead;
    const int fullHead = CurrentArticle.FullDescHead;
    if (SaveCurrentArticle(node, slot))
        return true;
    CurrentArticle.ShortDescHead = shortHead;
    CurrentArticle.FullDescHead = fullHead;
    if (isNew) {
        TArticleIndexNode* added = ArticleIndex[slot].Tail;
        // Nothing is removed when the failed save appended no node (the tail is unchanged) or left
        // the list empty.
        if (added && added != oldTail) {
            ArticleIndex[slot].Tail = oldTail;
            // With no old tail the new node was the only one, so the list becomes empty again.
            if (oldTail)
                oldTail->Next = nullptr;
            else
                ArticleIndex[slot].Head = nullptr;
            // The slot's current node must not be left pointing at the node about to be deleted.
            if (CurrentArticleNode[slot] == added)
                CurrentArticleNode[slot] = nullptr;
            delete added;
        }
        node = nullptr;
    } else if (node) {
        RestoreFields(*node, before);
    }
    InvalidateArticleLookup(slot);
    return false;
}

// Clears an article's index entry and writes it; the node itself stays in the list, reset. If the
// index write fails, the node's fields are restored, CurrentArticle is untouched and false is
// returned. On success CurrentArticle is reset, and WriteArticleRecord is called for the article
// record when its number is above 0 and below NoValue. The result of that call does not change the
// answer.
bool DeleteArticleOfNode(TArticleIndexNode* node)
{
    // Taken before the reset so the record can still be reached afterwards.
    const int articleRecNo = node->ArticleRecNo;
    const NodeFields before = FieldsOf(*node);
    ResetIndexNode(*node);
    // WriteIndexRecord takes the record number by reference; the number it leaves is stored in the
    // node only when the write succeeds.
    int indexRecNo = node->IndexRecNo;
    if (!WriteIndexRecord(indexRecNo, *node)) {
        RestoreFields(*node, before);
        return false;
    }
    node->IndexRecNo = indexRecNo;
    ResetCurrentArticle(false);
    int recNo = articleRecNo;
    if (articleRecNo > 0 && articleRecNo < NoValue)
        WriteArticleRecord(recNo); // an unreferenced record that keeps its text harms nothing
    return true;
}

// The one card window, kept between uses by LongLivedWindow; the entry routines below reach the
// card through this.
TForm5* ArticleCardForm()
{
    return LongLivedWindow<TForm5>::Get();
}

void CreateArticleCardForm()
{
    LongLivedWindow<TForm5>::Create();
}

void FreeArticleCardForm()
{
    LongLivedWindow<TForm5>::Free();
}

// Builds the toolbar, the fields and their layout, then connects the controls once all the widgets
// exist. The event filters installed at the end make leaving a number field reformat it.
TForm5::TForm5(QWidget* parent) : PositionedDialog(QStringLiteral("TForm5"), parent)
{
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("Elenco Prezzi"));
    resize(900, 560);

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    ToolRidotta = MakeTool(tools, "ToolRidotta", QStringLiteral("Rid."), QStringLiteral("Crea descrizione ridotta"));
    ToolAllineaIntera =
        MakeTool(tools, "ToolAllineaIntera", QStringLiteral("All. I"), QStringLiteral("Allinea la descrizione intera"));
    ToolAllineaRidotta = MakeTool(tools, "ToolAllineaRidotta", QStringLiteral("All. R"),
                                  QStringLiteral("Allinea la descrizione ridotta"));
    ToolSostituisci = MakeTool(tools, "ToolSostituisci", QStringLiteral("Sost."),
                               QStringLiteral("Ricerca e sostituisce una parola in tutta la descrizione estesa"));
    ToolContinua = MakeTool(tools, "ToolContinua", QStringLiteral("Cont."),
                            QStringLiteral("Continua la ricerca, sostituisce e salva l'articolo"));
    ToolRigaFinale =
        MakeTool(tools, "ToolRigaFinale", QStringLiteral("Riga"),
                 QStringLiteral("Aggiunge una determinata riga finale alla descrizione intera dell'articolo"));
    ToolRigaFinaleSalva =
        MakeTool(tools, "ToolRigaFinaleSalva", QStringLiteral("Riga+S"),
                 QStringLiteral("Aggiunge la riga finale, precedentemente definita, alla descrizione intera e salva"));
    ToolCategorie = MakeTool(tools, "ToolCategorie", QStringLiteral("Cat."), QStringLiteral("Modifica Categorie"));
    ToolUnita = MakeTool(tools, "ToolUnita", QStringLiteral("U.M."), QStringLiteral("Modifica Unità di misura"));
    ToolParametri = MakeTool(tools, "ToolParametri", QStringLiteral("Par."), QStringLiteral("Modifica Parametri"));
    ToolCalcolatrice =
        MakeTool(tools, "ToolCalcolatrice", QStringLiteral("Calc."), QStringLiteral("Visualizza la calcolatrice"));
    ToolDuplica = MakeTool(tools, "ToolDuplica", QStringLiteral("Dupl."), QStringLiteral("Duplica articolo"));
    ToolAzzera = MakeTool(tools, "ToolAzzera", QStringLiteral("Azz."), QStringLiteral("Azzera dati"));

    Edit1 = MakeEdit(this, "Edit1");
    Edit2 = MakeEdit(this, "Edit2");
    CheckBox1 = new QCheckBox(QStringLiteral("crea descr. ridotta"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("Crea in modo automatico la descrizione ridotta durante il salvataggio"));
    // Memo1 holds the short description and Memo2 the full one (see ReadArticle); "All. I" acts on
    // Memo2 and "All. R" on Memo1.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Label13 = new QLabel(this);
    Label13->setObjectName(QStringLiteral("Label13"));
    auto makeCombo = [this](const char* name) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    };
    ComboBox1 = makeCombo("ComboBox1");
    ComboBox4 = makeCombo("ComboBox4");
    ComboBox3 = makeCombo("ComboBox3");
    ComboBox2 = makeCombo("ComboBox2");
    Edit6 = MakeEdit(this, "Edit6");
    Edit7 = MakeEdit(this, "Edit7");
    Edit3 = MakeEdit(this, "Edit3");
    Edit4 = MakeEdit(this, "Edit4");
    Edit5 = MakeEdit(this, "Edit5");
    // Item 0 is by measure, item 1 lump sum; ShowArticle and ReadArticle map LumpSum to index 1.
    RadioGroup1 = new RadioGroup(QString(), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems({QStringLiteral("misura"), QStringLiteral("a corpo")});
    CheckBox2 = new QCheckBox(QStringLiteral("Non stampare nell'Elenco P."), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // Counts from 1 to n over the selected articles when navigation is shown (see ShowArticle).
    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    BitBtnPrec = MakeNamedButton(this, "BitBtnPrec", QStringLiteral("Prec."));
    BitBtnSucc = MakeNamedButton(this, "BitBtnSucc", QStringLiteral("Succ."));
    BitBtnSalva = MakeNamedButton(this, "BitBtnSalva", QStringLiteral("&Salva"));
    BitBtnFine = MakeNamedButton(this, "BitBtnFine", QStringLiteral("&Fine"));
    BitBtnHelp = MakeNamedButton(this, "BitBtnHelp", QStringLiteral("Help"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Codice numerico"), this), 0, 0);
    top->addWidget(Edit1, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Codice alfanumerico"), this), 0, 2);
    top->addWidget(Edit2, 0, 3);
    top->addWidget(CheckBox1, 0, 4);
    top->addWidget(Memo1, 1, 0, 1, 5);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(Memo2, 1);
    left->addWidget(Label13);

    auto* right = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        right->addWidget(label, row, 0);
        right->addWidget(field, row++, 1);
        return label;
    };
    addRow(QStringLiteral("Unità di misura"), ComboBox1);
    addRow(QStringLiteral("Corpo d'opera"), ComboBox4);
    addRow(QStringLiteral("Categoria"), ComboBox3);
    addRow(QStringLiteral("Sub-Categoria"), ComboBox2);
    addRow(QStringLiteral("% Manodopera"), Edit6);
    addRow(QStringLiteral("% Sicurezza"), Edit7);
    auto* prices = new QGroupBox(QStringLiteral(" Prezzi "), this);
    auto* priceLayout = new QGridLayout(prices);
    // The price fields in price order: index i goes with PriceFormatCodes[i] and
    // PriceCurrencyNames[i] everywhere below.
    QLineEdit* priceEdits[3] = {Edit3, Edit4, Edit5};
    for (int i = 0; i < 3; ++i) {
        LabelPrice[i] = new QLabel(QStringLiteral(" %1°").arg(i + 1), prices);
        LabelPrice[i]->setObjectName(QStringLiteral("LabelPrezzo%1").arg(i + 1));
        priceLayout->addWidget(LabelPrice[i], i, 0);
        priceLayout->addWidget(priceEdits[i], i, 1);
    }
    right->addWidget(prices, row++, 0, 1, 2);
    right->addWidget(RadioGroup1, row++, 0, 1, 2);
    right->addWidget(CheckBox2, row++, 0, 1, 2);
    // Stretch on the row after the last field keeps the fields at the top.
    right->setRowStretch(row, 1);

    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 3);
    middle->addLayout(right, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ScrollBar1, 1);
    bottom->addWidget(Label5);
    for (QPushButton* b : {BitBtnPrec, BitBtnSucc, BitBtnSalva, BitBtnFine, BitBtnHelp})
        bottom->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    connect(Edit1, &QLineEdit::textChanged, this, &TForm5::UpdateSaveButton);
    // Forces the alphanumeric code to upper-case ASCII as it is typed and keeps the cursor where
    // it was. The setText fires this handler once more, but then the text is unchanged, so it
    // stops there.
    connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString upper = UpperCaseAscii(text);
        if (upper != text) {
            const int at = Edit2->cursorPosition();
            Edit2->setText(upper);
            Edit2->setCursorPosition(at);
        }
        UpdateSaveButton();
    });
    connect(Memo2, &QPlainTextEdit::textChanged, this, [this] {
        UpdateSaveButton();
        ShowCounts();
    });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        autoShortDescription_ = on;
        // A choice made while inserting becomes the program's; while modifying it serves this card.
        if (CardMode == CardInsert)
            AutoShortDescription = on;
    });
    connect(BitBtnSalva, &QPushButton::clicked, this, &TForm5::SavePressed);
    connect(BitBtnFine, &QPushButton::clicked, this, &TForm5::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(HelpTopic); });
    // Prec. and Succ. go through MoveToPosition with one less or one more than the bar's value; a
    // position out of range is clamped there.
    connect(BitBtnPrec, &QPushButton::clicked, this, [this] { MoveToPosition(ScrollBar1->value() - 1); });
    connect(BitBtnSucc, &QPushButton::clicked, this, [this] { MoveToPosition(ScrollBar1->value() + 1); });
    // Only a move while the bar is enabled counts; ShowArticle disables the bar and blocks its
    // signals while it sets the range and the value.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int value) {
        if (ScrollBar1->isEnabled())
            MoveToPosition(value);
    });
    connect(ToolRidotta, &QToolButton::clicked, this, &TForm5::MakeShortDescriptionTool);
    connect(ToolAllineaIntera, &QToolButton::clicked, this, [this] { AlignMemo(Memo2); });
    connect(ToolAllineaRidotta, &QToolButton::clicked, this, [this] { AlignMemo(Memo1); });
    connect(ToolSostituisci, &QToolButton::clicked, this, &TForm5::FindAndReplace);
    connect(ToolContinua, &QToolButton::clicked, this, &TForm5::ContinueReplace);
    connect(ToolRigaFinale, &QToolButton::clicked, this, &TForm5::AskFinalLine);
    connect(ToolRigaFinaleSalva, &QToolButton::clicked, this, &TForm5::AddFinalLineAndSave);
    connect(ToolCategorie, &QToolButton::clicked, this, &TForm5::EditCategories);
    connect(ToolUnita, &QToolButton::clicked, this, &TForm5::EditUnits);
    connect(ToolParametri, &QToolButton::clicked, this, &TForm5::EditParameters);
    connect(ToolCalcolatrice, &QToolButton::clicked, this, &TForm5::OpenCalculator);
    connect(ToolDuplica, &QToolButton::clicked, this, &TForm5::DuplicateArticle);
    connect(ToolAzzera, &QToolButton::clicked, this, &TForm5::ClearData);

    // The numeric fields reformat on leaving or on Enter/Tab (see eventFilter); Edit2 and every
    // combo box except ComboBox2 are not watched.
    for (QLineEdit* edit : {Edit1, Edit3, Edit4, Edit5, Edit6, Edit7})
        edit->installEventFilter(this);
    ComboBox2->installEventFilter(this);
    if (ComboBox2->lineEdit()) {
        ComboBox2->lineEdit()->installEventFilter(this);
        // textEdited fires only on user edits; an edit made while CombosReady is false, as the
        // boxes are refilled, is not marked as typed.
        connect(ComboBox2->lineEdit(), &QLineEdit::textEdited, this, [this] { subCategoryTyped_ = CombosReady; });
    }
    // A name chosen from the list is no typed number.
    connect(ComboBox2, &QComboBox::activated, this, [this] { subCategoryTyped_ = false; });
    InstallInterfaceColours(this);
}

// Watches the numeric edits and the sub-category box. Every event then goes on to
// QDialog::eventFilter, so the key or the focus change still takes place: an Enter in a price
// reformats it and is then handled as usual.
bool TForm5::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyEnterOrTab =
        event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter ||
                                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab);
    // Enter or Tab in the sub-category box files the typed number before the key is handled;
    // returning false lets the box and the dialog still see the key.
    if ((watched == ComboBox2 || watched == ComboBox2->lineEdit()) && keyEnterOrTab) {
        TakeTypedSubCategory();
        return false;
    }
    const bool leaving = event->type() == QEvent::FocusOut;
    // Opening the box's own list is no leaving of it. The box takes the focus for its line.
    if ((watched == ComboBox2 || watched == ComboBox2->lineEdit()) && leaving &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        TakeTypedSubCategory();
    // The numeric code is reformatted only on leaving, not on Enter or Tab.
    if (watched == Edit1 && leaving)
        ReformatField(Edit1, 1);
    QLineEdit* prices[3] = {Edit3, Edit4, Edit5};
    for (int i = 0; i < 3; ++i)
        if (watched == prices[i] && (leaving || keyEnterOrTab))
            ReformatField(prices[i], PriceFormatCodes[i]);
    if ((watched == Edit6 || watched == Edit7) && (leaving || keyEnterOrTab))
        ReformatField(static_cast<QLineEdit*>(watched), PercentCode);
    return QDialog::eventFilter(watched, event);
}

// Reformats an edit's number by its format code; a read-only or blank field is left alone.
// AllowExpressions is a global switch, set around the call to allow expressions only in the
// editing modes and always put back to false. setText clears the edit's modified flag, so the flag
// is set again for Modified() to see the change.
void TForm5::ReformatField(QLineEdit* edit, int code)
{
    if (edit->isReadOnly() || TrimBlanks(edit->text()).isEmpty())
        return;
    AllowExpressions = CardMode <= CardModify;
    QString result;
    ReformatNumberText(edit->text(), code, true, result);
    AllowExpressions = false;
    if (result != edit->text()) {
        edit->setText(result);
        edit->setModified(true);
    }
}

// Files a typed sub-category number as the article's whole category: ComboBox2 shows the number
// with its name, and corpo d'opera and categoria are set to 0. For example, "12" becomes " 12 "
// plus the name of sub-category 12, and the other two boxes show "  0 " plus their names. A number
// that does not parse is reported and changes nothing. CombosReady is false while the boxes are
// set and true again after.
void TForm5::SubCategoryEntered()
{
    if (!CombosReady)
        return;
    bool failed = false;
    const int number = CategoryFieldNumber(ComboBox2, failed);
    if (failed) {
        ReportError(QStringLiteral("Categoria errata"));
        return;
    }
    CombosReady = false;
    SetCategoryField(ComboBox2, 2, number);
    SetCategoryField(ComboBox4, 0, 0);
    SetCategoryField(ComboBox3, 1, 0);
    CombosReady = true;
}

// Only a number typed into the box is read as a whole category code, however the box is left (Enter,
// Tab, another field, "Salva", the close), so the article saved is the one the fields show. A box
// passed through as it was, or a name chosen from its list, re-files nothing.
void TForm5::TakeTypedSubCategory()
{
    // The flag is cleared before filing, so one edit is filed only once even if Enter and then the
    // loss of focus both arrive here.
    if (!subCategoryTyped_)
        return;
    subCategoryTyped_ = false;
    SubCategoryEntered();
}

// Reads a category box's number from its first three characters, the width SetCategoryField writes
// it in. A blank gives 0 without failing; text that does not parse gives 0 and sets failed. For
// example, " 12 Scavi" gives 12, while "Scavi" fails on "Sca".
int TForm5::CategoryFieldNumber(const QComboBox* combo, bool& failed) const
{
    const QString text = TrimBlanks(combo->currentText().left(3));
    failed = false;
    if (text.isEmpty())
        return 0;
    const int number = ParseInteger(text, failed);
    return failed ? 0 : number;
}

// Shows the number right-aligned in three characters, then a space and the name for that level and
// number; 7 becomes "  7 " plus its name.
void TForm5::SetCategoryField(QComboBox* combo, int level, int number)
{
    combo->setEditText(QStringLiteral("%1 %2").arg(number, 3).arg(CategoryName(level, number)));
}

// Refills the three category boxes from the slot's lists with each non-blank entry at indices 1 to
// CategoryCount: level 0 is corpo d'opera, 1 categoria, 2 sub-categoria. CombosReady is left
// false; the caller sets it true once the boxes show the article's codes (ShowArticle,
// EditCategories).
void TForm5::FillCategoryCombos()
{
    CombosReady = false;
    LoadCategoryLists(CardSlot);
    QComboBox* combos[3] = {ComboBox4, ComboBox3, ComboBox2};
    for (int level = 0; level < 3; ++level) {
        combos[level]->clear();
        for (int index = 1; index <= CategoryCount; ++index)
            if (!TrimBlanks(CategoryLists[level][index]).isEmpty())
                combos[level]->addItem(CategoryLabel(level, index, 33));
    }
}

// Reads the units list only when it was reported changed or the box is still empty, and then
// clears the changed flag.
void TForm5::ReloadUnits()
{
    if (!UnitsListChanged && ComboBox1->count() > 0)
        return;
    QStringList units;
    ReadUnitsOfMeasure(units);
    ComboBox1->clear();
    ComboBox1->addItems(units);
    UnitsListChanged = false;
}

void TForm5::UpdatePriceLabels()
{
    QLineEdit* prices[3] = {Edit3, Edit4, Edit5};
    for (int i = 0; i < 3; ++i) {
        LabelPrice[i]->setText(PriceCurrencyNames[i]);
        prices[i]->setToolTip(QStringLiteral("Prezzo %1 in ").arg(i + 1) + PriceCurrencyNames[i]);
    }
}

// Continua needs a kept find or replace text, and Riga+S a kept final line; both work only in
// insert or modify mode.
void TForm5::UpdateKeptTextTools()
{
    const bool tools = CardMode <= CardModify;
    ToolContinua->setEnabled(tools && !TrimBlanks(FindText + ReplaceText).isEmpty());
    ToolRigaFinaleSalva->setEnabled(tools && !TrimBlanks(CardFinalLine).isEmpty());
}

// Fills the controls from CurrentArticle and the slot's state for the current mode, and resets the
// card's bookkeeping. It leaves Armed false and the scroll bar disabled; the callers that want the
// save question and navigation turn them on afterwards (RunModal, ShowNode, the tools). The shown
// node, the index stamp and the article record are kept for FollowIndexReload.
void TForm5::ShowArticle()
{
    // A fresh card: nothing typed in the sub-category box, nothing unsaved from an earlier
    // failure, no save question answered yet.
    subCategoryTyped_ = false;
    FillCategoryCombos();
    ReloadUnits();
    Armed = false;
    unsavedAfterFailure_ = false;
    ScrollBar1->setEnabled(false);
    Answered = false;

    // View, delete and confirm show the article read-only.
    const bool readOnly = CardMode >= CardView;
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
        edit->setReadOnly(readOnly);
    Memo1->setReadOnly(readOnly);
    Memo2->setReadOnly(readOnly);

    Edit1->setText(ArticleNumberText(CurrentArticle.ItemNumber));
    ComboBox1->setEditText(CurrentArticle.Unit);
    Edit2->setText(CurrentArticle.ItemCode);
    SetCategoryField(ComboBox4, 0, CategoryLevelOf(0, CurrentArticle.CategoryCode));
    SetCategoryField(ComboBox3, 1, CategoryLevelOf(1, CurrentArticle.CategoryCode));
    SetCategoryField(ComboBox2, 2, CategoryLevelOf(2, CurrentArticle.CategoryCode));
    // Shown rounded by the list's codes; a figure left alone is saved whole (ReadArticle).
    QLineEdit* prices[3] = {Edit3, Edit4, Edit5};
    for (int i = 0; i < 3; ++i)
        ShowFigure(*prices[i], CurrentArticle.Prices[i], PriceFormatCodes[i], true);
    ShowFigureAs(*Edit6, FormatNumber(PercentCode, true, CurrentArticle.LabourPercent), CurrentArticle.LabourPercent);
    ShowFigureAs(*Edit7, FormatNumber(PercentCode, true, CurrentArticle.SafetyPercent), CurrentArticle.SafetyPercent);
    RadioGroup1->SetItemIndex(CurrentArticle.LumpSum ? 1 : 0);
    CheckBox2->setChecked(CurrentArticle.NotPrinted != 0);

    Memo1->setPlainText(DescriptionLines(CurrentArticle.ShortHead).join(QLatin1Char('\n')));
    Memo2->setPlainText(DescriptionLines(CurrentArticle.FullHead).join(QLatin1Char('\n')));
    Memo1->moveCursor(QTextCursor::Start);
    // Memo2's cursor goes to position 3, or to the end of a shorter text. characterCount includes
    // the final paragraph separator, so minus one is the text length; an empty description gives
    // 0.
    QTextCursor cursor = Memo2->textCursor();
    cursor.setPosition(std::min(3, Memo2->document()->characterCount() - 1));
    Memo2->setTextCursor(cursor);
    // Lines are joined before the modified flags are cleared below, so what the joining changes
    // does not count as a user change.
    if (CardMode != CardInsert && JustifyDescriptions) {
        JoinMemoLines(Memo1);
        JoinMemoLines(Memo2);
    }
    ShowCounts();
    Memo1->document()->setModified(false);
    Memo2->document()->setModified(false);
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
        edit->setModified(false);

    setWindowTitle(QString::fromLatin1(ModeWords[CardMode]) + QStringLiteral(" - ") +
                   DisplayPath(PriceListBaseName[CardSlot]));
    BitBtnSalva->setText(CardMode == CardConfirm ? QStringLiteral("&Ok") : QStringLiteral("&Salva"));
    // Salva is hidden in view and delete modes; in confirm mode it reads Ok and confirms the shown
    // article.
    BitBtnSalva->setVisible(CardMode != CardView && CardMode != CardDelete);
    BitBtnFine->setVisible(CardMode != CardDelete);
    const bool tools = CardMode <= CardModify;
    for (QWidget* w :
         std::initializer_list<QWidget*>{ToolRidotta, ToolAllineaIntera, ToolAllineaRidotta, CheckBox1, ToolCategorie,
                                         ToolUnita, ToolParametri, ToolSostituisci, ToolRigaFinale, ToolAzzera})
        w->setEnabled(tools);
    ToolDuplica->setEnabled(CardMode == CardInsert);

    TArticleIndexNode* head = ArticleIndex[CardSlot].Head;
    const int n = CountSelectedNodes(head);
    // Navigation is shown only when walking through more than one selected article in modify, view
    // or confirm mode.
    const bool navigation = (CardMode == CardModify || CardMode == CardView || CardMode == CardConfirm) && n > 1;
    for (QWidget* w : std::initializer_list<QWidget*>{Label5, ScrollBar1, BitBtnPrec, BitBtnSucc})
        w->setVisible(navigation);
    // Signals are blocked so that setting the range and the value does not move the card.
    const QSignalBlocker block(ScrollBar1);
    if (n < 1) {
        ScrollBar1->setRange(0, 1);
    } else {
        const TArticleIndexNode* current = CurrentArticleNode[CardSlot];
        // The position is n minus the count of selected nodes from the current one, plus one. With
        // n = 5 and 3 counted from the current node, k = 5 - 3 + 1 = 3, shown as "3/5".
        const int k = n - (current ? CountSelectedNodes(current) : 0) + 1;
        Label5->setText(QStringLiteral("%1/%2").arg(k).arg(n));
        ScrollBar1->setRange(1, n);
        ScrollBar1->setValue(k);
    }
    UpdatePriceLabels();
    UpdateKeptTextTools();
    // The box is set without firing toggled, which in insert mode would copy the value into the
    // program-wide choice.
    const QSignalBlocker blockBox(CheckBox1);
    CheckBox1->setChecked(autoShortDescription_);
    // Kept for FollowIndexReload: the node, the index's stamp and the article record, which is
    // NoValue when no node is current (a new article).
    LastShownNode = CurrentArticleNode[CardSlot];
    shownStamp_ = StampArticleIndex(CardSlot);
    shownRecord_ = LastShownNode ? LastShownNode->ArticleRecNo : NoValue;
    articleMissing_ = false;
    CombosReady = true;
    UpdateSaveButton();
}

void TForm5::ShowCounts()
{
    Label13->setText(DescriptionCountsText(MemoTextLines(Memo2)));
}

// Outside insert and modify the button is left enabled. Editing needs both codes and a non-empty
// full description before Salva can be used.
void TForm5::UpdateSaveButton()
{
    if (CardMode >= CardView) {
        BitBtnSalva->setEnabled(true);
        return;
    }
    BitBtnSalva->setEnabled(!TrimBlanks(Edit1->text()).isEmpty() && !TrimBlanks(Edit2->text()).isEmpty() &&
                            !Memo2->toPlainText().isEmpty());
}

// Copies the controls into CurrentArticle. A field that does not parse is reported, stored as 0
// and reading goes on; a blank number field is 0 without an error. The memos' modified flags are
// cleared here, but the edits' flags only after a successful save (SaveArticle);
// unsavedAfterFailure_ covers a failed save.
void TForm5::ReadArticle()
{
    AllowExpressions = CardMode <= CardModify;
    bool failed = false;
    bool anyBad = false;
    const QString numberText = TrimBlanks(Edit1->text());
    CurrentArticle.ItemNumber = numberText.isEmpty() ? 0 : ParseInteger(numberText, failed);
    if (failed) {
        CurrentArticle.ItemNumber = 0;
        ReportError(QStringLiteral("Codice articolo numerico errato"));
    }
    QLineEdit* prices[3] = {Edit3, Edit4, Edit5};
    for (int i = 0; i < 3; ++i) {
        failed = false;
        const QString text = TrimBlanks(prices[i]->text());
        // TakeFigure is given the edit itself, so a figure left as shown is taken whole, not from
        // its rounded text.
        CurrentArticle.Prices[i] = text.isEmpty() ? 0 : TakeFigure(*prices[i], PriceFormatCodes[i], failed);
        if (failed) {
            CurrentArticle.Prices[i] = 0;
            anyBad = true;
        }
    }
    if (anyBad)
        ReportError(QStringLiteral("Prezzo errato"));
    auto readShare = [&](QLineEdit* edit, const QString& error) -> float {
        bool bad = false;
        const QString text = TrimBlanks(edit->text());
        const double value = text.isEmpty() ? 0 : TakeFigure(*edit, PercentCode, bad);
        if (bad) {
            ReportError(error);
            return 0;
        }
        return float(value);
    };
    CurrentArticle.LabourPercent = readShare(Edit6, QStringLiteral("% Manodopera errata"));
    CurrentArticle.SafetyPercent = readShare(Edit7, QStringLiteral("% Sicurezza errata"));
    AllowExpressions = false;
    CurrentArticle.LumpSum = RadioGroup1->ItemIndex() == 1;
    CurrentArticle.NotPrinted = CheckBox2->isChecked();
    CurrentArticle.Unit = ComboBox1->currentText().left(UnitOfMeasureChars);
    // The code is stored upper-case and trimmed, at most 24 characters; the unit at most
    // UnitOfMeasureChars.
    CurrentArticle.ItemCode = UpperCaseAscii(TrimBlanks(Edit2->text())).left(24);
    bool bad[3] = {false, false, false};
    const int body = CategoryFieldNumber(ComboBox4, bad[0]);
    const int category = CategoryFieldNumber(ComboBox3, bad[1]);
    const int sub = CategoryFieldNumber(ComboBox2, bad[2]);
    if (bad[0] || bad[1] || bad[2])
        ReportError(QStringLiteral("Categoria errata"));
    CurrentArticle.CategoryCode = PackCategoryCode(body, category, sub);
    SetDescriptionFromLines(CurrentArticle.ShortHead, CurrentArticle.ShortTail, MemoTextLines(Memo1));
    SetDescriptionFromLines(CurrentArticle.FullHead, CurrentArticle.FullTail, MemoTextLines(Memo2));
    Memo1->document()->setModified(false);
    Memo2->document()->setModified(false);
}

// Writes the card's article into the slot's files and returns whether it was saved. It refuses,
// before reading any field, while the article is missing from a reloaded index. The files are
// opened just for this save and closed whatever the result; a failed open returns false and leaves
// unsavedAfterFailure_ as it was.
bool TForm5::SaveArticle()
{
    if (articleMissing_) {
        ReportError(QStringLiteral("Articolo %1 non salvato: non si trova più nell'indice dell'elenco prezzi [%2]. "
                                   "Chiudere la scheda, riaprire l'elenco e ripetere la modifica.")
                        .arg(CurrentArticle.ItemCode, DisplayPath(PriceListBaseName[CardSlot])));
        return false;
    }
    ReadArticle();
    if (!OpenPriceListFiles(CardSlot))
        return false;
    // A null current node means a new article; the save may set it to the new node, or leaves it
    // null when it fails.
    const bool saved = SaveArticleKeepingIndex(CurrentArticleNode[CardSlot], CardSlot);
    ClosePriceListFiles();
    // Makes Modified() report true after a failure, even though ReadArticle already cleared the
    // memos' flags.
    unsavedAfterFailure_ = !saved;
    if (!saved)
        return false;
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
        edit->setModified(false);
    return true;
}

// Compares each control with CurrentArticle as it would be saved, so a field typed back to its old
// value, or a rounded figure left alone, counts as unchanged. A category box that does not parse
// counts as 0, as ReadArticle would store it.
bool TForm5::Modified() const
{
    if (unsavedAfterFailure_ || Memo1->document()->isModified() || Memo2->document()->isModified())
        return true;
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
        if (edit->isModified())
            return true;
    if (ComboBox1->currentText() != CurrentArticle.Unit)
        return true;
    bool bad = false;
    const int code = PackCategoryCode(CategoryFieldNumber(ComboBox4, bad), CategoryFieldNumber(ComboBox3, bad),
                                      CategoryFieldNumber(ComboBox2, bad));
    if (code != CurrentArticle.CategoryCode)
        return true;
    // A figure as it would be saved: whole where it was left as shown.
    const auto figure = [](const QLineEdit* edit, FormatCode code) {
        bool failed = false;
        const double value = TakeFigure(*edit, code, failed);
        return failed ? 0 : value;
    };
    QLineEdit* prices[3] = {Edit3, Edit4, Edit5};
    for (int i = 0; i < 3; ++i)
        if (RealsDiffer(figure(prices[i], PriceFormatCodes[i]), CurrentArticle.Prices[i]))
            return true;
    if (RealsDiffer(figure(Edit6, PercentCode), CurrentArticle.LabourPercent) ||
        RealsDiffer(figure(Edit7, PercentCode), CurrentArticle.SafetyPercent))
        return true;
    return (RadioGroup1->ItemIndex() == 1) != (CurrentArticle.LumpSum != 0) ||
           CheckBox2->isChecked() != (CurrentArticle.NotPrinted != 0);
}

// Returns false when the slot's index has not been loaded again since the card was shown.
// Otherwise it looks up the node of the shown article record in the new index, points the slot's
// current node and LastShownNode at it (null when not found), takes a new stamp and returns true.
// Callers treat true as the end of any walk through the old selection.
bool TForm5::FollowIndexReload()
{
    if (!ArticleIndexReloaded(shownStamp_))
        return false;
    TArticleIndexNode* node =
        shownRecord_ != NoValue ? NodesOfArticleRecords(shownStamp_, {shownRecord_}).front() : nullptr;
    if (shownRecord_ != NoValue && !node && !IsSamePriceListBase(shownStamp_.base, PriceListBaseName[CardSlot])) {
        // Another list in the slot: what the card holds is saved as a new article of that list, its
        // descriptions written anew, never over records of another one.
        CurrentArticle.ShortDescHead = NoValue;
        CurrentArticle.FullDescHead = NoValue;
        shownRecord_ = NoValue;
    }
    // The record stays the card's: a later load that holds the article again finds it.
    articleMissing_ = shownRecord_ != NoValue && !node;
    CurrentArticleNode[CardSlot] = node;
    LastShownNode = node;
    shownStamp_ = StampArticleIndex(CardSlot);
    return true;
}

// Handles Salva or Ok, and the tools that save. Insert saves a new article and clears the card for
// the next one; confirm ends the card on the shown article. Modify saves and view only moves, both
// to the next selected article, and the card ends after the last one.
void TForm5::SavePressed()
{
    TakeTypedSubCategory();
    const bool reloaded = FollowIndexReload();
    if (CardMode == CardInsert) {
        // In insert mode a numeric or alphanumeric code already in the list needs a yes to go on;
        // a numeric code that does not parse is reported and checked as 0.
        bool failed = false;
        const QString numberText = TrimBlanks(Edit1->text());
        int number = numberText.isEmpty() ? 0 : ParseInteger(numberText, failed);
        if (failed) {
            ReportError(QStringLiteral("Valore numerico errato"));
            number = 0;
        }
        const QString code = UpperCaseAscii(TrimBlanks(Edit2->text()));
        const bool numberTaken = LookUpArticle(QString(), number, FindByNumber, CardSlot) != nullptr;
        const bool codeTaken = LookUpArticle(code, 0, FindByCode, CardSlot) != nullptr;
        if (numberTaken && !AskYesNo(QStringLiteral("Codice numerico duplicato (") + Edit1->text() +
                                     QStringLiteral("). Confermi salvataggio")))
            return;
        if (codeTaken && !AskYesNo(QStringLiteral("Codice alfanumerico duplicato (") + code +
                                   QStringLiteral("). Confermi salvataggio")))
            return;
    }
    // Saved tells the entry routine that Salva was used; Answered stops AskSaveChanges from asking
    // again about this card's state.
    Saved = true;
    Answered = true;
    // The short description is rebuilt from the full one before saving, only in the editing modes
    // and with the box checked.
    if (CardMode <= CardModify && CheckBox1->isChecked())
        MakeShortDescription(Memo2, Memo1);
    switch (CardMode) {
    case CardInsert:
        // A null node makes the save add a new article instead of writing over the one saved
        // before.
        CurrentArticleNode[CardSlot] = nullptr;
        if (!SaveArticle()) {
            // What was typed stays on the card; closing asks again.
            Answered = false;
            return;
        }
        // KeepLastInsertedData decides whether the next card starts from the saved article's data.
        PrepareNewArticle(KeepLastInsertedData);
        ShowArticle();
        Armed = true; // the next article typed is protected as the first was
        return;
    case CardConfirm:
        // After a load of the index the selection the scroll bar counts in is gone: the article
        // confirmed is the one shown.
        if (!reloaded)
            CurrentArticleNode[CardSlot] = NthSelectedNode(ScrollBar1->value(), CardSlot);
        Finish();
        return;
    default:
        if (CardMode == CardModify && !SaveArticle()) {
            Answered = false;
            return;
        }
        // ShowNode ends the card when there is no next selected article.
        ShowNode(NextSelectedNode(CurrentArticleNode[CardSlot]));
    }
}

// closing_ stops closeEvent from asking about unsaved changes while the dialog is being accepted.
void TForm5::Finish()
{
    closing_ = true;
    QDialog::accept();
    hide();
    closing_ = false;
}

// Moves the card to node and loads its article. A null node means past the last article and ends
// the card; the node already shown is left as it is. Delete mode becomes view once another article
// is shown. Navigation and the save question are turned back on after ShowArticle turned them off.
void TForm5::ShowNode(TArticleIndexNode* node)
{
    if (!node) {
        Finish();
        return;
    }
    if (node == LastShownNode)
        return;
    CurrentArticleNode[CardSlot] = node;
    LoadCurrentArticle(CardSlot);
    if (CardMode == CardDelete)
        CardMode = CardView;
    ShowArticle();
    ScrollBar1->setEnabled(true);
    Armed = true;
}

// Moves to the selected article at position, clamped to the bar's range. In modify mode the user
// is asked about changes first; on cancel the bar is put back on the current article and the card
// does not move. If the index was reloaded meanwhile, the old positions no longer hold and the
// card ends.
void TForm5::MoveToPosition(int position)
{
    if (!ScrollBar1->isVisible() || !(CardMode == CardModify || CardMode == CardView || CardMode == CardConfirm))
        return;
    position = std::clamp(position, ScrollBar1->minimum(), ScrollBar1->maximum());
    if (FollowIndexReload()) {
        // The selection the position counts in went with the index: the walk ends here, as past
        // its last article.
        if (CardMode != CardModify || AskSaveChanges())
            Finish();
        return;
    }
    if (CardMode == CardModify && !AskSaveChanges()) {
        const QSignalBlocker block(ScrollBar1);
        const TArticleIndexNode* current = CurrentArticleNode[CardSlot];
        // The same position formula as in ShowArticle.
        ScrollBar1->setValue(CountSelectedNodes(ArticleIndex[CardSlot].Head) -
                             (current ? CountSelectedNodes(current) : 0) + 1);
        return;
    }
    ShowNode(NthSelectedNode(position, CardSlot));
}

// Returns true when the card may be left. No question is asked outside insert and modify, before
// the card is armed, after Salva was pressed for the shown state, or when nothing differs from
// CurrentArticle. Yes lets the card go only if the save succeeds, No discards the changes, and any
// other answer keeps the card.
bool TForm5::AskSaveChanges()
{
    TakeTypedSubCategory();
    FollowIndexReload();
    if (CardMode > CardModify || !Armed || Answered)
        return true;
    if (!Memo2->document()->isModified() && !Modified())
        return true;
    switch (AskQuestion(QString(), QStringLiteral("Salvare le modifiche"), false, true)) {
    case AnswerYes:
        // A save that failed (and said so) keeps the card and what was typed on it.
        return SaveArticle();
    case AnswerNo:
        return true;
    default:
        return false;
    }
}

// Fine and Escape leave the card only when AskSaveChanges allows it.
void TForm5::reject()
{
    if (!AskSaveChanges())
        return;
    QDialog::reject();
    hide();
}

// A close coming from Finish (closing_ set) or a close of a hidden card asks nothing.
void TForm5::closeEvent(QCloseEvent* event)
{
    if (!closing_ && isVisible() && !AskSaveChanges()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Starts each modal use. The card takes the program-wide auto-short-description choice and shows
// the article, and only then arms the save question and enables the bar, which ShowArticle turned
// off.
void TForm5::RunModal()
{
    autoShortDescription_ = AutoShortDescription;
    ShowArticle();
    ScrollBar1->setEnabled(true);
    Armed = true;
    UpdateSaveButton();
    DialogHook::ExecModal(this);
}

void TForm5::MakeShortDescriptionTool()
{
    MakeShortDescription(Memo2, Memo1);
}

void TForm5::AlignMemo(QPlainTextEdit* memo)
{
    JoinMemoLines(memo);
    ShowCounts();
}

// Asks for the texts, which are kept for Continua, and replaces them in the full description only
// when the dialog is confirmed.
void TForm5::FindAndReplace()
{
    if (AskFindReplace(FindText, ReplaceText))
        ReplaceInFullDescription(Memo2, FindText, ReplaceText);
    UpdateKeptTextTools();
}

// Repeats the kept replacement on the shown full description and then acts as Salva, so repeated
// presses walk through the selection saving each article.
void TForm5::ContinueReplace()
{
    ReplaceInFullDescription(Memo2, FindText, ReplaceText);
    SavePressed();
}

// Asks for the final line, offering the kept one. A confirmed blank entry clears the kept line and
// appends nothing.
void TForm5::AskFinalLine()
{
    QString line;
    InputString(QStringLiteral("Aggiungi riga nella descrizione dell'articolo"), QStringLiteral("Riga da aggiungere"),
                CardFinalLine, false, 0, line);
    if (InputStringConfirmed) {
        // An empty entry comes back as the hidden-field marker.
        CardFinalLine = line == HiddenFieldMarker ? QString() : line;
        if (!TrimBlanks(CardFinalLine).isEmpty())
            Memo2->appendPlainText(CardFinalLine);
    }
    UpdateKeptTextTools();
}

// Appends the kept line and acts as Salva; nothing happens when no line is kept.
void TForm5::AddFinalLineAndSave()
{
    if (TrimBlanks(CardFinalLine).isEmpty())
        return;
    Memo2->appendPlainText(CardFinalLine);
    SavePressed();
}

// After the categories are edited, the boxes are refilled and show the same numbers with their
// current names; a number that does not parse becomes 0.
void TForm5::EditCategories()
{
    if (ShowCategoryListsEditor(CardSlot, QStringLiteral("elencop/categorie_ep.html"), 1)) {
        bool bad = false;
        const int body = CategoryFieldNumber(ComboBox4, bad);
        const int category = CategoryFieldNumber(ComboBox3, bad);
        const int sub = CategoryFieldNumber(ComboBox2, bad);
        FillCategoryCombos();
        SetCategoryField(ComboBox4, 0, body);
        SetCategoryField(ComboBox3, 1, category);
        SetCategoryField(ComboBox2, 2, sub);
        CombosReady = true;
    }
}

// The typed unit survives a reload of the units list; the unit chosen in the window is not used.
void TForm5::EditUnits()
{
    const QString typed = ComboBox1->currentText();
    QString unit;
    ChooseUnitOfMeasure(true, typed, unit);
    if (UnitsListChanged) {
        ReloadUnits();
        ComboBox1->setEditText(typed);
    }
}

void TForm5::EditParameters()
{
    if (ShowPriceListParameters(CardSlot))
        UpdatePriceLabels();
}

// The calculator's result is not used.
void TForm5::OpenCalculator()
{
    QString result;
    ShowCalculator(QString(), 0, result);
}

// Loads the first picked article and turns it into a new article to insert, keeping its data;
// nothing changes when nothing is picked.
void TForm5::DuplicateArticle()
{
    if (!PickArticles(true, CardSlot))
        return;
    CurrentArticleNode[CardSlot] = FirstSelectedNode(ArticleIndex[CardSlot].Head);
    LoadCurrentArticle(CardSlot);
    PrepareNewArticle(true);
    ShowArticle();
    Armed = true;
}

// Resets the article but keeps its numeric code.
void TForm5::ClearData()
{
    const int number = CurrentArticle.ItemNumber;
    ResetCurrentArticle(false);
    CurrentArticle.ItemNumber = number;
    ShowArticle();
    Armed = true;
}

// Walks through the selected articles with the files opened once for the whole walk, showing each
// one and asking before it is deleted. No skips an article, Cancel stops, and All deletes this one
// and each later one without asking; a failed delete stops the walk. Afterwards no node is
// current, and the index is loaded again when anything was deleted or a write failed.
void TForm5::DeleteLoop()
{
    TArticleIndexNode* head = ArticleIndex[CardSlot].Head;
    if (!head || !OpenPriceListFiles(CardSlot))
        return;
    bool all = false;
    int deleted = 0;
    bool failed = false;
    for (TArticleIndexNode* node = FirstSelectedNode(head); node; node = NextSelectedNode(node)) {
        if (!all) {
            CurrentArticleNode[CardSlot] = node;
            // The card shows the article the question is about.
            LoadArticle(node->ArticleRecNo);
            ShowArticle();
            const QuestionAnswer answer =
                AskQuestion(QStringLiteral("Attenzione!"), QStringLiteral("Cancellare questo articolo"), true, true);
            if (answer == AnswerCancel)
                break;
            if (answer == AnswerNo)
                continue;
            all = answer == AnswerAll;
        }
        if (!DeleteArticleOfNode(node)) {
            failed = true;
            break;
        }
        ++deleted;
    }
    ClosePriceListFiles();
    CurrentArticleNode[CardSlot] = nullptr;
    if (deleted > 0 || failed)
        LoadPriceListIndex(CardSlot);
}

// ---- Entry routines -------------------------------------------------------------------------

void PrepareNewArticle(bool keepData)
{
    // Switches the card to inserting a new article. With AutoArticleCodes the number comes from
    // NextArticleNumber and the alphanumeric code is that number as text; otherwise the number is
    // 0.
    CardMode = CardInsert;
    CurrentArticleNode[CardSlot] = nullptr;
    ResetCurrentArticle(keepData);
    if (AutoArticleCodes) {
        CurrentArticle.ItemNumber = NextArticleNumber(CardSlot);
        CurrentArticle.ItemCode = ArticleNumberText(CurrentArticle.ItemNumber);
    } else {
        CurrentArticle.ItemNumber = 0;
    }
}

// These routines let callers outside the card reach the one card.
void ShowArticleInCard()
{
    ArticleCardForm()->ShowArticle();
}

void ReadArticleFromCard()
{
    ArticleCardForm()->ReadArticle();
}

bool SaveArticleFromCard()
{
    return ArticleCardForm()->SaveArticle();
}

bool IsArticleCardModified()
{
    return ArticleCardForm()->Modified();
}

// Opens the card to insert articles into the slot and returns whether Salva was pressed. It is
// refused when access to the price-list module is not allowed.
bool InsertArticle(int slot)
{
    if (!CheckModuleAccess(ModulePriceList, true, true))
        return false;
    TForm5* card = ArticleCardForm();
    CardSlot = slot;
    LoadParametriArch(false, slot);
    card->Saved = false;
    PrepareNewArticle(false);
    card->HelpTopic = QStringLiteral("elencoP/ins_articolo.html");
    card->RunModal();
    return card->Saved;
}

namespace {

// Opens the card in mode on the slot's first selected article. When nothing is selected it returns
// false without opening, and CardMode is left unchanged.
bool OpenOnFirstSelected(int slot, int mode, const QString& helpTopic)
{
    TForm5* card = ArticleCardForm();
    CardSlot = slot;
    card->Saved = false;
    TArticleIndexNode* first = FirstSelectedNode(ArticleIndex[slot].Head);
    if (!first)
        return false;
    CardMode = mode;
    CurrentArticleNode[slot] = first;
    LoadCurrentArticle(slot);
    card->HelpTopic = helpTopic;
    card->RunModal();
    return true;
}

} // namespace

bool ModifyArticle(int slot)
{
    if (!CheckModuleAccess(ModulePriceList, true, true))
        return false;
    LoadParametriArch(false, slot);
    if (!OpenOnFirstSelected(slot, CardModify, QStringLiteral("elencoP/modifica_articolo.html")))
        return false;
    return ArticleCardForm()->Saved;
}

void ViewArticle(int slot)
{
    OpenOnFirstSelected(slot, CardView, QStringLiteral("elencoP/visualizza_articolo.html"));
}

// After the card closes, the slot's current node is the confirmed article, or null when nothing
// was confirmed.
void ConfirmPickedArticle(int slot)
{
    if (!OpenOnFirstSelected(slot, CardConfirm, QStringLiteral("elencoP/visualizza_articolo.html")) ||
        !ArticleCardForm()->Saved)
        CurrentArticleNode[slot] = nullptr;
}

// Shows the card without a modal loop while DeleteLoop asks about each article, then hides it.
void DeleteSelectedArticles(int slot)
{
    TForm5* card = ArticleCardForm();
    CardSlot = slot;
    CardMode = CardDelete;
    ResetCurrentArticle(false);
    CurrentArticleNode[slot] = nullptr;
    card->HelpTopic = QStringLiteral("elencoP/cancella_articolo.html");
    card->ShowArticle();
    card->show();
    card->DeleteLoop();
    card->hide();
}

// Each command lets the user pick articles in the active list and acts only when a pick was made.
void ModifyArticlesCommand()
{
    if (PickArticles(false, ActivePriceListSlot))
        ModifyArticle(ActivePriceListSlot);
}

void ViewArticlesCommand()
{
    if (PickArticles(false, ActivePriceListSlot))
        ViewArticle(ActivePriceListSlot);
}

void DeleteArticlesCommand()
{
    if (PickArticles(false, ActivePriceListSlot))
        DeleteSelectedArticles(ActivePriceListSlot);
}
