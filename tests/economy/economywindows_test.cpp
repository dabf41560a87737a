/*
 * Drives the staff list window and the fortnight picker through DialogHook's queued modal actions.
 * Each test queues a lambda that gets the dialog once it opens modally, works its widgets and
 * closes it. The test then checks what PickStaffMember or PickFortnight returned and what landed
 * on disk. LoadStaffList reads the book's .TbP file before the window opens, and the window's
 * "Salva" writes it back. The picker remembers its month and tab from one call to the next, so the
 * fortnight calls must run in the order written.
 */
#include "app/programstate.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "economy/fortnightpicker.h"
#include "economy/stafflist.h"
#include "economy/stafflistwindow.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EconomyWindowsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        bookPath = programFolder.Path() + "Ponte";
        // Pinning the date to 20 January 2014 fixes the month, year and half the picker first
        // proposes.
        PinProgramDate(QDate(2014, 1, 20));
    }
    QString bookPath; // not the program's current book, which stays blank
};

TEST_F(EconomyWindowsTest, StaffPickerChoosesInViewModeOnly)
{
    // The file alternates article lines and name lines, so it holds two people; the window sorts
    // them by name, which moves the one with article 2 to row 2.
    programFolder.WriteFile("Ponte.TbP", "2\r\nVerdi Anna\r\n1\r\nBianchi Luca\r\n");
    LoadStaffList(bookPath);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormElencoPers*>(d);
        // Opened for picking, the window starts in view mode, with no save button and a read-only
        // grid.
        EXPECT_FALSE(w->findChild<QPushButton*>("BtnSalva")->isVisibleTo(w));
        EXPECT_FALSE(w->StringGrid1->Editable());
        w->StringGrid1->SetRow(2); // sorted: Bianchi, Verdi
        // In view mode a double press on a row chooses it and closes the dialog, which makes
        // PickStaffMember return true with that row's article and name.
        emit w->StringGrid1->cellDoublePressed(1, 2);
    });
    QString article, name;
    EXPECT_TRUE(PickStaffMember(bookPath, article, name));
    EXPECT_EQ(article, "2");
    EXPECT_EQ(name, "Verdi Anna");

    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormElencoPers*>(d);
        // Once BtnModifica switches to edit mode, a double press no longer chooses, so the dialog
        // stays open for the delete and save that follow.
        w->findChild<QPushButton*>("BtnModifica")->click();
        EXPECT_TRUE(w->StringGrid1->Editable());
        emit w->StringGrid1->cellDoublePressed(1, 1); // no choice in edit mode
        w->StringGrid1->SetRow(1);
        // After sorting, row 1 holds the person with article 1; deleting that row and saving
        // rewrites the file before BtnAnnulla closes without a choice.
        w->findChild<QPushButton*>("BtnCancella")->click();
        w->findChild<QPushButton*>("BtnSalva")->click();
        w->findChild<QPushButton*>("BtnAnnulla")->click();
    });
    // Leaving with BtnAnnulla returns false and an empty article, yet the save made in edit mode
    // stays on disk.
    EXPECT_FALSE(PickStaffMember(bookPath, article, name));
    EXPECT_TRUE(article.isEmpty());
    QStringList lines;
    QFile file(programFolder.FilePath("Ponte.TbP"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("2\r\nVerdi Anna\r\n"));
}

