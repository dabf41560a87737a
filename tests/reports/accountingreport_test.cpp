/*
 * Tests the builders and engine of the accounting reports against a RecordingCanvas and, for some,
 * the PDF they draw. BookFixture builds a list of measurement lines, dates three statements and
 * hands out a source with stub article and category lookups; AccountingSettingsFor switches off
 * titles, signatures and options so a dump shows only the body rows. AccountingDump turns each
 * laid-out row into one text line, which tests compare with hand-worked rows. Other tests check
 * page breaks and carried totals, what a definitive print records, rebar tables beyond seven
 * diameters, and the rounding of a generated 10,000-line book, reading PDFs back with pdftotext
 * and checking them with qpdf.
 */
#include "reports/accountingreportbuilders.h"
#include "reports/accountingreportengine.h"
#include "reports/definitiveprint.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/measurementlines.h"
#include "documents/rebarbook.h"
#include "documents/worksdata.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "reports/reportsettings.h"
#include "support/programfolder.h"
#include "support/tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

// Canvas size used for every page unless a test needs shorter or wider ones.
constexpr int AccountingPageW = 794;
constexpr int AccountingPageH = 1123;

// One book line: order number, article number, quantity and unit price, then measure date,
// lump-sum flag and category code. A day of 0 leaves the line undated.
struct BookLineSpec
{
    int order;
    int number;
    double quantity;
    double price;
    int day = 0, month = 0, year = 2026;
    bool lumpSum = false;
    // Decimal digits split it: millions the works body, thousands the category, units the
    // sub-category, as the cases of CategoryOrderFollowsTheLevelInUse show with 1002001.
    uint32_t category = 0;
};

class BookFixture
{
public:
    // Appends the lines in order; dated lines get the same measure and register date. Statements 1
    // to 3 close on 31/01, 28/02 and 31/03/2026, so a January line falls in statement 1 and a
    // February one in statement 2.
    explicit BookFixture(const std::vector<BookLineSpec>& specs)
    {
        for (const BookLineSpec& spec : specs) {
            MeasurementLine* line = AppendLine(list.Head, list.Tail);
            line->OrderNumber = spec.order;
            line->ItemNumber = spec.number;
            line->Quantity = spec.quantity;
            line->UnitPrice = spec.price;
            line->LumpSum = spec.lumpSum ? 1 : 0;
            line->CategoryCode = spec.category;
            if (spec.day) {
                line->MeasureDate = {uint16_t(spec.day), uint16_t(spec.month), uint16_t(spec.year)};
                line->RegisterDate = line->MeasureDate;
            }
        }
        sal[1].SGG = 31, sal[1].SMM = 1, sal[1].SAA = 2026;
        sal[2].SGG = 28, sal[2].SMM = 2, sal[2].SAA = 2026;
        sal[3].SGG = 31, sal[3].SMM = 3, sal[3].SAA = 2026;
    }
    // The fixture owns the lines, so a Source taken from it must not outlive it.
    ~BookFixture() { FreeLineList(list.Head, list.Tail); }

    // The source points at the fixture's own list, statements and contract. The lookup finds every
    // article: odd numbers are in m2, even in kg, and the description is the single piece
    // "Articolo n"; category names read "Cat" level "." key.
    AccountingReportSource Source(int salNumber)
    {
        AccountingReportSource src;
        src.Lines = &list;
        src.Sal = &sal;
        src.Contract = &contract;
        src.LookUp = [](int number, const QString&, bool) {
            BillArticleInfo a;
            a.Found = true;
            a.ItemNumber = number;
            a.ItemCode = QStringLiteral("A.%1").arg(number);
            a.Unit = number % 2 ? QStringLiteral("m2") : QStringLiteral("kg");
            a.Pieces.emplace_back(QStringLiteral("Articolo %1").arg(number), true);
            return a;
        };
        src.CategoryName = [](int level, int key) { return QStringLiteral("Cat%1.%2").arg(level).arg(key); };
        src.SalNumber = salNumber;
        return src;
    }

    MeasurementLineList list;
    // Index 0 is not used; statements are numbered from 1.
    std::array<TRecSAL, SalCount + 1> sal{};
    TWorksContractData contract;
};

// Sets the global ReportType before the defaults, which follow the type, then turns off notes,
// title, signatures, justification, every option and sorting so a dump holds only the body rows.
TReportSettings AccountingSettingsFor(int type)
{
    ReportType = type;
    SetDefaultReportSettings();
    TReportSettings s = ReportSettings;
    s.PrintWorkNotes = false;
    s.PrintTitle = false;
    s.PageNumberPosition = 2;
    s.PrintFinalSignatures = false;
    s.PrintPageSignatures = false;
    s.Justify = false;
    s.ReportOptions.fill(false);
    s.SortOrder = 0;
    return s;
}

// The currency label appears in rows such as "Totale Euro"; amounts print with format code 12, the
// code the rounding test also uses.
AccountingReportContext AccountingContext()
{
    AccountingReportContext c;
    c.CurrencyLabel = QStringLiteral("Euro ");
    c.AmountCode = 12;
    c.QuantityCode = 10;
    c.UnitPriceCode = 24;
    c.PercentCode = 10;
    return c;
}

// One line per row: page.row, "k" and the row type, the description, then each non-empty cell as
// column=text and each diameter cell as d column=text. simplified collapses the spaces a row
// spreads its text with, so "1.5 k0 Prezzo Euro 10,00 Sommano m2 7=5 8=50,00" is page 1, row 5,
// type 0, quantity 5, amount 50,00.
QStringList AccountingDump(const AccountingReportEngine& e)
{
    QStringList out;
    for (const RigaStLmis& r : e.LmisRows()) {
        QString cells;
        for (int c = 0; c < 9; ++c)
            if (!r.Scol[c].isEmpty())
                cells += QStringLiteral(" %1=%2").arg(c).arg(r.Scol[c]);
        for (int c = 0; c < 7; ++c)
            if (!r.ListDiam[c].isEmpty())
                cells += QStringLiteral(" d%1=%2").arg(c).arg(r.ListDiam[c]);
        out << QStringLiteral("%1.%2 k%3 %4%5")
                   .arg(r.Npag)
                   .arg(r.Nrig)
                   .arg(r.Tipo)
                   .arg(r.Slav.simplified(), cells)
                   .simplified();
    }
    return out;
}

// Expected dates use the report's own formatting, so they hold for any date order.
QString Date(int d, int m, int y)
{
    return FormatDate(d, m, y);
}

class AccountingReportTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        DialogHook::SetScripted(true);
        // Messages are cleared so each test counts only its own; the page count is reset before
        // each build.
        DialogHook::ClearMessages();
        ReportPageCount = 0;
    }
};

