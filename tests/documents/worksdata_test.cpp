#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/worksdata.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "support/bytes.h"
#include "support/programfolder.h"

#include <QFile>

namespace {

class WorksDataTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        savedBook_ = CurrentBookPath;
        savedSeparator_ = SpaceThousandsSeparator;
        PublicBodiesAccounting = true;
        CurrentBookPath = programFolder.FilePath("Ponte.2024");
        SetAtomicSaveFailureAfterBytes(-1);
    }
    void TearDown() override
    {
        CurrentBookPath = savedBook_;
        SpaceThousandsSeparator = savedSeparator_;
        SetAtomicSaveFailureAfterBytes(-1);
        DefaultWorksData();
    }
    QStringList FileLines(const QString& path)
    {
        QStringList lines;
        EXPECT_TRUE(ReadTextFileLines(path, lines));
        return lines;
    }
    void FillSample()
    {
        DefaultWorksData();
        TRecSAL& s = SalRecords[2];
        s.SGG = 15, s.SMM = 3, s.SAA = 2013;
        s.TotSAL2 = 250000;
        s.TotSic2 = 1234.5678;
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
        f.Captions["Labeld06"] = "[...]";
        f.Values["Editd02"] = "Rossi";
        f.Values["Editd46"] = "1 000,00";
        f.Values["Editd97"] = "Nota";
        f.Memod01 = QStringList{"Comune di Prova", "", "Ufficio tecnico"};
        f.Memod18 = QStringList{"Ponte sul fiume"};
        f.MemoAppunti = QStringList{"appunto"};
        f.OtherDates.SetCells(1, 3, "Collaudo");
        f.OtherDates.SetCells(2, 3, "01/02/2025");
        f.CustomFields.SetCells(0, 59, "Campo");
        f.CustomFields.SetCells(1, 59, "Valore");
        f.DateUnitIndex = 2;
    }
    QString savedBook_;
    bool savedSeparator_ = true;
};

TEST_F(WorksDataTest, MissingFileGivesTheDefaults)
{
    WorksDataFields.Values["Editd02"] = "vecchio";
    EXPECT_FALSE(ReadWorksDataFile());
    EXPECT_EQ(SalRecords[1].DescSommeRit[3], "Ritenuta cauzionale del 5%");
    EXPECT_TRUE(SalRecords[1].SommeOk[2]);
    EXPECT_FALSE(SalRecords[1].SommeOk[3]);
    EXPECT_EQ(SalRecords[1].NumLibr, 1);
    EXPECT_EQ(WorksDataFields.Value("Editd02"), "");
    EXPECT_EQ(WorksDataFields.Caption("Labeld04"), "Dirigente del settore 19");
    EXPECT_EQ(WorksContractData.CertificateRoundingStep, 10);
    EXPECT_EQ(WorksContractData.SignatureRoleIndex, 2);

    PublicBodiesAccounting = false;
    SetDefaultFieldNames();
    EXPECT_EQ(WorksDataFields.Caption("Labeld04"), "Parte d'opera");
    EXPECT_EQ(WorksDataFields.Caption("Labeld05"), "[...]");
    EXPECT_EQ(WorksDataFields.Caption("Labeld06"), "Gara n.");
}

TEST_F(WorksDataTest, WriteAndReadGiveBackEverything)
{
    FillSample();
    ASSERT_TRUE(WriteWorksDataFile());
    // The document path has no extension: the file is its name + ".L6t".
    const QString path = programFolder.FilePath("Ponte.2024.L6t");
    ASSERT_TRUE(QFile::exists(path));
    const QStringList lines = FileLines(path);
    EXPECT_EQ(lines[0], "VersBuoLav_6.0_2003");
    EXPECT_EQ(lines[57 + 7], " 2.50000000000000E+0005"); // statement 2, TotSAL2
    EXPECT_EQ(lines[20 * 57 + 1 + 15], "##FineListaMemo##");

    WorksDataFields.Captions["Labeld02"] = "altro";
    SalRecords[2].TotSAL2 = 0;
    // The separator setting changes between save and load: reals must not change with it.
    SpaceThousandsSeparator = !SpaceThousandsSeparator;
    ASSERT_TRUE(ReadWorksDataFile());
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
    ASSERT_TRUE(WriteWorksDataFile());
    QStringList lines = FileLines(programFolder.FilePath("Ponte.2024.L6t"));
    QFile::remove(programFolder.FilePath("Ponte.2024.L6t"));
    lines[57 + 7] = FormatNumber(17, false, 250000);
    lines[57 + 8] = "x"; // TOTCPG: bad number
    for (int i = 0; i < 57; ++i)
        lines.insert(1 + 20 * 57, "extra");
    const int appunti = lines.lastIndexOf("appunto");
    lines = lines.mid(0, appunti + 2);
    ASSERT_TRUE(WriteTextFileLines(programFolder.FilePath("Ponte.L6t"), lines));
    DialogHook::Reset();
    ASSERT_TRUE(ReadWorksDataFile());
    EXPECT_EQ(SalRecords[2].TotSAL2, 250000);
    EXPECT_EQ(SalRecords[2].TOTCPG, 0);
    EXPECT_EQ(ContractDeed.NumRep, "Rep. 12"); // still in step after the longer section
    EXPECT_EQ(SalRecords[50].Polizza, "");     // older file: defaults
    EXPECT_EQ(SalRecords[50].DescSommeRit[1], "Materiali giacenti in cantiere");
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages()[0].text, "Errore: Dati numerici errati: " + CurrentBookPath);
}

TEST_F(WorksDataTest, MemoLineEqualToTheMarkerEndsTheMemo)
{
    DefaultWorksData();
    WorksDataFields.MemoAppunti = QStringList{"uno", "##FineListaMemo##", "due"};
    ASSERT_TRUE(WriteWorksDataFile());
    ASSERT_TRUE(ReadWorksDataFile());
    EXPECT_EQ(WorksDataFields.MemoAppunti, QStringList{"uno"});
}

TEST_F(WorksDataTest, FailedSaveIsReportedAndTheOldFileIsKept)
{
    FillSample();
    ASSERT_TRUE(WriteWorksDataFile());
    const QByteArray before = ReadWholeFile(programFolder.FilePath("Ponte.2024.L6t"));
    SetAtomicSaveFailureAfterBytes(50);
    EXPECT_FALSE(WriteWorksDataFile());
    SetAtomicSaveFailureAfterBytes(-1);
    ASSERT_FALSE(DialogHook::Messages().isEmpty());
    EXPECT_EQ(DialogHook::Messages().last().kind, "error");
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Ponte2024L6t.old")), before);
    EXPECT_EQ(SalRecords[2].TotSAL2, 250000); // memory unchanged
}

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
