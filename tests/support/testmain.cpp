#include "platform/dialoghook.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Every test starts with empty dialog queues and no recorded message.
class DialogHookReset : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { DialogHook::Reset(); }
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