TEST_F(AccountingReportTest, BookPrintsTheBlocksOfItsStatementWithTheirSums)
{
    // Article 1 measured 2 and 3 on 10 and 15 January, article 2 -1 and 4 on 20 January: all in
    // statement 1.
    BookFixture book({{1, 1, 2, 10, 10, 1},
                      {1, 1, 3, 10, 15, 1},
                      {2, 2, -1, 5, 20, 1},
                      {2, 2, 4, 5, 20, 1},
                      {3, 3, 1, 7},           // no date: in no statement
                      {4, 1, 1, 10, 10, 2}}); // after SAL 1
    TReportSettings s = AccountingSettingsFor(30);
    AccountingReportEngine e(30, s, AccountingContext());
    RecordingCanvas canvas(AccountingPageW, AccountingPageH);
    AccountingReportSource src = book.Source(1);
    BuildMeasurementBookReport(e, canvas, src);
    // Worked by hand: 5 m2 x 10,00 = 50,00; 3 kg x 5,00 = 15,00; total 65,00.
    const QStringList expected = {
        "1.2 k0 Articolo 1 0=1 1=1 2=" + Date(10, 1, 2026),
        "1.3 k0 7=2",
        "1.4 k0 7=3",
        "1.5 k0 Prezzo Euro 10,00 Sommano m2 7=5 8=50,00",
        "1.6 k0 Articolo 2 0=2 1=2 2=" + Date(20, 1, 2026),
        "1.7 k0 7=-1",
        "1.8 k0 7=4",
        "1.9 k0 Prezzo Euro 5,00 Sommano kg 7=3 8=15,00",
        "1.9 k4 Totale Euro 8=65,00",
    };
    // Compared as whole strings so a failure prints both dumps.
    EXPECT_EQ(AccountingDump(e).join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_DOUBLE_EQ(e.RunningTotal, 65);
    EXPECT_EQ(ReportPageCount, 1);
    // Row 5 is the -1 line, printed in the negative colour.
    EXPECT_EQ(e.LmisRows()[5].Colore, e.Settings().NegativeColour);
    EXPECT_TRUE(e.LmisRows()[2].LineaSopra);
    EXPECT_TRUE(e.LmisRows()[3].LineaSotto);
    // The sum row's price and "Sommano" stand at the two ends of the description: the widest gap
    // that fits, one space more and the row would be too wide.
    EXPECT_GT(e.LmisRows()[3].Slav.count(QLatin1Char(' ')), 10);
    const QString spread = e.LmisRows()[3].Slav;
    const int D = e.Options().DescriptionColumn;
    // The room for the description: the width between the description column's edges less 5.
    const int width = e.Geo().ColumnEdge[D] - e.Geo().ColumnEdge[D - 1] - 5;
    SelectReportFont(canvas, e.Settings().DefaultFont, e.Settings().PrintInColour, 0, 0, 1.0);
    const qsizetype right = spread.indexOf(QStringLiteral("Sommano"));
    EXPECT_LE(canvas.TextWidth(spread), width);
    EXPECT_GT(canvas.TextWidth(spread.left(right) + QLatin1Char(' ') + spread.mid(right)), width);
    // A print that is not definitive records no marks.
    EXPECT_TRUE(src.DefinitiveMarks.empty());
}

// A description piece longer than the working text is printed whole in the book's heading rows,
// broken where no blank falls within the column, with the pieces after it in order.
TEST_F(AccountingReportTest, ADescriptionPieceLongerThanTheWorkingTextPrintsWhole)
{
    QString digits;
    // 150 four-digit numbers: 600 characters with no blank.
    for (int i = 0; i < 150; ++i)
        digits += QString::number(1000 + i);
    const std::vector<std::pair<QString, bool>> pieces = {
        {QStringLiteral("Articolo"), true}, {digits, false}, {QStringLiteral("fine"), true}};
    BookFixture book({{1, 1, 2, 10, 10, 1}});
    TReportSettings s = AccountingSettingsFor(30);
    AccountingReportEngine e(30, s, AccountingContext());
    RecordingCanvas canvas(AccountingPageW, AccountingPageH);
    AccountingReportSource src = book.Source(1);
    src.LookUp = [&](int number, const QString&, bool) {
        BillArticleInfo a;
        a.Found = true;
        a.ItemNumber = number;
        a.Pieces = pieces;
        return a;
    };
    BuildMeasurementBookReport(e, canvas, src);
    QString printed;
    // Rows are joined trimmed, so the check holds wherever the long piece was broken.
    for (const RigaStLmis& r : e.LmisRows())
        printed += r.Slav.trimmed();
    EXPECT_TRUE(printed.contains(QStringLiteral("Articolo") + digits + QStringLiteral("fine")))
        << AccountingDump(e).join('\n').toStdString();
}

TEST_F(AccountingReportTest, PageBreaksCarryTheTotalAndADefinitiveBookRecordsOnlyAfterTheJob)
{
    std::vector<BookLineSpec> specs;
    // Article i: quantity 1 at 10 x i, dated i January; the total is 10 x (1 + ... + 12) = 780.
    for (int i = 1; i <= 12; ++i)
        specs.push_back({i, i, 1, 10.0 * i, i, 1});
    BookFixture book(specs);
    // Book number 3 goes into every mark.
    book.sal[1].NumLibr = 3;
    TReportSettings s = AccountingSettingsFor(30);
    s.FirstPageNumber = 11;
    AccountingReportEngine e(30, s, AccountingContext());
    // Pages 420 high force several page breaks.
    RecordingCanvas canvas(AccountingPageW, 420);
    AccountingReportSource src = book.Source(1);
    src.DefinitivePrint = true;
    BuildMeasurementBookReport(e, canvas, src);
    ASSERT_GT(e.PageCount(), 2);
    double running = 0;
    int page = 1;
    QString carried;
    for (const RigaStLmis& r : e.LmisRows()) {
        // Each "a Riportare" row carries the sum of the "Sommano" amounts printed before it and
        // stays on the page it closes.
        if (r.Tipo == RowCarriedForward && r.Slav.startsWith(QStringLiteral("a Riportare"))) {
            EXPECT_EQ(r.Scol[8], FormatNumber(12, true, running));
            carried = r.Scol[8];
            EXPECT_EQ(r.Npag, page);
        }
        if (r.Npag != page) {
            // The first row of a new page is the brought-forward one, in row 2.
            EXPECT_EQ(r.Tipo, RowBroughtForward);
            EXPECT_EQ(r.Nrig, 2);
            EXPECT_EQ(r.Scol[8], carried);
            page = r.Npag;
        }
        // Amounts are read from their printed form: "1.234,56" loses the dot and takes a point for
        // the comma.
        if (r.Slav.contains(QStringLiteral("Sommano")))
            running += QString(r.Scol[8]).remove('.').replace(',', '.').toDouble();
    }
    EXPECT_DOUBLE_EQ(running, 780);
    EXPECT_EQ(e.LmisRows().back().Scol[8], QStringLiteral("780,00"));

    // Each printed line gets the page of its first row, counted from the first page number.
    ASSERT_EQ(src.DefinitiveMarks.size(), 12u);
    for (const DefinitiveLineMark& mark : src.DefinitiveMarks) {
        EXPECT_EQ(mark.BookNumber, 3);
        // Marks count pages from FirstPageNumber 11, so report page n is book page 10 + n.
        EXPECT_GE(mark.BookPage, 11);
        EXPECT_LE(mark.BookPage, 10 + e.PageCount());
    }
    // The line whose heading opens page 2 is on page 12.
    for (const RigaStLmis& r : e.LmisRows())
        if (r.Npag == 2 && r.Tipo == RowOrdinary && !r.Scol[0].isEmpty()) {
            const int order = r.Scol[0].toInt();
            EXPECT_EQ(src.DefinitiveMarks[size_t(order - 1)].BookPage, 12);
            break;
        }

    int saves = 0;
    // Fields are positional; the book record calls the seventh, counting saves, while the SAL test
    // passes its counter in the eighth.
    DefinitivePrintBook target{book.sal, 1, true, false, 0, {}, [&] { return ++saves, true; }, {}};
    // A preview, a cancel or a failed job records nothing.
    EXPECT_FALSE(RecordDefinitivePrint(e, src, target, false));
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(book.sal[1].StampatoLmis);
    EXPECT_EQ(book.list.Head->BookPage, 0);
    // A completed job records the numbers once and saves.
    EXPECT_TRUE(RecordDefinitivePrint(e, src, target, true));
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(book.sal[1].StampatoLmis);
    // The head line is on the first page, 11, and the tail on the last, 10 + PageCount.
    EXPECT_EQ(book.list.Head->BookPage, 11);
    EXPECT_EQ(book.list.Head->BookNumber, 3);
    EXPECT_EQ(book.list.Tail->BookPage, 10 + e.PageCount());
}

TEST_F(AccountingReportTest, RegisterOpensWithTheEarlierStatementsAndClosesWithBothTotals)
{
    // Article 1 in January is 2 + 3 = 5 m2 x 10,00 = 50,00 before statement 2; article 2 has 4 kg
    // at 5,00 on 10 February, in statement 2.
    BookFixture book({{1, 1, 2, 10, 10, 1}, {2, 1, 3, 10, 15, 1}, {3, 2, 4, 5, 10, 2}});
    // Advance 100 and certificate 1 of 40,00, issued 5 February, fill the opening rows; the
    // closing adds 20,00 and 40,00 to the earlier totals.
    book.contract.AdvancePayment = 100;
    book.sal[1].TOTCPG = 40;
    book.sal[1].EGG = 5, book.sal[1].EMM = 2, book.sal[1].EAA = 2026;
    TReportSettings s = AccountingSettingsFor(33);
    s.ReportOptions[7] = true; // carry rows
    s.ReportOptions[8] = true; // "Totale Precedente"
    AccountingReportEngine e(33, s, AccountingContext());
    RecordingCanvas canvas(AccountingPageW, AccountingPageH);
    AccountingReportSource src = book.Source(2);
    src.DefinitivePrint = true;
    BuildMeasurementBookReport(e, canvas, src);
    // Worked by hand: before SAL 2 the works were 50,00, the advance 100,00 and certificate 1 40,00.
    const QStringList expected = {
        "1.2 k0 Totale Precedente 7=50,00 8=100,00",
        "1.3 k0 Emesso certificato di pagamento N. 1",
        "1.4 k0 il " + Date(5, 2, 2026) + " per Euro 8=40,00",
        "1.5 k0",
        "1.6 k0 Articolo 2 0=3 1=2 2=" + Date(10, 2, 2026),
        "1.7 k0 5=4",
        "1.8 k0 Sommano kg 5=4 6=5,00 7=20,00",
        "1.8 k4 Totale Euro 7=70,00 8=140,00",
    };
    EXPECT_EQ(AccountingDump(e).join('\n').toStdString(), expected.join('\n').toStdString());
    // Only statement 2's one line is marked, and as a register line, not a book line.
    ASSERT_EQ(src.DefinitiveMarks.size(), 1u);
    EXPECT_EQ(src.DefinitiveMarks[0].RegisterRow, 3);
    EXPECT_FALSE(src.DefinitiveMarks[0].Book);
}

TEST_F(AccountingReportTest, SalGroupsAnArticleAcrossTheBookAndClosesWithTheNetAmount)
{
    BookFixture book({{1, 1, 5, 10, 10, 1}, {2, 1, 1, 10, 3, 2}, {3, 2, 4, 5, 4, 2}, {4, 1, 2, 10, 5, 2}});
    // -10.004 prints as -10%, and the contract value itself is rounded, as checked below.
    book.contract.AuctionVariationPercent = -10.004;
    // SAL 1's total, to which a definitive SAL 2 adds its own.
    book.sal[1].TotSAL2 = 50;
    TReportSettings s = AccountingSettingsFor(31);
    AccountingReportEngine e(31, s, AccountingContext());
    RecordingCanvas canvas(AccountingPageW, AccountingPageH);
    AccountingReportSource src = book.Source(2);
    BuildSalReport(e, canvas, src);
    // Period of SAL 2 only: article 1 is 3 m2 x 10,00 = 30,00 from two lines apart, article 2
    // 4 kg x 5,00 = 20,00; works 50,00, variation -10% -5,00, net 45,00.
    const QStringList expected = {
        "1.2 k0 Articolo 1 0=1 1=1",
        "1.3 k0 3=1",
        "1.4 k0 3=2",
        "1.5 k0 Sommano m2 3=3 4=10,00 5=30,00",
        "1.6 k0 Articolo 2 0=2 1=2",
        "1.7 k0 3=4",
        "1.8 k0 Sommano kg 3=4 4=5,00 5=20,00",
        "1.9 k0",
        "1.10 k0 Sommano i Lavori Euro 5=50,00",
        "1.11 k0 Variazione d'Asta -10% 5=-5,00",
        "1.12 k0 IMPORTO NETTO S.A.L. Euro 5=45,00",
        "1.13 k0",
        "1.13 k4",
    };
    EXPECT_EQ(AccountingDump(e).join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_DOUBLE_EQ(book.contract.AuctionVariationPercent, -10);
    EXPECT_EQ(e.Title(), QStringLiteral("STATO DI AVANZAMENTO DEI LAVORI N. 1  A TUTTO IL "));

    // A definitive SAL 2 adds its own total to SAL 1's.
    int saves = 0;
    DefinitivePrintBook target{book.sal, 2, true, false, 0, {}, {}, [&] { return ++saves, true; }};
    EXPECT_TRUE(RecordDefinitivePrint(e, src, target, true));
    EXPECT_TRUE(book.sal[2].StampatoDsal);
    // 50 from SAL 1 plus SAL 2's 50.
    EXPECT_DOUBLE_EQ(book.sal[2].TotSAL2, 100);
    EXPECT_DOUBLE_EQ(book.sal[2].PercMan, 0);
    EXPECT_EQ(saves, 1);

    // With every item up to its date the January line joins article 1.
    AccountingReportEngine all(31, s, AccountingContext());
    AccountingReportSource allSrc = book.Source(2);
    allSrc.PrintAllSalItems = true;
    BuildSalReport(all, canvas, allSrc);
    // Article 1 becomes 5 + 1 + 2 = 8 m2, 80,00; with article 2's 20,00 the total is 100.
    EXPECT_DOUBLE_EQ(all.RunningTotal, 100);
}

TEST_F(AccountingReportTest, FinalSalDeductsTheAdvanceAndTheEarlierCertificates)
{
    // 10 m2 at 10,00 in January: 100,00 of works.
    BookFixture book({{1, 1, 10, 10, 10, 1}});
    book.contract.AdvancePayment = 20;
    book.sal[1].TOTCPG = 30;
    book.sal[1].EGG = 1, book.sal[1].EMM = 2, book.sal[1].EAA = 2026;
    TReportSettings s = AccountingSettingsFor(31);
    AccountingReportContext c = AccountingContext();
    // The final SAL takes its title from SalDateText and deducts the advance and the certificates.
    c.FinalSal = true;
    c.SalDateText = QStringLiteral("31/03/2026");
    AccountingReportEngine e(31, s, c);
    RecordingCanvas canvas(AccountingPageW, AccountingPageH);
    AccountingReportSource src = book.Source(2);
    // Every item up to the date, so the January line counts in SAL 2.
    src.PrintAllSalItems = true;
    BuildSalReport(e, canvas, src);
    const QStringList rows = AccountingDump(e);
    // Worked by hand: net 100,00 less the advance 20,00 and certificate 1 of 30,00.
    const QStringList expected = {
        "1.7 k0 Variazione d'Asta 0%",
        "1.8 k0 IMPORTO NETTO S.A.L. Euro 5=100,00",
        "1.9 k0",
        "1.10 k0 Anticipo Contrattuale 4=20,00",
        "1.11 k0 Emesso certificato di pagamento N. 1 in data " + Date(1, 2, 2026) + " di",
        "1.12 k0 Euro 4=30,00",
        "1.13 k0 A detrarre gli acconti corrisposti 4=50,00 5=50,00",
        "1.14 k0 Residuo credito dell'Impresa Euro 5=50,00",
        "1.14 k4",
    };
    // Rows 1.2 to 1.6, the article block and the works sum, are skipped.
    EXPECT_EQ(rows.mid(5).join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_EQ(e.Title(), QStringLiteral("STATO FINALE DEI LAVORI DEL 31/03/2026"));
}

TEST_F(AccountingReportTest, SalSplitsMeasuredAndLumpSumWorksWithTheirPartials)
{
    // Works body 1 is worth 200,00 of a 400,00 contract.
    BookFixture book({{1, 1, 2, 10, 10, 1, 2026, true, 1000000},
                      {2, 2, 3, 10, 11, 1, 2026, false, 2000000},
                      {3, 3, 1, 5, 12, 1, 2026, false, 2000000}});
    TReportSettings s = AccountingSettingsFor(31);
    s.HighlightLumpSum = true;
    s.ReportOptions[9] = s.ReportOptions[10] = s.ReportOptions[11] = true;
    AccountingReportEngine e(31, s, AccountingContext());
    RecordingCanvas canvas(AccountingPageW, AccountingPageH);
    AccountingReportSource src = book.Source(1);
    // Works body 1 is 200 of 400, 50%; the 20,00 lump sum is 5% of 400.
    src.WorksBodiesTotal = 400;
    src.WorksBodyAmount = [](int key) { return key == 1 ? 200.0 : 0.0; };
    BuildSalReport(e, canvas, src);
    const QStringList rows = AccountingDump(e);
    const QString all = rows.join('\n');
    // Measured works first (30,00 + 5,00), then the lump-sum article of 20,00.
    EXPECT_LT(all.indexOf("LAVORI A MISURA"), all.indexOf("LAVORI A CORPO")) << all.toStdString();
    EXPECT_TRUE(all.contains("Parziale Lavori a MISURA Euro 5=35,00")) << all.toStdString();
    EXPECT_TRUE(all.contains("(Totale importo Euro 400,00 - 100%)"));
    EXPECT_TRUE(all.contains("(Importo categoria Euro 200,00 - Aliquota 50%)"));
    EXPECT_TRUE(all.contains("(Parziale Euro 20,00 - Incidenza 5%)"));
    EXPECT_TRUE(all.contains("(Parziale Lavori a CORPO 5%) 5=20,00"));
    // 35 measured plus 20 lump sum.
    EXPECT_DOUBLE_EQ(e.RunningTotal, 55);
}

TEST_F(AccountingReportTest, RegisterSummaryShowsProgressiveTotalsPerStatement)
{
    BookFixture book({{1, 1, 2, 10, 10, 1}, {2, 1, 3, 10, 10, 2}, {3, 2, 1, 5, 10, 2}});
    // Shown in column 3 of that line's row.
    book.list.Head->RegisterRow = 7;
    TReportSettings s = AccountingSettingsFor(34);
    s.ReportOptions[7] = true; // "S.A.L. precedenti"
    AccountingReportEngine e(34, s, AccountingContext());
    RecordingCanvas canvas(AccountingPageW, AccountingPageH);
    AccountingReportSource src = book.Source(2);
    BuildRegisterSummaryReport(e, canvas, src);
    // Article 1: 2 m2 by SAL 1 (20,00), then 3 more, 5 m2 and 50,00 by SAL 2; article 2: 1 kg,
    // 5,00.
    const QStringList expected = {
        "1.2 k0 Articolo 1 0=1 1=1",
        "1.3 k0 3=7 4=2 5=10,00 6=20,00",
        "1.4 k0 Totale al S.A.L. 1 m2 4=2 6=20,00",
        "1.5 k0 4=3 5=10,00 6=30,00",
        "1.6 k0 Totale al S.A.L. 2 m2 4=5 6=50,00",
        "1.7 k0 Articolo 2 0=2 1=2",
        "1.8 k0 4=1 5=5,00 6=5,00",
        "1.9 k0 Totale al S.A.L. 2 kg 4=1 6=5,00",
        "1.9 k4",
    };
    EXPECT_EQ(AccountingDump(e).join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_DOUBLE_EQ(e.RunningTotal, 55);
}

TEST_F(AccountingReportTest, CategorySummariesAddTheWholeBookByKey)
{
    // Works body 1 and 2 (category 3 in both), and a line without works body.
    const uint32_t wb1 = 1003000, wb2 = 2003000;
    BookFixture book({{1, 1, 2, 10, 10, 1, 2026, false, wb1},
                      {2, 2, 1, 30, 0, 0, 2026, false, wb2},
                      {3, 3, 1, 50, 10, 5, 2026, false, wb1},
                      {4, 4, 1, 20, 10, 5, 2026, false, 0}});
    TReportSettings s = AccountingSettingsFor(36);
    s.ReportOptions[0] = s.ReportOptions[1] = s.ReportOptions[2] = s.ReportOptions[3] = true;
    AccountingReportEngine e(36, s, AccountingContext());
    RecordingCanvas canvas(AccountingPageW, AccountingPageH);
    AccountingReportSource src = book.Source(1);
    BuildAccountingCategorySummary(e, canvas, src);
    const QStringList expected = {
        "1.2 k0", "1.3 k0 Cat0.1 0=1 1=1 7=70 8=70,00", "1.4 k0", "1.5 k0 Cat0.2 0=2 1=2 7=30 8=30,00",
        "1.6 k0", "1.6 k4 Totale Euro 8=100,00",
    };
    EXPECT_EQ(AccountingDump(e).join('\n').toStdString(), expected.join('\n').toStdString());
}

// Nine diameters: the eighth and ninth go on a continuation of the table with the heading their
// bars stand under; every bar is printed once, each set's columns add up to its "Totale m", and
// the total weight is that of every row.
TEST_F(AccountingReportTest, RebarBookBeyondSevenDiametersPrintsEveryBar)
{
    RebarBookDocument rebar;
    SetDefaultDiameterTable(rebar.DiameterTable);
    const int diameters[] = {6, 8, 10, 12, 14, 16, 18, 20, 22};
    int number = 0;
    for (int i = 0; i < 9; ++i) {
        // A heading line before the eighth bar, which must show on the pages of both sets.
        if (i == 7) {
            RLfer* heading = AppendRebarLine(rebar.Lines);
            heading->Struttura6 = QStringLiteral("Solaio");
        }
        RLfer* line = AppendRebarLine(rebar.Lines);
        line->NumProg = ++number;
        line->Struttura6 = QStringLiteral("Trave %1").arg(i + 1);
        line->Diametro = diameters[i];
        // 2 m, 3 equal pieces, 1 similar: 6 m of each diameter.
        line->Lungh = 2;
        line->Puguali = 3;
        line->Psimili = 1;
    }
    TReportSettings s = AccountingSettingsFor(45);
    s.DescriptionReduced = false;
    s.ColumnWidths[5] = 4; // per diameter
    s.ReportOptions[2] = true;
    AccountingReportEngine e(45, s, AccountingContext());
    RecordingCanvas canvas(1123, AccountingPageH);
    AccountingReportSource src;
    src.RebarBook = &rebar;
    BuildRebarBookReport(e, canvas, src);
    EXPECT_TRUE(DialogHook::MessageTexts().isEmpty());
    // Seven diameters per table: 6 to 18 in set 0, then 20 and 22 with empty slots in set 1.
    ASSERT_EQ(e.DiameterSetCount(), 2);
    EXPECT_EQ(e.DiameterSet(1), (std::vector<int>{20, 22, 0, 0, 0, 0, 0}));
    auto value = [](const QString& text) { return QString(text).remove('.').replace(',', '.').toDouble(); };
    std::array<std::array<double, 7>, 2> columns{};
    std::array<const RigaStLmis*, 2> totals{}, weightRows{};
    QStringList printed;
    double weights = 0;
    for (const RigaStLmis& r : e.LmisRows()) {
        // A row's set comes from its page.
        const int set = e.PageDiameterSet(r.Npag);
        if (r.Slav == QStringLiteral("Totale m"))
            totals[size_t(set)] = &r;
        else if (r.Slav == QStringLiteral("Pesi totali Kg"))
            weightRows[size_t(set)] = &r;
        else if (r.Slav.startsWith(QStringLiteral("Trave")) || r.Slav == QStringLiteral("Solaio")) {
            printed << QString::number(set) + QLatin1Char(' ') + r.Slav;
            for (int j = 0; j < 7; ++j)
                columns[size_t(set)][size_t(j)] += value(r.ListDiam[j]);
            weights += value(r.Scol[6]);
        }
    }
    EXPECT_EQ(printed, (QStringList{"0 Trave 1", "0 Trave 2", "0 Trave 3", "0 Trave 4", "0 Trave 5", "0 Trave 6",
                                    "0 Trave 7", "0 Solaio", "1 Solaio", "1 Trave 8", "1 Trave 9"}));
    // 6 m times each diameter's weight per metre from the default table: 6 x 12.362 = 74.172.
    EXPECT_NEAR(weights, 6 * (0.222 + 0.395 + 0.617 + 0.888 + 1.21 + 1.58 + 2.0 + 2.47 + 2.98), 1e-6);
    double setWeights = 0;
    for (int set = 0; set < 2; ++set) {
        ASSERT_TRUE(totals[size_t(set)] && weightRows[size_t(set)]) << set;
        for (int j = 0; j < 7; ++j)
            EXPECT_DOUBLE_EQ(value(totals[size_t(set)]->ListDiam[j]), columns[size_t(set)][size_t(j)]) << set << j;
        setWeights += value(weightRows[size_t(set)]->Scol[6]);
    }
    // The per-set weight rows add up to the whole.
    EXPECT_NEAR(setWeights, weights, 1e-9);
    QString allDiameters, ironTotal;
    for (const RigaStLmis& r : e.LmisRows()) {
        if (r.Slav == QStringLiteral("Peso totale di tutti i diametri Kg"))
            allDiameters = r.Scol[6];
        if (r.Slav.startsWith(QStringLiteral("PESO TOTALE FERRO")))
            ironTotal = r.Slav;
    }
    EXPECT_NEAR(value(allDiameters), weights, 1e-9);
    EXPECT_EQ(ironTotal, QStringLiteral("PESO TOTALE FERRO Kg ") + allDiameters);
    // The continuation starts a page of its own, headed with its diameters.
    const RigaStLmis* firstOfSecond = nullptr;
    for (const RigaStLmis& r : e.LmisRows())
        if (!firstOfSecond && e.PageDiameterSet(r.Npag) == 1)
            firstOfSecond = &r;
    ASSERT_NE(firstOfSecond, nullptr);
    EXPECT_GT(firstOfSecond->Npag, 1);

    // On paper: every bar once, the continuation headed with its diameters, the total of all.
    const QString pdf = programFolder.FilePath(QStringLiteral("ferri.pdf"));
    ASSERT_TRUE(DrawAccountingReportPdf(e, pdf));
    const QStringList pages =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QChar('\f'));
    const QString text = pages.join(QString());
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(text.count(QStringLiteral("Trave %1").arg(i)), 1) << i;
    EXPECT_TRUE(text.contains(QStringLiteral("PESO TOTALE FERRO Kg 74,172"))) << text.toStdString();
    // Page 1 heads diameters up to 18, not 20.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("d 18")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("d 20")));
    EXPECT_TRUE(pages[firstOfSecond->Npag - 1].contains(QStringLiteral("d 22")));
}

// A generated book of 10,000 lines: 300 articles with four-decimal prices, measured in runs of a
// few lines each, the runs of one article scattered through the book. The book rounds each run
// of consecutive lines of an article (quantity, then amount), the SAL each article once over all
// its lines, the category summaries each line: three sums that differ by cents. Each report's
// total is the sum of the amounts it prints, read back from its PDF too, every block's row there;
// with every article in one run, book and SAL agree.
TEST_F(AccountingReportTest, BookAndSalTotalsOfAGeneratedBookFollowTheirRoundingRules)
{
    // Fixed seed: the same book on every run.
    std::mt19937 random(45);
    std::vector<double> prices(301);
    // Prices from 0.1000 to 999.9999.
    for (size_t a = 1; a < prices.size(); ++a)
        prices[a] = double(std::uniform_int_distribution<int>(1000, 9999999)(random)) / 10000;
    std::vector<BookLineSpec> specs;
    while (specs.size() < 10000) {
        const int article = std::uniform_int_distribution<int>(1, 300)(random);
        const int run = std::uniform_int_distribution<int>(1, 6)(random);
        for (int k = 0; k < run && specs.size() < 10000; ++k) {
            // Quantities from -5.00 to 999.99.
            const double quantity = double(std::uniform_int_distribution<int>(-500, 99999)(random)) / 100;
            // Days cycle from 1 to 28 January, so every line is in statement 1.
            specs.push_back({int(specs.size()) + 1, article, quantity, prices[size_t(article)],
                             1 + int(specs.size() % 28), 1, 2026});
        }
    }
    // Sums are kept in whole cents so 10,000 additions do not drift.
    auto cents = [](double x) { return std::llround(x * 100); };
    auto amountCents = [&](long long quantityCents, double price) {
        // The amount of a summed quantity, rounded with the amount format code 12.
        return cents(RoundByFormatCode(12, double(quantityCents) / 100 * price));
    };
    // By hand: runs for the book, articles for the SAL, lines for the summaries.
    long long runsTotal = 0, perLine = 0;
    std::map<int, long long> articleQuantity;
    // A run is a stretch of consecutive lines of one article: the book sums its quantity and
    // rounds one amount; the SAL sums each article's quantity over all its runs; perLine rounds
    // every line.
    for (size_t i = 0; i < specs.size();) {
        long long quantity = 0;
        size_t j = i;
        for (; j < specs.size() && specs[j].number == specs[i].number; ++j) {
            quantity += cents(specs[j].quantity);
            perLine += cents(RoundByFormatCode(12, specs[j].quantity * specs[j].price));
        }
        runsTotal += amountCents(quantity, specs[i].price);
        articleQuantity[specs[i].number] += quantity;
        i = j;
    }
    long long articlesTotal = 0;
    for (const auto& [article, quantity] : articleQuantity)
        articlesTotal += amountCents(quantity, prices[size_t(article)]);

    struct Printed
    {
        long long total = 0, rows = 0;
        QString closing;
        int blocks = 0;
        // Read back from the PDF: the amounts of the "Sommano" rows, their count, the closing.
        long long paperRows = 0;
        int paperBlocks = 0;
        QString paperClosing;
    };
    // Builds one report from the lines, sums the amounts its "Sommano" rows show and keeps its
    // closing total; with onPaper it reads the same back from the PDF.
    auto print = [&](const std::vector<BookLineSpec>& lines, int type, bool onPaper) {
        BookFixture book(lines);
        TReportSettings s = AccountingSettingsFor(type);
        AccountingReportEngine e(type, s, AccountingContext());
        RecordingCanvas canvas(AccountingPageW, AccountingPageH);
        AccountingReportSource src = book.Source(1);
        if (type == 30)
            BuildMeasurementBookReport(e, canvas, src);
        else
            BuildSalReport(e, canvas, src);
        // Amount column: 8 in the book, 5 in the SAL.
        const int amountCell = type == 30 ? 8 : 5;
        Printed p;
        p.total = cents(e.RunningTotal);
        for (const RigaStLmis& r : e.LmisRows()) {
            // "Sommano i Lavori" is the SAL's closing row, not a block.
            if (r.Slav.contains(QStringLiteral("Sommano ")) && !r.Slav.startsWith(QStringLiteral("Sommano i Lavori"))) {
                p.rows += cents(ParseRealOrZero(r.Scol[size_t(amountCell)], 12));
                ++p.blocks;
            }
            if (r.Slav.startsWith(QStringLiteral("Totale Euro")) ||
                r.Slav.startsWith(QStringLiteral("Sommano i Lavori")))
                p.closing = r.Scol[size_t(amountCell)];
        }
        if (onPaper) {
            const QString pdf = programFolder.FilePath(QStringLiteral("generato%1.pdf").arg(type));
            EXPECT_TRUE(DrawAccountingReportPdf(e, pdf));
            const QString text =
                RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                // The last word of a line is its amount.
                const QString last = line.trimmed().section(QLatin1Char(' '), -1);
                if (line.contains(QStringLiteral("Sommano i Lavori")) || line.contains(QStringLiteral("Totale Euro"))) {
                    p.paperClosing = last;
                } else if (line.contains(QStringLiteral("Sommano "))) {
                    p.paperRows += cents(ParseRealOrZero(last, 12));
                    ++p.paperBlocks;
                }
            }
        }
        return p;
    };
    // Amounts on paper read as one word each.
    const bool spaces = SpaceThousandsSeparator;
    SpaceThousandsSeparator = false;
    const Printed bookReport = print(specs, 30, true);
    const Printed salReport = print(specs, 31, true);
    for (const Printed* p : {&bookReport, &salReport}) {
        EXPECT_EQ(p->paperBlocks, p->blocks);
        EXPECT_EQ(p->paperRows, p->rows);
        EXPECT_EQ(p->paperClosing, p->closing);
    }
    // One block per article.
    EXPECT_EQ(salReport.blocks, 300);
    EXPECT_EQ(bookReport.total, runsTotal);
    EXPECT_EQ(bookReport.rows, runsTotal);
    EXPECT_EQ(bookReport.closing, FormatNumber(12, true, double(runsTotal) / 100));
    EXPECT_EQ(salReport.total, articlesTotal);
    EXPECT_EQ(salReport.rows, articlesTotal);
    EXPECT_EQ(salReport.closing, FormatNumber(12, true, double(articlesTotal) / 100));
    SpaceThousandsSeparator = spaces;
    // The three rules part by cents on such a book.
    EXPECT_NE(runsTotal, articlesTotal);
    EXPECT_NE(perLine, articlesTotal);

    // Every article in one run: the book's blocks are the SAL's groups.
    std::vector<BookLineSpec> sorted = specs;
    // stable_sort keeps each article's lines in their order and joins them into one run.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const BookLineSpec& a, const BookLineSpec& b) { return a.number < b.number; });
    const Printed sortedBook = print(sorted, 30, false);
    const Printed sortedSal = print(sorted, 31, false);
    // With one run per article the book rounds as the SAL does.
    EXPECT_EQ(sortedBook.total, articlesTotal);
    EXPECT_EQ(sortedSal.total, articlesTotal);
    EXPECT_EQ(sortedBook.rows, sortedSal.rows);
}

// Certificate text: five heading lines, a marker line, the certificate line, bodyLines body lines,
// then more sections each closed by the same marker line.
QStringList CertificateText(int bodyLines)
{
    QStringList lines = {"COMUNE DI PROVA",
                         "Ufficio Tecnico",
                         "Lavori di prova",
                         "Via Roma",
                         "Progetto 1",
                         "FINE##lista##@",
                         "CERTIFICATO N. 25 per il pagamento della rata di Euro 1.000,00"};
    for (int i = 0; i < bodyLines; ++i)
        lines << QStringLiteral("Visto il contratto numero %1 stipulato tra le parti per i lavori.").arg(i);
    lines << "FINE##lista##@"
          << "Importo dei lavori"
          << ""
          << "10.000,00"
          << "A dedurre"
          << "9.000,00"
          << ""
          << "FINE##lista##@"
          << "CERTIFICA"
          << "che si puo' pagare"
          << "FINE##lista##@"
          << "01/03/2026"
          << "1"
          << "Polizza"
          << "FINE##lista##@";
    return lines;
}

TEST_F(AccountingReportTest, CertificateBoxListsTheLastTwentyAndTotalsEveryEarlierCertificate)
{
    BookFixture book({});
    for (int i = 1; i <= 24; ++i) {
        // Statement 7 has no certificate amount, the other 23 have 100 each: 2300 in all.
        book.sal[i].TOTCPG = i == 7 ? 0 : 100;
        book.sal[i].EGG = 1, book.sal[i].EMM = 1, book.sal[i].EAA = 2026;
    }
    book.contract.AdvancePayment = 5;
    const QString path = programFolder.FilePath(QStringLiteral("cert.dat"));
    TextFileWriter w;
    for (const QString& l : CertificateText(3))
        w.WriteLine(l);
    ASSERT_TRUE(w.Save(path));
    TReportSettings s = AccountingSettingsFor(32);
    s.ReportOptions[0] = true;
    s.ReportOptions[1] = true;
    AccountingReportEngine e(32, s, AccountingContext());
    // A page 700 high makes the box of earlier certificates run onto further pages.
    RecordingCanvas canvas(AccountingPageW, 700);
    // Certificate 25, after the 24 statements.
    AccountingReportSource src = book.Source(25);
    src.CertificateFile = path;
    BuildCertificateReport(e, canvas, src);
    const auto& rows = e.CpagRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].XFont, 24);
    EXPECT_EQ(rows[0].Allinea2, Act);
    int boxRows = 0;
    const RigaStCpag* total = nullptr;
    const RigaStCpag* firstBody = nullptr;
    const RigaStCpag* firstBox = nullptr;
    for (const RigaStCpag& r : rows) {
        if (r.TipoDesc == 4) {
            ++boxRows;
            if (!firstBox)
                firstBox = &r;
        }
        if (r.TipoDesc == 4 && r.Slav == QStringLiteral("Totale"))
            total = &r;
        if (!firstBody && r.Slav.startsWith(QStringLiteral("Visto")))
            firstBody = &r;
    }
    EXPECT_EQ(boxRows, 24);
    ASSERT_TRUE(total && firstBody && firstBox);
    // SALs 5 to 24 are listed; the total is of SALs 1 to 24, SAL 7 having none.
    EXPECT_EQ(total->s6, FormatNumber(12, false, 2300));
    // The box starts on the row of the first body line.
    EXPECT_EQ(firstBox->Nrig, firstBody->Nrig);
    EXPECT_EQ(rows.back().Slav, QStringLiteral("Anticipaz."));
    // The box runs past the body's last page: its pages count.
    int lastPage = 0;
    for (const RigaStCpag& r : rows)
        lastPage = std::max(lastPage, r.Npag);
    EXPECT_EQ(e.PageCount(), lastPage);
    EXPECT_EQ(ReportPageCount, lastPage);
    bool signatory = false, declaration = false;
    for (const RigaStCpag& r : rows) {
        signatory = signatory || r.Slav == QStringLiteral("IL DIRETTORE DEI LAVORI");
        declaration = declaration || r.Slav == QStringLiteral("Polizza");
    }
    EXPECT_TRUE(signatory);
    EXPECT_TRUE(declaration);
}

