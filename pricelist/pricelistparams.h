#pragma once
// The parameters of a price list (<base>.d7t): rounding codes and currency names of the three
// prices, head and tail budgets of the short description, and free notes. They belong to the
// list whose parameters were read last.
// The globals (`PriceFormatCodes`, `PriceCurrencyNames`, `ShortDescHeadChars`,
// `ShortDescTailChars`) and the session options the window edits (`KeepLastInsertedData`,
// `AutoArticleCodes`, `JustifyDescriptions`) are declared with the settings.
#include "core/settings.h"

#include <QString>
#include <QStringList>
#include <array>

constexpr const char* PriceListParamsEndMarker = "##FineDatiArch##";

// The parsed content of a .d7t file.
struct PriceListParamsFile
{
    int FormatCodes[3] = {12, 12, 12};
    QString CurrencyNames[3];
    int HeadChars = 100;
    int TailChars = 50;
    QStringList Notes;
    bool BadNumber = false;
};
// Reads the lines as the file's layout says; false when the file cannot be opened.
bool ReadPriceListParamsFile(const QString& path, PriceListParamsFile& params);
QStringList PriceListParamsLines(const std::array<int, 3>& formatCodes, const std::array<QString, 3>& currencyNames,
                                 int headChars, int tailChars, const QStringList& notes);

// With notes the notes go to `notes` (the memo of the open window); without, `notes` is untouched.
void LoadParametriArch(bool withNotes, int slot, QStringList* notes = nullptr);
bool SavePriceListParameters(int slot, const QStringList& notes);
// The same with the values to write; the globals are not read. False, with the reason in `error`,
// when the file was not written.
bool SavePriceListParameters(int slot, const std::array<int, 3>& formatCodes,
                             const std::array<QString, 3>& currencyNames, int headChars, int tailChars,
                             const QStringList& notes, QString* error = nullptr);
