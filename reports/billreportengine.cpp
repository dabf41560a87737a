/*
 * Lays a bill of quantities out as print rows and then draws those rows page by page on a PDF, a
 * printer or a preview. The constructor picks the layout mode from the report type and applies the
 * type's options to its own copy of the settings. StartBillLayout resets the state and computes
 * the geometry. The builders then add rows; each ordinary row first calls AdvanceBillRow, which
 * turns the page with carried-forward and brought-forward rows. A closing
 * AddCarriedForwardRow(true) ends the body. PageCount and DrawBillPage serve the output wrappers,
 * which call PrepareTarget first so the geometry fits the target.
 */
#include "reports/billreportengine.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "platform/canvas.h"
#include "reports/pdfbox.h"
#include "reports/sheetcanvas.h"

#include <QImage>
#include <QPrinter>
#include <algorithm>
#include <cmath>

// Types 9-11 give Summary, 8 gives Comparison, 6-7 give List, and every other number, negative or
// above 11 included, falls back to Bill.
BillLayoutMode BillLayoutModeOf(int reportType)
{
    if (reportType >= 9 && reportType <= 11)
        return BillLayoutMode::Summary;
    if (reportType == 8)
        return BillLayoutMode::Comparison;
    if (reportType == 6 || reportType == 7)
        return BillLayoutMode::List;
    return BillLayoutMode::Bill;
}

// Turns the type's ReportOptions flags into layout options and edits s in place (ColumnShown, and
// ReportOptions for type 6). The same ro index means different things per type: ro[2] is the
// carry-row switch for types 0/2/3 but the prices switch for type 4. Options no branch sets, such
// as ShowCarryRows for types 1, 4, 5 and 8, keep their default.
BillReportOptions ApplyBillReportOptions(int t, TReportSettings& s)
{
    BillReportOptions o;
    auto& ro = s.ReportOptions;
    if (t == 0 || t == 2 || t == 3)
        o.ShowCarryRows = ro[2];
    else if (t == 6 || t == 7)
        o.ShowCarryRows = ro[7];
    else if (t >= 9 && t <= 11)
        o.ShowCarryRows = true;
    // Types 2, 4 and 5 are summary-only whatever ro[0] says.
    o.SummaryOnly = (t == 2 || t == 4 || t == 5) ? true : ro[0];
    if (t >= 6 && t <= 11)
        o.PricesAndAmounts = true;
    else if (t == 4)
        o.PricesAndAmounts = ro[2];
    else if (t == 0 || t == 2 || t == 3)
        o.PricesAndAmounts = ro[9];
    // Totals per category exist only for the estimate types 0-3.
    o.TotalsPerCategory = t >= 0 && t <= 3 && ro[1];
    if (t == 0) {
        o.ShowCategoryCodes = ro[7];
        o.ShowCategoryNames = ro[8];
        o.ArticleCodeInHeading = ro[6] || ro[7] || ro[8];
    } else if (t == 4 || t == 5) {
        o.ShowCategoryCodes = ro[5];
        o.ShowCategoryNames = ro[6];
        o.ArticleCodeInHeading = ro[4] || ro[5] || ro[6];
    }
    // Lump-sum sections and per-category totals exclude each other.
    o.LumpSumSections = s.HighlightLumpSum && !o.TotalsPerCategory;
    o.SevenColumns = s.LireTotal;

    ApplyColourAndNumberRange(s);
    auto& cs = s.ColumnShown;
    if (t == 1)
        cs[7] = cs[8] = false;
    if (t == 2 || t == 3)
        for (int c = 2; c <= 5; ++c)
            cs[c] = false;
    if (t == 4 || t == 5) {
        // Types 4 and 5 rebuild the whole column set: numbering and code follow ro[0] and ro[1],
        // and of the value columns only 7 stays, which type 5 then drops too.
        cs = {ro[0], ro[1], false, false, false, false, false, true, false};
        if (t == 5)
            cs[7] = false;
    }
    // This clears the flags in the engine's settings copy, so later readers of ReportOptions see
    // them off for type 6.
    if (t == 6)
        ro[4] = ro[5] = ro[6] = false;
    // With ro[2] the comparison hides columns 1 and 5; DrawFrame reads the same flag to caption
    // the second columns "Quantità" and "Importo".
    if (t == 8 && ro[2])
        cs[1] = cs[5] = false;
    if (t >= 9 && t <= 11)
        ShowCategorySummaryColumns(s);
    // This comes last, so it overrides every earlier rule: the article code goes to the heading
    // and its own column is hidden.
    if (o.ArticleCodeInHeading)
        cs[1] = false;
    return o;
}

BillReportContext CurrentBillReportContext(bool printWorkNotes)
{
    return BillReportContextOf(CurrentBillDocument(), printWorkNotes);
}

