/*
 * Turns a report type and its saved settings into options and page geometry, then lays out the
 * report as rows stamped with a page and row number, and later draws each page from those rows on
 * a printer, PDF or preview canvas. Rows of the measurement tables go into lmisRows_ and rows of
 * the payment certificate (type 32) into cpagRows_. A builder calls StartAccountingLayout first,
 * then advances rows and appends them; at each page turn AdvanceRow closes the page with a
 * carried-forward row and opens the next with a brought-forward row, while the engine's running
 * totals supply their amounts. Every draw target calls PrepareTarget, which rebuilds the working
 * settings from the saved copy before geometry is computed again.
 */
#include "reports/accountingreportengine.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "platform/canvas.h"
#include "reports/billreportengine.h"
#include "reports/reportsettings.h"

#include <algorithm>
#include <cmath>

namespace {

// The book, the register and any code built like them.
bool IsBook(int t)
{
    // Types 30 and 33 pass, and so does any type code not listed here, which is then laid out as a
    // book.
    return t != 31 && t != 32 && t != 34 && !(t >= 36 && t <= 38) && t != 45;
}

// The book's "Senza Importi": option 8 of the measurement book; the register's option 8 is
// "Totale Precedente", which leaves its amounts and carry rows as they are.
bool WithoutAmounts(int t, const TReportSettings& s)
{
    // Only a book other than the register (33) whose option 8 is set; such a print has no amount
    // column and no bottom band.
    return IsBook(t) && t != 33 && s.ReportOptions[8];
}

} // namespace

// Derives the options of type t and rewrites s in place (shifted column flags, title, lire total,
// diameter range), so it must run once on a fresh copy; PreparePageLayout restores that copy from
// saved_ before each call. Example for type 31: description column 4, amount column 5, last edge
// 7.
AccountingReportOptions ApplyAccountingReportOptions(int t, TReportSettings& s)
{
    AccountingReportOptions o;
    auto& ro = s.ReportOptions;
    auto& cs = s.ColumnShown;
    const bool category = t >= 36 && t <= 38;
    o.DescriptionColumn = t == 32 ? 5 : t == 45 ? 2 : 4;
    o.AmountColumn = t == 31 ? 5 : t == 34 ? 6 : t == 45 ? 8 : 7;
    o.LastEdge = t == 31 ? 7 : t == 34 ? 8 : t == 45 ? 9 : 10;
    // Carry rows come from option 7 for 33 and 31 and from option 6 for 34; categories always have
    // them, the certificate and rebar book never, and a book has them unless it is printed without
    // amounts.
    if (t == 33 || t == 31)
        o.ShowCarryRows = ro[7];
    else if (t == 34)
        o.ShowCarryRows = ro[6];
    else if (category)
        o.ShowCarryRows = true;
    else if (t == 32 || t == 45)
        o.ShowCarryRows = false;
    else
        o.ShowCarryRows = !ro[8];
    // IsBook already covers 30 and 33, so every type except 32, 36-38 and 45 reads the options
    // below.
    const bool measured = t == 30 || t == 31 || t == 33 || t == 34 || IsBook(t);
    if (measured) {
        o.SummaryOnly = ro[0];
        o.ShowCategoryCodes = ro[4];
        o.ShowCategoryNames = ro[5];
        o.ArticleCodeInHeading = ro[3] || ro[4] || ro[5];
        o.LumpSumSections = s.HighlightLumpSum;
        // The register's lump-sum options start one place later: it reads options 10, 11 and 12,
        // the others 9, 10 and 11, and all three stay off unless lump sums are highlighted.
        const int k = t == 33 ? 10 : 9;
        o.ShowLumpSumAmounts = o.LumpSumSections && ro[k];
        o.ShowLumpSumPercents = o.LumpSumSections && ro[k + 1];
        o.ShowLumpSumPartials = o.LumpSumSections && ro[k + 2];
    }

    // The copy runs from 7 down to 2 so each flag is moved before it is overwritten: afterwards
    // cs[3..8] hold the old cs[2..7]. For 31 columns 6-8 are then cleared, for 34 columns 7-8.
    if (t == 31 || t == 34) {
        // Their lists have no third column: the value cells are 0 number, 1 code, 3.. their own.
        for (int c = 7; c >= 2; --c)
            cs[c + 1] = cs[c];
        cs[2] = false;
        // Beyond their last column the table ends.
        for (int c = (t == 31 ? 6 : 7); c <= 8; ++c)
            cs[c] = false;
    }
    // The certificate hides columns 6-8, shows or hides columns 0-3 together by option 0, and
    // drops the page number and the title.
    if (t == 32) {
        cs[6] = cs[7] = cs[8] = false;
        cs[0] = cs[1] = cs[2] = cs[3] = ro[0];
        s.PageNumberPosition = 0;
        s.PrintTitle = false;
    }
    if (category)
        ShowCategorySummaryColumns(s);
    // The rebar book never prints a lire total or column 8; option 0 also hides column 2.
    if (t == 45) {
        s.LireTotal = false;
        cs[8] = false;
        if (ro[0])
            cs[2] = false;
    }
    // A book with amounts always shows column 8, where CarryCells puts its running total.
    if (IsBook(t) && t != 33) {
        if (WithoutAmounts(t, s))
            s.LireTotal = false;
        else
            cs[8] = true;
    }
    // With the article code in the heading its own column 1 would repeat it.
    if (o.ArticleCodeInHeading)
        cs[1] = false;
    ApplyColourAndNumberRange(s);
    // Without a reduced description the rebar print takes every diameter.
    if (!s.DescriptionReduced && t == 45) {
        s.DiameterFrom = 0;
        s.DiameterTo = 999999999;
    }
    return o;
}

AccountingReportContext CurrentAccountingReportContext(bool printWorkNotes)
{
    // Same as AccountingReportContextOf on the book and works data currently open.
    return AccountingReportContextOf(CurrentBookDocument(), CurrentWorksData(), printWorkNotes);
}

