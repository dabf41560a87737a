#include "sitecosts/balancesheet.h"

#include "app/programstate.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "sitecosts/sitedata.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "tests/sitecosts/sitefixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class BalanceSheetTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        PinProgramDate(QDate(2013, 6, 1));
        PercentCode = 10;
        SheetYear = 2013;
        CostCodesByDescription = false;
        for (const char* name : {"A", "B", "C"})
            sites << programFolder.Path() + name;
        site.Path = sites[0];
    }
    void WriteCodes(const QList<RecCODM>& records)
    {
        CostCodes codes;
        for (const RecCODM& r : records) {
            CODM node;
            node.Rec = r;
            codes.push_back(node);
        }
        ASSERT_TRUE(WriteCostCodes(programFolder.FilePath("CodCosti.dat"), codes));
    }
    void WriteJanuary(int site, const Postings& postings)
    {
        ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(sites[site], 1, 2013), postings));
    }
    static QList<QStringList> Rows(TFormpBilanc* w)
    {
        QList<QStringList> rows;
        const GridData& g = w->StringGrid1->Data();
        for (int row = 1; row < g.RowCount() && !g.Rows(row).join("").isEmpty(); ++row)
            rows << g.Rows(row);
        return rows;
    }
    QStringList sites;
    SiteDocument site;
};

} // namespace

TEST(BalanceGroups, UntickedPositionsMustAgree)
{
    const std::array<bool, 5> fifth{false, false, false, false, true};
    const std::array<bool, 5> fourthAndFifth{false, false, false, true, true};
    EXPECT_TRUE(SameCostCodeGroup("E0011", "E0012", fifth));
    EXPECT_FALSE(SameCostCodeGroup("E0011", "E0021", fifth));
    EXPECT_TRUE(SameCostCodeGroup("E0011", "E0021", fourthAndFifth));
    EXPECT_FALSE(SameCostCodeGroup("E0011", "U0011", fourthAndFifth));
    EXPECT_TRUE(SameCostCodeGroup("E001", "E0019", fifth)); // a short code is filled with blanks
}

TEST_F(BalanceSheetTest, ThreeSitesWithGroupedCodesRowByRow)
{
    WriteCodes({{"E0011", "Acconto [lavori]", "", 0, 0}, {"E0012", "Saldo", "", 0, 0}, {"E0021", "Revisione", "", 0, 0},
                {"U0001", "Nolo", "", 0, 0}, {"U0002", "Ferro", "", 0, 0}, {"X0001", "Nota", "", 0, 0}});
    WriteJanuary(0, {Posting(3, "E0011", 1, 100), Posting(4, "U0001", 2, 50), Posting(5, "X0001", 2, 10)});
    WriteJanuary(1, {Posting(3, "E0012", 1, 300), Posting(4, "U0001", 1, 60), Posting(6, "U0002", 1, 40),
                     Posting(7, "Z9999", 1, 5)});
    WriteJanuary(2, {Posting(3, "E0011", 0, 70), Posting(9, "U0002", 1, 80)});
    QList<QStringList> rows;
    QList<QStringList> ungrouped;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormpBilanc*>(d);
        EXPECT_EQ(w->DateDal->date(), QDate(2013, 1, 1));
        EXPECT_EQ(w->DateAl->date(), QDate(2013, 12, 31));
        EXPECT_FALSE(w->CheckPosizione[0]->isVisibleTo(w));
        for (int i = 1; i < 3; ++i) {
            w->CheckCantiere[i]->setChecked(true);
            w->EditCantiere[i]->setText(sites[i]);
        }
        w->CheckRaggruppa->setChecked(true);
        EXPECT_TRUE(w->CheckPosizione[4]->isChecked());
        DialogHook::ClearMessages();
        w->BtnCalcola->click();
        // The dates in the program's own short form, never the locale's month names.
        EXPECT_EQ(w->windowTitle().toStdString(),
                  ("Bilancio dal " + FormatDate(1, 1, 2013) + " al " + FormatDate(31, 12, 2013)).toStdString());
        rows = Rows(w);
        w->CheckRaggruppa->setChecked(false);
        w->BtnCalcola->click();
        ungrouped = Rows(w);
        w->BtnChiudi->click();
    });
    ShowBalanceSheet(site, TwoDecimals);
    const QList<QStringList> expected{
        {"E0011", "Acconto ", "25", "100,00", "", ""},
        {"E0012", "Saldo", "75", "300,00", "", ""},
        {"", "Sommano", "", "400,00", "", "400,00"},
        {"U0001", "Nolo", "53,33", "", "160,00", ""},
        {"U0002", "Ferro", "40", "", "120,00", ""},
        {"", "Sommano", "", "", "280,00", "-280,00"},
        {"X0001", "Nota", "6,67", "", "20,00", ""},
        {"", "Sommano", "", "", "20,00", "-20,00"},
        {"", "Totali", "", "400,00", "300,00", "100,00"},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], expected[i]) << "row " << i + 1;
    ASSERT_EQ(ungrouped.size(), 6);
    EXPECT_EQ(ungrouped[2][0], "U0001");
    EXPECT_EQ(ungrouped.last(), expected.last());
    // The code missing from the list is named after the site it appeared in and every later one.
    EXPECT_EQ(MessagesShown("error"), (QStringList{"Errore: Codice \"Z9999\" non trovato", "Errore: Codice \"Z9999\" non trovato",
                                                   "Errore: Codice \"Z9999\" non trovato",
                                                   "Errore: Codice \"Z9999\" non trovato"}));
    EXPECT_EQ(site.Path, sites[0]);
}

