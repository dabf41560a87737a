#include "platform/stringgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A shown grid with one fixed row and one fixed column, 6 x 30, editable.
class StringGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        grid.resize(400, 300);
        grid.SetColCount(6);
        grid.SetRowCount(30);
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        grid.SetEditable(true);
        grid.SetTabMovesBetweenCells(true);
        for (int c = 0; c < 6; ++c)
            grid.SetCells(c, 0, QStringLiteral("T%1").arg(c));
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid, 60000));
        grid.activateWindow();
        grid.setFocus();
        QApplication::processEvents();
    }

    // Keys go where the user's would: to the editor while one is open.
    QWidget* Target()
    {
        if (QLineEdit* e = grid.InplaceEditor())
            return e;
        return &grid;
    }
    void Type(const QString& text)
    {
        for (QChar ch : text)
            QTest::keyClick(Target(), ch.toLatin1());
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Target(), key, mods); }
    QPoint Centre(int col, int row) { return grid.CellRect(col, row).center(); }
    QWidget* WidgetAt(const QPoint& p) { return grid.childAt(p) ? grid.childAt(p) : &grid; }

    StringGrid grid;
};

TEST_F(StringGridTest, StartsOnTheFirstScrollingCellAndNeverEntersFixedCells)
{
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    grid.SetCurrentCell(0, 0);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    Press(Qt::Key_Up);
    Press(Qt::Key_Left);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    Press(Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 2);
}

TEST_F(StringGridTest, CellHoldsTheEditorTextAtEveryKey)
{
    QStringList seen;
    grid.SetKeyHook([&](int, Qt::KeyboardModifiers) {
        seen << grid.Cells(grid.Col(), grid.Row());
        return false;
    });
    grid.SetCurrentCell(2, 3);
    Type("abc");
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Return);
    // Each key sees the text left by the keys before it, as the editor showed it.
    EXPECT_EQ(seen, QStringList({"", "a", "ab", "abc", "ab"}));
    EXPECT_EQ(grid.Cells(2, 3), "ab");
    EXPECT_FALSE(grid.EditorMode());
}

TEST_F(StringGridTest, EnterAndTabReachTheHookBeforeTheGridMoves)
{
    QList<int> keys;
    bool consume = true;
    grid.SetKeyHook([&](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Tab && key != Qt::Key_Return)
            return false;
        keys << key;
        return consume;
    });
    grid.SetCurrentCell(2, 2);
    Type("x");
    Press(Qt::Key_Tab);
    EXPECT_EQ(grid.Col(), 2); // consumed: the cursor stays, the editor stays open
    EXPECT_TRUE(grid.EditorMode());
    consume = false;
    Press(Qt::Key_Tab);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Cells(2, 2), "x");
    Press(Qt::Key_Tab); // no editor open: the grid's own Tab
    EXPECT_EQ(grid.Col(), 4);
    Press(Qt::Key_Return);
    EXPECT_EQ(keys, QList<int>({Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}));
}

TEST_F(StringGridTest, HookMayMoveTheCursorAndChangeTheEditedCell)
{
    grid.SetCells(3, 4, "above");
    grid.SetKeyHook([&](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return)
            return false;
        grid.ApplyPlusRule(grid.Col(), grid.Row());
        if (grid.Col() == 4)
            grid.SetCurrentCell(1, grid.Row() + 1);
        return true;
    });
    grid.SetCurrentCell(3, 5);
    Type("+");
    Press(Qt::Key_Return);
    ASSERT_TRUE(grid.EditorMode());
    EXPECT_EQ(grid.InplaceEditor()->text(), "above"); // the editor shows what the hook wrote
    EXPECT_EQ(grid.Cells(3, 5), "above");
    grid.SetCurrentCell(4, 5);
    Type("7");
    Press(Qt::Key_Return);
    EXPECT_EQ(grid.Cells(4, 5), "7");
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 6);
    EXPECT_FALSE(grid.EditorMode());
}

