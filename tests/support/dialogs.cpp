/*
 * Drives the program's dialogs and widgets the way a hand would, for tests. Each Queue function
 * hands DialogHook a callback that fills in and confirms a modal dialog, to run when that dialog
 * is shown, while the other functions send mouse, key and wheel events straight to widgets. Many
 * presses end one pixel away from where they began, as a hand moves. Assertions inside a callback
 * return from that callback only.
 */
#include "support/dialogs.h"

#include "core/gridtools.h"
#include "documents/documentdialogs.h"
#include "economy/fortnightpicker.h"
#include "platform/radiogroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

void QueueFortnightPick(int month, int year, bool firstHalf)
{
    DialogHook::QueueModalAction([=](QDialog* d) {
        auto* picker = static_cast<TFormLeggimmaa*>(d);
        picker->PageControl1->setCurrentIndex(0);
        // Month runs from 1 to 12 and becomes the combo index month - 1, so March selects index 2;
        // the first tab is made current before its fields are set.
        picker->ComboMese->setCurrentIndex(month - 1);
        picker->SpinAnno->setValue(year);
        picker->ComboPeriodo->setCurrentIndex(firstHalf ? 0 : 1);
        picker->BtnOK->click();
    });
}

void PressCheckBox(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    // The indicator's rectangle comes from the style, because the centre of the whole check box
    // may fall on its text or on empty space.
    const QPoint at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    QTest::mouseMove(box, at);
    QTest::mouseClick(box, Qt::LeftButton, {}, at + QPoint(1, 0));
}

void ChooseFromMenuBar(QMenuBar* bar, const QString& menuCaption, const QString& itemCaption)
{
    QMenu* menu = nullptr;
    // Captions are compared with their & marks, and the last matching action wins because the loop
    // does not stop.
    for (QAction* action : bar->actions())
        if (action->text() == menuCaption)
            menu = action->menu();
    ASSERT_NE(menu, nullptr) << menuCaption.toStdString();
    const QPoint title = bar->actionGeometry(menu->menuAction()).center();
    QTest::mouseMove(bar, title);
    QTest::mouseClick(bar, Qt::LeftButton, {}, title + QPoint(1, 1));
    // The title's click must have opened the menu, since its items' geometry is only useful on a
    // shown menu.
    ASSERT_TRUE(menu->isVisible());
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == itemCaption)
            item = action;
    ASSERT_NE(item, nullptr) << itemCaption.toStdString();
    const QPoint at = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at + QPoint(1, 0));
}

void QueueEveryRowRange()
{
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* range = qobject_cast<TForm3*>(d);
        ASSERT_NE(range, nullptr);
        PressCheckBox(range->CheckBox1);
        ASSERT_TRUE(range->CheckBox1->isChecked());
        QTest::mouseClick(range->BitBtn1, Qt::LeftButton);
    });
}

void QueueRowRangeAt(int from, int to, int position)
{
    DialogHook::QueueModalAction([=](QDialog* d) {
        auto* range = qobject_cast<TForm3*>(d);
        ASSERT_NE(range, nullptr);
        // Each spin box is clicked, its text selected with Ctrl+A and the number typed over it, so
        // the old value never stays in front of the new one.
        const auto typeInto = [](QSpinBox* box, int value) {
            const QPoint at = box->rect().center();
            QTest::mouseMove(box, at);
            QTest::mouseClick(box, Qt::LeftButton, {}, at + QPoint(1, 0));
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::number(value));
        };
        typeInto(range->SpinEdit1, from);
        typeInto(range->SpinEdit2, to);
        typeInto(range->SpinEdit3, position);
        // Typing into the destination box must have chosen the second radio button; the tuple
        // checks all three values in one assertion.
        ASSERT_TRUE(range->RadioButton2->isChecked());
        ASSERT_EQ(std::tuple(range->SpinEdit1->value(), range->SpinEdit2->value(), range->SpinEdit3->value()),
                  std::tuple(from, to, position));
        QTest::mouseClick(range->BitBtn1, Qt::LeftButton);
    });
}

