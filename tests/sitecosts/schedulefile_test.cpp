/*
 * Tests for the schedule document: saving and reloading its text file, reading damaged files,
 * sorting, linking, recalculating and shifting phases, totals, and moving rows through the
 * hand-over file. Each test starts from a fresh default document that the fixture builds, with the
 * works start set to the first of a month. Phase rows are filled through one helper, so every
 * phase shares the same labour percentage, hourly cost, workers and daily hours. Dialogs are
 * scripted, so messages are recorded rather than shown, and the tests check them through
 * MessagesShown and DialogHook::MessageTexts.
 */
#include "documents/currentdocuments.h"
#include "sitecosts/schedulefile.h"

#include "app/programstate.h"
#include "core/dates.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "support/dialogs.h"
#include "support/programfolder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Fixture with a working program folder. It owns the ScheduleDocument that each test edits, saves
// and reloads.
class ScheduleFileTest : public ProgramFolderTest
{
protected:
    // Program state is reset and dialogs are scripted before the document is built, so that
    // defaults and recorded messages from an earlier test cannot leak into this one.
    void SetUp() override
    {
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        // The new document is given a path inside the test folder, and its works start is then
        // set, so totals and date checks count from a known day.
        ScheduleNewDefaults(doc, programFolder.FilePath("lavori.CrP"));
        doc.StartDay = 1;
        doc.StartMonth = 3;
        doc.StartYear = 2024;
    }
    // Turns off any injected save failure, even when a test stops before it turns the failure off
    // itself.
    void TearDown() override { SetAtomicSaveFailureAfterBytes(-1); }

    // A phase in row `row`: number, description, amount, start, end.
    void Phase(int row, const QString& number, const QString& description, double amount, const QString& start,
               const QString& end = QString())
    {
        // The end defaults to the start. The fixed labour percentage, hourly cost, workers and
        // daily hours are what the working-day expectations below are computed from.
        GridData& p = doc.Phases;
        p.SetCells(PhaseColNumber, row, number);
        p.SetCells(PhaseColDescription, row, description);
        p.SetCells(PhaseColAmount, row, FormatNumber(ScheduleCode, false, amount));
        p.SetCells(PhaseColStart, row, start);
        p.SetCells(PhaseColEnd, row, end.isEmpty() ? start : end);
        p.SetCells(PhaseColLabourPercent, row, "30");
        p.SetCells(PhaseColHourlyCost, row, "25");
        p.SetCells(PhaseColWorkers, row, "2");
        p.SetCells(PhaseColDailyHours, row, "8");
    }
    // Dates are written as the grid shows them, weekday included, so cell comparisons match text
    // for text.
    static QString Day(int d, int m, int y) { return FormatDateWithWeekday(d, m, y); }

    // The document under test, rebuilt for each test by SetUp.
    ScheduleDocument doc;
};

} // namespace

