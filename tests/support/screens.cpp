/*
 * Lets a test rerun itself on an offscreen screen of a chosen size, and lets that rerun learn its
 * size. PassesOnScreen writes a one-screen offscreen config into a temporary folder, then starts
 * this test program on just the current test, with QT_QPA_PLATFORM pointing at that config and the
 * size also in VEMO_TEST_SCREEN, where the child's GivenScreenSize reads it back.
 */
#include "support/screens.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char* const ScreenVariable = "VEMO_TEST_SCREEN";

} // namespace

QSize GivenScreenSize()
{
    const QStringList size = qEnvironmentVariable(ScreenVariable).split(QLatin1Char('x'));
    // Only a value that splits at 'x' into exactly two parts, such as "1024x768", gives a size; an
    // unset variable gives an empty QSize.
    return size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
}

bool PassesOnScreen(QSize size)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // The folder and its config are removed on return, after the child has ended or been killed.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2,)"
                              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child runs this one test whole, whatever sharding or filter the parent was given.
    for (const QString& name : environment.keys())
        if (name.startsWith(QLatin1String("GTEST_")))
            environment.remove(name);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    environment.insert(QLatin1String(ScreenVariable), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    // A child still running after four minutes is killed and counts as failed, so the test cannot
    // block.
    const bool ended = child.waitForFinished(240000);
    if (!ended)
        child.kill();
    const QString output = QString::fromUtf8(child.readAll());
    // A zero exit is not enough: gtest's summary must report one passed test, so a filter that
    // matched nothing fails too.
    const bool passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                        output.contains(QLatin1String("[  PASSED  ] 1 test"));
    if (!passed)
        ADD_FAILURE() << "on a screen of " << size.width() << " x " << size.height() << ":\n" << output.toStdString();
    return passed;
}
