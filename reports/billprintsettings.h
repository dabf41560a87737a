#pragma once
#include "reports/printsettings.h"

// "Dati Stampa Computo": the print settings of the bill proper (report types 0-3) and of the
// comparison of two bills (8).
class TFormDtStCmet : public PrintSettingsDialog
{
    Q_OBJECT
public:
    // On the bill at billPath (without extension).
    explicit TFormDtStCmet(const QString& billPath, QWidget* parent = nullptr);
    // Lists, captions and the window caption by ReportType.
    void PreparePrintSettingsDialog() override;
};

// Ends in RunBillReport; the caller has set ReportType (0-3, or 8 with both bills chosen).
void ShowBillPrintSettings(PrintSettingsMode mode, const QString& billPath);
