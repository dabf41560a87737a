/*
 * Tests the posting search window and the helpers behind it: code patterns and the saved settings
 * lines. SetUp pins the program date, forces day-first dates, writes a cost code table, and writes
 * January and February 2013 sheets for site "Scuola" with postings listed out of date order.
 * RunSearch queues one modal action that sets the range from 20 January to 10 February, lets the
 * test set criteria, presses Ricerca, runs the checks and closes the window, and then opens it
 * with ShowPostingSearch. Most tests call RunSearch several times, each on a fresh window with the
 * same sheets.
 */
#include "sitecosts/postingsearch.h"

#include "app/programstate.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitedata.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "tests/sitecosts/sitefixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A date text with the system's separator.
QString D(const char* text)
{
    // Expected dates are written with '/' and converted here, so they match whatever separator the
    // system uses.
    return QString(text).replace('/', DateSeparator());
}

class PostingSearchTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        // A fixed program date keeps any date that depends on today the same on every run.
        PinProgramDate(QDate(2013, 6, 1));
        // Dates written day first, as an Italian system writes them.
        savedOrder = DayMonthYearOrder;
        DayMonthYearOrder = true;
        SheetYear = 2013;
        site = programFolder.Path() + "Scuola";
        document.Path = site;
        CostCodes codes;
        // E codes are income and U codes expense; the X comment posting counts as an expense in
        // the results below. Descriptions such as "Nolo escavatore" are what the description
        // criterion matches.
        for (const RecCODM& r : {RecCODM{"E0012", "Acconti lavori", "", 0, 0}, RecCODM{"E1012", "Saldo", "", 0, 0},
                                 RecCODM{"U0001", "Nolo escavatore", "", 0, 0}, RecCODM{"U1101", "Cemento", "", 0, 0},
                                 RecCODM{"U0002", "Ferro", "", 0, 0}, RecCODM{"X0001", "Nota", "", 0, 0}}) {
            CODM node;
            node.Rec = r;
            codes.push_back(node);
        }
        EXPECT_TRUE(WriteCostCodes(programFolder.FilePath("CodCosti.dat"), codes));
        // Amounts are quantity × price: January gives U0001 100, E0012 1000, U1101 80 and X0001
        // 10. Only days 20, 25 and 31 fall in the search range.
        EXPECT_TRUE(WriteMonthlySheet(MonthlySheetFileName(site, 1, 2013),
                                      {Posting(25, "U0001", 2, 50, "nolo benna"), Posting(19, "E0012", 1, 1000, "acconto"),
                                       Posting(20, "U1101", 10, 8, "cemento"), Posting(31, "X0001", 2, 5, "nota")}));
        // February gives U0002 30, E1012 400, U0001 99 and U0001 20. Day 11 falls outside the
        // range, which leaves six postings with 240 of expenses and 400 of income.
        EXPECT_TRUE(WriteMonthlySheet(MonthlySheetFileName(site, 2, 2013),
                                      {Posting(10, "U0002", 1, 30, "ferro"), Posting(2, "E1012", 1, 400, "saldo"),
                                       Posting(11, "U0001", 1, 99, "NOLO gru"), Posting(2, "U0001", 1, 20, "nolo")}));
    }
    // Runs a search from 20 January to 10 February with the criteria set by `prepare`, then `check`.
    void RunSearch(const std::function<void(TFormpRicerc*)>& prepare, const std::function<void(TFormpRicerc*)>& check)
    {
        // Copies prepare and check into the action, which runs inside ShowPostingSearch's modal
        // loop.
        DialogHook::QueueModalAction([=](QDialog* d) {
            auto* w = static_cast<TFormpRicerc*>(d);
            w->DateDal->setDate(QDate(2013, 1, 20));
            w->DateAl->setDate(QDate(2013, 2, 10));
            prepare(w);
            w->BtnRicerca->click();
            check(w);
            w->BtnChiudi->click();
        });
        ShowPostingSearch(document, TwoDecimals);
    }
    static QStringList Column(TFormpRicerc* w, int col, int rows)
    {
        // Skips header row 0 and returns only the first rows data rows of the column.
        return w->StringGrid1->Data().Cols(col).mid(1, rows);
    }
    void TearDown() override { DayMonthYearOrder = savedOrder; }
    QString site;
    SiteDocument document;
    bool savedOrder = false;
};

} // namespace

