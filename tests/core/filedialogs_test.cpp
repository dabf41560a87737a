#include "core/filedialogs.h"

#include "core/globaldata.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "support/programfolder.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class FileDialogsTest : public ProgramFolderTest
{
protected:
    void TearDown() override
    {
        WorkingFolderMode = 3;
        WorkingFolder = QStringLiteral(".Lavori");
    }
};

TEST_F(FileDialogsTest, FiltersBecomeQtFilters)
{
    EXPECT_EQ(QtFileFilters(QStringLiteral("Computo Metrico|*.c6d")), QStringList({"Computo Metrico (*.c6d)"}));
    EXPECT_EQ(QtFileFilters(QStringLiteral("Documenti|*.c6d;*.L6d|Tutti i file|*.*")),
              QStringList({"Documenti (*.c6d *.L6d)", "Tutti i file (*.*)"}));
    EXPECT_EQ(QtFileFilters(QString()), QStringList());
    EXPECT_EQ(FilterPatterns(QStringLiteral("A|*.a|B|*.b; *.c")), QStringList({"*.a", "*.b", "*.c"}));
}

TEST_F(FileDialogsTest, ExtensionsMatchWhateverTheirCase)
{
    const QString filter = QStringLiteral("Libretto delle Misure|*.L6d");
    EXPECT_TRUE(MatchesFileFilter(QStringLiteral("casa.L6d"), filter));
    EXPECT_TRUE(MatchesFileFilter(QStringLiteral("/lavori/CASA.L6D"), filter));
    EXPECT_TRUE(MatchesFileFilter(QStringLiteral("C:\\lavori\\casa.l6d"), filter));
    EXPECT_FALSE(MatchesFileFilter(QStringLiteral("casa.c6d"), filter));
    EXPECT_FALSE(MatchesFileFilter(QStringLiteral("casa.L6d.bak"), filter));
    EXPECT_TRUE(MatchesFileFilter(QStringLiteral("LEGGIMI"), QStringLiteral("Tutti|*.*")));
    EXPECT_TRUE(MatchesFileFilter(QStringLiteral("x.y"), QString()));
}

TEST_F(FileDialogsTest, PrepareSetsTheStartingFolderAndCutsTheName)
{
    WorkingFolderMode = 3;
    FileDialogSettings dialog;
    dialog.FileName = QStringLiteral("/old/place/casa.c6d");
    PrepareOpenDialog(dialog, QStringLiteral("/doc/"));
    EXPECT_EQ(dialog.FileName, QStringLiteral("casa.c6d"));
    EXPECT_EQ(dialog.InitialDir, ProgramFolder() + "Lavori");

    WorkingFolderMode = 1;
    FileDialogSettings keep;
    keep.FileName = QStringLiteral("casa.c6d");
    PrepareSaveDialog(keep, QStringLiteral("/doc/"));
    EXPECT_EQ(keep.FileName, QStringLiteral("casa.c6d"));
    EXPECT_EQ(keep.InitialDir, QString());

    WorkingFolderMode = 2;
    FileDialogSettings document;
    document.FileName = QStringLiteral("C:\\vecchio\\casa.c6d");
    PrepareSaveDialog(document, QStringLiteral("/doc/"));
    EXPECT_EQ(document.FileName, QStringLiteral("casa.c6d"));
    EXPECT_EQ(document.InitialDir, QStringLiteral("/doc/"));
}

