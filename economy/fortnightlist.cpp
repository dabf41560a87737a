#include "economy/fortnightlist.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "documents/jobfiles.h"
#include "documents/worksdata.h"
#include "economy/stafflist.h"
#include "economy/workorder.h"
#include "platform/atomicsave.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "pricelist/pricelistfiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <tuple>

Fortnight CurrentFortnight;
FortnightList FortnightDayOrders;
QString KeptFortnightValuesBook;
QString EconomyListSummaryBook;

int FirstDayOfFortnight(const Fortnight& f)
{
    return f.FirstHalf ? 1 : 16;
}

int LastDayOfFortnight(const Fortnight& f)
{
    return f.FirstHalf ? 15 : DaysInMonth(f.Month, f.Year);
}

int DaysInFortnight(const Fortnight& f)
{
    return LastDayOfFortnight(f) - FirstDayOfFortnight(f) + 1;
}

int FortnightDayNumber(const Fortnight& f, int index)
{
    return f.FirstHalf ? index : index + 15;
}

QString FortnightListFileName(const QString& bookPath, const Fortnight& f)
{
    return bookPath + (f.FirstHalf ? QStringLiteral("1") : QStringLiteral("0")) + TwoDigitText(f.Month) +
           TwoDigitText(f.Year) + QLatin1Char('.') + QLatin1String(FortnightListExtension);
}

std::array<QString, 3> FortnightSummary(const QString& total, const Fortnight& f)
{
    return {total, FormatDate(FirstDayOfFortnight(f), f.Month, f.Year),
            FormatDate(LastDayOfFortnight(f), f.Month, f.Year)};
}

void UpdateEconomyListSummary()
{
    EconomyListSummary = FortnightSummary(FortnightDayOrders.GrandTotal, CurrentFortnight);
}

QString BuiltInListFieldName(int field)
{
    static const char* names[] = {"", "Ente", "Ufficio", "Ditta", "Lavoro in Economia - Lista N.", "[...]", "[...]"};
    return field >= 1 && field <= 6 ? QString::fromLatin1(names[field]) : QString();
}

void ApplyEconomyFieldDefaults(bool force, const QString& bookPath)
{
    for (int k = 1; k <= 6; ++k) {
        if (IsBlank(EconomyFieldNames[k]))
            EconomyFieldNames[k] = DefaultEconomyFieldNames[k];
        if (IsBlank(EconomyFieldNames[k]))
            EconomyFieldNames[k] = BuiltInListFieldName(k);
    }
    const bool newList =
        IsBlank(EconomyFieldValues[1]) && IsBlank(EconomyFieldValues[2]) && IsBlank(EconomyFieldValues[3]);
    if (!force && !newList)
        return;
    for (int k = 1; k <= 6; ++k)
        if (IsBlank(EconomyFieldValues[k]))
            EconomyFieldValues[k] = DefaultEconomyFieldValues[k];
    if (IsBlank(EconomyFieldValues[1]))
        EconomyFieldValues[1] = StudioHeaderLines[0];
    if (IsBlank(EconomyFieldValues[2]))
        EconomyFieldValues[2] = StudioHeaderLines[1];
    if (IsBlank(EconomyFieldValues[3]) && !bookPath.isEmpty()) {
        WorksDataState data; // only the contractor's name: the book's data in memory stay as they are
        if (ReadWorksDataFile(bookPath, data))
            EconomyFieldValues[3] = data.WorksDataFields.Value(QStringLiteral("Editd11"));
    }
}

FortnightListValues CurrentFortnightListValues()
{
    FortnightListValues v;
    v.PriceColumn = PriceColumnIndex;
    v.Settings = EconomyValuesInUse;
    for (int k = 1; k <= 6; ++k) {
        v.FieldNames[size_t(k)] = EconomyFieldNames[size_t(k)];
        v.FieldValues[size_t(k)] = EconomyFieldValues[size_t(k)];
    }
    return v;
}

void UseFortnightListValues(const FortnightListValues& v)
{
    PriceColumnIndex = v.PriceColumn;
    EconomyValuesInUse = v.Settings;
    for (int k = 1; k <= 6; ++k) {
        EconomyFieldNames[size_t(k)] = v.FieldNames[size_t(k)];
        EconomyFieldValues[size_t(k)] = v.FieldValues[size_t(k)];
    }
}