TEST_F(ScheduleFileTest, SavedReopenedAndEqual)
{
    // Ten phases fill rows 2 to 11 with amounts 1000 to 10000, each starting one day after the one
    // before.
    for (int i = 0; i < 10; ++i)
        Phase(FirstPhaseRow + i, TwoDigitText(i + 1), QString("Fase %1").arg(i + 1), 1000 * (i + 1),
              Day(4 + i, 3, 2024));
    // The semicolon in this cell checks that separator-like text survives the round trip.
    doc.Phases.SetCells(PhaseColExtraReason, 3, "pioggia; fango");
    doc.Weather.SetCells(1, 0, "3");
    doc.Weather.SetCells(1, 11, "5");
    doc.Links.SetRows(1, {"", "", "01", "02"});
    // Fills the names in link row 1 from the phase numbers; the reloaded file must carry the name
    // "Fase 1".
    RefreshLinkNames(doc, 1);
    doc.Reserved = "riservato";
    doc.Title = "Diagramma";
    doc.Association = 1;
    doc.ChartLabels = 2;
    doc.LabelLength = 12;
    doc.Options.Automatic = false;
    doc.LinksActive = false;
    doc.Notes = QStringList{"prima nota", "", "terza"};
    // Saving must clear this mark, as the next expectation checks.
    doc.Modified = true;
    const QString path = programFolder.FilePath("lavori.CrP");
    QString error;
    ASSERT_TRUE(ScheduleSaveFile(doc, path, &error)) << error.toStdString();
    EXPECT_FALSE(doc.Modified);

    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(path, lines));
    EXPECT_EQ(lines[0], "VersCronoP_6.07_2003");
    EXPECT_EQ(lines[1], "11"); // phases in rows 2 to 11
    EXPECT_EQ(lines[2], "16");
    EXPECT_EQ(lines[51], "##FineDatiCronoP##");
    EXPECT_EQ(lines[52], "1"); // row number of the first phase
    // These offsets treat the data after the first marker as one 17-line block per phase, followed
    // by 30 further lines and then the next marker.
    EXPECT_EQ(lines[52 + 10 * 17], "0");
    EXPECT_EQ(lines[52 + 10 * 17 + 30], "##FineDatiCronoP##");
    EXPECT_EQ(lines.last(), "##FineDatiCronoP##");

    ScheduleDocument reopened;
    bool failed = false;
    ASSERT_TRUE(ScheduleLoadFile(reopened, path, failed));
    EXPECT_FALSE(failed);
    // Comparing the writer's output for both documents checks every saved field at once, not only
    // the few asserted one by one.
    EXPECT_EQ(ScheduleFileLines(reopened), ScheduleFileLines(doc));
    EXPECT_EQ(ScheduleFileLines(reopened), lines); // and saved again, the same file
    EXPECT_EQ(reopened.Notes, doc.Notes);
    EXPECT_EQ(reopened.Links.Cells(LinkColPrevName, 1), "Fase 1");
    // The reloaded table holds the last phase row plus 60 spare rows.
    EXPECT_EQ(reopened.Phases.RowCount(), 11 + 60);
    EXPECT_FALSE(reopened.Options.Automatic);
    EXPECT_EQ(reopened.ChartLabels, 2);

    // A second save keeps the first as the .old backup.
    doc.Notes = QStringList{"cambiata"};
    // The second save writes over the file, and the bytes it replaced must appear unchanged in the
    // backup.
    ASSERT_TRUE(ScheduleSaveFile(doc, path, &error));
    QStringList old;
    ASSERT_TRUE(ReadTextFileLines(OldBackupPath(path), old));
    EXPECT_EQ(old, lines);
}

// An injected failure partway through an atomic save must leave the old file on disk, report an
// error and keep the document marked as modified.
TEST_F(ScheduleFileTest, AFailedSaveKeepsTheFileAndTheModifiedMark)
{
    Phase(FirstPhaseRow, "01", "Scavi", 500, Day(4, 3, 2024));
    const QString path = programFolder.FilePath("lavori.CrP");
    QString error;
    ASSERT_TRUE(ScheduleSaveFile(doc, path, &error));
    QStringList before;
    ASSERT_TRUE(ReadTextFileLines(path, before));

    doc.Phases.SetCells(PhaseColDescription, FirstPhaseRow, "Scavi e rinterri");
    doc.Modified = true;
    // The write fails after 100 bytes, which is less than one full file, so a partial file would
    // differ from the lines read earlier.
    SetAtomicSaveFailureAfterBytes(100);
    EXPECT_FALSE(ScheduleSaveFile(doc, path, &error));
    // Turned off at once, so that reading the file below cannot trip the injected failure.
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(doc.Modified);
    QStringList after;
    ASSERT_TRUE(ReadTextFileLines(path, after));
    EXPECT_EQ(after, before);
}

