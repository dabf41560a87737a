/*
 * Runs a modal date calculator: a month calendar grid with month and year steppers, beside fields
 * for a start date, a second value and a result. In the "Data" mode it adds days, weeks or months
 * to the start date; in the other mode it counts them between two dates. Open resets every field
 * and must run before the dialog is shown. The calendar follows Edit1 through
 * BuildCalendarFromText, and clicks on the grid write dates back into Edit1 or Edit2.
 * CalendarReady gates every rebuild, so values that code sets on the steppers do not re-enter
 * StepMonths.
 */
#include "core/datecalculator.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Builds a bold, centred label with red text and a panel frame, used for the month and year
// captions above the grid.
QLabel* RedPanel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}

// Builds a narrow spin box used as a stepper. With keyboard tracking off, typed digits raise
// valueChanged only once editing ends.
QSpinBox* UpDown(QWidget* parent, const char* name, int low, int high)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(low, high);
    spin->setFixedWidth(18);
    spin->setKeyboardTracking(false);
    return spin;
}

} // namespace

TFormCalcDate::TFormCalcDate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormCalcDate"));
    setWindowTitle(QStringLiteral("Calcola date"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // Seven rows hold Monday to Sunday. After the fixed weekday column 0 come six week columns,
    // enough for a 31-day month starting on Sunday, whose last day lands in column 6.
    StringGrid1->SetColCount(7);
    StringGrid1->SetRowCount(7);
    StringGrid1->SetFixedCols(1);
    StringGrid1->SetFixedRows(0);
    // Seven cells of 34 by 22 pixels plus 12 for the frame; SizeCalendarCells subtracts the same
    // 12 when it shares out the cells.
    StringGrid1->setFixedSize(7 * 34 + 12, 7 * 22 + 12);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Panel1 = RedPanel(this, "Panel1");
    // Months 0 and 13 are allowed on purpose: StepMonths turns them into December of the year
    // before or January of the year after.
    UpDown2 = UpDown(this, "UpDown2", 0, 13);
    Panel2 = RedPanel(this, "Panel2");
    UpDown1 = UpDown(this, "UpDown1", 0, 2899);
    JvXPButton1 = new QPushButton(QStringLiteral("Oggi"), this);
    JvXPButton1->setObjectName(QStringLiteral("JvXPButton1"));

    Label2 = new QLabel(QStringLiteral("dalla Data"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setReadOnly(true);

    RadioGroup1 = new RadioGroup(QStringLiteral(" Calcolo "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems({QStringLiteral("Data"), QStringLiteral("Giorni/Sett./Mesi")});
    RadioGroup2 = new RadioGroup(QString(), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->SetItems({QStringLiteral("Giorni"), QStringLiteral("Settimane"), QStringLiteral("Mesi")});
    RadioGroup3 = new RadioGroup(QString(), this);
    RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
    RadioGroup3->SetItems({"1", "2", "3", "4", "5", "6", "7", "9", "10", "12", "15", "30"});
    RadioGroup3->SetColumns(3);

    Panel1n = new QWidget(this);
    Panel1n->setObjectName(QStringLiteral("Panel1n"));
    MarkButtonPanel(Panel1n);
    JvGradient1 = new GradientPanel(Panel1n);
    JvGradient1->setObjectName(QStringLiteral("JvGradient1"));
    BitBtn2 = new QPushButton(QStringLiteral("Calcola e riporta"), JvGradient1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    Button1n = new QPushButton(JvGradient1);
    Button1n->setObjectName(QStringLiteral("Button1n"));
    BitBtn2n = new QPushButton(QStringLiteral("&Help"), JvGradient1);
    BitBtn2n->setObjectName(QStringLiteral("BitBtn2n"));
    BitBtn1n = new QPushButton(QStringLiteral("&Chiudi"), JvGradient1);
    BitBtn1n->setObjectName(QStringLiteral("BitBtn1n"));
    // With auto-default off, no button becomes the dialog's default, so Enter in a line edit
    // clicks none of them.
    for (QPushButton* b : {JvXPButton1, BitBtn2, Button1n, BitBtn2n, BitBtn1n})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(JvGradient1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(Button1n);
    buttons->addStretch();
    buttons->addWidget(BitBtn2n);
    buttons->addWidget(BitBtn1n);
    auto* panelLayout = new QVBoxLayout(Panel1n);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(JvGradient1);

    auto* heading = new QHBoxLayout;
    heading->addWidget(Panel1, 1);
    heading->addWidget(UpDown2);
    heading->addWidget(Panel2, 1);
    heading->addWidget(UpDown1);
    auto* calendar = new QVBoxLayout;
    calendar->addLayout(heading);
    calendar->addWidget(StringGrid1);
    calendar->addWidget(JvXPButton1);
    auto* fields = new QVBoxLayout;
    fields->addWidget(RadioGroup1);
    fields->addWidget(Label2);
    fields->addWidget(Edit1);
    fields->addWidget(Label3);
    fields->addWidget(Edit2);
    fields->addWidget(Label5);
    fields->addWidget(Edit3);
    fields->addWidget(RadioGroup2);
    fields->addWidget(RadioGroup3);
    fields->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(calendar);
    body->addLayout(fields);
    auto* main = new QVBoxLayout(this);
    main->addLayout(body);
    main->addWidget(Panel1n);
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Rows are weekdays from Monday, so row 5 (Saturday) is drawn dark red and row 6 (Sunday) red
    // on the Sunday colour; the fixed weekday column keeps the grid's own look.
    StringGrid1->SetDrawHook([this](CellDraw& d) {
        if (d.col < 1)
            return;
        d.textColour = d.row == 5 ? QColor(128, 0, 0) : d.row == 6 ? QColor(255, 0, 0) : QColor(Qt::black);
        d.background = d.row == 6 ? CalendarSundayColour : QColor(Qt::white);
        d.alignment = Qt::AlignRight;
        d.rightMargin = 3;
        d.topMargin = 3;
        d.leftShift = GridCellTextShift;
    });
    connect(StringGrid1, &StringGrid::cellPressed, this, [this](int col, int row, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            ChooseDay(col, row);
    });
    connect(UpDown1, &QSpinBox::valueChanged, this, [this] { StepMonths(); });
    connect(UpDown2, &QSpinBox::valueChanged, this, [this] { StepMonths(); });
    // Only a change of mode resets Edit2; a change of unit alters Edit2 only through a selected
    // quick amount in the adding mode.
    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this] { SetModeCaptions(true); });
    connect(RadioGroup2, &RadioGroup::itemIndexChanged, this, [this] { SetModeCaptions(false); });
    connect(RadioGroup3, &RadioGroup::itemIndexChanged, this, [this](int index) {
        if (index >= 0)
            Edit2->setText(RadioGroup3->Items().at(index));
    });
    // BuildCalendarFromText does nothing here if Edit1 already held today's text.
    connect(JvXPButton1, &QPushButton::clicked, this, [this] {
        CalculatorStartText = CalculatorTodayText;
        Edit1->setText(CalculatorStartText);
        BuildCalendarFromText();
    });
    connect(Button1n, &QPushButton::clicked, this, &TFormCalcDate::Compute);
    // On bad input Compute leaves Edit3 blank and accept still runs, so the caller then receives
    // an empty result.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        Compute();
        BuildCalendarFromText();
        CalculatorReturned = true;
        accept();
    });
    connect(BitBtn1n, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2n, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("utilita/calcola_date.html")); });
    // eventFilter carries the focus, key and click handling of the three edits.
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3)})
        w->installEventFilter(this);
    InstallInterfaceColours(this);
    StringGrid1->SetFixedColour(GridFixedCellColour());
}

