/*
 * Turns a schedule document into the outputs made from its phases: Gantt chart data, period
 * summaries with their dialog and charts, and phases imported from a bill or a book of
 * measurements. GanttWriteData sorts the phases, builds one bar per dated row and the links
 * between charted bars, writes the file and renumbers the rows. ComputePeriodSummary spreads each
 * phase's amount over weeks, months, quarters, halves or years. SchedulePeriodSummary reports its
 * findings and shows the result in a summary dialog whose buttons write chart data. PhasesImport
 * checks access, the source file and its records, asks for the import options, then hands the
 * loaded lines to ImportPhases. The summary and import dialogs are each made on first use, kept in
 * a static slot and reused until their Free function destroys them.
 */
#include "sitecosts/scheduleoutputs.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "documents/billeditorwindow.h"
#include "documents/bookeditorwindow.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/winfs.h"
#include "pricelist/categories.h"
#include "reports/gridreport.h"
#include "sitecosts/chartdata.h"
#include "sitecosts/scheduledateedit.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// Format code for the daily shares and the period sums, both held in thousandths of the amount
// (multiplied by 1000) while they are added up.
constexpr FormatCode ThousandthsCode = 17;

// A summary covers at most a thousand years from its first period: a received schedule may run
// to the year 9999, and its weeks would make half a million rows. The days beyond are said as
// any day beyond the table is.
constexpr double MaxSummaryDays = 1000 * 365.24;

// Splits a phase table date cell into day, month and year; false, with the outputs untouched, when
// the cell holds no date.
bool CellDate(const QString& text, int& d, int& m, int& y)
{
    PackedDate packed = 0;
    if (!ParseDateCell(text, packed))
        return false;
    UnpackDate(packed, d, m, y);
    return true;
}

// QDate takes the year first; this keeps the day, month, year order the rest of the file uses.
QDate QDateOf(int d, int m, int y)
{
    return QDate(y, m, d);
}

// Gives a packed date as the weekday-prefixed text the phase table's date cells hold.
QString WithWeekday(PackedDate packed)
{
    int d = 0, m = 0, y = 0;
    UnpackDate(packed, d, m, y);
    return FormatDateWithWeekday(d, m, y);
}

// Rounds halves upward: 2.5 gives 3 and -2.5 gives -2, since floor(-2.0) is -2.
int RoundToRow(double x)
{
    return int(std::floor(x + 0.5));
}

} // namespace

// ---- Gantt ----

bool GanttWriteData(ScheduleDocument& doc, int first, int last, const QString& path)
{
    // The rows first..last are charted in the order this sort leaves them, so bars come out by
    // start date.
    SortPhases(doc.Phases, PhaseColStart, true);
    bool failed = false;
    // Only run for its side effects: holiday cells are rewritten and a non-numeric cell joins the
    // failures reported at the end.
    ScheduleCalendarRefresh(doc, failed);
    QList<GanttBar> bars;
    std::map<int, int> barOfRow;
    int td = 0, tm = 0, ty = 0;
    GetToday(td, tm, ty);
    // Today stands in for the dates of a first charted row whose dates cannot be read.
    QDate previousStart = QDateOf(td, tm, ty), previousEnd = previousStart;
    for (int r = first; r <= last; ++r) {
        const QString startText = doc.Phases.Cells(PhaseColStart, r);
        const QString endText = doc.Phases.Cells(PhaseColEnd, r);
        // A row with both dates blank gets no bar and no barOfRow entry, so its links are dropped
        // below as well.
        if (IsBlank(startText) && IsBlank(endText))
            continue;
        GanttBar bar;
        const QString number = doc.Phases.Cells(PhaseColNumber, r);
        const QString description = doc.Phases.Cells(PhaseColDescription, r);
        // ChartLabels 0 gives the phase number, 1 the whole description, and any other value the
        // description cut to LabelLength characters, a negative length cutting it to nothing.
        switch (doc.ChartLabels) {
        case 0:
            bar.Label = number;
            break;
        case 1:
            bar.Label = description;
            break;
        default:
            bar.Label = TrimBlanks(description.left(std::max(0, doc.LabelLength)));
        }
        // An empty label still gets a visible mark so the bar can be told apart.
        if (IsBlank(bar.Label))
            bar.Label = QStringLiteral("*");
        int d1 = 0, m1 = 0, y1 = 0, d2 = 0, m2 = 0, y2 = 0;
        // Both dates must read; otherwise the bar repeats the previous bar's dates and the failure
        // is reported once after writing.
        if (CellDate(startText, d1, m1, y1) && CellDate(endText, d2, m2, y2)) {
            previousStart = QDateOf(d1, m1, y1);
            previousEnd = QDateOf(d2, m2, y2);
        } else {
            failed = true; // the bar takes the previous bar's dates
        }
        bar.Start = previousStart;
        bar.End = previousEnd;
        // Maps the table row to the bar's index, which is what the link entries refer to.
        barOfRow[r] = int(bars.size());
        bars.append(bar);
    }
    QList<GanttLink> links;
    if (doc.LinksActive)
        for (int k = 1; k <= LastLinkRow(doc.Links); ++k) {
            // Links name phases by number; PhaseRowOfNumber gives -1 for an unknown number, which
            // is never a key of barOfRow, so such links are skipped, as are links from a bar to
            // itself.
            const int from = PhaseRowOfNumber(doc.Phases, doc.Links.Cells(LinkColPrev, k));
            const int to = PhaseRowOfNumber(doc.Phases, doc.Links.Cells(LinkColNext, k));
            // A phase that got no bar (outside the rows charted) leaves its links out.
            if (!barOfRow.count(from) || !barOfRow.count(to) || barOfRow[from] == barOfRow[to])
                continue;
            links.append(GanttLink{barOfRow[from], barOfRow[to]});
        }
    const bool written = WriteGanttData(path, doc.Title, bars, links);
    // Renumbering waits until the links have been resolved by the numbers the phases held when
    // they were written.
    RenumberPhaseRows(doc.Phases);
    ShowNumericDataError(failed, QString());
    return written;
}

