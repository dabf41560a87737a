// The carry rows of the reports as the PDF shows them: where a report carries, every page of the
// body but its last ends with "a Riportare" and the next begins with "Riporto" and the same
// figures; the closing total is printed once, on the body's last page, and nothing is carried
// after it; no report ends with a page that prints nothing.
#include "reports/accountingreportbuilders.h"
#include "reports/accountingreportengine.h"
#include "reports/billreportbuilders.h"
#include "reports/billreportengine.h"

#include "core/globaldata.h"
#include "core/numberformat.h"
#include "documents/billsummary.h"
#include "documents/measurementlines.h"
#include "documents/rebarbook.h"
#include "documents/worksdata.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "reports/reportsettings.h"
#include "reportspdf.h"
#include "support/programfolder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace {

// A short page (about fifteen rows) puts the body of a dozen articles on three pages.
constexpr int CarryPageW = 794;
constexpr int CarryPageH = 560;
constexpr int CarryArticles = 12;
constexpr double CarryPrice = 100.25;

// A book of a dozen articles of one line each (line i: i + 1 m2 at 100,25, an amount no other
// article has and no price is; works body, category and sub-category i), the first `january` of
// them measured in SAL 1's period, the others in SAL 2's.
struct CarryBook
{
    explicit CarryBook(int january)
    {
        for (int i = 1; i <= CarryArticles; ++i) {
            MeasurementLine* line = AppendLine(list.Head, list.Tail);
            line->OrderNumber = i;
            line->ItemNumber = i;
            line->Parts = i + 1;
            line->Quantity = i + 1;
            line->UnitPrice = CarryPrice;
            line->CategoryCode = uint32_t(i * 1000000 + i * 1000 + i);
            line->MeasureDate = {uint16_t(1 + i), uint16_t(i <= january ? 1 : 2), 2026};
            line->RegisterDate = line->MeasureDate;
        }
        sal[1].SGG = 31, sal[1].SMM = 1, sal[1].SAA = 2026;
        sal[1].TOTCPG = 2000;
        sal[1].EGG = 5, sal[1].EMM = 2, sal[1].EAA = 2026;
        sal[2].SGG = 28, sal[2].SMM = 2, sal[2].SAA = 2026;
        SetDefaultDiameterTable(rebar.DiameterTable);
        for (int i = 1; i <= 2 * CarryArticles; ++i) {
            RLfer* bar = AppendRebarLine(rebar.Lines);
            bar->Struttura6 = QStringLiteral("Pilastro %1").arg(i);
            bar->NumProg = i;
            bar->Diametro = 12;
            bar->Lungh = 3;
            bar->Puguali = 4;
        }
    }
    ~CarryBook() { FreeLineList(list.Head, list.Tail); }

    static double Amount(int article) { return (article + 1) * CarryPrice; }
    // The amount of the whole book, which every total here adds up.
    static QString Total()
    {
        double sum = 0;
        for (int i = 1; i <= CarryArticles; ++i)
            sum += Amount(i);
        return FormatNumber(12, true, sum);
    }

    MeasurementLineList list;
    std::array<TRecSAL, SalCount + 1> sal{};
    TWorksContractData contract;
    RebarBookDocument rebar;
};

// The certificate's text: heading, title, so many body lines, the amounts, the closing text, the
// date, the signatory and the insurance declaration.
QStringList CarryCertificateText(int bodyLines)
{
    QStringList lines = {"COMUNE DI PROVA", "Ufficio Tecnico", "Lavori di prova", "FINE##lista##@",
                         "CERTIFICATO N. 1 per il pagamento della prima rata"};
    for (int i = 1; i <= bodyLines; ++i)
        lines << QStringLiteral("Visto il contratto numero %1.").arg(i);
    lines << "FINE##lista##@"
          << "Per lavori e somministrazioni"
          << "1.000,00"
          << ""
          << "FINE##lista##@"
          << "CERTIFICA"
          << "che si puo' pagare la rata"
          << "FINE##lista##@"
          << "01/03/2026"
          << "1"
          << "Gli operai sono assicurati presso l'ente"
          << "con polizza numero 12"
          << "FINE##lista##@";
    return lines;
}

