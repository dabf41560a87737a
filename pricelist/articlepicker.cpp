/*
 * Lets the user choose articles of one price-list slot. The grid lists the index nodes whose
 * Listed flag is set. Searches by words, categories, duplicates, groups or other lists set
 * Selected flags in the slot's index and then refill the grid from those flags. The rows keep node
 * pointers (rows_), their article record numbers (rowRecords_) and an index stamp, and each action
 * that touches nodes first calls FollowIndexReload so a reload of the index between user actions
 * is followed. RunPicker calls Prepare, runs the window modally and leaves Selected set only when
 * the user confirmed a non-empty choice; Marked flags outlive the dialog while the same list is
 * picked again.
 */
#include "pricelist/articlepicker.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/waitwindow.h"
#include "core/widgethelpers.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "pricelist/articlecardtools.h"
#include "pricelist/articleindex.h"
#include "pricelist/articlesearchwindow.h"
#include "pricelist/categories.h"
#include "pricelist/pricelistcopy.h"
#include "pricelist/pricelistparams.h"
#include "pricelist/pricelistparamswindow.h"
#include "pricelist/searchgroups.h"
#include "pricelist/searchgroupswindow.h"
#include "reports/gridreport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Least row count of the grid, header row included: FillGrid sets max(30, rows + 1), so 5 articles
// give 30 grid rows with rows 6 to 29 empty, and 100 articles give 101.
constexpr int MinimumGridRows = 30;
// Text of column 0 for a selected row. The draw hook swaps it for a check mark, and
// FollowIndexReload reads it back to restore selections after a reload, so the cell must hold
// exactly this text.
const QString SelectedMark = QStringLiteral("#####");
// Captions of the 11 columns of the full view; the compact view shows only the first four.
const char* const Headers[] = {"Selez.",   "Cod.Num.", "Alfanum.", "Descrizione", "U.M.", "Prezzo 1",
                               "Prezzo 2", "Prezzo 3", "Corpo",    "Categoria",   "Sub"};

// Level 0 shows as an empty cell rather than "0".
QString LevelText(int level)
{
    return level ? QString::number(level) : QString();
}

} // namespace

// The single picker window; RunPicker uses it for every pick.
TFormSelezMan* ArticlePickerForm()
{
    return LongLivedWindow<TFormSelezMan>::Get();
}

void CreateArticlePickerForm()
{
    LongLivedWindow<TFormSelezMan>::Create();
}

void FreeArticlePickerForm()
{
    LongLivedWindow<TFormSelezMan>::Free();
}

