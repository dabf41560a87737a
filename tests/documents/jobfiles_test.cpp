// Which files beside a document are its own: a name in any letter case is the document's, but
// never the file of another document whose name differs only by case; and "Cancella" of a bill or a
// book, which takes with the last document of a job the files of the job, as one change.
#include "documents/jobfiles.h"

#include "app/mainwindow.h"
#include "core/messages.h"
#include "documents/billeditor.h"
#include "documents/bookeditor.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/worksdata.h"
#include "documents/worksdatawindow.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/savecuts.h"
#include "support/startedprogram.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

namespace {

class JobFilesTest : public ProgramFolderTest
{
protected:
    void Files(const QStringList& names)
    {
        for (const QString& name : names)
            programFolder.WriteFile("job/" + name, name.toUtf8());
    }
    QString Folder() const { return programFolder.FilePath("job"); }
    // The name of the file Resolve gives, or "-" for the asked name, which is not there. A single
    // lookup (ResolveJobFile, or ResolvePriceListFile for a list's file) gives the same.
    QString Resolved(const QString& name) const
    {
        const QString path = WrittenAs(name);
        return QFileInfo::exists(Folder() + "/" + path) ? path : QStringLiteral("-");
    }
    // The name Resolve gives, there or not: for a file written anew, the one it takes.
    QString WrittenAs(const QString& name) const
    {
        const QString path = JobFolder(Folder()).Resolve(name);
        EXPECT_EQ(QFileInfo(path).path(), QDir::cleanPath(Folder()));
        const std::optional<JobFileKind> kind = JobFileKindOfName(name);
        const QString single = kind && JobFileKindOf(*kind).OwnList ? ResolvePriceListFile(Folder() + "/" + name)
                                                                    : ResolveJobFile(Folder() + "/" + name);
        EXPECT_EQ(QFileInfo(single).fileName(), QFileInfo(path).fileName()) << name.toStdString();
        return QFileInfo(path).fileName();
    }
    QStringList Lists(const QString& book) const
    {
        QStringList names;
        for (const FortnightFile& list : JobFolder(Folder()).FortnightLists(book))
            names << list.FileName;
        return names;
    }
};

TEST_F(JobFilesTest, ANameInAnyCaseIsTheDocumentsUnlessAnotherDocumentHasIt)
{
    const struct
    {
        const char* name;
        QStringList files;
        QString asked;
        QString found;
    } cases[] = {
        {"the exact name", {"Lavoro.L6d", "Lavoro.L6t"}, "Lavoro.L6t", "Lavoro.L6t"},
        {"the book reached in other case", {"Lavoro.L6d", "Lavoro.L6t"}, "LAVORO.L6t", "Lavoro.L6t"},
        {"the extension in other case", {"lavoro.L6d", "lavoro.l6t"}, "lavoro.L6t", "lavoro.l6t"},
        {"a file left by a book of other case that is gone", {"altro.L6d", "Altro.TbP"}, "altro.TbP", "Altro.TbP"},
        {"two books, each its own staff list", {"altro.L6d", "Altro.L6d", "Altro.TbP"}, "altro.TbP", "-"},
        {"two books, each its own works data", {"altro.L6d", "Altro.L6d", "Altro.L6t"}, "altro.L6t", "-"},
        {"two bills, each its own summary", {"altro.c6d", "Altro.c6d", "Altro.c6t"}, "altro.c6t", "-"},
        // A bill and a book differing by case are one job, as on the system they come from.
        {"a book beside the bill of its job in other case",
         {"altro.L6d", "Altro.c6d", "Altro.TbP"},
         "altro.TbP",
         "Altro.TbP"},
        {"a document's lines in other case", {"altro.L6d"}, "ALTRO.L6d", "altro.L6d"},
        {"nothing of the name", {"Lavoro.L6d"}, "Ponte.L6t", "-"},
        // The works-body table is read by the bill and the book of the name.
        {"the works-body table reached in other case", {"Lavoro.c6d", "Lavoro.TbC"}, "LAVORO.TbC", "Lavoro.TbC"},
        {"two books, each its own works-body table", {"altro.L6d", "Altro.L6d", "altro.TbC"}, "Altro.TbC", "-"},
        {"never the table of the name before a dot",
         {"Ponte.L6d", "Ponte.TbC", "Ponte.2024.L6d"},
         "Ponte.2024.TbC",
         "-"},
        // A document's own list takes its name before the last dot.
        {"a book's own list reached in other case", {"Lavoro.L6d", "Lavoro.k7y"}, "LAVORO.k7y", "Lavoro.k7y"},
        {"a book's list beside another book's of other case",
         {"altro.L6d", "altro.e7p", "Altro.L6d"},
         "Altro.e7p",
         "-"},
        {"a dotted book's list beside another of other case",
         {"altro.L6d", "altro.cat", "Altro.2024.L6d"},
         "Altro.cat",
         "-"},
        {"a list no two documents share", {"altro.L6d", "Altro.tvw"}, "altro.tvw", "Altro.tvw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Folder()).removeRecursively();
        Files(c.files);
        EXPECT_EQ(Resolved(c.asked), c.found);
    }
}

// A file a job writes anew takes the spelling of the files the job already has there, so that one
// job never stands under two spellings; with two documents of one kind under spellings of the name,
// the name as it is asked.
TEST_F(JobFilesTest, AFileWrittenAnewTakesTheSpellingOfTheJobsFiles)
{
    const struct
    {
        const char* name;
        QStringList files;
        QString asked;
        QString written;
    } cases[] = {
        {"the cover of a book reached in other case", {"Lavoro.L6d"}, "LAVORO.cop", "Lavoro.cop"},
        {"a book beside the bill of its job", {"Strada.c6d", "Strada.c6t"}, "STRADA.L6d", "Strada.L6d"},
        {"a fortnightly list of a book reached in other case",
         {"Lavoro.L6d"},
         "lavoro1032024.L6e",
         "Lavoro1032024.L6e"},
        {"the own list of a dotted book", {"Lavoro.2024.L6d"}, "LAVORO.k7y", "Lavoro.k7y"},
        {"no document, but the job's works data", {"Strada.L6t"}, "STRADA.TbP", "Strada.TbP"},
        {"two books of the name", {"altro.L6d", "Altro.L6d"}, "ALTRO.TbP", "ALTRO.TbP"},
        {"nothing of the name", {"Lavoro.L6d"}, "Ponte.L6t", "Ponte.L6t"},
        {"the exact name", {"Lavoro.L6d", "LAVORO.c6d"}, "LAVORO.cop", "LAVORO.cop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Folder()).removeRecursively();
        Files(c.files);
        EXPECT_EQ(WrittenAs(c.asked), c.written);
    }
    QDir(Folder()).removeRecursively();
    Files({"Strada.c6d", "altro.L6d", "Altro.L6d"});
    EXPECT_EQ(JobDocumentPath(Folder() + "/STRADA"), Folder() + "/Strada");
    EXPECT_EQ(JobDocumentPath(Folder() + "/ALTRO"), Folder() + "/ALTRO");
    EXPECT_EQ(JobDocumentPath(Folder() + "/Nuovo"), Folder() + "/Nuovo");
}

TEST_F(JobFilesTest, ABooksFortnightlyListsAreFoundInAnyCaseAndNeverAnotherBooks)
{
    Files({"Lavoro.L6d", "Lavoro1032024.L6e", "LAVORO0032024.L6e", "lavoro1032024.L6E", "Lavoro1x32024.L6e",
           "Lavoro103202.L6e", "Lavoro.bis1032024.L6e", "altro.L6d", "Altro.L6d", "altro1012025.L6e",
           "Altro0012025.L6e", "ALTRO1022025.L6e", "Ponte1122026.L6e"});
    // One list a half month, the exact name first; the others are none of its.
    const QStringList lavoro = {"LAVORO0032024.L6e", "Lavoro1032024.L6e"};
    EXPECT_EQ(Lists("Lavoro"), lavoro);
    EXPECT_EQ(Lists("LAVORO"), lavoro);
    // Two books whose names differ by case: each its own exact lists, and none of another case,
    // which could be either's.
    EXPECT_EQ(Lists("altro"), QStringList({"altro1012025.L6e"}));
    EXPECT_EQ(Lists("Altro"), QStringList({"Altro0012025.L6e"}));
    // A book with no lines file yet takes the lists of its name that no book has.
    EXPECT_EQ(Lists("ponte"), QStringList({"Ponte1122026.L6e"}));

    const JobFolder folder(Folder());
    EXPECT_EQ(folder.DocumentName("LAVORO", JobFileKind::BookLines), "Lavoro");
    EXPECT_EQ(folder.DocumentName("Nuovo", JobFileKind::BookLines), "Nuovo");
    EXPECT_TRUE(folder.HasDocument("lavoro", JobFileKind::BookLines));
    EXPECT_FALSE(folder.HasDocument("lavoro", JobFileKind::BillLines));
}

// What a folder holds, file by file: the bytes of each, or where a link leads.
using FolderState = std::map<QString, QByteArray>;

FolderState StateOf(const QString& folder)
{
    FolderState state;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QFileInfo info(dir.filePath(name));
        state[name] =
            info.isSymLink() ? "-> " + QFile::encodeName(info.symLinkTarget()) : ReadWholeFile(info.filePath());
    }
    return state;
}

// The state less the named files.
FolderState Without(FolderState state, const QStringList& names)
{
    for (const QString& name : names)
        EXPECT_EQ(state.erase(name), 1u) << name.toStdString();
    return state;
}

QByteArray LinesOf(const QString& comment)
{
    MeasurementLineList lines;
    MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
    line.ItemNumber = 1;
    line.ItemCode = QStringLiteral("A.01");
    SetLineComment(line, comment);
    const QByteArray bytes = LineFileBytes(lines.Head, 0, 12, 12, 12, false, QString());
    FreeLineList(lines.Head, lines.Tail);
    return bytes;
}

QByteArray WorksDataOf(const QString& firm)
{
    QTemporaryDir dir;
    WorksDataState data;
    DefaultWorksData(data);
    data.WorksDataFields.Values[QStringLiteral("Editd11")] = firm;
    EXPECT_TRUE(WriteWorksDataFile(dir.filePath("dati"), data));
    return ReadWholeFile(dir.filePath("dati.L6t"));
}

// "Cancella" of the main window's "Computo" and "Contabilità" menus, the name typed into its dialog and
// the question answered through the dialog hook. The documents lie in a folder whose path is longer
// than the 50 characters a question used to show of it.
class JobDeletionTest : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        form_ = Start();
        ASSERT_NE(form_, nullptr);
        ASSERT_TRUE(QDir().mkpath(Folder()));
        ASSERT_GT(Folder().size(), 60);
    }
    QString Folder() const { return folder_.FilePath(QStringLiteral("Lavori del Comune di Roccabianca, anno 2024/")); }
    void Put(const QString& name, const QByteArray& bytes) const
    {
        ASSERT_TRUE(WriteWholeFile(Folder() + name, bytes));
    }
    void Link(const QString& name, const QString& target) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(Folder() + name).constData()), 0);
    }
    FolderState State() const { return StateOf(Folder()); }
    // The command chosen with `typed` in its dialog and `answer` to its question (none: nothing queued).
    void Delete(const char* menu, const QString& typed, std::optional<int> answer)
    {
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(Folder() + typed);
        if (answer)
            DialogHook::QueueAnswer(*answer);
        ChooseFromMenuBar(form_->menuBar(), QString::fromUtf8(menu), QStringLiteral("Cancella"));
        PumpEvents();
        // Nothing asked is left queued for the next command.
        EXPECT_FALSE(DialogHook::TakeFileName().has_value());
        EXPECT_FALSE(DialogHook::TakeAnswer().has_value());
    }
    QString Path(const QString& name) const { return QDir::toNativeSeparators(Folder() + name); }

    TForm1* form_ = nullptr;
};

