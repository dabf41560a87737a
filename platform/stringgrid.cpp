#include "platform/stringgrid.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <type_traits>
#include <utility>

// The model keeps its own counts: a GridData has already changed when it reports, and the
// item-view protocol wants the old count between begin and end of an insertion.
class GridModel : public QAbstractTableModel, public GridListener
{
public:
    GridModel(StringGrid* grid, GridData* data) : QAbstractTableModel(grid), grid_(grid) { Attach(data); }
    ~GridModel() override
    {
        if (data_)
            data_->RemoveListener(this);
    }

    void GridDataDestroyed() override { data_ = nullptr; }

    void Attach(GridData* data)
    {
        beginResetModel();
        if (data_)
            data_->RemoveListener(this);
        data_ = data;
        data_->AddListener(this);
        rows_ = data_->RowCount();
        cols_ = data_->ColCount();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return data_->Cells(index.column(), index.row());
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        // Only the in-place editor writes here: what the user typed.
        data_->TypeCells(index.column(), index.row(), value.toString());
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        if (index.row() < data_->FixedRows() || index.column() < data_->FixedCols())
            return Qt::ItemIsEnabled;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (grid_->editable_ && !grid_->rowSelect_)
            f |= Qt::ItemIsEditable;
        return f;
    }

    void GridCellsChanged(int firstCol, int firstRow, int lastCol, int lastRow) override
    {
        lastRow = std::min(lastRow, rows_ - 1);
        lastCol = std::min(lastCol, cols_ - 1);
        if (firstRow > lastRow || firstCol > lastCol)
            return;
        emit dataChanged(index(firstRow, firstCol), index(lastRow, lastCol), {Qt::DisplayRole, Qt::EditRole});
        if (firstRow != lastRow || firstCol != lastCol)
            grid_->SyncEditorFromCell();
    }
    void GridRowsInserted(int at, int count) override
    {
        at = std::min(at, rows_);
        beginInsertRows(QModelIndex(), at, at + count - 1);
        rows_ += count;
        endInsertRows();
        grid_->UpdateFixedLayout();
    }
    void GridRowsRemoved(int at, int count) override
    {
        count = std::min(count, rows_ - at);
        if (count <= 0)
            return;
        grid_->CellsLeaving(QItemSelectionRange(index(at, 0), index(at + count - 1, cols_ - 1)), true);
        beginRemoveRows(QModelIndex(), at, at + count - 1);
        rows_ -= count;
        endRemoveRows();
        grid_->UpdateFixedLayout();
    }
    void GridColumnsInserted(int at, int count) override
    {
        at = std::min(at, cols_);
        beginInsertColumns(QModelIndex(), at, at + count - 1);
        cols_ += count;
        endInsertColumns();
        grid_->UpdateFixedLayout();
    }
    void GridColumnsRemoved(int at, int count) override
    {
        count = std::min(count, cols_ - at);
        if (count <= 0)
            return;
        grid_->CellsLeaving(QItemSelectionRange(index(0, at), index(rows_ - 1, at + count - 1)), false);
        beginRemoveColumns(QModelIndex(), at, at + count - 1);
        cols_ -= count;
        endRemoveColumns();
        grid_->UpdateFixedLayout();
    }
    void GridColumnMoved(int from, int to) override { grid_->ColumnMovedInData(from, to); }
    void GridFixedChanged() override { grid_->UpdateFixedLayout(); }
    void GridBulkChanged() override
    {
        // Counts follow at the end, so the sizes of the rows and columns that stay are kept.
        if (data_->RowCount() > rows_)
            GridRowsInserted(rows_, data_->RowCount() - rows_);
        else if (data_->RowCount() < rows_)
            GridRowsRemoved(data_->RowCount(), rows_ - data_->RowCount());
        if (data_->ColCount() > cols_)
            GridColumnsInserted(cols_, data_->ColCount() - cols_);
        else if (data_->ColCount() < cols_)
            GridColumnsRemoved(data_->ColCount(), cols_ - data_->ColCount());
        GridCellsChanged(0, 0, cols_ - 1, rows_ - 1);
        grid_->UpdateFixedLayout();
    }

private:
    StringGrid* grid_;
    GridData* data_ = nullptr;
    int rows_ = 0;
    int cols_ = 0;
};