// Builds the grid, the four search pages, the option boxes and the button row, and wires each
// control to the methods below. It ends by showing the search settings shared with the multi-list
// search.
TFormSelezMan::TFormSelezMan(QWidget* parent) : PositionedDialog(QStringLiteral("TFormSelezMan"), parent)
{
    setObjectName(QStringLiteral("TFormSelezMan"));
    setWindowTitle(QStringLiteral("Seleziona articoli"));
    resize(980, 640);

    StringGrid2 = new StringGrid(this);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->SetColCount(4);
    StringGrid2->SetRowCount(MinimumGridRows);
    StringGrid2->SetFixedCols(0);
    StringGrid2->SetFixedRows(1);
    StringGrid2->SetRowSelect(true);
    StringGrid2->SetRangeSelect(true);
    StringGrid2->SetEditable(false);
    // Enter and Return are taken by GridKey before the grid handles them; other keys pass on.
    StringGrid2->SetKeyHook([this](int key, Qt::KeyboardModifiers) { return GridKey(key); });
    connect(StringGrid2, &StringGrid::cellPressed, this, [this](int, int row, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            RowPressed(row);
    });
    // Moving the current cell by keyboard goes through the same path as a left click, so details
    // and range selection follow either way.
    connect(StringGrid2, &StringGrid::currentCellChanged, this, [this](int, int row, int, int) { RowPressed(row); });
    connect(StringGrid2, &StringGrid::cellDoublePressed, this, [this](int, int row) { ToggleRow(row, false); });
    connect(StringGrid2, &StringGrid::cellRightPressed, this,
            [this](int, int row, const QPoint&) { RightPressed(row); });
    StringGrid2->SetDrawHook([this](CellDraw& cell) {
        // The cell keeps its mark for the grid's print; on screen a row of hashes reads as a
        // number too wide for its column, so a check mark stands in for it.
        if (!cell.fixed && cell.col == 0 && cell.text == SelectedMark) {
            cell.text = QString(QChar(0x2713));
            cell.alignment = Qt::AlignHCenter;
            cell.bold = true;
        }
        // The current row keeps the grid's own highlight; only the other rows get the selection
        // colours below.
        if (cell.fixed || cell.row == StringGrid2->Row())
            return;
        // While the index has been reloaded and not yet followed, NodeOfRow gives none, so every
        // row draws as unselected until the next action refreshes the rows.
        const TArticleIndexNode* node = NodeOfRow(cell.row);
        const bool selected = node && node->Selected;
        qint32 background = selected ? InterfaceColours.SelectedRowColour : 0xFFFFFF;
        // The selection column is drawn 12 steps darker than the rest of its row.
        if (cell.col == 0)
            background = AdjustColourBrightness(background, -12);
        cell.background = ColourFromBgr(background);
        // The alphanumeric code column is always red; otherwise selected rows get dark red text.
        cell.textColour = cell.col == 2 ? QColor(Qt::red) : selected ? QColor(0x80, 0, 0) : QColor(Qt::black);
        if (cell.col == 1 || (cell.col >= 4 && cell.col <= 10))
            cell.alignment = Qt::AlignRight;
    });

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    LabelRiga = label("LabelRiga");
    LabelSelezionati = label("LabelSelezionati");
    LabelUnita = label("LabelUnita");
    LabelQuote = label("LabelQuote");
    LabelCategoria = label("LabelCategoria");
    LabelPrezzi = label("LabelPrezzi");
    LabelArticolo = label("LabelArticolo");
    LabelSegnati = label("LabelSegnati");

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Page "Ricerca ".
    auto* searchPage = new QWidget(PageControl1);
    CheckBoxNot = new QCheckBox(QStringLiteral("no (not)"), searchPage);
    CheckBoxNot->setObjectName(QStringLiteral("CheckBoxNot"));
    ButtonFraSelezionati =
        MakeNamedButton(searchPage, "ButtonFraSelezionati", QStringLiteral("Ric. fra i selezionati"));
    ButtonTuttoEP = MakeNamedButton(searchPage, "ButtonTuttoEP", QStringLiteral("Ric. su tutto l'E.P."));
    connect(ButtonFraSelezionati, &QPushButton::clicked, this, [this] { WordSearch(false); });
    connect(ButtonTuttoEP, &QPushButton::clicked, this, [this] { WordSearch(true); });
    auto* searchLayout = new QGridLayout(searchPage);
    // The word-search widgets are built by Words and aliased to the member pointers that the other
    // methods use.
    Words.Build(searchPage, searchLayout, 0, 0);
    ComboBox1 = Words.Text;
    RadioGroupRelazione = Words.Relation;
    RadioGroupCampo = Words.Field;
    RadioButtonAnd = Words.And;
    RadioButtonOr = Words.Or;
    RadioButtonFrase = Words.Phrase;
    // Return in the search text runs the search on the whole list, like the "Ric. su tutto l'E.P."
    // button.
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, [this] { WordSearch(true); });
    searchLayout->addWidget(CheckBoxNot, 4, 0);
    searchLayout->addWidget(ButtonFraSelezionati, 4, 1);
    searchLayout->addWidget(ButtonTuttoEP, 4, 2);
    PageControl1->addTab(searchPage, QStringLiteral("Ricerca "));

    // Page "x Categorie".
    auto* categoryPage = new QWidget(PageControl1);
    auto* categoryLayout = new QGridLayout(categoryPage);
    const char* const categoryCaptions[] = {"Corpo d'opera", "Categoria", "Sub-Categoria"};
    for (int level = 0; level < 3; ++level) {
        CheckBoxCat[level] = new QCheckBox(QString::fromUtf8(categoryCaptions[level]), categoryPage);
        CheckBoxCat[level]->setObjectName(QStringLiteral("CheckBoxCat%1").arg(level));
        ComboBoxCat[level] = new QComboBox(categoryPage);
        ComboBoxCat[level]->setObjectName(QStringLiteral("ComboBoxCat%1").arg(level));
        ComboBoxCat[level]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        ComboBoxCat[level]->setMinimumContentsLength(24);
        categoryLayout->addWidget(CheckBoxCat[level], level, 0);
        categoryLayout->addWidget(ComboBoxCat[level], level, 1);
        // Choosing a category ticks its level, so that a pick from the list takes part in the next
        // category search without a further click.
        connect(ComboBoxCat[level], &QComboBox::activated, this, [this, level] {
            CheckBoxCat[level]->setChecked(true);
            UpdateCounts();
        });
        connect(CheckBoxCat[level], &QCheckBox::toggled, this, &TFormSelezMan::UpdateCounts);
    }
    ButtonCatSelezionati =
        MakeNamedButton(categoryPage, "ButtonCatSelezionati", QStringLiteral("Ric. fra i selezionati"));
    ButtonCatTutto = MakeNamedButton(categoryPage, "ButtonCatTutto", QStringLiteral("Ric. su tutto l'E.P."));
    categoryLayout->addWidget(ButtonCatSelezionati, 3, 0);
    categoryLayout->addWidget(ButtonCatTutto, 3, 1);
    connect(ButtonCatSelezionati, &QPushButton::clicked, this, [this] { CategorySearch(false); });
    connect(ButtonCatTutto, &QPushButton::clicked, this, [this] { CategorySearch(true); });
    PageControl1->addTab(categoryPage, QStringLiteral("x Categorie"));
    // The category lists are loaded only when their page is first opened for a list (see
    // FillCategoryFields).
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            FillCategoryFields();
    });

    // Page "Segna Artc".
    auto* markPage = new QWidget(PageControl1);
    auto* markLayout = new QGridLayout(markPage);
    ButtonAggiungi = MakeNamedButton(markPage, "ButtonAggiungi", QStringLiteral("Aggiungi articolo"));
    ButtonTogli = MakeNamedButton(markPage, "ButtonTogli", QStringLiteral("Togli articolo"));
    ButtonAggiungiTutti = MakeNamedButton(markPage, "ButtonAggiungiTutti", QStringLiteral("Aggiungi articoli"));
    ButtonAzzera = MakeNamedButton(markPage, "ButtonAzzera", QStringLiteral("Azzera"));
    ButtonVisSegnati = MakeNamedButton(markPage, "ButtonVisSegnati", QStringLiteral("Visualizza articoli segnati"));
    markLayout->addWidget(ButtonAggiungi, 0, 0);
    markLayout->addWidget(ButtonTogli, 0, 1);
    markLayout->addWidget(ButtonAggiungiTutti, 1, 0);
    markLayout->addWidget(ButtonAzzera, 1, 1);
    markLayout->addWidget(ButtonVisSegnati, 2, 0);
    markLayout->addWidget(LabelSegnati, 2, 1);
    LabelSegnati->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Marks or unmarks the article of the current row; a row past the listed ones has no node and
    // changes nothing.
    auto setMark = [this](bool value) {
        if (!FollowIndexReload())
            return;
        if (TArticleIndexNode* node = NodeOfRow(StringGrid2->Row()))
            node->Marked = value;
        UpdateMarkButtons();
    };
    connect(ButtonAggiungi, &QPushButton::clicked, this, [setMark] { setMark(true); });
    connect(ButtonTogli, &QPushButton::clicked, this, [setMark] { setMark(false); });
    // Marks every shown row that is selected; selected nodes that are not listed are left alone.
    connect(ButtonAggiungiTutti, &QPushButton::clicked, this, [this] {
        if (!FollowIndexReload())
            return;
        for (TArticleIndexNode* node : rows_)
            if (node->Selected)
                node->Marked = 1;
        UpdateMarkButtons();
    });
    // Clears the marks of the whole slot, not only of the shown rows.
    connect(ButtonAzzera, &QPushButton::clicked, this, [this] {
        SetAllMarked(false, slot_);
        UpdateMarkButtons();
    });
    // Turns the marks into the selection and lists only the selected nodes.
    connect(ButtonVisSegnati, &QPushButton::clicked, this, [this] {
        SelectMarkedArticles(slot_);
        FillGrid(false, false);
    });
    PageControl1->addTab(markPage, QStringLiteral("Segna Artc"));

    // Page "    Varie     ".
    auto* otherPage = new QWidget(PageControl1);
    auto* otherLayout = new QGridLayout(otherPage);
    RadioGroupDuplicati = new RadioGroup(QStringLiteral(" Controllo duplicati "), otherPage);
    RadioGroupDuplicati->setObjectName(QStringLiteral("RadioGroupDuplicati"));
    RadioGroupDuplicati->SetItems({QStringLiteral("codice numerico"), QStringLiteral("cod. alfanumerico")});
    RadioGroupDuplicati->SetItemIndex(1);
    ButtonDupSelezionati = MakeNamedButton(otherPage, "ButtonDupSelezionati", QStringLiteral("Ric. fra i selezionati"));
    ButtonDupTutto = MakeNamedButton(otherPage, "ButtonDupTutto", QStringLiteral("Ric. su tutto l'E.P."));
    otherLayout->addWidget(RadioGroupDuplicati, 0, 0, 1, 2);
    otherLayout->addWidget(ButtonDupSelezionati, 1, 0);
    otherLayout->addWidget(ButtonDupTutto, 1, 1);
    connect(ButtonDupSelezionati, &QPushButton::clicked, this, [this] { DuplicateCheck(false); });
    connect(ButtonDupTutto, &QPushButton::clicked, this, [this] { DuplicateCheck(true); });
    PageControl1->addTab(otherPage, QStringLiteral("    Varie     "));

    CheckBox4 = new QCheckBox(QStringLiteral("Seleziona un solo articolo"), this);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    // Single-pick mode lists the whole index, since a double click or Enter then ends the dialog
    // with that one article.
    connect(CheckBox4, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            FillGrid(false, true);
        StringGrid2->setCursor(on ? Qt::DragMoveCursor : Qt::ArrowCursor);
    });
    CheckBoxTuttiDati = new QCheckBox(QStringLiteral("Visualizza tutti i dati"), this);
    CheckBoxTuttiDati->setObjectName(QStringLiteral("CheckBoxTuttiDati"));
    connect(CheckBoxTuttiDati, &QCheckBox::toggled, this, [this] { FillGrid(true, false); });
    CheckBoxMinuscolo = new QCheckBox(QStringLiteral("Descrizioni in minuscolo"), this);
    CheckBoxMinuscolo->setObjectName(QStringLiteral("CheckBoxMinuscolo"));
    connect(CheckBoxMinuscolo, &QCheckBox::toggled, this, [this] { FillGrid(true, false); });
    CheckBoxIntera = new QCheckBox(QStringLiteral("Visualizza descrizione intera"), this);
    CheckBoxIntera->setObjectName(QStringLiteral("CheckBoxIntera"));
    connect(CheckBoxIntera, &QCheckBox::toggled, this, [this](bool on) {
        PickerFullDescription = on;
        ShowDetails();
    });

    ButtonOK = MakeNamedButton(this, "ButtonOK", QStringLiteral("&OK"));
    ButtonAnnulla = MakeNamedButton(this, "ButtonAnnulla", QStringLiteral("Annulla"));
    ButtonSelTutti = MakeNamedButton(this, "ButtonSelTutti", QStringLiteral("Seleziona tutti"));
    ButtonVisTutti = MakeNamedButton(this, "ButtonVisTutti", QStringLiteral("Visualizza tutti"));
    ButtonAvanzata = MakeNamedButton(this, "ButtonAvanzata", QStringLiteral("&Ric. avanzata"));
    ButtonPiuEP = MakeNamedButton(this, "ButtonPiuEP", QStringLiteral("Ric. su più E.P."));
    ButtonSceltaEP = MakeNamedButton(this, "ButtonSceltaEP", QStringLiteral("Scelta E.P."));
    ButtonGruppi = MakeNamedButton(this, "ButtonGruppi", QStringLiteral("Ric. per gruppi"));
    ButtonParametri = MakeNamedButton(this, "ButtonParametri", QStringLiteral("Parametri"));
    ButtonStampa = MakeNamedButton(this, "ButtonStampa", QStringLiteral("Stampa"));
    ButtonHelp = MakeNamedButton(this, "ButtonHelp", QStringLiteral("Help"));
    connect(ButtonOK, &QPushButton::clicked, this, &TFormSelezMan::OkPressed);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TFormSelezMan::CancelPressed);
    connect(ButtonSelTutti, &QPushButton::clicked, this, &TFormSelezMan::ToggleSelectAll);
    connect(ButtonVisTutti, &QPushButton::clicked, this, &TFormSelezMan::ToggleShowAll);
    connect(ButtonAvanzata, &QPushButton::clicked, this, &TFormSelezMan::AdvancedSearch);
    connect(ButtonPiuEP, &QPushButton::clicked, this, &TFormSelezMan::MultiListSearch);
    connect(ButtonSceltaEP, &QPushButton::clicked, this, &TFormSelezMan::ChooseList);
    connect(ButtonGruppi, &QPushButton::clicked, this, &TFormSelezMan::GroupSearch);
    connect(ButtonParametri, &QPushButton::clicked, this, [this] {
        if (ShowPriceListParameters(slot_))
            ShowDetails();
    });
    connect(ButtonStampa, &QPushButton::clicked, this, [this] {
        GridTextColumns text;
        for (int c : {0, 2, 3, 4})
            text.set(c);
        // Prints the grid from the header down to the last listed row, with columns 0, 2, 3 and 4
        // printed as text.
        PrintGridReport(StringGrid2->Data(), 19, 0, StringGrid2->ColCount() - 1, 0, RowsShown(), 0, text,
                        GridReportColumnMasks[MaskArticlePicker], windowTitle(), LabelRiga->text(), QString());
    });
    connect(ButtonHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("elencoP/modifica_articolo.html")); });

    // The texts of the article shown never widen the window: a long code, category or price
    // line is cut at the window's edge (the whole of it is in the tooltip).
    auto* details = new QVBoxLayout;
    // LabelSelezionati gets the same sizing but sits in the button row instead of the details
    // column.
    for (QLabel* l : {LabelArticolo, LabelUnita, LabelQuote, LabelCategoria, LabelPrezzi, LabelRiga, LabelSelezionati}) {
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        if (l != LabelSelezionati)
            details->addWidget(l);
    }
    auto* options = new QVBoxLayout;
    for (QCheckBox* c : {CheckBox4, CheckBoxTuttiDati, CheckBoxMinuscolo, CheckBoxIntera})
        options->addWidget(c);
    auto* lower = new QHBoxLayout;
    lower->addWidget(PageControl1, 2);
    lower->addWidget(Memo1, 2);
    lower->addLayout(details, 1);
    lower->addLayout(options, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LabelSelezionati);
    for (QPushButton* b : {ButtonSelTutti, ButtonVisTutti, ButtonAvanzata, ButtonPiuEP, ButtonSceltaEP, ButtonGruppi,
                           ButtonParametri, ButtonStampa, ButtonHelp, ButtonOK, ButtonAnnulla})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid2, 1);
    layout->addLayout(lower);
    layout->addLayout(buttons);
    // What a search fills in (counts, captions, category lists) never resizes the window: its
    // least size is the one it first opens with, and it keeps the size it has.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    InstallInterfaceColours(this);
    StringGrid2->SetFixedColour(GridFixedCellColour());
    ApplySettings(SharedSearchSettings);
}

