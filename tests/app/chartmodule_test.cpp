// The chart windows come as a module beside the program, loaded at the first chart. Its calls into the program
// resolve against the executable's own symbols: a symbol the executable does not export, or an object of the
// library it left out, would only show when a user opens a chart.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ChartModule, LoadsIntoTheProgramWithEverySymbolResolved)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("vemo"));
    const QString module = folder.filePath(QStringLiteral("vemocharts.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEMO_PROGRAM), program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEMO_CHART_MODULE), module));
    QFile::setPermissions(program, QFileDevice::ExeOwner | QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Loaded before the program's start with every symbol bound at once: the loader refuses to start the program
    // if any of the module's symbols is missing, where a lazy binding would fail only at the call.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VEMO_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("LD_BIND_NOW"), QStringLiteral("1"));
    env.insert(QStringLiteral("LD_PRELOAD"), module);
    // Under the sanitizers the module, loaded first, would come before their runtime.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
    QProcess vemo;
    vemo.setProcessEnvironment(env);
    vemo.setWorkingDirectory(folder.path());
    vemo.start(program, {});
    ASSERT_TRUE(vemo.waitForStarted(30000));
    ASSERT_TRUE(vemo.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(vemo.readAllStandardError());
    EXPECT_EQ(vemo.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(vemo.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("symbol lookup error"))) << errors.toStdString();
}

} // namespace
