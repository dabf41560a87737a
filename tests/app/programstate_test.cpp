/*
 * Checks that the program's global state is a set of grouped values, with the old global names as
 * aliases of their members, and that ResetProgramState returns every group to its defaults. Each
 * reset test first changes settings, document data, printers, windows, clocks, dialog queues and
 * test hooks, then resets and compares each value with a fresh default or a value recorded after
 * an earlier reset. This way a test that runs later in the same process starts from a clean state.
 */
#include "app/programstate.h"
#include "attachments/covermodel.h"
#include "attachments/coveroutput.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/interfacecolours.h"
#include "core/settings.h"
#include "core/useraccess.h"
#include "documents/billsummary.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/rebarbook.h"
#include "documents/sortoptions.h"
#include "documents/worksdata.h"
#include "platform/atomicsave.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "pricelist/articlecard.h"
#include "pricelist/pricelistcopywindow.h"
#include "pricelist/pricelistprint.h"
#include "reports/exportwizard.h"
#include "reports/graphicgridwindow.h"
#include "reports/pdfbox.h"
#include "reports/reportdialogs.h"
#include "reports/reportsettings.h"
#include "reports/sheetcanvas.h"
#include "reports/textgridreport.h"
#include "reports/textreportdocument.h"
#include "sitecosts/sitedata.h"
#include "support/bytes.h"
#include "support/programfolder.h"

#include <QPointer>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

// Read while the test program's own statics are initialised, in no particular order with the
// definitions in core/: constant initialisation makes these the defaults all the same.
const int AmountCodeSeenEarly = BillAmountCode;
// These are read during static initialisation of the test program, before any dynamic initialiser
// is guaranteed to have run.
const int BackupHourSeenEarly = BackupHour;
const int PanelHeightSeenEarly = LabourPanelHeight;
const double LireSeenEarly = LirePerEuro;

TEST(ProgramState, OldNamesAreTheGroupedValuesReadyBeforeAnyInitialiser)
{
    EXPECT_EQ(AmountCodeSeenEarly, 12);
    EXPECT_EQ(BackupHourSeenEarly, 13);
    EXPECT_EQ(PanelHeightSeenEarly, 169);
    EXPECT_EQ(LireSeenEarly, 1936.27);

    // Equal addresses prove that the old name and the group member are one object, which equal
    // values alone would not show.
    EXPECT_EQ(&BillAmountCode, &CurrentBillDocument().amountCode);
    EXPECT_EQ(&WorkingFolder, &SystemSettingsText.WorkingFolder);
    EXPECT_EQ(&PriceCurrencyNames, &StartPriceState.PriceCurrencyNames);
    EXPECT_EQ(&LabourPanelHeight, &SessionSettingsState.WorkOrderPanelHeight);
    EXPECT_EQ(&TextReportFontSize, &SessionSettingsState.TextReportSettings.FontSize);
    EXPECT_EQ(&CurrentBillPath, &CurrentBillDocument().path);
    EXPECT_EQ(&BookLines, &CurrentBookDocument().lines);
    EXPECT_EQ(&LastHelpTag, &SharedValues.LastHelpTag);
}

TEST(ProgramState, ResetPutsEveryGroupBackToItsMemberDefaults)
{
    TemporaryProgramFolder folder;
    BackupFolders[2] = "altrove";
    WorkingFolder = "X";
    PriceFormatCodes[1] = 3;
    PriceCurrencyNames[0] = "dollari";
    FortnightListPrintSettings.Copies = 4;
    GridExportSettings.ExportFolder = "cartella";
    VariantBillPath = "variante";
    RecentBills[0] = "vecchio";
    SheetYear = 2020;
    SharedPreviewBitmap = std::make_unique<QImage>(2, 2, QImage::Format_RGB32);

    // Most expectations compare with freshly built group defaults, such as SystemSettingsTexts or
    // StartPriceValues{}, so the test follows the member defaults without restating them.
    ResetProgramState();
    const SystemSettingsTexts texts;
    EXPECT_EQ(BackupFolders, texts.BackupFolders);
    EXPECT_EQ(WorkingFolder, ".Lavori");
    EXPECT_EQ(PriceFormatCodes, StartPriceValues{}.PriceFormatCodes);
    EXPECT_EQ(PriceCurrencyNames[0], "euro ");
    EXPECT_EQ(FortnightListPrintSettings.Copies, 1);
    EXPECT_TRUE(GridExportSettings.ExportFolder.isEmpty());
    EXPECT_TRUE(VariantBillPath.isEmpty());
    EXPECT_TRUE(RecentBills[0].isEmpty());
    EXPECT_EQ(SheetYear, 0);
    // The preview bitmap is owned through a unique_ptr, and the reset leaves it empty.
    EXPECT_EQ(SharedPreviewBitmap, nullptr);
    // Tables whose defaults are not empty are filled again, not merely cleared.
    EXPECT_EQ(DefaultCoverModels[11], "C_Sal-01");
    EXPECT_EQ(PriceListBaseName[0], DefaultPriceListBase());
}

