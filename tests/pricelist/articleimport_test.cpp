/*
 * Tests the price-list article import. Each test builds an ImportLayout, either by hand or with
 * the helpers at the top, and writes a source file into the program folder with Source. It then
 * runs ImportArticles on slot 1 and checks the result counts, the articles read back from disk
 * with ReadBack, the error file read by ErrorFileLines and the dialogs recorded by DialogHook. The
 * fixture resets DialogHook before and after each test, so recorded messages never carry over
 * between tests. Tests that loop over cases free slot 1's index and delete its e7p, d7s and k7y
 * files before each case, because ReadBack reads whatever slot 1 holds.
 */
#include "articleimportfixture.h"
#include "pricelistfixture.h"

#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "platform/cp1252.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "pricelist/articleimport.h"
#include "support/bytes.h"
#include "support/generatedtariff.h"
#include "support/savecuts.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// The fixture's columns: code 1, description 2, unit 3, price 4, labour 5, category 6.
ImportLayout FixtureLayout(const QString& source)
{
    // The tests start from this layout and change single entries. Each control's meaning here
    // rests only on the column list above and the comments beside it.
    ImportLayout l;
    l.SourceFile = source;
    l.RadioGroup4 = 3; // ";"
    l.CheckBox_csv = true;
    l.CheckBox[18] = true; // blank lines skipped
    l.CheckBox[27] = true; // the heading line dropped
    l.SpinEdit[27] = 1;
    l.SpinEdit[21] = 1;
    l.SpinEdit[10] = 2;
    l.SpinEdit[11] = 3;
    l.SpinEdit[13] = 4;
    l.SpinEdit[17] = 5;
    l.CheckBox[22] = true;
    l.SpinEdit[18] = 6;
    // A RadioGroup1 of 1 runs an import that writes the list. The check-run test sets it to 0, and
    // then no list file is created.
    l.RadioGroup1 = 1;
    return l;
}

// One field per line and a line for every position: code 1, a description of one line 2, unit 3,
// price 4, labour 5.
ImportLayout LinePerPositionLayout()
{
    ImportLayout l;
    // LineModeDelimiterItem as the delimiter choice switches the reader to one field per line
    // instead of splitting a line on a separator.
    l.RadioGroup4 = LineModeDelimiterItem;
    l.RadioGroup1 = 1;
    // With this set every position takes a line of its own. The no-line test clears it to get a
    // layout that takes no line at all.
    l.CheckBox[20] = true;
    l.RadioButton[3] = false;
    l.RadioButton[4] = true;
    // The no-line test sets this to 0 to make "a description of no lines", so here the description
    // spans one line.
    l.SpinEdit[6] = 1;
    return l;
}

// `head` and then many lines of notes that no position reads.
QByteArray WithNotesAfter(QByteArray head)
{
    // The head plus 20000 note lines gives a long source, so far positions have many lines to run
    // over. With a four-line head the file has 20004 lines.
    for (int i = 0; i < 20000; ++i)
        head += "nota " + QByteArray::number(i) + "\n";
    return head;
}

QStringList ErrorFileLines()
{
    // Appunti.txt in the program folder is where the import writes its error list; every
    // error-file check in these tests reads it through this helper.
    QStringList lines;
    ReadTextFileLines(ProgramFilePath("Appunti.txt"), lines);
    return lines;
}

// Keeps only the messages of kind "error", so informational dialogs such as the completion notice
// are not counted.
QStringList ErrorsShown()
{
    QStringList texts;
    for (const auto& m : DialogHook::Messages())
        if (m.kind == "error")
            texts << m.text;
    return texts;
}

class ArticleImportTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        // Scripted mode makes dialogs get recorded for Messages and MessageTexts. Reset clears
        // what the previous test left.
        DialogHook::SetScripted(true);
        DialogHook::Reset();
    }
    void TearDown() override
    {
        DialogHook::Reset();
        PriceListTest::TearDown();
    }

    // Writes the bytes under the given name in the program folder and returns the path, ready to
    // be used as a layout's SourceFile.
    QString Source(const QByteArray& bytes, const QString& name = "articoli.csv")
    {
        return programFolder.WriteFile(name, bytes);
    }

    // Each call gets a fresh, empty conversion table and targets slot 1. Tests that need to
    // inspect the table, pass progress callbacks or set a batch size call ImportArticles directly.
    ImportResult Import(const ImportLayout& layout)
    {
        UnitConversionTable table;
        return ImportArticles(layout, table, 1);
    }

    // The articles of slot 1 as stored, read back from the files one by one.
    struct Stored
    {
        int number;
        QString code, unit, full, shortText;
        double price, labour, safety;
        int category, lumpSum, notPrinted;
    };
    // Reloads slot 1's index from disk first, so it sees what the runs saved rather than any
    // in-memory state. It then loads each article into the global CurrentArticle in index order,
    // so calling it overwrites whatever the buffer held. Descriptions are trimmed, and the
    // category is reduced through CategoryOf.
    std::vector<Stored> ReadBack()
    {
        LoadPriceListIndex(1);
        std::vector<Stored> out;
        for (TArticleIndexNode* n = ArticleIndex[1].Head; n; n = n->Next) {
            LoadArticleOfSlot(n->ArticleRecNo, 1);
            out.push_back({CurrentArticle.ItemNumber, CurrentArticle.ItemCode, CurrentArticle.Unit,
                           DescriptionText(CurrentArticle.FullHead).trimmed(),
                           DescriptionText(CurrentArticle.ShortHead).trimmed(), CurrentArticle.Prices[0],
                           CurrentArticle.LabourPercent, CurrentArticle.SafetyPercent,
                           CategoryOf(CurrentArticle.CategoryCode), CurrentArticle.LumpSum, CurrentArticle.NotPrinted});
        }
        return out;
    }
};

