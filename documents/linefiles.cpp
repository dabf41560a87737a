/*
 * Reads and writes the line files of measurement documents, where record 0 is the header and every
 * later fixed-size record is one line. ForEachRecord is the single read loop that ReadLineFile and
 * MarkArticlesUsedByDocument build on, and it first finishes any document saved with its list as
 * one change. The record serializers are shared: writing goes through LineFileBytes, then a save
 * that keeps the old file. ReadLineFilePriceList reads only the header's list path. Every path
 * passes through DiskPath, so the spelling on disk is the one found.
 */
#include "documents/linefiles.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/jobfiles.h"
#include "platform/atomicsave.h"
#include "platform/binaryio.h"
#include "platform/winfs.h"
#include "pricelist/pricelistfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <utility>
#include <vector>

namespace {

using R = MeasurementFileRecord;
using H = MeasurementFileHeader;

// A document's lines in any letter case, as a change finds them.
QString DiskPath(const QString& path)
{
    // NativePath runs first, then ResolveJobFile looks up the spelling the job's files already
    // have.
    return ResolveJobFile(NativePath(path));
}

// Reads record after record, whole records only: a torn record at the end of a file is not a
// line. False when the file cannot be opened.
template <typename Visit> bool ForEachRecord(const QString& path, Visit&& visit)
{
    // A blank path answers false without touching the disk, as a file that cannot be opened does.
    if (IsBlank(path))
        return false;
    // A document saved with its own list as one change is read once that change is finished.
    CompleteDocumentSavedWithList(RemoveExtension(path));
    QFile file;
    if (!OpenRegularFileForReading(file, DiskPath(path)))
        return false;
    // One buffer is reused for every record, so the visitor gets the same QByteArray overwritten
    // each time and must copy whatever it keeps.
    QByteArray record(MeasurementRecordSize, '\0');
    // n counts from 0 so that a visitor tells the header (0) from the lines (1 and on).
    for (int n = 0;; ++n) {
        // A short read ends the loop, so a torn tail of, say, 500 bytes of an 801-byte record is
        // dropped rather than read as a line.
        if (file.read(record.data(), MeasurementRecordSize) != MeasurementRecordSize)
            break;
        visit(n, record);
    }
    return true;
}

} // namespace

QByteArray MeasurementLineRecordBytes(const MeasurementLineFields& line)
{
    // The buffer starts zeroed, so every byte not written below stays 0; Kind 0 marks a line,
    // where the header writes 1.
    QByteArray r(R::Size, '\0');
    PutUInt8(r, R::Kind, 0);
    PutInt32(r, R::ItemNumber, line.ItemNumber);
    PutShortString(r, R::ItemCode, R::ItemCodeChars, line.ItemCode);
    PutDouble(r, R::Quantity, line.Quantity);
    PutDouble(r, R::UnitPrice, line.UnitPrice);
    PutDouble(r, R::Parts, line.Parts);
    PutDouble(r, R::Length, line.Length);
    PutDouble(r, R::Width, line.Width);
    PutDouble(r, R::HeightWeight, line.HeightWeight);
    for (int i = 0; i < 5; ++i)
        PutUInt8(r, R::TextPartLengths + i, line.TextPartLengths[i]);
    PutShortString(r, R::Text1, R::TextChars, line.Text[0]);
    PutShortString(r, R::Text2, R::TextChars, line.Text[1]);
    for (int i = 0; i < 4; ++i)
        PutUInt8(r, R::FormulaFlags + i, line.FormulaFlags[i]);
    // The unsigned category code is stored through its signed 32-bit pattern; the reader casts it
    // back, so codes above 2^31 come back unchanged.
    PutInt32(r, R::CategoryCode, static_cast<int32_t>(line.CategoryCode));
    PutUInt8(r, R::Reserved1, line.Reserved1);
    PutInt32(r, R::RegisterRow, line.RegisterRow);
    PutInt32(r, R::BookPage, line.BookPage);
    PutInt32(r, R::BookNumber, line.BookNumber);
    PutInt32(r, R::FigureNumber, line.FigureNumber);
    for (int i = 0; i < 3; ++i) {
        // Each date is three 16-bit values, 2 bytes apart; the signed casts keep the bits, and the
        // reader restores them as uint16_t.
        PutInt16(r, R::MeasureDate + 2 * i, static_cast<int16_t>(line.MeasureDate[i]));
        PutInt16(r, R::RegisterDate + 2 * i, static_cast<int16_t>(line.RegisterDate[i]));
    }
    PutUInt8(r, R::Reserved2, line.Reserved2);
    PutUInt8(r, R::LumpSum, line.LumpSum);
    PutSingle(r, R::LabourPercent, line.LabourPercent);
    PutSingle(r, R::SafetyPercent, line.SafetyPercent);
    return r;
}

