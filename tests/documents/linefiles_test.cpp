/*
 * Tests reading and writing measurement line files. It checks the 801-byte header and line record
 * layout byte for byte, the round trip of lines and header codes, and how blank, missing, short,
 * torn and non-numeric files read. It also checks that a save cut short or killed mid-way leaves a
 * whole document and backup, and how a header's price list path resolves and marks the articles a
 * document uses. ListHolder owns the raw head and tail a read or write uses, and Read passes the
 * Outputs fields into ReadLineFile so each test can check what the header changed. The fixture
 * turns local rounding on, points the active price list into the test folder, and clears any
 * injected save failure before and after each test.
 */
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/settings.h"
#include "documents/linefiles.h"
#include "platform/atomicsave.h"
#include "platform/binaryio.h"
#include "platform/dialoghook.h"
#include "pricelist/pricelistfiles.h"
#include "support/bytes.h"
#include "support/programfolder.h"
#include "support/savecuts.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>

namespace {

// Owns the raw list; the destructor frees it even when an assertion ends the test early.
struct ListHolder
{
    MeasurementLine* head = nullptr;
    MeasurementLine* tail = nullptr;
    ~ListHolder() { FreeLineList(head, tail); }
    MeasurementLine& Add() { return *AppendLine(head, tail); }
};

class LineFileTest : public ProgramFolderTest
{
protected:
    // With local rounding on, header codes may replace the caller's; PriceListBaseName[1] is the
    // path a missing file reports.
    void SetUp() override
    {
        UseLocalRounding = true;
        PriceListBaseName[1] = programFolder.FilePath("Attivo");
        // Clears any byte limit after which an atomic save is made to fail, so a limit set
        // elsewhere cannot break these writes.
        SetAtomicSaveFailureAfterBytes(-1);
    }
    void TearDown() override { SetAtomicSaveFailureAfterBytes(-1); }

    struct Outputs
    {
        // These defaults are what the tests expect back whenever header codes are not taken, since
        // a read leaves rejected outputs as passed in.
        int priceColumn = 0, priceCode = 24, amountCode = 12, quantityCode = 10;
        QString priceListPath;
        bool safetyApart = false;
    };
    void Read(const QString& path, ListHolder& list, Outputs& out, bool readHeader = true)
    {
        ReadLineFile(path, list.head, list.tail, out.priceColumn, out.priceCode, out.amountCode, out.quantityCode,
                     out.priceListPath, out.safetyApart, readHeader);
    }
};

// Le32, LeDouble and LeFloat copy a value's in-memory bytes into a QByteArray so expected records
// can be built field by field.
QByteArray Le32(int32_t v)
{
    QByteArray b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
}
QByteArray LeDouble(double v)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8);
    return b;
}
QByteArray LeFloat(float v)
{
    QByteArray b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
}

