#include "sitecosts/sitedata.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/standardreal.h"
#include "platform/atomicsave.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

#include <QFile>
#include <algorithm>

constinit SiteDocument CurrentSiteDocument(UseDefaultCostCodes);
constinit QString& CurrentSite = CurrentSiteDocument.Path;
SiteCostState SiteCosts;

SiteDocument::SiteDocument() : UseDefaultCodes(ownUseDefaultCodes_)
{
    ownUseDefaultCodes_ = UseDefaultCostCodes;
}

void SiteDocument::CopyFrom(const SiteDocument& other)
{
    Path = other.Path;
    UseDefaultCodes = other.UseDefaultCodes;
    CostCodeList = other.CostCodeList;
    PostingList = other.PostingList;
    MonthlyIncome = other.MonthlyIncome;
    MonthlyExpense = other.MonthlyExpense;
}

void SiteDocument::Clear()
{
    CostCodeList.clear();
    PostingList.clear();
    MonthlyIncome = {};
    MonthlyExpense = {};
}

void ResetSiteCostState()
{
    CurrentSiteDocument.Clear();
    CurrentSite.clear();
    SiteCosts = SiteCostState{};
}

// ---- File names ----

QString MonthFileChar(int month)
{
    if (month >= 1 && month <= 9)
        return QString::number(month);
    if (month >= 10 && month <= 12)
        return QString(QChar('A' + month - 10));
    return QStringLiteral("0");
}

static QString TwoDigitYear(int year)
{
    return TwoDigitText(((year % 100) + 100) % 100);
}

QString MonthlySheetFileName(const QString& site, int month, int year)
{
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
    if (useDefault)
        return CombinePath(ProgramFolder(), QStringLiteral("CodCosti.dat"));
    return ChangeExtension(site, QStringLiteral("cdc"));
}

QString StandardPostingsFileName(const QString& site)
{
    return ChangeExtension(TrimBlanks(site), QStringLiteral("tab"));
}

QString SheetClipboardPath()
{
    return ProgramFilePath(QStringLiteral("SchedaPn.tmp"));
}

// ---- Text of the files ----

QString SiteRealText(double x)
{
    return StandardRealText(x);
}

bool ParseSiteReal(const QString& text, double& x)
{
    return ParseStandardReal(text, x);
}

QStringList CostCodeLines(const CostCodes& codes)
{
    QStringList lines;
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
    int n = int(lines.size());
    while (n > 0 && IsBlank(lines[n - 1]))
        --n;
    return n;
}

bool ParseSiteRealForReader(const QString& text, double& x)
{
    return ParseSiteReal(text, x);
}

} // namespace