void TFormCalcDate::Open(const QString& initialDate, bool allowReturn)
{
    // Resets every field so the form can be opened again. CalendarReady stays false until the
    // captions are set, so nothing redraws the calendar partway through.
    CalculatorReturned = false;
    CalendarReady = false;
    // Cleared so that the BuildCalendarFromText at the end never skips because an earlier text
    // matches.
    CalendarDateText.clear();
    CalculatorTodayText = TodayText();
    CalculatorStartText = initialDate.isEmpty() ? CalculatorTodayText : initialDate;
    SizeCalendarCells();
    for (int row = 0; row < 7; ++row)
        StringGrid1->SetCells(0, row, WeekdayAbbreviations[size_t(row + 1)]);
    StringGrid1->SetCurrentCell(6, 6);
    Edit1->setText(CalculatorStartText);
    Edit2->setText(CalculatorTodayText);
    Edit3->clear();
    Panel1->clear();
    Panel2->clear();
    // Signals are held so that setting the defaults does not run SetModeCaptions or copy quick
    // amounts; SetModeCaptions(true) then runs once. Traced: mode Data with unit Mesi writes "0"
    // into Edit2 and then item 5, "6", replacing the date set just above.
    RadioGroup1->blockSignals(true);
    RadioGroup2->blockSignals(true);
    RadioGroup3->blockSignals(true);
    RadioGroup1->SetItemIndex(0);
    RadioGroup2->SetItemIndex(2);
    RadioGroup3->SetItemIndex(5);
    RadioGroup1->blockSignals(false);
    RadioGroup2->blockSignals(false);
    RadioGroup3->blockSignals(false);
    SetModeCaptions(true);
    CalendarReady = true;
    BuildCalendarFromText();
    BitBtn2->setVisible(allowReturn);
}