// The reader must step over unknown lines before its markers and must stay bounded when counts are
// absurd.
TEST_F(ScheduleFileTest, ReaderSkipsExtraLinesAndSurvivesBadFiles)
{
    Phase(FirstPhaseRow, "01", "Scavi", 500, Day(4, 3, 2024));
    QStringList lines = ScheduleFileLines(doc);
    // Lines another version added before a marker are passed over.
    lines.insert(30, "estensione");
    // This index counts the line already inserted above it.
    lines.insert(52 + 17 + 2, "altro");
    const QString path = programFolder.FilePath("altro.CrP");
    ASSERT_TRUE(WriteTextFileLines(path, lines));
    ScheduleDocument read;
    bool failed = false;
    ASSERT_TRUE(ScheduleLoadFile(read, path, failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ(read.Phases.Cells(PhaseColDescription, FirstPhaseRow), "Scavi");
    // A holiday read correctly after the inserted lines shows that the reader found its place
    // again at the marker.
    EXPECT_EQ(read.Holidays.Cells(1, 3), "25");

    // Counts that are no number or far beyond the file.
    lines = ScheduleFileLines(doc);
    // Counts far larger than the file has lines must not make the tables grow to match them, and a
    // count that is not a number must set the failed flag.
    lines[1] = "999999999";
    lines[2] = "999999999";
    lines[19] = "999999999";
    lines[20] = "x";
    ASSERT_TRUE(WriteTextFileLines(path, lines));
    ASSERT_TRUE(ScheduleLoadFile(read, path, failed));
    EXPECT_TRUE(failed);
    // With one phase, a bound of 64 rows shows that the bogus phase count was not used to size the
    // table.
    EXPECT_LE(read.Phases.RowCount(), 64);
    EXPECT_LE(read.Holidays.RowCount(), lines.size() + 30);

    // The largest counts, a works start millions of years on and a label length past any
    // description: bounded by the lines present and the dates and lengths the program handles.
    lines = ScheduleFileLines(doc);
    // Every count field is set to the largest int, to test overflow while the sizes are worked
    // out.
    for (int i : {1, 2, 3, 4, 5, 6, 19, 20})
        lines[i] = "2147483647";
    lines[10] = "9000000";
    lines[13] = "2147483647";
    ASSERT_TRUE(WriteTextFileLines(path, lines));
    ASSERT_TRUE(ScheduleLoadFile(read, path, failed));
    // The row counts may grow only with the lines actually present, plus the fixed spare rows.
    EXPECT_LE(read.Phases.RowCount(), FirstPhaseRow + lines.size() + 60);
    EXPECT_LE(read.Links.RowCount(), lines.size() + 31);
    // A start year outside the handled range reads back as 0, and the label length is clamped to
    // the largest the chart accepts.
    EXPECT_EQ(read.StartYear, 0);
    EXPECT_EQ(read.LabelLength, MaxChartLabelLength);
    // With no usable year, the works start packs to 0 rather than to an overflowed value.
    EXPECT_EQ(ScheduleCalendarRefresh(read, failed).WorksStartDate, 0);
    // Packing the last day of the largest year must give exactly the largest int, so the date
    // arithmetic above stays in range.
    EXPECT_EQ(PackDate(31, 12, 2147483647), std::numeric_limits<int>::max());

    // A file that is not there makes the load return false rather than an empty document.
    EXPECT_FALSE(ScheduleLoadFile(read, programFolder.FilePath("manca.CrP"), failed));
}

// Sorting by start puts the phase with no date first, and the two phases with equal starts keep
// their earlier order here.
TEST_F(ScheduleFileTest, SortingBeforeSavingOrdersByStart)
{
    Phase(2, "01", "Tetto", 1, Day(20, 3, 2024));
    Phase(3, "02", "Scavi", 2, Day(4, 3, 2024));
    Phase(4, "03", "Muri", 3, Day(11, 3, 2024));
    Phase(5, "04", "Senza data", 4, "");
    Phase(6, "05", "Muri bis", 5, Day(11, 3, 2024));
    // The third argument is true for ascending and false for descending, as the later calls show.
    SortPhases(doc.Phases, PhaseColStart, true);
    QStringList order;
    for (int r = 2; r <= 6; ++r)
        order << doc.Phases.Cells(PhaseColDescription, r);
    EXPECT_EQ(order, (QStringList{"Senza data", "Scavi", "Muri", "Muri bis", "Tetto"}));
    EXPECT_EQ(doc.Phases.Cells(PhaseColStart, 3), Day(4, 3, 2024));
    EXPECT_TRUE(doc.Phases.Cells(PhaseColStart, 2).isEmpty());
    // Descending by description puts the alphabetically last description first.
    SortPhases(doc.Phases, PhaseColDescription, false);
    EXPECT_EQ(doc.Phases.Cells(PhaseColDescription, 2), "Tetto");

    // Rows left blank among the phases go below them, whatever the column and the order; the
    // tags follow their rows.
    for (const auto& [column, ascending] : {std::pair{int(PhaseColStart), true}, std::pair{int(PhaseColNumber), true},
                                            std::pair{int(PhaseColDescription), false}}) {
        SCOPED_TRACE(column);
        // Clears each phase row from column 1 to the last phase column, so each pass starts from
        // the same three phases.
        doc.Phases.ClearRange(1, FirstPhaseRow, SchedulePhaseColumns - 1, doc.Phases.RowCount() - 1);
        Phase(2, "01", "Scavi", 1, Day(4, 3, 2024));
        Phase(5, "02", "Muri", 2, Day(11, 3, 2024));
        Phase(7, "03", "Tetto", 3, Day(20, 3, 2024));
        // One flag per grid row; row 7 is marked, the row of "Tetto".
        std::vector<bool> tags(size_t(doc.Phases.RowCount()), false);
        tags[7] = true;
        // The phases sit in rows 2, 5 and 7 with blanks between them; after the sort they fill
        // rows 2 to 4, with the blanks below.
        SortPhases(doc.Phases, column, ascending, &tags);
        QStringList rows;
        for (int r = 2; r <= 7; ++r)
            rows << doc.Phases.Cells(PhaseColDescription, r);
        EXPECT_EQ(rows, ascending ? QStringList({"Scavi", "Muri", "Tetto", "", "", ""})
                                  : QStringList({"Tetto", "Scavi", "Muri", "", "", ""}));
        EXPECT_EQ(LastPhaseRow(doc.Phases), 4);
        // "Tetto" is last when ascending by start or number, so its flag moves to row 4;
        // descending by description it comes first, so its flag moves to row 2.
        EXPECT_TRUE(tags[ascending ? 4 : 2]);
    }
}

// Links every phase to the next one, then recalculates so that each successor starts where its
// predecessor ends.
TEST_F(ScheduleFileTest, LinkAllThenRecalculateByLinks)
{
    for (int i = 0; i < 5; ++i)
        Phase(FirstPhaseRow + i, TwoDigitText(i + 1), QString("F%1").arg(i + 1), 10000, Day(4, 3, 2024));
    // Five phases give four links, in link rows 1 to 4, each joining phase k to phase k+1 with the
    // successor's name filled in.
    PhasesLinkAll(doc);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(doc.Links.Cells(LinkColPrev, k), TwoDigitText(k));
        EXPECT_EQ(doc.Links.Cells(LinkColNext, k), TwoDigitText(k + 1));
        EXPECT_EQ(doc.Links.Cells(LinkColNextName, k), QString("F%1").arg(k + 1));
    }
    EXPECT_EQ(LastLinkRow(doc.Links), 4);

    // A second link out of phase 01 is not followed: only the first one moves its successor.
    doc.Links.SetRows(5, {"", "", "01", "04"});
    ASSERT_TRUE(PhasesRecalculate(doc, FirstPhaseRow, LastPhaseRow(doc.Phases), false, true, false));
    EXPECT_TRUE(doc.Modified);
    // Each phase: 10,000 at 30 % and 25 an hour by 2 x 8 hours is 8 working days.
    EXPECT_EQ(doc.Phases.Cells(PhaseColEnd, 2), Day(14, 3, 2024));
    // A successor starts on the very day its predecessor ends, not on the day after.
    EXPECT_EQ(doc.Phases.Cells(PhaseColStart, 3), Day(14, 3, 2024));
    EXPECT_EQ(doc.Phases.Cells(PhaseColEnd, 3), Day(26, 3, 2024));
    EXPECT_EQ(doc.Phases.Cells(PhaseColStart, 4), Day(26, 3, 2024));
    EXPECT_EQ(doc.Phases.Cells(PhaseColEnd, 4), Day(5, 4, 2024)); // 1 April is no holiday here
    EXPECT_EQ(doc.Phases.Cells(PhaseColStart, 5), Day(5, 4, 2024));
    EXPECT_EQ(doc.Phases.Cells(PhaseColStart, 6), doc.Phases.Cells(PhaseColEnd, 5));
    EXPECT_TRUE(MessagesShown("error").isEmpty());

    // A start that is no date is said and the recalculation reports it.
    doc.Phases.SetCells(PhaseColStart, 2, "mai");
    EXPECT_FALSE(PhasesRecalculate(doc, FirstPhaseRow, LastPhaseRow(doc.Phases), true, false, false));
    EXPECT_TRUE(DialogHook::MessageTexts().join("|").contains("Data inizio errata"));
}

// On a selection, a recalculation or a shift by links moves no phase it does not compute: the
// successor of the last selected phase keeps its start and its end together.
TEST_F(ScheduleFileTest, ByLinksOnASelectionLeavesTheOtherPhasesWhole)
{
    // The same selection is run once as a recalculation by links and once as a shift in
    // succession, and the rows outside the selection are checked the same way in both.
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Trasla" : "Ricalcola");
        ScheduleNewDefaults(doc, QString());
        for (int i = 0; i < 4; ++i)
            Phase(FirstPhaseRow + i, TwoDigitText(i + 1), QString("F%1").arg(i + 1), 10000, Day(4, 3, 2024),
                  Day(13, 3, 2024));
        PhasesLinkAll(doc);
        // The first phase ends after the second: a link moved forward out of the selection.
        doc.Phases.SetCells(PhaseColEnd, 2, Day(30, 4, 2024));
        // The rows of phases 04 and 01 are saved whole, so that any change to any of their cells
        // fails the test.
        const QStringList before = doc.Phases.Rows(FirstPhaseRow + 3);
        const QStringList firstBefore = doc.Phases.Rows(FirstPhaseRow);
        if (shift) {
            ShiftRequest request;
            // The shift covers phases 02 and 03 and moves them by one day, following links.
            request.First = FirstPhaseRow + 1;
            request.Last = FirstPhaseRow + 2;
            request.Count = 1;
            request.InSuccession = true;
            PhasesShift(doc, request);
        } else {
            PhasesRecalculate(doc, FirstPhaseRow + 1, FirstPhaseRow + 2, false, true, false);
        }
        // 02 computed, 03 started at 02's end and computed; 01 and 04 untouched.
        EXPECT_EQ(doc.Phases.Cells(PhaseColStart, FirstPhaseRow + 2), doc.Phases.Cells(PhaseColEnd, FirstPhaseRow + 1));
        EXPECT_EQ(doc.Phases.Rows(FirstPhaseRow + 3), before);
        EXPECT_EQ(doc.Phases.Rows(FirstPhaseRow), firstBefore);
        EXPECT_TRUE(MessagesShown("error").isEmpty());
    }
    // A link back to a phase already computed in the run moves nothing either.
    ScheduleNewDefaults(doc, QString());
    Phase(FirstPhaseRow, "01", "F1", 10000, Day(4, 3, 2024), Day(13, 3, 2024));
    Phase(FirstPhaseRow + 1, "02", "F2", 10000, Day(4, 3, 2024), Day(13, 3, 2024));
    doc.Links.SetRows(1, {"", "", "02", "01"});
    PhasesRecalculate(doc, FirstPhaseRow, FirstPhaseRow + 1, false, true, false);
    EXPECT_EQ(doc.Phases.Cells(PhaseColStart, FirstPhaseRow), Day(4, 3, 2024));
    EXPECT_EQ(doc.Phases.Cells(PhaseColEnd, FirstPhaseRow), Day(14, 3, 2024));
}

