/*
 * Exercises the access-control window TFormDatiPassword and the user-account table behind it. The
 * fixture writes a known accounts file. Each test then drives the window's grids, radio buttons
 * and buttons, and reloads the file with LoadUserAccounts to check what OK, Cancel or a failed
 * save left on disk and in UserAccounts. Modal prompts and message boxes go through DialogHook,
 * whose queued actions and answers are used in order, so each test queues them before the call
 * that opens the dialog. Password hashing is switched to a fast mode for the fixture and restored
 * in TearDown.
 */
#include "core/accesscontrol.h"
#include "core/globalhelpers.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "platform/atomicsave.h"
#include "platform/cp1252.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "support/bytes.h"
#include "support/leavingcell.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class AccessControlTest : public ProgramFolderTest
{
protected:
    // Slot 1 gets a hashed password through SetUserPassword, while slot 4 is inactive and has a
    // plain password written straight into the field. Saving and reloading makes each test start
    // from the file as read back. fileBefore keeps its exact bytes so tests can prove the file was
    // not rewritten.
    void SetUp() override
    {
        UseFastPasswordHashingForTests(true);
        // The copy flag starts false so AccessModeIsSavedWithItsCopy can see OK set it.
        AccessControlOnCopy = false;
        CurrentUserName.clear();
        LoadUserAccounts();
        UserAccount& mario = UserAccounts.Slots[1];
        mario.FullName = QStringLiteral("Rossi Mario");
        mario.UserName = QStringLiteral("MARIO");
        mario.Rights = QStringLiteral("LPNBLL");
        ASSERT_TRUE(SetUserPassword(mario, QStringLiteral("uno")));
        UserAccount& anna = UserAccounts.Slots[4];
        anna.FullName = QStringLiteral("Verdi Anna");
        anna.UserName = QStringLiteral("ANNA");
        anna.Active = false;
        UserAccounts.Slots[4].Password = QStringLiteral("VECCHIA"); // as an older file held it
        ASSERT_TRUE(SaveUserAccounts());
        LoadUserAccounts();
        fileBefore = ReadWholeFile(UsersFile());
    }
    void TearDown() override
    {
        UseFastPasswordHashingForTests(false);
        // -1 switches off the injected save failure, so a failure set by one test cannot reach the
        // next.
        SetAtomicSaveFailureAfterBytes(-1);
    }
    QString UsersFile() const { return programFolder.FilePath(UsersFileName); }

    // Looks a child up by object name. A missing one fails the test with its name but still
    // returns null, which callers then dereference.
    template <typename T> static T* Find(const QObject& window, const char* name)
    {
        T* widget = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // Clicks RadioStato0 to RadioStato3. In these tests 0 writes L, 1 writes P, 2 writes B and 3
    // writes N into the current user's letter for the selected module row.
    static void Choose(const TFormDatiPassword& window, int choice)
    {
        Find<QRadioButton>(window, qPrintable(QStringLiteral("RadioStato%1").arg(choice)))->click();
    }
    // Reads the caption column (column 1) of the six module rows of the rights grid, rows 1 to 6
    // below the header.
    static QStringList RightsColumn(StringGrid* grid)
    {
        QStringList captions;
        for (int m = 1; m <= 6; ++m)
            captions << grid->Cells(1, m);
        return captions;
    }
    static void ClickOk(const TFormDatiPassword& window) { Find<QPushButton>(window, "OK")->click(); }

    QByteArray fileBefore;
};

// With the administrator prompt rejected, the window refuses with an error. After the
// administrator password is typed into Edit2 and accepted, the next modal dialog is the access
// window itself and no message appears.
TEST_F(AccessControlTest, OpensOnlyForTheAdministrator)
{
    // The first queued action answers the password prompt by rejecting it.
    DialogHook::QueueModalAction([](QDialog* dialog) { dialog->reject(); });
    ShowAccessControl();
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: Accesso consentito al solo Amministratore"});

    DialogHook::ClearMessages();
    DialogHook::QueueModalAction([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("TORV PAL"));
        dialog->accept();
    });
    QString shown;
    // This action runs on the following modal dialog, the access window: it records its object
    // name and closes it.
    DialogHook::QueueModalAction([&shown](QDialog* dialog) {
        shown = dialog->objectName();
        dialog->reject();
    });
    ShowAccessControl();
    EXPECT_EQ(shown, QStringLiteral("TFormDatiPassword"));
    EXPECT_TRUE(DialogHook::MessageTexts().isEmpty());
}