AccountingReportContext AccountingReportContextOf(const LineDocument& book, const WorksDataState& works,
                                                  bool printWorkNotes)
{
    AccountingReportContext c;
    // The currency label and the number format codes follow the book's own price and amount
    // settings.
    c.CurrencyLabel = CurrencyOfPrice(book.priceColumn);
    c.AmountCode = book.amountCode;
    c.QuantityCode = book.quantityCode;
    c.UnitPriceCode = book.priceCode;
    c.PercentCode = PercentCode;
    c.LireTotalCode = LireTotalCode;
    c.LirePerEuro = LirePerEuro;
    // The printer font delta is kept within -5..5 whatever the global holds.
    c.PrinterFontDelta = std::clamp(PrinterFontDelta, -5, 5);
    c.RebarNumberCode = RebarNumberCode;
    c.RebarLengthCode = RebarLengthCode;
    c.RebarWeightCode = RebarWeightCode;
    if (PrintOwnerFirstLine)
        c.OwnerLine = StudioHeaderLines[0];
    // A rebar book has no works data file of its own: its note is the measurement book's, already
    // in memory. Any other book's is read apart, so the works data in memory stay as they are.
    if (printWorkNotes && ReportType == 45)
        c.WorksNote = works.WorksDataFields.Value(QStringLiteral("Editd97")).trimmed();
    else if (printWorkNotes && !book.path.trimmed().isEmpty()) {
        WorksDataState data; // read apart: the works data in memory stay as they are
        if (ReadWorksDataFile(book.path, data))
            c.WorksNote = WorksNote(data);
    }
    // The SAL number is forced into 1..SalCount before it picks the record whose date ends the
    // progress statement title.
    c.SalNumber = std::clamp(CurrentSalNumber, 1, SalCount);
    c.FinalSal = FinalSal;
    const TRecSAL& sal = works.SalRecords[c.SalNumber];
    c.SalDateText = FormatDate(sal.SGG, sal.SMM, sal.SAA);
    c.SettingsTitle = GetReportTitle();
    c.DefaultTitle = DefaultReportTitle();
    return c;
}

// saved_ keeps the settings as given; settings_ is the working copy that
// ApplyAccountingReportOptions rewrites.
AccountingReportEngine::AccountingReportEngine(int reportType, const TReportSettings& settings,
                                               const AccountingReportContext& context)
    : reportType_(reportType), saved_(settings), settings_(settings), context_(context)
{
    options_ = ApplyAccountingReportOptions(reportType_, settings_);
}

// The set start pages belong to the previous diameter list, so they are dropped with it.
void AccountingReportEngine::SetPrintDiameters(const std::vector<int>& diameters)
{
    diameters_ = diameters;
    diameterSetStarts_.clear();
}

int AccountingReportEngine::DiameterSetCount() const
{
    // Rounds up, never below one set: with six columns a set, 13 diameters give (13+5)/6 = 3 sets,
    // and no diameters still give 1.
    return std::max(1, int((diameters_.size() + PrintDiameterColumns - 1) / PrintDiameterColumns));
}

std::vector<int> AccountingReportEngine::DiameterSet(int set) const
{
    // Each set is as wide as the first one; slots past the end of the list stay 0, which DrawFrame
    // prints as a blank heading. With six columns and 13 diameters, set 2 is {d13, 0, 0, 0, 0, 0}.
    const size_t columns = std::min<size_t>(diameters_.size(), PrintDiameterColumns);
    std::vector<int> out(columns, 0);
    for (size_t j = 0; j < columns; ++j) {
        const size_t i = size_t(set) * PrintDiameterColumns + j;
        if (i < diameters_.size())
            out[j] = diameters_[i];
    }
    return out;
}

// Takes the set of the last start at or before the page, so it relies on starts being added in
// page order; a page before any start shows set 0.
int AccountingReportEngine::PageDiameterSet(int page) const
{
    int set = 0;
    for (const auto& [first, s] : diameterSetStarts_)
        if (first <= page)
            set = s;
    return set;
}

// A new set closes the current page with its bottom row and starts on a fresh page, which is
// recorded as the set's first page.
void AccountingReportEngine::StartDiameterSet(int set)
{
    AddCarriedForwardRow(false);
    StartNewPage();
    maxRowUsed_ = std::max(maxRowUsed_, currentRow_);
    diameterSetStarts_.emplace_back(currentPage_, set);
}

// Resets pages, totals, zoom and rows before a builder starts; with both row lists empty
// PreparePageLayout computes geometry from scratch.
void AccountingReportEngine::StartAccountingLayout(Canvas& canvas)
{
    currentPage_ = 1;
    maxRowUsed_ = 1;
    pageCount_ = 1;
    // Whether the first page begins inside the closing rows follows NoCarryRows at this moment, as
    // in StartNewPage.
    pageBegunInClosing_ = NoCarryRows;
    RunningTotal = PreviousTotal = SafetyTotal = LabourTotal = RebarWeightTotal = CategoryTotal = 0;
    zoom_ = layoutZoom_ = 1.0;
    lmisRows_.clear();
    cpagRows_.clear();
    diameterSetStarts_.clear();
    layoutCanvas_ = &canvas;
    descriptionFont_ = false;
    wrapFontSize_ = 0;
    PreparePageLayout(canvas);
    // buildGeo_ keeps the geometry the rows are laid out on; later targets compute theirs against
    // it.
    buildGeo_ = geo_;
    textColour_ = settings_.DefaultFont.Colr;
    currentRow_ = 1;
    // The builder starts on row 1 of page 1 with the row position already set.
    PositionRow(geo_);
}