TEST_F(FileDialogsTest, ScriptedDialogsTakeTheQueuedName)
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Computo da aprire");
    dialog.Filter = QStringLiteral("Computo Metrico|*.c6d");
    dialog.FileName = QStringLiteral("proposto");
    EXPECT_FALSE(ExecuteOpenDialog(dialog)); // nothing queued: cancelled
    EXPECT_EQ(dialog.FileName, QStringLiteral("proposto"));
    DialogHook::QueueFileName(QString());
    EXPECT_FALSE(ExecuteOpenDialog(dialog));
    DialogHook::QueueFileName(QStringLiteral("/lavori/casa.C6D"));
    ASSERT_TRUE(ExecuteOpenDialog(dialog));
    EXPECT_EQ(dialog.FileName, QStringLiteral("/lavori/casa.C6D"));
    ASSERT_EQ(DialogHook::Messages().size(), 3);
    EXPECT_EQ(DialogHook::Messages().first().kind, QStringLiteral("opendialog"));
    EXPECT_EQ(DialogHook::Messages().first().caption, QStringLiteral("Computo da aprire"));

    FileDialogSettings save;
    save.DefaultExt = QStringLiteral("pdf");
    DialogHook::QueueFileName(QStringLiteral("/out/stampa"));
    ASSERT_TRUE(ExecuteSaveDialog(save));
    EXPECT_EQ(save.FileName, QStringLiteral("/out/stampa.pdf"));
    DialogHook::QueueFileName(QStringLiteral("/out/stampa.PDF"));
    ASSERT_TRUE(ExecuteSaveDialog(save));
    EXPECT_EQ(save.FileName, QStringLiteral("/out/stampa.PDF"));
}

