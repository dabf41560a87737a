#include "support/dialogs.h"

#include "documents/documentdialogs.h"
#include "economy/fortnightpicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

void QueueFortnightPick(int month, int year, bool firstHalf)
{
    DialogHook::QueueModalAction([=](QDialog* d) {
        auto* picker = static_cast<TFormLeggimmaa*>(d);
        picker->PageControl1->setCurrentIndex(0);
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
    const QPoint at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    QTest::mouseMove(box, at);
    QTest::mouseClick(box, Qt::LeftButton, {}, at + QPoint(1, 0));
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