class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("InplaceEditor"));
        editor->setFrame(false);
        editor->setProperty("originalText", grid_->Cells(index.column(), index.row()));
        grid_->EditorOpened();
        QPersistentModelIndex cell(index);
        StringGrid* grid = grid_;
        QObject::connect(editor, &QLineEdit::textChanged, editor,
                         [grid, cell](const QString& text) { grid->EditorTextChanged(cell, text); });
        return editor;
    }
    // Only a real difference reaches the editor, so writing through never moves its caret.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* le = qobject_cast<QLineEdit*>(editor);
        const QString text = grid_->Cells(index.column(), index.row());
        if (le && le->text() != text)
            le->setText(text);
    }
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CellDraw d;
        d.col = index.column();
        d.row = index.row();
        d.rect = option.rect;
        d.text = grid_->Cells(d.col, d.row);
        d.fixed = d.row < grid_->FixedRows() || d.col < grid_->FixedCols();
        d.selected = !d.fixed && (option.state & QStyle::State_Selected);
        d.focused = !d.fixed && index == grid_->currentIndex() && grid_->hasFocus();
        // The focused cell keeps the plain colours and gets the focus frame, unless whole rows
        // are selected; without the focus the current cell shows highlighted like the selection.
        const bool highlighted = d.selected && (!d.focused || grid_->rowSelect_);
        if (d.fixed)
            d.background = grid_->fixedColour_;
        else if (highlighted)
            d.background = option.palette.color(QPalette::Active, QPalette::Highlight);
        else
            d.background = Qt::white;
        d.textColour = highlighted ? option.palette.color(QPalette::Active, QPalette::HighlightedText) : Qt::black;
        d.painter = painter;
        if (grid_->drawHook_)
            grid_->drawHook_(d);
        if (d.handled)
            return;
        painter->save();
        painter->fillRect(d.rect, d.background);
        painter->setClipRect(d.rect);
        QFont font = option.font;
        font.setBold(d.bold);
        painter->setFont(font);
        painter->setPen(d.textColour);
        const QFontMetrics fm(font);
        const QRect area = d.rect.adjusted(-d.leftShift, 0, 0, 0);
        const int width = fm.horizontalAdvance(d.text);
        int x = area.left() + d.leftMargin;
        // A text too wide for its cell shows its start whatever the alignment: the end of a
        // clipped formula or number reads as a different one.
        const bool fits = width <= area.width() - d.leftMargin - d.rightMargin;
        if (fits && (d.alignment & Qt::AlignRight))
            x = area.left() + area.width() - width - d.rightMargin;
        else if (fits && (d.alignment & Qt::AlignHCenter))
            x = area.left() + (area.width() - width) / 2;
        painter->drawText(QPoint(x, area.top() + d.topMargin + fm.ascent()), d.text);
        if (d.focused && !grid_->rowSelect_) {
            painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter->drawRect(d.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    // The grid going away: an open editor still loses its focus while the widget closes, when the
    // grid's own part is gone.
    void Detach() { grid_ = nullptr; }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!grid_)
            return QStyledItemDelegate::eventFilter(object, event);
        if (event->type() == QEvent::KeyPress) {
            if (auto* editor = qobject_cast<QLineEdit*>(object))
                return grid_->EditorKey(editor, static_cast<QKeyEvent*>(event));
        }
        if (event->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(object)) {
            grid_->CompositionInterrupted();
            if (QApplication::focusWidget() == grid_) {
                grid_->focusFromEditor_ = true;
                // A press on the grid moves the focus before it reaches the grid: the edit ends first.
                if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                    grid_->AwaitPress();
            }
        }
        if (event->type() == QEvent::InputMethod && qobject_cast<QLineEdit*>(object)) {
            auto* input = static_cast<QInputMethodEvent*>(event);
            if (input == grid_->admittedEvent_ || grid_->endingComposition_)
                return QStyledItemDelegate::eventFilter(object, event);
            QPointer<QObject> alive(object);
            QPointer<StringGrid> grid(grid_);
            if (!grid_->AdmitInputMethod(*input)) {
                // Nothing of a refused composition stays on show, not even a pre-edit let through
                // before a key ended the composition that was judged.
                if (alive && grid) {
                    grid_->endingComposition_ = true;
                    QInputMethodEvent end;
                    QCoreApplication::sendEvent(object, &end);
                    grid_->endingComposition_ = false;
                }
                event->accept();
                return true;
            }
            return QStyledItemDelegate::eventFilter(object, event);
        }
        const bool middleRelease = event->type() == QEvent::MouseButtonRelease &&
                                   static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
        if ((event->type() == QEvent::ContextMenu || event->type() == QEvent::Drop || middleRelease) &&
            grid_->textInputHook_ && qobject_cast<QLineEdit*>(object)) {
            const QModelIndex cell = grid_->currentIndex();
            if (!grid_->textInputHook_(cell.column(), cell.row())) {
                event->accept();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    StringGrid* grid_;
};

// A change of several cells paints again the cells that show of them, not the whole view as an item
// view does: a sum written into one row's cells repainted the grid at every Enter. What else a view
// does for such a change (the editors' data, the accessibility notice) is done here as it would be.
static void UpdateChangedCells(QTableView* view, const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent changed(view, QAccessibleTableModelChangeEvent::DataChanged);
        changed.setFirstRow(topLeft.row());
        changed.setFirstColumn(topLeft.column());
        changed.setLastRow(bottomRight.row());
        changed.setLastColumn(bottomRight.column());
        QAccessible::updateAccessibility(&changed);
    }
#endif
    if (!view->isVisible())
        return;
    const QRect shown = view->viewport()->rect();
    const int top = view->rowViewportPosition(topLeft.row());
    const int bottom = view->rowViewportPosition(bottomRight.row()) + view->rowHeight(bottomRight.row());
    const int left = view->columnViewportPosition(topLeft.column());
    const int right = view->columnViewportPosition(bottomRight.column()) + view->columnWidth(bottomRight.column());
    const QRect area = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & shown;
    if (!area.isEmpty())
        view->viewport()->update(area);
}

// The fixed rows and columns: views over the same model laid over the scrolling area, kept
// in step with it. They never take the focus; presses are reported by the grid.
class FixedView : public QTableView
{
public:
    FixedView(StringGrid* grid, bool followX, bool followY) : QTableView(grid), grid_(grid)
    {
        horizontalHeader()->hide();
        verticalHeader()->hide();
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(ScrollPerPixel);
        setVerticalScrollMode(ScrollPerPixel);
        setFocusPolicy(Qt::NoFocus);
        setEditTriggers(NoEditTriggers);
        setSelectionMode(NoSelection);
        setMouseTracking(followX);
        horizontalHeader()->setMinimumSectionSize(0);
        verticalHeader()->setMinimumSectionSize(0);
        followX_ = followX;
        followY_ = followY;
    }
    bool followX_;
    bool followY_;

protected:
    void mousePressEvent(QMouseEvent* event) override { grid_->FixedCellPressed(event, this); }
    void mouseReleaseEvent(QMouseEvent* event) override { grid_->FixedCellReleased(event, this); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { grid_->FixedCellDoublePressed(event, this); }
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override { QCoreApplication::sendEvent(grid_->viewport(), event); }
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override
    {
        if (topLeft == bottomRight)
            QTableView::dataChanged(topLeft, bottomRight, roles);
        else
            UpdateChangedCells(this, topLeft, bottomRight);
    }

private:
    friend class StringGrid;
    StringGrid* grid_;
    int sizingCol_ = -1;
    int sizingStartX_ = 0;
    int sizingStartWidth_ = 0;
    bool sizingAllowed_ = false;

    // The column whose right border is within 3 pixels of x, or -1.
    int BorderAt(int x) const
    {
        const int col = columnAt(x);
        if (col < 0)
            return -1;
        const int right = columnViewportPosition(col) + columnWidth(col);
        if (std::abs(x - right) <= 3)
            return col;
        const int left = columnViewportPosition(col);
        if (col > 0 && std::abs(x - left) <= 3)
            return col - 1;
        return -1;
    }
};

void FixedView::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (sizingCol_ >= 0) {
        grid_->SetColWidths(sizingCol_, std::max(1, sizingStartWidth_ + x - sizingStartX_));
        return;
    }
    if (sizingAllowed_ && BorderAt(x) >= 0)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
}

StringGrid::StringGrid(QWidget* parent) : QTableView(parent)
{
    ownData_ = std::make_unique<GridData>();
    Init(ownData_.get());
}

StringGrid::StringGrid(GridData* data, QWidget* parent) : QTableView(parent)
{
    Init(data);
}

StringGrid::~StringGrid()
{
    // An editor closing while the window goes away must not call back into a window already gone.
    editEndHook_ = nullptr;
    if (watchingPresses_)
        qApp->removeEventFilter(this);
    delegate_->Detach();
    // The model stops listening before a store kept by the owner outlives us.
    delete model_;
    model_ = nullptr;
}

void StringGrid::Init(GridData* data)
{
    data_ = data;
    model_ = new GridModel(this, data_);
    delegate_ = new GridDelegate(this);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setModel(model_);
    setItemDelegate(delegate_);
    setWordWrap(false);
    top_ = new FixedView(this, true, false);
    left_ = new FixedView(this, false, true);
    corner_ = new FixedView(this, false, false);
    for (FixedView* v : {top_, left_, corner_}) {
        v->setModel(model_);
        // A delegate of its own: the editor signals of a shared one would reach every view.
        v->setItemDelegate(new GridDelegate(this));
        v->setWordWrap(false);
        v->hide();
    }
    top_->sizingAllowed_ = false;
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { top_->horizontalScrollBar()->setValue(v); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { left_->verticalScrollBar()->setValue(v); });
    connect(top_->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value()); });
    connect(left_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { left_->verticalScrollBar()->setValue(verticalScrollBar()->value()); });
    SetDefaultColWidth(defaultColWidth_);
    SetDefaultRowHeight(defaultRowHeight_);
    ApplyOptions();
    UpdateFixedLayout();
}