// A name shown through SCOPED_TRACE and a function that turns the fixture text into the bytes of
// the source file.
struct Encoding
{
    const char* name;
    QByteArray (*encode)(const QString&);
};

// The same text as single-byte Windows-1252, as plain UTF-8, as UTF-8 behind the three-byte order
// mark, and as UTF-8 with CR LF line ends. The last case copies the string because replace changes
// it in place.
const Encoding Encodings[] = {
    {"Windows-1252", [](const QString& t) { return ToCp1252(t); }},
    {"UTF-8", [](const QString& t) { return t.toUtf8(); }},
    {"UTF-8 with BOM", [](const QString& t) { return QByteArray("\xEF\xBB\xBF") + t.toUtf8(); }},
    {"UTF-8 with CR LF", [](const QString& t) { return QString(t).replace("\n", "\r\n").toUtf8(); }},
};

TEST_F(ArticleImportTest, FixtureImportsArticleByArticleInEveryEncoding)
{
    for (const Encoding& e : Encodings) {
        SCOPED_TRACE(e.name);
        // Each encoding starts from an empty slot 1, so ReadBack sees only that run's articles.
        FreeArticleIndex(1);
        for (const char* ext : {"e7p", "d7s", "k7y"})
            QFile::remove(PriceListFileName(ext, 1));
        DialogHook::Reset();
        // What the buffer held before the run must not reach any imported article.
        CurrentArticle.SafetyPercent = 7.5f;
        CurrentArticle.LumpSum = 1;
        CurrentArticle.NotPrinted = 1;
        // The flag is set before the run and checked after it: the import must leave
        // AllowExpressions as it found it.
        AllowExpressions = true;

        const ImportResult result = Import(FixtureLayout(Source(e.encode(QString::fromUtf8(ImportFixtureCsv)))));
        EXPECT_TRUE(AllowExpressions);
        AllowExpressions = false;
        EXPECT_EQ(result.Articles, std::size(ImportFixtureArticles));
        // The fixture holds four faulty lines. The run still stores every article and reports the
        // count in a single error dialog.
        EXPECT_EQ(result.Errors, 4);
        EXPECT_EQ(ErrorsShown(), QStringList{"Errore: Rilevati 4 errori"});

        const auto stored = ReadBack();
        ASSERT_EQ(stored.size(), std::size(ImportFixtureArticles));
        for (size_t i = 0; i < stored.size(); ++i) {
            const ImportFixtureArticle& x = ImportFixtureArticles[i];
            const Stored& s = stored[i];
            SCOPED_TRACE(x.code);
            // Numbers are given from 1 in source order, so the i-th stored article has number i +
            // 1.
            EXPECT_EQ(s.number, int(i) + 1);
            EXPECT_EQ(s.code, QString::fromUtf8(x.code));
            EXPECT_EQ(s.full, QString::fromUtf8(x.description));
            EXPECT_FALSE(s.shortText.isEmpty());
            // The short text must be non-empty and must match the start of the full description
            // within its first 40 characters.
            EXPECT_TRUE(QString::fromUtf8(x.description).startsWith(s.shortText.left(40)));
            EXPECT_EQ(s.unit, QString::fromUtf8(x.unit));
            EXPECT_DOUBLE_EQ(s.price, x.price);
            EXPECT_FLOAT_EQ(s.labour, x.labour);
            EXPECT_EQ(s.category, x.category);
            EXPECT_EQ(s.safety, 0);
            EXPECT_EQ(s.lumpSum, 0);
            EXPECT_EQ(s.notPrinted, 0);
        }

        // Each error with the line it was found on, counted after the dropped heading.
        const QStringList lines = ErrorFileLines();
        // Each line holds the error's serial number, then the source line counted after the
        // dropped heading, then the message with the offending text in brackets.
        const QStringList expected = {
            "     1      13 * Prezzo articolo errato (2*3)",
            "     2      14 * Codice Articolo Alfanumerico errato ()",
            "     3      15 * Unità di misura errata (cadauno pezzo singolo)",
            "     4      16 * Categoria articolo errata (250)",
        };
        for (const QString& line : expected)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << lines.join("\n").toStdString();
        // Besides the itemised lines, the file holds a summary line with the count of each kind of
        // error.
        EXPECT_TRUE(lines.contains("       1 --> Prezzo articolo errato"));
    }
}

TEST_F(ArticleImportTest, CheckRunCreatesNothingAndARunWithoutErrorsLeavesAnEmptyErrorFile)
{
    ImportLayout l = FixtureLayout(Source(ImportFixtureCsv));
    // A RadioGroup1 of 0 only checks the source. Errors and articles are still counted and the
    // error file is written, but no list file appears.
    l.RadioGroup1 = 0;
    const ImportResult checked = Import(l);
    EXPECT_EQ(checked.Errors, 4);
    EXPECT_EQ(checked.Articles, std::size(ImportFixtureArticles));
    EXPECT_FALSE(QFile::exists(PriceListFileName("e7p", 1)));
    EXPECT_FALSE(ErrorFileLines().isEmpty());

    // The wizard's starting layout reads code, description, unit, price and labour.
    ImportLayout start;
    start.RadioGroup4 = 3;
    start.RadioGroup1 = 1;
    start.SourceFile = Source("A.1;Scavo di sbancamento;mc;12.50;30\r\n", "uno.txt");
    DialogHook::Reset();
    EXPECT_EQ(Import(start).Errors, 0);
    // With no errors the only dialog is the completion notice, and the error file is left empty
    // rather than holding an old list.
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Importazione terminata"});
    EXPECT_TRUE(ErrorFileLines().isEmpty());
    const auto stored = ReadBack();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].number, 1);
    EXPECT_EQ(stored[0].code, "A.1");
    EXPECT_EQ(stored[0].unit, "mc");
    EXPECT_DOUBLE_EQ(stored[0].price, 12.5);
    EXPECT_FLOAT_EQ(stored[0].labour, 30);
}