TEST_F(AccessControlTest, GridShowsUsersButNeverTheirPasswords)
{
    // The user grid has a header row plus 100 user rows, numbered with at least two digits. The
    // password column is always blank in the grid. ShownPassword gives the same mask for any set
    // password, so neither the text nor its length shows, and it gives nothing for an empty slot.
    TFormDatiPassword window;
    StringGrid* users = window.StringGridUtente();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Controlli accessi al programma"));
    EXPECT_EQ(users->Data().Rows(0),
              (QStringList{"N.", "Cognome e Nome", "Nome Utente", "Password", "Attivo S/N", "Tipo Accesso"}));
    // MARIO is active ("S") with rights LPNBLL; ANNA, inactive, shows a blank in the active column
    // and no rights.
    EXPECT_EQ(users->Data().Rows(1), (QStringList{"01", "Rossi Mario", "MARIO", "", "S", "LPNBLL"}));
    EXPECT_EQ(users->Data().Rows(4), (QStringList{"04", "Verdi Anna", "ANNA", "", " ", ""}));
    EXPECT_EQ(users->Cells(0, 10), QStringLiteral("10"));
    EXPECT_EQ(users->Cells(0, 100), QStringLiteral("100"));
    EXPECT_EQ(users->RowCount(), 101);
    EXPECT_FALSE(window.ShownPassword(1).isEmpty());
    EXPECT_FALSE(window.ShownPassword(1).contains(QStringLiteral("UNO")));
    EXPECT_EQ(window.ShownPassword(1), window.ShownPassword(4)); // not even the length shows
    EXPECT_TRUE(window.ShownPassword(2).isEmpty());

    // The first row is selected: its rights show in the rights grid.
    EXPECT_EQ(Find<QLabel>(window, "LabelNomeUtente")->text(), QStringLiteral("MARIO"));
    // Each letter of the rights string maps to one module row: L to Libero, P to Protetto, N to No
    // modifica, B to Bloccato.
    EXPECT_EQ(RightsColumn(window.StringGridStato()),
              (QStringList{"Libero", "Protetto", "No modifica", "Bloccato", "Libero", "Libero"}));
    EXPECT_EQ(window.StringGridStato()->Cells(0, 3), QStringLiteral("Contabilità Lavori"));
    EXPECT_TRUE(Find<QRadioButton>(window, "RadioStato0")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(window, "RadioAccessoLibero")->isChecked());
    // The old-password field and the log-deletion button stay hidden until their check boxes are
    // ticked, as later tests show.
    EXPECT_TRUE(Find<QLineEdit>(window, "EditVecchiaPassword")->isHidden());
    EXPECT_TRUE(Find<QPushButton>(window, "ButtonCancellaAccessi")->isHidden());

    // Column widths: 5, 35, 24 and 24 percent, the rest twice.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    // Widths depend on the real client width, so the window must be shown and exposed first. The
    // expected values come from the same BeginColumnLayout and TakeColumnWidth helpers, taken in
    // the same column order.
    const int width = users->ClientWidth();
    EXPECT_GT(width, 400);
    BeginColumnLayout(width);
    const int expected[] = {TakeColumnWidth(0.05), TakeColumnWidth(0.35), TakeColumnWidth(0.24), TakeColumnWidth(0.24),
                            RemainingColumnWidth()};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(users->ColWidths(c), expected[c]) << c;
    // The last column gets the same remaining width as column 4.
    EXPECT_EQ(users->ColWidths(5), users->ColWidths(4));
}

