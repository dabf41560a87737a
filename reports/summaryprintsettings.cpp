/*
 * Builds and runs the print-settings window for summaries by category. The constructor assembles
 * the pages with the builders of PrintSettingsDialog and adds two check boxes of its own. It then
 * relabels the four column-width spins and fills Order, which lists every widget in the order its
 * value is kept in the settings file. ShowCategorySummaryPrintSettings makes the window on the
 * stack and hands it to RunPrintSettingsDialog. It passes the bill's engine for a bill summary and
 * otherwise the accounting engine of the document at documentPath.
 */
#include "reports/summaryprintsettings.h"

#include "platform/radiogroup.h"
#include "reports/reportsettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

TFormDtStRiep::TFormDtStRiep(bool summaryForBill, const QString& documentPath, QWidget* parent)
    : PrintSettingsDialog("TFormDtStRiep", QStringLiteral("Stampa Riepilogo x Categorie"), QStringLiteral("~06"),
                          summaryForBill, documentPath, parent),
      SummaryForBill(summaryForBill)
{
    LineThicknessModulo = false;
    QTabWidget* pages = BuildPages();

    BuildArticlesPage(false, QStringLiteral(" Voci da analizzare "), QStringLiteral(" Ordinamento stampa "),
                      {QStringLiteral("Nessuno"), QStringLiteral("Codice "), QStringLiteral("Descrizione"),
                       QStringLiteral("Importo")});
    QGridLayout* data =
        BuildDataPage(QStringLiteral("Dati"), QStringLiteral(" Stampare ... "), false,
                      {{"PanelEtichette", QStringLiteral("Etichette"), &TReportSettings::LabelColour},
                       {"PanelLinee", QStringLiteral("Linee"), &TReportSettings::LineColour},
                       {"PanelPercentuale", QStringLiteral("Percentuale"), &TReportSettings::NegativeColour}},
                      QStringLiteral(" St. Note "));
    SetCheckListItems(CheckListOpzioni, {QStringLiteral("Numero d'ordine"), QStringLiteral("Codice categoria"),
                                         QStringLiteral("Percentuale"), QStringLiteral("Importo")});
    // These two checks are made here, not by BuildDataPage, and go into rows 3 and 4 of the grid
    // it returns, under the rows that builder fills.
    CheckLire = NewCheck("CheckLire", QStringLiteral("Stampa Totale in Lire"));
    CheckNoteLavoro = NewCheck("CheckNoteLavoro", QStringLiteral("Stampa note lavoro"));
    data->addWidget(CheckLire, 3, 0);
    data->addWidget(CheckNoteLavoro, 4, 0);
    BuildNotesPage();
    // The four column indices 0, 1, 7 and 8 decide which width spins the sizes page gets; the
    // headings below and the names width0…width8 follow the same order.
    BuildSizesPage({{0, 1, 7, 8},
                    -1,
                    QStringLiteral("Adegua alla dimensione dei caratteri "),
                    QStringLiteral(" 1,00"),
                    QStringLiteral(" Margini di stampa in % "),
                    QStringLiteral("Superiore "),
                    false});
    // WidthLabels must hold no more than these four entries, as widths.at() is read at every index
    // of WidthLabels.
    const QStringList widths = {QStringLiteral("N. d'ordine"), QStringLiteral("Codice categoria"),
                                QStringLiteral("Percentuale"), QStringLiteral("Importo")};
    for (size_t i = 0; i < WidthLabels.size(); ++i)
        WidthLabels[i]->setText(widths.at(qsizetype(i)));
    BuildDateSignaturesPage(false, QStringLiteral("Stampare Luogo e data"));

    FinishLayout(pages);

    // Each Order list fixes the position of its widgets' values in the stored settings, so
    // reordering an entry changes what an existing file loads into.
    Order.Checks = {CheckNoteNuovaPag, CheckGiustifica, CheckLire,      CheckNoteLavoro, CheckColori, CheckCrescente,
                    CheckRinumera,     CheckAdegua,     CheckFirmeFine, CheckFirmePag,   CheckTitolo, CheckLuogoData};
    Order.Lists = {CheckListOpzioni};
    Order.Combos = SignatureComboOrder();
    Order.Edits = {EditLuogo, EditData};
    Order.Colours = ColourPanels;
    Order.Radios = {RadioNoteNo,   RadioNoteInizio, RadioTutte,     RadioDaN,     RadioPagNo,
                    RadioPagSopra, RadioPagSotto,   RadioNoteMezzo, RadioNoteFine};
    Order.Groups = {RadioOrdinamento};
    // Widths in the order of the file: "Importo" first, then the other three after the range.
    QSpinBox* width0 = WidthSpins[0].second;
    QSpinBox* width1 = WidthSpins[1].second;
    QSpinBox* width7 = WidthSpins[2].second;
    QSpinBox* width8 = WidthSpins[3].second;
    // The width of column 8 ("Importo") comes first and the other three sit between SpinInizioPag
    // and the top margin, matching the order of the file noted above.
    Order.Spins = {width8,        SpinMargSx, SpinMargDx, SpinSpessore, SpinDaN,     SpinAN,
                   SpinInizioPag, width0,     width1,     width7,       SpinMargSup, SpinMargInf};
}

void ShowCategorySummaryPrintSettings(PrintSettingsMode mode, bool summaryForBill, const QString& documentPath)
{
    TFormDtStRiep form(summaryForBill, documentPath);
    // The choice of engine must agree with ReportType set by the caller: 9-11 go with the bill,
    // 36-38 with the accounting of documentPath.
    RunPrintSettingsDialog(form, mode, form.TabDataFirme,
                           summaryForBill ? BillEngine() : AccountingEngineFor(documentPath));
}