TEST_F(ScheduleFileTest, ShiftByWorkingOrCalendarDays)
{
    // An amount of 0 keeps the labour figures out of the way, so only the date moves are tested.
    Phase(FirstPhaseRow, "01", "Scavi", 0, Day(15, 3, 2024)); // a Friday
    ShiftRequest shift;
    shift.Count = 3;
    shift.WorkingDays = true;
    // With no recalculation, only the start column is moved.
    shift.Recalculate = false;
    PhasesShift(doc, shift);
    // Three working days on from a Friday skip the weekend and land on the Wednesday.
    EXPECT_EQ(doc.Phases.Cells(PhaseColStart, FirstPhaseRow), Day(20, 3, 2024));
    EXPECT_TRUE(doc.Modified);
    doc.Phases.SetCells(PhaseColStart, FirstPhaseRow, Day(15, 3, 2024));
    shift.WorkingDays = false;
    PhasesShift(doc, shift);
    // Three calendar days on from the same Friday land on the Monday.
    EXPECT_EQ(doc.Phases.Cells(PhaseColStart, FirstPhaseRow), Day(18, 3, 2024));
    shift.Count = -4;
    shift.WorkingDays = true;
    // This shift starts from the Monday left by the previous one: four working days back give the
    // Tuesday of the week before.
    PhasesShift(doc, shift);
    EXPECT_EQ(doc.Phases.Cells(PhaseColStart, FirstPhaseRow), Day(12, 3, 2024));
}

