#pragma once
#include <QString>

// The arithmetic formulas a user may type wherever a number is expected ('2,5*3+10%',
// 'PI*0,3^2', 'SQRT(2)', '100*EURO').

// 0 when the formula was evaluated, else the code of the first error found.
using ExpressionError = int;

// The characters a formula may hold once it has been preprocessed.
inline constexpr char ExpressionChars[] = "0123456789%()*+-./^ABCDEFGILMNOPQRSTUXZ";

// The lire of one euro, put in place of "€" and "EURO".
inline constexpr double ExpressionEuroRate = 1936.27;

// The function names in the order they are tried ("SQRT" before "SQR").
inline constexpr const char* ExpressionFunctions[] = {"ARR", "UZ",   "DCM",  "ARS", "TRN",  "POS",
                                                      "ABS", "SQRT", "SQR",  "SIN", "COS",  "ARCTAN",
                                                      "LN",  "ESP",  "FATT", "LOG", "SSIN", "SCOS"};

// The value of the formula, 0 whenever error is not 0. position receives the 1-based index in
// the preprocessed text where the parser stopped, 0 when the formula was not parsed. A value
// that is not a finite number (a logarithm or power of a base <= 0, the root of a negative
// number, an overflow) counts as error 10.
double EvaluateExpression(const QString& text, int& position, ExpressionError& error);
// The same, telling also whether an operand was due where none stands ('2*', '*2', '2**3'), a place
// the evaluation reads as 0 without an error.
double EvaluateExpression(const QString& text, int& position, ExpressionError& error, bool& operandMissing);

// The text of an error code; any other code leaves the text unchanged.
void ExpressionErrorText(ExpressionError code, QString& text);

// The first "€", then the first "EURO" in any case, replaced by the rate written with code 10.
QString ReplaceEuroByRate(const QString& text);
