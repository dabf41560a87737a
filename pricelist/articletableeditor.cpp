/*
 * Shows the selected articles of a price list slot as an editable grid and writes the typed price
 * 1, labour % and safety % back to the list. FillArticleTable builds the rows from the slot's
 * index, reading each article into the shared CurrentArticle, and keeps in Rows the node each row
 * came from. SaveArticleTable walks those same nodes inside one ArticleChangeBatch, so all rows
 * reach the files as one change. TFormModTab ties the two together: FillTable fills the grid and
 * stamps the index, Enter or Tab reformat the cell and move on by ArticleTableNextCell, and Save
 * checks the stamp first so the rows are matched to their articles again if the index was reloaded
 * meanwhile. EditArticlesInTable runs the window modally and allows formulas only while it is
 * open.
 */
#include "pricelist/articletableeditor.h"

#include "core/globaldata.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/shownfigures.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "pricelist/articleindex.h"
#include "pricelist/bulkmodification.h"
#include "pricelist/pricelistfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// Kept for the program run: EditArticlesInTable puts it in the spin box at each opening and reads
// it back on close, so the last width chosen is offered again.
int ArticleTableDescriptionChars = 100;

namespace {

// Shows a path in the room the layout gives it, cut in the middle when longer, so that a deep
// folder never pushes the buttons beside it off the screen; the whole path is its tool tip.
class PathLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // The full path is kept apart from the shown text, so each resize elides again from the whole
    // path rather than from an already cut one.
    void SetPath(const QString& path)
    {
        path_ = path;
        setToolTip(path);
        Elide();
    }
    // A width of zero in both hints lets the layout give the label only the room left beside the
    // checkboxes and buttons; the height stays the one QLabel asks for.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }
    QSize sizeHint() const override { return QSize(0, QLabel::sizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        Elide();
    }

private:
    // The max keeps the width passed to elidedText from going below zero when the label is
    // squeezed to nothing.
    void Elide() { setText(fontMetrics().elidedText(path_, Qt::ElideMiddle, std::max(0, contentsRect().width()))); }
    QString path_;
};

// Sets the object name and hands the widget back, so creating and naming fit in one expression.
template <typename T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Indexed by ArticleTableColumn, so the order must follow that enum.
const char* const Headings[TableColumnCount] = {"Descrizione", "Codice Artc.", "Prezzo 1", "% Manodopera",
                                                "% Sicurezza"};

// Callers pass only columns from TablePrice on: the price column uses the first price format,
// labour and safety the percentage format.
FormatCode ColumnCode(int col)
{
    return col == TablePrice ? PriceFormatCodes[0] : PercentCode;
}

} // namespace

// The fixed columns are those left of the first ticked one: with Prices ticked only description
// and code (2), else with Labour the price as well (3), else 4 so only safety stays editable. With
// nothing ticked this also gives 4, but then Salva is disabled.
int ArticleTableFixedColumns(const ArticleTableUpdate& update)
{
    if (update.Prices)
        return 2;
    return update.Labour ? 3 : 4;
}

void ArticleTableNextCell(const ArticleTableUpdate& update, int rowCount, int& col, int& row)
{
    // With one column ticked, or none, Enter only moves down and stays put on the last row. With
    // more, the ticks form a sum (price 1, labour 2, safety 4) that picks the first and last
    // editable columns; the cursor moves right through them and wraps to the first one of the next
    // row, staying on the last cell of the last row.
    const bool lastRow = row >= rowCount - 1;
    const int ticked = int(update.Prices) + int(update.Labour) + int(update.Safety);
    if (ticked <= 1) {
        if (!lastRow)
            ++row;
        return;
    }
    const int sum = (update.Prices ? 1 : 0) + (update.Labour ? 2 : 0) + (update.Safety ? 4 : 0);
    const int last = sum == 3 ? TableLabour : TableSafety;
    const int first = sum == 6 ? TableLabour : TablePrice;
    // Example: price and safety ticked give sum 5, first TablePrice and last TableSafety; from
    // price the step of 2 jumps the unticked labour column to safety, and from safety the next
    // Enter goes to price on the row below.
    if (col < last) {
        col += sum == 5 ? 2 : 1;
    } else if (!lastRow) {
        col = first;
        ++row;
    }
}

