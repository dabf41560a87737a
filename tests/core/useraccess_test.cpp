/*
 * Tests the user accounts and the login: the users file, written line by line through
 * ScrambleUserFileLine and CP1252, password hashing, the credential and module-right checks, the
 * login dialog and the access log. Login dialogs are answered from the loginSteps queue: each
 * QueueStep adds one step and two modal drivers, so the message box that may follow a refused
 * login is simply rejected by Drive. Each test gets a new temporary program folder, no logged-in
 * user, fast hashing and accounts loaded from whatever files are there; TearDown puts back
 * full-cost hashing and normal saving. Tests that change the date or the locale restore them
 * themselves.
 */
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/logindialog.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "core/waitwindow.h"
#include "platform/atomicsave.h"
#include "platform/cp1252.h"
#include "platform/dialoghook.h"
#include "support/bytes.h"
#include "support/programfolder.h"
#include "support/qtprint.h"
#include "support/savecuts.h"

#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the user does in the coming login dialogs, in order. Every modal window takes the next
// queued driver: a login dialog plays the next step (none left: "Annulla"), a message box is
// closed. Two drivers per step leave room for the message that may follow a refused login.
std::deque<std::function<void(QDialog*)>> loginSteps;

// Every driver runs this same function: only a login dialog with a step left takes that step, and
// anything else is rejected, which for a login dialog is the same as "Annulla".
void Drive(QDialog* dialog)
{
    if (!qobject_cast<TFormPassWord*>(dialog) || loginSteps.empty()) {
        dialog->reject();
        return;
    }
    // The step is removed from the queue before it runs, so a dialog it opens in turn finds the
    // next step already at the front.
    const auto step = loginSteps.front();
    loginSteps.pop_front();
    step(dialog);
}

void QueueStep(std::function<void(QDialog*)> step)
{
    loginSteps.push_back(std::move(step));
    // The second driver of a step that needed only one stays queued; tests that need an empty
    // queue call DialogHook::Reset and clear loginSteps themselves.
    DialogHook::QueueModalAction(Drive);
    DialogHook::QueueModalAction(Drive);
}

void QueueLogin(const QString& name, const QString& password, bool administratorBox = false)
{
    QueueStep([=](QDialog* dialog) {
        // Ticking the administrator box fills Edit1 with the administrator's name and locks it, so
        // no name is typed in that case.
        if (administratorBox)
            dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
        else
            dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(name);
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(password);
        dialog->accept();
    });
}

void QueueCancelledLogin()
{
    QueueStep([](QDialog* dialog) { dialog->reject(); });
}

class UserAccessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing can be read or written without a valid program folder, so the test stops here.
        ASSERT_TRUE(programFolder_.IsValid());
        loginSteps.clear();
        CurrentUserName.clear();
        AccessControlOnCopy = false;
        // Fast hashing is switched on before the accounts are loaded, so any hash made while
        // loading uses the cheap test limits.
        UseFastPasswordHashingForTests(true);
        LoadUserAccounts();
    }
    void TearDown() override
    {
        UseFastPasswordHashingForTests(false);
        SetAtomicSaveFailureAfterBytes(-1);
    }

    QString Path(const QString& name) const { return programFolder_.FilePath(name); }

    // Writes a users file in the format of older versions: clear passwords.
    void WriteLegacyFile(const QList<UserAccount>& users, const QString& administrator, bool controlOn)
    {
        // The layout: UserSlotCount slots of five lines (rights, full name, user name, password,
        // active flag), then the administrator password and the access-control flag; slots with no
        // user get a default UserAccount, and each line is scrambled, converted to CP1252 and
        // ended with CRLF.
        QByteArray bytes;
        auto put = [&bytes](const QString& line) { bytes += ToCp1252(ScrambleUserFileLine(line)) + "\r\n"; };
        for (int k = 0; k < UserSlotCount; ++k) {
            const UserAccount user = k < users.size() ? users[k] : UserAccount();
            put(user.Rights);
            put(user.FullName);
            put(user.UserName);
            put(user.Password);
            put(user.Active ? "Si Bool" : "No Bool");
        }
        put(administrator);
        put(controlOn ? "Si Bool" : "No Bool");
        ASSERT_TRUE(WriteWholeFile(Path(UsersFileName), bytes));
    }

    QStringList UnscrambledFileLines() const
    {
        QStringList lines;
        // Lines are split at '\n' and a trailing '\r' is dropped; the scramble is its own inverse,
        // so applying it again gives the plain text.
        for (const QByteArray& raw : ReadWholeFile(programFolder_.FilePath(UsersFileName)).split('\n'))
            lines << ScrambleUserFileLine(FromCp1252(raw.endsWith('\r') ? raw.chopped(1) : raw));
        // The final CRLF leaves an empty piece after the last split, which is not a line of the
        // file.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    TemporaryProgramFolder programFolder_;
};