TEST_F(AccountingReportTest, DefinitiveCertificateNeedsAValidDate)
{
    BookFixture book({});
    TReportSettings s = AccountingSettingsFor(32);
    AccountingReportEngine e(32, s, AccountingContext());
    AccountingReportSource src = book.Source(2);
    int saves = 0;
    // 31 February is not a valid date: nothing is recorded or saved, and one message is shown.
    DefinitivePrintBook target{book.sal, 2, true, false, 1234.5, {31, 2, 2026}, {}, [&] { return ++saves, true; }};
    EXPECT_FALSE(RecordDefinitivePrint(e, src, target, true));
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(book.sal[2].StampatoCpag);
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    target.CertificateDate = {28, 2, 2026};
    EXPECT_TRUE(RecordDefinitivePrint(e, src, target, true));
    EXPECT_TRUE(book.sal[2].StampatoCpag);
    // The certificate amount and date are written into statement 2.
    EXPECT_DOUBLE_EQ(book.sal[2].TOTCPG, 1234.5);
    EXPECT_EQ(book.sal[2].EGG, 28);
    EXPECT_EQ(saves, 1);
    // The register summary, the summaries and the rebar book record nothing.
    for (int type : {34, 36, 45}) {
        AccountingReportEngine other(type, AccountingSettingsFor(type), AccountingContext());
        EXPECT_FALSE(RecordDefinitivePrint(other, src, target, true));
    }
    EXPECT_EQ(saves, 1);
}