// The least size is set only on the first show, from the layout's hint; with the layout's
// constraint off, later content changes never raise it.
void TFormSelezMan::showEvent(QShowEvent* event)
{
    if (minimumSize().isNull())
        setMinimumSize(minimumSizeHint());
    PositionedDialog::showEvent(event);
}

void TFormSelezMan::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SetColumns();
}

// Sets the column count and headers, then splits the viewport width (at least 400) by percentages,
// with the description column taking what is left. For 1000 pixels in the compact view, columns 0
// to 2 take 70, 70 and 140, and the description gets 1000 - 280 - 4 = 716. In the full view the
// other columns take 720, leaving 276; the description never goes below 40.
void TFormSelezMan::SetColumns()
{
    const bool allData = CheckBoxTuttiDati->isChecked();
    StringGrid2->SetColCount(allData ? 11 : 4);
    for (int c = 0; c < StringGrid2->ColCount(); ++c)
        StringGrid2->SetCells(c, 0, QString::fromLatin1(Headers[c]));
    const int width = std::max(StringGrid2->viewport()->width(), 400);
    const int fractions[] = {7, 7, 14, 0, 5, 6, 6, 6, 7, 7, 7};
    int used = 0;
    for (int c = 0; c < StringGrid2->ColCount(); ++c) {
        if (c == 3)
            continue;
        const int w = width * fractions[c] / 100;
        StringGrid2->SetColWidths(c, w);
        used += w;
    }
    StringGrid2->SetColWidths(3, std::max(width - used - 4, 40));
}

