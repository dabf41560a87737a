#pragma once
#include "documents/measurementlines.h"
#include "pricelist/pricelistfiles.h"

#include <QByteArray>
#include <QString>

struct TBillSummary;

// The state of the current bill of quantities and of the current measurement book: which
// document is current, its lines, the price lists it opens, and the article of the line looked
// up last. Shared with the editors, the summaries and the reports. The rest of the state lives
// with its owners: CurrentBillPath, CurrentBookPath, VariantBillPath, CurrentSalNumber and
// PriceColumnIndex in core/globaldata.h; the rounding codes and BillSafetyApart/BookSafetyApart
// in core/settings.h; BillLines and BookLines in documents/measurementlines.h; SalRecords in
// documents/worksdata.h.

extern QString BillPriceListPath; // the price list named in the bill's header
extern QString BookPriceListPath;
extern TArticleBuffer BillArticleCache; // CurrentArticle after the last LookUpBillArticle
extern TArticleBuffer BookArticleCache;
extern bool DefinitivePrint; // "Stampa definitiva" of the accounting print
extern bool FinalSal;        // "SAL Finale"

inline constexpr const char* BillExtension = "c6d";
inline constexpr const char* BookExtension = "L6d";

// Choosing the document (fileName with or without its extension).
void SetCurrentBill(const QString& fileName);
void SetCurrentBook(const QString& fileName);
void OpenBillLocalPriceList();
void OpenBookLocalPriceList();
// Opens a list for the document, looking for it beside the document (and in the program
// folder) when it is missing and AutoSearchPriceList is on.
void OpenBillPriceList(const QString& path, int slot);
void OpenBookPriceList(const QString& path, int slot);

// A document of lines and what its file carries besides them: the current bill's and book's
// are CurrentBillDocument() and CurrentBookDocument(); another document gives its own.
struct LineDocument
{
    bool isBill;
    QString& path; // without extension
    MeasurementLineList& lines;
    QString& priceListPath;
    bool& safetyApart;
    int& priceCode;
    int& amountCode;
    int& quantityCode;
    TArticleBuffer& cache;
    const char* extension;
    int& priceColumn;
};
LineDocument CurrentBillDocument();
LineDocument CurrentBookDocument();
// Reads the lines of doc (freeing none: doc.lines should be empty). With openPriceLists the
// lists the document names are opened into the program's slots.
void LoadDocumentLines(const LineDocument& doc, bool openPriceLists);
bool SaveDocumentLines(const LineDocument& doc);
// A bill: its summary into summary, then its lines (false as LoadBill).
bool LoadBill(const LineDocument& doc, TBillSummary& summary, bool openPriceLists);
// A book: its works data (into the works data state) and its lines; the save writes both.
void LoadMeasurementBook(const LineDocument& doc, bool openPriceLists);
bool SaveMeasurementBook(const LineDocument& doc);

// Loading and saving of the current documents. A missing file loads as one blank line.
void LoadBillLines(bool openPriceLists);
// The summary, the lines, and the summary recomputed when it says so. False when the summary
// file was unreadable (the user has been told): the caller abandons what it was doing.
bool LoadBill(bool openPriceLists);
void LoadBookLines(bool openPriceLists);
void LoadMeasurementBook(bool openPriceLists);
// Nothing to do (no path or no lines) counts as success; false when the file could not be
// written (the user has been told).
bool SaveBillLines();
bool SaveBookLines();
bool SaveMeasurementBook();
void FreeBillLines();
void FreeBookLines();

// Articles and order.
void LookUpBillArticle(int itemNumber, const QString& itemCode);
void LookUpBookArticle(int itemNumber, const QString& itemCode);
// Keys: 0/1 numeric then alphanumeric code, 2 alphanumeric then numeric code, 3 measurement
// date, 4 register date, 5 works body, 6 category, 7 sub-category, 8 lump-sum flag.
void SortBillLines(int key);
void SortBookLines(int key);
// The same on given lines; the book's sort renumbers the line groups after when renumber.
void SortBillLines(MeasurementLineList& lines, int key, bool ascending);
void SortBookLines(MeasurementLineList& lines, int key, bool ascending, bool renumber);
int LastDatedSalNumber();

// Start-up.
void ResetBillState();
void ResetBookState();

// Rewrites a companion file of a document, keeping the previous one under its backup name
// (`SaveFileKeepingOld`). On failure the user is told and the file is left as it was.
bool SaveDocumentFile(const QString& path, const QByteArray& bytes);