void QueuePrintToPdf(const QString& pdf)
{
    DialogHook::QueueModalAction([pdf](QDialog* d) {
        auto* print = qobject_cast<QPrintDialog*>(d);
        ASSERT_NE(print, nullptr);
        // The printer is set up directly and the dialog ended with done, so none of the print
        // dialog's own widgets are touched.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        print->printer()->setPageSize(QPageSize(QPageSize::A4));
        print->printer()->setPageOrientation(QPageLayout::Portrait);
        print->done(QDialog::Accepted);
    });
}

void PressAt(QWidget* widget, const QPoint& at)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseMove(widget, at + QPoint(1, 1));
    // The release lands one pixel down and to the right of the press.
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at + QPoint(1, 1));
}

void Press(QWidget* button)
{
    PressAt(button, button->rect().center());
}

void TypeOver(QLineEdit* edit, const QString& text)
{
    // Focus comes first, so that Ctrl+A selects the whole text of this box before the typed text
    // replaces it.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

const char* WindowClosingName(WindowClosing how)
{
    switch (how) {
    case WindowClosing::CancelButton:
        return "its cancel button";
    case WindowClosing::Escape:
        return "Esc";
    case WindowClosing::TitleBarClose:
        return "the title bar's close";
    }
    // Reached only by a value outside the enum.
    return "";
}

void CloseWindowByHand(QWidget* window, QWidget* cancelButton, QWidget* keyTarget, WindowClosing how)
{
    switch (how) {
    case WindowClosing::CancelButton:
        PressAt(cancelButton, cancelButton->rect().center());
        break;
    case WindowClosing::Escape:
        QTest::keyClick(keyTarget, Qt::Key_Escape);
        break;
    case WindowClosing::TitleBarClose:
        // The title bar's close is done with close(), which sends the window a close event.
        window->close();
        break;
    }
}

void TurnWheel(QWidget* widget, const QPoint& at, int notches)
{
    QWidget* window = widget->window();
    QTest::mouseMove(widget, at);
    // The event is built in window coordinates and given to the window's QWindow, so Qt itself
    // finds the widget under the pointer.
    const QPoint inWindow = widget->mapTo(window, at);
    const QPoint global = widget->mapToGlobal(at);
    // Each notch is one event of 120 units, with its sign taken from notches: -2 sends two events
    // of -120, and 0 sends none.
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        QWheelEvent turn(inWindow, global, QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        // Sent as QTest sends its key events: sendEvent would mark it as coming from the program.
        QSpontaneKeyEvent::setSpontaneous(&turn);
        QCoreApplication::instance()->notify(window->windowHandle(), &turn);
    }
}

void QueueSortKey(int key, bool ascending)
{
    DialogHook::QueueModalAction([=](QDialog* d) {
        auto* sort = qobject_cast<TForm14*>(d);
        ASSERT_NE(sort, nullptr);
        // The key is set on the radio group through code, and the check box is pressed only when
        // its state differs from ascending, since each press toggles it.
        sort->RadioGroup1->SetItemIndex(key);
        if (sort->CheckBox1->isChecked() != ascending)
            PressCheckBox(sort->CheckBox1);
        QTest::mouseClick(sort->BitBtn1, Qt::LeftButton);
    });
}

void QueueQuickColumnEdit(const QString& value, int operation)
{
    DialogHook::QueueModalAction([=](QDialog* d) {
        auto* edit = qobject_cast<TFormModCol*>(d);
        ASSERT_NE(edit, nullptr);
        QLineEdit* field = edit->Edit_a;
        // A negative operation chooses the "from .. to" mode with "qualsiasi" ticked and types
        // into Edit_a; any other value is a combo index and the value goes into Edit_num.
        if (operation < 0) {
            QTest::mouseClick(edit->RadioButton1, Qt::LeftButton);
            if (!edit->CheckBox_qualsiasi->isChecked())
                PressCheckBox(edit->CheckBox_qualsiasi);
        } else {
            QTest::mouseClick(edit->RadioButton2, Qt::LeftButton);
            edit->ComboBox_op->setCurrentIndex(operation);
            field = edit->Edit_num;
        }
        field->setFocus();
        // selectAll makes the typed value replace what the field kept from its last use.
        field->selectAll();
        QTest::keyClicks(field, value);
        QTest::mouseClick(edit->BitBtn1, Qt::LeftButton);
    });
}