bool TFormCalcDate::DifferenceMode() const
{
    return RadioGroup1->ItemIndex() == 1;
}

// Edit3 is cleared because a shown result no longer matches the new mode or unit. resetSecond
// comes only from a mode change: Edit2 then gets today's date in difference mode, or 0 when
// adding.
void TFormCalcDate::SetModeCaptions(bool resetSecond)
{
    const int unit = RadioGroup2->ItemIndex();
    const QString word = unit == 1   ? QStringLiteral("Settimane")
                         : unit == 2 ? QStringLiteral("Mesi")
                                     : QStringLiteral("Giorni");
    Edit3->clear();
    if (DifferenceMode()) {
        Label5->setText(word);
        Label3->setText(QStringLiteral("alla Data"));
        Button1n->setText(QString::fromUtf8("Calcola N° ") + word);
        if (resetSecond)
            Edit2->setText(CalculatorTodayText);
    } else {
        Label3->setText(QStringLiteral("+ ") + word);
        Label5->setText(QStringLiteral("Data finale"));
        Button1n->setText(QStringLiteral("Calcola data finale"));
        if (resetSecond)
            Edit2->setText(QStringLiteral("0"));
    }
    // The quick amounts serve only the adding mode. There a selected amount replaces Edit2,
    // including the 0 set above.
    RadioGroup3->setVisible(!DifferenceMode());
    RadioGroup3->setTitle(QStringLiteral(" Somma ") + word + QStringLiteral(" "));
    if (!DifferenceMode() && RadioGroup3->ItemIndex() >= 0)
        Edit2->setText(RadioGroup3->Items().at(RadioGroup3->ItemIndex()));
}

void TFormCalcDate::BuildCalendarFromText()
{
    // Skips a text that has already been drawn. On a parse error CalendarDateText is not updated,
    // so the next call tries the same text again.
    if (!CalendarReady || Edit1->text() == CalendarDateText)
        return;
    int day = 0, month = 0, year = 0;
    if (!ParseDate(Edit1->text(), day, month, year)) {
        ReportError(QStringLiteral("Data errata"));
        return;
    }
    CalendarDateText = Edit1->text();
    BuildCalendar(month, year, true);
}

void TFormCalcDate::BuildCalendarFromUpDowns()
{
    if (!CalendarReady)
        return;
    BuildCalendar(UpDown2->value(), UpDown1->value(), false);
}