TEST_F(BalanceSheetTest, PatternsFilterCodesAndTheGridHoldsEveryRow)
{
    QList<RecCODM> codes;
    Postings postings;
    for (int i = 1; i <= 25; ++i) {
        const QString code = QString("E%1").arg(i * 10, 4, 10, QChar('0'));
        codes << RecCODM{code, QString("voce %1").arg(i), "", 0, 0};
        postings.push_back(Posting(i, code, 1, i));
    }
    codes << RecCODM{"U0001", "Nolo", "", 0, 0} << RecCODM{"X0001", "Nota", "", 0, 0};
    postings.push_back(Posting(2, "U0001", 1, 7));
    postings.push_back(Posting(2, "X0001", 1, 3));
    WriteCodes(codes);
    WriteJanuary(0, postings);
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormpBilanc*>(d);
        w->CheckRaggruppa->setChecked(true);
        w->BtnCalcola->click();
        // 27 codes alone in their groups: 54 rows and the total, beyond max(2 x codes, 40) rows.
        const QList<QStringList> rows = Rows(w);
        ASSERT_EQ(rows.size(), 55);
        EXPECT_EQ(rows.last()[1], "Totali");
        EXPECT_EQ(rows.last()[3], "325,00");
        EXPECT_GE(w->StringGrid1->RowCount(), 56);

        // "diverso" from the expense codes: income and comment codes only.
        w->CheckRaggruppa->setChecked(false);
        w->CheckFiltro->setChecked(true);
        EXPECT_TRUE(w->EditFiltro->isVisibleTo(w));
        w->EditFiltro->setText("U");
        w->CheckDiverso->setChecked(true);
        w->BtnCalcola->click();
        const QList<QStringList> filtered = Rows(w);
        ASSERT_EQ(filtered.size(), 27);
        EXPECT_EQ(filtered[25][0], "X0001");
        EXPECT_EQ(filtered[25][2], "100");
        EXPECT_EQ(filtered.last()[4], "3,00");
        w->BtnChiudi->click();
    });
    ShowBalanceSheet(site, TwoDecimals);
}

TEST_F(BalanceSheetTest, AWideRangeWaitsForCalcolaAndTheSettingsRoundTrip)
{
    WriteCodes({{"E0001", "Vendita", "", 0, 0}});
    WriteJanuary(0, {Posting(3, "E0001", 1, 10)});
    SiteCosts.BalanceSheetDates = {true, QDate(2009, 1, 1), QDate(2013, 12, 31)};
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormpBilanc*>(d);
        EXPECT_TRUE(Rows(w).isEmpty());
        w->BtnCalcola->click();
        EXPECT_EQ(Rows(w).size(), 2);
        w->EditCantiere[0]->clear();
        EXPECT_FALSE(w->BtnCalcola->isEnabled());
        w->BtnChiudi->click();
    });
    ShowBalanceSheet(site, TwoDecimals);

    BalanceSettings s;
    s.Site3 = true;
    s.Group = true;
    s.From = QDate(2013, 1, 1);
    s.To = QDate(2013, 12, 31);
    s.Pattern = "U*1";
    s.Site1Path = "/x/A";
    const QStringList lines = BalanceSettingsLines(s);
    ASSERT_EQ(lines.size(), 18 + 90 + 1);
    EXPECT_EQ(lines.mid(0, 11), (QStringList{"0", "0", "1", "0", "0", "0", "1", "0", "0", "1", "0"}));
    EXPECT_EQ(lines[11], "41275");
    EXPECT_EQ(lines[14], "U*1");
    EXPECT_EQ(lines[17], "/x/A");
    BalanceSettings back;
    int bad = 0;
    ASSERT_TRUE(ParseBalanceSettingsLines(lines, back, bad));
    EXPECT_TRUE(back.Site3);
    EXPECT_TRUE(back.Positions[4]);
    EXPECT_EQ(back.To, s.To);
    EXPECT_EQ(back.Site1Path, "/x/A");
}
