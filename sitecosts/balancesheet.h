#pragma once
// "Bilancio": the postings of up to three sites over a range of dates totalled by cost code, with
// each code's share of the income or expense total, optional groups of codes with a "Sommano" row
// and a final "Totali" row.
#include "platform/griddata.h"
#include "sitecosts/sitedata.h"

#include <QDate>
#include <QDialog>
#include <array>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class StringGrid;

enum BalanceColumn { BalanceCode = 0, BalanceDescription, BalanceShare, BalanceIncome, BalanceExpense, BalanceSum };

// Adds quantity x price of every posting of the site in the range to the IMP of its code in
// `codes` (postings of zero amount skipped; with a pattern, only those that match it, or with
// `different` those that do not). The first code missing from the list is kept in `missing`.
void AccumulateSiteAmounts(const QString& site, const QDate& from, const QDate& to, const QString& pattern,
                           bool different, CostCodes& codes, QString& missing);
// Whether `code` belongs to the group opened by `first`: the positions not ignored agree.
bool SameCostCodeGroup(const QString& first, const QString& code, const std::array<bool, 5>& ignored);
// The result rows in list order from the codes' IMP (which are zeroed): code rows, "Sommano" rows
// when grouping, and the "Totali" row last; amounts by amountCode.
QList<QStringList> BalanceSheetRows(CostCodes& codes, bool group, const std::array<bool, 5>& ignored, int amountCode);

// The configuration of the window (extension "~02").
struct BalanceSettings
{
    bool SumRow = false;
    std::array<bool, 5> Positions{false, false, false, false, true};
    bool Site2 = false;
    bool Site3 = false;
    bool Different = false;
    bool Filter = false;
    bool Group = false;
    QDate From;
    QDate To;
    QString Sum;
    QString Pattern;
    QString Site2Path;
    QString Site3Path;
    QString Site1Path;
};
QStringList BalanceSettingsLines(const BalanceSettings& settings);
bool ParseBalanceSettingsLines(const QStringList& lines, BalanceSettings& settings, int& badLine);

// The window opens on `site`, which it copies.
void ShowBalanceSheet(const SiteDocument& site, const SiteNumberCodes& codes);

class TFormpBilanc : public QDialog
{
    Q_OBJECT
public:
    TFormpBilanc(const SiteDocument& site, const SiteNumberCodes& codes, QWidget* parent = nullptr);
    ~TFormpBilanc() override;

    void ComputeBalance(bool opening);
    void ApplyButtonRule();
    void ApplyVisibility();
    void Browse(int site);
    void PickCode();
    void Print();
    BalanceSettings Settings() const;
    void ApplySettings(const BalanceSettings& settings);
    void StoreConfiguration();
    void LoadConfiguration();

    QDateEdit* DateDal = nullptr;
    QDateEdit* DateAl = nullptr;
    std::array<QCheckBox*, 3> CheckCantiere{};
    std::array<QLineEdit*, 3> EditCantiere{};
    std::array<QPushButton*, 3> BtnSfoglia{};
    QCheckBox* CheckFiltro = nullptr;
    QLineEdit* EditFiltro = nullptr;
    QCheckBox* CheckDiverso = nullptr;
    QCheckBox* CheckRaggruppa = nullptr;
    std::array<QCheckBox*, 5> CheckPosizione{};
    QCheckBox* CheckSomma = nullptr;
    QLineEdit* EditSomma = nullptr;
    QPushButton* BtnPulisci = nullptr;
    QPushButton* BtnCalcola = nullptr;
    QPushButton* BtnStampa = nullptr;
    QPushButton* BtnCodici = nullptr;
    QPushButton* BtnHelp = nullptr;
    QPushButton* BtnChiudi = nullptr;
    QPushButton* BtnMemorizza = nullptr;
    QPushButton* BtnCarica = nullptr;
    StringGrid* StringGrid1 = nullptr;

    // The site the window works on: the one it was opened on, then the first site box's.
    SiteDocument& Site() { return site_; }

private:
    GridData grid_{6, 40};
    SiteDocument site_;
    const SiteNumberCodes codes_;
};
