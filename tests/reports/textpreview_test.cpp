/*
 * Checks the text preview form: showing it modally, saving as RTF or plain text, the question
 * asked on close, and the RTF hand-over to the rich preview. It also covers printing through the
 * print dialog into a PDF read back with pdftotext, the rich preview's fit, the caption, copying a
 * grid, and the status label's colour. The fixture's form is the object TextPreviewForm returns,
 * and ShowTextPreview, PreviewAsRtf and the grid writers act on that same object. Tests that leave
 * a path name or editor text behind reset them.
 */
#include "reports/textpreview.h"

#include "core/messages.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/rtfreader.h"
#include "reports/reportdialogs.h"
#include "reports/richtextpreview.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/qtprint.h"
#include "support/tools.h"

#include <QFile>
#include <QLabel>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class TextPreviewTest : public ProgramFolderTest
{
protected:
    TFormAnteprimaSt& form = TextPreviewForm();
    // Clears the editor and the path name first, so each test starts from an unnamed text holding
    // only the given lines.
    void Fill(const QStringList& lines)
    {
        form.ClearEditor();
        form.PathName = "SenzaNome";
        form.AppendLines(lines);
    }
};

} // namespace

TEST_F(TextPreviewTest, ShowTextPreviewHidesParametersAndEmptiesTheEditorAfterwards)
{
    Fill({"Elenco prezzi", "  1  Scavo"});
    // The queued action runs while the form is modal and closes it with Esci; ShowTextPreview then
    // returns, with the editor emptied.
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TFormAnteprimaSt*>(d);
        EXPECT_FALSE(w->ButtonParametri->isVisibleTo(w));
        EXPECT_FALSE(w->MenuParametri->isVisible());
        EXPECT_FALSE(w->ButtonSalva->isVisibleTo(w));
        EXPECT_FALSE(w->Editor->isReadOnly());
        EXPECT_EQ(w->Editor->toPlainText(), QStringLiteral("Elenco prezzi\n  1  Scavo"));
        w->ButtonEsci->click();
    });
    ShowTextPreview();
    EXPECT_TRUE(form.Editor->toPlainText().isEmpty());
}

TEST_F(TextPreviewTest, SaveOnANewTextAsksForANameAndAddsRtf)
{
    Fill({"Riga uno", "Città"});
    // A name without an extension gets .rtf added, and the caption and path name follow it. Saving
    // clears the modified flag, and the RTF reader gives the same lines back.
    DialogHook::QueueFileName(programFolder.FilePath("Tabella"));
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(form.PathName, programFolder.FilePath("Tabella.rtf"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Anteprima di stampa - Tabella.rtf"));
    EXPECT_FALSE(form.Editor->document()->isModified());
    QTextDocument back;
    ASSERT_TRUE(ReadRtfFile(programFolder.FilePath("Tabella.rtf"), back));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Riga uno\nCittà"));

    // A ".txt" name is written as plain text, and opening it gives the same lines back.
    DialogHook::QueueFileName(programFolder.FilePath("Tabella.txt"));
    ASSERT_TRUE(form.SaveAs());
    // The plain text file uses CRLF line ends, including after the last line.
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Tabella.txt")), QByteArray("Riga uno\r\nCitt\xe0\r\n"));
    form.ClearEditor();
    DialogHook::QueueFileName(programFolder.FilePath("Tabella.rtf"));
    form.OpenFile();
    EXPECT_EQ(form.Editor->toPlainText(), QStringLiteral("Riga uno\nCittà"));
    EXPECT_EQ(form.PathName, programFolder.FilePath("Tabella.rtf"));
    // The path name is reset so later tests start from an unnamed text.
    form.PathName = "SenzaNome";
}

TEST_F(TextPreviewTest, SaveAsNeverReplacesADocument)
{
    Fill({"Riga uno"});
    programFolder.WriteFile("Lavoro.c6d", "computo");
    // The name differs from the existing file only in case, and it still counts as that file.
    // SaveAs refuses with one error naming it and asks no question. The file and the path name
    // stay as they were.
    DialogHook::QueueFileName(programFolder.FilePath("LAVORO.C6D"));
    EXPECT_FALSE(form.SaveAs());
    ASSERT_EQ(MessagesShown("error").size(), 1);
    EXPECT_TRUE(MessagesShown("error").first().contains(programFolder.FilePath("Lavoro.c6d")));
    EXPECT_TRUE(MessagesShown("question").isEmpty());
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Lavoro.c6d")), QByteArray("computo"));
    EXPECT_EQ(form.PathName, QStringLiteral("SenzaNome"));
}

TEST_F(TextPreviewTest, ClosingWithChangesAsksFirst)
{
    Fill({"Testo"});
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TFormAnteprimaSt*>(d);
        w->Editor->textCursor().insertText("x");
        // Cancel keeps the form open with its changes, and No then closes it without saving; each
        // click asks the same question.
        DialogHook::QueueAnswer(AnswerCancel);
        w->ButtonEsci->click(); // stays open
        EXPECT_TRUE(w->isVisible());
        DialogHook::QueueAnswer(AnswerNo);
        w->ButtonEsci->click();
        EXPECT_FALSE(w->isVisible());
    });
    ShowTextPreview();
    QStringList questions;
    for (const auto& m : DialogHook::Messages())
        if (m.kind == "question")
            questions << m.text;
    EXPECT_EQ(questions, (QStringList{"Salvare le modifiche SenzaNome?", "Salvare le modifiche SenzaNome?"}));
}