// Every user made here has the full name "Rossi Mario" and is active unless told otherwise.
UserAccount User(const QString& name, const QString& password, const QString& rights, bool active = true)
{
    UserAccount user;
    user.UserName = name;
    user.FullName = QStringLiteral("Rossi Mario");
    user.Password = password;
    user.Rights = rights;
    user.Active = active;
    return user;
}

// Every message except those of kind "modal" is kept, so a test can compare the error texts alone.
QStringList Errors()
{
    QStringList texts;
    for (const auto& message : DialogHook::Messages())
        if (message.kind != QLatin1String("modal"))
            texts << message.text;
    return texts;
}

TEST(ScrambleUserFileLine, ChangesLettersKeepsDigitsAndIsItsOwnInverse)
{
    struct Case
    {
        const char* line;
        const char* scrambled;
    } cases[] = {
        {"0123 456-789,.", "0123 456-789,."}, // every xor falls below 32: unchanged
        {"A", "r"},                           // 0x41 ^ '3' = 0x72
        {"Si Bool", "`P pW^Y"},               // key 3,9,0,2,8,1,5; the space xor "0" stays
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrambleUserFileLine(QString::fromLatin1(c.line)), QString::fromLatin1(c.scrambled)) << c.line;
        EXPECT_EQ(ScrambleUserFileLine(ScrambleUserFileLine(QString::fromLatin1(c.line))), QString::fromLatin1(c.line));
    }
    // The key starts again after 13 characters.
    const QString fourteen = QStringLiteral("AAAAAAAAAAAAAA");
    // Both characters start from the same 'A', so they can only be equal if the key has come round
    // to its first value again at position 13.
    EXPECT_EQ(ScrambleUserFileLine(fourteen).at(13), ScrambleUserFileLine(fourteen).at(0));
    // Accented letters of the code page come back too.
    EXPECT_EQ(ScrambleUserFileLine(ScrambleUserFileLine(QStringLiteral("Perù àè"))), QStringLiteral("Perù àè"));
}

TEST(UserAccessCaptions, ModulesAndRights)
{
    EXPECT_EQ(ModuleCaption(ModulePriceList), QStringLiteral("Elenco Prezzi"));
    EXPECT_EQ(ModuleCaption(ModuleWorksAccounting), QStringLiteral("Contabilità Lavori"));
    EXPECT_EQ(ModuleCaption(ModuleUtilities), QStringLiteral("Utilità"));
    // Numbers outside the known modules, such as 0 and 7, give no caption.
    EXPECT_EQ(ModuleCaption(0), QString());
    EXPECT_EQ(ModuleCaption(7), QString());
    // Only the first letter counts, in either case ("pxx" is "Protetto"); any other letter, a
    // space or an empty string give "Bloccato".
    const std::pair<const char*, const char*> rights[] = {{"L", "Libero"},   {"pxx", "Protetto"}, {"n", "No modifica"},
                                                          {"B", "Bloccato"}, {"X", "Bloccato"},   {" ", "Bloccato"},
                                                          {"", "Bloccato"}};
    for (const auto& [text, caption] : rights)
        EXPECT_EQ(RightCaption(QString::fromLatin1(text)), QString::fromUtf8(caption)) << text;
}