// Gathers from the bill and the program settings what the engine needs beyond the report settings:
// codes, currency, printer font delta, owner line and works note.
BillReportContext BillReportContextOf(const LineDocument& bill, bool printWorkNotes)
{
    BillReportContext c;
    c.CurrencyLabel = CurrencyOfPrice(bill.priceColumn);
    c.AmountCode = bill.amountCode;
    c.QuantityCode = bill.quantityCode;
    c.UnitPriceCode = bill.priceCode;
    c.PercentCode = PercentCode;
    c.LireTotalCode = LireTotalCode;
    c.LirePerEuro = LirePerEuro;
    // The font delta is kept within -5..5; a stored 8 becomes 5.
    c.PrinterFontDelta = std::clamp(PrinterFontDelta, -5, 5);
    // OwnerLine stays empty otherwise, and ComputeGeometry reserves a band for it only when it is
    // not empty.
    if (PrintOwnerFirstLine)
        c.OwnerLine = StudioHeaderLines[0];
    c.WorksNote = ReportWorksNote(printWorkNotes, BillJobDocumentPath(bill));
    return c;
}

// settings_ is given to ApplyBillReportOptions as a non-const reference, so it is the engine's own
// copy; the caller's settings are never altered.
BillReportEngine::BillReportEngine(int reportType, const TReportSettings& settings, const BillReportContext& context)
    : reportType_(reportType), mode_(BillLayoutModeOf(reportType)), settings_(settings), context_(context)
{
    options_ = ApplyBillReportOptions(reportType_, settings_);
}

// Must run before any row is added: it empties both row lists, zeroes the running and labour
// totals, resets the zoom and lays out the geometry afresh (no build geometry).
void BillReportEngine::StartBillLayout(Canvas& canvas)
{
    currentPage_ = 1;
    closed_ = false;
    pageAfterClose_ = false;
    RunningTotal = 0;
    LabourTotal = 0;
    Zoom = LayoutZoom = 1.0;
    billRows_.clear();
    listRows_.clear();
    layoutCanvas_ = &canvas;
    textColour_ = settings_.DefaultFont.Colr;
    descriptionFont_ = false;
    ComputeGeometry(canvas, nullptr);
    // The layout-time geometry is kept so that PrepareTarget can compute each output's geometry
    // against it.
    buildGeo_ = geo_;
    currentRow_ = 1;
    PositionRow(geo_);
}

void BillReportEngine::SelectFont(Canvas& canvas, const RecFontPrSt& font, int sizeDelta) const
{
    SelectReportFont(canvas, font, settings_.PrintInColour, context_.PrinterFontDelta, sizeDelta, Zoom);
}

// With build null this is the layout geometry; otherwise it is computed for an output target
// relative to the layout geometry.
void BillReportEngine::ComputeGeometry(Canvas& canvas, const Geometry* build)
{
    Geometry g;
    ComputeReportMetrics(canvas, settings_, context_.PrinterFontDelta, build, g, Zoom);
    // Type 4 swaps the widths of columns 2 and 7, because it shows column 7 in the layout.
    if (reportType_ == 4)
        std::swap(g.ColumnWidthPx[2], g.ColumnWidthPx[7]);
    const auto& s = settings_;

    auto& X = g.ColumnEdge;
    const auto& cs = s.ColumnShown;
    auto& CW = g.ColumnWidthPx;
    const auto full = CW;
    // The edges with the value columns at the given share of their width; true when the
    // description is left a fifth of the table or less.
    auto edges = [&](double scale) {
        for (size_t c = 0; c < CW.size(); ++c)
            CW[c] = int(full[c] * scale);
        if (mode_ != BillLayoutMode::List)
            return PlaceColumnsAroundDescription(g, cs, DescriptionColumn());
        X[0] = g.LeftMarginPx + g.UnitPx;
        if (options_.SevenColumns) {
            X[7] = X[8] = X[9] = X[10] = g.PageWidthPx - g.RightMarginPx - g.UnitPx;
            X[1] = X[0] + (cs[0] ? CW[0] : 0);
            X[6] = X[7] - CW[5];
            X[5] = X[6] - CW[4];
            X[4] = X[5] - CW[3];
            X[3] = X[4] - CW[2];
            X[2] = X[3] - CW[1];
            return X[2] - X[1] <= (X[7] - X[0]) / 8;
        }
        for (int i = 4; i <= 10; ++i)
            X[i] = g.PageWidthPx - g.RightMarginPx - g.UnitPx;
        X[3] = X[4] - CW[2];
        X[2] = X[3] - CW[1];
        X[1] = X[2] - CW[0];
        return (X[4] - X[0]) / 5 >= X[1] - X[0];
    };
    // When no scale gives a usable layout, the bands are left uncomputed and AdvanceBillRow stops
    // turning pages.
    layoutOk_ = LayOutReportColumns(edges, !build, columnScale_, layoutErrorShown_);
    if (!layoutOk_) {
        geo_ = g;
        return;
    }

    auto& B = g.BandEdge;
    ComputeReportPageBands(s, !context_.OwnerLine.isEmpty(), g);
    // The heading band is one row at interline 2 or more, otherwise two text heights; the
    // comparison doubles it for its two caption lines.
    const int unit = s.Interline >= 2.0 ? g.RowHeightPx : 2 * g.TextHeightPx;
    B[1] = B[0] + (mode_ == BillLayoutMode::Comparison ? 2 * unit : unit);
    // The brought-forward band exists only when carry rows are shown, and the comparison's
    // carried-forward band has zero height (B[3] equals B[4]).
    B[2] = B[1] + (options_.ShowCarryRows ? g.RowHeightPx : 0);
    B[3] = mode_ == BillLayoutMode::Comparison ? B[4] : B[4] - g.RowHeightPx;
    geo_ = g;
}