struct CarryCase
{
    const char* name;
    int type;
    std::function<void(TReportSettings&)> options; // the options that touch the bands
    bool carries;                                  // "a Riportare" and "Riporto" at the page turns of the body
    const char* closing;                           // printed once, on the last page
    bool closingRow;                               // the closing is the total's row, on the body's last page
    const char* body; // a pattern of the body's rows that end a block (the body's last page holds the last)
    int salNumber = 1;
    bool finalSal = false;
    int shift = 0;         // note lines before the body (the certificate: lines of its body)
    int bottomMargin = -1; // -1: the type's default
    int pageHeight = CarryPageH;
    bool sevenColumns = false; // the offer list on seven columns
};

struct CarryBuilt
{
    int pageCount = 0;
    int lastRow = 0; // the last row a page holds
    QStringList pages;
};

BillArticleInfo CarryArticle(int number)
{
    BillArticleInfo a;
    a.Found = true;
    a.ItemNumber = number;
    a.ItemCode = QStringLiteral("A.%1").arg(number);
    a.Unit = QStringLiteral("m2");
    a.Pieces.emplace_back(QStringLiteral("Articolo %1").arg(number), true);
    return a;
}

// The type's default settings with the notes before the body, the case's margin and options.
TReportSettings CarrySettings(const CarryCase& c)
{
    ReportType = c.type;
    SetDefaultReportSettings();
    TReportSettings s = ReportSettings;
    s.PrintWorkNotes = false;
    s.NotesPosition = 1;
    s.NotesOnNewPage = false;
    if (c.sevenColumns)
        s.LireTotal = true;
    if (c.bottomMargin >= 0)
        s.BottomMargin = c.bottomMargin;
    if (c.options)
        c.options(s);
    return s;
}

QStringList CarryNotes(int lines)
{
    QStringList notes;
    for (int i = 1; i <= lines; ++i)
        notes << QStringLiteral("Nota %1").arg(i);
    return notes;
}

CarryBuilt BuildBillCarryCase(const CarryCase& c, ReportsPdf* pdf)
{
    const TReportSettings s = CarrySettings(c);
    CarryBook book(CarryArticles);
    TBillSummary summary;
    BillReportSource src;
    src.Lines = book.list.Head;
    src.LinesTail = book.list.Tail;
    src.VariantLines = book.list.Head;
    src.Summary = &summary;
    src.LookUp = [](int number, const QString&, bool) { return CarryArticle(number); };
    src.CategoryName = [](int level, int key) { return QStringLiteral("Categoria %1.%2").arg(level).arg(key); };
    src.Notes = CarryNotes(c.shift);
    BillReportEngine e(c.type, s, BillReportContext());
    RecordingCanvas canvas(CarryPageW, c.pageHeight);
    BuildReport(e, canvas, src);
    CarryBuilt built;
    built.pageCount = e.PageCount();
    built.lastRow = (e.Geo().BandEdge[3] - e.Geo().BandEdge[2]) / e.Geo().RowHeightPx - 1;
    if (pdf) {
        pdf->OpenReport();
        EXPECT_TRUE(DrawBillReportPdf(e, QString(), true));
    }
    return built;
}

CarryBuilt BuildCarryCase(const CarryCase& c, const QString& folder, ReportsPdf* pdf)
{
    if (c.type < 30)
        return BuildBillCarryCase(c, pdf);
    const TReportSettings s = CarrySettings(c);
    CarryBook book(c.salNumber > 1 ? CarryArticles / 2 : CarryArticles);
    AccountingReportSource src;
    src.Lines = &book.list;
    src.Sal = &book.sal;
    src.Contract = &book.contract;
    src.LookUp = [](int number, const QString&, bool) { return CarryArticle(number); };
    src.CategoryName = [](int level, int key) { return QStringLiteral("Categoria %1.%2").arg(level).arg(key); };
    src.RebarBook = &book.rebar;
    src.SalNumber = c.salNumber;
    if (c.type == 32) {
        src.CertificateFile = folder + QStringLiteral("/certificato.dat");
        TextFileWriter w;
        for (const QString& line : CarryCertificateText(c.shift))
            w.WriteLine(line);
        EXPECT_TRUE(w.Save(src.CertificateFile));
    } else {
        src.Notes = CarryNotes(c.shift);
    }
    AccountingReportContext context;
    context.FinalSal = c.finalSal;
    context.SalNumber = c.salNumber;
    AccountingReportEngine e(c.type, s, context);
    RecordingCanvas canvas(CarryPageW, c.pageHeight);
    BuildAccountingReport(e, canvas, src);
    CarryBuilt built;
    built.pageCount = e.PageCount();
    built.lastRow = (e.Geo().BandEdge[3] - e.Geo().BandEdge[2]) / e.Geo().RowHeightPx - 1;
    if (pdf) {
        pdf->OpenReport();
        EXPECT_TRUE(DrawAccountingReportPdf(e, QString(), true));
    }
    return built;
}

