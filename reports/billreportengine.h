#pragma once
// The bill report engine: builders append print rows while the layout gives each row its page
// and row and inserts the carry-forward rows at page breaks; any page is then drawn from its
// rows alone on the preview bitmap, the printer or the PDF document. Every length is measured
// through the canvas the engine is given, so a measuring or recording canvas paginates exactly
// like the output.
#include "reports/reportpage.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class Canvas;
class QPrinter;

enum class BillLayoutMode { Bill, Summary, Comparison, List };

inline constexpr int BillCellChars = PrintCellChars;

// What every print row keeps besides its texts: alignment, place, colour, rules, font, kind.
struct PrintRowPlace
{
    Tallinea Allinea2 = Asx;
    int Npag = 0;
    int Nrig = 0;
    qint32 Colore = 0;
    bool LineaPrec = false;
    bool LineaSucc = false;
    bool RigaDescrOk = false;
    uint8_t Tipo = RowOrdinary;
};

// A print row of the bill, summary and comparison modes.
struct RigaStCmet : PrintRowPlace
{
    std::array<QString, 9> Scol;
    QString Slav;
};

// A print row of the list mode.
struct RigaStLcat : PrintRowPlace
{
    QString Scol1d, Scol2a, Scol3a, Scol4a, Scol5b, Scol6b, Scol7b;
};

// The options derived from the settings when the layout starts.
struct BillReportOptions
{
    bool ShowCarryRows = false;
    bool SummaryOnly = false;
    bool PricesAndAmounts = false;
    bool TotalsPerCategory = false;
    bool ShowCategoryCodes = false;
    bool ShowCategoryNames = false;
    bool ArticleCodeInHeading = false;
    bool LumpSumSections = false;
    bool SevenColumns = false; // list mode
};

BillLayoutMode BillLayoutModeOf(int reportType);
// The options of a report type, and the columns of the settings prepared for it (in memory).
BillReportOptions ApplyBillReportOptions(int reportType, TReportSettings& settings);

struct LineDocument;

using BillReportContext = ReportContext;
// The context of a bill from its codes and price column and the program's settings, the works
// note read as ReportWorksNote says; the current one is the open bill's.
BillReportContext BillReportContextOf(const LineDocument& bill, bool printWorkNotes);
BillReportContext CurrentBillReportContext(bool printWorkNotes);
// The document whose works data file holds a bill's job, as the bill's prints read it: for the
// open bill, its own when OpenSameJobInBoth is on or no book is open, the current book otherwise;
// for another bill, its own (it has no book beside it).
QString BillJobDocumentPath(const LineDocument& bill);
// The works note of the reports ("Nota da riportare nella stampa degli elaborati"): when
// printWorkNotes is on, read from the works data file of the open bill's job
// (BillJobDocumentPath); empty otherwise. The works data and the document paths in memory stay as
// they are. The form with a path reads the works data file of that document.
QString ReportWorksNote(bool printWorkNotes);
QString ReportWorksNote(bool printWorkNotes, const QString& jobPath);

class BillReportEngine : public ReportRowCursor
{
public:
    BillReportEngine(int reportType, const TReportSettings& settings, const BillReportContext& context);

    int ReportType() const { return reportType_; }
    BillLayoutMode Mode() const { return mode_; }
    const BillReportOptions& Options() const { return options_; }
    const TReportSettings& Settings() const { return settings_; }
    const BillReportContext& Context() const { return context_; }

    // StartBillLayout: page 1, totals 0, the layout prepared on the canvas the rows are built with.
    void StartBillLayout(Canvas& canvas);
    // False after "Definizione colonne di stampa" (reported once).
    bool LayoutOk() const { return layoutOk_; }

    // Row operations.
    void AppendBillRow(const std::array<QString, 9>& cells, const QString& text, Tallinea alignment, uint8_t kind);
    void AppendListRow(const std::array<QString, 7>& cells, Tallinea alignment, uint8_t kind);
    void AddOfferListRow(const QString& description, Tallinea alignment, const std::array<QString, 7>& cells = {});
    void MarkBillRuleAbove();
    void MarkBillRuleBelow();
    void MarkListRuleBelow();
    void AdvanceBillRow();
    void StartNewBillPage();
    // The carried-forward row of a page break, or with closing the rows that close the body;
    // after them no page carries an amount.
    void AddCarriedForwardRow(bool closing);
    void AddBroughtForwardRow();
    // Cuts the next line off the text. width: 0 the description, 1 the second column of the
    // list modes (unit prices or prices in words).
    QString WrapBillText(QString& text, bool justify, int widthKind, Tallinea& alignment);
    QString WrapDescriptionLine(QString& text, bool justify, Tallinea& alignment) override;
    // The rows of block on one page, or from the top of the next (KeepTogether).
    void KeepRowsTogether(const std::function<void()>& block);