TEST(PostingPatterns, StarsStandForAnyCharacter)
{
    const struct
    {
        const char* typed;
        const char* code;
        bool matches;
    } cases[] = {{"E", "E0012", true},  {"E", "U0012", false}, {"E00", "E0012", true}, {"E00", "E1012", false},
                 {"U*1", "U0101", true}, {"U*1", "U1101", true}, {"U*1", "U0001", false}, {"U*1", "U0002", false}, {"+", "E9", true},
                 {"U000", "U0001", true}, {"U0001", "U000", false}};
    for (const auto& c : cases)
        EXPECT_EQ(MatchesCostCodePattern(c.code, CostCodePattern(c.typed)), c.matches) << c.typed << " " << c.code;
    // Typed text is uppercased and padded with stars up to five characters; a blank entry gives an
    // empty pattern.
    EXPECT_EQ(CostCodePattern("u*1"), "U*1**");
    EXPECT_EQ(CostCodePattern(" "), "");
}

TEST_F(PostingSearchTest, ARangeListsItsDaysInDateOrderWithTotalsAndBalance)
{
    RunSearch([](TFormpRicerc*) {},
              [](TFormpRicerc* w) {
                  // The six in-range postings are listed in date order, although each sheet stores
                  // them unsorted.
                  EXPECT_EQ(w->Count, 6);
                  EXPECT_EQ(w->LabelTrovate->text(), "Trovate 6 reg.");
                  EXPECT_EQ(Column(w, SearchDate, 6), (QStringList{D("20/01/2013"), D("25/01/2013"), D("31/01/2013"),
                                                                   D("02/02/2013"), D("02/02/2013"), D("10/02/2013")}));
                  EXPECT_EQ(Column(w, SearchCode, 6), (QStringList{"U1101", "U0001", "X0001", "E1012", "U0001", "U0002"}));
                  // The comment posting is an expense here and lowers the running balance.
                  EXPECT_EQ(w->StringGrid1->Data().Rows(3).mid(6),
                            (QStringList{"10,00", "", "-190,00", "3"}));
                  // The final running balance is 400 − 240.
                  EXPECT_EQ(Column(w, SearchBalance, 6).last(), "160,00");
                  // Row 7 holds the totals: 240 of expenses and 400 of income. Row 8 then shows
                  // their balance under the note Saldo.
                  EXPECT_EQ(w->StringGrid1->Data().Rows(7).mid(2, 6),
                            (QStringList{"Totale", "", "", "", "240,00", "400,00"}));
                  EXPECT_EQ(w->StringGrid1->Cells(SearchIncome, 8), "160,00");
                  EXPECT_EQ(w->StringGrid1->Cells(SearchNote, 8), "Saldo");
                  EXPECT_TRUE(w->GroupRaggruppa->isVisibleTo(w));
                  // The dates in the program's own short form, never the locale's month names.
                  EXPECT_EQ(w->windowTitle(), "Ricerca dal " + D("20/01/2013") + " al " + D("10/02/2013") +
                                                  " sul cantiere " + w->EditCantiere->text());
              });
}

TEST_F(PostingSearchTest, PatternDescriptionAndNoteCombineOrInvert)
{
    // Pattern and description together: expenses whose code's description holds "NOLO".
    RunSearch(
        [](TFormpRicerc* w) {
            // Typing a code checks its box by itself. "nolo" matches the description "Nolo
            // escavatore" in any case, so only the two in-range U0001 postings remain.
            w->EditCodice->setText("U");
            w->EditDescrizione->setText("nolo");
            EXPECT_TRUE(w->CheckCodice->isChecked());
        },
        [](TFormpRicerc* w) { EXPECT_EQ(Column(w, SearchNote, w->Count), (QStringList{"nolo benna", "nolo"})); });
    // "Diversi" with a note: every posting whose note does not hold NOLO.
    RunSearch(
        [](TFormpRicerc* w) {
            // Diversi inverts the note test: the two in-range notes holding "nolo" are dropped and
            // the other four are kept.
            w->EditNota->setText("nolo");
            w->CheckDiversi->setChecked(true);
        },
        [](TFormpRicerc* w) {
            EXPECT_EQ(Column(w, SearchNote, w->Count), (QStringList{"cemento", "nota", "saldo", "ferro"}));
        });
    // A cleared box turns its criterion off.
    RunSearch(
        [](TFormpRicerc* w) {
            // Clearing the box after typing unticks its check, so all six postings return.
            w->EditNota->setText("xyz");
            w->EditNota->clear();
            EXPECT_FALSE(w->CheckNota->isChecked());
        },
        [](TFormpRicerc* w) { EXPECT_EQ(w->Count, 6); });
}