FortnightListValues FortnightListSettings(int bookPriceColumn)
{
    FortnightListValues v;
    v.PriceColumn = qBound(0, bookPriceColumn, 2);
    v.Settings = SessionSettingsState.Economy;
    return v;
}

void KeepChangedListSettings(const EconomyListSettings& loaded)
{
    EconomyListSettings& settings = SessionSettingsState.Economy;
    const auto keep = [&](auto member) {
        if (EconomyValuesInUse.*member != loaded.*member)
            settings.*member = EconomyValuesInUse.*member;
    };
    keep(&EconomyListSettings::OrdinaryHoursFrom);
    keep(&EconomyListSettings::OrdinaryHoursTo);
    keep(&EconomyListSettings::LunchBreakFrom);
    keep(&EconomyListSettings::LunchBreakTo);
    keep(&EconomyListSettings::NetOrdinaryHours);
    keep(&EconomyListSettings::ShowStaffNames);
}

QStringList FortnightListLines(const FortnightList& list, const Fortnight& f)
{
    const QString marker = QLatin1String(FortnightListMarker);
    const auto zeros = [](QStringList& out, int n) {
        for (int i = 0; i < n; ++i)
            out << QStringLiteral("0");
    };
    const auto summary = FortnightSummary(list.GrandTotal, f);
    QStringList out;
    out << QLatin1String(FortnightListVersion) << summary[0] << summary[1] << summary[2];
    for (const QString& total : list.Totals)
        out << total;
    zeros(out, 30);
    out << marker;
    for (const QStringList& day : list.DayOrders)
        out << day << marker;
    zeros(out, 6);
    out << marker << list.Notes << marker;
    out << QString::number(PriceColumnIndex);
    out << FormatNumber(17, false, OrdinaryHoursFrom) << FormatNumber(17, false, OrdinaryHoursTo);
    for (int r = 1; r <= 6; ++r)
        for (int k = 0; k < 3; ++k)
            out << DefaultLabourCodes[r][k];
    for (int k = 1; k <= 6; ++k)
        out << EconomyFieldNames[k] << EconomyFieldValues[k];
    out << FormatNumber(17, false, LunchBreakFrom) << FormatNumber(17, false, LunchBreakTo);
    out << (NetOrdinaryHours ? QStringLiteral("1") : QStringLiteral("0"))
        << (ShowStaffNamesInOvertime ? QStringLiteral("1") : QStringLiteral("0"));
    zeros(out, 30);
    out << marker;
    return out;
}

namespace {

class ListReader
{
public:
    explicit ListReader(const QStringList& lines) : lines_(lines) {}
    bool AtEnd() const { return next_ >= lines_.size(); }
    QString Next() { return AtEnd() ? QString() : lines_[next_++]; }
    void SkipToMarker()
    {
        while (!AtEnd() && Next() != QLatin1String(FortnightListMarker)) {
        }
    }
    // Lines as they are up to the marker; at the end of the file the last line read is lost, as
    // the lists were always read.
    QStringList Section()
    {
        QStringList out;
        while (!AtEnd()) {
            const QString line = Next();
            if (line == QLatin1String(FortnightListMarker) || AtEnd())
                break;
            out << line;
        }
        return out;
    }

private:
    const QStringList& lines_;
    qsizetype next_ = 0;
};

} // namespace

