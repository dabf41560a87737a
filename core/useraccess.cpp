/*
 * Keeps the program's user table in memory, reads and writes it as a scrambled text file, and
 * answers login and per-module permission questions from it. LoadUserAccounts fills UserAccounts
 * with five lines per slot, then the administrator password and the access-control flag.
 * SaveUserAccounts hashes every password before writing the same layout, and adopts the hashes
 * only once the file is saved. Passwords become libsodium argon2id strings through HashPassword,
 * while PasswordMatches still accepts plain text read from older files. LoginUser, ReenterPassword
 * and CheckModuleAccess work from CurrentUserName and the rights string of its slot, and logins
 * are appended to the access log.
 */
#include "core/useraccess.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/logindialog.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/waitwindow.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTime>
#include <sodium.h>

// The table every function here reads; slots are numbered from 1, and slot 0 is only ever reset,
// never loaded or saved.
UserAccountTable UserAccounts;

namespace {

// How booleans are stored in the users file; a line that is not exactly FlagTrue reads as false.
const QString FlagTrue = QStringLiteral("Si Bool");
const QString FlagFalse = QStringLiteral("No Bool");
const QByteArray UsersFileKey = QByteArrayLiteral("3902815067734");
const QString BuiltInAdministratorPassword = QStringLiteral("TORV PAL");

// Set through UseFastPasswordHashingForTests; switches HashPassword to libsodium's minimum cost.
bool fastHashing = false;

bool SodiumReady()
{
    // sodium_init runs only on the first call; if it fails, hashing and verifying fail for the
    // rest of the run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A hash string read from a damaged or hostile file must not make a login take gigabytes or
// minutes: verify only hashes whose cost stays within what this program itself writes.
bool HashCostIsSane(const QString& stored)
{
    // The three captures are memory in KiB, passes and lanes; the digit limits keep toLongLong
    // from overflowing. For example "m=65536,t=2,p=1" passes, while any m above 1048576 (1 GiB) is
    // refused.
    static const QRegularExpression costs(
        QStringLiteral("^\\$argon2id\\$v=\\d+\\$m=(\\d{1,9}),t=(\\d{1,4}),p=(\\d{1,3})\\$"));
    const QRegularExpressionMatch match = costs.match(stored);
    if (!match.hasMatch())
        return false;
    const long long memoryKiB = match.captured(1).toLongLong();
    const long long passes = match.captured(2).toLongLong();
    const long long lanes = match.captured(3).toLongLong();
    return memoryKiB <= 1024LL * 1024 && passes <= 16 && lanes <= 16;
}

QString UserFilePath(const QString& name)
{
    return ResolveCaseInsensitive(NativePath(ProgramFilePath(name)));
}

QString FlagLine(bool flag)
{
    return flag ? FlagTrue : FlagFalse;
}

// The line that stores a password: a hash, never the text. A free slot without a password
// keeps an empty line, as older files had.
bool StoredPasswordLine(const QString& stored, bool slotInUse, QString& line)
{
    // An existing hash is kept as it is, so saving again does not hash it a second time. An empty
    // password on a used slot is hashed like any other text. False only when hashing fails.
    if (IsPasswordHash(stored)) {
        line = stored;
        return true;
    }
    if (!slotInUse && stored.isEmpty()) {
        line.clear();
        return true;
    }
    line = HashPassword(stored);
    return !line.isEmpty();
}

int SlotOfUser(const QString& userName)
{
    // Exact, case-sensitive comparison over slots 1..UserSlotCount; with duplicate names the
    // lowest slot wins, and 0 means no slot.
    for (int k = 1; k <= UserSlotCount; ++k)
        if (UserAccounts.Slots[k].UserName == userName)
            return k;
    return 0;
}

} // namespace

void UseFastPasswordHashingForTests(bool fast)
{
    fastHashing = fast;
}

QString HashPassword(const QString& password)
{
    if (!SodiumReady())
        return QString();
    // The password is trimmed and upper-cased before hashing.
    const QByteArray text = TrimUpperCase(password).toUtf8();
    // crypto_pwhash_STRBYTES holds the NUL-terminated encoded string, which carries the salt and
    // the cost parameters that verification needs.
    char out[crypto_pwhash_STRBYTES];
    // The fast setting uses libsodium's minimum passes and 64 KiB of memory; otherwise its
    // interactive limits.
    const unsigned long long ops = fastHashing ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memory = fastHashing ? size_t(64 * 1024) : size_t(crypto_pwhash_MEMLIMIT_INTERACTIVE);
    if (crypto_pwhash_str(out, text.constData(), static_cast<unsigned long long>(text.size()), ops, memory) != 0)
        return QString();
    // The encoded string is ASCII, so Latin-1 keeps it unchanged; an empty result tells callers
    // that hashing failed.
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

bool PasswordMatches(const QString& stored, const QString& password)
{
    if (!IsPasswordHash(stored))
        return password == stored; // a password of an older file, kept until the next save
    // A hash whose cost is out of range fails even for the right password.
    if (!SodiumReady() || !HashCostIsSane(stored))
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray text = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), text.constData(), static_cast<unsigned long long>(text.size())) ==
           0;
}

