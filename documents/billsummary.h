#pragma once
#include <QString>
#include <QStringList>
#include <array>

// The summary of the current bill: works total and safety costs, the rise or discount that
// gives the net works amount, the sums at the client's disposal, the technical expenses and
// the comparison rows; kept beside the bill as the text file <CurrentBillPath>.c6t.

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
extern TBillSummary BillSummary;

inline constexpr const char* BillSummaryExtension = "c6t";
inline constexpr int BillSummaryLineCount = 130;

// <CurrentBillPath>.c6t
QString BillSummaryFile();
void DefaultBillSummary();
TBillSummary DefaultedBillSummary();
// With a blank CurrentBillPath: false, nothing changed. Otherwise the defaults, then the file
// when it opens; the result tells whether it opened. A value that is no number stops the read
// there with a message (the values read stay, the rest keep their defaults) and sets malformed.
bool ReadBillSummary(bool* malformed = nullptr);
// The 130 lines, the old file moved to its backup name first. False when there is no current
// bill or the file could not be written (the user has been told; the old file is back).
bool WriteBillSummary();
// The 130 lines as they are written.
QStringList BillSummaryLines();

// The same for the summary of any bill (billPath without extension), into or from the given
// record: the globals above are these with CurrentBillPath and BillSummary.
bool ReadBillSummaryOf(const QString& billPath, TBillSummary& summary, bool* malformed = nullptr);
bool WriteBillSummaryOf(const QString& billPath, const TBillSummary& summary);
QStringList BillSummaryLines(const TBillSummary& summary);
// Works total and safety from the bill's lines, then every percentage row. Nothing is rounded.
void RecalculateBillSummary();
// The net amount plus every non-zero amount of the sums and of the technical expenses.
double BillSummaryGrandTotal();

// The net amount of a works total with its safety share and the rise (+) or discount (-).
double NetWorksAmount(double worksTotal, double safetyTotal, double percent);
