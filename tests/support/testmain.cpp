#include "core/waitwindow.h"
#include "platform/dialoghook.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Every test starts with empty dialog queues, no recorded message and no wait window left
// open by an earlier test (it would make the program look busy).
class DialogHookReset : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override
    {
        CloseWaitWindow();
        DialogHook::Reset();
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    DialogHook::SetScripted(true);
    testing::UnitTest::GetInstance()->listeners().Append(new DialogHookReset);
    return RUN_ALL_TESTS();
}
