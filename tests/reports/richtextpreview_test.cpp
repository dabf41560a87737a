/*
 * Drives the RTF preview window through DialogHook. Each test queues an action before
 * PreviewRtfFile opens the modal window. That action runs inside the window and queues a second
 * one for the print dialog before pressing the print button, so the queue must follow the order in
 * which the dialogs open. The printer is pointed at a PDF in a temporary folder. Its pages are
 * then counted in the raw bytes or read back as text with pdftotext.
 */
#include "reports/reportdialogs.h"
#include "reports/richtextpreview.h"

#include "platform/dialoghook.h"
#include "support/bytes.h"
#include "support/programfolder.h"
#include "support/tools.h"

#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a Courier New RTF of one-line paragraphs, each ending in \par, so the paragraph count
// controls how many pages the preview gets.
QString WriteRtf(const QTemporaryDir& dir, const QString& name, int paragraphs)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Courier New;}}\\f0\\fs20 ";
    for (int i = 0; i < paragraphs; ++i)
        rtf += "Riga " + QByteArray::number(i + 1) + " della prova\\par\n";
    rtf += "}";
    const QString path = dir.filePath(name);
    WriteWholeFile(path, rtf);
    return path;
}

// Counts page objects by /Type /Page followed by a newline, return, slash, space or >. Because of
// that, /Type /Pages is not counted.
int PdfPageCount(const QString& path)
{
    const QByteArray pdf = ReadWholeFile(path);
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") +
               pdf.count("/Type /Page ") + pdf.count("/Type /Page>"));
}

class RichTextPreviewTest : public ProgramFolderTest
{
};

} // namespace

TEST(RichTextPreview, MarginsAreAtLeastHalfAnInch)
{
    // Each margin below 36 points, half an inch, is raised to 36; margins at or above it stay as
    // given.
    EXPECT_EQ(RtfPreviewMargins(QMarginsF(10, 0, 20, 30)), QMarginsF(36, 36, 36, 36));
    EXPECT_EQ(RtfPreviewMargins(QMarginsF(40, 50, 36, 72)), QMarginsF(40, 50, 36, 72));
}

TEST_F(RichTextPreviewTest, ShowsPagesAndPrintsARange)
{
    QTemporaryDir dir;
    const QString path = WriteRtf(dir, "Anteprima.rtf", 300);
    const QString pdf = dir.filePath("stampa.pdf");
    int pages = 0;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = qobject_cast<TFormAnteprimaSt3*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Anteprima di stampa - Anteprima.rtf"));
        EXPECT_FALSE(w->ButtonImposta->isVisible());
        EXPECT_EQ(w->ModeList->currentText(), QStringLiteral("Larghezza"));
        // The count comes from the preview control itself, so the label and the print dialog's
        // upper bound are both checked against it.
        pages = w->JvPreviewDoc1->PageCount();
        EXPECT_EQ(w->PageCountLabel->text(), QStringLiteral("Pag. %1").arg(pages));
        // Zoom: the field shows the scale the control accepted.
        w->ModeList->setCurrentIndex(2);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to run
        // the window's handler that shows the zoom field.
        emit w->ModeList->activated(2);
        EXPECT_TRUE(w->ZoomEdit->isVisibleTo(w));
        w->ZoomEdit->setValue(250);
        EXPECT_EQ(w->JvPreviewDoc1->Zoom(), 250);
        DialogHook::QueueModalAction([&](QDialog* p) {
            auto* print = qobject_cast<QPrintDialog*>(p);
            ASSERT_NE(print, nullptr);
            EXPECT_EQ(print->maxPage(), pages);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            print->printer()->setPrintRange(QPrinter::PageRange);
            // Pages 2 to 3 of a document with more than three pages, so the PDF must hold exactly
            // two.
            print->printer()->setFromTo(2, 3);
            print->done(QDialog::Accepted); // keeps the printer as set here
        });
        w->ButtonStampa->click();
        w->ButtonEsci->click();
    });
    // Returns once the queued action has printed and closed the window with ButtonEsci.
    PreviewRtfFile(path);
    EXPECT_GT(pages, 3);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 2);
}

TEST_F(RichTextPreviewTest, EmptyFileHasNoPagesAndABadFileNoPreview)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("vuoto.rtf");
    // Valid RTF with no text, so the preview has zero pages.
    WriteWholeFile(empty, "{\\rtf1\\ansi }");
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TFormAnteprimaSt3*>(d);
        EXPECT_EQ(w->PageCountLabel->text(), QStringLiteral("Pag. 0"));
        DialogHook::QueueModalAction([](QDialog* p) {
            // With no pages, the print dialog is expected to offer no page range.
            EXPECT_FALSE(qobject_cast<QPrintDialog*>(p)->testOption(QAbstractPrintDialog::PrintPageRange));
            p->reject();
        });
        w->ButtonStampa->click();
        w->reject();
    });
    PreviewRtfFile(empty);

    DialogHook::ClearMessages();
    // For a file that does not exist, one error captioned Errore is expected and no window opens,
    // so no modal action is queued.
    PreviewRtfFile(dir.filePath("manca.rtf"));
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages().at(0).caption, QStringLiteral("Errore"));
}

// A long text printed whole: a line that does not fit above the page's foot goes whole to the next
// page; none is drawn clipped at the foot of one page and again on the next (a figure read twice),
// whatever the type's size.
TEST_F(RichTextPreviewTest, EveryLineIsPrintedOnceAndWhole)
{
    QTemporaryDir dir;
    // Sizes in half points, from 8 to 13 points, move the page foot to different places within a
    // line.
    for (const int halfPoints : {16, 20, 23, 26}) {
        SCOPED_TRACE(halfPoints);
        QByteArray rtf =
            "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Courier New;}}\\f0\\fs" + QByteArray::number(halfPoints) + " ";
        constexpr int Lines = 150;
        for (int i = 1; i <= Lines; ++i)
            rtf += "Voce " + QByteArray::number(i) + " saldo " + QByteArray::number(i * 1000 + 7) + ",00 fine\\par\n";
        rtf += "}";
        const QString path = dir.filePath(QStringLiteral("bilancio%1.rtf").arg(halfPoints));
        WriteWholeFile(path, rtf);
        const QString pdf = dir.filePath(QStringLiteral("bilancio%1.pdf").arg(halfPoints));
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* w = qobject_cast<TFormAnteprimaSt3*>(d);
            ASSERT_NE(w, nullptr);
            DialogHook::QueueModalAction([&](QDialog* p) {
                auto* print = qobject_cast<QPrintDialog*>(p);
                ASSERT_NE(print, nullptr);
                print->printer()->setOutputFormat(QPrinter::PdfFormat);
                print->printer()->setOutputFileName(pdf);
                print->printer()->setPrintRange(QPrinter::AllPages);
                print->done(QDialog::Accepted);
            });
            w->ButtonStampa->click();
            w->ButtonEsci->click();
        });
        PreviewRtfFile(path);
        ASSERT_TRUE(QFile::exists(pdf));
        const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // pdftotext ends each page with a form feed, so more than one means at least two pages and
        // at least one break is crossed.
        ASSERT_GT(text.count(QLatin1Char('\f')), 1);
        for (int i = 1; i <= Lines; ++i) {
            const QString line = QStringLiteral("Voce %1 saldo %2,00 fine").arg(i).arg(i * 1000 + 7);
            EXPECT_EQ(text.count(line), 1) << line.toStdString();
        }
    }
}