bool FillArticleTable(int slot, int maxDescriptionChars, GridData& grid, std::vector<TArticleIndexNode*>& rows)
{
    // The grid is only grown here, and the headings are written before the checks below, so even a
    // failed fill shows them.
    if (grid.ColCount() < TableColumnCount)
        grid.SetColCount(TableColumnCount);
    if (grid.RowCount() < 2)
        grid.SetRowCount(2);
    for (int col = 0; col < TableColumnCount; ++col)
        grid.SetCells(col, 0, QString::fromLatin1(Headings[col]));
    // Fails on a bad slot, a slot with no index or an article file that would not open.
    if (slot < 0 || slot >= PriceListSlotCount || !ArticleIndex[slot].Head || !OpenArticleFileToRead(slot))
        return false;
    const int selected = CountSelectedNodes(ArticleIndex[slot].Head);
    // One heading row plus one per selected article, and at least one data row even when nothing
    // is selected.
    grid.SetRowCount(std::max(2, selected + 1));
    // Every data cell is cleared first, so a refill after "Rileggi" leaves nothing of the previous
    // contents in rows not reached below.
    for (int row = 1; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            grid.SetCells(col, row, QString());
    // rows[0] stands for the heading row, so rows[r] always matches grid row r.
    rows.assign(1, nullptr);
    const int size = ArticleFile.RecordCount();
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next) {
        // Unselected nodes and those whose record lies past the article file get no row; rows can
        // then end before the grid's last row, and the save reads only as far as rows.
        if (!node->Selected || node->ArticleRecNo >= size)
            continue;
        const int row = int(rows.size());
        if (row >= grid.RowCount())
            grid.SetRowCount(grid.RowCount() + 10);
        rows.push_back(node);
        grid.SetCells(TableDescription, row,
                      TruncateWithEllipsis(CapitalizeFirst(node->DescriptionStart), maxDescriptionChars));
        grid.SetCells(TableCode, row, node->ItemCode);
        // ReadArticleRecord fills the shared CurrentArticle, which the three figures below are
        // taken from.
        CurrentArticleNode[slot] = node;
        ReadArticleRecord(node->ArticleRecNo);
        // Shown rounded, kept whole: a figure left alone is saved as it was (SaveArticleTable).
        ShowFigure(grid, TablePrice, row, CurrentArticle.Prices[0], PriceFormatCodes[0], true);
        ShowFigure(grid, TableLabour, row, CurrentArticle.LabourPercent, PercentCode, true);
        ShowFigure(grid, TableSafety, row, CurrentArticle.SafetyPercent, PercentCode, true);
    }
    CloseArticleFile();
    return true;
}

