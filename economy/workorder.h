#pragma once
#include "documents/measurementlines.h"
#include "platform/griddata.h"

#include <QString>
#include <QStringList>
#include <array>
#include <map>

// The daily work order of works in economy: materials and hire, workers present, the labour
// rows of the three time kinds, works done, notes, the day kind and the named fields 7 and 8.
// Every cell is text, numbers formatted by their format codes, as the window shows them; the
// computations parse them again every time.

enum LabourKind { OrdinaryLabour = 0, OvertimeLabour = 1, HolidayLabour = 2 };

// WorkOrderDayKind: 1 "Feriale (Ordinario)", 2 "Sabato (Straordinario)", 3 "Festivo ".
enum WorkOrderDayKind { WeekdayKind = 1, SaturdayKind = 2, HolidayKind = 3 };

inline constexpr int MaterialColumns = 7;
inline constexpr int WorkerColumns = 7;
inline constexpr int LabourColumns = 8;
inline constexpr int LabourRowsMinimum = 6;
inline constexpr const char* WorkOrderVersion = "VersioneBuonoLav60";
inline constexpr const char* WorkOrderMarker = "##FineListaBuoLav##";

struct LineDocument;

// The rounding codes of the measurement book that works in economy are posted to: quantities,
// unit prices and amounts of its work orders and lists are written with them. The defaults are
// those of a new book (RoundingOf gives a book's).
using EconomyCodes = LineRounding;

struct WorkOrder
{
    // Column 0 of the tables holds the row labels, row 0 the headings; data from row 1, column 1.
    GridData Materials{MaterialColumns + 1, 61};
    GridData Workers{WorkerColumns + 1, 61};
    std::array<GridData, 3> Labour{GridData(LabourColumns + 1, LabourRowsMinimum + 1),
                                   GridData(LabourColumns + 1, LabourRowsMinimum + 1),
                                   GridData(LabourColumns + 1, LabourRowsMinimum + 1)};
    QStringList WorksDone;
    QStringList Notes;
    int DayKind = WeekdayKind;
    // Named fields 7 and 8 (entries 0 and 1 here).
    std::array<QString, 2> FieldNames;
    std::array<QString, 2> FieldValues;
    int Day = 1;
    int Month = 1;
    int Year = 2000;
    EconomyCodes Codes;
    // The labour row each worker row was told to lack, so that a re-post (every edit of hours, the
    // tab shown, the order kept) tells it once while the worker row still names it; emptied when the
    // order is filled anew.
    std::map<int, int> MissingLabourTold;

    WorkOrder();
};

QString DayKindName(int kind);
QString LabourKindName(int kind); // "Ordinario", "Straordinario", "Festivo"

// Headings, row labels and the minimum sizes of the tables.
void SetWorkOrderHeadings(WorkOrder& order);
void ClearWorkOrder(WorkOrder& order);

// The last row whose cells 1 and 2 are not both blank; 0 when none.
int LastFilledRow(const GridData& table);
int LastFilledMaterialRow(const WorkOrder& order);
int LastFilledWorkerRow(const WorkOrder& order);
int LastFilledLabourRow(const WorkOrder& order);

// The text form, one value per line. SerializeWorkOrder recomputes first.
QStringList SerializeWorkOrder(WorkOrder& order);
struct WorkOrderCounts
{
    int MaterialRows = 0;
    int WorkerRows = 0;
};
WorkOrderCounts ParseWorkOrderCounts(const QStringList& lines);
// Fills the whole order (its date is kept), applies the field defaults, reports numeric errors
// once and recomputes the hours.
void ParseWorkOrder(WorkOrder& order, const QStringList& lines);

// Hours.
struct HoursSplit
{
    double Normal = 0;
    double Overtime = 0;
};
HoursSplit SplitWorkerHours(const QString& hoursText, const QString& fromText, const QString& toText, bool allOvertime,
                            bool& failed);
void RecalculateWorkerRow(WorkOrder& order, int row, bool force, bool& failed);
void PostWorkerHours(WorkOrder& order, const QString& labourRowText, const QString& hoursText,
                     const QString& overtimeText, bool& failed);
void RebuildLabourRows(WorkOrder& order, bool& failed);
void RecalculateWorkOrder(WorkOrder& order, bool force);
void RecalculateOneWorker(WorkOrder& order, int row);

// Rows from the price lists of the book the order is posted to.
void FillMaterialRowFromArticle(LineDocument& book, WorkOrder& order, int row, bool force);
// What Enter makes of a material's typed "Q.tà" or "Prezzo" (columns 4 and 5): a figure or a formula
// written as the figure it reads as; a text that is neither is told and stays as typed.
void TakeTypedMaterialFigure(WorkOrder& order, int col, int row);
void RecalculateMaterialAmount(WorkOrder& order, int row);
void FillLabourRowFromArticle(LineDocument& book, WorkOrder& order, int kind, int row, bool force);
// The six default labour articles of a kind; unless forced nothing happens when the kind's
// table already holds an article number.
void LoadDefaultLabourArticles(LineDocument& book, WorkOrder& order, int kind, bool force);
// The kind's article numbers of rows 1..6 become its defaults: the list's and the program's.
void StoreDefaultLabourCodes(const WorkOrder& order, int kind);
bool LabourTableHasNumber(const WorkOrder& order, int kind);

// The parameters of the work orders' "Parametri" tab that the hours and prices are computed with.
struct WorkOrderParameters
{
    int PriceColumn = 0;
    double HoursFrom = 0;
    double HoursTo = 0;
    double MaxHours = 0;
    double LunchFrom = 0;
    double LunchTo = 0;
    bool AutoRecalculate = true;
};
WorkOrderParameters CurrentWorkOrderParameters();
void UseWorkOrderParameters(const WorkOrderParameters& parameters);

// Named fields 1..8 of works in economy while a list (1..6) or a work order (7, 8) is loaded.
extern std::array<QString, 9> EconomyFieldNames;
extern std::array<QString, 9> EconomyFieldValues;
inline constexpr const char* HiddenFieldName = "[...]";
// The default name of field 7 or 8 when its setting is blank too.
QString BuiltInWorkOrderFieldName(int field);
void ResetEconomyState();
