#include "app/programstate.h"
#include "attachments/covermodel.h"
#include "attachments/coveroutput.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "core/useraccess.h"
#include "documents/sortoptions.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "reports/textreportdocument.h"
#include "support/programfolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramState, OneResetReturnsEveryPartToItsStart)
{
    TemporaryProgramFolder folder;
    ResetProgramState();
    const QString billAtStart = CurrentBillPath;
    const int amountCodeAtStart = BillAmountCode;

    CurrentBillPath = "altro";
    BillAmountCode = 3;
    HorizontalMenu = !HorizontalMenu;
    LastHelpTag = 7;
    CurrentUserName = "MARIO";
    UserAccounts.AccessControlOn = true;
    ReportSortAscending = false;
    PinProgramClock(QDateTime(QDate(2001, 1, 1), QTime(1, 1)));
    DialogHook::QueueAnswer(1);
    TextReport().AppendLines({"riga"});
    CoverModel.SheetWidth = 210;
    DrawItemFrames = true;
    ThickPreviewPens = true;

    ResetProgramState();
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
    const bool horizontal = HorizontalMenu;
    ResetProgramState();
    EXPECT_EQ(HorizontalMenu, horizontal);
}

} // namespace