bool SaveArticleTable(int slot, const GridData& grid, const std::vector<TArticleIndexNode*>& rows,
                      const ArticleTableUpdate& update, QStringList& badCells,
                      const std::function<void(int percent)>& progress)
{
    ArticleChangeBatch batch(slot);
    if (slot < 0 || slot >= PriceListSlotCount || !batch.Open())
        return false;
    const int size = batch.ArticleCount();
    // At least 1 so the percentage never divides by zero; rows[0] is the heading. Example: 201
    // entries in rows mean 200 articles, and after 50 writes the bar is told 25.
    const int total = std::max(1, int(rows.size()) - 1);
    // Each row stands for the article it was filled from: two articles with one code stay apart.
    for (int row = 1; row < int(rows.size()) && row < grid.RowCount(); ++row) {
        TArticleIndexNode* node = rows[row];
        // The heading's null entry and records outside 1..size-1 are skipped, as are rows beyond
        // the grid.
        if (!node || node->ArticleRecNo < 1 || node->ArticleRecNo >= size)
            continue;
        CurrentArticleNode[slot] = node;
        batch.ReadArticle(node->ArticleRecNo);
        // A cell that is no number keeps the stored value: reading it as 0 would wipe a price.
        const auto take = [&](bool ticked, int col, auto apply) {
            if (!ticked)
                return;
            double value = 0;
            const QString text = grid.Cells(col, row);
            // CellFigure is tried first, giving back the whole figure FillArticleTable stored for
            // a cell left alone; only typed text falls back to parsing in the column's format.
            if (grid.CellFigure(col, row, value) || TryParseReal(text, ColumnCode(col), value))
                apply(value);
            else
                badCells << node->ItemCode + QStringLiteral(": ") + text;
        };
        take(update.Prices, TablePrice, [&](double v) {
            CurrentArticle.Prices[0] = v;
            // The price goes to the index node as well; the two percentages are set on the article
            // only.
            node->Prices[0] = v;
        });
        take(update.Labour, TableLabour, [&](double v) { CurrentArticle.LabourPercent = float(v); });
        take(update.Safety, TableSafety, [&](double v) { CurrentArticle.SafetyPercent = float(v); });
        batch.WriteArticle(*node);
        if (progress)
            progress(int(std::lround(batch.Written() * 100.0 / total)));
    }
    // Nothing reaches the files before Commit, whose result is the function's result.
    return batch.Commit();
}

// ---- The window ----

TFormModTab::TFormModTab(int slot, QWidget* parent)
    : PositionedDialog(QStringLiteral("TFormModTab"), parent), slot_(slot)
{
    setWindowTitle(QStringLiteral("Modifica rapida dei dati degli articoli"));
    resize(760, 480);
    SetKeepDesignGeometryWithoutFile(true);
    // One heading row is fixed; the fixed columns follow the ticked boxes through UpdateColumns.
    Data.SetColCount(TableColumnCount);
    Data.SetRowCount(2);
    Data.SetFixedRows(1);
    StringGrid1 = Named(new StringGrid(&Data, this), "StringGrid1");
    StringGrid1->SetEditable(true);
    StringGrid1->SetTabMovesBetweenCells(true);
    StringGrid1->SetColumnSizing(true);

    auto* parameters = Named(new QGroupBox(QStringLiteral(" Parametri "), this), "GroupBox1");
    Label2 = Named(new PathLabel(parameters), "Label2");
    CheckBox1 = Named(new QCheckBox(QStringLiteral("Prezzi"), parameters), "CheckBox1");
    CheckBox2 = Named(new QCheckBox(QStringLiteral("% Manodopera"), parameters), "CheckBox2");
    // Ticked to agree with ArticleTableUpdate, whose only member true by default is Labour.
    CheckBox2->setChecked(true);
    CheckBox3 = Named(new QCheckBox(QStringLiteral("% Sicurezza"), parameters), "CheckBox3");
    SpinEdit1 = Named(new QSpinBox(parameters), "SpinEdit1");
    SpinEdit1->setRange(-999999, 999999);
    JvXPButton1 = MakeNamedButton(parameters, "JvXPButton1", QStringLiteral("Rileggi"));
    auto* parametersLayout = new QHBoxLayout(parameters);
    parametersLayout->addWidget(Label2, 1);
    parametersLayout->addWidget(new QLabel(QStringLiteral("Aggiornare:"), parameters));
    parametersLayout->addWidget(CheckBox1);
    parametersLayout->addWidget(CheckBox2);
    parametersLayout->addWidget(CheckBox3);
    parametersLayout->addWidget(new QLabel(QStringLiteral("Max caratteri descr."), parameters));
    parametersLayout->addWidget(SpinEdit1);
    parametersLayout->addWidget(JvXPButton1);

    Panel1n = Named(new GradientPanel(this), "Panel1n");
    ProgressBar1 = Named(new GradientProgressBar(Panel1n), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    BitBtn3n = MakeNamedButton(Panel1n, "BitBtn3n", QStringLiteral("Salva"));
    BitBtn5n = MakeNamedButton(Panel1n, "BitBtn5n", QStringLiteral("&Help"));
    BitBtn4n = MakeNamedButton(Panel1n, "BitBtn4n", QStringLiteral("Annulla"));
    auto* panelLayout = new QHBoxLayout(Panel1n);
    panelLayout->addWidget(ProgressBar1, 1);
    panelLayout->addWidget(BitBtn3n);
    panelLayout->addWidget(BitBtn5n);
    panelLayout->addWidget(BitBtn4n);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(parameters);
    layout->addWidget(Panel1n);

    // Ticking a box changes at once which columns are editable and whether "Salva" is enabled.
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        connect(box, &QCheckBox::toggled, this, &TFormModTab::UpdateColumns);
    connect(JvXPButton1, &QPushButton::clicked, this, &TFormModTab::FillTable);
    connect(BitBtn3n, &QPushButton::clicked, this, &TFormModTab::Save);
    connect(BitBtn5n, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("elencoP\\modifica_prezzi.html")); });
    connect(BitBtn4n, &QPushButton::clicked, this, &QDialog::reject);
    // The hook claims the key only when it is Return, Enter or Tab and CellKey handled it; any
    // other key, or one outside the figure cells, goes to the grid as usual.
    StringGrid1->SetKeyHook([this](int key, Qt::KeyboardModifiers) {
        return (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) && CellKey(key);
    });
    // However an editor closes, the figure typed in it is taken and reformatted.
    StringGrid1->SetEditEndHook([this](int col, int row) { TakeCell(col, row); });
    InstallInterfaceColours(this);
    // Sets the fixed columns for the default ticks before the first fill.
    UpdateColumns();
}

