#pragma once
// The parameters of a price list (<base>.d7t): rounding codes and currency names of the three
// prices, head and tail budgets of the short description, and free notes. They belong to the
// list whose parameters were read last.
#include <QString>
#include <QStringList>

extern int PriceFormatCodes[3];
extern QString PriceCurrencyNames[3];
extern int ShortDescHeadChars;
extern int ShortDescTailChars;

// Session options edited in the parameters window and kept with the session settings.
extern bool KeepLastInsertedData;
extern bool AutoArticleCodes;
extern bool JustifyDescriptions;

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
QStringList PriceListParamsLines(const int formatCodes[3], const QString currencyNames[3], int headChars,
                                 int tailChars, const QStringList& notes);

// With notes the notes go to `notes` (the memo of the open window); without, `notes` is untouched.
void LoadParametriArch(bool withNotes, int slot, QStringList* notes = nullptr);
bool SavePriceListParameters(int slot, const QStringList& notes);
