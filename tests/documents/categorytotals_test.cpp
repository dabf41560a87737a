/*
 * Tests category totals: amounts summed by works body, category and sub-category, built either
 * from a bill's measurement lines or row by row from editor fields. Each level is laid out in a
 * grid, with the key, name, percentage and amount in columns 1 to 4 and row numbers in column 0,
 * and is shown in a tabbed window that can print. Each test starts a TCategoryTotals with
 * ResetCategoryTotals or CategoryTotalsOfLines and fills it through the add functions. It then
 * checks the level rows, the lump-sum and measured totals and the grid from
 * FillCategoryTotalsGrid. Category names, the report callback and the report flags are globals, so
 * the fixture clears them around every test.
 */
#include "documents/categorytotals.h"

#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/categorytotalswindow.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/stringgrid.h"
#include "pricelist/categories.h"
#include "reports/gridreport.h"
#include "support/programfolder.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Fixture on a program folder that starts each test with no category names and an empty line list,
// and frees both afterwards, so nothing from one test reaches the next.
class CategoryTotalsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        PercentCode = 10;
        // The expected amounts use a dot for thousands and a comma for decimals, as in 1.013,70,
        // which needs the space separator turned off.
        SpaceThousandsSeparator = false;
        ClearCategoryLists();
        lines = MeasurementLineList();
    }
    void TearDown() override
    {
        // Lines appended through Add stay on this list from head to tail until they are freed
        // here.
        FreeLineList(lines.Head, lines.Tail);
        ClearCategoryLists();
        // The tests install report callbacks that capture their own locals by reference; clearing
        // the callback keeps a later print from reaching a finished test's variables.
        SetGraphicGridReportPass(nullptr);
        GridReportModeFlags.clear();
    }
    MeasurementLine* Add(int number, int worksBody, int category, int sub, double quantity, double price, bool lumpSum)
    {
        MeasurementLine* line = AppendLine(lines.Head, lines.Tail);
        line->ItemNumber = number;
        // Packs the three levels into one code: works body times a million, plus category times a
        // thousand, plus sub-category. Add(1, 1, 2, 3, ...) stores 1002003, so category and
        // sub-category each fit 0 to 999 without spilling into the level above.
        line->CategoryCode = uint32_t(worksBody * 1000000 + category * 1000 + sub);
        line->Quantity = quantity;
        line->UnitPrice = price;
        line->LumpSum = lumpSum ? 1 : 0;
        return line;
    }
    // A bill of several works bodies, categories and sub-categories, with a line without any
    // category, a deduction (negative quantity), a blank line and a line of quantity zero.
    void ExampleBill()
    {
        Add(1, 1, 2, 3, 3, 1.111, false);     // 3.333 -> 3,33
        Add(2, 1, 2, 4, 2.5, 40.268, false);  // 100,67
        Add(3, 2, 2, 0, -4, 25.5, true);      // -102,00
        Add(4, 0, 0, 0, 7, 3.14159, false);   // 21.99113 -> 21,99
        Add(5, 2, 5, 3, 1, 1000, true);       // 1.000,00
        Add(0, 3, 3, 3, 5, 5, false);         // blank: no number, code or comment
        Add(6, 1, 2, 3, 1.333, 7.777, false); // 10.366741 -> 10,37
        Add(7, 1, 1, 1, 0, 50, false);        // amount 0
    }
    // Reads only columns 1 to 4, leaving out column 0, which holds the row number.
    static QStringList Row(const GridData& grid, int row)
    {
        QStringList cells;
        for (int col = 1; col <= 4; ++col)
            cells << grid.Cells(col, row);
        return cells;
    }
    MeasurementLineList lines;
};