TEST_F(LineFileTest, WritesHeaderAndLineRecordByteForByte)
{
    ListHolder list;
    MeasurementLine& line = list.Add();
    line.ItemNumber = 0x01020304;
    line.ItemCode = "A.01.è";
    line.Quantity = 6.0;
    line.UnitPrice = 12.5;
    line.Parts = 2;
    line.Length = 3;
    line.Width = 0;
    line.HeightWeight = 0;
    // A comment of 250 characters spills, with the formulas, into the second string.
    SetLineComment(line, QString(250, QLatin1Char('c')));
    SetLineNumberFormula(line, "1+1");
    SetLineLengthFormula(line, "3");
    line.FormulaFlags = {1, 0, 0, 0};
    line.CategoryCode = 2015007;
    line.RegisterRow = 7;
    line.BookPage = 8;
    line.BookNumber = 9;
    line.FigureNumber = 10;
    line.MeasureDate = {15, 3, 2013};
    line.RegisterDate = {16, 4, 2014};
    line.LumpSum = 1;
    line.LabourPercent = 12.5f;
    line.SafetyPercent = 3.25f;
    list.Add(); // blank: dropped

    const QString path = programFolder.FilePath("Ponte.c6d");
    ASSERT_TRUE(WriteLineFile(path, list.head, 2, 24, 12, 13, true, "/prezzi/Regione 2024"));
    const QByteArray file = ReadWholeFile(path);
    // The header record plus one line; the blank second line is not written.
    ASSERT_EQ(file.size(), 2 * 801);

    // Header layout: two leading bytes, three int32 codes, the list path with its length byte 0x14
    // (20 characters) in a 240-byte field, the safetyApart byte, and zero padding to 801.
    const QByteArray expectedHeader = Bytes("01 02") + Le32(24) + Le32(12) + Le32(13) +
                                      Bytes("14 '/prezzi/Regione 2024'") + QByteArray(240 - 20, '\0') + Bytes("01") +
                                      QByteArray(545, '\0');
    EXPECT_EQ(FirstDifference(file.left(801), expectedHeader), "");

    // The code "A.01.è" is a length byte 6 and six single-byte characters in a 24-byte field. Six
    // doubles follow. The five bytes after them are the piece lengths 250, 3 and 1, plus two zeros
    // for the width and height formulas.
    QByteArray expectedLine = Bytes("00") + Le32(0x01020304) + Bytes("06 'A.01.' e8") + QByteArray(18, '\0') +
                              LeDouble(6.0) + LeDouble(12.5) + LeDouble(2) + LeDouble(3) + LeDouble(0) + LeDouble(0) +
                              Bytes("fa 03 01 00 00");
    // The 250-character comment fills the first 240-byte string; its last 10 characters then "1+1"
    // and "3" go into the second, 10 + 3 + 1 = 14 (0x0e).
    expectedLine += Bytes("f0") + QByteArray(240, 'c');
    expectedLine += Bytes("0e") + QByteArray(10, 'c') + "1+13" + QByteArray(240 - 14, '\0');
    // Dates are stored as three 16-bit values: day, month, year (0x07dd = 2013).
    expectedLine += Bytes("01 00 00 00") + Le32(2015007) + Bytes("00") + Le32(7) + Le32(8) + Le32(9) + Le32(10) +
                    Bytes("0f 00 03 00 dd 07 10 00 04 00 de 07 00 01") + LeFloat(12.5f) + LeFloat(3.25f) +
                    QByteArray(189, '\0');
    ASSERT_EQ(expectedLine.size(), 801);
    EXPECT_EQ(FirstDifference(file.mid(801), expectedLine), "");
}

TEST_F(LineFileTest, ReadsBackWhatWasWritten)
{
    ListHolder list;
    for (int i = 0; i < 3; ++i) {
        MeasurementLine& line = list.Add();
        line.ItemNumber = i == 2 ? 5 : 4;
        line.ItemCode = "X";
        SetLineComment(line, QString("riga %1").arg(i));
        SetLineHeightFormula(line, "2*3");
        line.HeightWeight = 6;
        line.SafetyPercent = 1.5f;
    }
    const QString path = programFolder.FilePath("Libro.L6d");
    ASSERT_TRUE(WriteLineFile(path, list.head, 1, 10, 11, 14, false, "prezzi"));

    ListHolder read;
    Outputs out;
    Read(path, read, out);
    ASSERT_EQ(CountLines(read.tail), 3);
    EXPECT_EQ(out.priceColumn, 1);
    EXPECT_EQ(out.priceCode, 10);
    EXPECT_EQ(out.amountCode, 11);
    EXPECT_EQ(out.quantityCode, 14);
    // A relative list path is the document folder's.
    EXPECT_EQ(out.priceListPath, programFolder.FilePath("prezzi"));
    EXPECT_FALSE(out.safetyApart);
    const MeasurementLine& last = *read.tail;
    EXPECT_EQ(GetLineComment(last), "riga 2");
    EXPECT_EQ(GetLineHeightFormula(last), "2*3");
    EXPECT_EQ(last.HeightWeight, 6);
    EXPECT_EQ(last.SafetyPercent, 1.5f);
    EXPECT_EQ(read.head->OrderNumber, 1);
    EXPECT_EQ(last.OrderNumber, 2);
}