// Each case gives the source line, the number and category expected in the stored article, and the
// error text expected in the file. A bad field is zeroed while the article is still stored. Traced
// from the cases: 999999998 is accepted and 999999999 is out of range, 180 is the highest category
// accepted and 181 is refused. "2+3" is refused rather than evaluated to 5, even with
// AllowExpressions on.
TEST_F(ArticleImportTest, NumbersAreCheckedForRangeAndNeverEvaluated)
{
    struct Case
    {
        const char* line;
        int number;
        int category;
        const char* error; // empty: none
    } cases[] = {
        {"5;X;10", 5, 10, ""},
        {"999999998;X;180", 999999998, 180, ""},
        {"999999999;X;1", 0, 1, "Codice articolo numerico fuori intervallo"},
        {"-3;X;1", 0, 1, "Codice articolo numerico fuori intervallo"},
        {"1234567890;X;1", 0, 1, "Codice articolo numerico errato"},
        {"2+3;X;1", 0, 1, "Codice articolo numerico errato"},
        {"7;X;181", 7, 0, "Categoria articolo errata"},
        {"7;X;-1", 7, 0, "Categoria articolo errata"},
        {"7;X;(2)", 7, 0, "Categoria articolo errata"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ImportLayout l;
        l.RadioGroup4 = 3;
        // The number is read from field 1, the code from field 2 via SpinEdit[21], and the
        // category from field 3 via SpinEdit[18] with CheckBox[22].
        l.RadioButton[5] = true; // number read at 1
        l.RadioButton[6] = false;
        l.SpinEdit[7] = 1;
        l.SpinEdit[21] = 2;
        l.CheckBox[1] = false;
        l.CheckBox[5] = l.CheckBox[7] = l.CheckBox[21] = false;
        l.CheckBox[22] = true;
        l.SpinEdit[18] = 3;
        l.RadioGroup1 = 1;
        l.SourceFile = Source(c.line, "n.txt");
        // Each case imports into an empty slot, so ReadBack returns exactly the one article of
        // that line.
        FreeArticleIndex(1);
        for (const char* ext : {"e7p", "d7s", "k7y"})
            QFile::remove(PriceListFileName(ext, 1));
        AllowExpressions = true;
        const ImportResult r = Import(l);
        EXPECT_TRUE(AllowExpressions);
        AllowExpressions = false;
        EXPECT_EQ(r.Errors, *c.error ? 1 : 0);
        if (*c.error) {
            EXPECT_TRUE(ErrorFileLines().join("\n").contains(c.error));
        }
        const auto stored = ReadBack();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].number, c.number);
        EXPECT_EQ(stored[0].category, c.category);
    }
}

TEST_F(ArticleImportTest, LayoutThatReadsNoFieldIsRefused)
{
    ImportLayout l;
    // Every read switch is cleared and the only one left on points at position 0, so the layout
    // reads no field of the source.
    for (int i : {1, 5, 7, 21})
        l.CheckBox[i] = false;
    l.RadioButton[7] = true;
    l.SpinEdit[21] = 0; // read, but from no position
    l.RadioGroup1 = 1;
    l.SourceFile = Source("A;B\n");
    AllowExpressions = true;
    const ImportResult r = Import(l);
    // The run is refused before it starts. The flag is still restored, exactly one error dialog is
    // shown and no list file is created.
    EXPECT_TRUE(r.Refused);
    EXPECT_TRUE(AllowExpressions);
    AllowExpressions = false;
    EXPECT_EQ(ErrorsShown().size(), 1);
    EXPECT_FALSE(QFile::exists(PriceListFileName("e7p", 1)));
}

TEST_F(ArticleImportTest, LineModeReadsOneFieldPerLineWithDescriptionsUpToTheirEndText)
{
    ImportLayout l;
    l.RadioGroup4 = LineModeDelimiterItem;
    l.SpinEdit[21] = 1; // code
    // The description's lines are joined with spaces until the end text "\?". For B.1 the three
    // lines give "Massetto in sabbia e cemento".
    l.SpinEdit[10] = 2; // description up to "\?"
    l.SpinEdit[11] = 3;
    l.SpinEdit[13] = 4;
    l.CheckBox[21] = false;
    // With SpinEdit[16] set to 1, one blank line is skipped after each article before the next
    // code is read.
    l.CheckBox[19] = true; // one blank line after each article
    l.SpinEdit[16] = 1;
    l.RadioGroup1 = 1;
    // The price "3,50" uses a decimal comma and is stored as 3.5. The plain "4" of B.2 is stored
    // as 4.
    l.SourceFile = Source("B.1\nMassetto\nin sabbia\ne cemento\\?\nmq\n3,50\n\n"
                          "B.2\nSottofondo\\?\nmq\n4\n\n");
    EXPECT_EQ(Import(l).Errors, 0);
    const auto stored = ReadBack();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].code, "B.1");
    EXPECT_EQ(stored[0].full, "Massetto in sabbia e cemento");
    EXPECT_EQ(stored[0].unit, "mq");
    EXPECT_DOUBLE_EQ(stored[0].price, 3.5);
    EXPECT_EQ(stored[1].code, "B.2");
    EXPECT_EQ(stored[1].full, "Sottofondo");
    EXPECT_DOUBLE_EQ(stored[1].price, 4);
}