void TFormCalcDate::BuildCalendar(int month, int year, bool fromText)
{
    // WeekdayIndex gives 0 (Sunday) to 6 for the first of the month, and 10 for October 1582,
    // which the grid cannot lay out.
    const int w = FirstWeekdayOfMonth(month, year);
    if (w >= 7) {
        ShowNotice(QStringLiteral("Periodo indefinito"));
        return;
    }
    // Held false so that the setValue calls below, which raise valueChanged, reach StepMonths and
    // return at once.
    CalendarReady = false;
    GridData& grid = StringGrid1->Data();
    grid.BeginUpdate();
    grid.ClearRange(1, 0, 6, 6);
    // Sunday moves from 0 to 7, so s is day 1's row plus one. Example: a month starting on
    // Wednesday (s = 3) puts day 1 at p = 3 (column 1, row 2) and day 6 at p = 8 (column 2, row
    // 0).
    const int s = w == 0 ? 7 : w;
    const int days = DaysInMonth(month, year);
    for (int i = 1; i <= days; ++i) {
        const int p = s + i - 1;
        grid.SetCells((p - 1) / 7 + 1, (p - 1) % 7, QString::number(i));
    }
    grid.EndUpdate();
    if (fromText) {
        UpDown2->setValue(month);
        // Only years beyond the control's range wrap: 2899 itself is a valid year to show.
        UpDown1->setValue(year > 2899 || year < 0 ? year % 2899 : year);
    }
    // The captions read the steppers, so they show the wrapped year rather than the parsed one.
    Panel1->setText(MonthName(UpDown2->value()));
    Panel2->setText(QString::number(UpDown1->value()));
    CalendarReady = true;
}

// Example: January 2024 stepped down sets the month to 0, which becomes 12 with year 2023.
// December 2899 stepped up becomes January, with the year held at 2899. The flag drops while the
// steppers are rewritten, so the nested valueChanged calls return at once.
void TFormCalcDate::StepMonths()
{
    if (!CalendarReady)
        return;
    CalendarReady = false;
    if (UpDown2->value() == 0) {
        UpDown2->setValue(12);
        // The year floors at 1 here, though the stepper allows 0.
        UpDown1->setValue(std::max(1, UpDown1->value() - 1));
    } else if (UpDown2->value() == 13) {
        UpDown2->setValue(1);
        UpDown1->setValue(std::min(2899, UpDown1->value() + 1));
    }
    CalendarReady = true;
    BuildCalendarFromUpDowns();
}

void TFormCalcDate::ChooseDay(int col, int row)
{
    // Only a cell that reads as a day from 1 to 31 is taken. The month and year come from the
    // steppers, not from Edit1.
    const int day = ParseIntegerOrZero(StringGrid1->Cells(col, row));
    if (day < 1 || day > 31)
        return;
    const QString date = FormatDate(day, UpDown2->value(), UpDown1->value());
    // The date goes to Edit2 only in difference mode after Edit2 has been left; leaving or
    // confirming Edit1 sends clicks back to Edit1.
    if (DifferenceMode() && SecondDatePick)
        Edit2->setText(date);
    else
        Edit1->setText(date);
}

void TFormCalcDate::Compute()
{
    // Edit1 is put into normal form first. On a bad date the text stays and an error is shown, and
    // AddToDateText then reports its own error, leaving Edit3 blank.
    if (!DifferenceMode()) {
        QString normal;
        NormalizeDateTextOrWarn(Edit1->text(), normal);
        Edit1->setText(normal);
        QString result;
        AddToDateText(Edit1->text(), Edit2->text(), RadioGroup2->ItemIndex(), result);
        Edit3->setText(result);
    } else {
        int d1 = 0, m1 = 0, y1 = 0, d2 = 0, m2 = 0, y2 = 0;
        // Both dates are read before either field is rewritten, so one bad date leaves both texts
        // as typed.
        if (!ParseDate(Edit1->text(), d1, m1, y1) || !ParseDate(Edit2->text(), d2, m2, y2)) {
            ReportError(QStringLiteral("Data errata"));
            Edit3->clear();
        } else {
            Edit1->setText(FormatDate(d1, m1, y1));
            Edit2->setText(FormatDate(d2, m2, y2));
            switch (RadioGroup2->ItemIndex()) {
            case 1:
                // Weeks are days divided by 7, so 10 days show as about 1.428571 weeks.
                Edit3->setText(FormatNumber(12, false, DaysBetween(d1, m1, y1, d2, m2, y2) / 7.0));
                break;
            case 2:
                // MonthsBetween counts a day as 1/31 of a month: 15/01/2024 to 01/03/2024 gives 2
                // + (1 - 15)/31, about 1.548.
                Edit3->setText(FormatNumber(12, false, MonthsBetween(d1, m1, y1, d2, m2, y2)));
                break;
            default:
                Edit3->setText(FormatNumber(1, false, DaysBetween(d1, m1, y1, d2, m2, y2)));
                break;
            }
        }
    }
    // Redraws only when Edit1 now holds a different text from the one last drawn.
    BuildCalendarFromText();
}