TEST_F(LineFileTest, AllBlankListGivesHeaderOnlyAndReadsAsOneBlankLine)
{
    ListHolder list;
    MeasurementLine& line = list.Add();
    line.Parts = 3; // factors alone do not make a line
    const QString path = programFolder.FilePath("Vuoto.c6d");
    ASSERT_TRUE(WriteLineFile(path, list.head, 0, 24, 12, 10, false, ""));
    // Exactly the header size, because a line with only factors counts as blank.
    EXPECT_EQ(QFileInfo(path).size(), 801);

    ListHolder read;
    Outputs out;
    Read(path, read, out);
    ASSERT_EQ(CountLines(read.tail), 1);
    // A header with no records reads as one blank line, so a caller's list is never empty.
    EXPECT_TRUE(IsBlankLine(*read.head));
    EXPECT_EQ(out.priceListPath, "");
}

TEST_F(LineFileTest, MissingFileGivesOneBlankLineAndTheActivePriceList)
{
    ListHolder read;
    Outputs out;
    out.priceCode = 77; // untouched
    // The file does not exist; the list comes back with one blank line and the codes as passed.
    Read(programFolder.FilePath("manca.c6d"), read, out);
    EXPECT_EQ(CountLines(read.tail), 1);
    EXPECT_EQ(out.priceCode, 77);
    EXPECT_EQ(out.priceListPath, PriceListBaseName[1]);
    EXPECT_EQ(ReadLineFilePriceList(programFolder.FilePath("manca"), "c6d"), "");
}

TEST_F(LineFileTest, HeaderCodesAreTakenOnlyWhenValid)
{
    struct Case
    {
        int price, amount, quantity;
        // AnswerNo or AnswerYes, queued before the read so the dialog hook answers the quantity
        // question.
        int answer; // queued answer to the quantity question, -1 none
        bool useLocal;
        int wantPrice, wantAmount, wantQuantity;
        bool asked;
    };
    // Out-of-range codes leave the defaults. Quantity code 2 raises the question and is kept only
    // on a yes, and with local rounding off no code is taken at all.
    const Case cases[] = {
        {10, 11, 13, -1, true, 10, 11, 13, false},
        {99, -5, 29, -1, true, 24, 12, 10, false}, // invalid codes leave the program's
        {24, 12, 2, AnswerNo, true, 24, 12, 10, true},
        {24, 12, 2, AnswerYes, true, 24, 12, 2, true},
        {10, 11, 13, -1, false, 24, 12, 10, false}, // local rounding off: nothing taken
    };
    for (const Case& c : cases) {
        DialogHook::Reset();
        UseLocalRounding = c.useLocal;
        const QString path = programFolder.FilePath("h.c6d");
        ListHolder empty;
        ASSERT_TRUE(WriteLineFile(path, empty.head, 0, c.price, c.amount, c.quantity, true, "x"));
        if (c.answer >= 0)
            DialogHook::QueueAnswer(c.answer);
        ListHolder read;
        Outputs out;
        Read(path, read, out);
        EXPECT_EQ(out.priceCode, c.wantPrice) << c.price;
        EXPECT_EQ(out.amountCode, c.wantAmount) << c.amount;
        EXPECT_EQ(out.quantityCode, c.wantQuantity) << c.quantity;
        EXPECT_EQ(DialogHook::MessageTexts().contains("Arrotondamento quantità non decimale. Confermi"), c.asked)
            << c.quantity;
        // The safety flag is read from the header in every case, local rounding or not.
        EXPECT_TRUE(out.safetyApart);
    }
}

TEST_F(LineFileTest, ShortAndTornFilesNeverReadPastARecord)
{
    ListHolder list;
    MeasurementLine& line = list.Add();
    line.ItemNumber = 3;
    const QString path = programFolder.FilePath("rotto.c6d");
    ASSERT_TRUE(WriteLineFile(path, list.head, 0, 24, 12, 10, false, "p"));
    QByteArray bytes = ReadWholeFile(path);
    // 400 bytes are less than one record, so the read ignores them.
    bytes += QByteArray(400, '\x7f'); // a torn record at the end
    // Offset 83 in the record is the first string's length byte: 1 + 4 + 25 + 6×8 + 5 = 83. The
    // value 0xff exceeds its 240-byte field.
    bytes[801 + 83] = char(0xff);     // a length byte beyond its field
    ASSERT_TRUE(WriteWholeFile(path, bytes));
    ListHolder read;
    Outputs out;
    Read(path, read, out);
    ASSERT_EQ(CountLines(read.tail), 1);
    EXPECT_EQ(read.head->ItemNumber, 3);
    // The out-of-range length is cut to the field's 240 bytes.
    EXPECT_EQ(read.head->Text[0].size(), 240);
}