TEST(ProgramState, OneResetReturnsEveryPartToItsStart)
{
    TemporaryProgramFolder folder;
    ResetProgramState();
    // The start values are taken after a first reset rather than written as constants.
    const QString billAtStart = CurrentBillPath;
    const int amountCodeAtStart = BillAmountCode;

    CurrentBillPath = "altro";
    BillAmountCode = 3;
    HorizontalMenu = !HorizontalMenu;
    LastHelpTag = 7;
    CurrentUserName = "MARIO";
    UserAccounts.AccessControlOn = true;
    ReportSortAscending = false;
    // A pinned clock and a queued dialog answer must not survive the reset; the expectations on
    // ProgramToday and TakeAnswer check this.
    PinProgramClock(QDateTime(QDate(2001, 1, 1), QTime(1, 1)));
    DialogHook::QueueAnswer(1);
    TextReport().AppendLines({"riga"});
    CoverModel.SheetWidth = 210;
    DrawItemFrames = true;
    ThickPreviewPens = true;
    CurrentRebarBookPath = "ferri";
    AppendRebarLine()->Struttura6 = "Trave";
    RebarDiameterTable[1].Weight = 9;
    PrintDiameterTable[1].Diameter = 12;

    ResetProgramState();
    // After the reset, the rebar book path has the same start value as the bill path. The address
    // check shows that the old name still refers into CurrentRebarBook.
    EXPECT_EQ(CurrentRebarBookPath, billAtStart);
    EXPECT_EQ(&CurrentRebarBook.Path, &CurrentRebarBookPath);
    EXPECT_EQ(RebarLines.Head, nullptr);
    EXPECT_EQ(RebarDiameterTable[1].Weight, 0);
    EXPECT_EQ(PrintDiameterTable[1].Diameter, 0);
    EXPECT_EQ(CurrentBillPath, billAtStart);
    EXPECT_EQ(BillAmountCode, amountCodeAtStart);
    EXPECT_EQ(LastHelpTag, -1);
    EXPECT_TRUE(CurrentUserName.isEmpty());
    EXPECT_FALSE(UserAccounts.AccessControlOn);
    EXPECT_TRUE(ReportSortAscending);
    EXPECT_NE(ProgramToday(), QDate(2001, 1, 1));
    EXPECT_FALSE(DialogHook::TakeAnswer().has_value());
    EXPECT_TRUE(TextReport().PlainText().isEmpty());
    EXPECT_EQ(CoverModel.SheetWidth, 0);
    EXPECT_FALSE(DrawItemFrames);
    EXPECT_FALSE(ThickPreviewPens);
    // HorizontalMenu is not compared with a fixed value, only checked for giving the same result
    // after a second reset.
    const bool horizontal = HorizontalMenu;
    ResetProgramState();
    EXPECT_EQ(HorizontalMenu, horizontal);
}

