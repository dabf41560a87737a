/*
 * Tests the bill report builders and their engine. Each test puts measurement lines into a
 * BillFixture and wraps them in a BillReportSource whose article lookup and category names are
 * stubs. It takes one report type's default settings with the decorations switched off, then runs
 * a builder into a BillReportEngine over a RecordingCanvas. Most checks compare the engine's rows,
 * dumped one string per row, against totals worked by hand. Others inspect recorded drawing
 * operations, preview bitmaps, or PDF text read back through qpdf and pdftotext. SettingsFor
 * writes the global ReportType and ReportSettings, and every test starts with scripted dialogs and
 * an empty message list.
 */
#include "documents/currentdocuments.h"
#include "reports/billreportbuilders.h"
#include "reports/billreportengine.h"

#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/billsummary.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "reports/pdfbox.h"
#include "reports/reportsettings.h"
#include "reports/sheetcanvas.h"
#include "support/programfolder.h"
#include "support/tools.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

namespace {

// A4 at 96 dpi; a short page makes page breaks come after a few rows.
constexpr int PageW = 794;
constexpr int PageH = 1123;

// One measurement line as aggregate fields in this order, so {1, 1, 2.5, 10} is order 1, item 1,
// quantity 2.5 at 10 euro. The category code is read in groups of three decimal digits: 1002001 is
// works body 1, category 2, sub-category 1, and 2000 is category 2 at level 1.
struct LineSpec
{
    int order;
    int number;
    double quantity;
    double price;
    uint32_t category = 0;
    bool lumpSum = false;
    QString comment = {};
};

// Owns a linked line list built in spec order through AppendLine and freed in the destructor.
// SourceFor copies the raw Head and Tail pointers, so the fixture must outlive every engine use of
// its source.
class BillFixture
{
public:
    explicit BillFixture(const std::vector<LineSpec>& specs)
    {
        for (const LineSpec& spec : specs) {
            MeasurementLine* line = AppendLine(list.Head, list.Tail);
            line->OrderNumber = spec.order;
            line->ItemNumber = spec.number;
            line->Quantity = spec.quantity;
            line->UnitPrice = spec.price;
            line->CategoryCode = spec.category;
            // The line stores the lump-sum flag as the integer 0 or 1.
            line->LumpSum = spec.lumpSum ? 1 : 0;
            // An empty comment leaves the line without one.
            if (!spec.comment.isEmpty())
                SetLineComment(*line, spec.comment);
        }
    }
    ~BillFixture() { FreeLineList(list.Head, list.Tail); }
    MeasurementLineList list;
};

// Stub article lookup that always succeeds, with code "A.n" and a single description piece
// "Articolo n". Odd numbers take m2 and even ones kg, which is why article 1 closes with "Sommano
// m2" and article 2 with "Sommano kg".
BillArticleInfo Article(int number)
{
    BillArticleInfo a;
    a.Found = true;
    a.ItemNumber = number;
    a.ItemCode = QStringLiteral("A.%1").arg(number);
    a.Unit = number % 2 ? QStringLiteral("m2") : QStringLiteral("kg");
    a.Pieces.emplace_back(QStringLiteral("Articolo %1").arg(number), true);
    return a;
}

// The lookup ignores its string and flag arguments. Category names come out as "Cat<level>.<key>",
// so level 1 key 2 reads "Cat1.2". A null summary leaves the report without a summary block.
BillReportSource SourceFor(BillFixture& bill, TBillSummary* summary = nullptr)
{
    BillReportSource src;
    src.Lines = bill.list.Head;
    src.LinesTail = bill.list.Tail;
    src.Summary = summary;
    src.LookUp = [](int number, const QString&, bool) { return Article(number); };
    src.CategoryName = [](int level, int key) { return QStringLiteral("Cat%1.%2").arg(level).arg(key); };
    return src;
}

// ReportType is set before SetDefaultReportSettings so the defaults are those of the requested
// type. A copy is returned, so a test's changes never reach the global ReportSettings. Every
// ReportOptions flag is cleared, and each test switches on only the ones it needs.
TReportSettings SettingsFor(int type)
{
    ReportType = type;
    SetDefaultReportSettings();
    TReportSettings s = ReportSettings;
    s.PrintWorkNotes = false;
    s.PrintTitle = false;
    s.PageNumberPosition = 2;
    s.SummaryOnNewPage = false;
    s.PrintFinalSignatures = false;
    s.Justify = false;
    s.ReportOptions.fill(false);
    return s;
}

// The currency label carries a trailing blank, which is why drawn texts are matched as "Riporto
// Euro " and "Totale Euro ". The amount code 12 is the same one passed to FormatNumber when the
// tests rebuild amounts themselves.
BillReportContext Context()
{
    BillReportContext c;
    c.CurrencyLabel = QStringLiteral("Euro ");
    c.AmountCode = 12;
    c.QuantityCode = 10;
    c.UnitPriceCode = 24;
    c.PercentCode = 10;
    return c;
}

// Six articles of one line each, quantity 1 at 10 x i euro.
std::vector<LineSpec> SixArticles()
{
    // Prices 10, 20, ..., 60 give a grand total of 210.
    std::vector<LineSpec> specs;
    for (int i = 1; i <= 6; ++i)
        specs.push_back({i, i, 1, 10.0 * i});
    return specs;
}

// The estimate with carry rows, prices and amounts.
TReportSettings CarryingEstimate()
{
    // Options 2 and 9 are the carry rows and the prices and amounts, as named in the first test.
    TReportSettings s = SettingsFor(0);
    s.ReportOptions[2] = true;
    s.ReportOptions[9] = true;
    return s;
}

// "page.row kind text |cells|" per row, for failure messages and checks.
QStringList Dump(const BillReportEngine& e)
{
    // A bill row becomes "page.row kind text" followed by " c=value" for each non-empty cell 0..8.
    // For example "1.5 k0 Sommano m2 6=4 7=10,00 8=40,00" holds the quantity in cell 6, the price
    // in 7 and the amount in 8, and cells 0 and 1 hold the order and item numbers. The final trim
    // turns a blank row into just "1.2 k0".
    QStringList out;
    for (const RigaStCmet& r : e.BillRows()) {
        QString cells;
        for (int c = 0; c < 9; ++c)
            if (!r.Scol[c].isEmpty())
                cells += QStringLiteral(" %1=%2").arg(c).arg(r.Scol[c]);
        // The two-argument arg fills %4 with the trimmed text and %5 with the cell list in one
        // pass.
        out << QStringLiteral("%1.%2 k%3 %4%5")
                   .arg(r.Npag)
                   .arg(r.Nrig)
                   .arg(r.Tipo)
                   .arg(r.Slav.trimmed(), cells)
                   .trimmed();
    }
    // List rows follow the bill rows, with their seven text fields separated by "|". Only the
    // first field is trimmed, so the spacing of the others, as in "m2 5", is kept.
    for (const RigaStLcat& r : e.ListRows())
        out << QStringLiteral("%1.%2 k%3 %4|%5|%6|%7|%8|%9|%10")
                   .arg(r.Npag)
                   .arg(r.Nrig)
                   .arg(r.Tipo)
                   .arg(r.Scol1d.trimmed(), r.Scol2a, r.Scol3a, r.Scol4a, r.Scol5b, r.Scol6b, r.Scol7b);
    return out;
}

// Rows a page holds: slots 2.. while the row leaves a free row above the carried-forward band.
int LastRowOfPage(const BillReportEngine& e)
{
    // Counts up from slot 2 while the bottom of band 2, plus r + 1 row heights, plus one spare
    // row, still fits above band 3's edge. It returns the first slot that fails; on the 420-pixel
    // page this is 12.
    const auto& g = e.Geo();
    int r = 2;
    while (g.BandEdge[3] >= g.BandEdge[2] + (r + 1) * g.RowHeightPx + g.RowHeightPx)
        ++r;
    return r;
}

// The six articles with carry rows built on a 420-pixel page.
struct TwoPageEstimate
{
    // Members initialise in declaration order before this body runs: bill, then s, then e, which
    // is built from s. The canvas is local because the engine keeps its rows once the build is
    // over.
    TwoPageEstimate()
    {
        RecordingCanvas canvas(PageW, 420);
        BillReportSource src = SourceFor(bill);
        BuildBillReport(e, canvas, src);
    }
    // The declaration order of these three members is relied on: the engine's initialiser reads s.
    BillFixture bill{SixArticles()};
    TReportSettings s = CarryingEstimate();
    BillReportEngine e{0, s, Context()};
};

// ProgramFolderTest supplies programFolder for the PDF and line files. SetUp scripts the dialogs
// so their messages are recorded rather than shown, and clears those messages so that each test
// counts only its own.
class BillReportTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        DialogHook::SetScripted(true);
        DialogHook::ClearMessages();
    }
};

