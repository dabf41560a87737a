#include "reports/billreportbuilders.h"
#include "reports/billreportengine.h"

#include "core/globaldata.h"
#include "documents/billsummary.h"
#include "documents/measurementlines.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "reports/reportsettings.h"
#include "support/programfolder.h"
#include "support/tools.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

namespace {

// A4 at 96 dpi; a short page makes page breaks come after a few rows.
constexpr int PageW = 794;
constexpr int PageH = 1123;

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
            line->LumpSum = spec.lumpSum ? 1 : 0;
            if (!spec.comment.isEmpty())
                SetLineComment(*line, spec.comment);
        }
    }
    ~BillFixture() { FreeLineList(list.Head, list.Tail); }
    MeasurementLineList list;
};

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

// "page.row kind text |cells|" per row, for failure messages and checks.
QStringList Dump(const BillReportEngine& e)
{
    QStringList out;
    for (const RigaStCmet& r : e.BillRows()) {
        QString cells;
        for (int c = 0; c < 9; ++c)
            if (!r.Scol[c].isEmpty())
                cells += QStringLiteral(" %1=%2").arg(c).arg(r.Scol[c]);
        out << QStringLiteral("%1.%2 k%3 %4%5").arg(r.Npag).arg(r.Nrig).arg(r.Tipo).arg(r.Slav.trimmed(), cells);
    }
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
    const auto& g = e.Geo();
    int r = 2;
    while (g.BandEdge[3] >= g.BandEdge[2] + (r + 1) * g.RowHeightPx + g.RowHeightPx)
        ++r;
    return r;
}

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
    BillFixture bill({{1, 1, 2.5, 10}, {1, 1, 1.5, 10}, {2, 2, -1, 7.5}, {2, 2, 3, 7.5}});
    TReportSettings s = SettingsFor(0);
    s.ReportOptions[2] = true;  // carry rows
    s.ReportOptions[9] = true;  // prices and amounts
    s.ReportOptions[10] = true; // negative sums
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
    EXPECT_EQ(Dump(e).join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_EQ(e.PageCount(), 1);
    EXPECT_EQ(ReportPageCount, 1);
    EXPECT_DOUBLE_EQ(e.RunningTotal, 55);
    // The negative measurement row keeps the negative colour; the rules frame the totals.
    EXPECT_EQ(e.BillRows()[5].Colore, s.NegativeColour);
    EXPECT_TRUE(e.BillRows()[2].LineaPrec);
    EXPECT_TRUE(e.BillRows()[3].LineaSucc);
}

} // namespace

namespace {

TEST_F(BillReportTest, PageBreaksCarryTheRunningTotalForward)
{
    std::vector<LineSpec> specs;
    for (int i = 1; i <= 6; ++i)
        specs.push_back({i, i, 1, 10.0 * i});
    BillFixture bill(specs);
    TReportSettings s = SettingsFor(0);
    s.ReportOptions[2] = true;
    s.ReportOptions[9] = true;
    BillReportEngine e(0, s, Context());
    RecordingCanvas canvas(PageW, 420);
    BillReportSource src = SourceFor(bill);
    BuildBillReport(e, canvas, src);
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
    e.PrepareTarget(draw);
    e.DrawBillPage(draw, 2);
    const auto& g = e.Geo();
    auto drawnAt = [&](const QString& text) {
        for (const CanvasOp& op : draw.Ops())
            if ((op.kind == CanvasOp::Text || op.kind == CanvasOp::ClippedText) && op.text == text)
                return op.p1.y();
        return -1;
    };
    const int riporto = drawnAt(QStringLiteral("Riporto Euro "));
    EXPECT_GE(riporto, g.BandEdge[1]);
    EXPECT_LT(riporto, g.BandEdge[2]);
    const int totale = drawnAt(QStringLiteral("Totale Euro "));
    EXPECT_GE(totale, g.BandEdge[3]);
    EXPECT_LT(totale, g.BandEdge[4]);
    EXPECT_GE(drawnAt(QStringLiteral("210,00")), g.BandEdge[3]);
    EXPECT_GE(drawnAt(QStringLiteral(" Pag. 2")), g.BandEdge[4]);
    EXPECT_EQ(drawnAt(QStringLiteral("a Riportare Euro ")), -1);
    EXPECT_GE(drawnAt(QStringLiteral("Importo")), g.BandEdge[0]);
}

} // namespace