ArticleTableUpdate TFormModTab::Update() const
{
    return {CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked()};
}

void TFormModTab::FillTable()
{
    // The bar stays hidden until Save shows it.
    ProgressBar1->setVisible(false);
    ProgressBar1->setValue(0);
    // Label2 is created as a PathLabel in the constructor, which is what makes this cast hold.
    static_cast<PathLabel*>(Label2)->SetPath(PriceListBaseName[slot_]);
    FillArticleTable(slot_, SpinEdit1->value(), Data, Rows);
    // The stamp and the record numbers below are what Save uses to find the rows' articles again
    // if the slot's index is loaded anew; the heading row gets NoValue.
    stamp_ = StampArticleIndex(slot_);
    rowRecords_.clear();
    for (const TArticleIndexNode* node : Rows)
        rowRecords_.push_back(node ? node->ArticleRecNo : NoValue);
    AutoFitGridColumns(*StringGrid1, 0, TableColumnCount - 1, 0, Data.RowCount() - 1, 70);
    UpdateColumns();
}

void TFormModTab::UpdateColumns()
{
    const ArticleTableUpdate update = Update();
    Data.SetFixedCols(ArticleTableFixedColumns(update));
    BitBtn3n->setEnabled(update.Any());
}

bool TFormModTab::CellKey(int key)
{
    Q_UNUSED(key);
    // Keys in the heading row or in the description and code columns return false and are left to
    // the grid.
    int col = StringGrid1->Col();
    int row = StringGrid1->Row();
    if (row < 1 || col < TablePrice)
        return false;
    // A typed cell is taken by the edit-end hook as its editor closes; one not typed, here.
    if (StringGrid1->EditorMode())
        StringGrid1->EndEdit();
    else
        TakeCell(col, row);
    // The next cell is chosen from the ticks as they are now, not as they were at filling.
    ArticleTableNextCell(Update(), Data.RowCount(), col, row);
    StringGrid1->SetCurrentCell(col, row);
    return true;
}