// Typing a person in: the article, Tab, the name, each key going where the focus is. The name lands
// beside the article, and nothing typed reaches the buttons (whose "Cancella" a blank would press).
TEST_F(EconomyWindowsTest, StaffTypedWithTabKeepsTheArticleAndTheName)
{
    programFolder.WriteFile("Ponte.TbP", "1\r\nBianchi Luca\r\n");
    LoadStaffList(bookPath);
    const auto typeWhereTheFocusIs = [](const QString& text) {
        for (QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    };
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormElencoPers*>(d);
        QApplication::setActiveWindow(w);
        // The button is pressed with mouse events at its centre instead of click(), so the press
        // arrives the way a user's does.
        PressAt(w->BtnModifica, w->BtnModifica->rect().center());
        // Column 0 of row 2 is the article cell of the first free row, just below the one person
        // loaded.
        w->StringGrid1->SetCurrentCell(0, 2);
        w->StringGrid1->setFocus();
        typeWhereTheFocusIs(QStringLiteral("3"));
        // Tab has to move editing from the article column to the name column of the same row, not
        // move focus on to the buttons.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeWhereTheFocusIs(QStringLiteral("Mario Rossi"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeWhereTheFocusIs(QStringLiteral("4"));
        // Shift+Tab from the next row's article cell has to step back to the name cell of row 2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(w->StringGrid1->Col(), 1);
        EXPECT_EQ(w->StringGrid1->Row(), 2);
        PressAt(w->BtnSalva, w->BtnSalva->rect().center());
        PressAt(w->BtnAnnulla, w->BtnAnnulla->rect().center());
    });
    QString article, name;
    EXPECT_FALSE(PickStaffMember(bookPath, article, name));
    QFile file(programFolder.FilePath("Ponte.TbP"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only rows with a name are written, so the lone article 4 never reaches the file.
    EXPECT_EQ(file.readAll(), QByteArray("1\r\nBianchi Luca\r\n3\r\nMario Rossi\r\n"));
}

TEST_F(EconomyWindowsTest, StaffImportAppendsAfterTheLastRow)
{
    programFolder.WriteFile("Ponte.TbP", "1\r\nRossi\r\n");
    LoadStaffList(bookPath);
    // The queued name answers the import's file dialog with the book's own staff file, so its one
    // person is read in a second time.
    DialogHook::QueueFileName(programFolder.FilePath("Ponte"));
    ImportStaffList(StaffList, bookPath);
    // Row 1 is already taken, so the imported copy lands on row 2 instead of overwriting row 1.
    EXPECT_EQ(StaffList.Cells(1, 2), "Rossi");
}

TEST_F(EconomyWindowsTest, FortnightPickerRemembersAndPicksFromTheList)
{
    // First use: today's month, first half before the 16th.
    DialogHook::QueueModalAction([this](QDialog* d) {
        auto* w = static_cast<TFormLeggimmaa*>(d);
        // With the date pinned to 20 January, the month combo opens on index 0, the year on 2014
        // and the period combo on index 1.
        EXPECT_EQ(w->windowTitle(), "Lavori: " + DisplayPath(bookPath));
        EXPECT_EQ(w->ComboMese->currentIndex(), 0);
        EXPECT_EQ(w->SpinAnno->value(), 2014);
        EXPECT_EQ(w->ComboPeriodo->currentIndex(), 1);
        // Month index 2 returns month 3, and the period left on index 1 returns first as false.
        w->ComboMese->setCurrentIndex(2);
        w->BtnOK->click();
    });
    int month = 0, year = 0;
    bool first = true;
    ASSERT_TRUE(PickFortnight(bookPath, month, year, first));
    EXPECT_EQ(month, 3);
    EXPECT_EQ(year, 2014);
    EXPECT_FALSE(first);

    // These two names stand for the first half of May 2013 and the second half of February 2013;
    // they fill the list tab.
    programFolder.WriteFile("Ponte1052013.L6e", "x");
    programFolder.WriteFile("Ponte0022013.L6e", "x");
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormLeggimmaa*>(d);
        EXPECT_EQ(w->ComboMese->currentIndex(), 2); // remembered
        w->PageControl1->setCurrentIndex(1);
        EXPECT_TRUE(w->BtnCancTutte->isEnabled());
        EXPECT_TRUE(w->BtnCancella->isVisibleTo(w));
        // The rows are in date order, so May 2013 is row 2, and a double press on it returns that
        // list's month, year and half.
        w->StringGrid1->SetRow(2);
        emit w->StringGrid1->cellDoublePressed(1, 2);
    });
    ASSERT_TRUE(PickFortnight(bookPath, month, year, first));
    EXPECT_EQ(month, 5);
    EXPECT_EQ(year, 2013);
    EXPECT_TRUE(first);

    // The list tab was used last: it opens there on row 1; delete all, then cancel.
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormLeggimmaa*>(d);
        EXPECT_EQ(w->PageControl1->currentIndex(), 1);
        EXPECT_EQ(w->ComboMese->currentIndex(), 1);
        // Answer 1 confirms the question BtnCancTutte asks before it deletes every list of the
        // book.
        DialogHook::QueueAnswer(1);
        w->BtnCancTutte->click();
        w->BtnAnnulla->click();
    });
    // A cancelled pick returns false and leaves month at the 5 of the previous pick.
    EXPECT_FALSE(PickFortnight(bookPath, month, year, first));
    EXPECT_EQ(month, 5);
    EXPECT_EQ(DialogHook::MessageTexts().last(), "Tutte le liste in economia sono state cancellate");
    EXPECT_FALSE(QFile::exists(programFolder.FilePath("Ponte1052013.L6e")));
}

