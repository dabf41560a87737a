#pragma once
// The small dialogs of every site-cost window: the month chooser "Visualizza scheda del" (month,
// year and site of a sheet), the open dialog that names a site by its header file, and the cost
// code picker "Scelta".
#include "core/windowpositions.h"
#include "platform/griddata.h"
#include "sitecosts/sitedata.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QSpinBox;
class RadioGroup;
class StringGrid;

// On OK sets month, year and the site's path (without extension) and gives true; preset with them.
bool ChooseMonthlySheet(SiteDocument& site, int& month, int& year);
// The open dialog "Costi Cantiere" (*.csc) starting in the site's folder; a name typed need not
// exist (that names a new site). site := the chosen path without extension.
bool PickSiteFile(QString& site);
// The site a name typed into a site box stands for, as the open dialog takes it: the site whose header
// file has that name, whatever the case of its letters; otherwise a new site by the dialogs' rules for
// new names. A name without a folder lies in the program's documents folder. Empty, the reason told,
// when the name cannot be taken.
QString TypedSitePath(const QString& typed);
// Picks a code of the site's list, read from its file; code and PickedCostCodeDescription are
// empty when nothing was chosen. The site's lists are left as they were.
void PickCostCode(const SiteDocument& site, const SiteNumberCodes& codes, QString& code);
extern QString PickedCostCodeDescription;

// Loads a code file and puts income codes into one grid and all others into the other, from row
// 1 (each grid gets count + 100 rows past 60 codes); no site's list is touched. The count.
int FillCostCodeGrids(GridData& income, GridData& expense, const QString& path, const SiteNumberCodes& codes,
                      SiteFileRead* read = nullptr);

class TFormpScSche : public QDialog
{
    Q_OBJECT
public:
    explicit TFormpScSche(QWidget* parent = nullptr);
    void Preset(const QString& site, int month, int year);
    void PreviousMonth();
    void NextMonth();
    void Browse();

    RadioGroup* RadioGroup1 = nullptr; // " Mese ... "
    QSpinBox* SpinEdit1 = nullptr;     // "Anno"
    QLineEdit* Edit1 = nullptr;        // "Cantiere:"
    QPushButton* BtnSfoglia = nullptr;
    QPushButton* BtnMesePrec = nullptr;
    QPushButton* BtnMeseSucc = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAnnulla = nullptr;
    QPushButton* BtnHelp = nullptr;
    bool Confirmed = false;
    QString ChosenSite; // on OK: the site the box names (TypedSitePath)

private:
    void UpdateOk();
};

// The chooser lives for the run; it is built at its first use.
TFormpScSche& MonthChooserForm();
void FreeMonthChooserForm();

class TFormpScCmov : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TFormpScCmov(QWidget* parent = nullptr);
    ~TFormpScCmov() override;
    // The site's codes into the two grids.
    void FillGrids(const SiteDocument& site, const SiteNumberCodes& codes);
    StringGrid* ActiveGrid() const { return active_; }
    void SetActiveGrid(StringGrid* grid) { active_ = grid; }

    StringGrid* GridEntrate = nullptr;
    StringGrid* GridUscite = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAnnulla = nullptr;
    bool Chosen = false;

private:
    GridData income_{5, 100};
    GridData expense_{5, 100};
    StringGrid* active_ = nullptr;
};
