/*
 * Tests the grid tools: quick edits of one column, both directly on a GridData and through the
 * TFormModCol window, the tick mask of a check list, text search across a grid, fitting column
 * widths to their texts, re-flowing memo text and adding combo texts to the list. The window tests
 * queue an action with DialogHook that fills in the window when it is shown modally, then check
 * the grid and the recorded messages after the call returns. Numbers written back to the grid have
 * a comma and two decimals.
 */
#include "core/gridtools.h"

#include "core/numberformat.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/stringgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString WithThousandsSeparator(QString text)
{
    // Expected texts are written with dots between thousands and changed to spaces when the
    // SpaceThousandsSeparator setting is on, so they match either setting.
    return SpaceThousandsSeparator ? text.replace('.', ' ') : text;
}

// A one-column grid: title, then the given cells in rows 1...
GridData Column(const QStringList& cells)
{
    // One column and one row per cell plus the title row; cells are set by column first, then row.
    GridData g(1, int(cells.size()) + 1);
    g.SetCells(0, 0, "Titolo");
    for (int i = 0; i < cells.size(); ++i)
        g.SetCells(0, i + 1, cells.at(i));
    return g;
}

QStringList Cells(const GridData& g)
{
    // Returns column 0 without its title, so the list indexes line up with the test's cells.
    QStringList out = g.Cols(0);
    out.removeFirst();
    return out;
}

// Each case applies one quick-edit mode to a fresh column and compares every cell afterwards.
// Number columns are parsed and written back as "n,nn"; cells that are empty or blank are left
// alone unless the mode fills them.
TEST(QuickEditColumn, ModesOnAColumn)
{
    struct Case
    {
        const char* name;
        ColumnQuickEditRequest request;
        bool textColumn;
        QStringList before;
        QStringList after;
    };
    auto req = [](auto set) {
        ColumnQuickEditRequest r;
        set(r);
        return r;
    };
    const Case cases[] = {
        {"percent",
         req([](auto& r) {
             r.mode = 2;
             r.operation = '%';
             r.factor = 1.1;
         }),
         false,
         {"100", "", "50"},
         {"110,00", "", "55,00"}},
        {"minus",
         req([](auto& r) {
             r.mode = 2;
             r.operation = '-';
             r.factor = 0.5;
         }),
         false,
         {"3", " "},
         {"2,50", " "}},
        {"from to, numbers",
         req([](auto& r) {
             r.mode = 1;
             r.oldValue = "5";
             r.newValue = "7";
         }),
         false,
         {"5", "5,00", "6", "x5"},
         {"7,00", "7,00", "6", "x5"}},
        {"from to, any",
         req([](auto& r) {
             r.mode = 1;
             r.anyValue = true;
             r.newValue = "7";
         }),
         false,
         {"5", "", "6"},
         {"7,00", "7,00", "7,00"}},
        {"from to, text exact case",
         req([](auto& r) {
             r.mode = 1;
             r.oldValue = " abc ";
             r.newValue = "Z";
         }),
         true,
         {"abc", " abc", "ABC"},
         {"Z", "Z", "ABC"}},
        {"replace repeats from the start",
         req([](auto& r) {
             r.mode = 3;
             r.replaceOld = "aa";
             r.replaceNew = "a";
         }),
         true,
         {"aaaa", "b"},
         {"a", "b"}},
        {"prefix and suffix on empty cells",
         req([](auto& r) {
             r.mode = 4;
             r.prefix = "P-";
         }),
         true,
         {"", "x"},
         {"P-", "P-x"}},
        {"suffix",
         req([](auto& r) {
             r.mode = 5;
             r.suffix = "/s";
         }),
         true,
         {"", "x"},
         {"/s", "x/s"}},
        {"running number before",
         req([](auto& r) {
             r.mode = 6;
             r.start = 1;
             r.increment = 2;
             r.minLength = 3;
             r.numberFirst = true;
             r.separator = "-";
         }),
         true,
         {"A", "B", "C"},
         {"001-A", "003-B", "005-C"}},
        {"running number replacing",
         req([](auto& r) {
             r.mode = 6;
             r.start = 10;
             r.increment = -3;
             r.minLength = 1;
             r.replaceCell = true;
         }),
         true,
         {"A", "B", "C"},
         {"10", "7", "4"}},
        {"rounding code",
         req([](auto& r) {
             r.mode = 7;
             r.roundCode = 12;
         }),
         false,
         {"1234,567", "", "0"},
         {WithThousandsSeparator("1.234,57"), "", ""}},
    };
    for (const Case& c : cases) {
        GridData g = Column(c.before);
        EXPECT_TRUE(ApplyQuickEditToColumn(g, 0, 12, int(c.before.size()), c.textColumn, c.request)) << c.name;
        EXPECT_EQ(Cells(g), c.after) << c.name;
        // The title row is never part of the edit.
        EXPECT_EQ(g.Cells(0, 0), "Titolo") << c.name;
    }
}

