#pragma once
// The builders that turn a measurement book into the print rows of the accounting report
// engine: the book and the register (30, 33), the progress statement (31), the register
// summary (34), the summaries by works body, category and sub-category (36-38), the rebar book
// (45) and the payment certificate (32), read back from its text file.
#include "reports/accountingreportengine.h"
#include "reports/billreportbuilders.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

struct LineDocument;
struct MeasurementLine;
struct MeasurementLineList;
class RebarBookDocument;
struct TRecSAL;
struct TWorksContractData;
struct WorksDataState;

// The page, book number or register row a definitive print gives a printed line; written into
// the line only once the printer or PDF job has completed.
struct DefinitiveLineMark
{
    MeasurementLine* Line = nullptr;
    bool Book = false; // BookPage and BookNumber; otherwise RegisterRow
    int32_t BookPage = 0;
    int32_t BookNumber = 0;
    int32_t RegisterRow = 0;
};

// The documents a builder reads; the current book's come from CurrentAccountingReportSource.
struct AccountingReportSource
{
    QString DocumentPath;                 // the document printed, without extension
    MeasurementLineList* Lines = nullptr; // sorted and rounded in place, as the print leaves them
    std::array<TRecSAL, 51>* Sal = nullptr;
    TWorksContractData* Contract = nullptr; // the SAL rounds its advance and percentage in place
    BillArticleLookup LookUp;
    std::function<QString(int level, int key)> CategoryName;
    std::function<double(int worksBody)> WorksBodyAmount;
    double WorksBodiesTotal = 0;
    QStringList Notes; // the notes memo of the report type (empty: none)
    int CodePrintMode = 0;
    bool SafetyApart = false;
    bool DefinitivePrint = false;
    bool PrintAllSalItems = false;
    int SalNumber = 1;
    RebarBookDocument* RebarBook = nullptr; // the rebar book printed; none: an empty one
    QString CertificateFile;                // the certificate text
    // Filled by the book and register builders of a definitive print.
    std::vector<DefinitiveLineMark> DefinitiveMarks;
};

// The current book's lines, statements, contract data, articles, categories and works bodies,
// and the notes and certificate text of the report type.
AccountingReportSource CurrentAccountingReportSource();
// The source of a book and its works data, the current ones or any other.
AccountingReportSource AccountingReportSourceOf(LineDocument& book, WorksDataState& works);
// The source of a rebar book's print, which reads nothing of the measurement book.
AccountingReportSource AccountingReportSourceOf(RebarBookDocument& rebarBook);

// Each builder starts the layout on the canvas and leaves the page count in the engine and in
// ReportPageCount.
void BuildMeasurementBookReport(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source);
void BuildSalReport(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source);
void BuildRegisterSummaryReport(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source);
void BuildAccountingCategorySummary(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source);
void BuildRebarBookReport(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source);
void BuildCertificateReport(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source);
// The builder of the engine's report type.
void BuildAccountingReport(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source);