// A save cut short after any byte leaves the document as it was saved before, its backup that
// of the save before, and a reader finds the old lines; a whole save keeps the old as backup.
TEST_F(LineFileTest, SavesCutAfterEveryByteKeepTheDocumentAndItsBackup)
{
    ListHolder list;
    list.Add().ItemNumber = 1;
    const QString path = programFolder.FilePath("Salva.c6d");
    // The backup name drops the dot before the extension and adds ".old".
    const QString backup = programFolder.FilePath("Salvac6d.old");
    ASSERT_TRUE(WriteLineFile(path, list.head, 0, 24, 12, 10, false, "p"));
    const QByteArray older = ReadWholeFile(path);
    list.Add().ItemNumber = 2;
    ASSERT_TRUE(WriteLineFile(path, list.head, 0, 24, 12, 10, false, "p"));
    const QByteArray old = ReadWholeFile(path);
    list.Add().ItemNumber = 3;
    // For each cut the first lambda restores the two-line document and its one-line backup. The
    // second makes the three-line save, and the third checks the result after the save was cut.
    CutSaveAtEveryByte(
        [&] {
            ASSERT_TRUE(WriteWholeFile(path, old));
            ASSERT_TRUE(WriteWholeFile(backup, older));
            DialogHook::Reset();
        },
        [&] { return WriteLineFile(path, list.head, 0, 24, 12, 10, false, "p"); },
        [&](qint64 cut) {
            ListHolder read;
            Outputs out;
            Read(path, read, out);
            const bool saved = CountLines(read.tail) == 3;
            ASSERT_TRUE(saved || CountLines(read.tail) == 2) << "cut " << cut;
            // A whole save moves the previous document into the backup; a cut one leaves the older
            // backup as it was.
            EXPECT_EQ(ReadWholeFile(backup), saved ? old : older) << "cut " << cut;
            if (!saved) {
                EXPECT_EQ(ReadWholeFile(path), old);
                ASSERT_FALSE(DialogHook::Messages().isEmpty());
                EXPECT_EQ(DialogHook::Messages().last().kind, "error");
            }
        });
}

TEST_F(LineFileTest, AChildKilledWhileSavingLeavesAWholeDocument)
{
    ListHolder shorter;
    ListHolder longer;
    shorter.Add().ItemNumber = 1;
    for (int n = 1; n <= 400; ++n)
        longer.Add().ItemNumber = n;
    const QString path = programFolder.FilePath("Ucciso.c6d");
    // The saving child is killed at 30 steps spread over the saves. Even steps write 400 lines and
    // odd steps write 1, so a whole file reads as exactly 1 or 400 lines.
    KillSavingChildAtSpreadSteps(
        30, [&] { ASSERT_TRUE(WriteLineFile(path, shorter.head, 0, 24, 12, 10, false, "p")); },
        [&](int i) { WriteLineFile(path, (i % 2 ? shorter : longer).head, 0, 24, 12, 10, false, "p"); },
        [&](const SaveKill& kill) {
            ListHolder read;
            Outputs out;
            Read(path, read, out);
            const int lines = CountLines(read.tail);
            EXPECT_TRUE(lines == 1 || lines == 400) << lines << " lines";
            // Only the setup save of one line has finished.
            if (kill.BeforeFirstSave()) {
                EXPECT_EQ(lines, 1);
            }
            // Step 0, the first save, wrote the longer list and finished.
            if (kill.JustAfterFirstSave()) {
                EXPECT_EQ(lines, 400);
            }
        });
}