TEST(QuickEditColumn, RowRangeAndBadNumbers)
{
    ColumnQuickEditRequest r;
    r.mode = 5;
    r.suffix = "!";
    // A range from row 5 to row 3 selects nothing, so the grid stays unchanged. The range 0..2
    // below changes only the cells in grid rows 1 and 2.
    r.allRows = false;
    r.fromRow = 5;
    r.toRow = 3;
    GridData g = Column({"a", "b", "c", "d", "e", "f"});
    ApplyQuickEditToColumn(g, 0, 12, 6, true, r);
    EXPECT_EQ(Cells(g), QStringList({"a", "b", "c", "d", "e", "f"}));
    r.fromRow = 0;
    r.toRow = 2;
    ApplyQuickEditToColumn(g, 0, 12, 6, true, r);
    EXPECT_EQ(Cells(g), QStringList({"a!", "b!", "c", "d", "e", "f"}));

    r = ColumnQuickEditRequest();
    r.mode = 1;
    r.oldValue = "abc";
    r.newValue = "1";
    GridData n = Column({"1", "2"});
    // An old value that is not a number on a number column is refused before any cell changes: the
    // call returns false and records one error message.
    EXPECT_FALSE(ApplyQuickEditToColumn(n, 0, 12, 2, false, r));
    EXPECT_EQ(Cells(n), QStringList({"1", "2"}));
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList({"Errore: Valori da..a errati"}));

    DialogHook::ClearMessages();
    r.mode = 2;
    r.operation = '*';
    r.factor = 2;
    GridData bad = Column({"x", "2"});
    // On multiplying, a cell that is not a number is emptied while the others change, and a single
    // message reports the problem.
    ApplyQuickEditToColumn(bad, 0, 12, 2, false, r);
    EXPECT_EQ(Cells(bad), QStringList({"", "4,00"}));
    ASSERT_EQ(DialogHook::MessageTexts().size(), 1);
    EXPECT_TRUE(DialogHook::MessageTexts().at(0).contains("Modifica rapida dei Dati"));
}

// Runs the grid's quick change with `act` working on the shown window.
bool RunQuickEdit(StringGrid& grid, int lastRow, const GridTextColumns& textColumns,
                  const std::function<void(TFormModCol*)>& act)
{
    DialogHook::QueueModalAction([act](QDialog* dialog) {
        auto* form = qobject_cast<TFormModCol*>(dialog);
        ASSERT_NE(form, nullptr);
        act(form);
        if (form->isVisible())
            form->reject();
    });
    return ApplyColumnQuickEdit(grid, 12, lastRow, textColumns);
}

class QuickEditWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // Row 0 is a fixed title row. Column 1, "Prezzo", holds numbers with an empty cell in row
        // 2, and the current cell is its first value.
        grid.SetColCount(3);
        grid.SetRowCount(5);
        grid.SetFixedRows(1);
        grid.SetCells(1, 0, "Prezzo");
        grid.SetCells(2, 0, "Descrizione");
        grid.SetCells(1, 1, "100");
        grid.SetCells(1, 2, "");
        grid.SetCells(1, 3, "50");
        grid.SetCurrentCell(1, 1);
    }
    StringGrid grid;
};

