#pragma once
#include "platform/dialoghook.h"

#include <QStringList>

class QCheckBox;
class QMenuBar;

// The object names of the modal windows the dialog hook recorded since the last reset, in order:
// those a scripted run did not show because no action waited for them.
inline QStringList ModalWindowsShown()
{
    QStringList names;
    for (const auto& message : DialogHook::Messages())
        if (message.kind == QLatin1String("modal"))
            names << message.text;
    return names;
}

// The texts of the messages of one kind ("error", "notice", ...) recorded since the last reset.
inline QStringList MessagesShown(const QString& kind)
{
    QStringList texts;
    for (const auto& message : DialogHook::Messages())
        if (message.kind == kind)
            texts << message.text;
    return texts;
}

// The fortnight picker's answer: the month, year and half typed on its first tab, then "OK".
void QueueFortnightPick(int month, int year, bool firstHalf);

// A check box pressed on its box, as a hand does: a press on the middle of a wide check box, beside
// its short text, misses it.
void PressCheckBox(QCheckBox* box);

// Chooses an item of a window's menu bar with the mouse, as a hand does: the menu's title, then the
// item, each pressed after the small move a hand makes. Captions as the menus spell them ("&Modifica").
void ChooseFromMenuBar(QMenuBar* bar, const QString& menuCaption, const QString& itemCaption);

// The row-range dialog's answer: "Tutte" ticked by a press on its box, then "Ok" pressed.
void QueueEveryRowRange();

// The row-range dialog's answer for a copy inside the grid: rows `from` to `to` typed into its two
// boxes, the destination box pressed (which chooses "a partire dalla posizione") and `position`
// typed into it, then "Ok" pressed.
void QueueRowRangeAt(int from, int to, int position);

// The next print dialog's answer: the pages to the PDF file `pdf`, on A4 portrait.
void QueuePrintToPdf(const QString& pdf);

class QPoint;
class QWidget;
// A press of the left button at `at` in `widget`, let go after the small move a hand makes.
void PressAt(QWidget* widget, const QPoint& at);
// The same on the middle of a button.
void Press(QWidget* button);
class QLineEdit;
// The text of a box replaced by keys, as a hand selects it all and types.
void TypeOver(QLineEdit* edit, const QString& text);

// Turns the mouse wheel by `notches` (positive: away from the user) with the pointer at `at` in `widget`, as a hand
// does: the window system hands the turn to the window, which gives it to the widget under the pointer.
void TurnWheel(QWidget* widget, const QPoint& at, int notches);

// The ways a hand closes a window without its OK: a press on its cancel button, Esc on `keyTarget` (a
// widget of the window), the title bar's close.
enum class WindowClosing { CancelButton, Escape, TitleBarClose };
inline constexpr WindowClosing EveryWindowClosing[] = {WindowClosing::CancelButton, WindowClosing::Escape,
                                                       WindowClosing::TitleBarClose};
const char* WindowClosingName(WindowClosing how);
void CloseWindowByHand(QWidget* window, QWidget* cancelButton, QWidget* keyTarget, WindowClosing how);

// The sort dialog's answer: the key chosen, "ordinamento crescente" pressed to what is asked, then
// "&Ordina".
void QueueSortKey(int key, bool ascending);

// The quick column edit's answer, each value typed over what the window remembers from its last
// use: with no operation, "Modifica da .. a" with "qualsiasi" ticked, every cell becoming `value`;
// with one (its place in the list), "Modifica" by that operation and `value`. Then "OK".
void QueueQuickColumnEdit(const QString& value, int operation = -1);