bool SetUserPassword(UserAccount& account, const QString& password)
{
    // The account is changed only when hashing succeeds; on failure it keeps its old password and
    // false is returned.
    const QString hash = HashPassword(password);
    if (hash.isEmpty())
        return false;
    account.Password = hash;
    return true;
}

bool SetAdministratorPassword(const QString& password)
{
    const QString hash = HashPassword(password);
    if (hash.isEmpty())
        return false;
    UserAccounts.AdministratorPassword = hash;
    return true;
}

QString DefaultAdministratorPassword()
{
    TextFileReader reader;
    // The file's first line counts: a hash is used as is, any other non-blank text is trimmed and
    // upper-cased, and a missing file or blank line falls back to the built-in value.
    if (reader.Open(UserFilePath(AdministratorPasswordFileName))) {
        const QString line = reader.ReadLine();
        if (IsPasswordHash(line))
            return line;
        if (IsNotBlank(line))
            return TrimUpperCase(line);
    }
    return BuiltInAdministratorPassword;
}

QString ScrambleUserFileLine(const QString& text)
{
    // Works on the bytes of the 8-bit code page, as the file holds them.
    QByteArray bytes = ToCp1252(text);
    // Each byte is XORed with the key byte at the same position modulo the key's length, but a
    // result below 32 leaves that byte unchanged. The same function both reads and writes: a byte
    // changed once returns to itself when changed again, and a byte left alone stays alone again.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char mixed =
            static_cast<unsigned char>(bytes[i]) ^ static_cast<unsigned char>(UsersFileKey[i % UsersFileKey.size()]);
        if (mixed >= 32)
            bytes[i] = static_cast<char>(mixed);
    }
    return FromCp1252(bytes);
}

QString ModuleCaption(ProgramModule module)
{
    // Any value without a case gives an empty caption.
    switch (module) {
    case ModulePriceList:
        return QStringLiteral("Elenco Prezzi");
    case ModuleBillOfQuantities:
        return QStringLiteral("Computo Metrico");
    case ModuleWorksAccounting:
        return QStringLiteral("Contabilità Lavori");
    case ModuleAttachments:
        return QStringLiteral("Allegati");
    case ModuleSiteCosts:
        return QStringLiteral("Costi Cantiere");
    case ModuleUtilities:
        return QStringLiteral("Utilità");
    default:
        return QString();
    }
}

QString RightCaption(const QString& text)
{
    // Appending a space makes an empty text read as a space instead of failing at at(0); a letter
    // other than the three known ones reads as "Bloccato".
    const QChar letter = (UpperCaseAscii(text) + QLatin1Char(' ')).at(0);
    if (letter == RightFree)
        return QStringLiteral("Libero");
    if (letter == RightProtected)
        return QStringLiteral("Protetto");
    if (letter == RightReadOnly)
        return QStringLiteral("No modifica");
    return QStringLiteral("Bloccato");
}

