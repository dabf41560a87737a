/*
 * Tests for the category summary: measurement lines are summed into entries by works body,
 * category or sub-category, then sorted, numbered and laid into a grid with percentages and
 * amounts. Most tests queue an action with DialogHook before calling ShowCategorySummary, because
 * the TForm23 dialog runs modally and the queued action drives it from inside. That action reads
 * the grid, the labels and the buttons, and the test checks the saved works-body table, the chart
 * file or the print request once the dialog has closed. Globals such as CategoryLists,
 * WorksBodyTable and SummaryDescriptionChars are shared, so SetUp and TearDown reset them for
 * every test.
 */
#include "documents/categorysummary.h"

#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/categorysummarywindow.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/worksbodytable.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "pricelist/categories.h"
#include "reports/gridreport.h"
#include "sitecosts/chartwindows.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/leavingcell.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture built on ProgramFolderTest, which supplies programFolder; every file written here goes
// under that folder.
class CategorySummaryTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        PercentCode = 10;
        UseLocalRounding = false;
        SpaceThousandsSeparator = false;
        // Descriptions are cut at 15 characters, which is why the chart test expects "Murature
        // portan" for "Murature portanti".
        SummaryDescriptionChars = 15;
        // The category lists and works-body table are globals, so they are emptied first;
        // otherwise one test would see another's names and amounts.
        ClearCategoryLists();
        ClearWorksBodyTable();
        // The first index is the level and the second the key: 0 holds works bodies, 1 categories
        // and 2 sub-categories, matching the levels passed to AccumulateSummaryLines and
        // CategorySummaryKey.
        CategoryLists[0][1] = QStringLiteral("Strutture");
        CategoryLists[0][2] = QStringLiteral("Finiture");
        CategoryLists[1][1] = QStringLiteral("Scavi");
        CategoryLists[1][3] = QStringLiteral("Murature portanti");
        CategoryLists[2][4] = QStringLiteral("Intonaci");
        // The names are also written to the category file. ASSERT_TRUE stops SetUp, and with it
        // the test, if that write fails.
        ASSERT_TRUE(WriteCategoryListsFile(false, 0));
        lines = MeasurementLineList();
    }
    void TearDown() override
    {
        // Frees the lines that Add appended; the dialog tests free their own copy read from the
        // bill, not this list.
        FreeLineList(lines.Head, lines.Tail);
        ClearCategoryLists();
        // Removes any print interceptor, so that a later test without one does not record into a
        // lambda whose captures no longer exist.
        SetGraphicGridReportPass(nullptr);
        GridReportModeFlags.clear();
        // Drops queued dialog actions, answers and recorded messages, so a leftover action cannot
        // fire in the next test.
        DialogHook::Reset();
    }
    // Appends one line whose category code packs the three levels as body*1000000 + category*1000
    // + sub, e.g. Add(1, 3, 0, …) gives 1003000. ItemNumber is the count after appending, so lines
    // are numbered 1, 2, 3 in order. Its amount is quantity times price, e.g. 2 × 10 = 20.
    MeasurementLine* Add(int worksBody, int category, int sub, double quantity, double price)
    {
        MeasurementLine* line = AppendLine(lines.Head, lines.Tail);
        line->ItemNumber = int(CountLines(lines.Tail));
        line->ItemCode = QStringLiteral("A.%1").arg(line->ItemNumber);
        line->CategoryCode = uint32_t(worksBody * 1000000 + category * 1000 + sub);
        line->Parts = quantity;
        line->Quantity = quantity;
        line->UnitPrice = price;
        return line;
    }
    // The lines as the bill "lavoro" of the program folder, which the window is handed.
    void SaveAsBill()
    {
        bill.path = programFolder.FilePath(QStringLiteral("lavoro"));
        // ASSERT_TRUE inside a void helper returns only from the helper, so a failed write is
        // reported but the calling test goes on.
        ASSERT_TRUE(WriteLineFile(bill.path + QStringLiteral(".c6d"), lines.Head, 0, 24, 12, 10, false, QString()));
    }
    // Columns 0 to 4 of one row; in row 0 these are the headings N., Cat, Descrizione, % and
    // Importo.
    static QStringList Row(const GridData& grid, int row)
    {
        QStringList cells;
        for (int col = 0; col <= 4; ++col)
            cells << grid.Cells(col, row);
        return cells;
    }
    MeasurementLineList lines;
    // The bill is saved as ".c6d" and the book as ".L6d", as SaveAsBill and the print test show.
    LineDocument bill{true};
    LineDocument book{false};
};

