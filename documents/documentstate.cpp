#include "documents/documentstate.h"

#include "core/changenotifier.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/billsummary.h"
#include "documents/currentdocuments.h"
#include "documents/jobfiles.h"
#include "documents/linefiles.h"
#include "documents/sortoptions.h"
#include "documents/worksdata.h"
#include "platform/atomicsave.h"
#include "platform/winfs.h"
#include "pricelist/articleindex.h"

#include <QFile>

namespace {
// Constant-initialised, so that no static initialiser anywhere sees them or their names unset.
constinit LineDocument TheBill(true);
constinit LineDocument TheBook(false, &BookWorksData);
} // namespace

// The program's names for the parts of the two current documents.
constinit QString& CurrentBillPath = TheBill.path;
constinit QString& CurrentBookPath = TheBook.path;
constinit MeasurementLineList& BillLines = TheBill.lines;
constinit MeasurementLineList& BookLines = TheBook.lines;
constinit QString& BillPriceListPath = TheBill.priceListPath;
constinit QString& BookPriceListPath = TheBook.priceListPath;
constinit TArticleBuffer& BillArticleCache = TheBill.cache;
constinit TArticleBuffer& BookArticleCache = TheBook.cache;
constinit bool& BillSafetyApart = TheBill.safetyApart;
constinit bool& BookSafetyApart = TheBook.safetyApart;
constinit int& BillUnitPriceCode = TheBill.priceCode;
constinit int& BookUnitPriceCode = TheBook.priceCode;
constinit int& BillAmountCode = TheBill.amountCode;
constinit int& BookAmountCode = TheBook.amountCode;
constinit int& BillQuantityCode = TheBill.quantityCode;
constinit int& BookQuantityCode = TheBook.quantityCode;
constinit TBillSummary& BillSummary = TheBill.summary;

bool DefinitivePrint = false;
bool FinalSal = false;

namespace {

LineDocument& Bill()
{
    return TheBill;
}

LineDocument& Book()
{
    return TheBook;
}

bool SlotIsEmpty(int slot)
{
    return ArticleIndex[slot].Head == nullptr;
}

void OpenLocalPriceList(LineDocument& doc)
{
    if (doc.path.isEmpty())
        return;
    const bool alreadyOpen =
        PriceListBaseName[DocumentPriceListSlot] == doc.path && PriceListBaseName[ActivePriceListSlot] != doc.path;
    if (!alreadyOpen)
        OpenPriceList(doc.path, DocumentPriceListSlot);
}

void OpenDocumentPriceList(LineDocument& doc, const QString& path, int slot)
{
    OpenPriceList(path, slot);
    if (!SlotIsEmpty(slot) || !AutoSearchPriceList)
        return;
    const QString name = SafeBaseName(path);
    if (IsBlank(name))
        return;
    OpenPriceList(CombinePath(ExtractFolder(doc.path), name), slot);
    // The bill looks for its own list only beside itself; the book also in the program folder.
    if (SlotIsEmpty(slot) && (slot == ActivePriceListSlot || !doc.isBill))
        OpenPriceList(ProgramFilePath(name), slot);
    if (SlotIsEmpty(slot)) {
        // Found nowhere: the slot keeps the name the document gave, not the last place tried.
        PriceListBaseName[slot] = path;
        return;
    }
    if (slot == ActivePriceListSlot)
        doc.priceListPath = PriceListBaseName[slot]; // the next save records where it was found
}

// The whole record, not only its texts: a cache that kept its number and code would answer the
// next document's look-up of that article with the last one's article, or with none.
void ForgetCachedArticle(LineDocument& doc)
{
    FreeArticleChains(doc.cache);
    static_cast<TArticleRecord&>(doc.cache) = TArticleRecord();
}

void SetCurrentDocument(LineDocument& doc, LineDocument& twin, const QString& fileName)
{
    // Only the document's own extension is taken off: "Lavoro.2024" is the document "Lavoro.2024".
    doc.path = RemoveOwnExtension(fileName, QLatin1String(doc.extension));
    ForgetCachedArticle(doc);
    if (OpenSameJobInBoth) {
        twin.path = doc.path;
        ForgetCachedArticle(twin);
    }
    const QString listPath = ReadLineFilePriceList(doc.FilePath(), QLatin1String(doc.extension));
    if (!listPath.isEmpty()) {
        const QString& active = PriceListBaseName[ActivePriceListSlot];
        // Also when the header names the active list while that list is the document's own: reloaded.
        // With the automatic search, so that a list found beside the document is the one the
        // loading of the lines then keeps (the stored path alone would leave the slot empty).
        if (listPath != active || doc.path == active)
            OpenDocumentPriceList(doc, listPath, ActivePriceListSlot);
    }
}

// The document made current, its twin when one job is opened in both, and the active list its
// header may have changed.
void AnnounceCurrentDocuments(bool bill)
{
    AnnounceDocument(bill ? DocumentKind::Bill : DocumentKind::MeasurementBook, DocumentChange::Opened,
                     bill ? CurrentBillPath : CurrentBookPath);
    if (OpenSameJobInBoth)
        AnnounceDocument(bill ? DocumentKind::MeasurementBook : DocumentKind::Bill, DocumentChange::Opened,
                         bill ? CurrentBookPath : CurrentBillPath);
    AnnounceDocument(DocumentKind::PriceList, DocumentChange::Opened, PriceListBaseName[ActivePriceListSlot]);
}

} // namespace

