/*
 * Tests the print-parameters window TFormAntStGrf and the RunGraphicGridReport entry point. It
 * covers the defaults of a first run, the .Dst settings file and the .~16 named configurations
 * round trip, how column order and ticks become the print grid, row sorting, interline parsing,
 * and the PDF, preview, print, export and chooser buttons. Modal windows are driven through
 * DialogHook: each queued action runs on the next modal dialog, in order, and queued file names
 * answer file prompts, while shown messages are collected for checks. Every test resets the global
 * settings, turns graphic mode on and uses an Italian locale with four-digit years, so decimal
 * commas and dates format predictably.
 */
#include "reports/graphicgridwindow.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "reports/gridexportwindow.h"
#include "reports/gridreport.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

class GraphicGridWindowTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        GridReportGraphicMode = true;
        GridReportSettings = TGridReportSettings();
        AutoFontReduction = true;
        // Date order is detected after the locale is set, so day/month/year strings such as
        // 02/03/2010 parse as the tests expect.
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DetectDateOrder();
        FourDigitYears = true;
    }
    void TearDown() override { SharedPreviewBitmap.reset(); }
};

// The column count is the widest row's length. Rows become grid rows in order, starting from 0.
GridData MakeGrid(const QList<QStringList>& rows)
{
    int cols = 0;
    for (const QStringList& r : rows)
        cols = qMax(cols, int(r.size()));
    GridData grid(cols, int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        grid.SetRows(r, rows.at(r));
    return grid;
}

// A title row A to E followed by two data rows.
GridData Five()
{
    return MakeGrid({{"A", "B", "C", "D", "E"}, {"a1", "b1", "c1", "d1", "e1"}, {"a2", "b2", "c2", "d2", "e2"}});
}

// Turns the list's check states into the S/N form used by column masks.
QStringList Ticked(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << (list->item(i)->checkState() == Qt::Checked ? "S" : "N");
    return out;
}

QStringList FileLines(const QString& path)
{
    QStringList lines;
    ReadTextFileLines(path, lines);
    return lines;
}

} // namespace

TEST_F(GraphicGridWindowTest, FirstRunShowsTheDefaultsAndWritesTheSettingsFile)
{
    GridData grid = Five();
    QString mask = "SNS";
    bool seen = false;
    // This action runs when the window opens modally. It checks the defaults and then closes the
    // window with Chiudi.
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TFormAntStGrf*>(d);
        ASSERT_TRUE(f);
        seen = true;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Parametri di Stampa"));
        EXPECT_EQ(f->EditMargSx->value(), 7);
        EXPECT_EQ(f->EditMargDx->value(), 7);
        EXPECT_EQ(f->EditMargSup->value(), 7);
        EXPECT_EQ(f->EditMargInf->value(), 9);
        EXPECT_EQ(f->EditCopie->value(), 1);
        EXPECT_EQ(f->ComboInterlinea->currentText(), FormatNumber(12, false, 1.05));
        // The mask SNS covers only three of the five columns. The missing ones are ticked, and the
        // returned mask becomes SNSSS.
        EXPECT_EQ(Ticked(f->CheckListColonne), (QStringList{"S", "N", "S", "S", "S"}));
        EXPECT_EQ(f->CheckListColonne->item(1)->text(), QStringLiteral("B"));
        EXPECT_EQ(f->EditTitolo->text(), QStringLiteral("Titolo prova"));
        EXPECT_EQ(f->RadioProssima->ItemIndex(), 1);
        EXPECT_FALSE(f->CheckStampaIniz->isChecked());
        EXPECT_TRUE(f->MemoIniz->toPlainText().isEmpty());
        // The visible grid has a numbering row above the title row, so column 2 shows 2 and then
        // C.
        EXPECT_EQ(f->StringGridVis->Cells(2, 0), QStringLiteral("2"));
        EXPECT_EQ(f->StringGridVis->Cells(2, 1), QStringLiteral("C"));
        f->ButtonChiudi->click();
    });
    RunGraphicGridReport(grid, 2, 0, 1, 0, -1, GridTextColumns(), mask, "Ds_07", "Titolo prova");
    EXPECT_TRUE(seen);
    EXPECT_EQ(mask, QStringLiteral("SNSSS"));
    EXPECT_TRUE(GridReportGraphicMode);
    // The settings file has 32 lines: a fixed first line, then the margins and copies shown in the
    // window, then further values.
    const QStringList lines = FileLines(ProgramFilePath("Ds_07.Dst"));
    ASSERT_EQ(lines.size(), 32);
    EXPECT_EQ(lines[0], QStringLiteral("Vesione291203"));
    EXPECT_EQ(lines.mid(1, 6), (QStringList{"7", "7", "7", "9", "1", "32768"}));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("b1")); // the caller's grid is never changed
}