// Rows are 1-based, row 0 being the header; padding rows beyond rows_ give none.
TArticleIndexNode* TFormSelezMan::NodeOfRow(int row) const
{
    // Until the rows follow a load of the index their nodes may hold other articles.
    if (ArticleIndexReloaded(stamp_))
        return nullptr;
    return row >= 1 && row <= rows_.size() ? rows_[row - 1] : nullptr;
}

// Returns false when the rows could not be kept, in which case the grid has been refilled with the
// whole list and the caller must stop, since the row it was given may now mean another article.
// When each record is still found, the rows keep their order and their shown selection, written
// back into the new nodes from column 0.
bool TFormSelezMan::FollowIndexReload()
{
    if (!ArticleIndexReloaded(stamp_))
        return true;
    const std::vector<TArticleIndexNode*> nodes = NodesOfArticleRecords(stamp_, rowRecords_);
    if (std::find(nodes.begin(), nodes.end(), nullptr) != nodes.end()) {
        // Another list, or articles gone: the grid shows the list as it is now.
        FillGrid(false, true);
        return false;
    }
    // The same articles in new nodes: the rows stay as shown, with the selection they show.
    const bool current = CurrentArticleNode[slot_] != nullptr;
    for (size_t i = 0; i < nodes.size(); ++i) {
        rows_[qsizetype(i)] = nodes[i];
        nodes[i]->Listed = 1;
        nodes[i]->Selected = StringGrid2->Cells(0, int(i) + 1) == SelectedMark;
    }
    // The new stamp makes NodeOfRow trust rows_ again; it must come after rows_ holds the new
    // nodes.
    stamp_ = StampArticleIndex(slot_);
    if (TArticleIndexNode* node = NodeOfRow(StringGrid2->Row()); node && current)
        CurrentArticleNode[slot_] = node;
    return true;
}

