// A bill or book opened beside the active list gives its own list the articles its lines take
// from the active list, all in one change. What the own list then holds, byte for byte, is what
// the lookups of its lines would have saved one article at a time; a kill leaves the own list as
// it was or with a whole prefix of the articles; a change the list has pending that cannot be
// finished stops the copy, and the user is told why.
#include "documents/ownlistfixture.h"

#include "documents/bookeditor.h"
#include "documents/documentconversion.h"
#include "economy/workorder.h"
#include "support/savecuts.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The document's lines: repeated articles, a number alone, a code alone in other case, an
// article the active list lacks, a blank line, and articles an own list may already hold.
const LineKeys Lines = {{3, Code(3)},
                        {1, Code(1)},
                        {3, Code(3)},
                        {5, QString()},
                        {0, QStringLiteral("a.07")},
                        {99, QStringLiteral("ZZ.99")},
                        {0, QString()},
                        {2, Code(2)},
                        {4, Code(4)}};

TEST_F(OwnListCopyTest, OpeningCopiesTheLinesArticlesAsOneChange)
{
    struct Case
    {
        const char* name;
        bool bill;
        // The own list (or something beside the lists) before the opening.
        std::function<void()> prepare;
        // The own list's articles after it, by code, in order.
        QStringList codes;
        // What an error shown says; none when empty.
        QString error;
    };
    const auto ownArticles = [this](const LineKeys& articles) {
        return [this, articles] {
            PriceListBaseName[DocumentPriceListSlot] = ownBase;
            for (const auto& [number, code] : articles)
                AddArticle(DocumentPriceListSlot, number, code, {QStringLiteral("Gia' nel computo")});
        };
    };
    const QString manifest = QDir::toNativeSeparators(programFolder.FilePath(QStringLiteral("lavoro.c7m")));
    const std::vector<Case> cases = {
        {"bill without its own list", true, {}, {Code(3), Code(1), Code(5), Code(7), Code(2), Code(4)}, {}},
        {"book without its own list", false, {}, {Code(3), Code(1), Code(5), Code(7), Code(2), Code(4)}, {}},
        // Found by both keys: the own article of number 4 under another code does not stand for A.04.
        {"own list holding some",
         true,
         ownArticles({{2, Code(2)}, {4, QStringLiteral("X.04")}}),
         {Code(2), QStringLiteral("X.04"), Code(3), Code(1), Code(5), Code(7), Code(4)},
         {}},
        {"pending change that cannot be finished",
         true,
         [this, ownArticles] {
             ownArticles({{2, Code(2)}})();
             ASSERT_TRUE(QDir().mkpath(ownBase + QStringLiteral(".c7m")));
         },
         {Code(2)},
         QStringLiteral("Errore: Elenco prezzi [%1]: la modifica in sospeso [%2] non può essere completata: non è "
                        "un file ma una cartella")
             .arg(QDir::toNativeSeparators(programFolder.FilePath(QStringLiteral("lavoro"))), manifest)},
        // The active list's index without its record files: nothing can be copied, and no lookup
        // writes an empty article in its place.
        {"active articles that cannot be read",
         true,
         [this] {
             QFile::remove(activeBase + QStringLiteral(".e7p"));
             QFile::remove(activeBase + QStringLiteral(".d7s"));
         },
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(programFolder.FilePath(QStringLiteral("lavoro.c7m"))).removeRecursively();
        RestoreOwnList({});
        WriteActiveList(8);
        WriteDocument(c.bill, Lines);
        if (c.prepare)
            c.prepare();
        const ListFiles before = OwnListFiles();
        const QStringList active = StoredArticles(activeBase);

        DialogHook::Reset();
        const Opened opened = Open(c.bill, LoadWithCopy);
        const QStringList errors = MessagesShown(QStringLiteral("error"));
        // The copy is made with the lines' loading: their lookups add nothing.
        EXPECT_EQ(OwnListFiles(), opened.loaded);

        // The own list as the next reader finds it: the articles it had, then those copied, each
        // as the active list holds it.
        const QStringList stored = StoredArticles(ownBase);
        QStringList codes;
        for (const QString& article : stored)
            codes << article.section(QLatin1Char('>'), 0, 0);
        EXPECT_EQ(codes, c.codes);
        for (const QString& article : stored)
            if (article.contains(QStringLiteral("Fornitura"))) {
                EXPECT_TRUE(active.contains(article)) << article.toStdString();
            }
        if (c.error.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        } else {
            EXPECT_EQ(errors, QStringList{c.error});
            EXPECT_EQ(opened.loaded, before) << "nothing is written";
        }

        // The same opening with each article left to its line's lookup, one save each, as an
        // article picked by hand is copied: the same texts shown, the same bytes in the list.
        RestoreOwnList(before);
        DialogHook::Reset();
        const Opened oneByOne = Open(c.bill, LoadLinesAlone);
        EXPECT_EQ(opened.shown, oneByOne.shown);
        const ListFiles saved = OwnListFiles();
        for (const char* extension : {"d7s", "e7p", "k7y", "j7p"}) {
            const QString key = QLatin1String(extension);
            EXPECT_EQ(opened.loaded.count(key), saved.count(key)) << extension;
            if (opened.loaded.count(key) && saved.count(key)) {
                EXPECT_EQ(FirstDifference(opened.loaded.at(key), saved.at(key)), "") << extension;
            }
        }
    }
}

// The bill, then its book twin (whose own list is the same), opened by a child killed at steps
// spread over both: the own list reopened holds its two articles followed by a whole prefix of
// those the bill's lines take, then the book's, each with its record and both descriptions.
TEST_F(OwnListCopyTest, AKilledCopyLeavesTheOwnListAsItWasOrAWholePrefix)
{
    constexpr int perDocument = 30;
    WriteActiveList(2 * perDocument);
    LineKeys billLines, bookLines;
    for (int n = 1; n <= perDocument; ++n) {
        billLines.emplace_back(n, Code(n));
        bookLines.emplace_back(perDocument + n, Code(perDocument + n));
    }
    WriteDocument(true, billLines);
    WriteDocument(false, bookLines);
    PriceListBaseName[DocumentPriceListSlot] = ownBase;
    AddArticle(DocumentPriceListSlot, 900, QStringLiteral("OLD.1"), {QStringLiteral("Gia' nel computo")});
    AddArticle(DocumentPriceListSlot, 901, QStringLiteral("OLD.2"), {QStringLiteral("Anche questo")});
    const ListFiles old = OwnListFiles();
    const QStringList oldArticles = StoredArticles(ownBase);
    const QStringList active = StoredArticles(activeBase);
    ASSERT_EQ(active.size(), 2 * perDocument);
    ASSERT_EQ(oldArticles.size(), 2);

    KillSavingChildAtSpreadSteps(
        20,
        [&] {
            RestoreOwnList(old);
            FreeArticleIndex(DocumentPriceListSlot);
            PriceListBaseName[DocumentPriceListSlot] = programFolder.FilePath(QStringLiteral("Documento"));
        },
        [&](int i) {
            if (i == 0) {
                SetCurrentBill(ownBase + QStringLiteral(".c6d"));
                LoadBillLines(true);
            } else if (i == 1) {
                SetCurrentBook(ownBase + QStringLiteral(".L6d"));
                LoadBookLines(true);
            }
        },
        [&](const SaveKill& kill) {
            const QStringList stored = StoredArticles(ownBase);
            ASSERT_GE(stored.size(), 2);
            EXPECT_EQ(stored.mid(0, 2), oldArticles);
            ASSERT_LE(stored.size(), 2 + active.size());
            EXPECT_EQ(stored.mid(2), active.mid(0, stored.size() - 2));
            if (kill.BeforeFirstSave()) {
                EXPECT_EQ(stored.size(), 2);
            }
            if (kill.JustAfterFirstSave()) {
                EXPECT_EQ(stored.size(), 2 + perDocument);
            }
        });
}

// The own list refreshed from the active one ("L'elenco" of "Aggiorna dati dettaglio").
UpdateFromPriceListOptions OwnListRefreshOnly()
{
    UpdateFromPriceListOptions options;
    options.Lines = false;
    options.DocumentList = true;
    return options;
}

// The other ways a received document's lines first take their articles from the active list copy
// them as its opening in the editor does: the same articles in the same order, in one change that
// flushes the disk as often as the opening's copy, however many articles it holds.
TEST_F(OwnListCopyTest, EveryFirstTouchCopiesTheArticlesAsTheOpeningDoes)
{
    WriteActiveList(8);
    WriteDocument(true, Lines);
    WriteDocument(false, Lines);
    // Another bill, whose own list holds the same articles as the active list.
    const QString otherBase = programFolder.FilePath(QStringLiteral("altro"));
    for (const char* extension : {"d7s", "e7p", "k7y"})
        ASSERT_TRUE(QFile::copy(activeBase + QLatin1Char('.') + QLatin1String(extension),
                                otherBase + QLatin1Char('.') + QLatin1String(extension)));
    {
        MeasurementLineList lines;
        for (const auto& [number, code] : Lines) {
            MeasurementLine* line = AppendLine(lines.Head, lines.Tail);
            line->ItemNumber = number;
            line->ItemCode = code;
        }
        ASSERT_TRUE(WriteLineFile(otherBase + QStringLiteral(".c6d"), lines.Head, 0, 12, 12, 12, false, otherBase));
        FreeLineList(lines.Head, lines.Tail);
    }
    RestoreOwnList({});
    const int openingSteps = SaveStepsOf([this] { Open(true, LoadWithCopy); });
    const QStringList copied = StoredArticles(ownBase);
    ASSERT_EQ(copied.size(), 6);

    struct Case
    {
        const char* name;
        std::function<void()> touch;
    };
    const std::vector<Case> cases = {
        {"the bill's lines looked up one after the other, as a print reads them",
         [this] { Open(true, LoadLinesAlone); }},
        {"the book's lines looked up", [this] { Open(false, LoadLinesAlone); }},
        {"another bill inserted into the open one",
         [this, otherBase] {
             FreeArticleIndex(DocumentPriceListSlot);
             SetCurrentBill(ownBase + QStringLiteral(".c6d"));
             LineDocument other(true);
             other.path = otherBase;
             LoadDocumentLines(other, false);
             CopyArticlesOfAnotherDocument(other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreOwnList({});
        DialogHook::Reset();
        EXPECT_EQ(SaveStepsOf(c.touch), openingSteps);
        EXPECT_EQ(StoredArticles(ownBase), copied);
        EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());
    }

    // The own list refreshed from the active one adds the same articles, in one change that makes
    // as many steps as the refresh of one article.
    RestoreOwnList({});
    const int oneArticleSteps = SaveStepsOf([this] {
        FreeArticleIndex(DocumentPriceListSlot);
        SetCurrentBill(ownBase + QStringLiteral(".c6d"));
        LoadDocumentLines(CurrentBillDocument(), true);
        UpdateArticleInDocumentList(Code(3), 3, FindByBoth);
    });
    ASSERT_EQ(StoredArticles(ownBase), copied.mid(0, 1));
    RestoreOwnList({});
    DialogHook::Reset();
    EXPECT_EQ(SaveStepsOf([this] {
                  Open(true, [](bool) { UpdateDocumentFromPriceList(CurrentBillDocument(), 1, OwnListRefreshOnly()); });
              }),
              oneArticleSteps);
    EXPECT_EQ(StoredArticles(ownBase), copied);
    EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());
}

// An active list whose index names articles by other keys than their records hold, as a damaged
// list or one written elsewhere may: B.50 stands over the record of A.05, and B.60 beside A.06 over
// one record. However an article joins the own list, it stands there under the keys its line asked
// by, once, and a record two entries share is copied once: no later lookup, opening or refresh
// finds it missing and copies it again.
TEST_F(OwnListCopyTest, AnIndexThatDisagreesWithItsRecordsNeverPutsAnArticleTwiceInTheOwnList)
{
    WriteActiveList(8);
    {
        const QString path = activeBase + QStringLiteral(".k7y");
        QByteArray k7y = ReadWholeFile(path);
        constexpr int size = ArticleIndexRecordOffsets::Size;
        TArticleIndexNode entry;
        ASSERT_TRUE(IndexNodeFromBytes(k7y.mid(5 * size, size), entry));
        entry.ItemNumber = 50;
        entry.ItemCode = QStringLiteral("B.50");
        k7y.replace(5 * size, size, IndexRecordBytes(entry));
        ASSERT_TRUE(IndexNodeFromBytes(k7y.mid(6 * size, size), entry));
        entry.ItemNumber = 60;
        entry.ItemCode = QStringLiteral("B.60");
        k7y += IndexRecordBytes(entry);
        ASSERT_TRUE(WriteWholeFile(path, k7y));
        LoadPriceListIndex(ActivePriceListSlot);
    }
    const LineKeys lines = {{50, QStringLiteral("B.50")}, {6, Code(6)},
                            {60, QStringLiteral("B.60")}, {3, Code(3)},
                            {50, QStringLiteral("B.50")}, {0, QStringLiteral("b.60")}};
    WriteDocument(true, lines);
    const QStringList keys = {QStringLiteral("B.50"), Code(6), QStringLiteral("B.60"), Code(3)};

    struct Case
    {
        const char* name;
        std::function<void()> touch;
        bool sharedRecord; // B.60 and A.06 copied in one change, onto one record
    };
    const std::vector<Case> cases = {
        {"the opening in the editor", [this] { Open(true, LoadWithCopy); }, true},
        {"the lines looked up, as a print reads them", [this] { Open(true, LoadLinesAlone); }, true},
        {"the articles picked by hand one at a time",
         [this, lines] {
             FreeArticleIndex(DocumentPriceListSlot);
             SetCurrentBill(ownBase + QStringLiteral(".c6d"));
             for (const auto& [number, code] : lines)
                 CopyArticleToDocumentList(LookUpArticle(code, number, FindByBoth, ActivePriceListSlot));
         },
         false},
        {"the own list refreshed from the active one",
         [this] {
             Open(true, [](bool) { UpdateDocumentFromPriceList(CurrentBillDocument(), 1, OwnListRefreshOnly()); });
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreOwnList({});
        DialogHook::Reset();
        c.touch();
        std::vector<TArticleIndexNode> own;
        ASSERT_TRUE(ReadPriceListIndexOfList(ownBase, own));
        QStringList ownKeys;
        for (const TArticleIndexNode& node : own)
            ownKeys << node.ItemCode;
        EXPECT_EQ(ownKeys, keys);
        const auto recordOf = [&own](const QString& code) {
            for (const TArticleIndexNode& node : own)
                if (node.ItemCode == code)
                    return node.ArticleRecNo;
            return int32_t(-1);
        };
        EXPECT_EQ(recordOf(Code(6)) == recordOf(QStringLiteral("B.60")), c.sharedRecord);
        // Each line finds its article in the own list, which then holds what the active one does.
        LoadPriceListIndex(DocumentPriceListSlot);
        for (const auto& [number, code] : lines) {
            const TArticleIndexNode* copy = LookUpArticle(code, number, FindByBoth, DocumentPriceListSlot);
            ASSERT_NE(copy, nullptr) << code.toStdString();
            LoadArticleOfSlot(copy->ArticleRecNo, DocumentPriceListSlot);
            const QString held = Described(CurrentArticle);
            LoadArticleOfSlot(LookUpArticle(code, number, FindByBoth, ActivePriceListSlot)->ArticleRecNo,
                              ActivePriceListSlot);
            EXPECT_EQ(held, Described(CurrentArticle)) << code.toStdString();
        }

        // Every touch that may follow: lookups, a new opening, a refresh of the own list.
        const QByteArray index = ReadWholeFile(ownBase + QStringLiteral(".k7y"));
        const QByteArray articles = ReadWholeFile(ownBase + QStringLiteral(".e7p"));
        Open(true, LoadWithCopy);
        for (const auto& [number, code] : lines)
            LookUpBillArticle(number, code);
        EXPECT_EQ(ReadWholeFile(ownBase + QStringLiteral(".k7y")), index);
        EXPECT_EQ(ReadWholeFile(ownBase + QStringLiteral(".e7p")), articles);
        UpdateDocumentFromPriceList(CurrentBillDocument(), 1, OwnListRefreshOnly());
        own.clear();
        ASSERT_TRUE(ReadPriceListIndexOfList(ownBase, own));
        ownKeys.clear();
        for (const TArticleIndexNode& node : own)
            ownKeys << node.ItemCode;
        EXPECT_EQ(ownKeys, keys);
        EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());
    }
}

// The work order's default labour rows take their articles from the active list into the book's
// own list as the editor's rows do: in one change, as many steps as the copy of one article.
TEST_F(OwnListCopyTest, TheWorkOrdersDefaultLabourRowsCopyTheirArticlesAsOneChange)
{
    WriteActiveList(8);
    WriteDocument(false, {});
    const auto openBook = [this] {
        RestoreOwnList({});
        FreeArticleIndex(DocumentPriceListSlot);
        PriceListBaseName[DocumentPriceListSlot] = programFolder.FilePath(QStringLiteral("Documento"));
        SetCurrentBook(ownBase + QStringLiteral(".L6d"));
        LoadBookLines(true);
    };
    openBook();
    const int oneArticleSteps = SaveStepsOf([] {
        CopyArticlesToOwnList(CurrentBookDocument(), {ArticleKeys{1, Code(1)}});
    });
    ASSERT_EQ(StoredArticles(ownBase).size(), 1);

    openBook();
    const auto defaults = DefaultLabourCodes;
    for (int r = 1; r <= LabourRowsMinimum; ++r)
        DefaultLabourCodes[size_t(r)][0] = QString::number(LabourRowsMinimum + 1 - r);
    WorkOrder order;
    DialogHook::Reset();
    const int steps = SaveStepsOf([&] { LoadDefaultLabourArticles(CurrentBookDocument(), order, 0, true); });
    DefaultLabourCodes = defaults;
    EXPECT_EQ(steps, oneArticleSteps);
    QStringList codes;
    for (const QString& article : StoredArticles(ownBase))
        codes << article.section(QLatin1Char('>'), 0, 0);
    QStringList rows;
    for (int r = 1; r <= LabourRowsMinimum; ++r)
        rows << Code(LabourRowsMinimum + 1 - r);
    EXPECT_EQ(codes, rows);
    for (int r = 1; r <= LabourRowsMinimum; ++r)
        EXPECT_EQ(order.Labour[0].Cells(1, r), rows[r - 1]);
    EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());
}

// What a touch of a received bill whose own list cannot be written reports and shows.
struct UnwritableTouch
{
    QStringList errors;
    QStringList shown;
    QStringList ownFiles; // the own list's files the touch left in its folder
    bool folderWritable = false;
};

QDataStream& operator<<(QDataStream& out, const UnwritableTouch& t)
{
    return out << t.errors << t.shown << t.ownFiles << t.folderWritable;
}

QDataStream& operator>>(QDataStream& in, UnwritableTouch& t)
{
    return in >> t.errors >> t.shown >> t.ownFiles >> t.folderWritable;
}

// `touch` run by a child process as a user who may not write `folder`: root gives up its rights for
// it (permission bits do not hold root back), any other user finds the folder read-only.
UnwritableTouch TouchedWithoutWriteRight(const QString& programFolderPath, const QString& folder,
                                         const std::function<UnwritableTouch()>& touch)
{
    ::chmod(QFile::encodeName(programFolderPath).constData(), 0755);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        UnwritableTouch result = touch();
        const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/prova"));
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT, 0644);
        result.folderWritable = fd >= 0;
        if (fd >= 0)
            ::close(fd);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << result;
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(channel[1], bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                ::_exit(3);
            done += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    UnwritableTouch result;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
    QDataStream in(bytes);
    in >> result;
    return result;
}

// A received bill of 50 articles in a folder its user may not write, or on a full disk: its opening
// says once what stops its own list from taking the articles, the folder and the cause; no lookup,
// pick or refresh of that opening tries again, and every line shows its article from the active
// list.
TEST_F(OwnListCopyTest, AnOwnListThatCannotBeWrittenIsToldOnceAndTheLinesShowTheActiveList)
{
    constexpr int count = 50;
    WriteActiveList(count);
    LineKeys lines;
    for (int n = 1; n <= count; ++n)
        lines.emplace_back(n, Code(n));
    const QString folder = programFolder.FilePath(QStringLiteral("ricevuto"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ownBase = folder + QStringLiteral("/lavoro");
    WriteDocument(true, lines);
    const QStringList shown = Open(true, LoadWithCopy).shown;
    ASSERT_EQ(StoredArticles(ownBase).size(), count);
    RestoreOwnList({});

    const auto touch = [this] {
        DialogHook::Reset();
        UnwritableTouch result;
        result.shown = Open(true, LoadWithCopy).shown;
        for (const MeasurementLine* line = BillLines.Head; line; line = line->Next)
            LookUpBillArticle(line->ItemNumber, line->ItemCode);
        CopyArticleToDocumentList(ArticleIndex[ActivePriceListSlot].Head);
        UpdateArticleInDocumentList(Code(2), 2, FindByBoth);
        result.errors = MessagesShown(QStringLiteral("error"));
        for (const char* extension : {"d7s", "e7p", "k7y", "j7p"})
            if (QFileInfo::exists(ownBase + QLatin1Char('.') + QLatin1String(extension)))
                result.ownFiles << QLatin1String(extension);
        return result;
    };

    {
        SCOPED_TRACE("a folder its user may not write");
        const UnwritableTouch t = TouchedWithoutWriteRight(programFolder.Path(), folder, touch);
        ASSERT_FALSE(t.folderWritable) << "the child could still write the folder";
        ASSERT_EQ(t.errors.size(), 1) << t.errors.mid(0, 3).join('\n').toStdString();
        const QString told = QStringLiteral("Errore: Articoli non copiati nell'elenco [%1]: impossibile scrivere nella "
                                            "cartella [%2] (")
                                 .arg(QDir::toNativeSeparators(ownBase), QDir::toNativeSeparators(folder));
        EXPECT_TRUE(t.errors[0].startsWith(told) && t.errors[0].endsWith(QLatin1Char(')')) &&
                    t.errors[0].size() > told.size() + 1)
            << t.errors[0].toStdString();
        EXPECT_EQ(t.shown, shown);
        EXPECT_TRUE(t.ownFiles.isEmpty()) << t.ownFiles.join(' ').toStdString();
    }
    {
        SCOPED_TRACE("a full disk");
        RestoreOwnList({});
        SetAtomicSaveFailureAfterBytes(0);
        const UnwritableTouch t = touch();
        SetAtomicSaveFailureAfterBytes(-1);
        EXPECT_EQ(t.errors.size(), 1) << t.errors.mid(0, 3).join('\n').toStdString();
        EXPECT_EQ(t.shown, shown);
        EXPECT_TRUE(StoredArticles(ownBase).isEmpty());
    }
}

// A file of the own list that is a link (out of its folder, into it, or to nothing) or no plain file
// (a pipe, a folder, a device) is never written through nor waited on: the opening, or the first copy
// into a list reached through a link, says once which file and why, the lines show the active list's
// articles, nothing else is written, and a save
// under a new name is refused with the same reason rather than made with a list short of a file.
TEST_F(OwnListCopyTest, AnOwnListFileThatIsALinkOrNoPlainFileIsRefusedOnceAndNothingIsWrittenThrough)
{
    constexpr int count = 12;
    WriteActiveList(count);
    LineKeys lines;
    for (int n = 1; n <= count; ++n)
        lines.emplace_back(n, Code(n));
    WriteDocument(true, lines);
    const QStringList shown = Open(true, LoadWithCopy).shown;
    ASSERT_EQ(StoredArticles(ownBase).size(), count);
    RestoreOwnList({});

    const QString outsideFolder = programFolder.FilePath(QStringLiteral("fuori"));
    ASSERT_TRUE(QDir().mkpath(outsideFolder));
    const QString outside = outsideFolder + QStringLiteral("/esterno.dat");
    const QByteArray outsideBytes("ventisei byte di un altro");
    ASSERT_EQ(outsideBytes.size() + 1, 26);
    const QString inside = programFolder.FilePath(QStringLiteral("altro.dat"));
    const QString nowhere = outsideFolder + QStringLiteral("/mai.dat");
    const auto linkTo = [](const QString& target) {
        return [target](const QString& path) { return QFile::link(target, path); };
    };
    struct Case
    {
        const char* name;
        const char* extension;
        std::function<bool(const QString& path)> make; // false: this machine cannot make it
        const char* kind;
    };
    const Case cases[] = {
        {"index linked out of the folder", "k7y", linkTo(outside), "un collegamento simbolico"},
        {"articles linked out of the folder", "e7p", linkTo(outside), "un collegamento simbolico"},
        {"descriptions linked out of the folder", "d7s", linkTo(outside), "un collegamento simbolico"},
        {"index linked into the folder", "k7y", linkTo(inside), "un collegamento simbolico"},
        {"articles linked to nothing", "e7p", linkTo(nowhere), "un collegamento simbolico"},
        {"index that is a pipe", "k7y",
         [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, "una pipe"},
        {"descriptions that are a pipe", "d7s",
         [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, "una pipe"},
        {"index that is a folder", "k7y", [](const QString& path) { return QDir().mkdir(path); }, "una cartella"},
        {"index that is a device", "k7y",
         [](const QString& path) {
             return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         "un dispositivo"},
    };
    const auto remove = [](const QString& path) {
        ::unlink(QFile::encodeName(path).constData());
        ::rmdir(QFile::encodeName(path).constData());
    };
    const QString newBase = programFolder.FilePath(QStringLiteral("copia"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreOwnList({});
        ASSERT_TRUE(WriteWholeFile(outside, outsideBytes + '\n'));
        ASSERT_TRUE(WriteWholeFile(inside, outsideBytes + '\n'));
        const QString path = ownBase + QLatin1Char('.') + QLatin1String(c.extension);
        remove(path);
        if (!c.make(path)) {
            std::cout << "[ skipped  ] " << c.name << ": not made on this machine\n";
            continue;
        }
        const auto touch = [&] {
            DialogHook::Reset();
            const QStringList seen = Open(true, LoadWithCopy).shown;
            for (const MeasurementLine* line = BillLines.Head; line; line = line->Next)
                LookUpBillArticle(line->ItemNumber, line->ItemCode);
            CopyArticleToDocumentList(ArticleIndex[ActivePriceListSlot].Head);
            UpdateArticleInDocumentList(Code(2), 2, FindByBoth);
            return seen;
        };
        // Never a wait on what stands there.
        ASSERT_TRUE(EndsInChild([&] {
            touch();
            return 0;
        }));
        const QStringList seen = touch();
        const QStringList errors = MessagesShown(QStringLiteral("error"));
        const QString reason = QStringLiteral("il file [%1] non è un file ma %2")
                                   .arg(QDir::toNativeSeparators(path), QLatin1String(c.kind));
        // A link is read through and refused at the first copy into it; what is no plain file leaves
        // the list empty at its opening.
        const bool link = QLatin1String(c.kind) == QLatin1String("un collegamento simbolico");
        EXPECT_EQ(errors, QStringList{(link ? QStringLiteral("Errore: Articoli non copiati nell'elenco [%1]: %2")
                                            : QStringLiteral("Errore: Elenco prezzi [%1] aperto senza articoli: %2"))
                                          .arg(QDir::toNativeSeparators(ownBase), reason)});
        EXPECT_EQ(seen, shown);
        EXPECT_EQ(ReadWholeFile(outside), outsideBytes + '\n');
        EXPECT_EQ(ReadWholeFile(inside), outsideBytes + '\n');
        EXPECT_FALSE(QFileInfo::exists(nowhere));
        for (const char* extension : {"d7s", "e7p", "k7y", "j7p", "c7m"})
            if (QLatin1String(extension) != QLatin1String(c.extension)) {
                EXPECT_FALSE(QFileInfo::exists(ownBase + QLatin1Char('.') + QLatin1String(extension))) << extension;
            }

        // "Salva con nome": refused for the same reason, nothing made at the new name.
        DialogHook::Reset();
        EXPECT_FALSE(SaveDocumentUnderNewName(CurrentBillDocument(), newBase, ownBase, false));
        EXPECT_EQ(MessagesShown(QStringLiteral("error")),
                  QStringList{QStringLiteral("Errore: Documento non scritto ed elenco prezzi non copiato in [%1]: %2")
                                  .arg(QDir::toNativeSeparators(newBase), reason)});
        EXPECT_TRUE(QDir(programFolder.Path()).entryList({QStringLiteral("copia*")}, QDir::AllEntries).isEmpty());
        remove(path);
    }
}

// A print's first lookups, another bill's articles inserted from its own list (two of its entries
// over one record) and an article picked by hand, in a child killed at steps spread over them: the
// own list reopened holds its two articles followed by a whole prefix of those the three copy, in
// that order, each with its record and both descriptions, the two entries still on one record.
TEST_F(OwnListCopyTest, AKilledFirstTouchLeavesTheOwnListAsItWasOrAWholePrefix)
{
    constexpr int perTouch = 15;
    WriteActiveList(3 * perTouch);
    LineKeys billLines, otherLines;
    for (int n = 1; n <= perTouch; ++n) {
        billLines.emplace_back(n, Code(n));
        otherLines.emplace_back(perTouch + n, Code(perTouch + n));
    }
    otherLines.emplace_back(99, QStringLiteral("B.99"));
    WriteDocument(true, billLines);
    // The other bill's own list: the active list's files and one more entry over the record of its
    // first article.
    const QString otherBase = programFolder.FilePath(QStringLiteral("altro"));
    for (const char* extension : {"d7s", "e7p", "k7y"})
        ASSERT_TRUE(QFile::copy(activeBase + QLatin1Char('.') + QLatin1String(extension),
                                otherBase + QLatin1Char('.') + QLatin1String(extension)));
    {
        const QString path = otherBase + QStringLiteral(".k7y");
        QByteArray k7y = ReadWholeFile(path);
        constexpr int size = ArticleIndexRecordOffsets::Size;
        TArticleIndexNode entry;
        ASSERT_TRUE(IndexNodeFromBytes(k7y.mid((perTouch + 1) * size, size), entry));
        entry.ItemNumber = 99;
        entry.ItemCode = QStringLiteral("B.99");
        k7y += IndexRecordBytes(entry);
        ASSERT_TRUE(WriteWholeFile(path, k7y));
        MeasurementLineList lines;
        for (const auto& [number, code] : otherLines) {
            MeasurementLine* line = AppendLine(lines.Head, lines.Tail);
            line->ItemNumber = number;
            line->ItemCode = code;
        }
        ASSERT_TRUE(WriteLineFile(otherBase + QStringLiteral(".c6d"), lines.Head, 0, 12, 12, 12, false, otherBase));
        FreeLineList(lines.Head, lines.Tail);
    }
    PriceListBaseName[DocumentPriceListSlot] = ownBase;
    AddArticle(DocumentPriceListSlot, 900, QStringLiteral("OLD.1"), {QStringLiteral("Gia' nel computo")});
    AddArticle(DocumentPriceListSlot, 901, QStringLiteral("OLD.2"), {QStringLiteral("Anche questo")});
    const ListFiles old = OwnListFiles();
    const QStringList oldArticles = StoredArticles(ownBase);
    const QStringList active = StoredArticles(activeBase);
    const QStringList other = StoredArticles(otherBase);
    // What the three copy, in order.
    const QStringList copied =
        active.mid(0, perTouch) + other.mid(perTouch, perTouch) + QStringList{other.last(), active[2 * perTouch]};
    ASSERT_EQ(oldArticles.size(), 2);

    const auto prepare = [&] {
        RestoreOwnList(old);
        FreeArticleIndex(DocumentPriceListSlot);
        PriceListBaseName[DocumentPriceListSlot] = programFolder.FilePath(QStringLiteral("Documento"));
    };
    const auto touch = [&](int i) {
        if (i == 0) {
            SetCurrentBill(ownBase + QStringLiteral(".c6d"));
            LoadDocumentLines(CurrentBillDocument(), true);
            for (const MeasurementLine* line = BillLines.Head; line; line = line->Next)
                LookUpBillArticle(line->ItemNumber, line->ItemCode);
        } else if (i == 1) {
            LineDocument inserted(true);
            inserted.path = otherBase;
            LoadDocumentLines(inserted, false);
            CopyArticlesOfAnotherDocument(inserted);
        } else if (i == 2) {
            CopyArticleToDocumentList(
                LookUpArticle(Code(2 * perTouch + 1), 2 * perTouch + 1, FindByBoth, ActivePriceListSlot));
        }
    };
    // B.99 and A.16 on one record, when both are there.
    const auto expectSharedRecord = [&] {
        std::vector<TArticleIndexNode> own;
        ASSERT_TRUE(ReadPriceListIndexOfList(ownBase, own));
        if (own.size() > size_t(2 + 2 * perTouch)) {
            EXPECT_EQ(own[size_t(2 + 2 * perTouch)].ArticleRecNo, own[size_t(2 + perTouch)].ArticleRecNo);
        }
    };

    KillSavingChildAtSpreadSteps(20, prepare, touch, [&](const SaveKill& kill) {
        const QStringList stored = StoredArticles(ownBase);
        ASSERT_GE(stored.size(), 2);
        EXPECT_EQ(stored.mid(0, 2), oldArticles);
        ASSERT_LE(stored.size(), 2 + copied.size());
        EXPECT_EQ(stored.mid(2), copied.mid(0, stored.size() - 2));
        if (kill.BeforeFirstSave()) {
            EXPECT_EQ(stored.size(), 2);
        }
        if (kill.JustAfterFirstSave()) {
            EXPECT_EQ(stored.size(), 2 + perTouch);
        }
        expectSharedRecord();
    });

    // Left to run, the three give the own list every article they copy.
    prepare();
    for (int i = 0; i < 3; ++i)
        touch(i);
    EXPECT_EQ(StoredArticles(ownBase), oldArticles + copied);
    expectSharedRecord();
}

// Rows pasted into the open bill, twice, in a child killed at steps spread over both pastes: each
// paste's articles from the active list join the own list as one change, in the rows' order, each
// once however many rows name it (by both keys, by its number alone, by its code in other case),
// none for a row the own list answers already or that no list knows. The own list reopened after a
// kill holds its two articles followed by a whole prefix of those the two pastes copy.
TEST_F(OwnListCopyTest, AKilledPasteLeavesTheOwnListAsItWasOrAWholePrefix)
{
    WriteActiveList(40);
    WriteDocument(true, {});
    std::vector<ArticleKeys> firstRows, secondRows;
    QStringList copiedCodes;
    for (int n = 1; n <= 15; ++n) {
        for (int k = 0; k < 1 + n % 3; ++k)
            firstRows.push_back({n, Code(n)});
        copiedCodes << Code(n);
    }
    firstRows.push_back({900, QStringLiteral("OLD.1")}); // the own list's
    firstRows.push_back({99, QStringLiteral("ZZ.99")});  // no list's
    firstRows.push_back({3, Code(3)});                   // copied already by this paste
    for (int n = 16; n <= 30; ++n)
        secondRows.push_back(n % 2 ? ArticleKeys{n, Code(n)} : ArticleKeys{0, Code(n).toLower()});
    secondRows.push_back({31, QString()});
    secondRows.push_back({5, Code(5)}); // copied by the first paste
    for (int n = 16; n <= 31; ++n)
        copiedCodes << Code(n);
    PriceListBaseName[DocumentPriceListSlot] = ownBase;
    AddArticle(DocumentPriceListSlot, 900, QStringLiteral("OLD.1"), {QStringLiteral("Gia' nel computo")});
    AddArticle(DocumentPriceListSlot, 901, QStringLiteral("OLD.2"), {QStringLiteral("Anche questo")});
    const ListFiles old = OwnListFiles();
    const QStringList oldArticles = StoredArticles(ownBase);
    const QStringList active = StoredArticles(activeBase);
    ASSERT_EQ(oldArticles.size(), 2);
    QStringList copied;
    for (const QString& code : copiedCodes)
        for (const QString& article : active)
            if (article.startsWith(code + QLatin1Char('>')))
                copied << article;
    ASSERT_EQ(copied.size(), 31);

    const auto prepare = [&] {
        RestoreOwnList(old);
        FreeArticleIndex(DocumentPriceListSlot);
        PriceListBaseName[DocumentPriceListSlot] = programFolder.FilePath(QStringLiteral("Documento"));
    };
    const auto paste = [&](int i) {
        if (i == 0) {
            SetCurrentBill(ownBase + QStringLiteral(".c6d"));
            LoadBillLines(true);
            CopyArticlesToOwnList(CurrentBillDocument(), firstRows);
        } else if (i == 1) {
            CopyArticlesToOwnList(CurrentBillDocument(), secondRows);
        }
    };
    KillSavingChildAtSpreadSteps(20, prepare, paste, [&](const SaveKill& kill) {
        const QStringList stored = StoredArticles(ownBase);
        ASSERT_GE(stored.size(), 2);
        EXPECT_EQ(stored.mid(0, 2), oldArticles);
        ASSERT_LE(stored.size(), 2 + copied.size());
        EXPECT_EQ(stored.mid(2), copied.mid(0, stored.size() - 2));
        if (kill.BeforeFirstSave()) {
            EXPECT_EQ(stored.size(), 2);
        }
        if (kill.JustAfterFirstSave()) {
            EXPECT_EQ(stored.size(), 2 + 15);
        }
    });

    // Left to run, both give the own list every article once, and each row finds its article.
    prepare();
    paste(0);
    paste(1);
    EXPECT_EQ(StoredArticles(ownBase), oldArticles + copied);
    for (const std::vector<ArticleKeys>* rows : {&firstRows, &secondRows})
        for (const ArticleKeys& row : *rows)
            if (row.code != QLatin1String("ZZ.99")) {
                EXPECT_TRUE(FindArticle(row.code, row.number, FindByBoth, DocumentPriceListSlot))
                    << row.code.toStdString();
            }
    EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());
}

// One of a list's articles as an edition of the list holds it.
struct EditionArticle
{
    int number;
    QString code;
    int edition;
};

// "L'elenco" against lists whose editions differ: each later edition has other prices and longer or
// shorter descriptions, so that every article of one is rewritten from the other.
class OwnListRefreshTest : public OwnListCopyTest
{
protected:
    // The articles at `base`, in that order.
    void WriteList(const QString& base, const std::vector<EditionArticle>& articles)
    {
        const QString active = PriceListBaseName[ActivePriceListSlot];
        for (const char* extension : {"d7s", "e7p", "k7y", "j7p", "c7m"})
            QFile::remove(base + QLatin1Char('.') + QLatin1String(extension));
        OpenPriceList(base, ActivePriceListSlot);
        ASSERT_TRUE(OpenPriceListFiles(ActivePriceListSlot));
        {
            PriceListAppender appender(ActivePriceListSlot);
            for (const EditionArticle& a : articles) {
                TArticleBuffer article;
                article.ItemNumber = a.number;
                article.ItemCode = a.code;
                article.Unit = QStringLiteral("mc");
                article.Prices = {10.0 + a.number + 100 * a.edition, 20.0 + a.number, 0};
                article.LabourPercent = float(a.number + a.edition);
                AppendDescriptionText(
                    article.FullHead, article.FullTail,
                    QStringLiteral("Edizione %1, fornitura e posa in opera dell'articolo %2 compreso ogni onere. ")
                        .arg(a.edition)
                        .arg(a.number)
                        .repeated(1 + (a.number + a.edition) % 3));
                AppendDescriptionText(article.ShortHead, article.ShortTail,
                                      QStringLiteral("Articolo %1 edizione %2").arg(a.number).arg(a.edition));
                ASSERT_TRUE(appender.Add(article));
            }
            ASSERT_TRUE(appender.Commit());
        }
        ClosePriceListFiles();
        OpenPriceList(active, ActivePriceListSlot);
    }
    // Articles 1..count of edition `edition`, coded A.nn.
    static std::vector<EditionArticle> Edition(int count, int edition)
    {
        std::vector<EditionArticle> articles;
        for (int n = 1; n <= count; ++n)
            articles.push_back({n, Code(n), edition});
        return articles;
    }
    // The bill opened and its own list refreshed from the active list as the window does it.
    void Refresh(const UpdateFromPriceListOptions& options = OwnListRefreshOnly())
    {
        // The program had another document open.
        FreeArticleIndex(DocumentPriceListSlot);
        PriceListBaseName[DocumentPriceListSlot] = programFolder.FilePath(QStringLiteral("Documento"));
        SetCurrentBill(ownBase + QStringLiteral(".c6d"));
        LoadDocumentLines(CurrentBillDocument(), true);
        UpdateDocumentFromPriceList(CurrentBillDocument(), ActivePriceListSlot, options);
    }
    // Every file of the folder the own list lies in, by name.
    std::map<QString, QByteArray> FolderState() const
    {
        std::map<QString, QByteArray> files;
        const QString folder = QFileInfo(ownBase).absolutePath();
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            files[name] = ReadWholeFile(folder + QLatin1Char('/') + name);
        return files;
    }
    // The folder as `state` holds it, every other file gone.
    void RestoreFolder(const std::map<QString, QByteArray>& state)
    {
        const QString folder = QFileInfo(ownBase).absolutePath();
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (!state.count(name))
                QFile::remove(folder + QLatin1Char('/') + name);
        for (const auto& [name, bytes] : state)
            if (ReadWholeFile(folder + QLatin1Char('/') + name) != bytes) {
                ASSERT_TRUE(WriteWholeFile(folder + QLatin1Char('/') + name, bytes));
            }
    }
    // The names of the folder's files but the temporaries a killed save leaves for the next one.
    QStringList FolderFiles() const
    {
        QStringList names;
        for (const auto& [name, bytes] : FolderState())
            if (!name.startsWith(QLatin1Char('.')) && !IsSaveTemporaryName(name))
                names << name;
        return names;
    }
};

UpdateFromPriceListOptions FoundBy(bool number, bool code)
{
    UpdateFromPriceListOptions options = OwnListRefreshOnly();
    options.AlphaCode = number; // the code replaced: found by number
    options.NumericCode = code; // the number replaced: found by code
    return options;
}

// Each article the lines name, found in the active list as the lookup mode finds it, is put into the
// own list as the active list holds it: over the own article that stands for it (found by the
// active entry's keys, which it takes), in its place, or at the end in the lines' order when there
// is none. Other own articles, and those already as the active list has them, are left as they are;
// when nothing differs nothing is written.
TEST_F(OwnListRefreshTest, TheRefreshPutsEachLinesArticleIntoTheOwnListAsTheActiveListHoldsIt)
{
    WriteList(activeBase, Edition(8, 2));
    const std::vector<EditionArticle> own = {{1, Code(1), 1},
                                             {900, QStringLiteral("OLD.9"), 1},
                                             {3, Code(3), 1},
                                             {4, QStringLiteral("X.04"), 1},
                                             {6, Code(6), 2}};
    WriteDocument(true, Lines);
    const QStringList active = StoredArticles(activeBase);
    const auto activeArticle = [&active](const QString& code) {
        for (const QString& article : active)
            if (article.startsWith(code + QLatin1Char('>')))
                return article;
        return QString();
    };

    struct Case
    {
        const char* name;
        UpdateFromPriceListOptions options;
        // The own list's entries afterwards; those of the active list's codes hold its articles.
        QStringList codes;
        // X.04 over the record of A.03, as a damaged or hand-made index may have it.
        bool shared = false;
    };
    const std::vector<Case> cases = {
        {"by both keys",
         OwnListRefreshOnly(),
         {Code(1), QStringLiteral("OLD.9"), Code(3), QStringLiteral("X.04"), Code(6), Code(5), Code(7), Code(2),
          Code(4)}},
        // X.04 stands for A.04 by its number, and takes its code.
        {"by number",
         FoundBy(true, false),
         {Code(1), QStringLiteral("OLD.9"), Code(3), Code(4), Code(6), Code(5), Code(2)}},
        {"by code",
         FoundBy(false, true),
         {Code(1), QStringLiteral("OLD.9"), Code(3), QStringLiteral("X.04"), Code(6), Code(7), Code(2), Code(4)}},
        // A.03 and A.04 each get their own article, not the one written last over both.
        {"by number, two entries on one record",
         FoundBy(true, false),
         {Code(1), QStringLiteral("OLD.9"), Code(3), Code(4), Code(6), Code(5), Code(2)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteList(ownBase, own);
        if (c.shared) {
            const QString path = ownBase + QStringLiteral(".k7y");
            QByteArray k7y = ReadWholeFile(path);
            constexpr int size = ArticleIndexRecordOffsets::Size;
            TArticleIndexNode a03, x04;
            ASSERT_TRUE(IndexNodeFromBytes(k7y.mid(3 * size, size), a03));
            ASSERT_TRUE(IndexNodeFromBytes(k7y.mid(4 * size, size), x04));
            ASSERT_EQ(x04.ItemCode, QStringLiteral("X.04"));
            x04.ArticleRecNo = a03.ArticleRecNo;
            k7y.replace(4 * size, size, IndexRecordBytes(x04));
            ASSERT_TRUE(WriteWholeFile(path, k7y));
        }
        const QStringList before = StoredArticles(ownBase);
        DialogHook::Reset();
        Refresh(c.options);
        QStringList expected;
        for (const QString& code : c.codes) {
            expected << activeArticle(code);
            for (const QString& article : before)
                if (expected.last().isEmpty() && article.startsWith(code + QLatin1Char('>')))
                    expected.last() = article;
        }
        EXPECT_EQ(StoredArticles(ownBase), expected);
        EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());
        // The lines' articles as the program shows them come from the own list now.
        LoadPriceListIndex(DocumentPriceListSlot);
        for (const auto& [number, code] : Lines) {
            const TArticleIndexNode* source =
                LookUpArticle(code, number, UpdateFindMode(c.options), ActivePriceListSlot);
            if (!source)
                continue;
            EXPECT_NE(
                LookUpArticle(source->ItemCode, source->ItemNumber, UpdateFindMode(c.options), DocumentPriceListSlot),
                nullptr)
                << code.toStdString();
        }
    }

    // An own list as the active list has it: nothing is written, not even a flush.
    const ListFiles refreshed = OwnListFiles();
    EXPECT_EQ(SaveStepsOf([this] { Refresh(FoundBy(true, false)); }), 0);
    EXPECT_EQ(OwnListFiles(), refreshed);

    // The active list's index without its records: no empty article is put over the own ones.
    WriteList(ownBase, own);
    const ListFiles older = OwnListFiles();
    QFile::remove(activeBase + QStringLiteral(".e7p"));
    QFile::remove(activeBase + QStringLiteral(".d7s"));
    DialogHook::Reset();
    Refresh();
    EXPECT_EQ(OwnListFiles(), older);
    EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());
}

// The pieces an article's old descriptions held are free once the refresh is in place: refreshed
// from one edition to the other and back, the own list's descriptions grow no further.
TEST_F(OwnListRefreshTest, TheOldDescriptionsPiecesAreTakenAgainByTheNextRefresh)
{
    constexpr int count = 12;
    const QString older = programFolder.FilePath(QStringLiteral("vecchio"));
    WriteList(activeBase, Edition(count, 2));
    WriteList(older, Edition(count, 1));
    WriteList(ownBase, Edition(count, 1));
    LineKeys lines;
    for (int n = 1; n <= count; ++n)
        lines.emplace_back(n, Code(n));
    WriteDocument(true, lines);
    const QString descriptions = ownBase + QStringLiteral(".d7s");
    const QStringList oldArticles = StoredArticles(ownBase);
    std::vector<ArticleKeys> keys;
    for (const auto& [number, code] : lines)
        keys.push_back({number, code});

    Refresh();
    const QStringList newArticles = StoredArticles(activeBase);
    ASSERT_EQ(StoredArticles(ownBase), newArticles);
    const qint64 first = QFileInfo(descriptions).size();
    std::vector<qint64> sizes;
    for (const QString& list : {older, activeBase, older, activeBase}) {
        OpenPriceList(list, ActivePriceListSlot);
        ASSERT_TRUE(UpdateArticlesInDocumentList(keys, FindByBoth));
        EXPECT_EQ(StoredArticles(ownBase), list == older ? oldArticles : newArticles);
        sizes.push_back(QFileInfo(descriptions).size());
    }
    EXPECT_LE(sizes[0], first + 6 * TDescriptionPiece::Size);
    EXPECT_EQ(sizes[2], sizes[1]);
    EXPECT_EQ(sizes[3], sizes[1]);
    EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());
}

// A refresh killed before its change was made leaves the new article and index files staged beside
// the own list, each as long as the list's file. The next refresh of that list removes them, as a
// sort or a save of the list does, also when it finds nothing to write; what another list's save
// left stays for that list.
TEST_F(OwnListRefreshTest, TheNextRefreshRemovesWhatAKilledOneStaged)
{
    constexpr int count = 8;
    WriteList(activeBase, Edition(count, 2));
    LineKeys lines;
    for (int n = 1; n <= count; ++n)
        lines.emplace_back(n, Code(n));
    WriteDocument(true, lines);
    const QString folder = QFileInfo(ownBase).absolutePath();
    const QString own = QFileInfo(ownBase).fileName();
    const QStringList staged = {"." + own + ".e7p.k1LL3d", "." + own + ".k7y.k1LL3d"};
    const QString otherList = QStringLiteral(".altro.e7p.k1LL3d");
    const struct
    {
        const char* what;
        int ownEdition;
    } cases[] = {
        {"a refresh that rewrites the articles", 1},
        {"a refresh that finds them as the active list has them", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteList(ownBase, Edition(count, c.ownEdition));
        for (const QString& name : staged + QStringList{otherList}) {
            const QString path = folder + QLatin1Char('/') + name;
            const QString of = folder + QLatin1Char('/') + name.mid(1, name.size() - 8).replace("altro", own);
            ASSERT_TRUE(WriteWholeFile(path, ReadWholeFile(of)));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(
                file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        Refresh();
        EXPECT_EQ(StoredArticles(ownBase), StoredArticles(activeBase));
        for (const QString& name : staged)
            EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + name)) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + otherList));
        QFile::remove(folder + QLatin1Char('/') + otherList);
        EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());
    }
}

// The refresh, then refreshes from an older edition of the active list and back, in a child killed
// at every step of the first two: the own list reopened holds all its articles as they were before
// the refresh killed or all as it made them, and beside it only the files a whole refresh leaves.
TEST_F(OwnListRefreshTest, AKilledRefreshLeavesTheOwnListAllOldOrAllNew)
{
    constexpr int count = 24;
    const QString older = programFolder.FilePath(QStringLiteral("vecchio"));
    WriteList(activeBase, Edition(count + 4, 2));
    WriteList(older, Edition(count + 4, 1));
    // The own list: the older edition of most of the lines' articles, and one of its own.
    std::vector<EditionArticle> own = Edition(count, 1);
    own.push_back({900, QStringLiteral("OLD.9"), 1});
    WriteList(ownBase, own);
    LineKeys lines;
    for (int n = count + 4; n >= 1; --n)
        lines.emplace_back(n, Code(n));
    WriteDocument(true, lines);
    std::vector<ArticleKeys> keys;
    for (const auto& [number, code] : lines)
        keys.push_back({number, code});
    const std::map<QString, QByteArray> start = FolderState();

    const auto prepare = [&] {
        RestoreFolder(start);
        FreeArticleIndex(DocumentPriceListSlot);
        OpenPriceList(activeBase, ActivePriceListSlot);
        PriceListBaseName[DocumentPriceListSlot] = programFolder.FilePath(QStringLiteral("Documento"));
    };
    // The window's refresh, then from the older edition, the newer, and so on.
    const auto refresh = [&](int i) {
        if (i == 0) {
            Refresh();
            return;
        }
        OpenPriceList(i % 2 ? older : activeBase, ActivePriceListSlot);
        UpdateArticlesInDocumentList(keys, FindByBoth);
    };
    // The states a reader may find, and the files beside them.
    prepare();
    const QStringList before = StoredArticles(ownBase);
    const QStringList files = FolderFiles();
    refresh(0);
    const QStringList refreshed = StoredArticles(ownBase);
    const QStringList refreshedFiles = FolderFiles();
    refresh(1);
    const QStringList again = StoredArticles(ownBase);
    const QStringList againFiles = FolderFiles();
    ASSERT_EQ(before.size(), count + 1);
    ASSERT_EQ(refreshed.size(), count + 5);
    ASSERT_NE(before, refreshed.mid(0, count + 1));
    ASSERT_EQ(again.size(), count + 5);
    ASSERT_NE(again, refreshed);
    EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());

    KillSavingChildAtEveryStep(prepare, refresh, [&](const SaveKill& kill) {
        const QStringList stored = StoredArticles(ownBase);
        const bool old = stored == before;
        const bool made = stored == refreshed;
        const bool madeAgain = stored == again;
        EXPECT_TRUE(old || made || madeAgain) << stored.join('\n').toStdString();
        // Stopped before the first refresh ended, the list is as it was or as that refresh made it.
        if (kill.Step < kill.Steps && !kill.RanOn) {
            EXPECT_FALSE(madeAgain);
        }
        if (kill.Step > kill.Steps) {
            EXPECT_FALSE(old);
        }
        if (kill.BeforeFirstSave()) {
            EXPECT_TRUE(old);
        }
        if (kill.JustAfterFirstSave()) {
            EXPECT_TRUE(made);
        }
        const QStringList now = FolderFiles();
        EXPECT_TRUE(now == files || now == refreshedFiles || now == againFiles) << now.join(' ').toStdString();
    });
}

} // namespace
