#include "support/dialogs.h"

#include "economy/fortnightpicker.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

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
