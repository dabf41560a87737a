#include "pricelistfixture.h"

#include "platform/binaryio.h"
#include "platform/cp1252.h"
#include "support/bytes.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Chain
{
    TDescriptionPieceNode* head = nullptr;
    TDescriptionPieceNode* tail = nullptr;
    Chain() = default;
    explicit Chain(const QStringList& lines)
    {
        for (const QString& line : lines)
            AppendDescriptionText(head, tail, line);
    }
    ~Chain() { FreeDescriptionChain(head); }
    QStringList Pieces() const
    {
        QStringList pieces;
        for (const TDescriptionPieceNode* node = head; node; node = node->Next)
            pieces << node->Text + (node->LineEnd ? "|" : "");
        return pieces;
    }
};

QStringList Words(int count)
{
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words << QString("parola%1").arg(i);
    return words;
}

} // namespace

TEST(DescriptionPieces, RecordBytesAtTheirOffsets)
{
    static_assert(TDescriptionPiece::Size == 60);
    TDescriptionPiece piece;
    piece.Next = 258;
    piece.LineEnd = 1;
    piece.Kind = 1;
    piece.Text = "Muratura ";
    piece.Reserved[10] = 0x33;
    const QByteArray bytes = DescriptionPieceBytes(piece);
    EXPECT_EQ(FirstDifference(bytes, Bytes("02 01 00 00 01 01 09 'Muratura ' 00*33 00*10 33")), "");
    TDescriptionPiece back;
    DescriptionPieceFromBytes(bytes, back);
    EXPECT_EQ(DescriptionPieceBytes(back), bytes);

    QByteArray damaged = bytes;
    damaged[6] = char(250); // a length byte beyond the field reads 42 characters at most
    DescriptionPieceFromBytes(damaged, back);
    EXPECT_EQ(back.Text.size(), 42);
}

TEST(DescriptionLists, TextsAreCutIntoPiecesOf41WithTheLineEndBlank)
{
    struct Case
    {
        QString text;
        QStringList pieces;
    } cases[] = {
        {QString(41, 'a'), {QString(41, 'a') + " |"}},
        {QString(82, 'b'), {QString(41, 'b'), QString(41, 'b') + " |"}},
        {"", {"|"}},
        {"fine ", {"fine |"}},
        {QString(42, 'c'), {QString(41, 'c'), "c |"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Chain({c.text}).Pieces(), c.pieces) << c.text.toStdString();

    Chain chain;
    AppendDescriptionPiece(chain.head, chain.tail, QString(50, 'z'), true); // cut to 42, no room for a blank
    EXPECT_EQ(chain.Pieces(), QStringList{QString(42, 'z') + "|"});

    const Chain huge({QString(20000, 'h')});
    EXPECT_EQ(DescriptionLength(huge.head), 10041 + 1);
}

TEST(DescriptionLists, TextsReadBackFromLists)
{
    const Chain two({"uno", "due"});
    EXPECT_EQ(DescriptionText(two.head), "uno  due  ");
    EXPECT_EQ(DescriptionLength(two.head), 8);

    const Chain empty({""});
    EXPECT_EQ(DescriptionText(empty.head), " ");

    const Chain longLine({QString(100, 'x'), "y"});
    const TDescriptionPieceNode* node = longLine.head;
    QString text;
    ReadDescriptionLine(node, 50, text); // stops after the piece that passes the limit
    EXPECT_EQ(text, QString(82, 'x'));
    ReadDescriptionLine(node, NoValue, text);
    EXPECT_EQ(text, QString(18, 'x') + " ");
    ReadDescriptionLine(node, NoValue, text);
    EXPECT_EQ(text, "y ");
    EXPECT_EQ(node, nullptr);

    Chain copy;
    CopyDescriptionChain(copy.head, copy.tail, two.head);
    EXPECT_EQ(copy.Pieces(), two.Pieces());
}

TEST(DescriptionLists, IndexTextStopsOnceLongEnoughAndUpperCasesAscii)
{
    const Chain chain({"città di mare", QString(150, 'q'), "resto"});
    const QString text = IndexDescriptionText(chain.head);
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("CITTà DI MARE  ")));
    // 15 + 41 + 41 + 41 = 138 < 154, so one more piece (27 q's + blank + line blank) is added, and
    // the text is cut to the index's 154 characters.
    EXPECT_EQ(text, QString::fromUtf8("CITTà DI MARE  ") + QString(139, 'Q'));
    EXPECT_FALSE(text.contains("RESTO"));
}