TEST_F(CategorySummaryTest, CategoriesSummedSortedAndShownWithPercentages)
{
    // Amounts: 10 (body 1, category 3), 20 (body 0, category 1) and 30 (body 2, category 3, sub
    // 4). By category this gives 40 for category 3 and 20 for category 1, for a total of 60.
    Add(1, 3, 0, 1, 10);
    Add(0, 1, 0, 2, 10);
    Add(2, 3, 4, 3, 10);
    Add(2, 5, 0, 0, 10); // amount 0: no entry
    CategorySummaryList entries;
    AccumulateSummaryLines(entries, lines.Head, 1, 12);
    // Category 3 is opened by the first line, so it takes number 1; category 1 takes number 2.
    NumberCategorySummary(entries);
    ASSERT_EQ(entries.size(), 2u);
    const double total = CategorySummaryTotal(entries);
    EXPECT_DOUBLE_EQ(total, 60);

    // Ascending by code puts category 1 first while it keeps its number 2. Its share is 20/60 =
    // 33,33 % and category 3's is 40/60 = 66,67 %.
    SortCategorySummary(entries, 1, SummaryOrderCode, true);
    GridData grid(5, 2);
    FillCategorySummaryGrid(entries, 1, total, 12, grid);
    EXPECT_EQ(Row(grid, 0), (QStringList{"N.", "Cat", "Descrizione", "  %", "Importo"}));
    EXPECT_EQ(Row(grid, 1), (QStringList{"2", "1", "Scavi", "33,33", "20,00"}));
    EXPECT_EQ(Row(grid, 2), (QStringList{"1", "3", "Murature portanti", "66,67", "40,00"}));
    // The row after the last entry carries only the next number, 3, with every other cell blank.
    EXPECT_EQ(Row(grid, 3), (QStringList{"3", "", "", "", ""}));
    // The entry keeps the code of the line that opened it.
    EXPECT_EQ(entries[1].Code, 1003000u);

    // Descending by amount puts category 3 (40) ahead of category 1 (20).
    SortCategorySummary(entries, 1, SummaryOrderAmount, false);
    EXPECT_EQ(CategorySummaryKey(entries[0], 1), 3);
    SortCategorySummary(entries, 1, SummaryOrderDescription, true);
    EXPECT_EQ(CategorySummaryKey(entries[0], 1), 3);          // "MURATURE" before "SCAVI"
    SortCategorySummary(entries, 1, SummaryOrderNone, false); // always ascending
    EXPECT_EQ(entries[0].OrderNumber, 1);

    // By works body the line without one is left out; by sub-category it counts under 0.
    CategorySummaryList bodies;
    // At level 0 the body-0 line (20) has no entry, leaving bodies 1 (10) and 2 (30) for a total
    // of 40.
    AccumulateSummaryLines(bodies, lines.Head, 0, 12);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_DOUBLE_EQ(CategorySummaryTotal(bodies), 40);
    CategorySummaryList subs;
    // At level 2 the lines with sub 0 (10 + 20) make 30 under key 0, and the sub-4 line makes
    // another 30 entry.
    AccumulateSummaryLines(subs, lines.Head, 2, 12);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(CategorySummaryKey(subs[0], 2), 0);
    EXPECT_DOUBLE_EQ(subs[0].Amount, 30);
}