bool IsCurrentDocument(const LineDocument& doc)
{
    return &doc == &TheBill || &doc == &TheBook;
}

void LookUpDocumentArticle(LineDocument& doc, int itemNumber, const QString& itemCode)
{
    TArticleBuffer& cache = doc.cache;
    const QString code = itemCode.left(ArticleRecordOffsets::ItemCodeChars);
    if (itemNumber == cache.ItemNumber && code == cache.ItemCode)
        return;
    CurrentArticleNode[DocumentPriceListSlot] = nullptr;
    CurrentArticleNode[ActivePriceListSlot] = nullptr;
    ResetCurrentArticle(false);
    if (itemNumber != 0 || !code.isEmpty()) {
        if (FindArticle(code, itemNumber, FindByBoth, DocumentPriceListSlot)) {
            LoadCurrentArticle(DocumentPriceListSlot);
        } else if (FindArticle(code, itemNumber, FindByBoth, ActivePriceListSlot)) {
            // An article taken from the active list joins the current document's own list;
            // another document, read only to be printed or searched, adds nothing to it.
            TArticleIndexNode* active = CurrentArticleNode[ActivePriceListSlot];
            if (IsCurrentDocument(doc)) {
                // The first one brings those of every line along, as one change: a print of a
                // received document copies its articles as its opening in the editor does.
                if (!doc.linesArticlesCopied)
                    CopyLineArticlesToOwnList(doc);
                // One no line had, as a code typed into a row.
                if (!LookUpArticle(code, itemNumber, FindByBoth, DocumentPriceListSlot))
                    CopyArticleToDocumentList(active);
            }
            CurrentArticleNode[ActivePriceListSlot] = active;
            LoadCurrentArticle(ActivePriceListSlot);
        }
    }
    CopyArticleBuffer(cache, CurrentArticle);
}