// One list open in both slots, reached under another spelling in the document's slot: the pieces one
// slot frees are free in the file both write to, so neither hands out a piece the other has taken.
class OneListInBothSlots : public PriceListTest
{
protected:
    // Article `code` of the slot's list saved with a full description of its own.
    static void SaveText(int slot, const QString& code, const QString& text)
    {
        TArticleIndexNode* node = ArticleIndex[slot].Head;
        while (node && node->ItemCode != code)
            node = node->Next;
        ASSERT_NE(node, nullptr) << code.toStdString();
        CurrentArticleNode[slot] = node;
        LoadCurrentArticle(slot);
        FreeDescriptionChain(CurrentArticle.FullHead);
        CurrentArticle.FullTail = nullptr;
        AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, text);
        ASSERT_TRUE(OpenPriceListFiles(slot));
        EXPECT_TRUE(SaveCurrentArticle(node, slot));
        ClosePriceListFiles();
    }
};

// Two names that share only their description file (an earlier save of one of them put its other
// files in place by a rename) are two lists: a piece that no article of one points to may be the
// other's. A description written through either name leaves every article of the other as it was.
TEST_F(OneListInBothSlots, TwoListsSharingOnlyTheirDescriptionsNeverWriteOverEachOther)
{
    const QString prezzi = programFolder.FilePath("Prezzi");
    const QString copia = programFolder.FilePath("Copia");
    PriceListBaseName[1] = prezzi;
    for (const QString code : {"A", "B", "C"})
        AddArticle(1, code[0].unicode() - 'A' + 1, code, {"Testo primo di " + code}, {code});
    // Pieces no article points to any more, which each list would take as free.
    OpenPriceList(prezzi, 1);
    SaveText(1, "B", "Testo secondo di B");
    ASSERT_TRUE(ShareDescriptionFile(prezzi, copia));
    const auto texts = ArticleTexts;
    const QStringList before = texts(copia);
    ASSERT_EQ(before, (QStringList{"A Testo primo di A", "B Testo secondo di B", "C Testo primo di C"}));
    OpenPriceList(prezzi, 1);
    SaveText(1, "A", "Scavo a sezione obbligata");
    SaveText(1, "C", "Vespaio in ciottoli");
    EXPECT_EQ(texts(copia), before);
    OpenPriceList(copia, 1);
    SaveText(1, "B", "Trasporto e conferimento a impianto autorizzato");
    SaveText(1, "C", "Rinterro");
    EXPECT_EQ(texts(prezzi),
              (QStringList{"A Scavo a sezione obbligata", "B Testo secondo di B", "C Vespaio in ciottoli"}));
    EXPECT_EQ(texts(copia),
              (QStringList{"A Testo primo di A", "B Trasporto e conferimento a impianto autorizzato", "C Rinterro"}));
}

