/*
 * Checks how a book's works data are written to and read from the document's ".L6t" file. The
 * tests fill the global statements, deeds, contract data and named fields, then write them and
 * read them back, or check the file line by line against its fixed layout. Each test works in a
 * program folder with the current book pointed at "Ponte.2024". The fixture restores the globals
 * it touches, because the next test sees them too. Some tests pass a path and a separate
 * WorksDataState to show that the globals are left alone. Others damage the file by hand and check
 * what the reader keeps and which error it reports.
 */
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/currentdocuments.h"
#include "documents/worksdata.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "support/bytes.h"
#include "support/programfolder.h"
#include "support/savecuts.h"

#include <QFile>

#include <cmath>

namespace {

// Fixture shared by every test below. It points the current book at a file in the program folder
// and puts back the globals the tests change.
class WorksDataTest : public ProgramFolderTest
{
protected:
    // The old book path and separator setting are saved before they are changed. Public-bodies
    // accounting selects the default captions the tests expect, such as "Dirigente del settore 19"
    // for Labeld04. Passing -1 to SetAtomicSaveFailureAfterBytes clears any save failure a test
    // asked for.
    void SetUp() override
    {
        savedBook_ = CurrentBookPath;
        savedSeparator_ = SpaceThousandsSeparator;
        PublicBodiesAccounting = true;
        CurrentBookPath = programFolder.FilePath("Ponte.2024");
        // Cleared here as well as in TearDown, so a failed test that set a cut cannot make this
        // test's saves fail.
        SetAtomicSaveFailureAfterBytes(-1);
    }
    // Undoes SetUp in reverse and resets the works data globals to their defaults, so values from
    // FillSample do not reach the next test.
    void TearDown() override
    {
        CurrentBookPath = savedBook_;
        SpaceThousandsSeparator = savedSeparator_;
        SetAtomicSaveFailureAfterBytes(-1);
        DefaultWorksData();
    }
    // Reads the whole file as lines. A failed read is recorded as a test failure, and the list
    // read so far is still returned.
    QStringList FileLines(const QString& path)
    {
        QStringList lines;
        EXPECT_TRUE(ReadTextFileLines(path, lines));
        return lines;
    }
    // Starts from the defaults and sets a value that differs from its default in every part of the
    // file. That covers statements 2 and 50, the contract deed, submission deed 4, the contract
    // data, captions, text values, three memos, both grids and the date unit. A round trip then
    // shows each section.
    void FillSample()
    {
        DefaultWorksData();
        TRecSAL& s = SalRecords[2];
        // Comma operators: these are three plain assignments to the statement's date fields.
        s.SGG = 15, s.SMM = 3, s.SAA = 2013;
        s.TotSAL2 = 250000;
        s.TotSic2 = 1234.5678;
        // Index 12 is the last sum the test touches; a negative, fractional amount checks the sign
        // and the decimals of a real.
        s.SommeRit[12] = -7.25;
        s.SommeOk[12] = false;
        s.DescSommeRit[12] = "Ultima";
        s.NumLibr = 3;
        s.StampatoRcon = true;
        SalRecords[50].Polizza = "P-50";
        SalRecords[50].TOTCPG = 99.5;
        ContractDeed.NumRep = "Rep. 12";
        ContractDeed.Importo = 1500000.25;
        SubmissionDeeds[4].Serie = "3T";
        SubmissionDeeds[4].Importo = 42;
        WorksContractData.AuctionVariationPercent = -12.345;
        WorksContractData.CertificateShowsVat = true;
        WorksContractData.SignatureRoleIndex = 1;
        WorksContractData.InailPolicyNumber = "INAIL 7";
        TWorksDataFields& f = WorksDataFields;
        f.Captions["Labeld02"] = "Operatore economico";
        // "[...]" is the caption a hidden field reads back as, so it must round-trip like any
        // other caption.
        f.Captions["Labeld06"] = "[...]";
        f.Values["Editd02"] = "Rossi";
        // A text value that looks like a formatted number must be kept as the same characters and
        // not reread as a number.
        f.Values["Editd46"] = "1 000,00";
        f.Values["Editd97"] = "Nota";
        // The empty middle line must survive, so an empty line inside a memo does not end it.
        f.Memod01 = QStringList{"Comune di Prova", "", "Ufficio tecnico"};
        f.Memod18 = QStringList{"Ponte sul fiume"};
        f.MemoAppunti = QStringList{"appunto"};
        // SetCells takes column then row: column 1 holds the date's name and column 2 its date,
        // both in row 3.
        f.OtherDates.SetCells(1, 3, "Collaudo");
        f.OtherDates.SetCells(2, 3, "01/02/2025");
        f.CustomFields.SetCells(0, 59, "Campo");
        f.CustomFields.SetCells(1, 59, "Valore");
        f.DateUnitIndex = 2;
    }
    // Values saved in SetUp and put back in TearDown.
    QString savedBook_;
    bool savedSeparator_ = true;
};

// Editd02 is filled first, so the test can show that a failed read clears the values instead of
// leaving stale ones.
TEST_F(WorksDataTest, MissingFileGivesTheDefaults)
{
    WorksDataFields.Values["Editd02"] = "vecchio";
    // The read fails because no file exists, but it still loads the default sums, flags and
    // captions checked below.
    EXPECT_FALSE(ReadWorksDataFile());
    EXPECT_EQ(SalRecords[1].DescSommeRit[3], "Ritenuta cauzionale del 5%");
    EXPECT_TRUE(SalRecords[1].SommeOk[2]);
    EXPECT_FALSE(SalRecords[1].SommeOk[3]);
    EXPECT_EQ(SalRecords[1].NumLibr, 1);
    EXPECT_EQ(WorksDataFields.Value("Editd02"), "");
    EXPECT_EQ(WorksDataFields.Caption("Labeld04"), "Dirigente del settore 19");
    EXPECT_EQ(WorksContractData.CertificateRoundingStep, 10);
    EXPECT_EQ(WorksContractData.SignatureRoleIndex, 2);

    // With public-bodies accounting off, recomputing the default names changes the captions.
    // Labeld05 comes back as "[...]", the hidden form.
    PublicBodiesAccounting = false;
    SetDefaultFieldNames();
    EXPECT_EQ(WorksDataFields.Caption("Labeld04"), "Parte d'opera");
    EXPECT_EQ(WorksDataFields.Caption("Labeld05"), "[...]");
    EXPECT_EQ(WorksDataFields.Caption("Labeld06"), "Gara n.");
}

TEST_F(WorksDataTest, WriteAndReadGiveBackEverything)
{
    FillSample();
    // ASSERT so that the file checks below do not run on a missing file.
    ASSERT_TRUE(WriteWorksDataFile());
    // The document path has no extension: the file is its name + ".L6t".
    const QString path = programFolder.FilePath("Ponte.2024.L6t");
    ASSERT_TRUE(QFile::exists(path));
    const QStringList lines = FileLines(path);
    EXPECT_EQ(lines[0], "VersBuoLav_6.0_2003");
    // Statement 1 takes indices 1..57 after the version line, so the seventh line of statement 2
    // is at 57 + 7 = 64. Reals are written in a fixed scientific form: 250000 becomes "
    // 2.50000000000000E+0005".
    EXPECT_EQ(lines[57 + 7], " 2.50000000000000E+0005"); // statement 2, TotSAL2
    // The 20 statements end at index 20*57 = 1140, and 15 blank lines follow. The marker that
    // closes the section is therefore at index 1141 + 15 = 1156.
    EXPECT_EQ(lines[20 * 57 + 1 + 15], "##FineListaMemo##");

    // Both values are changed after the write, so the checks below can only pass if the read
    // overwrites them from the file.
    WorksDataFields.Captions["Labeld02"] = "altro";
    SalRecords[2].TotSAL2 = 0;
    // The separator setting changes between save and load: reals must not change with it.
    SpaceThousandsSeparator = !SpaceThousandsSeparator;
    ASSERT_TRUE(ReadWorksDataFile());
    // A clean file must read without any message.
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    const TRecSAL& s = SalRecords[2];
    EXPECT_EQ(s.SAA, 2013);
    EXPECT_EQ(s.TotSAL2, 250000);
    EXPECT_EQ(s.TotSic2, 1234.5678);
    EXPECT_EQ(s.SommeRit[12], -7.25);
    EXPECT_FALSE(s.SommeOk[12]);
    EXPECT_EQ(s.DescSommeRit[12], "Ultima");
    EXPECT_EQ(s.NumLibr, 3);
    EXPECT_TRUE(s.StampatoRcon);
    // StampatoLmis is never set, so it must come back false and not pick up the value of a
    // neighbouring line.
    EXPECT_FALSE(s.StampatoLmis);
    EXPECT_EQ(SalRecords[50].Polizza, "P-50");
    EXPECT_EQ(SalRecords[50].TOTCPG, 99.5);
    EXPECT_EQ(ContractDeed.NumRep, "Rep. 12");
    EXPECT_EQ(ContractDeed.Importo, 1500000.25);
    EXPECT_EQ(SubmissionDeeds[4].Serie, "3T");
    EXPECT_EQ(SubmissionDeeds[4].Importo, 42);
    EXPECT_EQ(WorksContractData.AuctionVariationPercent, -12.345);
    EXPECT_TRUE(WorksContractData.CertificateShowsVat);
    EXPECT_EQ(WorksContractData.SignatureRoleIndex, 1);
    EXPECT_EQ(WorksContractData.InailPolicyNumber, "INAIL 7");
    const TWorksDataFields& f = WorksDataFields;
    EXPECT_EQ(f.Caption("Labeld02"), "Operatore economico");
    EXPECT_EQ(f.Caption("Labeld06"), "[...]");
    EXPECT_EQ(f.Value("Editd02"), "Rossi");
    // The text value keeps its space and comma whatever the separator setting now is.
    EXPECT_EQ(f.Value("Editd46"), "1 000,00");
    EXPECT_EQ(f.Value("Editd97"), "Nota");
    EXPECT_EQ(f.Memod01, (QStringList{"Comune di Prova", "", "Ufficio tecnico"}));
    EXPECT_EQ(f.Memod18, QStringList{"Ponte sul fiume"});
    EXPECT_EQ(f.MemoAppunti, QStringList{"appunto"});
    EXPECT_EQ(f.OtherDates.Cells(1, 3), "Collaudo");
    EXPECT_EQ(f.OtherDates.Cells(2, 3), "01/02/2025");
    EXPECT_EQ(f.CustomFields.Cells(1, 59), "Valore");
    EXPECT_EQ(f.DateUnitIndex, 2);
}

// With an explicit path, the write goes to that path plus ".L6t" and the current book gets no
// file. The read takes that path and leaves CurrentBookPath as it was.
TEST_F(WorksDataTest, ReadsAndWritesTheDocumentItIsGiven)
{
    const QString current = CurrentBookPath;
    const QString other = programFolder.FilePath("Scuola");
    FillSample();
    ASSERT_TRUE(WriteWorksDataFile(other));
    EXPECT_TRUE(QFile::exists(other + ".L6t"));
    EXPECT_FALSE(QFile::exists(current + ".L6t"));

    DefaultWorksData();
    ASSERT_TRUE(ReadWorksDataFile(other));
    EXPECT_EQ(SalRecords[2].TotSAL2, 250000);
    EXPECT_EQ(ContractDeed.NumRep, "Rep. 12");
    EXPECT_EQ(CurrentBookPath, current);
    // The current book was never written, so reading it fails.
    EXPECT_FALSE(ReadWorksDataFile(current));
}

// A state copied from the globals must write the same bytes as the globals do. A state read on its
// own must write them again, and the open book's globals must not change meanwhile.
TEST_F(WorksDataTest, AStateOfItsOwnRoundTripsAsTheCurrentOneAndLeavesItAlone)
{
    FillSample();
    ASSERT_TRUE(WriteWorksDataFile());
    const QByteArray viaCurrent = ReadWholeFile(programFolder.FilePath("Ponte.2024.L6t"));
    const QString other = programFolder.FilePath("Scuola");
    ASSERT_TRUE(WriteWorksDataFile(other, WorksDataState(CurrentWorksData())));
    // FirstDifference gives an empty string when the two byte arrays are equal.
    EXPECT_EQ(FirstDifference(ReadWholeFile(other + ".L6t"), viaCurrent), "");

    // The open book's data in memory, then another document read apart and written again.
    DefaultWorksData();
    // These markers in the globals would show if reading into a separate state wrote through to
    // the program's data.
    SalRecords[7].Polizza = "del libro";
    WorksDataFields.Values["Editd11"] = "Impresa del libro";
    WorksDataState data;
    ASSERT_TRUE(ReadWorksDataFile(other, data));
    EXPECT_EQ(data.SalRecords[2].TotSAL2, 250000);
    EXPECT_EQ(data.ContractDeed.NumRep, "Rep. 12");
    EXPECT_EQ(data.SubmissionDeeds[4].Serie, "3T");
    EXPECT_EQ(data.WorksContractData.AuctionVariationPercent, -12.345);
    EXPECT_EQ(data.WorksDataFields.Value("Editd02"), "Rossi");
    EXPECT_EQ(data.WorksDataFields.OtherDates.Cells(2, 3), "01/02/2025");
    // WorksNote reads the note of the state it is given; FillSample stored "Nota" as Editd97.
    EXPECT_EQ(WorksNote(data), "Nota");
    const QString copy = programFolder.FilePath("Copia");
    // Writing the state read back must reproduce, byte for byte, the file written from the
    // globals.
    ASSERT_TRUE(WriteWorksDataFile(copy, data));
    EXPECT_EQ(FirstDifference(ReadWholeFile(copy + ".L6t"), viaCurrent), "");

    // A missing file gives that state the defaults, still apart.
    EXPECT_FALSE(ReadWorksDataFile(programFolder.FilePath("Manca"), data));
    EXPECT_EQ(data.SalRecords[2].TotSAL2, 0);
    EXPECT_EQ(data.SalRecords[2].DescSommeRit[1], "Materiali giacenti in cantiere");

    // The globals still hold what was set before the separate reads and writes.
    EXPECT_EQ(SalRecords[7].Polizza, "del libro");
    EXPECT_EQ(SalRecords[2].TotSAL2, 0);
    EXPECT_EQ(ContractDeed.NumRep, "");
    EXPECT_EQ(WorksDataFields.Value("Editd11"), "Impresa del libro");
    EXPECT_EQ(WorksDataFields.Value("Editd02"), "");
}

// Decides by file identity and not by spelling: a path through "sub/.." names the same file, while
// "Ponte" without the ".2024" part does not.
TEST_F(WorksDataTest, CurrentBookWorksDataIsTheFileTheBookShares)
{
    const struct
    {
        QString path;
        bool current;
    } cases[] = {
        {CurrentBookPath, true},
        {programFolder.FilePath("sub/../Ponte.2024"), true}, // same file by another spelling
        {programFolder.FilePath("Ponte"), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCurrentBookWorksData(c.path), c.current) << c.path.toStdString();
    // With no current book, only the empty path counts as its works data; a real path does not.
    CurrentBookPath.clear();
    EXPECT_TRUE(IsCurrentBookWorksData(QString()));
    EXPECT_FALSE(IsCurrentBookWorksData(programFolder.FilePath("Ponte.2024")));
}

// Checks the writer's layout. It has one version line and 20 statements of 57 lines each, then 15
// blanks and a marker. Then come the deeds, the contract data, captions, values and memos, each
// block closed by the marker. After them are the other dates grid, the custom fields grid and the
// notes memo, then statements 21..50, again followed by 15 blanks and a marker.
TEST_F(WorksDataTest, EveryValueStandsOnItsLineOfTheFile)
{
    // Reader and writer share one order, so a round trip cannot show a shifted line: the file
    // itself is checked against its layout (one-line memos, default captions).
    DefaultWorksData();
    SalRecords[1].SGG = 4;
    SalRecords[1].NumLibr = 7;
    SalRecords[1].StampatoCpag = true;
    SalRecords[50].Polizza = "P-50";
    SubmissionDeeds[1].NumRep = "Atto 1";
    SubmissionDeeds[1].Importo = 42;
    SubmissionDeeds[4].Serie = "Serie 4";
    ContractDeed.NumRep = "Rep";
    ContractDeed.Serie = "S";
    WorksContractData.AdvancePayment = 3;
    WorksContractData.CertificateShowsRounding = true;
    WorksContractData.CertifiesText = "clausola";
    WorksContractData.SignatureRoleIndex = 1;
    TWorksDataFields& f = WorksDataFields;
    f.Memod01 = QStringList{"Comune"};
    f.Memod18 = QStringList{"Ponte"};
    f.Values["Editd09b"] = "Committente X";
    f.Values["Editd17"] = "Citta";
    f.Values["Editd43b"] = "ribasso";
    f.Values["Editd46"] = "netto";
    f.Values["Editd68"] = "01/01/2026";
    f.Values["Editd88"] = "Collaudatore X";
    f.Values["Editd93"] = "31/12/2026";
    f.Values["Editd95"] = "INPS";
    f.Values["Editd97"] = "Nota";
    f.DateUnitIndex = 1;
    f.OtherDates.SetCells(2, 3, "01/02/2025");
    f.CustomFields.SetCells(1, 59, "Valore");
    f.MemoAppunti = QStringList{"appunto"};
    ASSERT_TRUE(WriteWorksDataFile());
    const QStringList lines = FileLines(programFolder.FilePath("Ponte.2024.L6t"));
    // Checked first, so every index in the table below is in range.
    ASSERT_EQ(lines.size(), 3323);

    const QString end = "##FineListaMemo##";
    // 1597 + 29*57 + 48 = 3298 is Polizza in statement 50, the 30th statement of the second
    // section. That section ends at 1597 + 30*57 - 1 = 3306. With 15 blanks and the marker after
    // it, the file has 3323 lines.
    const std::pair<int, QString> expected[] = {
        {0, "VersBuoLav_6.0_2003"},
        {1, "4"},    // statement 1: SGG
        {53, "7"},   // NumLibr
        {57, "1"},   // StampatoCpag, the 57th line
        {1141, " "}, // section end: 15 blanks and the marker
        {1155, " "},
        {1156, end},
        {1157, "Atto 1"},
        {1161, " 4.20000000000000E+0001"},
        {1184, "Serie 4"},
        {1200, end},
        {1201, "Rep"}, // contract deed
        {1207, "S"},
        {1208, " 3.00000000000000E+0000"}, // AdvancePayment
        {1211, " 1.00000000000000E+0001"}, // CertificateRoundingStep
        {1212, "0"},                       // CertificateShowsVat
        {1213, "1"},                       // CertificateShowsRounding
        {1218, "clausola"},
        {1219, "1"},
        {1235, end},
        {1236, "Intestazione dei documenti (nome Ente)"},
        {1237, "Comune"},
        {1238, end},
        {1239, "Comunicazione di aggiudicazione n."},
        {1255, "Committente"},
        {1256, "Committente X"},
        {1272, "Citta"},
        {1273, "Lavori di"},
        {1274, "Ponte"},
        {1275, end},
        {1291, end},
        {1292, "N. repertorio"},
        {1300, "I.V.A."},
        {1301, "Imp. Progetto"},
        {1307, "Imp. Anticipazione"},
        {1308, "Soggetto a ribasso"},
        {1311, "ribasso"},
        {1317, "netto"},
        {1333, end},
        {1334, "Offerta"},
        {1349, "01/01/2026"},
        {1350, "1"},
        {1366, end},
        {1367, "Lavori eseguiti su"},
        {1384, "Collaudatore X"},
        {1385, "Numero Pol."},
        {1389, "Scadenza Pol."},
        {1390, "31/12/2026"},
        {1391, "CERTIFICA che  ..."},
        {1392, "Posizione INPS n."},
        {1393, "INPS"},
        {1394, "Nota"},
        {1410, end},
        {1418, "01/02/2025"}, // other dates: row 3, column 2
        {1458, end},
        {1578, "Valore"}, // custom fields: row 59, column 1
        {1594, end},
        {1595, "appunto"},
        {1596, end},
        {1597 + 29 * 57 + 48, "P-50"}, // statement 50: Polizza
        {3306, "0"},
        {3322, end},
    };
    for (const auto& [index, text] : expected)
        EXPECT_EQ(lines[index], text) << "line " << index + 1;
}

// A caption of only blanks is saved as written but read back as the hidden caption "[...]".
TEST_F(WorksDataTest, EmptyFieldNameComesBackHidden)
{
    DefaultWorksData();
    WorksDataFields.Captions["Labeld85"] = "  ";
    ASSERT_TRUE(WriteWorksDataFile());
    ASSERT_TRUE(ReadWorksDataFile());
    EXPECT_EQ(WorksDataFields.Caption("Labeld85"), "[...]");
}

TEST_F(WorksDataTest, ReadsTheOldNameAndFormattedReals)
{
    // A file of the old naming rule ("Ponte.L6t" for "Ponte.2024"), with reals written by the
    // number formatter, a first section longer than 20 statements and no statements 21..50.
    FillSample();
    // The file written here is turned below into one of the older form, then removed.
    ASSERT_TRUE(WriteWorksDataFile());
    QStringList lines = FileLines(programFolder.FilePath("Ponte.2024.L6t"));
    QFile::remove(programFolder.FilePath("Ponte.2024.L6t"));
    // Statement 2's TotSAL2 is rewritten by the number formatter instead of in the scientific
    // form, and the reader must still take it.
    lines[57 + 7] = FormatNumber(17, false, 250000);
    lines[57 + 8] = "x"; // TOTCPG: bad number
    // Inserting 57 lines at 20*57 + 1 = 1141, just after statement 20, makes the first section 21
    // statements long. The contract deed read afterwards shows whether the reader stays in step.
    for (int i = 0; i < 57; ++i)
        lines.insert(1 + 20 * 57, "extra");
    // Keeping everything up to the "appunto" line and the marker after it (appunti + 2 lines)
    // drops statements 21..50.
    const int appunti = lines.lastIndexOf("appunto");
    lines = lines.mid(0, appunti + 2);
    // Only the old name exists now, so the read must find "Ponte.L6t" for the book "Ponte.2024".
    ASSERT_TRUE(WriteTextFileLines(programFolder.FilePath("Ponte.L6t"), lines));
    // Messages are cleared, so the count below covers only this read.
    DialogHook::Reset();
    ASSERT_TRUE(ReadWorksDataFile());
    EXPECT_EQ(SalRecords[2].TotSAL2, 250000);
    EXPECT_EQ(SalRecords[2].TOTCPG, 0);
    EXPECT_EQ(ContractDeed.NumRep, "Rep. 12"); // still in step after the longer section
    EXPECT_EQ(SalRecords[50].Polizza, "");     // older file: defaults
    EXPECT_EQ(SalRecords[50].DescSommeRit[1], "Materiali giacenti in cantiere");
    // Only the bad TOTCPG gives a message. That value is read as 0, and the formatter's number
    // does not count as bad.
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages()[0].text, "Errore: Dati numerici errati: " + CurrentBookPath);
}

// A memo line that equals the marker is written as it is, and on reading it ends the memo, so only
// the lines before it come back.
TEST_F(WorksDataTest, MemoLineEqualToTheMarkerEndsTheMemo)
{
    DefaultWorksData();
    WorksDataFields.MemoAppunti = QStringList{"uno", "##FineListaMemo##", "due"};
    ASSERT_TRUE(WriteWorksDataFile());
    ASSERT_TRUE(ReadWorksDataFile());
    EXPECT_EQ(WorksDataFields.MemoAppunti, QStringList{"uno"});
}

// Two saves give the file's older and newer contents. The helper cuts the next save after each
// byte in turn and gets both sets of bytes, for the document and for its "Ponte.2024L6t.old"
// backup. Each cut save shows an error, and the figure changed in memory stays as typed.
TEST_F(WorksDataTest, SavesCutAfterEveryByteKeepTheFileAndItsBackup)
{
    DefaultWorksData();
    ASSERT_TRUE(WriteWorksDataFile());
    const QByteArray older = ReadWholeFile(programFolder.FilePath("Ponte.2024.L6t"));
    FillSample();
    ASSERT_TRUE(WriteWorksDataFile());
    const QByteArray old = ReadWholeFile(programFolder.FilePath("Ponte.2024.L6t"));
    SalRecords[2].TotSAL2 = 260000;
    CutFileSaveAtEveryByte(programFolder.FilePath("Ponte.2024.L6t"), programFolder.FilePath("Ponte.2024L6t.old"), old,
                           older, [] { return WriteWorksDataFile(); });
    ASSERT_FALSE(DialogHook::Messages().isEmpty());
    EXPECT_EQ(DialogHook::Messages().last().kind, "error");
    EXPECT_EQ(SalRecords[2].TotSAL2, 260000); // memory unchanged
}

// Both values are larger than a double can hold: 400 nines is about 10^400, well above the largest
// double, near 1.8e308. Each must be refused with one error, and no infinite value may reach any
// statement.
TEST_F(WorksDataTest, NumbersPastWhatARealHoldsAreRefused)
{
    FillSample();
    ASSERT_TRUE(WriteWorksDataFile());
    const QString path = programFolder.FilePath("Ponte.2024.L6t");
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(path, lines));
    // The first statement's first real: 400 digits, then the scientific form of infinity.
    for (const QString& bad : {QString(400, QLatin1Char('9')), QStringLiteral("1.0E+9999")}) {
        QStringList changed = lines;
        int realLine = -1;
        // The first line after the version line that contains 'E' is the first real in scientific
        // form.
        for (int i = 1; i < changed.size() && realLine < 0; ++i)
            if (changed[i].contains(QLatin1Char('E')))
                realLine = i;
        ASSERT_GT(realLine, 0);
        changed[realLine] = bad;
        ASSERT_TRUE(WriteTextFileLines(path, changed));
        DialogHook::Reset();
        // Reading still succeeds overall: the bad real gives an error message but does not fail
        // the file.
        ASSERT_TRUE(ReadWorksDataFile());
        EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: Dati numerici errati: " + CurrentBookPath});
        for (int n = 1; n <= SalCount; ++n)
            EXPECT_TRUE(std::isfinite(SalRecords[n].TotSAL2) && std::isfinite(SalRecords[n].TOTCPG));
    }
}

// SignatureText gives the signing role's text, with "IL " or "L'" in front when the article is
// asked for. The cases show that out-of-range indexes are stored back changed: 7 becomes 2 and -3
// becomes 0.
TEST_F(WorksDataTest, SignatureText)
{
    struct Case
    {
        int index;
        bool article;
        const char* text;
        int stored;
    };
    const Case cases[] = {
        {7, false, "RESPONSABILE DEL PROCEDIMENTO", 2},
        {7, true, "IL RESPONSABILE DEL PROCEDIMENTO", 2},
        {-3, true, "L'INGEGNERE CAPO", 0},
        {1, true, "IL DIRETTORE DEI LAVORI", 1},
    };
    for (const Case& c : cases) {
        WorksContractData.SignatureRoleIndex = c.index;
        QString text;
        SignatureText(c.article, text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(WorksContractData.SignatureRoleIndex, c.stored);
    }
}

} // namespace
