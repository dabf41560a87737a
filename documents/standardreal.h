#pragma once
#include <QString>

// The standard scientific text of a real at width 23: a blank or "-", one digit, ".", 14 digits,
// "E", the exponent's sign and four digits (" 2.50000000000000E+0005"). It needs no separator
// setting, so it reads back the same whatever the thousands separator.
QString StandardRealText(double x);
// Reads a text in that form (or any plain number with a decimal point); false when it is none.
bool ParseStandardReal(const QString& text, double& x);