namespace {

// The keys of a line as the editor shows them and looks them up: a number out of range is none.
// False for a line that names no article.
bool LineKeys(const MeasurementLine& line, int& number, QString& code)
{
    number = line.ItemNumber >= 1 && line.ItemNumber < NoValue ? line.ItemNumber : 0;
    code = line.ItemCode.left(ArticleRecordOffsets::ItemCodeChars);
    return number != 0 || !code.isEmpty();
}

// The article of the active list that a lookup by these keys would copy into the own list, unless
// the own list answers them already (or an article added before in the same change does).
void AddArticleMissingFromOwnList(DocumentListCopy& copy, int number, const QString& code)
{
    if ((number == 0 && code.isEmpty()) || LookUpArticle(code, number, FindByBoth, DocumentPriceListSlot))
        return;
    if (const TArticleIndexNode* active = LookUpArticle(code, number, FindByBoth, ActivePriceListSlot))
        copy.Add(*active);
}

// The articles the document's lines (`withLines`) and then rows naming `keys` take from the active
// list, copied into its own list as one change.
void CopyToOwnList(LineDocument& doc, bool withLines, const std::vector<ArticleKeys>& keys)
{
    if (!IsCurrentDocument(doc))
        return;
    doc.linesArticlesCopied = doc.linesArticlesCopied || withLines;
    if (!ArticleIndex[ActivePriceListSlot].Head)
        return;
    DocumentListCopy copy;
    int number = 0;
    QString code;
    if (withLines)
        for (const MeasurementLine* line = doc.lines.Head; line; line = line->Next)
            if (LineKeys(*line, number, code))
                AddArticleMissingFromOwnList(copy, number, code);
    for (const ArticleKeys& k : keys)
        AddArticleMissingFromOwnList(copy, k.number, k.code.left(ArticleRecordOffsets::ItemCodeChars));
    copy.Commit();
}

} // namespace

void CopyLineArticlesToOwnList(LineDocument& doc)
{
    CopyToOwnList(doc, true, {});
}

void CopyArticlesToOwnList(LineDocument& doc, const std::vector<ArticleKeys>& keys)
{
    CopyToOwnList(doc, !doc.linesArticlesCopied, keys);
}

void CopyArticlesOfAnotherDocument(const LineDocument& other)
{
    std::vector<TArticleIndexNode> nodes;
    if (!ReadPriceListIndexOfList(other.path, nodes))
        return;
    DocumentListCopy copy(other.path);
    int number = 0;
    QString code;
    for (const MeasurementLine* line = other.lines.Head; line; line = line->Next) {
        if (!LineKeys(*line, number, code) || LookUpArticle(code, number, FindByBoth, DocumentPriceListSlot))
            continue;
        if (const TArticleIndexNode* node = FindArticleInNodes(nodes, code, number))
            copy.Add(*node);
    }
    copy.Commit();
}

namespace {

void ResetDocumentState(LineDocument& doc)
{
    ForgetCachedArticle(doc);
    doc.linesArticlesCopied = false;
    doc.priceListPath.clear();
    FreeLineList(doc.lines.Head, doc.lines.Tail);
}

} // namespace

LineDocument::~LineDocument()
{
    FreeLineList(lines.Head, lines.Tail);
}

void LineDocument::Reset()
{
    ResetDocumentState(*this);
    path.clear();
    TakeValuesOf(LineDocument(isBill));
    summary = TBillSummary();
}

void LineDocument::TakeValuesOf(const LineDocument& other)
{
    safetyApart = other.safetyApart;
    priceCode = other.priceCode;
    amountCode = other.amountCode;
    quantityCode = other.quantityCode;
    priceColumn = other.priceColumn;
}

QString LineDocument::FilePath() const
{
    return path + QLatin1Char('.') + QLatin1String(extension);
}

LineDocument& CurrentBillDocument()
{
    return Bill();
}

LineDocument& CurrentBookDocument()
{
    return Book();
}

QString CurrentDocumentFolder(bool bill)
{
    const QString& path = bill ? CurrentBillPath : CurrentBookPath;
    const QString folder = ExtractFolder(path);
    return IsBlank(folder) ? ProgramFolder() : folder;
}

void LoadDocumentLines(LineDocument& doc, bool openPriceLists)
{
    LoadDocumentLinesFrom(doc, doc.FilePath(), openPriceLists);
}