TEST_F(GraphicGridWindowTest, SettingsFileReadsBackAndRepairsItsValues)
{
    // Saving and loading must give identical serialised lines, and the interline must come back as
    // exactly 1.5.
    GridReportOptions o;
    o.Settings.LeftMargin = 12;
    o.Settings.Interline = 1.5;
    o.Settings.Orientation = 1;
    o.HeaderFont = {"Times New Roman", 3, 11, 255};
    o.PrintHeader = true;
    o.Zoom = 4;
    const QString path = ProgramFilePath("Ds_09.Dst");
    SaveGridReportSettings(path, o);
    GridReportOptions back;
    LoadGridReportSettings(path, back);
    EXPECT_EQ(GridReportSettingsLines(back), GridReportSettingsLines(o));
    EXPECT_DOUBLE_EQ(back.Settings.Interline, 1.5);

    // Corrupt values are repaired on load. An empty font name becomes Arial, style 9 becomes 0 and
    // zoom 25 becomes 10. The non-numeric margin x gives one error message naming the file.
    QStringList lines = GridReportSettingsLines(o);
    lines[11] = "";   // table font name
    lines[12] = "9";  // style out of range
    lines[30] = "25"; // zoom
    lines[1] = "x";
    WriteTextFileLines(path, lines);
    GridReportOptions repaired;
    LoadGridReportSettings(path, repaired);
    EXPECT_EQ(repaired.TableFont.Name, QStringLiteral("Arial"));
    EXPECT_EQ(repaired.TableFont.Style, 0);
    EXPECT_EQ(repaired.Zoom, 10);
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_TRUE(DialogHook::Messages()[0].text.startsWith("Errore: Dati numerici errati"));
    EXPECT_TRUE(DialogHook::Messages()[0].text.contains("Ds_09.Dst"));
    // A blank name falls back to Default.Dst in the program folder.
    EXPECT_EQ(GridReportSettingsPath("  "), ProgramFilePath("Default.Dst"));
}

TEST_F(GraphicGridWindowTest, NotesArgumentsAndStudioHeader)
{
    // A note file for key 1 fills the initial notes and ticks their box. An empty mask comes back
    // as all S.
    WriteTextFileLines(ChartNoteFile("1"), {"riga uno", "riga due"});
    StudioHeaderLines = {"Studio Rossi", "", "Via Roma 1", "", "", "", "", ""};
    GridData grid = Five();
    QString mask;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TFormAntStGrf*>(d);
        EXPECT_TRUE(f->CheckStampaIniz->isChecked());
        EXPECT_EQ(f->MemoIniz->toPlainText(), QStringLiteral("riga uno\nriga due"));
        EXPECT_FALSE(f->CheckStampaFine->isChecked());
        EXPECT_EQ(Ticked(f->CheckListColonne), QStringList(5, "S"));
        // The header button puts the non-empty studio header lines before the notes and then
        // disables itself. A second insert adds nothing.
        f->ButtonInsIntestaz->click();
        EXPECT_FALSE(f->ButtonInsIntestaz->isEnabled());
        EXPECT_EQ(f->MemoIniz->toPlainText(), QStringLiteral("Studio Rossi\nVia Roma 1\nriga uno\nriga due"));
        f->InsertStudioHeader(); // already there: nothing added
        EXPECT_EQ(f->MemoIniz->toPlainText().count("Studio Rossi"), 1);
        f->reject();
    });
    RunGraphicGridReport(grid, 2, 0, 2, 0, 1, GridTextColumns(), mask, "Ds_03", "T");
    EXPECT_EQ(mask, QStringLiteral("SSSSS"));
    // The global header lines are cleared so that later tests do not see them.
    StudioHeaderLines = {};
}

TEST_F(GraphicGridWindowTest, PrintGridFollowsTheDisplayOrderAndTheTicks)
{
    TFormAntStGrf f;
    GridTextColumns text;
    // Column 2 is marked as text, and it is the only one that gets S in the alignment mask.
    text.set(2);
    f.TextColumns = text;
    GridData grid = Five();
    f.FillData(grid, "", true);
    // Moving C to the front and unticking E gives a print grid in display order without E, with
    // C's alignment first.
    f.StringGridVis->MoveColumn(2, 0);
    f.CheckListColonne->item(4)->setCheckState(Qt::Unchecked);
    GridRowsText rows;
    QString align;
    f.BuildGridReportPrintGrid(rows, align);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{"C", "A", "B", "D"}));
    EXPECT_EQ(rows[2], (QStringList{"c2", "a2", "b2", "d2"}));
    EXPECT_EQ(align, QStringLiteral("SNNN"));
    // With four of five columns ticked, toggling leaves every column unticked.
    f.ToggleAllColumns();
    EXPECT_EQ(Ticked(f.CheckListColonne), QStringList(5, "N"));
}