namespace {

// The header: the summary when the version line is there; without it the first line is passed
// over and the days start at line 2.
void ReadListHeader(ListReader& reader, std::array<QString, 3>& summary)
{
    summary = {};
    if (reader.Next() == QLatin1String(FortnightListVersion)) {
        for (QString& part : summary)
            part = reader.Next();
        reader.SkipToMarker();
    }
}

// What follows the days and the notes. A value the file does not reach keeps the one given.
// Returns whether a numeric error occurred.
bool ReadListValues(ListReader& reader, FortnightListValues& values)
{
    bool failed = false;
    const auto text = [&](QString& target) {
        if (!reader.AtEnd())
            target = TrimBlanks(reader.Next());
    };
    const auto real = [&](double& target) {
        if (!reader.AtEnd())
            target = ParseReal(reader.Next(), 17, failed);
    };
    const auto flag = [&](bool& target) {
        if (!reader.AtEnd())
            target = ParseInteger(reader.Next(), failed) > 0;
    };
    if (!reader.AtEnd())
        values.PriceColumn = qBound(0, ParseInteger(reader.Next(), failed), 2);
    EconomyListSettings& settings = values.Settings;
    real(settings.OrdinaryHoursFrom);
    real(settings.OrdinaryHoursTo);
    for (int r = 1; r <= 6; ++r)
        for (int k = 0; k < 3; ++k)
            text(settings.DefaultLabourCodes[size_t(r)][size_t(k)]);
    for (int k = 1; k <= 6; ++k) {
        text(values.FieldNames[size_t(k)]);
        text(values.FieldValues[size_t(k)]);
    }
    real(settings.LunchBreakFrom);
    real(settings.LunchBreakTo);
    flag(settings.NetOrdinaryHours);
    flag(settings.ShowStaffNames);
    reader.SkipToMarker();
    return failed;
}

} // namespace

bool ParseFortnightListLines(const QStringList& lines, FortnightList& list, bool withBodies)
{
    ListReader reader(lines);
    ReadListHeader(reader, EconomyListSummary);
    if (!withBodies)
        return false;
    for (QStringList& day : list.DayOrders)
        day = reader.Section();
    reader.SkipToMarker();
    list.Notes = reader.Section();
    FortnightListValues values = CurrentFortnightListValues();
    const bool failed = ReadListValues(reader, values);
    UseFortnightListValues(values);
    return failed;
}

namespace {

// A fortnight of the book without a list file starts from the values of the book's own lists:
// those kept last in this run, else its latest list's. A book without lists starts from the
// settings, its named fields blank so that they take the defaults and the firm of its works data.
// A value a list file does not reach is the settings' too, never another job's.
void StartNewFortnightList(const QString& bookPath, const FortnightListValues& settings)
{
    if (KeptFortnightValuesBook == bookPath)
        return;
    QList<FortnightFileEntry> lists = FindFortnightListFiles(bookPath);
    const auto key = [](const FortnightFileEntry& e) { return std::tuple(e.Year, e.Month, !e.FirstHalf); };
    std::sort(lists.begin(), lists.end(),
              [&](const FortnightFileEntry& a, const FortnightFileEntry& b) { return key(a) > key(b); });
    for (const FortnightFileEntry& latest : lists) {
        QStringList lines;
        if (!ReadTextFileLines(CombinePath(ExtractFolder(bookPath), latest.FileName), lines))
            continue;
        ListReader reader(lines);
        std::array<QString, 3> summary;
        ReadListHeader(reader, summary);
        for (size_t day = 0; day < std::tuple_size_v<decltype(FortnightList::DayOrders)>; ++day)
            reader.Section();
        reader.SkipToMarker();
        reader.Section();
        FortnightListValues values = settings;
        ReadListValues(reader, values);
        values.FieldNames = {}; // a new list's names are the defaults
        UseFortnightListValues(values);
        KeptFortnightValuesBook = bookPath;
        return;
    }
    UseFortnightListValues(settings);
    KeptFortnightValuesBook.clear();
}

} // namespace

bool ReadFortnightList(const QString& bookPath, bool withBodies, int bookPriceColumn)
{
    EconomyListSummary = {};
    // Every list shown, saved or summed up is first read here: the summary is this book's from now.
    EconomyListSummaryBook = bookPath;
    if (withBodies)
        for (int k = 1; k <= 6; ++k)
            EconomyFieldNames[k].clear();
    if (IsBlank(bookPath))
        return false;
    OneListingPerFolder oneListing;
    CompleteFortnightSave(bookPath);
    QStringList lines;
    const bool opened = ReadTextFileLines(ResolveJobFile(FortnightListFileName(bookPath, CurrentFortnight)), lines);
    if (!withBodies) {
        if (opened)
            ParseFortnightListLines(lines, FortnightDayOrders, false);
        return opened;
    }
    const FortnightListValues settings = FortnightListSettings(bookPriceColumn);
    bool failed = false;
    if (opened) {
        // What the file does not reach is the settings', and a blank named field takes its default.
        UseFortnightListValues(settings);
        failed = ParseFortnightListLines(lines, FortnightDayOrders, true);
        KeptFortnightValuesBook = bookPath;
    } else {
        StartNewFortnightList(bookPath, settings);
    }
    ShowNumericDataError(failed, QString());
    ApplyEconomyFieldDefaults(false, bookPath);
    return opened;
}

