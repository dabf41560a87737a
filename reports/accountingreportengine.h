#pragma once
// The works-accounting report engine: the builders append print rows while the layout gives
// each row its page and row and inserts the carry-forward rows at page breaks; any page is then
// drawn from its rows alone on the preview bitmap, the printer or the PDF document. It shares
// the page geometry, text placement, decorations and outputs of the bill engine.
#include "reports/reportpage.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class Canvas;
class QPrinter;
struct LineDocument;
struct WorksDataState;

// The length columns of the rebar book's table.
inline constexpr size_t PrintDiameterColumns = 7;

// A print row of the book, SAL, register, summaries and rebar book.
struct RigaStLmis
{
    std::array<QString, 9> Scol;
    std::array<QString, PrintDiameterColumns> ListDiam; // lengths per printed diameter (rebar book)
    QString Slav;
    Tallinea Allinea2 = Asx;
    int Npag = 0;
    int Nrig = 0;
    qint32 Colore = 0;
    bool LineaSopra = false;
    bool LineaSotto = false;
    bool RigaDescrOk = false;
    uint8_t Tipo = RowOrdinary;
};

// A print row of the payment certificate.
struct RigaStCpag
{
    QString s5, s6;
    QString Slav;
    Tallinea Allinea2 = Asx;
    int Npag = 0;
    int Nrig = 0;
    qint32 Colore = 0;
    int XFont = 0;
    bool LineaSuSx = false, LineaSuDx = false, LineaGiuSx = false, LineaGiuDx = false;
    bool Linee3Sx = false, Linee4Sx = false, Linee3Dx = false;
    int TipoLineeSx = 0;
    int TipoDesc = 1;
};

// The options derived from the settings before each layout.
struct AccountingReportOptions
{
    int AmountColumn = 7;
    int DescriptionColumn = 4;
    int LastEdge = 10; // the last column edge of the document's table
    bool ShowCarryRows = false;
    bool SummaryOnly = false;
    bool ArticleCodeInHeading = false;
    bool ShowCategoryCodes = false;
    bool ShowCategoryNames = false;
    bool LumpSumSections = false;
    bool ShowLumpSumAmounts = false;
    bool ShowLumpSumPercents = false;
    bool ShowLumpSumPartials = false;
};

// The options of a report type, and its columns prepared on the settings given (a copy: the
// engine derives them afresh from the saved settings at every layout). printedDiameters: the
// diameter columns of the rebar book.
AccountingReportOptions ApplyAccountingReportOptions(int reportType, TReportSettings& settings);

// What the pages print besides the rows and the book's rounding codes.
struct AccountingReportContext : ReportContext
{
    int RebarNumberCode = 10;
    int RebarLengthCode = 10;
    int RebarWeightCode = 13;
    int SalNumber = 1;     // the statement printed
    bool FinalSal = false; // "SAL Finale"
    QString SalDateText;   // its date, for the SAL's built-in title
    QString SettingsTitle; // the title of the settings (GetReportTitle)
    QString DefaultTitle;  // DefaultReportTitle of the type
};
// The context of a book, its statement and the program's settings; Current... is the current book's.
AccountingReportContext AccountingReportContextOf(const LineDocument& book, const WorksDataState& works,
                                                  bool printWorkNotes);
AccountingReportContext CurrentAccountingReportContext(bool printWorkNotes);

class AccountingReportEngine : public ReportRowCursor
{
public:
    AccountingReportEngine(int reportType, const TReportSettings& settings, const AccountingReportContext& context);

    int ReportType() const { return reportType_; }
    const AccountingReportOptions& Options() const { return options_; }
    // The settings as prepared for the document by the last layout.
    const TReportSettings& Settings() const { return settings_; }
    const AccountingReportContext& Context() const { return context_; }

    // Diameters of the rebar book's length columns, set before the layout. The table has at
    // most seven columns: the diameters go seven to a set, each further set on pages of its own.
    void SetPrintDiameters(const std::vector<int>& diameters);
    const std::vector<int>& PrintDiameters() const { return diameters_; }
    int DiameterSetCount() const;
    // The diameters of a set, padded with 0 to the table's column count.
    std::vector<int> DiameterSet(int set) const;
    // The set whose columns a page shows.
    int PageDiameterSet(int page) const;
    // Closes the page; the next shows the columns of the set.
    void StartDiameterSet(int set);

    // StartAccountingLayout: page 1, totals 0, zoom 1, the layout prepared on the canvas the rows
    // are built with.
    void StartAccountingLayout(Canvas& canvas);
    // The options and geometry of the target, derived afresh from the saved settings.
    void PreparePageLayout(Canvas& canvas);
    bool LayoutOk() const { return layoutOk_; }
    // A zoom that differs from the last layout's needs the preview laid out again.
    bool SetZoom(double zoom);
    double Zoom() const { return zoom_; }

