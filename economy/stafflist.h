#pragma once
#include "platform/griddata.h"

#include <QString>

// The people who work in economy on a measurement book, each with the labour row under which
// his hours are posted. Column 0 "Art.", column 1 "Nome"; row 0 the headings, people from row 1.
// Stored beside the book as <book>.TbP, two lines per person.

extern GridData StaffList;

QString StaffListFileName(const QString& bookPath);
// The staff list's file of the book as every reader and writer reaches it: the book's name in any
// letter case, never the file of another book whose name differs only by case.
QString StaffListFile(const QString& bookPath);
void SetStaffListHeadings(GridData& table);
// Blanks the table, then reads the file of the book at bookPath (no extension).
void LoadStaffList(const QString& bookPath);
// Reads pairs of lines from firstRow on; a missing file reads nothing.
void ReadStaffFile(GridData& table, const QString& path, int firstRow);
// Every row with a non-blank name, written atomically. False (the user told) when it fails.
bool SaveStaffList(const QString& bookPath);
bool WriteStaffFile(const GridData& table, const QString& path);
QByteArray StaffFileBytes(const GridData& table);
void AddStaffMemberIfMissing(GridData& table, const QString& article, const QString& name);
// Rows 1 to the last named row, by the column's text.
void SortStaffList(GridData& table, int column);
int LastNamedStaffRow(const GridData& table);