// The line of a page that holds the text, and what follows the text on it; -1 when none does.
int CarryLineOf(const QStringList& lines, const QString& text, QString* rest = nullptr)
{
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype at = lines[i].indexOf(text);
        if (at >= 0) {
            if (rest)
                *rest = lines[i].mid(at + text.size()).simplified();
            return i;
        }
    }
    return -1;
}

class CarryRowsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        DialogHook::SetScripted(true);
        DialogHook::ClearMessages();
    }
};

// Builds every kind with its body moved down a row at a time (by note lines before it), so
// that the page turns and the total take every place on the page, and reads the PDF.
void CheckCarryTable(const std::vector<CarryCase>& kinds, const QString& folder)
{
    // Each article's amount as a figure of its own.
    std::array<QRegularExpression, CarryArticles + 1> amounts;
    for (int a = 1; a <= CarryArticles; ++a)
        amounts[size_t(a)] = QRegularExpression(
            QStringLiteral("(^|[^\\d,.])") + QRegularExpression::escape(FormatNumber(12, true, CarryBook::Amount(a))) +
            QStringLiteral("($|[^\\d,])"));
    std::vector<CarryCase> cases;
    for (const CarryCase& kind : kinds) {
        const CarryBuilt first = BuildCarryCase(kind, folder, nullptr);
        for (int shift = 0; shift <= first.lastRow; ++shift) {
            CarryCase c = kind;
            c.shift = shift;
            cases.push_back(c);
        }
    }

    ReportsPdf pdf(folder + QStringLiteral("/carry.pdf"));
    std::vector<CarryBuilt> builds;
    for (const CarryCase& c : cases)
        builds.push_back(BuildCarryCase(c, folder, &pdf));
    const QStringList pages = pdf.Close();
    qsizetype next = 0;
    for (CarryBuilt& b : builds) {
        b.pages = pages.mid(next, b.pageCount);
        next += b.pageCount;
    }
    ASSERT_EQ(pages.size(), next + 1); // the text ends with a form feed

    for (size_t i = 0; i < cases.size(); ++i) {
        const CarryCase& c = cases[i];
        const CarryBuilt& b = builds[i];
        SCOPED_TRACE(testing::Message() << c.name << ", shifted by " << c.shift);
        ASSERT_GE(b.pages.size(), 1);
        const QRegularExpression body(QString::fromUtf8(c.body), QRegularExpression::MultilineOption);
        std::vector<QStringList> lines;
        int lastBody = 0, closingPage = 0, closings = 0;
        for (int p = 1; p <= b.pages.size(); ++p) {
            lines.push_back(b.pages[p - 1].split(QLatin1Char('\n')));
            if (b.pages[p - 1].contains(body))
                lastBody = p;
            if (c.closing) {
                const int n = int(b.pages[p - 1].count(QLatin1String(c.closing)));
                closings += n;
                if (n)
                    closingPage = p;
            }
        }
        const QString all = b.pages.join(QStringLiteral("\n=== page ===\n"));
        ASSERT_GT(lastBody, 0) << all.toStdString();
        // The body's rows above and below a page's carry rows.
        auto bodyLines = [&](int p) {
            std::vector<int> at;
            for (int k = 0; k < lines[size_t(p - 1)].size(); ++k)
                if (lines[size_t(p - 1)][k].contains(body))
                    at.push_back(k);
            return at;
        };
        // An article's amount shows last on the row that closes its block; the figure carried from
        // a page adds the amounts shown up to it.
        std::array<int, CarryArticles + 1> amountPage{};
        const QStringList totals = {"Riport",           "Totale Euro", "Totale Precedente", "Totale in Lire",
                                    "Sommano i Lavori", "IMPORTO",     "Residuo",           "complessivo"};
        for (int p = 1; p <= b.pages.size(); ++p)
            for (const QString& line : lines[size_t(p - 1)]) {
                if (std::any_of(totals.begin(), totals.end(), [&](const QString& t) { return line.contains(t); }))
                    continue;
                for (int a = 1; a <= CarryArticles; ++a)
                    if (line.contains(amounts[size_t(a)]))
                        amountPage[size_t(a)] = p;
            }
        // A register of a later statement carries the earlier works from its "Totale Precedente",
        // or without it from its certificate's row, and what was paid from that row.
        auto pageOf = [&](const QString& text) {
            for (int p = 1; p <= b.pages.size(); ++p)
                if (b.pages[p - 1].contains(text))
                    return p;
            return 0;
        };
        const int paidPage = pageOf(QStringLiteral(" per Euro"));
        const int earlierPage =
            pageOf(QStringLiteral("Totale Precedente")) ? pageOf(QStringLiteral("Totale Precedente")) : paidPage;
        auto carriedUpTo = [&](int p) {
            double sum = 0;
            for (int a = 1; a <= CarryArticles; ++a)
                if (amountPage[size_t(a)] ? amountPage[size_t(a)] <= p : earlierPage <= p)
                    sum += CarryBook::Amount(a);
            QStringList figures;
            if (c.type != 6 && sum != 0)
                figures << FormatNumber(12, true, sum);
            if (paidPage && paidPage <= p)
                figures << FormatNumber(12, true, 2000);
            return figures.join(QLatin1Char(' '));
        };
        for (int p = 1; p < lastBody && c.carries; ++p) {
            QString carried, brought;
            const int foot = CarryLineOf(lines[size_t(p - 1)], QStringLiteral("a Riportare Euro"), &carried);
            const int head = CarryLineOf(lines[size_t(p)], QStringLiteral("Riporto Euro"), &brought);
            EXPECT_GE(foot, 0) << "page " << p << "\n" << all.toStdString();
            EXPECT_GE(head, 0) << "page " << p + 1 << "\n" << all.toStdString();
            if (foot < 0 || head < 0)
                break;
            EXPECT_EQ(carried, brought) << "pages " << p << " and " << p + 1;
            EXPECT_EQ(carried, carriedUpTo(p)) << "page " << p << "\n" << all.toStdString();
            for (int k : bodyLines(p))
                EXPECT_LT(k, foot) << "page " << p;
            for (int k : bodyLines(p + 1))
                EXPECT_GT(k, head) << "page " << p + 1;
        }
        for (int p = 1; p <= b.pages.size(); ++p) {
            if (!c.carries || p >= lastBody) {
                EXPECT_FALSE(b.pages[p - 1].contains(QStringLiteral("a Riportare"))) << p << "\n" << all.toStdString();
            }
            if (!c.carries || p > lastBody) {
                EXPECT_FALSE(b.pages[p - 1].contains(QStringLiteral("Riporto"))) << p << "\n" << all.toStdString();
            }
            // Every page keeps its number, the total's and those the closing rows run over too.
            if (c.type != 32) {
                EXPECT_TRUE(b.pages[p - 1].contains(QStringLiteral("Pag. %1").arg(p))) << p << "\n"
                                                                                       << all.toStdString();
            }
        }
        if (c.closing) {
            EXPECT_EQ(closings, 1) << all.toStdString();
            EXPECT_EQ(closingPage, b.pages.size()) << all.toStdString();
            if (c.closingRow && closingPage > 0) {
                EXPECT_EQ(closingPage, lastBody) << all.toStdString();
                QString figures;
                CarryLineOf(lines[size_t(closingPage - 1)], QStringLiteral("Totale Euro"), &figures);
                EXPECT_TRUE(figures.startsWith(CarryBook::Total())) << figures.toStdString();
            }
        } else {
            // A report without a closing text ends on its body's last page.
            EXPECT_EQ(lastBody, b.pages.size()) << all.toStdString();
            EXPECT_FALSE(all.contains(QStringLiteral("Totale Euro"))) << all.toStdString();
        }
    }
}

