/*
 * Tests the grid report: finding the last filled row, the per-report text or graphic mode flags,
 * and PrintGridReport with its preview and parameter windows. The mode flags are a string of S/N
 * letters, one per report id. PrintGridReport writes the header and footer notes to temporary
 * files, shows a text preview or a graphic pass, and stores the last mode used back into the
 * flags. Each window is driven by a DialogHook::QueueModalAction. Queued actions run on the next
 * modal dialogs in the order they open, so the queue must follow the order in which the code opens
 * its windows. The fixture resets the flags, the text settings and the graphic pass before each
 * test.
 */
#include "reports/gridreport.h"
#include "reports/reportdialogs.h"
#include "reports/textpreview.h"

#include "core/globaldata.h"
#include "core/settings.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Builds a grid sized to fit every row: the column count is that of the longest row. For example,
// rows of 2, 3 and 1 cells give a grid of 3 columns by 3 rows.
GridData MakeReportGrid(const QList<QStringList>& rows)
{
    int cols = 0;
    for (const QStringList& r : rows)
        cols = qMax(cols, int(r.size()));
    // GridData takes the column count first and the row count second.
    GridData grid(cols, int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        grid.SetRows(r, rows.at(r));
    return grid;
}

// Reads the whole text of the preview editor and splits it at each '\n', so each printed line
// becomes one entry and the indexes in the tests count from the first line.
QStringList EditorLines()
{
    return TextPreviewForm().Editor->toPlainText().split('\n');
}

class GridReportTest : public ProgramFolderTest
{
protected:
    // With cleared flags every report id starts in text mode. MinimiseWidth is on, and the
    // expected line widths below depend on it.
    void SetUp() override
    {
        GridReportModeFlags.clear();
        TextReportSettings = TTextReportSettings();
        TextReportSettings.MinimiseWidth = true;
        // With no graphic pass set, a graphic print opens the real graphic window, as the
        // TFormAntStGrf test relies on. TearDown clears it again, so a lambda capturing test
        // locals never outlives its test.
        SetGraphicGridReportPass(nullptr);
    }
    void TearDown() override { SetGraphicGridReportPass(nullptr); }
};

// Three rows of two columns: a heading row followed by two data rows.
GridData Small()
{
    return MakeReportGrid({{"Cod", "Descrizione"}, {"A1", "Scavo"}, {"B2", "Muro"}});
}

} // namespace

TEST(GridReport, FindLastFilledRow)
{
    // A cell holding only spaces counts as empty. Here row 3 holds only " ", so the last filled
    // row is row 2, which holds "y".
    EXPECT_EQ(FindLastFilledRow(MakeReportGrid({{"a", "b"}, {"x", ""}, {"", "y"}, {" ", ""}}), 0, 1), 2);
    // When every row after the heading is blank, the result is row 0.
    EXPECT_EQ(FindLastFilledRow(MakeReportGrid({{"a", "b"}, {"", ""}, {"", " "}}), 0, 1), 0);
    EXPECT_EQ(FindLastFilledRow(MakeReportGrid({{"a", "b"}}), 0, 1), 0);
}

TEST(GridReport, ModeFlagsPerReportId)
{
    GridReportModeFlags.clear();
    // An empty flag string reads as text mode for any id.
    LoadGridReportMode(9);
    EXPECT_FALSE(GridReportGraphicMode);
    GridReportGraphicMode = true;
    // Storing for id 9 pads the string with 'S' up to the ninth letter and writes the mode there.
    // The padding is 'S', so id 5 now reads as graphic.
    StoreGridReportMode();
    EXPECT_EQ(GridReportModeFlags, QStringLiteral("SSSSSSSSS"));
    LoadGridReportMode(5);
    EXPECT_TRUE(GridReportGraphicMode);
    // An id past the end of the string reads as text mode.
    LoadGridReportMode(12);
    EXPECT_FALSE(GridReportGraphicMode);
    // The settings name is "Ds_" followed by the id in two digits.
    EXPECT_EQ(GridReportSettingsName(), QStringLiteral("Ds_12"));

    GridReportModeFlags = "S";
    LoadGridReportMode(3);
    GridReportGraphicMode = false;
    // Ids count from 1: storing text mode for id 3 on "S" pads one 'S' and writes 'N' as the third
    // letter, giving "SSN".
    StoreGridReportMode();
    EXPECT_EQ(GridReportModeFlags, QStringLiteral("SSN"));
    GridReportModeFlags = "NsX";
    // A lowercase 's' still reads as graphic, while 'X' reads as text.
    LoadGridReportMode(2);
    EXPECT_TRUE(GridReportGraphicMode);
    LoadGridReportMode(3);
    EXPECT_FALSE(GridReportGraphicMode);
    LoadGridReportMode(7);
    // A one-digit id is padded with a zero, so 7 gives "Ds_07".
    EXPECT_EQ(GridReportSettingsName(), QStringLiteral("Ds_07"));
}