TEST_F(ArticleImportTest, SubItemLettersAndUnitConversion)
{
    ImportLayout l;
    l.RadioGroup4 = 3;
    // With CheckBox[12] set, a code repeated on consecutive lines gets letters: the three 12s
    // become "12", "12B" and "12C". After 13, the next 12 starts again without a suffix.
    l.CheckBox[12] = true;
    l.CheckBox[21] = false;
    l.CheckBox[7] = false;
    // Units are looked up in the table passed in, and units it lacks are appended to it, so the
    // caller's table is inspected afterwards.
    l.CheckBox_UsaTabConv = true;
    l.CheckBox_AggTabConv = true;
    l.RadioGroup1 = 1;
    l.SourceFile = Source("12;Uno;M.Q.\n12;Due;metri quadri\n12;Tre;mq\n13;Quattro;cad\n12;Cinque;ml\n");
    // As the checks show, "M.Q." is stored as "mq". The "# mq" entry stores "mq" and appends the
    // read unit text to the description, so "Due" becomes "Due metri quadri".
    UnitConversionTable table = {{"mq", "mq"}, {"metri quadri", "# mq"}};
    ImportArticles(l, table, 1);
    const auto stored = ReadBack();
    ASSERT_EQ(stored.size(), 5u);
    const char* codes[] = {"12", "12B", "12C", "13", "12"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stored[i].code, codes[i]);
    EXPECT_EQ(stored[0].unit, "mq");
    EXPECT_EQ(stored[1].unit, "mq");
    EXPECT_EQ(stored[1].full, "Due metri quadri");
    EXPECT_EQ(stored[3].unit, "cad");
    // Units not in the table were added to it, to be reviewed and saved by the user.
    ASSERT_GE(table.size(), 4);
    // Entries 0 and 1 are the two given above. The unknown units follow in the order they first
    // appear: "cad" at index 2 and "ml" at index 3.
    EXPECT_EQ(table[2].Read, "cad");
    EXPECT_EQ(table[3].Read, "ml");

    // Single letters cover 1 to 26, and pairs follow from 27. By the expected values, 209 gives
    // "HA" and 235 gives "JA", so no pair starts with I. Past 255 the suffix is empty.
    EXPECT_EQ(SubItemLetterSuffix(1), "A");
    EXPECT_EQ(SubItemLetterSuffix(26), "Z");
    EXPECT_EQ(SubItemLetterSuffix(27), "AA");
    EXPECT_EQ(SubItemLetterSuffix(209), "HA");
    EXPECT_EQ(SubItemLetterSuffix(235), "JA");
    EXPECT_EQ(SubItemLetterSuffix(255), "JU");
    EXPECT_EQ(SubItemLetterSuffix(256), "");
}

// Fields count from 1, and 0 or a field past the end gives an empty string. In csv mode quotes
// protect the delimiter; outside it they stay as text. Separator 2 strips single quotes. With an
// empty delimiter the whole line is field 1.
TEST(ArticleImportFields, ExtractField)
{
    struct Case
    {
        const char* text;
        int n;
        const char* delimiter;
        bool csv;
        int separator;
        const char* field;
    } cases[] = {
        {"a;b;c", 2, ";", false, 0, "b"},       {"a;b;c", 3, ";", false, 0, "c"},
        {"a;b;c", 4, ";", false, 0, ""},        {"a;b;c", 0, ";", false, 0, ""},
        {"\"a;x\";b", 1, ";", true, 0, "a;x"},  {"\"a;x\";b", 2, ";", true, 0, "b"},
        {"\"a;x\";b", 1, ";", false, 0, "\"a"}, {"'a';b", 1, ";", false, 2, "a"},
        {"a;b", 1, "", false, 0, "a;b"},        {"a;b", 2, "", false, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractField(c.text, c.n, c.delimiter, c.csv, c.separator), c.field) << c.text << " " << c.n;
}

TEST_F(ArticleImportTest, FailedWriteKeepsTheBatchesWrittenBeforeIt)
{
    ImportLayout l = FixtureLayout(Source(ImportFixtureCsv));
    UnitConversionTable table;
    ImportProgress progress;
    // Counts the articles reported through the progress callback; the third report triggers the
    // closing of the description file.
    int seen = 0;
    // Batches of two; the description file goes away under the run after the third article, so
    // the second batch cannot be written.
    progress.Article = [&seen](int, int, const QString&) {
        if (++seen == 3)
            CloseDescriptionFile();
    };
    // The last argument makes batches of two, so articles 1 and 2 are written before the file is
    // closed, and the batch holding the third cannot be written.
    const ImportResult r = ImportArticles(l, table, 1, progress, 2);
    EXPECT_TRUE(r.WriteFailed) << DialogHook::MessageTexts().join("|").toStdString();
    EXPECT_EQ(r.Articles, 2);
    EXPECT_TRUE(ErrorsShown().contains("Errore: Importazione interrotta: 2 articoli inseriti nell'elenco prezzi"))
        << ErrorsShown().join("|").toStdString();
    // Both the in-memory index and the files read back hold exactly the two articles of the first
    // batch.
    EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2);
    const auto stored = ReadBack();
    ASSERT_EQ(stored.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(stored[i].code, ImportFixtureArticles[i].code);
        EXPECT_EQ(stored[i].full, QString::fromUtf8(ImportFixtureArticles[i].description));
    }
}

