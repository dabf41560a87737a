#pragma once
#include "platform/griddata.h"

#include <QColor>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>

class QLineEdit;
class QPainter;

// A rectangle of cells, inclusive, in grid numbering (fixed rows and columns counted).
struct GridRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const GridRect&) const = default;
};

// What the owner-draw hook may change before a cell is painted. The hook sees every cell;
// a hook that paints the cell itself sets `handled`.
struct CellDraw
{
    int col = 0;
    int row = 0;
    QRect rect;            // the cell
    QString text;          // the text to write (the cell's text unless the hook changes it)
    bool fixed = false;    // a cell of the fixed rows or columns
    bool selected = false; // inside the selection (never for fixed cells)
    bool focused = false;  // the current cell while the grid has the focus
    QColor background;     // preset to the grid's choice for the state above
    QColor textColour;
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftShift = 0;   // the cell's left edge moves left by this many pixels for the text
    int leftMargin = 2;  // text x from the (shifted) left edge, for left alignment
    int rightMargin = 3; // gap between the text's end and the right edge, for right alignment
    int topMargin = 2;   // text top below the cell's top
    bool bold = false;
    QPainter* painter = nullptr;
    bool handled = false;
};

// True for a key press that writes into the cell being edited, judged as the line editor judges it:
// any printable text it carries, whatever its key code or modifiers (AltGr+E writes "€", Ctrl with a
// keypad digit writes the digit), and the keys that delete, cut or paste.
bool IsCellWritingKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);

class FixedView;

// A widget of a grid's window with this property true takes a press without ending the grid's edit:
// what it does decides itself whether the typed cell is taken (a menu whose commands end the edit, a
// button that asks first).
inline constexpr char KeepsGridEditProperty[] = "keepsGridEdit";