// The rule flags come only from the row kind; MarkBillRuleAbove and the other Mark methods can set
// them later on the last row.
void BillReportEngine::PlaceRow(PrintRowPlace& row, Tallinea alignment, uint8_t kind) const
{
    StampRow(row, alignment, kind);
    row.LineaPrec = kind == RowRuleAbove;
    row.LineaSucc = kind == RowRuleBelow;
}

// Each cell is cut to BillCellChars characters; the description text is not cut.
void BillReportEngine::AppendBillRow(const std::array<QString, 9>& cells, const QString& text, Tallinea alignment,
                                     uint8_t kind)
{
    RigaStCmet row;
    for (int c = 0; c < 9; ++c)
        row.Scol[c] = cells[c].left(BillCellChars);
    row.Slav = text;
    PlaceRow(row, alignment, kind);
    billRows_.push_back(std::move(row));
}

// The page is turned before the row is appended, so the row lands on the new page after its
// brought-forward row.
void BillReportEngine::AddDescriptionRow(const std::array<QString, 9>& cells, const QString& text, Tallinea alignment)
{
    AdvanceBillRow();
    AppendBillRow(cells, text, alignment, RowOrdinary);
}

void BillReportEngine::AppendListRow(const std::array<QString, 7>& cells, Tallinea alignment, uint8_t kind)
{
    RigaStLcat row;
    row.Scol1d = cells[0];
    row.Scol2a = cells[1];
    row.Scol3a = cells[2];
    row.Scol4a = cells[3];
    row.Scol5b = cells[4];
    row.Scol6b = cells[5];
    row.Scol7b = cells[6];
    PlaceRow(row, alignment, kind);
    listRows_.push_back(std::move(row));
}

void BillReportEngine::AddOfferListRow(const QString& description, Tallinea alignment,
                                       const std::array<QString, 7>& cells)
{
    AdvanceBillRow();
    std::array<QString, 7> all = cells;
    // The description always takes the first cell, whatever cells[0] held.
    all[0] = description;
    AppendListRow(all, alignment, RowOrdinary);
}

// Does nothing when no row has been added yet.
void BillReportEngine::MarkBillRuleAbove()
{
    if (!billRows_.empty())
        billRows_.back().LineaPrec = true;
}

void BillReportEngine::MarkBillRuleBelow()
{
    if (!billRows_.empty())
        billRows_.back().LineaSucc = true;
}

void BillReportEngine::MarkListRuleBelow()
{
    if (!listRows_.empty())
        listRows_.back().LineaSucc = true;
}

// TurnPage takes three steps: what closes the old page, how the new page starts, and what opens
// it.
void BillReportEngine::AdvanceBillRow()
{
    // Without page bands every row would take a page of its own.
    if (!layoutOk_ || NextRowFits(geo_))
        return;
    // Once closed_ is set no brought-forward row is added, and a page gets at most one empty
    // bottom row.
    if (closed_) {
        // From the closing rows on nothing is carried. A page of the body they leave gets an empty
        // bottom row, which draws its title and number; the pages begun after them stay bare.
        TurnPage(
            geo_, settings_.DefaultFont.Colr,
            [this] {
                if (!pageAfterClose_ && !PageHasBottomRow())
                    AppendEmptyBottomRow();
            },
            [this] { StartNewBillPage(); }, {});
        return;
    }
    TurnPage(
        geo_, settings_.DefaultFont.Colr, [this] { AddCarriedForwardRow(false); }, [this] { StartNewBillPage(); },
        [this] { AddBroughtForwardRow(); });
}

// Remembers the row counts and the after-close flag. The undo given to KeepTogether erases every
// row the block appended and restores the flag, so a discarded attempt leaves nothing behind.
void BillReportEngine::KeepRowsTogether(const std::function<void()>& block)
{
    const size_t bill = billRows_.size(), list = listRows_.size();
    const bool afterClose = pageAfterClose_;
    KeepTogether(block, [&] {
        billRows_.erase(billRows_.begin() + ptrdiff_t(bill), billRows_.end());
        listRows_.erase(listRows_.begin() + ptrdiff_t(list), listRows_.end());
        pageAfterClose_ = afterClose;
    });
}

