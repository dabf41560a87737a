#pragma once
#include <QDate>
#include <QDateTime>
#include <QTime>

// The program's clock: every read of today's date or the time of day goes through it, so tests
// can pin it. Pinning a date keeps the real time of day; pinning a moment stops the clock there.
// An invalid value unpins.
QDateTime ProgramNow();
QDate ProgramToday();
QTime ProgramTimeOfDay();
void PinProgramDate(const QDate& date);
void PinProgramClock(const QDateTime& moment);