TEST_F(UserAccessTest, NoUsersFileGivesEmptyActiveSlotsAndTheDefaultAdministrator)
{
    EXPECT_FALSE(UserAccounts.AccessControlOn);
    for (int k = 1; k <= UserSlotCount; ++k) {
        EXPECT_TRUE(UserAccounts.Slots[k].Active);
        EXPECT_TRUE(UserAccounts.Slots[k].UserName.isEmpty());
    }
    // The check is exact: a string that is only the first part of the password is refused.
    EXPECT_TRUE(IsAdminPassword(QStringLiteral("TORV PAL")));
    EXPECT_FALSE(IsAdminPassword(QStringLiteral("TORV")));
    EXPECT_TRUE(CheckCredentials(AdministratorUserName, QStringLiteral("TORV PAL"), true));
}

TEST_F(UserAccessTest, AdministratorDefaultComesFromItsSettingFile)
{
    // The setting is trimmed and upper-cased: "  nuova chiave \r\n" becomes "NUOVA CHIAVE", which
    // replaces the built-in password.
    ASSERT_TRUE(WriteWholeFile(Path(AdministratorPasswordFileName), "  nuova chiave \r\n"));
    LoadUserAccounts();
    EXPECT_FALSE(IsAdminPassword(QStringLiteral("TORV PAL")));
    EXPECT_TRUE(IsAdminPassword(QStringLiteral("NUOVA CHIAVE")));

    // The setting may hold a hash instead of the text.
    ASSERT_TRUE(
        WriteWholeFile(Path(AdministratorPasswordFileName), HashPassword(QStringLiteral("Segreto")).toLatin1()));
    LoadUserAccounts();
    EXPECT_TRUE(IsAdminPassword(QStringLiteral("SEGRETO")));
    EXPECT_FALSE(IsAdminPassword(QStringLiteral("TORV PAL")));
}