TEST_F(QuickEditWindow, NumberColumnOpensOnArithmeticWithTheRememberedOperation)
{
    // A number column opens on the arithmetic choice with the remembered operation. The current
    // cell's value fills Edit_da, and SpinEdit_arg shows the last row passed in, 3.
    const bool ok = RunQuickEdit(grid, 3, GridTextColumns(), [](TFormModCol* f) {
        EXPECT_EQ(f->windowTitle(), "Modifica rapida dei dati");
        EXPECT_EQ(f->GroupBox1->title(), "Modifica della colonna -> Prezzo ");
        EXPECT_TRUE(f->RadioButton2->isChecked());
        EXPECT_EQ(f->ComboBox_op->currentText(), "*  moltiplicando per il numero");
        EXPECT_EQ(f->Edit_da->text(), "100");
        EXPECT_FALSE(f->SpinEdit_darg->isVisible());
        EXPECT_EQ(f->SpinEdit_arg->value(), 3);
        f->ComboBox_op->setCurrentIndex(0);
        f->Edit_num->setText("10");
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(grid.Cells(1, 1), "110,00");
    EXPECT_EQ(grid.Cells(1, 2), "");
    EXPECT_EQ(grid.Cells(1, 3), "55,00");
    // The operation and the number are remembered for the next call.
    RunQuickEdit(grid, 3, GridTextColumns(), [](TFormModCol* f) {
        EXPECT_EQ(f->ComboBox_op->currentIndex(), 0);
        EXPECT_EQ(f->Edit_num->text(), "10");
    });
}

TEST_F(QuickEditWindow, RefusalsEndUnconfirmedAndChangeNothing)
{
    struct Case
    {
        int op;
        const char* number;
        const char* message;
    };
    const Case cases[] = {
        {1, "0", "Errore: Divisione per zero"},
        {2, "abc", "Errore: Valore % errato"},
    };
    for (const Case& c : cases) {
        DialogHook::ClearMessages();
        const bool ok = RunQuickEdit(grid, 3, GridTextColumns(), [&c](TFormModCol* f) {
            f->ComboBox_op->setCurrentIndex(c.op);
            f->Edit_num->setText(c.number);
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        });
        EXPECT_FALSE(ok) << c.message;
        EXPECT_EQ(grid.Cells(1, 1), "100");
        EXPECT_EQ(DialogHook::MessageTexts(), QStringList({c.message}));
    }
    // Multiplying by zero asks first; "No" ends unconfirmed.
    DialogHook::QueueAnswer(2);
    const bool ok = RunQuickEdit(grid, 3, GridTextColumns(), [](TFormModCol* f) {
        f->ComboBox_op->setCurrentIndex(2);
        f->Edit_num->setText("0");
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(grid.Cells(1, 1), "100");
}

TEST_F(QuickEditWindow, ReplacingWithATextThatHoldsTheOldOneIsRefused)
{
    // Column 2 is marked as text, so the window opens on replacing a value and hides the
    // arithmetic choice.
    GridTextColumns text;
    text.set(2);
    grid.SetCells(2, 1, "muro");
    grid.SetCurrentCell(2, 1);
    const bool ok = RunQuickEdit(grid, 3, text, [](TFormModCol* f) {
        EXPECT_TRUE(f->RadioButton1->isChecked());
        EXPECT_FALSE(f->RadioButton2->isVisible());
        f->RadioButton3->setChecked(true);
        EXPECT_EQ(f->Edit_sost->text(), "muro");
        // The new text contains the old one; since replacement repeats while the old text is still
        // there, this request is refused with one message and the cell stays "muro".
        f->Edit_con->setText("muro portante");
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(grid.Cells(2, 1), "muro");
    EXPECT_EQ(DialogHook::MessageTexts().size(), 1);
}

TEST_F(QuickEditWindow, OperandsShowOnlyForTheirMode)
{
    RunQuickEdit(grid, 3, GridTextColumns(), [](TFormModCol* f) {
        // Each choice shows only its own fields: running numbers hide the number operand, and
        // replacing the cell also hides the separator and the before/after choice.
        f->RadioButton6->setChecked(true);
        EXPECT_TRUE(f->SpinEdit_iniz->isVisible());
        EXPECT_TRUE(f->Edit_sep->isVisible());
        EXPECT_FALSE(f->Edit_num->isVisible());
        f->CheckBox_sostituisci->setChecked(true);
        EXPECT_FALSE(f->Edit_sep->isVisible());
        EXPECT_FALSE(f->CheckBox_prefisso->isVisible());
        f->RadioButton1->setChecked(true);
        EXPECT_TRUE(f->Edit_da->isVisible());
        f->CheckBox_qualsiasi->setChecked(true);
        EXPECT_FALSE(f->Edit_da->isVisible());
        // Turning off "all rows" shows the field for the first row of the range.
        f->CheckBox_tutte->setChecked(false);
        EXPECT_TRUE(f->SpinEdit_darg->isVisible());
        f->RadioButton7->setChecked(true);
        EXPECT_EQ(f->Edit_arrot->text(), "Decimale/due cifre/se diverse da zero");
    });
}

TEST(CheckListMask, TicksFollowTheMask)
{
    QListWidget list;
    for (const char* name : {"a", "b", "c", "d"}) {
        auto* item = new QListWidgetItem(name, &list);
        item->setCheckState(Qt::Unchecked);
    }
    // 'S' ticks an item and any other character unticks it. An empty mask ticks every item; a
    // short mask leaves the items after it unticked.
    SetCheckListMask("", &list);
    EXPECT_EQ(GetCheckListMask(&list), "SSSS");
    SetCheckListMask("SN", &list);
    EXPECT_EQ(GetCheckListMask(&list), "SNNN");
    SetCheckListMask("NSxS", &list);
    EXPECT_EQ(GetCheckListMask(&list), "NSNS");
}

TEST(FindTextInGrid, SearchesDownEachColumnAndTurnsRedWithoutMatch)
{
    StringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(4);
    grid.SetFixedRows(1);
    grid.SetCells(1, 3, "Muro in mattoni");
    grid.SetCells(2, 1, "muratura");
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText("MUR");
    int found = -1;
    // The search ignores case and finds text anywhere in a cell. Columns are searched from the
    // first one given and each from its top row down, so the match in column 1, row 3 comes before
    // the one in column 2.
    ASSERT_TRUE(FindTextInGrid(1, 0, 1, 0, found, grid, &combo));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 3);
    // The next match starts below the current cell, then the next column from the top.
    ASSERT_TRUE(FindTextInGrid(1, 0, grid.Row() + 1, grid.Col(), found, grid, &combo));
    EXPECT_EQ(found, 2);
    EXPECT_EQ(grid.Row(), 1);

    combo.setEditText("legno");
    found = -1;
    // Without a match, found keeps its value, the current cell stays on the last match, and the
    // combo's background turns light red.
    EXPECT_FALSE(FindTextInGrid(1, 0, 1, 0, found, grid, &combo));
    EXPECT_EQ(found, -1);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(combo.palette().color(QPalette::Base), QColor(255, 128, 128));
}

TEST(AutoFitGridColumns, MeasuresAtMost301RowsAndFillsTheGrid)
{
    StringGrid grid;
    grid.resize(2000, 300);
    grid.SetColCount(2);
    grid.SetRowCount(1000);
    // Only the first 301 rows are measured, so this wide text in row 500 does not count.
    grid.SetCells(0, 500, QString(80, 'W')); // beyond row 300: not measured
    grid.SetCells(1, 10, "WWWW");
    AutoFitGridColumns(grid, 0, 1, 0, -1, 0);
    const QFontMetrics m(grid.font());
    // Filled: the client width is shared in proportion to 1 + 9 and the text + 9.
    const double total = 1 + 9 + m.horizontalAdvance("WWWW") + 9 + 2;
    // Each width is the text width plus 9, and column 0 has no text, giving 1 + 9. When the texts
    // fit, the client width is shared in proportion to these widths.
    EXPECT_NEAR(grid.ColWidths(0), 10 * grid.ClientWidth() / total, 1);

    grid.resize(40, 300); // narrower than the texts: no widening
    AutoFitGridColumns(grid, 0, 1, 0, 20, 2);
    // In a grid narrower than its texts, columns are not widened; with these arguments, column 1
    // gets the width of "WW" plus 9.
    EXPECT_EQ(grid.ColWidths(1), m.horizontalAdvance("WW") + 9);
}

TEST(ReflowMemo, JoinsParagraphsAndWrapsLongOnes)
{
    QPlainTextEdit memo;
    memo.setPlainText("prima riga\nseconda riga.\n\nquarta");
    // Lines inside a paragraph are joined with a space, and a blank line becomes a single line
    // break.
    JoinMemoLines(&memo);
    EXPECT_EQ(memo.toPlainText(), "prima riga seconda riga.\nquarta");

    // Long lines are wrapped at whole words within the width without losing characters; short
    // lines stay separate.
    const QStringList wrapped = ReflowLines({"uno due tre quattro cinque sei"}, 10);
    for (const QString& line : wrapped)
        EXPECT_LE(line.size(), 10);
    EXPECT_EQ(wrapped.join("").remove(' '), "unoduetrequattrocinquesei");
    EXPECT_EQ(ReflowLines({"a", "b"}, 3), QStringList({"a", "b"}));
}

TEST(AddComboTextToItems, AddsOnlyNewNonBlankTexts)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText("scavo");
    AddComboTextToItems(&combo);
    AddComboTextToItems(&combo);
    combo.setEditText("  ");
    AddComboTextToItems(&combo);
    // The same text added twice and a text of only blanks do not add items, so only one item is
    // left.
    EXPECT_EQ(combo.count(), 1);
}

} // namespace