// ---- period summaries ----

QString PeriodWord(int kind)
{
    // Kinds 1 to 5 are week, month, quarter, half year and year; any other kind gives an empty
    // word.
    static const char* const words[] = {"Settimanale", "Mensile", "Trimestrale", "Semestrale", "Annuale"};
    return kind >= 1 && kind <= 5 ? QString::fromLatin1(words[kind - 1]) : QString();
}

PeriodSummaryResult ComputePeriodSummary(ScheduleDocument& doc, int kind)
{
    // Period lengths in days, e.g. a month is 365.24 / 12, about 30.44 days.
    static const double lengths[] = {7, 365.24 / 12, 91.31, 182.62, 365.24};
    static const char* const headings[] = {"Settimana", "Mese", "Trimestre", "Semestre", "Anno"};
    // An out-of-range kind is taken as the nearest valid one, so the tables below are never
    // indexed outside their five entries.
    kind = std::clamp(kind, 1, 5);
    PeriodSummaryResult result;
    const double length = lengths[kind - 1];
    int sd = doc.StartDay, sm = doc.StartMonth, sy = doc.StartYear;
    // A works start that is no valid date is replaced by today and the summary is flagged as
    // numerically failed.
    if (!IsDateInRange(sd, sm, sy)) {
        GetToday(sd, sm, sy);
        result.NumericFailure = true;
    }
    // Months start on day 1 of the works start's month; weeks go back to the day whose Weekday is
    // 1; quarters to month 1, 4, 7 or 10 (August gives (7 / 3) * 3 + 1 = 7); halves to January or
    // July; years to January.
    int fd = 1, fm = sm, fy = sy; // the first period's start
    switch (kind) {
    case 1:
        fd = sd;
        AddDaysToDate(fd, fm, fy, -(Weekday(sd, sm, sy) - 1));
        break;
    case 3:
        fm = (sm - 1) / 3 * 3 + 1;
        break;
    case 4:
        fm = sm <= 6 ? 1 : 7;
        break;
    case 5:
        fm = 1;
        break;
    default:
        break;
    }
    // The latest end among the phases.
    const int last = LastPhaseRow(doc.Phases);
    PackedDate lastEnd = 0;
    // Only readable end dates count; with none, lastEnd stays 0 and the summary has no periods.
    for (int r = FirstPhaseRow; r <= last; ++r) {
        int d = 0, m = 0, y = 0;
        if (CellDate(doc.Phases.Cells(PhaseColEnd, r), d, m, y))
            lastEnd = std::max(lastEnd, PackDate(d, m, y));
    }
    const auto daysTo = [&](int d, int m, int y) { return DaysBetween(fd, fm, fy, d, m, y); };
    int n = 0;
    if (lastEnd > 0) {
        int d = 0, m = 0, y = 0;
        UnpackDate(lastEnd, d, m, y);
        // The period count rounds days / length up except for a tiny remainder: with months, 100
        // days gives 3.29 + 0.4995 rounded to 4 rows, while 60 days gives 1.97 + 0.4995 rounded to
        // 2.
        n = std::max(0, RoundToRow(daysTo(d, m, y) / length + 0.4995));
    }
    // The cap holds for every kind; for weeks it is 1000 * 365.24 / 7, about 52187 rows.
    n = std::min(n, RoundToRow(MaxSummaryDays / length + 0.4995));
    result.Caption = QStringLiteral("Cronoprogramma ") + PeriodWord(kind);
    GridData& g = result.Grid;
    // Row 0 carries the headings; periods take rows 1..n.
    g.SetRowCount(n + 1);
    g.SetFixedRows(1);
    g.SetRows(0, {QStringLiteral("N."), QString::fromLatin1(headings[kind - 1]), QStringLiteral("Importo"),
                  QStringLiteral("Progressivo")});
    for (int k = 1; k <= n; ++k) {
        g.SetCells(0, k, QString::number(k));
        QString label;
        // The first week is labelled with the works start itself, later weeks with the week start
        // plus 7 * (k - 1) days.
        if (kind == 1) {
            int d = fd, m = fm, y = fy;
            if (k == 1) {
                d = sd;
                m = sm;
                y = sy;
            } else {
                AddDaysToDate(d, m, y, 7 * (k - 1));
            }
            label = FormatDate(d, m, y);
        } else if (kind == 5) {
            label = TwoDigitText(fy + k - 1);
        } else {
            // Month offset from January of the first year: a quarter summary starting in July
            // gives, for k = 3, 6 + 6 = 12, i.e. January of the next year.
            const int step = kind == 2 ? 1 : kind == 3 ? 3 : 6;
            const int months = fm - 1 + step * (k - 1);
            label = MonthYearCaption(months % 12 + 1, fy + months / 12);
        }
        g.SetCells(1, k, label);
    }
    // Each day of a phase adds the phase's daily share to the period it falls in: day d after the
    // first period's start falls in period RoundToRow(d / length + 0.4995), and the days before
    // the first period (a phase starting before the works start) count in the first one, so the
    // summary still adds up to the phases' amounts. A phase of a received schedule may last
    // centuries, so its days are taken a period at a time: firstDay[k] is the first day of period
    // k, found by the same rounding; the first period takes every earlier day.
    const auto periodOf = [length](int day) { return std::max(1, RoundToRow(day / length + 0.4995)); };
    // firstDay[1] stays at the lowest int so period 1 takes every day before period 2, including
    // days before the first period's start; firstDay[n + 1] marks the first day past the table.
    std::vector<int> firstDay(size_t(n) + 2, std::numeric_limits<int>::min());
    // Scans day by day until each period from 2 to n + 1 has its first day: for weeks, day 7
    // rounds to period 1 (1.9995) and day 8 to period 2, so firstDay[2] is 8.
    for (int k = 2, day = 1; k <= n + 1; ++day)
        if (periodOf(day) == k)
            firstDay[size_t(k++)] = day;
    std::vector<double> sums(size_t(n) + 1, 0.0);
    for (int r = FirstPhaseRow; r <= last; ++r) {
        int d = 0, m = 0, y = 0;
        // Offsets in days from the first period's start; an unreadable date counts as 0 and flags
        // the summary. A phase spans days i + 1 through e.
        const int i = CellDate(doc.Phases.Cells(PhaseColStart, r), d, m, y) ? daysTo(d, m, y) : (result.NumericFailure = true, 0);
        const int e = CellDate(doc.Phases.Cells(PhaseColEnd, r), d, m, y) ? daysTo(d, m, y) : (result.NumericFailure = true, 0);
        const double x = ParseReal(doc.Phases.Cells(PhaseColAmount, r), ThousandthsCode, result.NumericFailure);
        // A phase ending on or before its start covers no day and adds nothing.
        if (e <= i)
            continue;
        // The share as a period's four-decimal text takes it, day after day.
        const double share = ParseReal(FormatNumber(ThousandthsCode, false, x * 1000.0 / (e - i)), ThousandthsCode,
                                       result.NumericFailure);
        const int firstPeriod = periodOf(i + 1);
        // Adds the phase's days inside each period it overlaps: for weeks, a phase with i = 5 and
        // e = 10 adds 2 days (6..7) to period 1 and 3 days (8..10) to period 2.
        for (int k = firstPeriod; k <= n && firstDay[size_t(k)] <= e; ++k) {
            const int from = std::max(i + 1, firstDay[size_t(k)]);
            const int to = std::min(e, firstDay[size_t(k) + 1] - 1);
            sums[size_t(k)] += (to - from + 1) * share;
        }
        // Days past the last table period are counted rather than added, so the rows keep only
        // what fits.
        const int outside = e - std::max(i + 1, firstDay[size_t(n) + 1]) + 1; // days beyond the last period
        if (outside > 0) {
            // The reported row is taken from the first phase that reaches past the table, and is
            // never below the first missing row n + 1.
            if (result.RowsOutside == 0)
                result.FirstRowOutside = std::max(firstPeriod, n + 1);
            result.RowsOutside += outside;
        }
    }
    for (int k = 1; k <= n; ++k)
        g.SetCells(2, k, FormatNumber(ThousandthsCode, false, sums[size_t(k)]));
    // The rounding is carried: each progressive is the rounded running total of the exact
    // amounts and each period shows the step between two progressives, so the last progressive
    // is the schedule's total and the periods still add up to it.
    double exact = 0, shown = 0;
    // With a ScheduleCode rounding to two decimals, three periods of 0.333 give progressives 0.33,
    // 0.67, 1.00 and periods 0.33, 0.34, 0.33.
    for (int k = 1; k <= n; ++k) {
        bool bad = false;
        // Reading back the thousandths text and dividing by 1000 returns the period amount in the
        // schedule's units.
        exact += ParseReal(g.Cells(2, k), ThousandthsCode, bad) / 1000.0;
        const double progressive = RoundByFormatCode(ScheduleCode, exact);
        g.SetCells(2, k, FormatNumber(ScheduleCode, false, RoundByFormatCode(ScheduleCode, progressive - shown)));
        g.SetCells(3, k, FormatNumber(ScheduleCode, false, progressive));
        shown = progressive;
    }
    return result;
}