// Recomputes Listed for every node of the slot: all nodes when `all` is set, otherwise the
// selected ones, plus the previously listed ones when `keepListed` is set. It then rebuilds rows_,
// rowRecords_ and the stamp together, so that NodeOfRow and FollowIndexReload agree with the grid.
// The grid is cleared below the header before the new rows are written, so no text from a longer
// earlier list remains.
void TFormSelezMan::FillGrid(bool keepListed, bool all)
{
    rows_.clear();
    rowRecords_.clear();
    for (TArticleIndexNode* node = ArticleIndex[slot_].Head; node; node = node->Next) {
        node->Listed = all || node->Selected || (keepListed && node->Listed);
        if (node->Listed) {
            rows_.append(node);
            rowRecords_.push_back(node->ArticleRecNo);
        }
    }
    stamp_ = StampArticleIndex(slot_);
    const bool allData = CheckBoxTuttiDati->isChecked();
    const bool lower = CheckBoxMinuscolo->isChecked();
    SetColumns();
    GridData& grid = StringGrid2->Data();
    grid.BeginUpdate();
    grid.SetRowCount(std::max<int>(MinimumGridRows, int(rows_.size()) + 1));
    grid.ClearRange(0, 1, grid.ColCount() - 1, grid.RowCount() - 1);
    for (int i = 0; i < rows_.size(); ++i) {
        const TArticleIndexNode* node = rows_[i];
        const int row = i + 1;
        grid.SetCells(0, row, node->Selected ? SelectedMark : QString());
        grid.SetCells(1, row, FormatNumber(0, false, node->ItemNumber));
        grid.SetCells(2, row, node->ItemCode);
        grid.SetCells(3, row, lower ? SentenceCase(node->DescriptionStart) : node->DescriptionStart);
        if (allData) {
            grid.SetCells(4, row, node->Unit);
            for (int p = 0; p < 3; ++p)
                grid.SetCells(5 + p, row, FormatNumber(PriceFormatCodes[p], true, node->Prices[p]));
            grid.SetCells(8, row, LevelText(node->WorksBody));
            grid.SetCells(9, row, LevelText(node->Category));
            grid.SetCells(10, row, LevelText(node->SubCategory));
        }
    }
    grid.EndUpdate();
    // After listing everything, both toggle buttons go back to their first state: the next presses
    // select all and show all.
    if (all) {
        selectAllNext_ = true;
        showAllNext_ = true;
        ButtonSelTutti->setText(QStringLiteral("Seleziona tutti"));
        ButtonVisTutti->setText(QStringLiteral("Visualizza tutti"));
    }
    StringGrid2->SetCurrentCell(0, 1);
    // The first listed row becomes the current article; with an empty list the current article is
    // left as it was.
    if (TArticleIndexNode* node = NodeOfRow(1))
        CurrentArticleNode[slot_] = node;
    UpdateCounts();
    ShowDetails();
}

// Counts the selected nodes of the whole slot, not only the listed ones, and hides the buttons
// that act on a selection when there is none.
void TFormSelezMan::UpdateCounts()
{
    const int n = CountSelectedNodes(ArticleIndex[slot_].Head);
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonFraSelezionati, ButtonOK, ButtonAggiungiTutti,
                                                      ButtonCatSelezionati, ButtonDupSelezionati})
        w->setVisible(n > 0);
    LabelSelezionati->setText(n > 0 ? QStringLiteral("Selezionati %1").arg(n) : QString());
    ButtonOK->setText(QStringLiteral("&OK %1").arg(n));
    const int row = StringGrid2->Row();
    // The row caption shows only while the cursor is on a listed row, for example "Articolo 3/12".
    LabelRiga->setText(row <= RowsShown() && row >= 1 ? QStringLiteral("Articolo %1/%2").arg(row).arg(RowsShown())
                                                      : QString());
    bool someValue = false;
    // Category search is enabled only when at least one ticked level has a value chosen.
    for (int level = 0; level < 3; ++level)
        someValue = someValue || (CheckBoxCat[level]->isChecked() && !ComboBoxCat[level]->currentText().isEmpty());
    ButtonCatSelezionati->setEnabled(someValue);
    ButtonCatTutto->setEnabled(someValue);
    UpdateMarkButtons();
    StringGrid2->viewport()->update();
}

// Marks are counted over the whole slot. Add and remove depend on the current row's node and are
// both disabled on a padding row or after an unfollowed reload.
void TFormSelezMan::UpdateMarkButtons()
{
    const int marked = CountMarkedNodes(ArticleIndex[slot_].Head);
    LabelSegnati->setText(QStringLiteral("Totali voci segnate %1").arg(marked));
    ButtonVisSegnati->setEnabled(marked > 0);
    ButtonAzzera->setEnabled(marked > 0);
    const TArticleIndexNode* node = NodeOfRow(StringGrid2->Row());
    ButtonAggiungi->setEnabled(node && !node->Marked);
    ButtonTogli->setEnabled(node && node->Marked);
}

