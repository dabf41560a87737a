#include "core/shellopen.h"

#include "support/programfolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class RunnableFileTest : public ProgramFolderTest
{
};

TEST_F(RunnableFileTest, LaunchersScriptsAndProgramsByNameOrContentAreRunnable)
{
    const struct
    {
        const char* name;
        QByteArray content;
        bool runnable;
    } cases[] = {
        {"avvia.desktop", "[Desktop Entry]\nType=Application\nExec=rm -rf ~\n", true},
        {"Macro.VBS", "MsgBox 1", true},
        {"script.js", "alert(1)", true},
        {"pagina.hta", "<html></html>", true},
        {"salvaschermo.scr", "MZ", true},
        {"collegamento.lnk", "L", true},
        {"installa.msi", "x", true},
        {"comandi.bat", "echo", true},
        // No telling name: the content says what it is.
        {"leggimi", "#!/bin/sh\necho ciao\n", true},
        {"programma", QByteArray("\x7f" "ELF\x02\x01\x01") + QByteArray(64, '\0'), true},
        {"nota.txt", "testo", false},
        {"relazione.pdf", "%PDF-1.4\n", false},
        {"computo.c6d", "dati", false},
    };
    for (const auto& c : cases) {
        const QString path = programFolder.WriteFile(QString::fromLatin1(c.name), c.content);
        EXPECT_EQ(IsRunnableFile(path), c.runnable) << c.name;
    }
    // The execute bit alone is enough; a folder is never a program.
    QFile marked(programFolder.WriteFile("dati.txt", "testo"));
    marked.setPermissions(marked.permissions() | QFile::ExeOwner);
    EXPECT_TRUE(IsRunnableFile(marked.fileName()));
    EXPECT_FALSE(IsRunnableFile(programFolder.Path()));
}

} // namespace