// Called at layout start and by every draw target, so each target gets geometry for its own
// canvas.
void AccountingReportEngine::PreparePageLayout(Canvas& canvas)
{
    // Always from the saved settings: a column shift applied twice would lose a column.
    settings_ = saved_;
    options_ = ApplyAccountingReportOptions(reportType_, settings_);
    // Once rows exist, geometry is computed against the build geometry, so rows already stamped
    // with page and row keep their places on a new target.
    ComputeGeometry(canvas, lmisRows_.empty() && cpagRows_.empty() ? nullptr : &buildGeo_);
    // Only a screen canvas records its zoom; SetZoom compares against it to tell whether the
    // preview must be laid out again.
    if (canvas.TargetKind() != Canvas::Target::Printer && canvas.TargetKind() != Canvas::Target::Pdf)
        layoutZoom_ = zoom_;
}

bool AccountingReportEngine::SetZoom(double zoom)
{
    // A non-finite zoom becomes 1 before clamping; returns true only when the result differs from
    // the zoom of the last screen layout.
    zoom = std::clamp(std::isfinite(zoom) ? zoom : 1.0, MinReportZoom, MaxReportZoom);
    zoom_ = zoom;
    return zoom != layoutZoom_;
}

void AccountingReportEngine::SelectFont(Canvas& canvas, const RecFontPrSt& font, int sizeDelta) const
{
    SelectReportFont(canvas, font, settings_.PrintInColour, context_.PrinterFontDelta, sizeDelta, zoom_);
}

// Computes column widths, the column edges around the description and the five band edges of the
// page.
void AccountingReportEngine::ComputeGeometry(Canvas& canvas, const ReportGeometry* build)
{
    ReportGeometry g;
    ComputeReportMetrics(canvas, settings_, context_.PrinterFontDelta, build, g, zoom_);
    const auto& s = settings_;
    // The rebar diameter column is as many single widths wide as there are diameter slots in a
    // set.
    if (reportType_ == 45)
        g.ColumnWidthPx[5] *= int(std::min<size_t>(diameters_.size(), PrintDiameterColumns));
    const auto& cs = s.ColumnShown;
    auto& CW = g.ColumnWidthPx;
    // full keeps the unscaled widths so each trial scale starts from them rather than from the
    // previous trial.
    const auto full = CW;
    const int D = options_.DescriptionColumn;
    // The edges with the value columns at the given share of their width; true when the
    // description is left a fifth of the table or less.
    auto edges = [&](double scale) {
        for (size_t c = 0; c < CW.size(); ++c)
            CW[c] = int(full[c] * scale);
        return PlaceColumnsAroundDescription(g, cs, D);
    };
    // On failure the geometry is kept without bands and AdvanceRow then does nothing, so the
    // layout never turns pages on it.
    layoutOk_ = LayOutReportColumns(edges, !build, columnScale_, layoutErrorShown_);
    if (!layoutOk_) {
        geo_ = g;
        return;
    }
    auto& B = g.BandEdge;
    // The certificate has no heading, carry or bottom band: bands 0-2 collapse onto the top margin
    // and 3-4 onto the bottom margin.
    if (reportType_ == 32) {
        B[0] = g.TopMarginPx;
        B[4] = g.PageHeightPx - g.BottomMarginPx;
        B[1] = B[2] = B[0];
        B[3] = B[4];
        geo_ = g;
        return;
    }
    ComputeReportPageBands(s, !context_.OwnerLine.isEmpty(), g);
    // The heading band holds two rows when the interline is 2 or more, otherwise four text
    // heights.
    B[1] = B[0] + 2 * (s.Interline >= 2.0 ? g.RowHeightPx : 2 * g.TextHeightPx);
    // The brought-forward band is one row high only when carry rows are shown.
    B[2] = B[1] + (options_.ShowCarryRows ? g.RowHeightPx : 0);
    // The rebar book and a book without amounts have no bottom band; for the others it is one row
    // above the page bottom.
    B[3] = (reportType_ == 45 || WithoutAmounts(reportType_, s)) ? B[4] : B[4] - g.RowHeightPx;
    geo_ = g;
}

// Moves the layout cursor to the given page and row and recomputes that row's pixel position.
void AccountingReportEngine::SetPlace(int page, int row)
{
    currentPage_ = page;
    currentRow_ = row;
    PositionRow(geo_);
}

void AccountingReportEngine::AppendLmisRow(const std::array<QString, 9>& cells, const QString& text, Tallinea alignment,
                                           uint8_t kind)
{
    AppendLmisRow(cells, {}, text, alignment, kind);
}

void AccountingReportEngine::AppendLmisRow(const std::array<QString, 9>& cells, const std::array<QString, 7>& diameters,
                                           const QString& text, Tallinea alignment, uint8_t kind)
{
    // Each cell and diameter slot is cut to PrintCellChars characters.
    RigaStLmis row;
    for (int c = 0; c < 9; ++c)
        row.Scol[c] = cells[c].left(PrintCellChars);
    for (int c = 0; c < 7; ++c)
        row.ListDiam[c] = diameters[c].left(PrintCellChars);
    row.Slav = text;
    StampRow(row, alignment, kind);
    // The rule kinds set the rule flags that DrawAccountingPage draws under the row.
    row.LineaSopra = kind == RowRuleAbove;
    row.LineaSotto = kind == RowRuleBelow;
    lmisRows_.push_back(std::move(row));
}

// The row is advanced first, so a page turn happens before the row is stamped with its page and
// row.
void AccountingReportEngine::AddDescriptionRow(const std::array<QString, 9>& cells, const QString& text,
                                               Tallinea alignment)
{
    AdvanceRow();
    AppendLmisRow(cells, text, alignment, RowOrdinary);
}

// A certificate row is stamped with the current page, row and colour; text type 3 also marks its
// right-hand rules.
void AccountingReportEngine::AppendCpagRow(const QString& text, Tallinea alignment, int xFont, const QString& s5,
                                           const QString& s6, int tipoDesc)
{
    RigaStCpag row;
    row.Slav = text;
    row.Allinea2 = alignment;
    row.XFont = xFont;
    row.s5 = s5;
    row.s6 = s6;
    row.TipoDesc = tipoDesc;
    row.Linee3Dx = tipoDesc == 3;
    row.Npag = currentPage_;
    row.Nrig = currentRow_;
    row.Colore = textColour_;
    // The page count grows with every page that receives a certificate row.
    pageCount_ = std::max(pageCount_, currentPage_);
    cpagRows_.push_back(std::move(row));
}

