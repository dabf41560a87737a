#pragma once
// What the measurement-book editor and the main window use of the fortnightly lists of works in
// economy: the entries of the list window, what it holds after a load, and the lists' files of a
// book. The window itself is in economy/fortnightlistwindow.h.
#include "platform/griddata.h"

#include <QList>
#include <QString>

struct LineDocument;

// Picks a fortnight of the measurement book, shows its list and saves it when asked to.
void ShowFortnightList(LineDocument& book);
// Picks a fortnight and reads only its list's summary into EconomyListSummary; false when cancelled.
bool PickFortnightListSummary(LineDocument& book);
// The book (its path without extension) of the list whose summary EconomyListSummary holds: a
// document of another job has no list figures of it.
extern QString EconomyListSummaryBook;
// Picks a fortnight and loads its whole list into the window without showing it; false when
// cancelled. The caller reads the table and then calls FreeFortnightDayOrders.
bool PickAndLoadFortnightList(LineDocument& book);
// The last row of the list table from 2 on whose column 1 is not blank; 1 when none.
int FortnightListLastRow();
void FreeFortnightDayOrders();

// The list table of the window (StringGrid1's data): rows 2..FortnightListLastRow(), column 1 the
// item code, 20 the hours or quantity, 22 the unit price, 25 the article number. A reader may
// blank column 1 of the rows it has used; the next load rebuilds the table.
GridData& FortnightListTable();
// Name and value of a named field (1..6) of the "Dati" tab, as Labeld0k and Editd0k show them;
// field 4 names the list ("Lavoro in Economia - Lista N." and its number).
QString FortnightListFieldName(int field);
QString FortnightListFieldValue(int field);

inline constexpr const char* FortnightListExtension = "L6e";
// The staff list of a book: <book>.TbP beside it.
inline constexpr const char* StaffListExtension = "TbP";

// The lists of a book: files named exactly <book name> + 7 characters + ".L6e" in the book's
// folder, compared as plain text (the book's name may hold any character).
struct FortnightFileEntry
{
    QString FileName; // without folder
    QString BookName;
    int Month = 0;
    int Year = 0;
    bool FirstHalf = true;
};
QList<FortnightFileEntry> FindFortnightListFiles(const QString& bookPath);
// Finishes a save of a list and the staff list of the book that a kill cut short after it was
// committed; the readers of both call it first, and so does a save that copies lists over the
// book's (finished later, the older change would put its list over the copy).
bool CompleteFortnightSave(const QString& bookPath);
