/*
 * Reads, writes and recalculates the summary file kept beside a bill. The file is a flat list of
 * values in one fixed order: a version line, four reals and the recalculation flag, then three
 * lines per row for the comparison rows, the sums at the client's disposal and the technical
 * expenses, and last the safety total. BillSummaryLines writes that order and ReadBillSummary
 * reads it back into a summary already set to its defaults. SummaryReader checks every real and
 * keeps the first failing line for the message. RecalculateBillSummary works the figures out in
 * dependency order: totals from the measurement lines, then the net amount, then every percentage
 * row from its base.
 */
#include "documents/billsummary.h"

#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "documents/jobfiles.h"
#include "documents/measurementlines.h"
#include "documents/standardreal.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "pricelist/pricelistfiles.h"

#include <QStringList>

namespace {

// The values of the summary in file order, reals in the standard form.
class SummaryReader : public CheckedLineReader
{
public:
    explicit SummaryReader(TextFileReader& reader) : CheckedLineReader(reader, ParseStandardReal) {}
};

// Reads the description, the percentage and the amount of one row. The description is kept only
// when its line was read; because of &&, a bad percentage stops the read before the amount.
bool ReadRow(SummaryReader& reader, RRiepSomme& row)
{
    const QString desc = reader.Text();
    if (reader.Failed())
        return false;
    row.Desc = desc;
    return reader.Real(row.Perc) && reader.Real(row.Imp);
}

// Three lines per row, the same shape the comparison loop and ReadRow read back.
void WriteRow(QStringList& lines, const QString& desc, double a, double b)
{
    lines << desc << StandardRealText(a) << StandardRealText(b);
}

} // namespace

// The extension is appended, not replaced: "C:/jobs/school" gives "C:/jobs/school.c6t".
QString BillSummaryFile(const QString& billPath)
{
    return billPath + QLatin1Char('.') + QLatin1String(BillSummaryExtension);
}

// Four rows get default names: sums row 1 and technical rows 1 to 3, the rows whose bases
// TechnicalExpenseBase sets apart.
void DefaultBillSummary(TBillSummary& summary)
{
    summary = TBillSummary();
    summary.SumsAtDisposal[1].Desc = QStringLiteral("IVA sui lavori");
    summary.TechnicalExpenses[1].Desc = QStringLiteral("Competenze Professionista");
    summary.TechnicalExpenses[2].Desc = QStringLiteral("Contributo Cassa");
    summary.TechnicalExpenses[3].Desc = QStringLiteral("IVA sul compenso");
}

bool ReadBillSummary(const QString& billPath, TBillSummary& s, bool* malformed)
{
    if (malformed)
        *malformed = false;
    if (IsBlank(billPath))
        return false;
    DefaultBillSummary(s);
    OneListingPerFolder oneListing;
    CompleteDocumentSavedWithList(billPath);
    // As the save reaches it: never the summary of another bill whose name differs only by case.
    const QString path = ResolveJobFile(BillSummaryFile(billPath));
    TextFileReader file;
    if (!file.Open(path))
        return false;
    SummaryReader reader(file);
    file.ReadLine(); // version line, not checked
    // Any flag above 0 turns automatic recalculation on; 0 or a negative value turns it off. When
    // a header value fails, the flag keeps its default.
    int flag = 0;
    bool ok = reader.Real(s.ProjectPercent) && reader.Real(s.VariantPercent) && reader.Real(s.WorksTotal) &&
              reader.Real(s.NetAmount) && reader.Integer(flag);
    if (ok)
        s.AutoRecalculate = flag > 0;
    // ok carries a failure forward, so every later row and section is skipped and keeps its
    // default.
    for (int i = 1; ok && i <= ComparisonRowCount; ++i) {
        TComparisonRow& row = s.ComparisonRows[i];
        row.Desc = reader.Text();
        ok = reader.Real(row.ProjectAmount) && reader.Real(row.VariantAmount);
    }
    for (int i = 1; ok && i <= SumsAtDisposalCount; ++i)
        ok = ReadRow(reader, s.SumsAtDisposal[i]);
    for (int i = 1; ok && i <= TechnicalExpenseCount; ++i)
        ok = ReadRow(reader, s.TechnicalExpenses[i]);
    // The last line; its result does not feed ok, but a bad value still shows through
    // reader.Failed below.
    if (ok)
        reader.Real(s.SafetyTotal);
    if (reader.Failed()) {
        ReportError(QStringLiteral("Valore numerico errato nel file ") + path + QStringLiteral(" alla riga ") +
                    QString::number(reader.FailedLine()));
        if (malformed)
            *malformed = true;
    }
    // True even after a bad value, because the file did open and the values before it are kept.
    return true;
}