TEST_F(CategorySummaryTest, AmountsAreRoundedAndShownByTheAmountCode)
{
    // Amounts: 2 × 10,1275 = 20,255 and 0,333, both in category 1 of body 1; 3 × 1,111 = 3,333 in
    // category 3 of body 2.
    Add(1, 1, 0, 2, 10.1275);
    Add(1, 1, 0, 1, 0.333);
    Add(2, 3, 0, 3, 1.111);
    SaveAsBill();
    bool checked = false;
    // Queued before ShowCategorySummary: the action runs once the modal dialog is up, and the flag
    // "checked" proves it did run.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm23*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Riepilogo Categorie - ") + DisplayPath(bill.path));
        // A summary opens at index 1, the category level.
        EXPECT_EQ(form->RadioGroup1->ItemIndex(), 1);
        // 20,255 -> 20,26 and 0,333 -> 0,33; 3,333 -> 3,33: the total is 23,92.
        EXPECT_EQ(Row(form->StringGrid1->Data(), 1), (QStringList{"1", "1", "Scavi", "86,08", "20,59"}));
        EXPECT_EQ(Row(form->StringGrid1->Data(), 2), (QStringList{"2", "3", "Murature portanti", "13,92", "3,33"}));
        EXPECT_EQ(form->Label4->text(), "23,92");
        EXPECT_TRUE(form->Button3n->isHidden()); // the table's buttons belong to the works bodies
        // Switching to works bodies retitles the window and regroups: body 1 holds both category-1
        // lines, so its row repeats 20,59 under "Strutture".
        form->RadioGroup1->SetItemIndex(0);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Riepilogo Corpi d'opera - ") + DisplayPath(bill.path));
        EXPECT_EQ(Row(form->StringGrid1->Data(), 1), (QStringList{"1", "1", "Strutture", "86,08", "20,59"}));
        EXPECT_TRUE(form->Button2n->isVisibleTo(form));
        checked = true;
        form->BitBtn2n->click();
    });
    ShowCategorySummary(bill, false, 0, true);
    EXPECT_TRUE(checked);
    // The lines read for the dialog are released when it closes, and AllowExpressions is back to
    // false.
    EXPECT_EQ(bill.lines.Head, nullptr); // freed on closing
    EXPECT_FALSE(AllowExpressions);
}

TEST_F(CategorySummaryTest, RetypedPercentagesAndAmountsRecalculate)
{
    // Category 1 holds 150 and category 3 holds 50; the total is 200, split 75 % and 25 %.
    Add(0, 1, 0, 1, 150);
    Add(0, 3, 0, 1, 50);
    SaveAsBill();
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm23*>(dialog);
        ASSERT_NE(form, nullptr);
        StringGrid* grid = form->StringGrid1;
        // CheckBox2 makes a typed percentage recompute at once, so the recalculation button
        // Button4n is hidden while it is checked.
        form->CheckBox2->setChecked(true);
        EXPECT_TRUE(form->Button4n->isHidden());
        // 50 per cent of the total before the change (200) is 100.
        TypeInCell(grid, 3, 1, QStringLiteral("50"));
        // Row 1 becomes 100; the new total of 150 gives 100/150 = 66,67 % and 50/150 = 33,33 %.
        EXPECT_EQ(Row(grid->Data(), 1), (QStringList{"1", "1", "Scavi", "66,67", "100,00"}));
        EXPECT_EQ(Row(grid->Data(), 2), (QStringList{"2", "3", "Murature portanti", "33,33", "50,00"}));
        EXPECT_EQ(form->Label4->text(), "150,00");
        // A typed formula for an amount, then the button recalculates.
        form->CheckBox2->setChecked(false);
        EXPECT_FALSE(form->Button4n->isHidden());
        // The formula gives 50,5. With automatic recalculation off, the total waits for Button4n;
        // after it the total is 150,5 and 50,5/150,5 = 33,55 %.
        TypeInCell(grid, 4, 2, QStringLiteral("2*25+0,5"));
        EXPECT_EQ(form->Label4->text(), "150,00");
        form->Button4n->click();
        EXPECT_EQ(Row(grid->Data(), 2), (QStringList{"2", "3", "Murature portanti", "33,55", "50,50"}));
        EXPECT_EQ(form->Label4->text(), "150,50");
        // "+" copies the amount above; an unreadable amount counts 0 and is reported once.
        TypeInCell(grid, 4, 2, QStringLiteral("+"));
        form->Button4n->click();
        EXPECT_EQ(form->Label4->text(), "200,00");
        DialogHook::ClearMessages();
        // Set directly rather than typed, so the unreadable text is met only on recalculation: row
        // 1 counts 0, the total is row 2's 100, and the error appears once.
        grid->SetCells(4, 1, QStringLiteral("dieci"));
        form->Button4n->click();
        EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: Dati numerici errati"});
        EXPECT_EQ(form->Label4->text(), "100,00");
        // The amount order puts the larger entry first, whatever its number.
        form->RadioGroup2->SetItemIndex(SummaryOrderAmount);
        form->CheckBox1->setChecked(false);
        // A whole percentage is shown without decimals: "100", not "100,00". Entry 2 leads because
        // it holds all 100 while row 1 holds 0.
        EXPECT_EQ(Row(grid->Data(), 1), (QStringList{"2", "3", "Murature portanti", "100", "100,00"}));
        form->RadioGroup2->SetItemIndex(SummaryOrderNone);
        // With no order chosen the direction box is hidden and rows return to number order, entry
        // 1 first.
        EXPECT_TRUE(form->CheckBox1->isHidden());
        EXPECT_EQ(grid->Cells(0, 1), "1");
        form->reject();
    });
    ShowCategorySummary(bill, false, 0, true);
}