namespace {

// The current list's file content, its summary brought up to date first.
QByteArray CurrentFortnightListBytes()
{
    UpdateEconomyListSummary();
    TextFileWriter writer;
    for (const QString& line : FortnightListLines(FortnightDayOrders, CurrentFortnight))
        writer.WriteLine(line);
    return writer.Bytes();
}

} // namespace

bool WriteFortnightList(const QString& bookPath)
{
    if (bookPath.isEmpty())
        return true;
    return SaveDocumentFile(FortnightListFileName(bookPath, CurrentFortnight), CurrentFortnightListBytes());
}

namespace {

// The staff list and the fortnightly list are one change: the list's totals count the people
// of the staff list, so a kill must never leave one of them new beside the other old.
QString FortnightSaveManifest(const QString& bookPath)
{
    // Beside the staff list as the job's files spell it: the same change however the book is reached.
    return StaffListFile(bookPath) + QStringLiteral(".conferma");
}

} // namespace

bool CompleteFortnightSave(const QString& bookPath)
{
    if (IsBlank(bookPath))
        return true;
    // The lists a save under a new name copied come with the book, through its own list's change.
    CompleteDocumentSavedWithList(bookPath);
    const QString staff = QFileInfo(StaffListFile(bookPath)).absoluteFilePath();
    const QString bookName = QFileInfo(bookPath).fileName();
    const QString suffix = QLatin1Char('.') + QLatin1String(FortnightListExtension);
    return CompleteFilesSavedTogether(FortnightSaveManifest(bookPath), [&](const QString& target, QString& backup) {
        if (target == staff)
            return true;
        const QString name = QFileInfo(target).fileName();
        if (name.size() != bookName.size() + 7 + suffix.size() || !name.startsWith(bookName, Qt::CaseInsensitive) ||
            !name.endsWith(suffix, Qt::CaseInsensitive))
            return false;
        backup = OldBackupPath(target);
        return true;
    });
}

bool SaveFortnightList(const QString& bookPath)
{
    if (bookPath.isEmpty())
        return true;
    // A change a killed save left committed may name another fortnight's list: it is finished
    // whole first, as no save of fewer files may finish it in part.
    if (!CompleteFortnightSave(bookPath)) {
        ReportError(QStringLiteral("Impossibile completare la modifica in sospeso dei file di ") + bookPath);
        return false;
    }
    const QString list = ResolveJobFile(FortnightListFileName(bookPath, CurrentFortnight));
    const QString staff = StaffListFile(bookPath);
    QString error;
    if (!SaveFilesTogether(FortnightSaveManifest(bookPath),
                           {{list, OldBackupPath(list), CurrentFortnightListBytes()},
                            {staff, QString(), StaffFileBytes(StaffList)}},
                           &error)) {
        ReportError(error.isEmpty() ? QStringLiteral("Errore di scrittura: ") + list : error);
        return false;
    }
    FortnightDayOrders.Changed = false;
    return true;
}

QList<FortnightFileEntry> FindFortnightListFiles(const QString& bookPath)
{
    QList<FortnightFileEntry> entries;
    if (IsBlank(bookPath))
        return entries;
    CompleteDocumentSavedWithList(bookPath);
    // The book's name in any letter case, as it is reached from a recent entry or the other
    // document of its job, but never the lists of another book whose name differs only by case.
    // Listed and compared as literal text: a wildcard built from the name would let "*" or "?" in a
    // book's name match the lists of other books.
    const QFileInfo book(bookPath);
    const JobFolder folder(book.absolutePath());
    const QString bookName = book.fileName();
    const QString name = folder.DocumentName(bookName, JobFileKind::BookLines);
    for (const FortnightFile& list : folder.FortnightLists(name)) {
        FortnightFileEntry e;
        e.FileName = list.FileName;
        e.BookName = name;
        e.FirstHalf = list.Code[0] != QLatin1Char('0');
        e.Month = list.Code.mid(1, 2).toInt();
        e.Year = list.Code.mid(3, 4).toInt();
        entries << e;
    }
    return entries;
}