TEST_F(AccountingReportTest, SalColumnsShiftOnceWhateverTheLayoutsThatFollow)
{
    BookFixture book({{1, 1, 2, 10, 10, 1}});
    TReportSettings s = AccountingSettingsFor(31);
    // Columns 0 to 4 shown; the engine turns column 2 off and column 5 on, and building, zooming
    // or preparing again must not shift it a second time.
    s.ColumnShown = {true, true, true, true, true, false, false, false, false};
    AccountingReportEngine e(31, s, AccountingContext());
    const std::array<bool, 9> shifted = {true, true, false, true, true, true, false, false, false};
    EXPECT_EQ(e.Settings().ColumnShown, shifted);
    RecordingCanvas canvas(AccountingPageW, AccountingPageH);
    AccountingReportSource src = book.Source(1);
    BuildSalReport(e, canvas, src);
    EXPECT_EQ(e.Settings().ColumnShown, shifted);
    // A zoom lays the preview out again: the shift is the same.
    EXPECT_TRUE(e.SetZoom(2.0));
    RecordingCanvas zoomed(AccountingPageW * 2, AccountingPageH * 2);
    e.PrepareTarget(zoomed);
    // Prepared twice to show the shift is not repeated.
    e.PrepareTarget(zoomed);
    EXPECT_EQ(e.Settings().ColumnShown, shifted);
    e.DrawAccountingPage(zoomed, 1);
    const QStringList texts = zoomed.Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Importo")));
    // 20,00 is the line's 2 m2 x 10,00.
    EXPECT_TRUE(texts.contains(QStringLiteral("30,00")) || texts.contains(QStringLiteral("20,00")));
}