TEST_F(StringGridTest, EditModesSwitchAtRunTime)
{
    grid.SetEditable(false);
    grid.SetCurrentCell(1, 1);
    Type("z");
    EXPECT_EQ(grid.Cells(1, 1), "");
    grid.SetEditable(true);
    Type("z");
    EXPECT_EQ(grid.Cells(1, 1), "z");
    // Switching off closes the open editor; what was typed stays.
    grid.SetEditable(false);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(1, 1), "z");
}

TEST_F(StringGridTest, EscapeGivesBackTheTextBeforeEditing)
{
    QSignalSpy edited(&grid, &StringGrid::cellEdited);
    grid.SetCells(2, 2, "old");
    grid.SetCurrentCell(2, 2);
    Type("new");
    EXPECT_EQ(grid.Cells(2, 2), "new");
    Press(Qt::Key_Escape);
    EXPECT_EQ(grid.Cells(2, 2), "old");
    EXPECT_EQ(edited.count(), 3);
}

TEST_F(StringGridTest, WholeRowModeSelectsTheRowAndDoesNotEdit)
{
    grid.SetRowSelect(true);
    grid.SetCurrentCell(3, 7);
    EXPECT_EQ(grid.Selection(), (GridRect{1, 7, 5, 7}));
    Type("q");
    EXPECT_EQ(grid.Cells(3, 7), "");
    grid.SetRowSelect(false);
    grid.SetRangeSelect(true);
    grid.SetSelection({2, 3, 4, 5});
    EXPECT_EQ(grid.Selection(), (GridRect{2, 3, 4, 5}));
}

// In whole-row mode a range of rows is taken by a press with shift or by a drag.
TEST_F(StringGridTest, RowModeTakesRangesOfRows)
{
    grid.SetEditable(false);
    grid.SetRowSelect(true);
    grid.SetRangeSelect(true);
    auto press = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QPoint p = Centre(2, row);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, grid.viewport()->mapFrom(&grid, p));
    };
    press(2, {});
    EXPECT_EQ(grid.Selection(), (GridRect{1, 2, 5, 2}));
    press(5, Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection(), (GridRect{1, 2, 5, 5}));
    press(7, {});
    EXPECT_EQ(grid.Selection(), (GridRect{1, 7, 5, 7}));

    const QPoint from = grid.viewport()->mapFrom(&grid, Centre(2, 3));
    const QPoint to = grid.viewport()->mapFrom(&grid, Centre(4, 6));
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, grid.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(grid.Selection(), (GridRect{1, 3, 5, 6}));

    // Without range selection a row stays a row.
    grid.SetRangeSelect(false);
    press(2, {});
    press(5, Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection(), (GridRect{1, 5, 5, 5}));
}

