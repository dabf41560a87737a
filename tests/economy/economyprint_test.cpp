/*
 * Tests the printing of fortnight lists and work orders, on PDF canvases checked through qpdf and
 * pdftotext, and on a RecordingCanvas whose drawing operations are checked directly. The fixture
 * resets the shared economy state and sets the header fields before each test. Day builds one
 * serialized daily work order, which tests put into a FortnightList's day slots or parse back into
 * a WorkOrder. PrintedFortnight builds the list grid and prints it. Errors are read back through
 * DialogHook's messages, and the print preview through SharedPreviewBitmap.
 */
#include "economy/economyprint.h"

#include "app/programstate.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "economy/fortnightlist.h"
#include "economy/fortnightlistgrid.h"
#include "economy/workorder.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "support/programfolder.h"
#include "support/tools.h"

#include "tests/economy/economystate.h"
#include <QImage>

#include <gtest/gtest.h>

namespace {

class EconomyPrintTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // The header fields are globals, so each test starts from the reset state; the printed
        // header then shows, e.g., "Lista N. 7".
        ResetEconomyTestState();
        EconomyFieldValues[1] = "Comune di Roma";
        EconomyFieldNames[4] = "Lista N.";
        EconomyFieldValues[4] = "7";
    }
    // Builds two labour articles at rates 25,00 and 30,00, then `workers` worker rows of 9 hours
    // and `materials` material rows of 10,00 each, and returns the order in serialized form.
    static QStringList Day(int d, int workers, int materials)
    {
        WorkOrder order = TwoDecimalOrder();
        order.Day = d;
        order.Month = 3;
        order.Year = 2013;
        order.Labour[0].SetCells(1, 1, "OP.ORD");
        order.Labour[0].SetCells(2, 1, "Operaio comune");
        order.Labour[0].SetCells(5, 1, "25,00");
        order.Labour[1].SetCells(1, 1, "OP.STR");
        order.Labour[1].SetCells(5, 1, "30,00");
        for (int r = 1; r <= workers; ++r) {
            order.Workers.SetCells(1, r, "1");
            order.Workers.SetCells(2, r, QStringLiteral("Operaio %1").arg(r));
            order.Workers.SetCells(3, r, "9");
        }
        // Materials are filled from row 1, so the grid is sized two rows beyond the last one; 120
        // materials give 122 rows.
        order.Materials.SetRowCount(materials + 2);
        for (int r = 1; r <= materials; ++r) {
            order.Materials.SetCells(1, r, QStringLiteral("MAT%1").arg(r));
            order.Materials.SetCells(2, r, "Inerti");
            order.Materials.SetCells(4, r, "1,00");
            order.Materials.SetCells(5, r, "10,00");
            order.Materials.SetCells(6, r, "10,00");
        }
        order.WorksDone = {"Getto del solaio di copertura"};
        return SerializeWorkOrder(order);
    }
    // The fortnight of March 2013's second half with the days of `list`, printed to a PDF file.
    QString PrintedFortnight(const FortnightList& list)
    {
        // The first test expects this fortnight to print as running from 16 to 31 March.
        const Fortnight f{3, 2013, false};
        FortnightListView view;
        view.Codes = TwoDecimalCodes;
        // The print call below reads the grid from `view`, so the grid must be built first.
        BuildFortnightListGrid(view, list, f, false);
        const QString pdf = programFolder.FilePath("lista.pdf");
        // The canvas is a local, so it is destroyed before the caller runs tools on the returned
        // file.
        PdfCanvas canvas(pdf, true);
        EXPECT_TRUE(PrintFortnightListPages(view, f, view.WorksDone, FortnightListPrintSettings, false, &canvas));
        return pdf;
    }
};