TEST_F(UserAccessTest, LegacyFileLogsInAndIsRewrittenWithHashesOnly)
{
    // The legacy file keeps passwords in clear; after loading, rights, names, the active flags and
    // the control flag read back as written.
    WriteLegacyFile({User("MARIO", "CIAO MONDO", "LLNPBL"), User("ANNA", "PIPPO", "L", false)}, "VECCHIA", true);
    LoadUserAccounts();
    EXPECT_TRUE(UserAccounts.AccessControlOn);
    EXPECT_EQ(UserAccounts.Slots[1].Rights, QStringLiteral("LLNPBL"));
    EXPECT_EQ(UserAccounts.Slots[1].FullName, QStringLiteral("Rossi Mario"));
    EXPECT_FALSE(UserAccounts.Slots[2].Active);
    EXPECT_TRUE(UserAccounts.Slots[3].Active); // "Si Bool" exactly
    EXPECT_TRUE(CheckCredentials(QStringLiteral("MARIO"), QStringLiteral("CIAO MONDO"), true));
    EXPECT_TRUE(IsAdminPassword(QStringLiteral("VECCHIA")));

    ASSERT_TRUE(SaveUserAccounts());
    const QStringList lines = UnscrambledFileLines();
    ASSERT_EQ(lines.size(), 502);
    EXPECT_TRUE(IsPasswordHash(lines[3]));
    EXPECT_TRUE(IsPasswordHash(lines[8]));
    EXPECT_TRUE(lines[13].isEmpty()); // a free slot without a password
    EXPECT_TRUE(IsPasswordHash(lines[500]));
    EXPECT_EQ(lines[501], QStringLiteral("Si Bool"));
    EXPECT_EQ(lines[2], QStringLiteral("MARIO"));
    EXPECT_EQ(lines[4], QStringLiteral("Si Bool"));
    EXPECT_EQ(lines[9], QStringLiteral("No Bool"));

    const QByteArray raw = ReadWholeFile(Path(UsersFileName));
    // No secret may appear in the file in any form: not in the plain lines, not scrambled and not
    // as raw bytes.
    for (const char* secret : {"CIAO MONDO", "PIPPO", "VECCHIA"}) {
        EXPECT_FALSE(lines.join('\n').contains(QString::fromLatin1(secret))) << secret;
        EXPECT_FALSE(raw.contains(ToCp1252(ScrambleUserFileLine(QString::fromLatin1(secret))))) << secret;
        EXPECT_FALSE(raw.contains(secret)) << secret;
    }

    // After loading the hashed file back, logins and the administrator password still work, and a
    // shorter password is refused.
    LoadUserAccounts();
    EXPECT_TRUE(CheckCredentials(QStringLiteral("MARIO"), QStringLiteral("CIAO MONDO"), true));
    EXPECT_FALSE(CheckCredentials(QStringLiteral("MARIO"), QStringLiteral("CIAO"), false));
    EXPECT_TRUE(IsAdminPassword(QStringLiteral("VECCHIA")));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(UserAccessTest, ShortFileReadsMissingLinesAsEmptyButKeepsTheAdministrator)
{
    QByteArray bytes;
    // Only the rights, the full name and the user name of slot 1 are written; every other line is
    // missing.
    for (const char* line : {"L", "Bianchi", "LUCA"})
        bytes += ToCp1252(ScrambleUserFileLine(QString::fromLatin1(line))) + "\r\n";
    ASSERT_TRUE(WriteWholeFile(Path(UsersFileName), bytes));
    LoadUserAccounts();
    EXPECT_EQ(UserAccounts.Slots[1].UserName, QStringLiteral("LUCA"));
    // The missing flag lines read as empty, so the user is inactive and access control is off; the
    // empty administrator line makes the built-in password apply instead of an empty one.
    EXPECT_FALSE(UserAccounts.Slots[1].Active); // the missing flag line is not "Si Bool"
    EXPECT_FALSE(UserAccounts.AccessControlOn);
    EXPECT_FALSE(IsAdminPassword(QString()));
    EXPECT_TRUE(IsAdminPassword(QStringLiteral("TORV PAL")));
}

TEST_F(UserAccessTest, CheckCredentialsReportsEachRefusal)
{
    // MARIO is active with password UNO; ANNA is inactive with password DUE.
    WriteLegacyFile({User("MARIO", "UNO", "L"), User("ANNA", "DUE", "L", false)}, "", false);
    LoadUserAccounts();
    struct Case
    {
        const char* name;
        const char* password;
        bool accepted;
        const char* message;
    } cases[] = {
        {"", "UNO", false, "Errore: Nome inesistente"},
        {"  ", "UNO", false, "Errore: Nome inesistente"},
        {"GIGI", "UNO", false, "Errore: Nome inesistente"},
        {"MARIO", "DUE", false, "Errore: Password non corretta"},
        {"MARIO", "uno", false, "Errore: Password non corretta"},
        {"ANNA", "XXX", false, "Errore: Utente non autorizzato"},
        {"ANNA", "DUE", false, "Errore: Utente non autorizzato"},
        {"SUPERVISIONATO", "UNO", false, "Errore: Password non corretta"},
        {"SUPERVISIONATO", "TORV PAL", true, nullptr},
        {"MARIO", "UNO", true, nullptr},
    };
    for (const Case& c : cases) {
        DialogHook::ClearMessages();
        EXPECT_EQ(CheckCredentials(QString::fromLatin1(c.name), QString::fromLatin1(c.password), true), c.accepted)
            << c.name << "/" << c.password;
        EXPECT_EQ(Errors(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList()) << c.name;
        DialogHook::ClearMessages();
        // The last argument false runs the same check without showing anything.
        CheckCredentials(QString::fromLatin1(c.name), QString::fromLatin1(c.password), false);
        EXPECT_TRUE(Errors().isEmpty());
    }
}

TEST_F(UserAccessTest, ModuleAccessFollowsTheRightLetters)
{
    // VUOTO has no rights, MISTO has one letter per module 1 to 6, and CORTO covers only modules 1
    // and 2.
    WriteLegacyFile({User("VUOTO", "A", ""), User("MISTO", "B", "lNbXLn"), User("CORTO", "C", "LL")}, "", true);
    LoadUserAccounts();
    // The expected values are fixed: a known user's rights come back with 78 spaces after them,
    // and an unknown or empty name gives 78 spaces.
    EXPECT_EQ(GetUserRights(QStringLiteral("CORTO")), QStringLiteral("LL") + QString(78, QLatin1Char(' ')));
    EXPECT_EQ(GetUserRights(QStringLiteral("NESSUNO")), QString(78, QLatin1Char(' ')));
    EXPECT_EQ(GetUserRights(QString()), QString(78, QLatin1Char(' ')));

    struct Case
    {
        const char* user;
        ProgramModule module;
        bool modifying;
        bool allowed;
    } cases[] = {
        {"VUOTO", 1, true, false},  {"VUOTO", 6, false, false},        {"MISTO", 1, true, true},
        {"MISTO", 2, true, false},  {"MISTO", 2, false, true},         {"MISTO", 3, false, false},
        {"MISTO", 4, false, false}, {"MISTO", 5, true, true},          {"MISTO", 6, false, true},
        {"CORTO", 3, false, false}, {"SUPERVISIONATO", 4, true, true}, {"NESSUNO", 1, false, false},
    };
    for (const Case& c : cases) {
        CurrentUserName = QString::fromLatin1(c.user);
        DialogHook::ClearMessages();
        EXPECT_EQ(CheckModuleAccess(c.module, c.modifying, true), c.allowed) << c.user << " " << c.module;
        // The refusal names the module by its caption.
        const QStringList expected =
            c.allowed ? QStringList()
                      : QStringList{QStringLiteral("Utente non autorizzato all'utilizzo del modulo \"") +
                                    ModuleCaption(c.module)};
        EXPECT_EQ(Errors(), expected);
        DialogHook::ClearMessages();
        CheckModuleAccess(c.module, c.modifying, false);
        EXPECT_TRUE(Errors().isEmpty());
    }

    // With access control off nobody is checked, whatever the rights.
    UserAccounts.AccessControlOn = false;
    CurrentUserName = QStringLiteral("VUOTO");
    EXPECT_TRUE(CheckModuleAccess(1, true, true));
    AccessControlOnCopy = true; // the copy alone keeps it on
    EXPECT_FALSE(CheckModuleAccess(1, true, false));
}

TEST_F(UserAccessTest, ProtectedModuleAsksThePasswordAgain)
{
    // MARIO's right "P" protects module 1, so using it asks for the login again even though he is
    // already the current user.
    WriteLegacyFile({User("MARIO", "UNO", "P"), User("ANNA", "DUE", "L")}, "", true);
    LoadUserAccounts();
    CurrentUserName = QStringLiteral("MARIO");

    QueueLogin(QStringLiteral("MARIO"), QStringLiteral("UNO"));
    EXPECT_TRUE(CheckModuleAccess(ModulePriceList, true, true));

    // Another user's valid login is ignored and the dialog comes back; the administrator passes.
    QueueLogin(QStringLiteral("ANNA"), QStringLiteral("DUE"));
    QueueLogin(QStringLiteral("MARIO"), QStringLiteral("SBAGLIATA"));
    QueueLogin(QString(), QStringLiteral("TORV PAL"), true);
    DialogHook::ClearMessages();
    EXPECT_TRUE(CheckModuleAccess(ModulePriceList, true, true));
    EXPECT_EQ(Errors(), QStringList{QStringLiteral("Errore: Password non corretta")});
    EXPECT_EQ(CurrentUserName, QStringLiteral("MARIO"));

    // A cancelled login refuses the module with a single notice and writes no access log.
    QueueCancelledLogin();
    DialogHook::ClearMessages();
    EXPECT_FALSE(CheckModuleAccess(ModulePriceList, true, true));
    EXPECT_EQ(Errors().size(), 1);                        // the refusal notice
    EXPECT_FALSE(QFile::exists(Path(AccessLogFileName))); // nothing is logged here
}

TEST_F(UserAccessTest, LoginAtStartAndAfterPause)
{
    // Access control off: no dialog at start, but the pause still asks.
    EXPECT_TRUE(LoginUser(false));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    QueueLogin(QStringLiteral("CHIUNQUE"), QString());
    QueueCancelledLogin();
    EXPECT_FALSE(LoginUser(true));

    // The run started on 15 March and passed midnight: the log takes the date of the moment.
    const int startDay = TodayDay, startMonth = TodayMonth, startYear = TodayYear;
    // The program's day is set to 15 March while the system date is fixed at the 16th, so the log
    // line shows which of the two it takes.
    TodayDay = 15;
    TodayMonth = 3;
    TodayYear = 2013;
    SetFixedSystemDate(QDate(2013, 3, 16));
    WriteLegacyFile({User("MARIO", "UNO", "L")}, "", false);
    // The name and password are given in lower case with spaces; the login dialog test below shows
    // the entered values are trimmed and upper-cased, so they match MARIO and UNO.
    QueueLogin(QStringLiteral("mario "), QStringLiteral(" uno"));
    DialogHook::ClearMessages();
    const bool loggedIn = LoginUser(true);
    SetFixedSystemDate(QDate());
    TodayDay = startDay;
    TodayMonth = startMonth;
    TodayYear = startYear;
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(CurrentUserName, QStringLiteral("MARIO"));

    // The log holds one line per attempt, with the date and the time.
    const QStringList log =
        FromCp1252(ReadWholeFile(Path(AccessLogFileName))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 2);
    const QString today = ProgramDateText(QDate::currentDate());
    // Each log line is the date in the program's format, the time as hh:mm:ss, " - " and the
    // event: "ERRORE: " with the name for a failure, "Pausa: " for a pause login.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(today) +
                                   QStringLiteral(" \\d\\d:\\d\\d:\\d\\d - ERRORE: CHIUNQUE$"))
                    .match(log[0])
                    .hasMatch())
        << log[0].toStdString();
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("16/03/2013 "))) << log[1].toStdString();
    EXPECT_TRUE(log[1].endsWith(QStringLiteral(" - Pausa: MARIO")));
}