    // Drawing: prepares the geometry of the target (the rows keep the pages of the build),
    // then draws page n.
    void PrepareTarget(Canvas& canvas);
    void DrawBillPage(Canvas& canvas, int page);
    void FreeBillRows();

    // The pages of the report: the last that prints something ends it (blank rows that ran past
    // its foot add no page).
    int PageCount() const;
    const std::vector<RigaStCmet>& BillRows() const { return billRows_; }
    const std::vector<RigaStLcat>& ListRows() const { return listRows_; }

    // Totals of the builders, reset by StartBillLayout.
    double RunningTotal = 0;
    double LabourTotal = 0;

    // The preview zoom (0.25 .. 4.0): it divides the preview's page size and its font sizes, so
    // a smaller zoom gives a larger image. LayoutZoom is the zoom the preview was last laid out
    // at; a preview drawn at another zoom needs PrepareTarget first. Printer and PDF ignore it.
    double Zoom = 1.0;
    double LayoutZoom = 1.0;
    bool PreviewLayoutStale() const { return Zoom != LayoutZoom; }

    // Geometry of the target in hand.
    using Geometry = ReportGeometry;
    const Geometry& Geo() const { return geo_; }
    // Rows a page holds between the carry bands.
    int DescriptionColumn() const { return mode_ == BillLayoutMode::Comparison ? 2 : 3; }

protected:
    void AddDescriptionRow(const std::array<QString, 9>& cells, const QString& text, Tallinea alignment) override;
    int HeadingCellCount() const override { return 2; }

private:
    void PlaceRow(PrintRowPlace& row, Tallinea alignment, uint8_t kind) const;
    void AppendCarriedForwardRows(bool closing);
    void AppendEmptyBottomRow();
    bool PageHasBottomRow() const;
    void ComputeGeometry(Canvas& canvas, const Geometry* build);
    void SelectFont(Canvas& canvas, const RecFontPrSt& font, int sizeDelta = 0) const;
    void DrawBillRow(Canvas& canvas, const RigaStCmet& row, int top, int bottom);
    void DrawListRow(Canvas& canvas, const RigaStLcat& row, int top, int bottom);
    void DrawFrame(Canvas& canvas);
    void DrawDecorations(Canvas& canvas, int page);
    QString AmountText() const;

    int reportType_;
    BillLayoutMode mode_;
    TReportSettings settings_;
    BillReportContext context_;
    BillReportOptions options_;
    Geometry geo_;
    Geometry buildGeo_;
    Canvas* layoutCanvas_ = nullptr;
    bool layoutOk_ = true;
    bool layoutErrorShown_ = false;
    bool closed_ = false;         // the closing rows are begun: nothing is carried from there on
    bool pageAfterClose_ = false; // the current page began after that
    double columnScale_ = 1.0;    // the share of their width the value columns keep
    std::vector<RigaStCmet> billRows_;
    std::vector<RigaStLcat> listRows_;
};

// Outputs of a built report. The PDF goes through the shared PDF document; insideOpenJob: the
// caller has begun it (a cover on its first page), opened the page the report starts on, and
// ends it.
bool DrawBillReportPdf(BillReportEngine& engine, const QString& fileName, bool insideOpenJob = false);
bool DrawBillReportPrinter(BillReportEngine& engine, QPrinter& printer);
// The preview bitmap of one page (A4 at the preview resolution).
QImage DrawBillReportPreviewPage(BillReportEngine& engine, int page, double dotsPerInch = 96);
// The same on a bitmap of the given size (BillPreviewPageSize).
QImage DrawBillReportPreviewPage(BillReportEngine& engine, int page, QSize size, double dotsPerInch = 96);
// The preview page of a printer page: the scale grows by tenths from 1 while the page would be
// wider than previewResolution pixels, then is multiplied by the zoom (not positive: 1).
QSize BillPreviewPageSize(int printerWidthPx, int printerHeightPx, int previewResolution, double zoom);

inline constexpr double MinBillZoom = MinReportZoom;
inline constexpr double MaxBillZoom = MaxReportZoom;
// One step of the preview zoom: "Ingrandisce" (enlarge) lowers it by 0.1, "Riduce" raises it;
// at a limit it stops there and limitReached tells the caller to beep.
double StepBillZoom(double zoom, bool enlarge, bool& limitReached);