TEST_F(TextPreviewTest, RtfPreviewGetsAHandOverFileThatIsRemovedAfterwards)
{
    Fill({"Prima", "Seconda"});
    // PreviewAsRtf writes this file for the rich preview to load, so it must exist while the
    // dialog is open and be gone once PreviewAsRtf returns.
    const QString handOver = programFolder.FilePath("Anteprima.rtf");
    bool existed = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = qobject_cast<TFormAnteprimaSt3*>(d);
        ASSERT_NE(w, nullptr);
        existed = QFile::exists(handOver);
        EXPECT_EQ(w->Editor->toPlainText(), QStringLiteral("Prima\nSeconda"));
        d->reject();
    });
    form.PreviewAsRtf();
    EXPECT_TRUE(existed);
    EXPECT_FALSE(QFile::exists(handOver));
}

TEST_F(TextPreviewTest, PrintsTheEditorThroughThePrintDialog)
{
    Fill({"Stampa di prova"});
    const QString pdf = programFolder.FilePath("uscita.pdf");
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* print = qobject_cast<QPrintDialog*>(d);
        ASSERT_NE(print, nullptr);
        // The dialog must offer printing to a file, and the action then sends the output to a PDF.
        EXPECT_TRUE(print->testOption(QAbstractPrintDialog::PrintToFile));
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        print->done(QDialog::Accepted);
    });
    form.Print();
    EXPECT_TRUE(ReadWholeFile(pdf).startsWith("%PDF"));
}

// The preview shows the lines whole; on an A4 portrait page every word of a line as wide as a
// price list's description still reaches the paper, whether the line fits once scaled or must wrap.
TEST_F(TextPreviewTest, PrintedLinesKeepEveryWordOfTheirText)
{
    struct Case
    {
        const char* name;
        int words;
    };
    const Case cases[] = {{"a line one and a half pages wide", 16}, {"a line five pages wide", 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList words;
        for (int i = 1; i <= c.words; ++i)
            words << QStringLiteral("voce%1").arg(i, 3, 10, QLatin1Char('0'));
        const QString line = QStringLiteral("  12  A.01.003  mc  ") + words.join(QLatin1Char(' ')) + QStringLiteral("  15,30");
        Fill({QStringLiteral("Elenco prezzi"), line, QStringLiteral("totale")});
        const QString pdf = programFolder.FilePath("elenco.pdf");
        QueuePrintToPdf(pdf);
        form.Print();
        int exitCode = -1;
        // In drawing order: a line scaled down beside full-size ones is otherwise read as a column.
        const QString text =
            RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}, &exitCode);
        ASSERT_EQ(exitCode, 0);
        const QStringList printed = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        int at = 0;
        // Each word must be found at or after the position where the previous one was found, so
        // the words must all be printed and in order.
        for (const QString& word : words + QStringList{QStringLiteral("15,30"), QStringLiteral("totale")}) {
            const int found = int(printed.indexOf(word, at));
            EXPECT_GE(found, at) << word.toStdString() << " missing from:\n" << text.toStdString();
            at = std::max(at, found + 1);
        }
    }
}