TEST_F(EconomyPrintTest, AFortnightPrintedToPdf)
{
    FortnightList list;
    // Slot 0 holds day 16 and slot 2 holds day 18, so there are 3 workers in all and one material
    // of 10,00, as the total below assumes.
    list.DayOrders[0] = Day(16, 2, 1);
    list.DayOrders[2] = Day(18, 1, 0);
    const QString pdf = PrintedFortnight(list);
    // An empty message list means that no error dialog was raised while printing.
    EXPECT_TRUE(DialogHook::MessageTexts().isEmpty()) << DialogHook::MessageTexts().join("|").toStdString();
    int code = -1;
    // qpdf exits with 0 only when the file passes its structural check.
    RunTool("qpdf", {"--check", pdf}, &code);
    EXPECT_EQ(code, 0);
    // -layout keeps each printed row on one text line, so phrases such as "Lista N. 7" stay
    // contiguous.
    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains("Comune di Roma"));
    EXPECT_TRUE(text.contains("Lista N. 7"));
    EXPECT_TRUE(text.contains("del " + FormatDate(16, 3, 2013) + " al " + FormatDate(31, 3, 2013)));
    EXPECT_TRUE(text.contains("Operaio 1 - Operaio comune"));
    EXPECT_TRUE(text.contains("RIEPILOGO"));
    EXPECT_TRUE(text.contains("Getto del solaio"));
    // 3 workers x 8 hours x 25 + 3 x 1 x 30 + 10 of material.
    EXPECT_TRUE(text.contains("700,00")) << text.toStdString();
}

// Printed on paper with the list's default title, the list's number is there, and a long
// description of a labour article or a material wraps onto further lines instead of being cut.
TEST_F(EconomyPrintTest, TheListsNumberAndWholeDescriptionsArePrinted)
{
    EconomyFieldNames[4] = "Lavoro in Economia - Lista N.";
    EconomyFieldValues[4] = "12";
    const QString labour = "Operaio specializzato addetto alla posa in opera di casseforme per strutture in "
                           "elevazione compreso ogni onere";
    const QString material = "Calcestruzzo preconfezionato a prestazione garantita classe di resistenza C25/30 "
                             "consistenza S4 fornito in cantiere";
    WorkOrder order = TwoDecimalOrder();
    ParseWorkOrder(order, Day(16, 2, 1));
    order.Labour[0].SetCells(2, 1, labour);
    order.Materials.SetCells(2, 1, material);
    FortnightList list;
    list.DayOrders[0] = SerializeWorkOrder(order);
    // Without -layout, wrapped text is broken across lines; simplified() collapses all runs of
    // whitespace to single spaces.
    const QString text = RunTool("pdftotext", {PrintedFortnight(list), "-"}).simplified();
    EXPECT_TRUE(text.contains("Lavoro in Economia - Lista N. 12")) << text.toStdString();
    // The check goes word by word because a wrapped description no longer appears as one
    // contiguous string.
    for (const QString& description : {labour, material})
        for (const QString& word : description.split(' '))
            EXPECT_TRUE(text.contains(word)) << word.toStdString() << "\n" << text.toStdString();
}

TEST_F(EconomyPrintTest, LongWorkOrderPreviewCountsEveryPage)
{
    WorkOrder order = TwoDecimalOrder();
    order.Day = 16;
    order.Month = 3;
    order.Year = 2013;
    // With 120 materials, the order is too long for one page.
    ParseWorkOrder(order, Day(16, 3, 120));
    // With preview on and a null canvas, the pages are drawn into SharedPreviewBitmap.
    ASSERT_TRUE(PrintWorkOrderPages(order, WorkOrderPrintSettings, true, nullptr));
    ASSERT_TRUE(SharedPreviewBitmap);
    // The height of one A4 portrait page at the bitmap's width; a width of 2100 gives 2970.
    const int pageHeight = SharedPreviewBitmap->width() * 297 / 210;
    // Two pages are stacked, with 2 pixels allowed for rounding.
    EXPECT_GE(SharedPreviewBitmap->height(), 2 * pageHeight - 2);

    const QString pdf = programFolder.FilePath("buono.pdf");
    {
        PdfCanvas canvas(pdf, false);
        ASSERT_TRUE(PrintWorkOrderPages(order, WorkOrderPrintSettings, false, &canvas));
    }
    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains("MATERIALI E NOLEGGI IMPIEGATI"));
    EXPECT_TRUE(text.contains("MAT120"));
    EXPECT_TRUE(text.contains("Pg.2"));
    // The heading names the weekday of 16 March 2013, taken from WeekdayNames.
    EXPECT_TRUE(text.contains("Buono Lavoro di " + WeekdayNames[6]));
    EXPECT_TRUE(text.contains("PER LA DITTA"));
    // 120 materials at 10,00 each give 1.200,00; the thousands separator may print as a dot or as
    // a space.
    EXPECT_TRUE(text.contains("1.200,00") || text.contains("1 200,00")); // materials total
}