void LoadUserAccounts()
{
    // Reset first, so a missing or unreadable file leaves empty slots, the default administrator
    // password and access control off.
    for (UserAccount& slot : UserAccounts.Slots)
        slot = UserAccount();
    UserAccounts.AdministratorPassword = DefaultAdministratorPassword();
    UserAccounts.AccessControlOn = false;

    TextFileReader reader;
    if (!reader.Open(UserFilePath(UsersFileName)))
        return;
    auto next = [&reader] { return ScrambleUserFileLine(reader.ReadLine()); };
    // Per slot, in this order: rights, full name, user name, password, active flag.
    for (int k = 1; k <= UserSlotCount; ++k) {
        UserAccount& slot = UserAccounts.Slots[k];
        slot.Rights = next();
        slot.FullName = next();
        slot.UserName = next();
        slot.Password = next();
        slot.Active = next() == FlagTrue;
    }
    // A file cut short must not leave the administrator without a password: keep the setting's.
    const QString administrator = next();
    if (IsNotBlank(administrator))
        UserAccounts.AdministratorPassword = administrator;
    UserAccounts.AccessControlOn = next() == FlagTrue;
}

bool SaveUserAccounts(QString* error)
{
    // Hash first, so that a failure leaves both the file and the table as they were.
    std::array<QString, UserSlotCount + 1> passwordLines;
    for (int k = 1; k <= UserSlotCount; ++k) {
        const UserAccount& slot = UserAccounts.Slots[k];
        // A slot with a blank user name counts as free, and only a free slot may keep an empty
        // password line.
        if (!StoredPasswordLine(slot.Password, IsNotBlank(slot.UserName), passwordLines[k])) {
            if (error)
                *error = QStringLiteral("Calcolo della password non riuscito");
            return false;
        }
    }
    QString administratorLine;
    // The administrator always counts as in use, so an empty administrator password is hashed too.
    if (!StoredPasswordLine(UserAccounts.AdministratorPassword, true, administratorLine)) {
        if (error)
            *error = QStringLiteral("Calcolo della password non riuscito");
        return false;
    }

    TextFileWriter writer;
    auto put = [&writer](const QString& line) { writer.WriteLine(ScrambleUserFileLine(line)); };
    for (int k = 1; k <= UserSlotCount; ++k) {
        const UserAccount& slot = UserAccounts.Slots[k];
        put(slot.Rights);
        put(slot.FullName);
        put(slot.UserName);
        put(passwordLines[k]);
        put(FlagLine(slot.Active));
    }
    put(administratorLine);
    put(FlagLine(UserAccounts.AccessControlOn));
    // On a failed save the table keeps its old password values.
    if (!writer.Save(UserFilePath(UsersFileName), error))
        return false;
    // Plain passwords read from older files are replaced in memory by the hashes just written.
    for (int k = 1; k <= UserSlotCount; ++k)
        UserAccounts.Slots[k].Password = passwordLines[k];
    UserAccounts.AdministratorPassword = administratorLine;
    return true;
}

bool IsAdminPassword(const QString& text)
{
    return PasswordMatches(UserAccounts.AdministratorPassword, text);
}

bool IsAccessControlActive()
{
    // Either the file's flag or AccessControlOnCopy turns control on.
    return UserAccounts.AccessControlOn || AccessControlOnCopy;
}

bool CheckCredentials(const QString& userName, const QString& password, bool showMessage)
{
    // The code indexes texts: 1 for a blank or unknown name, 2 for a wrong password, 3 for an
    // inactive account. The administrator's name is checked before the slots, so a slot with that
    // name is never used for it.
    int code = 0;
    if (IsBlank(userName)) {
        code = 1;
    } else if (userName == AdministratorUserName) {
        if (!IsAdminPassword(password))
            code = 2;
    } else {
        const int k = SlotOfUser(userName);
        if (k == 0) {
            code = 1;
        } else {
            const UserAccount& slot = UserAccounts.Slots[k];
            if (!slot.Active)
                code = 3;
            else if (!PasswordMatches(slot.Password, password))
                code = 2;
        }
    }
    if (code != 0 && showMessage) {
        static const char* const texts[] = {"", "Nome inesistente", "Password non corretta", "Utente non autorizzato"};
        ReportError(QString::fromUtf8(texts[code]));
    }
    return code == 0;
}

