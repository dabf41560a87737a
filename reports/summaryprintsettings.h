#pragma once
#include "reports/printsettings.h"

// "Stampa Riepilogo x Categorie": the print settings of the summaries by works body, category and
// sub-category, of a bill (report types 9-11) or of the works accounting (36-38).
class TFormDtStRiep : public PrintSettingsDialog
{
    Q_OBJECT
public:
    // On the document at documentPath (without extension): the bill, or the measurement book.
    TFormDtStRiep(bool summaryForBill, const QString& documentPath, QWidget* parent = nullptr);

    const bool SummaryForBill;
};

// Ends in RunBillReport when summaryForBill, else in RunAccountingReport; the caller has set
// ReportType (9-11 or 36-38).
void ShowCategorySummaryPrintSettings(PrintSettingsMode mode, bool summaryForBill, const QString& documentPath);