// Only the retyped percentage changes an amount; the others keep theirs to the cent, and so does
// what "Salva Tab." takes from the grid afterwards.
TEST_F(CategorySummaryTest, RecalculationFromPercentagesChangesOnlyTheRetypedRows)
{
    // Each case retypes one percentage of three entries worth 100 each (total 300), then checks
    // the three amounts. It then refills the grid and takes the amounts again without percentages,
    // as "Salva Tab." does.
    const struct
    {
        int row;
        QString percent;
        double amounts[3];
    } cases[] = {
        {1, "50", {150, 100, 100}},    // 50 % of the total before the change (300)
        {2, "33,33", {100, 100, 100}}, // typed as shown: nothing moves
        {3, "33,3", {100, 100, 99.9}}, // retyped: recomputed
        {2, "10*2", {100, 60, 100}},   // a formula
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.percent.toStdString());
        CategorySummaryList entries(3);
        for (int i = 0; i < 3; ++i)
            entries[size_t(i)] = {i + 1, uint32_t(1000000 * (i + 1)), 100, 0, {}};
        GridData grid(5, 2);
        FillCategorySummaryGrid(entries, 1, 300, 12, grid);
        EXPECT_EQ(grid.Cells(SummaryPercentCol, 1), "33,33");
        grid.SetCells(SummaryPercentCol, k.row, k.percent);
        // Expressions are allowed only around the read, so that "10*2" is evaluated: 20 % of 300 =
        // 60.
        AllowExpressions = true;
        // True takes amounts from the percentage column. A row whose text still reads "33,33"
        // keeps its 100, while "33,3" is recomputed to 99,9.
        EXPECT_TRUE(TakeSummaryGridAmounts(entries, grid, true, 300, 12));
        AllowExpressions = false;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(entries[size_t(i)].Amount, k.amounts[i]) << "row " << i + 1;

        const double total = CategorySummaryTotal(entries);
        FillCategorySummaryGrid(entries, 1, total, 12, grid);
        // False takes the amount column, which after refilling shows each amount to the cent, so
        // the amounts stay as they are.
        EXPECT_TRUE(TakeSummaryGridAmounts(entries, grid, false, total, 12));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(entries[size_t(i)].Amount, k.amounts[i]) << "row " << i + 1 << " after saving";
    }
}

