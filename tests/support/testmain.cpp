#include "app/commands.h"
#include "app/programstate.h"
#include "core/messagebox.h"
#include "core/windowpositions.h"
#include "platform/dialoghook.h"
#include "platform/wheelrule.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Every test starts from the program state of a fresh start, whatever the tests before it left:
// empty dialog queues, no recorded message, no window left open, every global at its default.
class ProgramStateReset : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { ResetProgramState(); }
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
    InstallDialogPlacement();
    InstallWheelRule();
    // A start in a test is the program's own start: the same commands and long-lived windows.
    InstallCommandLayer();
    previousHandler = qInstallMessageHandler(FailOnLeftOpenWindow);
    testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateReset);
    return RUN_ALL_TESTS();
}