// A list with articles of its own, then runs of a generated tariff killed at steps spread over
// two imports: what is left is the old list followed by whole articles of the tariff in order,
// each with its record and both descriptions.
TEST_F(ArticleImportTest, AKilledImportLeavesTheOldListOrAWholePrefix)
{
    // Two articles of the list's own are added first. The bytes of its three files are then saved
    // and written back before each kill, so every attempt starts from the same list.
    AddArticle(1, 1, "OLD.1", {"Articolo gia' presente"});
    AddArticle(1, 2, "OLD.2", {"Secondo articolo presente"});
    QMap<QString, QByteArray> before;
    for (const char* ext : {"d7s", "e7p", "k7y"})
        before[ext] = ReadWholeFile(PriceListFileName(ext, 1));
    const QList<GeneratedTariffRow> rows = GeneratedTariffRows(120);
    ImportLayout l = FixtureLayout(Source(GeneratedTariffCsv(rows)));
    // Clearing CheckBox[22] stops the category from being read. The other layouts pair it with
    // SpinEdit[18] to read one.
    l.CheckBox[22] = false;
    // Two old articles plus 120 tariff rows gives whole = 122 when one import completes; two
    // completed imports give 2 * 122 - 2 = 242.
    const int whole = 2 + int(rows.size());
    bool sawPartOfAnImport = false;
    KillSavingChildAtSpreadSteps(
        25,
        [&] {
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                ASSERT_TRUE(WriteWholeFile(PriceListFileName(it.key(), 1), it.value()));
            LoadPriceListIndex(1);
        },
        [&](int) {
            UnitConversionTable table;
            // Batches of 16 give the run many separate saves at which a kill can land.
            ImportArticles(l, table, 1, {}, 16);
        },
        [&](const SaveKill& kill) {
            const auto stored = ReadBack();
            ASSERT_GE(stored.size(), 2u);
            EXPECT_EQ(stored[0].code, "OLD.1");
            EXPECT_EQ(stored[1].full, "Secondo articolo presente");
            for (size_t i = 2; i < stored.size(); ++i) {
                // Articles past the old two must follow the tariff rows in order. The modulo lets
                // a second import repeat the rows after the first 120.
                const GeneratedTariffRow& row = rows[int((i - 2) % rows.size())];
                ASSERT_EQ(stored[i].code, row.code) << i;
                EXPECT_EQ(stored[i].full.simplified(), row.Description().simplified()) << i;
                EXPECT_FALSE(stored[i].shortText.isEmpty()) << i;
                EXPECT_DOUBLE_EQ(stored[i].price, row.price) << i;
            }
            if (kill.BeforeFirstSave()) {
                EXPECT_EQ(int(stored.size()), 2);
            }
            if (kill.JustAfterFirstSave()) {
                EXPECT_EQ(int(stored.size()), whole);
            }
            // A size other than 2, 122 or 242 means the kill fell between the batches of an import
            // and a prefix of the tariff was kept.
            if (int(stored.size()) > 2 && int(stored.size()) != whole && int(stored.size()) != 2 * whole - 2)
                sawPartOfAnImport = true;
        });
    // Some kills fell between whole batches of an import.
    EXPECT_TRUE(sawPartOfAnImport);
}

TEST_F(ArticleImportTest, AFailedOrStoppedRunSaysSoAndKeepsTheErrorList)
{
    const ImportLayout good = FixtureLayout(Source(ImportFixtureCsv));
    // Runs the good layout and clears the dialogs. It returns the error file with its four errors,
    // which each failure below must leave unchanged.
    const auto previousErrors = [&] {
        EXPECT_EQ(Import(good).Errors, 4);
        DialogHook::Reset();
        return ErrorFileLines();
    };

    // The source cannot be opened.
    const QStringList kept = previousErrors();
    ImportLayout noSource = good;
    noSource.SourceFile = programFolder.FilePath("manca.csv");
    EXPECT_FALSE(Import(noSource).SourceOpened);
    EXPECT_EQ(ErrorFileLines(), kept);
    ASSERT_EQ(ErrorsShown().size(), 1);
    EXPECT_TRUE(ErrorsShown()[0].contains("importazione non eseguita")) << ErrorsShown()[0].toStdString();

    // The list cannot be opened: its folder cannot be made where a file stands.
    previousErrors();
    // A plain file named "file" blocks the creation of a folder with that name. The list's base
    // name is restored straight after the run, so the later steps use the real list.
    programFolder.WriteFile("file", "x");
    const QString list = PriceListBaseName[1];
    PriceListBaseName[1] = programFolder.FilePath("file/Prezzi");
    const ImportResult refused = Import(good);
    PriceListBaseName[1] = list;
    EXPECT_TRUE(refused.ListFailed);
    EXPECT_EQ(refused.Articles, 0);
    EXPECT_EQ(ErrorFileLines(), kept);
    // A list that cannot be opened gives no completion notice, only the "Importazione non
    // eseguita" error.
    EXPECT_FALSE(DialogHook::MessageTexts().join("|").contains("terminat"));
    EXPECT_TRUE(ErrorsShown().join("|").contains("Importazione non eseguita")) << ErrorsShown().join("|").toStdString();

    // Stopped after the twelfth article: the errors found so far stay listed with their summary,
    // and every article read before the stop is in the list.
    FreeArticleIndex(1);
    for (const char* ext : {"e7p", "d7s", "k7y"})
        QFile::remove(PriceListFileName(ext, 1));
    DialogHook::Reset();
    int seen = 0;
    ImportProgress progress;
    progress.Article = [&seen](int, int, const QString&) { ++seen; };
    progress.Stop = [&seen] { return seen >= 12; };
    UnitConversionTable table;
    // Batches of five, stopped once twelve articles were reported. Twelve articles are stored,
    // more than the two whole batches of ten, so the articles read before the stop are saved with
    // the partial batch.
    const ImportResult stopped = ImportArticles(good, table, 1, progress, 5);
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_EQ(stopped.Articles, 12);
    EXPECT_EQ(ReadBack().size(), 12u);
    EXPECT_GT(stopped.Errors, 0);
    // The error list written so far ends with its summary heading even though the run was stopped.
    EXPECT_TRUE(ErrorFileLines().contains(" Tipo di errori rilevati:"));
    ASSERT_EQ(ErrorsShown().size(), 1);
    EXPECT_TRUE(ErrorsShown()[0].startsWith("Errore: Importazione interrotta dall'utente alla riga "))
        << ErrorsShown()[0].toStdString();
    EXPECT_TRUE(ErrorsShown()[0].contains("12 articoli inseriti"));
}