// A name typed in another case than two documents of the kind that stand under it, neither exactly: no
// rule tells which is meant, so it deletes, opens and selects nothing, and the refusal names both files
// whole. The exact name deletes that document alone, after a question naming its whole path and each
// of its files.
TEST_F(JobDeletionTest, ANameOfTwoDocumentsInOtherCaseIsRefusedAndTheQuestionNamesWholeFiles)
{
    Put("lavori.L6d", LinesOf("lavori"));
    Put("lavori.L6t", WorksDataOf("Impresa Bianchi"));
    Put("lavori.cop", "copertina di lavori");
    Put("Lavori.L6d", LinesOf("Lavori"));
    Put("Lavori.L6t", WorksDataOf("Impresa Rossi"));
    Put("Lavori.cop", "copertina di Lavori");
    Put("Lavori.TbP", "A.01\r\nMario Rossi\r\n");
    Put("strada.c6d", LinesOf("strada"));
    Put("strada.c6t", "riepilogo di strada");
    Put("Strada.c6d", LinesOf("Strada"));
    Put("Strada.c6t", "riepilogo di Strada");
    const FolderState before = State();
    const QString bill = CurrentBillPath;
    const QString book = CurrentBookPath;
    const auto refusal = [&](const QString& typed, const QString& a, const QString& b) {
        return QStringLiteral("Errore: Il nome \"%1\" è di più file, che differiscono solo per maiuscole e minuscole: "
                              "\"%2\", \"%3\". Scrivere il nome esattamente come quello del file voluto.")
            .arg(typed, Path(a), Path(b));
    };
    const struct
    {
        const char* menu;
        const char* item;
        const char* typed;
        QString message;
    } cases[] = {
        {"Contabilità", "Cancella", "LAVORI", refusal("LAVORI.L6d", "Lavori.L6d", "lavori.L6d")},
        {"Computo", "Cancella", "STRADA", refusal("STRADA.c6d", "Strada.c6d", "strada.c6d")},
        {"Contabilità", "Apri e Visualizza", "LAVORI", refusal("LAVORI.L6d", "Lavori.L6d", "lavori.L6d")},
        {"Contabilità", "Seleziona", "lAVORI.L6d", refusal("lAVORI.L6d", "Lavori.L6d", "lavori.L6d")},
        {"Computo", "Apri e Visualizza", "STRADA", refusal("STRADA.c6d", "Strada.c6d", "strada.c6d")},
        {"Computo", "Seleziona", "sTRADA", refusal("sTRADA.c6d", "Strada.c6d", "strada.c6d")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.typed);
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(Folder() + QString::fromLatin1(c.typed));
        ChooseFromMenuBar(form_->menuBar(), QString::fromUtf8(c.menu), QString::fromUtf8(c.item));
        PumpEvents();
        EXPECT_EQ(MessagesShown("error"), QStringList{c.message});
        EXPECT_EQ(State(), before);
        EXPECT_EQ(CurrentBillPath, bill);
        EXPECT_EQ(CurrentBookPath, book);
        EXPECT_TRUE(ModalWindowsShown().isEmpty());
    }

    // The exact name: "No" leaves every byte, "Sì" takes that book's files and no other's.
    for (int answer : {AnswerNo, AnswerYes}) {
        Delete("Contabilità", "Lavori", answer);
        EXPECT_EQ(MessagesShown("question"), QStringList{"Cancellazione Libretto delle Misure \"" + Path("Lavori") +
                                                         "\".\n"
                                                         "Si cancellano i file:\n"
                                                         "  Lavori.L6d (le righe del libretto)\n"
                                                         "  Lavori.L6t (i dati generali dei lavori)\n"
                                                         "  Lavori.TbP (l'elenco del personale)\n"
                                                         "  Lavori.cop (la copertina)\n"
                                                         "Confermi cancellazione?"});
        EXPECT_EQ(State(), answer == AnswerNo
                               ? before
                               : Without(before, {"Lavori.L6d", "Lavori.L6t", "Lavori.TbP", "Lavori.cop"}));
    }
    Delete("Computo", "strada", AnswerYes);
    EXPECT_EQ(MessagesShown("question"), QStringList{"Cancellazione Computo Metrico \"" + Path("strada") +
                                                     "\".\n"
                                                     "Si cancellano i file:\n"
                                                     "  strada.c6d (le righe del computo)\n"
                                                     "  strada.c6t (il riepilogo del computo)\n"
                                                     "Confermi cancellazione?"});
    EXPECT_EQ(State(),
              Without(before, {"Lavori.L6d", "Lavori.L6t", "Lavori.TbP", "Lavori.cop", "strada.c6d", "strada.c6t"}));
}

