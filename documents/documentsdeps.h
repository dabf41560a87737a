#pragma once
// The two calculator windows are not merged yet; until then their entry routines are provided
// here in their documented form (recorded through the dialog hook). This header is the one
// place to switch over.
#include <QString>

namespace DocumentsDeps {
void ShowCalculator(const QString& expression, int mode);
void ShowDateCalculator(const QString& date);
} // namespace DocumentsDeps