TEST_F(CategorySummaryTest, WorksBodyTableSavedAndReadBackInItsOrder)
{
    // Body 2 holds 70 and body 1 holds 30.
    Add(2, 1, 0, 1, 70);
    Add(1, 1, 0, 1, 30);
    SaveAsBill();
    // A missing table opens initialised from the names, in table mode.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm23*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Tabella Corpi d'Opera - ") + DisplayPath(bill.path));
        EXPECT_TRUE(form->RadioGroup1->isHidden());
        EXPECT_TRUE(form->Button2n->isHidden());
        EXPECT_EQ(form->Button3n->text(), "Aggiorna");
        EXPECT_EQ(form->Button3n->toolTip(), QString::fromUtf8("Aggiorna la tabella dei Corpi d\u2019opera"));
        EXPECT_EQ(Row(form->StringGrid1->Data(), 1), (QStringList{"1", "1", "Strutture", "0", "0,00"}));
        EXPECT_EQ(Row(form->StringGrid1->Data(), 2), (QStringList{"2", "2", "Finiture", "0", "0,00"}));
        // "1.000" uses the dot as thousands separator and is read as 1000, as is "3000".
        form->StringGrid1->SetCells(4, 1, QStringLiteral("1.000"));
        form->StringGrid1->SetCells(4, 2, QStringLiteral("3000"));
        DialogHook::ClearMessages();
        form->Button1n->click(); // no question in table mode
        EXPECT_TRUE(DialogHook::Messages().isEmpty());
        form->reject();
    });
    ShowCategorySummary(bill, true, 0, true);
    // The saved table keeps each row's amount and its key.
    ASSERT_TRUE(LoadWorksBodyTable(bill.path));
    EXPECT_DOUBLE_EQ(WorksBodyTable[1].Amount, 1000);
    EXPECT_EQ(WorksBodyTable[1].Key, 1);
    EXPECT_DOUBLE_EQ(WorksBodyTable[2].Amount, 3000);
    EXPECT_EQ(WorksBodyTable[2].Key, 2);

    // Reopened, the table shows the saved amounts; "Visualizza" of the summary shows the same.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm23*>(dialog);
        // The saved amounts reappear: 1000 of 4000 is 25 % and 3000 is 75 %.
        EXPECT_EQ(Row(form->StringGrid1->Data(), 1), (QStringList{"1", "1", "Strutture", "25", "1.000,00"}));
        EXPECT_EQ(Row(form->StringGrid1->Data(), 2), (QStringList{"2", "2", "Finiture", "75", "3.000,00"}));
        EXPECT_EQ(form->Label4->text(), "4.000,00");
        form->reject();
    });
    ShowCategorySummary(bill, true, 0, true);
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm23*>(dialog);
        // At works-body level the summary shows body 1's amount from the lines, 30,00. Button2n
        // then switches the same window to the saved table.
        form->RadioGroup1->SetItemIndex(0);
        EXPECT_EQ(form->StringGrid1->Cells(4, 1), "30,00");
        EXPECT_TRUE(form->Button2n->isEnabled());
        form->Button2n->click();
        EXPECT_EQ(form->Level(), SummaryWorksBodyTable);
        EXPECT_EQ(form->StringGrid1->Cells(4, 1), "1.000,00");
        // Saving from the summary asks first; a no keeps the file.
        form->StringGrid1->SetCells(4, 1, QStringLiteral("5"));
        // The queued No answers the question asked before saving from the summary, so the table
        // file keeps 1000.
        DialogHook::QueueAnswer(AnswerNo);
        form->Button1n->click();
        form->reject();
    });
    ShowCategorySummary(bill, false, 0, true);
    ASSERT_TRUE(LoadWorksBodyTable(bill.path));
    EXPECT_DOUBLE_EQ(WorksBodyTable[1].Amount, 1000);
}

// The works-body table shows its amounts rounded by the amount code and saves only what was typed:
// "Salva Tab." with nothing typed leaves the table's file byte for byte; an amount typed is the
// amount typed, the other keeping its decimals.
TEST_F(CategorySummaryTest, TableAmountsLeftAloneAreSavedWhole)
{
    Add(1, 1, 0, 1, 30);
    SaveAsBill();
    ClearWorksBodyTable();
    // Amounts with a third decimal, so rounding on screen and keeping them whole on save can be
    // told apart.
    WorksBodyTable[1] = {1000.004, 1};
    WorksBodyTable[2] = {2999.996, 2};
    ASSERT_TRUE(SaveWorksBodyTable(bill.path));
    // The file's bytes are kept to compare with what a save leaves behind.
    const QByteArray file = ReadWholeFile(WorksBodyTablePath(bill.path));
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "an amount typed" : "nothing typed");
        DialogHook::QueueModalAction([typed](QDialog* dialog) {
            auto* form = qobject_cast<TForm23*>(dialog);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->StringGrid1->Cells(4, 2), "3.000,00");
            if (typed)
                TypeInCell(form->StringGrid1, 4, 2, QStringLiteral("3000"));
            PressAt(form->Button1n, form->Button1n->rect().center()); // "Salva Tab."
            form->reject();
        });
        ShowCategorySummary(bill, true, 0, true);
        if (!typed) {
            // Nothing was typed, so the save leaves the file byte for byte, including 2999,996,
            // even though the grid showed 3.000,00.
            EXPECT_EQ(ReadWholeFile(WorksBodyTablePath(bill.path)), file);
            continue;
        }
        ASSERT_TRUE(LoadWorksBodyTable(bill.path));
        // Only the typed row changes to 3000; row 1 keeps its 1000,004.
        EXPECT_EQ(WorksBodyTable[1].Amount, 1000.004);
        EXPECT_EQ(WorksBodyTable[2].Amount, 3000);
    }
}