// An empty row of the carried-forward kind still counts as a bottom row; DrawBillPage draws the
// page decorations only on pages that have one.
void BillReportEngine::AppendEmptyBottomRow()
{
    if (mode_ == BillLayoutMode::List)
        AppendListRow({}, Asx, RowCarriedForward);
    else
        AppendBillRow({}, QString(), Asx, RowCarriedForward);
}

// Walks back from the last row only while the rows belong to the current page, since rows are
// stored in page order.
bool BillReportEngine::PageHasBottomRow() const
{
    auto onPage = [this](const auto& rows) {
        for (auto it = rows.rbegin(); it != rows.rend() && it->Npag == currentPage_; ++it)
            if (it->Tipo == RowCarriedForward)
                return true;
        return false;
    };
    return mode_ == BillLayoutMode::List ? onPage(listRows_) : onPage(billRows_);
}

// Pages begun after the closing rows are flagged, so AdvanceBillRow gives them no empty bottom
// row.
void BillReportEngine::StartNewBillPage()
{
    NextPage(geo_);
    pageAfterClose_ = closed_;
}

namespace {
// A row that leaves a mark on the page: a text, a cell or a rule.
bool BillRowPrints(const RigaStCmet& r)
{
    return !r.Slav.trimmed().isEmpty() || r.LineaPrec || r.LineaSucc ||
           std::any_of(r.Scol.begin(), r.Scol.end(), [](const QString& c) { return !c.trimmed().isEmpty(); });
}

bool BillRowPrints(const RigaStLcat& r)
{
    for (const QString* c : {&r.Scol1d, &r.Scol2a, &r.Scol3a, &r.Scol4a, &r.Scol5b, &r.Scol6b, &r.Scol7b})
        if (!c->trimmed().isEmpty())
            return true;
    return r.LineaSucc;
}

// Trailing rows that leave no mark, such as empty bottom rows on a bare page, add no page; when no
// row prints at all the count is 1.
template <class Row> int LastPrintedPage(const std::vector<Row>& rows)
{
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (BillRowPrints(*it))
            return it->Npag;
    return 1;
}
} // namespace

int BillReportEngine::PageCount() const
{
    return mode_ == BillLayoutMode::List ? LastPrintedPage(listRows_) : LastPrintedPage(billRows_);
}

// The offer list of type 6 leaves the amount blank; other types format the running total as the
// builders left it.
QString BillReportEngine::AmountText() const
{
    if (reportType_ == 6)
        return {};
    return FormatNumber(context_.AmountCode, true, RunningTotal);
}

// The carried-forward row is passed to TurnPage in AdvanceBillRow; closing=true ends the body of
// the report.
void BillReportEngine::AddCarriedForwardRow(bool closing)
{
    if (!closing) {
        AppendCarriedForwardRows(false);
        return;
    }
    // The total is not left alone with the brought-forward figure on a page of its own.
    const auto prints = [](const auto& row) { return BillRowPrints(row); };
    if (mode_ == BillLayoutMode::List ? ReturnFromCarriedPage(listRows_, geo_, prints)
                                      : ReturnFromCarriedPage(billRows_, geo_, prints))
        pageAfterClose_ = false;
    // Set before the closing rows are appended, so any page turn while they are added takes the
    // closed branch of AdvanceBillRow: no carry rows, no brought-forward row.
    closed_ = true;
    // The closing rows of a list stay together, on the page of the last article when they fit.
    if (mode_ == BillLayoutMode::List)
        KeepRowsTogether([this] { AppendCarriedForwardRows(true); });
    else
        AppendCarriedForwardRows(true);
}

// The amount goes to column 6 of a seven-column list, otherwise to column 3.
void BillReportEngine::AppendCarriedForwardRows(bool closing)
{
    const QString& currency = context_.CurrencyLabel;
    if (mode_ == BillLayoutMode::List) {
        if (!options_.ShowCarryRows) {
            AppendEmptyBottomRow();
            return;
        }
        const QString amount = AmountText();
        auto cellsWith = [&](const QString& label) {
            std::array<QString, 7> cells;
            cells[0] = label;
            cells[options_.SevenColumns ? 6 : 3] = amount;
            return cells;
        };
        if (!closing) {
            AppendListRow(cellsWith(QStringLiteral("a Riportare ") + currency), Adx, RowCarriedForward);
            return;
        }
        // The list closes with a rule, the offered total, a rule, the discount-percent row, a
        // rule, and a bottom row that carries the amount without a label.
        auto rule = [&] {
            AdvanceBillRow();
            AppendListRow({}, Asx, RowRuleBelow);
        };
        rule();
        AdvanceBillRow();
        AppendListRow(cellsWith(QStringLiteral("Prezzo complessivo offerto")), Adx, RowOrdinary);
        rule();
        AdvanceBillRow();
        AppendListRow({QStringLiteral("Conseguente ribasso in %")}, Adx, RowOrdinary);
        rule();
        AppendListRow(cellsWith(QString()), Adx, RowCarriedForward);
        return;
    }
    // The comparison, hidden carry rows or a hidden amount column (8) all leave only an empty
    // bottom row.
    if (mode_ == BillLayoutMode::Comparison || !options_.ShowCarryRows || !settings_.ColumnShown[8]) {
        AppendEmptyBottomRow();
        return;
    }
    std::array<QString, 9> cells;
    cells[8] = AmountText();
    if (!closing) {
        AppendBillRow(cells, QStringLiteral("a Riportare ") + currency, Adx, RowCarriedForward);
        return;
    }
    QString note;
    // The labour share and the Lire figure go before "Totale" in the same text; the Lire value is
    // RunningTotal times LirePerEuro, so with a total of 100 and a rate of 2 the figure is 200.
    if (settings_.ReportOptions[12])
        note += LabourShareNote(context_, LabourTotal, RunningTotal);
    if (settings_.LireTotal)
        note += QStringLiteral("(Lire ") +
                FormatNumber(context_.LireTotalCode, true, RunningTotal * context_.LirePerEuro) +
                QStringLiteral(")     ");
    AppendBillRow(cells, note + QStringLiteral("Totale ") + currency, Adx, RowCarriedForward);
}

