#include "core/shellopen.h"

#include "core/texthelpers.h"
#include "support/programfolder.h"

#include <QDir>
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
        {"programma",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01") +
             QByteArray(64, '\0'),
         true},
        // Trailing dots and blanks do not hide a type from the desktop that drops them.
        {"setup.exe.", "MZ", true},
        {"avvia.desktop.", "x", true},
        {"setup.exe ", "MZ", true},
        {"fattura.pdf.exe. . ", "MZ", true},
        // Launchers, installers, disk images and help files that run code.
        {"app.jnlp", "<jnlp/>", true},
        {"guida.chm", "ITSF", true},
        {"script.ws", "x", true},
        {"app.appref-ms", "x", true},
        {"impostazioni.settingcontent-ms", "x", true},
        {"raccolta.library-ms", "x", true},
        {"pacchetto.msix", "x", true},
        {"pacchetto.appx", "x", true},
        {"disco.iso", "x", true},
        {"disco.img", "x", true},
        {"disco.vhd", "x", true},
        {"pagina.xbap", "x", true},
        {"sito.website", "x", true},
        {"app.flatpakref", "x", true},
        {"trasforma.mst", "x", true},
        {"aiuto.hlp", "x", true},
        {"comandi.tcl", "x", true},
        // Scripts, packages, add-ins and macro documents, whatever the case of their name.
        {"modulo.vb", "x", true},
        {"componente.SCT", "x", true},
        {"componente.wsc", "x", true},
        {"aggiunta.xll", "x", true},
        {"formato.ps1xml", "x", true},
        {"dati.Psd1", "x", true},
        {"console.psc1", "x", true},
        {"archivio.cab", "MSCF", true},
        {"pacchetto.appxbundle", "x", true},
        {"pacchetto.MSIXBUNDLE", "x", true},
        {"lettera.docm", "PK", true},
        {"conti.xlsm", "PK", true},
        {"aggiunta.xlam", "PK", true},
        {"programma.pyz", "PK", true},
        {"modulo.pyc", "x", true},
        {"setup.exe::$DATA", "x", true},
        {"SETUP.EXE::$data", "x", true},
        // An interpreter line or a program header makes a script or a program of any name.
        {"leggimi.txt", "#!/usr/bin/python3\nprint(1)\n", true},
        // "MZ" with no program signature where its header offset points is no program; the
        // signature counts wherever in the file the offset points.
        {"relazione.doc", "MZ\x90\0", false},
        {"dati.bak",
         "MZ" + QByteArray(0x3A, '\0') + QByteArray("\0\x50\0\0", 4) + QByteArray(0x5000 - 0x40, '\0') + "PE" +
             QByteArray(2, '\0'),
         true},
        {"nota.txt", "testo", false},
        {"nota.txt.", "testo", false},
        {"relazione.pdf", "%PDF-1.4\n", false},
        {"computo.c6d", "dati", false},
    };
    for (const auto& c : cases) {
        const QString path = programFolder.WriteFile(QString::fromLatin1(c.name), c.content);
        EXPECT_EQ(IsRunnableFile(path), c.runnable) << c.name;
    }
    // The execute bit alone makes no program of a named document; a folder is never a program.
    QFile marked(programFolder.WriteFile("dati.txt", "testo"));
    marked.setPermissions(marked.permissions() | QFile::ExeOwner);
    EXPECT_FALSE(IsRunnableFile(marked.fileName()));
    EXPECT_FALSE(IsRunnableFile(programFolder.Path()));
}

TEST_F(RunnableFileTest, TheFileJudgedIsTheOneTheShellOpens)
{
    QFile program(programFolder.WriteFile("Strumento", "echo ciao\n"));
    program.setPermissions(program.permissions() | QFile::ExeOwner);
    programFolder.WriteFile("Avvia.SH", "echo ciao\n");
    programFolder.WriteFile("Nota.txt", "testo");
    QFile::link(program.fileName(), programFolder.FilePath("innocuo.pdf"));
    const struct
    {
        const char* asked;
        const char* opened;
        bool runnable;
    } cases[] = {
        {"strumento", "Strumento", true},     {"STRUMENTO", "Strumento", true},
        {"avvia.sh", "Avvia.SH", true},       {"sotto\\..\\avvia.sh", "Avvia.SH", true},
        {"innocuo.pdf", "innocuo.pdf", true}, {"NOTA.TXT", "Nota.txt", false},
    };
    for (const auto& c : cases) {
        const QString asked = programFolder.Path() + QString::fromLatin1(c.asked);
        EXPECT_EQ(ShellTargetPath(asked), programFolder.FilePath(QString::fromLatin1(c.opened))) << c.asked;
        EXPECT_EQ(IsRunnableFile(asked), c.runnable) << c.asked;
    }
}

TEST_F(RunnableFileTest, RelativeLinksAreReadAgainstTheDocumentsFolder)
{
    const struct
    {
        const char* link;
        const char* folder;
        QString expected;
    } cases[] = {
        {"file:allegati/foto.jpg", "/dati/lavori", "/dati/lavori/allegati/foto.jpg"},
        {"file:../altro.pdf", "/dati/lavori", "/dati/altro.pdf"},
        {"file:///srv/doc/relazione.pdf", "/dati/lavori", "/srv/doc/relazione.pdf"},
        {"file:/srv/doc/relazione.pdf", "/dati/lavori", "/srv/doc/relazione.pdf"},
        {"https://esempio.it/a.pdf", "/dati/lavori", QString()},
        {"mailto:a@b.it", "/dati/lavori", QString()},
        // A document never saved has the program folder.
        {"file:foto.jpg", "", ProgramFolder() + "foto.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkedLocalFile(c.link, c.folder), QDir::cleanPath(c.expected)) << c.link;
}

} // namespace