TEST_F(BillReportTest, EstimatePrintsArticlesMeasurementsTotalsAndClosingRow)
{
    // Article 1 is measured 2.5 + 1.5 = 4 at 10 euro, and article 2 is measured -1 + 3 = 2 at
    // 7.50.
    BillFixture bill({{1, 1, 2.5, 10}, {1, 1, 1.5, 10}, {2, 2, -1, 7.5}, {2, 2, 3, 7.5}});
    TReportSettings s = SettingsFor(0);
    s.ReportOptions[2] = true;  // carry rows
    s.ReportOptions[9] = true;  // prices and amounts
    s.ReportOptions[10] = true; // negative sums
    // Context() is a fresh copy for each engine, and so is the settings value.
    BillReportEngine e(0, s, Context());
    RecordingCanvas canvas(PageW, PageH);
    BillReportSource src = SourceFor(bill);
    BuildBillReport(e, canvas, src);
    // Worked by hand: 4 x 10 = 40,00; 2 x 7,50 = 15,00; total 55,00.
    const QStringList expected = {
        "1.2 k0 Articolo 1 0=1 1=1",
        "1.3 k0  6=2,50",
        "1.4 k0  6=1,50",
        "1.5 k0 Sommano m2 6=4 7=10,00 8=40,00",
        "1.6 k0 Articolo 2 0=2 1=2",
        "1.7 k0  6=-1",
        "1.8 k0  6=3",
        "1.9 k0 Somme positive kg 6=3",
        "1.10 k0 Somme negative kg 6=-1",
        "1.11 k0 Sommano kg 6=2 7=7,50 8=15,00",
        "1.11 k4 Totale Euro 8=55,00",
    };
    // Comparing the joined strings shows the whole dump on failure. Row 11 holds both article 2's
    // "Sommano" and the closing total of kind 4.
    EXPECT_EQ(Dump(e).join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_EQ(e.PageCount(), 1);
    EXPECT_EQ(ReportPageCount, 1);
    // The running total holds amounts, not the quantities: 40 + 15.
    EXPECT_DOUBLE_EQ(e.RunningTotal, 55);
    // The negative measurement row keeps the negative colour; the rules frame the totals.
    EXPECT_EQ(e.BillRows()[5].Colore, s.NegativeColour);
    EXPECT_TRUE(e.BillRows()[2].LineaPrec);
    EXPECT_TRUE(e.BillRows()[3].LineaSucc);
}

} // namespace

namespace {

// Articles 1 to 3 close on page 1. Article 4's measurement fills slot 12, so slot 13 carries
// forward 10 + 20 + 30 = 60, the articles already closed. Page 2 opens with "Riporto" and article
// 4's "Sommano" on the same slot 2.
TEST_F(BillReportTest, PageBreaksCarryTheRunningTotalForward)
{
    TwoPageEstimate built;
    BillReportEngine& e = built.e;
    // A 420-pixel page holds rows 2..12; article 4's total is the first row of page 2.
    ASSERT_EQ(LastRowOfPage(e), 12);
    const QStringList expected = {
        "1.2 k0 Articolo 1 0=1 1=1",
        "1.3 k0  6=1",
        "1.4 k0 Sommano m2 6=1 7=10,00 8=10,00",
        "1.5 k0 Articolo 2 0=2 1=2",
        "1.6 k0  6=1",
        "1.7 k0 Sommano kg 6=1 7=20,00 8=20,00",
        "1.8 k0 Articolo 3 0=3 1=3",
        "1.9 k0  6=1",
        "1.10 k0 Sommano m2 6=1 7=30,00 8=30,00",
        "1.11 k0 Articolo 4 0=4 1=4",
        "1.12 k0  6=1",
        "1.13 k4 a Riportare Euro 8=60,00",
        "2.2 k3 Riporto Euro 8=60,00",
        "2.2 k0 Sommano kg 6=1 7=40,00 8=40,00",
        "2.3 k0 Articolo 5 0=5 1=5",
        "2.4 k0  6=1",
        "2.5 k0 Sommano m2 6=1 7=50,00 8=50,00",
        "2.6 k0 Articolo 6 0=6 1=6",
        "2.7 k0  6=1",
        "2.8 k0 Sommano kg 6=1 7=60,00 8=60,00",
        "2.8 k4 Totale Euro 8=210,00",
    };
    EXPECT_EQ(Dump(e).join('\n').toStdString(), expected.join('\n').toStdString());

    // Drawing page 2 puts the brought-forward amount in its band and the closing total in the
    // bottom band, with the page number of the decorations.
    RecordingCanvas draw(PageW, 420);
    // A new target canvas must be prepared before a page is drawn on it.
    e.PrepareTarget(draw);
    e.DrawBillPage(draw, 2);
    const auto& g = e.Geo();
    // Returns the y of the first plain or clipped text operation with exactly this text, or -1
    // when that text is never drawn.
    auto drawnAt = [&](const QString& text) {
        for (const CanvasOp& op : draw.Ops())
            if ((op.kind == CanvasOp::Text || op.kind == CanvasOp::ClippedText) && op.text == text)
                return op.p1.y();
        return -1;
    };
    // Band 1 to band 2 is the brought-forward band, band 3 to band 4 the bottom band, and the page
    // number falls below band 4.
    const int riporto = drawnAt(QStringLiteral("Riporto Euro "));
    EXPECT_GE(riporto, g.BandEdge[1]);
    EXPECT_LT(riporto, g.BandEdge[2]);
    const int totale = drawnAt(QStringLiteral("Totale Euro "));
    EXPECT_GE(totale, g.BandEdge[3]);
    EXPECT_LT(totale, g.BandEdge[4]);
    EXPECT_GE(drawnAt(QStringLiteral("210,00")), g.BandEdge[3]);
    EXPECT_GE(drawnAt(QStringLiteral(" Pag. 2")), g.BandEdge[4]);
    // The last page carries nothing forward, so its bottom band shows the grand total instead.
    EXPECT_EQ(drawnAt(QStringLiteral("a Riportare Euro ")), -1);
    EXPECT_GE(drawnAt(QStringLiteral("Importo")), g.BandEdge[0]);
}

} // namespace

