/*
 * Keeps a book's staff list in the global table StaffList and moves it to and from a text file
 * beside the book, two lines per person: the article, then the name. LoadStaffList blanks the
 * table and puts back the headings before it reads, and SaveStaffList writes only the rows that
 * have a name. ReadStaffFile, WriteStaffFile and StaffFileBytes take any table and path, so the
 * staff window's copy uses the same format. AddStaffMemberIfMissing and SortStaffList change a
 * table in place and leave row 0, the headings, alone.
 */
#include "economy/stafflist.h"

#include "core/globaldata.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "documents/jobfiles.h"
#include "economy/economyservices.h"
#include "economy/fortnightlist.h"
#include "platform/atomicsave.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

// Two columns by 13 rows: row 0 holds the headings and people start at row 1.
GridData StaffList(2, 13);

QString StaffListFileName(const QString& bookPath)
{
    return bookPath + QLatin1Char('.') + QLatin1String(StaffListExtension);
}

QString StaffListFile(const QString& bookPath)
{
    return ResolveJobFile(StaffListFileName(bookPath));
}

// Only ever grows the table, so a longer list loaded earlier keeps its extra rows.
void SetStaffListHeadings(GridData& table)
{
    if (table.ColCount() < 2)
        table.SetColCount(2);
    if (table.RowCount() < 13)
        table.SetRowCount(13);
    table.SetCells(0, 0, QStringLiteral("Art."));
    table.SetCells(1, 0, QStringLiteral("Nome"));
}

void LoadStaffList(const QString& bookPath)
{
    // Starts at row 1 and spans every column, so only the heading row survives.
    StaffList.ClearRange(0, 1, StaffList.ColCount() - 1, StaffList.RowCount() - 1);
    SetStaffListHeadings(StaffList);
    if (bookPath.isEmpty())
        return;
    OneListingPerFolder oneListing;
    CompleteFortnightSave(bookPath);
    ReadStaffFile(StaffList, StaffListFile(bookPath), 1);
}

void ReadStaffFile(GridData& table, const QString& path, int firstRow)
{
    TextFileReader reader;
    if (IsBlank(path) || !reader.Open(path))
        return;
    // A firstRow below 1 is raised to 1, so a read never overwrites the headings.
    int row = qMax(1, firstRow);
    while (!reader.AtEnd()) {
        const QString article = reader.ReadLine();
        const QString name = TitleCase(reader.ReadLine(), false);
        // Keeps 30 spare rows past the row being written. For example, with 13 rows, row 1 gives 1
        // + 30 >= 13, so the table grows to 32 rows.
        if (row + 30 >= table.RowCount())
            table.SetRowCount(row + 31);
        table.SetCells(0, row, article);
        table.SetCells(1, row, name);
        ++row;
    }
}

QByteArray StaffFileBytes(const GridData& table)
{
    TextFileWriter writer;
    // A row with an article but a blank name is not written, so that article is lost on the next
    // load.
    for (int r = 1; r < table.RowCount(); ++r)
        if (IsNotBlank(table.Cells(1, r))) {
            writer.WriteLine(table.Cells(0, r));
            writer.WriteLine(table.Cells(1, r));
        }
    return writer.Bytes();
}

bool WriteStaffFile(const GridData& table, const QString& path)
{
    QString error;
    if (SaveFileAtomically(path, StaffFileBytes(table), &error))
        return true;
    ReportError(error);
    return false;
}

bool SaveStaffList(const QString& bookPath)
{
    // With no book there is nothing to write, and this counts as success.
    if (bookPath.isEmpty())
        return true;
    return WriteStaffFile(StaffList, StaffListFile(bookPath));
}

void AddStaffMemberIfMissing(GridData& table, const QString& article, const QString& name)
{
    if (IsBlank(name))
        return;
    const QString titled = TitleCase(name, false);
    // Checks names only up to the first blank name row, which is also where the new person goes. A
    // name that is already present after a gap of blank rows is therefore not found and gets added
    // again.
    int r = 1;
    for (; r < table.RowCount(); ++r) {
        const QString cell = table.Cells(1, r);
        if (cell == titled)
            return;
        if (IsBlank(cell))
            break;
    }
    // Every row is named, so the table grows by 10 rows and the person goes into the first new
    // row.
    if (r >= table.RowCount())
        table.SetRowCount(table.RowCount() + 10);
    table.SetCells(0, r, article);
    table.SetCells(1, r, titled);
}

int LastNamedStaffRow(const GridData& table)
{
    for (int r = table.RowCount() - 1; r >= 1; --r)
        if (IsNotBlank(table.Cells(1, r)))
            return r;
    return 0;
}

// QString's operator< compares UTF-16 code units, so blank rows inside the range sort first. For
// example, "Rossi", "", "Bianchi" becomes "", "Bianchi", "Rossi". A column past a row's end reads
// as empty through value().
void SortStaffList(GridData& table, int column)
{
    const int last = LastNamedStaffRow(table);
    // Stable, case-sensitive by character code, as the bubble passes of the list always sorted.
    std::vector<QStringList> rows;
    for (int r = 1; r <= last; ++r)
        rows.push_back(table.Rows(r));
    std::stable_sort(rows.begin(), rows.end(), [column](const QStringList& a, const QStringList& b) {
        return a.value(column) < b.value(column);
    });
    for (int r = 1; r <= last; ++r)
        table.SetRows(r, rows[r - 1]);
}