// Uses the same conditions as the carried-forward row, so a brought-forward row appears only where
// a carry figure was printed.
void BillReportEngine::AddBroughtForwardRow()
{
    const QString& currency = context_.CurrencyLabel;
    if (mode_ == BillLayoutMode::List) {
        if (!options_.ShowCarryRows)
            return;
        std::array<QString, 7> cells;
        cells[0] = QStringLiteral("Riporto ") + currency;
        cells[options_.SevenColumns ? 6 : 3] = AmountText();
        AppendListRow(cells, Adx, RowBroughtForward);
        return;
    }
    if (mode_ == BillLayoutMode::Comparison || !options_.ShowCarryRows || !settings_.ColumnShown[8])
        return;
    std::array<QString, 9> cells;
    cells[8] = AmountText();
    AppendBillRow(cells, QStringLiteral("Riporto ") + currency, Adx, RowBroughtForward);
}

// widthKind 0 takes the description column and any other value takes the column right of the unit
// price, by the edges set in ComputeGeometry. One pixel is kept free at the column's edge.
QString BillReportEngine::WrapBillText(QString& text, bool justify, int widthKind, Tallinea& alignment)
{
    const auto& X = geo_.ColumnEdge;
    int width;
    if (mode_ == BillLayoutMode::List && options_.SevenColumns)
        width = widthKind == 0 ? X[2] - X[1] : X[6] - X[5];
    else if (mode_ == BillLayoutMode::List)
        width = widthKind == 0 ? X[1] - X[0] : X[3] - X[2];
    else if (mode_ == BillLayoutMode::Comparison)
        width = X[2] - X[1];
    else
        width = X[3] - X[2];
    width -= 1;
    Canvas& c = *layoutCanvas_;
    // The text is measured in the font it will be drawn in, and the default font is set back
    // afterwards.
    SelectFont(c, descriptionFont_ ? settings_.DescriptionFont : settings_.DefaultFont);
    const QString line = WrapReportLine(c, text, width, justify, settings_.Justify, alignment);
    SelectFont(c, settings_.DefaultFont);
    return line;
}

QString BillReportEngine::WrapDescriptionLine(QString& text, bool justify, Tallinea& alignment)
{
    return WrapBillText(text, justify, 0, alignment);
}

// On screen targets LayoutZoom follows the preview zoom; printer and PDF targets leave it
// unchanged.
void BillReportEngine::PrepareTarget(Canvas& canvas)
{
    if (canvas.TargetKind() != Canvas::Target::Printer && canvas.TargetKind() != Canvas::Target::Pdf)
        LayoutZoom = Zoom;
    ComputeGeometry(canvas, &buildGeo_);
}

// Columns before the description take edge slots c..c+1. The description takes slot D-1..D, so
// each value column c from D-1 up is drawn one slot to the right, in X[c+1]..X[c+2].
void BillReportEngine::DrawBillRow(Canvas& canvas, const RigaStCmet& row, int top, int bottom)
{
    const auto& X = geo_.ColumnEdge;
    const auto& cs = settings_.ColumnShown;
    const int D = DescriptionColumn();
    for (int c = 0; c <= D - 2; ++c)
        if (cs[c])
            DrawReportText(canvas, X[c], top, X[c + 1], bottom, row.Scol[c], Act);
    if (row.RigaDescrOk)
        SelectFont(canvas, settings_.DescriptionFont);
    canvas.SetFontColour(row.Colore);
    DrawReportText(canvas, X[D - 1], top, X[D], bottom, row.Slav, row.Allinea2, settings_.Justify);
    if (row.RigaDescrOk) {
        SelectFont(canvas, settings_.DefaultFont);
        canvas.SetFontColour(row.Colore);
    }
    const bool comparison = mode_ == BillLayoutMode::Comparison;
    const bool summary = mode_ == BillLayoutMode::Summary;
    for (int c = D - 1; c <= 8; ++c) {
        // Columns 7 (price) and 8 (amount) are drawn only when prices are asked for, or in the
        // comparison.
        if (!cs[c] || row.Scol[c].isEmpty() || !(c < 7 || options_.PricesAndAmounts || comparison))
            continue;
        // Columns 3 and 7 of the comparison are its "diff.neg" columns and are drawn in the
        // negative colour; the summary uses the same colour for column 7.
        const bool negative = (comparison || summary) && (c == 3 || c == 7);
        if (negative)
            canvas.SetFontColour(settings_.NegativeColour);
        DrawReportText(canvas, X[c + 1], top, X[c + 2], bottom, row.Scol[c], summary && c == 7 ? Act : Adx);
        if (negative)
            canvas.SetFontColour(row.Colore);
    }
}