// A table as wide as the text report makes it for an A4 portrait sheet, previewed as rich text and
// printed from there: the rich preview opens fitted to its window, and the paper shows every line of
// the report whole (figures such as "3 260,00" never split over two lines).
TEST_F(TextPreviewTest, RichPreviewOfAWideReportOpensFittedAndPrintsEveryLineWhole)
{
    TextReportSettings = TTextReportSettings();
    GridData grid(5, 5);
    grid.SetRows(0, {"Codice", "Descrizione", "Entrate", "Uscite", "Somma"});
    grid.SetRows(1, {"01.02", "Calcestruzzo e ferro per le fondazioni", "1 200,00", "", "1 200,00"});
    grid.SetRows(2, {"03.01", "Mano d'opera del mese di marzo", "", "2 060,00", "3 260,00"});
    grid.SetRows(3, {"", "Totale", "1 200,00", "2 060,00", "3 260,00"});
    GridTextColumns textColumns;
    textColumns.set(0);
    textColumns.set(1);
    QString mask = "SSSSS";
    // A title and an empty line go before the table, as in a real report.
    BeginTextReport();
    WriteTextReportLine("Bilancio del cantiere");
    WriteTextReportLine(QString());
    WriteGridAsText(grid, 0, 4, 0, 3, 2, textColumns, mask);
    QStringList lines;
    for (const QString& line : form.Editor->toPlainText().split('\n'))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    // The third editor line is at least 100 characters wide.
    ASSERT_GE(form.Editor->toPlainText().split('\n').value(2).size(), 100); // as wide as the sheet allows

    // The shared report printer is set to A4 portrait before the preview, so the page is laid out
    // on that sheet.
    QPrinter& printer = reportdialogs::ReportPrinter();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    const QString pdf = programFolder.FilePath("bilancio.pdf");
    int pageWidth = 0, roomWidth = 0;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = qobject_cast<TFormAnteprimaSt3*>(d);
        ASSERT_NE(w, nullptr);
        pageWidth = w->JvPreviewDoc1->width();
        roomWidth = w->PreviewScroll->viewport()->width();
        // The print dialog opens from inside the rich preview, so its answer is queued from within
        // the outer action before Stampa is clicked.
        DialogHook::QueueModalAction([&](QDialog* p) {
            auto* print = qobject_cast<QPrintDialog*>(p);
            ASSERT_NE(print, nullptr);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            print->done(QDialog::Accepted);
        });
        w->ButtonStampa->click();
        w->ButtonEsci->click();
    });
    form.PreviewAsRtf();
    form.ClearEditor();
    // "Larghezza": the page takes the window's width from the start, without a horizontal bar.
    EXPECT_GT(roomWidth, 300);
    // The page must fill at least 97% of the viewport without exceeding it, so no horizontal bar
    // appears.
    EXPECT_GE(pageWidth, roomWidth * 0.97);
    EXPECT_LE(pageWidth, roomWidth);

    int exitCode = -1;
    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    QStringList printed;
    // pdftotext -layout keeps each printed line on one text line; simplifying both sides compares
    // words and ignores the spacing.
    for (const QString& line : text.split('\n'))
        printed << line.simplified();
    for (const QString& line : lines)
        EXPECT_TRUE(printed.contains(line)) << line.toStdString() << " not whole in:\n" << text.toStdString();
}