void SchedulePeriodSummary(ScheduleDocument& doc, int kind)
{
    // Days beyond the table and unreadable figures are reported before the window opens, the
    // former once for all its days.
    const PeriodSummaryResult summary = ComputePeriodSummary(doc, kind);
    // Said once with how many days it concerns, not once for every day.
    if (summary.RowsOutside > 0)
        ReportError(QStringLiteral("Riga fuori tabella ") + QString::number(summary.FirstRowOutside) + QStringLiteral(" (") +
                    QString::number(summary.RowsOutside) + QStringLiteral(" giorni)"));
    ShowNumericDataError(summary.NumericFailure, QString());
    // The one shared summary window is refilled with each call; its charts are saved beside the
    // schedule's site.
    TFormCrRiepil& form = PeriodSummaryWindow();
    form.SetSummary(summary, kind);
    form.ChartSite = doc.Sources.Site;
    DialogHook::ExecModal(&form);
}

TFormCrRiepil::TFormCrRiepil(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCrRiepil"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Each chart button writes the period data first and calls its show function only when that
    // succeeded; the line, area and point buttons are the ones SetSummary can disable.
    const auto tool = [this, bar](const QString& name, const QString& hint, bool leadingZero,
                                  void (*show)(const QString&)) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(hint);
        button->setToolTip(hint);
        connect(button, &QToolButton::clicked, this, [this, leadingZero, show] {
            // The zero lead-in is asked for by the line and area charts only.
            if (WritePeriodChartData(leadingZero))
                show(ChartSite);
        });
        bar->addWidget(button);
        return button;
    };
    BtnLineare = tool(QStringLiteral("BtnLineare"), QStringLiteral("Grafico lineare"), true, ShowLineChart);
    BtnVolumetrico = tool(QStringLiteral("BtnVolumetrico"), QStringLiteral("Grafico volumetrico"), true, ShowAreaChart);
    tool(QStringLiteral("BtnBarre"), QStringLiteral("Grafico a barre"), false, ShowCostsBarChart);
    tool(QStringLiteral("BtnCircolare"), QStringLiteral("Grafico circolare"), false, ShowCostsPieChart);
    tool(QStringLiteral("BtnOrizzontale"), QStringLiteral("Grafico Orizzontale"), false, ShowHorizontalBarChart);
    BtnPunti = tool(QStringLiteral("BtnPunti"), QStringLiteral("Grafico a punti"), false, ShowPointChart);
    auto* print = new QPushButton(QStringLiteral("Stampa dati analisi"), this);
    print->setObjectName(QStringLiteral("BtnStampa"));
    // Prints the summary grid from its heading row to its last row under the dialog's caption
    // prefixed with the current date.
    connect(print, &QPushButton::clicked, this, [this] {
        GridTextColumns text;
        text.set(1);
        PrintGridReport(Data, 17, 1, 3, 0, Data.RowCount() - 1, 0, text, ColumnMask, CurrentDatePrefix() + windowTitle(),
                        QString(), QString());
    });
    bar->addWidget(print);
    auto* exit = new QPushButton(QStringLiteral("Esci"), this);
    exit->setObjectName(QStringLiteral("BtnEsci"));
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    bar->addWidget(exit);
    layout->addLayout(bar);
    auto* options = new QHBoxLayout;
    RadioGrafico = new RadioGroup(QStringLiteral("Grafico:"), this);
    RadioGrafico->setObjectName(QStringLiteral("RadioGrafico"));
    RadioGrafico->SetItems({QStringLiteral("Istogramma"), QStringLiteral("Cronoprogramma")});
    // The chronogram (progressive) column is the default; switching rewrites the title.
    RadioGrafico->SetItemIndex(1);
    connect(RadioGrafico, &RadioGroup::itemIndexChanged, this, [this] { RefreshTitle(); });
    options->addWidget(RadioGrafico);
    options->addWidget(new QLabel(QStringLiteral("Titolo:"), this));
    EditTitolo = new QLineEdit(this);
    EditTitolo->setObjectName(QStringLiteral("EditTitolo"));
    options->addWidget(EditTitolo, 1);
    layout->addLayout(options);
    Grid = new StringGrid(&Data, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The grid shows Data as read-only figures; nothing typed here reaches the schedule.
    Grid->SetEditable(false);
    layout->addWidget(Grid, 1);
    InstallInterfaceColours(this);
}

