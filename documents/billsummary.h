#pragma once
#include "documents/measurementlines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

// The summary of a bill: works total and safety costs, the rise or discount that
// gives the net works amount, the sums at the client's disposal, the technical expenses and
// the comparison rows; kept beside the bill as the text file <bill path>.c6t.

// One summary row: a percentage of a base, or (percentage 0) a typed amount.
struct RRiepSomme
{
    QString Desc;
    double Perc = 0;
    double Imp = 0;
};

// One row of the comparison sums: a project amount and a variant amount.
struct TComparisonRow
{
    QString Desc;
    double ProjectAmount = 0;
    double VariantAmount = 0;
};

inline constexpr int ComparisonRowCount = 20;
inline constexpr int SumsAtDisposalCount = 15;
inline constexpr int TechnicalExpenseCount = 6;

struct TBillSummary
{
    double ProjectPercent = 0; // positive "Aumento", negative "Ribasso"
    double VariantPercent = 0;
    std::array<TComparisonRow, ComparisonRowCount + 1> ComparisonRows; // 1..20
    double WorksTotal = 0;
    double NetAmount = 0;
    double SafetyTotal = 0;
    bool AutoRecalculate = true;
    std::array<RRiepSomme, SumsAtDisposalCount + 1> SumsAtDisposal;      // 1..15
    std::array<RRiepSomme, TechnicalExpenseCount + 1> TechnicalExpenses; // 1..6
};

inline constexpr const char* BillSummaryExtension = "c6t";
inline constexpr int BillSummaryLineCount = 130;

// <billPath>.c6t
QString BillSummaryFile(const QString& billPath);
void DefaultBillSummary(TBillSummary& summary);
// With a blank billPath: false, nothing changed. Otherwise the defaults, then the file when it
// opens; the result tells whether it opened. A value that is no number stops the read there with
// a message (the values read stay, the rest keep their defaults) and sets malformed.
bool ReadBillSummary(const QString& billPath, TBillSummary& summary, bool* malformed = nullptr);
// The 130 lines, the old file moved to its backup name first. False when billPath is blank or
// the file could not be written (the user has been told; the old file is back).
bool WriteBillSummary(const QString& billPath, const TBillSummary& summary);
// The 130 lines as they are written.
QStringList BillSummaryLines(const TBillSummary& summary);
// The file's bytes, as WriteBillSummary writes them.
QByteArray BillSummaryBytes(const TBillSummary& summary);
// Works total and safety from the bill's lines with its rounding, then every percentage row.
// Nothing else is rounded.
void RecalculateBillSummary(TBillSummary& summary, MeasurementLine* lines, const LineRounding& rounding);
void RecalculateBillSummary(LineDocument& bill);
// The net amount plus every non-zero amount of the sums and of the technical expenses.
double BillSummaryGrandTotal(const TBillSummary& summary);

// The rules of the percentage rows, kept here once for the recalculation and the window: a row's
// amount is its percentage of its base. The sums at the client's disposal take the net amount;
// of the technical expenses, the fees (row 1) take the gross works total, the contribution (2)
// the fees, VAT on the fee (3) the fees and the contribution, the others the fees.
double PercentageRowAmount(double percent, double base);
double TechnicalExpenseBase(const TBillSummary& summary, int row);

// The net amount of a works total with its safety share and the rise (+) or discount (-).
double NetWorksAmount(double worksTotal, double safetyTotal, double percent);