TEST_F(EconomyPrintTest, AFontTooLargeForThePageEndsTheJob)
{
    WorkOrder order = TwoDecimalOrder();
    ParseWorkOrder(order, Day(16, 2, 3));
    TEconomyPrintSettings settings = WorkOrderPrintSettings;
    // A font of 300 cannot fit on the page, so the print must fail and report an error.
    settings.PrinterFontSize = 300;
    const QString pdf = programFolder.FilePath("troppo.pdf");
    {
        // The scope closes the canvas before the message check.
        PdfCanvas canvas(pdf, false);
        EXPECT_FALSE(PrintWorkOrderPages(order, settings, false, &canvas));
    }
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Errore: Errore durante la stampa"));
}

// The list's rows are parted by dotted lines from the first day's column to the right edge, one
// under every row but the last; the work order's workers have a line under their headings.
TEST_F(EconomyPrintTest, ListRowsAreDottedAndWorkersHeadingsUnderlined)
{
    FortnightList list;
    list.DayOrders[0] = Day(16, 2, 1);
    list.DayOrders[2] = Day(18, 1, 2);
    const Fortnight f{3, 2013, false};
    FortnightListView view;
    view.Codes = TwoDecimalCodes;
    BuildFortnightListGrid(view, list, f, false);
    const int rows = FortnightListLastRow(view.Table) - 1; // rows 2..last
    ASSERT_GT(rows, 2);
    // The canvas records drawing operations instead of rendering them; it is landscape here and
    // portrait for the work order below.
    RecordingCanvas canvas(2970, 2100);
    ASSERT_TRUE(PrintFortnightListPages(view, f, view.WorksDone, FortnightListPrintSettings, false, &canvas));
    std::vector<CanvasOp> dotted;
    for (const CanvasOp& op : canvas.Ops())
        if (op.kind == CanvasOp::Line && !op.penSolid)
            dotted.push_back(op);
    // There is one dotted line under each counted row except the last.
    ASSERT_EQ(int(dotted.size()), rows - 1);
    for (const CanvasOp& op : dotted) {
        EXPECT_EQ(op.p1.y(), op.p2.y());
        EXPECT_EQ(op.p1.x(), dotted.front().p1.x());
        EXPECT_EQ(op.p2.x(), dotted.front().p2.x());
        // Every dotted line lies at or below the first one.
        EXPECT_GT(op.p1.y(), dotted.front().p1.y() - 1);
    }
    // The lines span more than half the page, so they run across the day columns and not within
    // one cell.
    EXPECT_GT(dotted.front().p2.x() - dotted.front().p1.x(), canvas.PageWidth() / 2);

    // The work order: a solid line across the width between the workers' headings and their first row.
    WorkOrder order = TwoDecimalOrder();
    ParseWorkOrder(order, Day(16, 2, 0));
    RecordingCanvas sheet(2100, 2970);
    ASSERT_TRUE(PrintWorkOrderPages(order, WorkOrderPrintSettings, false, &sheet));
    int headingY = -1, firstRowY = -1;
    for (const CanvasOp& op : sheet.Ops()) {
        // Text boxes by their middles: a row's box reaches up to the rule above it.
        const int middle = op.rect.isValid() ? op.rect.center().y() : op.p1.y();
        // Only the first occurrence is kept, since the same text may be drawn again.
        if (op.text == QStringLiteral("Nome Personale Presente") && headingY < 0)
            headingY = middle;
        if (op.text == QStringLiteral("Operaio 1") && firstRowY < 0)
            firstRowY = middle;
    }
    ASSERT_GE(headingY, 0);
    ASSERT_GT(firstRowY, headingY);
    bool underlined = false;
    // The line must be solid, horizontal, strictly between the two text middles, and wider than
    // 90% of the page.
    for (const CanvasOp& op : sheet.Ops())
        underlined |= op.kind == CanvasOp::Line && op.penSolid && op.p1.y() == op.p2.y() && op.p1.y() > headingY &&
                      op.p1.y() < firstRowY && op.p2.x() - op.p1.x() > sheet.PageWidth() * 9 / 10;
    EXPECT_TRUE(underlined);
}

} // namespace