// Both markers act on the last row appended and do nothing on an empty list.
void AccountingReportEngine::MarkRuleAbove()
{
    if (!lmisRows_.empty())
        lmisRows_.back().LineaSopra = true;
}

void AccountingReportEngine::MarkRuleBelow()
{
    if (!lmisRows_.empty())
        lmisRows_.back().LineaSotto = true;
}

// Moves to the next row, turning the page when it does not fit; a turn closes and opens pages by
// one of three cases below.
void AccountingReportEngine::AdvanceRow()
{
    // Without page bands every row would take a page of its own.
    if (!layoutOk_)
        return;
    if (!NextRowFits(geo_)) {
        std::function<void()> closePage, openPage;
        // With carry rows the page ends with the "a Riportare" row and the next begins with the
        // "Riporto" row, both carrying RunningTotal.
        if (!NoCarryRows) {
            closePage = [this] { AddCarriedForwardRow(false); };
            openPage = [this] { AddBroughtForwardRow(); };
        } else if (!pageBegunInClosing_) {
            // A page of the body left inside the closing rows (a SAL's, the rebar totals) carries
            // nothing, but keeps its title and number, which only a bottom row draws.
            closePage = [this] {
                // An empty bottom row is added only once per page, since DrawAccountingPage draws
                // the title and number on pages that have one.
                if (!PageHasBottomRow())
                    AppendLmisRow({}, QString(), Asx, RowCarriedForward);
            };
        }
        TurnPage(
            geo_, settings_.DefaultFont.Colr, closePage, [this] { StartNewPage(); }, openPage);
    }
    // maxRowUsed_ records the lowest row reached on any page.
    maxRowUsed_ = std::max(maxRowUsed_, currentRow_);
}

// Turns the page without any carry or bottom rows.
void AccountingReportEngine::AdvanceRowPlain()
{
    if (!layoutOk_)
        return;
    if (!NextRowFits(geo_))
        StartNewPage();
    maxRowUsed_ = std::max(maxRowUsed_, currentRow_);
}

// Snapshots row counts and counters; the undo callable truncates both lists back to the snapshot
// and restores the page count, lowest row and closing flag.
void AccountingReportEngine::KeepRowsTogether(const std::function<void()>& block)
{
    const size_t lmis = lmisRows_.size(), cpag = cpagRows_.size();
    const int pages = pageCount_, maxRow = maxRowUsed_;
    const bool begunInClosing = pageBegunInClosing_;
    KeepTogether(block, [&] {
        lmisRows_.erase(lmisRows_.begin() + ptrdiff_t(lmis), lmisRows_.end());
        cpagRows_.erase(cpagRows_.begin() + ptrdiff_t(cpag), cpagRows_.end());
        pageCount_ = pages;
        maxRowUsed_ = maxRow;
        pageBegunInClosing_ = begunInClosing;
    });
}

// A new page records whether it opened while NoCarryRows was set, which AdvanceRow reads when that
// page is closed.
void AccountingReportEngine::StartNewPage()
{
    NextPage(geo_);
    pageCount_ = std::max(pageCount_, currentPage_);
    pageBegunInClosing_ = NoCarryRows;
}

// Scans backwards only over rows of the current page, so rows must be appended in page order.
bool AccountingReportEngine::PageHasBottomRow() const
{
    for (auto it = lmisRows_.rbegin(); it != lmisRows_.rend() && it->Npag == currentPage_; ++it)
        if (it->Tipo == RowCarriedForward)
            return true;
    return false;
}

// Carry rows show only when enabled and either the amount column or column 8 is shown.
bool AccountingReportEngine::CarryShown() const
{
    return options_.ShowCarryRows && (settings_.ColumnShown[options_.AmountColumn] || settings_.ColumnShown[8]);
}

// Puts RunningTotal into the cell that matches the type's amount column (5 for 31, 6 for 34, 8
// otherwise); the register puts it in 7 and the previous total in 8.
std::array<QString, 9> AccountingReportEngine::CarryCells() const
{
    std::array<QString, 9> cells;
    const QString amount = FormatNumber(context_.AmountCode, true, RunningTotal);
    switch (reportType_) {
    case 31:
        cells[5] = amount;
        break;
    case 34:
        cells[6] = amount;
        break;
    case 33:
        cells[7] = amount;
        cells[8] = FormatNumber(context_.AmountCode, true, PreviousTotal);
        break;
    default:
        cells[8] = amount;
        break;
    }
    return cells;
}

namespace {
// A row that leaves a mark on the page: a text, a cell or a rule.
bool AccountingRowPrints(const RigaStLmis& r)
{
    // A cell of spaces counts as empty.
    auto any = [](const auto& cells) {
        return std::any_of(cells.begin(), cells.end(), [](const QString& c) { return !c.trimmed().isEmpty(); });
    };
    return !r.Slav.trimmed().isEmpty() || any(r.Scol) || any(r.ListDiam) || r.LineaSopra || r.LineaSotto;
}

bool AccountingRowPrints(const RigaStCpag& r)
{
    // Text types 3 and 4 draw rules even when their texts are empty, so their rows count as
    // printing.
    return !r.Slav.trimmed().isEmpty() || !r.s5.trimmed().isEmpty() || !r.s6.trimmed().isEmpty() || r.TipoDesc == 3 ||
           r.TipoDesc == 4 || r.LineaSuSx || r.LineaSuDx || r.LineaGiuSx || r.LineaGiuDx;
}
} // namespace