TEST_F(UserAccessTest, LogDatesFollowTheProgramNotTheLocale)
{
    SetFixedSystemDate(QDate(2013, 3, 6));
    // Whatever the locale and the date order found for it, the log date stays day/month/year with
    // two-digit day and month.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Swedish),
                                  QLocale(QLocale::Italian, QLocale::Italy)}) {
        SetDateLocale(locale);
        DetectDateOrder();
        AppendAccessLog(QStringLiteral("Inizio: MARIO"));
    }
    SetFixedSystemDate(QDate());
    // The system locale and its date order are restored, so later tests read dates as before.
    SetDateLocale(QLocale::system());
    DetectDateOrder();
    const QStringList log =
        FromCp1252(ReadWholeFile(Path(AccessLogFileName))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 3);
    for (const QString& line : log)
        EXPECT_TRUE(line.startsWith(QStringLiteral("06/03/2013 "))) << line.toStdString();
}

TEST_F(UserAccessTest, FiveFailuresEndTheLoginAndNoPasswordReachesTheLog)
{
    WriteLegacyFile({User("MARIO", "UNO", "L")}, "", true);
    CurrentUserName = QStringLiteral("MARIO");
    // Five wrong passwords end the login with false; the sixth step, with the right password, is
    // left in the queue unused.
    for (int i = 0; i < 5; ++i)
        QueueLogin(QStringLiteral("MARIO"), QStringLiteral("SEGRETA%1").arg(i));
    QueueLogin(QStringLiteral("MARIO"), QStringLiteral("UNO")); // never asked
    EXPECT_FALSE(LoginUser(false));
    const QByteArray log = ReadWholeFile(Path(AccessLogFileName));
    // Each failure logs only "ERRORE: " and the name, so none of the passwords tried reaches the
    // file.
    EXPECT_EQ(log.count("ERRORE: MARIO\r\n"), 5);
    EXPECT_FALSE(log.contains("SEGRETA"));
    EXPECT_FALSE(log.contains("UNO"));

    // The leftover step and driver of the first part are cleared, so the next login starts on its
    // own queue.
    DialogHook::Reset();
    loginSteps.clear();
    // One failure and then the right password succeed, and the last log line records the start
    // login.
    QueueLogin(QStringLiteral("MARIO"), QStringLiteral("SEGRETA"));
    QueueLogin(QStringLiteral("MARIO"), QStringLiteral("UNO"));
    EXPECT_TRUE(LoginUser(false));
    EXPECT_TRUE(ReadWholeFile(Path(AccessLogFileName)).endsWith(" - Inizio: MARIO\r\n"));
    EXPECT_FALSE(ReadWholeFile(Path(AccessLogFileName)).contains("UNO\r\n"));

    QueueCancelledLogin();
    EXPECT_FALSE(LoginUser(false));
}

