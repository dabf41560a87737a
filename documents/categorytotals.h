#pragma once
// Totals of a document's amounts per works body, category and sub-category, with the split
// between lump-sum ("a corpo") and measured ("a misura") works.
#include "core/numberformat.h"
#include "documents/measurementlines.h"

#include <QList>
#include <QString>

#include <array>

class GridData;

inline constexpr int CategoryTotalsWorksBodies = 0;
inline constexpr int CategoryTotalsCategories = 1;
inline constexpr int CategoryTotalsSubCategories = 2;

// One key of one level with its amount, rounded to the amount code after every addition.
struct TCategoryTotalRow
{
    QString Key;
    double Amount = 0;
};

struct TCategoryTotals
{
    FormatCode AmountCode = 12;
    double LumpSumTotal = 0;
    double MeasuredTotal = 0;
    bool Error = false; // an amount that was no number
    // Per level, the keys in the order they first came.
    std::array<QList<TCategoryTotalRow>, 3> Levels;
};

// The rows a window shows before they are all taken: a heading row and 181 rows.
inline constexpr int CategoryTotalsGridRows = 182;

void ResetCategoryTotals(TCategoryTotals& totals, FormatCode amountCode);
// To the lump-sum total when lumpSumText is a yes text ("S..."), otherwise to the measured one.
void AddLumpSumOrMeasured(TCategoryTotals& totals, const QString& lumpSumText, double amount);
// A zero amount is ignored; so is a blank works body, while a blank category or sub-category
// counts as 0. Keys are numbers: "01" and "1" are one key.
void AddCategoryAmount(TCategoryTotals& totals, int level, const QString& key, double amount);
// One row of an editor: the amount and its four cells.
void AddCategoryTotalsRow(TCategoryTotals& totals, const QString& lumpSumText, const QString& worksBody,
                          const QString& category, const QString& subCategory, double amount);
// Every non-blank line of a document: amount = unit price x quantity rounded by the amount code,
// keys from its category code (works body 0 = none).
TCategoryTotals CategoryTotalsOfLines(const MeasurementLine* head, FormatCode amountCode);

// The key as it is compared and shown: the number it reads as, else the trimmed text.
QString CategoryTotalsKey(const QString& key);

// What the window shows for one level: column 0 the row numbers, 1 the key, 2 the name from
// the category lists, 3 the percentage of the total (PercentCode), 4 the amount, and below the
// last key the row "-------- Totale". The grid grows when there are more keys than rows.
void FillCategoryTotalsGrid(const TCategoryTotals& totals, int level, GridData& grid);
double CategoryTotalsLevelTotal(const TCategoryTotals& totals, int level);

// The routines of the editors, over the accumulator of the window "Totali per categorie".
extern TCategoryTotals CategoryTotals;
void TotalsByCategoryReset(FormatCode amountCode);
void TotalsByCategoryAdd(const QString& lumpSumText, double amount);
void TotalsAddWorksBody(const QString& key, double amount);
void TotalsAddCategory(const QString& key, double amount);
void TotalsAddSubCategory(const QString& key, double amount);
