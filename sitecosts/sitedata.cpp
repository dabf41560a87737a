/*
 * Names, reads and writes a building site's files, and keeps the program's current site in
 * CurrentSiteDocument. A read resolves the path whatever its letter case, then a Parse…Lines
 * routine pulls records through CheckedLineReader, which stops at the first bad number and gives
 * its line in SiteFileRead; the Load… routines report that and store the records in a
 * SiteDocument. Writing turns records back into lines in the same real format and saves through
 * the atomic-save helpers. A month's sheet, the header and the year balances are saved as one
 * change under a manifest, and readers of sheets and balances call CompleteSiteSave first, so a
 * committed but interrupted change is finished before anything is read. The overloads without a
 * SiteDocument work on CurrentSiteDocument.
 */
#include "sitecosts/sitedata.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "documents/standardreal.h"
#include "platform/atomicsave.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "sitecosts/currentsite.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

// The current site's code-list choice is bound by reference to the setting UseDefaultCostCodes, so
// a change to either is a change to both; constinit is possible because that constructor is
// constexpr.
constinit SiteDocument CurrentSiteDocument(UseDefaultCostCodes);
// A second name for the path itself, not a copy: clearing CurrentSite, as ResetSiteCostState does,
// clears CurrentSiteDocument.Path.
constinit QString& CurrentSite = CurrentSiteDocument.Path;
SiteCostState SiteCosts;

// The reference must be bound in the initializer list; it is bound to this object's own bool,
// which the body then seeds from the setting, so later changes to the setting do not reach this
// site.
SiteDocument::SiteDocument() : UseDefaultCodes(ownUseDefaultCodes_)
{
    ownUseDefaultCodes_ = UseDefaultCostCodes;
}

void SiteDocument::CopyFrom(const SiteDocument& other)
{
    Path = other.Path;
    // Assigns through the reference rather than rebinding it: copying into CurrentSiteDocument
    // therefore changes the setting UseDefaultCostCodes.
    UseDefaultCodes = other.UseDefaultCodes;
    CostCodeList = other.CostCodeList;
    PostingList = other.PostingList;
    MonthlyIncome = other.MonthlyIncome;
    MonthlyExpense = other.MonthlyExpense;
    BalancesUnread = other.BalancesUnread;
}

void SiteDocument::Clear()
{
    CostCodeList.clear();
    PostingList.clear();
    MonthlyIncome = {};
    MonthlyExpense = {};
    BalancesUnread = {};
}

bool UnreadBalances::Any() const
{
    // True when any of the 24 values still carries the text it was stored with.
    return std::find(NotRead.begin(), NotRead.end(), true) != NotRead.end();
}

void UnreadBalances::Forget(int month)
{
    // A month outside 1..12 changes nothing.
    if (month < 1 || month > 12)
        return;
    // The month's income sits at month-1 and its expense at month+11: month 3 clears indices 2 and
    // 14.
    for (int i : {month - 1, month + 11}) {
        NotRead[size_t(i)] = false;
        StoredText[size_t(i)].clear();
    }
}

// The month is the index itself, matching the layout where index 0 is unused; forgetting the kept
// text makes the next write store these numbers rather than the old lines.
void SiteBalances::SetMonth(int month, double income, double expense)
{
    Income[size_t(month)] = income;
    Expense[size_t(month)] = expense;
    Unread.Forget(month);
}

void ResetSiteCostState()
{
    // Clear keeps the path, so the path is cleared here through its alias before the run state is
    // reset.
    CurrentSiteDocument.Clear();
    CurrentSite.clear();
    SiteCosts = SiteCostState{};
}

// ---- File names ----

QString MonthFileChar(int month)
{
    // 7 gives "7", 11 gives "B"; anything outside 1..12 gives "0".
    if (month >= 1 && month <= 9)
        return QString::number(month);
    if (month >= 10 && month <= 12)
        return QString(QChar('A' + month - 10));
    return QStringLiteral("0");
}

static QString TwoDigitYear(int year)
{
    // The double modulo keeps the value in 0..99 for negative years too: 2024 gives 24, -5 gives
    // 95.
    return TwoDigitText(((year % 100) + 100) % 100);
}