// A file of the name that is a link to nothing, or to itself, is that link: the deletion takes the link
// and never the file of the other book whose name differs by case. Several pairs of names, so that the
// order in which the folder lists them does not hide a swap.
TEST_F(JobDeletionTest, ALinkOfTheNameIsDeletedAsALinkNeverAnotherDocumentsFile)
{
    const struct
    {
        const char* own;
        const char* other;
    } names[] = {{"lavori", "Lavori"}, {"ponte", "PONTE"}, {"strada", "Strada"}, {"casa", "CASA"}, {"via", "Via"}};
    for (bool toItself : {false, true}) {
        for (const auto& n : names) {
            const QString own = QString::fromLatin1(n.own);
            const QString other = QString::fromLatin1(n.other);
            SCOPED_TRACE(own.toStdString() + (toItself ? ", a link to itself" : ", a link to nothing"));
            Put(own + ".L6d", LinesOf(own));
            Put(other + ".L6d", LinesOf(other));
            Put(other + ".L6t", WorksDataOf("Impresa " + other));
            Link(own + ".L6t", toItself ? own + ".L6t" : Folder() + "manca/" + own + ".L6t");
            const FolderState before = State();
            Delete("Contabilità", own, AnswerYes);
            EXPECT_EQ(MessagesShown("question"),
                      QStringList{QStringLiteral("Cancellazione Libretto delle Misure \"%1\".\n"
                                                 "Si cancellano i file:\n"
                                                 "  %2.L6d (le righe del libretto)\n"
                                                 "  %2.L6t (i dati generali dei lavori)\n"
                                                 "Confermi cancellazione?")
                                      .arg(Path(own), own)});
            EXPECT_EQ(State(), Without(before, {own + ".L6d", own + ".L6t"}));
            Delete("Contabilità", other, AnswerYes);
            EXPECT_EQ(State(), FolderState());
        }
    }
}

