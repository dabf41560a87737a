#include "core/outputfiles.h"

#include "core/texthelpers.h"
#include "platform/winfs.h"
#include "support/programfolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A folder of a user's work beside the program folder's own files.
class OutputFilesTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        for (const char* name : {"Lavoro.c6d", "Lavoro.L6d", "Ponte.c6d", "Listino.e7p", "Casa.csc", "Casa.312",
                                 "Nota.cap", "Nota.all", "Copertina.mco", "Modello.mca", "Modello.mal", "Grafico.das",
                                 "Gantt.dac", "orfano.L6t", "Lavoroc6d.old", "vecchio.txt", "Mio.fpe", "copia.dat"})
            programFolder.WriteFile(QStringLiteral("lavori/") + name, "dati");
        for (const char* name : {"vemopsys.dat", "altro.dat", "Finestra.pos"})
            programFolder.WriteFile(name, "dati");
    }
    QString Work(const QString& name) const { return programFolder.FilePath(QStringLiteral("lavori/") + name); }
    void Link(const QString& target, const QString& name) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(Work(name)).constData()), 0);
    }
};

} // namespace

// Whatever the name, the refusal says which of the program's files the file is or would become, and a
// new name is refused only where it would become one.
TEST_F(OutputFilesTest, RefusesWhatIsOrWouldBecomeOneOfTheProgramsFiles)
{
    const struct
    {
        const char* name; // in the work folder; "/" first: in the program folder
        const char* refusal;
    } cases[] = {
        // The documents and models of the document editor, the chart copies, the documents, whatever the case.
        {"Nota.cap", "è un file del programma (un capitolato) e non viene sostituito"},
        {"NOTA.ALL", "è un file del programma (un allegato)"},
        {"Copertina.mco", "(un modello di copertina)"},
        {"Modello.mca", "(un modello di capitolato)"},
        {"Modello.mal", "(un modello di allegato)"},
        {"Grafico.das", "(la copia di un grafico)"},
        {"Gantt.dac", "(la copia di un diagramma di Gantt)"},
        {"lavoro.C6D", "(un computo metrico)"},
        {"Casa.312", "(una scheda mensile di Casa.csc)"},
        {"orfano.L6t", "è un file del programma (i dati dei lavori di un computo o di un libretto)"},
        {"Lavoroc6d.old", "(la copia di sicurezza di Lavoro.c6d)"},
        {"Mio.fpe", "(i parametri di un'esportazione)"},
        // New names of a document's kind, and of a companion beside the document that would read it.
        {"nuovo.cap", "diventerebbe un file del programma (un capitolato): scegliere un altro nome"},
        {"Ponte.L6t", "diventerebbe un file del programma (i dati dei lavori di Ponte.c6d)"},
        {"Listino.cat", "(le categorie di Listino.e7p)"},
        {"Lavoro1032024.L6e", "(una lista quindicinale di Lavoro.L6d)"},
        {"Casa.S13", "(i saldi di un anno di Casa.csc)"},
        {"Pontec6d.old", "(la copia di sicurezza di Ponte.c6d)"},
        // New names beside nothing that would read them, and files of no kind of the program.
        {"catalogo.cat", nullptr},
        {"misure.L6t", nullptr},
        {"Altro.312", nullptr},
        {"Lavoro.L6e", nullptr},
        {"nessunoc6d.old", nullptr},
        {"vecchio.txt", nullptr},
        {"dati.csv", nullptr},
        {"copia.dat", nullptr},
        // The program folder's own files.
        {"/vemopsys.dat", "è un file del programma (un file di lavoro del programma)"},
        {"/UltimaSL.dat", "diventerebbe un file del programma (un file di lavoro del programma)"},
        {"/altro.dat", "è un file del programma (un file di lavoro del programma)"},
        {"/Colori04.dat", "diventerebbe un file del programma (una combinazione di colori)"},
        {"/Finestra.pos", "(la posizione di una finestra)"},
        {"/Stampa.~04", "(una configurazione memorizzata)"},
        {"/nuovo.dat", nullptr},
        {"/Nuova.pos", nullptr},
        {"/uscita.txt", nullptr},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString path = name.startsWith('/') ? programFolder.FilePath(name.mid(1)) : Work(name);
        const QString refusal = OwnFileRefusal(path);
        if (!c.refusal) {
            EXPECT_TRUE(refusal.isEmpty()) << c.name << ": " << refusal.toStdString();
            continue;
        }
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("Il file ") + ResolveCaseInsensitive(path)))
            << c.name << ": " << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << c.name << ": " << refusal.toStdString();
    }
    // The caller's own kind is no refusal: the export writes its parameter files.
    EXPECT_TRUE(OwnFileRefusal(Work("Mio.fpe"), "fpe").isEmpty());
    EXPECT_FALSE(OwnFileRefusal(Work("Lavoro.c6d"), "fpe").isEmpty());
}

// A symbolic link is judged by the file it leads to, which is the one a write replaces.
TEST_F(OutputFilesTest, ALinkIsJudgedByTheFileItLeadsTo)
{
    Link(Work("Lavoro.c6d"), "collegato.txt");
    Link(Work("collegato.txt"), "catena.txt");
    Link(Work("vecchio.txt"), "testo.txt");
    Link(Work("nuovo.c6d"), "verso.txt");
    Link("giro.txt", "giro.txt");
    EXPECT_EQ(OwnFileRefusal(Work("collegato.txt")),
              "Il file " + Work("collegato.txt") + " porta a " + Work("Lavoro.c6d") +
                  ", un file del programma (un computo metrico), che non viene sostituito: scegliere un altro nome");
    EXPECT_TRUE(OwnFileRefusal(Work("catena.txt")).contains(" porta a " + Work("Lavoro.c6d") + ", un file del"));
    EXPECT_EQ(OwnFileRefusal(Work("verso.txt")), "Il file " + Work("verso.txt") + " porta a " + Work("nuovo.c6d") +
                                                     ", che diventerebbe un file del programma (un computo "
                                                     "metrico): scegliere un altro nome");
    EXPECT_TRUE(OwnFileRefusal(Work("testo.txt")).isEmpty());
    // A link without end is no file to write: its writer says so.
    EXPECT_TRUE(OwnFileRefusal(Work("giro.txt")).isEmpty());
}