// A phase whose end is no date has its start moved, as any phase's, and its end left as it is,
// with no message of its own; asked to count the working days, the computation that follows finds
// the end no date, as it does for any phase.
TEST_F(ScheduleFileTest, AShiftMovesTheStartOfAPhaseWithoutAnEndDate)
{
    // Each pair runs with a non-date end and an empty end, both with and without working-day
    // counting.
    for (const bool recalculate : {false, true})
        for (const char* endText : {"fine", ""}) {
            SCOPED_TRACE(std::string(recalculate ? "Calcola giorni lavorativi, " : "not computed, ") + endText);
            DialogHook::Reset();
            ScheduleNewDefaults(doc, QString());
            // With automatic computation off, the typed working days are not recomputed when the
            // dates move.
            doc.Options.Automatic = false;
            Phase(FirstPhaseRow, "01", "Scavi", 0, Day(4, 3, 2024));
            doc.Phases.SetCells(PhaseColEnd, FirstPhaseRow, endText);
            doc.Phases.SetCells(PhaseColWorkingDays, FirstPhaseRow, "3");
            Phase(FirstPhaseRow + 1, "02", "Muri", 0, Day(4, 3, 2024), Day(6, 3, 2024));
            ShiftRequest shift;
            // The range reaches the second phase, so a phase with a valid end is moved in the same
            // call for comparison.
            shift.Last = FirstPhaseRow + 1;
            shift.Count = 1;
            shift.WorkingDays = true;
            shift.Recalculate = recalculate;
            PhasesShift(doc, shift);
            EXPECT_EQ(doc.Phases.Cells(PhaseColStart, FirstPhaseRow), Day(5, 3, 2024));
            EXPECT_EQ(doc.Phases.Cells(PhaseColEnd, FirstPhaseRow), endText);
            EXPECT_EQ(doc.Phases.Cells(PhaseColWorkingDays, FirstPhaseRow), "3");
            EXPECT_EQ(doc.Phases.Cells(PhaseColStart, FirstPhaseRow + 1), Day(5, 3, 2024));
            EXPECT_EQ(doc.Phases.Cells(PhaseColEnd, FirstPhaseRow + 1), Day(7, 3, 2024));
            // Only when counting is asked for do the two error messages appear, and both come from
            // the computation, not from the shift.
            EXPECT_EQ(MessagesShown("error").join('|').toStdString(),
                      recalculate ? "Errore: Data fine errata|Errore: Dati numerici errati" : "");
        }
}