namespace {

// Report type 4 is the price list. The price of 12,50 must be spelled out in words in exactly one
// row, and likewise the 3 of article 2.
TEST_F(BillReportTest, PriceListPrintsThePriceInWordsOncePerArticle)
{
    BillFixture bill({{1, 1, 2, 12.5}, {2, 2, 1, 3}});
    TReportSettings s = SettingsFor(4);
    s.ReportOptions[0] = true; // order number
    s.ReportOptions[2] = true; // price in figures
    s.ReportOptions[3] = true; // price in words
    BillReportEngine e(4, s, Context());
    RecordingCanvas canvas(PageW, PageH);
    BillReportSource src = SourceFor(bill);
    BuildBillReport(e, canvas, src);
    const QStringList rows = Dump(e);
    EXPECT_EQ(rows.filter(QStringLiteral("dodici")).size(), 1) << rows.join('\n').toStdString();
    EXPECT_EQ(rows.filter(QStringLiteral("tre")).size(), 1) << rows.join('\n').toStdString();
    // The unit and the price in figures follow the closing parenthesis of the article heading.
    EXPECT_TRUE(rows.filter(QStringLiteral(") / m2 7=12,50")).size() == 1) << rows.join('\n').toStdString();
    // No quantities in a price list, and no carry rows.
    EXPECT_TRUE(rows.filter(QStringLiteral("Sommano")).isEmpty());
    // The closing row is the last row, has kind 4 and has no text or cells.
    EXPECT_EQ(rows.last(), QStringLiteral("1.%1 k4").arg(e.BillRows().back().Nrig));
}

TEST_F(BillReportTest, LabourNoteAndPercentagesSurviveAZeroTotal)
{
    // Every quantity zero: the labour total and the running total are both 0.
    BillFixture bill({{1, 1, 0, 10}});
    // Set on the list head, the only line.
    bill.list.Head->LabourPercent = 20;
    TReportSettings s = SettingsFor(0);
    s.ReportOptions[2] = true;
    s.ReportOptions[9] = true;
    // Option 12 adds the labour note, whose cost is a share of a zero amount.
    s.ReportOptions[12] = true;
    BillReportEngine e(0, s, Context());
    RecordingCanvas canvas(PageW, PageH);
    BillReportSource src = SourceFor(bill);
    BuildBillReport(e, canvas, src);
    const QStringList rows = Dump(e);
    // With a zero amount the closing row has no cell 8 at all.
    EXPECT_EQ(rows.last(), QStringLiteral("1.%1 k4 Totale Euro").arg(e.BillRows().back().Nrig));
    // Any share taken of a zero total must not print as "nan".
    EXPECT_TRUE(rows.filter(QStringLiteral("nan"), Qt::CaseInsensitive).isEmpty());
    EXPECT_EQ(rows.filter(QStringLiteral("Manodopera: incidenza 20% costo 0,00")).size(), 1)
        << rows.join('\n').toStdString();

    // A summary whose total is zero prints 0 % for its categories.
    BillFixture zero({{1, 1, 0, 10, 2000}});
    TReportSettings t = SettingsFor(10);
    t.ReportOptions.fill(true);
    BillReportEngine summary(10, t, Context());
    BillReportSource zsrc = SourceFor(zero);
    // The first canvas is reused; the summary builder lays out its own rows on it.
    BuildCategorySummaryReport(summary, canvas, zsrc);
    const QStringList srows = Dump(summary);
    EXPECT_TRUE(srows.filter(QStringLiteral("nan"), Qt::CaseInsensitive).isEmpty());
    // Cell 7 is the percentage and cell 8 the amount: 0 and 0,00.
    EXPECT_EQ(srows.filter(QStringLiteral("7=0 8=0,00")).size(), 1) << srows.join('\n').toStdString();
}

TEST_F(BillReportTest, CategorySummaryGroupsAmountsWithPercentagesAndSkipsWorksBodyZero)
{
    // Categories (level 1) 1 and 2: 30 + 10 = 40 and 60; total 100.
    const uint32_t cat1 = 1000, cat2 = 2000;
    BillFixture bill({{1, 1, 3, 10, cat1}, {2, 2, 6, 10, cat2}, {3, 3, 1, 10, cat1}});
    TReportSettings s = SettingsFor(10);
    s.ReportOptions.fill(true);
    BillReportEngine e(10, s, Context());
    RecordingCanvas canvas(PageW, PageH);
    BillReportSource src = SourceFor(bill);
    BuildCategorySummaryReport(e, canvas, src);
    // Each category row is preceded by a blank row, and the total shares the slot of the last
    // blank row.
    const QStringList expected = {
        "1.2 k0", "1.3 k0 Cat1.1 0=1 1=1 7=40 8=40,00", "1.4 k0", "1.5 k0 Cat1.2 0=2 1=2 7=60 8=60,00",
        "1.6 k0", "1.6 k4 Totale Euro 8=100,00",
    };
    EXPECT_EQ(Dump(e).join('\n').toStdString(), expected.join('\n').toStdString());

    // The works-body summary leaves out works body 0.
    TReportSettings w = SettingsFor(9);
    w.ReportOptions.fill(true);
    BillReportEngine works(9, w, Context());
    BuildCategorySummaryReport(works, canvas, src);
    EXPECT_EQ(Dump(works).filter(QStringLiteral("Cat0")).size(), 0);
    EXPECT_EQ(Dump(works).last(), QStringLiteral("1.2 k4 Totale Euro"));
}

TEST_F(BillReportTest, OfferListMergesArticlesAndClosesWithTheOfferedPrice)
{
    // Orders 1 and 2 are both item 1, so the offer list merges them into one row of 2 + 3 = 5.
    BillFixture bill({{1, 1, 2, 10}, {2, 1, 3, 10}, {3, 2, 1, 4.5}});
    // Runs once with four columns and once with seven. The seven-column case needs its own column
    // widths and adds the price in words ("dieci").
    for (bool seven : {false, true}) {
        TReportSettings s = SettingsFor(7);
        s.ReportOptions.fill(true);
        s.LireTotal = seven;
        if (seven)
            s.ColumnWidths = {8, 5, 8, 10, 20, 12, 0, 0, 0};
        // Notes position 0 and no signatures keep extra rows out of the offer list.
        s.NotesPosition = 0;
        s.PrintFinalSignatures = false;
        BillReportEngine e(7, s, Context());
        RecordingCanvas canvas(PageW, PageH);
        BillReportSource src = SourceFor(bill);
        BuildOfferListReport(e, canvas, src);
        const QStringList rows = Dump(e);
        const QString text = rows.join('\n');
        // 5 x 10 = 50,00 and 1 x 4,50 = 4,50: 54,50 offered.
        EXPECT_EQ(e.RunningTotal, 54.5);
        EXPECT_TRUE(text.contains(seven ? QStringLiteral("Articolo 1|1|m2| 5|10,00|dieci|50,00")
                                        : QStringLiteral("1 - 1)|m2 5|10,00|50,00|||")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(seven ? QStringLiteral("Prezzo complessivo offerto||||||54,50")
                                        : QStringLiteral("Prezzo complessivo offerto|||54,50|||")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Conseguente ribasso in %"))) << text.toStdString();
    }
}

TEST_F(BillReportTest, ComparisonReadsTheVariantBesideTheProject)
{
    // Project: article 1 twice (2 + 1 at 10 and 12: one node, price 12); article 2 at 5.
    // Variant: article 1 4 at 12; article 3 2 at 7 (new).
    BillFixture project({{1, 1, 2, 10}, {2, 1, 1, 12}, {3, 2, 1, 5}});
    BillFixture variant({{1, 1, 4, 12}, {2, 3, 2, 7}});
    TReportSettings s = SettingsFor(8);
    s.ReportOptions.fill(false);
    s.ColumnWidths = {3, 8, 8, 8, 8, 10, 10, 10, 10};
    BillReportEngine e(8, s, Context());
    RecordingCanvas canvas(PageW, PageH);
    BillReportSource src = SourceFor(project);
    src.VariantLines = variant.list.Head;
    // Report type 8 reads the project from Lines and the variant from VariantLines.
    BuildComparisonReport(e, canvas, src);
    const QString text = Dump(e).join('\n');
    // Article 1: 3 x 12 = 36 against 4 x 12 = 48: quantity +1, amount +12.
    EXPECT_TRUE(text.contains(QStringLiteral("12,00/m2 1=3 2=4 4=1 5=36,00 6=48,00 8=12,00"))) << text.toStdString();
    // Article 2 only in the project: -5.
    EXPECT_TRUE(text.contains(QStringLiteral("5,00/kg 1=1 3=1 5=5,00 7=5,00"))) << text.toStdString();
    // Article 3 only in the variant: +14.
    EXPECT_TRUE(text.contains(QStringLiteral("7,00/m2 2=2 4=2 6=14,00 8=14,00"))) << text.toStdString();
    // Totals are 36 + 5 = 41 in the project and 48 + 14 = 62 in the variant; less 5, more 12 + 14
    // = 26.
    EXPECT_TRUE(text.contains(QStringLiteral("Importo totale Euro 5=41,00 6=62,00 7=5,00 8=26,00")))
        << text.toStdString();
    // Comparison pages carry nothing: the closing row is empty.
    EXPECT_EQ(e.BillRows().back().Tipo, RowCarriedForward);
    EXPECT_TRUE(e.BillRows().back().Slav.isEmpty());
}

// "Categoria" orders the lines by the key of the category level in use, in the bill as in the
// book: three articles whose works bodies, categories and sub-categories each give another order.
struct CategorySortCase
{
    int level;
    QStringList order;
};
// Where keys are equal, the lines keep their stored order. At level 1, articles 2 and 3 both have
// category 1 and stay in that order ahead of article 1.
const CategorySortCase CategorySortCases[] = {
    {0, {"Articolo 1", "Articolo 2", "Articolo 3"}}, // works bodies 1, 1, 2
    {1, {"Articolo 2", "Articolo 3", "Articolo 1"}}, // categories 2, 1, 1
    {2, {"Articolo 1", "Articolo 3", "Articolo 2"}}, // sub-categories 1, 3, 2
    {3, {"Articolo 2", "Articolo 1", "Articolo 3"}}, // whole codes 1002001, 1001003, 2001002
};
// Indexed by line: order i + 1 gets code i.
constexpr uint32_t CategorySortCodes[] = {1002001, 1001003, 2001002};

// Keeps the first ten characters, "Articolo N", of each row that starts an article heading. It
// records each article once, in the order it first appears. Ten characters cover single-digit
// numbers only, which is all these tests use.
QStringList ArticleOrder(const QStringList& texts)
{
    QStringList order;
    for (const QString& text : texts)
        if (text.startsWith(QStringLiteral("Articolo ")) && !order.contains(text.left(10)))
            order << text.left(10);
    return order;
}

TEST_F(BillReportTest, CategoryOrderFollowsTheLevelInUse)
{
    for (const CategorySortCase& k : CategorySortCases) {
        SCOPED_TRACE(k.level);
        BillFixture bill({{1, 1, 1, 10, CategorySortCodes[0]},
                          {2, 2, 1, 10, CategorySortCodes[1]},
                          {3, 3, 1, 10, CategorySortCodes[2]}});
        TReportSettings s = SettingsFor(0);
        // Sort order 3 is the "Categoria" ordering described above. PrintCategoryLevel picks which
        // part of the code is compared.
        s.SortOrder = 3;
        s.Ascending = true;
        s.PrintCategoryLevel = k.level;
        BillReportEngine e(0, s, Context());
        RecordingCanvas canvas(PageW, PageH);
        BillReportSource src = SourceFor(bill);
        BuildBillReport(e, canvas, src);
        QStringList texts;
        for (const RigaStCmet& r : e.BillRows())
            texts << r.Slav;
        EXPECT_EQ(ArticleOrder(texts), k.order);
    }
}

// A description column of a fifth of the table or less: the error is said once, however often
// the pages are prepared, and the report is built with the value columns narrowed just enough,
// its rows on as few pages as ever.
TEST_F(BillReportTest, NarrowDescriptionColumnIsWidenedToTheNarrowestThatWorks)
{
    // The lines are 25, 7,50, 8, 1 and 18 euro; five articles fit one page.
    BillFixture bill({{1, 1, 2.5, 10}, {2, 2, 1, 7.5}, {3, 3, 4, 2}, {4, 4, 1, 1}, {5, 5, 6, 3}});
    // The estimate gets nine equal widths, so its description column is a ninth of the table. The
    // comparison is narrow with its defaults alone.
    for (int type : {0, 8}) { // the estimate; the comparison on one row, narrow with its own defaults
        SCOPED_TRACE(type);
        DialogHook::ClearMessages();
        TReportSettings s = SettingsFor(type);
        if (type == 0)
            s.ColumnWidths = {10, 10, 10, 10, 10, 10, 10, 10, 10};
        BillReportEngine e(type, s, Context());
        RecordingCanvas canvas(PageW, PageH);
        BillReportSource src = SourceFor(bill);
        // The comparison reads the same lines as its variant.
        src.VariantLines = bill.list.Head;
        BuildBillReport(e, canvas, src);
        EXPECT_TRUE(e.LayoutOk());
        EXPECT_EQ(e.PageCount(), 1);
        // PrepareTarget is called three more times after the build, and the column error must
        // still have been reported only once in total.
        for (int page = 1; page <= 3; ++page)
            e.PrepareTarget(canvas);
        EXPECT_EQ(DialogHook::MessageTexts().filter(QStringLiteral("Definizione colonne di stampa")).size(), 1);
        // Column D spans ColumnEdge[D - 1] to ColumnEdge[D], and the table spans ColumnEdge[0] to
        // ColumnEdge[10]. The widened column must exceed a fifth of the table by less than 12
        // pixels.
        const auto& X = e.Geo().ColumnEdge;
        const int D = e.DescriptionColumn();
        EXPECT_GT(X[D] - X[D - 1], (X[10] - X[0]) / 5);
        EXPECT_LT(X[D] - X[D - 1], (X[10] - X[0]) / 5 + 12);
    }
}

} // namespace

namespace {

// Returns cell 8, the amount, of the first carried-forward row on the page, or an empty string
// when the page has none.
QString CarriedAmountOnPage(const BillReportEngine& e, int page)
{
    for (const RigaStCmet& r : e.BillRows())
        if (r.Npag == page && r.Tipo == RowCarriedForward)
            return r.Scol[8];
    return {};
}

TEST_F(BillReportTest, TenThousandLinesRenderToAValidPdfWithTheTotalsOnTheirPages)
{
    // 1,000 articles of 10 lines, quantity 1, prices 1..7 euro: article i amounts to 10 x (i % 7 + 1).
    std::vector<LineSpec> specs;
    double expectedTotal = 0;
    for (int article = 1; article <= 1000; ++article) {
        // Article 1 costs 2 euro and amounts to 20; article 7 costs 1 and amounts to 10.
        const double price = article % 7 + 1;
        expectedTotal += 10 * price;
        for (int k = 0; k < 10; ++k)
            specs.push_back({article, article, 1, price});
    }
    BillFixture bill(specs);
    TReportSettings s = SettingsFor(0);
    s.ReportOptions[2] = true;
    s.ReportOptions[9] = true;
    BillReportEngine e(0, s, Context());
    RecordingCanvas canvas(PageW, PageH);
    BillReportSource src = SourceFor(bill);
    BuildBillReport(e, canvas, src);
    EXPECT_DOUBLE_EQ(e.RunningTotal, expectedTotal);
    const int pages = e.PageCount();
    // More than a hundred pages makes sure that many page breaks are exercised.
    ASSERT_GT(pages, 100);

    const QString pdf = programFolder.FilePath(QStringLiteral("estimate.pdf"));
    ASSERT_TRUE(DrawBillReportPdf(e, pdf));
    int code = -1;
    // A zero exit code from qpdf --check means the file passed its structural check.
    RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code);
    EXPECT_EQ(code, 0);
    // pdftotext separates pages with a form feed, so texts[p - 1] is page p. A trailing empty
    // piece is allowed, hence GE rather than EQ.
    const QStringList texts =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QChar('\f'));
    ASSERT_GE(texts.size(), pages);
    // Every page break carries the amount of the articles closed so far to the next page.
    double running = 0;
    int page = 1;
    for (const RigaStCmet& r : e.BillRows()) {
        // The check runs before this row is added to running, since a "Sommano" row at the top of
        // a new page is not yet part of the amount carried into that page.
        if (r.Npag != page) {
            const QString carried = FormatNumber(12, true, running);
            ASSERT_EQ(CarriedAmountOnPage(e, page), carried) << page;
            EXPECT_TRUE(texts[page - 1].contains(QStringLiteral("a Riportare Euro"))) << page;
            EXPECT_TRUE(texts[page - 1].contains(carried)) << page;
            EXPECT_TRUE(texts[r.Npag - 1].contains(QStringLiteral("Riporto Euro"))) << r.Npag;
            EXPECT_TRUE(texts[r.Npag - 1].contains(carried)) << r.Npag;
            page = r.Npag;
        }
        if (r.Slav.startsWith(QStringLiteral("Sommano")))
            running += r.Scol[6].toDouble() * QString(r.Scol[7]).replace(QChar(','), QChar('.')).toDouble();
    }
    EXPECT_DOUBLE_EQ(running, expectedTotal);
    const QString total = FormatNumber(12, false, expectedTotal);
    EXPECT_TRUE(texts[pages - 1].contains(QStringLiteral("Totale Euro"))) << texts[pages - 1].toStdString();
    EXPECT_TRUE(texts[pages - 1].contains(total)) << total.toStdString();
    // The last page also carries the page-number text with the total page count.
    EXPECT_TRUE(texts[pages - 1].contains(QStringLiteral("Pag. %1").arg(pages)));
}

} // namespace

namespace {

TEST_F(BillReportTest, VariantIsReadWithoutItsHeaderCodes)
{
    BillFixture variant({{1, 1, 4, 12}, {2, 3, 2, 7}});
    const QString path = programFolder.FilePath(QStringLiteral("variante"));
    // The line file is written with its own header values, with the ".c6d" extension added to the
    // path.
    ASSERT_TRUE(
        WriteLineFile(path + QStringLiteral(".c6d"), variant.list.Head, 1, 0, 0, 0, true, QStringLiteral("altro")));
    // The globals are saved before the read so the test can show that reading the variant leaves
    // them untouched.
    const int quantityCode = BillQuantityCode, amountCode = BillAmountCode;
    const bool safety = BillSafetyApart;
    MeasurementLineList lines;
    ReadComparisonVariant(path, lines);
    EXPECT_EQ(BillQuantityCode, quantityCode);
    EXPECT_EQ(BillAmountCode, amountCode);
    EXPECT_EQ(BillSafetyApart, safety);
    // Counted from the tail, which must be the last line read: item 3, quantity 2.
    ASSERT_EQ(CountLines(lines.Tail), 2);
    EXPECT_EQ(lines.Tail->ItemNumber, 3);
    EXPECT_DOUBLE_EQ(lines.Tail->Quantity, 2);
    FreeLineList(lines.Head, lines.Tail);
}

} // namespace

namespace {

TEST_F(BillReportTest, SectionsCategoryTotalsAndTheSummaryBlock)
{
    // Only lump-sum lines with the lump-sum section on a new page: page 1 stays empty.
    {
        // The only line is lump-sum, so the lump-sum section, moved to a new page, leaves page 1
        // without rows.
        BillFixture bill({{1, 1, 1, 10, 0, true}});
        TReportSettings s = SettingsFor(0);
        s.HighlightLumpSum = true;
        s.LumpSumOnNewPage = true;
        s.ReportOptions[9] = true;
        BillReportEngine e(0, s, Context());
        RecordingCanvas canvas(PageW, PageH);
        BillReportSource src = SourceFor(bill);
        BuildBillReport(e, canvas, src);
        ASSERT_FALSE(e.BillRows().empty());
        EXPECT_EQ(e.BillRows().front().Npag, 2);
        EXPECT_EQ(Dump(e).filter(QStringLiteral("LAVORI A CORPO")).first(), QStringLiteral("2.4 k0 LAVORI A CORPO"));
    }
    // Totals per category in the stored order: category 1, 2, then 1 again gets a second total.
    {
        // Category codes 1000, 2000, 1000. A total closes each run of one category in stored
        // order, so category 1 gets two separate totals: 10 and 30.
        BillFixture bill({{1, 1, 1, 10, 1000}, {2, 2, 1, 20, 2000}, {3, 3, 1, 30, 1000}});
        TReportSettings s = SettingsFor(0);
        // Option 1 turns on the totals per category.
        s.ReportOptions[1] = true;
        s.ReportOptions[9] = true;
        s.HighlightLumpSum = true; // no sections with totals per category
        BillReportEngine e(0, s, Context());
        RecordingCanvas canvas(PageW, PageH);
        BillReportSource src = SourceFor(bill);
        BuildBillReport(e, canvas, src);
        const QStringList totals = Dump(e).filter(QStringLiteral("TOTALE categoria"));
        ASSERT_EQ(totals.size(), 3) << Dump(e).join('\n').toStdString();
        EXPECT_TRUE(totals[0].endsWith(QStringLiteral("TOTALE categoria (1 - Cat1.1) 8=10,00")));
        EXPECT_TRUE(totals[1].endsWith(QStringLiteral("TOTALE categoria (2 - Cat1.2) 8=20,00")));
        EXPECT_TRUE(totals[2].endsWith(QStringLiteral("TOTALE categoria (1 - Cat1.1) 8=30,00")));
        EXPECT_TRUE(Dump(e).filter(QStringLiteral("LAVORI A")).isEmpty());
    }
    // The summary block: works total, discount, sums at disposal, grand total.
    {
        BillFixture bill({{1, 1, 10, 10}});
        // The summary values are given directly and match the single line, 10 x 10 = 100. Minus
        // 10% gives 90; VAT at 10% of 90 is 9; the grand total is 99.
        TBillSummary summary;
        summary.WorksTotal = 100;
        summary.ProjectPercent = -10;
        summary.NetAmount = 90;
        summary.SumsAtDisposal[1] = {QStringLiteral("IVA"), 10, 9};
        TReportSettings s = SettingsFor(0);
        s.ReportOptions[9] = true;
        // Option 11 prints the summary block.
        s.ReportOptions[11] = true;
        BillReportEngine e(0, s, Context());
        RecordingCanvas canvas(PageW, PageH);
        BillReportSource src = SourceFor(bill, &summary);
        BuildBillReport(e, canvas, src);
        const QString text = Dump(e).join('\n');
        EXPECT_TRUE(text.contains(QStringLiteral("R I E P I L O G O"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Totale Computo Metrico Euro 8=100,00")));
        EXPECT_TRUE(text.contains(QStringLiteral("Ribasso  -10% 8=90,00"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("IVA  10% 8=9,00")));
        EXPECT_TRUE(text.contains(QStringLiteral("T o t a l e 8=99,00"))) << text.toStdString();
    }
}

TEST_F(BillReportTest, PreviewPageIsDrawnOnTheBitmap)
{
    BillFixture bill({{1, 1, 2, 10}});
    TReportSettings s = SettingsFor(0);
    s.ReportOptions[9] = true;
    BillReportEngine e(0, s, Context());
    RecordingCanvas canvas(PageW, PageH);
    BillReportSource src = SourceFor(bill);
    BuildBillReport(e, canvas, src);
    // The bitmap is as wide as the page used to build the layout.
    const QImage image = DrawBillReportPreviewPage(e, 1);
    ASSERT_EQ(image.width(), PageW);
    int dark = 0;
    // Samples every second pixel both ways and counts those darker than mid-grey; more than 200
    // shows that text and rules were drawn.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200);
}

} // namespace

namespace {

// On paper a justified description fills its column as in the preview: the lines are justified
// again with the paper's font, which is a point smaller than the preview's.
TEST_F(BillReportTest, DescriptionsAreJustifiedOnPaperToo)
{
    BillFixture bill({{1, 1, 2, 10}});
    TReportSettings s = SettingsFor(0);
    s.Justify = true;
    BillReportEngine e(0, s, Context());
    RecordingCanvas canvas(PageW, PageH);
    BillReportSource src = SourceFor(bill);
    src.LookUp = [](int number, const QString&, bool) {
        BillArticleInfo a = Article(number);
        a.Pieces.clear();
        // Eight pieces of ten words each. The (i * 7 + piece) % 5 pattern mixes long and short
        // words differently in every piece, so the unjustified line ends would differ.
        for (int piece = 0; piece < 8; ++piece) {
            QString words;
            for (int i = 0; i < 10; ++i)
                words += (i * 7 + piece) % 5 == 0 ? QStringLiteral("parolalunga ") : QStringLiteral("parola ");
            a.Pieces.emplace_back(words, true);
        }
        return a;
    };
    BuildBillReport(e, canvas, src);
    const QString pdf = programFolder.FilePath(QStringLiteral("giustificato.pdf"));
    ASSERT_TRUE(DrawBillReportPdf(e, pdf));
    // The -bbox output is HTML with the page width in PDF units. Dividing it by the engine's page
    // width in pixels gives the factor that maps column edges onto the PDF.
    const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression pageWidth(QStringLiteral("<page width=\"([0-9.]+)\""));
    const double scale = pageWidth.match(html).captured(1).toDouble() / e.Geo().PageWidthPx;
    ASSERT_GT(scale, 0);
    const auto& X = e.Geo().ColumnEdge;
    const double left = X[2] * scale, right = X[3] * scale;
    // The right end of each printed line of the description, by its height on the page.
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\"[^>]*>parola"));
    // Keyed by the rounded top of each word, so each printed line keeps the largest right end
    // among its words in the description column, with 3 units of slack on each side.
    std::map<long, double> lineEnds;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1).toDouble() >= left - 3 && m.captured(3).toDouble() <= right + 3) {
            double& end = lineEnds[std::lround(m.captured(2).toDouble())];
            end = std::max(end, m.captured(3).toDouble());
        }
    }
    std::vector<double> ends;
    for (const auto& [y, end] : lineEnds)
        ends.push_back(end);
    ASSERT_GE(ends.size(), 4u);
    // The map is ordered by height, so this drops the bottom line: the description's last line,
    // which stays left-aligned.
    ends.pop_back();
    for (size_t i = 0; i < ends.size(); ++i)
        EXPECT_GT(ends[i], right - 0.03 * (right - left)) << i << " of " << ends.size();
}

TEST_F(BillReportTest, ParagraphsAreWrappedAtWordsAndJustifiedButTheirLastLine)
{
    TReportSettings s = SettingsFor(0);
    s.Justify = true;
    BillReportEngine e(0, s, Context());
    RecordingCanvas canvas(PageW, PageH);
    // Starting the layout without a source lets paragraphs be added directly.
    e.StartBillLayout(canvas);
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("parola%1 ").arg(i);
    e.AddParagraphRows(words.trimmed(), true, Asx);
    const auto& rows = e.BillRows();
    ASSERT_GT(rows.size(), 2u);
    const auto& X = e.Geo().ColumnEdge;
    QString joined;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Agf, justified, on every row but the last, which is Asx, left-aligned.
        EXPECT_EQ(rows[i].Allinea2, i + 1 < rows.size() ? Agf : Asx) << i;
        EXPECT_LE(canvas.TextWidth(rows[i].Slav), X[3] - X[2]) << i;
        // The words are "parolaN", so a row ending in "parola" alone would mean a word split
        // before its number.
        EXPECT_FALSE(rows[i].Slav.endsWith(QStringLiteral("parola"))) << i;
        joined += rows[i].Slav.simplified() + QLatin1Char(' ');
    }
    // Joining the simplified rows gives back the input, so no word is lost, repeated or broken.
    EXPECT_EQ(joined.trimmed(), words.trimmed());
}

} // namespace

