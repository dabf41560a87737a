/*
 * Both calculator entry points only record a "modal" entry through DialogHook, named by the
 * window's caption, with the call's arguments as its detail.
 */
#include "documents/documentsdeps.h"

#include "platform/dialoghook.h"

namespace DocumentsDeps {

void ShowCalculator(const QString& expression, int mode)
{
    // The detail joins expression and mode with a bar: expression "2+3" with mode 1 gives "2+3|1".
    DialogHook::Record(QStringLiteral("modal"), QStringLiteral("Calcolatrice"),
                       expression + QStringLiteral("|") + QString::number(mode));
}

void ShowDateCalculator(const QString& date)
{
    DialogHook::Record(QStringLiteral("modal"), QStringLiteral("Calcola date"), date);
}

} // namespace DocumentsDeps