// A job of a bill and a book: deleting one of them takes its own files and leaves what the other reads;
// deleting the last takes the job's files too (works data, staff list, fortnightly lists, cover and the
// backups), each named by the question, so a new document of the name starts from nothing of the
// deleted job. The job's own price list stays, in either order; "No" leaves every byte.
TEST_F(JobDeletionTest, TheLastDocumentOfAJobTakesTheJobsFilesAlong)
{
    const QString lavoro = Path("Lavoro");
    const QString staying = "Confermi cancellazione?";
    const QString bookFirst = "Cancellazione Libretto delle Misure \"" + lavoro +
                              "\".\n"
                              "Si cancellano i file:\n"
                              "  Lavoro.L6d (le righe del libretto)\n"
                              "  LavoroL6d.old (la copia di riserva di Lavoro.L6d)\n"
                              "Restano, perché li legge anche il computo metrico \"" +
                              lavoro +
                              "\":\n"
                              "  Lavoro.L6t (i dati generali dei lavori)\n"
                              "  Lavoro.TbP (l'elenco del personale)\n"
                              "  Lavoro0032024.L6e (la lista quindicinale)\n"
                              "  Lavoro1032024.L6e (la lista quindicinale)\n"
                              "  Lavoro.cop (la copertina)\n"
                              "Confermi cancellazione?";
    const QString billLast = "Cancellazione Computo Metrico \"" + lavoro +
                             "\".\n"
                             "Si cancellano i file:\n"
                             "  Lavoro.c6d (le righe del computo)\n"
                             "  Lavoroc6d.old (la copia di riserva di Lavoro.c6d)\n"
                             "  Lavoro.c6t (il riepilogo del computo)\n"
                             "  Lavoro.L6t (i dati generali dei lavori)\n"
                             "  LavoroL6t.old (la copia di riserva di Lavoro.L6t)\n"
                             "  Lavoro.TbP (l'elenco del personale)\n"
                             "  Lavoro0032024.L6e (la lista quindicinale)\n"
                             "  Lavoro1032024.L6e (la lista quindicinale)\n"
                             "  Lavoro1032024L6e.old (la copia di riserva di Lavoro1032024.L6e)\n"
                             "  Lavoro.cop (la copertina)\n"
                             "Confermi cancellazione?";
    const QString billFirst = "Cancellazione Computo Metrico \"" + lavoro +
                              "\".\n"
                              "Si cancellano i file:\n"
                              "  Lavoro.c6d (le righe del computo)\n"
                              "  Lavoroc6d.old (la copia di riserva di Lavoro.c6d)\n"
                              "  Lavoro.c6t (il riepilogo del computo)\n"
                              "Restano, perché li legge anche il libretto delle misure \"" +
                              lavoro +
                              "\":\n"
                              "  Lavoro.L6t (i dati generali dei lavori)\n"
                              "  Lavoro.cop (la copertina)\n"
                              "Confermi cancellazione?";
    const QString bookLast = "Cancellazione Libretto delle Misure \"" + lavoro +
                             "\".\n"
                             "Si cancellano i file:\n"
                             "  Lavoro.L6d (le righe del libretto)\n"
                             "  LavoroL6d.old (la copia di riserva di Lavoro.L6d)\n"
                             "  Lavoro.L6t (i dati generali dei lavori)\n"
                             "  LavoroL6t.old (la copia di riserva di Lavoro.L6t)\n"
                             "  Lavoro.TbP (l'elenco del personale)\n"
                             "  Lavoro0032024.L6e (la lista quindicinale)\n"
                             "  Lavoro1032024.L6e (la lista quindicinale)\n"
                             "  Lavoro1032024L6e.old (la copia di riserva di Lavoro1032024.L6e)\n"
                             "  Lavoro.cop (la copertina)\n"
                             "Confermi cancellazione?";
    const QStringList book = {"Lavoro.L6d", "LavoroL6d.old"};
    const QStringList bill = {"Lavoro.c6d", "Lavoroc6d.old", "Lavoro.c6t"};
    const QStringList job = {"Lavoro.L6t",        "LavoroL6t.old",        "Lavoro.TbP", "Lavoro0032024.L6e",
                             "Lavoro1032024.L6e", "Lavoro1032024L6e.old", "Lavoro.cop"};
    const struct
    {
        const char* order;
        const char* firstMenu;
        QString firstQuestion;
        QStringList firstGone;
        const char* lastMenu;
        QString lastQuestion;
    } orders[] = {
        {"the book, then the bill", "Contabilità", bookFirst, book, "Computo", billLast},
        {"the bill, then the book", "Computo", billFirst, bill, "Contabilità", bookLast},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(o.order);
        QDir(Folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Folder()));
        Put("Lavoro.c6d", LinesOf("computo"));
        Put("Lavoroc6d.old", LinesOf("computo di prima"));
        Put("Lavoro.c6t", "riepilogo");
        Put("Lavoro.L6d", LinesOf("libretto"));
        Put("LavoroL6d.old", LinesOf("libretto di prima"));
        Put("Lavoro.L6t", WorksDataOf("Impresa Rossi"));
        Put("LavoroL6t.old", WorksDataOf("Impresa Rossi e figli"));
        Put("Lavoro.cop", "copertina");
        Put("Lavoro.TbP", "A.01\r\nMario Rossi\r\n");
        Put("Lavoro1032024.L6e", "lista di marzo");
        Put("Lavoro1032024L6e.old", "lista di marzo, prima");
        Put("Lavoro0032024.L6e", "seconda lista di marzo");
        for (const char* list : {"Lavoro.e7p", "Lavoro.k7y", "Lavoro.d7s", "Lavoro.cat"})
            Put(QString::fromLatin1(list), QByteArray("elenco ") + list);
        Put("Ponte.L6d", LinesOf("ponte"));
        Put("Ponte.L6t", WorksDataOf("Impresa Verdi"));
        const FolderState before = State();

        for (int answer : {AnswerNo, AnswerYes}) {
            Delete(o.firstMenu, "Lavoro", answer);
            EXPECT_EQ(MessagesShown("question"), QStringList{o.firstQuestion});
            EXPECT_EQ(State(), answer == AnswerNo ? before : Without(before, o.firstGone));
        }
        const FolderState one = State();
        for (int answer : {AnswerNo, AnswerYes}) {
            Delete(o.lastMenu, "Lavoro", answer);
            EXPECT_EQ(MessagesShown("question"), QStringList{o.lastQuestion});
            EXPECT_EQ(State(), answer == AnswerNo ? one : Without(before, book + bill + job));
        }
        EXPECT_TRUE(MessagesShown("error").isEmpty());

        // A new book of the name: its data are its own, not the deleted job's.
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(Folder() + "Lavoro");
        DialogHook::QueueAnswer(AnswerYes); // the list of the name, which no document has, becomes its own
        ChooseFromMenuBar(form_->menuBar(), QString::fromUtf8("Contabilità"), QStringLiteral("Nuovo"));
        PumpEvents();
        EXPECT_FALSE(DialogHook::TakeAnswer().has_value());
        QString firm = QStringLiteral("<not shown>");
        DialogHook::QueueModalAction([&firm](QDialog* dialog) {
            auto* data = qobject_cast<TForm30*>(dialog);
            ASSERT_NE(data, nullptr);
            firm = data->FieldEdit(QStringLiteral("Editd11"))->text();
            Press(data->BitBtn3n); // "Annulla"
        });
        ChooseFromMenuBar(form_->menuBar(), QString::fromUtf8("Contabilità"), QStringLiteral("Dati"));
        PumpEvents();
        EXPECT_EQ(CurrentBookPath, Folder() + "Lavoro");
        EXPECT_EQ(firm, QString());
    }
}