TEST_F(GraphicGridWindowTest, LastRowSortingOfDatesAndTexts)
{
    TFormAntStGrf f;
    GridData grid = MakeGrid({{"N", "Data", "Testo"},
                              {"1", "02/03/2010", "beta"},
                              {"2", "1/12/2009", "Zeta"},
                              {"3", "15/06/2009", "alfa"},
                              {"", "", ""},
                              {"", "", ""},
                              {"9", "", ""}});
    f.FillData(grid, "", true);
    // The result uses the visible grid's numbering, where the title is row 1 and data starts at
    // row 2. The trailing row holding only 9 in column 0 is not counted.
    EXPECT_EQ(f.FindGridReportLastRow(), 4); // text beyond column 0 ends at grid row 3
    // Dates sort by value, not by text: 15/06/2009, then 1/12/2009, then 02/03/2010. They come
    // back formatted by FormatDate.
    f.SortGridReportRows(1, true);
    EXPECT_EQ(f.StringGridVis->Cells(1, 2), FormatDate(15, 6, 2009));
    EXPECT_EQ(f.StringGridVis->Cells(1, 3), FormatDate(1, 12, 2009));
    EXPECT_EQ(f.StringGridVis->Cells(0, 4), QStringLiteral("1"));
    // Texts compare case-sensitively, so Zeta sorts before alfa in ascending order. Column 7 does
    // not exist, and sorting on it changes nothing.
    f.SortGridReportRows(2, true);
    EXPECT_EQ(f.StringGridVis->Cells(2, 2), QStringLiteral("Zeta"));
    EXPECT_EQ(f.StringGridVis->Cells(2, 3), QStringLiteral("alfa"));
    f.SortGridReportRows(0, false);
    EXPECT_EQ(f.StringGridVis->Cells(0, 2), QStringLiteral("3"));
    f.SortGridReportRows(7, true); // out of range: nothing
}

TEST_F(GraphicGridWindowTest, TextsSortByTheirCodePageValues)
{
    // Unicode puts the en dash (U+2013) after the e acute (U+00E9) and the euro sign after both; the code page has
    // the dash at 0x96 and the euro at 0x80, both before the e acute at 0xE9.
    TFormAntStGrf f;
    GridData grid = MakeGrid({{"N", "Testo"},
                              {"1", QString::fromUtf8("é")},
                              {"2", QString::fromUtf8("–")},
                              {"3", QString::fromUtf8("€")},
                              {"4", QString::fromUtf8("z")}});
    f.FillData(grid, "", true);
    // Ascending order puts z at 0x7A first, then the euro, the dash and e acute. Descending order
    // gives back the input order.
    f.SortGridReportRows(1, true);
    QStringList order;
    for (int r = 2; r <= 5; ++r)
        order << f.StringGridVis->Cells(0, r);
    EXPECT_EQ(order, QStringList({"4", "3", "2", "1"}));
    f.SortGridReportRows(1, false);
    order.clear();
    for (int r = 2; r <= 5; ++r)
        order << f.StringGridVis->Cells(0, r);
    EXPECT_EQ(order, QStringList({"1", "2", "3", "4"}));
}