void StringGrid::SetData(GridData* data)
{
    if (!data || data == data_)
        return;
    model_->Attach(data);
    data_ = data;
    if (ownData_ && ownData_.get() != data)
        ownData_.reset();
    UpdateFixedLayout();
}

void StringGrid::SetDefaultColWidth(int width)
{
    defaultColWidth_ = std::max(0, width);
    for (QTableView* v : {static_cast<QTableView*>(this), static_cast<QTableView*>(top_),
                          static_cast<QTableView*>(left_), static_cast<QTableView*>(corner_)})
        v->horizontalHeader()->setDefaultSectionSize(defaultColWidth_);
    LayoutOverlays();
}

void StringGrid::SetDefaultRowHeight(int height)
{
    defaultRowHeight_ = std::max(1, height);
    for (QTableView* v : {static_cast<QTableView*>(this), static_cast<QTableView*>(top_),
                          static_cast<QTableView*>(left_), static_cast<QTableView*>(corner_)})
        v->verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    LayoutOverlays();
}

int StringGrid::ColWidths(int col) const
{
    return columnWidth(col);
}

void StringGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= ColCount())
        return;
    width = std::max(0, width);
    for (QTableView* v : {static_cast<QTableView*>(this), static_cast<QTableView*>(top_),
                          static_cast<QTableView*>(left_), static_cast<QTableView*>(corner_)})
        v->setColumnWidth(col, width);
    LayoutOverlays();
}

int StringGrid::RowHeights(int row) const
{
    return rowHeight(row);
}

void StringGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= RowCount())
        return;
    height = std::max(0, height);
    for (QTableView* v : {static_cast<QTableView*>(this), static_cast<QTableView*>(top_),
                          static_cast<QTableView*>(left_), static_cast<QTableView*>(corner_)})
        v->setRowHeight(row, height);
    LayoutOverlays();
}

// A hidden grid has not laid out its viewport yet: its frame tells the size.
int StringGrid::ClientWidth() const
{
    return isVisible() ? viewport()->width() : width() - 2 * frameWidth();
}

int StringGrid::ClientHeight() const
{
    return isVisible() ? viewport()->height() : height() - 2 * frameWidth();
}

int StringGrid::Col() const
{
    return currentIndex().isValid() ? currentIndex().column() : FixedCols();
}

int StringGrid::Row() const
{
    return currentIndex().isValid() ? currentIndex().row() : FixedRows();
}

void StringGrid::SetCol(int col)
{
    SetCurrentCell(col, Row());
}

void StringGrid::SetRow(int row)
{
    SetCurrentCell(Col(), row);
}

void StringGrid::SetCurrentCell(int col, int row)
{
    if (ColCount() <= FixedCols() || RowCount() <= FixedRows())
        return;
    col = std::clamp(col, FixedCols(), ColCount() - 1);
    row = std::clamp(row, FixedRows(), RowCount() - 1);
    const QModelIndex index = model_->index(row, col);
    if (index == currentIndex())
        return;
    setCurrentIndex(index);
}

GridRect StringGrid::Selection() const
{
    const QItemSelection sel = selectionModel() ? selectionModel()->selection() : QItemSelection();
    if (sel.isEmpty() || (rowSelect_ && !rangeSelect_)) {
        if (rowSelect_)
            return {FixedCols(), Row(), ColCount() - 1, Row()};
        return {Col(), Row(), Col(), Row()};
    }
    // The bounds come from the ranges alone and keep to the cells the store holds: while rows are
    // being cut the store is already shorter than the ranges.
    GridRect r{sel.first().left(), sel.first().top(), sel.first().right(), sel.first().bottom()};
    for (const QItemSelectionRange& range : sel) {
        r.left = std::min(r.left, range.left());
        r.top = std::min(r.top, range.top());
        r.right = std::max(r.right, range.right());
        r.bottom = std::max(r.bottom, range.bottom());
    }
    if (rowSelect_) {
        r.left = FixedCols();
        r.right = ColCount() - 1;
    }
    r.left = std::max(r.left, FixedCols());
    r.top = std::max(r.top, FixedRows());
    r.right = std::min(r.right, ColCount() - 1);
    r.bottom = std::min(r.bottom, RowCount() - 1);
    if (r.left > r.right || r.top > r.bottom) {
        if (rowSelect_)
            return {FixedCols(), Row(), ColCount() - 1, Row()};
        return {Col(), Row(), Col(), Row()};
    }
    return r;
}