// A book of years of fortnightly lists: the question names the first of them and counts the others,
// the files of every other kind each on its line, and "Sì" removes them all.
TEST_F(JobDeletionTest, AQuestionOfThousandsOfListsNamesTheFirstAndCountsTheRest)
{
    Put("Lavoro.L6d", LinesOf("libretto"));
    Put("Lavoro.L6t", WorksDataOf("Impresa Rossi"));
    QStringList lists;
    for (int year = 2000; year < 2084; ++year)
        for (int half = 0; half < 2; ++half)
            for (int month = 1; month <= 12; ++month)
                lists << QStringLiteral("Lavoro%1%2%3.L6e").arg(half).arg(month, 2, 10, QLatin1Char('0')).arg(year);
    ASSERT_EQ(lists.size(), 2016);
    for (const QString& list : lists)
        Put(list, "lista");
    Put("Lavoro1012000L6e.old", "lista, prima");

    Delete("Contabilità", "Lavoro", AnswerNo);
    const QStringList asked = MessagesShown("question");
    ASSERT_EQ(asked.size(), 1);
    const QString& question = asked.front();
    EXPECT_EQ(question.count(QStringLiteral("(la lista quindicinale)")), 10);
    EXPECT_TRUE(question.contains(QStringLiteral("  e altri 2006 file dello stesso tipo\n")));
    for (const char* file : {"Lavoro.L6d (le righe del libretto)", "Lavoro.L6t (i dati generali dei lavori)",
                             "Lavoro1012000L6e.old (la copia di riserva di Lavoro1012000.L6e)"})
        EXPECT_TRUE(question.contains(QString::fromUtf8(file))) << file;
    EXPECT_LT(question.count(QLatin1Char('\n')), 20);

    Delete("Contabilità", "Lavoro", AnswerYes);
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(MessagesShown("error").isEmpty());
}