SiteFileRead ParseCostCodeLines(const QStringList& lines, CostCodes& codes)
{
    SiteFileRead result;
    result.Opened = true;
    const int end = ContentLineCount(lines);
    TextFileReader text(lines);
    CheckedLineReader reader(text, ParseSiteRealForReader);
    while (text.LineNumber() < end) {
        CODM node;
        node.Rec.COD = TrimBlanks(reader.Text()).left(CostCodeWidth);
        node.Rec.DESCR = reader.Text();
        node.Rec.UM = reader.Text().left(UnitWidth);
        reader.Real(node.Rec.Qta);
        reader.Real(node.Rec.Prz);
        if (reader.Failed()) {
            result.BadLine = reader.FailedLine();
            break;
        }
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
    return !path.isEmpty() && ReadTextFileLines(ResolveCaseInsensitive(path), lines);
}

SiteFileRead ReadCostCodes(const QString& path, CostCodes& codes)
{
    QStringList lines;
    if (!ReadSiteLines(path, lines))
        return {};
    return ParseCostCodeLines(lines, codes);
}

SiteFileRead ReadMonthlySheet(const QString& path, Postings& postings)
{
    QStringList lines;
    if (!ReadSiteLines(path, lines))
        return {};
    return ParsePostingLines(lines, postings);
}

SiteFileRead ReadSiteBalances(const QString& site, int year, SiteBalances& balances)
{
    balances = SiteBalances{};
    QStringList header;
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
        if (reader.Real(x))
            (i < 12 ? balances.Income[i + 1] : balances.Expense[i - 11]) = x;
    }
    result.BadLine = reader.FailedLine();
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
    if (lines.isEmpty()) {
        // The emptied month's previous postings stay in its backup.
        const bool removed = keepBackup ? RenameToOld(target) : QFile::remove(target);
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

bool WriteSiteHeader(const QString& site, bool useDefaultCodes, QString* error)
{
    return SaveFileAtomically(ResolveCaseInsensitive(SiteHeaderFileName(site)),
                              LinesBytes({QStringLiteral("Costi Cantieri"), BoolDigit(useDefaultCodes)}), error);
}

bool WriteYearBalances(const QString& site, int year, const SiteBalances& balances, QString* error)
{
    QStringList lines;
    for (int m = 1; m <= 12; ++m)
        lines << SiteRealText(balances.Income[m]);
    for (int m = 1; m <= 12; ++m)
        lines << SiteRealText(balances.Expense[m]);
    return SaveFileAtomically(ResolveCaseInsensitive(BalancesFileName(site, year)), LinesBytes(lines), error);
}

QString SiteFileReadError(const QString& path, int line)
{
    return QStringLiteral("Valore numerico errato nel file ") + path + QStringLiteral(" alla riga ") +
           QString::number(line);
}

// ---- The routines over a site ----

void SetSite(SiteDocument& site, const QString& path, bool reload)
{
    site.Path = RemoveExtension(path);
    if (reload)
        LoadSiteBalances(site, SheetYear, false);
}

// The balances of `path`'s year into `site`, which need not be at that path.
static bool LoadBalancesInto(SiteDocument& site, const QString& path, int year, bool loadCodes)
{
    SiteBalances balances;
    const SiteFileRead read = ReadSiteBalances(path, year, balances);
    site.MonthlyIncome = balances.Income;
    site.MonthlyExpense = balances.Expense;
    site.UseDefaultCodes = balances.UseDefaultCodes;
    if (read.Unreadable())
        ReportError(SiteFileReadError(BalancesFileName(path, year), read.BadLine));
    if (loadCodes)
        LoadCostCodes(site, CostCodesFileName(path, site.UseDefaultCodes), true);
    return !read.Unreadable();
}

bool LoadSiteBalances(SiteDocument& site, int year, bool loadCodes)
{
    return LoadBalancesInto(site, site.Path, year, loadCodes);
}

// The figures of `site` written as the balances of `path`.
static bool SaveBalancesOf(const SiteDocument& site, const QString& path, int year)
{
    WriteSiteHeader(path, site.UseDefaultCodes);
    SiteBalances balances;
    balances.Income = site.MonthlyIncome;
    balances.Expense = site.MonthlyExpense;
    balances.UseDefaultCodes = site.UseDefaultCodes;
    QString error;
    if (!WriteYearBalances(path, year, balances, &error)) {
        ReportError(QStringLiteral("Nel salvataggio saldi") + (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
        return false;
    }
    return true;
}

bool SaveSiteBalances(const SiteDocument& site, int year)
{
    return SaveBalancesOf(site, site.Path, year);
}

QString SiteCostCodesFileName(const SiteDocument& site)
{
    return CostCodesFileName(site.Path, site.UseDefaultCodes);
}

int LoadCostCodes(SiteDocument& site, const QString& path, bool clearFirst)
{
    if (clearFirst)
        site.CostCodeList.clear();
    const SiteFileRead read = ReadCostCodes(path, site.CostCodeList);
    if (read.Unreadable())
        ReportError(SiteFileReadError(path, read.BadLine));
    SortCostCodes(site.CostCodeList, !CostCodesByDescription);
    return read.Count;
}

int LoadMonthlySheet(SiteDocument& site, const QString& path, bool clearFirst, SiteFileRead* read)
{
    if (clearFirst)
        site.PostingList.clear();
    const SiteFileRead result = ReadMonthlySheet(path, site.PostingList);
    if (result.Unreadable())
        ReportError(SiteFileReadError(path, result.BadLine));
    if (read)
        *read = result;
    return result.Count;
}

const CODM* FindCostCode(const SiteDocument& site, const QString& code)
{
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
    for (const CODM& node : site.CostCodeList)
        if (node.Rec.DESCR == description)
            return node.Rec.COD;
    return QString();
}

double SumMonths(const std::array<double, 13>& months, int n)
{
    double sum = 0;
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
    return WriteMonthlySheet(path, PostingList);
}

void FreePostings()
{
    PostingList.clear();
}

void SortCostCodes(CostCodes& codes, bool byCode)
{
    const auto key = [byCode](const CODM& node) {
        if (byCode)
            return node.Rec.COD;
        return UpperCaseAscii(node.Rec.COD.left(1) + node.Rec.DESCR);
    };
    std::stable_sort(codes.begin(), codes.end(), [&](const CODM& a, const CODM& b) { return key(a) < key(b); });
}

void SortCostCodes(bool byCode)
{
    SortCostCodes(CostCodeList, byCode);
}

void SortPostingsByDay(Postings& postings)
{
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
    int month = from.month();
    int year = from.year();
    const int lastKey = to.year() * 12 + to.month();
    while (year * 12 + month <= lastKey) {
        SheetMonthSpan span;
        span.Month = month;
        span.Year = year;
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
    const QString pattern = NormalizeCostCode(text, false).left(CostCodeWidth);
    if (IsBlank(pattern))
        return QString();
    return pattern.leftJustified(CostCodeWidth, QLatin1Char('*'));
}

bool MatchesCostCodePattern(const QString& code, const QString& pattern)
{
    const QString padded = code.leftJustified(CostCodeWidth, QLatin1Char(' '));
    for (int i = 0; i < CostCodeWidth && i < pattern.size(); ++i)
        if (pattern[i] != QLatin1Char('*') && pattern[i] != padded[i])
            return false;
    return true;
}

// ---- Codes ----

bool IsIncomeCode(const QString& code)
{
    return TrimBlanks(code).startsWith(QLatin1Char('E'));
}

QString NormalizeCostCode(const QString& text, bool pad)
{
    QString code = UpperCaseAscii(TrimBlanks(text));
    if (code.isEmpty())
        return code;
    if (code[0] == QLatin1Char('+'))
        code[0] = QLatin1Char('E');
    else if (code[0] == QLatin1Char('-'))
        code[0] = QLatin1Char('U');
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
    const qsizetype open = result.indexOf(QLatin1Char('['));
    const qsizetype close = result.indexOf(QLatin1Char(']'));
    if (open >= 0 && close >= 0 && open < close)
        result.remove(open, close - open + 1);
    return result;
}

QColor CostCodeRowColor(const QString& code)
{
    if (HighlightCostRows && !code.isEmpty()) {
        if (code[0] == QLatin1Char('E'))
            return QColor(0, 128, 0);
        if (code[0] == QLatin1Char('U'))
            return QColor(255, 0, 0);
    }
    return QColor(0, 0, 0);
}