TEST_F(GraphicGridWindowTest, NamedConfigurationRoundTripAndModeSwitch)
{
    TFormAntStGrf f;
    f.FillData(Five(), "SNSSS", false);
    f.EditTitolo->setText("Mio titolo");
    f.EditMargSx->setValue(11);
    f.CheckGriglia->setChecked(false);
    f.RadioProssima->SetItemIndex(1);
    const QString path = ProgramFilePath("Prova.~16");
    // The configuration has 156 lines. The tick mask is at index 8, the title at 10, the grid flag
    // at 6 (0 when off), the left margin at 16, and a fixed marker is last.
    f.SaveConfigTo(path);
    const QStringList lines = FileLines(path);
    ASSERT_EQ(lines.size(), 156);
    EXPECT_EQ(lines[8], QStringLiteral("SNSSS"));
    EXPECT_EQ(lines[10], QStringLiteral("Mio titolo"));
    EXPECT_EQ(lines[6], QStringLiteral("0"));
    EXPECT_EQ(lines[16], QStringLiteral("11"));
    EXPECT_EQ(lines[155], QStringLiteral("ScNfilVx9Ukj"));
    // A configuration that cannot be written is told.
    f.SaveConfigTo(ProgramFilePath("manca/Prova.~16"));
    EXPECT_EQ(DialogHook::MessageTexts().filter("manca/Prova.~16").size(), 1);

    TFormAntStGrf g;
    g.FillData(Five(), "", true);
    g.RadioProssima->SetItemIndex(1);
    g.LoadConfigFrom(path);
    EXPECT_EQ(g.EditTitolo->text(), QStringLiteral("Mio titolo"));
    EXPECT_EQ(g.EditMargSx->value(), 11);
    EXPECT_FALSE(g.CheckGriglia->isChecked());
    EXPECT_EQ(Ticked(g.CheckListColonne), (QStringList{"S", "N", "S", "S", "S"}));

    // A configuration saved in text mode switches the report to text mode.
    QStringList text = lines;
    text[12] = "0";
    WriteTextFileLines(path, text);
    GridData grid = Five();
    QString mask;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = qobject_cast<TFormAntStGrf*>(d);
        w->LoadConfigFrom(path);
    });
    RunGraphicGridReport(grid, 2, 0, 0, 0, -1, GridTextColumns(), mask, "Ds_05", "T");
    EXPECT_FALSE(GridReportGraphicMode);
}

TEST_F(GraphicGridWindowTest, InterlineErrorsKeepTheLastGoodValue)
{
    TFormAntStGrf f;
    // 1,5 parses with the Italian decimal comma. Each bad value (abc, 0, -1) shows one message and
    // keeps the last good value, 1.5.
    f.ComboInterlinea->setCurrentText("1,5");
    EXPECT_DOUBLE_EQ(f.ReadOptions().Settings.Interline, 1.5);
    for (const char* bad : {"abc", "0", "-1"}) {
        DialogHook::ClearMessages();
        f.ComboInterlinea->setCurrentText(bad);
        EXPECT_DOUBLE_EQ(f.ReadOptions().Settings.Interline, 1.5) << bad;
        EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: interlinea errata"}) << bad;
    }
}

// The interline is shown with two decimals and read back whole unless another is typed or chosen.
TEST_F(GraphicGridWindowTest, AnInterlineLeftAsShownKeepsItsDecimals)
{
    TFormAntStGrf f;
    GridReportOptions o;
    o.Settings.Interline = 1.125;
    // The window shows 1.125 as 1.13, but reads back 1.125 while the text is untouched. Typing 1,2
    // over it gives 1.2.
    f.ShowOptions(o);
    EXPECT_EQ(f.ComboInterlinea->currentText(), FormatNumber(12, false, 1.13));
    EXPECT_EQ(f.ReadOptions().Settings.Interline, 1.125);
    TypeOver(f.ComboInterlinea->lineEdit(), QStringLiteral("1,2"));
    EXPECT_DOUBLE_EQ(f.ReadOptions().Settings.Interline, 1.2);
}

TEST_F(GraphicGridWindowTest, PdfPreviewAndPrintFromTheButtons)
{
    QList<QStringList> rows{{"Codice", "Importo"}};
    for (int i = 1; i <= 60; ++i)
        rows << QStringList{QString("C%1").arg(i), QString::number(i * 3)};
    GridData grid = MakeGrid(rows);
    QString mask;
    GridTextColumns text;
    text.set(0);
    const QString pdf = ProgramFilePath("Lista prezzi.pdf");
    // The shared printer writes to a file, so the print button leaves a PDF that the test can
    // check.
    GridReportPrinter().setOutputFormat(QPrinter::PdfFormat);
    GridReportPrinter().setOutputFileName(ProgramFilePath("stampa.pdf"));
    bool previewShown = false;
    auto form = [](QDialog* d) { return qobject_cast<TFormAntStGrf*>(d); };
    // Each step queues what the next modal windows will meet, in the order they come.
    auto close = [&](QDialog* d) { form(d)->ButtonChiudi->click(); };
    auto print = [&](QDialog* d) {
        DialogHook::QueueModalAction([](QDialog* dialog) { dialog->accept(); }); // the print dialog
        DialogHook::QueueModalAction(close);
        form(d)->ButtonStampa->click();
    };
    auto preview = [&](QDialog* d) {
        DialogHook::QueueModalAction([&](QDialog* p) {
            previewShown = p->objectName() == QLatin1String("TFormAntpSt");
            p->reject();
        });
        DialogHook::QueueModalAction(print);
        form(d)->ButtonAnteprima->click();
    };
    auto cancelledPdf = [&](QDialog* d) {
        DialogHook::QueueFileName(QString());
        DialogHook::QueueModalAction(preview);
        form(d)->ButtonPdf->click();
    };
    // First step: a name without an extension is queued and the notice is accepted, so the PDF
    // button creates Lista prezzi.pdf and reports it. Then an empty name cancels a second PDF, the
    // preview window (object name TFormAntpSt) opens and is rejected, and finally printing is
    // accepted before Chiudi.
    DialogHook::QueueModalAction([&](QDialog* d) {
        DialogHook::QueueFileName(ProgramFilePath("Lista prezzi"));
        DialogHook::QueueModalAction([](QDialog* notice) { notice->accept(); });
        DialogHook::QueueModalAction(cancelledPdf);
        form(d)->ButtonPdf->click();
    });
    RunGraphicGridReport(grid, 0, 0, 0, 0, -1, text, mask, "Ds_20", "Lista prezzi");
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(DialogHook::MessageTexts().filter("creato"), QStringList{"File " + pdf + " creato"});
    EXPECT_TRUE(previewShown);
    ASSERT_TRUE(SharedPreviewBitmap);
    EXPECT_TRUE(QFile::exists(ProgramFilePath("stampa.pdf")));
    EXPECT_EQ(AskPdfFileName("a/b:c"), QString()); // no name queued: cancelled
}