// A deletion that cannot be made is told and leaves every file; one the reasons of which come to light
// only as it is made names what it could not remove.
TEST_F(JobDeletionTest, ADeletionThatCannotBeMadeIsToldAndLeavesEveryFile)
{
    Put("Lavoro.c6d", LinesOf("computo"));
    Put("Lavoro.c6t", "riepilogo");
    Put("Lavoro.L6t", WorksDataOf("Impresa Rossi"));
    Put("Lavoro.cop", "copertina");
    const FolderState before = State();
    // The folder takes no new byte, as a full disk or a folder that cannot be written.
    SetAtomicSaveFailureAfterBytes(0);
    Delete("Computo", "Lavoro", AnswerYes);
    SetAtomicSaveFailureAfterBytes(-1);
    const QStringList errors = MessagesShown("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Errore: Cancellazione di \"" + Path("Lavoro") +
                                     "\" non completata: nessun file è stato cancellato."))
        << errors[0].toStdString();
    EXPECT_EQ(State(), before);

    // A file that became a folder after the question: nothing goes, and the file is named.
    const JobDeletion deletion = PlanJobDeletion(Folder() + "Lavoro", JobFileKind::BillLines);
    ASSERT_EQ(deletion.Removed.size(), 4u);
    ASSERT_TRUE(QFile::remove(Folder() + "Lavoro.cop"));
    ASSERT_TRUE(QDir().mkdir(Folder() + "Lavoro.cop"));
    DialogHook::ClearMessages();
    EXPECT_FALSE(DeleteJobDocument(deletion));
    EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: Cancellazione di \"" + Path("Lavoro") +
                                                  "\" non completata: nessun file è stato cancellato. "
                                                  "Impossibile rimuovere il file " +
                                                  Path("Lavoro.cop")});
    EXPECT_EQ(State(), Without(before, {"Lavoro.cop"}));
}

