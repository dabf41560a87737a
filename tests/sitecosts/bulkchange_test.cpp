/*
 * Tests the bulk change of postings on one site. The fixture writes the same five postings into
 * each month from November 2012 to March 2013 and pins the date to June 2013. Tests either drive
 * TFormpModDaa through scripted modal actions or call RunBulkPostingChange directly. They then
 * read the sheets back to check codes, untouched files, backups, yearly balances, refused requests
 * and the code handed back to the caller.
 */
#include "sitecosts/bulkchange.h"

#include "app/programstate.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/winfs.h"
#include "sitecosts/sitedata.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "tests/sitecosts/sitefixture.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class BulkChangeTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // Scripted dialogs let ShowBulkPostingEdit run the queued actions. The pinned date sets
        // the window's default end date, checked below.
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        PinProgramDate(QDate(2013, 6, 1));
        SheetYear = 2013;
        site = programFolder.Path() + "Strada";
        document.Path = site;
        // November 2012 to March 2013: an income posting on days 19, 20 and 5, 6, an expense on 10.
        for (const auto& [month, year] : {std::pair{11, 2012}, {12, 2012}, {1, 2013}, {2, 2013}, {3, 2013}}) {
            // Income is days 5, 6, 19 and 20 (100 + 10 + 1000 + 1 = 1111). Expense is day 10,
            // where 2 × 7 = 14.
            Postings postings{Posting(5, "E0001", 1, 100, "g5"), Posting(6, "E0001", 1, 10, "g6"), Posting(10, "U0003", 2, 7, "g10"),
                              Posting(19, "E0001", 1, 1000, "g19"), Posting(20, "E0001", 1, 1, "g20")};
            ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(site, month, year), postings));
        }
    }
    Postings Read(int month, int year)
    {
        Postings postings;
        // An unreadable sheet gives an empty list here; the result is not checked.
        ReadMonthlySheet(MonthlySheetFileName(site, month, year), postings);
        return postings;
    }
    QStringList Codes(int month, int year)
    {
        QStringList codes;
        // Each posting is listed as day:code, so a test compares both in file order.
        for (const RecPNCO& p : Read(month, year))
            codes << QString("%1:%2").arg(p.gg00).arg(p.CMOV);
        return codes;
    }
    QString site;
    SiteDocument document;
};

} // namespace

TEST_F(BulkChangeTest, AChangeAcrossTheYearsEndTouchesOnlyTheRangeAndItsBalances)
{
    // The March file is read before the run so its bytes can be compared afterwards.
    const QByteArray march = ReadWholeFile(MonthlySheetFileName(site, 3, 2013));
    SiteBalances before;
    before.Income[3] = 777; // a stored value outside the range stays
    ASSERT_TRUE(WriteYearBalances(site, 2013, before));
    QString result;
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormpModDaa*>(d);
        EXPECT_EQ(w->LabelCantiere->text(), "Sul Cantiere");
        EXPECT_EQ(w->DateDal->date(), QDate(2013, 1, 1));
        EXPECT_EQ(w->DateAl->date(), QDate(2013, 6, 1));
        // The range starts on the 20th of November and ends on the 5th of February, so both end
        // months are changed only in part.
        w->DateDal->setDate(QDate(2012, 11, 20));
        w->DateAl->setDate(QDate(2013, 2, 5));
        // The short forms change E0001 into U0001, as the codes read back show.
        w->EditCodiceA->setText("+1");
        w->EditCodiceB->setText("u1");
        w->BtnEsegui->click();
        // One change in November (20), four each in December and January, and one in February (5),
        // ten in all.
        EXPECT_EQ(w->LabelRisultato->text(), "Modificate 10 reg.");
        w->BtnChiudi->click();
    });
    ShowBulkPostingEdit(document, QString(), true, result);
    EXPECT_EQ(Codes(11, 2012), (QStringList{"5:E0001", "6:E0001", "10:U0003", "19:E0001", "20:U0001"}));
    EXPECT_EQ(Codes(12, 2012), (QStringList{"5:U0001", "6:U0001", "10:U0003", "19:U0001", "20:U0001"}));
    EXPECT_EQ(Codes(1, 2013), (QStringList{"5:U0001", "6:U0001", "10:U0003", "19:U0001", "20:U0001"}));
    EXPECT_EQ(Codes(2, 2013), (QStringList{"5:U0001", "6:E0001", "10:U0003", "19:E0001", "20:E0001"}));
    // March lies outside the range and stays byte for byte as it was.
    EXPECT_EQ(ReadWholeFile(MonthlySheetFileName(site, 3, 2013)), march);
    // The first month changed keeps a backup of its old file.
    EXPECT_TRUE(QFile::exists(OldBackupPath(MonthlySheetFileName(site, 11, 2012))));

    SiteBalances y2012;
    SiteBalances y2013;
    ReadSiteBalances(site, 2012, y2012);
    ReadSiteBalances(site, 2013, y2013);
    // Income loses only day 20: 1111 - 1 = 1110. Expense gains it: 14 + 1.
    EXPECT_EQ(y2012.Income[11], 1110);
    EXPECT_EQ(y2012.Expense[11], 14 + 1);
    EXPECT_EQ(y2012.Income[12], 0);
    // December loses all its income to expenses: 14 + 1111.
    EXPECT_EQ(y2012.Expense[12], 14 + 1111);
    EXPECT_EQ(y2013.Income[1], 0);
    EXPECT_EQ(y2013.Expense[1], 14 + 1111);
    // February keeps days 6, 19 and 20 (10 + 1000 + 1) and moves day 5's 100 to expenses.
    EXPECT_EQ(y2013.Income[2], 1011);
    EXPECT_EQ(y2013.Expense[2], 14 + 100);
    EXPECT_EQ(y2013.Income[3], 777);
    // The dates come back at the next opening.
    DialogHook::QueueModalAction([](QDialog* d) {
        // The range set in the first run was stored and is offered again.
        EXPECT_EQ(static_cast<TFormpModDaa*>(d)->DateDal->date(), QDate(2012, 11, 20));
        d->reject();
    });
    ShowBulkPostingEdit(document, QString(), true, result);
}