void TFormCrRiepil::showEvent(QShowEvent* event)
{
    // Set at each show so the fixed cells follow the interface colours current at that time.
    Grid->SetFixedColour(GridFixedCellColour());
    QDialog::showEvent(event);
}

void TFormCrRiepil::SetSummary(const PeriodSummaryResult& summary, int kind)
{
    // The grid is copied, so the dialog keeps its own figures after the document changes.
    Data = summary.Grid;
    periodWord_ = PeriodWord(kind);
    setWindowTitle(summary.Caption);
    RefreshTitle();
    // Line, area and point charts need at least two period rows; heading row excluded, so three
    // rows in Data.
    const bool twoPeriods = Data.RowCount() - 1 >= 2;
    BtnLineare->setEnabled(twoPeriods);
    BtnVolumetrico->setEnabled(twoPeriods);
    BtnPunti->setEnabled(twoPeriods);
}

void TFormCrRiepil::RefreshTitle()
{
    // E.g. "Cronoprogramma Mensile - " followed by the schedule file's displayed path.
    EditTitolo->setText((RadioGrafico->ItemIndex() == 0 ? QStringLiteral("Istogramma") : QStringLiteral("Cronoprogramma")) +
                        QLatin1Char(' ') + periodWord_ + QStringLiteral(" - ") + DisplayPath(CurrentScheduleFile));
}

bool TFormCrRiepil::WritePeriodChartData(bool leadingZero)
{
    // Column 2 holds each period's amount (histogram), column 3 the progressive total.
    const int column = RadioGrafico->ItemIndex() == 0 ? 2 : 3;
    QList<ChartPair> pairs;
    // When the first value is not zero a "0" point is put first, so the line and area start from
    // nothing.
    if (leadingZero && Data.RowCount() > 1) {
        double first = 0;
        ParseNumber(Data.Cells(column, 1), first, ScheduleCode);
        if (IsNonZero(first))
            pairs.append({QStringLiteral("0"), QStringLiteral("0")});
    }
    // Each pair is the period label from column 1 and its value.
    for (int k = 1; k < Data.RowCount(); ++k) {
        // The chart reads plain numbers: the shown amount without its thousands separators.
        double value = 0;
        ParseNumber(Data.Cells(column, k), value, ScheduleCode);
        pairs.append({Data.Cells(1, k), FormatNumber(ThousandthsCode, false, value)});
    }
    return WriteChartData(ChartDataFilePath(), EditTitolo->text(), pairs);
}

