#include "documents/billsummary.h"

#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "documents/measurementlines.h"
#include "documents/standardreal.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

#include <QStringList>

TBillSummary BillSummary;

namespace {

// The values of the summary in file order, reals in the standard form.
class SummaryReader : public CheckedLineReader
{
public:
    explicit SummaryReader(TextFileReader& reader) : CheckedLineReader(reader, ParseStandardReal) {}
};

bool ReadRow(SummaryReader& reader, RRiepSomme& row)
{
    const QString desc = reader.Text();
    if (reader.Failed())
        return false;
    row.Desc = desc;
    return reader.Real(row.Perc) && reader.Real(row.Imp);
}

void WriteRow(QStringList& lines, const QString& desc, double a, double b)
{
    lines << desc << StandardRealText(a) << StandardRealText(b);
}

} // namespace

QString BillSummaryFile()
{
    return CurrentBillPath + QLatin1Char('.') + QLatin1String(BillSummaryExtension);
}

void DefaultBillSummary()
{
    BillSummary = TBillSummary();
    BillSummary.SumsAtDisposal[1].Desc = QStringLiteral("IVA sui lavori");
    BillSummary.TechnicalExpenses[1].Desc = QStringLiteral("Competenze Professionista");
    BillSummary.TechnicalExpenses[2].Desc = QStringLiteral("Contributo Cassa");
    BillSummary.TechnicalExpenses[3].Desc = QStringLiteral("IVA sul compenso");
}

bool ReadBillSummary(bool* malformed)
{
    if (malformed)
        *malformed = false;
    if (IsBlank(CurrentBillPath))
        return false;
    DefaultBillSummary();
    const QString path = ResolveCaseInsensitive(NativePath(BillSummaryFile()));
    TextFileReader file;
    if (!file.Open(path))
        return false;
    SummaryReader reader(file);
    TBillSummary& s = BillSummary;
    file.ReadLine(); // version line, not checked
    int flag = 0;
    bool ok = reader.Real(s.ProjectPercent) && reader.Real(s.VariantPercent) && reader.Real(s.WorksTotal) &&
              reader.Real(s.NetAmount) && reader.Integer(flag);
    if (ok)
        s.AutoRecalculate = flag > 0;
    for (int i = 1; ok && i <= ComparisonRowCount; ++i) {
        TComparisonRow& row = s.ComparisonRows[i];
        row.Desc = reader.Text();
        ok = reader.Real(row.ProjectAmount) && reader.Real(row.VariantAmount);
    }
    for (int i = 1; ok && i <= SumsAtDisposalCount; ++i)
        ok = ReadRow(reader, s.SumsAtDisposal[i]);
    for (int i = 1; ok && i <= TechnicalExpenseCount; ++i)
        ok = ReadRow(reader, s.TechnicalExpenses[i]);
    if (ok)
        reader.Real(s.SafetyTotal);
    if (reader.Failed()) {
        ReportError(QStringLiteral("Valore numerico errato nel file ") + path + QStringLiteral(" alla riga ") +
                    QString::number(reader.FailedLine()));
        if (malformed)
            *malformed = true;
    }
    return true;
}

QStringList BillSummaryLines()
{
    const TBillSummary& s = BillSummary;
    QStringList lines;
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

bool WriteBillSummary()
{
    if (CurrentBillPath.isEmpty())
        return false;
    TextFileWriter writer;
    for (const QString& line : BillSummaryLines())
        writer.WriteLine(line);
    return SaveDocumentFile(BillSummaryFile(), writer.Bytes());
}

double NetWorksAmount(double worksTotal, double safetyTotal, double percent)
{
    if (!IsNonZero(percent))
        return worksTotal;
    return safetyTotal + (worksTotal - safetyTotal) * (percent / 100 + 1);
}

void RecalculateBillSummary()
{
    TBillSummary& s = BillSummary;
    s.WorksTotal = TotalLineAmounts(BillLines.Head, BillQuantityCode, BillUnitPriceCode, BillAmountCode, s.SafetyTotal,
                                    BillSafetyApart);
    s.NetAmount = NetWorksAmount(s.WorksTotal, s.SafetyTotal, s.ProjectPercent);
    for (int i = 1; i <= SumsAtDisposalCount; ++i) {
        RRiepSomme& row = s.SumsAtDisposal[i];
        if (IsNonZero(row.Perc))
            row.Imp = row.Perc / 100 * s.NetAmount;
    }
    auto& t = s.TechnicalExpenses;
    // The fees go on the gross works total; the contribution on the fees; VAT on both.
    if (IsNonZero(t[1].Perc))
        t[1].Imp = t[1].Perc / 100 * s.WorksTotal;
    if (IsNonZero(t[2].Perc))
        t[2].Imp = t[2].Perc / 100 * t[1].Imp;
    if (IsNonZero(t[3].Perc))
        t[3].Imp = (t[1].Imp + t[2].Imp) * t[3].Perc / 100;
    for (int i = 4; i <= TechnicalExpenseCount; ++i) {
        if (IsNonZero(t[i].Perc))
            t[i].Imp = t[i].Perc / 100 * t[1].Imp;
    }
}

double BillSummaryGrandTotal()
{
    double total = BillSummary.NetAmount;
    for (int i = 1; i <= SumsAtDisposalCount; ++i) {
        if (IsNonZero(BillSummary.SumsAtDisposal[i].Imp))
            total += BillSummary.SumsAtDisposal[i].Imp;
    }
    for (int i = 1; i <= TechnicalExpenseCount; ++i) {
        if (IsNonZero(BillSummary.TechnicalExpenses[i].Imp))
            total += BillSummary.TechnicalExpenses[i].Imp;
    }
    return total;
}