TEST_F(AccessControlTest, NewUserWithoutRightsStaysBlockedUntilARightIsChosen)
{
    TFormDatiPassword window;
    StringGrid* users = window.StringGridUtente();
    // MARIO's first module is row 1, so choice 3 replaces his first letter L with N and keeps the
    // other five.
    Choose(window, 3); // a choice shown for MARIO before moving on leaves his other letters
    EXPECT_EQ(users->Cells(5, 1), QStringLiteral("NPNBLL"));
    users->SetCells(1, 2, QStringLiteral("Bianchi Luca"));
    users->SetCells(2, 2, QStringLiteral("luca"));
    users->SetCells(3, 2, QStringLiteral("Due"));
    users->SetCells(4, 2, QStringLiteral("si"));
    // Row 2 is a user with an empty rights string: every module shows as Bloccato and RadioStato2
    // is checked, yet the rights cell stays empty.
    users->SetCurrentCell(1, 2);
    EXPECT_EQ(RightsColumn(window.StringGridStato()), QStringList(6, QStringLiteral("Bloccato")));
    EXPECT_TRUE(Find<QRadioButton>(window, "RadioStato2")->isChecked());
    EXPECT_TRUE(users->Cells(5, 2).isEmpty()); // only shown, not chosen
    ClickOk(window);
    ASSERT_EQ(window.result(), QDialog::Accepted);

    LoadUserAccounts();
    // The user name is saved uppercased, "si" counts as active, and the password typed as Due is
    // accepted as DUE.
    EXPECT_EQ(UserAccounts.Slots[2].UserName, QStringLiteral("LUCA"));
    EXPECT_TRUE(UserAccounts.Slots[2].Rights.isEmpty());
    EXPECT_TRUE(UserAccounts.Slots[2].Active);
    EXPECT_TRUE(CheckCredentials(QStringLiteral("LUCA"), QStringLiteral("DUE"), false));
    EXPECT_EQ(UserAccounts.Slots[1].Rights, QStringLiteral("NPNBLL"));
    // With access control on, an empty rights string blocks all six modules for the logged-in
    // user.
    UserAccounts.AccessControlOn = true;
    CurrentUserName = QStringLiteral("LUCA");
    for (ProgramModule m = 1; m <= 6; ++m)
        EXPECT_FALSE(CheckModuleAccess(m, false, false)) << m;

    // Choosing any right for the user writes all six letters.
    TFormDatiPassword again;
    again.StringGridUtente()->SetCurrentCell(1, 2);
    again.StringGridStato()->SetRow(3);
    Choose(again, 0);
    EXPECT_EQ(again.StringGridUtente()->Cells(5, 2), QStringLiteral("BBLBBB"));
    EXPECT_EQ(again.StringGridStato()->Cells(1, 3), QStringLiteral("Libero"));
    again.StringGridStato()->SetRow(2);
    Choose(again, 1);
    EXPECT_EQ(again.StringGridUtente()->Cells(5, 2), QStringLiteral("BPLBBB"));
}

TEST_F(AccessControlTest, ModuleRowShowsItsRightInTheRadioGroup)
{
    TFormDatiPassword window;
    // Row 1 is checked elsewhere. Here rows 2 to 5 of MARIO's LPNBLL must check the button of
    // their letter: P is 1, N is 3, B is 2, L is 0.
    const struct
    {
        int row;
        int choice;
    } cases[] = {{2, 1}, {3, 3}, {4, 2}, {5, 0}};
    for (const auto& c : cases) {
        window.StringGridStato()->SetRow(c.row);
        EXPECT_TRUE(Find<QRadioButton>(window, qPrintable(QStringLiteral("RadioStato%1").arg(c.choice)))->isChecked())
            << c.row;
    }
}