bool LoginUser(bool pause)
{
    LoadUserAccounts();
    // With pause set the user is asked even when access control is off. The table is reloaded on
    // every call.
    if (!IsAccessControlActive() && !pause)
        return true;
    CloseWaitWindow();
    QString userName = CurrentUserName;
    // Up to five attempts; cancelling returns false at once, and each failure is logged with the
    // name typed.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QString password;
        if (!AskCredentials(userName, password))
            return false;
        if (CheckCredentials(userName, password, true)) {
            CurrentUserName = userName;
            AppendAccessLog((pause ? QStringLiteral("Pausa: ") : QStringLiteral("Inizio: ")) + userName);
            return true;
        }
        AppendAccessLog(QStringLiteral("ERRORE: ") + userName);
    }
    return false;
}

QString GetUserRights(const QString& userName)
{
    // 78 spaces, so a module position up to 78 always finds a character; unknown and blank users
    // get only spaces.
    const QString padding(78, QLatin1Char(' '));
    if (IsBlank(userName))
        return padding;
    const int k = SlotOfUser(userName);
    return k == 0 ? padding : UserAccounts.Slots[k].Rights + padding;
}

bool ReenterPassword()
{
    if (!IsAccessControlActive())
        return true;
    const QString current = CurrentUserName;
    QString userName = current;
    // Repeats until the right credentials or a cancel. A name other than the current user's or the
    // administrator's is refused without a message, because CheckCredentials is not reached.
    for (;;) {
        QString password;
        if (!AskCredentials(userName, password))
            return false;
        if ((userName == current || userName == AdministratorUserName) && CheckCredentials(userName, password, true))
            return true;
    }
}

bool RequireAdministrator()
{
    QString userName = AdministratorUserName;
    QString password;
    // The check runs silently, so only the one generic message appears on failure.
    const bool granted = AskCredentials(userName, password) && userName == AdministratorUserName &&
                         CheckCredentials(userName, password, false);
    if (!granted)
        ReportError(QStringLiteral("Accesso consentito al solo Amministratore"));
    return granted;
}

namespace {

QChar CurrentModuleRight(ProgramModule module)
{
    const QString rights = GetUserRights(CurrentUserName);
    // The module's value is a 1-based position in the rights string: module 3 reads the third
    // character. Out of range gives a space.
    return module >= 1 && module <= rights.size() ? UpperCaseAscii(rights.mid(module - 1, 1)).at(0) : QChar(u' ');
}

} // namespace

bool ModuleRightAllowsChanges(ProgramModule module)
{
    if (!IsAccessControlActive() || CurrentUserName == AdministratorUserName)
        return true;
    const QChar letter = CurrentModuleRight(module);
    // Unlike CheckModuleAccess, a protected module is allowed here without asking for the
    // password.
    return letter == RightFree || letter == RightProtected;
}

bool CheckModuleAccess(ProgramModule module, bool modifying, bool showMessage)
{
    if (!IsAccessControlActive())
        return true;
    if (CurrentUserName == AdministratorUserName)
        return true;
    const QChar letter = CurrentModuleRight(module);
    bool allowed = false;
    // Protected asks for the password again, read-only allows only viewing, free allows
    // everything, and any other letter, a space included, refuses.
    if (letter == RightProtected)
        allowed = ReenterPassword();
    else if (letter == RightReadOnly)
        allowed = !modifying;
    else if (letter == RightFree)
        allowed = true;
    if (!allowed && showMessage)
        ShowNotice(QStringLiteral("Utente non autorizzato all'utilizzo del modulo \"") + ModuleCaption(module));
    return allowed;
}

void AppendAccessLog(const QString& text)
{
    // The date of the moment of writing: a run that passes midnight logs its end on the new day.
    const QDate today = SystemDate();
    // For example the date text, then "14:05:09 - Inizio: " and the name; written in Windows-1252
    // with CR LF.
    const QString line = ProgramDateText(today) + QLatin1Char(' ') +
                         ProgramTimeOfDay().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" - ") + text;
    QFile file(UserFilePath(AccessLogFileName));
    // If the log cannot be opened, the entry is dropped without a message.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(ToCp1252(line) + "\r\n");
}
