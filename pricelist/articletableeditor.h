#pragma once
// "Modifica rapida dei dati degli articoli" as a table (`TFormModTab`): the selected articles of
// a list, one row each, with price 1, labour % and safety % typed in place and saved together.
#include "core/windowpositions.h"
#include "platform/griddata.h"
#include "pricelist/articleindex.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class GradientPanel;
class GradientProgressBar;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class StringGrid;
struct TArticleIndexNode;

enum ArticleTableColumn { TableDescription = 0, TableCode, TablePrice, TableLabour, TableSafety, TableColumnCount };

// Which columns are saved.
struct ArticleTableUpdate
{
    bool Prices = false;
    bool Labour = true;
    bool Safety = false;
    bool Any() const { return Prices || Labour || Safety; }
};

// The columns left of the first editable one.
int ArticleTableFixedColumns(const ArticleTableUpdate& update);
// Where Enter or Tab goes from (col, row) in a table of rowCount rows (headings included).
void ArticleTableNextCell(const ArticleTableUpdate& update, int rowCount, int& col, int& row);

// Fills the grid with the headings and one row per selected article of the slot; rows[r] is the
// node of row r (rows[0] none). False when the article file could not be opened: the grid and
// rows are then left as they were.
bool FillArticleTable(int slot, int maxDescriptionChars, GridData& grid, std::vector<TArticleIndexNode*>& rows);

// Writes the ticked columns of each row back to the row's own article and index record, all rows
// as one change. A cell
// that is no number keeps the article's value and is listed in badCells ("code: text"). False
// when the files could not be opened or a write failed (reported).
bool SaveArticleTable(int slot, const GridData& grid, const std::vector<TArticleIndexNode*>& rows,
                      const ArticleTableUpdate& update, QStringList& badCells,
                      const std::function<void(int percent)>& progress = {});

// The main window's "Modifica Dati in Tabella" after the picker chose the articles.
void EditArticlesInTable(int slot);
// The maximum description width of the run.
extern int ArticleTableDescriptionChars;

class TFormModTab : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TFormModTab(int slot, QWidget* parent = nullptr);

    ArticleTableUpdate Update() const;
    void FillTable();
    void UpdateColumns();
    // "Salva": writes, then closes. When the index was loaded anew and no longer holds every row's
    // article (another list in the slot), it writes nothing, says so and stays open.
    void Save();
    // Enter or Tab in a cell: the cell taken as TakeCell says, then on to the next one.
    bool CellKey(int key);
    // What Enter makes of a typed figure, however its edit ends: "+" the figure above, a formula
    // its result, in the column's format. Taking a cell twice changes nothing.
    void TakeCell(int col, int row);

    GridData Data;
    std::vector<TArticleIndexNode*> Rows;
    StringGrid* StringGrid1 = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    GradientPanel* Panel1n = nullptr;
    GradientProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn3n = nullptr;
    QPushButton* BitBtn5n = nullptr;
    QPushButton* BitBtn4n = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int slot_;
    // The index the rows were filled from and their article records, to find the rows' articles
    // again when the index was loaded anew before the save.
    ArticleIndexStamp stamp_;
    std::vector<int32_t> rowRecords_;
};