// Every accounting report with the options that touch its bands. The register's defaults tick
// "Totale Precedente", which once took its carry band away.
TEST_F(CarryRowsTest, EveryBodyPageCarriesItsFigureAndTheTotalClosesTheLastOnce)
{
    const char* sommano = "Sommano m2";
    const std::vector<CarryCase> kinds = {
        {"book, Senza Importi (default)", 30, {}, false, nullptr, false, sommano},
        {"book with amounts", 30, [](TReportSettings& s) { s.ReportOptions[8] = false; }, true, "Totale Euro", true,
         sommano},
        {"register, defaults", 33, {}, true, "Totale Euro", true, sommano},
        {"register, defaults, SAL 2", 33, {}, true, "Totale Euro", true, sommano, 2},
        {"register without Totale Precedente", 33, [](TReportSettings& s) { s.ReportOptions[8] = false; }, true,
         "Totale Euro", true, sommano, 2},
        {"register with the total in Lire", 33, [](TReportSettings& s) { s.LireTotal = true; }, true, "(Totale in Lire",
         true, sommano},
        {"register without Riporto", 33, [](TReportSettings& s) { s.ReportOptions[7] = false; }, false, nullptr, false,
         sommano},
        {"register summary, defaults (no Riporto)", 34, {}, false, nullptr, false, "Totale al S\\.A\\.L\\."},
        {"register summary with Riporto", 34, [](TReportSettings& s) { s.ReportOptions[6] = true; }, true,
         "Totale Euro", true, "Totale al S\\.A\\.L\\.", 2},
        {"SAL, defaults", 31, {}, true, "IMPORTO NETTO S.A.L.", false, sommano},
        {"SAL without Riporto", 31, [](TReportSettings& s) { s.ReportOptions[7] = false; }, false,
         "IMPORTO NETTO S.A.L.", false, sommano},
        {"final SAL", 31, {}, true, "Residuo credito dell'Impresa", false, sommano, 1, true},
        {"works-body summary", 36, {}, true, "Totale Euro", true, "Categoria 0\\."},
        {"category summary", 37, {}, true, "Totale Euro", true, "Categoria 1\\."},
        {"sub-category summary", 38, {}, true, "Totale Euro", true, "Categoria 2\\."},
        {"rebar book", 45, {}, false, "PESO TOTALE FERRO", false, "Pilastro"},
        // The certificate on a whole page, where its box of 24 rows fits.
        {"certificate", 32, {}, false, "con polizza numero 12", false, "CERTIFICATO N. 1", 1, false, 0, -1, 1123},
        {"certificate, bottom margin 33",
         32,
         {},
         false,
         "con polizza numero 12",
         false,
         "CERTIFICATO N. 1",
         1,
         false,
         0,
         33,
         1123},
    };
    CheckCarryTable(kinds, programFolder.Path());
}

