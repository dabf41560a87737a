/*
 * Checks that the accounting report engine prints a book that is not the current one from that
 * book's own lines and works data, at that book's own rounding. SetUp fills an in-memory book with
 * three lines of SAL 1 and gives it its own works data. Print then builds one report type onto a
 * recording canvas and gathers the drawn texts together with the engine's row cells. The test
 * looks for each type's expected figures in that text and checks that the current book stays empty
 * throughout.
 */
#include "reports/accountingreportbuilders.h"
#include "reports/accountingreportengine.h"

#include "core/globaldata.h"
#include "core/numberformat.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/measurementlines.h"
#include "documents/worksdata.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "reports/reportsettings.h"
#include "support/programfolder.h"

#include <gtest/gtest.h>

namespace {

// A book that is not the current one, with its own works data and a rounding of its own: three
// decimals for amounts where the current book keeps two.
class OtherBookReport : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        DialogHook::SetScripted(true);
        DialogHook::ClearMessages();
        ReportPageCount = 0;
        CurrentSalNumber = 1;
        DefaultWorksData(works);
        book.path = programFolder.FilePath(QStringLiteral("altro"));
        // Code 13 is used for both amounts and quantities. The test asserts that it formats 63 and
        // 2.5 differently from the current book's codes, so finding a figure in the output shows
        // which rounding was applied.
        book.amountCode = 13;
        book.quantityCode = 13;
        const struct
        {
            int order, number;
            double quantity, price;
            uint16_t day;
        } lines[] = {{1, 7, 2.5, 12.5, 10}, {2, 7, 1.5, 12.5, 12}, {3, 9, 4, 3.25, 14}};
        for (const auto& spec : lines) {
            MeasurementLine* line = AppendLine(book.lines.Head, book.lines.Tail);
            line->OrderNumber = spec.order;
            line->ItemNumber = spec.number;
            line->Quantity = spec.quantity;
            line->UnitPrice = spec.price;
            line->MeasureDate = {spec.day, 1, 2026};
            line->RegisterDate = line->MeasureDate;
        }
        // SAL 1 ends on 31 January 2026, after every line's measurement date (10, 12 and 14
        // January).
        works.SalRecords[1].SGG = 31, works.SalRecords[1].SMM = 1, works.SalRecords[1].SAA = 2026;
    }
    void TearDown() override { CurrentSalNumber = 0; }

    QStringList Print(int type)
    {
        ReportType = type;
        SetDefaultReportSettings();
        // This takes a copy of the defaults just set for this type, so turning work notes off
        // changes only this run and not the global ReportSettings.
        TReportSettings settings = ReportSettings;
        settings.PrintWorkNotes = false;
        AccountingReportEngine engine(type, settings, AccountingReportContextOf(book, works, false));
        RecordingCanvas canvas(794, 1123);
        AccountingReportSource source = AccountingReportSourceOf(book, works);
        BuildAccountingReport(engine, canvas, source);
        QStringList texts = canvas.Texts();
        // The canvas texts and the cells of the engine's Lmis rows are pooled, so a figure counts
        // as printed if it appears in either.
        for (const RigaStLmis& row : engine.LmisRows())
            for (const QString& cell : row.Scol)
                texts << cell;
        return texts;
    }

    WorksDataState works;
    LineDocument book{false, &works};
};

// The book, the statement and the register of another book print its lines and its statement, the
// book and the statement at its own rounding, while the current book is empty.
TEST_F(OtherBookReport, PrintsTheFiguresOfTheBookItIsGiven)
{
    ASSERT_EQ(CurrentBookDocument().lines.Head, nullptr);
    ASSERT_NE(FormatNumber(book.amountCode, false, 63), FormatNumber(BookAmountCode, false, 63));
    ASSERT_NE(FormatNumber(book.quantityCode, false, 2.5), FormatNumber(BookQuantityCode, false, 2.5));
    // Article 7: 4 x 12,5 = 50; article 9: 4 x 3,25 = 13; together 63.
    const struct
    {
        int type;
        QStringList figures;
    } cases[] = {
        {30, {FormatNumber(13, false, 2.5), FormatNumber(13, false, 1.5)}},
        {31, {FormatNumber(13, false, 50), FormatNumber(13, false, 13), FormatNumber(13, false, 63)}},
        {33, {"50", "13", "63"}},
    };
    // Types 30 and 31 look for figures formatted with code 13: the quantities 2.5 and 1.5 of
    // article 7, then the amounts 50, 13 and 63. Type 33 looks for the bare strings.
    for (const auto& c : cases) {
        const QStringList texts = Print(c.type);
        for (const QString& figure : c.figures)
            EXPECT_TRUE(texts.contains(figure))
                << c.type << " lacks " << figure.toStdString() << ": " << texts.join(" | ").toStdString();
    }
    // The current book is still empty after all three reports, so printing the other book put no
    // lines into it.
    EXPECT_EQ(CurrentBookDocument().lines.Head, nullptr);
}

} // namespace