// A phase moved whole keeps the working days typed into it, whatever its new dates hold and whether
// or not the shift is asked to count them ("Calcola giorni lavorativi" computes nothing while the
// computation is not automatic). Its consecutive days follow the dates, unless it was typed to end
// before it starts.
TEST_F(ScheduleFileTest, AShiftKeepsTheTypedWorkingDaysOfAPhaseMovedWhole)
{
    // One table row per case: the phase's start, end and typed working days, the shift, and the
    // expected start, end and consecutive days afterwards.
    struct Case
    {
        const char* name;
        QString start, end;
        const char* days;
        int count;
        bool workingDays;
        QString newStart, newEnd;
        const char* total;
    };
    // 25/12 and 26/12 are holidays of a new schedule; 17/12/2026 is a Thursday, 04/03/2024 a Monday.
    const Case cases[] = {
        {"1 working day on", Day(4, 3, 2024), Day(6, 3, 2024), "3", 1, true, Day(5, 3, 2024), Day(7, 3, 2024), "2"},
        {"10 calendar days on", Day(4, 3, 2024), Day(6, 3, 2024), "3", 10, false, Day(14, 3, 2024), Day(16, 3, 2024),
         "2"},
        {"a week on over Christmas", Day(17, 12, 2026), Day(21, 12, 2026), "2", 7, false, Day(24, 12, 2026),
         Day(28, 12, 2026), "4"},
        {"a week on to Saint Stephen's day", Day(17, 12, 2026), Day(19, 12, 2026), "1", 7, false, Day(24, 12, 2026),
         Day(26, 12, 2026), "2"},
        {"typed days that the dates do not hold", Day(17, 12, 2026), Day(21, 12, 2026), "9", 1, true, Day(18, 12, 2026),
         Day(22, 12, 2026), "4"},
        {"by working days over Christmas", Day(17, 12, 2026), Day(21, 12, 2026), "2", 4, true, Day(23, 12, 2026),
         Day(28, 12, 2026), "5"},
        {"typed to end before it starts", Day(21, 12, 2026), Day(17, 12, 2026), "2", 7, false, Day(28, 12, 2026),
         Day(24, 12, 2026), "9"},
    };
    // Each case runs with and without the request to count working days; both must give the same
    // cells.
    for (const bool recalculate : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (recalculate ? ", Calcola giorni lavorativi" : ", not counted"));
            DialogHook::Reset();
            ScheduleNewDefaults(doc, QString());
            // The works start is moved to the first of January, so the earliest case dates do not
            // fall before it.
            doc.StartDay = doc.StartMonth = 1;
            doc.StartYear = 2024;
            doc.Options.Automatic = false;
            Phase(FirstPhaseRow, "01", "Scavi", 0, c.start, c.end);
            // The consecutive days are preset to 9 and are rewritten as end minus start, as in the
            // first case, where the 5th to the 7th gives 2. Only the case whose end comes before
            // its start expects 9 again.
            doc.Phases.SetCells(PhaseColTotalDays, FirstPhaseRow, "9");
            doc.Phases.SetCells(PhaseColWorkingDays, FirstPhaseRow, c.days);
            ShiftRequest shift;
            shift.Count = c.count;
            shift.WorkingDays = c.workingDays;
            shift.Recalculate = recalculate;
            PhasesShift(doc, shift);
            const GridData& p = doc.Phases;
            EXPECT_EQ(
                QStringList({p.Cells(PhaseColStart, FirstPhaseRow), p.Cells(PhaseColEnd, FirstPhaseRow),
                             p.Cells(PhaseColTotalDays, FirstPhaseRow), p.Cells(PhaseColWorkingDays, FirstPhaseRow)})
                    .join(" | ")
                    .toStdString(),
                QStringList({c.newStart, c.newEnd, c.total, c.days}).join(" | ").toStdString());
            // The total texts carry a trailing space, so the typed days are compared with one
            // added.
            EXPECT_EQ(ScheduleTotals(doc).WorkingDays, QString(c.days) + " ");
            EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();
        }
}