void LoadDocumentLinesFrom(LineDocument& doc, const QString& file, bool openPriceLists)
{
    const int programPriceCode = doc.priceCode;
    const int programAmountCode = doc.amountCode;
    const int programQuantityCode = doc.quantityCode;
    ReadLineFile(file, doc.lines.Head, doc.lines.Tail, doc.priceColumn, doc.priceCode, doc.amountCode, doc.quantityCode,
                 doc.priceListPath, doc.safetyApart, openPriceLists);
    if (!UseLocalRounding) {
        doc.priceCode = programPriceCode;
        doc.amountCode = programAmountCode;
        doc.quantityCode = programQuantityCode;
    }
    const bool safety = doc.safetyApart;
    const int priceCode = doc.priceCode;
    const int amountCode = doc.amountCode;
    const int quantityCode = doc.quantityCode;
    const int priceColumn = doc.priceColumn;

    ComputeAllLineQuantities(doc.lines.Head, RoundingOf(doc));
    doc.linesArticlesCopied = false;
    // A new opening of a current document tries its own list again, and tells again what stops it.
    if (openPriceLists && IsCurrentDocument(doc))
        AllowDocumentListCopies();

    if (openPriceLists && !doc.priceListPath.isEmpty()) {
        if (doc.priceListPath != PriceListBaseName[ActivePriceListSlot] || IndexRewritten)
            OpenDocumentPriceList(doc, doc.priceListPath, ActivePriceListSlot);
        if (doc.path != PriceListBaseName[DocumentPriceListSlot] || IndexRewritten)
            OpenDocumentPriceList(doc, doc.path, DocumentPriceListSlot);
    }
    if (UseLocalRounding) {
        // Opening a list reads its parameters; the document's own values win.
        doc.safetyApart = safety;
        doc.priceCode = priceCode;
        doc.amountCode = amountCode;
        doc.quantityCode = quantityCode;
        doc.priceColumn = priceColumn;
    }
    // The price in use shown across the program is the open document's.
    if (IsCurrentDocument(doc))
        PriceColumnIndex = doc.priceColumn;
}

void SetDocumentPriceColumn(LineDocument& doc, int column)
{
    doc.priceColumn = column;
    if (IsCurrentDocument(doc))
        PriceColumnIndex = column;
}

bool SaveDocumentLines(const LineDocument& doc)
{
    if (doc.path.isEmpty())
        return true;
    return SaveDocumentLinesTo(doc, doc.FilePath());
}

bool SaveDocumentLinesTo(const LineDocument& doc, const QString& file)
{
    if (!doc.lines.Head)
        return true;
    return WriteLineFile(file, doc.lines.Head, doc.priceColumn, doc.priceCode, doc.amountCode, doc.quantityCode,
                         doc.safetyApart, doc.priceListPath);
}

void SetCurrentBill(const QString& fileName)
{
    SetCurrentDocument(Bill(), Book(), fileName);
    OpenBillLocalPriceList();
    AnnounceCurrentDocuments(true);
}

void SetCurrentBook(const QString& fileName)
{
    SetCurrentDocument(Book(), Bill(), fileName);
    OpenBookLocalPriceList();
    AnnounceCurrentDocuments(false);
}

void OpenBillLocalPriceList()
{
    OpenLocalPriceList(Bill());
}

void OpenBookLocalPriceList()
{
    OpenLocalPriceList(Book());
}

void OpenBillPriceList(const QString& path, int slot)
{
    OpenDocumentPriceList(Bill(), path, slot);
}

void OpenBookPriceList(const QString& path, int slot)
{
    OpenDocumentPriceList(Book(), path, slot);
}

void LoadBillLines(bool openPriceLists)
{
    LoadDocumentLines(Bill(), openPriceLists);
    if (openPriceLists)
        CopyLineArticlesToOwnList(Bill());
}