bool MeasurementLineFromRecord(const QByteArray& r, MeasurementLineFields& line)
{
    // bad accumulates, so every real is still read after one fails; the caller learns only that
    // some field of the record was not finite.
    bool bad = false;
    line.ItemNumber = GetInt32(r, R::ItemNumber);
    line.ItemCode = GetShortString(r, R::ItemCode, R::ItemCodeChars);
    line.Quantity = GetFiniteDouble(r, R::Quantity, bad);
    line.UnitPrice = GetFiniteDouble(r, R::UnitPrice, bad);
    line.Parts = GetFiniteDouble(r, R::Parts, bad);
    line.Length = GetFiniteDouble(r, R::Length, bad);
    line.Width = GetFiniteDouble(r, R::Width, bad);
    line.HeightWeight = GetFiniteDouble(r, R::HeightWeight, bad);
    for (int i = 0; i < 5; ++i)
        line.TextPartLengths[i] = GetUInt8(r, R::TextPartLengths + i);
    line.Text[0] = GetShortString(r, R::Text1, R::TextChars);
    line.Text[1] = GetShortString(r, R::Text2, R::TextChars);
    for (int i = 0; i < 4; ++i)
        line.FormulaFlags[i] = GetUInt8(r, R::FormulaFlags + i);
    line.CategoryCode = static_cast<uint32_t>(GetInt32(r, R::CategoryCode));
    line.Reserved1 = GetUInt8(r, R::Reserved1);
    line.RegisterRow = GetInt32(r, R::RegisterRow);
    line.BookPage = GetInt32(r, R::BookPage);
    line.BookNumber = GetInt32(r, R::BookNumber);
    line.FigureNumber = GetInt32(r, R::FigureNumber);
    for (int i = 0; i < 3; ++i) {
        line.MeasureDate[i] = static_cast<uint16_t>(GetInt16(r, R::MeasureDate + 2 * i));
        line.RegisterDate[i] = static_cast<uint16_t>(GetInt16(r, R::RegisterDate + 2 * i));
    }
    line.Reserved2 = GetUInt8(r, R::Reserved2);
    line.LumpSum = GetUInt8(r, R::LumpSum);
    // The single-precision percentages pass the same finiteness check as the doubles.
    line.LabourPercent = GetFiniteSingle(r, R::LabourPercent, bad);
    line.SafetyPercent = GetFiniteSingle(r, R::SafetyPercent, bad);
    return !bad;
}

QByteArray MeasurementHeaderBytes(const MeasurementFileHeader& header)
{
    QByteArray r(H::Size, '\0');
    // Kind 1 marks the header.
    PutUInt8(r, H::KindOffset, 1);
    PutUInt8(r, H::PriceColumnOffset, header.PriceColumn);
    PutInt32(r, H::PriceCodeOffset, header.PriceCode);
    PutInt32(r, H::AmountCodeOffset, header.AmountCode);
    PutInt32(r, H::QuantityCodeOffset, header.QuantityCode);
    PutShortString(r, H::PriceListPathOffset, H::PriceListPathChars, header.PriceListPath);
    PutUInt8(r, H::SafetyApartOffset, header.SafetyApart);
    return r;
}