// The caption names the report shown; each showing holds a new text, so "Salva" asks for a name
// instead of writing over the file an earlier report was saved to.
TEST_F(TextPreviewTest, CaptionNamesTheReportAndEachShowingStartsWithoutAFile)
{
    const QString earlier = programFolder.WriteFile("bilancio.rtf", "{\\rtf1 gennaio}");
    Fill({"", "  Bilancio   del cantiere ", "  01  Scavo"});
    form.PathName = earlier;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = qobject_cast<TFormAnteprimaSt*>(d);
        ASSERT_NE(w, nullptr);
        // The caption comes from the first non-blank line with its spaces simplified. Showing the
        // form resets the path name, so Salva asks for a name and leaves the earlier file
        // untouched.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Anteprima di stampa - Bilancio del cantiere"));
        EXPECT_EQ(w->PathName, QStringLiteral("SenzaNome"));
        DialogHook::QueueFileName(programFolder.FilePath("marzo"));
        w->MenuSalva->trigger();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Anteprima di stampa - marzo.rtf"));
        w->ButtonEsci->click();
    });
    ShowTextPreview();
    EXPECT_EQ(ReadWholeFile(earlier), QByteArray("{\\rtf1 gennaio}"));
    EXPECT_TRUE(QFile::exists(programFolder.FilePath("marzo.rtf")));

    // A text without a line to name it shows its file's name.
    Fill({});
    DialogHook::QueueModalAction([](QDialog* d) {
        // With no lines to name it, the caption falls back to the path name.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Anteprima di stampa - SenzaNome"));
        d->reject();
    });
    ShowTextPreview();
}

TEST_F(TextPreviewTest, CopyGridToTextPreviewTakesSizeAndCells)
{
    // The grid has three columns and four rows, so cell (2, 3) is the last one.
    GridData grid(3, 4);
    grid.SetCells(2, 3, "fine");
    grid.SetCells(0, 0, "Titolo");
    CopyGridToTextPreview(grid);
    const GridData& copy = *form.StringGrid_st;
    EXPECT_EQ(copy.ColCount(), 3);
    EXPECT_EQ(copy.RowCount(), 4);
    EXPECT_EQ(copy.Cells(2, 3), QStringLiteral("fine"));
    EXPECT_EQ(copy.Cells(0, 0), QStringLiteral("Titolo"));
}

TEST_F(TextPreviewTest, StatusLineTurnsRedForATooWideTable)
{
    TextReportSettings = TTextReportSettings();
    GridData grid(2, 2);
    grid.SetRows(0, {"A", "B"});
    grid.SetRows(1, {QString(80, 'a'), QString(80, 'b')});
    QString mask = "SS";
    BeginTextReport();
    // BeginTextReport sets the editor's default font to 9 points.
    EXPECT_EQ(form.Editor->document()->defaultFont().pointSize(), 9);
    WriteGridAsText(grid, 0, 0, 1, 1, 0, GridTextColumns(), mask);
    // The same two 80-character cells as in the grid writer tests give the split status, and the
    // label turns red.
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Larghezza stampa car. 162 / 100 (Dati divisi su più righe)"));
    EXPECT_EQ(form.Label1->palette().color(QPalette::WindowText), QColor(Qt::red));

    TextReportSettings.MinimiseWidth = true;
    grid.SetRows(1, {"a", "b"});
    BeginTextReport();
    WriteGridAsText(grid, 0, 0, 1, 1, 0, GridTextColumns(), mask);
    // A table that fits turns the label blue.
    EXPECT_EQ(form.Label1->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(form.Editor->toPlainText().split('\n').size(), 5);
    // The editor is emptied so the report text does not carry into later tests.
    form.ClearEditor();
}