TEST_F(GraphicGridWindowTest, ExportOffersTheDataGridAsShownAndEdited)
{
    TFormAntStGrf f;
    f.FillData(Five(), "", true);
    // The export gets the visible grid as it is, with the moved column order and the edited cell.
    // Visible row 3 is data row 2 because the data grid has no numbering row.
    f.LastRow = 2;
    f.StringGridVis->MoveColumn(2, 0);
    f.StringGridVis->SetCells(1, 3, "modificato");
    GridData seen;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* e = qobject_cast<TFormExpTot*>(d);
        ASSERT_TRUE(e);
        seen = e->Data;
        d->reject();
    });
    f.ButtonEsporta->click();
    ASSERT_GE(seen.RowCount(), 3);
    EXPECT_EQ(seen.Rows(0).mid(0, 3), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(seen.Cells(1, 2), QStringLiteral("modificato"));
}

TEST_F(GraphicGridWindowTest, StoreAndLoadThroughTheConfigurationChooser)
{
    TFormAntStGrf f;
    f.FillData(Five(), "", true);
    f.EditTitolo->setText("Salvato");
    // The chooser takes the typed name and saves the file as Mia Stampa.~16, with each word
    // capitalised.
    DialogHook::QueueModalAction([](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("mia stampa"));
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    f.ButtonMemorizza->click();
    const QString path = ProgramFilePath("Mia Stampa.~16");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(FileLines(path).size(), 156);

    f.EditTitolo->setText("Cambiato");
    // Confirming the chooser reloads the saved title. Rejecting it leaves the window's values
    // unchanged.
    DialogHook::QueueModalAction([](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); });
    f.ButtonCarica->click();
    EXPECT_EQ(f.EditTitolo->text(), QStringLiteral("Salvato"));
    DialogHook::QueueModalAction([](QDialog* d) { d->reject(); });
    f.EditTitolo->setText("Resta");
    f.ButtonCarica->click();
    EXPECT_EQ(f.EditTitolo->text(), QStringLiteral("Resta"));
}

TEST_F(GraphicGridWindowTest, WithoutASettingsFileTheLayoutOfTheLastRunStands)
{
    GridData grid = Five();
    QString mask;
    // No Ds_01.Dst exists, yet the margin set in the rejected window is kept in
    // GridReportSettings. The next run, with a different missing file, shows 15.
    DialogHook::QueueModalAction([](QDialog* d) {
        qobject_cast<TFormAntStGrf*>(d)->EditMargSx->setValue(15);
        d->reject();
    });
    RunGraphicGridReport(grid, 2, 0, 0, 0, -1, GridTextColumns(), mask, "Ds_01", "T");
    EXPECT_EQ(GridReportSettings.LeftMargin, 15);
    int shown = 0;
    DialogHook::QueueModalAction([&](QDialog* d) {
        shown = qobject_cast<TFormAntStGrf*>(d)->EditMargSx->value();
        d->reject();
    });
    RunGraphicGridReport(grid, 2, 0, 0, 0, -1, GridTextColumns(), mask, "Ds_02", "T");
    EXPECT_EQ(shown, 15);
    GridReportSettings = TGridReportSettings();
}