TEST_F(AccountingReportTest, SortOrdersMapToTheFieldsOfTheBillReport)
{
    const struct
    {
        int sortOrder, level, key;
    } cases[] = {
        {0, 1, 0},
        {1, 1, LineSortNumber},
        {2, 1, LineSortCode},
        {3, 0, LineSortWorksBody},
        {3, 1, LineSortCategory},
        {3, 2, LineSortSubCategory},
        {3, 3, LineSortWholeCategoryCode},
        {4, 1, LineSortMeasureDate},
        {5, 1, LineSortRegisterDate},
    };
    for (const auto& k : cases)
        EXPECT_EQ(LineSortKeyOfSortOrder(k.sortOrder, k.level), k.key) << k.sortOrder << " " << k.level;
    // "data Misura" orders the book by its measure dates.
    BookFixture book({{1, 1, 1, 10, 20, 1}, {2, 2, 1, 10, 5, 1}, {3, 3, 1, 10, 12, 1}});
    TReportSettings s = AccountingSettingsFor(30);
    s.SortOrder = 4;
    AccountingReportEngine e(30, s, AccountingContext());
    RecordingCanvas canvas(AccountingPageW, AccountingPageH);
    AccountingReportSource src = book.Source(1);
    BuildMeasurementBookReport(e, canvas, src);
    QStringList headings;
    for (const RigaStLmis& r : e.LmisRows())
        if (r.Slav.startsWith(QStringLiteral("Articolo")))
            headings << r.Slav.trimmed();
    EXPECT_EQ(headings, QStringList({"Articolo 2", "Articolo 3", "Articolo 1"}));
}