// Whoever follows the cursor sees the selection the user made, not the one before: a press or a shift
// arrow moves the cursor before it selects, and a cut moves it before the rows leave the selection.
TEST_F(StringGridTest, TheCursorsSignalSeesTheSelectionAsItIs)
{
    grid.SetEditable(false);
    grid.SetRowSelect(true);
    grid.SetRangeSelect(true);
    const auto press = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
        const QPoint at = grid.viewport()->mapFrom(&grid, Centre(2, row));
        QTest::mousePress(grid.viewport(), Qt::LeftButton, modifiers, at);
        QTest::mouseMove(grid.viewport(), at + QPoint(2, 1));
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, modifiers, at + QPoint(2, 1));
    };
    struct Case
    {
        const char* what;
        std::function<void()> steps;
        int row;
        GridRect seen;
    };
    const Case cases[] = {
        {"a press", [&] { press(4); }, 4, {1, 4, 5, 4}},
        {"a press with shift", [&] { press(4, Qt::ShiftModifier); }, 4, {1, 2, 5, 4}},
        {"shift and Down",
         [&] {
             Press(Qt::Key_Down, Qt::ShiftModifier);
             Press(Qt::Key_Down, Qt::ShiftModifier);
         },
         4,
         {1, 2, 5, 4}},
        {"a press after a range",
         [&] {
             press(4, Qt::ShiftModifier);
             press(7);
         },
         7,
         {1, 7, 5, 7}},
        {"rows cut under the cursor and its range",
         [&] {
             press(8, Qt::ShiftModifier);
             grid.SetRowCount(6);
         },
         5,
         {1, 5, 5, 5}},
        {"rows deleted under the cursor and its range",
         [&] {
             press(8, Qt::ShiftModifier);
             grid.Data().DeleteRows(6, 4);
         },
         5,
         {1, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.SetRowCount(30);
        press(2);
        GridRect seen;
        const QMetaObject::Connection follow =
            QObject::connect(&grid, &StringGrid::currentCellChanged, [&] { seen = grid.Selection(); });
        c.steps();
        QObject::disconnect(follow);
        EXPECT_EQ(grid.Row(), c.row);
        EXPECT_EQ(seen, c.seen);
    }
}

TEST_F(StringGridTest, PressesReportTheCellUnderTheMouse)
{
    QSignalSpy doubles(&grid, &StringGrid::cellDoublePressed);
    QSignalSpy rights(&grid, &StringGrid::cellRightPressed);
    grid.SetCurrentCell(1, 1);
    const QPoint p = Centre(3, 4);
    int col = -1, row = -1;
    ASSERT_TRUE(grid.MouseToCell(p, col, row));
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 4);
    QWidget* w = WidgetAt(p);
    // A real double press starts with a single one.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFrom(&grid, p));
    QTest::mouseDClick(w, Qt::LeftButton, {}, w->mapFrom(&grid, p));
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles.at(0).at(0).toInt(), 3);
    EXPECT_EQ(doubles.at(0).at(1).toInt(), 4);

    // A right press names the cell, fixed ones too, without moving the cursor.
    const QPoint title = Centre(2, 0);
    ASSERT_TRUE(grid.MouseToCell(title, col, row));
    EXPECT_EQ(row, 0);
    QWidget* tw = WidgetAt(title);
    QTest::mousePress(tw, Qt::RightButton, {}, tw->mapFrom(&grid, title));
    ASSERT_EQ(rights.count(), 1);
    EXPECT_EQ(rights.at(0).at(0).toInt(), 2);
    EXPECT_EQ(rights.at(0).at(1).toInt(), 0);
    EXPECT_EQ(grid.Row(), 4); // the double press made (3, 4) current
}

TEST_F(StringGridTest, SelectCellHookCanRefuseAMove)
{
    grid.SetSelectCellHook([](int col, int) { return col != 3; });
    grid.SetCurrentCell(2, 2);
    Press(Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 2);
    const QPoint p = Centre(4, 2);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.viewport()->mapFrom(&grid, p));
    EXPECT_EQ(grid.Col(), 4);
}

TEST_F(StringGridTest, FixedRowsStayInPlaceWhileScrolling)
{
    grid.SetRowCount(100);
    grid.SetTopRow(20);
    QApplication::processEvents();
    EXPECT_EQ(grid.TopRow(), 20);
    int col = -1, row = -1;
    ASSERT_TRUE(grid.MouseToCell(Centre(2, 0), col, row));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(grid.CellRect(2, 20).top(), grid.CellRect(2, 0).top() + grid.RowHeights(0));
    // Moving the cursor up above the top row scrolls it out from under the titles.
    grid.SetCurrentCell(2, 20);
    Press(Qt::Key_Up);
    EXPECT_EQ(grid.TopRow(), 19);
    EXPECT_GE(grid.CellRect(2, 19).top(), grid.CellRect(2, 0).bottom());
}