TEST_F(CategoryTotalsTest, BillLinesToTheCent)
{
    ExampleBill();
    // 12 is the amount code that rounds each partial sum. As the expected rows show, keys keep the
    // order in which they first appear among the lines.
    const TCategoryTotals totals = CategoryTotalsOfLines(lines.Head, 12);
    EXPECT_FALSE(totals.Error);
    EXPECT_NEAR(totals.LumpSumTotal, 898, 1e-9);
    EXPECT_NEAR(totals.MeasuredTotal, 136.36, 1e-9);

    struct Expected
    {
        int level;
        QList<QPair<QString, double>> rows;
        double total;
    };
    // Traced sums: works body 1 is 3.33 + 100.67 + 10.37 + 0 = 114.37; category 2 is 3.33 + 100.67
    // - 102 + 10.37 = 12.37; sub-category 3 is 3.33 + 1000 + 10.37 = 1013.70. Keys met only on the
    // zero-amount line (category 1, sub-category 1) get no row. Key 0 shows at the category levels
    // but not among works bodies.
    const Expected expected[] = {
        {CategoryTotalsWorksBodies, {{"1", 114.37}, {"2", 898}}, 1012.37}, // the line without category adds nothing
        {CategoryTotalsCategories, {{"2", 12.37}, {"0", 21.99}, {"5", 1000}}, 1034.36},
        {CategoryTotalsSubCategories, {{"3", 1013.70}, {"4", 100.67}, {"0", -80.01}}, 1034.36},
    };
    for (const Expected& e : expected) {
        const auto& rows = totals.Levels[e.level];
        ASSERT_EQ(rows.size(), e.rows.size()) << e.level;
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].Key, e.rows[i].first) << e.level;
            EXPECT_NEAR(rows[i].Amount, e.rows[i].second, 1e-9) << e.level << " " << i;
        }
        // The level total is the sum of that level's rows. It is 1012.37 for works bodies, without
        // the line that has no works body, against 1034.36 for the other two levels.
        EXPECT_NEAR(CategoryTotalsLevelTotal(totals, e.level), e.total, 1e-9);
    }

    // Each percentage is the amount over the level total, and a zero fraction is dropped. 1013.70
    // / 1034.36 rounds to 98.00 and shows as 98; 100.67 / 1034.36 shows as 9,73; -80.01 / 1034.36
    // shows as -7,74.
    GridData grid(5, CategoryTotalsGridRows);
    FillCategoryTotalsGrid(totals, CategoryTotalsSubCategories, grid);
    EXPECT_EQ(Row(grid, 1), (QStringList{"3", "", "98", "1.013,70"}));
    EXPECT_EQ(Row(grid, 2), (QStringList{"4", "", "9,73", "100,67"}));
    EXPECT_EQ(Row(grid, 3), (QStringList{"0", "", "-7,74", "-80,01"}));
    EXPECT_EQ(Row(grid, 4), (QStringList{"", "-------- Totale", "100", "1.034,36"}));
    // The row after the total is left empty, and column 0 keeps numbering rows of the window's
    // grid down to row 181.
    EXPECT_EQ(Row(grid, 5), (QStringList{"", "", "", ""}));
    EXPECT_EQ(grid.Cells(0, 181), QStringLiteral("181"));
}

TEST_F(CategoryTotalsTest, EditorRowsKeysAndLumpSums)
{
    // Names at the works-body level come from CategoryLists[0], looked up by the numeric key.
    CategoryLists[0][1] = QStringLiteral("Fabbricato A");
    CategoryLists[0][2] = QStringLiteral("Fabbricato B");
    TCategoryTotals totals;
    // Empties every level and both totals, and sets the amount code used by later adds.
    ResetCategoryTotals(totals, 12);
    // Keys compare as numbers: "01", "1" and " 1" are one works body.
    AddCategoryTotalsRow(totals, "Si", "1", "", "", 100);
    AddCategoryTotalsRow(totals, "No", "01", " ", "7", 50);
    AddCategoryTotalsRow(totals, "", "2", "003", "", 30);
    AddCategoryTotalsRow(totals, "s", " 1 ", "3", "", 0); // zero: no grid, still a lump sum
    AddCategoryTotalsRow(totals, " S", "", "", "", 5);    // blank works body: not in the first grid
    // Only "Si" and "s" start with S in either case, and "s" brings 0, so lump sums total 100. The
    // measured rows give 50 + 30 + 0 + 5 = 85.
    EXPECT_NEAR(totals.LumpSumTotal, 100, 1e-9);          // " S" does not begin with "S"
    EXPECT_NEAR(totals.MeasuredTotal, 85, 1e-9);

    GridData grid(5, CategoryTotalsGridRows);
    // "1", "01" and " 1 " merge into 100 + 50 + 0 = 150, and "2" has 30, so 150 / 180 is 83,33%.
    // The blank key's 5 is left out of this level and of its total.
    FillCategoryTotalsGrid(totals, CategoryTotalsWorksBodies, grid);
    EXPECT_EQ(Row(grid, 1), (QStringList{"1", "Fabbricato A", "83,33", "150,00"}));
    EXPECT_EQ(Row(grid, 2), (QStringList{"2", "Fabbricato B", "16,67", "30,00"}));
    EXPECT_EQ(Row(grid, 3), (QStringList{"", "-------- Totale", "100", "180,00"}));
    FillCategoryTotalsGrid(totals, CategoryTotalsCategories, grid);
    // At the category level blank keys count as 0: 100 + 50 + 5 = 155 of 185, or 83,78%. "003" and
    // "3" merge into 3.
    EXPECT_EQ(Row(grid, 1), (QStringList{"0", "", "83,78", "155,00"}));
    EXPECT_EQ(Row(grid, 2), (QStringList{"3", "", "16,22", "30,00"}));
    FillCategoryTotalsGrid(totals, CategoryTotalsSubCategories, grid);
    // Blank sub-categories give 100 + 30 + 0 + 5 = 135 under key 0, and "7" gives 50, so 135 / 185
    // is 72,97%.
    EXPECT_EQ(Row(grid, 1), (QStringList{"0", "", "72,97", "135,00"}));
    EXPECT_EQ(Row(grid, 2), (QStringList{"7", "", "27,03", "50,00"}));

    // A sum that comes back to zero keeps its row with an empty amount.
    AddCategoryAmount(totals, CategoryTotalsWorksBodies, "2", -30);
    FillCategoryTotalsGrid(totals, CategoryTotalsWorksBodies, grid);
    EXPECT_EQ(Row(grid, 2), (QStringList{"2", "Fabbricato B", "0", ""}));
    // The level total falls by the same 30, from 180,00 to 150,00.
    EXPECT_EQ(Row(grid, 3), (QStringList{"", "-------- Totale", "100", "150,00"}));

    // Each partial sum is rounded by the amount code.
    ResetCategoryTotals(totals, 12);
    AddCategoryAmount(totals, CategoryTotalsCategories, "1", 0.004);
    AddCategoryAmount(totals, CategoryTotalsCategories, "1", 0.004);
    // Summed first and rounded once, 0.008 would give 0,01. Rounding each partial sum turns 0.004
    // into 0 twice, so the row ends at 0.
    EXPECT_DOUBLE_EQ(totals.Levels[1][0].Amount, 0.0);
    // A key that is not a number stays as written; a numeric key loses its leading zeros.
    EXPECT_EQ(CategoryTotalsKey("abc"), QStringLiteral("abc"));
    EXPECT_EQ(CategoryTotalsKey("007"), QStringLiteral("7"));
}