void TFormModTab::TakeCell(int col, int row)
{
    // Only the three figure columns of data rows are reformatted; description and code stay as
    // typed.
    if (row < 1 || col < TablePrice || col >= TableColumnCount)
        return;
    // ApplyPlusRule runs on the cell before the reformat, which then reads the cell as the rule
    // left it.
    StringGrid1->ApplyPlusRule(col, row);
    QString text;
    ReformatNumberText(Data.Cells(col, row), ColumnCode(col), true, text);
    StringGrid1->SetCells(col, row, text);
}

void TFormModTab::Save()
{
    // Ends any open edit first, so the cell being typed reaches Data through the edit-end hook
    // before anything is read.
    StringGrid1->EndEdit();
    // When the index was reloaded since FillTable, the nodes held in Rows may be gone; they are
    // looked up again from the stamp and the saved record numbers.
    if (ArticleIndexReloaded(stamp_)) {
        std::vector<TArticleIndexNode*> rows = NodesOfArticleRecords(stamp_, rowRecords_);
        QStringList lost;
        // A row is lost when it had a record and no node is found for it now; the heading row,
        // from 0, is never counted.
        for (size_t row = 1; row < rows.size(); ++row)
            if (!rows[row] && rowRecords_[row] != NoValue)
                lost << Data.Cells(TableCode, int(row));
        if (!lost.isEmpty()) {
            // Another list in the slot, or the rows' articles gone from its index: nothing is
            // written, and the table stays open with what was typed.
            constexpr int shown = 10;
            // At most ten codes are named: 12 lost rows show the first ten followed by ", ...".
            const QString codes = lost.mid(0, shown).join(QStringLiteral(", ")) +
                                  (lost.size() > shown ? QStringLiteral(", ...") : QString());
            ReportError(QStringLiteral("Dati non salvati: articoli non più presenti nell'indice dell'elenco prezzi "
                                       "[%1]: %2. Chiudere la tabella, riaprire l'elenco e ripetere la modifica.")
                            .arg(DisplayPath(stamp_.base), codes));
            return;
        }
        // From here the rows point into the reloaded index and the stamp matches it.
        Rows = std::move(rows);
        stamp_ = StampArticleIndex(slot_);
    }
    ProgressBar1->setVisible(true);
    QStringList badCells;
    SaveArticleTable(slot_, Data, Rows, Update(), badCells, [this](int percent) {
        // The bar moves only when more than three points ahead, limiting redraws; repaint draws at
        // once since the write loop gives the event loop no turn.
        if (ProgressBar1->value() + 3 < percent) {
            ProgressBar1->setValue(percent);
            repaint();
        }
    });
    // Bad cells were kept as stored; they are listed after the write instead of stopping it.
    if (!badCells.isEmpty())
        ReportError(QStringLiteral("dati numerici errati, valori lasciati invariati: ") +
                    badCells.join(QStringLiteral(", ")));
    accept();
}

void TFormModTab::resizeEvent(QResizeEvent* event)
{
    PositionedDialog::resizeEvent(event);
    // StringGrid1 stays null until the constructor creates it, which happens after its resize
    // call.
    if (StringGrid1)
        AutoFitGridColumns(*StringGrid1, 0, TableColumnCount - 1, 0, Data.RowCount() - 1, 70);
}

void EditArticlesInTable(int slot)
{
    // Created on the stack with the active window as parent, and destroyed on return.
    TFormModTab form(slot, QApplication::activeWindow());
    form.SpinEdit1->setValue(ArticleTableDescriptionChars);
    // Formulas are accepted in cells only while this window runs; the flag is cleared again once
    // it closes.
    AllowExpressions = true;
    form.FillTable();
    DialogHook::ExecModal(&form);
    ArticleTableDescriptionChars = form.SpinEdit1->value();
    AllowExpressions = false;
}