// The table is its own document's: never that of another whose name differs only by case, nor that
// of the name before a dot. "Salva Tab." writes the document's own and leaves the other's as it was.
TEST_F(CategorySummaryTest, TheWorksBodyTableIsItsOwnDocumentsAndNoOthers)
{
    Add(1, 1, 0, 1, 30);
    const struct
    {
        const char* name;
        const char* shown; // the book whose table opens
        const char* other; // a book beside it, with a table
    } cases[] = {
        {"a book beside another of other case", "Altro", "altro"},
        {"a book whose name has a dot", "Ponte.2024", "Ponte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = programFolder.FilePath(c.shown);
        const QString other = programFolder.FilePath(c.other);
        // Each its own file: a save of one would reach the other, whose name differs only by case.
        for (const QString& book : {shown, other}) {
            // Both books get their own line file, so each can open on its own.
            QFile file(book + ".L6d");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(LineFileBytes(lines.Head, 0, 24, 12, 10, false, QString()));
        }
        WorksBodyTable = {};
        WorksBodyTable[1] = {900, 1};
        // Only the other book has a table, with 900 under key 1.
        ASSERT_TRUE(SaveWorksBodyTable(other));
        const QByteArray othersTable = ReadWholeFile(other + ".TbC");
        LineDocument document(false);
        document.path = shown;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* form = qobject_cast<TForm23*>(dialog);
            ASSERT_NE(form, nullptr);
            // No table of its own: initialised from the names.
            EXPECT_EQ(Row(form->StringGrid1->Data(), 1), (QStringList{"1", "1", "Strutture", "0", "0,00"}));
            form->StringGrid1->SetCells(4, 1, QStringLiteral("500"));
            PressAt(form->Button1n, form->Button1n->rect().center()); // "Salva Tab."
            form->reject();
        });
        // The shown book has no ".TbC" of its own, so its grid starts from the names with zero
        // amounts, not from the other's 900.
        ShowCategorySummary(document, true, 0, false);
        EXPECT_EQ(ReadWholeFile(other + ".TbC"), othersTable);
        ASSERT_TRUE(LoadWorksBodyTable(shown));
        EXPECT_DOUBLE_EQ(WorksBodyTable[1].Amount, 500);
        // The save made the shown book's own ".TbC" and left the other's bytes unchanged.
        EXPECT_TRUE(QFileInfo::exists(shown + ".TbC"));
    }
}

TEST_F(CategorySummaryTest, ChartFileLineByLine)
{
    // A name with extra spaces, to show how it is cut and trimmed for the chart.
    CategoryLists[1][7] = QStringLiteral("  Opere in  cemento armato  ");
    Add(0, 7, 0, 1, 1234.5);
    Add(0, 9, 0, 2, 10); // no name
    Add(0, 1, 0, 1, 0.4);
    SaveAsBill();
    // Written again so that the new category-7 name is in the file too.
    ASSERT_TRUE(WriteCategoryListsFile(false, 0));
    auto chartLines = [] {
        QStringList lines;
        EXPECT_TRUE(ReadTextFileLines(ChartDataFilePath(), lines));
        return lines;
    };
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm23*>(dialog);
        // Ten characters turn the name into "Opere in". Category 9 has no name and is written as
        // "*". Rows come in code order: 1 (0,40), 7 (1.234,50) and 9 (2 × 10 = 20,00).
        form->SpinEdit1->setValue(10);
        ASSERT_TRUE(form->WriteChartData());
        const QString title = QStringLiteral("Riepilogo Categorie - ") + DisplayPath(bill.path);
        EXPECT_EQ(chartLines(), (QStringList{title, "Scavi", "0,40", "Opere in", "1.234,50", "*", "20,00"}));
        // Index 0 writes category codes in place of names, so the character count no longer
        // applies and its spin box is hidden.
        form->RadioGroup3->SetItemIndex(0);
        EXPECT_TRUE(form->SpinEdit1->isHidden());
        ASSERT_TRUE(form->WriteChartData());
        EXPECT_EQ(chartLines(), (QStringList{title, "1", "0,40", "7", "1.234,50", "9", "20,00"}));
        form->reject();
    });
    ShowCategorySummary(bill, false, 0, true);
    // The length chosen in the dialog is kept in the global after closing.
    EXPECT_EQ(SummaryDescriptionChars, 10);
    QFile file(ChartDataFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines in the chart file end with CR LF.
    EXPECT_TRUE(file.readAll().endsWith("20,00\r\n"));
}