void MeasurementHeaderFromRecord(const QByteArray& r, MeasurementFileHeader& header)
{
    // The kind byte is not checked here: the caller alone decides that record 0 is the header.
    header.PriceColumn = GetUInt8(r, H::PriceColumnOffset);
    header.PriceCode = GetInt32(r, H::PriceCodeOffset);
    header.AmountCode = GetInt32(r, H::AmountCodeOffset);
    header.QuantityCode = GetInt32(r, H::QuantityCodeOffset);
    header.PriceListPath = GetShortString(r, H::PriceListPathOffset, H::PriceListPathChars);
    header.SafetyApart = GetUInt8(r, H::SafetyApartOffset);
}

bool IsValidDocumentFormatCode(int code)
{
    // Accepted are 0..4 and 10..28, so 7 or 29 is refused.
    return (code >= 0 && code <= 4) || (code >= 10 && code <= 28);
}

void ReadLineFile(const QString& path, MeasurementLine*& head, MeasurementLine*& tail, int& priceColumn, int& priceCode,
                  int& amountCode, int& quantityCode, QString& priceListPath, bool& safetyApart, bool readHeader)
{
    // Set before reading, so a missing file, or readHeader false, leaves the active list's base
    // path.
    priceListPath = PriceListBaseName[1];
    // The old list is freed first, even when the file then fails to open.
    FreeLineList(head, tail);
    bool badNumbers = false;
    ForEachRecord(path, [&](int n, const QByteArray& record) {
        if (n > 0) {
            // The line is appended before it is parsed, so a record with bad numbers still becomes
            // a line.
            if (!MeasurementLineFromRecord(record, *AppendLine(head, tail)))
                badNumbers = true;
            return;
        }
        if (readHeader) {
            MeasurementFileHeader header;
            MeasurementHeaderFromRecord(record, header);
            // A column outside the article's three prices would index past them.
            if (header.PriceColumn <= 2)
                priceColumn = header.PriceColumn;
            // With local rounding off, the header's codes are ignored and the program's stay.
            if (UseLocalRounding) {
                // A code that no format knows would leave every number unrounded: the program's stays.
                if (IsValidDocumentFormatCode(header.PriceCode))
                    priceCode = header.PriceCode;
                if (IsValidDocumentFormatCode(header.AmountCode))
                    amountCode = header.AmountCode;
                if (IsValidDocumentFormatCode(header.QuantityCode)) {
                    // Codes 10..28 are taken at once; 0..4 only if the user agrees. A stored 2
                    // asks the question: yes takes 2, no keeps the caller's code.
                    if (header.QuantityCode >= 10 && header.QuantityCode <= 30)
                        quantityCode = header.QuantityCode;
                    else if (AskYesNo(QStringLiteral("Arrotondamento quantità non decimale. Confermi")))
                        quantityCode = header.QuantityCode;
                }
            }
            // A relative list path belongs to the document's folder, not to the working folder.
            priceListPath = ResolveStoredPath(header.PriceListPath, QFileInfo(NativePath(path)).path());
            // Any nonzero byte sets the flag.
            safetyApart = header.SafetyApart != 0;
        }
    });
    // One error report covers the whole file, not one per bad line.
    ShowNumericDataError(badNumbers, path);
    // An empty or missing file still yields one line, so the list is never empty.
    if (!head)
        AppendLine(head, tail);
    NumberLineGroups(head);
}