QString MonthlySheetFileName(const QString& site, int month, int year)
{
    // Site "C:/x/Lotto", month 10, year 2024 gives "C:/x/Lotto.A24".
    return site + QLatin1Char('.') + MonthFileChar(month) + TwoDigitYear(year);
}

QString BalancesFileName(const QString& site, int year)
{
    return site + QStringLiteral(".S") + TwoDigitYear(year);
}

QString SiteHeaderFileName(const QString& site)
{
    return site + QStringLiteral(".csc");
}

QString CostCodesFileName(const QString& site, bool useDefault)
{
    // The program's list lies in the program folder whatever the site; the site matters only for
    // an own list.
    if (useDefault)
        return CombinePath(ProgramFolder(), QStringLiteral("CodCosti.dat"));
    return site + QStringLiteral(".cdc");
}

QString StandardPostingsFileName(const QString& site)
{
    // A blank site gives an empty name rather than a bare ".tab".
    const QString base = SitePathOf(TrimBlanks(site));
    return IsBlank(base) ? QString() : base + QStringLiteral(".tab");
}

QString SitePathOf(const QString& path)
{
    // A dot inside a site's name is part of the name ("Lotto 3.A", "Cantiere.Nord"): only the
    // header's own ending is taken off, so every file of the site shares one base.
    return RemoveOwnExtension(path, QStringLiteral("csc"));
}