void TFormCrRiepil::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int width = Grid->ClientWidth();
    Grid->SetColWidths(0, width * 15 / 100);
    Grid->SetColWidths(2, width * 25 / 100);
    Grid->SetColWidths(3, width * 25 / 100);
    // A width of 400 gives 60 to the number column, 100 to each amount column and 400 - 200 - 60 -
    // 4 = 136 to the label column.
    Grid->SetColWidths(1, width - 2 * (width * 25 / 100) - width * 15 / 100 - 4);
}

namespace {
// Static slots hold the lazily made dialogs for the program's life until FreePeriodSummaryWindow
// or FreeImportDialog resets them.
std::unique_ptr<TFormCrRiepil>& SummarySlot()
{
    static std::unique_ptr<TFormCrRiepil> form;
    return form;
}
std::unique_ptr<TFormCronoPImporta>& ImportSlot()
{
    static std::unique_ptr<TFormCronoPImporta> form;
    return form;
}
} // namespace

// Made on the first call; later calls return the same window with whatever it last showed.
TFormCrRiepil& PeriodSummaryWindow()
{
    if (!SummarySlot())
        SummarySlot() = std::make_unique<TFormCrRiepil>();
    return *SummarySlot();
}

void FreePeriodSummaryWindow()
{
    SummarySlot().reset();
}

// ---- import ----

ImportFindings ImportPhases(ScheduleDocument& doc, const MeasurementLine* head, const ImportRequest& request,
                            bool fromBill, int amountCode)
{
    // Numeric failures from all rows are collected here and reported once, by the recalculation or
    // at the end.
    bool failed = false;
    ImportFindings findings;
    GridData& p = doc.Phases;
    int next = FirstPhaseRow;
    // Appending starts below the last used phase; replacing resets the table to 150 rows, clears
    // every phase cell and every link row below the heading.
    if (request.Append) {
        next = LastPhaseRow(p) + 1;
    } else {
        p.SetRowCount(150);
        p.ClearRange(0, FirstPhaseRow, SchedulePhaseColumns - 1, p.RowCount() - 1);
        RenumberPhaseRows(p);
        doc.Links.ClearRange(0, 1, 3, doc.Links.RowCount() - 1);
    }
    // Rows below firstNewRow were there before the import; rows from it on are created now.
    const int firstNewRow = next;
    const QString start = WithWeekday(request.WorksStart);
    // Grows the table one row at a time as needed and hands out the next free row.
    const auto newRow = [&]() -> int {
        if (next >= p.RowCount()) {
            p.SetRowCount(next + 1);
            RenumberPhaseRows(p);
        }
        return next++;
    };
    // The site setup phase takes number " 0", zero amounts, the works start as both dates and the
    // working days exactly as typed.
    if (request.SiteSetup) {
        const int r = newRow();
        p.SetCells(PhaseColNumber, r, QStringLiteral(" 0"));
        p.SetCells(PhaseColDescription, r, QStringLiteral("Allestimento Cantiere"));
        p.SetCells(PhaseColAmount, r, QStringLiteral("0"));
        p.SetCells(PhaseColLabourAmount, r, QStringLiteral("0"));
        p.SetCells(PhaseColStart, r, start);
        p.SetCells(PhaseColEnd, r, start);
        p.SetCells(PhaseColWorkingDays, r, request.SiteSetupDays);
    }
    std::map<int, std::pair<PackedDate, PackedDate>> measured; // row -> earliest, latest
    QStringList touched;                                       // phase numbers the lines went to
    std::set<int> rowsAddedTo;                                 // rows that were there before
    for (const MeasurementLine* line = head; line; line = line->Next) {
        // A blank line carries nothing: it would only make an empty phase "00".
        if (IsBlankLine(*line))
            continue;
        // Lines counts only non-blank lines, the base of the "%1 su %2" message.
        ++findings.Lines;
        // Lines without a sub-category go to phase "00".
        const int s = SubCategoryOf(int(line->CategoryCode));
        if (s == 0)
            ++findings.WithoutSubCategory;
        const QString number = TwoDigitText(s);
        if (!touched.contains(number))
            touched << number;
        // An unknown number gives -1, below FirstPhaseRow, so a row is created; an existing
        // earlier row is remembered as added to, rows created now are not.
        int r = PhaseRowOfNumber(p, number);
        if (r < FirstPhaseRow) {
            r = newRow();
            p.SetCells(PhaseColNumber, r, number);
            p.SetCells(PhaseColDescription, r, CategoryName(2, s));
            p.SetCells(PhaseColStart, r, start);
            p.SetCells(PhaseColEnd, r, start);
        } else if (r < firstNewRow) {
            rowsAddedTo.insert(r);
        }
        // Quantity 10 at price 25 adds 250 to the amount and, with a 40 % labour share, 100 to the
        // labour amount, both summed as text in the source's amount code.
        const double amount = line->Quantity * line->UnitPrice;
        QString sum;
        AddToNumberText(p.Cells(PhaseColAmount, r), amountCode, failed, sum, amount);
        p.SetCells(PhaseColAmount, r, sum);
        AddToNumberText(p.Cells(PhaseColLabourAmount, r), amountCode, failed, sum, amount * line->LabourPercent / 100.0);
        p.SetCells(PhaseColLabourAmount, r, sum);
        const int d = line->MeasureDate[0], m = line->MeasureDate[1], y = line->MeasureDate[2];
        // Only a book's measure dates give phases their dates; imported bill phases keep the works
        // start as start and end.
        if (!fromBill && IsDateInRange(d, m, y)) {
            const PackedDate date = PackDate(d, m, y);
            auto it = measured.find(r);
            if (it == measured.end())
                measured[r] = {date, date};
            else
                it->second = {std::min(it->second.first, date), std::max(it->second.second, date)};
        }
    }
    // The pair is a copy, so widening it here changes only what is written to the cells.
    for (auto [row, dates] : measured) {
        // A phase that was there before spans its own dates and the new lines' ones: the new
        // range alone would drop the work it already held.
        int d = 0, m = 0, y = 0;
        if (row < firstNewRow && CellDate(p.Cells(PhaseColStart, row), d, m, y))
            dates.first = std::min(dates.first, PackDate(d, m, y));
        if (row < firstNewRow && CellDate(p.Cells(PhaseColEnd, row), d, m, y))
            dates.second = std::max(dates.second, PackDate(d, m, y));
        p.SetCells(PhaseColStart, row, WithWeekday(dates.first));
        p.SetCells(PhaseColEnd, row, WithWeekday(dates.second));
    }
    // The phases that were there keep the crew and the figures the user gave them; those the
    // lines added to take the new amounts.
    for (int r = FirstPhaseRow; r < next; ++r) {
        // Rows neither created nor added to are left exactly as they were.
        const bool created = r >= firstNewRow;
        if (!created && !rowsAddedTo.count(r))
            continue;
        // Sums are read in the source's amount code and rewritten in the schedule's; 100 of labour
        // on 250 gives 40 %, and SafeDivide keeps a zero amount from dividing by zero.
        const double amount = ParseReal(p.Cells(PhaseColAmount, r), amountCode, failed);
        const double labour = ParseReal(p.Cells(PhaseColLabourAmount, r), amountCode, failed);
        p.SetCells(PhaseColAmount, r, FormatNumber(ScheduleCode, false, amount));
        p.SetCells(PhaseColLabourAmount, r, FormatNumber(ScheduleCode, false, labour));
        p.SetCells(PhaseColLabourPercent, r, FormatNumber(PercentCode, false, SafeDivide(labour * 100, amount)));
        // Only created rows get the crew, hourly cost and daily hours from the dialog.
        if (created) {
            p.SetCells(PhaseColHourlyCost, r, request.HourlyCost);
            p.SetCells(PhaseColWorkers, r, request.Workers);
            p.SetCells(PhaseColDailyHours, r, request.DailyHours);
        }
        // Only phases the lines reached are reported, so an earlier phase without labour stays
        // unmentioned.
        if (touched.contains(p.Cells(PhaseColNumber, r)) && IsZero(labour))
            findings.PhasesWithoutLabour << p.Cells(PhaseColNumber, r);
    }
    // The flags move with their rows in the sort, so the recalculation still finds the rows the
    // import made.
    std::vector<bool> createdRows(p.RowCount(), false);
    for (int r = firstNewRow; r < next; ++r)
        createdRows[r] = true;
    if (request.SortPhases)
        SortPhases(p, PhaseColNumber, true, &createdRows);
    doc.Modified = true;
    if (request.CalculateDays) {
        // In succession every phase is linked to the next before the recalculation reads the
        // links.
        if (request.InSuccession)
            PhasesLinkAll(doc);
        // "Calcola i giorni lavorativi" computes the phases the import made, whatever the phase
        // dialog's automatic computation says; the others follow it, keeping days typed by hand.
        PhasesRecalculate(doc, FirstPhaseRow, LastPhaseRow(p), request.InSuccession, false, failed, createdRows);
    } else {
        // Without a recalculation the collected failures are reported here; PhasesRecalculate
        // receives them as errorSoFar and reports them itself.
        ShowNumericDataError(failed, QString());
    }
    // Sorted for the message, since phases are found in the order of the lines.
    findings.PhasesWithoutLabour.sort();
    return findings;
}