// What a name typed into a dialog stands for: the default extension goes to every name that does not
// end with one of the filter's, so a dot typed in a name stays part of it.
TEST_F(FileDialogsTest, ATypedNameKeepsItsDotsAndGetsTheKindsExtension)
{
    const QString bill = QStringLiteral("Computo Metrico|*.c6d");
    const QString pictures = QStringLiteral("All (*.jpg;*.bmp)|*.jpg;*.bmp|Bitmaps (*.bmp)|*.bmp");
    const QString text = QStringLiteral("File testo *.txt|*.txt|Tutti i file *.*|*.*");
    const struct
    {
        const char* typed;
        const char* defaultExt;
        const QString& filter;
        const char* file;
    } cases[] = {
        {"/lavori/Lavoro", "c6d", bill, "/lavori/Lavoro.c6d"},
        {"/lavori/Lavoro.2024", "c6d", bill, "/lavori/Lavoro.2024.c6d"},
        {"/lavori/Lavoro.c6d", "c6d", bill, "/lavori/Lavoro.c6d"},
        {"/lavori/Lavoro.C6D", "c6d", bill, "/lavori/Lavoro.C6D"},
        {"/lavori/Lavoro.L6d", "c6d", bill, "/lavori/Lavoro.L6d.c6d"},
        {"/la.vori/Lavoro", "c6d", bill, "/la.vori/Lavoro.c6d"},
        {"/foto/pianta.JPG", "bmp", pictures, "/foto/pianta.JPG"},
        {"/foto/pianta.2024", "bmp", pictures, "/foto/pianta.2024.bmp"},
        {"/dati/uscita", "txt", text, "/dati/uscita.txt"},
        {"/dati/uscita.2024", "txt", text, "/dati/uscita.2024"},
        {"/dati/uscita.2024", "", text, "/dati/uscita.2024"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedFileName(QString::fromLatin1(c.typed), QString::fromLatin1(c.defaultExt), c.filter),
                  QString::fromLatin1(c.file))
            << c.typed;

    FileDialogSettings save;
    save.Filter = bill;
    save.DefaultExt = QStringLiteral("c6d");
    DialogHook::QueueFileName(QStringLiteral("/lavori/Lavoro.2024"));
    ASSERT_TRUE(ExecuteSaveDialog(save));
    EXPECT_EQ(save.FileName, QStringLiteral("/lavori/Lavoro.2024.c6d"));
}

// What a name typed into a dialog that opens a file stands for: a file of that very name, whatever its extension,
// found whatever its case; the kind's extension only for a name no file has.
TEST_F(FileDialogsTest, AnOpenedNameIsTheFileOfThatNameWhenThereIsOne)
{
    const QString folder = programFolder.Path();
    for (const char* name : {"logo.png", "LOGO2.JPG", "tabella.tab", "Lavoro.2024", "pianta.bmp"})
        programFolder.WriteFile(QString::fromLatin1(name), "x");
    const QString bitmaps = QStringLiteral("File BitMap|*.bmp");
    const QString tables = QStringLiteral("File tabella |*.tab");
    const struct
    {
        const char* typed;
        const char* defaultExt;
        const QString& filter;
        const char* file;
    } cases[] = {
        {"logo.png", "bmp", bitmaps, "logo.png"},       // a picture of another format the window reads
        {"logo2.jpg", "bmp", bitmaps, "LOGO2.JPG"},     // as the disk spells it
        {"pianta", "bmp", bitmaps, "pianta.bmp"},       // no file "pianta": the kind's extension
        {"PIANTA", "bmp", bitmaps, "pianta.bmp"},       // and the file found whatever its case
        {"nuova.png", "bmp", bitmaps, "nuova.png.bmp"}, // no such file: the kind's extension
        {"tabella", "tab", tables, "tabella.tab"},
        {"Lavoro.2024", "tab", tables, "Lavoro.2024"},
        {"Lavoro.2025", "tab", tables, "Lavoro.2025.tab"},
        {"tabella.tab", "", tables, "tabella.tab"},
        {"assente", "", tables, "assente"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenedFileName(folder + c.typed, QString::fromLatin1(c.defaultExt), c.filter), folder + c.file)
            << c.typed;

    // The open dialog gives that name; the save dialog keeps its own rule.
    FileDialogSettings open;
    open.Filter = bitmaps;
    open.DefaultExt = QStringLiteral("bmp");
    DialogHook::QueueFileName(folder + "logo.png");
    ASSERT_TRUE(ExecuteOpenDialog(open));
    EXPECT_EQ(open.FileName, folder + "logo.png");
    FileDialogSettings save = open;
    DialogHook::QueueFileName(folder + "logo.png");
    ASSERT_TRUE(ExecuteSaveDialog(save));
    EXPECT_EQ(save.FileName, folder + "logo.png.bmp");
}

// A name that cannot name a new file is refused with the rule, in every dialog that makes one: a save, and an open
// that takes a name not there yet. An existing file of such a name still opens.
TEST_F(FileDialogsTest, ANameOfDotsOrEndingInADotOrASpaceMakesNoFile)
{
    const QString folder = programFolder.Path();
    programFolder.WriteFile(QStringLiteral(".nascosto"), "x");
    const QString rule = QStringLiteral("Un nome di file non può essere fatto di soli punti né cominciare con un "
                                        "punto, e non può finire con un punto o con uno spazio.");
    const struct
    {
        const char* typed;
        bool refused;
    } cases[] = {
        {".c6d", true},        {"..", true},          {".", true},       {".nascosto", true},
        {"Nuovo.", true},      {"Nuovo ", true},      {"Nuovo..", true}, {"Nuovo", false},
        {"Nuovo.2024", false}, {"Nuovo .c6d", false}, {"N.c6d", false},  {" Nuovo", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = folder + QString::fromLatin1(c.typed);
        EXPECT_EQ(!FileNameRule(typed).isEmpty(), c.refused);
        for (const bool save : {true, false}) {
            DialogHook::Reset();
            FileDialogSettings dialog;
            dialog.Filter = QStringLiteral("Computo Metrico|*.c6d");
            dialog.DefaultExt = QStringLiteral("c6d");
            dialog.AllowNewFile = true;
            DialogHook::QueueFileName(typed);
            const bool chosen = save ? ExecuteSaveDialog(dialog) : ExecuteOpenDialog(dialog);
            const bool existingOpened = !save && QString::fromLatin1(c.typed) == QLatin1String(".nascosto");
            EXPECT_EQ(chosen, !c.refused || existingOpened) << (save ? "save" : "open");
            if (c.refused && !existingOpened) {
                ASSERT_EQ(DialogHook::MessageTexts().size(), 2);
                EXPECT_EQ(DialogHook::MessageTexts().last(),
                          QStringLiteral("Errore: Nome non valido: \"") + QFileInfo(typed).fileName() + "\". " + rule);
            }
        }
    }
}

// A document window never takes a file of another kind of document as its own, opened or saved.
TEST_F(FileDialogsTest, ADocumentDialogRefusesANameOfAnotherKindOfDocument)
{
    const QString folder = programFolder.Path();
    programFolder.WriteFile(QStringLiteral("Prezzi.L6d"), "x");
    const QString bill = QStringLiteral("Computo Metrico|*.c6d");
    const QString book = QStringLiteral("Libretto delle Misure|*.L6d");
    const QString rebar = QStringLiteral("Libretto dei Ferri|*.LdF");
    const struct
    {
        const char* typed;
        const QString& filter;
        const char* kinds; // empty when the name is taken
    } cases[] = {
        {"Prezzi.L6d", bill, "un libretto delle misure, non di un computo metrico"},
        {"Prezzi.l6D", bill, "un libretto delle misure, non di un computo metrico"},
        {"Lavoro.c6d", book, "un computo metrico, non di un libretto delle misure"},
        {"Lavoro.c6d", rebar, "un computo metrico, non di un libretto dei ferri"},
        {"Ferri.LdF", bill, "un libretto dei ferri, non di un computo metrico"},
        {"Fasi.CrP", book, "un cronoprogramma, non di un libretto delle misure"},
        {"Prezzi.e7p", bill, "un elenco prezzi, non di un computo metrico"},
        {"Lavoro.c6d", bill, ""},
        {"Lavoro.2024", bill, ""},
        {"Lavoro", rebar, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.filter.toStdString());
        for (const bool save : {false, true}) {
            DialogHook::Reset();
            FileDialogSettings dialog;
            dialog.Filter = c.filter;
            dialog.AllowNewFile = true;
            dialog.OpensDocument = true;
            dialog.FileName = QStringLiteral("proposto");
            DialogHook::QueueFileName(folder + c.typed);
            const bool chosen = save ? ExecuteSaveDialog(dialog) : ExecuteOpenDialog(dialog);
            if (*c.kinds == 0) {
                EXPECT_TRUE(chosen);
                EXPECT_EQ(DialogHook::MessageTexts().size(), 1);
                continue;
            }
            EXPECT_FALSE(chosen);
            EXPECT_EQ(dialog.FileName, QStringLiteral("proposto"));
            EXPECT_EQ(DialogHook::MessageTexts().last(),
                      QStringLiteral("Errore: \"%1\" è il nome di %2: nulla è stato %3")
                          .arg(QString::fromLatin1(c.typed), QString::fromUtf8(c.kinds),
                               save ? QStringLiteral("salvato. Scegliere un altro nome.")
                                    : QStringLiteral("aperto. Si apre con il comando del suo tipo di documento.")));
        }
    }
}

// In a document window a name stands for a document of the window's kind, its extension added when the dialog names
// none: the document there of that name, found whatever the case of its letters, opens though the name alone would
// be another kind's or break the rules for new names; those rules hold for a name no document has. A box typed into
// takes a name the same way, a name without a folder lying in the folder the window means.
TEST_F(FileDialogsTest, ANameWhoseDocumentIsThereIsThatDocument)
{
    const QString folder = programFolder.Path();
    for (const char* name : {"Prezzi.L6d", "Prezzi.L6d.c6d", "Ponte.csc.c6d", "Misure.c6d.L6d", "Nuovo .c6d",
                             ".nascosto.c6d", "Fine..c6d", "Lavoro.c6d"})
        programFolder.WriteFile(QString::fromLatin1(name), "x");
    const QString bill = QStringLiteral("Computo Metrico|*.c6d");
    const QString book = QStringLiteral("Libretto delle Misure|*.L6d");
    const struct
    {
        const char* typed;
        const QString& filter;
        const char* file;    // the file the name stands for, or null when it is refused
        const char* refusal; // the start of the refusal after "Errore: "
    } cases[] = {
        {"Prezzi.L6d", bill, "Prezzi.L6d.c6d", nullptr},
        {"Ponte.csc", bill, "Ponte.csc.c6d", nullptr},
        {"Misure.c6d", book, "Misure.c6d.L6d", nullptr},
        {"Nuovo ", bill, "Nuovo .c6d", nullptr},
        {".nascosto", bill, ".nascosto.c6d", nullptr},
        {"Fine.", bill, "Fine..c6d", nullptr},
        {"LAVORO", bill, "Lavoro.c6d", nullptr},
        {"lavoro.C6D", bill, "Lavoro.c6d", nullptr},
        {"Nuovo", bill, "Nuovo.c6d", nullptr},
        {"Lavoro.2024", bill, "Lavoro.2024.c6d", nullptr},
        {"Altro.L6d", bill, nullptr, "\"Altro.L6d\" è il nome di un libretto delle misure"},
        {"PREZZI", book, "Prezzi.L6d", nullptr},
        {"Lavoro.c6d", book, nullptr, "\"Lavoro.c6d\" è il nome di un computo metrico, non di"}, // no such book
        {"Altro ", bill, nullptr, "Nome non valido: \"Altro \""},
        {".altro", book, nullptr, "Nome non valido: \".altro\""},
        {"", bill, nullptr, "Nome non valido: "}, // the folder alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.filter.toStdString());
        // The open dialog of a document window that names no default extension, as the bill's and the book's.
        DialogHook::Reset();
        FileDialogSettings dialog;
        dialog.Filter = c.filter;
        dialog.OpensDocument = true;
        dialog.AllowNewFile = true;
        dialog.FileName = QStringLiteral("proposto");
        DialogHook::QueueFileName(folder + c.typed);
        const bool chosen = ExecuteOpenDialog(dialog);
        EXPECT_EQ(chosen, c.file != nullptr);
        EXPECT_EQ(dialog.FileName, c.file ? folder + c.file : QStringLiteral("proposto"));
        if (c.refusal) {
            ASSERT_EQ(DialogHook::MessageTexts().size(), 2);
            EXPECT_TRUE(DialogHook::MessageTexts().last().startsWith("Errore: " + QString::fromUtf8(c.refusal)))
                << DialogHook::MessageTexts().last().toStdString();
        }
        // A box of the window: the name typed without a folder.
        QString refusal;
        const QString file = TypedDocumentFile(QString::fromLatin1(c.typed), folder, c.filter, false, refusal);
        EXPECT_EQ(file, c.file ? folder + c.file : QString());
        EXPECT_EQ(refusal.isEmpty(), c.file != nullptr);
    }
}

TEST_F(FileDialogsTest, TheRealDialogRunsThroughTheModalHook)
{
    const QString path = programFolder.WriteFile("Casa.C6D", "x");
    FileDialogSettings settings;
    settings.Title = QStringLiteral("Computo da aprire");
    settings.Filter = QStringLiteral("Computo Metrico|*.c6d");
    settings.InitialDir = programFolder.Path();
    DialogHook::SetScripted(false);
    DialogHook::QueueModalAction([path](QDialog* dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(fileDialog, nullptr);
        fileDialog->selectFile(path);
        dialog->accept(); // QFileDialog checks the selection in its own accept
    });
    const bool chosen = ExecuteOpenDialog(settings);
    DialogHook::QueueModalAction([](QDialog* dialog) { dialog->reject(); });
    FileDialogSettings cancelled = settings;
    const bool cancelledChosen = ExecuteOpenDialog(cancelled);
    DialogHook::SetScripted(true);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(QFileInfo(settings.FileName).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    EXPECT_FALSE(cancelledChosen);
    EXPECT_EQ(cancelled.FileName, settings.FileName);
}

TEST_F(FileDialogsTest, TheQtDialogShowsFilesOfEveryCase)
{
    programFolder.WriteFile("upper.C6D", "x");
    programFolder.WriteFile("lower.c6d", "x");
    programFolder.WriteFile("other.txt", "x");
    FileDialogSettings settings;
    settings.Title = QStringLiteral("Computo da aprire");
    settings.Filter = QStringLiteral("Computo Metrico|*.c6d");
    settings.InitialDir = programFolder.Path();
    settings.FileName = QStringLiteral("lower.c6d");
    QFileDialog dialog;
    ApplyFileDialogSettings(dialog, settings);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Computo da aprire"));
    EXPECT_EQ(dialog.nameFilters(), QStringList({"Computo Metrico (*.c6d)"}));
    EXPECT_FALSE(dialog.filter().testFlag(QDir::CaseSensitive));
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(programFolder.Path()).canonicalPath());

    // What the list shows: both documents, whatever the case of their extension, and nothing else.
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    dialog.show();
    QStringList shown;
    const bool loaded = QTest::qWaitFor(
        [&] {
            shown.clear();
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                shown << view->model()->index(row, 0, root).data().toString();
            return shown.size() >= 2;
        },
        60000);
    EXPECT_TRUE(loaded);
    shown.sort();
    EXPECT_EQ(shown, QStringList({"lower.c6d", "upper.C6D"}));
}

} // namespace