TEST_F(UserAccessTest, AccessControlCopyAloneAsksForTheLogin)
{
    // The copy of the access-control flag alone makes the start login ask, even though the users
    // file leaves control off.
    AccessControlOnCopy = true;
    QueueLogin(QString(), QStringLiteral("TORV PAL"), true);
    EXPECT_TRUE(LoginUser(false));
    EXPECT_EQ(CurrentUserName, AdministratorUserName);
}

TEST_F(UserAccessTest, RequireAdministratorAcceptsOnlyTheAdministrator)
{
    // RequireAdministrator opens the dialog with the box already ticked and the name locked.
    QueueStep([](QDialog* dialog) { // the box is ticked: the name is locked
        EXPECT_TRUE(dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
        EXPECT_FALSE(dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->isEnabled());
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("TORV PAL"));
        dialog->accept();
    });
    EXPECT_TRUE(RequireAdministrator());
    EXPECT_TRUE(Errors().isEmpty());

    const char* const refused = "Errore: Accesso consentito al solo Amministratore";
    // Unticking the box and typing another name refuses the login even with the administrator's
    // password.
    QueueStep([](QDialog* dialog) {
        dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("MARIO"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("TORV PAL"));
        dialog->accept();
    });
    EXPECT_FALSE(RequireAdministrator());
    EXPECT_EQ(Errors(), QStringList{QString::fromLatin1(refused)});

    DialogHook::ClearMessages();
    // A wrong administrator password gives only the administrator notice, with no password error
    // before it.
    QueueLogin(QString(), QStringLiteral("TORV"), true);
    EXPECT_FALSE(RequireAdministrator());
    EXPECT_EQ(Errors(), QStringList{QString::fromLatin1(refused)}); // no "Password non corretta" first

    DialogHook::ClearMessages();
    // A cancelled dialog also ends with the administrator notice.
    QueueCancelledLogin();
    EXPECT_FALSE(RequireAdministrator());
    EXPECT_EQ(Errors(), QStringList{QString::fromLatin1(refused)});
}