TEST_F(CategoryTotalsTest, EveryKeyKeepsItsRowBeyondTheGrid)
{
    // More distinct keys than the window's rows: none is dropped, the grid grows.
    TCategoryTotals totals;
    ResetCategoryTotals(totals, 12);
    for (int key = 1; key <= 200; ++key)
        AddCategoryAmount(totals, CategoryTotalsSubCategories, QString::number(key), 1);
    GridData grid(5, CategoryTotalsGridRows);
    FillCategoryTotalsGrid(totals, CategoryTotalsSubCategories, grid);
    // One header row, 200 key rows and the total row make 202.
    EXPECT_EQ(grid.RowCount(), 202);
    EXPECT_EQ(grid.Cells(1, 200), QStringLiteral("200"));
    EXPECT_EQ(grid.Cells(0, 201), QStringLiteral("201"));
    // Each key brings 1, so the total row, right after key 200, reads 200,00.
    EXPECT_EQ(Row(grid, 201), (QStringList{"", "-------- Totale", "100", "200,00"}));
    // A later, smaller use gives the window its usual rows back.
    ResetCategoryTotals(totals, 12);
    FillCategoryTotalsGrid(totals, CategoryTotalsSubCategories, grid);
    // With no keys only the total row is left. Its percentage still reads 100 on a zero total.
    EXPECT_EQ(grid.RowCount(), CategoryTotalsGridRows);
    EXPECT_EQ(Row(grid, 1), (QStringList{"", "-------- Totale", "100", "0,00"}));
}

