/*
 * Checks that the cover model saves to a fixed layout with one value per line and loads back from
 * it. The fixture resets the global CoverModel, the thousands-separator switch and the injected
 * save failure before and after each test, so no state leaks between tests. SaveAndRead saves the
 * global model and returns the file's lines, and WriteLines hands LoadCoverModel lines written by
 * hand. The layout constants give the first line of each block, and tests change single lines to
 * see how the loader treats wrong headers, short files, bad numbers, booleans, out-of-range sizes
 * and kinds, and a save that fails midway.
 */
#include "attachments/covermodel.h"
#include "core/numberformat.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class CoverModelTest : public ProgramFolderTest
{
protected:
    // The reset runs in both SetUp and TearDown because CoverModel and SpaceThousandsSeparator are
    // globals; -1 turns off the injected save failure, which FailedSaveKeepsTheOldFile relies on
    // to save again.
    void SetUp() override
    {
        ResetCoverModel();
        SpaceThousandsSeparator = false;
        SetAtomicSaveFailureAfterBytes(-1);
    }
    void TearDown() override
    {
        ResetCoverModel();
        SpaceThousandsSeparator = false;
        SetAtomicSaveFailureAfterBytes(-1);
    }
    // Saves through SaveCoverModel rather than CoverModelLines, so the CR LF check on the raw
    // bytes covers the real file format; the lines come back without their endings.
    QStringList SaveAndRead(const QString& name = QStringLiteral("Modello.pcp"))
    {
        const QString path = programFolder.FilePath(name);
        EXPECT_TRUE(SaveCoverModel(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        return SplitTextLines(bytes);
    }
    // Writes lines straight to disk so the loader can be fed layouts that SaveCoverModel would
    // never produce.
    QString WriteLines(const QStringList& lines, const QString& name = QStringLiteral("Letto.pcp"))
    {
        const QString path = programFolder.FilePath(name);
        EXPECT_TRUE(WriteTextFileLines(path, lines));
        return path;
    }
};

// Line numbers (1-based) of the layout.
constexpr int ItemLines = 17;
constexpr int FirstHeaderItem = 13;
constexpr int FirstDataItem = FirstHeaderItem + 8 * (ItemLines + 1);
// The 300 data items (60 rows of 5 groups) take 17 lines each, so constants start on 157 + 5100 =
// 5257; each of the 240 constants adds a text line, for 18 lines each.
constexpr int FirstConstant = FirstDataItem + 300 * ItemLines;
// Shapes start on 5257 + 4320 = 9577 and take 9 lines each, so images start on 9577 + 1620 =
// 11197.
constexpr int FirstShape = FirstConstant + 240 * (ItemLines + 1);
constexpr int FirstImage = FirstShape + 180 * 9;
constexpr int LastLine = FirstImage + 4 * 8; // max characters per multi-line row

TEST_F(CoverModelTest, WrittenFileFollowsTheLayoutLineByLine)
{
    TCoverModel& m = CoverModel;
    // The tab is there to show that the writer drops it, as the expected second line shows.
    m.Note = QStringLiteral("Nota\tcon tab");
    m.SheetHeight = 297;
    m.SheetWidth = 210;
    m.InitialSpace = 3;
    m.LeftSpace = 4;
    m.FooterPlaced = true;
    m.FooterX = 5;
    m.FooterY = 280;
    m.StretchDraw = true;
    m.OwnHeader = true;
    m.FontSizeDelta = -2;
    m.HeaderTexts[0] = QStringLiteral("Studio Rossi");
    RecParDoc2& h = m.HeaderItems[0];
    h.Lung1 = 12.5;
    // A third tests the rounding to four decimals: it is written as 0,3333 and reads back as
    // 0.3333, not as 1/3.
    h.Lung2 = 1.0 / 3;
    h.Cart1 = QStringLiteral("Arial");
    h.Cart2 = QStringLiteral("Times New Roman");
    // Alignment and style share one line as alignment × 100 + style: 103 and 1 give 10301, 2 and 4
    // give 204, and the loader splits them back apart.
    h.Alln1 = 103;
    h.Styl1t = 1;
    h.Alln2 = 2;
    h.Styl2t = 4;
    h.Size1 = 14;
    h.Size2 = 8;
    h.Colr1 = 255;
    h.Colr2 = -1;
    // This value is above 999, so the written figure carries a thousands separator; with
    // SpaceThousandsSeparator off it is written as 1.250,75.
    h.x1 = 1250.75;
    h.x2 = 0;
    h.y1 = 20;
    h.y2 = 30.125;
    h.DisParamOk = true;
    h.Prefisso = QStringLiteral("Sig.");
    h.Suffisso = QStringLiteral("fine");
    // An item number puts the group in the hundreds (1 general to 5 custom) and the row in the
    // last two digits; Item(1001) to Item(1240) are the constants.
    m.Item(112)->Lung1 = 80;  // row 12, general
    m.Item(312)->Lung1 = 70;  // row 12, dates
    m.Item(560)->Size1 = 9;   // row 60, custom
    m.Item(1240)->Size2 = 11; // last constant
    m.ConstantTexts[239] = QStringLiteral("Ultima costante");
    m.ShapeNotes[0] = QStringLiteral("Cornice");
    // The brace order is kind, colour, fill colour, thickness, x1, x2, y1, y2; the file writes the
    // note first and the fill colour last, as the check below shows.
    m.Shapes[0] = {5, 255, 65280, 2, 10, 200, 15, 280};
    m.Images[3] = {true, QStringLiteral("logo.bmp"), 10, 0, 20, 0, false, true};
    m.MaxMultiLineChars = 60;

    const QStringList lines = SaveAndRead();
    ASSERT_EQ(lines.size(), LastLine);
    // Takes 1-based line numbers so the layout constants can be used as they are.
    auto line = [&](int n) { return lines.at(n - 1); };
    const QStringList head = lines.mid(0, 12);
    EXPECT_EQ(head, QStringList({"File parametri copertine per Vemo", "Notacon tab", "297", "210", "3", "4", "1", "5",
                                 "280", "1", "1", "-2"}));
    EXPECT_EQ(lines.mid(FirstHeaderItem - 1, ItemLines + 1),
              QStringList({"12,5", "0,3333", "Arial", "Times New Roman", "10301", "204", "14", "8", "255", "-1",
                           "1.250,75", "0", "20", "30,125", "1", "Sig.", "fine", "Studio Rossi"}));
    // A cleared item: zeros, empty texts, enabled.
    EXPECT_EQ(lines.mid(FirstHeaderItem - 1 + 18, ItemLines + 1),
              QStringList({"0", "0", "", "", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "", "", ""}));
    // Row 12 holds general, various, dates, progress statement and custom in that order.
    EXPECT_EQ(line(FirstDataItem + (11 * 5 + 0) * ItemLines), "80");
    // Dates is the third of a row's five groups, so its item begins 2 × 17 lines after the row's
    // general item.
    EXPECT_EQ(line(FirstDataItem + (11 * 5 + 2) * ItemLines), "70");
    // Offset 6 is the seventh item line, Size1, which follows Lung1, Lung2, Cart1, Cart2 and the
    // two combined alignment-style lines.
    EXPECT_EQ(line(FirstDataItem + (59 * 5 + 4) * ItemLines + 6), "9");
    // A constant keeps its text as its eighteenth line, at offset 17 after the 17 item lines;
    // offset 7 is Size2.
    EXPECT_EQ(line(FirstConstant + 239 * 18 + 7), "11");
    EXPECT_EQ(line(FirstConstant + 239 * 18 + 17), "Ultima costante");
    // The shape's fill colour comes last.
    EXPECT_EQ(lines.mid(FirstShape - 1, 9),
              QStringList({"Cornice", "5", "255", "2", "10", "200", "15", "280", "65280"}));
    // A cleared shape writes its thickness as 1, not 0.
    EXPECT_EQ(lines.mid(FirstShape - 1 + 9, 9), QStringList({"", "0", "0", "1", "0", "0", "0", "0", "0"}));
    // A cleared image writes its last two flags as 1.
    EXPECT_EQ(lines.mid(FirstImage - 1, 8), QStringList({"0", "", "0", "0", "0", "0", "1", "1"}));
    EXPECT_EQ(lines.mid(FirstImage - 1 + 24, 8), QStringList({"1", "logo.bmp", "10", "0", "20", "0", "0", "1"}));
    EXPECT_EQ(line(LastLine), "60");

    // Read back, every value is the one written (the note without its tab).
    TCoverModel written = m;
    // Loads into the global model, while the copy taken just before keeps the saved values for the
    // full comparison at the end.
    LoadCoverModel(programFolder.FilePath("Modello.pcp"));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    EXPECT_EQ(CoverModel.Note, "Notacon tab");
    EXPECT_EQ(CoverModel.HeaderItems[0].Alln1, 103);
    EXPECT_EQ(CoverModel.HeaderItems[0].Styl1t, 1);
    EXPECT_EQ(CoverModel.HeaderItems[0].Styl2t, 4);
    EXPECT_DOUBLE_EQ(CoverModel.HeaderItems[0].Lung1, 12.5);
    EXPECT_DOUBLE_EQ(CoverModel.HeaderItems[0].Lung2, 0.3333);
    EXPECT_DOUBLE_EQ(CoverModel.HeaderItems[0].x1, 1250.75);
    EXPECT_EQ(CoverModel.HeaderItems[0].Colr2, -1);
    EXPECT_TRUE(CoverModel.HeaderItems[0].DisParamOk);
    EXPECT_EQ(CoverModel.HeaderItems[0].Suffisso, "fine");
    EXPECT_EQ(CoverModel.Item(560)->Size1, 9);
    EXPECT_EQ(CoverModel.ConstantTexts[239], "Ultima costante");
    EXPECT_EQ(CoverModel.Shapes[0].FillColour, 65280);
    EXPECT_EQ(CoverModel.Images[3].FileName, "logo.bmp");
    EXPECT_FALSE(CoverModel.Images[3].CentreHorizontally);
    EXPECT_EQ(CoverModel.MaxMultiLineChars, 60);
    // Comparing every line of both models covers all the fields that the spot checks above skip.
    EXPECT_EQ(CoverModelLines(CoverModel), CoverModelLines(written));
}

TEST_F(CoverModelTest, ThousandsSeparatorFollowsTheSystemSetting)
{
    // With the switch on, thousands are grouped with a space, and loading still reads the figure
    // back as 1250.75.
    SpaceThousandsSeparator = true;
    CoverModel.HeaderItems[0].x1 = 1250.75;
    const QStringList lines = SaveAndRead();
    EXPECT_EQ(lines.at(FirstHeaderItem - 1 + 10), "1 250,75");
    LoadCoverModel(programFolder.FilePath("Modello.pcp"));
    EXPECT_DOUBLE_EQ(CoverModel.HeaderItems[0].x1, 1250.75);
}

TEST_F(CoverModelTest, WrongHeaderKeepsTheDefaults)
{
    // A trailing space, a lower-case first letter and an empty line all fail, so the header must
    // match exactly.
    for (const QString& header : {QStringLiteral("File parametri copertine per Vemo "),
                                  QStringLiteral("file parametri copertine per Vemo"), QString()}) {
        ResetCoverModel();
        QStringList lines = CoverModelLines(CoverModel);
        lines[0] = header;
        // A sheet height is planted here, so a loader that read any field past the header would
        // show it; SheetHeight staying 0 proves nothing was taken.
        lines[2] = QStringLiteral("297");
        DialogHook::ClearMessages();
        LoadCoverModel(WriteLines(lines));
        EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: File parametri errato"}) << header.toStdString();
        EXPECT_EQ(CoverModel.SheetHeight, 0);
    }
}

TEST_F(CoverModelTest, MissingFileLeavesDefaultsSilently)
{
    CoverModel.SheetWidth = 210;
    // Loading a missing file still resets the model: the 210 set above goes back to 0,
    // MaxMultiLineChars goes to its default of 50, and no message is shown.
    LoadCoverModel(programFolder.FilePath("Manca.pcp"));
    EXPECT_EQ(CoverModel.SheetWidth, 0);
    EXPECT_EQ(CoverModel.MaxMultiLineChars, 50);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(CoverModelTest, ShortFileReadsEmptyLinesWithoutMessage)
{
    CoverModel.SheetWidth = 210;
    QStringList lines = CoverModelLines(CoverModel);
    lines.removeLast(); // an older file without the last line
    LoadCoverModel(WriteLines(lines));
    EXPECT_EQ(CoverModel.SheetWidth, 210);
    // A missing line reads as an empty one, giving 0 rather than the default 50, and it is not
    // reported as a bad number.
    EXPECT_EQ(CoverModel.MaxMultiLineChars, 0);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(CoverModelTest, BooleansAreTrueAboveZero)
{
    const struct
    {
        const char* line;
        bool value;
    } cases[] = {{"2", true}, {"1", true}, {"0", false}, {"-1", false}, {"", false}};
    // Any value above zero is true; zero, negatives and an empty line are false, and none of them
    // is reported.
    for (const auto& c : cases) {
        QStringList lines = CoverModelLines(TCoverModel());
        lines[6] = QLatin1String(c.line); // footer placed
        LoadCoverModel(WriteLines(lines));
        EXPECT_EQ(CoverModel.FooterPlaced, c.value) << c.line;
    }
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(CoverModelTest, BadNumbersReadAsZeroWithOneMessageAfterTheWholeFile)
{
    TCoverModel source;
    source.SheetWidth = 210;
    source.MaxMultiLineChars = 44;
    QStringList lines = CoverModelLines(source);
    // Two bad lines still give a single message, shown only after the whole file is read. Each bad
    // field reads as 0, while later fields such as SheetWidth and the last line's
    // MaxMultiLineChars still load.
    lines[2] = QStringLiteral("alto");                // sheet height
    lines[FirstHeaderItem - 1] = QStringLiteral("x"); // Lung1 of the first header item
    const QString path = WriteLines(lines);
    LoadCoverModel(path);
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: Dati numerici errati: " + path});
    EXPECT_EQ(CoverModel.SheetHeight, 0);
    EXPECT_EQ(CoverModel.SheetWidth, 210);
    EXPECT_EQ(CoverModel.MaxMultiLineChars, 44);
}

TEST_F(CoverModelTest, BlankShapeNotesAreNamedByDirection)
{
    // Shape kind 2 with a blank note is named by its direction: equal x gives Verticale, equal y
    // gives Orizzontale, and a point with both equal counts as Verticale. Zero thickness, x at 0
    // or a slanted line leave the note blank.
    const struct
    {
        double x1, x2, y1, y2;
        int thickness;
        const char* note;
    } cases[] = {
        {20, 20, 30, 80, 1, "Verticale"},
        {20, 90, 30, 30, 1, "Orizzontale"},
        {20, 20, 30, 30, 1, "Verticale"},
        {20, 20, 30, 80, 0, ""},
        {0, 0, 30, 80, 1, ""},
        {20, 90, 30, 80, 1, ""},
    };
    for (const auto& c : cases) {
        TCoverModel source;
        source.Shapes[7] = {2, 0, 0, c.thickness, c.x1, c.x2, c.y1, c.y2};
        LoadCoverModel(WriteLines(CoverModelLines(source)));
        EXPECT_EQ(CoverModel.ShapeNotes[7], QLatin1String(c.note)) << c.x1 << " " << c.thickness;
    }
}

TEST_F(CoverModelTest, FontSizesAndShapeKindsKeepTheBoundsTheDrawingApplies)
{
    // Sizes are clamped to 1..999, except 0, which stays 0; the font size delta is clamped to
    // -999..999; a shape kind outside 1..6 becomes 0, while kinds 1 to 6 keep their value, as the
    // second loop checks.
    const struct
    {
        qint32 written, size, delta, kind;
    } cases[] = {
        {12, 12, 12, 0},
        {999, 999, 999, 0},
        {2147483647, 999, 999, 0},
        {-2147483647, 1, -999, 0},
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TCoverModel source;
        source.HeaderItems[0].Size1 = c.written;
        source.Constants[3].Size2 = c.written;
        source.FontSizeDelta = c.written;
        source.Shapes[5] = {c.written, 0, 0, 1, 10, 20, 10, 20};
        LoadCoverModel(WriteLines(CoverModelLines(source)));
        EXPECT_EQ(CoverModel.HeaderItems[0].Size1, c.size) << c.written;
        EXPECT_EQ(CoverModel.Constants[3].Size2, c.size) << c.written;
        EXPECT_EQ(CoverModel.FontSizeDelta, c.delta) << c.written;
        EXPECT_EQ(CoverModel.Shapes[5].Kind, c.kind) << c.written;
    }
    for (qint32 kind = 1; kind <= 6; ++kind) {
        TCoverModel source;
        source.Shapes[5] = {kind, 0, 0, 1, 10, 20, 10, 20};
        LoadCoverModel(WriteLines(CoverModelLines(source)));
        EXPECT_EQ(CoverModel.Shapes[5].Kind, kind);
    }
}

TEST_F(CoverModelTest, FailedSaveKeepsTheOldFile)
{
    CoverModel.SheetWidth = 210;
    const QString path = programFolder.FilePath("Vecchio.pcp");
    ASSERT_TRUE(SaveCoverModel(path));
    CoverModel.SheetWidth = 100;
    // The injected failure stops the write after 50 bytes, so SaveCoverModel returns false with an
    // error text and the file on disk still holds 210.
    SetAtomicSaveFailureAfterBytes(50);
    QString error;
    EXPECT_FALSE(SaveCoverModel(path, &error));
    EXPECT_FALSE(error.isEmpty());
    SetAtomicSaveFailureAfterBytes(-1);
    LoadCoverModel(path);
    EXPECT_EQ(CoverModel.SheetWidth, 210);
}

TEST_F(CoverModelTest, ItemsAreActiveWhenEnabledWithAWidth)
{
    RecParDoc2 item;
    // A default item is inactive; giving it a width, Lung2 here, makes it active, and DisParamOk
    // turns it off again.
    EXPECT_FALSE(IsCoverItemActive(item));
    item.Lung2 = 0.5;
    EXPECT_TRUE(IsCoverItemActive(item));
    item.DisParamOk = true;
    EXPECT_FALSE(IsCoverItemActive(item));
    // Numbers outside groups 1 to 5 with rows 1 to 60, or outside constants 1001 to 1240, give
    // nullptr: 100 has row 0, 161 has row 61, 609 has group 6 and 1241 is constant 241.
    EXPECT_EQ(CoverModel.Item(100), nullptr);
    EXPECT_EQ(CoverModel.Item(161), nullptr);
    EXPECT_EQ(CoverModel.Item(609), nullptr);
    EXPECT_EQ(CoverModel.Item(1241), nullptr);
    EXPECT_EQ(CoverModel.Item(1001), &CoverModel.Constants[0]);
    // 460 is group 4, row 60, which is DataItems[59][3] with zero-based indices.
    EXPECT_EQ(CoverModel.Item(460), &CoverModel.DataItems[59][3]);
    EXPECT_EQ(ShapeKindName(6), "6-Rettangolo arrotondato pieno");
}

} // namespace