TEST_F(UserAccessTest, LoginDialogUpperCasesAndLocksTheAdministratorName)
{
    // The dialog starts with MARIO as name, an echo-free password field and the box unticked.
    TFormPassWord dialog(QStringLiteral("MARIO"));
    auto* edit1 = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    auto* edit2 = dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"));
    auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    ASSERT_TRUE(edit1 && edit2 && box);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Controllo"));
    EXPECT_EQ(edit2->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(edit1->isEnabled());

    // Ticking the box puts the administrator's name in Edit1 and locks it; unticking brings back
    // the name that was there before.
    box->setChecked(true);
    EXPECT_EQ(edit1->text(), AdministratorUserName);
    EXPECT_FALSE(edit1->isEnabled());
    box->setChecked(false);
    EXPECT_EQ(edit1->text(), QStringLiteral("MARIO"));
    EXPECT_TRUE(edit1->isEnabled());

    edit2->setFocus();
    // The password is upper-cased while typed; the name is trimmed and upper-cased when read back.
    QTest::keyClicks(edit2, QStringLiteral("ab 1"));
    EXPECT_EQ(edit2->text(), QStringLiteral("AB 1"));
    edit1->clear();
    QTest::keyClicks(edit1, QStringLiteral("  gigi "));
    EXPECT_EQ(dialog.EnteredUserName(), QStringLiteral("GIGI"));
    EXPECT_EQ(dialog.EnteredPassword(), QStringLiteral("AB 1"));

    // Opened with the administrator's name, the dialog starts with the box ticked.
    TFormPassWord administrator(AdministratorUserName);
    EXPECT_TRUE(administrator.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());

    QString name = QStringLiteral("MARIO");
    QString password = QStringLiteral("x");
    QueueCancelledLogin();
    // A cancelled AskCredentials keeps the name it was given but empties the password.
    EXPECT_FALSE(AskCredentials(name, password));
    EXPECT_EQ(name, QStringLiteral("MARIO"));
    EXPECT_TRUE(password.isEmpty());
}

TEST_F(UserAccessTest, HashesUseInteractiveLimitsAndRefuseAbsurdCosts)
{
    // One hash with the real limits; the checks around it use the cheap test limits.
    UseFastPasswordHashingForTests(false);
    // The real limits show in the hash header: argon2id with m=65536, t=2 and p=1.
    const QString real = HashPassword(QStringLiteral("TORV PAL"));
    UseFastPasswordHashingForTests(true);
    EXPECT_TRUE(real.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << real.toStdString();

    // HashPassword trims and upper-cases its input, while PasswordMatches compares the text as
    // given: the lower-case form is refused.
    const QString hash = HashPassword(QStringLiteral(" torv pal "));
    EXPECT_TRUE(PasswordMatches(hash, QStringLiteral("TORV PAL")));
    EXPECT_FALSE(PasswordMatches(hash, QStringLiteral("torv pal")));
    // Two hashes of the same password differ, because each one gets its own salt.
    EXPECT_NE(HashPassword(QStringLiteral("TORV PAL")), hash); // salted

    // A hash from a damaged file asking for 4 GiB is refused, not computed.
    QString greedy = real;
    // m is given in KiB, so 4194304 asks for 4 GiB; such a hash, like a malformed one, is refused
    // without being computed.
    greedy.replace(QStringLiteral("m=65536"), QStringLiteral("m=4194304"));
    EXPECT_FALSE(PasswordMatches(greedy, QStringLiteral("TORV PAL")));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("$argon2id$garbage"), QStringLiteral("TORV PAL")));
}

