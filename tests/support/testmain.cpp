#include "app/commands.h"
#include "core/messagebox.h"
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

// The dialog hook closes a scripted modal window that its action left open and says so; the test
// that did it fails instead of hanging.
QtMessageHandler previousHandler = nullptr;

void FailOnLeftOpenWindow(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg && message.startsWith(QLatin1String("A scripted action left the modal window open")))
        ADD_FAILURE() << message.toStdString();
    else if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    DialogHook::SetScripted(true);
    UseMessageBoxes();
    // A start in a test is the program's own start: the same commands and long-lived windows.
    InstallCommandLayer();
    previousHandler = qInstallMessageHandler(FailOnLeftOpenWindow);
    testing::UnitTest::GetInstance()->listeners().Append(new DialogHookReset);
    return RUN_ALL_TESTS();
}
