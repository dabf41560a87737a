/*
 * Gives tests a started program. SetUp points the program file into a temporary folder and turns
 * on fast password hashing; TearDown finishes any started program and restores those globals and
 * the saved working directory.
 */
#include "support/startedprogram.h"

#include "app/mainwindow.h"
#include "core/aboutbox.h"
#include "core/startup.h"
#include "core/useraccess.h"
#include "platform/dialoghook.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

void PumpEvents()
{
    // Rounds, not time: each round runs what the one before queued (zero-length timers, queued
    // calls, deferred deletes), however slow the machine.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void StartedProgramTest::SetUp()
{
    ASSERT_TRUE(folder_.IsValid());
    savedCurrent_ = QDir::currentPath();
    UseFastPasswordHashingForTests(true);
    SetProgramFileForTests(folder_.WriteFile(QStringLiteral("vemo"), "program"));
}

void StartedProgramTest::TearDown()
{
    if (MainForm())
        FinishProgram();
    SetProgramFileForTests(QString());
    UseFastPasswordHashingForTests(false);
    QDir::setCurrent(savedCurrent_);
}

TForm1* StartedProgramTest::Start()
{
    StartupOptions options;
    options.ProgramFolder = folder_.Path();
    TForm1* form = qobject_cast<TForm1*>(StartProgram(options));
    PumpEvents();
    // Cleared only after pumping, so messages raised by the start's queued work are forgotten too.
    DialogHook::ClearMessages();
    return form;
}