TEST_F(GridReportTest, TextPassWritesTitleNotesTableAndFooter)
{
    GridData grid = Small();
    QString mask;
    QStringList lines;
    bool notesExisted = false;
    QString label;
    // The checks run while the preview window is open, because the note files exist only during
    // the print.
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = qobject_cast<TFormAnteprimaSt*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->ButtonParametri->isVisibleTo(w));
        EXPECT_FALSE(w->ButtonSalva->isVisibleTo(w));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Anteprima di stampa - Titolo"));
        lines = EditorLines();
        label = w->Label1->text();
        notesExisted = QFile::exists(ChartNoteFile("1")) && QFile::exists(ChartNoteFile("2"));
        // The footer note file uses CRLF line ends and starts with an empty line before "Totale
        // 12".
        EXPECT_EQ(ReadWholeFile(ChartNoteFile("2")), QByteArray("\r\nTotale 12\r\n"));
        w->ButtonEsci->click();
    });
    GridTextColumns text;
    text.set(0);
    text.set(1);
    // Report id 4 receives an empty mask, two text columns (0 and 1), and a header whose '|'
    // splits it into two note lines.
    PrintGridReport(grid, 4, 0, 0, 0, 2, 0, text, mask, "Titolo", "Prima riga|Seconda riga", "Totale 12");
    EXPECT_TRUE(notesExisted);
    // Both note files are deleted once the preview closes.
    EXPECT_FALSE(QFile::exists(ChartNoteFile("1")));
    EXPECT_FALSE(QFile::exists(ChartNoteFile("2")));
    // An empty mask is replaced by nine 'S' and handed back through the reference.
    EXPECT_EQ(mask, QStringLiteral("SSSSSSSSS"));
    // Closing the text preview stores text mode for id 4: three padding 'S' and then 'N'.
    EXPECT_EQ(GridReportModeFlags, QStringLiteral("SSSN"));
    // Rule lines are a space and 17 underscores, 18 characters in all, the same length as the
    // table rows "  Cod Descrizione ".
    const QString rule = " " + QString(17, QChar(0x5f));
    ASSERT_GE(lines.size(), 10);
    EXPECT_TRUE(lines.at(0).endsWith("Titolo"));
    // The output after the title is: a blank line, the notes indented by two spaces, the ruled
    // table, a blank line and the footer.
    EXPECT_EQ(lines.mid(1), (QStringList{" ", "  Prima riga", "  Seconda riga", rule, "  Cod Descrizione ", rule,
                                         "  A1  Scavo       ", "  B2  Muro        ", rule, " ", "  Totale 12"}));
    EXPECT_EQ(label, QStringLiteral("Larghezza stampa car. 16 / 100"));
}

TEST_F(GridReportTest, BlankHeaderAndFooterPrintNoNotes)
{
    GridData grid = Small();
    QString mask = "SN";
    QStringList lines;
    DialogHook::QueueModalAction([&](QDialog* d) {
        lines = EditorLines();
        d->reject();
    });
    // The header is a single space and the footer is empty, so no note lines appear in the
    // preview.
    PrintGridReport(grid, 1, 0, 0, 0, 2, -3, GridTextColumns(), mask, "Unità", " ", "");
    EXPECT_EQ(lines.size(), 2 + 5);
    EXPECT_EQ(lines.at(1), " ");
    EXPECT_EQ(lines.last(), " " + QString(5, '_'));
    // A mask that is not empty is left as given.
    EXPECT_EQ(mask, QStringLiteral("SN"));
}