// One sentence per finding, joined by line breaks; empty when there is nothing to say, which
// PhasesImport takes as no notice.
QString ImportFindingsText(const ImportFindings& findings)
{
    QStringList said;
    if (findings.WithoutSubCategory > 0)
        said << QStringLiteral("Voci senza sub-categoria: %1 su %2, riunite nella fase 00 senza descrizione.")
                    .arg(findings.WithoutSubCategory)
                    .arg(findings.Lines);
    if (!findings.PhasesWithoutLabour.isEmpty())
        said << QStringLiteral("Fasi senza incidenza della manodopera, quindi senza ore e senza durata calcolata: ") +
                    findings.PhasesWithoutLabour.join(QStringLiteral(", ")) + QLatin1Char('.');
    return said.join(QLatin1Char('\n'));
}

TFormCronoPImporta::TFormCronoPImporta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCronoPImporta"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    LabelElaborato = new QLabel(this);
    auto* fileRow = new QHBoxLayout;
    EditElaborato = new QLineEdit(this);
    EditElaborato->setObjectName(QStringLiteral("EditElaborato"));
    EditElaborato->setReadOnly(true);
    BtnSfoglia = new QPushButton(QStringLiteral("Sfoglia..."), this);
    BtnSfoglia->setObjectName(QStringLiteral("BtnSfoglia"));
    fileRow->addWidget(EditElaborato, 1);
    fileRow->addWidget(BtnSfoglia);
    form->addRow(LabelElaborato, fileRow);
    const auto edit = [this, form](const QString& caption, const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        form->addRow(caption, e);
        return e;
    };
    EditCostoOrario = edit(QStringLiteral("Costo orario manodopera"), QStringLiteral("EditCostoOrario"));
    EditOperai = edit(QStringLiteral("N. operai"), QStringLiteral("EditOperai"));
    EditOreGiornaliere = edit(QStringLiteral("Ore lav.gior."), QStringLiteral("EditOreGiornaliere"));
    DateInizioLavori = new ScheduleDateEdit(this);
    DateInizioLavori->setObjectName(QStringLiteral("DateInizioLavori"));
    form->addRow(QStringLiteral("Data inizio lavori"), DateInizioLavori);
    layout->addLayout(form);
    // Always shows sub-categories, the grouping ImportPhases applies; disabled so it cannot be
    // changed.
    RadioRaggruppa = new RadioGroup(QStringLiteral(" Raggruppare le voci dell'elaborato per: "), this);
    RadioRaggruppa->setObjectName(QStringLiteral("RadioRaggruppa"));
    RadioRaggruppa->SetItems({QStringLiteral("Corpi d'opera"), QStringLiteral("Categorie"), QStringLiteral("Sub-categorie")});
    RadioRaggruppa->SetItemIndex(2);
    // Phases are always made by sub-category; the choice is shown but not offered.
    RadioRaggruppa->setEnabled(false);
    layout->addWidget(RadioRaggruppa);
    const auto check = [this, layout](const QString& caption, const QString& name, bool on) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(name);
        c->setChecked(on);
        layout->addWidget(c);
        return c;
    };
    // Calculation, succession and sorting default to on, appending to off.
    CheckCalcola = check(QStringLiteral("Calcola i giorni lavorativi"), QStringLiteral("CheckCalcola"), true);
    CheckSuccessione = check(QStringLiteral("Metti le fasi in successione"), QStringLiteral("CheckSuccessione"), true);
    CheckOrdina = check(QStringLiteral("Ordina le fasi"), QStringLiteral("CheckOrdina"), true);
    CheckAggiungi = check(QStringLiteral("Aggiungi ai dati del cronoprogramma attivo"), QStringLiteral("CheckAggiungi"), false);
    auto* siteRow = new QHBoxLayout;
    CheckIncantieramento = new QCheckBox(QStringLiteral("Inserisci Incantieramento di giorni"), this);
    CheckIncantieramento->setObjectName(QStringLiteral("CheckIncantieramento"));
    CheckIncantieramento->setChecked(true);
    EditGiorniIncantieramento = new QLineEdit(this);
    EditGiorniIncantieramento->setObjectName(QStringLiteral("EditGiorniIncantieramento"));
    siteRow->addWidget(CheckIncantieramento);
    siteRow->addWidget(EditGiorniIncantieramento);
    layout->addLayout(siteRow);
    auto* buttons = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
    cancel->setObjectName(QStringLiteral("BtnAnnulla"));
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The open dialog is labelled with the current source caption; a chosen file shows the path of
    // the source set by Preset, and nothing happens before Preset has set it.
    connect(BtnSfoglia, &QPushButton::clicked, this, [this] {
        const bool chosen = fromBill_ ? OpenBillDialog(LabelElaborato->text(), false)
                                      : OpenBookDialog(LabelElaborato->text(), false);
        if (chosen && source_)
            EditElaborato->setText(source_->path);
    });
}

