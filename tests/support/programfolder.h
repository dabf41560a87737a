#pragma once
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Points ProgramFolder at a fresh temporary folder for the lifetime of the object and puts the
// previous value back afterwards, so no test writes beside the executable or into the sources.
class TemporaryProgramFolder
{
public:
    TemporaryProgramFolder();
    ~TemporaryProgramFolder();
    TemporaryProgramFolder(const TemporaryProgramFolder&) = delete;
    TemporaryProgramFolder& operator=(const TemporaryProgramFolder&) = delete;

    bool IsValid() const { return dir_.isValid(); }
    // The folder with its final "/", as ProgramFolder holds it.
    QString Path() const;
    // A file in the folder.
    QString FilePath(const QString& name) const;
    // Writes a file of the given bytes into the folder (sub-folders are created); its path.
    QString WriteFile(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Base of tests that need a program folder of their own.
class ProgramFolderTest : public testing::Test
{
protected:
    TemporaryProgramFolder programFolder;
};
