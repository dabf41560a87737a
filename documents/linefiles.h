#pragma once
// The line files of bills of quantities (.c6d) and measurement books (.L6d): 801-byte records,
// record 0 the header, every further record one line.
#include "documents/measurementlines.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

inline constexpr int MeasurementRecordSize = 801;
inline constexpr int MeasurementStoredBytes = 611;

// Offsets of a line record.
struct MeasurementFileRecord
{
    static constexpr int Kind = 0;
    static constexpr int ItemNumber = 1;
    static constexpr int ItemCode = 5;
    static constexpr int ItemCodeChars = 24;
    static constexpr int Quantity = 30;
    static constexpr int UnitPrice = 38;
    static constexpr int Parts = 46;
    static constexpr int Length = 54;
    static constexpr int Width = 62;
    static constexpr int HeightWeight = 70;
    static constexpr int TextPartLengths = 78;
    static constexpr int Text1 = 83;
    static constexpr int Text2 = 324;
    static constexpr int TextChars = 240;
    static constexpr int FormulaFlags = 565;
    static constexpr int CategoryCode = 569;
    static constexpr int Reserved1 = 573;
    static constexpr int RegisterRow = 574;
    static constexpr int BookPage = 578;
    static constexpr int BookNumber = 582;
    static constexpr int FigureNumber = 586;
    static constexpr int MeasureDate = 590;
    static constexpr int RegisterDate = 596;
    static constexpr int Reserved2 = 602;
    static constexpr int LumpSum = 603;
    static constexpr int LabourPercent = 604;
    static constexpr int SafetyPercent = 608;
    static constexpr int End = 612;
    static constexpr int Size = MeasurementRecordSize;
};
static_assert(MeasurementFileRecord::ItemCode + 1 + MeasurementFileRecord::ItemCodeChars ==
              MeasurementFileRecord::Quantity);
static_assert(MeasurementFileRecord::HeightWeight + 8 == MeasurementFileRecord::TextPartLengths);
static_assert(MeasurementFileRecord::TextPartLengths + 5 == MeasurementFileRecord::Text1);
static_assert(MeasurementFileRecord::Text1 + 1 + MeasurementFileRecord::TextChars == MeasurementFileRecord::Text2);
static_assert(MeasurementFileRecord::Text2 + 1 + MeasurementFileRecord::TextChars ==
              MeasurementFileRecord::FormulaFlags);
static_assert(MeasurementFileRecord::MeasureDate + 6 == MeasurementFileRecord::RegisterDate);
static_assert(MeasurementFileRecord::SafetyPercent + 4 == MeasurementFileRecord::End);
static_assert(MeasurementFileRecord::End - MeasurementFileRecord::ItemNumber == MeasurementStoredBytes);
static_assert(MeasurementFileRecord::End + 189 == MeasurementFileRecord::Size);

// Record 0 of a line file.
struct MeasurementFileHeader
{
    uint8_t PriceColumn = 0;
    int32_t PriceCode = 0;
    int32_t AmountCode = 0;
    int32_t QuantityCode = 0;
    QString PriceListPath;
    uint8_t SafetyApart = 0;

    static constexpr int KindOffset = 0;
    static constexpr int PriceColumnOffset = 1;
    static constexpr int PriceCodeOffset = 2;
    static constexpr int AmountCodeOffset = 6;
    static constexpr int QuantityCodeOffset = 10;
    static constexpr int PriceListPathOffset = 14;
    static constexpr int PriceListPathChars = 240;
    static constexpr int SafetyApartOffset = 255;
    static constexpr int Size = MeasurementRecordSize;
};
static_assert(MeasurementFileHeader::PriceListPathOffset + 1 + MeasurementFileHeader::PriceListPathChars ==
              MeasurementFileHeader::SafetyApartOffset);
static_assert(MeasurementFileHeader::SafetyApartOffset + 1 + 545 == MeasurementFileHeader::Size);

// The serializers every reader and writer uses.
QByteArray MeasurementLineRecordBytes(const MeasurementLineFields& line);
// False when a stored real was no finite number (it then reads as 0).
bool MeasurementLineFromRecord(const QByteArray& record, MeasurementLineFields& line);
QByteArray MeasurementHeaderBytes(const MeasurementFileHeader& header);
void MeasurementHeaderFromRecord(const QByteArray& record, MeasurementFileHeader& header);

// A rounding code a document may carry (0..4, 10..28); others leave the program's code.
bool IsValidDocumentFormatCode(int code);

// Reads a line file (the full path, extension included) into a list that always ends with at
// least one line. priceListPath starts as the active list's base path; with readHeader the
// header gives the price column (0..2), the price list, the safety flag and, when local rounding
// is on, its valid rounding codes (a quantity code that is not decimal only when the user
// confirms). A missing file changes nothing else.
void ReadLineFile(const QString& path, MeasurementLine*& head, MeasurementLine*& tail, int& priceColumn, int& priceCode,
                  int& amountCode, int& quantityCode, QString& priceListPath, bool& safetyApart, bool readHeader);
// The bytes of a line file: the header, then the non-blank lines.
QByteArray LineFileBytes(const MeasurementLine* head, int priceColumn, int priceCode, int amountCode, int quantityCode,
                         bool safetyApart, const QString& priceListPath);
// Writes the non-blank lines after the header. False when the file could not be written; the
// user has then been told, and the previous contents are in the backup file.
bool WriteLineFile(const QString& path, const MeasurementLine* head, int priceColumn, int priceCode, int amountCode,
                   int quantityCode, bool safetyApart, const QString& priceListPath);
QString ReadLineFilePriceList(const QString& file, const QString& extension);
void MarkArticlesUsedByDocument(const QString& documentPath, bool isBill, int slot);