class JobDeletionKillTest : public ProgramFolderTest
{
};

// Killed anywhere, a deletion leaves each book whole or goes on to the end at the next opening: never a
// book without its lines that keeps the deleted job's works data, nor lines without them. Each round of
// the saving child deletes one more book of those put there, so that every kill falls in a deletion.
TEST_F(JobDeletionKillTest, AKilledDeletionIsWholeOrNotMadeOrFinishedByTheNextOpening)
{
    const QString folder = programFolder.FilePath("lavori/");
    const QStringList books = {"Primo", "Secondo", "Terzo", "Quarto"};
    const QStringList kinds = {".L6d", ".L6t", ".TbP", "1032024.L6e", ".cop", "L6d.old"};
    const auto prepare = [&] {
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& book : books)
            for (const QString& kind : kinds)
                ASSERT_TRUE(WriteWholeFile(folder + book + kind, (book + kind).toUtf8()));
        ASSERT_TRUE(WriteWholeFile(folder + "Altro.L6t", "un altro lavoro"));
    };
    int whole = 0, deleted = 0;
    KillSavingChildAtSpreadSteps(
        12, prepare, [&](int i) { DeleteBookFiles(folder + books[i % books.size()]); },
        [&](const SaveKill&) {
            for (const QString& book : books) {
                SCOPED_TRACE(book.toStdString());
                // The next opening of the book.
                LineDocument doc(false);
                doc.path = folder + book;
                LoadDocumentLines(doc, false);
                FreeLineList(doc.lines.Head, doc.lines.Tail);
                int there = 0;
                for (const QString& kind : kinds)
                    if (QFileInfo::exists(folder + book + kind)) {
                        ++there;
                        EXPECT_EQ(ReadWholeFile(folder + book + kind), (book + kind).toUtf8());
                    }
                EXPECT_TRUE(there == 0 || there == kinds.size()) << there << " files of the book are left";
                ++(there == 0 ? deleted : whole);
            }
            EXPECT_EQ(ReadWholeFile(folder + "Altro.L6t"), "un altro lavoro");
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
                EXPECT_FALSE(name.endsWith(".c7m")) << name.toStdString() << " is left pending";
        });
    EXPECT_GT(whole, 0);
    EXPECT_GT(deleted, 0);
}

} // namespace