TEST_F(PostingSearchTest, GroupingByDayMonthAndYearSumsTheRows)
{
    RunSearch([](TFormpRicerc*) {},
              [](TFormpRicerc* w) {
                  // Both postings of 2 February merge into one row, leaving five. Its balance is
                  // −190 + 400 − 20 = 190, and columns whose values differ show "*".
                  w->BtnGiorno->click();
                  EXPECT_EQ(w->Count, 5);
                  EXPECT_EQ(w->StringGrid1->Data().Rows(4),
                            (QStringList{D("02/02/2013"), "*", "Sabato", "*", "*", "*", "20,00", "400,00", "190,00", "4"}));
                  EXPECT_FALSE(w->GroupRaggruppa->isVisibleTo(w));
              });
    RunSearch([](TFormpRicerc*) {},
              [](TFormpRicerc* w) {
                  // January sums 80 + 100 + 10 of expenses; February sums 20 + 30 of expenses and
                  // 400 of income, for a running 160.
                  w->BtnMese->click();
                  EXPECT_EQ(w->Count, 2);
                  EXPECT_EQ(w->StringGrid1->Data().Rows(1).mid(0, 3), (QStringList{D("01/2013"), "*", "*"}));
                  EXPECT_EQ(w->StringGrid1->Data().Rows(1).mid(6, 3), (QStringList{"190,00", "", "-190,00"}));
                  EXPECT_EQ(w->StringGrid1->Data().Rows(2).mid(6, 3), (QStringList{"50,00", "400,00", "160,00"}));
                  EXPECT_EQ(w->StringGrid1->Cells(SearchNote, 3), "Totale");
              });
    RunSearch([](TFormpRicerc*) {},
              [](TFormpRicerc* w) {
                  w->BtnAnno->click();
                  EXPECT_EQ(w->Count, 1);
                  EXPECT_EQ(w->StringGrid1->Data().Rows(1).mid(6, 3), (QStringList{"240,00", "400,00", "160,00"}));
                  EXPECT_EQ(w->StringGrid1->Cells(SearchDate, 1), "2013");
              });
}

TEST_F(PostingSearchTest, RowsCanBeDroppedAndSortedBothWays)
{
    // Only E1012 on 2 February is in range, because E0012 falls on 19 January. Dropping that one
    // row also empties the totals cells.
    RunSearch([](TFormpRicerc* w) { w->EditCodice->setText("E"); },
              [](TFormpRicerc* w) {
                  ASSERT_EQ(w->Count, 1);
                  w->StringGrid1->SetRow(1);
                  w->BtnCancRiga->click();
                  EXPECT_EQ(w->Count, 0);
                  EXPECT_EQ(w->LabelTrovate->text(), "Trovate 0 reg.");
                  EXPECT_EQ(w->StringGrid1->Cells(SearchNote, 1), "");
                  EXPECT_EQ(w->StringGrid1->Cells(SearchIncome, 1), "");
              });
    RunSearch([](TFormpRicerc*) {},
              [](TFormpRicerc* w) {
                  // Sorts on the column of the current cell: ascending on the first press, then
                  // descending on the second.
                  w->StringGrid1->SetCurrentCell(SearchPrice, 1);
                  w->BtnOrdina->click();
                  EXPECT_EQ(Column(w, SearchPrice, 6),
                            (QStringList{"5,00", "8,00", "20,00", "30,00", "50,00", "400,00"}));
                  w->BtnOrdina->click();
                  EXPECT_EQ(Column(w, SearchPrice, 6).first(), "400,00");
                  // Every row of one code dropped at once.
                  w->EditElimina->setText("U0001");
                  w->BtnElimina->click();
                  EXPECT_EQ(w->Count, 4);
                  EXPECT_FALSE(Column(w, SearchCode, 4).contains("U0001"));
              });
}

