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

// Current documents, each a path without extension (companion files differ by extension), and
// the recent-file lists.
struct CurrentDocumentsData
{
    QString VariantBillPath;                  // second bill of the comparison print; not kept
    QString CurrentScheduleFile;              // current works schedule, with its extension
    std::array<QString, 2> PriceListBaseName; // base paths of price-list slots 0 and 1

    RecentFileList RecentBills;
    RecentFileList RecentMeasurementBooks;
    RecentFileList RecentPriceLists;
};
extern CurrentDocumentsData CurrentDocuments;
// The current documents' own paths are their objects' (documents/currentdocuments.h,
// sitecosts/currentsite.h).
constinit inline QString& VariantBillPath = CurrentDocuments.VariantBillPath;
constinit inline QString& CurrentScheduleFile = CurrentDocuments.CurrentScheduleFile;
constinit inline std::array<QString, 2>& PriceListBaseName = CurrentDocuments.PriceListBaseName;
constinit inline RecentFileList& RecentBills = CurrentDocuments.RecentBills;
constinit inline RecentFileList& RecentMeasurementBooks = CurrentDocuments.RecentMeasurementBooks;
constinit inline RecentFileList& RecentPriceLists = CurrentDocuments.RecentPriceLists;

// The values many windows share while the program runs; no settings file keeps them.
struct SharedValuesData
{
    int CurrentSalNumber = 0;                  // progress statement being printed (1..50), 0 none
    int PriceColumnIndex = 0;                  // which of an article's three prices the open document uses
    std::array<QString, 3> EconomyListSummary; // total, first day, last day of the fortnightly list
    int ReportPageCount = 0;
    QString PdfOutputFile;
    QString LastChosenFile;
    int LastHelpTag = -1;
    double LirePerEuro = 1936.27;
    int GridCellTextShift = 3; // 3 minus the system setting GridCellLeftMargin
    qint32 CurrentRowColour = 230 + 256 * 238 + 65536 * 242;
    qint32 ActiveFieldColour = 254 + 256 * 210 + 65536 * 203;
    int ColumnLayoutWidth = 100;
    int ColumnLayoutUsed = 2;
    int ChartColourIndex = 0;
    // The page image of the print preview; created by whoever draws the next preview.
    std::unique_ptr<QImage> SharedPreviewBitmap;
    // Month (1..12) and year of the monthly cost sheet to open; 0 until the main window sets them.
    int SheetMonth = 0;
    int SheetYear = 0;
};
extern SharedValuesData SharedValues;
constinit inline int& CurrentSalNumber = SharedValues.CurrentSalNumber;
constinit inline int& PriceColumnIndex = SharedValues.PriceColumnIndex;
constinit inline std::array<QString, 3>& EconomyListSummary = SharedValues.EconomyListSummary;
constinit inline int& ReportPageCount = SharedValues.ReportPageCount;
constinit inline QString& PdfOutputFile = SharedValues.PdfOutputFile;
constinit inline QString& LastChosenFile = SharedValues.LastChosenFile;
constinit inline int& LastHelpTag = SharedValues.LastHelpTag;
constinit inline double& LirePerEuro = SharedValues.LirePerEuro;
constinit inline int& GridCellTextShift = SharedValues.GridCellTextShift;
constinit inline qint32& CurrentRowColour = SharedValues.CurrentRowColour;
constinit inline qint32& ActiveFieldColour = SharedValues.ActiveFieldColour;
constinit inline int& ColumnLayoutWidth = SharedValues.ColumnLayoutWidth;
constinit inline int& ColumnLayoutUsed = SharedValues.ColumnLayoutUsed;
constinit inline int& ChartColourIndex = SharedValues.ChartColourIndex;
constinit inline std::unique_ptr<QImage>& SharedPreviewBitmap = SharedValues.SharedPreviewBitmap;
constinit inline int& SheetMonth = SharedValues.SheetMonth;
constinit inline int& SheetYear = SharedValues.SheetYear;

// Folders and dialogs.
QString DocumentsFolder();
QString FileFolderOrProgramFolder(const QString& path);
QString DialogInitialFolder(const QString& fileName, const QString& initialFolder, const QString& documentFolder);
QString SafeDialogFileName(const QString& path);
// The base path of the example price list: "Esempio 1" in DocumentsFolder.
QString DefaultPriceListBase();
// Creates the working folder the defaults put documents and the example list in, when missing;
// false (after telling the user) when it cannot be made.
bool EnsureWorkingFolder();

// Display of paths.
QString StripParentMarker(const QString& path);
QString ShortDisplayPath(const QString& path);
QString DisplayPath(const QString& path);

// Recent files. Paths keep their case: on this file system names that differ in case are
// different files. A path is kept without the extension of the list's own kind (`ownExtension`:
// "c6d", "L6d" or "e7p"); any other dot is part of the name.
void AddRecentFile(RecentFileList& list, const QString& path, bool& changed, QLatin1String ownExtension);
void DedupeRecentFiles(RecentFileList& list, bool& changed);
// Takes the entry at the chosen position of the list (its menu item carries the position):
// two files of one name in two folders show the same short text.
void ResolveRecentFile(QString& path, const RecentFileList& list, int position);

// Files.
void CreateEmptyFile(const QString& path);
// Copies through a temporary file beside the destination, renamed into place only when the
// whole copy succeeded; the destination is never left half written.
bool CopyFileBlocks(const QString& source, const QString& destination);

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