void StringGrid::SetSelection(const GridRect& rect)
{
    if (ColCount() <= FixedCols() || RowCount() <= FixedRows())
        return;
    const int left = std::clamp(std::min(rect.left, rect.right), FixedCols(), ColCount() - 1);
    const int right = std::clamp(std::max(rect.left, rect.right), FixedCols(), ColCount() - 1);
    const int top = std::clamp(std::min(rect.top, rect.bottom), FixedRows(), RowCount() - 1);
    const int bottom = std::clamp(std::max(rect.top, rect.bottom), FixedRows(), RowCount() - 1);
    SetCurrentCell(left, top);
    if (rangeSelect_) {
        selectionModel()->select(QItemSelection(model_->index(top, left), model_->index(bottom, right)),
                                 QItemSelectionModel::ClearAndSelect);
    }
}

int StringGrid::TopRow() const
{
    const int fixedHeight = top_->isVisible() ? top_->height() : 0;
    const int row = rowAt(fixedHeight);
    return std::max(row, FixedRows());
}

void StringGrid::SetTopRow(int row)
{
    if (row < FixedRows() || row >= RowCount())
        return;
    executeDelayedItemsLayout();
    int fixedHeight = 0;
    for (int r = 0; r < FixedRows(); ++r)
        fixedHeight += rowHeight(r);
    verticalScrollBar()->setValue(verticalHeader()->sectionPosition(row) - fixedHeight);
}

int StringGrid::LeftCol() const
{
    const int fixedWidth = left_->isVisible() ? left_->width() : 0;
    return std::max(columnAt(fixedWidth), FixedCols());
}

void StringGrid::SetLeftCol(int col)
{
    if (col < FixedCols() || col >= ColCount())
        return;
    executeDelayedItemsLayout();
    int fixedWidth = 0;
    for (int c = 0; c < FixedCols(); ++c)
        fixedWidth += columnWidth(c);
    horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(col) - fixedWidth);
}

int StringGrid::VisibleRowCount() const
{
    int count = 0;
    const int bottom = viewport()->height();
    for (int r = TopRow(); r < RowCount(); ++r) {
        if (rowViewportPosition(r) + rowHeight(r) > bottom)
            break;
        ++count;
    }
    return count;
}

void StringGrid::SetEditable(bool editable)
{
    editable_ = editable;
    ApplyOptions();
}

void StringGrid::SetRowSelect(bool rowSelect)
{
    rowSelect_ = rowSelect;
    ApplyOptions();
}

void StringGrid::SetRangeSelect(bool rangeSelect)
{
    rangeSelect_ = rangeSelect;
    ApplyOptions();
}

void StringGrid::SetTabMovesBetweenCells(bool tabs)
{
    tabs_ = tabs;
    ApplyOptions();
}

void StringGrid::SetColumnSizing(bool allowed)
{
    top_->sizingAllowed_ = allowed;
    corner_->sizingAllowed_ = allowed;
    corner_->setMouseTracking(allowed);
}

void StringGrid::SetRowsMovable(bool movable)
{
    rowsMovable_ = movable;
}

void StringGrid::SetColumnsMovable(bool movable)
{
    columnsMovable_ = movable;
}

void StringGrid::SetFixedColour(const QColor& colour)
{
    fixedColour_ = colour;
    viewport()->update();
    for (FixedView* v : {top_, left_, corner_})
        v->viewport()->update();
}