TEST_F(AccountingReportTest, EveryDocumentRendersToAValidPdf)
{
    BookFixture book({{1, 1, 2, 10, 10, 1, 2026, false, 1},
                      {2, 2, -1, 5, 20, 1, 2026, true, 2},
                      {3, 3, 4, 7, 10, 2, 2026, false, 1},
                      {4, 1, 1, 10, 10, 2, 2026, true, 2}});
    book.sal[1].TOTCPG = 100;
    const QString cert = programFolder.FilePath(QStringLiteral("cert.dat"));
    TextFileWriter w;
    for (const QString& l : CertificateText(2))
        w.WriteLine(l);
    ASSERT_TRUE(w.Save(cert));
    RebarBookDocument rebar;
    SetDefaultDiameterTable(rebar.DiameterTable);
    RLfer* bar = AppendRebarLine(rebar.Lines);
    bar->Struttura6 = QStringLiteral("Pilastro");
    bar->Diametro = 12;
    bar->Lungh = 3;
    bar->Puguali = 4;
    // Every document type, built by BuildAccountingReport from the same source.
    for (int type : {30, 31, 32, 33, 34, 36, 37, 38, 45}) {
        SCOPED_TRACE(type);
        TReportSettings s = AccountingSettingsFor(type);
        // The certificate prints without the settings title, so its check is the certificate line
        // instead.
        s.PrintTitle = type != 32;
        s.ReportOptions.fill(true);
        if (type == 30)
            s.ReportOptions[8] = false;
        s.HighlightLumpSum = true;
        AccountingReportContext c = AccountingContext();
        c.SettingsTitle = QStringLiteral("Documento %1").arg(type);
        AccountingReportEngine e(type, s, c);
        RecordingCanvas layout(AccountingPageW, AccountingPageH);
        AccountingReportSource src = book.Source(2);
        src.RebarBook = &rebar;
        src.CertificateFile = cert;
        BuildAccountingReport(e, layout, src);
        ASSERT_GE(e.PageCount(), 1);
        const QString pdf = programFolder.FilePath(QStringLiteral("doc%1.pdf").arg(type));
        ASSERT_TRUE(DrawAccountingReportPdf(e, pdf));
        int code = -1;
        // qpdf --check exits with 0 for a structurally valid file.
        RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code);
        EXPECT_EQ(code, 0);
        const QString text =
            RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (type == 32)
            EXPECT_TRUE(text.contains(QStringLiteral("CERTIFICATO N. 25"))) << text.toStdString();
        else
            EXPECT_TRUE(text.contains(QStringLiteral("Documento %1").arg(type))) << text.toStdString();
        if (type == 30) {
            EXPECT_TRUE(text.contains(QStringLiteral("Totale Euro")));
        }
        if (type == 45) {
            EXPECT_TRUE(text.contains(QStringLiteral("Pilastro")));
        }
        // The preview draws page 1 as an image too.
        const QImage page = DrawAccountingReportPreviewPage(e, 1, QSize(AccountingPageW, AccountingPageH));
        EXPECT_FALSE(page.isNull());
    }
}

