#pragma once
// The date boxes of the works schedule. A date is typed as in the program's other date boxes, in
// any form the date reader takes ("15/3", "15 marzo 2024", "Lun 15/03/2024"), over the selection
// like any text, and read when the box is left; the button at its end opens a calendar.
#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

class ScheduleDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ScheduleDateEdit(QWidget* parent = nullptr);

    // The date shown; while a typed text reads as a date, that date.
    QDate date() const;
    // Shows the date (an invalid one is ignored); dateChanged when it differs.
    void setDate(const QDate& date);
    // The calendar of the button, shown at the box (nothing while the box is read-only).
    void ShowCalendar();
    QCalendarWidget* Calendar() const { return calendar_; }
    // The typed text read as leaving the box reads it: a date is shown in full, a blank box gets
    // its date back, anything else is told and replaced by the date.
    void TakeTypedText();

signals:
    void dateChanged(const QDate& date);

private:
    QDate date_;
    QFrame* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
};