TEST_F(OneListInBothSlots, EachSlotKeepsTheTextItSaved)
{
    const struct
    {
        const char* name;
        // How the document's slot names the list in `folder`.
        std::function<QString(const QString& folder)> base;
    } cases[] = {
        {"the same spelling", [](const QString& folder) { return folder + "/Prezzi"; }},
        {"through a folder and back",
         [](const QString& folder) {
             QDir().mkpath(folder + "/sub");
             return folder + "/sub/../Prezzi";
         }},
        {"a doubled slash", [](const QString& folder) { return folder + "//Prezzi"; }},
        {"a symbolic link",
         [](const QString& folder) {
             QFile::link(folder, folder + "-collegamento");
             return folder + "-collegamento/Prezzi";
         }},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = programFolder.FilePath(QString("elenco%1").arg(++number));
        ASSERT_TRUE(QDir().mkpath(folder));
        FreeArticleIndex(0);
        FreeArticleIndex(1);
        PriceListBaseName[1] = folder + "/Prezzi";
        for (const QString code : {"A", "B", "C"})
            AddArticle(1, code[0].unicode() - 'A' + 1, code, {"Testo primo di " + code}, {code});
        OpenPriceList(folder + "/Prezzi", 1);
        OpenPriceList(c.base(folder), 0);
        ASSERT_EQ(CountNodes(ArticleIndex[0].Head), 3);
        SaveText(1, "A", "Testo nuovo di A");
        SaveText(0, "B", "Testo nuovo di B");
        SaveText(1, "C", "Testo nuovo di C");

        OpenPriceList(folder + "/Prezzi", 1);
        QStringList texts;
        for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
            CurrentArticleNode[1] = node;
            LoadCurrentArticle(1);
            texts << node->ItemCode + " " + DescriptionText(CurrentArticle.FullHead).trimmed() + " / " +
                         DescriptionText(CurrentArticle.ShortHead).trimmed();
        }
        EXPECT_EQ(texts, (QStringList{"A Testo nuovo di A / A", "B Testo nuovo di B / B", "C Testo nuovo di C / C"}));
    }
}

class DescriptionChains : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        ASSERT_TRUE(OpenDescriptionFile(1));
    }
    TDescriptionPiece Piece(int number)
    {
        QByteArray record;
        EXPECT_TRUE(DescriptionFile.ReadRecord(number, record));
        TDescriptionPiece piece;
        DescriptionPieceFromBytes(record, piece);
        return piece;
    }
    void Link(int number, int next)
    {
        Rewrite(number, [next](TDescriptionPiece& piece) { piece.Next = next; });
    }
    void Rewrite(int number, const std::function<void(TDescriptionPiece&)>& change)
    {
        TDescriptionPiece piece = Piece(number);
        change(piece);
        ASSERT_TRUE(DescriptionFile.WriteRecord(number, DescriptionPieceBytes(piece)));
    }
};

TEST_F(DescriptionChains, ANewTextNeverOverwritesTheOldOneUntilItsPiecesAreFreed)
{
    ForgetFreeDescriptionPieces();
    const Chain five(Words(5));
    int first = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(five.head, first, 0));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(DescriptionFile.RecordCount(), 6);
    EXPECT_EQ(Piece(1).Next, 2);
    EXPECT_EQ(Piece(5).Next, NoValue);

    const Chain three({"a", "b", "c"});
    int second = 1;
    ASSERT_TRUE(WriteDescriptionChain(three.head, second, 1));
    EXPECT_EQ(second, 6); // at the end: the five pieces still read as before
    EXPECT_EQ(DescriptionFile.RecordCount(), 9);
    EXPECT_EQ(Piece(8).Next, NoValue);
    EXPECT_EQ(Piece(8).Kind, 1);
    Chain old;
    ASSERT_TRUE(ReadDescriptionChain(old.head, old.tail, first));
    EXPECT_EQ(old.Pieces(), five.Pieces());

    // Once nothing points to the five pieces they take the next texts.
    FreeDescriptionPieces(first);
    const Chain two({"x", "y"});
    int third = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(two.head, third, 0));
    EXPECT_EQ(DescriptionFile.RecordCount(), 9);
    EXPECT_TRUE(third >= 1 && third <= 5);
    Chain back;
    ASSERT_TRUE(ReadDescriptionChain(back.head, back.tail, third));
    EXPECT_EQ(DescriptionText(back.head), "x  y  ");
    Chain kept;
    ASSERT_TRUE(ReadDescriptionChain(kept.head, kept.tail, second));
    EXPECT_EQ(DescriptionText(kept.head), "a  b  c  ");

    int none = 3;
    ASSERT_TRUE(WriteDescriptionChain(nullptr, none, 0));
    EXPECT_EQ(none, NoValue);
}