// In the seven-column list the code comes first and the description second; in the four-column
// list the description is first.
void BillReportEngine::DrawListRow(Canvas& canvas, const RigaStLcat& row, int top, int bottom)
{
    const auto& X = geo_.ColumnEdge;
    auto description = [&](int x1, int x2) {
        if (row.RigaDescrOk)
            SelectFont(canvas, settings_.DescriptionFont);
        canvas.SetFontColour(row.Colore);
        DrawReportText(canvas, x1, top, x2, bottom, row.Scol1d, row.Allinea2, settings_.Justify);
        if (row.RigaDescrOk) {
            SelectFont(canvas, settings_.DefaultFont);
            canvas.SetFontColour(row.Colore);
        }
    };
    if (options_.SevenColumns) {
        DrawReportText(canvas, X[0], top, X[1], bottom, row.Scol2a, row.Allinea2);
        description(X[1], X[2]);
        DrawReportText(canvas, X[2], top, X[3], bottom, row.Scol3a, Act);
        DrawReportText(canvas, X[3], top, X[4], bottom, row.Scol4a, Adx);
        DrawReportText(canvas, X[4], top, X[5], bottom, row.Scol5b, Adx);
        DrawReportText(canvas, X[5], top, X[6], bottom, row.Scol6b, Adx);
        DrawReportText(canvas, X[6], top, X[7], bottom, row.Scol7b, Adx);
    } else {
        description(X[0], X[1]);
        DrawReportText(canvas, X[1], top, X[2], bottom, row.Scol2a, Act);
        DrawReportText(canvas, X[2], top, X[3], bottom, row.Scol3a, Adx);
        DrawReportText(canvas, X[3], top, X[4], bottom, row.Scol4a, Adx);
    }
}

// L is the index of the table's last column edge: 10 outside List mode, 7 or 4 in it.
void BillReportEngine::DrawFrame(Canvas& canvas)
{
    const auto& X = geo_.ColumnEdge;
    const auto& B = geo_.BandEdge;
    const auto& cs = settings_.ColumnShown;
    const int L = mode_ != BillLayoutMode::List ? 10 : options_.SevenColumns ? 7 : 4;
    const int mid = (B[0] + B[1]) / 2;
    canvas.SetFontColour(settings_.LabelColour);
    auto caption = [&](int a, int b, int y1, int y2, const char* text) {
        DrawReportText(canvas, X[a], y1, X[b], y2, QString::fromUtf8(text), Act);
    };
    switch (mode_) {
    case BillLayoutMode::Bill: {
        static const char* names[] = {"N.",     "Art.",  "L  A  V  O  R  I", "Num",    "Lung", "Larg",
                                      "H/peso", "Quant", "Prezzo",           "Importo"};
        // Caption i uses column flag i for 0 and 1 and i-1 from 3 on; the description caption (2)
        // is always drawn.
        for (int i = 0; i < 10; ++i) {
            const int column = i < 2 ? i : i - 1;
            if (i == 2 || cs[column])
                caption(i, i + 1, B[0], B[1], names[i]);
        }
        break;
    }
    case BillLayoutMode::Summary:
        if (cs[0])
            caption(0, 1, B[0], B[1], "N.");
        if (cs[1])
            caption(1, 2, B[0], B[1], "Cod.");
        caption(2, 3, B[0], B[1], "C  A  T  E  G  O  R  I  E");
        if (cs[7])
            caption(8, 9, B[0], B[1], "%");
        if (cs[8])
            caption(9, 10, B[0], B[1], "Importo");
        break;
    case BillLayoutMode::Comparison: {
        const bool two = settings_.ReportOptions[2];
        if (cs[0])
            caption(0, 1, B[0], B[1], "N.");
        caption(1, 2, B[0], B[1], "L A V O R I");
        // A group caption over the quantities or the amounts is drawn only when its span is wider
        // than 10 px.
        if (X[6] - X[2] > 10)
            caption(2, 6, B[0], mid, "Q U A N T I T A'");
        if (X[10] - X[6] > 10)
            caption(6, 10, B[0], mid, "I M P O R T I");
        const char* bottom[] = {"Progetto", two ? "Quantità" : "Perizia", "diff.neg", "diff.pos",
                                "Progetto", two ? "Importo" : "Perizia",  "diff.neg", "diff.pos"};
        for (int c = 1; c <= 8; ++c)
            if (cs[c])
                caption(c + 1, c + 2, mid, B[1], bottom[c - 1]);
        canvas.Line(X[2], mid, X[10], mid);
        // Edges 0-2, 6 and 10 run the full heading height; the rest start at the middle line,
        // under the group captions.
        for (int i = 0; i <= 10; ++i)
            canvas.Line(X[i], (i <= 2 || i == 6 || i == 10) ? B[0] : mid, X[i], B[1]);
        break;
    }
    case BillLayoutMode::List:
        if (options_.SevenColumns) {
            const char* top[] = {"N. Ord.", "LAVORI E FORNITURE PER", "", "", "Prezzi", "Prezzi", ""};
            const char* bottom[] = {
                "Tariffa", "L'ESECUZIONE DELL'APPALTO", "U.M.", "Quantità", "in cifre", "in lettere", "TOTALE"};
            for (int i = 0; i < 7; ++i) {
                caption(i, i + 1, B[0], mid, top[i]);
                caption(i, i + 1, mid, B[1], bottom[i]);
            }
        } else {
            const char* top[] = {"LISTA DELLE CATEGORIE DI LAVORO", "U.M. e", "PREZZI UNITARI OFFERTI", "IMPORTO"};
            const char* bottom[] = {"E DELLE FORNITURE", "Quantità", "(in cifre ed in lettere)", "(col 2x3)"};
            for (int i = 0; i < 4; ++i) {
                caption(i, i + 1, B[0], mid, top[i]);
                caption(i, i + 1, mid, B[1], bottom[i]);
            }
        }
        break;
    }
    canvas.SetFontColour(settings_.DefaultFont.Colr);
    DrawReportOutline(canvas, geo_, L, mode_ == BillLayoutMode::Comparison ? B[1] : B[0], settings_.LineColour);
}