namespace {

// A text of words at least `factor` times the width `box` on the canvas's current font.
QString TextWiderThan(const Canvas& canvas, int box, double factor)
{
    // Appends numbered words until the text, measured with the canvas's current font, is wider
    // than box x factor. The font must already be set, so it is called after StartBillLayout.
    QString text;
    for (int i = 0; canvas.TextWidth(text) <= box * factor; ++i)
        text += QStringLiteral("parola%1 ").arg(i);
    return text.trimmed();
}

TEST_F(BillReportTest, TextsTooWideForTheirBoxGetASmallerFontDownToHalfTheSize)
{
    // The global switch is saved here and restored at the end of the test.
    const bool saved = AutoFontReduction;
    struct Case
    {
        const char* name;
        double factor;
        bool reduce;
    } cases[] = {{"a little too wide", 1.15, true}, {"far too wide", 4.0, true}, {"reduction off", 1.15, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AutoFontReduction = k.reduce;
        TReportSettings s = SettingsFor(0);
        // With size 13, half the size is 6.5, which leaves a distinct floor of 6.
        s.DefaultFont.Size = 13;
        BillReportEngine e(0, s, Context());
        RecordingCanvas canvas(PageW, PageH);
        e.StartBillLayout(canvas);
        const int base = canvas.FontSize();
        ASSERT_EQ(base, 13);
        const auto& X = e.Geo().ColumnEdge;
        // The box is the description column, ColumnEdge[2] to ColumnEdge[3].
        const int box = X[3] - X[2];
        const QString wide = TextWiderThan(canvas, box, k.factor);
        e.AddTextRow(wide, Asx);
        // A following text shows whether the font size goes back afterwards.
        e.AddTextRow(QStringLiteral("dopo"), Asx);

        RecordingCanvas draw(PageW, PageH);
        e.PrepareTarget(draw);
        e.DrawBillPage(draw, 1);
        const CanvasOp* wideOp = nullptr;
        const CanvasOp* afterOp = nullptr;
        for (const CanvasOp& op : draw.Ops()) {
            if (op.kind != CanvasOp::ClippedText)
                continue;
            if (op.text == wide)
                wideOp = &op;
            if (op.text == QStringLiteral("dopo"))
                afterOp = &op;
        }
        ASSERT_TRUE(wideOp);
        ASSERT_TRUE(afterOp);
        // The font comes back to its size for the next text.
        EXPECT_EQ(afterOp->fontSize, base);
        // The text stays in its box on the bitmap and the printer whatever its font.
        EXPECT_EQ(wideOp->rect.left(), X[2]);
        // The clip rectangle is inclusive, so its right edge is one pixel left of the next column
        // edge.
        EXPECT_EQ(wideOp->rect.right(), X[3] - 1);

        RecordingCanvas measure(PageW, PageH);
        // Measures the wide text in the drawn op's own font at any chosen size.
        auto widthAt = [&](int size) {
            measure.SetFont(wideOp->fontName, wideOp->fontStyle, size, 0);
            return measure.TextWidth(wide);
        };
        if (!k.reduce) {
            EXPECT_EQ(wideOp->fontSize, base);
        } else if (k.factor < 2) {
            // Lowered a point at a time, it stops at the first size that fits.
            EXPECT_LT(wideOp->fontSize, base);
            EXPECT_LE(widthAt(wideOp->fontSize), box);
            EXPECT_GT(widthAt(wideOp->fontSize + 1), box);
        } else {
            // Never below half the size (13 / 2 = 6.5 rounds to 6), even though it still overruns.
            EXPECT_EQ(wideOp->fontSize, 6);
            EXPECT_GT(widthAt(6), box);
        }
    }

    // Five points is the floor of small fonts.
    AutoFontReduction = true;
    TReportSettings s = SettingsFor(0);
    // Half of 8 is 4, below the floor, so the reduction stops at 5.
    s.DefaultFont.Size = 8;
    BillReportEngine e(0, s, Context());
    RecordingCanvas canvas(PageW, PageH);
    e.StartBillLayout(canvas);
    const QString wide = TextWiderThan(canvas, e.Geo().ColumnEdge[3] - e.Geo().ColumnEdge[2], 4.0);
    e.AddTextRow(wide, Asx);
    RecordingCanvas draw(PageW, PageH);
    e.PrepareTarget(draw);
    e.DrawBillPage(draw, 1);
    int drawnSize = 0;
    for (const CanvasOp& op : draw.Ops())
        if (op.text == wide)
            drawnSize = op.fontSize;
    EXPECT_EQ(drawnSize, 5);
    AutoFontReduction = saved;
}

TEST_F(BillReportTest, PreviewPageFollowsThePrinterPageResolutionAndZoom)
{
    struct Case
    {
        // Scale is the page width over the resolution, rounded up to a tenth, times the zoom; it
        // is 1 when the width does not exceed the resolution. 4960 / 900 = 5.51 becomes 5.6, and
        // 4960 / 5.6 = 885.7 rounds to 886. A zoom of zero or below counts as 1.
        int width, height, resolution;
        double zoom;
        QSize expected;
    } cases[] = {
        {900, 1200, 900, 1.0, {900, 1200}},    // not wider than the resolution: scale 1
        {901, 1200, 900, 1.0, {819, 1091}},    // scale 1.1
        {4960, 7016, 900, 1.0, {886, 1253}},   // A4 at 600 dpi: scale 5.6
        {4960, 7016, 900, 2.0, {443, 626}},    // zoomed out: scale 11.2
        {4960, 7016, 900, 0.5, {1771, 2506}},  // zoomed in: scale 2.8
        {4960, 7016, 2500, 1.0, {2480, 3508}}, // scale exactly 2.0
        {4960, 7016, 900, 0.0, {886, 1253}},   // no zoom counts as 1
        {4960, 7016, 900, -3.0, {886, 1253}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(BillPreviewPageSize(k.width, k.height, k.resolution, k.zoom), k.expected)
            << k.width << " " << k.resolution << " " << k.zoom;

    BillFixture bill({{1, 1, 2, 10}});
    TReportSettings s = SettingsFor(0);
    BillReportEngine e(0, s, Context());
    RecordingCanvas canvas(PageW, PageH);
    BillReportSource src = SourceFor(bill);
    BuildBillReport(e, canvas, src);
    // Draws the preview at the computed size and checks that the engine's geometry follows that
    // page.
    const QSize size = BillPreviewPageSize(4960, 7016, 900, 1.0);
    const QImage image = DrawBillReportPreviewPage(e, 1, size);
    EXPECT_EQ(image.size(), size);
    EXPECT_EQ(e.Geo().PageWidthPx, size.width());
}

} // namespace

namespace {

// The project keeps price 10 for article 1 and the variant keeps 12, so the amount difference is
// 48 - 30 = 18, not 12 as on one row.
TEST_F(BillReportTest, ComparisonOnTwoRowsKeepsEachBillsPrice)
{
    // Article 1: 3 at 10 in the project, 4 at 12 in the variant; article 2 only in the project,
    // article 3 only in the variant.
    BillFixture project({{1, 1, 3, 10}, {2, 2, 1, 5}});
    BillFixture variant({{1, 1, 4, 12}, {2, 3, 2, 7}});
    TReportSettings s = SettingsFor(8);
    s.ReportOptions.fill(false);
    // Option 2 lays the comparison out on two rows.
    s.ReportOptions[2] = true;
    s.ColumnWidths = {3, 8, 8, 8, 8, 10, 10, 10, 10};
    BillReportEngine e(8, s, Context());
    // The project's own columns give way to the second row.
    EXPECT_FALSE(e.Settings().ColumnShown[1]);
    EXPECT_FALSE(e.Settings().ColumnShown[5]);
    RecordingCanvas canvas(PageW, PageH);
    BillReportSource src = SourceFor(project);
    src.VariantLines = variant.list.Head;
    BuildComparisonReport(e, canvas, src);
    const QString text = Dump(e).join('\n');
    const QStringList expected = {
        // 3 x 10 = 30 against 4 x 12 = 48: quantity +1, amount +18.
        "- Progetto  10,00/m2 2=3 6=30,00",
        "- Perizia  12,00/m2 2=4 4=1 6=48,00 8=18,00",
        "- Progetto  5,00/kg 2=1 6=5,00",
        "3=1 7=5,00",
        "- Perizia  7,00/m2 2=2 4=2 6=14,00 8=14,00",
        // Totals 35 and 62: 5 less and 32 more.
        "Importo totale progetto Euro 6=35,00",
        "Importo totale perizia Euro 6=62,00 7=5,00 8=32,00",
    };
    // Each part is searched from where the previous one was found, so they must appear in this
    // order.
    int from = 0;
    for (const QString& part : expected) {
        const int at = int(text.indexOf(part, from));
        EXPECT_GE(at, 0) << part.toStdString() << "\n" << text.toStdString();
        if (at >= 0)
            from = at;
    }
}

TEST_F(BillReportTest, OfferListSplitsMeasuredAndLumpSumWorks)
{
    // Article 1 measured (2 x 10), article 2 lump-sum (1 x 5), article 3 measured (3 x 2).
    BillFixture bill({{1, 1, 2, 10}, {2, 2, 1, 5, 0, true}, {3, 3, 3, 2}});
    struct Case
    {
        bool lumpOnNewPage;
        bool emptyRows;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    int baseEmpty = -1;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.lumpOnNewPage << k.emptyRows);
        TReportSettings s = SettingsFor(7);
        s.ReportOptions.fill(true);
        s.LireTotal = false;
        s.PrintFinalSignatures = false;
        s.HighlightLumpSum = true;
        s.LumpSumOnNewPage = k.lumpOnNewPage;
        // SummaryOnNewPage is the switch that adds EmptyRowsAfterLumpSum blank rows after the
        // lump-sum heading.
        s.SummaryOnNewPage = k.emptyRows;
        s.EmptyRowsAfterLumpSum = 3;
        s.NotesPosition = 0;
        BillReportEngine e(7, s, Context());
        ASSERT_TRUE(e.Options().LumpSumSections);
        RecordingCanvas canvas(PageW, PageH);
        BillReportSource src = SourceFor(bill);
        BuildOfferListReport(e, canvas, src);
        const QStringList rows = Dump(e);
        const QString text = rows.join('\n');
        // Returns the index of the first row whose text, after page.row and kind, starts with the
        // given words, or -1.
        auto rowOf = [&](const QString& start) {
            for (int i = 0; i < rows.size(); ++i)
                if (rows[i].section(' ', 2).startsWith(start))
                    return i;
            return -1;
        };
        const int misura = rowOf(QStringLiteral("LAVORI A MISURA"));
        const int misuraPartial = rowOf(QStringLiteral("Prezzo totale offerto lavori a MISURA"));
        const int corpo = rowOf(QStringLiteral("LAVORI A CORPO"));
        const int corpoPartial = rowOf(QStringLiteral("Prezzo totale offerto lavori a CORPO"));
        ASSERT_GE(misura, 0) << text.toStdString();
        // Measured works first (articles 1 and 3), their partial, then the lump-sum works.
        EXPECT_LT(misura, misuraPartial) << text.toStdString();
        EXPECT_LT(misuraPartial, corpo) << text.toStdString();
        EXPECT_LT(corpo, corpoPartial) << text.toStdString();
        EXPECT_TRUE(rows[misuraPartial].contains(QStringLiteral("|26,00"))) << text.toStdString();
        EXPECT_TRUE(rows[corpoPartial].contains(QStringLiteral("|5,00"))) << text.toStdString();
        // The part before the first dot is the page number.
        EXPECT_EQ(rows[corpo].section('.', 0, 0).toInt(), k.lumpOnNewPage ? 2 : 1) << text.toStdString();
        int empty = 0;
        for (int i = corpo + 1; i < corpoPartial; ++i)
            empty += rows[i].contains(QStringLiteral("k0 ||||||"));
        // The asked empty rows come on top of the article's own spacing.
        if (baseEmpty < 0)
            baseEmpty = empty;
        EXPECT_EQ(empty, baseEmpty + (k.emptyRows ? 3 : 0)) << text.toStdString();
        EXPECT_EQ(e.RunningTotal, 31.0);
    }
}

} // namespace

namespace {

// The built estimate spans two pages, as in the page-break test above.
TEST_F(BillReportTest, PreviewZoomScalesFontsAndPageButKeepsEveryRowOnItsPage)
{
    TwoPageEstimate built;
    const TReportSettings& s = built.s;
    BillReportEngine& e = built.e;
    ASSERT_EQ(e.PageCount(), 2);
    const int rowHeight = e.Geo().RowHeightPx;

    // The preview font is max(3, round(size / zoom)), halves to even.
    struct Case
    {
        double zoom;
        int size;
        int expected;
    } cases[] = {{1.0, 10, 10}, {0.5, 10, 20}, {2.0, 10, 5}, {4.0, 10, 3}, {0.8, 10, 12}, {0.4, 9, 22}, {0.25, 8, 32}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.zoom);
        TReportSettings zs = s;
        zs.DefaultFont.Size = zs.DescriptionFont.Size = k.size;
        // Each case builds its own engine with both fonts at the case size, on a 420-pixel page
        // like the built estimate.
        BillReportEngine z(0, zs, Context());
        RecordingCanvas build(PageW, 420);
        BillReportSource zsrc = SourceFor(built.bill);
        BuildBillReport(z, build, zsrc);
        z.Zoom = k.zoom;
        // Setting Zoom marks the layout stale unless the zoom is 1, and preparing a target lays it
        // out again.
        EXPECT_EQ(z.PreviewLayoutStale(), k.zoom != 1.0);
        // The target page is the 420-pixel page divided by the zoom, rounded half to even.
        const QSize page(RoundHalfEvenInt(PageW / k.zoom), RoundHalfEvenInt(420 / k.zoom));
        RecordingCanvas draw(page.width(), page.height());
        z.PrepareTarget(draw);
        EXPECT_FALSE(z.PreviewLayoutStale());
        z.DrawBillPage(draw, 1);
        int seen = 0;
        for (const CanvasOp& op : draw.Ops())
            if (op.text.trimmed() == QStringLiteral("Articolo 1")) {
                EXPECT_EQ(op.fontSize, k.expected);
                ++seen;
            }
        EXPECT_EQ(seen, 1);
    }

    // A zoomed layout is laid out again on the larger page: rows keep their pages and slots, the
    // row height follows the page.
    e.Zoom = 0.5;
    RecordingCanvas big(2 * PageW, 840);
    e.PrepareTarget(big);
    EXPECT_EQ(e.Geo().PageWidthPx, 2 * PageW);
    EXPECT_EQ(e.Geo().RowHeightPx, 2 * rowHeight);
    e.DrawBillPage(big, 2);
    QStringList page2 = big.Texts();
    EXPECT_TRUE(page2.contains(QStringLiteral("Riporto Euro ")));
    EXPECT_TRUE(page2.contains(QStringLiteral("Articolo 5 ")));
    EXPECT_FALSE(page2.contains(QStringLiteral("Articolo 1 ")));
    for (const CanvasOp& op : big.Ops())
        if (op.text == QStringLiteral("Totale Euro ")) {
            EXPECT_GE(op.p1.y(), e.Geo().BandEdge[3]);
            EXPECT_LT(op.p1.y(), e.Geo().BandEdge[4]);
        }

    // The PDF ignores the zoom of the preview.
    const QString pdf = programFolder.FilePath(QStringLiteral("zoomed.pdf"));
    // The recorder catches every operation drawn on the PDF document canvas. It is detached before
    // EndDoc closes the file.
    std::vector<CanvasOp> log;
    TPdfBox& box = PdfBoxUnit();
    box.FileName = pdf;
    ASSERT_TRUE(box.BeginDoc());
    box.DocCanvas()->SetRecorder(&log);
    ASSERT_TRUE(DrawBillReportPdf(e, pdf, true));
    box.DocCanvas()->SetRecorder(nullptr);
    ASSERT_TRUE(box.EndDoc());
    bool seen = false;
    for (const CanvasOp& op : log)
        if (op.text.trimmed() == QStringLiteral("Articolo 1")) {
            // The paper font is the unzoomed size of 10, one point smaller, plus the context's
            // printer font delta; the 0.5 zoom plays no part.
            EXPECT_EQ(op.fontSize, 10 - 1 + Context().PrinterFontDelta);
            seen = true;
        }
    EXPECT_TRUE(seen);
}

// A description piece longer than the working text (generated data, a hand-made list) is printed
// whole in every builder: broken where no blank falls within the column, the words of a long
// piece wrapped at their blanks, and the pieces after it in order.
TEST_F(BillReportTest, ADescriptionPieceLongerThanTheWorkingTextPrintsWhole)
{
    // 150 four-digit numbers in a row give 600 characters with no blank, so they can only be
    // broken where no blank falls.
    QString digits;
    for (int i = 0; i < 150; ++i)
        digits += QString::number(1000 + i);
    const QString words = QStringLiteral("parola ").repeated(50);
    const std::vector<std::pair<QString, bool>> pieces = {
        {QStringLiteral("Articolo"), false}, {digits, true}, {words, false}, {QStringLiteral("fine"), true}};
    // All the pieces with their blanks removed, in order. The printed rows, with blanks removed
    // too, must contain it, so nothing is lost or reordered.
    QString expected;
    for (const auto& piece : pieces)
        expected += piece.first;
    expected.remove(QLatin1Char(' '));

    struct Case
    {
        const char* name;
        int type;
        bool seven;
        void (*build)(BillReportEngine&, Canvas&, BillReportSource&);
    };
    const Case cases[] = {
        {"estimate", 0, false, BuildBillReport},
        {"offer list, four columns", 7, false, BuildOfferListReport},
        {"offer list, seven columns", 7, true, BuildOfferListReport},
        {"comparison", 8, false, BuildComparisonReport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillFixture bill({{1, 1, 2, 10}});
        TReportSettings s = SettingsFor(c.type);
        s.LireTotal = c.seven;
        if (c.seven)
            s.ColumnWidths = {8, 5, 8, 10, 20, 12, 0, 0, 0};
        s.NotesPosition = 0;
        BillReportEngine e(c.type, s, Context());
        RecordingCanvas canvas(PageW, PageH);
        BillReportSource src = SourceFor(bill);
        // The comparison reads the project itself as its variant.
        src.VariantLines = bill.list.Head;
        src.LookUp = [&](int number, const QString&, bool) {
            BillArticleInfo a = Article(number);
            a.Pieces = pieces;
            return a;
        };
        c.build(e, canvas, src);
        QStringList rows;
        for (const RigaStCmet& r : e.BillRows())
            rows << r.Slav.trimmed();
        for (const RigaStLcat& r : e.ListRows())
            rows << r.Scol1d.trimmed();
        QString printed = rows.join(QString());
        printed.remove(QLatin1Char(' '));
        EXPECT_TRUE(printed.contains(expected)) << rows.join('\n').toStdString();
        // Matches a whole token made only of the letters of "parola" but not "parola" itself,
        // which is a fragment of a word cut at a row end.
        const QRegularExpression brokenWord(QStringLiteral("(^| )(?!parola( |$))[parol]+( |$)"));
        for (const QString& row : rows)
            EXPECT_FALSE(row.contains(brokenWord)) << row.toStdString();
    }
}

TEST_F(BillReportTest, ZoomStepsStopAtTheirLimitsWithABeep)
{
    bool beep = false;
    double zoom = 1.0;
    // Zooming in lowers the value: seven steps take 1.0 down to 0.3 without a beep.
    for (int i = 1; i <= 7; ++i) {
        zoom = StepBillZoom(zoom, true, beep);
        EXPECT_FALSE(beep) << i;
    }
    EXPECT_NEAR(zoom, 0.3, 1e-9);
    // The eighth step stops at MinBillZoom and sets the beep.
    zoom = StepBillZoom(zoom, true, beep);
    EXPECT_TRUE(beep);
    EXPECT_EQ(zoom, MinBillZoom);
    // A step out from 3.95 is clamped to MaxBillZoom, with a beep.
    EXPECT_EQ(StepBillZoom(3.95, false, beep), MaxBillZoom);
    EXPECT_TRUE(beep);
    zoom = 1.0;
    // The beep flag is written on every call: it was set just above, yet each of these 29 steps
    // must leave it false.
    for (int i = 1; i <= 29; ++i) {
        zoom = StepBillZoom(zoom, false, beep);
        EXPECT_FALSE(beep) << i;
    }
    zoom = StepBillZoom(zoom, false, beep);
    EXPECT_TRUE(beep);
    EXPECT_EQ(zoom, MaxBillZoom);
}

} // namespace
