#pragma once
// "Anteprima di Stampa" of the bill reports: pages through the built report, zooms, prints,
// writes PDF, saves or copies the page image, exports the rows and shows or prints the cover.
#include "core/windowpositions.h"
#include "reports/billreportoutputs.h"

#include <QImage>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QScrollArea;
class QScrollBar;
class QToolBar;

class TForm16 : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TForm16(BillReportRun& run, QWidget* parent = nullptr);

    // Sets the navigator up on the built report and shows page 1.
    void StartPreview();
    // ShowBillPreviewPage: page n (0 the cover).
    void ShowBillPreviewPage(int page);
    int PageShown() const;
    const QImage& ShownImage() const { return shown_; }

    void ZoomIn();
    void ZoomOut();
    void ZoomNormal();
    void PrintCurrentPage();
    void PrintAll();
    void PdfCurrentPage();
    void PdfAll();
    void CopyToClipboard();
    void SaveImage(int kind);
    void ExportRows();
    void ShowCover();
    void PrintCoverAlone();

    QToolBar* ToolBar1 = nullptr;
    QAction* ToolIngrandisce = nullptr;
    QAction* ToolRiduce = nullptr;
    QAction* ToolNormale = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    QLabel* LabelPagine = nullptr;
    QAction* ToolStampaPagina = nullptr;
    QAction* ToolStampaTutto = nullptr;
    QAction* ToolPdfPagina = nullptr;
    QAction* ToolPdfTutto = nullptr;
    QAction* ToolAppunti = nullptr;
    QAction* ToolEsporta = nullptr;
    QCheckBox* CheckCopertina = nullptr;
    QAction* ToolVediCopertina = nullptr;
    QAction* ToolStampaCopertina = nullptr;
    QAction* ToolEsci = nullptr;
    QAction* MenuIngrandisci = nullptr;
    QAction* MenuRiduci = nullptr;
    QAction* MenuNormale = nullptr;
    QAction* MenuSalvaMono = nullptr;
    QAction* MenuSalvaColori = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;

private:
    void UpdateZoomButtons();
    void ApplyZoom(double zoom);
    void AfterOutput();

    BillReportRun& run_;
    QImage shown_;
    bool navigatorReady_ = false;
    QAction* coverSeparator_ = nullptr;
};

// Builds the report of ReportType on a bill (loaded first, its lines freed after) and previews it
// (true) or prints it on the printer after its dialog (false). Nothing happens without a path.
void RunBillReport(bool preview, LineDocument& bill);
