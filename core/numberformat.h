#pragma once
#include <QString>

// Rounding, writing and reading of every number the program shows, prints or stores in a text.
// One integer code decides at once how a number is rounded and how it is written; "," is always
// the decimal separator, the thousands separator is " " or "." by SpaceThousandsSeparator.

using FormatCode = int;

// Codes with a name of their own (the others are plain numbers: 1 units, 2/3/4 tens/hundreds/
// thousands, 10/11/12 two decimals, 21/22 one decimal; a negative -n rounds to a multiple of n).
inline constexpr FormatCode FormatPlainInteger = 0;
inline constexpr FormatCode FormatThreeDecimalsIfNonZero = 13;
inline constexpr FormatCode FormatThreeDecimalsAsNeeded = 14;
inline constexpr FormatCode FormatThreeDecimalsAlways = 15;
inline constexpr FormatCode FormatFourDecimalsIfNonZero = 16;
inline constexpr FormatCode FormatFourDecimalsAsNeeded = 17;
inline constexpr FormatCode FormatFourDecimalsAlways = 18;
inline constexpr FormatCode FormatHoursMinutes = 20;
inline constexpr FormatCode FormatThreeDecimalsMinTwo = 23;
inline constexpr FormatCode FormatFourDecimalsMinTwo = 24;
inline constexpr FormatCode FormatSixDecimalsIfNonZero = 25;
inline constexpr FormatCode FormatSixDecimalsAsNeeded = 26;
inline constexpr FormatCode FormatSixDecimalsAlways = 27;
inline constexpr FormatCode FormatSixDecimalsMinTwo = 28;

// A negative code -n: rounded to a multiple of n.
inline constexpr bool FormatMultipleOf(FormatCode code)
{
    return code < 0;
}

// How the decimals of a code are written.
enum class DecimalDisplay {
    DecimalsIfNonZero,  // written only when not all zero
    DecimalsAsNeeded,   // without trailing zeros; nothing when zero
    DecimalsAlways,     // always all digits
    DecimalsMinimumTwo, // trailing zeros dropped down to two digits
};

// Unit state. SpaceThousandsSeparator and HoursCode are loaded from the system settings
// ("utilizzare lo spazio per separare le migliaia", the rounding of hours "Ore"); the
// settings loader sets them, the values below are the defaults until it does.
extern bool SpaceThousandsSeparator; // true: " ", false: "."
extern FormatCode HoursCode;         // code of FormatHours, default 10
// ParseNumber may evaluate a text that is no number as a formula; callers set it just before
// particular parses and clear it right after.
extern bool AllowExpressions;
// False while EvaluateExpression runs, so that a parse made from inside the evaluator never
// evaluates a formula again.
extern bool EvaluatorIdle;
// The formula evaluator ParseNumber falls back on. The formulas read and write numbers with the
// routines below, so they sit above this unit and provide it (core/formula.cpp) rather than being
// included here.
using FormulaEvaluator = double (*)(const QString& text, int& position, int& error);
extern const FormulaEvaluator NumberFormulaEvaluator;

// Rounding.
// Number of decimals a code writes (1, 2, 3, 4 or 6); 0 for the codes that write whole numbers.
int DecimalCount(FormatCode code);

double RoundHalfUp(double x);
double RoundByFormatCode(FormatCode code, double x);

// Writing.
QString FormatNumber(FormatCode code, bool blankIfZero, double x);
void RoundAndFormatNumber(double& x, FormatCode code, bool blankIfZero, QString& text);
QString FormatInteger(int n);
QString FormatIntegerBlankIfZero(int n);
QString FormatIntegerTwoDigits(int n);
QString TwoDigitText(int n);
QString PadWithZeros(const QString& text, int width);
QString FormatHours(double x);

// Reading. ParseNumber gives true when the text is a number; every wrapper gives 0 for a text
// that is not. The "failed" flags are only ever set, never cleared, so one flag can collect the
// failures of a whole operation, reported once by ShowNumericDataError.
bool ParseNumber(const QString& text, double& x, FormatCode code);
// The same with formulas allowed or not by the caller instead of `AllowExpressions`.
bool ParseNumber(const QString& text, double& x, FormatCode code, bool allowExpressions);
double ParseReal(const QString& text, FormatCode code, bool& failed);
double ParseRealOrZero(const QString& text, FormatCode code);
double ParseRealOrWarn(const QString& text, FormatCode code);
double ParseRealChecked(const QString& text, FormatCode code, bool show);
bool TryParseReal(const QString& text, FormatCode code, double& value);
int ParseInteger(const QString& text, bool& failed);
int ParseIntegerOrZero(const QString& text);
int TextToRoundedInt(const QString& text);
int ParseIntegerOrWarn(const QString& text);
int ParseIntChecked(const QString& text, bool show);
double ParseRealOrScientific(const QString& text, bool& failed);

// Text arithmetic and reformatting of entry fields.
void AddNumberTexts(const QString& text1, const QString& text2, FormatCode code, bool& failed, QString& result);
void AddToNumberText(const QString& text, FormatCode code, bool& failed, QString& result, double x);
void ReformatNumberText(const QString& text, FormatCode code, bool blankIfZero, QString& result);
void ReformatNumberTextOrWarn(const QString& text, FormatCode code, QString& result);
void ShowNumericDataError(bool show, const QString& context);

// Small arithmetic.
double SafeDivide(double dividend, double divisor);
int SafeIntDivide(int dividend, int divisor);
bool IsZero(double x);
bool IsNonZero(double x);
double FractionalPart(double x);
double PowerOfTen(int n);

// Text helpers of the number texts.
QString StripTrailingZeros(const QString& text);
QString StripTrailingZerosKeepTwo(const QString& text);
QString KeepPlainChars(const QString& text);
QString RemoveDots(const QString& text);
QString NormalizeDecimalPoint(const QString& text);

// The comparison of grid sorts (strict: equal texts give false): numeric columns by value when
// both texts are numbers, otherwise by upper-cased text. Also declared in core/texthelpers.h.
bool SortsBefore(bool numeric, bool ascending, const QString& a, const QString& b);