// Cuts the report to the last page up to the given one that has a printing row, never below 1, and
// drops every row beyond it. With pages 5 and page 5 holding only blank rows, the count becomes 4
// and page 5's rows go.
void AccountingReportEngine::SetPageCount(int pages)
{
    int last = 1;
    for (const RigaStLmis& r : lmisRows_)
        if (r.Npag <= pages && r.Npag > last && AccountingRowPrints(r))
            last = r.Npag;
    for (const RigaStCpag& r : cpagRows_)
        if (r.Npag <= pages && r.Npag > last && AccountingRowPrints(r))
            last = r.Npag;
    pageCount_ = last;
    auto beyond = [last](const auto& r) { return r.Npag > last; };
    lmisRows_.erase(std::remove_if(lmisRows_.begin(), lmisRows_.end(), beyond), lmisRows_.end());
    cpagRows_.erase(std::remove_if(cpagRows_.begin(), cpagRows_.end(), beyond), cpagRows_.end());
}

// Adds the bottom row of a page: the running total at a page turn, or the final total with its
// notes when closing.
void AccountingReportEngine::AddCarriedForwardRow(bool closing)
{
    const QString& currency = context_.CurrencyLabel;
    // The rebar book and prints without carry amounts still get an empty bottom row, so the page
    // keeps its title and number.
    if (reportType_ == 45 || !CarryShown()) {
        AppendLmisRow({}, QString(), Asx, RowCarriedForward);
        return;
    }
    if (!closing) {
        AppendLmisRow(CarryCells(), QStringLiteral("a Riportare ") + currency, Adx, RowCarriedForward);
        return;
    }
    // The total is not left alone with the brought-forward figure on a page of its own.
    if (ReturnFromCarriedPage(lmisRows_, geo_, [](const RigaStLmis& r) { return AccountingRowPrints(r); })) {
        // When the total is moved back to the previous page, that page becomes the last one and no
        // longer counts as begun in the closing rows.
        pageCount_ = currentPage_;
        pageBegunInClosing_ = false;
    }
    QString note;
    // The labour-share option is 9 for the register, 8 for the register summary and 7 for a book;
    // other types have none.
    const int labourOption = reportType_ == 33 ? 9 : reportType_ == 34 ? 8 : IsBook(reportType_) ? 7 : -1;
    if (labourOption >= 0 && settings_.ReportOptions[labourOption])
        note += LabourShareNote(context_, LabourTotal, RunningTotal);
    // The lire figure is RunningTotal times LirePerEuro, formatted with its own code.
    if (settings_.LireTotal)
        note += QStringLiteral("(Totale in Lire ") +
                FormatNumber(context_.LireTotalCode, false, RunningTotal * context_.LirePerEuro) +
                QStringLiteral(")     ");
    // The labour and lire notes precede the "Totale" label in the same row.
    AppendLmisRow(CarryCells(), note + QStringLiteral("Totale ") + currency, Adx, RowCarriedForward);
}

// Same conditions as the carried-forward row, but nothing at all is added when they fail.
void AccountingReportEngine::AddBroughtForwardRow()
{
    if (reportType_ == 45 || !CarryShown())
        return;
    AppendLmisRow(CarryCells(), QStringLiteral("Riporto ") + context_.CurrencyLabel, Adx, RowBroughtForward);
}

// Width comes from the certificate's spans (kind 1: edges 0-7, kind 2: 4-7, otherwise 4-5) or from
// the description column, less one pixel, measured in the description or default font and
// wrapFontSize_ when set.
QString AccountingReportEngine::WrapPrintText(QString& text, bool justify, int widthKind, Tallinea& alignment)
{
    const auto& X = geo_.ColumnEdge;
    int width;
    if (reportType_ == 32)
        width = widthKind == 1 ? X[7] - X[0] : widthKind == 2 ? X[7] - X[4] : X[5] - X[4];
    else
        width = X[options_.DescriptionColumn] - X[options_.DescriptionColumn - 1];
    width -= 1;
    Canvas& c = *layoutCanvas_;
    SelectFont(c, descriptionFont_ ? settings_.DescriptionFont : settings_.DefaultFont);
    if (wrapFontSize_ > 0)
        c.SetFontSize(ReportFontSize(c, wrapFontSize_, context_.PrinterFontDelta, zoom_));
    const QString line = WrapReportLine(c, text, width, justify, settings_.Justify, alignment);
    // The default font is restored so later measuring starts from it.
    SelectFont(c, settings_.DefaultFont);
    return line;
}

QString AccountingReportEngine::WrapDescriptionLine(QString& text, bool justify, Tallinea& alignment)
{
    // Kind 3 is the 4-5 span on the certificate and the description column elsewhere.
    return WrapPrintText(text, justify, 3, alignment);
}

QString AccountingReportEngine::SpreadText(const QString& left, const QString& right)
{
    const auto& X = geo_.ColumnEdge;
    const int D = options_.DescriptionColumn;
    // Five pixels narrower than the description column.
    const int width = X[D] - X[D - 1] - 5;
    Canvas& c = *layoutCanvas_;
    SelectFont(c, settings_.DefaultFont);
    // The widest gap that fits, one space short of the first too wide (1 to 400 spaces).
    const int gap = c.SpacesToExceed(left + QLatin1Char(' ') + right, width, 400);
    return left + QString(gap, QLatin1Char(' ')) + right;
}

void AccountingReportEngine::PrepareTarget(Canvas& canvas)
{
    // Called by each draw target before its pages are drawn.
    PreparePageLayout(canvas);
}

QString AccountingReportEngine::Title() const
{
    const QString title = context_.SettingsTitle;
    // The settings title is used unless it is blank or contains DEFAULT in any letter case.
    if (!title.trimmed().isEmpty() && !title.toUpper().contains(QStringLiteral("DEFAULT")))
        return title;
    // The progress statement builds its title from the SAL number and date, or names the final
    // statement when FinalSal is set.
    if (reportType_ == 31) {
        if (context_.FinalSal)
            return QStringLiteral("STATO FINALE DEI LAVORI DEL ") + context_.SalDateText;
        return QStringLiteral("STATO DI AVANZAMENTO DEI LAVORI N. ") + QString::number(context_.SalNumber) +
               QStringLiteral("  A TUTTO IL ") + context_.SalDateText;
    }
    return context_.DefaultTitle;
}