TEST_F(GridReportTest, SwitchingModesRunsEachPassAndStoresTheLast)
{
    GridData grid = Small();
    QString mask;
    int graphicPasses = 0;
    GraphicGridReportRequest seen;
    // The hook takes the place of the graphic window. It counts the passes, keeps the request, and
    // sets text mode so that PrintGridReport loops back into a text preview.
    SetGraphicGridReportPass([&](const GraphicGridReportRequest& r) {
        ++graphicPasses;
        seen = r;
        GridReportGraphicMode = false; // the user picks "Testo -> Word" in the graphic window
    });
    // Text pass: "Parametri", then "Tabellare" in the parameters window.
    DialogHook::QueueModalAction([](QDialog* d) { qobject_cast<TFormAnteprimaSt*>(d)->ButtonParametri->click(); });
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* p = qobject_cast<TFormAnStParametri*>(d);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->TextModeRadio->isChecked());
        p->MinimiseWidthCheck->setChecked(false); // not applied: choosing the mode cancels
        p->GraphicModeRadio->click();
    });
    // Back in text mode after the graphic pass.
    DialogHook::QueueModalAction([](QDialog* d) { d->reject(); });
    // The queue holds three actions: the preview presses Parametri, the parameters window chooses
    // graphic mode, and the second text preview is rejected.
    PrintGridReport(grid, 2, 0, 0, 0, 2, 0, GridTextColumns(), mask, "Computo", "Intestazione", "");
    EXPECT_EQ(graphicPasses, 1);
    EXPECT_EQ(seen.settingsName, QStringLiteral("Ds_02"));
    // For id 2 the request reports two header notes from the single header line "Intestazione", no
    // footer notes and orientation -1.
    EXPECT_EQ(seen.headerNotes, 2);
    EXPECT_EQ(seen.footerNotes, 0);
    EXPECT_EQ(seen.orientation, -1);
    EXPECT_EQ(seen.title, QStringLiteral("Computo"));
    // The unchecked MinimiseWidth box never reaches the settings, because picking a mode radio
    // leaves the window without applying its other controls.
    EXPECT_TRUE(TextReportSettings.MinimiseWidth);
    // Only the mode of the last pass is stored, so id 2 ends with 'N' even though a graphic pass
    // ran.
    EXPECT_EQ(GridReportModeFlags, QStringLiteral("SN"));
}

TEST_F(GridReportTest, AGraphicIdOpensTheGraphicWindow)
{
    // "NNS" makes id 3 graphic, so the first window is the graphic one and not the text preview.
    GridReportModeFlags = "NNS";
    GridData grid = Small();
    QString mask;
    bool shown = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        shown = d->objectName() == QLatin1String("TFormAntStGrf");
        d->reject();
    });
    PrintGridReport(grid, 3, 0, 0, 0, 2, 0, GridTextColumns(), mask, "Categorie", "", "");
    EXPECT_TRUE(shown);
    // Rejecting the graphic window leaves the flags unchanged.
    EXPECT_EQ(GridReportModeFlags, QStringLiteral("NNS"));
}