TEST_F(LineFileTest, RealsThatAreNoNumberAreRefused)
{
    ListHolder list;
    list.Add().ItemNumber = 1;
    list.head->Quantity = 4;
    const QString path = programFolder.FilePath("Nan.c6d");
    ASSERT_TRUE(WriteLineFile(path, list.head, 0, 24, 12, 10, false, "p"));
    QByteArray bytes = ReadWholeFile(path);
    // MeasurementRecordSize skips the header, so this overwrites the Length field of the first
    // line record.
    PutDouble(bytes, MeasurementRecordSize + MeasurementFileRecord::Length, std::nan(""));
    ASSERT_TRUE(WriteWholeFile(path, bytes));
    ListHolder read;
    Outputs out;
    Read(path, read, out);
    ASSERT_EQ(CountLines(read.tail), 1);
    // The NaN is refused and the field reads as 0, while the line itself is kept.
    EXPECT_EQ(read.head->Length, 0);
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: Dati numerici errati: " + path});
}

TEST_F(LineFileTest, PriceListOfAFileAndMarkingUsedArticles)
{
    ListHolder list;
    list.Add().ItemNumber = 1;
    MeasurementLine& b = list.Add();
    b.ItemNumber = 2;
    b.ItemCode = "B";
    list.Add().ItemNumber = 1;
    const QString path = programFolder.FilePath("Uso.c6d");
    ASSERT_TRUE(WriteLineFile(path, list.head, 0, 24, 12, 10, false, "elenco/base"));
    // The extension given is replaced by "c6d", so the path ending ".L6d" finds the list path
    // stored in Uso.c6d.
    EXPECT_EQ(ReadLineFilePriceList(programFolder.FilePath("Uso.L6d"), "c6d"), programFolder.FilePath("elenco/base"));
    // A header written with "\" separators reads with "/".
    ListHolder windows;
    ASSERT_TRUE(WriteLineFile(programFolder.FilePath("Win.c6d"), windows.head, 0, 24, 12, 10, false, "elenco\\base"));
    EXPECT_EQ(ReadLineFilePriceList(programFolder.FilePath("Win.c6d"), "c6d"), programFolder.FilePath("elenco/base"));
    Outputs out;
    ListHolder read;
    Read(programFolder.FilePath("Win.c6d"), read, out);
    EXPECT_EQ(out.priceListPath, programFolder.FilePath("elenco/base"));

    TArticleIndexNode nodes[4];
    // The document uses articles 1 with "" and 2 with "B"; node 2 with "b" shows the code match is
    // case-sensitive.
    const std::pair<int, const char*> keys[4] = {{1, ""}, {2, "B"}, {2, "b"}, {3, ""}};
    for (int i = 0; i < 4; ++i) {
        nodes[i].ItemNumber = keys[i].first;
        nodes[i].ItemCode = keys[i].second;
        nodes[i].Next = i < 3 ? &nodes[i + 1] : nullptr;
    }
    nodes[3].Selected = 1; // already set: stays
    // ArticleIndex is global, so the test saves it, points it at local nodes for the call, and
    // puts it back before any check.
    const TArticleIndexList saved = ArticleIndex[0];
    ArticleIndex[0].Head = &nodes[0];
    MarkArticlesUsedByDocument(programFolder.FilePath("Uso"), true, 0);
    ArticleIndex[0] = saved;
    EXPECT_EQ(nodes[0].Selected, 1);
    EXPECT_EQ(nodes[1].Selected, 1);
    EXPECT_EQ(nodes[2].Selected, 0);
    EXPECT_EQ(nodes[3].Selected, 1);

    // A document path has no extension: "Uso.2024" is "Uso.2024.c6d", never "Uso.c6d".
    ListHolder other;
    other.Add().ItemNumber = 3;
    // This file has no list path and uses only article 3, so marking it must select node 3 alone.
    ASSERT_TRUE(WriteLineFile(programFolder.FilePath("Uso.2024.c6d"), other.head, 0, 24, 12, 10, false, ""));
    for (TArticleIndexNode& node : nodes)
        node.Selected = 0;
    ArticleIndex[0].Head = &nodes[0];
    MarkArticlesUsedByDocument(programFolder.FilePath("Uso.2024"), true, 0);
    ArticleIndex[0] = saved;
    EXPECT_EQ(nodes[0].Selected, 0);
    EXPECT_EQ(nodes[3].Selected, 1);
}

} // namespace
