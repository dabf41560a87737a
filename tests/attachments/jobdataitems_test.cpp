/*
 * Checks that each job data item's data key and cover code are unique and that both routes print
 * the same caption and, for typed fields, the same value. It then checks that computed figures
 * come from the job passed in rather than from the current book, using that job's own amount code.
 * The first test writes captions and values into the global WorksDataFields and reads them back
 * through DataKeyText and CoverItemText. The SecondJob fixture fills a separate WorksDataState
 * with deeds, contract data, statement 2 and fifteen other dates. It also sets the global list
 * summary and statement number, which TearDown resets.
 */
#include "attachments/coveritems.h"
#include "attachments/datakeys.h"
#include "attachments/jobdataitems.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "economy/economyservices.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// A document's data key and a cover's item of the same job data item show the same caption, and
// for a typed field the same value.
TEST(JobDataItems, TheKeyAndTheCoverItemOfAnItemShowTheSameText)
{
    const CoverJobScope memoryJob(CurrentJobData());
    QSet<int> keys;
    QSet<int> codes;
    for (const JobDataItem& item : JobDataItems()) {
        // The duplicate check comes before the insert, so a second item with the same key or cover
        // code fails here.
        EXPECT_FALSE(keys.contains(item.DataKey)) << item.DataKey;
        EXPECT_FALSE(codes.contains(item.CoverCode)) << item.CoverCode;
        keys.insert(item.DataKey);
        codes.insert(item.CoverCode);
        // Each label and edit gets a string built from its own index, so a mixed-up mapping shows
        // up as a wrong number in the text.
        WorksDataFields.Captions[item.Label] = QStringLiteral("caption %1").arg(item.Label);
        if (item.Edit)
            WorksDataFields.Values[item.Edit] = QStringLiteral("value %1").arg(item.Edit);
    }
    for (const JobDataItem& item : JobDataItems()) {
        QString keyLabel;
        // Passing true asks for the caption; the value check further down passes false. ASSERT
        // stops the test if the key is not known.
        ASSERT_TRUE(DataKeyText(CurrentJobData(), item.DataKey, true, false, keyLabel)) << item.DataKey;
        EXPECT_EQ(keyLabel, QStringLiteral("caption %1").arg(item.Label)) << item.DataKey;
        EXPECT_EQ(CoverItemText(item.CoverCode, true), keyLabel) << item.CoverCode;
        // Items without an edit field have only a caption to compare.
        if (!item.Edit)
            continue;
        QString keyValue;
        ASSERT_TRUE(DataKeyText(CurrentJobData(), item.DataKey, false, false, keyValue)) << item.DataKey;
        EXPECT_EQ(keyValue, QStringLiteral("value %1").arg(item.Edit)) << item.DataKey;
        EXPECT_EQ(CoverItemText(item.CoverCode, false), keyValue) << item.CoverCode;
    }
    // Spot checks of the lookup in each direction; 999 matches no item and gives a null pointer.
    EXPECT_EQ(JobDataItemOfKey(401)->CoverCode, 216);
    EXPECT_EQ(JobDataItemOfCoverCode(216)->DataKey, 401);
    EXPECT_EQ(JobDataItemOfKey(999), nullptr);
}

// A job that is not the current book: every computed figure filled, none zero or blank, and an
// amount rounding of its own.
class SecondJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current book is reset to defaults so that it holds none of the figures set for this
        // job below.
        DefaultWorksData(CurrentWorksData());
        DefaultWorksData(works);
        document.path = QStringLiteral("/lavori/Secondo");
        // Amount code 13 formats amounts differently from BookAmountCode, as the rounding test
        // asserts, so a figure rounded with the book's code would not match.
        document.amountCode = 13;
        RContratti& deed = works.ContractDeed;
        deed = {"77", "01/02/2003", "5", "04/05/2003", "A", 1234.567, "Roma"};
        // Submission deeds 1 to 4 get numbers 81 to 84; the expected text of key 209 uses deed 1.
        for (int n = 1; n <= 4; ++n)
            works.SubmissionDeeds[n] = {QString::number(80 + n), "06/07/2008", "9", "10/11/2012", "B", 1, "Pisa"};
        TWorksContractData& contract = works.WorksContractData;
        contract.AdvancePayment = 4321.5;
        contract.AuctionVariationPercent = 12.345;
        contract.VatPercent = 22;
        contract.InailPolicyPlace = "Lucca";
        contract.InailPolicyStart = "01/01/2001";
        contract.InailPolicyNumber = "P-9";
        contract.InailPolicyDate = "02/02/2002";
        contract.CertifiesText = "certifica";
        contract.SignatureRoleIndex = 1;
        // Statement 2 is the one filled in, matching CurrentSalNumber set below.
        TRecSAL& sal = works.SalRecords[2];
        sal.SGG = 3, sal.SMM = 4, sal.SAA = 2005;
        sal.EGG = 6, sal.EMM = 7, sal.EAA = 2008;
        sal.TotSAL2 = 9876.543, sal.TOTCPG = 8765.432, sal.TotSic2 = 123.456;
        sal.PercMan = 33.3, sal.PercManImpr = 44.4, sal.NumLibr = 2;
        for (int row = 1; row <= 15; ++row) {
            works.WorksDataFields.OtherDates.SetCells(1, row, QStringLiteral("consegna %1").arg(row));
            works.WorksDataFields.OtherDates.SetCells(2, row, QStringLiteral("%1/01/2020").arg(row));
        }
        EconomyListSummary = {"1.000,00", "01/01/2020", "31/01/2020"};
        // The summary is tied to this job's path, so the job can show it while the current book
        // has none.
        EconomyListSummaryBook = document.path; // the list read last is this job's
        CurrentSalNumber = 2;
    }
    void TearDown() override
    {
        // Globals are put back to defaults so the next test does not see this job's summary or
        // statement number.
        DefaultWorksData(CurrentWorksData());
        EconomyListSummary = {};
        CurrentSalNumber = 0;
    }

    WorksDataState works;
    // Declaration order matters, because members are built in this order: works must exist before
    // document takes its address, and both before job.
    LineDocument document{false, &works};
    JobDataView job{document, works};
};

