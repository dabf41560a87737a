#pragma once
// "Modifica / Cancel. rapida delle registrazioni": over a range of dates, gives every posting of
// one code another code, or empties every posting, in each monthly sheet of a site.
#include "sitecosts/sitedata.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QDateEdit;

struct BulkChangeRequest
{
    QString Site;
    QDate From;
    QDate To;
    bool Delete = false;
    QString CodeA; // change mode: the code changed ...
    QString CodeB; // ... into this one
};

// Each month is changed on a copy of its postings; its file is replaced whole (atomically, the
// old one kept as backup) only when something changed, and the month's stored balances are
// recomputed from what was written. A month whose sheet cannot be read whole is left alone.
// The number of postings touched; -1 when the request was refused (the user told). The balances
// go through `site`, whose path becomes the request's site unless the request was refused.
int RunBulkPostingChange(const BulkChangeRequest& request, SiteDocument& site);
// The same through a site of its own.
int RunBulkPostingChange(const BulkChangeRequest& request);

// On `site`, which the window copies: its path is the one changed unless the site box names another.
void ShowBulkPostingEdit(const SiteDocument& site, const QString& code, bool siteEditable, QString& resultCode);

class TFormpModDaa : public QDialog
{
    Q_OBJECT
public:
    TFormpModDaa(const SiteDocument& site, const QString& code, bool siteEditable, QWidget* parent = nullptr);
    void Run();
    void UpdateMode();
    QString ResultCode() const { return resultCode_; }
    // The site the window works on: the one it was opened on, then the site box's.
    SiteDocument& Site() { return document_; }

    QLabel* LabelCantiere = nullptr;
    QLineEdit* EditCantiere = nullptr;
    QPushButton* BtnSfoglia = nullptr;
    QDateEdit* DateDal = nullptr;
    QDateEdit* DateAl = nullptr;
    QRadioButton* RadioModifica = nullptr;
    QRadioButton* RadioCancella = nullptr;
    QLineEdit* EditCodiceA = nullptr;
    QLabel* LabelAlCodice = nullptr;
    QLineEdit* EditCodiceB = nullptr;
    QLabel* LabelRisultato = nullptr;
    QPushButton* BtnEsegui = nullptr; // "Modifica" / "Cancella"
    QPushButton* BtnChiudi = nullptr;
    QPushButton* BtnHelp = nullptr;

private:
    QString site_;
    QString presetCode_;
    QString resultCode_;
    bool siteEditable_ = true;
    SiteDocument document_;
};