TEST_F(PostingSearchTest, SettingsLinesRoundTripAndTheDatesComeBack)
{
    SearchSettings s;
    s.UseNote = true;
    s.Different = true;
    s.From = QDate(2013, 1, 20);
    s.To = QDate(1899, 12, 31);
    s.Note = "nolo\t";
    s.Site = "/a/b";
    const QStringList lines = SearchSettingsLines(s);
    ASSERT_EQ(lines.size(), 14 + 60 + 1);
    EXPECT_EQ(lines.mid(0, 8), (QStringList{"0", "0", "0", "1", "1", "1", "41294", "1"}));
    // The note's trailing tab is not kept in its line.
    EXPECT_EQ(lines[12], "nolo");
    EXPECT_EQ(lines.last(), "ScNfilVx9Ukj");
    SearchSettings back;
    int bad = 0;
    ASSERT_TRUE(ParseSearchSettingsLines(lines, back, bad));
    EXPECT_EQ(back.From, s.From);
    EXPECT_EQ(back.To, s.To);
    EXPECT_TRUE(back.Different);
    EXPECT_EQ(back.Site, "/a/b");
    QStringList broken = lines;
    // Text in place of the eighth line makes parsing fail, and bad reports that line by its
    // 1-based number.
    broken[7] = "ieri";
    EXPECT_FALSE(ParseSearchSettingsLines(broken, back, bad));
    EXPECT_EQ(bad, 8);

    // A finished search saves its settings, so the next window opens on the same From date.
    RunSearch([](TFormpRicerc*) {}, [](TFormpRicerc*) {});
    DialogHook::QueueModalAction([](QDialog* d) {
        EXPECT_EQ(static_cast<TFormpRicerc*>(d)->DateDal->date(), QDate(2013, 1, 20));
        d->reject();
    });
    ShowPostingSearch(document, TwoDecimals);
    EXPECT_EQ(document.Path, site);
}

TEST_F(PostingSearchTest, ADoublePressOnACodeBoxPicksACode)
{
    RunSearch([](TFormpRicerc*) {},
              [](TFormpRicerc* w) {
                  DialogHook::QueueModalAction([](QDialog* d) {
                      auto* p = static_cast<TFormpScCmov*>(d);
                      // The expense grid is sorted by description, so row 3 is Nolo escavatore,
                      // code U0001.
                      p->SetActiveGrid(p->GridUscite);
                      p->GridUscite->SetRow(3); // by description: Cemento, Ferro, Nolo escavatore
                      p->BtnOK->click();
                  });
                  QTest::mouseDClick(w->EditCodice, Qt::LeftButton);
                  EXPECT_EQ(w->EditCodice->text(), "U0001");
                  EXPECT_EQ(w->EditDescrizione->text(), "Nolo escavatore");
                  // Picking a code also fills in its description and ticks that criterion.
                  EXPECT_TRUE(w->CheckDescrizione->isChecked());

                  // Left without a choice, the picker leaves each box as it was.
                  w->EditElimina->setText("U0002");
                  for (QLineEdit* box : {w->EditCodice, w->EditElimina}) {
                      const QString before = box->text();
                      DialogHook::QueueModalAction([](QDialog* d) {
                          auto* p = static_cast<TFormpScCmov*>(d);
                          PressAt(p->BtnAnnulla, p->BtnAnnulla->rect().center());
                      });
                      QTest::mouseDClick(box, Qt::LeftButton);
                      // No action left in the queue proves the double click opened the picker and
                      // Annulla closed it.
                      EXPECT_FALSE(DialogHook::HasModalAction());
                      EXPECT_EQ(box->text(), before);
                  }
                  EXPECT_EQ(w->EditDescrizione->text(), "Nolo escavatore");
              });
}
