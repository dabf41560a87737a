#pragma once
#include <QString>
#include <array>

// Users, per-module access rights, the login and the access log.

// A module of the program, 1 to 6; any other value has an empty caption.
using ProgramModule = int;
inline constexpr ProgramModule ModulePriceList = 1;
inline constexpr ProgramModule ModuleBillOfQuantities = 2;
inline constexpr ProgramModule ModuleWorksAccounting = 3;
inline constexpr ProgramModule ModuleAttachments = 4;
inline constexpr ProgramModule ModuleSiteCosts = 5;
inline constexpr ProgramModule ModuleUtilities = 6;
inline constexpr int ProgramModuleCount = 6;

// The right letters; any other character, a space or a missing letter blocks.
inline constexpr char16_t RightFree = u'L';
inline constexpr char16_t RightProtected = u'P';
inline constexpr char16_t RightReadOnly = u'N';
inline constexpr char16_t RightBlocked = u'B';

inline constexpr int UserSlotCount = 100;

struct UserAccount
{
    QString Rights;   // letter of module n at position n; may be shorter or empty
    QString FullName; // "Cognome e Nome"
    QString UserName; // trimmed, upper case; empty in a free slot
    // The stored form of the password: an Argon2id hash string, or the clear text of an older
    // users file until the next save turns it into a hash. Set it through SetUserPassword.
    QString Password;
    bool Active = true;
};

struct UserAccountTable
{
    std::array<UserAccount, UserSlotCount + 1> Slots; // slots 1..100; 0 unused
    QString AdministratorPassword;                    // stored form, as for UserAccount::Password
    bool AccessControlOn = false;
};

extern UserAccountTable UserAccounts;

inline const QString AdministratorUserName = QStringLiteral("SUPERVISIONATO");
inline const QString UsersFileName = QStringLiteral("vemoPkey.dat");
inline const QString AccessLogFileName = QStringLiteral("vemoLog.dat");
// First line: the administrator password used while the users file sets none (clear text or an
// Argon2id hash string). Without the file the password is "TORV PAL".
inline const QString AdministratorPasswordFileName = QStringLiteral("vemoAdmin.dat");

// Routines of the users table, the login and the log.
bool LoginUser(bool pause);
bool CheckModuleAccess(ProgramModule module, bool modifying, bool showMessage);
// True when the current user may change data of the module (free, or after re-entering the
// password), without asking anything: windows show their data read-only otherwise.
bool ModuleRightAllowsChanges(ProgramModule module);
void AppendAccessLog(const QString& text);
void LoadUserAccounts();
// True when the file was written; `error` receives the reason otherwise.
bool SaveUserAccounts(QString* error = nullptr);
bool CheckCredentials(const QString& userName, const QString& password, bool showMessage);
bool ReenterPassword();
bool RequireAdministrator();
QString GetUserRights(const QString& userName);
bool IsAdminPassword(const QString& text);
QString ScrambleUserFileLine(const QString& text);
QString ModuleCaption(ProgramModule module);
QString RightCaption(const QString& text);

// True while either the users file or the last-run settings switch access control on.
bool IsAccessControlActive();

// Password storage. The hash covers the trimmed, upper-cased password, as the login compares it.
QString HashPassword(const QString& password); // empty when hashing fails
bool IsPasswordHash(const QString& stored);
bool PasswordMatches(const QString& stored, const QString& password);
// Stores the hash of the trimmed, upper-cased text; false (slot unchanged) when hashing fails.
bool SetUserPassword(UserAccount& account, const QString& password);
bool SetAdministratorPassword(const QString& password);
// The administrator password of the setting file, or "TORV PAL" without one.
QString DefaultAdministratorPassword();

// Tests only: cheaper hashing limits, so that suites with many logins stay fast.
void UseFastPasswordHashingForTests(bool fast);