void BillReportEngine::DrawDecorations(Canvas& canvas, int page)
{
    const int L = mode_ != BillLayoutMode::List ? 10 : options_.SevenColumns ? 7 : 4;
    DrawReportDecorations(canvas, geo_, settings_, context_, GetReportTitle(), page, L, Zoom);
}

// Draws the rows of one page, its rules and carry bands, then the decorations and the frame.
void BillReportEngine::DrawBillPage(Canvas& canvas, int page)
{
    const auto& X = geo_.ColumnEdge;
    const auto& B = geo_.BandEdge;
    const int R = geo_.RowHeightPx;
    SelectFont(canvas, settings_.DefaultFont);
    const int thickness = StartReportPage(canvas, geo_, settings_);
    qint32 colour = settings_.DefaultFont.Colr;
    const int L = mode_ != BillLayoutMode::List ? 10 : options_.SevenColumns ? 7 : 4;
    const bool carryBands = options_.ShowCarryRows;
    // Carry rows take their bands; ordinary row n starts (n-1) row heights below B[2], so row 3
    // with R=40 spans B[2]+80 to B[2]+120.
    auto rowBounds = [&](int nrig, uint8_t kind, int& top, int& bottom) {
        if (kind == RowBroughtForward) {
            top = B[1];
            bottom = B[2];
        } else if (kind == RowCarriedForward) {
            top = B[3];
            bottom = B[4];
        } else {
            top = B[2] + (nrig - 1) * R;
            bottom = top + R;
        }
    };
    auto rule = [&](int y, int x1, int x2) {
        canvas.SetPenColour(settings_.LineColour);
        canvas.Line(x1, y, x2, y);
    };
    bool decorations = false;
    // Rows are appended in page order: the first row of the page is found by a binary search.
    auto drawRows = [&](const auto& rows, auto&& band, auto&& ordinary, auto&& rules) {
        auto first =
            std::lower_bound(rows.begin(), rows.end(), page, [](const PrintRowPlace& r, int p) { return r.Npag < p; });
        for (auto it = first; it != rows.end() && it->Npag == page; ++it) {
            const auto& row = *it;
            // The font colour is set only when it changes from the previous row.
            if (row.Colore != colour) {
                colour = row.Colore;
                canvas.SetFontColour(colour);
            }
            int top, bottom;
            rowBounds(row.Nrig, row.Tipo, top, bottom);
            if (row.Tipo == RowBroughtForward || row.Tipo == RowCarriedForward) {
                band(row, top, bottom);
                // Decorations are drawn only on pages with a bottom row, which is why closed pages
                // get an empty one.
                decorations = decorations || row.Tipo == RowCarriedForward;
            } else {
                ordinary(row, top, bottom);
            }
            // Both rule kinds are drawn at the row's bottom; a LineaPrec rule spans only the value
            // columns.
            rules(row, bottom - thickness);
        }
    };
    if (mode_ != BillLayoutMode::List) {
        drawRows(
            billRows_,
            [&](const RigaStCmet& row, int top, int bottom) {
                if (mode_ != BillLayoutMode::Comparison && carryBands && settings_.ColumnShown[8]) {
                    DrawReportText(canvas, X[2], top, X[3], bottom, row.Slav, Adx);
                    DrawReportText(canvas, X[9], top, X[10], bottom, row.Scol[8], Adx);
                }
            },
            [&](const RigaStCmet& row, int top, int bottom) { DrawBillRow(canvas, row, top, bottom); },
            [&](const RigaStCmet& row, int y) {
                if (row.LineaPrec)
                    rule(y, X[mode_ == BillLayoutMode::Comparison ? 6 : 3], X[10]);
                if (row.LineaSucc)
                    rule(y, X[0], X[10]);
            });
    } else {
        drawRows(
            listRows_,
            [&](const RigaStLcat& row, int top, int bottom) {
                if (!carryBands)
                    return;
                if (options_.SevenColumns) {
                    DrawReportText(canvas, X[1], top, X[2], bottom, row.Scol1d, Adx);
                    DrawReportText(canvas, X[6], top, X[7], bottom, row.Scol7b, Adx);
                } else {
                    DrawReportText(canvas, X[0], top, X[1], bottom, row.Scol1d, Adx);
                    DrawReportText(canvas, X[3], top, X[4], bottom, row.Scol4a, Adx);
                }
            },
            [&](const RigaStLcat& row, int top, int bottom) { DrawListRow(canvas, row, top, bottom); },
            [&](const RigaStLcat& row, int y) {
                if (row.LineaSucc)
                    rule(y, X[0], X[L]);
            });
    }
    canvas.SetFontColour(settings_.DefaultFont.Colr);
    if (decorations)
        DrawDecorations(canvas, page);
    DrawFrame(canvas);
}