void StringGrid::ApplyOptions()
{
    if (!(editable_ && !rowSelect_))
        SetEditorMode(false);
    setEditTriggers(editable_ && !rowSelect_ ? (AnyKeyPressed | EditKeyPressed | SelectedClicked) : NoEditTriggers);
    setSelectionBehavior(rowSelect_ ? SelectRows : SelectItems);
    // Whole rows may be taken as a range too: a press with shift or a drag selects every row
    // between.
    setSelectionMode(rangeSelect_ ? ContiguousSelection : SingleSelection);
    setTabKeyNavigation(tabs_);
    if (currentIndex().isValid() && selectionModel())
        selectionModel()->select(currentIndex(),
                                 QItemSelectionModel::ClearAndSelect |
                                     (rowSelect_ ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    viewport()->update();
}

bool StringGrid::EditorMode() const
{
    return InplaceEditor() != nullptr;
}

void StringGrid::SetEditorMode(bool open)
{
    if (open) {
        if (editable_ && !rowSelect_ && currentIndex().isValid() && !InplaceEditor())
            edit(currentIndex());
        return;
    }
    if (QLineEdit* editor = InplaceEditor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QLineEdit* StringGrid::InplaceEditor() const
{
    if (!currentIndex().isValid() || state() != EditingState)
        return nullptr;
    return qobject_cast<QLineEdit*>(indexWidget(currentIndex()));
}

void StringGrid::MoveColumn(int from, int to)
{
    data_->MoveColumn(from, to);
}

void StringGrid::MoveRow(int from, int to)
{
    data_->MoveRow(from, to);
}

void StringGrid::ColumnMovedInData(int from, int to)
{
    std::vector<int> widths;
    for (int c = 0; c < ColCount(); ++c)
        widths.push_back(columnWidth(c));
    if (from < 0 || to < 0 || from >= int(widths.size()) || to >= int(widths.size()))
        return;
    const int moved = widths[size_t(from)];
    widths.erase(widths.begin() + from);
    widths.insert(widths.begin() + to, moved);
    for (int c = std::min(from, to); c <= std::max(from, to); ++c)
        SetColWidths(c, widths[size_t(c)]);
}

bool StringGrid::MouseToCell(const QPoint& pos, int& col, int& row) const
{
    for (FixedView* v : {corner_, top_, left_}) {
        if (v->isVisible() && v->geometry().contains(pos)) {
            const QModelIndex index = v->indexAt(v->viewport()->mapFrom(this, pos));
            if (!index.isValid())
                return false;
            col = index.column();
            row = index.row();
            return true;
        }
    }
    if (!viewport()->geometry().contains(pos))
        return false;
    const QModelIndex index = indexAt(viewport()->mapFrom(this, pos));
    if (!index.isValid())
        return false;
    col = index.column();
    row = index.row();
    return true;
}

QRect StringGrid::CellRect(int col, int row) const
{
    const QModelIndex index = model_->index(row, col);
    if (!index.isValid())
        return {};
    const bool fixedRow = row < FixedRows();
    const bool fixedCol = col < FixedCols();
    const QTableView* v = this;
    if (fixedRow || fixedCol)
        v = fixedRow && fixedCol ? corner_ : fixedRow ? top_ : left_;
    const QRect r = v->visualRect(index);
    return QRect(v->viewport()->mapTo(this, r.topLeft()), r.size());
}

void StringGrid::SetDrawHook(DrawHook hook)
{
    drawHook_ = std::move(hook);
    viewport()->update();
}

bool IsCellWritingKey(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return true;
    if (key == Qt::Key_Insert && (modifiers & Qt::ShiftModifier))
        return true; // the editor's paste
    // Shortcuts are matched as a key event matches them, without the keypad and group flags.
    const Qt::KeyboardModifiers held = modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if ((held & (Qt::ControlModifier | Qt::MetaModifier)) && (key == Qt::Key_V || key == Qt::Key_X))
        return true;
    // The editor's own shortcuts that cut, paste or delete, as this platform binds them.
    if (key != 0 && key != Qt::Key_unknown) {
        const QKeySequence pressed(QKeyCombination(held, Qt::Key(key)));
        for (const auto standard : {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::DeleteEndOfWord,
                                    QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
                                    QKeySequence::DeleteCompleteLine})
            if (QKeySequence::keyBindings(standard).contains(pressed))
                return true;
    }
    // The text decides, as the line editor judges what it inserts: the code of a key that writes
    // "€" or an accented letter may lie anywhere, and an AltGr or Alt press writes too.
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    // Only Ctrl or Ctrl+Shift alone keep the text out: the editor compares every flag, so Ctrl with
    // a keypad digit writes the digit.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

bool StringGrid::KeyWritesCell() const
{
    return keyInHook_ && IsCellWritingKey(keyInHook_->key(), keyInHook_->modifiers(), keyInHook_->text());
}

// A key that reaches the grid or its editor is no part of a composition: the input method keeps
// the keys it composes with.
bool StringGrid::RunKeyHook(QKeyEvent* event)
{
    composition_ = Composition::None;
    if (!keyHook_)
        return false;
    const QKeyEvent* outer = keyInHook_;
    keyInHook_ = event;
    QPointer<StringGrid> alive(this);
    // Shift+Tab is the backward Tab however it is coded: a hook's Tab is only the forward one.
    const bool backTab = event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier);
    const bool consumed = keyHook_(backTab ? int(Qt::Key_Backtab) : event->key(), event->modifiers());
    if (!alive)
        return consumed;
    keyInHook_ = outer;
    SyncEditorFromCell();
    return consumed;
}

// The first event of a composition is judged as a key that writes, before it opens the editor or
// shows a pre-edit (which already takes the place of the selected text); the rest of it follows
// that judgment, so a refused composition changes nothing and asks once.
bool StringGrid::AdmitInputMethod(const QInputMethodEvent& event)
{
    const QModelIndex cell = currentIndex();
    if (compositionCell_ != cell)
        composition_ = Composition::None;
    const bool ends = event.preeditString().isEmpty();
    if (composition_ == Composition::None) {
        if (ends && event.commitString().isEmpty())
            return true; // nothing written
        QPointer<StringGrid> alive(this);
        const int losses = focusLosses_;
        const bool admitted = !textInputHook_ || textInputHook_(cell.column(), cell.row());
        if (!alive)
            return false;
        if (!admitted)
            QGuiApplication::inputMethod()->reset();
        // A question or a notice that took the focus has ended the composition already.
        if (ends || focusLosses_ != losses)
            return admitted;
        composition_ = admitted ? Composition::Admitted : Composition::Refused;
        compositionCell_ = cell;
        return admitted;
    }
    const bool admitted = composition_ == Composition::Admitted;
    if (ends)
        composition_ = Composition::None;
    return admitted;
}

void StringGrid::CompositionInterrupted()
{
    ++focusLosses_;
    composition_ = Composition::None;
}

// With no editor open the view gets the input method's events: it opens the editor for them, and
// keeps them until the composition ends.
void StringGrid::inputMethodEvent(QInputMethodEvent* event)
{
    const QModelIndex cell = currentIndex();
    QLineEdit* editor = InplaceEditor();
    if (editor && editor == composingEditor_ && event->preeditString().isEmpty()) {
        // A composition given up leaves the cell as it found it: Qt gives the editor the cell's
        // text again, which the pre-edit had already taken the place of.
        if (event->commitString().isEmpty())
            data_->TypeCells(cell.column(), cell.row(), editor->property("originalText").toString());
        composingEditor_ = nullptr;
    }
    const bool opensEditor =
        editable_ && !rowSelect_ && cell.isValid() && !editor && (model_->flags(cell) & Qt::ItemIsEditable);
    if (!opensEditor) {
        QTableView::inputMethodEvent(event);
        return;
    }
    QPointer<StringGrid> alive(this);
    if (!AdmitInputMethod(*event)) {
        event->accept();
        return;
    }
    if (!alive)
        return;
    admittedEvent_ = event;
    if (event->preeditString().isEmpty() && !event->commitString().isEmpty()) {
        // Qt would open the editor and drop the text: it replaces the cell as a typed key does.
        SetEditorMode(true);
        if (QLineEdit* editor = InplaceEditor())
            QCoreApplication::sendEvent(editor, event);
        event->accept();
    } else {
        QTableView::inputMethodEvent(event);
        if (alive)
            composingEditor_ = InplaceEditor();
    }
    if (alive)
        admittedEvent_ = nullptr;
}

void StringGrid::focusInEvent(QFocusEvent* event)
{
    if (!std::exchange(focusFromEditor_, false)) {
        QTableView::focusInEvent(event);
        return;
    }
    const QModelIndex current = currentIndex();
    if (current.isValid())
        setAttribute(Qt::WA_InputMethodEnabled, bool(current.flags() & Qt::ItemIsEditable));
    FocusMovedWithinGrid();
}

void StringGrid::focusOutEvent(QFocusEvent* event)
{
    CompositionInterrupted();
    focusFromEditor_ = false;
    QLineEdit* editor = InplaceEditor();
    if (editor && QApplication::focusWidget() == editor) {
        FocusMovedWithinGrid();
        return;
    }
    QTableView::focusOutEvent(event);
}

void StringGrid::FocusMovedWithinGrid()
{
    if (currentIndex().isValid())
        viewport()->update(visualRect(currentIndex()));
    update(QRegion(rect()).subtracted(QRegion(contentsRect())));
}

void StringGrid::EditorTextChanged(const QModelIndex& index, const QString& text)
{
    if (!index.isValid())
        return;
    if (data_->Cells(index.column(), index.row()) == text)
        return;
    data_->TypeCells(index.column(), index.row(), text);
    typedCell_ = index;
    emit cellEdited(index.column(), index.row(), text);
}

void StringGrid::EditorOpened()
{
    typedCell_ = QPersistentModelIndex();
    // A press on a widget that takes no focus (a panel, a tool button) leaves the editor open, yet
    // the user has left the cell: such presses anywhere in the window end the edit too.
    if (!watchingPresses_ && qApp) {
        qApp->installEventFilter(this);
        watchingPresses_ = true;
    }
}

void StringGrid::EndEdit()
{
    if (InplaceEditor())
        SetEditorMode(false);
    else
        RunEditEndHook();
}

bool StringGrid::HoldEdit(int& col, int& row, QString& before)
{
    const bool typed = typedCell_.isValid();
    if (typed) {
        col = typedCell_.column();
        row = typedCell_.row();
        const QLineEdit* editor = InplaceEditor();
        before = editor ? editor->property("originalText").toString() : Cells(col, row);
    }
    typedCell_ = QPersistentModelIndex();
    if (InplaceEditor())
        SetEditorMode(false);
    return typed;
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // An editor that has the focus gives it back to the grid as it closes; one that lost it to a
    // press on the grid has said so already.
    const bool focused = editor && editor->hasFocus();
    if (focused)
        focusFromEditor_ = true;
    QTableView::closeEditor(editor, hint);
    if (focused)
        focusFromEditor_ = false;
    if (watchingPresses_ && !InplaceEditor()) {
        qApp->removeEventFilter(this);
        watchingPresses_ = false;
    }
    RunEditEndHook();
}

void StringGrid::RunEditEndHook()
{
    if (!typedCell_.isValid())
        return;
    const int col = typedCell_.column();
    const int row = typedCell_.row();
    typedCell_ = QPersistentModelIndex();
    // A window closing or going away has taken (or dropped) what was typed before it went: its own
    // part may be gone already, so it is not called back.
    if (editEndHook_ && !window()->isHidden())
        editEndHook_(col, row);
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    const bool ours = watched == this || (watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched)));
    if (ours)
        return QTableView::eventFilter(watched, event);
    // Everything else reaches us only as the application's filter while a cell is open.
    if (watchingPresses_ && event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window() && InplaceEditor()) {
        for (const QWidget* w = static_cast<QWidget*>(watched); w && w != window(); w = w->parentWidget())
            if (w->property(KeepsGridEditProperty).toBool())
                return false;
        EndEdit();
    }
    return false;
}

void StringGrid::SyncEditorFromCell()
{
    if (QLineEdit* editor = InplaceEditor())
        delegate_->setEditorData(editor, currentIndex());
}

template <typename Handler> auto StringGrid::AsGesture(Handler handle)
{
    QPointer<StringGrid> alive(this);
    ++gestures_;
    // The press the focus change announced has come (or another gesture came first).
    pressAwaited_ = false;
    if constexpr (std::is_void_v<decltype(handle())>) {
        handle();
        if (alive)
            EndGesture();
    } else {
        const auto result = handle();
        if (alive)
            EndGesture();
        return result;
    }
}

void StringGrid::EndGesture()
{
    if (--gestures_ == 0 && !pressAwaited_)
        emit userGestureEnded();
}

void StringGrid::AwaitPress()
{
    if (pressAwaited_ || gestures_ > 0)
        return;
    pressAwaited_ = true;
    // A press that never reaches the grid (one the window's filters take) still ends the gesture.
    QTimer::singleShot(0, this, [this] {
        if (!pressAwaited_)
            return;
        pressAwaited_ = false;
        if (gestures_ == 0)
            emit userGestureEnded();
    });
}

bool StringGrid::EditorKey(QLineEdit* editor, QKeyEvent* event)
{
    return AsGesture([&] { return EditorKeyInGesture(editor, event); });
}

bool StringGrid::EditorKeyInGesture(QLineEdit* editor, QKeyEvent* event)
{
    QPointer<QLineEdit> guard(editor);
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    if (event != lastHookedEvent_) {
        const QPersistentModelIndex cell = currentIndex();
        lastHookedEvent_ = event;
        const bool consumed = RunKeyHook(event);
        lastHookedEvent_ = nullptr;
        if (consumed)
            return true;
        if (!guard || InplaceEditor() != editor) {
            // The hook closed the editor. One that moved the cursor has done the key's work; one that only
            // took the cell where it stands leaves Tab its move, or the next text typed would replace the
            // value just taken.
            if (currentIndex() == cell && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab))
                MoveByTab(back);
            return true;
        }
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        MoveByTab(back);
        return true;
    case Qt::Key_Escape:
        // Escape gives the cell back the text it had when editing began: nothing typed is left to take.
        typedCell_ = QPersistentModelIndex();
        data_->TypeCells(currentIndex().column(), currentIndex().row(), editor->property("originalText").toString());
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        lastHookedEvent_ = event;
        keyPressEvent(event);
        lastHookedEvent_ = nullptr;
        return true;
    }
    default:
        return false;
    }
}