TEST_F(AccessControlTest, EnterAppliesThePlusRuleExceptToPasswordsAndUpperCases)
{
    TFormDatiPassword window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    StringGrid* users = window.StringGridUtente();
    users->setFocus();
    users->SetCells(1, 4, QStringLiteral("Verdi anna"));
    // Types text into a cell and presses Return. Keys go to the in-place editor once one exists,
    // since the first key may be what opens it.
    auto type = [users](int col, int row, const QString& text) {
        users->SetCurrentCell(col, row);
        for (QChar ch : text)
            QTest::keyClick(users->InplaceEditor() ? static_cast<QWidget*>(users->InplaceEditor()) : users,
                            ch.toLatin1());
        QTest::keyClick(users->InplaceEditor() ? static_cast<QWidget*>(users->InplaceEditor()) : users, Qt::Key_Return);
    };
    // A lone "+" plus Enter copies the cell above (row 4) in both the name and the user-name
    // columns. Letters typed in the rights column are uppercased.
    type(1, 5, QStringLiteral("+"));
    EXPECT_EQ(users->Cells(1, 5), QStringLiteral("Verdi anna"));
    type(2, 5, QStringLiteral("+"));
    EXPECT_EQ(users->Cells(2, 5), QStringLiteral("ANNA"));
    type(5, 5, QStringLiteral("lp"));
    EXPECT_EQ(users->Cells(5, 5), QStringLiteral("LP"));
    // On row 1 there is no user above, so "+" copies the header caption.
    type(1, 1, QStringLiteral("+")); // the first row takes the header
    EXPECT_EQ(users->Cells(1, 1), QStringLiteral("Cognome e Nome"));

    // The password cell: masked while typed, never copied from above.
    users->SetCurrentCell(3, 5);
    QTest::keyClick(users, 's');
    ASSERT_TRUE(users->InplaceEditor());
    EXPECT_EQ(users->InplaceEditor()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(users->InplaceEditor(), QStringLiteral("egreta"));
    QTest::keyClick(users->InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(users->Cells(3, 5), QStringLiteral("SEGRETA"));
    EXPECT_NE(window.ShownPassword(5), QStringLiteral("SEGRETA"));
    // In the password column "+" is kept as typed instead of copying the row above.
    type(3, 6, QStringLiteral("+"));
    EXPECT_EQ(users->Cells(3, 6), QStringLiteral("+"));
    // Name cells open a normal editor; Escape leaves row 7 untouched.
    users->SetCurrentCell(1, 7);
    QTest::keyClick(users, 'x');
    ASSERT_TRUE(users->InplaceEditor());
    EXPECT_EQ(users->InplaceEditor()->echoMode(), QLineEdit::Normal);
    QTest::keyClick(users->InplaceEditor(), Qt::Key_Escape);

    users->SetCells(4, 5, QStringLiteral("s"));
    ClickOk(window);
    LoadUserAccounts();
    // Only a hash is saved: neither the plain password nor its scrambled file-line form appears in
    // the raw bytes.
    EXPECT_TRUE(PasswordMatches(UserAccounts.Slots[5].Password, QStringLiteral("SEGRETA")));
    EXPECT_EQ(UserAccounts.Slots[5].Rights, QStringLiteral("LP"));
    const QByteArray raw = ReadWholeFile(UsersFile());
    EXPECT_FALSE(raw.contains("SEGRETA"));
    EXPECT_FALSE(raw.contains(ToCp1252(ScrambleUserFileLine(QStringLiteral("SEGRETA")))));
}

// A "+" typed into a user's name and left however the hand leaves it copies the name above, on the
// screen and in the saved table, as with Enter.
TEST_F(AccessControlTest, APlusLeftWithoutEnterCopiesTheNameAbove)
{
    // Each iteration builds a fresh window. After checking, it clears slot 5 and saves, so the
    // next way of leaving starts from the fixture's table.
    for (CellLeaving how : EveryCellLeaving) {
        SCOPED_TRACE(CellLeavingName(how));
        TFormDatiPassword window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
        StringGrid* users = window.StringGridUtente();
        // The visible "Nome Utente: " label is passed as the widget outside the grid for the ways
        // of leaving that need one.
        QLabel* outside = nullptr;
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == QStringLiteral("Nome Utente: "))
                outside = label;
        ASSERT_NE(outside, nullptr);
        TypeInCellAndLeave(users, 1, 5, QStringLiteral("+"), how, 6, outside);
        // Leaving by the command is not checked on screen, only in the saved table below.
        if (how != CellLeaving::ByTheCommand) {
            EXPECT_EQ(users->Cells(1, 5), QStringLiteral("Verdi Anna"));
        }
        QPushButton* ok = Find<QPushButton>(window, "OK");
        // PressAt sends a mouse press at the button's centre instead of calling click().
        PressAt(ok, ok->rect().center());
        LoadUserAccounts();
        EXPECT_EQ(UserAccounts.Slots[5].FullName, QStringLiteral("Verdi Anna"));
        UserAccounts.Slots[5] = UserAccount();
        ASSERT_TRUE(SaveUserAccounts());
    }
}

TEST_F(AccessControlTest, ActiveCellsAndLegacyPasswordsOnSave)
{
    TFormDatiPassword window;
    StringGrid* users = window.StringGridUtente();
    // Rows 10 to 14 get a user name each and one active cell. "si" and "S" are saved as active;
    // "no", a blank and an empty cell are saved as inactive.
    const std::pair<const char*, bool> cells[] = {{"si", true}, {"S", true}, {"no", false}, {" ", false}, {"", false}};
    int row = 10;
    for (const auto& [text, active] : cells) {
        users->SetCells(2, row, QStringLiteral("U%1").arg(row));
        users->SetCells(4, row++, QString::fromLatin1(text));
    }
    // Clearing the user name of slot 1 empties that slot's password in the saved file.
    users->SetCells(2, 1, QString()); // MARIO leaves: his slot forgets the password
    ClickOk(window);
    LoadUserAccounts();
    row = 10;
    for (const auto& [text, active] : cells)
        EXPECT_EQ(UserAccounts.Slots[row++].Active, active) << text;
    EXPECT_TRUE(UserAccounts.Slots[1].Password.isEmpty());
    // ANNA's password of an older file is now a hash that still accepts her.
    EXPECT_TRUE(IsPasswordHash(UserAccounts.Slots[4].Password));
    EXPECT_TRUE(PasswordMatches(UserAccounts.Slots[4].Password, QStringLiteral("VECCHIA")));
    // The scrambled plain form of the old password is gone from the file too.
    EXPECT_FALSE(ReadWholeFile(UsersFile()).contains(ToCp1252(ScrambleUserFileLine(QStringLiteral("VECCHIA")))));
}

TEST_F(AccessControlTest, AdministratorPasswordChange)
{
    // Each case restores the fixture's file first. The change is checked when the test leaves tab
    // 1 for tab 0, and any message appears then.
    struct Case
    {
        const char* oldPassword;
        const char* first;
        const char* second;
        const char* message; // when leaving the tab
        const char* valid;   // the administrator password after OK
    } cases[] = {
        {"SBAGLIATA", "NUOVA", "NUOVA", "Errore: Password non riconosciuta", "TORV PAL"},
        {"TORV PAL", "NUOVA", "NUOVE", "Errore: Le nuove password non coincidono", "TORV PAL"},
        {"TORV PAL", "  ", "  ", "Errore: La nuova password non può essere vuota", "TORV PAL"},
        {" TORV PAL", " NUOVA ", " NUOVA ", nullptr, "NUOVA"},
    };
    // Blanks around the old and new passwords do not count: the last case is accepted and saves
    // NUOVA. A new password of blanks only is refused. A refused change keeps the old
    // administrator password, but OK still saves the grid edit in slot 3.
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteWholeFile(UsersFile(), fileBefore));
        LoadUserAccounts();
        DialogHook::ClearMessages();
        TFormDatiPassword window;
        window.StringGridUtente()->SetCells(1, 3, QStringLiteral("Altro"));
        auto* pages = Find<QTabWidget>(window, "PageControl1");
        pages->setCurrentIndex(1);
        // Ticking CheckBoxPassword reveals the old-password field.
        Find<QCheckBox>(window, "CheckBoxPassword")->setChecked(true);
        EXPECT_FALSE(Find<QLineEdit>(window, "EditVecchiaPassword")->isHidden());
        Find<QLineEdit>(window, "EditVecchiaPassword")->setText(QString::fromUtf8(c.oldPassword));
        Find<QLineEdit>(window, "EditNuovaPassword1")->setText(QString::fromUtf8(c.first));
        Find<QLineEdit>(window, "EditNuovaPassword2")->setText(QString::fromUtf8(c.second));
        pages->setCurrentIndex(0);
        EXPECT_EQ(DialogHook::MessageTexts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
            << c.first;
        ClickOk(window);
        LoadUserAccounts();
        EXPECT_TRUE(IsAdminPassword(QString::fromUtf8(c.valid))) << c.first;
        EXPECT_EQ(UserAccounts.Slots[3].FullName, QStringLiteral("Altro")); // the other changes are saved
        EXPECT_TRUE(IsPasswordHash(UserAccounts.AdministratorPassword));
    }
}