QString KeyValue(const JobDataView& job, int key)
{
    QString text;
    // EXPECT rather than ASSERT, so an unknown key is reported and the caller still gets the text
    // that was produced.
    EXPECT_TRUE(DataKeyText(job, key, false, false, text)) << key;
    return text;
}

QString CoverValue(const JobDataView& job, int code)
{
    QString text;
    // Whether the lookup succeeded is ignored; callers judge the returned text instead.
    CoverItemText(job, code, false, text);
    return text;
}

// Each computed figure is worked out once: the cover item and the data key of a figure print the
// same text, and it is the given job's, not the current book's: the list summary too, which the
// current book has none of.
TEST_F(SecondJob, CoverItemsAndDataKeysPrintTheSameFiguresOfTheJobTheyAreGiven)
{
    int figures = 0;
    // Codes 1 to 1100 are scanned, skipping those with no computed key (0) or with no figure for
    // this job.
    for (int code = 1; code <= 1100; ++code) {
        const int key = ComputedDataKeyOfCoverCode(code);
        JobFigure figure;
        if (key == 0 || !ComputedJobFigure(job, key, CurrentSalNumber, figure))
            continue;
        ++figures;
        const QString value = CoverValue(job, code);
        EXPECT_FALSE(IsBlank(value)) << code;
        EXPECT_EQ(value, KeyValue(job, key)) << code << " " << key;
        // Only codes 307 and 401 must read the same for the current book as for this job; every
        // other figure must differ.
        EXPECT_EQ(CoverValue(CurrentJobData(), code) == value, code == 307 || code == 401) << code;
    }
    // More than 40 figures must be found, so the scan cannot pass by finding almost nothing.
    EXPECT_GT(figures, 40);
}

TEST_F(SecondJob, FiguresFollowTheJobsOwnRoundingAndStatement)
{
    const struct
    {
        int key;
        QString expected;
    } cases[] = {
        {201, "Contratto N. 77 del 01/02/2003 registrato a Roma il 04/05/2003 N. 5 serie A"},
        {204, FormatNumber(13, true, 1234.567)},
        {209, "Atto di sottomissione N. 81 del 06/07/2008 registrato a Pisa il 10/11/2012 N. 9 serie B"},
        {603, FormatNumber(13, true, 9876.543)},
        {606, "2"},
        {627, "DIRETTORE DEI LAVORI"},
        {715, "consegna 15 il 15/01/2020"},
    };
    // This guard keeps keys 204 and 603 meaningful: if both codes rounded alike, using the book's
    // code would go unnoticed.
    ASSERT_NE(FormatNumber(13, true, 9876.543), FormatNumber(BookAmountCode, true, 9876.543));
    for (const auto& c : cases)
        EXPECT_EQ(KeyValue(job, c.key), c.expected) << c.key;
    // A statement out of range reads the job's last dated one.
    CurrentSalNumber = 0;
    // With statement 0, cover 403 falls back to statement 2, the only dated one; the read also
    // moves CurrentSalNumber to 2, as the next check shows.
    EXPECT_EQ(CoverValue(job, 403), FormatNumber(13, false, 9876.543));
    EXPECT_EQ(CurrentSalNumber, 2);
}

} // namespace
