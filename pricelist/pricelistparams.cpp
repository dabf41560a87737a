/*
 * Reads and writes the price list parameter text file for a numbered slot: three price format
 * codes, three currency names, the head and tail character counts for short descriptions, and free
 * notes set between two end marker lines. ReadPriceListParamsFile parses the file into a
 * PriceListParamsFile, and LoadParametriArch copies that into the program-wide price globals.
 * Saving goes the other way: PriceListParamsLines lays out the same line order, and
 * SavePriceListParameters writes it to the slot's path.
 */
#include "pricelist/pricelistparams.h"

#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/textfile.h"
#include "pricelist/pricelistfiles.h"

namespace {

// Padding of "0" lines before the first marker; the reader skips to the marker, so changing this
// count does not affect reading.
constexpr int FillerLines = 50;

// Adapts ParseInteger's failure flag to the success result CheckedLineReader expects.
bool ParseParamsInteger(const QString& text, int& n)
{
    bool failed = false;
    n = ParseInteger(text, failed);
    return !failed;
}

} // namespace

bool ReadPriceListParamsFile(const QString& path, PriceListParamsFile& params)
{
    TextFileReader reader;
    if (!reader.Open(path))
        return false;
    // An empty line reads as 0 without counting as an error.
    CheckedLineReader numbers(reader, nullptr, ParseParamsInteger, false);
    for (int& code : params.FormatCodes)
        code = numbers.Integer();
    for (QString& name : params.CurrencyNames)
        name = reader.ReadLine();
    // Skips the two lines that PriceListParamsLines writes empty; they read as 0 without an error.
    numbers.Integer();
    numbers.Integer();
    params.HeadChars = numbers.Integer();
    params.TailChars = numbers.Integer();
    // Only both counts unset falls back to defaults: 0 and 0 becomes 100 and 50, while 0 and 30 is
    // kept as is.
    if (params.HeadChars <= 0 && params.TailChars <= 0) {
        params.HeadChars = 100;
        params.TailChars = 50;
    }
    // A negative budget from a damaged file would cut descriptions backwards.
    params.HeadChars = std::max(params.HeadChars, 0);
    params.BadNumber = params.BadNumber || numbers.Failed();
    params.TailChars = std::max(params.TailChars, 0);

    const QString marker = QLatin1String(PriceListParamsEndMarker);
    // Discards the filler lines up to the first marker; a file without a marker leaves Notes
    // empty.
    while (!reader.AtEnd() && reader.ReadLine() != marker) {
    }
    params.Notes.clear();
    // Notes run up to the second marker or to end of file if it is missing.
    while (!reader.AtEnd()) {
        const QString line = reader.ReadLine();
        if (line == marker)
            break;
        params.Notes.append(line);
    }
    return true;
}

// Must keep the exact line order ReadPriceListParamsFile expects.
QStringList PriceListParamsLines(const std::array<int, 3>& formatCodes, const std::array<QString, 3>& currencyNames,
                                 int headChars, int tailChars, const QStringList& notes)
{
    TextFileWriter writer;
    for (int i = 0; i < 3; ++i)
        writer.WriteInt(formatCodes[i]);
    for (int i = 0; i < 3; ++i)
        writer.WriteLine(currencyNames[i]);
    writer.WriteLine();
    writer.WriteLine();
    writer.WriteInt(headChars);
    writer.WriteInt(tailChars);
    for (int i = 0; i < FillerLines; ++i)
        writer.WriteLine(QStringLiteral("0"));
    writer.WriteLine(QLatin1String(PriceListParamsEndMarker));
    for (const QString& line : notes)
        writer.WriteLine(line);
    writer.WriteLine(QLatin1String(PriceListParamsEndMarker));
    return writer.Lines();
}

void LoadParametriArch(bool withNotes, int slot, QStringList* notes)
{
    PriceListParamsFile params;
    // A failed read changes no globals and leaves notes untouched.
    if (!ReadPriceListParamsFile(PriceListFileName(QStringLiteral("d7t"), slot), params)) {
        // The price parameters stay those of the list read before. The program's settings are
        // not read again from their file: choices made in this session and not yet saved
        // (rounding, code printing, a document's codes) would silently go back.
        return;
    }
    for (int i = 0; i < 3; ++i) {
        PriceFormatCodes[i] = params.FormatCodes[i];
        PriceCurrencyNames[i] = params.CurrencyNames[i];
    }
    ShortDescHeadChars = params.HeadChars;
    ShortDescTailChars = params.TailChars;
    if (withNotes && notes)
        *notes = params.Notes;
    ShowNumericDataError(params.BadNumber, QStringLiteral("LoadParametriArch"));
}

// Saves the current globals, so it should follow any edit of those globals that is meant to be
// stored.
bool SavePriceListParameters(int slot, const QStringList& notes)
{
    return SavePriceListParameters(slot, PriceFormatCodes, PriceCurrencyNames, ShortDescHeadChars, ShortDescTailChars,
                                   notes);
}

bool SavePriceListParameters(int slot, const std::array<int, 3>& formatCodes,
                             const std::array<QString, 3>& currencyNames, int headChars, int tailChars,
                             const QStringList& notes, QString* error)
{
    const QString path = PriceListFileName(QStringLiteral("d7t"), slot);
    // If the pending change cannot be completed, nothing is written and error carries the reason.
    if (!CompletePendingChangeBeforeSaving(path, error))
        return false;
    TextFileWriter writer;
    for (const QString& line : PriceListParamsLines(formatCodes, currencyNames, headChars, tailChars, notes))
        writer.WriteLine(line);
    return writer.Save(path, error);
}