TEST_F(GridReportTest, ParametersChangeTheLayoutAndTheMask)
{
    // Eleven columns, whose headings have spaces around them that the column list trims ("t0").
    QList<QStringList> rows(2);
    for (int c = 0; c < 11; ++c) {
        rows[0] << QString(" t%1 ").arg(c);
        rows[1] << QString::number(c);
    }
    GridData grid = MakeReportGrid(rows);
    QString mask;
    QStringList firstLines, secondLines;
    DialogHook::QueueModalAction([&](QDialog* d) {
        firstLines = EditorLines();
        qobject_cast<TFormAnteprimaSt*>(d)->ButtonParametri->click();
    });
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* p = qobject_cast<TFormAnStParametri*>(d);
        ASSERT_EQ(p->ColumnList->count(), 11);
        EXPECT_EQ(p->ColumnList->item(0)->text(), QStringLiteral("t0"));
        for (int c = 0; c < 11; ++c) // the blank mask became nine "S"; 9 lies in the columns given
            EXPECT_EQ(p->ColumnList->item(c)->checkState() == Qt::Checked, c <= 9) << c;
        p->ColumnList->item(1)->setCheckState(Qt::Unchecked);
        p->VerticalRulesCheck->setChecked(true);
        p->OkButton->click();
    });
    DialogHook::QueueModalAction([&](QDialog* d) {
        secondLines = EditorLines();
        d->reject();
    });
    // Report id 18 with the three arguments 9, 1 and 1 after the grid. The existing loop comment
    // ties the 9 to the ticked columns.
    PrintGridReport(grid, 18, 0, 9, 1, 1, 0, GridTextColumns(), mask, "Tabella", "", "");
    // OK writes one letter per listed column: column 1 becomes N because it was unticked, column 9
    // stays S, and column 10 becomes N.
    EXPECT_EQ(mask, QStringLiteral("SNSSSSSSSSN"));
    EXPECT_TRUE(TextReportSettings.VerticalRules);
    // Before the parameters window, the nine-letter mask printed columns 0 to 8.
    EXPECT_EQ(firstLines.at(5), "  0 1 2 3 4 5 6 7 8 ");
    // After OK, vertical rules separate the cells, column 1 is gone and column 9 now prints.
    EXPECT_EQ(secondLines.at(5), " |0|2|3|4|5|6|7|8|9|");
}

TEST_F(GridReportTest, ParametersWindowView)
{
    GridData grid = Small();
    QString mask = "SS";
    // ExtraLines 0 and LandscapeWidth 280 are set so the window's repairs and the switch of
    // orientation can be seen.
    TextReportSettings.ExtraLines = 0;
    TextReportSettings.LandscapeWidth = 280;
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* p = qobject_cast<TFormAnStParametri*>(d);
        EXPECT_FALSE(p->NextPrintGroup->isVisibleTo(p));
        EXPECT_FALSE(p->SplitCheck->isChecked());
        EXPECT_FALSE(p->ExtraLinesEdit->isVisibleTo(p));
        // In portrait the width field shows 210.
        EXPECT_EQ(p->WidthEdit->value(), 210);
        EXPECT_EQ(p->SheetButton->text(), QStringLiteral("Foglio Verticale"));
        p->SetLandscape(true);
        // SetLandscape changes the width to LandscapeWidth and changes the sheet caption at once.
        EXPECT_EQ(p->WidthEdit->value(), 280);
        EXPECT_EQ(p->SheetButton->text(), QStringLiteral("Foglio Orizzontale"));
        p->SplitCheck->setChecked(true);
        EXPECT_TRUE(p->ExtraLinesEdit->isVisibleTo(p));
        // Turning split on shows the extra-lines field, and the stored 0 appears there as 1. OK
        // saves that 1 into the settings.
        EXPECT_EQ(p->ExtraLinesEdit->value(), 1);
        // A press on the label inverts the list from the first item's state.
        p->InvertColumnList();
        EXPECT_EQ(p->ColumnList->item(0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(p->ColumnList->item(1)->checkState(), Qt::Unchecked);
        // A second inversion ticks both items again, so the mask comes back as "SS".
        p->InvertColumnList();
        p->FontSizeEdit->setValue(2); // repaired to 9
        p->OkButton->click();
    });
    // OK makes ShowTextReportParameters return true and apply the window's values to
    // TextReportSettings.
    EXPECT_TRUE(ShowTextReportParameters(grid, 0, 0, mask, false));
    EXPECT_EQ(TextReportSettings.ExtraLines, 1);
    EXPECT_EQ(TextReportSettings.FontSize, 9);
    EXPECT_TRUE(TextReportSettings.Landscape);
    EXPECT_EQ(mask, QStringLiteral("SS"));
}

