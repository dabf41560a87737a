#pragma once
#include "reports/printsettings.h"

// "Dati Stampa Lista Categorie ...": the print settings of the lists printed from a bill (report
// types 4 "Elenco prezzi", 5 "Elenco descrittivo", 6 "Lista categorie lavori", 7 "Stima categorie
// lavori").
class TFormDtStLcat : public PrintSettingsDialog
{
    Q_OBJECT
public:
    // On the bill at billPath (without extension).
    explicit TFormDtStLcat(const QString& billPath, QWidget* parent = nullptr);
    void PreparePrintSettingsDialog() override;
    // The width captions and the last three widths by the seven-column box and ReportType.
    void UpdateListColumnLabels();

protected:
    void UpdateMemberControls() override { UpdateListColumnLabels(); }
};

// Ends in RunBillReport; the caller has set ReportType (4-7).
void ShowListPrintSettings(PrintSettingsMode mode, const QString& billPath);