TEST_F(BulkChangeTest, DeletingAMonthRemovesItsFileAndZeroesItsBalances)
{
    BulkChangeRequest request;
    request.Site = site;
    request.From = QDate(2013, 1, 1);
    request.To = QDate(2013, 1, 31);
    // With Delete set, no codes are needed.
    request.Delete = true;
    // The count returned is the number of postings touched: all five of January.
    EXPECT_EQ(RunBulkPostingChange(request), 5);
    EXPECT_FALSE(QFile::exists(MonthlySheetFileName(site, 1, 2013)));
    SiteBalances balances;
    ReadSiteBalances(site, 2013, balances);
    EXPECT_EQ(balances.Income[1], 0);
    EXPECT_EQ(balances.Expense[1], 0);

    // Part of a month: the emptied postings go, the others stay and make the balances.
    request.From = QDate(2013, 2, 6);
    // Days 6, 10 and 19 fall in the range; days 5 and 20 remain.
    request.To = QDate(2013, 2, 19);
    EXPECT_EQ(RunBulkPostingChange(request), 3);
    EXPECT_EQ(Codes(2, 2013), (QStringList{"5:E0001", "20:E0001"}));
    ReadSiteBalances(site, 2013, balances);
    // The balance is recomputed from what remains: 100 + 1 = 101.
    EXPECT_EQ(balances.Income[2], 101);
}

TEST_F(BulkChangeTest, RefusedRunsAndUnreadableMonthsChangeNothing)
{
    BulkChangeRequest request;
    request.Site = site;
    request.From = QDate(2013, 2, 1);
    request.To = QDate(2013, 1, 1);
    request.CodeA = "E0001";
    request.CodeB = "E0002";
    // -1 marks a refused run: here From comes after To.
    EXPECT_EQ(RunBulkPostingChange(request), -1);
    request.To = QDate(2013, 3, 31);
    request.CodeB = " ";
    // A blank target code is refused.
    EXPECT_EQ(RunBulkPostingChange(request), -1);
    EXPECT_EQ(MessagesShown("error"), (QStringList{"Errore: Intervallo errato", "Errore: Codice errato"}));
    // Over ten years the user is asked first.
    request.CodeB = "E0002";
    // From 2001 to March 2013 is more than ten years, so the user is asked first. The No queued
    // next refuses the run.
    request.From = QDate(2001, 1, 1);
    DialogHook::QueueAnswer(AnswerNo);
    EXPECT_EQ(RunBulkPostingChange(request), -1);
    EXPECT_EQ(MessagesShown("question"), QStringList{"Confermi elaborazione superiore a 10 anni"});

    const QByteArray bad = "5\r\nE0001\r\nx\r\n\r\nuno\r\n1\r\n";
    // This file is the February 2013 sheet, as the comparison below shows, and its lines cannot be
    // read as postings.
    programFolder.WriteFile("Strada.213", bad);
    request.From = QDate(2013, 2, 1);
    EXPECT_EQ(RunBulkPostingChange(request), 4); // January is out of range; March has four E0001
    // The unreadable month is left as it was written.
    EXPECT_EQ(ReadWholeFile(MonthlySheetFileName(site, 2, 2013)), bad);
    // The error names the file that could not be read.
    EXPECT_TRUE(MessagesShown("error").last().contains("Strada.213"));
}

TEST_F(BulkChangeTest, FromTheCodeEditorTheSiteIsFixedAndTheCodeComesBack)
{
    QString result;
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormpModDaa*>(d);
        // In this mode the site cannot be changed, and the label shows it instead.
        EXPECT_FALSE(w->EditCantiere->isVisibleTo(w));
        EXPECT_TRUE(w->LabelCantiere->text().startsWith("Sul Cantiere /"));
        // The code passed in fills the first code.
        EXPECT_EQ(w->EditCodiceA->text(), "U0003");
        w->EditCodiceB->setText("U0009");
        w->BtnEsegui->click();
        // From January to the pinned June there are three U0003 postings, one on the 10th of each
        // month from January to March.
        EXPECT_EQ(w->LabelRisultato->text(), "Modificate 3 reg.");
        w->BtnChiudi->click();
    });
    ShowBulkPostingEdit(document, "U0003", false, result);
    EXPECT_EQ(result, "U0009");

    // A delete run leaves the code as it was, and the mode hides the codes.
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormpModDaa*>(d);
        // Choosing delete renames the run button and hides the target code.
        w->RadioCancella->setChecked(true);
        EXPECT_EQ(w->BtnEsegui->text(), "Cancella");
        EXPECT_FALSE(w->EditCodiceB->isVisibleTo(w));
        w->DateDal->setDate(QDate(2013, 3, 1));
        w->DateAl->setDate(QDate(2013, 3, 4));
        w->BtnEsegui->click();
        // March 1 to 4 holds no posting: the first is on the 5th.
        EXPECT_EQ(w->LabelRisultato->text(), "Nessuna reg. trovata");
        w->BtnChiudi->click();
    });
    ShowBulkPostingEdit(document, "U0009", false, result);
    // Nothing was changed, so the caller gets back the code it passed in.
    EXPECT_EQ(result, "U0009");
}
