#pragma once
#include "core/numberformat.h"

#include <QString>

// Amounts written in Italian words, as payment certificates and accounting reports print them
// ('centoventitremila/45'). Words are joined without spaces, all lower case.

// The whole number x in words ("zero" for 0, "-" in front of a negative number); an empty text
// for 10^12 or more. Callers pass the whole part.
void NumberToWords(QString& text, double x);
// The amount with its decimals as the code gives them, in the style of DecimalsInWordsStyle:
// 0 'uno/10', 1 'uno,dieci', 2 'uno,10', 3 'uno/dieci' (any other value behaves as 0).
void AmountInWords(FormatCode code, int style, QString& text, double x);
// Every character is "I", "V" or "X" (an empty word counts as one).
bool IsRomanNumeral(const QString& word);
// A capital initial per word, Roman numerals kept in upper case ('Via XX Settembre').
QString CapitalizeWordsKeepRoman(const QString& text);
