#pragma once
// The builders that turn a bill of quantities into the print rows of the bill report engine:
// the estimate and its variants with the price lists (types 0-5), the offer lists (6, 7), the
// comparison of a project bill with a variant bill (8) and the category summaries (9-11).
#include "reports/billreportengine.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

struct MeasurementLine;
struct MeasurementLineList;
struct TBillSummary;

// What a builder knows of the price-list article of a line.
struct BillArticleInfo
{
    bool Found = false;
    QString Unit;
    int32_t ItemNumber = 999999999;
    QString ItemCode;
    float LabourPercent = 0;
    bool NotPrinted = false;
    // The description pieces (short or full as asked): text and ends-a-line flag.
    std::vector<std::pair<QString, bool>> Pieces;
};
struct TArticleBuffer;
// The article made current by a look-up, with its short or full description.
BillArticleInfo ArticleInfoFromCache(const TArticleBuffer& cache, bool reduced);
using BillArticleLookup = std::function<BillArticleInfo(int itemNumber, const QString& itemCode, bool reduced)>;

// The documents a builder reads; each builder takes them whole, so two bills can be read at once.
struct BillReportSource
{
    MeasurementLine* Lines = nullptr; // the bill's lines (sorted in place when the settings ask)
    MeasurementLine* LinesTail = nullptr;
    MeasurementLine* VariantLines = nullptr; // the comparison's variant bill
    const TBillSummary* Summary = nullptr;
    BillArticleLookup LookUp;
    std::function<QString(int level, int key)> CategoryName;
    QStringList Notes; // the notes memo of the report type (empty: none)
    int CodePrintMode = 0;
    int DecimalsInWordsStyle = 0;
    bool SafetyApart = false;
};

struct LineDocument;

// Reloads the saved bill (lines, summary; the open bill's price lists too) for a report; false
// when its summary could not be read (the user has been told).
bool ReloadBillForReport();
bool ReloadBillForReport(LineDocument& bill);
// Reads the variant bill of a comparison into its own list without touching the open bill, its
// header codes or the settings; a missing file reads as one blank line.
void ReadComparisonVariant(const QString& path, MeasurementLineList& lines);

// The source of the open bill: its lines, its summary, the price lists and category names in
// memory, the notes of the report type.
BillReportSource CurrentBillReportSource();
// The same of any bill: its lines, summary and safety flag; its articles are looked up in the
// lists open (LookUpDocumentArticle), its notes and category names are the program's.
BillReportSource BillReportSourceOf(LineDocument& bill);

// Each builder starts the layout on the canvas and leaves the page count in the engine.
void BuildBillReport(BillReportEngine& engine, Canvas& canvas, BillReportSource& source);
void BuildOfferListReport(BillReportEngine& engine, Canvas& canvas, BillReportSource& source);
void BuildComparisonReport(BillReportEngine& engine, Canvas& canvas, BillReportSource& source);
void BuildCategorySummaryReport(BillReportEngine& engine, Canvas& canvas, BillReportSource& source);
// The builder of the engine's report type.
void BuildReport(BillReportEngine& engine, Canvas& canvas, BillReportSource& source);