TEST_F(CategoryTotalsTest, WindowShowsTabsLabelsAndPrints)
{
    CategoryLists[1][2] = QStringLiteral("Murature");
    // Reset and the Add functions fill the window's shared totals. Each editor row adds its amount
    // once to the lump-sum split and once to each of the three levels.
    TotalsByCategoryReset(12);
    const struct
    {
        const char* lump;
        const char* body;
        const char* cat;
        const char* sub;
        double amount;
    } rows[] = {{"S", "1", "2", "1", 1200}, {" ", "1", "02", "", 300.5}, {"", "", "4", "1", 99.5}};
    for (const auto& r : rows) {
        TotalsByCategoryAdd(r.lump, r.amount);
        TotalsAddWorksBody(r.body, r.amount);
        TotalsAddCategory(r.cat, r.amount);
        TotalsAddSubCategory(r.sub, r.amount);
    }
    GridReportModeFlags = QStringLiteral("SSSSSSSSS");
    GraphicGridReportRequest printed;
    QStringList footer;
    // The pass receives the request that the print button builds. Footer lines are read from notes
    // buffer 2 while that pass runs.
    SetGraphicGridReportPass([&](const GraphicGridReportRequest& request) {
        printed = request;
        LoadNotesBuffer(QStringLiteral("2"));
        footer = NotesBuffer();
    });
    bool checked = false;
    // Modal actions are taken in queue order by the next modal dialogs. This one checks the first
    // tab, then switches to the categories tab and prints from there, so the print takes that
    // tab's title and rows.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TFormTotCat*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form, TotalsByCategoryForm());
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Totali Corpi d'opera"));
        EXPECT_EQ(form->BitBtn1->toolTip(), QString::fromUtf8("Stampa Totali Corpi d'opera"));
        EXPECT_EQ(form->StringGrid1->Cells(1, 0), QStringLiteral("Corpi"));
        EXPECT_EQ(form->StringGrid1->Cells(4, 1), QStringLiteral("1.500,50"));
        EXPECT_EQ(form->StringGrid1->Cells(2, 2), QStringLiteral("-------- Totale"));
        EXPECT_EQ(form->Label4->text(), QStringLiteral("1.200,00"));
        EXPECT_EQ(form->Label5->text(), QStringLiteral("400,00"));
        EXPECT_EQ(form->Label6->text(), QStringLiteral("1.600,00"));

        // Changing the tab renames the window after the new tab.
        form->PageControl1->setCurrentIndex(1);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Totali Categorie"));
        EXPECT_EQ(form->StringGrid2->Cells(1, 0), QStringLiteral("Cat"));
        EXPECT_EQ(form->StringGrid2->Cells(1, 1), QStringLiteral("2"));
        EXPECT_EQ(form->StringGrid2->Cells(2, 1), QStringLiteral("Murature"));
        EXPECT_EQ(form->StringGrid2->Cells(3, 1), QStringLiteral("93,78")); // 1500,50 of 1600
        EXPECT_EQ(form->StringGrid2->Cells(4, 1), QStringLiteral("1.500,50"));
        form->BitBtn1->click();
        checked = true;
        form->BitBtn2->click();
    });
    TotalsByCategoryShow(true);
    ASSERT_TRUE(checked);
    EXPECT_EQ(printed.title, QStringLiteral("Totali Categorie"));
    EXPECT_EQ(printed.lastRow, 3); // two keys and the total
    EXPECT_TRUE(printed.textColumns.test(0) && printed.textColumns.test(1) && printed.textColumns.test(2));
    EXPECT_FALSE(printed.textColumns.test(3));
    EXPECT_EQ(printed.settingsName, QStringLiteral("Ds_09"));
    // The last three footer lines give lump sum, measured and overall total, each amount
    // right-aligned in 12 characters after fixed padding.
    ASSERT_EQ(footer.size(), 4);
    EXPECT_EQ(footer[1],
              QString(4, ' ') + QStringLiteral("Tolali:     lavori a corpo") + QStringLiteral("    1.200,00"));
    EXPECT_EQ(footer[2], QString(22, ' ') + QStringLiteral("a misura") + QStringLiteral("      400,00"));
    EXPECT_EQ(footer[3], QString(23, ' ') + QStringLiteral("sommano") + QStringLiteral("    1.600,00"));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    // The next use starts from the first tab with nothing left of the last one.
    TotalsByCategoryReset(12);
    // A NaN amount makes the window show an error box, which must be dismissed before the window
    // itself opens.
    TotalsByCategoryAdd("S", std::numeric_limits<double>::quiet_NaN());
    checked = false;
    DialogHook::QueueModalAction([](QDialog* box) { box->accept(); }); // the error, before the window
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TFormTotCat*>(dialog);
        ASSERT_NE(form, nullptr);
        // The window starts on tab 0 again, and the categories grid holds only its total row.
        EXPECT_EQ(form->PageControl1->currentIndex(), 0);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Totali Corpi d'opera"));
        EXPECT_EQ(form->StringGrid2->Cells(1, 1), QString());
        EXPECT_EQ(form->StringGrid2->Cells(2, 1), QStringLiteral("-------- Totale"));
        checked = true;
        form->BitBtn2->click();
    });
    TotalsByCategoryShow(false);
    EXPECT_TRUE(checked);
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{QStringLiteral("Errore: Dati numerici errati")});
    // Frees the window that TotalsByCategoryForm returns, so no form outlives the test.
    FreeTotalsByCategoryForm();
}

} // namespace
