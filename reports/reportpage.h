#pragma once
// What the two report engines (bills and works accounting) share: the row cursor with the
// builders' row helpers, the page geometry of a target, fonts with the printer's size delta,
// text in a box, wrapping and justifying a line, the table outline, the page decorations, the
// sort keys and the three outputs.
#include "reports/reportsettings.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

class Canvas;
class QPrinter;

enum Tallinea : uint8_t { Asx, Adx, Act, Agf };

// Kinds of print rows.
enum PrintRowKind : uint8_t {
    RowOrdinary = 0,
    RowRuleAbove = 1,
    RowRuleBelow = 2,
    RowBroughtForward = 3,
    RowCarriedForward = 4
};

inline constexpr int PrintCellChars = 24;

// The context of a report that an engine and its builders read besides the settings: the
// document's rounding codes and what the pages print besides the rows.
struct ReportContext
{
    QString CurrencyLabel = QStringLiteral("Euro ");
    QString WorksNote;      // printed on every page when not blank (read by the caller)
    QString OwnerLine;      // printed at the page foot when not blank
    QString FooterText;     // short footer text
    int AmountCode = 12;    // amounts of the document
    int QuantityCode = 10;  // quantities and dimensions
    int UnitPriceCode = 24; // unit prices
    int PercentCode = 10;
    int LireTotalCode = 0;
    double LirePerEuro = 1936.27;
    int PrinterFontDelta = 0;
};

// The geometry of one target.
struct ReportGeometry
{
    int PageWidthPx = 0, PageHeightPx = 0, UnitPx = 1;
    int LeftMarginPx = 0, RightMarginPx = 0, TopMarginPx = 0, BottomMarginPx = 0;
    std::array<int, 9> ColumnWidthPx{};
    int TextHeightPx = 1, RowHeightPx = 1, TitleRowHeightPx = 1;
    std::array<int, 11> ColumnEdge{};
    std::array<int, 5> BandEdge{};
};

// The place and look of the next print row while an engine builds its rows: the page, the row,
// the row's band between the page's carry bands, the text colour and the description font. A row
// that would run into the bottom band starts a new page, between the row that closes the page and
// the one that opens the next, both in the default colour.
class ReportRowCursor
{
public:
    // The number, code and (in the works accounting) date cells a heading row starts with; a cell
    // beyond the engine's heading cells is not printed.
    using HeadingCells = std::array<QString, 3>;

    // Row helpers of the builders: each advances a row first (turning a full page) and writes an
    // ordinary row. A text row leaves the heading's cells blank; a paragraph wraps to the
    // description column and puts the cells on its last row; an empty row holds a blank.
    void AddHeadingRow(const HeadingCells& heading, const QString& text, Tallinea alignment);
    void AddTextRow(const QString& text, Tallinea alignment, const std::array<QString, 9>& cells = {});
    void AddParagraphRows(QString text, bool justify, Tallinea alignment, const std::array<QString, 9>& cells = {});
    void AddEmptyRow();
    // A justified text cut into rows, the cells (the heading's too) on its first row; each line
    // keeps the alignment its wrap gives it.
    void AddHeadedParagraphRows(QString text, const std::array<QString, 9>& cells);
    // Cuts the next line off a text for the description column, in the font selected.
    virtual QString WrapDescriptionLine(QString& text, bool justify, Tallinea& alignment) = 0;

    int CurrentPage() const { return currentPage_; }
    int CurrentRow() const { return currentRow_; }
    void SetTextColour(qint32 colour) { textColour_ = colour < 0 ? 0 : colour; }
    qint32 TextColour() const { return textColour_; }
    void SelectDescriptionFont(bool description) { descriptionFont_ = description; }
    bool DescriptionFontSelected() const { return descriptionFont_; }

protected:
    ~ReportRowCursor() = default;

    // What each engine supplies to the row helpers besides the wrap: an ordinary row written on
    // the next row (the page turned when full), and how many leading cells are the heading's.
    virtual void AddDescriptionRow(const std::array<QString, 9>& cells, const QString& text, Tallinea alignment) = 0;
    virtual int HeadingCellCount() const = 0;

