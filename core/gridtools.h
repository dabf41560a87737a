#pragma once
#include "core/numberformat.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <bitset>
#include <vector>

class GridData;
class StringGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Which columns of a grid hold text (the others hold numbers); indexes 0 to 255.
using GridTextColumns = std::bitset<256>;

// The quick change of one grid column: the mode and operands chosen in "Modifica rapida dei dati".
struct ColumnQuickEditRequest
{
    int mode = 1;          // 1 from..to, 2 arithmetic, 3 replace, 4 prefix, 5 suffix, 6 running number, 7 rounding
    QString oldValue;      // mode 1 "da"
    QString newValue;      // mode 1 "a   (nuovo valore)"
    bool anyValue = false; // mode 1 "qualsiasi"
    QChar operation = QLatin1Char('*'); // mode 2: "%", "/", "*", "+", "-"
    double factor = 1;                  // mode 2, "%" already turned into 1 + n / 100
    QString replaceOld;                 // mode 3 "Valore da sostituire"
    QString replaceNew;                 // mode 3 "con "
    QString prefix;                     // mode 4
    QString suffix;                     // mode 5
    int start = 1;                      // mode 6 "N. iniziale"
    int increment = 1;                  // mode 6 "Incremento"
    int minLength = 1;                  // mode 6 "Lunghezza min."
    bool replaceCell = false;           // mode 6 "Sostituisci"
    bool numberFirst = false;           // mode 6 "Prefisso"
    QString separator;                  // mode 6 "Separatore"
    FormatCode roundCode = 10;          // mode 7
    bool allRows = true;                // "Tutte le righe"
    int fromRow = 1;                    // "da riga"
    int toRow = 1;                      // "a riga"
};

// What the last confirmed AskColumnQuickEdit chose.
extern ColumnQuickEditRequest ColumnQuickEdit;

// The whole quick change of the grid's current column: true when the user confirmed the window.
bool ApplyColumnQuickEdit(StringGrid& grid, FormatCode code, int lastRow, const GridTextColumns& textColumns);
// The choices the quick column edit remembers for the rest of the run, back to their first values.
void ResetColumnQuickEditMemory();
// The window alone; the choice is left in ColumnQuickEdit. Kind 1 text column, 2 number column.
bool AskColumnQuickEdit(const QString& title, const QString& currentValue, int columnKind, int lastRow);
// Applies a confirmed request to one column of a grid (rows 1 to lastRow at most). False only
// for "Valori da..a errati", which changes nothing.
bool ApplyQuickEditToColumn(GridData& grid, int col, FormatCode code, int lastRow, bool textColumn,
                            const ColumnQuickEditRequest& request);

// S/N masks of check lists: one "S" or "N" per item; an empty mask ticks every item.
QString GetCheckListMask(const QListWidget* list);
void SetCheckListMask(const QString& mask, QListWidget* list);

// Searches the combo box's text (upper-cased, contained) down each column from the start cell;
// on a match makes the cell current and gives its column. Without one the box turns light red.
bool FindTextInGrid(int firstRow, int firstCol, int startRow, int startCol, int& foundCol, StringGrid& grid,
                    QComboBox* combo);
// Column widths to the widest text (at most 301 rows measured) + 9, widened to fill the grid.
void AutoFitGridColumns(StringGrid& grid, int firstCol, int lastCol, int firstRow, int lastRow, int maxChars);
// No column opens narrower than the widest of its cells in rows firstRow..lastRow (0..0: its
// header), with a fitted column's margins; wider columns, hidden ones and those marked in `keep`
// (a width the user stored) stay as they are.
void WidenColumnsToCells(StringGrid& grid, int firstRow, int lastRow, const std::vector<bool>& keep = {});
// Adds the combo box's text to its items when it is not blank and not there yet.
void AddComboTextToItems(QComboBox* combo);
// Rewraps lines into paragraphs of lines of at most maxChars characters (nothing for 3 or less).
QStringList ReflowLines(const QStringList& lines, int maxChars);
void ReflowMemo(QPlainTextEdit* memo, int maxChars);
// Puts a new text in the memo as a command does: a memo already changed, or changed by this,
// stays marked modified, so that closing still offers to save what was typed.
void ReplaceMemoText(QPlainTextEdit* memo, const QString& text);
// Each paragraph on one line.
void JoinMemoLines(QPlainTextEdit* memo);

class TFormModCol : public QDialog
{
    Q_OBJECT
public:
    explicit TFormModCol(QWidget* parent = nullptr);
    void Setup(const QString& title, const QString& currentValue, int columnKind, int lastRow);
    // Reads the chosen mode and operands, asking and reporting as needed; false ends unconfirmed.
    bool Collect(ColumnQuickEditRequest& request);
    void Remember();
    int Mode() const;

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "Modifica da .. a"
    QRadioButton* RadioButton2 = nullptr; // "Modifica"
    QRadioButton* RadioButton3 = nullptr; // "Sostituisci ..."
    QRadioButton* RadioButton4 = nullptr; // "Aggiungi un prefisso ..."
    QRadioButton* RadioButton5 = nullptr; // "Aggiungi un suffisso ..."
    QRadioButton* RadioButton6 = nullptr; // "Progressivo"
    QRadioButton* RadioButton7 = nullptr; // "Arrotondare a ..."
    QLabel* Label_da = nullptr;
    QLineEdit* Edit_da = nullptr;
    QLabel* Label_a = nullptr;
    QLineEdit* Edit_a = nullptr;
    QCheckBox* CheckBox_qualsiasi = nullptr;
    QComboBox* ComboBox_op = nullptr;
    QLineEdit* Edit_num = nullptr;
    QLabel* Label_sost = nullptr;
    QLineEdit* Edit_sost = nullptr;
    QLabel* Label_con = nullptr;
    QLineEdit* Edit_con = nullptr;
    QLineEdit* Edit_prefisso = nullptr;
    QLineEdit* Edit_suffisso = nullptr;
    QLabel* Label_iniz = nullptr;
    QSpinBox* SpinEdit_iniz = nullptr;
    QLabel* Label_incr = nullptr;
    QSpinBox* SpinEdit_incr = nullptr;
    QLabel* Label_lung = nullptr;
    QSpinBox* SpinEdit_lung = nullptr;
    QCheckBox* CheckBox_sostituisci = nullptr;
    QCheckBox* CheckBox_prefisso = nullptr;
    QLabel* Label_sep = nullptr;
    QLineEdit* Edit_sep = nullptr;
    QLineEdit* Edit_arrot = nullptr;
    QPushButton* Button_arrot = nullptr;
    QCheckBox* CheckBox_tutte = nullptr;
    QLabel* Label_darg = nullptr;
    QSpinBox* SpinEdit_darg = nullptr;
    QLabel* Label_arg = nullptr;
    QSpinBox* SpinEdit_arg = nullptr;
    QPushButton* BitBtn1 = nullptr; // "OK"
    QPushButton* BitBtn2 = nullptr; // "Annulla"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateVisibility();
    void ChooseRoundCode();

    QString title_;
    FormatCode roundCode_ = 10;
};

struct CellDraw;
// A cell of an amounts table: odd rows white, even rows `HighlightRowColour1`; the description
// column 2 pixels from the left, the others right-aligned 3 pixels from the right edge; the text
// in the given colour, the left edge moved by `GridCellTextShift`, 3 pixels below the top.
void DrawAmountTableCell(CellDraw& cell, int descCol, const QColor& textColour);