void TFormCalcDate::LeaveEdit2()
{
    if (DifferenceMode()) {
        // From now on, calendar clicks fill Edit2.
        SecondDatePick = true;
        QString normal;
        NormalizeDateTextOrWarn(Edit2->text(), normal);
        Edit2->setText(normal);
    } else {
        QString text;
        // In the adding mode Edit2 holds an amount, so it is reformatted as a number rather than a
        // date.
        ReformatNumberText(Edit2->text(), FormatFourDecimalsAsNeeded, true, text);
        Edit2->setText(text);
    }
}

void TFormCalcDate::SizeCalendarCells()
{
    // Runs only when the width differs from the last one sized. The first six columns get a
    // rounded seventh of the inner width and column 6 the rest: width 250 gives 238 (six of 34,
    // last 34); width 254 gives 242 (six of 35, last 32). Rows are shared out the same way.
    if (StringGrid1->width() == CalendarGridWidth)
        return;
    CalendarGridWidth = StringGrid1->width();
    const int a = StringGrid1->width() - 12;
    const int colWidth = int(std::lround(a / 7.0));
    for (int c = 0; c < 6; ++c)
        StringGrid1->SetColWidths(c, colWidth);
    StringGrid1->SetColWidths(6, a - 6 * colWidth);
    const int b = StringGrid1->height() - 12;
    const int rowHeight = int(std::lround(b / 7.0));
    for (int r = 0; r < 6; ++r)
        StringGrid1->SetRowHeights(r, rowHeight);
    StringGrid1->SetRowHeights(6, b - 6 * rowHeight);
}

void TFormCalcDate::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SizeCalendarCells();
}

bool TFormCalcDate::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving Edit1 only normalizes its text. The calendar follows it on Return, Enter or Tab, on
    // a click into Edit2, or after Compute.
    if (watched == Edit1) {
        if (event->type() == QEvent::FocusOut) {
            QString normal;
            NormalizeDateTextOrWarn(Edit1->text(), normal);
            Edit1->setText(normal);
            SecondDatePick = false;
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                BuildCalendarFromText();
                SecondDatePick = false;
                // Return and Enter are consumed and go no further; Tab passes on and still moves
                // the focus.
                if (key != Qt::Key_Tab)
                    return true;
            }
        }
    } else if (watched == Edit2) {
        if (event->type() == QEvent::MouseButtonPress)
            BuildCalendarFromText();
        else if (event->type() == QEvent::FocusOut)
            LeaveEdit2();
    } else if (watched == Edit3 && event->type() == QEvent::MouseButtonPress) {
        // A click into the read-only result field recomputes it.
        Compute();
    }
    return QDialog::eventFilter(watched, event);
}

void ShowDateCalculator(const QString& initialDate, bool allowReturn, QString& result)
{
    // The form lives on the stack for one modal run, parented to the active window.
    TFormCalcDate form(QApplication::activeWindow());
    form.Open(initialDate, allowReturn);
    DialogHook::ExecModal(&form);
    // Unless the return button closed the form, the result is initialDate unchanged, whatever was
    // computed.
    result = form.Returned() ? form.Edit3->text() : initialDate;
}
