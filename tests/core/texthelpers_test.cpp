/*
 * Checks the core text, path, file and colour helpers case by case, mostly with tables of inputs
 * and expected outputs. The text cases pin down exact trimming, casing and cutting rules. The
 * PathTest cases run against programFolder, the folder the helpers resolve relative names against,
 * and read errors through DialogHook's recorded messages. File-copy cases use
 * SetAtomicSaveFailureAfterBytes to make a write fail part-way. Colours are packed as red + 256 ×
 * green + 65536 × blue.
 */
#include "core/texthelpers.h"

#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "support/bytes.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char* input;
    const char* expected;
};

// U builds QStrings from UTF-8, so accented literals such as "città" reach the helpers as single
// characters.
QString U(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(TextHelpers, BlankTestsAndTrimming)
{
    // TrimBlanks strips tabs, CR and LF as well as spaces, but only at the ends; inner spaces
    // stay.
    EXPECT_EQ(TrimBlanks(U("\t\r\n abc def \t\n")), U("abc def"));
    EXPECT_TRUE(IsBlank(U("\t\t")));
    EXPECT_TRUE(IsBlank(QString()));
    EXPECT_FALSE(IsBlank(U(" x ")));
    EXPECT_TRUE(IsNotBlank(U(".")));
    // KeepPrintable drops control characters such as the tab but keeps spaces. TrimPrintable also
    // trims, so "  a\tb  " becomes "ab".
    EXPECT_EQ(KeepPrintable(U("a\tb\x1f"
                              "c ")),
              U("abc "));
    EXPECT_EQ(TrimPrintable(U("  a\tb  ")), U("ab"));
    EXPECT_EQ(FirstWord(U("  primo secondo")), U("primo"));
    EXPECT_EQ(FirstWord(U(" solo ")), U("solo"));
    EXPECT_EQ(CollapseDoubleSpaces(U("a   b  c d")), U("a b c d"));
    EXPECT_EQ(RemoveSpaces(U("\t 1 2 3 ")), U("123"));
}

TEST(TextHelpers, CaseTouchesOnlyAsciiLetters)
{
    // Only a–z and A–Z change case; accented letters keep theirs, so "città" gives "CITTà".
    EXPECT_EQ(UpperCaseAscii(U("città è àbc")), U("CITTà è àBC"));
    EXPECT_EQ(LowerCaseAscii(U("CITTÀ È ABC")), U("cittÀ È abc"));
    EXPECT_EQ(TrimUpperCase(U(" abc ")), U("ABC"));
    // CapitalizeFirst lowers everything after the first letter and leaves a non-ASCII first letter
    // as it is.
    EXPECT_EQ(CapitalizeFirst(U("mARIO rossi")), U("Mario rossi"));
    EXPECT_EQ(CapitalizeFirst(U("èlite")), U("èlite"));
    EXPECT_EQ(CapitalizeFirst(QString()), QString());
}

TEST(TextHelpers, TitleCase)
{
    // TitleCase trims the ends but keeps inner double spaces. With lowerArticles, short words
    // between others such as "E", "di" and "del" go lower case. A hyphen does not start a new
    // word, and a lone letter at the end stays lower ("a", "lavori x"), while "a." in the middle
    // is raised.
    const struct
    {
        const char* input;
        bool lowerArticles;
        const char* expected;
    } cases[] = {
        {"  MARIO ROSSI E FIGLI ", true, "Mario Rossi e Figli"},
        {"rossi-bianchi", false, "Rossi-bianchi"},
        {"a", false, "a"},
        {"", true, ""},
        {"via a. manzoni", false, "Via A. Manzoni"},
        {"VIA DELLA  ROMA", false, "Via Della  Roma"},
        {"CASA DI CURA DEL SOLE", true, "Casa di Cura del Sole"},
        {"lavori x", false, "Lavori x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleCase(U(c.input), c.lowerArticles), U(c.expected)) << c.input;
}

TEST(TextHelpers, LowerCaseArticlesOnlyBetweenSpaces)
{
    EXPECT_EQ(LowerCaseArticles(U("Il Muro Di Cinta Con La Rete E Il Cancello")),
              U("Il Muro di Cinta con la Rete e il Cancello"));
    // Adjacent articles share their spaces and are all found by the repetition.
    EXPECT_EQ(LowerCaseArticles(U("X Di Di Di Y")), U("X di di di Y"));
    // The last word has no space after it, so "Del" stays as it is; the first word likewise has no
    // space before it.
    EXPECT_EQ(LowerCaseArticles(U("Fine Del")), U("Fine Del"));
}

TEST(TextHelpers, CapitalizeWordsAndDisplayNames)
{
    // CapitalizeWords raises letters after a space, an apostrophe or a slash, but not after a dot
    // ("S.p.a."). Non-ASCII letters are left alone, so "CITTÀ" keeps its final "À".
    const TextCase cases[] = {
        {"MARIO ROSSI S.P.A.", "Mario Rossi S.p.a."},
        {"L'ITALIA", "L'Italia"},
        {"via roma 12/a", "Via Roma 12/A"},
        {"CITTÀ", "CittÀ"},
        {"x y", "X Y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CapitalizeWords(U(c.input)), U(c.expected)) << c.input;
    // FileDisplayName drops the folder and extension, then capitalizes the words; an underscore
    // starts a new word, as "Casa_Nuova" shows.
    EXPECT_EQ(FileDisplayName(U("C:\\Lavori\\MIO COMPUTO.~09")), U("Mio Computo"));
    EXPECT_EQ(FileDisplayName(U("/home/x/casa_nuova.c6d")), U("Casa_Nuova"));
    EXPECT_EQ(FileDisplayName(QString()), QString());
}

TEST(TextHelpers, PaddingAndCutting)
{
    // Both pads trim first, cut to the width when the text is longer, and cap the width at 253. A
    // zero or negative width gives an empty string.
    EXPECT_EQ(PadLeft(U("12"), 5), U("   12"));
    EXPECT_EQ(PadLeft(U("123456"), 3), U("123"));
    EXPECT_EQ(PadLeft(U(" 7 "), 0), QString());
    EXPECT_EQ(PadLeft(U("x"), 300).size(), 253);
    EXPECT_EQ(PadRight(U(" ab "), 5), U("ab   "));
    EXPECT_EQ(PadRight(U("abcdef"), 3), U("abc"));
    EXPECT_EQ(PadRight(U("x"), 300).size(), 253);
    EXPECT_EQ(PadRight(U("x"), -1), QString());

    // TakeLineOfWidth moves the head into line and leaves the rest in text. It breaks after the
    // last space within the width and keeps that space on the line, and cuts hard when no space
    // fits. When the cut falls just before a space, that space starts the rest (" efgh"). For "ab
    // cd ef gh" at width 8, the window "ab cd ef" has its last space at index 5, giving "ab cd "
    // and "ef gh".
    const struct
    {
        const char* text;
        int width;
        const char* line;
        const char* rest;
    } lines[] = {
        {"abc defgh", 5, "abc ", "defgh"}, {"abcdefgh", 5, "abcde", "fgh"},       {"  abc  ", 5, "abc", ""},
        {"abcd efgh", 4, "abcd", " efgh"}, {"ab cd ef gh", 8, "ab cd ", "ef gh"},
    };
    for (const auto& c : lines) {
        QString text = U(c.text);
        QString line;
        TakeLineOfWidth(text, c.width, line);
        EXPECT_EQ(line, U(c.line)) << c.text;
        EXPECT_EQ(text, U(c.rest)) << c.text;
    }

    // "abc def ghi" at 6 gives the window "abc de", whose last space at index 3 is not left of 6
    // div 2 = 3, so the cut falls after it and "..." follows. Text that fits after trimming gets
    // no ellipsis.
    EXPECT_EQ(TruncateWithEllipsis(U("abc def ghi"), 6), U("abc ..."));
    EXPECT_EQ(TruncateWithEllipsis(U(" abc "), 3), U("abc"));
    EXPECT_EQ(TruncateWithEllipsis(U("abcdefghij"), 4), U("abcd..."));
    // A space left of max div 2 is not used.
    EXPECT_EQ(TruncateWithEllipsis(U("a bcdefghij"), 6), U("a bcde..."));
    EXPECT_EQ(TruncateWithEllipsis(U("abc"), 0), QString());
}

TEST(TextHelpers, Replacing)
{
    EXPECT_EQ(ReplaceChar(U("a|b|c"), QLatin1Char('|'), QLatin1Char(';')), U("a;b;c"));
    // Repeated from the start: the replacement may create a new occurrence.
    EXPECT_EQ(ReplaceAll(U("aaab"), U("ab"), U("b")), U("b"));
    EXPECT_EQ(ReplaceAll(U("x  y   z"), U("  "), U(" ")), U("x y z"));
    // An empty search text, or a replacement equal to the search text, returns the input
    // unchanged.
    EXPECT_EQ(ReplaceAll(U("abc"), QString(), U("x")), U("abc"));
    EXPECT_EQ(ReplaceAll(U("abc"), U("b"), U("b")), U("abc"));
    // A replacement holding the searched text ends instead of hanging.
    EXPECT_EQ(ReplaceAll(U("a-b"), U("-"), U("--")), U("a--b"));
    // The separator follows every letter, the last one included.
    EXPECT_EQ(SpaceOutLetters(U("ROMA"), U(" ")), U("R O M A "));
    // PipeField turns each "|" into a space and appends a single "|".
    EXPECT_EQ(PipeField(U("a|b")), U("a b|"));
    EXPECT_EQ(JoinIfNotBlank(U("Via"), U("Roma")), U("Via Roma"));
    // A blank second part gives an empty result, not the first part alone.
    EXPECT_EQ(JoinIfNotBlank(U("Via"), U(" \t")), QString());
    EXPECT_EQ(DefaultIfBlank(U("  "), U("def")), U("def"));
    // A non-blank value is returned untrimmed.
    EXPECT_EQ(DefaultIfBlank(U(" x"), U("def")), U(" x"));
}

TEST(TextHelpers, SmallConversions)
{
    // Empty text counts as all digits; a space or a minus sign does not.
    EXPECT_TRUE(IsAllDigits(QString()));
    EXPECT_TRUE(IsAllDigits(U("0123")));
    EXPECT_FALSE(IsAllDigits(U("12 ")));
    EXPECT_FALSE(IsAllDigits(U("-1")));
    // Clamp(value, low, high) caps at high first and then raises to low, so with crossed bounds
    // (10, 3) low wins.
    EXPECT_EQ(Clamp(5, 10, 3), 10);
    EXPECT_EQ(Clamp(5, 1, 3), 3);
    EXPECT_EQ(Clamp(2, 1, 3), 2);
    EXPECT_EQ(Clamp(1, 1, 3), 1);
    // ClampIndex keeps an index below the count, so 7 with a count of 3 gives 2; a zero count
    // gives 0.
    EXPECT_EQ(ClampIndex(7, 3), 2);
    EXPECT_EQ(ClampIndex(0, 0), 0);
    EXPECT_EQ(ClampIndex(2, 3), 2);
    EXPECT_EQ(BoolToSOrBlank(true), U("S"));
    EXPECT_EQ(BoolToSOrBlank(false), U(" "));
    EXPECT_EQ(BoolToSN(false), U("N"));
    EXPECT_EQ(BoolToInt(true), 1);
    EXPECT_TRUE(IntToBool(-3));
    EXPECT_FALSE(IntToBool(0));
    // IsYesText accepts "si" and "S" but does not trim, and empty text counts as no.
    EXPECT_TRUE(IsYesText(U("si")));
    EXPECT_TRUE(IsYesText(U("S")));
    EXPECT_FALSE(IsYesText(U(" S")));
    EXPECT_FALSE(IsYesText(QString()));
}

TEST(TextHelpers, SortsBeforeComparesNumbersOrUpperCasedTexts)
{
    // The numeric compare reads a comma as the decimal separator, so 1,5 is greater than 1,25 and
    // 2 equals 2,0. The text compare upper-cases both sides, so "abc" equals "ABC". Equal values
    // never sort before each other, in either direction.
    const struct
    {
        bool numeric;
        bool ascending;
        const char* a;
        const char* b;
        bool expected;
    } cases[] = {
        {true, true, "9", "10", true},       {true, false, "9", "10", false},   {true, false, "10", "9", true},
        {true, true, "1,5", "1,25", false},  {false, true, "9", "10", false}, // as texts "10" comes first
        {true, true, "abc", "10", false},                                     // one is no number: compared as texts
        {true, true, "10", "abc", true},     {false, true, "abc", "ABD", true}, {false, true, "ABC", "abc", false},
        {false, false, "abc", "ABC", false}, {false, false, "b", "a", true},    {true, true, "2", "2,0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortsBefore(c.numeric, c.ascending, U(c.a), U(c.b)), c.expected) << c.a << " " << c.b;
}

TEST(TextHelpers, Extensions)
{
    // ExtensionDotPosition counts from 1 and gives 0 when there is no extension, so "Prezzi.e7p"
    // has its dot at 7. A 7-character tail counts as an extension but the 8-character "archivio"
    // does not. A final dot counts, with an empty extension.
    const struct
    {
        const char* name;
        int dot;
        const char* extension;
        const char* without;
    } cases[] = {
        {"Prezzi.e7p", 7, "e7p", "Prezzi"},
        {"dati.2013.archivio", 0, "", "dati.2013.archivio"},
        {"a.1234567", 2, "1234567", "a"},
        {"C:\\Lavori\\casa.c6d", 15, "c6d", "C:\\Lavori\\casa"},
        // A dot in a folder name never counts, whichever separator stands after it.
        {"C:\\dir.v2\\casa", 0, "", "C:\\dir.v2\\casa"},
        {"/home/dir.v2/casa", 0, "", "/home/dir.v2/casa"},
        {"casa.", 5, "", "casa"},
        {"noext", 0, "", "noext"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionDotPosition(U(c.name)), c.dot) << c.name;
        EXPECT_EQ(GetExtension(U(c.name)), U(c.extension)) << c.name;
        EXPECT_EQ(RemoveExtension(U(c.name)), U(c.without)) << c.name;
    }
    // ChangeExtension on a name without an extension appends the dot even when the new extension
    // is empty; a blank name gives an empty result.
    EXPECT_EQ(ChangeExtension(U("C:\\Lavori\\casa.c6d"), U("L6d")), U("C:\\Lavori\\casa.L6d"));
    EXPECT_EQ(ChangeExtension(U("casa"), QString()), U("casa."));
    EXPECT_EQ(ChangeExtension(U("  "), U("c6d")), QString());
    EXPECT_EQ(GetExtensionOrDefault(U("casa"), U("txt")), U("txt"));
    EXPECT_EQ(GetExtensionOrDefault(U("casa.rtf"), U("txt")), U("rtf"));
    EXPECT_EQ(AddDefaultExtension(U("casa"), U("rtf")), U("casa.rtf"));
    EXPECT_EQ(AddDefaultExtension(U("casa.txt"), U("rtf")), U("casa.txt"));
    // A blank name comes back unchanged, with no extension added.
    EXPECT_EQ(AddDefaultExtension(U(" "), U("rtf")), U(" "));
    // KeepFileNameChars keeps ASCII letters, digits, spaces, underscores and hyphens, and drops
    // ':', 'è' and the dot. SafeBaseName takes the base name without its extension and filters it
    // the same way, so "città" loses its "à".
    EXPECT_EQ(KeepFileNameChars(U("Casa: è nuova_1-2.c6d")), U("Casa  nuova_1-2c6d"));
    EXPECT_EQ(SafeBaseName(U("C:\\Lavori\\Casa nuova.c6d")), U("Casa nuova"));
    EXPECT_EQ(SafeBaseName(U("/tmp/dir.v2/città")), U("citt"));
}

// A name given to a file of one kind: only that kind's extension, in any case, is the name's; any
// other dot is part of the name.
TEST(TextHelpers, OnlyTheKindsOwnExtensionIsTakenOffOrAdded)
{
    // The extension is matched without regard to case, and adding leaves a name that already has
    // it in its own spelling. A dot in a folder, or a name that only ends in the letters
    // ("Lavoroc6d"), does not count. HasOwnExtension is true exactly when removing changes the
    // name.
    const struct
    {
        const char* name;
        const char* extension;
        const char* file;    // AddOwnExtension
        const char* without; // RemoveOwnExtension
    } cases[] = {
        {"Lavoro", "c6d", "Lavoro.c6d", "Lavoro"},
        {"Lavoro.2024", "c6d", "Lavoro.2024.c6d", "Lavoro.2024"},
        {"Lavoro.c6d", "c6d", "Lavoro.c6d", "Lavoro"},
        {"Lavoro.C6D", "c6d", "Lavoro.C6D", "Lavoro"},
        {"Lavoro.2024.c6d", "c6d", "Lavoro.2024.c6d", "Lavoro.2024"},
        {"Lavoro.L6d", "c6d", "Lavoro.L6d.c6d", "Lavoro.L6d"},
        {"Lavoroc6d", "c6d", "Lavoroc6d.c6d", "Lavoroc6d"},
        {"/lavori/dir.c6d/Lavoro", "c6d", "/lavori/dir.c6d/Lavoro.c6d", "/lavori/dir.c6d/Lavoro"},
        {"C:\\Lavori\\Ponte.Nord.LdF", "LdF", "C:\\Lavori\\Ponte.Nord.LdF", "C:\\Lavori\\Ponte.Nord"},
        {"dati.archivio", "txt", "dati.archivio.txt", "dati.archivio"},
        {"  ", "c6d", "  ", "  "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddOwnExtension(U(c.name), U(c.extension)), U(c.file)) << c.name;
        EXPECT_EQ(RemoveOwnExtension(U(c.name), U(c.extension)), U(c.without)) << c.name;
        EXPECT_EQ(HasOwnExtension(U(c.name), U(c.extension)), U(c.name) != U(c.without)) << c.name;
    }
}

TEST(TextHelpers, ExtractFolderAndFileName)
{
    // ExtractFolder trims, keeps the trailing separator, and gives the parent for a path that ends
    // in a separator; a name with no separator gives empty.
    EXPECT_EQ(ExtractFolder(U("C:\\a\\b.txt")), U("C:\\a\\"));
    EXPECT_EQ(ExtractFolder(U("b.txt")), QString());
    EXPECT_EQ(ExtractFolder(U("C:\\a\\b\\")), U("C:\\a\\"));
    EXPECT_EQ(ExtractFolder(U(" /home/x/y.dat ")), U("/home/x/"));
    EXPECT_EQ(FileNameOfPath(U("C:\\a\\b.txt")), U("b.txt"));
    // A drive colon also ends the folder part.
    EXPECT_EQ(FileNameOfPath(U("C:b.txt")), U("b.txt"));
    EXPECT_EQ(FileNameOfPath(U("/home/x/y.dat")), U("y.dat"));
}

// programFolder.Path() ends in a separator, which chopped(1) removes in the first path test.
class PathTest : public ProgramFolderTest
{
};

TEST_F(PathTest, ProgramFilePathWithOrWithoutFinalSeparator)
{
    const QString folder = programFolder.Path();
    EXPECT_EQ(ProgramFilePath(U("vemopsys.dat")), folder + U("vemopsys.dat"));
    // ProgramFilePath adds the separator when the folder lacks it; an empty folder yields the bare
    // name.
    SetProgramFolder(folder.chopped(1));
    EXPECT_EQ(ProgramFilePath(U("vemopsys.dat")), folder + U("vemopsys.dat"));
    SetProgramFolder(U("C:\\Vemo\\"));
    EXPECT_EQ(ProgramFilePath(U("x.dat")), U("C:\\Vemo\\x.dat"));
    SetProgramFolder(QString());
    EXPECT_EQ(ProgramFilePath(U("x.dat")), U("x.dat"));
}

TEST_F(PathTest, CombinePath)
{
    const QString folder = programFolder.Path();
    // With no folder, an absolute name with a drive or "/" is kept and a relative one goes into
    // the program folder. A folder starting with "." is relative to the program folder, so
    // ".Lavori" becomes the program folder plus "Lavori/".
    EXPECT_EQ(CombinePath(QString(), U("C:\\x.dat")), U("C:\\x.dat"));
    EXPECT_EQ(CombinePath(QString(), U("/abs/x.dat")), U("/abs/x.dat"));
    EXPECT_EQ(CombinePath(QString(), U("x.dat")), folder + U("x.dat"));
    EXPECT_EQ(CombinePath(U(".Lavori"), U("a.c6d")), folder + U("Lavori/a.c6d"));
    EXPECT_EQ(CombinePath(U("/home/dati/"), U("a.c6d")), U("/home/dati/a.c6d"));
    EXPECT_EQ(CombinePath(U("D:\\Lavori\\"), U("a.c6d")), U("D:\\Lavori\\a.c6d"));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    // A blank file name records an error message naming the folder and puts "Temp" in its place,
    // joined with "/" even after a backslash folder.
    EXPECT_EQ(CombinePath(U("D:\\Lavori"), U(" ")), U("D:\\Lavori/Temp"));
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages().at(0).kind, U("error"));
    EXPECT_EQ(DialogHook::Messages().at(0).text, U("Errore: Nome File Vuoto \"D:\\Lavori\""));

    // A file name with its own folder part is returned as it is. An empty file name records the
    // second message and gives "Temp".
    EXPECT_EQ(CombinePathKeepFolder(U("/x"), U("sub\\a.dat")), U("sub\\a.dat"));
    EXPECT_EQ(CombinePathKeepFolder(U("/x"), U("a.dat")), U("/x/a.dat"));
    EXPECT_EQ(CombinePathKeepFolder(QString(), U("a.dat")), folder + U("a.dat"));
    EXPECT_EQ(CombinePathKeepFolder(U("/x"), QString()), U("/x/Temp"));
    EXPECT_EQ(DialogHook::Messages().size(), 2);
}

TEST_F(PathTest, ProgramRelativeFoldersAndFilePaths)
{
    const QString folder = programFolder.Path();
    // A leading dot resolves against the program folder, absolute paths stay as they are, and a
    // blank name gives the program folder.
    EXPECT_EQ(ResolveProgramRelativePath(U(".Salva1")), folder + U("Salva1"));
    EXPECT_EQ(ResolveProgramRelativePath(U("/srv/dati")), U("/srv/dati"));
    EXPECT_EQ(ResolveFolder(U("  ")), folder);
    EXPECT_EQ(ResolveFolder(U(".Lavori")), folder + U("Lavori"));
    // MakeFilePath keeps only the file's base name and puts it, with the new extension, in the
    // given folder, or in the program folder when that is empty.
    EXPECT_EQ(MakeFilePath(U("/srv"), U("C:\\old\\Casa 1.c6d"), U("L6t")), U("/srv/Casa 1.L6t"));
    EXPECT_EQ(MakeFilePath(QString(), U("prova"), U("tab")), folder + U("prova.tab"));
}

TEST_F(PathTest, DeleteFileIfExists)
{
    const QString path = programFolder.WriteFile(U("a.tmp"), "x");
    // The result is true only when a file was actually removed; missing, empty and folder paths
    // all give false.
    EXPECT_TRUE(DeleteFileIfExists(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(DeleteFileIfExists(path));
    EXPECT_FALSE(DeleteFileIfExists(QString()));
    // Fixed names are matched without regard to case.
    const QString upper = programFolder.WriteFile(U("APP_ELAB.TMP"), "x");
    EXPECT_TRUE(DeleteFileIfExists(programFolder.FilePath(U("App_Elab.tmp"))));
    EXPECT_FALSE(QFileInfo::exists(upper));
    // A folder is not a file.
    QDir().mkdir(programFolder.FilePath(U("sub")));
    EXPECT_FALSE(DeleteFileIfExists(programFolder.FilePath(U("sub"))));
    EXPECT_TRUE(QFileInfo(programFolder.FilePath(U("sub"))).isDir());
    // A link that leads nowhere is the file of its name, never one whose name differs by case.
    for (const char* name : {"lavori.L6t", "casa.L6t", "via.L6t", "ponte.L6t"}) {
        const QString own = programFolder.FilePath(U(name));
        const QString other = programFolder.WriteFile(U(name).toUpper(), "dati");
        // The link points into the missing folder "manca/", so it leads nowhere, and deleting
        // removes the link itself.
        ASSERT_TRUE(QFile::link(programFolder.FilePath(U("manca/")) + U(name), own));
        EXPECT_TRUE(DeleteFileIfExists(own));
        EXPECT_FALSE(QFileInfo(own).isSymLink()) << name;
        EXPECT_EQ(ReadWholeFile(other), "dati") << name;
    }
}

TEST_F(PathTest, ForceFolderCreatesOneLevel)
{
    // ForceFolder fails on a blank name and succeeds on an existing folder, even with a trailing
    // backslash. It creates just one missing level, so a missing parent makes it fail with the
    // message checked below.
    EXPECT_FALSE(ForceFolder(U(" ")));
    EXPECT_TRUE(ForceFolder(programFolder.Path()));
    EXPECT_TRUE(ForceFolder(programFolder.FilePath(U("Lavori"))));
    EXPECT_TRUE(QFileInfo(programFolder.FilePath(U("Lavori"))).isDir());
    EXPECT_TRUE(ForceFolder(programFolder.FilePath(U("Lavori\\"))));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    const QString deep = programFolder.FilePath(U("a/b"));
    EXPECT_FALSE(ForceFolder(deep));
    EXPECT_FALSE(QFileInfo::exists(deep));
    ASSERT_EQ(DialogHook::MessageTexts(), QStringList{U("Errore: Nella creazione della directory: ") + deep});
}

TEST_F(PathTest, CopyTextFileEndsEveryLineWithCrLf)
{
    // Every line end, whether CR LF, a lone LF or a lone CR, becomes CR LF, and a last line
    // without an end gets one; an empty source stays empty. FirstDifference gives "" when the two
    // byte arrays match.
    const QString source = programFolder.WriteFile(U("src.txt"), Bytes("'a' 0d 0a 'b' 0a 'c' 0d 'd' 0d 0a 0d 0a 'e'"));
    const QString destination = programFolder.FilePath(U("dst.txt"));
    EXPECT_TRUE(CopyTextFile(source, destination));
    const QByteArray expected = Bytes("'a' 0d 0a 'b' 0d 0a 'c' 0d 0a 'd' 0d 0a 0d 0a 'e' 0d 0a");
    EXPECT_EQ(FirstDifference(ReadWholeFile(destination), expected), "");

    // Windows-1252 bytes pass unchanged.
    programFolder.WriteFile(U("src.txt"), Bytes("e0 e8 80"));
    EXPECT_TRUE(CopyTextFile(source, destination));
    EXPECT_EQ(FirstDifference(ReadWholeFile(destination), Bytes("e0 e8 80 0d 0a")), "");

    programFolder.WriteFile(U("src.txt"), QByteArray());
    EXPECT_TRUE(CopyTextFile(source, destination));
    EXPECT_TRUE(ReadWholeFile(destination).isEmpty());
}

TEST_F(PathTest, CopyTextFileRefusesWithoutHarm)
{
    const QString source = programFolder.WriteFile(U("src.txt"), "riga\n");
    const QString destination = programFolder.WriteFile(U("dst.txt"), "vecchio\r\n");

    // Copying onto itself, even through "./", is refused and the source is left untouched. A
    // missing source or destination folder also returns false without touching the destination.
    EXPECT_FALSE(CopyTextFile(source, source));
    // The same file spelt another way is still the same file.
    EXPECT_FALSE(CopyTextFile(source, programFolder.Path() + U("./src.txt")));
    EXPECT_EQ(ReadWholeFile(source), QByteArray("riga\n"));

    EXPECT_FALSE(CopyTextFile(programFolder.FilePath(U("missing.txt")), destination));
    EXPECT_FALSE(CopyTextFile(source, programFolder.FilePath(U("nofolder/dst.txt"))));
    EXPECT_EQ(ReadWholeFile(destination), QByteArray("vecchio\r\n"));

    // A write that fails half-way leaves the old destination as it was.
    SetAtomicSaveFailureAfterBytes(2);
    EXPECT_FALSE(CopyTextFile(source, destination));
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_EQ(ReadWholeFile(destination), QByteArray("vecchio\r\n"));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(PathTest, RenameToOldKeepsFolderDots)
{
    ASSERT_TRUE(QDir().mkdir(programFolder.FilePath(U("dati.v2"))));
    const QString path = programFolder.WriteFile(U("dati.v2/casa.L6t"), "nuovo");
    programFolder.WriteFile(U("dati.v2/casaL6t.old"), "precedente");

    // OldBackupPath removes the extension's dot and adds ".old" in the same folder, so "casa.L6t"
    // gives "casaL6t.old"; the dot in the "dati.v2" folder is untouched.
    EXPECT_EQ(OldBackupPath(U("C:\\Lavori\\casa.L6t")), U("C:\\Lavori\\casaL6t.old"));
    EXPECT_EQ(OldBackupPath(path), programFolder.FilePath(U("dati.v2/casaL6t.old")));
    // The existing ".old" file is replaced, so "precedente" gives way to "nuovo".
    EXPECT_TRUE(RenameToOld(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath(U("dati.v2/casaL6t.old"))), QByteArray("nuovo"));

    // Without the file the backup of the last save is kept.
    EXPECT_FALSE(RenameToOld(path));
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath(U("dati.v2/casaL6t.old"))), QByteArray("nuovo"));
    EXPECT_FALSE(RenameToOld(QString()));
}

TEST(ColourHelpers, AdjustBrightness)
{
    const auto rgb = [](int r, int g, int b) { return r + 256 * g + 65536 * b; };
    // Black stays black whether brightened or darkened.
    EXPECT_EQ(AdjustColourBrightness(0, 50), 0);
    EXPECT_EQ(AdjustColourBrightness(0, -50), 0);
    // Adding 32 to 128 gives 160, a factor of 1.25 on each component; DarkenColour takes 128 to
    // 96.
    EXPECT_EQ(AdjustColourBrightness(rgb(128, 128, 128), 32), rgb(160, 160, 160));
    EXPECT_EQ(DarkenColour(rgb(128, 128, 128)), rgb(96, 96, 96));
    // Components are clamped to 255; a mean driven below 0 gives black.
    EXPECT_EQ(AdjustColourBrightness(rgb(250, 250, 10), 100), rgb(255, 255, 15));
    EXPECT_EQ(AdjustColourBrightness(rgb(30, 30, 30), -40), 0);
    // 2 * 1.25 = 2.5 goes to the even 2; 6 * 1.25 = 7.5 to 8.
    EXPECT_EQ(AdjustColourBrightness(rgb(2, 4, 6), 1), rgb(2, 5, 8));
}

TEST(ColourHelpers, SystemColoursTakeThePalette)
{
    // This value counts as a system colour, is negative as a qint32 and resolves to the palette's
    // Button colour, while plain 0x00FFFFFF does not count as one.
    const qint32 buttonFace = static_cast<qint32>(0xFF00000Fu);
    EXPECT_TRUE(IsSystemColour(buttonFace));
    EXPECT_LT(buttonFace, 0);
    EXPECT_FALSE(IsSystemColour(0x00FFFFFF));
    const QColor button = QGuiApplication::palette().color(QPalette::Button);
    EXPECT_EQ(ColourToQColor(buttonFace), button);
    EXPECT_EQ(ColourValueToRgb(buttonFace), button.red() + 256 * button.green() + 65536 * button.blue());
    // Plain colours keep red in the lowest byte, so 0x800000 is blue 128.
    EXPECT_EQ(ColourToQColor(0x00800000), QColor(0, 0, 128));
    EXPECT_EQ(QColorToColour(QColor(1, 2, 3)), 1 + 2 * 256 + 3 * 65536);
    // A brightness change of 0 on a system colour returns its resolved RGB.
    EXPECT_EQ(AdjustColourBrightness(buttonFace, 0), ColourValueToRgb(buttonFace));
}

} // namespace
