#pragma once
// The works-accounting report run and its preview window "Anteprima di Stampa": the book is
// loaded and laid out once, then shown page by page, zoomed, printed, written as PDF, copied,
// saved as a bitmap or exported, with the cover page in front; when the run ends the
// definitive print is recorded, and only when a printer or PDF job of it completed.
#include "attachments/reportcovers.h"
#include "reports/accountingreportbuilders.h"
#include "reports/accountingreportengine.h"
#include "reports/definitiveprint.h"

#include "core/windowpositions.h"

#include <QImage>
#include <QSize>
#include <QStringList>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPrinter;
class QScrollArea;
class QScrollBar;

// One report from its build to its end, without any window.
class AccountingReportRun
{
public:
    AccountingReportRun(int reportType, const TReportSettings& settings, const AccountingReportContext& context,
                        AccountingReportSource source);

    // Lays every page out on the preview geometry of a page of the report printer.
    void Build();
    // The preview bitmap of a page at the zoom, and its resolution.
    QSize PreviewSize(double zoom) const;
    double PreviewDpi(const QSize& size) const;
    AccountingReportEngine& Engine() { return *engine_; }
    AccountingReportSource& Source() { return source_; }
    int PageCount() const { return engine_->PageCount(); }

    // The page at the zoom (a zoom that changed lays the preview out again; the rows stay).
    QImage PageImage(int page);
    double Zoom() const { return engine_->Zoom(); }
    void SetZoom(double zoom) { engine_->SetZoom(zoom); }

    // PrintAccountingPages: rangeMode 1 all pages, 2 first..last; target 2 the printer, 3 the PDF
    // document named pdfFile. The cover comes first with cover set and range mode 1. A range
    // outside the report gives "Intervallo pagine in stampa errato"; a failed job is aborted with
    // "Durante la stampa". True when the job completed.
    bool PrintPages(int first, int last, int rangeMode, int target, bool cover, QPrinter* printer,
                    const QString& pdfFile = QString());
    bool JobCompleted() const { return jobCompleted_; }

    // ExportAccountingRows: the rows built, as the export wizard receives them (row 0 the headings).
    QList<QStringList> ExportRows() const;

    // RecordDefinitivePrint once the report ends, then the rows are freed.
    bool Finish(DefinitivePrintBook& book);

    // The job the covers print: the book the run loaded with its works data (none set: the current
    // book's as its file holds it).
    void SetCoverJob(const LineDocument& book, WorksDataState& works) { coverJob_.emplace(JobDataView{book, works}); }
    const JobDataView* JobOfCovers() const { return coverJob_ ? &*coverJob_ : nullptr; }

private:
    std::optional<JobDataView> coverJob_;
    std::unique_ptr<AccountingReportEngine> engine_;
    AccountingReportSource source_;
    QImage layout_;
    QSize printerPage_;
    double printerDpi_ = 600;
    bool jobCompleted_ = false;
    bool finished_ = false;
};

// The preview window of a run.
class TForm29 : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TForm29(AccountingReportRun& run, QWidget* parent = nullptr);

    // ShowAccountingPage: page 0 is the cover.
    void ShowAccountingPage(int page);
    int ShownPage() const { return page_; }
    void Enlarge();
    void Reduce();
    void NormalZoom();
    void PrintCurrentPage();
    void PrintAll();
    void MakePdf(bool allPages);
    void CopyToClipboard();
    void ExportRows();
    // 1 one bit per pixel, 2 eight bits.
    void SavePageBitmap(int kind);
    void ViewCover();
    void PrintCoverOnly();

    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* Copertina = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Ingrandisci = nullptr;
    QAction* Riduci = nullptr;
    QAction* Normale = nullptr;
    QAction* VisualizzaCopertina = nullptr;
    QAction* StampaCopertina = nullptr;

protected:
    void done(int result) override;

private:
    void UpdateZoomButtons();
    void ApplyZoom(double zoom);
    AccountingReportRun& run_;
    int page_ = 1;
    bool pageScrollReady_ = false;
};

// RunAccountingReport: the report of ReportType on a measurement book with its works data, with
// the last-used settings; shown in the preview window, or sent to the printer at once.
void RunAccountingReport(bool preview, LineDocument& book);
// The same on the document at documentPath (without extension): the book's own path, or for
// ReportType 45 a rebar book's, printed with the book's works data in its headings.
void RunAccountingReport(bool preview, LineDocument& book, const QString& documentPath);