TEST_F(StringGridTest, OwnerDrawSetsBackgroundTextAndAlignment)
{
    grid.SetCells(2, 3, "42");
    grid.SetCurrentCell(1, 10);
    bool sawFixed = false;
    grid.SetDrawHook([&](CellDraw& d) {
        sawFixed |= d.fixed && d.row == 0;
        if (d.col == 2 && d.row == 3) {
            d.background = QColor(255, 196, 196);
            d.textColour = QColor(255, 0, 0);
            d.alignment = Qt::AlignRight;
        }
    });
    QImage image(grid.size(), QImage::Format_RGB32);
    grid.render(&image);
    EXPECT_TRUE(sawFixed);
    const QRect cell = grid.CellRect(2, 3);
    EXPECT_EQ(QColor(image.pixel(cell.left() + 3, cell.center().y())), QColor(255, 196, 196));
    // The red text sits at the right edge of the cell.
    bool redRight = false, redLeft = false;
    for (int x = cell.left(); x < cell.right(); ++x)
        for (int y = cell.top(); y < cell.bottom(); ++y) {
            const QColor c(image.pixel(x, y));
            if (c.red() > 200 && c.green() < 100) {
                (x > cell.center().x() ? redRight : redLeft) = true;
            }
        }
    EXPECT_TRUE(redRight);
    EXPECT_FALSE(redLeft);
}

// A text wider than its cell shows its start, whatever the alignment: the end of a clipped
// formula ("!*0,5+1") reads as another formula.
TEST_F(StringGridTest, AClippedTextShowsItsStartInEveryAlignment)
{
    grid.SetColWidths(2, 40);
    grid.SetCells(2, 3, "12*0,5+1*3,25*2");
    grid.SetCurrentCell(1, 10);
    const QRect cell = grid.CellRect(2, 3);
    auto paint = [&](Qt::Alignment alignment) {
        grid.SetDrawHook([alignment](CellDraw& d) {
            if (d.col == 2 && d.row == 3)
                d.alignment = alignment;
        });
        QImage image(grid.size(), QImage::Format_RGB32);
        grid.render(&image);
        return image.copy(cell);
    };
    const QImage left = paint(Qt::AlignLeft);
    EXPECT_EQ(paint(Qt::AlignRight), left);
    EXPECT_EQ(paint(Qt::AlignHCenter), left);
    // A text that fits keeps its alignment.
    grid.SetCells(2, 3, "1");
    EXPECT_NE(paint(Qt::AlignRight), paint(Qt::AlignLeft));
}

TEST_F(StringGridTest, CountChangesKeepWidthsAndContent)
{
    grid.SetColWidths(2, 123);
    grid.SetCells(2, 25, "keep");
    grid.SetRowCount(10000);
    grid.SetColCount(8);
    EXPECT_EQ(grid.ColWidths(2), 123);
    EXPECT_EQ(grid.Cells(2, 25), "keep");
    grid.SetRowCount(26);
    EXPECT_EQ(grid.Cells(2, 25), "keep");
    grid.Data().BeginUpdate();
    grid.SetColCount(4);
    grid.Data().EndUpdate();
    EXPECT_EQ(grid.ColWidths(2), 123);
    // Moving a column takes its width along.
    grid.MoveColumn(2, 3);
    EXPECT_EQ(grid.ColWidths(3), 123);
    EXPECT_EQ(grid.Cells(3, 25), "keep");
}

TEST_F(StringGridTest, ShrinkingBelowTheEditedRowKeepsAValidCursor)
{
    grid.SetCurrentCell(2, 20);
    Type("abc");
    ASSERT_TRUE(grid.EditorMode());
    grid.SetRowCount(10);
    QApplication::processEvents();
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_GE(grid.Row(), 1);
    EXPECT_LT(grid.Row(), 10);
    grid.SetRowCount(30);
    EXPECT_EQ(grid.Cells(2, 20), ""); // the row left the grid with its text
    grid.Data().SortRows(1, 29, [](const QStringList& a, const QStringList& b) { return a[1] > b[1]; });
    EXPECT_EQ(grid.Cells(1, 0), "T1"); // the title row is outside the sorted range
}