// Every bill report with the options that touch its bands, alike: the estimate and its kinds carry
// with "Riporto", the summaries always, the offer lists with theirs and close with rows of their
// own; the quantities, the price lists and the comparison carry nothing and end with their body.
TEST_F(CarryRowsTest, EveryBillReportCarriesAlikeAndEndsOnAPageThatPrints)
{
    const char* sommano = "Sommano m2";
    const char* offered = "Prezzo complessivo offerto";
    auto noRiporto = [](int option) {
        return [option](TReportSettings& s) { s.ReportOptions[size_t(option)] = false; };
    };
    std::vector<CarryCase> kinds = {
        {"estimate, defaults", 0, {}, true, "Totale Euro", true, sommano},
        {"estimate without Riporto", 0, noRiporto(2), false, nullptr, false, sommano},
        {"quantities", 1, {}, false, nullptr, false, sommano},
        {"bill summary", 2, {}, true, "Totale Euro", true, sommano},
        {"works estimate", 3, {}, true, "Totale Euro", true, sommano},
        {"price list", 4, {}, false, nullptr, false, "in Lire"},
        {"descriptive list", 5, {}, false, nullptr, false, "m2$"},
        {"blank offer list", 6, {}, true, offered, false, "Articolo"},
        {"offer list", 7, {}, true, offered, false, "Articolo"},
        {"offer list without Riporto", 7, noRiporto(7), false, nullptr, false, "Articolo"},
        {"comparison", 8, noRiporto(3), false, nullptr, false, "Importo totale"},
        {"summary by works body", 9, {}, true, "Totale Euro", true, "Categoria 0\\."},
        {"summary by category", 10, {}, true, "Totale Euro", true, "Categoria 1\\."},
        {"summary by sub-category", 11, {}, true, "Totale Euro", true, "Categoria 2\\."},
    };
    CarryCase wide = kinds[8];
    wide.name = "offer list on seven columns";
    wide.sevenColumns = true;
    wide.body = "^\\s*\\d+\\)"; // the code, on an article's second and last row
    kinds.push_back(wide);
    CheckCarryTable(kinds, programFolder.Path());
}

} // namespace
