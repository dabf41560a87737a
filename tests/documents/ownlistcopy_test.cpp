// A bill or book opened beside the active list gives its own list the articles its lines take
// from the active list, all in one change. What the own list then holds, byte for byte, is what
// the lookups of its lines would have saved one article at a time; a kill leaves the own list as
// it was or with a whole prefix of the articles; a change the list has pending that cannot be
// finished stops the copy, and the user is told why.
#include "documents/ownlistfixture.h"

#include "support/savecuts.h"

#include <QDir>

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
         QStringLiteral("Errore: Articoli non copiati nell'elenco [%1]: la modifica in sospeso [%2] non può essere "
                        "completata")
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

} // namespace