void StringGrid::MoveByTab(bool back)
{
    const QModelIndex next = tabs_ ? moveCursor(back ? MovePrevious : MoveNext, Qt::NoModifier) : QModelIndex();
    if (next.isValid())
        setCurrentIndex(next);
    else
        QAbstractScrollArea::focusNextPrevChild(!back);
}

// A press or a key moves the cursor before it selects what the user meant (the row pressed, the
// range a shift press or a shift arrow stretches): the cursor's signal waits for the selection, so
// whoever follows the cursor acts on what the user selected, not on what was selected before.
template <typename Handler> void StringGrid::AsUserInput(Handler handle)
{
    QPointer<StringGrid> alive(this);
    ++userInput_;
    handle();
    if (!alive)
        return;
    if (--userInput_ > 0 || !cursorMovePending_)
        return;
    cursorMovePending_ = false;
    if (currentIndex().isValid() && (previousCol_ != pendingFromCol_ || previousRow_ != pendingFromRow_))
        emit currentCellChanged(previousCol_, previousRow_, pendingFromCol_, pendingFromRow_);
}

void StringGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // The in-place editor follows its cell through SyncEditorFromCell, which the model calls.
    if (topLeft == bottomRight)
        QTableView::dataChanged(topLeft, bottomRight, roles);
    else
        UpdateChangedCells(this, topLeft, bottomRight);
}

