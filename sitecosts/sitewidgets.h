#pragma once
// Helpers shared by the site-cost windows: date pickers, the site box's "Sfoglia...", the
// remembered date range of a window and its stored configurations.
#include "sitecosts/sitedata.h"

#include <QString>
#include <QStringList>

class QDateEdit;
class QLineEdit;
class QWidget;

class StringGrid;

// Column widths as shares of the grid's width, kept at every resize; the column whose share is 0
// takes what is left.
void KeepColumnShares(StringGrid* grid, const QList<double>& shares);

QDateEdit* MakeDateEdit(QWidget* parent, const char* name);
// What is typed into the box turns upper case as it is typed, the cursor staying where the user
// types.
void KeepUpperCase(QLineEdit* box);
// The site chosen goes into the box and becomes the path of `site`, with its balances; false when
// cancelled.
bool BrowseSiteInto(QLineEdit* box, SiteDocument& site);
// The range a window shows: the given dates the first time in the run, else those it was left with.
RememberedRange& PresetRange(RememberedRange& range, const QDate& from, const QDate& to);
// The named configurations of a window (extension "~01", "~02") in the program folder. True when
// stored; a file that cannot be written is told.
bool StoreWindowConfiguration(const QString& extension, const QStringList& lines);
// False when nothing was chosen or the file cannot be read.
bool LoadWindowConfiguration(const QString& extension, QStringList& lines, QString& path);