// The string grid of every window: a view over a GridData (its own, or one the owner keeps).
// Fixed rows and columns stay in place while the rest scrolls; they are never current or
// selected. While an in-place editor is open, each change of its text is written through to
// the cell at once, so a key handler always reads what the user sees.
class StringGrid : public QTableView
{
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);
    // Shows `data`, which must outlive the grid (or be replaced first by SetData).
    explicit StringGrid(GridData* data, QWidget* parent = nullptr);
    ~StringGrid() override;

    GridData& Data() { return *data_; }
    const GridData& Data() const { return *data_; }
    // Shows another store; column widths and row heights go back to the defaults.
    void SetData(GridData* data);

    // Shortcuts to the store.
    QString Cells(int col, int row) const { return data_->Cells(col, row); }
    void SetCells(int col, int row, const QString& text) { data_->SetCells(col, row, text); }
    int ColCount() const { return data_->ColCount(); }
    int RowCount() const { return data_->RowCount(); }
    void SetColCount(int n) { data_->SetColCount(n); }
    void SetRowCount(int n) { data_->SetRowCount(n); }
    int FixedCols() const { return data_->FixedCols(); }
    int FixedRows() const { return data_->FixedRows(); }
    void SetFixedCols(int n) { data_->SetFixedCols(n); }
    void SetFixedRows(int n) { data_->SetFixedRows(n); }

    // Sizes in pixels. Column widths stay with their position, except through MoveColumn.
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    // The width inside the frame, scroll bar excluded: the room the columns have.
    int ClientWidth() const;
    int ClientHeight() const;

    // Current cell, never a fixed one; setting it closes an open editor (its text is already
    // in the cell) and scrolls it into view. Out-of-range values are clamped.
    int Col() const;
    int Row() const;
    void SetCol(int col);
    void SetRow(int row);
    void SetCurrentCell(int col, int row);
    // Selection: the current cell, the rows of the current row in whole-row mode, or a range.
    // A move of the cursor by the program (a cut that takes the cursor's row too) selects the new
    // current cell alone, whatever keys are held; rows and columns leave the selection before they
    // leave the grid.
    GridRect Selection() const;
    void SetSelection(const GridRect& rect);
    // First scrolling row and column shown, and how many scrolling rows fit fully.
    int TopRow() const;
    void SetTopRow(int row);
    int LeftCol() const;
    void SetLeftCol(int col);
    int VisibleRowCount() const;

    // Options, all switchable at run time.
    bool Editable() const { return editable_; }
    void SetEditable(bool editable);
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool rowSelect);
    bool RangeSelect() const { return rangeSelect_; }
    void SetRangeSelect(bool rangeSelect);
    bool TabMovesBetweenCells() const { return tabs_; }
    void SetTabMovesBetweenCells(bool tabs);
    void SetColumnSizing(bool allowed);
    void SetRowsMovable(bool movable);
    void SetColumnsMovable(bool movable);
    void SetFixedColour(const QColor& colour);
    QColor FixedColour() const { return fixedColour_; }

    // In-place editor.
    bool EditorMode() const;
    void SetEditorMode(bool open);
    QLineEdit* InplaceEditor() const;

    // Moves with the column widths (MoveColumn) and keeps the current cell on its content.
    void MoveColumn(int from, int to);
    void MoveRow(int from, int to);

    // Cell under a point in this widget's coordinates; false outside every cell.
    bool MouseToCell(const QPoint& pos, int& col, int& row) const;
    QRect CellRect(int col, int row) const;

    // Key hook: sees every key press, Enter and Tab included, before the grid or its editor
    // handles it, with the cell already holding the editor's text. True consumes the key; false leaves
    // the key its usual work, Tab its move also when the hook has taken the cell and ended its edit
    // where it stands. Shift+Tab comes as Qt::Key_Backtab.
    using KeyHook = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;
    void SetKeyHook(KeyHook hook) { keyHook_ = std::move(hook); }
    // While the key hook runs: whether its key would write into the cell (IsCellWritingKey).
    bool KeyWritesCell() const;
    // Asked before text that no key hook sees reaches the cell: from the mouse into the open editor
    // (its context menu, the middle button's paste, a drop), or an input method's composition, at its
    // first event and before it opens the editor; false refuses it, and the rest of a refused
    // composition is dropped.
    using TextInputHook = std::function<bool(int col, int row)>;
    void SetTextInputHook(TextInputHook hook) { textInputHook_ = std::move(hook); }
    // Asked before another cell becomes current by the user; false keeps the current one.
    using SelectCellHook = std::function<bool(int col, int row)>;
    void SetSelectCellHook(SelectCellHook hook) { selectCellHook_ = std::move(hook); }
    using DrawHook = std::function<void(CellDraw&)>;
    void SetDrawHook(DrawHook hook);
    // Called once when an edit the user typed into a cell ends, however it ends: Enter, Tab, an
    // arrow (also one that does not move), a press on another cell or anywhere else in the grid's
    // window, the focus leaving the grid or the window, the program moving the cursor or closing the
    // editor, or EndEdit. Not after Escape, nor for an editor left without typing. The cell holds the
    // typed text; the hook runs before the currentCellChanged of the move that ended the edit. This is
    // where a window takes a typed value as Enter would, so that no way of leaving a cell differs.
    using EditEndHook = std::function<void(int col, int row)>;
    void SetEditEndHook(EditEndHook hook) { editEndHook_ = std::move(hook); }
    // Closes an open editor, running the edit-end hook for a cell typed into. Every command that reads
    // the cells calls it first: a menu command or a shortcut takes no focus from the editor.
    void EndEdit();
    // Closes an open editor without running the edit-end hook, for an owner that first asks whether
    // what was typed is to be kept: true when a cell was typed into, with that cell and the text it
    // held before the typing. The owner then takes it as the hook would, or puts `before` back.
    bool HoldEdit(int& col, int& row, QString& before);

    // Paints rows first..last again (as far as they show), for a look that depends on the row.
    void UpdateRows(int first, int last);

    // While a gesture of the user on the grid is handled: a key, a press, or a press whose focus
    // change ended the edit before the press reached the grid. What it sets off (the edit-end hook,
    // the cursor's signal, the hooks and signals of the press) runs within it, and userGestureEnded
    // follows once it is over: an owner may leave until then what it would otherwise do once for
    // each of them (a sum over every row).
    bool InUserGesture() const { return gestures_ > 0 || pressAwaited_; }

    // The "+" rule on a cell, shown at once also in an open editor.
    bool ApplyPlusRule(int col, int row, int minRow = 1) { return ::ApplyPlusRule(*data_, col, row, minRow); }