// Draws a carry row's label in the description column and its amounts one edge to the right of
// their cell index, as DrawLmisRow does.
void AccountingReportEngine::DrawCarryBand(Canvas& canvas, const RigaStLmis& row, int top, int bottom)
{
    if (!CarryShown())
        return;
    const auto& X = geo_.ColumnEdge;
    const int D = options_.DescriptionColumn;
    const int a = options_.AmountColumn;
    DrawReportText(canvas, X[D - 1], top, X[D], bottom, row.Slav, Adx);
    // The amount is drawn only when its column lies at or after the description.
    if (a <= 8 && a >= D - 1)
        DrawReportText(canvas, X[a + 1], top, X[a + 2], bottom, row.Scol[a], Adx);
    if (a != 8)
        DrawReportText(canvas, X[9], top, X[10], bottom, row.Scol[8], Adx);
}

// Cells left of the description sit at edges c..c+1; cells from D-1 on sit one edge to the right,
// at c+1..c+2, since the description takes X[D-1]..X[D]. For a book, D is 4 and cell 8 lands at
// edges 9-10.
void AccountingReportEngine::DrawLmisRow(Canvas& canvas, const RigaStLmis& row, int top, int bottom)
{
    const auto& X = geo_.ColumnEdge;
    const auto& cs = settings_.ColumnShown;
    const int D = options_.DescriptionColumn;
    const bool category = reportType_ >= 36 && reportType_ <= 38;
    for (int c = 0; c <= D - 2; ++c)
        if (cs[c])
            DrawReportText(canvas, X[c], top, X[c + 1], bottom, row.Scol[c], Act);
    // Description rows use the description font, and the row colour is set again after each font
    // change.
    if (row.RigaDescrOk)
        SelectFont(canvas, settings_.DescriptionFont);
    canvas.SetFontColour(row.Colore);
    DrawReportText(canvas, X[D - 1], top, X[D], bottom, row.Slav, row.Allinea2, settings_.Justify);
    if (row.RigaDescrOk) {
        SelectFont(canvas, settings_.DefaultFont);
        canvas.SetFontColour(row.Colore);
    }
    for (int c = D - 1; c <= 8; ++c) {
        if (!cs[c])
            continue;
        const int x1 = X[c + 1], x2 = X[c + 2];
        // The rebar diameter column is split into equal slots, one per diameter of the set: a
        // 120-pixel column with 3 diameters gives slots at 0, 40, 80 and 120.
        if (reportType_ == 45 && c == 5) {
            const int d = int(std::min<size_t>(diameters_.size(), PrintDiameterColumns));
            const int w = x2 - x1;
            for (int j = 0; j < d; ++j)
                DrawReportText(canvas, x1 + int(std::lround(double(j) * w / d)), top,
                               x1 + int(std::lround(double(j + 1) * w / d)), bottom, row.ListDiam[j], Adx);
            continue;
        }
        if (row.Scol[c].isEmpty())
            continue;
        // The category percent column is centred in the negative colour, then the row colour
        // returns.
        if (category && c == 7) {
            canvas.SetFontColour(settings_.NegativeColour);
            DrawReportText(canvas, x1, top, x2, bottom, row.Scol[c], Act);
            canvas.SetFontColour(row.Colore);
            continue;
        }
        // In the rebar book column 1 is centred; all other value cells are right-aligned.
        DrawReportText(canvas, x1, top, x2, bottom, row.Scol[c], reportType_ == 45 && c == 1 ? Act : Adx);
    }
}