TEST_F(DescriptionChains, LoopingChainsAreNeitherReadNorFreedForEver)
{
    ForgetFreeDescriptionPieces();
    const Chain three({"a", "b", "c"});
    int first = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(three.head, first, 0));
    Link(3, 1); // damaged: the last piece points back to the first

    Chain back;
    ASSERT_TRUE(ReadDescriptionChain(back.head, back.tail, first));
    EXPECT_LE(back.Pieces().size(), DescriptionFile.RecordCount());

    // Each piece of the loop is freed once: three new pieces take exactly the three records.
    FreeDescriptionPieces(first);
    FreeDescriptionPieces(first);
    const Chain four({"w", "x", "y", "z"});
    int again = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(four.head, again, 0));
    EXPECT_EQ(DescriptionFile.RecordCount(), 5);
    Chain read;
    ASSERT_TRUE(ReadDescriptionChain(read.head, read.tail, again));
    EXPECT_EQ(DescriptionText(read.head), "w  x  y  z  ");

    Chain outside;
    Link(again, 500); // a link outside the file ends the chain
    ASSERT_TRUE(ReadDescriptionChain(outside.head, outside.tail, again));
    EXPECT_EQ(DescriptionText(outside.head), "w  ");
}

// A whole-list change frees all its old chains in one call; a chain named twice there (or
// sharing pieces with another) must still give each piece out once.
TEST_F(DescriptionChains, ChainsFreedTogetherGiveEachPieceOnce)
{
    ForgetFreeDescriptionPieces();
    const Chain two({"p", "q"});
    int first = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(two.head, first, 0));
    const Chain one({"o"});
    int second = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(one.head, second, 0));
    ASSERT_EQ(DescriptionFile.RecordCount(), 4);

    FreeDescriptionPieces(std::vector<int>{first, second, first});
    const Chain four({"r", "s", "t", "u"});
    int again = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(four.head, again, 0));
    EXPECT_EQ(DescriptionFile.RecordCount(), 5); // three pieces reused, one new
    Chain read;
    ASSERT_TRUE(ReadDescriptionChain(read.head, read.tail, again));
    EXPECT_EQ(DescriptionText(read.head), "r  s  t  u  ");
}

// A whole-list change leaves a description where it is when its stored pieces already hold, byte
// for byte, what would be written for it; anything else a save would change must be written anew.
TEST_F(DescriptionChains, AChainHoldsAListOnlyWhenItsPiecesAreWhatWouldBeWritten)
{
    ForgetFreeDescriptionPieces();
    const Chain three({"Scavo di", QString(50, 's'), ""});
    int first = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(three.head, first, 0));
    const int last = DescriptionFile.RecordCount() - 1;
    const Chain other({"z"});
    int otherFirst = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(other.head, otherFirst, 0));
    EXPECT_TRUE(DescriptionChainHolds(three.head, first, 0));

    struct Case
    {
        const char* name;
        std::function<void()> damage;
        int kind = 0;
    } cases[] = {
        {"another kind", [] {}, 1},
        {"a text", [&] { Rewrite(first, [](TDescriptionPiece& p) { p.Text = "Scavo da "; }); }},
        {"a line end", [&] { Rewrite(first, [](TDescriptionPiece& p) { p.LineEnd = 2; }); }},
        {"a reserved byte", [&] { Rewrite(last, [](TDescriptionPiece& p) { p.Reserved[3] = 1; }); }},
        {"a piece more", [&] { Link(last, otherFirst); }},
        {"a piece less", [&] { Link(last - 1, NoValue); }},
        {"a loop", [&] { Link(last, first); }},
        {"an end outside the file", [&] { Link(last - 1, 5000); }},
    };
    const QByteArray stored = ReadWholeFile(DescriptionFile.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        EXPECT_FALSE(DescriptionChainHolds(three.head, first, c.kind));
        for (int rec = 1; rec < DescriptionFile.RecordCount(); ++rec)
            ASSERT_TRUE(DescriptionFile.WriteRecord(
                rec, stored.mid(rec * TDescriptionPiece::Size, TDescriptionPiece::Size)));
        EXPECT_TRUE(DescriptionChainHolds(three.head, first, 0));
    }

    // An empty list is held only by no chain at all, as an empty description is written.
    EXPECT_TRUE(DescriptionChainHolds(nullptr, NoValue, 0));
    EXPECT_FALSE(DescriptionChainHolds(nullptr, 0, 0));
    EXPECT_FALSE(DescriptionChainHolds(nullptr, first, 0));
    EXPECT_FALSE(DescriptionChainHolds(three.head, NoValue, 0));
}