// Keeps a pointer to the source, so the source must outlive the dialog's next browse.
void TFormCronoPImporta::Preset(bool fromBill, const LineDocument& source, PackedDate worksStart)
{
    fromBill_ = fromBill;
    source_ = &source;
    setWindowTitle(fromBill ? QStringLiteral("Importa da Computo Metrico") : QStringLiteral("Importa da Libretto delle Misure"));
    LabelElaborato->setText(fromBill ? QStringLiteral("Computo Metrico Origine")
                                     : QStringLiteral("Libretto delle Misure Origine"));
    EditElaborato->setText(source.path);
    // The default daily hours fill only an empty field, so a value typed earlier survives later
    // imports.
    if (IsBlank(EditOreGiornaliere->text()))
        EditOreGiornaliere->setText(FormatNumber(HoursCode, false, DefaultDailyHours));
    int d = 0, m = 0, y = 0;
    UnpackDate(worksStart, d, m, y);
    DateInizioLavori->setDate(QDate(y, m, d));
    // Succession is offered on for a bill and off for a book, whose phases take their own measure
    // dates.
    CheckSuccessione->setChecked(fromBill);
}

ImportRequest TFormCronoPImporta::Request() const
{
    ImportRequest r;
    r.HourlyCost = EditCostoOrario->text();
    r.Workers = EditOperai->text();
    r.DailyHours = EditOreGiornaliere->text();
    const QDate start = DateInizioLavori->date();
    // An invalid date becomes 0, the packed value used for no date.
    r.WorksStart = start.isValid() ? PackDate(start.day(), start.month(), start.year()) : 0;
    r.CalculateDays = CheckCalcola->isChecked();
    r.InSuccession = CheckSuccessione->isChecked();
    r.SortPhases = CheckOrdina->isChecked();
    r.Append = CheckAggiungi->isChecked();
    r.SiteSetup = CheckIncantieramento->isChecked();
    r.SiteSetupDays = EditGiorniIncantieramento->text();
    return r;
}

// Made on first use and reused, so the fields keep what was typed in the previous import.
TFormCronoPImporta& ImportDialog()
{
    if (!ImportSlot())
        ImportSlot() = std::make_unique<TFormCronoPImporta>();
    return *ImportSlot();
}

