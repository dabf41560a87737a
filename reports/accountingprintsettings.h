#pragma once
// The print settings dialogs of the works accounting: "Stampa Libretto" for the book, the SAL,
// the register, its summary and the rebar book, and "Stampa Certificato" for the payment
// certificate. Both end in RunAccountingReport.
#include "reports/printsettings.h"

class TFormDtStLmis : public PrintSettingsDialog
{
    Q_OBJECT
public:
    // On the document at documentPath (without extension): the measurement book, or the rebar
    // book for 45.
    explicit TFormDtStLmis(const QString& documentPath, QWidget* parent = nullptr);
    // Lists, captions and visible controls by ReportType (30, 31, 33, 34, 45).
    void PreparePrintSettingsDialog() override;

    QLabel* LabelDiamA = nullptr;
    QGroupBox* GroupDescrizione = nullptr;
};

class TFormDtStCert : public PrintSettingsDialog
{
    Q_OBJECT
public:
    // On the measurement book at bookPath (without extension).
    explicit TFormDtStCert(const QString& bookPath, QWidget* parent = nullptr);
    // "&Anteprima" and "&Stampa": the settings stored as the last-used ones, the window closed and
    // the engine started from here.
    void PrintFromDialog(bool preview);

    QCheckBox* CheckPrecedenti = nullptr; // ReportOptions[0]
    QCheckBox* CheckPolizza = nullptr;    // ReportOptions[1]

protected:
    void FillMemberControls() override;
    void TakeMemberControls() override;
};

// The caller has set ReportType (30, 31, 33, 34, or 45). The document printed is the one at
// documentPath (without extension): the measurement book, or the rebar book for 45.
void ShowAccountingPrintSettings(PrintSettingsMode mode, const QString& documentPath);
// ReportType 32 of the book at bookPath, once the certificate text has been composed.
void ShowCertificatePrintSettings(PrintSettingsMode mode, const QString& bookPath);
