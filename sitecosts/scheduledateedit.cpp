#include "sitecosts/scheduledateedit.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/texthelpers.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The date a text reads as, invalid when it is none.
QDate TypedDate(const QString& text)
{
    int d = 0, m = 0, y = 0;
    if (IsBlank(text) || !ParseDate(SkipToDateDigits(text), d, m, y) || !IsDateInRange(d, m, y))
        return QDate();
    return QDate(y, m, d);
}

QString DateText(const QDate& date)
{
    return date.isValid() ? FormatDate(date.day(), date.month(), date.year()) : QString();
}

} // namespace

ScheduleDateEdit::ScheduleDateEdit(QWidget* parent) : QLineEdit(parent)
{
    QAction* button = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("ActionCalendario"));
    connect(button, &QAction::triggered, this, &ScheduleDateEdit::ShowCalendar);
    // Connected first, so whoever follows the box's leaving finds the typed date taken.
    connect(this, &QLineEdit::editingFinished, this, &ScheduleDateEdit::TakeTypedText);
}

QDate ScheduleDateEdit::date() const
{
    const QDate typed = TypedDate(text());
    return typed.isValid() ? typed : date_;
}

void ScheduleDateEdit::setDate(const QDate& date)
{
    if (!date.isValid())
        return;
    setText(DateText(date));
    if (date == date_)
        return;
    date_ = date;
    emit dateChanged(date_);
}

void ScheduleDateEdit::TakeTypedText()
{
    const QDate typed = TypedDate(text());
    if (typed.isValid()) {
        setDate(typed);
        return;
    }
    // A box left blank gets its date back; anything else typed must be a date.
    if (!IsBlank(text()))
        ReportError(QStringLiteral("Data \"") + text() + QStringLiteral("\" errata"));
    setText(DateText(date_));
}

void ScheduleDateEdit::ShowCalendar()
{
    if (isReadOnly())
        return;
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setObjectName(QStringLiteral("PopupCalendario"));
        popup_->setFrameShape(QFrame::Box);
        calendar_ = new QCalendarWidget(popup_);
        calendar_->setObjectName(QStringLiteral("Calendario"));
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(calendar_);
        connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& picked) {
            popup_->hide();
            setDate(picked);
            // A pick is a date entered: whoever follows the box's leaving follows it too.
            emit editingFinished();
        });
    }
    calendar_->setSelectedDate(date());
    popup_->adjustSize();
    popup_->move(mapToGlobal(rect().bottomLeft()));
    popup_->show();
}