    // A new row takes the cursor's place, colour and font, with its alignment and kind; the rules
    // above and below are the engine's.
    template <class Row> void StampRow(Row& row, Tallinea alignment, uint8_t kind) const
    {
        row.Allinea2 = alignment;
        row.Npag = currentPage_;
        row.Nrig = currentRow_;
        row.Colore = textColour_;
        row.RigaDescrOk = descriptionFont_;
        row.Tipo = kind;
    }
    void PositionRow(const ReportGeometry& g)
    {
        rowTop_ = g.BandEdge[2] + (currentRow_ - 1) * g.RowHeightPx;
        rowBottom_ = rowTop_ + g.RowHeightPx;
    }
    // Row 1 of every page after the first is kept for the brought-forward row.
    void NextPage(const ReportGeometry& g)
    {
        ++currentPage_;
        currentRow_ = 2;
        PositionRow(g);
    }
    // Moves to the next row; false when it does not fit on the page, or a page break is due,
    // which the caller then turns.
    bool NextRowFits(const ReportGeometry& g)
    {
        ++currentRow_;
        PositionRow(g);
        if (pageBreakDue_) {
            pageBreakDue_ = false;
            return false;
        }
        return g.BandEdge[3] >= rowBottom_ + g.RowHeightPx;
    }
    // Writes the rows of block on one page: when they run past the page they begin on, they are
    // taken back (takeBack drops the engine's rows written since, and what it counted of them)
    // and written again from the top of the next page, turned as a full page turns; a block
    // longer than a page runs on from where it began.
    void KeepTogether(const std::function<void()>& block, const std::function<void()>& takeBack);
    // The page turn of a full page: closePage and openPage (either may be empty) write their rows
    // in the default colour; the builder's colour is kept for the rows after.
    void TurnPage(const ReportGeometry& g, qint32 defaultColour, const std::function<void()>& closePage,
                  const std::function<void()>& startPage, const std::function<void()>& openPage)
    {
        const qint32 colour = textColour_;
        textColour_ = defaultColour;
        if (closePage)
            closePage();
        startPage();
        if (openPage)
            openPage();
        textColour_ = colour;
    }
    // The body's last rows were blank ones that turned the page: the page holds nothing but the
    // brought-forward row. It is taken back with the carried-forward row of the page before, where
    // the cursor returns to the last row. False when the page holds more; `prints` tells a row that
    // leaves a mark on the page.
    template <class Row, class Prints>
    bool ReturnFromCarriedPage(std::vector<Row>& rows, const ReportGeometry& g, Prints prints)
    {
        auto it = rows.end();
        while (it != rows.begin() && std::prev(it)->Npag == currentPage_) {
            --it;
            if (it->Tipo != RowBroughtForward && prints(*it))
                return false;
        }
        if (it == rows.begin() || it == rows.end() || it->Tipo != RowBroughtForward)
            return false;
        const auto carried = std::prev(it);
        if (carried->Tipo != RowCarriedForward || carried->Npag != currentPage_ - 1)
            return false;
        currentPage_ = carried->Npag;
        currentRow_ = carried->Nrig - 1;
        rows.erase(carried, rows.end());
        PositionRow(g);
        return true;
    }

    int currentPage_ = 1;
    int currentRow_ = 1;
    int rowTop_ = 0;
    int rowBottom_ = 0;
    qint32 textColour_ = 0;
    bool descriptionFont_ = false;
    bool pageBreakDue_ = false; // the next row starts a page
};

// What every report's settings give up: the colours when not printing in colour (all black), the
// number range when it is off (every number).
void ApplyColourAndNumberRange(TReportSettings& settings);
// The columns of a category summary, as its options say: number, code, percentage and amount.
void ShowCategorySummaryColumns(TReportSettings& settings);

// The labour share noted before the closing total: "(Manodopera: p% <currency> amount)   ", empty
// when the share's text is blank.
QString LabourShareNote(const ReportContext& context, double labourTotal, double runningTotal);

// A font's size on the canvas: one point less plus the printer's delta on the printer and the
// PDF; on the preview divided by its zoom (a smaller zoom gives a larger page), 3 at least.
int ReportFontSize(const Canvas& canvas, int size, int printerFontDelta, double zoom = 1.0);
void SelectReportFont(Canvas& canvas, const RecFontPrSt& font, bool printInColour, int printerFontDelta,
                      int sizeDelta = 0, double zoom = 1.0);
// Page size, unit, margins, value column widths and row heights of the target. With build (the
// geometry the rows were built with) the row height keeps the rows a page held then. Column
// edges and bands are the engine's own.
void ComputeReportMetrics(Canvas& canvas, const TReportSettings& settings, int printerFontDelta,
                          const ReportGeometry* build, ReportGeometry& g, double zoom = 1.0);