TEST_F(CategorySummaryTest, ChartButtonsShowTheGridInTheBarAndPieCharts)
{
    // Category 1 holds 1234,5 and category 3 holds 20.
    Add(0, 1, 0, 1, 1234.5);
    Add(0, 3, 0, 2, 10);
    SaveAsBill();
    QStringList shown;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm23*>(dialog);
        ASSERT_NE(form, nullptr);
        for (QPushButton* button : {form->BitBtn5n, form->BitBtn6n}) {
            EXPECT_TRUE(button->isEnabled());
            // Queued inside the outer action: each button opens its chart modally, and this inner
            // action reads it and closes it.
            DialogHook::QueueModalAction([&](QDialog* chart) {
                auto* window = qobject_cast<ChartWindow*>(chart);
                ASSERT_NE(window, nullptr);
                shown << window->objectName() + ": " + window->ChartTitle();
                for (const ChartPoint& point : window->Points())
                    shown << point.Label + " " + QString::number(point.Value);
                window->ButtonChiudi->click();
            });
            button->click();
        }
        form->reject();
    });
    ShowCategorySummary(bill, false, 0, true);
    const QString title = QStringLiteral("Riepilogo Categorie - ") + DisplayPath(bill.path);
    // The amounts as the grid shows them, read back as whole units.
    EXPECT_EQ(shown, (QStringList{"TFormGbar: " + title, "Scavi 1235", "Murature portan 20", "TFormGcir: " + title,
                                  "Scavi 1235", "Murature portan 20"}));
}

TEST_F(CategorySummaryTest, PrintOfTheShownRowsWithTheTotalAsFooter)
{
    // Body 1 holds 10 and body 2 holds 5, a total of 15.
    Add(1, 1, 0, 1, 10);
    Add(2, 1, 0, 1, 5);
    book.path = programFolder.FilePath(QStringLiteral("libretto"));
    ASSERT_TRUE(WriteLineFile(book.path + QStringLiteral(".L6d"), lines.Head, 0, 24, 12, 10, false, QString()));
    GridReportModeFlags = QString(30, QLatin1Char('S'));
    QList<GraphicGridReportRequest> printed;
    // The print request is recorded instead of being printed.
    SetGraphicGridReportPass([&](const GraphicGridReportRequest& request) { printed << request; });
    QString footer;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm23*>(dialog);
        form->RadioGroup1->SetItemIndex(0);
        footer = form->PrintFooter();
        form->BitBtn1n->click();
        form->reject();
    });
    ShowCategorySummary(book, false, 0, false);
    EXPECT_EQ(footer, "Totale 15,00");
    ASSERT_EQ(printed.size(), 1);
    // The last printed row is 2, the two data rows, so the blank numbered row after them is not
    // printed.
    EXPECT_EQ(printed[0].lastRow, 2);
    EXPECT_EQ(printed[0].title, QStringLiteral("Riepilogo Corpi d'opera - ") + DisplayPath(book.path));
    // The book's lines are freed on closing, as the bill's are.
    EXPECT_EQ(book.lines.Head, nullptr);
}