// Draws the heading captions, the outline and the vertical rules of the table for the current
// page.
void AccountingReportEngine::DrawFrame(Canvas& canvas)
{
    const auto& X = geo_.ColumnEdge;
    const auto& B = geo_.BandEdge;
    const auto& cs = settings_.ColumnShown;
    const int L = options_.LastEdge;
    const int mid = (B[0] + B[1]) / 2;
    const int t = reportType_;
    canvas.SetFontColour(settings_.LabelColour);
    // A caption of a value column is drawn only while the column is shown (column -1: always).
    auto caption = [&](int a, int b, int column, const char* top, const char* bottom = nullptr) {
        if (column >= 0 && !cs[column])
            return;
        if (bottom) {
            DrawReportText(canvas, X[a], B[0], X[b], mid, QString::fromUtf8(top), Act);
            DrawReportText(canvas, X[a], mid, X[b], B[1], QString::fromUtf8(bottom), Act);
        } else {
            DrawReportText(canvas, X[a], B[0], X[b], B[1], QString::fromUtf8(top), Act);
        }
    };
    auto upper = [&](int a, int b, const char* text) {
        DrawReportText(canvas, X[a], B[0], X[b], mid, QString::fromUtf8(text), Act);
    };
    auto lower = [&](int a, int b, int column, const char* text) {
        if (column < 0 || cs[column])
            DrawReportText(canvas, X[a], mid, X[b], B[1], QString::fromUtf8(text), Act);
    };
    // Edges listed here start at the band's middle, under a caption that spans two columns.
    std::vector<int> split; // edges whose heading rule starts at the middle of the band
    std::vector<std::pair<int, int>> underlines;
    if (t == 31) {
        caption(0, 1, 0, "N.", "ord");
        caption(1, 2, 1, "Art.", "El.");
        caption(3, 4, -1, "INDICAZIONE DEI LAVORI");
        caption(4, 5, 3, "Quantita'");
        caption(5, 6, 4, "Prezzo", "unitario");
        caption(6, 7, 5, "Importo");
    } else if (t == 33) {
        caption(0, 1, 0, "N.", "ord");
        caption(1, 2, 1, "Art.", "El.");
        caption(2, 3, 2, "data");
        caption(3, 4, -1, "LAVORI O PROVVISTE");
        upper(4, 6, "Libretto");
        lower(4, 5, 3, "n.");
        lower(5, 6, 4, "pag");
        caption(6, 7, 5, "Quant");
        caption(7, 8, 6, "Prezzo", "unitario");
        upper(8, 10, "Importo");
        lower(8, 9, 7, "liquidato");
        lower(9, 10, 8, "pagato");
        // Edges 5 and 9 divide the "Libretto" and "Importo" groups only below their shared
        // captions.
        split = {5, 9};
        underlines = {{4, 6}, {8, 10}};
    } else if (t == 34) {
        caption(0, 1, 0, "N.", "ord");
        caption(1, 2, 1, "Art.", "El.");
        caption(3, 4, -1, "L A V O R I   O   P R O V V I S T E");
        caption(4, 5, 3, "Reg.", "cont");
        caption(5, 6, 4, "Quantita'");
        caption(6, 7, 5, "Prezzo", "unitario");
        caption(7, 8, 6, "Importo");
    } else if (t >= 36 && t <= 38) {
        caption(0, 1, 0, "N.");
        caption(1, 2, 1, "Cod.");
        caption(3, 4, -1, "C  A  T  E  G  O  R  I  E");
        caption(8, 9, 7, "%");
        caption(9, 10, 8, "Importo");
    } else if (t == 45) {
        caption(0, 1, 0, "N.", "ord");
        caption(1, 2, -1, "STRUTTURA", "E POSIZIONE DEI FERRI");
        caption(2, 3, 1, "d.");
        caption(3, 4, 2, "Parti", "Simili");
        caption(4, 5, 3, "Lung.", "Ferri");
        caption(5, 6, 4, "N.ferri", "Uguali");
        // The diameter labels follow the set shown on this page; a zero slot gets no label.
        if (cs[5]) {
            upper(6, 7, "Lunghezze in m");
            underlines = {{6, 7}};
            const std::vector<int> shown = DiameterSet(PageDiameterSet(currentPage_));
            const int d = int(shown.size());
            const int w = X[7] - X[6];
            for (int j = 0; j < d; ++j) {
                const int x1 = X[6] + int(std::lround(double(j) * w / d));
                const int x2 = X[6] + int(std::lround(double(j + 1) * w / d));
                const QString label = shown[j] == 0 ? QString() : QStringLiteral("d ") + QString::number(shown[j]);
                DrawReportText(canvas, x1, mid, x2, B[1], label, Act);
            }
        }
        caption(7, 8, 6, "Peso", "Kg");
        caption(8, 9, 7, "Fig.");
    } else {
        caption(0, 1, 0, "N.", "ord");
        caption(1, 2, 1, "Art.", "El.");
        caption(2, 3, 2, "data");
        caption(3, 4, -1, "L A V O R I   O   P R O V V I S T E");
        caption(4, 5, 3, "Num");
        upper(5, 8, "FATTORI");
        lower(5, 6, 4, "Lung");
        lower(6, 7, 5, "Larg");
        lower(7, 8, 6, "H/peso");
        caption(8, 9, 7, "Quant");
        caption(9, 10, 8, WithoutAmounts(t, settings_) ? "Fg" : "Importo");
        // Edges 6 and 7 divide the three factor columns only below "FATTORI".
        split = {6, 7};
        underlines = {{5, 8}};
    }
    canvas.SetFontColour(settings_.DefaultFont.Colr);
    DrawReportOutline(canvas, geo_, L, B[1], settings_.LineColour);
    for (const auto& [a, b] : underlines)
        canvas.Line(X[a], mid, X[b], mid);
    const bool category = t >= 36 && t <= 38;
    // Category summaries skip edges 3 to 7, so the description runs across the hidden columns.
    for (int i = 0; i <= L; ++i) {
        if (category && !(i <= 2 || i >= 8))
            continue;
        const bool half = std::find(split.begin(), split.end(), i) != split.end();
        canvas.Line(X[i], half ? mid : B[0], X[i], B[1]);
    }
    // The slot dividers run from the heading's middle down to the page band's bottom edge.
    if (t == 45 && cs[5]) {
        const int d = int(std::min<size_t>(diameters_.size(), PrintDiameterColumns));
        const int w = X[7] - X[6];
        for (int j = 1; j < d; ++j) {
            const int x = X[6] + int(std::lround(double(j) * w / d));
            canvas.Line(x, mid, x, B[4]);
        }
    }
}

// Draws one certificate row at the current row position, in its own layout by text type.
void AccountingReportEngine::DrawCpagRow(Canvas& canvas, const RigaStCpag& row)
{
    const auto& X = geo_.ColumnEdge;
    const int size = ReportFontSize(canvas, settings_.DefaultFont.Size, context_.PrinterFontDelta, zoom_);
    int bottom = rowBottom_;
    if (row.XFont != 0) {
        // XFont enlarges the row by a percentage: XFont 20 on size 10 gives 1.2 × 10 = 12, and the
        // row bottom moves to 1.2 row heights below its top.
        const double factor = row.XFont / 100.0 + 1;
        canvas.SetFontSize(int(std::lround(factor * size)));
        bottom = int(std::lround(factor * geo_.RowHeightPx)) + rowTop_;
    }
    const int top = rowTop_;
    auto rule = [&](int x, int y1, int y2) { canvas.Line(x, y1, x, y2); };
    // Type 2 spans edges 4-7, type 3 puts text and two right-aligned values in ruled cells 4-7,
    // type 4 fills a ruled box over edges 0-3, and any other type spans 0-7.
    switch (row.TipoDesc) {
    case 2:
        DrawReportText(canvas, X[4], top, X[7], bottom, row.Slav, row.Allinea2, settings_.Justify);
        break;
    case 3:
        DrawReportText(canvas, X[4], top, X[5], bottom, row.Slav, row.Allinea2);
        DrawReportText(canvas, X[5], top, X[6], bottom, row.s5, Adx);
        DrawReportText(canvas, X[6], top, X[7], bottom, row.s6, Adx);
        rule(X[5], top, bottom);
        rule(X[6], top, bottom);
        rule(X[7], top, bottom);
        break;
    case 4:
        if (row.TipoLineeSx == 3) {
            DrawReportText(canvas, X[0], top, X[2], bottom, row.Slav, row.Allinea2);
            DrawReportText(canvas, X[2], top, X[3], bottom, row.s6, Adx);
            rule(X[2], top, bottom);
        } else if (row.TipoLineeSx == 4) {
            DrawReportText(canvas, X[0], top, X[1], bottom, row.Slav, row.Allinea2);
            DrawReportText(canvas, X[1], top, X[2], bottom, row.s5, Adx);
            DrawReportText(canvas, X[2], top, X[3], bottom, row.s6, Adx);
            rule(X[1], top, bottom);
            rule(X[2], top, bottom);
        } else {
            DrawReportText(canvas, X[0], top, X[3], bottom, row.Slav, row.Allinea2);
        }
        rule(X[0], top, bottom);
        rule(X[3], top, bottom);
        break;
    default:
        DrawReportText(canvas, X[0], top, X[7], bottom, row.Slav, row.Allinea2, settings_.Justify);
        break;
    }
    // The rules over and under a row cover the left block 0-3 or the right block 5-7
    // independently.
    if (row.LineaSuSx)
        canvas.Line(X[0], top, X[3], top);
    if (row.LineaGiuSx)
        canvas.Line(X[0], bottom, X[3], bottom);
    if (row.LineaSuDx)
        canvas.Line(X[5], top, X[7], top);
    if (row.LineaGiuDx)
        canvas.Line(X[5], bottom, X[7], bottom);
    // The default size is restored after an enlarged row.
    if (row.XFont != 0)
        canvas.SetFontSize(size);
}

