/*
 * Checks that installing the program's layers fills each upward call listed in the first test, and
 * that CertificateTextFile then gives the report notes path. A second test shows that an
 * UpwardCall with nothing filled returns a default-made value, or just returns for void, until
 * Fill gives it a function.
 */
#include "app/upwardcalls.h"
#include "core/previousversions.h"
#include "core/upwardcall.h"
#include "documents/billeditorwindow.h"
#include "documents/bookeditorwindow.h"
#include "documents/paymentcertificate.h"
#include "documents/rebarbookeditor.h"
#include "pricelist/articlesearchwindow.h"
#include "pricelist/pricelistcopywindow.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/pricelistprint.h"
#include "reports/printsettings.h"
#include "reports/reportsettings.h"
#include "support/programfolder.h"

#include <gtest/gtest.h>

namespace {

// A call left unfilled would make its button silently do nothing.
TEST(UpwardCalls, EveryCallIsFilledOnceTheLayersAreInstalled)
{
    InstallUpwardCalls();
    EXPECT_TRUE(MarkDocumentArticles.IsFilled());
    EXPECT_TRUE(CurrentDocumentPath.IsFilled());
    EXPECT_TRUE(PreviewTextLines.IsFilled());
    EXPECT_TRUE(CertificateTextFile.IsFilled());
    EXPECT_TRUE(OpenCoverModels.IsFilled());
    EXPECT_TRUE(OpenCoverDocument.IsFilled());
    EXPECT_TRUE(ImportOldPriceList.IsFilled());
    EXPECT_TRUE(CopyArticlePicker.IsFilled());
    EXPECT_TRUE(BillPrintChooser.IsFilled());
    EXPECT_TRUE(BookPrintChooser.IsFilled());
    EXPECT_TRUE(RebarBookPrinter.IsFilled());
    EXPECT_TRUE(BillPrintEngine.IsFilled());
    EXPECT_TRUE(AccountingPrintEngine.IsFilled());
    EXPECT_TRUE(ListFileOnDisk.IsFilled());

    // Both paths are taken while the same temporary program folder is in place, so they can be
    // compared directly.
    TemporaryProgramFolder folder;
    EXPECT_EQ(CertificateTextFile(), ReportNotesFilePath(true));
}

TEST(UpwardCalls, AnUnfilledCallDoesNothingAndGivesTheDefault)
{
    UpwardCall<int(int)> twice;
    // Before Fill, the call gives int's default value, 0, rather than 8.
    EXPECT_EQ(twice(4), 0);
    twice.Fill([](int x) { return 2 * x; });
    EXPECT_EQ(twice(4), 8);
    UpwardCall<void()> nothing;
    // With nothing filled, a void call must simply return without failing.
    nothing();
}

} // namespace