// Loads the current article's record and fills the detail labels and the description; with no
// current node everything is cleared.
void TFormSelezMan::ShowDetails()
{
    LoadCurrentArticle(slot_);
    if (!CurrentArticleNode[slot_]) {
        Memo1->clear();
        for (QLabel* l : {LabelUnita, LabelQuote, LabelCategoria, LabelPrezzi, LabelArticolo})
            l->clear();
        return;
    }
    LabelUnita->setText(CurrentArticle.Unit);
    LabelQuote->setText(FormatNumber(PercentCode, false, CurrentArticle.LabourPercent) + QStringLiteral("  ") +
                        FormatNumber(PercentCode, false, CurrentArticle.SafetyPercent));
    const int code = CurrentArticle.CategoryCode;
    // A category code of 0 shows nothing; otherwise it shows its three levels, each taken from the
    // code by CategoryLevelOf.
    LabelCategoria->setText(code == 0 ? QString()
                                      : QStringLiteral("%1 - %2 - %3")
                                            .arg(CategoryLevelOf(0, code))
                                            .arg(CategoryLevelOf(1, code))
                                            .arg(CategoryLevelOf(2, code)));
    LabelPrezzi->setText(CurrentArticlePricesText());
    LabelArticolo->setText(QStringLiteral("Articolo ") + CurrentArticle.ItemCode);
    Memo1->setPlainText(
        DescriptionLines(PickerFullDescription ? CurrentArticle.FullHead : CurrentArticle.ShortHead).join('\n'));
    if (JustifyDescriptions)
        JoinMemoLines(Memo1);
}

// The "not" box lives outside Words, so it is added to the settings read from it.
WordSearchSettings TFormSelezMan::Settings() const
{
    WordSearchSettings s = Words.Read();
    s.Invert = CheckBoxNot->isChecked();
    return s;
}

void TFormSelezMan::ApplySettings(const WordSearchSettings& s)
{
    Words.Show(s);
    CheckBoxNot->setChecked(s.Invert);
}

// OfferedWordMode may change the word mode for the chosen relation. When it yields phrase, the
// radio button is set so that the form shows the mode actually used. After the search only the
// selected nodes are listed.
void TFormSelezMan::WordSearch(bool wholeList)
{
    WordSearchSettings s = Settings();
    s.WordMode = OfferedWordMode(s.Relation, s.WordMode);
    if (s.WordMode == SearchWordMode::Phrase)
        RadioButtonFrase->setChecked(true);
    RunWordSearch(slot_, s, wholeList);
    AddComboTextToItems(ComboBox1);
    FillGrid(false, false);
}

void TFormSelezMan::CategorySearch(bool wholeList)
{
    // Unticked levels stay -1. A ticked level takes the number in the first three characters of
    // its text, trimmed, or 0 when they don't parse.
    std::array<int, 3> levels{-1, -1, -1};
    for (int level = 0; level < 3; ++level) {
        if (!CheckBoxCat[level]->isChecked())
            continue;
        bool failed = false;
        const int number = ParseInteger(TrimBlanks(ComboBoxCat[level]->currentText().left(3)), failed);
        levels[level] = failed ? 0 : number;
    }
    SelectByCategoryLevels(slot_, levels, wholeList);
    FillGrid(false, false);
}

// The count in the wait window is every node for a whole-list check, otherwise only the listed
// nodes. Item index 1 of the radio group is the alphanumeric code.
void TFormSelezMan::DuplicateCheck(bool wholeList)
{
    int candidates = 0;
    for (const TArticleIndexNode* node = ArticleIndex[slot_].Head; node; node = node->Next)
        candidates += wholeList || node->Listed;
    ShowWaitWindow(QStringLiteral("Controllo duplicati (%1)").arg(candidates), true);
    SelectDuplicateArticles(slot_, RadioGroupDuplicati->ItemIndex() == 1, wholeList);
    CloseWaitWindow();
    FillGrid(false, false);
}

// Fills the three lists once per list. Prepare, MultiListSearch and ChooseList reset the flag so
// that another list reloads them. Blank category names are skipped, and no entry is preselected,
// so nothing is chosen until the user picks.
void TFormSelezMan::FillCategoryFields()
{
    if (categoriesFilled_)
        return;
    categoriesFilled_ = true;
    LoadCategoryLists(slot_);
    for (int level = 0; level < 3; ++level) {
        ComboBoxCat[level]->clear();
        for (int index = 1; index <= CategoryCount; ++index)
            if (!TrimBlanks(CategoryLists[level][index]).isEmpty())
                ComboBoxCat[level]->addItem(CategoryLabel(level, index, 48));
        ComboBoxCat[level]->setCurrentIndex(-1);
    }
    UpdateCounts();
}

// A click or cursor move shows the row's article. When the grid's range covers more than one row,
// each of those rows is also selected; rows outside it keep their state, so a range only ever adds
// to the selection.
void TFormSelezMan::RowPressed(int row)
{
    if (!FollowIndexReload())
        return;
    if (TArticleIndexNode* node = NodeOfRow(row)) {
        CurrentArticleNode[slot_] = node;
        ShowDetails();
    }
    const GridRect range = StringGrid2->Selection();
    if (range.bottom > range.top)
        for (int r = range.top; r <= range.bottom; ++r)
            if (TArticleIndexNode* node = NodeOfRow(r)) {
                node->Selected = 1;
                StringGrid2->SetCells(0, r, SelectedMark);
            }
    UpdateCounts();
}