void FreeImportDialog()
{
    ImportSlot().reset();
}

namespace {

// The largest category code a line can carry: works body, category and sub-category of three
// digits each.
constexpr uint32_t MaxCategoryCode = 999999999;

// Why a bill's or a book's lines cannot be made into phases, read from its records before they
// are loaded (the loading would mend them quietly): a stored real that is no number or a category
// code no line can carry. Empty when the records are sound.
QString DamageOfLineRecords(const QString& file)
{
    // An unopenable file gives no finding here; PhasesImport has already checked it opens.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray record(MeasurementRecordSize, '\0');
    // Reads whole fixed-size records only; a shorter trailing piece ends the loop. Record 0 is the
    // header, so the entry numbers reported start at 1.
    for (int n = 0; f.read(record.data(), MeasurementRecordSize) == MeasurementRecordSize; ++n) {
        if (n == 0)
            continue; // the header
        MeasurementLineFields line;
        if (!MeasurementLineFromRecord(record, line))
            return QStringLiteral("dati numerici errati (voce %1)").arg(n);
        if (line.CategoryCode > MaxCategoryCode)
            return QStringLiteral("codice di categoria impossibile (voce %1)").arg(n);
    }
    return QString();
}

// The same for the loaded lines, whose quantities come from their factors: an amount that is no
// number would leave every phase it reaches without one.
QString DamageOfLoadedLines(const MeasurementLine* head)
{
    // Magnitudes are summed so a single infinite or NaN amount makes the total non-finite; blank
    // lines are counted too, so n matches the record numbers.
    double total = 0;
    int n = 0;
    for (const MeasurementLine* line = head; line; line = line->Next) {
        ++n;
        if (IsBlankLine(*line))
            continue;
        const double amount = line->Quantity * line->UnitPrice;
        total += std::fabs(amount) + std::fabs(amount * line->LabourPercent / 100.0);
        if (!std::isfinite(total))
            return QStringLiteral("dati numerici errati (voce %1)").arg(n);
    }
    return QString();
}

} // namespace

// Order: access, source, options dialog, file found, file readable, records sound, lines loaded
// and sound, at least one non-blank line, replacement confirmed, import; every failure returns
// before the schedule changes.
bool PhasesImport(ScheduleDocument& doc, bool fromBill, const std::function<bool()>& confirmReplace)
{
    // A user without the right to the bills or the books reads none of them through here.
    if (!CheckModuleAccess(fromBill ? ModuleBillOfQuantities : ModuleWorksAccounting, false, true))
        return false;
    LineDocument* const sourceDocument = fromBill ? doc.Sources.Bill : doc.Sources.Book;
    if (!sourceDocument)
        return false;
    LineDocument& source = *sourceDocument;
    TFormCronoPImporta& dialog = ImportDialog();
    // A works start that is no valid date is passed as 0.
    const PackedDate start = IsDateInRange(doc.StartDay, doc.StartMonth, doc.StartYear)
                                 ? PackDate(doc.StartDay, doc.StartMonth, doc.StartYear)
                                 : 0;
    dialog.Preset(fromBill, source, start);
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return false;
    const ImportRequest request = dialog.Request();
    // The schedule is only touched once the source has given lines: a missing document reads
    // as one blank line, which would replace every phase with an empty one.
    const QString what = fromBill ? QStringLiteral("computo metrico") : QStringLiteral("libretto delle misure");
    const QString file = ResolveCaseInsensitive(source.FilePath());
    const QString unchanged = QStringLiteral("\nIl cronoprogramma non è stato modificato.");
    if (IsBlank(source.path) || !QFileInfo(file).isFile()) {
        ReportError(QStringLiteral("File del ") + what + QStringLiteral(" non trovato [") + DisplayPath(file) +
                    QLatin1Char(']') + unchanged);
        return false;
    }
    // The probe only checks the file opens; it closes when the if statement ends.
    if (QFile probe(file); !probe.open(QIODevice::ReadOnly)) {
        ReportError(QStringLiteral("Lettura del ") + what + QStringLiteral(" non riuscita [") + DisplayPath(file) +
                    QLatin1Char(']') + unchanged);
        return false;
    }
    // Reports a damage finding with the file and the unchanged notice; true means the import must
    // stop.
    const auto damaged = [&](const QString& why) {
        if (why.isEmpty())
            return false;
        ReportError(QStringLiteral("File del ") + what + QStringLiteral(" danneggiato [") + DisplayPath(file) +
                    QStringLiteral("]: ") + why + unchanged);
        return true;
    };
    if (damaged(DamageOfLineRecords(file)))
        return false;
    LoadDocumentLines(source, false);
    const MeasurementLine* head = source.lines.Head;
    if (damaged(DamageOfLoadedLines(head)))
        return false;
    bool anyLine = false;
    for (const MeasurementLine* line = head; line && !anyLine; line = line->Next)
        anyLine = !IsBlankLine(*line);
    if (!anyLine) {
        ReportError(QStringLiteral("Nessuna voce da importare nel ") + what + QStringLiteral(" [") + DisplayPath(file) +
                    QLatin1Char(']') + unchanged);
        return false;
    }
    // Only replacing a modified schedule asks; without a callback the import goes ahead.
    if (!request.Append && doc.Modified && confirmReplace && !confirmReplace())
        return false;
    // The source's amount code is that in which its line amounts are summed.
    const QString notice = ImportFindingsText(ImportPhases(doc, head, request, fromBill, source.amountCode));
    if (!notice.isEmpty())
        ShowNotice(notice);
    return true;
}
