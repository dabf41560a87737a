/*
 * Reads the current moment through ProgramNow, which the date and time-of-day reads share, with
 * two file-level values that pin it.
 */
#include "platform/clock.h"

namespace {

QDate pinnedDate;
QDateTime pinnedMoment;

} // namespace

QDateTime ProgramNow()
{
    // A valid pinned moment wins over a pinned date.
    if (pinnedMoment.isValid())
        return pinnedMoment;
    QDateTime now = QDateTime::currentDateTime();
    if (pinnedDate.isValid())
        now.setDate(pinnedDate);
    return now;
}

QDate ProgramToday()
{
    return ProgramNow().date();
}

QTime ProgramTimeOfDay()
{
    return ProgramNow().time();
}

void PinProgramDate(const QDate& date)
{
    pinnedDate = date;
}

void PinProgramClock(const QDateTime& moment)
{
    pinnedMoment = moment;
}