QString SiteNameProblem(const QString& site)
{
    // Built before the checks so that every refusal below gives the same message.
    const QString why = QStringLiteral("Nome di cantiere non valido: \"") + site + QStringLiteral("\"");
    if (IsBlank(site))
        return QStringLiteral("Nessun cantiere selezionato");
    // A line break or another control character has no place in a name that the settings keep
    // one a line and that a save's manifest lists one a line.
    if (std::any_of(site.begin(), site.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return why;
    // Backslashes become slashes so a Windows path splits the same way as any other.
    const QString path = QString(site).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype separator = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(separator + 1);
    // The name must be one plain file name; a folder in front of it is taken only when it is a
    // whole path, as the choosers give it, never "../" climbing out of the working folder.
    if (IsBlank(name) || name == QLatin1String(".") || name == QLatin1String(".."))
        return why;
    // "Lotto" alone passes; "sub/Lotto" has a folder but is not absolute, so it is refused.
    if (separator >= 0 && !QFileInfo(path).isAbsolute())
        return why;
    // With no separator, left(-1) gives the whole string, which is the name already checked above.
    for (const QString& part : path.left(separator).split(QLatin1Char('/')))
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return why;
    // Room for the longest file of a site and the temporary name of its save:
    // ".<name>.old.XXXXXX"-style names must still fit in one file name.
    if (QFile::encodeName(name).size() > MaxSiteNameBytes)
        return why + QStringLiteral(" (nome troppo lungo)");
    return QString();
}

bool CheckSiteName(const QString& site)
{
    const QString problem = SiteNameProblem(site);
    if (problem.isEmpty())
        return true;
    ReportError(problem);
    return false;
}

QString SheetClipboardPath()
{
    return ProgramFilePath(QStringLiteral("SchedaPn.tmp"));
}

// ---- Text of the files ----

QString SiteRealText(double x)
{
    // Writing and reading both go through the standard real format, so a value read back is the
    // value written.
    return StandardRealText(x);
}

bool ParseSiteReal(const QString& text, double& x)
{
    return ParseStandardReal(text, x);
}

QStringList CostCodeLines(const CostCodes& codes)
{
    QStringList lines;
    // Five lines per code, in the order ParseCostCodeLines reads them: code, description, unit,
    // quantity, price.
    for (const CODM& node : codes) {
        const RecCODM& r = node.Rec;
        lines << r.COD << r.DESCR << r.UM << SiteRealText(r.Qta) << SiteRealText(r.Prz);
    }
    return lines;
}

QStringList PostingLines(const Postings& postings)
{
    QStringList lines;
    for (const RecPNCO& p : postings) {
        // A row with neither code nor note is dropped; a sheet of only such rows gives no lines,
        // which the writers take as removal of the month's file.
        if (IsBlank(p.CMOV) && IsBlank(p.DESCR))
            continue;
        lines << QString::number(p.gg00) << p.CMOV << p.DESCR << p.UM << SiteRealText(p.Qta) << SiteRealText(p.Prz);
    }
    return lines;
}

namespace {

// Records are read while anything but blank lines remains, so trailing blank lines make no
// empty record.
int ContentLineCount(const QStringList& lines)
{
    // Ten lines whose last two are blank give 8.
    int n = int(lines.size());
    while (n > 0 && IsBlank(lines[n - 1]))
        --n;
    return n;
}

// The number parser handed to CheckedLineReader for every real of the site files.
bool ParseSiteRealForReader(const QString& text, double& x)
{
    return ParseSiteReal(text, x);
}

} // namespace

SiteFileRead ParseCostCodeLines(const QStringList& lines, CostCodes& codes)
{
    SiteFileRead result;
    result.Opened = true;
    // Computed once: reading stops before trailing blank lines, so they never start a record.
    const int end = ContentLineCount(lines);
    TextFileReader text(lines);
    CheckedLineReader reader(text, ParseSiteRealForReader);
    while (text.LineNumber() < end) {
        CODM node;
        // The code is trimmed and cut to 5 characters and the unit to 15; the description is kept
        // whole.
        node.Rec.COD = TrimBlanks(reader.Text()).left(CostCodeWidth);
        node.Rec.DESCR = reader.Text();
        node.Rec.UM = reader.Text().left(UnitWidth);
        reader.Real(node.Rec.Qta);
        reader.Real(node.Rec.Prz);
        // The record holding the bad number is dropped and reading stops; records before it stay
        // in codes.
        if (reader.Failed()) {
            result.BadLine = reader.FailedLine();
            break;
        }
        // Appends to what codes already holds; Count counts only the records of this read.
        codes.push_back(node);
        ++result.Count;
    }
    return result;
}

SiteFileRead ParsePostingLines(const QStringList& lines, Postings& postings)
{
    SiteFileRead result;
    result.Opened = true;
    const int end = ContentLineCount(lines);
    TextFileReader text(lines);
    CheckedLineReader reader(text, ParseSiteRealForReader);
    while (text.LineNumber() < end) {
        RecPNCO p;
        reader.Integer(p.gg00);
        // Posting codes are also upper-cased (ASCII letters only) before the cut.
        p.CMOV = UpperCaseAscii(TrimBlanks(reader.Text())).left(CostCodeWidth);
        p.DESCR = reader.Text();
        p.UM = reader.Text().left(UnitWidth);
        reader.Real(p.Qta);
        reader.Real(p.Prz);
        if (reader.Failed()) {
            result.BadLine = reader.FailedLine();
            break;
        }
        postings.push_back(p);
        ++result.Count;
    }
    return result;
}

// ---- Reading and writing ----

static bool ReadSiteLines(const QString& path, QStringList& lines)
{
    // An empty path reads nothing; otherwise the file is found whatever the case of its letters.
    return !path.isEmpty() && ReadTextFileLines(ResolveCaseInsensitive(path), lines);
}

QString StarterCostCodesPath()
{
    return ProgramFilePath(QStringLiteral("CodCostiIniziali.dat"));
}

bool InstallStarterCostCodes()
{
    const QString target = CostCodesFileName(QString(), true);
    // An existing list is never overwritten; false also when the starter cannot be opened or the
    // save fails.
    if (QFileInfo::exists(ResolveCaseInsensitive(target)))
        return false;
    const QString starter = ResolveCaseInsensitive(StarterCostCodesPath());
    QByteArray bytes;
    QFile file(starter);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    file.close();
    return SaveFileAtomically(target, bytes);
}

SiteFileRead ReadCostCodes(const QString& path, CostCodes& codes)
{
    // The program's own list comes from the shipped starter the first time it is wanted; the
    // build never copies over a list the user already has.
    if (QFileInfo(path) == QFileInfo(CostCodesFileName(QString(), true)))
        InstallStarterCostCodes();
    QStringList lines;
    // A missing file gives a default SiteFileRead (not opened, no records) and leaves codes
    // untouched.
    if (!ReadSiteLines(path, lines))
        return {};
    return ParseCostCodeLines(lines, codes);
}

SiteFileRead ReadMonthlySheet(const QString& path, Postings& postings)
{
    // A save of the site that was cut after it was committed is finished first. The site is the
    // sheet's name without its four-character ending (".313").
    if (path.size() > 4 && path[path.size() - 4] == QLatin1Char('.'))
        CompleteSiteSave(path.chopped(4));
    QStringList lines;
    if (!ReadSiteLines(path, lines))
        return {};
    return ParsePostingLines(lines, postings);
}

SiteFileRead ReadSiteBalances(const QString& site, int year, SiteBalances& balances)
{
    // Reset first: with no files the result is all zeros and the program's code list.
    balances = SiteBalances{};
    CompleteSiteSave(site);
    QStringList header;
    // Only "1" on the header's second line means the program's list; any other text there means an
    // own list.
    if (ReadSiteLines(SiteHeaderFileName(site), header))
        balances.UseDefaultCodes = header.value(1) == QLatin1String("1");
    SiteFileRead result;
    QStringList lines;
    if (!ReadSiteLines(BalancesFileName(site, year), lines))
        return result;
    result.Opened = true;
    TextFileReader text(lines);
    CheckedLineReader reader(text, ParseSiteRealForReader);
    for (int i = 0; i < 24 && !reader.Failed(); ++i) {
        double x = 0;
        // A value that failed to read leaves its month at zero.
        if (reader.Real(x))
            (i < 12 ? balances.Income[i + 1] : balances.Expense[i - 11]) = x;
    }
    result.BadLine = reader.FailedLine();
    if (result.BadLine > 0)
        for (int i = result.BadLine - 1; i < 24 && i < lines.size(); ++i) {
            balances.Unread.NotRead[size_t(i)] = true;
            balances.Unread.StoredText[size_t(i)] = lines[i];
        }
    // Once the file opened, Count is 24 whatever was actually read.
    result.Count = 24;
    return result;
}

static QByteArray LinesBytes(const QStringList& lines)
{
    TextFileWriter writer;
    for (const QString& line : lines)
        writer.WriteLine(line);
    return writer.Bytes();
}

bool WriteMonthlySheet(const QString& path, const Postings& postings, QString* error, bool keepBackup)
{
    const QString target = ResolveCaseInsensitive(path);
    const QStringList lines = PostingLines(postings);
    // No postings means the month's file goes, into its backup with keepBackup; a file that is
    // already absent counts as success.
    if (lines.isEmpty()) {
        // The emptied month's previous postings stay in its backup.
        const bool removed = keepBackup ? RenameToOld(target) : QFile::remove(target);
        // Failure only when the file is still there and the removal did not succeed.
        if (QFile::exists(target) && !removed) {
            if (error)
                *error = QStringLiteral("Impossibile cancellare il file ") + target;
            return false;
        }
        return true;
    }
    if (!keepBackup)
        return SaveFileAtomically(target, LinesBytes(lines), error);
    return SaveFileKeepingOld(target, LinesBytes(lines), error);
}

bool WriteCostCodes(const QString& path, const CostCodes& codes, QString* error)
{
    return SaveFileKeepingOld(ResolveCaseInsensitive(path), LinesBytes(CostCodeLines(codes)), error);
}

static QByteArray SiteHeaderBytes(bool useDefaultCodes)
{
    return LinesBytes({QStringLiteral("Costi Cantieri"), BoolDigit(useDefaultCodes)});
}

bool WriteSiteHeader(const QString& site, bool useDefaultCodes, QString* error)
{
    return SaveFileAtomically(ResolveCaseInsensitive(SiteHeaderFileName(site)), SiteHeaderBytes(useDefaultCodes), error);
}

static QByteArray YearBalancesBytes(const SiteBalances& balances)
{
    QStringList lines;
    for (int i = 0; i < 24; ++i) {
        const double x = i < 12 ? balances.Income[size_t(i + 1)] : balances.Expense[size_t(i - 11)];
        // A value that could not be read is written back as its stored line, not as the zero
        // shown, until SetMonth or Forget drops it.
        lines << (balances.Unread.NotRead[size_t(i)] ? balances.Unread.StoredText[size_t(i)] : SiteRealText(x));
    }
    return LinesBytes(lines);
}

bool WriteYearBalances(const QString& site, int year, const SiteBalances& balances, QString* error)
{
    return SaveFileAtomically(ResolveCaseInsensitive(BalancesFileName(site, year)), YearBalancesBytes(balances), error);
}

QString SiteSaveManifestPath(const QString& site)
{
    // The manifest lies beside the site's files under the site's own base name.
    return site + QStringLiteral(".conferma");
}

namespace {

// The files a site's together-save may name: its header, its year balances and its monthly
// sheets, recognised by their whole name so that site "Cantiere" never takes the files of
// "Cantiere.Nord". The sheets keep their previous content as their backup.
bool AcceptSiteSaveTarget(const QString& site, const QString& target, QString& backupPath)
{
    // For site "C:/x/Cantiere" the base is "Cantiere."; "Cantiere.Nord.csc" leaves extension
    // "Nord.csc", which is refused below.
    const QString base = QFileInfo(site).fileName() + QLatin1Char('.');
    const QString name = QFileInfo(target).fileName();
    if (!name.startsWith(base))
        return false;
    const QString extension = name.mid(base.size());
    if (extension.compare(QLatin1String("csc"), Qt::CaseInsensitive) == 0)
        return true;
    // Balances and sheets have a three-character extension ending in two digits.
    if (extension.size() != 3 || !extension[1].isDigit() || !extension[2].isDigit())
        return false;
    // "S24" is a balances file with no backup; "324" or "A24" is a sheet with its backup; "D24" is
    // refused.
    const QChar kind = extension[0].toUpper();
    if (kind == QLatin1Char('S'))
        return true;
    if (kind.isDigit() || (kind >= QLatin1Char('A') && kind <= QLatin1Char('C'))) {
        backupPath = OldBackupPath(target);
        return true;
    }
    return false;
}

} // namespace

bool CompleteSiteSave(const QString& site)
{
    // A blank site has no manifest, so there is nothing to finish.
    if (IsBlank(site))
        return true;
    // Only targets that belong to this site are accepted from the manifest.
    return CompleteFilesSavedTogether(SiteSaveManifestPath(site), [&](const QString& target, QString& backupPath) {
        return AcceptSiteSaveTarget(site, target, backupPath);
    });
}

bool SaveSiteChange(const QString& site, int year, const SiteBalances& balances, const SheetChange* sheet,
                    QString* error)
{
    // The name is checked before any file is touched, so a refused name writes nothing.
    const QString problem = SiteNameProblem(site);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    // A change a killed save left committed is finished whole first, whatever files it names:
    // a save of fewer files must not keep part of it and drop the rest.
    if (!CompleteSiteSave(site)) {
        if (error)
            *error = QStringLiteral("Impossibile completare la modifica in sospeso del cantiere ") + site;
        return false;
    }
    std::vector<FileSavedTogether> files;
    QString sheetPath;
    bool sheetEmpty = false;
    if (sheet) {
        // Resolved whatever the letter case, so an existing sheet is replaced under its own name.
        sheetPath = ResolveCaseInsensitive(MonthlySheetFileName(site, sheet->Month, year));
        const QStringList lines = PostingLines(sheet->Rows);
        // An emptied month is saved as empty content with its previous file as backup, and the
        // empty file is removed after the save.
        sheetEmpty = lines.isEmpty();
        // An emptied month with no file has nothing to change.
        if (!sheetEmpty || QFileInfo::exists(sheetPath))
            files.push_back({sheetPath, OldBackupPath(sheetPath), sheetEmpty ? QByteArray() : LinesBytes(lines)});
    }
    // The header and the year balances are always part of the change, without backups.
    files.push_back({ResolveCaseInsensitive(SiteHeaderFileName(site)), QString(), SiteHeaderBytes(balances.UseDefaultCodes)});
    files.push_back({ResolveCaseInsensitive(BalancesFileName(site, year)), QString(), YearBalancesBytes(balances)});
    // On failure the error text comes from SaveFilesTogether.
    if (!SaveFilesTogether(SiteSaveManifestPath(site), files, error))
        return false;
    // An emptied month leaves no file; killed before this, the empty file reads as no postings.
    if (sheetEmpty && QFileInfo::exists(sheetPath) && QFileInfo(sheetPath).size() == 0)
        QFile::remove(sheetPath);
    return true;
}

QString SiteFileReadError(const QString& path, int line)
{
    // The line number is 1-based, as SiteFileRead.BadLine gives it.
    return QStringLiteral("Valore numerico errato nel file ") + path + QStringLiteral(" alla riga ") +
           QString::number(line);
}

// ---- The routines over a site ----

void SetSite(SiteDocument& site, const QString& path, bool reload)
{
    // Only a ".csc" ending is removed, so "Lotto 3.A.csc" becomes "Lotto 3.A".
    site.Path = SitePathOf(path);
    // Reloads the balances of the year in SheetYear; codes are left as they are.
    if (reload)
        LoadSiteBalances(site, SheetYear, false);
}

// The balances of `path`'s year into `site`, which need not be at that path.
static bool LoadBalancesInto(SiteDocument& site, const QString& path, int year, bool loadCodes)
{
    SiteBalances balances;
    // The files are read from path, not site.Path, so another site's figures can be loaded into
    // this document.
    const SiteFileRead read = ReadSiteBalances(path, year, balances);
    site.MonthlyIncome = balances.Income;
    site.MonthlyExpense = balances.Expense;
    // Assigned through the reference: for CurrentSiteDocument this also changes the setting.
    site.UseDefaultCodes = balances.UseDefaultCodes;
    site.BalancesUnread = balances.Unread;
    // The figures are stored even when a line was bad: values before it, zeros after, with their
    // kept text.
    if (read.Unreadable())
        ReportError(SiteFileReadError(BalancesFileName(path, year), read.BadLine) +
                    QStringLiteral(": i saldi non letti sono mostrati a zero ma restano nel file come sono; "
                                   "\"Calcola\" nei Saldi Mensili li ricostruisce dalle schede"));
    if (loadCodes)
        LoadCostCodes(site, CostCodesFileName(path, site.UseDefaultCodes), true);
    // A missing file is not unreadable, so it still gives true.
    return !read.Unreadable();
}

bool LoadSiteBalances(SiteDocument& site, int year, bool loadCodes)
{
    return LoadBalancesInto(site, site.Path, year, loadCodes);
}

// The figures of `site` written as the balances of `path`.
static bool SaveBalancesOf(const SiteDocument& site, const QString& path, int year)
{
    QString error;
    // No sheet: only the header and the year balances are saved, after the name check.
    if (!SaveSiteChange(path, year, BalancesOf(site), nullptr, &error)) {
        // The error text, when there is one, follows the fixed start of the message.
        ReportError(QStringLiteral("Nel salvataggio saldi") + (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
        return false;
    }
    return true;
}

SiteBalances BalancesOf(const SiteDocument& site)
{
    SiteBalances balances;
    balances.Income = site.MonthlyIncome;
    balances.Expense = site.MonthlyExpense;
    balances.UseDefaultCodes = site.UseDefaultCodes;
    balances.Unread = site.BalancesUnread;
    return balances;
}

bool SaveSiteBalances(const SiteDocument& site, int year)
{
    return SaveBalancesOf(site, site.Path, year);
}

QString SiteCostCodesFileName(const SiteDocument& site)
{
    return CostCodesFileName(site.Path, site.UseDefaultCodes);
}

int LoadCostCodes(SiteDocument& site, const QString& path, bool clearFirst, SiteFileRead* read)
{
    // Without clearFirst the file's codes are appended to those already in the list.
    if (clearFirst)
        site.CostCodeList.clear();
    const SiteFileRead result = ReadCostCodes(path, site.CostCodeList);
    if (result.Unreadable())
        ReportError(SiteFileReadError(path, result.BadLine));
    // The whole list is sorted, appended codes included, and also after a bad line; by description
    // when CostCodesByDescription is set.
    SortCostCodes(site.CostCodeList, !CostCodesByDescription);
    if (read)
        *read = result;
    return result.Count;
}

int LoadMonthlySheet(SiteDocument& site, const QString& path, bool clearFirst, SiteFileRead* read)
{
    if (clearFirst)
        site.PostingList.clear();
    // The read may first finish a pending save of the sheet's site.
    const SiteFileRead result = ReadMonthlySheet(path, site.PostingList);
    if (result.Unreadable())
        ReportError(SiteFileReadError(path, result.BadLine));
    if (read)
        *read = result;
    return result.Count;
}

const CODM* FindCostCode(const SiteDocument& site, const QString& code)
{
    // The first exact match wins; the pointer points into the list and holds only while the list
    // is not changed.
    for (const CODM& node : site.CostCodeList)
        if (node.Rec.COD == code)
            return &node;
    return nullptr;
}

QString CostCodeDescription(const SiteDocument& site, const QString& code)
{
    const CODM* node = FindCostCode(site, code);
    return node ? node->Rec.DESCR : QString();
}

QString CostCodeOfDescription(const SiteDocument& site, const QString& description)
{
    // Exact text, first match in the list's current order.
    for (const CODM& node : site.CostCodeList)
        if (node.Rec.DESCR == description)
            return node.Rec.COD;
    return QString();
}

double SumMonths(const std::array<double, 13>& months, int n)
{
    double sum = 0;
    // n is capped at 12, and n of 0 or less gives 0: n = 3 sums months 1 to 3.
    for (int m = 1; m <= std::min(n, 12); ++m)
        sum += months[m];
    return sum;
}

// ---- The same over the current site ----

void SetCurrentSite(const QString& path, bool reload)
{
    SetSite(CurrentSiteDocument, path, reload);
}

bool LoadSiteBalances(const QString& site, int year, bool loadCodes)
{
    // Loads another site's balances into the current site's document, which keeps its own path.
    return LoadBalancesInto(CurrentSiteDocument, site, year, loadCodes);
}

bool SaveSiteBalances(const QString& site, int year)
{
    return SaveBalancesOf(CurrentSiteDocument, site, year);
}

int LoadCostCodes(const QString& path, bool clearFirst)
{
    return LoadCostCodes(CurrentSiteDocument, path, clearFirst);
}

void FreeCostCodes()
{
    CostCodeList.clear();
}

int LoadMonthlySheet(const QString& path, bool clearFirst, SiteFileRead* read)
{
    return LoadMonthlySheet(CurrentSiteDocument, path, clearFirst, read);
}

bool SaveMonthlySheetList(const QString& path)
{
    // Default keepBackup: the previous file stays as the month's backup.
    return WriteMonthlySheet(path, PostingList);
}

void FreePostings()
{
    PostingList.clear();
}

void SortCostCodes(CostCodes& codes, bool byCode)
{
    // By description the key is the code's first letter plus the description, upper-cased: "E0001"
    // "Zinco" gives "EZINCO", so codes group by their first letter and sort by description within
    // each.
    const auto key = [byCode](const CODM& node) {
        if (byCode)
            return node.Rec.COD;
        return UpperCaseAscii(node.Rec.COD.left(1) + node.Rec.DESCR);
    };
    // Stable, so equal keys keep the order they had; the key is rebuilt at each comparison.
    std::stable_sort(codes.begin(), codes.end(), [&](const CODM& a, const CODM& b) { return key(a) < key(b); });
}

void SortCostCodes(bool byCode)
{
    SortCostCodes(CostCodeList, byCode);
}

void SortPostingsByDay(Postings& postings)
{
    // Stable, so postings of the same day keep their order.
    std::stable_sort(postings.begin(), postings.end(),
                     [](const RecPNCO& a, const RecPNCO& b) { return a.gg00 < b.gg00; });
}

void SortPostingsByDay()
{
    SortPostingsByDay(PostingList);
}

const CODM* FindCostCode(const QString& code)
{
    return FindCostCode(CurrentSiteDocument, code);
}

QString CostCodeDescription(const QString& code)
{
    return CostCodeDescription(CurrentSiteDocument, code);
}

QString CostCodeOfDescription(const QString& description)
{
    return CostCodeOfDescription(CurrentSiteDocument, description);
}

double SumIncomeMonths(int n)
{
    return SumMonths(MonthlyIncome, n);
}

double SumExpenseMonths(int n)
{
    return SumMonths(MonthlyExpense, n);
}

// ---- Ranges of dates and code patterns ----

std::vector<SheetMonthSpan> MonthsInRange(const QDate& from, const QDate& to)
{
    std::vector<SheetMonthSpan> months;
    // The key year × 12 + month lets the loop cross year ends: 15 Nov 2023 to 10 Feb 2024 gives
    // Nov 15–31, Dec 1–31, Jan 1–31 and Feb 1–10.
    int month = from.month();
    int year = from.year();
    const int lastKey = to.year() * 12 + to.month();
    while (year * 12 + month <= lastKey) {
        SheetMonthSpan span;
        span.Month = month;
        span.Year = year;
        // When from and to share a month there is one span, from's day to to's day.
        span.FirstDay = months.empty() ? from.day() : 1;
        span.LastDay = year * 12 + month == lastKey ? to.day() : 31;
        months.push_back(span);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return months;
}

bool CheckPostingRange(const QDate& from, const QDate& to)
{
    // Only the difference of the years counts: Dec 2010 to Jan 2021 is 11 and asks; the ask comes
    // before the order check.
    if (to.year() - from.year() > 10 && !AskYesNo(QStringLiteral("Confermi elaborazione superiore a 10 anni")))
        return false;
    if (to < from) {
        ReportError(QStringLiteral("Intervallo errato"));
        return false;
    }
    return true;
}

QString CostCodePattern(const QString& text)
{
    // "+12" becomes "E12" (no padding) and then "E12**".
    const QString pattern = NormalizeCostCode(text, false).left(CostCodeWidth);
    if (IsBlank(pattern))
        return QString();
    return pattern.leftJustified(CostCodeWidth, QLatin1Char('*'));
}

bool MatchesCostCodePattern(const QString& code, const QString& pattern)
{
    // A short code is padded with blanks, so "E12" matches "E12**"; a pattern shorter than 5
    // checks only its own characters, and an empty one matches every code.
    const QString padded = code.leftJustified(CostCodeWidth, QLatin1Char(' '));
    for (int i = 0; i < CostCodeWidth && i < pattern.size(); ++i)
        if (pattern[i] != QLatin1Char('*') && pattern[i] != padded[i])
            return false;
    return true;
}

// ---- Codes ----

bool IsIncomeCode(const QString& code)
{
    // Trimmed first; the test is case-sensitive, so a code starting with "e" counts as expense.
    return TrimBlanks(code).startsWith(QLatin1Char('E'));
}

QString NormalizeCostCode(const QString& text, bool pad)
{
    QString code = UpperCaseAscii(TrimBlanks(text));
    if (code.isEmpty())
        return code;
    // A leading sign is shorthand: "+" for income, "-" for expense.
    if (code[0] == QLatin1Char('+'))
        code[0] = QLatin1Char('E');
    else if (code[0] == QLatin1Char('-'))
        code[0] = QLatin1Char('U');
    // "E12" becomes "E0012" and "E5" becomes "E0005"; other lengths stay as they are.
    if (pad) {
        if (code.size() == 3)
            code.insert(1, QStringLiteral("00"));
        else if (code.size() == 2)
            code.insert(1, QStringLiteral("000"));
    }
    return code;
}

QString StripBracketedText(const QString& text)
{
    QString result = TrimBlanks(text);
    // Only the first "[" and the first "]" count: "Sabbia [m3] fine" becomes "Sabbia  fine", which
    // is not trimmed again.
    const qsizetype open = result.indexOf(QLatin1Char('['));
    const qsizetype close = result.indexOf(QLatin1Char(']'));
    if (open >= 0 && close >= 0 && open < close)
        result.remove(open, close - open + 1);
    return result;
}

QColor CostCodeRowColor(const QString& code)
{
    // Green for income and red for "U" codes only when highlighting is on; every other code,
    // comments included, is black.
    if (HighlightCostRows && !code.isEmpty()) {
        if (code[0] == QLatin1Char('E'))
            return QColor(0, 128, 0);
        if (code[0] == QLatin1Char('U'))
            return QColor(255, 0, 0);
    }
    return QColor(0, 0, 0);
}

QString SiteName(const QString& site)
{
    const QString path = SitePathOf(site);
    // Either separator ends the folder: "C:\dati/Lotto 3.A.csc" gives "Lotto 3.A".
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(separator + 1);
}

QString SiteDisplayName(const QString& site)
{
    return ShowFilePath ? SitePathOf(site) : SiteName(site);
}