signals:
    void currentCellChanged(int col, int row, int previousCol, int previousRow);
    void cellPressed(int col, int row, Qt::MouseButton button);
    void cellDoublePressed(int col, int row);
    void cellRightPressed(int col, int row, const QPoint& globalPos);
    // The editor wrote a new text into the cell (every keystroke).
    void cellEdited(int col, int row, const QString& text);
    void columnMoved(int from, int to);
    void rowMoved(int from, int to);
    void userGestureEnded();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FixedView;
    friend class GridDelegate;
    friend class GridModel;
    void Init(GridData* data);
    void FixedCellPressed(QMouseEvent* event, FixedView* view);
    void FixedCellPressedInGesture(QMouseEvent* event, FixedView* view);
    void KeyPressInGesture(QKeyEvent* event);
    void MousePressInGesture(QMouseEvent* event);
    void FixedCellReleased(QMouseEvent* event, FixedView* view);
    void FixedCellDoublePressed(QMouseEvent* event, FixedView* view);
    bool RunKeyHook(QKeyEvent* event);
    bool AdmitInputMethod(const QInputMethodEvent& event);
    void CompositionInterrupted();
    void EditorOpened();
    void RunEditEndHook();
    void EditorTextChanged(const QModelIndex& index, const QString& text);
    bool EditorKey(QLineEdit* editor, QKeyEvent* event);
    bool EditorKeyInGesture(QLineEdit* editor, QKeyEvent* event);
    // Tab's move from the current cell: to the next cell where Tab moves between cells, else (and back
    // from the first cell) out of the grid.
    void MoveByTab(bool back);
    void LayoutOverlays();
    void ColumnMovedInData(int from, int to);
    bool UserMayMoveTo(const QModelIndex& index);
    void SyncEditorFromCell();
    void ApplyOptions();
    void UpdateFixedLayout();
    void ClampCurrent();
    void CellsLeaving(const QItemSelectionRange& leaving, bool rows);
    template <typename Handler> void AsUserInput(Handler handle);
    template <typename Handler> auto AsGesture(Handler handle);
    // The editor loses the focus to the grid for a press that the grid is about to handle.
    void AwaitPress();
    void EndGesture();
    // The focus moved between the grid and its own in-place editor: only the current cell shows
    // it, so only the cell (and the frame, whatever a style draws there) is painted again, not the
    // whole grid with its scroll bars and what lies under it, as at every Enter before.
    void FocusMovedWithinGrid();

    std::unique_ptr<GridData> ownData_;
    GridData* data_ = nullptr;
    class GridModel* model_ = nullptr;
    class GridDelegate* delegate_ = nullptr;
    FixedView* top_ = nullptr;
    FixedView* left_ = nullptr;
    FixedView* corner_ = nullptr;
    int dragCol_ = -1;
    int dragRow_ = -1;
    KeyHook keyHook_;
    TextInputHook textInputHook_;
    SelectCellHook selectCellHook_;
    DrawHook drawHook_;
    EditEndHook editEndHook_;
    // The cell typed into since its editor opened, until the edit-end hook has run for it.
    QPersistentModelIndex typedCell_;
    bool watchingPresses_ = false;
    const QKeyEvent* lastHookedEvent_ = nullptr;
    const QKeyEvent* keyInHook_ = nullptr;
    bool tabHooked_ = false;
    // The input method's composition under way on compositionCell_, judged at its first event.
    enum class Composition { None, Admitted, Refused };
    Composition composition_ = Composition::None;
    QPersistentModelIndex compositionCell_;
    const QInputMethodEvent* admittedEvent_ = nullptr;
    QPointer<QLineEdit> composingEditor_; // opened by a pre-edit, the view keeping the focus
    bool endingComposition_ = false;
    int focusLosses_ = 0;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    bool editable_ = false;
    bool rowSelect_ = false;
    bool rangeSelect_ = false;
    bool tabs_ = false;
    bool columnsMovable_ = false;
    bool rowsMovable_ = false;
    QColor fixedColour_ = QColor(240, 240, 240);
    int previousCol_ = -1;
    int previousRow_ = -1;
    int userInput_ = 0;
    // The focus is coming back from the in-place editor.
    bool focusFromEditor_ = false;
    int gestures_ = 0;
    bool pressAwaited_ = false;
    bool cursorMovePending_ = false;
    int pendingFromCol_ = -1;
    int pendingFromRow_ = -1;
};
