#pragma once
// "Saldi Mensili": income, expense, balance and running balance of each month or quarter of one
// site's year, from its year-balances file; "Calcola" rebuilds that file from the twelve sheets.
#include "platform/griddata.h"
#include "sitecosts/sitedata.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class StringGrid;

// The year recomputed from the site's twelve sheets: quantity x price summed unrounded, "X"
// postings as expense. A month whose sheet cannot be read whole keeps its value in `stored` (and
// is reported by the read).
SiteBalances ComputeSiteBalancesFromSheets(const QString& site, int year, const SiteBalances& stored);
// The grid of the window from the site's monthly income and expense: 14 rows by month or 6 by
// quarter, the total last. The month values are rounded in place by amountCode, as they are shown.
void FillMonthlyBalancesGrid(GridData& grid, SiteDocument& site, bool quarterly, int amountCode);

// The window opens on `site` (which it copies), SheetMonth and SheetYear.
void ShowMonthlyBalances(const SiteDocument& site, const SiteNumberCodes& codes);

class TFormpSalMen : public QDialog
{
    Q_OBJECT
public:
    TFormpSalMen(const SiteDocument& site, const SiteNumberCodes& codes, QWidget* parent = nullptr);
    ~TFormpSalMen() override;

    void FillGrid();
    void RecalcMonthlyBalances();
    // The sheet button follows the selected month row of the monthly view.
    void ApplySheetButtonRule();
    void Browse();
    void Print();
    bool Quarterly() const;
    // The site, month and year the window works on and opens sheets of: the site it was opened
    // on, SheetMonth and SheetYear at opening, then the site box's and the selected month's.
    SiteDocument& Site() { return site_; }
    int Month() const { return month_; }
    int Year() const { return year_; }

    QLineEdit* EditCantiere = nullptr;
    QPushButton* BtnSfoglia = nullptr;
    QSpinBox* SpinAnno = nullptr;
    QComboBox* ComboVista = nullptr;
    StringGrid* StringGrid1 = nullptr;
    QPushButton* BtnCalcola = nullptr;
    QPushButton* BtnStampa = nullptr;
    QPushButton* BtnChiudi = nullptr;
    QPushButton* BtnHelp = nullptr;
    QPushButton* BtnScheda = nullptr;

private:
    GridData grid_{5, 14};
    SiteDocument site_;
    const SiteNumberCodes codes_;
    int month_ = 0;
    int year_ = 0;
};