TEST_F(GridReportTest, ClickingTheModeAlreadyChosenKeepsTheParametersOpen)
{
    GridData grid = Small();
    QString mask = "SS";
    GridReportGraphicMode = false;
    bool stillOpen = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* p = qobject_cast<TFormAnStParametri*>(d);
        ASSERT_NE(p, nullptr);
        // Clicking the radio of the mode already chosen does nothing to the window, so the column
        // change and OK below still apply.
        p->TextModeRadio->click();
        stillOpen = p->isVisible();
        p->ColumnList->item(1)->setCheckState(Qt::Unchecked);
        p->OkButton->click();
    });
    EXPECT_TRUE(ShowTextReportParameters(grid, 0, 1, mask, true));
    EXPECT_TRUE(stillOpen);
    // Unticking column 1 turns the mask "SS" into "SN", and graphic mode stays off.
    EXPECT_EQ(mask, QStringLiteral("SN"));
    EXPECT_FALSE(GridReportGraphicMode);
}

TEST_F(GridReportTest, NotesBufferRoundTripAndMissingFile)
{
    ClearNotesBuffer();
    AddNotesLine("Nota è uno");
    AddNotesLine("");
    // SaveNotesBuffer("2") writes Note2StGraf.tmp in the program folder with CRLF line ends.
    ASSERT_TRUE(SaveNotesBuffer("2"));
    // The text is written one byte per character, so è becomes the single byte 0xE8. The empty
    // line is kept.
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Note2StGraf.tmp")), QByteArray("Nota \xe8 uno\r\n\r\n"));
    ClearNotesBuffer();
    LoadNotesBuffer("2");
    EXPECT_EQ(NotesBuffer(), (QStringList{"Nota è uno", ""}));
    // Loading a notes file that does not exist leaves the buffer empty.
    LoadNotesBuffer("1");
    EXPECT_TRUE(NotesBuffer().isEmpty());
}

TEST_F(GridReportTest, SheetButtonTakesTheOrientationFromThePrinterAtOnce)
{
    GridData grid = Small();
    QString mask = "SS";
    // The report printer is reached by reference, so its orientation set here is what the sheet
    // button reads.
    QPrinter& printer = reportdialogs::ReportPrinter();
    printer.setPageOrientation(QPageLayout::Landscape);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* p = qobject_cast<TFormAnStParametri*>(d);
        // The button opens the printer setup. That dialog is rejected, yet the button still takes
        // the printer's landscape orientation.
        DialogHook::QueueModalAction([](QDialog* setup) { setup->reject(); });
        p->SheetButton->click();
        EXPECT_EQ(p->SheetButton->text(), QStringLiteral("Foglio Orizzontale"));
        // Landscape shows the sheet width 297.
        EXPECT_EQ(p->WidthEdit->value(), 297);
        p->CancelButton->click();
    });
    EXPECT_FALSE(ShowTextReportParameters(grid, 0, 0, mask, true));
    // The printer is set back to portrait so that later users of ReportPrinter start from it.
    printer.setPageOrientation(QPageLayout::Portrait);
    // Cancel makes ShowTextReportParameters return false.
    EXPECT_TRUE(TextReportSettings.Landscape); // kept although the window was cancelled
}

// The report prints its header and footer from the notes files: when they cannot be written (a full
// disk) it is told and nothing is shown or printed.
TEST_F(GridReportTest, NotesThatCannotBeWrittenAreToldAndNothingPrints)
{
    GridData grid = Small();
    QString mask = "SN";
    DialogHook::ClearMessages();
    // Saves are made to fail from their first byte, so the note files cannot be written.
    SetAtomicSaveFailureAfterBytes(0);
    PrintGridReport(grid, 4, 0, 0, 0, 2, 0, GridTextColumns(), mask, "Titolo", "Intestazione", "Totale 12");
    // The value -1 ends the injected failure before the checks run.
    SetAtomicSaveFailureAfterBytes(-1);
    // No window at all is shown, neither the preview nor the graphic window, and the failure is
    // told as one error message.
    EXPECT_EQ(ModalWindowsShown(), QStringList());
    EXPECT_EQ(MessagesShown("error").size(), 1);
}