// A figure typed into the works-body table and left however the hand leaves it is what Enter makes
// of it, on the screen, in "Stampa" and in the saved table: "+" takes the amount above; with
// "Ricalcola %" a percentage recomputes its amount and the total.
TEST_F(CategorySummaryTest, AFigureLeftWithoutEnterIsShownPrintedAndSavedAsWithEnter)
{
    // The saved table of 100 and 300 replaces these amounts: it totals 400, split 25 % and 75 %.
    Add(1, 1, 0, 1, 10);
    Add(2, 1, 0, 1, 5);
    SaveAsBill();
    GridReportModeFlags = QString(30, QLatin1Char('S'));
    struct Outcome
    {
        QStringList shown, printed, saved;
    };
    const auto rows = [](const GridData& grid) {
        return QStringList{grid.Cells(SummaryPercentCol, 1), grid.Cells(SummaryAmountCol, 1),
                           grid.Cells(SummaryPercentCol, 2), grid.Cells(SummaryAmountCol, 2)};
    };
    QStringList printed;
    // Each print records rows 1 and 2 of the printed grid, followed by what NotesBuffer returns
    // after loading "2"; the expected value ends with the footer "Totale …".
    SetGraphicGridReportPass([&](const GraphicGridReportRequest& request) {
        LoadNotesBuffer(QStringLiteral("2"));
        printed = rows(*request.grid) + NotesBuffer();
    });
    // The table as saved before: 100,00 and 300,00.
    const auto saveTable = [&] {
        WorksBodyTable = {};
        WorksBodyTable[1] = {100, 1};
        WorksBodyTable[2] = {300, 2};
        ASSERT_TRUE(SaveWorksBodyTable(bill.path));
    };
    const auto savedTable = [&] {
        EXPECT_TRUE(LoadWorksBodyTable(bill.path));
        return QStringList{QString::number(WorksBodyTable[1].Amount), QString::number(WorksBodyTable[2].Amount)};
    };
    const struct
    {
        const char* name;
        bool recalculate;
        int col, row;
        const char* typed;
        Outcome enter;
    } cases[] = {
        {"\"+\" into row 2's amount",
         false,
         SummaryAmountCol,
         2,
         "+",
         {{"25", "100,00", "75", "100,00"}, {"25", "100,00", "75", "100,00", "", "Totale 400,00"}, {"100", "100"}}},
        {"50 into row 1's % with automatic recalculation",
         true,
         SummaryPercentCol,
         1,
         "50",
         {{"40", "200,00", "60", "300,00"}, {"40", "200,00", "60", "300,00", "", "Totale 500,00"}, {"200", "300"}}},
    };
    for (const auto& c : cases) {
        for (CellLeaving how : EveryCellLeaving) {
            for (bool saveFirst : {false, true}) {
                // Saving before printing is tried only when the cell is left by the command
                // itself.
                if (saveFirst && how != CellLeaving::ByTheCommand)
                    continue;
                SCOPED_TRACE(std::string(c.name) + ", left by " + CellLeavingName(how) +
                             (saveFirst ? ", then saved first" : ""));
                DialogHook::ClearMessages();
                saveTable();
                printed.clear();
                Outcome got;
                DialogHook::QueueModalAction([&](QDialog* dialog) {
                    auto* form = qobject_cast<TForm23*>(dialog);
                    ASSERT_NE(form, nullptr);
                    // Pressed only when its state differs from the case, since pressing toggles
                    // it.
                    if (form->CheckBox2->isChecked() != c.recalculate)
                        PressCheckBox(form->CheckBox2);
                    ASSERT_EQ(rows(form->StringGrid1->Data()), (QStringList{"25", "100,00", "75", "300,00"}));
                    TypeInCellAndLeave(form->StringGrid1, c.col, c.row, QString::fromLatin1(c.typed), how, 3 - c.row,
                                       form->Label4);
                    // When the cell is left by the command, the screen is not compared; the
                    // outcome is checked only in the print and the saved table.
                    if (how != CellLeaving::ByTheCommand)
                        got.shown = rows(form->StringGrid1->Data());
                    if (saveFirst)
                        PressAt(form->Button1n, form->Button1n->rect().center()); // "Salva Tab."
                    PressAt(form->BitBtn1n, form->BitBtn1n->rect().center());     // "Stampa"
                    got.printed = printed;
                    if (!saveFirst)
                        PressAt(form->Button1n, form->Button1n->rect().center());
                    form->reject();
                });
                ShowCategorySummary(bill, true, 0, true);
                if (how != CellLeaving::ByTheCommand) {
                    EXPECT_EQ(got.shown, c.enter.shown);
                }
                EXPECT_EQ(got.printed, c.enter.printed);
                EXPECT_EQ(savedTable(), c.enter.saved);
                // None of the ways of leaving the cell may raise an error message.
                EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();
            }
        }
    }
}

} // namespace
