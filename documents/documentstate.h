#pragma once
#include "documents/billsummary.h"
#include "documents/measurementlines.h"
#include "documents/worksdata.h"
#include "pricelist/pricelistfiles.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The current bill of quantities and the current measurement book, each one `LineDocument`
// object owned by the program. The names the rest of the program uses (CurrentBillPath,
// BillLines, BillUnitPriceCode, BillSummary, ...) are thin names over these two objects.
// Reading another document (insertion, conversion, comparison) makes a second object of its own.

extern QString& BillPriceListPath; // the price list named in the bill's header
extern QString& BookPriceListPath;
extern TArticleBuffer& BillArticleCache; // CurrentArticle after the last LookUpBillArticle
extern TArticleBuffer& BookArticleCache;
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

// A document of lines and what its file carries besides them. The rounding codes, the safety
// flag and the price column of the current documents are the program's as well (the settings
// file keeps the codes); a second object starts from those of the current one of its kind.
struct LineDocument
{
    explicit constexpr LineDocument(bool bill, WorksDataState* worksData = nullptr)
        : isBill(bill), extension(bill ? BillExtension : BookExtension), works(worksData)
    {
    }
    ~LineDocument();
    LineDocument(const LineDocument&) = delete;
    LineDocument& operator=(const LineDocument&) = delete;

    // Back to a document just made: no path, no lines, the program's default values.
    void Reset();
    // Codes, safety flag and price column taken from another document (the current one of the
    // kind, for a second object that must compute as the program does).
    void TakeValuesOf(const LineDocument& other);
    QString FilePath() const; // path + "." + extension

    const bool isBill;
    const char* const extension;
    QString path; // without extension
    MeasurementLineList lines;
    QString priceListPath; // the price list named in the header
    bool safetyApart = true;
    int priceCode = 24;
    int amountCode = 12;
    int quantityCode = 10;
    TArticleBuffer cache; // CurrentArticle after the last look-up of this document
    // The articles its lines take from the active list were given to its own list (or refused)
    // since the lines were last loaded.
    bool linesArticlesCopied = false;
    int priceColumn = 0;  // which of an article's three prices the document uses
    TBillSummary summary; // a bill's summary (<path>.c6t); unused by a book
    // A book's works data and statements (<path>.L6t), read and written with its lines: the
    // program's for the current book, a state of the caller's for another one.
    WorksDataState* works = nullptr;
};
LineDocument& CurrentBillDocument();
LineDocument& CurrentBookDocument();
// The folder of the current bill or book, or the program folder while it has none.
QString CurrentDocumentFolder(bool bill);
// Reads the lines of doc (freeing none: doc.lines should be empty). With openPriceLists the
// lists the document names are opened into the program's slots.
void LoadDocumentLines(LineDocument& doc, bool openPriceLists);
bool SaveDocumentLines(const LineDocument& doc);
// The same through another file than the document's own (a scratch copy); the document keeps
// its path.
void LoadDocumentLinesFrom(LineDocument& doc, const QString& file, bool openPriceLists);
bool SaveDocumentLinesTo(const LineDocument& doc, const QString& file);
// The price column a document uses; for a current document also the program's price in use.
void SetDocumentPriceColumn(LineDocument& doc, int column);
// Both current documents back to their start (paths, lines, codes, summary).
void ResetCurrentDocuments();
// A bill: its summary, then its lines (false as LoadBill).
bool LoadBill(LineDocument& doc, bool openPriceLists);
// A book: its works data (into doc.works, when it has them) and its lines; the save writes both.
void LoadMeasurementBook(LineDocument& doc, bool openPriceLists);
bool SaveMeasurementBook(const LineDocument& doc);

// Loading and saving of the current documents. A missing file loads as one blank line. The
// opening (openPriceLists) also gives the document's own list the articles its lines take from
// the active list (CopyLineArticlesToOwnList), as the editor's lookups of the lines would.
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
// An article of doc into doc.cache, from the lists open in the program's slots (the document's own
// list, then the active one). For a current document an article found only in the active list
// joins its own list: the first such article since its lines were loaded brings those of all its
// lines along, as one change (CopyLineArticlesToOwnList), so that a print or any other reader of
// its lines copies them as the editor's opening does. Another document adds nothing to any list.
void LookUpDocumentArticle(LineDocument& doc, int itemNumber, const QString& itemCode);
bool IsCurrentDocument(const LineDocument& doc);
// For a current document, every article its lines would take from the active list in
// LookUpDocumentArticle, copied into its own list in the order of the lines as one change
// (DocumentListCopy) rather than one save each.
void CopyLineArticlesToOwnList(LineDocument& doc);
// The same for rows that name their articles by `keys` (a paste, a group of rows copied, any
// refresh of many rows): every article their lookups would take from the active list, in the
// order of the keys, joins the own list in the same one change as those of the lines when these
// were not copied since they were loaded, rather than one change an article as the rows meet them.
void CopyArticlesToOwnList(LineDocument& doc, const std::vector<ArticleKeys>& keys);
// The articles the lines of `other` (another document, read apart, being inserted into a current
// one) take from other's own list, copied into the own list in slot 0 as one change, each unless
// that list has one of the line's keys already.
void CopyArticlesOfAnotherDocument(const LineDocument& other);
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
int LastDatedSalNumber(const WorksDataState& data);

// Start-up.
void ResetBillState();
void ResetBookState();

// Rewrites a companion file of a document, keeping the previous one under its backup name
// (`SaveFileKeepingOld`). On failure the user is told and the file is left as it was.
bool SaveDocumentFile(const QString& path, const QByteArray& bytes);