TEST_F(AccessControlTest, CancelLeavesTheFileAndTheTableAlone)
{
    // Cancel after editing the grid and the access mode rewrites nothing and leaves UserAccounts
    // as loaded.
    TFormDatiPassword window;
    window.StringGridUtente()->SetCells(2, 1, QStringLiteral("ALTRO"));
    Find<QRadioButton>(window, "RadioAccessoControllato")->setChecked(true);
    Find<QPushButton>(window, "Annulla")->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(ReadWholeFile(UsersFile()), fileBefore);
    EXPECT_EQ(UserAccounts.Slots[1].UserName, QStringLiteral("MARIO"));
    EXPECT_FALSE(UserAccounts.AccessControlOn);
}

TEST_F(AccessControlTest, AccessModeIsSavedWithItsCopy)
{
    // OK saves the chosen access mode to the file and mirrors it in AccessControlOnCopy; a new
    // window reads the saved mode back.
    TFormDatiPassword window;
    Find<QRadioButton>(window, "RadioAccessoControllato")->setChecked(true);
    ClickOk(window);
    EXPECT_TRUE(AccessControlOnCopy);
    LoadUserAccounts();
    EXPECT_TRUE(UserAccounts.AccessControlOn);

    TFormDatiPassword second;
    EXPECT_TRUE(Find<QRadioButton>(second, "RadioAccessoControllato")->isChecked());
    Find<QRadioButton>(second, "RadioAccessoLibero")->setChecked(true);
    ClickOk(second);
    EXPECT_FALSE(AccessControlOnCopy);
}