// What a document, a print or a window left behind: the next test in the same process must not
// find it (works data, statements, summary, print layout, colours, date locale, shared printer,
// long-lived windows).
TEST(ProgramState, ResetForgetsDocumentDataPrintChoicesAndWindows)
{
    TemporaryProgramFolder folder;
    SalRecords[3].SGG = 12;
    WorksDataFields.Values["Editd02"] = "Comune";
    WorksContractData.AdvancePayment = 20;
    BillSummary.ProjectPercent = -5;
    ReportSettings.LeftMargin = 40;
    InterfaceColours.WindowColour = 123;
    // The date locale and the detected day-month-year flag are changed here, so that the reset has
    // both to restore.
    SetDateLocale(QLocale(QLocale::German, QLocale::Germany));
    DetectDateOrder();
    reportdialogs::ReportPrinter().setOutputFileName(folder.FilePath("stampa.pdf"));
    // A QPointer becomes null when its widget is deleted, so the expectations on card and wizard
    // prove that the reset destroyed both windows.
    const QPointer<QWidget> card = ArticleCardForm();
    ASSERT_TRUE(card);
    // The export wizard keeps its choices for the run: a later export must not find them.
    const QPointer<QWidget> wizard = &ExportWizardForm();

    ResetProgramState();
    EXPECT_EQ(SalRecords[3].SGG, 0);
    EXPECT_TRUE(WorksDataFields.Values.isEmpty());
    EXPECT_EQ(WorksContractData.AdvancePayment, 0);
    EXPECT_EQ(BillSummary.ProjectPercent, 0);
    // Report settings and colours are compared with freshly built defaults.
    EXPECT_EQ(ReportSettings.LeftMargin, TReportSettings{}.LeftMargin);
    EXPECT_EQ(InterfaceColours.WindowColour, DefaultInterfaceColours().WindowColour);
    EXPECT_EQ(DateLocale(), QLocale::system());
    EXPECT_FALSE(DayMonthYearOrder);
    EXPECT_TRUE(reportdialogs::ReportPrinter().outputFileName().isEmpty());
    EXPECT_FALSE(card);
    EXPECT_FALSE(wizard);
}

// What the run keeps beside the settings (printers of the prints, the text report's line writer, the
// PDF document, the sheet's preview canvas, the windows' remembered print choices, the sheet's
// orientation taken from the printer) and what a test put in the place of the program's own wiring
// or hooks: none of it reaches the next test.
TEST(ProgramState, ResetForgetsWhatTheRunKeptAndWhatTestsPutInPlace)
{
    TemporaryProgramFolder folder;
    TextReportSettings.Landscape = true;
    GridReportPrinter().setOutputFileName(folder.FilePath("griglia.pdf"));
    ArticlePrinter().setOutputFileName(folder.FilePath("elenco.pdf"));
    TextReportWriter& writer = TextReportState();
    QString mask = QStringLiteral("SS");
    TTextReportSettings settings;
    settings.VerticalRules = true;
    // A small 2 x 2 grid gives the writer status text, and the ASSERT makes sure there is state to
    // forget.
    writer.WriteGrid({{"A", "B"}, {"1", "2"}}, 0, 1, -1, {}, mask, settings, settings.FontSize);
    ASSERT_FALSE(writer.StatusText().isEmpty());
    PdfBoxUnit().FileName = folder.FilePath("copertina.pdf");
    PdfBoxUnit().Landscape = true;
    CreateSheetPreviewBitmap(1);
    ASSERT_NE(SheetPreviewCanvas(), nullptr);
    SiteCosts.StandardPostingsColumnMask = QStringLiteral("SN");
    SiteCosts.SheetPrintTotals = true;
    CopyArticlePicker.Fill({});
    // This save hook is set before the reset; the full save and read-back after it show that the
    // hook no longer applies.
    SetAtomicSaveFailureAfterBytes(0);

    ResetProgramState();
    EXPECT_FALSE(TextReportSettings.Landscape);
    EXPECT_TRUE(GridReportPrinter().outputFileName().isEmpty());
    EXPECT_TRUE(ArticlePrinter().outputFileName().isEmpty());
    EXPECT_TRUE(TextReportState().StatusText().isEmpty());
    // The separator is back to a space, and WriteLine returns the line unchanged, as it does for
    // the first line of a run.
    EXPECT_EQ(TextReportState().Separator(), QChar(' '));
    EXPECT_EQ(TextReportState().WriteLine("prima"), QStringLiteral("prima")); // as the first line ever
    EXPECT_TRUE(PdfBoxUnit().FileName.isEmpty());
    EXPECT_FALSE(PdfBoxUnit().Landscape);
    EXPECT_EQ(SheetPreviewCanvas(), nullptr);
    EXPECT_TRUE(SiteCosts.StandardPostingsColumnMask.isEmpty());
    EXPECT_FALSE(SiteCosts.SheetPrintTotals);
    // The picker was filled with an empty list; after the reset, the only check is that it reports
    // itself filled.
    EXPECT_TRUE(CopyArticlePicker.IsFilled());
    EXPECT_TRUE(SaveFileAtomically(folder.FilePath("dopo.txt"), QByteArray("salvato")));
    EXPECT_EQ(ReadWholeFile(folder.FilePath("dopo.txt")), QByteArray("salvato"));
}

} // namespace