// Releases the row memory; afterwards PageCount returns 1 and pages draw with no rows.
void BillReportEngine::FreeBillRows()
{
    billRows_.clear();
    billRows_.shrink_to_fit();
    listRows_.clear();
    listRows_.shrink_to_fit();
}

namespace {
// Captures the engine by reference, so the engine must outlive the drawing, and takes the page
// count once, at this call.
ReportPages BillPagesOf(BillReportEngine& engine)
{
    return {[&engine](Canvas& canvas) { engine.PrepareTarget(canvas); },
            [&engine](Canvas& canvas, int page) { engine.DrawBillPage(canvas, page); }, engine.PageCount()};
}
} // namespace

bool DrawBillReportPdf(BillReportEngine& engine, const QString& fileName, bool insideOpenJob)
{
    return DrawReportPdf(BillPagesOf(engine), fileName, insideOpenJob);
}

bool DrawBillReportPrinter(BillReportEngine& engine, QPrinter& printer)
{
    return DrawReportPrinter(BillPagesOf(engine), printer);
}

// Renders the page at the A4 preview size for the given resolution.
QImage DrawBillReportPreviewPage(BillReportEngine& engine, int page, double dotsPerInch)
{
    return DrawBillReportPreviewPage(engine, page, A4PreviewSize(dotsPerInch), dotsPerInch);
}

QSize BillPreviewPageSize(int printerWidthPx, int printerHeightPx, int previewResolution, double zoom)
{
    return ReportPreviewPageSize(printerWidthPx, printerHeightPx, previewResolution, zoom);
}

double StepBillZoom(double zoom, bool enlarge, bool& limitReached)
{
    return StepReportZoom(zoom, enlarge, limitReached);
}

QImage DrawBillReportPreviewPage(BillReportEngine& engine, int page, QSize size, double dotsPerInch)
{
    return DrawReportPreviewPage(BillPagesOf(engine), page, size, dotsPerInch);
}

// A bill that is not the open one uses its own path. For the open bill, the open book's path is
// used unless both are set to the same job or the book's path is blank.
QString BillJobDocumentPath(const LineDocument& bill)
{
    if (!IsCurrentDocument(bill))
        return bill.path;
    const QString& bookPath = CurrentBookDocument().path;
    return OpenSameJobInBoth || bookPath.trimmed().isEmpty() ? bill.path : bookPath;
}

QString ReportWorksNote(bool printWorkNotes)
{
    return ReportWorksNote(printWorkNotes, BillJobDocumentPath(CurrentBillDocument()));
}

// Empty when notes are not asked for or the works file cannot be read.
QString ReportWorksNote(bool printWorkNotes, const QString& path)
{
    if (!printWorkNotes)
        return {};
    // Read apart: the bill's data must not replace the open book's in memory.
    WorksDataState data;
    if (!ReadWorksDataFile(path, data))
        return {};
    return WorksNote(data);
}