TEST_F(UserAccessTest, SavesCutAfterEveryByteKeepTheOldFile)
{
    WriteLegacyFile({User("MARIO", "UNO", "L")}, "", false);
    LoadUserAccounts();
    // The first save hashes the legacy password, so every cut save below starts from a file that
    // already holds hashes.
    ASSERT_TRUE(SaveUserAccounts(nullptr)); // the legacy password is hashed once here
    const QByteArray old = ReadWholeFile(Path(UsersFileName));
    UserAccounts.Slots[1].FullName = QStringLiteral("Altro");
    // After the save is cut at each byte in turn, the file must still load and accept MARIO's
    // password.
    CutFileSaveAtEveryByte(Path(UsersFileName), QString(), old, QByteArray(), [] { return SaveUserAccounts(nullptr); });
    LoadUserAccounts();
    EXPECT_TRUE(CheckCredentials(QStringLiteral("MARIO"), QStringLiteral("UNO"), false));
}

TEST_F(UserAccessTest, FailedSaveKeepsTheOldFile)
{
    WriteLegacyFile({User("MARIO", "UNO", "L")}, "", false);
    const QByteArray before = ReadWholeFile(Path(UsersFileName));
    LoadUserAccounts();
    UserAccounts.Slots[1].FullName = QStringLiteral("Altro");
    // With the write failing after 100 bytes the save returns false with an error text and the
    // file stays byte for byte as before; the accounts held in memory still accept MARIO.
    SetAtomicSaveFailureAfterBytes(100);
    QString error;
    EXPECT_FALSE(SaveUserAccounts(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadWholeFile(Path(UsersFileName)), before);
    EXPECT_TRUE(CheckCredentials(QStringLiteral("MARIO"), QStringLiteral("UNO"), false));
}

} // namespace