// "Categoria" orders the book by the key of the category level in use: three articles whose
// works bodies, categories and sub-categories each give another order.
TEST_F(AccountingReportTest, CategoryOrderFollowsTheLevelInUse)
{
    const struct
    {
        int level;
        QStringList order;
    } cases[] = {
        {0, {"Articolo 1", "Articolo 2", "Articolo 3"}}, // works bodies 1, 1, 2
        {1, {"Articolo 2", "Articolo 3", "Articolo 1"}}, // categories 2, 1, 1
        {2, {"Articolo 1", "Articolo 3", "Articolo 2"}}, // sub-categories 1, 3, 2
        {3, {"Articolo 2", "Articolo 1", "Articolo 3"}}, // whole codes
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.level);
        // Works body, category and sub-category: 1-2-1, 1-1-3, 2-1-2. Whole codes order 1001003 <
        // 1002001 < 2001002, giving articles 2, 1, 3.
        BookFixture book({{1, 1, 1, 10, 10, 1, 2026, false, 1002001},
                          {2, 2, 1, 10, 11, 1, 2026, false, 1001003},
                          {3, 3, 1, 10, 12, 1, 2026, false, 2001002}});
        TReportSettings s = AccountingSettingsFor(30);
        s.SortOrder = 3;
        s.Ascending = true;
        s.PrintCategoryLevel = k.level;
        AccountingReportEngine e(30, s, AccountingContext());
        RecordingCanvas canvas(AccountingPageW, AccountingPageH);
        AccountingReportSource src = book.Source(1);
        BuildMeasurementBookReport(e, canvas, src);
        QStringList order;
        for (const RigaStLmis& r : e.LmisRows())
            if (r.Slav.startsWith(QStringLiteral("Articolo ")))
                order << r.Slav.left(10);
        EXPECT_EQ(order, k.order);
    }
}