// The top band of the page and the bottom of the table as the decorations need them.
void ComputeReportPageBands(const TReportSettings& settings, bool ownerLine, ReportGeometry& g);
// The edges of a table whose value columns stand on both sides of the description, between
// edges D - 1 and D: the columns before it from the left margin, those after it from the right
// one, a hidden column taking no room. True when the description is left a fifth of the table
// or less.
bool PlaceColumnsAroundDescription(ReportGeometry& g, const std::array<bool, 9>& shown, int D);
// The largest share (1 at most) of their width the value columns may keep for the description
// column to be wide enough: 1 when it already is, 0 when no share is. narrowAt lays the columns
// out at a share and tells whether the description is still too narrow there.
double FitDescriptionColumn(const std::function<bool(double)>& narrowAt);
// The columns laid out through narrowAt at the share found when the layout starts (layingOut)
// and kept in scale; "Definizione colonne di stampa" is said once for the report (errorShown).
// False when no share leaves the description room enough.
bool LayOutReportColumns(const std::function<bool(double)>& narrowAt, bool layingOut, double& scale, bool& errorShown);

// A text placed in a box by its alignment (a justified text is placed like a left one),
// clipped on the bitmap and the printer, written as is on the PDF; a text too wide for its box
// is made smaller first when the system setting says so.
// With justifyOnPaper a justified text is justified again to the box on the printer and the PDF,
// whose fonts measure apart from the preview's.
void DrawReportText(Canvas& canvas, int x1, int y1, int x2, int y2, const QString& text, Tallinea alignment,
                    bool justifyOnPaper = false);
// A line justified to the width by widening its gaps from the right end.
QString JustifyReportLine(Canvas& canvas, const QString& line, int width);
// Cuts the next line off the text for a column of the given width, in the font selected.
QString WrapReportLine(Canvas& canvas, QString& text, int width, bool justify, bool justifyOn, Tallinea& alignment);

// A page begun: the pen of the table's lines (its width returned), no brush, the preview page
// filled white, the text in the default font's colour.
int StartReportPage(Canvas& canvas, const ReportGeometry& g, const TReportSettings& settings);
// The two outline rectangles, the line under the heading, the column rules from ruleTop down,
// the band lines and the line above the carried-forward band, edges 0..last.
void DrawReportOutline(Canvas& canvas, const ReportGeometry& g, int last, int ruleTop, qint32 lineColour);
// Signatures, title, works note, page number, owner line and footer of page n; title drawn
// in the title font when not blank.
void DrawReportDecorations(Canvas& canvas, const ReportGeometry& g, const TReportSettings& settings,
                           const ReportContext& context, const QString& title, int page, int last, double zoom = 1.0);

// The key of the line sort for the report's "Ordinamento" (0 none): 1 numeric code, 2 code,
// 3 "Categoria", by the key of the category level in use (0 works bodies, 1 categories,
// 2 sub-categories, 3 all three), 4 the measure date, 5 the register date; the bill's and the
// book's reports sort by the same fields.
int LineSortKeyOfSortOrder(int sortOrder, int categoryLevel);

// Outputs of a built report: prepare lays the target out, draw draws page n on it.
struct ReportPages
{
    std::function<void(Canvas&)> Prepare;
    std::function<void(Canvas&, int)> Draw;
    int PageCount = 0; // the last page drawn
    int First = 1;
};
// Through the shared PDF document; insideOpenJob: the caller has begun it (a cover on its first
// page), opened the page the report starts on, and ends it.
bool DrawReportPdf(const ReportPages& pages, const QString& fileName, bool insideOpenJob);
bool DrawReportPrinter(const ReportPages& pages, QPrinter& printer);
QImage DrawReportPreviewPage(const ReportPages& pages, int page, QSize size, double dotsPerInch);
// The preview page of a printer page: the scale grows by tenths from 1 while the page would be
// wider than previewResolution pixels, then is multiplied by the zoom (not positive: 1).
QSize ReportPreviewPageSize(int printerWidthPx, int printerHeightPx, int previewResolution, double zoom);
QSize A4PreviewSize(double dotsPerInch);

inline constexpr double MinReportZoom = 0.25;
inline constexpr double MaxReportZoom = 4.0;
// One step of the preview zoom: enlarging lowers it by 0.1, reducing raises it; at a limit it
// stops there and limitReached tells the caller to beep.
double StepReportZoom(double zoom, bool enlarge, bool& limitReached);