QByteArray LineFileBytes(const MeasurementLine* head, int priceColumn, int priceCode, int amountCode, int quantityCode,
                         bool safetyApart, const QString& priceListPath)
{
    MeasurementFileHeader header;
    // Only the low byte is stored: 258 becomes 2.
    header.PriceColumn = static_cast<uint8_t>(priceColumn & 0xFF);
    header.PriceCode = priceCode;
    header.AmountCode = amountCode;
    header.QuantityCode = quantityCode;
    // Cut to 240 characters, the room the header has for the path.
    header.PriceListPath = priceListPath.left(MeasurementFileHeader::PriceListPathChars);
    header.SafetyApart = safetyApart ? 1 : 0;
    // Blank lines are counted too; the count only sizes the reservation.
    qsizetype lines = 0;
    for (const MeasurementLine* p = head; p; p = p->Next)
        ++lines;
    QByteArray data;
    data.reserve((lines + 1) * MeasurementRecordSize);
    data += MeasurementHeaderBytes(header);
    for (const MeasurementLine* p = head; p; p = p->Next)
        if (!IsBlankLine(*p))
            data += MeasurementLineRecordBytes(*p);
    return data;
}

bool WriteLineFile(const QString& path, const MeasurementLine* head, int priceColumn, int priceCode, int amountCode,
                   int quantityCode, bool safetyApart, const QString& priceListPath)
{
    const QByteArray data =
        LineFileBytes(head, priceColumn, priceCode, amountCode, quantityCode, safetyApart, priceListPath);
    // A document new to a job there takes the spelling of the job's files.
    const QString file = DiskPath(path);
    QString error;
    // A save that gives no error text is reported with a generic message naming the path.
    if (!SaveFileKeepingOld(file, data, &error)) {
        ReportError(error.isEmpty() ? QStringLiteral("Errore di scrittura: ") + path : error);
        return false;
    }
    return true;
}

QString ReadLineFilePriceList(const QString& file, const QString& extension)
{
    if (IsBlank(file))
        return QString();
    // Only record 0 is read here, from the file with its extension replaced by `extension`.
    const QString path = DiskPath(ChangeExtension(file, extension));
    // A document saved with its list as one change is finished first, as ForEachRecord does.
    CompleteDocumentSavedWithList(RemoveExtension(path));
    QFile f;
    if (!OpenRegularFileForReading(f, path))
        return QString();
    const QByteArray record = f.read(MeasurementRecordSize);
    // A missing or short file answers an empty path.
    if (record.size() < MeasurementRecordSize)
        return QString();
    // As in ReadLineFile, a relative path belongs to the document's own folder.
    return ResolveStoredPath(GetShortString(record, H::PriceListPathOffset, H::PriceListPathChars),
                             QFileInfo(path).path());
}

void MarkArticlesUsedByDocument(const QString& documentPath, bool isBill, int slot)
{
    // A slot outside the index does nothing.
    if (slot < 0 || slot >= PriceListSlotCount)
        return;
    // An article matches only when both its number and its code are those of a stored line.
    QSet<std::pair<int32_t, QString>> pairs;
    CompleteDocumentSavedWithList(documentPath);
    // Document paths carry no extension ("Ponte.2024" is the bill "Ponte.2024.c6d"); a file name
    // with its extension is taken as the rule for file names gives it.
    const QString extension = isBill ? QStringLiteral("c6d") : QStringLiteral("L6d");
    // The name with the extension appended is tried first; ChangeExtension's rule is used only
    // when no such file exists.
    QString file = documentPath + QLatin1Char('.') + extension;
    if (!QFileInfo(DiskPath(file)).isFile())
        file = ChangeExtension(documentPath, extension);
    ForEachRecord(file, [&pairs](int n, const QByteArray& record) {
        // Record 0, the header, is skipped.
        if (n > 0)
            pairs.insert({GetInt32(record, R::ItemNumber), GetShortString(record, R::ItemCode, R::ItemCodeChars)});
    });
    // A missing file or one without lines leaves the index as it was.
    if (pairs.isEmpty())
        return;
    // Marks are only set, never cleared, so marks from earlier calls stay.
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next)
        if (pairs.contains({node->ItemNumber, node->ItemCode}))
            node->Selected = 1;
}