// "Annulla" changes nothing of the picker's memory: the list tab shown and left with "Annulla" is not
// the tab the next pick opens on.
TEST_F(EconomyWindowsTest, AFortnightPickLeftWithAnnullaKeepsTheTabItOpensOn)
{
    programFolder.WriteFile("Ponte1052013.L6e", "x");
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormLeggimmaa*>(d);
        QTabBar* tabs = w->PageControl1->tabBar();
        // Switching by a press on the tab bar, as a user would, still must not be remembered once
        // the dialog is cancelled.
        PressAt(tabs, tabs->tabRect(1).center());
        ASSERT_EQ(w->PageControl1->currentIndex(), 1);
        Press(w->BtnAnnulla);
    });
    int month = 0, year = 0;
    bool first = true;
    EXPECT_FALSE(PickFortnight(bookPath, month, year, first));
    EXPECT_FALSE(FortnightPickerListTab);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormLeggimmaa*>(d);
        EXPECT_EQ(w->PageControl1->currentIndex(), 0);
        Press(w->BtnAnnulla);
    });
    EXPECT_FALSE(PickFortnight(bookPath, month, year, first));
    // No action is left in the queue, so both dialogs did open and use their actions.
    EXPECT_FALSE(DialogHook::HasModalAction());
}

} // namespace

// The staff window's "Salva" of a book reached under its name in another case writes the book's
// own staff list, where its readers find it, never a second file beside it.
TEST_F(EconomyWindowsTest, StaffSavedFromABookReachedInAnotherCaseIsTheBooksFile)
{
    // An empty Ponte.L6d makes Ponte the spelling on disk of the book reached below as PONTE.
    programFolder.WriteFile("Ponte.L6d", QByteArray());
    programFolder.WriteFile("Ponte.TbP", "1\r\nRossi Mario\r\n");
    const QString reached = programFolder.Path() + "PONTE";
    LoadStaffList(reached);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormElencoPers*>(d);
        // The window switches to edit mode, deletes the only person, saves, and is then left
        // without a choice.
        Press(w->findChild<QPushButton*>("BtnModifica"));
        w->StringGrid1->SetRow(1);
        Press(w->findChild<QPushButton*>("BtnCancella"));
        Press(w->findChild<QPushButton*>("BtnSalva"));
        Press(w->findChild<QPushButton*>("BtnAnnulla"));
    });
    QString article, name;
    PickStaffMember(reached, article, name);
    EXPECT_FALSE(QFile::exists(programFolder.FilePath("PONTE.TbP")));
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Ponte.TbP")), QByteArray());
    LoadStaffList(reached);
    // Reloading through the other spelling reads the emptied file, so row 1 has no name.
    EXPECT_EQ(StaffList.Cells(1, 1), QString());
}