TEST_F(StringGridTest, ColumnsMoveAndResizeFromTheFixedRow)
{
    QSignalSpy moved(&grid, &StringGrid::columnMoved);
    grid.SetCells(2, 5, "two");
    grid.SetColWidths(2, 70);
    grid.SetColumnsMovable(true);
    grid.SetColumnSizing(true);
    const QPoint from = Centre(2, 0);
    const QPoint to = Centre(4, 0);
    QWidget* titles = WidgetAt(from);
    QTest::mousePress(titles, Qt::LeftButton, {}, titles->mapFrom(&grid, from));
    QTest::mouseRelease(titles, Qt::LeftButton, {}, titles->mapFrom(&grid, to));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(grid.Cells(4, 0), "T2");
    EXPECT_EQ(grid.Cells(4, 5), "two");
    EXPECT_EQ(grid.ColWidths(4), 70);

    // Dragging the right border of a title cell sizes its column.
    const QRect cell = grid.CellRect(1, 0);
    const QPoint border(cell.right() + 1, cell.center().y());
    const QPoint local = titles->mapFrom(&grid, border);
    QTest::mouseMove(titles, local);
    QTest::mousePress(titles, Qt::LeftButton, {}, local);
    QMouseEvent drag(QEvent::MouseMove, QPointF(local + QPoint(25, 0)),
                     titles->mapToGlobal(QPointF(local + QPoint(25, 0))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(titles, &drag);
    QTest::mouseRelease(titles, Qt::LeftButton, {}, local + QPoint(25, 0));
    EXPECT_EQ(grid.ColWidths(1), 64 + 25);
}

TEST_F(StringGridTest, ChangingTheStoreWhileEditingShowsInTheEditor)
{
    grid.SetCurrentCell(2, 2);
    Type("ab");
    grid.SetCells(2, 2, "from code");
    ASSERT_TRUE(grid.EditorMode());
    EXPECT_EQ(grid.InplaceEditor()->text(), "from code");
    // Typing in the middle keeps the caret where it is.
    grid.InplaceEditor()->setCursorPosition(4);
    Type("X");
    EXPECT_EQ(grid.Cells(2, 2), "fromX code");
}

TEST(StringGridInDialog, EnterInAnEditableGridDoesNotPressTheDefaultButton)
{
    QDialog dialog;
    auto* grid = new StringGrid(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    grid->SetEditable(true);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    grid->SetEditable(false);
    grid->SetRowSelect(true);
    QTest::keyClick(grid, Qt::Key_Return); // a picking grid lets the window's button act
    EXPECT_FALSE(dialog.isVisible());
}

// The grid's owners refuse or question a key by this rule before the editor sees it: it must call
// writing every key the line editor writes with, whatever the modifiers held.
TEST(CellWritingKey, IsAKeyTheLineEditorWritesWith)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    const QString euro = QString::fromUtf8("\u20ac");
    struct Case
    {
        Qt::Key key;
        QString text;
        Qt::KeyboardModifiers modifiers;
    } const cases[] = {
        {Qt::Key_5, "5", Qt::NoModifier},
        {Qt::Key_5, "5", Qt::KeypadModifier},
        {Qt::Key_5, "5", Qt::ControlModifier},
        {Qt::Key_5, "5", Qt::ControlModifier | Qt::KeypadModifier},
        {Qt::Key_5, "5", Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier},
        {Qt::Key_Percent, "%", Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_5, "5", Qt::ControlModifier | Qt::GroupSwitchModifier},
        {Qt::Key_5, "5", Qt::ControlModifier | Qt::MetaModifier},
        {Qt::Key_5, "5", Qt::MetaModifier},
        {Qt::Key_5, "5", Qt::AltModifier},
        {Qt::Key_E, euro, Qt::ControlModifier | Qt::AltModifier},
        {Qt::Key(0x20ac), euro, Qt::NoModifier},
        {Qt::Key_A, "a", Qt::ControlModifier},
        {Qt::Key_C, "c", Qt::ControlModifier},
        {Qt::Key_V, "v", Qt::ControlModifier},
        {Qt::Key_V, "v", Qt::ControlModifier | Qt::GroupSwitchModifier},
        {Qt::Key_Backspace, "\b", Qt::NoModifier},
        {Qt::Key_Delete, "\x7f", Qt::KeypadModifier},
        {Qt::Key_Left, "", Qt::NoModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 '%2' %3").arg(c.key, 0, 16).arg(c.text).arg(int(c.modifiers), 0, 16).toStdString());
        QLineEdit editor(QStringLiteral("abcd"));
        editor.setCursorPosition(2);
        QTest::sendKeyEvent(QTest::Click, &editor, c.key, c.text, c.modifiers);
        EXPECT_EQ(IsCellWritingKey(c.key, c.modifiers, c.text), editor.text() != QLatin1String("abcd"))
            << editor.text().toStdString();
    }
}

TEST(StringGridShared, ShowsAStoreKeptByItsOwner)
{
    GridData data(3, 3);
    data.SetCells(1, 1, "shared");
    {
        StringGrid grid(&data);
        EXPECT_EQ(grid.Cells(1, 1), "shared");
        grid.SetCells(2, 2, "from view");
    }
    EXPECT_EQ(data.Cells(2, 2), "from view");
    data.SetCells(0, 0, "after"); // the grid is gone and no longer listens
}


// A window as the editors have it: a grid, a panel that takes no focus, a button and a box.
struct EditEndWindow
{
    QWidget window;
    StringGrid* grid = new StringGrid(&window);
    QLabel* panel = new QLabel(QStringLiteral("Totale"), &window);
    QPushButton* button = new QPushButton(QStringLiteral("Salva"), &window);
    QLineEdit* box = new QLineEdit(&window);
    QStringList events;

    EditEndWindow()
    {
        window.resize(600, 400);
        grid->setGeometry(0, 0, 400, 300);
        panel->setGeometry(410, 10, 150, 30);
        button->setGeometry(410, 50, 150, 30);
        box->setGeometry(410, 90, 150, 30);
        grid->SetColCount(4);
        grid->SetRowCount(10);
        grid->SetFixedRows(1);
        grid->SetFixedCols(1);
        grid->SetEditable(true);
        grid->SetTabMovesBetweenCells(true);
        grid->SetEditEndHook([this](int col, int row) {
            events << QStringLiteral("end %1,%2 %3").arg(col).arg(row).arg(grid->Cells(col, row));
        });
        QObject::connect(grid, &StringGrid::currentCellChanged, grid,
                         [this](int col, int row, int, int) { events << QStringLiteral("cursor %1,%2").arg(col).arg(row); });
        QObject::connect(button, &QPushButton::clicked, button, [this] { events << QStringLiteral("clicked"); });
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }
    // Types into the top row's second cell, the editor left open.
    QLineEdit* TypeOnTopRow(const QString& text)
    {
        grid->SetCurrentCell(2, 1);
        grid->setFocus();
        QTest::keyClicks(grid, text.left(1));
        QLineEdit* editor = grid->InplaceEditor();
        EXPECT_NE(editor, nullptr);
        if (editor)
            QTest::keyClicks(editor, text.mid(1));
        events.clear();
        return editor;
    }
    void Press(QWidget* widget, const QPoint& at)
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QTest::mouseMove(widget, at + QPoint(1, 1));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at + QPoint(1, 1));
    }
};

// Every way a user or a command leaves a typed cell reaches the window once, before it acts on the
// move or the button; leaving without a typed change does not.
TEST(StringGridEditEnd, EveryWayOfLeavingATypedCellEndsTheEditOnce)
{
    struct Case
    {
        const char* way;
        std::function<void(EditEndWindow&, QLineEdit*)> leave;
        QStringList expected;
    };
    const Case cases[] = {
        {"Enter", [](EditEndWindow&, QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }, {"end 2,1 +5"}},
        {"Tab", [](EditEndWindow&, QLineEdit* e) { QTest::keyClick(e, Qt::Key_Tab); }, {"end 2,1 +5", "cursor 3,1"}},
        {"Up on the top row", [](EditEndWindow&, QLineEdit* e) { QTest::keyClick(e, Qt::Key_Up); }, {"end 2,1 +5"}},
        {"Down", [](EditEndWindow&, QLineEdit* e) { QTest::keyClick(e, Qt::Key_Down); }, {"end 2,1 +5", "cursor 2,2"}},
        {"a press on another row",
         [](EditEndWindow& w, QLineEdit*) {
             w.Press(w.grid->viewport(), w.grid->viewport()->mapFrom(w.grid, w.grid->CellRect(1, 4).center()));
         },
         {"end 2,1 +5", "cursor 1,4"}},
        {"a press on a panel that takes no focus",
         [](EditEndWindow& w, QLineEdit*) { w.Press(w.panel, QPoint(5, 5)); }, {"end 2,1 +5"}},
        {"a press on the window's button",
         [](EditEndWindow& w, QLineEdit*) { w.Press(w.button, QPoint(5, 5)); }, {"end 2,1 +5", "clicked"}},
        {"the focus given to another box", [](EditEndWindow& w, QLineEdit*) { w.box->setFocus(); }, {"end 2,1 +5"}},
        {"the program moving the cursor", [](EditEndWindow& w, QLineEdit*) { w.grid->SetCurrentCell(3, 5); },
         {"end 2,1 +5", "cursor 3,5"}},
        {"a command", [](EditEndWindow& w, QLineEdit*) { w.grid->EndEdit(); }, {"end 2,1 +5"}},
        {"Escape", [](EditEndWindow& w, QLineEdit* e) {
             QTest::keyClick(e, Qt::Key_Escape);
             w.grid->EndEdit();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        EditEndWindow w;
        QLineEdit* editor = w.TypeOnTopRow(QStringLiteral("+5"));
        ASSERT_NE(editor, nullptr);
        c.leave(w, editor);
        QApplication::processEvents();
        EXPECT_EQ(w.events, c.expected);
        EXPECT_FALSE(w.grid->EditorMode());
        // Once ended, the edit is not ended again.
        w.events.clear();
        w.grid->EndEdit();
        w.Press(w.panel, QPoint(5, 5));
        EXPECT_EQ(w.events, QStringList());
    }
}

// A window's key hook that takes the typed cell on Tab (ending its edit where it stands) and leaves the
// key to the grid: Tab still goes on, so the next text typed lands in the next cell or control and
// never over the value just taken; Shift+Tab goes back, and reaches the hook as the backward Tab
// however it is coded.
TEST(StringGridEditEnd, TabAfterAHookThatTookTheCellStillGoesOn)
{
    struct Case
    {
        const char* way;
        bool tabsMoveBetweenCells;
        int col; // the cell typed into, on the top row
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int hookKey;
        int nextCol;         // where the cursor goes, or -1 when the focus leaves the grid
        const char* focused; // the control that then has the focus
    };
    const Case cases[] = {
        {"Tab between cells", true, 2, Qt::Key_Tab, Qt::NoModifier, Qt::Key_Tab, 3, "grid"},
        {"Shift+Tab between cells", true, 2, Qt::Key_Backtab, Qt::ShiftModifier, Qt::Key_Backtab, 1, "grid"},
        {"Tab coded with Shift", true, 2, Qt::Key_Tab, Qt::ShiftModifier, Qt::Key_Backtab, 1, "grid"},
        {"Shift+Tab on the first cell", true, 1, Qt::Key_Backtab, Qt::ShiftModifier, Qt::Key_Backtab, -1, "box"},
        {"Tab out of the grid", false, 2, Qt::Key_Tab, Qt::NoModifier, Qt::Key_Tab, -1, "button"},
        {"Shift+Tab out of the grid", false, 2, Qt::Key_Backtab, Qt::ShiftModifier, Qt::Key_Backtab, -1, "box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        EditEndWindow w;
        w.grid->setObjectName(QStringLiteral("grid"));
        w.button->setObjectName(QStringLiteral("button"));
        w.box->setObjectName(QStringLiteral("box"));
        w.grid->SetTabMovesBetweenCells(c.tabsMoveBetweenCells);
        QList<int> keys;
        w.grid->SetKeyHook([&](int key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
                return false;
            keys << key;
            w.grid->EndEdit();
            const QModelIndex cell = w.grid->currentIndex();
            w.grid->SetCells(cell.column(), cell.row(), w.grid->Cells(cell.column(), cell.row()).toUpper());
            return false;
        });
        w.grid->SetCurrentCell(c.col, 1);
        w.grid->setFocus();
        QTest::keyClicks(w.grid, QStringLiteral("a"));
        ASSERT_NE(w.grid->InplaceEditor(), nullptr);
        QTest::keyClicks(w.grid->InplaceEditor(), QStringLiteral("bc"));
        QTest::keyClick(w.grid->InplaceEditor(), c.key, c.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(keys, QList<int>({c.hookKey}));
        EXPECT_EQ(w.grid->Cells(c.col, 1), "ABC");
        EXPECT_FALSE(w.grid->EditorMode());
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focused);
        if (c.nextCol < 0)
            continue;
        EXPECT_EQ(w.grid->Col(), c.nextCol);
        EXPECT_EQ(w.grid->Row(), 1);
        // The next text typed lands where the cursor went.
        QTest::keyClicks(w.grid, QStringLiteral("x"));
        ASSERT_NE(w.grid->InplaceEditor(), nullptr);
        QTest::keyClicks(w.grid->InplaceEditor(), QStringLiteral("yz"));
        QTest::keyClick(w.grid->InplaceEditor(), Qt::Key_Return);
        EXPECT_EQ(w.grid->Cells(c.col, 1), "ABC");
        EXPECT_EQ(w.grid->Cells(c.nextCol, 1), "xyz");
    }
}

TEST(StringGridEditEnd, AnEditorLeftWithoutTypingEndsNothing)
{
    EditEndWindow w;
    w.grid->SetCurrentCell(2, 1);
    w.grid->setFocus();
    QTest::keyClick(w.grid, Qt::Key_F2);
    ASSERT_TRUE(w.grid->EditorMode());
    w.events.clear();
    w.Press(w.panel, QPoint(5, 5));
    QTest::keyClick(w.grid, Qt::Key_Down);
    EXPECT_EQ(w.events, QStringList({"cursor 2,2"}));
}

// A window destroyed with a cell still open must not be called back once its own part is gone: its
// grid goes after it.
TEST(StringGridEditEnd, AWindowDestroyedWhileEditingIsNotCalledBack)
{
    struct Window : QWidget
    {
        bool* gone;
        explicit Window(bool* gone) : gone(gone) {}
        ~Window() override { *gone = true; }
    };
    bool gone = false;
    bool calledAfter = false;
    auto* window = new Window(&gone);
    auto* grid = new StringGrid(window);
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->SetEditable(true);
    grid->SetEditEndHook([&](int, int) { calledAfter = calledAfter || gone; });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 60000));
    QApplication::setActiveWindow(window);
    grid->SetCurrentCell(1, 1);
    grid->setFocus();
    QTest::keyClicks(grid, QStringLiteral("7"));
    ASSERT_TRUE(grid->EditorMode());
    delete window;
    QApplication::processEvents();
    EXPECT_FALSE(calledAfter);
}
} // namespace

// A window whose grid data is a member frees that data before its child grid: the grid must not
// touch it again on its way out.
TEST(StringGridLifetime, DataFreedBeforeItsGridLeavesTheGridHarmless)
{
    auto data = std::make_unique<GridData>(3, 4);
    auto* grid = new StringGrid(data.get());
    data->SetCells(1, 1, QStringLiteral("x"));
    data.reset();
    delete grid;
    SUCCEED();
}