// Two recalculated phases give every total. The amounts are 10000 and 6000, with 30 % labour at 25
// an hour.
TEST_F(ScheduleFileTest, TotalsOverThePhases)
{
    Phase(2, "01", "Scavi", 10000, Day(4, 3, 2024));
    Phase(3, "02", "Muri", 6000, Day(14, 3, 2024));
    ASSERT_TRUE(PhasesRecalculate(doc, 2, 3, false, false, false));
    const ScheduleTotalsTexts t = ScheduleTotals(doc);
    EXPECT_EQ(t.FirstStart, Day(4, 3, 2024));
    EXPECT_EQ(t.LastEnd, Day(21, 3, 2024));
    EXPECT_EQ(t.ContinuousDays, "20 "); // from the works start on 1 March
    // 10000 + 6000 makes 16000.
    EXPECT_EQ(t.Amount, FormatNumber(ScheduleCode, false, 16000) + " ");
    // 30 % of each amount: 3000 + 1800 makes 4800.
    EXPECT_EQ(t.LabourAmount, FormatNumber(ScheduleCode, false, 4800) + " ");
    EXPECT_EQ(t.LabourPercent, FormatNumber(PercentCode, false, 30) + " ");
    // 4800 of labour at 25 an hour makes 192 hours.
    EXPECT_EQ(t.Hours, FormatNumber(HoursCode, false, 192) + " ");
    EXPECT_EQ(t.ManDays, "24 "); // 192 / 8
    EXPECT_EQ(t.AverageDailyHours, FormatNumber(HoursCode, false, 8) + " ");
    // 8 + 5 working days (72 h / 16 + 0.491 = 4.991): 192 / (13 x 8) = 1.85 workers.
    EXPECT_EQ(t.WorkingDays, "13 ");
    EXPECT_EQ(t.AverageWorkers, FormatNumber(HoursCode, false, 192.0 / 104) + " ");
    // The average cost is 4800 of labour over 192 hours, which is 25.
    EXPECT_EQ(t.AverageCost, FormatNumber(BillUnitPriceCode, false, 25) + " ");
    EXPECT_TRUE(MessagesShown("error").isEmpty());

    // A start before the works start set in SetUp is reported, with the date in brackets.
    doc.Phases.SetCells(PhaseColStart, 3, Day(28, 2, 2024));
    ScheduleTotals(doc);
    EXPECT_TRUE(DialogHook::MessageTexts().join("|").contains("Data iniziale [" + Day(28, 2, 2024) +
                                                               "] precedente alla consegna lavori"));
    ScheduleDocument empty;
    // A document with no phases gives empty totals rather than zeros.
    EXPECT_TRUE(ScheduleTotals(empty).Amount.isEmpty());
}

