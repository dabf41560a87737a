/*
 * Runs a program for at most a minute and returns its standard output as UTF-8 text.
 */
#include "support/tools.h"

#include <QProcess>

QString RunTool(const QString& program, const QStringList& arguments, int* exitCode)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}