QStringList BillSummaryLines(const TBillSummary& s)
{
    QStringList lines;
    // With 6 header lines, 20, 15 and 6 rows of 3 lines each, and the safety line, the total is 6
    // + 60 + 45 + 18 + 1 = 130.
    lines << QStringLiteral("98") << StandardRealText(s.ProjectPercent) << StandardRealText(s.VariantPercent)
          << StandardRealText(s.WorksTotal) << StandardRealText(s.NetAmount)
          << (s.AutoRecalculate ? QStringLiteral("1") : QStringLiteral("0"));
    for (int i = 1; i <= ComparisonRowCount; ++i)
        WriteRow(lines, s.ComparisonRows[i].Desc, s.ComparisonRows[i].ProjectAmount, s.ComparisonRows[i].VariantAmount);
    for (int i = 1; i <= SumsAtDisposalCount; ++i)
        WriteRow(lines, s.SumsAtDisposal[i].Desc, s.SumsAtDisposal[i].Perc, s.SumsAtDisposal[i].Imp);
    for (int i = 1; i <= TechnicalExpenseCount; ++i)
        WriteRow(lines, s.TechnicalExpenses[i].Desc, s.TechnicalExpenses[i].Perc, s.TechnicalExpenses[i].Imp);
    lines << StandardRealText(s.SafetyTotal);
    return lines;
}

QByteArray BillSummaryBytes(const TBillSummary& summary)
{
    TextFileWriter writer;
    for (const QString& line : BillSummaryLines(summary))
        writer.WriteLine(line);
    return writer.Bytes();
}

bool WriteBillSummary(const QString& billPath, const TBillSummary& summary)
{
    if (billPath.isEmpty())
        return false;
    return SaveDocumentFile(BillSummaryFile(billPath), BillSummaryBytes(summary));
}

// Safety costs take no rise or discount. Example: works 100000, safety 10000, percent -10 gives
// 10000 + 90000 × 0.9 = 91000.
double NetWorksAmount(double worksTotal, double safetyTotal, double percent)
{
    if (!IsNonZero(percent))
        return worksTotal;
    return safetyTotal + (worksTotal - safetyTotal) * (percent / 100 + 1);
}

double PercentageRowAmount(double percent, double base)
{
    return percent / 100 * base;
}

// Rows 2, 4, 5 and 6 all take the fees. Rows 2 and 3 read amounts from earlier rows, so callers
// must work the rows out in ascending order.
double TechnicalExpenseBase(const TBillSummary& summary, int row)
{
    const auto& t = summary.TechnicalExpenses;
    // The fees go on the gross works total; the contribution on the fees; VAT on both.
    if (row == 1)
        return summary.WorksTotal;
    if (row == 3)
        return t[1].Imp + t[2].Imp;
    return t[1].Imp;
}

void RecalculateBillSummary(LineDocument& bill)
{
    RecalculateBillSummary(bill.summary, bill.lines.Head, RoundingOf(bill));
}

// Order matters: NetAmount needs the new totals, the sums need NetAmount, and technical rows 2 and
// 3 need the fees worked out in earlier passes of the same loop.
void RecalculateBillSummary(TBillSummary& s, MeasurementLine* lines, const LineRounding& rounding)
{
    s.WorksTotal = TotalLineAmounts(lines, rounding.Quantity, rounding.Price, rounding.Amount, s.SafetyTotal,
                                    rounding.SafetyApart);
    s.NetAmount = NetWorksAmount(s.WorksTotal, s.SafetyTotal, s.ProjectPercent);
    for (int i = 1; i <= SumsAtDisposalCount; ++i) {
        RRiepSomme& row = s.SumsAtDisposal[i];
        // A row with percentage 0 keeps its typed amount. Example: Perc 10 on a NetAmount of 91000
        // sets Imp to 9100.
        if (IsNonZero(row.Perc))
            row.Imp = PercentageRowAmount(row.Perc, s.NetAmount);
    }
    for (int i = 1; i <= TechnicalExpenseCount; ++i) {
        RRiepSomme& row = s.TechnicalExpenses[i];
        if (IsNonZero(row.Perc))
            row.Imp = PercentageRowAmount(row.Perc, TechnicalExpenseBase(s, i));
    }
}

// The comparison rows are not part of the grand total.
double BillSummaryGrandTotal(const TBillSummary& summary)
{
    double total = summary.NetAmount;
    for (int i = 1; i <= SumsAtDisposalCount; ++i) {
        if (IsNonZero(summary.SumsAtDisposal[i].Imp))
            total += summary.SumsAtDisposal[i].Imp;
    }
    for (int i = 1; i <= TechnicalExpenseCount; ++i) {
        if (IsNonZero(summary.TechnicalExpenses[i].Imp))
            total += summary.TechnicalExpenses[i].Imp;
    }
    return total;
}