TEST_F(ArticleImportTest, QuotedFieldsKeepTheirTextWhateverTheTextSeparator)
{
    // Row A.1 has an empty quoted unit and a decimal-comma price. Row A.2 has a CR LF inside its
    // quoted description, which only csv mode joins into one field.
    const QByteArray row = "\"A.1\";\"Posa dell'armatura\";\"\";\"12,50\";\"30\"\r\n"
                           "\"A.2\";\"Barre in acciaio\r\nsagomate\";\"kg\";\"1,45\";\"45\"\r\n";
    struct Case
    {
        bool csv;
        int separator;
    } cases[] = {{true, 0}, {true, 1}, {true, 2}, {false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "csv " << c.csv << " separator " << c.separator);
        FreeArticleIndex(1);
        for (const char* ext : {"e7p", "d7s", "k7y"})
            QFile::remove(PriceListFileName(ext, 1));
        ImportLayout l;
        l.RadioGroup4 = 3;
        l.RadioGroup1 = 1;
        l.CheckBox_csv = c.csv;
        l.RadioGroup_Sep = c.separator;
        // Outside csv mode only the first row is written, since its quotes cannot span a line
        // break.
        l.SourceFile = Source(c.csv ? row : row.left(row.indexOf('\n') + 1), "quoted.csv");
        const ImportResult r = Import(l);
        EXPECT_EQ(r.Errors, 0) << ErrorFileLines().join("\n").toStdString();
        const auto stored = ReadBack();
        ASSERT_EQ(stored.size(), c.csv ? 2u : 1u);
        EXPECT_EQ(stored[0].code, "A.1");
        EXPECT_EQ(stored[0].full, "Posa dell'armatura");
        EXPECT_EQ(stored[0].unit, "");
        EXPECT_DOUBLE_EQ(stored[0].price, 12.5);
        EXPECT_FLOAT_EQ(stored[0].labour, 30);
        if (c.csv) {
            // The line break inside the quotes is stored as a single space.
            EXPECT_EQ(stored[1].full, "Barre in acciaio sagomate");
            EXPECT_FLOAT_EQ(stored[1].labour, 45);
        }
    }

    struct Quotes
    {
        const char* line;
        const char* fixed;
    } quotes[] = {
        {"\"\";\"a\"", "\"\";\"a\""},
        {"\"a\";\"\"", "\"a\";\"\""},
        {"\"a\";\"\";\"b\"", "\"a\";\"\";\"b\""},
        {"\"3\"\" tubo\";x", "\"3' tubo\";x"},
    };
    for (const Quotes& q : quotes)
        EXPECT_EQ(FixCsvQuotes(q.line, ";"), q.fixed) << q.line;
}

TEST_F(ArticleImportTest, FarPositionsAndLargeDefaultsCostNothing)
{
    // A position of 999,999,999 in both modes, and category defaults far beyond any level.
    ImportLayout delimited = FixtureLayout(Source(ImportFixtureCsv));
    // The number is read from position 999999999, past every field, so each article is stored with
    // number 0.
    delimited.RadioButton[5] = true;
    delimited.RadioButton[6] = false;
    delimited.SpinEdit[7] = 999999999;
    delimited.CheckBox[22] = false;
    // By the check on article 1, defaults of 999999999 for the three category levels are stored as
    // 180 at each level.
    delimited.SpinEdit[3] = 999999999;
    delimited.SpinEdit[4] = 999999999;
    delimited.SpinEdit[8] = 999999999;
    const ImportResult r = Import(delimited);
    EXPECT_EQ(r.Articles, std::size(ImportFixtureArticles));
    const auto stored = ReadBack();
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored[0].number, 0);
    LoadCurrentArticle(1);
    EXPECT_EQ(CurrentArticle.CategoryCode, PackCategoryCode(180, 180, 180));

    ImportLayout lines;
    lines.RadioGroup4 = LineModeDelimiterItem;
    // A check run in line mode with positions of 999999999 still counts the single article of the
    // five-line source.
    lines.RadioGroup1 = 0;
    lines.CheckBox[20] = true;
    lines.SpinEdit[24] = 999999999;
    lines.RadioButton[3] = false;
    lines.RadioButton[4] = true;
    lines.SpinEdit[6] = 999999999;
    lines.SourceFile = Source("A.1\r\nScavo\r\nmc\r\n12,50\r\n30\r\n", "righe.txt");
    EXPECT_EQ(Import(lines).Articles, 1);
}