bool LoadBill(bool openPriceLists)
{
    return LoadBill(Bill(), openPriceLists);
}

bool LoadBill(LineDocument& doc, bool openPriceLists)
{
    TBillSummary& summary = doc.summary;
    bool malformed = false;
    ReadBillSummary(doc.path, summary, &malformed);
    if (malformed)
        return false;
    LoadDocumentLines(doc, openPriceLists);
    if (summary.AutoRecalculate)
        RecalculateBillSummary(doc);
    return true;
}

void LoadBookLines(bool openPriceLists)
{
    LoadDocumentLines(Book(), openPriceLists);
    if (openPriceLists)
        CopyLineArticlesToOwnList(Book());
}

void LoadMeasurementBook(bool openPriceLists)
{
    LoadMeasurementBook(Book(), openPriceLists);
}

void LoadMeasurementBook(LineDocument& doc, bool openPriceLists)
{
    if (doc.works)
        ReadWorksDataFile(doc.path, *doc.works);
    LoadDocumentLines(doc, openPriceLists);
}

bool SaveBillLines()
{
    return SaveDocumentLines(Bill());
}

bool SaveBookLines()
{
    return SaveDocumentLines(Book());
}

bool SaveMeasurementBook()
{
    return SaveMeasurementBook(Book());
}

bool SaveMeasurementBook(const LineDocument& doc)
{
    const bool dataSaved = !doc.works || WriteWorksDataFile(doc.path, *doc.works);
    const bool linesSaved = SaveDocumentLines(doc);
    return dataSaved && linesSaved;
}

void FreeBillLines()
{
    FreeLineList(BillLines.Head, BillLines.Tail);
}

void FreeBookLines()
{
    FreeLineList(BookLines.Head, BookLines.Tail);
}

void LookUpBillArticle(int itemNumber, const QString& itemCode)
{
    LookUpDocumentArticle(Bill(), itemNumber, itemCode);
}

void LookUpBookArticle(int itemNumber, const QString& itemCode)
{
    LookUpDocumentArticle(Book(), itemNumber, itemCode);
}

void SortBillLines(int key)
{
    SortBillLines(BillLines, key, ReportSortAscending);
}

void SortBookLines(int key)
{
    SortBookLines(BookLines, key, ReportSortAscending, ReportRenumberAfterSort);
}

void SortBillLines(MeasurementLineList& lines, int key, bool ascending)
{
    if (lines.Head)
        SortLines(key, lines.Head, lines.Tail, ascending);
}

void SortBookLines(MeasurementLineList& lines, int key, bool ascending, bool renumber)
{
    if (!lines.Head)
        return;
    SortLines(key, lines.Head, lines.Tail, ascending);
    if (renumber)
        NumberLineGroups(lines.Head);
}

int LastDatedSalNumber()
{
    return LastDatedSalNumber(CurrentWorksData());
}

int LastDatedSalNumber(const WorksDataState& data)
{
    for (int n = SalCount; n >= 2; --n) {
        if (data.SalRecords[n].SGG != 0 && data.SalRecords[n].SMM != 0)
            return n;
    }
    return 1;
}

void ResetBillState()
{
    ResetDocumentState(Bill());
    VariantBillPath.clear();
}

void ResetCurrentDocuments()
{
    TheBill.Reset();
    TheBook.Reset();
    AllowDocumentListCopies();
}

void ResetBookState()
{
    ResetDocumentState(Book());
    DefinitivePrint = false;
    FinalSal = false;
    CurrentSalNumber = 0;
}

bool SaveDocumentFile(const QString& path, const QByteArray& bytes)
{
    // Never over the file of another document whose name differs only by case.
    const QString file = ResolveJobFile(path);
    QString error;
    if (SaveFileKeepingOld(file, bytes, &error))
        return true;
    ReportError(error.isEmpty() ? QStringLiteral("Errore di scrittura: ") + path : error);
    return false;
}