void ListFortnightFiles(GridData& grid, const QString& bookPath)
{
    if (grid.ColCount() < 9)
        grid.SetColCount(9);
    const QStringList headings = {
        "N.", QString::fromUtf8("Contabilità"), " Giorni", "Mese", "Anno", "Q.na", "Mese", "File", ""};
    grid.SetRows(0, headings);
    QList<FortnightFileEntry> entries = FindFortnightListFiles(bookPath);
    const auto key = [](const FortnightFileEntry& e) {
        return QStringLiteral("%1").arg(e.Year, 4, 10, QLatin1Char('0')) + TwoDigitText(e.Month) +
               (e.FirstHalf ? QStringLiteral("P") : QStringLiteral("S"));
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const FortnightFileEntry& a, const FortnightFileEntry& b) { return key(a) < key(b); });
    if (grid.RowCount() < entries.size() + 2)
        grid.SetRowCount(int(entries.size()) + 11);
    grid.ClearRange(0, 1, grid.ColCount() - 1, grid.RowCount() - 1);
    int row = 1;
    for (const FortnightFileEntry& e : entries) {
        const QString days = e.FirstHalf ? QStringLiteral("  1 - 15")
                                         : QStringLiteral("16 - ") + QString::number(DaysInMonth(e.Month, e.Year));
        grid.SetRows(row, {QString::number(row), e.BookName, days, MonthName(e.Month),
                           QStringLiteral("%1").arg(e.Year, 4, 10, QLatin1Char('0')),
                           e.FirstHalf ? QStringLiteral("P") : QStringLiteral("S"), TwoDigitText(e.Month), e.FileName,
                           key(e)});
        ++row;
    }
}

QString DescribeFortnightListRow(const GridData& grid, int row)
{
    return (grid.Cells(5, row) == QLatin1String("P") ? QStringLiteral("Prima") : QStringLiteral("Seconda")) +
           QStringLiteral(" lista relativa alla  quindicina del mese di ") + grid.Cells(3, row) +
           QStringLiteral(" del ") + grid.Cells(4, row) + QStringLiteral(".");
}

QString DescribeFortnightList(const Fortnight& f)
{
    return (f.FirstHalf ? QStringLiteral("Prima") : QStringLiteral("Seconda")) +
           QStringLiteral(" lista relativa alla  quindicina del mese di ") + MonthName(f.Month) +
           QStringLiteral(" del ") + QString::number(f.Year) + QStringLiteral(".");
}

bool ConfirmSaveUnderFortnight(const QString& bookPath, const Fortnight& from, const Fortnight& to)
{
    if (IsBlank(bookPath) || (from.Month == to.Month && from.Year == to.Year && from.FirstHalf == to.FirstHalf))
        return true;
    // A change a killed save left may still be bringing that fortnight's list.
    CompleteFortnightSave(bookPath);
    const QString file = ResolveJobFile(FortnightListFileName(bookPath, to));
    if (!QFileInfo::exists(file))
        return true;
    return AskYesNo(QStringLiteral("Confermi riscrittura della ") + DescribeFortnightList(to) + QLatin1Char('\n') +
                    file);
}

bool DeleteFortnightListFile(const GridData& grid, int row, bool ask, const QString& bookPath)
{
    if (row <= 0 || row >= grid.RowCount() || IsBlank(grid.Cells(7, row)))
        return false;
    const QString description = DescribeFortnightListRow(grid, row);
    if (ask && !AskYesNo(QStringLiteral("Confermi la cancellazione della ") + description))
        return false;
    // The cell is a bare file name the listing produced; anything else is refused.
    const QString name = grid.Cells(7, row);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    const bool deleted = DeleteFileIfExists(CombinePath(ExtractFolder(bookPath), name));
    if (ask && deleted)
        ShowNotice(description + QStringLiteral(" Cancellata"));
    return deleted;
}