void StringGrid::UpdateRows(int first, int last)
{
    first = std::max(first, FixedRows());
    last = std::min(last, RowCount() - 1);
    if (first > last)
        return;
    const QRect shown = viewport()->rect();
    const int top = rowViewportPosition(first);
    const int bottom = rowViewportPosition(last) + rowHeight(last);
    const QRect area = QRect(QPoint(shown.left(), top), QPoint(shown.right(), bottom - 1)) & shown;
    if (!area.isEmpty())
        viewport()->update(area);
}

bool StringGrid::viewportEvent(QEvent* event)
{
    // The in-place editor opening and closing asks the viewport for a layout, on which the scroll
    // area lays its scroll bars out again and raises them: they and the frame were painted again
    // at every edit, for nothing. Nothing else puts widgets on this grid's viewport.
    if (event->type() == QEvent::LayoutRequest)
        return true;
    return QTableView::viewportEvent(event);
}

bool StringGrid::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            return AsGesture([&] {
                if (RunKeyHook(key)) {
                    event->accept();
                    return true;
                }
                tabHooked_ = true;
                const bool result = QTableView::event(event);
                tabHooked_ = false;
                return result;
            });
        }
    }
    return QTableView::event(event);
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    AsGesture([&] { KeyPressInGesture(event); });
}

void StringGrid::KeyPressInGesture(QKeyEvent* event)
{
    if (!tabHooked_ && event != lastHookedEvent_) {
        if (RunKeyHook(event)) {
            event->accept();
            return;
        }
    }
    // In an editable grid Enter belongs to the grid: it must not press the window's default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && editable_ && !rowSelect_) {
        event->accept();
        return;
    }
    const QKeyEvent* saved = lastHookedEvent_;
    lastHookedEvent_ = event;
    AsUserInput([&] { QTableView::keyPressEvent(event); });
    lastHookedEvent_ = saved;
}

bool StringGrid::UserMayMoveTo(const QModelIndex& index)
{
    if (!index.isValid() || index == currentIndex() || !selectCellHook_)
        return true;
    return selectCellHook_(index.column(), index.row());
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    AsGesture([&] { MousePressInGesture(event); });
}

void StringGrid::MousePressInGesture(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // A right press reports the cell but leaves the cursor where it is.
        if (index.isValid()) {
            emit cellPressed(index.column(), index.row(), Qt::RightButton);
            emit cellRightPressed(index.column(), index.row(), event->globalPosition().toPoint());
        }
        event->accept();
        return;
    }
    if (!UserMayMoveTo(index)) {
        event->accept();
        return;
    }
    QPointer<StringGrid> alive(this);
    AsUserInput([&] { QTableView::mousePressEvent(event); });
    if (alive && index.isValid())
        emit cellPressed(index.column(), index.row(), event->button());
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    AsGesture([&] {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (event->button() != Qt::LeftButton || !index.isValid()) {
            QTableView::mouseDoubleClickEvent(event);
            return;
        }
        event->accept();
        emit cellDoublePressed(index.column(), index.row());
    });
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (!next.isValid())
        return next;
    const QModelIndex current = currentIndex();
    // Shift+Tab on the first cell leaves the grid: staying, the next text typed would replace the
    // value just typed there.
    if (action == MovePrevious && current.row() <= FixedRows() && current.column() <= FixedCols())
        return {};
    int row = next.row();
    int col = next.column();
    if (action == MovePrevious && col < FixedCols()) {
        // Backwards past the first scrolling column wraps to the end of the row above.
        row = current.row() - 1;
        col = ColCount() - 1;
    }
    row = std::max(row, FixedRows());
    col = std::max(col, FixedCols());
    next = model_->index(row, col);
    if (!UserMayMoveTo(next))
        return currentIndex();
    return next;
}

// Without an event the move is the program's: a shift or control key still held must not stretch
// or toggle a selection made over what the grid showed before.
QItemSelectionModel::SelectionFlags StringGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
    if (event || flags == QItemSelectionModel::NoUpdate)
        return flags;
    return QItemSelectionModel::ClearAndSelect | (flags & (QItemSelectionModel::Rows | QItemSelectionModel::Columns));
}

// Qt moves a cursor that stands on cells about to leave the grid before it trims the selection, and
// the store is already cut: whoever follows the cursor would act on a selection of cells that are
// going. They leave the selection first, and the cursor moves here, as any move of the program's.
void StringGrid::CellsLeaving(const QItemSelectionRange& leaving, bool rows)
{
    QItemSelectionModel* selection = selectionModel();
    if (!selection || !leaving.isValid())
        return;
    const QItemSelection selected = selection->selection();
    if (std::any_of(selected.begin(), selected.end(),
                    [&](const QItemSelectionRange& range) { return range.intersects(leaving); }))
        selection->select(QItemSelection(leaving.topLeft(), leaving.bottomRight()), QItemSelectionModel::Deselect);
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !leaving.contains(current))
        return;
    const int row = rows ? leaving.top() - 1 : current.row();
    const int col = rows ? current.column() : leaving.left() - 1;
    if (row >= FixedRows() && col >= FixedCols())
        setCurrentIndex(model_->index(row, col));
}

void StringGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    executeDelayedItemsLayout();
    int fixedHeight = 0;
    for (int r = 0; r < FixedRows(); ++r)
        fixedHeight += rowHeight(r);
    int fixedWidth = 0;
    for (int c = 0; c < FixedCols(); ++c)
        fixedWidth += columnWidth(c);
    if (index.row() >= FixedRows()) {
        const int top = verticalHeader()->sectionPosition(index.row());
        const int bottom = top + rowHeight(index.row());
        int v = verticalScrollBar()->value();
        const int height = viewport()->height();
        if (hint == PositionAtTop || top < v + fixedHeight)
            v = top - fixedHeight;
        else if (hint == PositionAtBottom || bottom > v + height)
            v = std::min(top - fixedHeight, bottom - height);
        verticalScrollBar()->setValue(v);
    }
    if (index.column() >= FixedCols()) {
        const int left = horizontalHeader()->sectionPosition(index.column());
        const int right = left + columnWidth(index.column());
        int h = horizontalScrollBar()->value();
        const int width = viewport()->width();
        if (left < h + fixedWidth)
            h = left - fixedWidth;
        else if (right > h + width)
            h = std::min(left - fixedWidth, right - width);
        horizontalScrollBar()->setValue(h);
    }
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    if (current.column() == previousCol_ && current.row() == previousRow_)
        return;
    const int pc = previousCol_;
    const int pr = previousRow_;
    previousCol_ = current.column();
    previousRow_ = current.row();
    if (top_) {
        for (FixedView* v : {top_, left_})
            v->viewport()->update();
    }
    if (userInput_ > 0) {
        if (!cursorMovePending_) {
            cursorMovePending_ = true;
            pendingFromCol_ = pc;
            pendingFromRow_ = pr;
        }
        return;
    }
    emit currentCellChanged(current.column(), current.row(), pc, pr);
}

void StringGrid::updateGeometries()
{
    QTableView::updateGeometries();
    LayoutOverlays();
}

void StringGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    LayoutOverlays();
}

void StringGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange && top_) {
        for (FixedView* v : {top_, left_, corner_})
            v->setFont(font());
    }
}

void StringGrid::LayoutOverlays()
{
    if (!top_ || !left_ || !corner_)
        return;
    const int fixedRows = std::min(FixedRows(), RowCount());
    const int fixedCols = std::min(FixedCols(), ColCount());
    int fixedHeight = 0;
    for (int r = 0; r < fixedRows; ++r)
        fixedHeight += rowHeight(r);
    int fixedWidth = 0;
    for (int c = 0; c < fixedCols; ++c)
        fixedWidth += columnWidth(c);
    const QRect vp = viewport()->geometry();
    fixedHeight = std::min(fixedHeight, vp.height());
    fixedWidth = std::min(fixedWidth, vp.width());
    top_->setVisible(fixedRows > 0);
    left_->setVisible(fixedCols > 0);
    corner_->setVisible(fixedRows > 0 && fixedCols > 0);
    top_->setGeometry(vp.x(), vp.y(), vp.width(), fixedHeight);
    left_->setGeometry(vp.x(), vp.y(), fixedWidth, vp.height());
    corner_->setGeometry(vp.x(), vp.y(), fixedWidth, fixedHeight);
    top_->verticalScrollBar()->setValue(0);
    left_->horizontalScrollBar()->setValue(0);
    top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    left_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    corner_->raise();
}

void StringGrid::ClampCurrent()
{
    if (!selectionModel() || ColCount() <= FixedCols() || RowCount() <= FixedRows())
        return;
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        SetCurrentCell(FixedCols(), FixedRows());
        return;
    }
    if (current.row() < FixedRows() || current.column() < FixedCols())
        SetCurrentCell(current.column(), current.row());
}

void StringGrid::UpdateFixedLayout()
{
    ClampCurrent();
    LayoutOverlays();
    viewport()->update();
    if (top_) {
        for (FixedView* v : {top_, left_, corner_})
            v->viewport()->update();
    }
}

void StringGrid::FixedCellPressed(QMouseEvent* event, FixedView* view)
{
    AsGesture([&] { FixedCellPressedInGesture(event, view); });
}

void StringGrid::FixedCellPressedInGesture(QMouseEvent* event, FixedView* view)
{
    const QPoint pos = event->position().toPoint();
    if (view->sizingAllowed_ && event->button() == Qt::LeftButton) {
        const int border = view->BorderAt(pos.x());
        if (border >= 0) {
            view->sizingCol_ = border;
            view->sizingStartX_ = pos.x();
            view->sizingStartWidth_ = columnWidth(border);
            return;
        }
    }
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid())
        return;
    if (event->button() == Qt::RightButton) {
        emit cellPressed(index.column(), index.row(), Qt::RightButton);
        emit cellRightPressed(index.column(), index.row(), event->globalPosition().toPoint());
        return;
    }
    dragCol_ = view == top_ && columnsMovable_ ? index.column() : -1;
    dragRow_ = view == left_ && rowsMovable_ ? index.row() : -1;
    emit cellPressed(index.column(), index.row(), event->button());
}

void StringGrid::FixedCellReleased(QMouseEvent* event, FixedView* view)
{
    if (view->sizingCol_ >= 0) {
        view->sizingCol_ = -1;
        return;
    }
    const QModelIndex index = view->indexAt(event->position().toPoint());
    const int fromCol = dragCol_;
    const int fromRow = dragRow_;
    dragCol_ = -1;
    dragRow_ = -1;
    if (!index.isValid())
        return;
    if (fromCol >= FixedCols() && index.column() >= FixedCols() && index.column() != fromCol) {
        MoveColumn(fromCol, index.column());
        emit columnMoved(fromCol, index.column());
    } else if (fromRow >= FixedRows() && index.row() >= FixedRows() && index.row() != fromRow) {
        MoveRow(fromRow, index.row());
        emit rowMoved(fromRow, index.row());
    }
}

void StringGrid::FixedCellDoublePressed(QMouseEvent* event, FixedView* view)
{
    AsGesture([&] {
        const QModelIndex index = view->indexAt(event->position().toPoint());
        if (index.isValid() && event->button() == Qt::LeftButton)
            emit cellDoublePressed(index.column(), index.row());
    });
}