// In single-pick mode the slot's selection is replaced by this one article and the dialog closes
// at once. Otherwise the row's selection flips, and Enter moves the cursor down one row unless it
// is on the last listed row.
void TFormSelezMan::ToggleRow(int row, bool fromEnter)
{
    if (!FollowIndexReload())
        return;
    TArticleIndexNode* node = NodeOfRow(row);
    if (!node)
        return;
    if (CheckBox4->isChecked()) {
        SetAllSelected(ArticleIndex[slot_].Head, false);
        node->Selected = 1;
        CurrentArticleNode[slot_] = node;
        OkPressed();
        return;
    }
    node->Selected = !node->Selected;
    StringGrid2->SetCells(0, row, node->Selected ? SelectedMark : QString());
    if (fromEnter && row < RowsShown())
        StringGrid2->SetCurrentCell(StringGrid2->Col(), row + 1);
    UpdateCounts();
}

bool TFormSelezMan::GridKey(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ToggleRow(StringGrid2->Row(), true);
        return true;
    }
    return false;
}

// Copies the row's item code into the search text with the relation set to equals, phrase mode and
// the code field, then shows the search page. The search itself waits for the user.
void TFormSelezMan::RightPressed(int row)
{
    if (!FollowIndexReload())
        return;
    const TArticleIndexNode* node = NodeOfRow(row);
    if (!node)
        return;
    ComboBox1->setEditText(node->ItemCode);
    RadioGroupRelazione->SetItemIndex(int(SearchRelation::Equals));
    RadioButtonFrase->setChecked(true);
    RadioGroupCampo->SetItemIndex(int(SearchField::ItemCode));
    PageControl1->setCurrentIndex(0);
}

// The result is stored before the dialog is accepted, so Result() reads it once the modal run
// returns.
void TFormSelezMan::Close(bool result)
{
    result_ = result;
    accept();
    hide();
}

void TFormSelezMan::OkPressed()
{
    if (!FollowIndexReload())
        return;
    // OK succeeds only with at least one selected article; a reload that changed the rows stops
    // it, so the user sees the refreshed grid first.
    Close(CountSelectedNodes(ArticleIndex[slot_].Head) > 0);
}

void TFormSelezMan::CancelPressed()
{
    // Cancelling clears the selection of the whole slot, not only of the shown rows.
    SetAllSelected(ArticleIndex[slot_].Head, false);
    Close(false);
}

// Sets or clears the selection of the listed rows only, then flips the button's next action and
// redraws column 0 from the flags.
void TFormSelezMan::ToggleSelectAll()
{
    if (!FollowIndexReload())
        return;
    for (TArticleIndexNode* node : rows_)
        node->Selected = selectAllNext_;
    selectAllNext_ = !selectAllNext_;
    ButtonSelTutti->setText(selectAllNext_ ? QStringLiteral("Seleziona tutti") : QStringLiteral("Togli selez."));
    for (int i = 0; i < rows_.size(); ++i)
        StringGrid2->SetCells(0, i + 1, rows_[i]->Selected ? SelectedMark : QString());
    UpdateCounts();
}

// FillGrid resets selectAllNext_ when it lists everything, so the value is saved and put back. The
// first press lists all nodes and the next lists only the selected ones.
void TFormSelezMan::ToggleShowAll()
{
    const bool all = showAllNext_;
    const bool selectNext = selectAllNext_;
    FillGrid(false, all);
    showAllNext_ = !all;
    selectAllNext_ = selectNext;
    ButtonSelTutti->setText(selectAllNext_ ? QStringLiteral("Seleziona tutti") : QStringLiteral("Togli selez."));
    ButtonVisTutti->setText(showAllNext_ ? QStringLiteral("Visualizza tutti") : QStringLiteral("Vis. selezionati"));
}

// When the advanced search is set to return to the picker, its selection is listed. The rows shown
// are then all selected, so the next press of the select button clears them. Otherwise the dialog
// closes as if OK had been pressed.
void TFormSelezMan::AdvancedSearch()
{
    ShowAdvancedArticleSearch(slot_);
    if (SearchThenPicker) {
        FillGrid(false, false);
        selectAllNext_ = false;
        ButtonSelTutti->setText(QStringLiteral("Togli selez."));
        return;
    }
    OkPressed();
}

void TFormSelezMan::MultiListSearch()
{
    // The view options and search settings go to the shared globals before the multi-list search.
    // When it returns false, the rows listed before stay listed, together with any selected nodes.
    PickerShowAllData = CheckBoxTuttiDati->isChecked();
    PickerLowerCaseDescriptions = CheckBoxMinuscolo->isChecked();
    SharedSearchSettings = Settings();
    if (!ShowMultiListSearch()) {
        FillGrid(true, false);
        return;
    }
    // The slot may now hold another list. Its name is remembered, its selection is cleared, and
    // the search then runs on the whole list with the settings in force when the multi-list search
    // ended.
    lastList_ = PriceListBaseName[slot_];
    SetAllSelected(ArticleIndex[slot_].Head, false);
    ApplySettings(SharedSearchSettings);
    categoriesFilled_ = false;
    setWindowTitle(QStringLiteral("Seleziona Articoli - ") + DisplayPath(PriceListBaseName[slot_]));
    WordSearch(true);
}

void TFormSelezMan::ChooseList()
{
    QString path;
    if (!ChoosePriceListFile(QStringLiteral("Elenco prezzi da selezionare"), path))
        return;
    // The file is opened into the active slot, while the rest of this method works on slot_.
    OpenPriceList(path, ActivePriceListSlot);
    SetAllSelected(ArticleIndex[slot_].Head, false);
    lastList_ = PriceListBaseName[slot_];
    setWindowTitle(QStringLiteral("Seleziona Articoli - ") + DisplayPath(PriceListBaseName[slot_]));
    FillGrid(false, true);
    categoriesFilled_ = false;
    if (PageControl1->currentIndex() == 1)
        FillCategoryFields();
}

