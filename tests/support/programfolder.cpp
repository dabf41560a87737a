/*
 * For one object's life the program folder points to a temporary directory: the constructor saves
 * the old value and sets the new one, and the destructor puts the old one back.
 */
#include "programfolder.h"

#include "core/texthelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TemporaryProgramFolder::TemporaryProgramFolder() : previous_(ProgramFolder())
{
    SetProgramFolder(Path());
}

TemporaryProgramFolder::~TemporaryProgramFolder()
{
    SetProgramFolder(previous_);
}

QString TemporaryProgramFolder::Path() const
{
    return dir_.path() + QLatin1Char('/');
}

QString TemporaryProgramFolder::FilePath(const QString& name) const
{
    return Path() + name;
}

QString TemporaryProgramFolder::WriteFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = FilePath(name);
    // Parent folders are made first, so names like "sub/a.txt" work; a file that cannot be opened
    // is not written, but its path is still returned.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}