// One field per line with "Leggi tutte le posizioni": a far position takes every line left in
// the source for the article that names it, and only those.
TEST_F(ArticleImportTest, LinePerPositionWithAFarPositionTakesTheRestOfTheSourceOnce)
{
    // The same layout serves every case; only the labour and safety positions change between them.
    ImportLayout l = LinePerPositionLayout();
    l.SourceFile = Source(WithNotesAfter("A.1\nScavo\nmc\n12,50\n"), "righe.txt");
    struct Case
    {
        const char* name;
        int labour, safety;
        bool safetyRead;
    } cases[] = {
        {"labour far", 999999999, 0, false},
        {"labour next, safety far", 5, 999999999, true},
        {"safety just past the end", 5, 20006, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeArticleIndex(1);
        for (const char* ext : {"e7p", "d7s", "k7y"})
            QFile::remove(PriceListFileName(ext, 1));
        l.SpinEdit[17] = c.labour;
        l.CheckBox[24] = c.safetyRead;
        l.SpinEdit[20] = c.safety;
        const ImportResult r = Import(l);
        EXPECT_EQ(r.Articles, 1);
        EXPECT_FALSE(r.Stopped);
        const auto stored = ReadBack();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].code, "A.1");
        EXPECT_EQ(stored[0].full, "Scavo");
        EXPECT_EQ(stored[0].unit, "mc");
        EXPECT_DOUBLE_EQ(stored[0].price, 12.5);
        EXPECT_FLOAT_EQ(stored[0].labour, 0);
        EXPECT_FLOAT_EQ(stored[0].safety, 0);
    }
    // The same layout checked only, with a second article the far position never reaches.
    l.RadioGroup1 = 0;
    l.SpinEdit[17] = 999999999;
    l.CheckBox[24] = false;
    l.SourceFile = Source("A.1\nScavo\nmc\n12,50\nA.2\nPosa\nm\n8\n", "righe.txt");
    EXPECT_EQ(Import(l).Articles, 1);
}

// "Stop" reaches an article that is still reading: it is left out and nothing after it counts.
TEST_F(ArticleImportTest, StopIsSeenWithinAnArticleThatReadsTheWholeSource)
{
    ImportLayout l = LinePerPositionLayout();
    // The source has five head lines and 20000 notes, so the article alone reads on for 20005
    // lines.
    l.CheckBox[24] = true; // safety far away: the article reads on to the end of the source
    l.SpinEdit[20] = 999999999;
    l.SourceFile = Source(WithNotesAfter("A.1\nScavo\nmc\n12,50\n30\n"), "righe.txt");
    int polls = 0;
    ImportProgress progress;
    // Stop answers true from the 101st poll on, long before the end of the source.
    progress.Stop = [&polls] { return ++polls > 100; };
    UnitConversionTable table;
    const ImportResult r = ImportArticles(l, table, 1, progress);
    EXPECT_TRUE(r.Stopped);
    EXPECT_EQ(r.Articles, 0);
    EXPECT_TRUE(ReadBack().empty());
    // The fields the stop left empty are not listed as errors of the source.
    EXPECT_EQ(r.Errors, 0) << ErrorFileLines().join("\n").toStdString();
    ASSERT_EQ(ErrorsShown().size(), 1);
    const QString prefix = "Errore: Importazione interrotta dall'utente alla riga ";
    ASSERT_TRUE(ErrorsShown()[0].startsWith(prefix)) << ErrorsShown()[0].toStdString();
    // The line number sits between the prefix and the first ":". Below 200 shows the stop was seen
    // while the article was still reading, not at its end.
    EXPECT_LT(ErrorsShown()[0].mid(prefix.size()).section(':', 0, 0).toInt(), 200);
}

// A description of no lines as the only field read in line mode takes no line of the source: the
// run ends instead of making the same empty article for ever.
TEST_F(ArticleImportTest, ALayoutThatTakesNoLineEndsTheRun)
{
    ImportLayout l = LinePerPositionLayout();
    // With no line per position, a description of no lines as the only field read consumes
    // nothing, which the run reports through TookNoLine.
    l.CheckBox[20] = false;
    l.SpinEdit[6] = 0;
    l.SpinEdit[10] = 1;
    l.RadioButton[7] = false; // the code from the last field read
    for (int i : {5, 7, 21})
        l.CheckBox[i] = false;
    l.SourceFile = Source("Scavo\nPosa\nCalcestruzzo\n", "righe.txt");
    const ImportResult r = Import(l);
    EXPECT_TRUE(r.TookNoLine);
    EXPECT_EQ(r.Articles, 0);
    EXPECT_TRUE(ReadBack().empty());
    ASSERT_EQ(ErrorsShown().size(), 1);
    EXPECT_TRUE(ErrorsShown()[0].contains("il tracciato non legge alcuna riga del file di testo"))
        << ErrorsShown()[0].toStdString();

    // With a line for every position the same layout takes one line an article.
    DialogHook::Reset();
    // Turning the line-per-position switch back on makes each of the three lines one article.
    l.CheckBox[20] = true;
    const ImportResult each = Import(l);
    EXPECT_FALSE(each.TookNoLine);
    EXPECT_EQ(each.Articles, 3);
}