// An empty group means nothing was chosen. Otherwise the search uses the path left in
// SearchGroupPath, as a code that begins with it, over the whole list.
void TFormSelezMan::GroupSearch()
{
    QString group;
    PickSearchGroup(slot_, group);
    if (group.isEmpty())
        return;
    ComboBox1->setEditText(SearchGroupPath);
    RadioGroupRelazione->SetItemIndex(int(SearchRelation::BeginsWith));
    RadioButtonFrase->setChecked(true);
    RadioGroupCampo->SetItemIndex(int(SearchField::ItemCode));
    CheckBoxNot->setChecked(false);
    WordSearch(true);
}

// Sets the window up for one run and returns false only when a description search (searchKind 1)
// finds nothing by description or by code, in which case the caller skips the dialog. searchKind 2
// searches codes, and any other positive kind searches item numbers.
bool TFormSelezMan::Prepare(bool singlePick, int slot, int searchKind, const QString& text)
{
    slot_ = slot;
    LoadParametriArch(false, slot);
    CheckBox4->setChecked(singlePick || PickerSinglePick);
    result_ = false;
    const QString list = PriceListBaseName[slot];
    // Marks are kept only while the same list as last time is picked again.
    const bool sameList = !lastList_.isEmpty() && IsSamePriceListBase(lastList_, list);
    if (!sameList)
        SetAllMarked(false, slot);
    TArticleIndexNode* head = ArticleIndex[slot].Head;
    // A selection of two or more articles on the same list survives into the next run, and the
    // grid then lists only those. Otherwise the selection is cleared and the whole list is listed.
    const bool reset = !sameList || CountSelectedNodes(head) < 2;
    if (reset)
        SetAllSelected(head, false);
    lastList_ = list;
    categoriesFilled_ = false;
    {
        // The signals are blocked so that setting the remembered options does not trigger grid
        // refills or detail loads before FillGrid runs once below.
        const QSignalBlocker b1(CheckBoxTuttiDati), b2(CheckBoxMinuscolo), b3(CheckBoxIntera);
        CheckBoxTuttiDati->setChecked(PickerShowAllData);
        CheckBoxMinuscolo->setChecked(PickerLowerCaseDescriptions);
        CheckBoxIntera->setChecked(PickerFullDescription);
    }
    FillGrid(false, reset);
    // Every slot's current article goes back to its head; this slot's then moves to the first
    // listed row when there is one.
    for (int s = 0; s < PriceListSlotCount; ++s)
        CurrentArticleNode[s] = ArticleIndex[s].Head;
    if (TArticleIndexNode* node = NodeOfRow(1))
        CurrentArticleNode[slot] = node;
    ShowDetails();
    setWindowTitle(QStringLiteral("Seleziona Articoli - ") + DisplayPath(list));
    PageControl1->setCurrentIndex(0);
    ButtonGruppi->setVisible(HasSearchGroups(slot));
    ButtonPiuEP->setVisible(slot == ActivePriceListSlot);
    if (searchKind > 0) {
        // The search text is trimmed and upper-cased, and the description search uses "contains"
        // while the code and number searches use "begins with".
        ComboBox1->setEditText(UpperCaseAscii(TrimBlanks(text)));
        RadioGroupRelazione->SetItemIndex(int(searchKind == 1 ? SearchRelation::Contains : SearchRelation::BeginsWith));
        CheckBoxNot->setChecked(false);
        RadioButtonAnd->setChecked(true);
        Words.OfferModes();
        const SearchField field = searchKind == 1   ? SearchField::Description
                                  : searchKind == 2 ? SearchField::ItemCode
                                                    : SearchField::ItemNumber;
        RadioGroupCampo->SetItemIndex(int(field));
        WordSearch(true);
        // A description search that finds nothing is retried once on item codes.
        if (searchKind == 1 && RowsShown() == 0) {
            RadioGroupCampo->SetItemIndex(int(SearchField::ItemCode));
            WordSearch(true);
        }
        if (searchKind == 1 && RowsShown() == 0)
            return false;
    }
    return true;
}

namespace {

// With AdvancedSearchOnly set, the advanced search window takes the place of the picker, and its
// result is whether anything got selected. After a picker run, single-pick mode is remembered only
// when the caller did not force it, and the grid is cut to two rows. A failed or cancelled pick
// always leaves the slot with no selection.
bool RunPicker(bool singlePick, int slot, int searchKind, const QString& text)
{
    bool result = false;
    if (AdvancedSearchOnly) {
        ShowAdvancedArticleSearch(slot);
        result = CountSelectedNodes(ArticleIndex[slot].Head) > 0;
    } else {
        TFormSelezMan* picker = ArticlePickerForm();
        if (picker->Prepare(singlePick, slot, searchKind, text)) {
            DialogHook::ExecModal(picker);
            result = picker->Result();
            if (!singlePick)
                PickerSinglePick = picker->CheckBox4->isChecked();
            picker->StringGrid2->SetRowCount(2);
            PickerShowAllData = picker->CheckBoxTuttiDati->isChecked();
            PickerLowerCaseDescriptions = picker->CheckBoxMinuscolo->isChecked();
        }
    }
    if (!result)
        SetAllSelected(ArticleIndex[slot].Head, false);
    return result;
}

} // namespace

bool PickArticles(bool singlePick, int slot)
{
    return RunPicker(singlePick, slot, 0, QString());
}

// `search` runs a description search for `text` that falls back to codes; without it the text is
// not used.
bool PickArticlesByText(bool singlePick, int slot, bool search, const QString& text)
{
    return RunPicker(singlePick, slot, search ? 1 : 0, text);
}

bool PickArticlesWithSearch(bool singlePick, int slot, int searchKind, const QString& text)
{
    // searchKind follows Prepare: 0 no search, 1 description, 2 item code, and any other positive
    // value item number.
    return RunPicker(singlePick, slot, searchKind, text);
}