// The pieces of a chain still in use are never handed out, even where a damaged file shares them
// with a chain that is freed.
TEST_F(DescriptionChains, PiecesSharedWithAChainInUseAreNotFreed)
{
    ForgetFreeDescriptionPieces();
    const Chain kept({"a", "b"});
    int keptFirst = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(kept.head, keptFirst, 0));
    const Chain freed({"c", "d"});
    int freedFirst = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(freed.head, freedFirst, 0));
    Link(freedFirst, keptFirst + 1); // damaged: the freed chain runs into the kept one's last piece

    FreeDescriptionPieces(std::vector<int>{freedFirst}, std::vector<int>{keptFirst});
    const Chain four({"w", "x", "y", "z"});
    int again = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(four.head, again, 0));
    EXPECT_EQ(DescriptionFile.RecordCount(), 5 + 3); // only the freed chain's own piece is reused
    Chain read;
    ASSERT_TRUE(ReadDescriptionChain(read.head, read.tail, keptFirst));
    EXPECT_EQ(DescriptionText(read.head), "a  b  ");
}

// Pieces are decoded from the file straight into their nodes: each must read as the same text
// appended through AppendDescriptionPiece, line-end blank and all.
TEST_F(DescriptionChains, StoredPiecesReadAsTheListsAppendThem)
{
    struct Case
    {
        QByteArray text; // the stored bytes
        bool lineEnd;
        int length; // the length byte; -1 for the text's own
    } cases[] = {
        {"Scavo", true, -1},   // a line end gets its blank
        {"Scavo", false, -1},  // a piece inside a line does not
        {"Scavo ", true, -1},  // nor one that ends with a blank
        {"Scavo\t", true, -1}, // or with any character below 33
        {"", true, -1},        // an empty line stays empty
        {QByteArray(41, 'a'), true, -1},
        {QByteArray(42, 'b'), true, -1},  // a full piece has no room for the blank
        {QByteArray(42, 'c'), true, 250}, // a length byte beyond the field reads 42
        {"\x80 \x92\x93virgolette\x94 \x96 citt\xe0 m\xb2", true, -1},
    };
    QByteArray record(TDescriptionPiece::Size, '\0');
    for (const Case& c : cases) {
        record.fill('\0');
        PutInt32(record, DescriptionPieceOffsets::Next, NoValue);
        record[DescriptionPieceOffsets::LineEnd] = c.lineEnd ? 1 : 0;
        record[DescriptionPieceOffsets::Text] = char(c.length < 0 ? c.text.size() : c.length);
        record.replace(DescriptionPieceOffsets::Text + 1, c.text.size(), c.text);
        ASSERT_TRUE(DescriptionFile.WriteRecord(1, record.left(TDescriptionPiece::Size)));
        Chain read;
        ASSERT_TRUE(ReadDescriptionChain(read.head, read.tail, 1));
        Chain appended;
        AppendDescriptionPiece(appended.head, appended.tail, FromCp1252(c.text), c.lineEnd);
        EXPECT_EQ(read.Pieces(), appended.Pieces()) << c.text.toStdString();
    }
}

// Freed pieces are handed out again with their texts' storage: a text taken from a piece before
// must keep what it said.
TEST_F(DescriptionChains, TextsTakenFromPiecesOutliveTheirPieces)
{
    const Chain first({QString(100, 'a')});
    int firstRecord = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(first.head, firstRecord, 0));
    const Chain second({QString(100, 'b')});
    int secondRecord = NoValue;
    ASSERT_TRUE(WriteDescriptionChain(second.head, secondRecord, 0));

    QStringList taken;
    {
        Chain read;
        ASSERT_TRUE(ReadDescriptionChain(read.head, read.tail, firstRecord));
        for (const TDescriptionPieceNode* node = read.head; node; node = node->Next)
            taken << node->Text;
    }
    Chain again;
    ASSERT_TRUE(ReadDescriptionChain(again.head, again.tail, secondRecord));
    EXPECT_EQ(DescriptionText(again.head), QString(100, 'b') + "  ");
    EXPECT_EQ(taken.join(QString()), QString(100, 'a') + " ");
}

