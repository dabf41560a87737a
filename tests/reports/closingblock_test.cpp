// The end of every report as the PDF shows it: after the closing total no page carries an amount
// forward, and the place, date and signatures stay together on one page, the total's when they
// fit below it, the next one otherwise.
#include "reports/accountingreportbuilders.h"
#include "reports/accountingreportengine.h"
#include "reports/billreportbuilders.h"
#include "reports/billreportengine.h"

#include "core/globaldata.h"
#include "core/texthelpers.h"
#include "documents/measurementlines.h"
#include "documents/rebarbook.h"
#include "documents/worksdata.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "reports/pdfbox.h"
#include "reports/reportsettings.h"
#include "reportspdf.h"
#include "support/programfolder.h"
#include "support/tools.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A short page (about twenty rows) brings the page foot within a few rows of any position.
constexpr int ShortPageW = 794;
constexpr int ShortPageH = 560;

const QString PlaceLine = QStringLiteral("Potenza  15/05/2026");
const QStringList Captions = {QStringLiteral("il Tecnico"),      QStringLiteral("Ing. Carlo Neri"),
                              QStringLiteral("il Committente"),  QStringLiteral("il Collaudatore"),
                              QStringLiteral("il Responsabile"), QStringLiteral("il Coordinatore")};

// What a case asks of a report: notes of so many lines at the start (which move the total down
// a row each) or at the end, and so many signature captions.
struct Ask
{
    int notes = 0;
    int notesPosition = 1;
    int captions = 2;
};

// What a built report shows at its end.
struct Ending
{
    int totalPage = 0, totalRow = 0; // the row before the place and signatures
    int lastRow = 0;                 // the last row a page holds
    int blockRows = 0;               // the rows of the place and signatures
    int pageCount = 0;
    QStringList pages; // the PDF's text, page by page
};

// The last row a page holds: one more row must still fit above the carried-forward band.
int LastRowOf(const ReportGeometry& g)
{
    return (g.BandEdge[3] - g.BandEdge[2]) / g.RowHeightPx - 1;
}

QStringList NotesOf(int lines)
{
    QStringList notes;
    for (int i = 1; i <= lines; ++i)
        notes << QStringLiteral("Nota di prova numero %1").arg(i);
    return notes;
}

void AskPlaceAndSignatures(TReportSettings& s, const Ask& ask)
{
    s.PrintWorkNotes = false;
    s.PrintTitle = false;
    s.PageNumberPosition = 2;
    s.Justify = false;
    s.NotesPosition = ask.notes ? ask.notesPosition : 0;
    s.NotesOnNewPage = false;
    s.SummaryOnNewPage = false;
    s.PrintPlaceDate = true;
    s.PlaceText = QStringLiteral("Potenza");
    s.DateText = QStringLiteral("15/05/2026");
    s.PrintFinalSignatures = true;
    s.FinalSignatures.fill(QString());
    for (int i = 0; i < ask.captions; ++i)
        s.FinalSignatures[size_t(i)] = Captions[i];
}

// The place and signatures begin two empty rows after the row that ends the report's body.
template <class Rows, class Text>
void FindEnding(const Rows& rows, Text&& text, const QString& first, int leadingRows, Ending& end)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (text(rows[i]).startsWith(first)) {
            const auto& before = rows[i - size_t(leadingRows) - 1];
            end.totalPage = before.Npag;
            end.totalRow = before.Nrig;
            return;
        }
}

BillArticleInfo ClosingArticle(int number)
{
    BillArticleInfo a;
    a.Found = true;
    a.ItemNumber = number;
    a.ItemCode = QStringLiteral("A.%1").arg(number);
    a.Unit = QStringLiteral("m2");
    a.Pieces.emplace_back(QStringLiteral("Articolo %1").arg(number), true);
    return a;
}

// Two articles of one line each, dated in the first statement.
struct Lines
{
    Lines()
    {
        for (int i = 1; i <= 2; ++i) {
            MeasurementLine* line = AppendLine(list.Head, list.Tail);
            line->OrderNumber = i;
            line->ItemNumber = i;
            line->Quantity = 2;
            line->UnitPrice = 10.0 * i;
            line->CategoryCode = 0x10000 * i; // works body i
            line->MeasureDate = {uint16_t(10 + i), 1, 2026};
            line->RegisterDate = line->MeasureDate;
        }
    }
    ~Lines() { FreeLineList(list.Head, list.Tail); }
    MeasurementLineList list;
};