// A description of a fifth of the table or less: said once, however often the pages are
// prepared, and the report is built with the value columns narrowed just enough.
TEST_F(AccountingReportTest, DescriptionOfAFifthOrLessIsWidenedToTheNarrowestThatWorks)
{
    BookFixture book({{1, 1, 2, 10, 10, 1}, {2, 2, 1, 5, 11, 1}, {3, 3, 4, 2, 12, 1}, {4, 4, 1, 1, 13, 1}});
    TReportSettings s = AccountingSettingsFor(33);
    // Equal widths of 10 leave the description narrower than a fifth of the table.
    s.ColumnWidths = {10, 10, 10, 10, 10, 10, 10, 10, 10};
    AccountingReportEngine e(33, s, AccountingContext());
    RecordingCanvas canvas(AccountingPageW, AccountingPageH);
    AccountingReportSource src = book.Source(1);
    BuildMeasurementBookReport(e, canvas, src);
    EXPECT_TRUE(e.LayoutOk());
    EXPECT_EQ(e.PageCount(), 1);
    for (int page = 1; page <= 3; ++page)
        e.PrepareTarget(canvas);
    EXPECT_EQ(DialogHook::MessageTexts().filter(QStringLiteral("Definizione colonne di stampa")).size(), 1);
    const auto& X = e.Geo().ColumnEdge;
    const int D = e.Options().DescriptionColumn;
    // Widened past a fifth of the table width X[10] - X[0], by less than 12 units.
    EXPECT_GT(X[D] - X[D - 1], (X[10] - X[0]) / 5);
    EXPECT_LT(X[D] - X[D - 1], (X[10] - X[0]) / 5 + 12);
    EXPECT_TRUE(AccountingDump(e).join('\n').contains(QStringLiteral("Sommano"))) << AccountingDump(e).join('\n').toStdString();
}

} // namespace
