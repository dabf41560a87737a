#pragma once
#include "core/settings.h"

#include <QImage>
#include <QString>
#include <array>
#include <memory>

// The state that many windows share while the program runs, and the small routines around
// it: current documents, recent-file lists, dialog folders, file copies and help paths. The
// values that the settings files keep are declared in core/settings.h (included above).

// The number meaning none: no record, end of a chain, number not set; where a count or a
// length is expected, no limit.
inline constexpr int NoValue = 999999999;

// A recent-file list: entry 0 the newest; an entry is a path without extension and without
// "..", or empty.
using RecentFileList = std::array<QString, 10>;

// Current documents, each a path without extension (companion files differ by extension).
extern QString CurrentBillPath;
extern QString CurrentBookPath;
extern QString CurrentRebarBookPath;
extern QString VariantBillPath;                  // second bill of the comparison print; not kept
extern QString CurrentSite;                      // current building site, without extension
extern QString CurrentScheduleFile;              // current works schedule, with its extension
extern std::array<QString, 2> PriceListBaseName; // base paths of price-list slots 0 and 1

extern RecentFileList RecentBills;
extern RecentFileList RecentMeasurementBooks;
extern RecentFileList RecentPriceLists;

extern int CurrentSalNumber;                      // progress statement being printed (1..50), 0 none
extern int PriceColumnIndex;                      // which of an article's three prices the open document uses
extern std::array<QString, 3> EconomyListSummary; // total, first day, last day of the fortnightly list
extern int ReportPageCount;
extern QString PdfOutputFile;
extern QString LastChosenFile;
extern int LastHelpTag;
extern double LirePerEuro;
extern int GridCellTextShift; // 3 minus the system setting GridCellLeftMargin
extern qint32 CurrentRowColour;
extern qint32 ActiveFieldColour;
extern int ColumnLayoutWidth;
extern int ColumnLayoutUsed;
extern int ChartColourIndex;
// The page image of the print preview; created by whoever draws the next preview.
extern std::unique_ptr<QImage> SharedPreviewBitmap;
// Month (1..12) and year of the monthly cost sheet to open; 0 until the main window sets them.
extern int SheetMonth;
extern int SheetYear;

// Folders and dialogs.
QString DocumentsFolder();
QString CurrentDocumentFolder(bool bill);
QString FileFolderOrProgramFolder(const QString& path);
QString DialogInitialFolder(const QString& fileName, const QString& initialFolder, const QString& documentFolder);
QString SafeDialogFileName(const QString& path);
// The base path of the example price list: "Esempio 1" in DocumentsFolder.
QString DefaultPriceListBase();

// Display of paths.
QString StripParentMarker(const QString& path);
QString ShortDisplayPath(const QString& path);
QString DisplayPath(const QString& path);

// Recent files. Paths keep their case: on this file system names that differ in case are
// different files.
void AddRecentFile(RecentFileList& list, const QString& path, bool& changed);
void DedupeRecentFiles(RecentFileList& list, bool& changed);
// Takes the entry at the chosen position of the list (its menu item carries the position):
// two files of one name in two folders show the same short text.
void ResolveRecentFile(QString& path, const RecentFileList& list, int position);

// Files.
void CreateEmptyFile(const QString& path);
// Copies through a temporary file beside the destination, renamed into place only when the
// whole copy succeeded; the destination is never left half written.
bool CopyFileBlocks(const QString& source, const QString& destination);
void CopyPriceListFiles(const QString& sourceBase, const QString& destinationBase);

// The input/output result of the last file operation: operations that keep one set it,
// LastIoOk and LastIoOkOrMissing read and clear it.
constexpr int IoResultFileNotFound = 2;
void SetLastIoResult(int code);
bool IsIoResultOk(int code);
bool IsIoResultOkOrMissing(int code);
bool LastIoOk();
bool LastIoOkOrMissing();

// Help files.
QString HelpFilePath(const QString& name);
QString NumberedHelpFilePath(const QString& name, int n);
QString ManualPdfPath();
QString ChartNoteFile(const QString& letter);