// The report built on a short page and, with a PDF, written into it; sevenColumns: the offer
// list on seven columns.
Ending BuildBill(int type, const Ask& ask, ReportsPdf* pdf, bool sevenColumns = false)
{
    ReportType = type;
    SetDefaultReportSettings();
    TReportSettings s = ReportSettings;
    s.ReportOptions.fill(type == 6 || type == 7 || type == 10);
    s.LireTotal = sevenColumns;
    if (type == 0)
        s.ReportOptions[2] = s.ReportOptions[9] = true; // "Riporto", prices and amounts
    AskPlaceAndSignatures(s, ask);
    Lines lines;
    BillReportSource src;
    src.Lines = lines.list.Head;
    src.LinesTail = lines.list.Tail;
    src.VariantLines = lines.list.Head;
    src.LookUp = [](int number, const QString&, bool) { return ClosingArticle(number); };
    src.CategoryName = [](int level, int key) { return QStringLiteral("Categoria %1.%2").arg(level).arg(key); };
    src.Notes = NotesOf(ask.notes);
    BillReportEngine e(type, s, BillReportContext());
    RecordingCanvas canvas(ShortPageW, ShortPageH);
    BuildReport(e, canvas, src);
    Ending end;
    if (e.Mode() == BillLayoutMode::List)
        FindEnding(
            e.ListRows(), [](const RigaStLcat& r) { return r.Scol1d; }, PlaceLine, 2, end);
    else
        FindEnding(
            e.BillRows(), [](const RigaStCmet& r) { return r.Slav; }, PlaceLine, 2, end);
    end.lastRow = LastRowOf(e.Geo());
    end.blockRows = 2 + 3 + 4 * ask.captions;
    end.pageCount = e.PageCount();
    if (pdf) {
        pdf->OpenReport();
        EXPECT_TRUE(DrawBillReportPdf(e, QString(), true));
    }
    return end;
}

// The certificate: so many lines of text before its date and signatory, which are its ending.
QStringList ClosingCertificateText(int bodyLines)
{
    QStringList lines = {"COMUNE DI PROVA", "FINE##lista##@", "CERTIFICATO N. 1"};
    for (int i = 1; i <= bodyLines; ++i)
        lines << QStringLiteral("Visto il contratto n. %1.").arg(i);
    lines << "FINE##lista##@"
          << "Importo dei lavori"
          << "1.000,00"
          << ""
          << "FINE##lista##@"
          << "CERTIFICA"
          << "che si puo' pagare"
          << "FINE##lista##@"
          << "01/03/2026"
          << "1"
          << "FINE##lista##@";
    return lines;
}

Ending BuildAccounting(int type, const Ask& ask, ReportsPdf* pdf)
{
    ReportType = type;
    SetDefaultReportSettings();
    TReportSettings s = ReportSettings;
    s.ReportOptions.fill(false);
    s.SortOrder = 0;
    if (type == 31 || type == 33)
        s.ReportOptions[7] = true; // "Riporto"
    if (type == 34)
        s.ReportOptions[6] = true;
    if (type == 37)
        s.ReportOptions.fill(true);
    AskPlaceAndSignatures(s, ask);
    s.PrintPageSignatures = false;
    Lines lines;
    std::array<TRecSAL, SalCount + 1> sal{};
    sal[1].SGG = 31, sal[1].SMM = 1, sal[1].SAA = 2026;
    TWorksContractData contract;
    RebarBookDocument rebar;
    SetDefaultDiameterTable(rebar.DiameterTable);
    for (int i = 1; i <= 2; ++i) {
        RLfer* bar = AppendRebarLine(rebar.Lines);
        bar->Struttura6 = QStringLiteral("Pilastro %1").arg(i);
        bar->Diametro = 12;
        bar->Lungh = 3;
        bar->Puguali = 4;
    }
    AccountingReportSource src;
    src.Lines = &lines.list;
    src.Sal = &sal;
    src.Contract = &contract;
    src.LookUp = [](int number, const QString&, bool) { return ClosingArticle(number); };
    src.CategoryName = [](int level, int key) { return QStringLiteral("Categoria %1.%2").arg(level).arg(key); };
    src.Notes = NotesOf(ask.notes);
    src.RebarBook = &rebar;
    src.SalNumber = 1;
    if (type == 32) {
        src.CertificateFile = ProgramFilePath(QStringLiteral("certificato.dat"));
        TextFileWriter w;
        for (const QString& line : ClosingCertificateText(ask.notes))
            w.WriteLine(line);
        EXPECT_TRUE(w.Save(src.CertificateFile));
    }
    AccountingReportEngine e(type, s, AccountingReportContext());
    RecordingCanvas canvas(ShortPageW, ShortPageH);
    BuildAccountingReport(e, canvas, src);
    Ending end;
    if (type == 32) {
        FindEnding(
            e.CpagRows(), [](const RigaStCpag& r) { return r.Slav; }, QStringLiteral("data "), 1, end);
        end.blockRows = 3;
    } else {
        FindEnding(
            e.LmisRows(), [](const RigaStLmis& r) { return r.Slav; }, PlaceLine, 2, end);
        end.blockRows = 2 + 3 + 4 * ask.captions;
    }
    end.lastRow = LastRowOf(e.Geo());
    end.pageCount = e.PageCount();
    if (pdf) {
        pdf->OpenReport();
        EXPECT_TRUE(DrawAccountingReportPdf(e, QString(), true));
    }
    return end;
}

