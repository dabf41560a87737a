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

void QueueEveryRowRange()
{
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* range = qobject_cast<TForm3*>(d);
        ASSERT_NE(range, nullptr);
        QCheckBox* all = range->CheckBox1;
        QStyleOptionButton option;
        option.initFrom(all);
        const QPoint at = all->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, all).center();
        QTest::mouseMove(all, at);
        QTest::mouseClick(all, Qt::LeftButton, {}, at + QPoint(1, 0));
        ASSERT_TRUE(all->isChecked());
        QTest::mouseClick(range->BitBtn1, Qt::LeftButton);
    });
}