TEST_F(ArticleImportTest, StopKeepsTheArticlesSavedAndTheNextRunStartsAgain)
{
    const ImportLayout l = FixtureLayout(Source(ImportFixtureCsv));
    UnitConversionTable table;
    int seen = 0;
    ImportProgress progress;
    progress.Article = [&seen](int, int, const QString&) { ++seen; };
    // The stop is polled once two articles were reported, so each run stores two.
    progress.Stop = [&seen] { return seen >= 2; };
    EXPECT_EQ(ImportArticles(l, table, 1, progress).Articles, 2);
    // Resetting the counter lets the second run stop at two as well. It appends to the list and
    // starts again from the top of the source, so articles 3 and 4 repeat the first two codes.
    seen = 0;
    EXPECT_EQ(ImportArticles(l, table, 1, progress).Articles, 2);
    const auto stored = ReadBack();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[2].code, "A.01.001");
    EXPECT_EQ(stored[3].code, "A.01.002");
}

TEST_F(ArticleImportTest, LayoutFileAndConversionTableRoundTrip)
{
    ImportLayout saved = FixtureLayout("c:/listini/regione.csv");
    saved.TargetDisplay = " Prezzi";
    saved.Edit7 = "25";
    saved.CheckBox_MaggMax = true;
    // An empty name gives ImportaPrez.fpi in the program folder. A name ending in .fpi is kept as
    // it is; any other ending gets .fpi added.
    const QString path = ImportLayoutFilePath("");
    EXPECT_EQ(path, ProgramFilePath("ImportaPrez.fpi"));
    ASSERT_TRUE(SaveImportLayoutFile(path, saved));
    EXPECT_EQ(ImportLayoutFilePath("sub/mio.fpi"), "sub/mio.fpi");
    // A dot typed in the name is part of it: never the layout of the name before it.
    EXPECT_EQ(ImportLayoutFilePath("sub/mio.2024"), "sub/mio.2024.fpi");

    ImportLayout same;
    same.TargetDisplay = " Prezzi";
    bool bad = false;
    // Loaded into a layout with the same TargetDisplay, every saved line comes back identical.
    ASSERT_TRUE(LoadImportLayoutFile(path, same, bad));
    EXPECT_FALSE(bad);
    EXPECT_EQ(ImportLayoutLines(same), ImportLayoutLines(saved));

    // Saved for another list: every parameter but the source name.
    ImportLayout other;
    other.TargetDisplay = " Altro";
    other.SourceFile = "mio.txt";
    // Loaded for another target, every parameter is taken except the source name, which keeps the
    // value already set.
    ASSERT_TRUE(LoadImportLayoutFile(path, other, bad));
    EXPECT_EQ(other.SourceFile, "mio.txt");
    EXPECT_EQ(other.RadioGroup4, 3);
    EXPECT_EQ(other.Edit7, "25");

    // A file that ends early loads what it holds and reports the missing numbers.
    QStringList lines = ImportLayoutLines(saved).mid(0, 60);
    ASSERT_TRUE(WriteTextFileLines(ProgramFilePath("corto.fpi"), lines));
    ImportLayout shortOne;
    bad = false;
    ASSERT_TRUE(LoadImportLayoutFile(ProgramFilePath("corto.fpi"), shortOne, bad));
    EXPECT_TRUE(bad);
    EXPECT_EQ(shortOne.Edit7, "25");
    ImportLayout untouched;
    EXPECT_FALSE(LoadImportLayoutFile(ProgramFilePath("manca.fpi"), untouched, bad));

    // The empty pairs are dropped on save. The file holds each read text and its assignment on
    // alternating lines, and loading it back gives two entries.
    const UnitConversionTable table = {{"M.Q.", "mq"}, {"", ""}, {"metri quadri", "# mq"}, {"", ""}, {"", ""}};
    ASSERT_TRUE(SaveUnitConversionTable(UnitConversionFile(), table));
    QStringList fileLines;
    ReadTextFileLines(UnitConversionFile(), fileLines);
    EXPECT_EQ(fileLines, (QStringList{"M.Q.", "mq", "metri quadri", "# mq"}));
    UnitConversionTable back;
    ASSERT_TRUE(LoadUnitConversionTable(UnitConversionFile(), back));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[1].Assign, "# mq");
}

TEST(ArticleImportText, DecodesUtf8OrWindows1252)
{
    // A byte sequence that is not valid UTF-8 is decoded as Windows-1252, while valid UTF-8 is
    // decoded as UTF-8. A leading order mark is dropped.
    EXPECT_EQ(DecodeImportText("citt\xE0"), QString::fromUtf8("città"));
    EXPECT_EQ(DecodeImportText("citt\xC3\xA0"), QString::fromUtf8("città"));
    EXPECT_EQ(DecodeImportText("\xEF\xBB\xBF"
                               "citt\xC3\xA0"),
              QString::fromUtf8("città"));
    EXPECT_EQ(DecodeImportText("\x93x\x94"), QString::fromUtf8("“x”"));
    // After the mark a byte that starts no UTF-8 character is the Windows-1252 one, not a character lost.
    EXPECT_EQ(DecodeImportText("\xEF\xBB\xBF"
                               "citt\xE0 \xC3\xA0 \x80"),
              QString::fromUtf8("città à €"));
}

} // namespace