TEST_F(ScheduleFileTest, RowsThroughTheHandOverFile)
{
    Phase(2, "01", "Scavi", 100, Day(4, 3, 2024));
    Phase(3, "02", "Muri", 200, Day(5, 3, 2024));
    const QString path = programFolder.FilePath(ScheduleHandOverFileName);
    // The two rows are appended in separate calls, so the file holds both in order.
    ASSERT_TRUE(AppendPhasesToHandOver(doc.Phases, 2, 2, path));
    ASSERT_TRUE(AppendPhasesToHandOver(doc.Phases, 3, 3, path));
    ScheduleDocument other;
    other.Phases.SetRowCount(4); // the second row falls beyond the table, which grows to take it
    // Pasting at row 3 of a four-row table puts the first row in row 3 and the second in row 4.
    ASSERT_TRUE(PastePhasesFromHandOver(other.Phases, 3, path));
    EXPECT_EQ(other.Phases.Cells(PhaseColDescription, 3), "Scavi");
    EXPECT_EQ(other.Phases.Cells(PhaseColStart, 3), Day(4, 3, 2024));
    EXPECT_TRUE(other.Phases.Cells(PhaseColRow, 3).isEmpty()); // the row number is the table's own
    ASSERT_EQ(other.Phases.RowCount(), 5);
    EXPECT_EQ(other.Phases.Cells(PhaseColDescription, 4), "Muri");
    EXPECT_EQ(other.Phases.Cells(PhaseColRow, 4), "3");
    // Pasting from a file that is not there returns false.
    EXPECT_FALSE(PastePhasesFromHandOver(other.Phases, 2, programFolder.FilePath("nessuno.tmp")));

    // The rows below row 2 move up one, so "Muri" takes row 2 and row 3 is left unused.
    RemoveTableRow(doc.Phases, 2, 1, 16);
    EXPECT_EQ(doc.Phases.Cells(PhaseColDescription, 2), "Muri");
    EXPECT_FALSE(IsPhaseRowUsed(doc.Phases, 3));
}

// A new phase takes the number after the last one and starts on today or on the day after the
// previous phase ends.
TEST_F(ScheduleFileTest, NewPhaseRowFollowsTheLastOne)
{
    PresetNewPhase(doc.Phases, FirstPhaseRow);
    int d = 0, m = 0, y = 0;
    GetToday(d, m, y);
    EXPECT_EQ(doc.Phases.Cells(PhaseColNumber, FirstPhaseRow), "01");
    EXPECT_EQ(doc.Phases.Cells(PhaseColStart, FirstPhaseRow), Day(d, m, y));
    // A first phase gets one worker by default.
    EXPECT_EQ(doc.Phases.Cells(PhaseColWorkers, FirstPhaseRow), "1");
    doc.Phases.SetCells(PhaseColEnd, FirstPhaseRow, Day(10, 5, 2024)); // a Friday
    doc.Phases.SetCells(PhaseColHourlyCost, FirstPhaseRow, "27,5");
    // The second phase copies the previous phase's hourly cost, while the daily hours take the
    // program default.
    PresetNewPhase(doc.Phases, FirstPhaseRow + 1);
    EXPECT_EQ(doc.Phases.Cells(PhaseColNumber, FirstPhaseRow + 1), "02");
    EXPECT_EQ(doc.Phases.Cells(PhaseColStart, FirstPhaseRow + 1), Day(11, 5, 2024)); // the next calendar day
    EXPECT_EQ(doc.Phases.Cells(PhaseColHourlyCost, FirstPhaseRow + 1), "27,5");
    EXPECT_EQ(doc.Phases.Cells(PhaseColDailyHours, FirstPhaseRow + 1), FormatNumber(HoursCode, false, DefaultDailyHours));
}