TEST_F(AccessControlTest, FailedSaveIsReportedAndTheWindowStays)
{
    TFormDatiPassword window;
    window.StringGridUtente()->SetCells(2, 1, QStringLiteral("ALTRO"));
    // The save fails after 50 bytes. The window reports one error, stays open, and leaves both the
    // file and UserAccounts unchanged, so a second OK after clearing the failure succeeds.
    SetAtomicSaveFailureAfterBytes(50);
    ClickOk(window);
    EXPECT_NE(window.result(), QDialog::Accepted);
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages()[0].kind, QStringLiteral("error"));
    EXPECT_EQ(ReadWholeFile(UsersFile()), fileBefore);
    EXPECT_EQ(UserAccounts.Slots[1].UserName, QStringLiteral("MARIO"));
    SetAtomicSaveFailureAfterBytes(-1);
    ClickOk(window);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(AccessControlTest, LiberiAlternatesForTheWholeRun)
{
    TFormDatiPassword window;
    // The caption starts as Liberi in every new window. Whether a click frees or blocks all six
    // rights of the selected user depends on state that lasts across windows, so the test reads
    // the first outcome instead of assuming it.
    auto* toggle = Find<QPushButton>(window, "BitBtn3");
    EXPECT_EQ(toggle->text(), QStringLiteral("Liberi"));
    toggle->click();
    const bool freed = toggle->text() == QStringLiteral("Tutti Bloccati");
    // A click that frees sets the caption to Tutti Bloccati, and one that blocks sets Tutti
    // Liberi. The user's rights string and the radio button follow.
    auto check = [&](bool frees) {
        EXPECT_EQ(toggle->text(), frees ? QStringLiteral("Tutti Bloccati") : QStringLiteral("Tutti Liberi"));
        EXPECT_EQ(RightsColumn(window.StringGridStato()),
                  QStringList(6, frees ? QStringLiteral("Libero") : QStringLiteral("Bloccato")));
        EXPECT_TRUE(Find<QRadioButton>(window, frees ? "RadioStato0" : "RadioStato2")->isChecked());
        EXPECT_EQ(window.StringGridUtente()->Cells(5, 1), frees ? QStringLiteral("LLLLLL") : QStringLiteral("BBBBBB"));
    };
    check(freed);
    toggle->click();
    check(!freed);

    // The next window's first click does the opposite of the previous window's last click.
    TFormDatiPassword next; // the caption starts again, the alternation goes on
    auto* nextToggle = Find<QPushButton>(next, "BitBtn3");
    EXPECT_EQ(nextToggle->text(), QStringLiteral("Liberi"));
    nextToggle->click();
    EXPECT_EQ(nextToggle->text(), freed ? QStringLiteral("Tutti Bloccati") : QStringLiteral("Tutti Liberi"));
}

TEST_F(AccessControlTest, AccessLogViewAndDeletion)
{
    AppendAccessLog(QStringLiteral("Inizio: MARIO"));
    const QString log = programFolder.FilePath(AccessLogFileName);
    ASSERT_TRUE(QFile::exists(log));
    TFormDatiPassword window;
    // Viewing the log raises a message captioned File Accessi.
    Find<QPushButton>(window, "ButtonVisualizzaAccessi")->click();
    ASSERT_FALSE(DialogHook::Messages().isEmpty());
    EXPECT_EQ(DialogHook::Messages().last().caption, QStringLiteral("File Accessi"));

    Find<QCheckBox>(window, "CheckBoxCancellaAccessi")->setChecked(true);
    EXPECT_FALSE(Find<QPushButton>(window, "ButtonCancellaAccessi")->isHidden());
    DialogHook::ClearMessages();
    // Deletion asks for confirmation: answer 2 keeps the file, answer 1 deletes it.
    DialogHook::QueueAnswer(2);
    Find<QPushButton>(window, "ButtonCancellaAccessi")->click();
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Confermi cancellazione archivio Accessi"});
    EXPECT_TRUE(QFile::exists(log));
    DialogHook::QueueAnswer(1);
    Find<QPushButton>(window, "ButtonCancellaAccessi")->click();
    EXPECT_FALSE(QFile::exists(log));
}

} // namespace