    // Rows.
    void AppendLmisRow(const std::array<QString, 9>& cells, const QString& text, Tallinea alignment, uint8_t kind);
    void AppendLmisRow(const std::array<QString, 9>& cells, const std::array<QString, 7>& diameters,
                       const QString& text, Tallinea alignment, uint8_t kind);
    void AppendCpagRow(const QString& text, Tallinea alignment, int xFont, const QString& s5, const QString& s6,
                       int tipoDesc);
    void MarkRuleAbove();
    void MarkRuleBelow();
    RigaStCpag* LastCpagRow() { return cpagRows_.empty() ? nullptr : &cpagRows_.back(); }
    void AdvanceRow();
    void AdvanceRowPlain();
    void StartNewPage();
    // widthKind: in the certificate 1 full width, 2 right part, other the description; elsewhere
    // the description.
    QString WrapPrintText(QString& text, bool justify, int widthKind, Tallinea& alignment);
    QString WrapDescriptionLine(QString& text, bool justify, Tallinea& alignment) override;
    // The rows of block on one page, or from the top of the next (KeepTogether).
    void KeepRowsTogether(const std::function<void()>& block);
    void AddCarriedForwardRow(bool closing);
    void AddBroughtForwardRow();

    // The two texts with blanks between them so that the right one ends at the right edge of
    // the description column (measured in the default font on the layout canvas).
    QString SpreadText(const QString& left, const QString& right);

    // The font size for wrapping (the certificate's enlarged lines); 0 the default font's.
    void SetFontSize(int size) { wrapFontSize_ = size; }

    // Drawing.
    void PrepareTarget(Canvas& canvas);
    void DrawAccountingPage(Canvas& canvas, int page);
    void FreeAccountingRows();

    void SetPlace(int page, int row);
    int MaxRowUsed() const { return maxRowUsed_; }
    int PageCount() const { return pageCount_; }
    // The pages of the report, at most `pages`: the last page that prints something ends it, and
    // the blank rows that ran past it are dropped.
    void SetPageCount(int pages);
    const std::vector<RigaStLmis>& LmisRows() const { return lmisRows_; }
    const std::vector<RigaStCpag>& CpagRows() const { return cpagRows_; }
    const ReportGeometry& Geo() const { return geo_; }
    // The title of the pages: the settings' own, or the document's built-in one.
    QString Title() const;

    bool NoCarryRows = false;
    double RunningTotal = 0;
    double PreviousTotal = 0;
    double SafetyTotal = 0;
    double LabourTotal = 0;
    double RebarWeightTotal = 0;
    double CategoryTotal = 0;

protected:
    void AddDescriptionRow(const std::array<QString, 9>& cells, const QString& text, Tallinea alignment) override;
    int HeadingCellCount() const override { return 3; }

private:
    void ComputeGeometry(Canvas& canvas, const ReportGeometry* build);
    void SelectFont(Canvas& canvas, const RecFontPrSt& font, int sizeDelta = 0) const;
    void DrawLmisRow(Canvas& canvas, const RigaStLmis& row, int top, int bottom);
    void DrawCpagRow(Canvas& canvas, const RigaStCpag& row);
    void DrawFrame(Canvas& canvas);
    void DrawCarryBand(Canvas& canvas, const RigaStLmis& row, int top, int bottom);
    std::array<QString, 9> CarryCells() const;
    bool CarryShown() const;
    bool PageHasBottomRow() const;

    int reportType_;
    TReportSettings saved_;
    TReportSettings settings_;
    AccountingReportContext context_;
    AccountingReportOptions options_;
    std::vector<int> diameters_;
    std::vector<std::pair<int, int>> diameterSetStarts_; // first page, set
    ReportGeometry geo_;
    ReportGeometry buildGeo_;
    Canvas* layoutCanvas_ = nullptr;
    bool layoutOk_ = true;
    bool layoutErrorShown_ = false;
    double columnScale_ = 1.0; // the share of their width the value columns keep
    double zoom_ = 1.0;
    double layoutZoom_ = 1.0;
    int maxRowUsed_ = 1;
    int pageCount_ = 1;
    bool pageBegunInClosing_ = false; // the current page began after the body closed
    int wrapFontSize_ = 0;
    std::vector<RigaStLmis> lmisRows_;
    std::vector<RigaStCpag> cpagRows_;
};

bool DrawAccountingReportPdf(AccountingReportEngine& engine, const QString& fileName, bool insideOpenJob = false);
bool DrawAccountingReportPrinter(AccountingReportEngine& engine, QPrinter& printer);
QImage DrawAccountingReportPreviewPage(AccountingReportEngine& engine, int page, QSize size, double dotsPerInch = 96);
