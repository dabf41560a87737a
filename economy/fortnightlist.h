#pragma once
#include "core/settings.h"
#include "economy/economyservices.h"
#include "platform/griddata.h"

#include <QString>
#include <QStringList>
#include <array>

// The fortnightly list of works in economy of a measurement book: the 16 daily work orders of
// days 1-15 or 16-end of a month, kept in one text file beside the book.

struct Fortnight
{
    int Month = 1;
    int Year = 2000;
    bool FirstHalf = true;
};

struct FortnightList
{
    std::array<QStringList, 16> DayOrders; // an empty list: no work order that day
    QStringList Notes;
    // The texts of the totals written on lines 5 to 8: ordinary, overtime, holiday labour,
    // materials and hire.
    std::array<QString, 4> Totals;
    QString GrandTotal; // the list window's "Totale", written as the summary's amount
    bool Changed = false;
    bool SaveOnClose = false;
};

extern Fortnight CurrentFortnight;
extern FortnightList FortnightDayOrders;

inline constexpr const char* FortnightListVersion = "VersListQu_6.07_2003";
inline constexpr const char* FortnightListMarker = "##FineListaListQu##";

int FirstDayOfFortnight(const Fortnight& f);
int LastDayOfFortnight(const Fortnight& f);
int DaysInFortnight(const Fortnight& f);
// Day number of list i (1..16).
int FortnightDayNumber(const Fortnight& f, int index);

// "<book>" + half ("1" first, "0" second) + month (2 digits) + year (4 digits) + ".L6e".
QString FortnightListFileName(const QString& bookPath, const Fortnight& f);

// The summary of a fortnight: total, first day, last day.
std::array<QString, 3> FortnightSummary(const QString& total, const Fortnight& f);
void UpdateEconomyListSummary();

// What a list file carries besides its days and notes: the values its work orders compute with,
// and the named fields 1..6 of its "Dati" tab.
struct FortnightListValues
{
    int PriceColumn = 0;
    EconomyListSettings Settings;
    std::array<QString, 7> FieldNames; // 1..6
    std::array<QString, 7> FieldValues;
};
FortnightListValues CurrentFortnightListValues();
void UseFortnightListValues(const FortnightListValues& values);
// A list kept (saved): the values its work orders compute with and its two options, those the user
// changed since `loaded`, become the program's settings too, which a job's first list starts from.
// The default labour articles become the program's only by their own command
// (StoreDefaultLabourCodes): those a work order's OK takes for a list without them stay the list's.
void KeepChangedListSettings(const EconomyListSettings& loaded);
// What a list takes where neither its file nor its job's lists give a value: the program's own
// settings, the price column of its book's document, blank named fields (they take the defaults).
FortnightListValues FortnightListSettings(int bookPriceColumn);

// The book whose lists' values the session holds as one of its lists kept them last (read from
// its file or saved); empty when they are no book's (the start, or a new list on the defaults).
// A new list of that book starts from them; a new list of any other book from its own.
extern QString KeptFortnightValuesBook;

// The file's lines from the list and the settings it carries (field names 1..6 are taken from
// EconomyFieldNames / EconomyFieldValues).
QStringList FortnightListLines(const FortnightList& list, const Fortnight& f);
// Reads the lines into the list and the settings; without bodies only the summary. Settings the
// file does not reach keep their current values. Returns whether a numeric error occurred.
bool ParseFortnightListLines(const QStringList& lines, FortnightList& list, bool withBodies);

// The list of CurrentFortnight of the book at bookPath (no extension); a blank path reads nothing.
// With bodies, a fortnight without a file starts from the book's own values: those its lists kept
// last in this run, else those of its latest list, else the settings (FortnightListSettings, with
// the price column of the book's document; 0, the program's start, for a caller without one).
bool ReadFortnightList(const QString& bookPath, bool withBodies, int bookPriceColumn = 0);
// Writes atomically after moving the previous file to its backup name. False (the user told)
// when it could not be written.
bool WriteFortnightList(const QString& bookPath);
// Writes the list and the staff list as one change (a kill leaves both old or both new); the
// changed flag is cleared only when both were written.
bool SaveFortnightList(const QString& bookPath);

// Field defaults of the list (names and values 1..6); the contractor's name comes from the works
// data file of the book at bookPath.
QString BuiltInListFieldName(int field);
void ApplyEconomyFieldDefaults(bool force, const QString& bookPath);

// The picker's "Elenco" table (9 columns, row 0 the headings), sorted by year, month, half.
void ListFortnightFiles(GridData& grid, const QString& bookPath);
QString DescribeFortnightListRow(const GridData& grid, int row);
// "Seconda lista relativa alla  quindicina del mese di Marzo del 2013.", as the picker's rows say.
QString DescribeFortnightList(const Fortnight& f);
// Before the list of fortnight `from` is saved under fortnight `to`: true when `to` is the same one
// or has no list yet; otherwise asks "Confermi riscrittura della " + that list, naming its file.
bool ConfirmSaveUnderFortnight(const QString& bookPath, const Fortnight& from, const Fortnight& to);
bool DeleteFortnightListFile(const GridData& grid, int row, bool ask, const QString& bookPath);