TEST(DescriptionReflow, JoinsLinesIntoParagraphsOfTheWidth)
{
    Chain chain({"Scavo di", "sbancamento.", "Muratura"});
    ReflowDescription(chain.head, chain.tail, 40);
    EXPECT_EQ(DescriptionText(chain.head), "Scavo di sbancamento.  Muratura  ");

    Chain wide({"aaaa bbbb cccc dddd"});
    ReflowDescription(wide.head, wide.tail, 10);
    EXPECT_EQ(DescriptionText(wide.head), "aaaa bbbb  cccc dddd  ");

    Chain questions({"Perché?", "", "Così"});
    ReflowDescription(questions.head, questions.tail, 40); // "?" and blank lines end nothing
    EXPECT_EQ(DescriptionText(questions.head), QString::fromUtf8("Perché? Così  "));

    Chain untouched({"a", "b"});
    ReflowDescription(untouched.head, untouched.tail, 3);
    EXPECT_EQ(DescriptionText(untouched.head), "a  b  ");
}

class ShortDescriptions : public PriceListTest
{
protected:
    QString Build(const QStringList& full, int head, int tail)
    {
        ResetCurrentArticle(false);
        for (const QString& line : full)
            AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, line);
        AppendDescriptionText(CurrentArticle.ShortHead, CurrentArticle.ShortTail, "vecchia");
        ShortDescHeadChars = head;
        ShortDescTailChars = tail;
        BuildShortDescription();
        return DescriptionText(CurrentArticle.ShortHead);
    }
};

TEST_F(ShortDescriptions, HeadAndTailOfTheFullDescription)
{
    const QStringList full = {"Scavo di sbancamento eseguito con mezzi meccanici", "compreso il carico."};
    EXPECT_EQ(Build(full, 20, 10), "Scavo di  [...] carico.  ");
    for (int tail : {0, 1, 2})
        EXPECT_EQ(Build(full, 20, tail), "Scavo di  [...]  ") << tail;
    // Not longer than head + tail: copied line by line.
    EXPECT_EQ(Build(full, 60, 10), "Scavo di sbancamento eseguito con mezzi meccanici  compreso il carico.  ");
    EXPECT_EQ(Build({}, 100, 50), "");
}

TEST_F(ShortDescriptions, DefaultBudgetsOnALongDescription)
{
    QStringList full;
    for (int i = 0; i < 6; ++i)
        full << QString("Riga numero %1 della descrizione completa dell'articolo").arg(i);
    const QString text = Build(full, 100, 50);
    EXPECT_TRUE(text.startsWith("Riga numero 0 della descrizione completa dell'articolo  Riga numero 1 "));
    EXPECT_TRUE(text.contains(" [...] "));
    EXPECT_TRUE(text.endsWith("completa dell'articolo  "));
    EXPECT_LE(text.size(), 100 + 7 + 51 + 2);
}

// A line longer than 250 characters is read in parts of whole pieces (seven pieces of 41 make
// the first part); "Rck 40" with its "0" in the eighth piece must not come out as "Rck 4 0",
// neither where the whole line fits the budget nor in the tail after a cut.
TEST_F(ShortDescriptions, PartsOfALongLineStayJoined)
{
    const QString before = QString("Calcestruzzo per strutture in elevazione e fondazione ").leftJustified(282, 'x');
    const QString line = before + "Rck 40 fornito e posto in opera";
    ASSERT_EQ(line.mid(286, 2), "40");
    const QString whole = Build({line}, 1000, 50);
    EXPECT_TRUE(whole.contains("Rck 40 fornito")) << whole.toStdString();
    EXPECT_EQ(whole.simplified(), line.simplified());

    const QString cut = Build({line}, 60, 200);
    EXPECT_TRUE(cut.contains(" [...] ")) << cut.toStdString();
    EXPECT_TRUE(cut.contains("Rck 40 fornito")) << cut.toStdString();
}