struct Kind
{
    const char* name;
    int type;
    const char* total;           // the closing row's label, where it has one
    const char* first = nullptr; // the first of closing rows that take more than one row
    const char* last = nullptr;  // the last of them, where they are kept together
    bool sevenColumns = false;
};

class ClosingBlockTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        DialogHook::SetScripted(true);
        DialogHook::ClearMessages();
    }
};

// Every report kind with its total on each row of the page foot and on the next page: the
// estimate and the summary carry their total from page to page, the descriptive list and the
// comparison do not, the offer lists close with rows of their own, kept together, the SAL with
// its closing block, the certificate with its date and signatory. Nothing is carried from the
// first closing row on, and the pages begun after the total are bare. Then the block that cannot
// be kept (longer than a page) and notes after the signatures that run over pages.
TEST_F(ClosingBlockTest, NoCarryRowAfterTheTotalAndThePlaceDateAndSignaturesOnOnePage)
{
    const char* offered = "Prezzo complessivo offerto";
    const char* discount = "Conseguente ribasso in %";
    const Kind kinds[] = {
        {"estimate", 0, "Totale Euro"},
        {"descriptive list", 5, nullptr},
        {"blank offer list", 6, nullptr, offered, discount},
        {"offer list", 7, nullptr, offered, discount},
        {"offer list on seven columns", 7, nullptr, offered, discount, true},
        {"comparison", 8, nullptr},
        {"summary by category", 10, "Totale Euro"},
        {"measurement book", 30, "Totale Euro"},
        {"SAL", 31, nullptr, "Sommano i Lavori"},
        {"certificate", 32, nullptr},
        {"register", 33, "Totale Euro"},
        {"register summary", 34, "Totale Euro"},
        {"category summary", 37, "Totale Euro"},
        {"rebar book", 45, nullptr},
    };
    struct Case
    {
        Kind kind;
        Ask ask;
    };
    std::vector<Case> cases;
    auto build = [&](const Case& c, ReportsPdf* pdf) {
        return c.kind.type < 30 ? BuildBill(c.kind.type, c.ask, pdf, c.kind.sevenColumns)
                                : BuildAccounting(c.kind.type, c.ask, pdf);
    };
    for (const Kind& kind : kinds) {
        // Each note line moves the total a row down: from a block's height above the page foot,
        // where the block just fits, to the first rows of the next page, past the foot by the six
        // closing rows of a list.
        const Ending first = build({kind, {}}, nullptr);
        const int from = std::max(0, first.lastRow - first.totalRow - first.blockRows - 1);
        for (int notes = from; notes <= first.lastRow - first.totalRow + 6; ++notes)
            cases.push_back({kind, {notes}});
    }
    // Six captions make a block longer than a page; notes after the signatures run over pages.
    for (int type : {0, 7, 30}) {
        const Kind& kind =
            *std::find_if(std::begin(kinds), std::end(kinds), [&](const Kind& k) { return k.type == type; });
        cases.push_back({kind, {6, 1, 6}});
        cases.push_back({kind, {60, 3, 2}});
    }

    ReportsPdf pdf(programFolder.FilePath(QStringLiteral("reports.pdf")));
    std::vector<Ending> endings;
    for (const Case& c : cases)
        endings.push_back(build(c, &pdf));
    const QStringList pages = pdf.Close();
    qsizetype first = 0;
    for (Ending& end : endings) {
        end.pages = pages.mid(first, end.pageCount);
        first += end.pageCount;
    }
    ASSERT_GE(pages.size(), first);

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Ending& end = endings[i];
        SCOPED_TRACE(testing::Message() << c.kind.name << ", " << c.ask.notes << " notes at " << c.ask.notesPosition
                                        << ", " << c.ask.captions << " captions");
        ASSERT_GT(end.totalPage, 0);
        ASSERT_GE(end.pages.size(), end.totalPage);
        const QString& totalPage = end.pages[end.totalPage - 1];
        if (c.kind.total) {
            EXPECT_TRUE(totalPage.contains(QLatin1String(c.kind.total))) << totalPage.toStdString();
        }
        EXPECT_FALSE(totalPage.contains(QStringLiteral("a Riportare"))) << totalPage.toStdString();
        // Every page of the body, the total's too, keeps its number (a certificate has no body).
        for (int p = 1; p <= end.totalPage && c.kind.type != 32; ++p)
            EXPECT_TRUE(end.pages[p - 1].contains(QStringLiteral("Pag. %1").arg(p))) << p << "\n"
                                                                                     << end.pages[p - 1].toStdString();
        // The pages begun after the total carry nothing and are bare: no number, no title.
        for (int p = end.totalPage + 1; p <= end.pages.size(); ++p) {
            EXPECT_FALSE(end.pages[p - 1].contains(QStringLiteral("Riporto"))) << p << "\n"
                                                                               << end.pages[p - 1].toStdString();
            EXPECT_FALSE(end.pages[p - 1].contains(QStringLiteral("a Riportare"))) << p;
            EXPECT_FALSE(end.pages[p - 1].contains(QStringLiteral("Pag. "))) << p << "\n"
                                                                             << end.pages[p - 1].toStdString();
        }
        // Closing rows that take more than one row carry nothing from the first on; a list's stay
        // on one page.
        if (c.kind.first) {
            int firstPage = 0;
            for (int p = end.pages.size(); p >= 1; --p)
                if (end.pages[p - 1].contains(QLatin1String(c.kind.first)))
                    firstPage = p;
            ASSERT_GT(firstPage, 0);
            EXPECT_FALSE(end.pages[firstPage - 1].contains(QStringLiteral("a Riportare")))
                << end.pages[firstPage - 1].toStdString();
            for (int p = firstPage + 1; p <= end.pages.size(); ++p)
                EXPECT_FALSE(end.pages[p - 1].contains(QStringLiteral("Riporto"))) << p << "\n"
                                                                                   << end.pages[p - 1].toStdString();
            if (c.kind.last) {
                EXPECT_TRUE(end.pages[firstPage - 1].contains(QLatin1String(c.kind.last)))
                    << end.pages[firstPage - 1].toStdString();
            }
        }

        // The block stays below the total when it fits there, goes whole to the next page when
        // it fits there, and otherwise runs on from below the total.
        const bool fitsBelow = end.totalRow + end.blockRows <= end.lastRow;
        const bool fitsAPage = end.blockRows <= end.lastRow - 1;
        const int blockPage = fitsBelow || !fitsAPage ? end.totalPage : end.totalPage + 1;
        const QStringList block =
            c.kind.type == 32 ? QStringList{QStringLiteral("01/03/2026"), QStringLiteral("IL DIRETTORE DEI LAVORI")}
                              : QStringList{QStringLiteral("Potenza")} + Captions.mid(0, c.ask.captions);
        ASSERT_GE(end.pages.size(), blockPage);
        EXPECT_TRUE(end.pages[blockPage - 1].contains(block.first())) << end.pages[blockPage - 1].toStdString();
        int lastPage = 0;
        for (int p = 1; p <= end.pages.size(); ++p)
            if (end.pages[p - 1].contains(block.last()))
                lastPage = p;
        if (fitsAPage) {
            EXPECT_EQ(lastPage, blockPage);
        } else {
            EXPECT_GT(lastPage, blockPage);
        }
        // The report ends on a page that prints something of its own.
        EXPECT_TRUE(end.pages.back().contains(block.last()) ||
                    end.pages.back().contains(QStringLiteral("Nota di prova")))
            << end.pages.back().toStdString();
    }
}

} // namespace