// Draws one page from the stamped rows, positioning each at its stored row.
void AccountingReportEngine::DrawAccountingPage(Canvas& canvas, int page)
{
    const auto& X = geo_.ColumnEdge;
    const auto& B = geo_.BandEdge;
    const int R = geo_.RowHeightPx;
    currentPage_ = page;
    SelectFont(canvas, settings_.DefaultFont);
    const int thickness = StartReportPage(canvas, geo_, settings_);
    qint32 colour = settings_.DefaultFont.Colr;
    auto setColour = [&](qint32 c) {
        if (c != colour) {
            colour = c;
            canvas.SetFontColour(colour);
        }
    };
    // The certificate rows of a page are not contiguous in the list, so every row is tested.
    if (reportType_ == 32) {
        // The box of previous certificates comes after the body in the list: all rows are read.
        for (const RigaStCpag& row : cpagRows_) {
            if (row.Npag != page)
                continue;
            currentRow_ = row.Nrig;
            PositionRow(geo_);
            setColour(row.Colore);
            DrawCpagRow(canvas, row);
        }
        return;
    }
    bool decorations = false;
    const int D = options_.DescriptionColumn;
    // The book rows are appended in page order, so a binary search finds the page's first row and
    // the loop stops at the next page.
    auto first = std::lower_bound(lmisRows_.begin(), lmisRows_.end(), page,
                                  [](const RigaStLmis& r, int p) { return r.Npag < p; });
    for (auto it = first; it != lmisRows_.end() && it->Npag == page; ++it) {
        const RigaStLmis& row = *it;
        currentRow_ = row.Nrig;
        PositionRow(geo_);
        setColour(row.Colore);
        int top = rowTop_, bottom = rowBottom_;
        // Carry rows ignore their stored row and fill the brought-forward or bottom band.
        if (row.Tipo == RowBroughtForward) {
            top = B[1];
            bottom = B[2];
            DrawCarryBand(canvas, row, top, bottom);
        } else if (row.Tipo == RowCarriedForward) {
            top = B[3];
            bottom = B[4];
            DrawCarryBand(canvas, row, top, bottom);
            // Only a page with a bottom row gets the title, page number and other decorations.
            decorations = true;
        } else {
            DrawLmisRow(canvas, row, top, bottom);
        }
        canvas.SetPenColour(settings_.LineColour);
        // The rule above spans from the description's right edge to edge 10; the rule below spans
        // the whole table.
        if (row.LineaSopra)
            canvas.Line(X[D], bottom - thickness, X[10], bottom - thickness);
        if (row.LineaSotto)
            canvas.Line(X[0], bottom - thickness, X[10], bottom - thickness);
    }
    (void)R;
    canvas.SetFontColour(settings_.DefaultFont.Colr);
    if (decorations)
        DrawReportDecorations(canvas, geo_, settings_, context_, Title(), page, options_.LastEdge, zoom_);
    DrawFrame(canvas);
}

// Releases the memory of both lists; pages cannot be drawn again afterwards.
void AccountingReportEngine::FreeAccountingRows()
{
    lmisRows_.clear();
    lmisRows_.shrink_to_fit();
    cpagRows_.clear();
    cpagRows_.shrink_to_fit();
}

namespace {
// The callables hold the engine by reference and the page count is read now, so the engine must
// outlive the job and the count be final.
ReportPages PagesOf(AccountingReportEngine& engine)
{
    return {[&engine](Canvas& canvas) { engine.PrepareTarget(canvas); },
            [&engine](Canvas& canvas, int page) { engine.DrawAccountingPage(canvas, page); }, engine.PageCount()};
}
} // namespace

bool DrawAccountingReportPdf(AccountingReportEngine& engine, const QString& fileName, bool insideOpenJob)
{
    // insideOpenJob is passed through to DrawReportPdf unchanged.
    return DrawReportPdf(PagesOf(engine), fileName, insideOpenJob);
}

bool DrawAccountingReportPrinter(AccountingReportEngine& engine, QPrinter& printer)
{
    // Prints every page of the report on the given printer.
    return DrawReportPrinter(PagesOf(engine), printer);
}

QImage DrawAccountingReportPreviewPage(AccountingReportEngine& engine, int page, QSize size, double dotsPerInch)
{
    // Renders a single page as an image of the given size and resolution.
    return DrawReportPreviewPage(PagesOf(engine), page, size, dotsPerInch);
}
