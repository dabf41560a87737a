#include "reports/billreportengine.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/worksdata.h"
#include "platform/canvas.h"
#include "reports/pdfbox.h"
#include "reports/sheetcanvas.h"

#include <QImage>
#include <QPrinter>
#include <algorithm>
#include <cmath>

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
    o.SummaryOnly = (t == 2 || t == 4 || t == 5) ? true : ro[0];
    if (t >= 6 && t <= 11)
        o.PricesAndAmounts = true;
    else if (t == 4)
        o.PricesAndAmounts = ro[2];
    else if (t == 0 || t == 2 || t == 3)
        o.PricesAndAmounts = ro[9];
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
    o.LumpSumSections = s.HighlightLumpSum && !o.TotalsPerCategory;
    o.SevenColumns = s.LireTotal;

    if (!s.PrintInColour) {
        s.LineColour = s.NegativeColour = s.LabelColour = s.HighlightColour = 0;
        s.DefaultFont.Colr = 0;
    }
    if (!s.NumberRangeOn) {
        s.FromNumber = 0;
        s.ToNumber = 999999999;
    }
    auto& cs = s.ColumnShown;
    if (t == 1)
        cs[7] = cs[8] = false;
    if (t == 2 || t == 3)
        for (int c = 2; c <= 5; ++c)
            cs[c] = false;
    if (t == 4 || t == 5) {
        cs = {ro[0], ro[1], false, false, false, false, false, true, false};
        if (t == 5)
            cs[7] = false;
    }
    if (t == 6)
        ro[4] = ro[5] = ro[6] = false;
    if (t == 8 && ro[2])
        cs[1] = cs[5] = false;
    if (t >= 9 && t <= 11) {
        for (int c = 2; c <= 6; ++c)
            cs[c] = false;
        cs[0] = ro[0];
        cs[1] = ro[1];
        cs[7] = ro[2];
        cs[8] = ro[3];
    }
    if (o.ArticleCodeInHeading)
        cs[1] = false;
    return o;
}

BillReportContext CurrentBillReportContext(bool printWorkNotes)
{
    BillReportContext c;
    c.CurrencyLabel = CurrencyOfPriceInUse();
    c.AmountCode = BillAmountCode;
    c.QuantityCode = BillQuantityCode;
    c.UnitPriceCode = BillUnitPriceCode;
    c.PercentCode = PercentCode;
    c.LireTotalCode = LireTotalCode;
    c.LirePerEuro = LirePerEuro;
    c.PrinterFontDelta = std::clamp(PrinterFontDelta, -5, 5);
    if (PrintOwnerFirstLine)
        c.OwnerLine = StudioHeaderLines[0];
    c.WorksNote = ReportWorksNote(printWorkNotes);
    return c;
}

BillReportEngine::BillReportEngine(int reportType, const TReportSettings& settings, const BillReportContext& context)
    : reportType_(reportType), mode_(BillLayoutModeOf(reportType)), settings_(settings), context_(context)
{
    options_ = ApplyBillReportOptions(reportType_, settings_);
}

void BillReportEngine::StartBillLayout(Canvas& canvas)
{
    currentPage_ = 1;
    RunningTotal = 0;
    LabourTotal = 0;
    Zoom = LayoutZoom = 1.0;
    billRows_.clear();
    listRows_.clear();
    layoutCanvas_ = &canvas;
    textColour_ = settings_.DefaultFont.Colr;
    descriptionFont_ = false;
    ComputeGeometry(canvas, nullptr);
    buildGeo_ = geo_;
    currentRow_ = 1;
    RowPosition();
}

int BillReportEngine::EffectiveFontSize(const Canvas& canvas) const
{
    int size = settings_.DefaultFont.Size < 3 ? 10 : settings_.DefaultFont.Size;
    if (canvas.TargetKind() == Canvas::Target::Printer || canvas.TargetKind() == Canvas::Target::Pdf)
        size = size - 1 + context_.PrinterFontDelta;
    return std::max(3, size);
}

int BillReportEngine::ZoomedSize(const Canvas& canvas, int size) const
{
    if (canvas.TargetKind() == Canvas::Target::Printer || canvas.TargetKind() == Canvas::Target::Pdf)
        return size;
    const double zoom = std::isfinite(Zoom) && Zoom > 0 ? Zoom : 1.0;
    return std::max(3, RoundHalfEvenInt(size / zoom));
}

void BillReportEngine::SelectFont(Canvas& canvas, const RecFontPrSt& font, int sizeDelta) const
{
    int size = font.Size < 3 ? 10 : font.Size;
    if (canvas.TargetKind() == Canvas::Target::Printer || canvas.TargetKind() == Canvas::Target::Pdf)
        size = size - 1 + context_.PrinterFontDelta;
    const int style = std::clamp(font.Styl, 0, 4);
    const int bits = style == 4 ? CanvasUnderline : style;
    canvas.SetFont(font.Cart.trimmed().isEmpty() ? QStringLiteral("Arial") : font.Cart, bits,
                   ZoomedSize(canvas, std::max(3, size + sizeDelta)),
                   settings_.PrintInColour && font.Colr > 0 ? font.Colr : 0);
}

void BillReportEngine::ComputeGeometry(Canvas& canvas, const Geometry* build)
{
    Geometry g;
    g.PageWidthPx = canvas.PageWidth();
    g.PageHeightPx = canvas.PageHeight();
    if (canvas.TargetKind() == Canvas::Target::Pdf)
        g.PageHeightPx = int(std::lround(canvas.PageHeight() * 28.0 / 29.0));
    g.UnitPx = std::max(1, int(std::lround(g.PageWidthPx / 240.0)));
    const auto& s = settings_;
    g.LeftMarginPx = int(std::lround((g.PageWidthPx - 6.0 * g.UnitPx) * s.LeftMargin / 100.0));
    g.RightMarginPx = int(std::lround((g.PageWidthPx - 6.0 * g.UnitPx) * s.RightMargin / 100.0));
    g.TopMarginPx = int(std::lround((g.PageHeightPx - 6.0 * g.UnitPx) * s.TopMargin / 100.0));
    g.BottomMarginPx = int(std::lround((g.PageHeightPx - 6.0 * g.UnitPx) * s.BottomMargin / 100.0));
    const int effective = EffectiveFontSize(canvas);
    const double f = (s.FitColumnsToFont && effective != 10) ? effective / 10.0 : 1.0;
    for (int c = 0; c < 9; ++c)
        g.ColumnWidthPx[c] = int(std::lround((g.PageWidthPx - 12.0 * g.UnitPx - g.LeftMarginPx - g.RightMarginPx) * f *
                                             s.ColumnWidths[c] / 100.0));
    if (reportType_ == 4)
        std::swap(g.ColumnWidthPx[2], g.ColumnWidthPx[7]);

    SelectFont(canvas, s.TitleFont);
    const int titleHeight = canvas.TextHeight(QStringLiteral("WpgX"));
    SelectFont(canvas, s.DefaultFont);
    g.TextHeightPx = std::max(1, canvas.TextHeight(QStringLiteral("WpgX")));
    if (!build) {
        g.RowHeightPx = std::max(1, int(std::lround(g.TextHeightPx * s.Interline)));
        g.TitleRowHeightPx = std::max(1, int(std::lround(titleHeight * s.Interline)));
    } else {
        // The page holds the rows it held when the report was built.
        g.RowHeightPx = int(qint64(g.PageHeightPx) * build->RowHeightPx / std::max(1, build->PageHeightPx));
        if (g.RowHeightPx * 2 <= g.TextHeightPx)
            g.RowHeightPx = std::max(1, int(std::lround(g.TextHeightPx * s.Interline)));
        g.TitleRowHeightPx = int(qint64(g.PageHeightPx) * build->TitleRowHeightPx / std::max(1, build->PageHeightPx));
    }

    auto& X = g.ColumnEdge;
    const auto& cs = s.ColumnShown;
    const auto& CW = g.ColumnWidthPx;
    layoutOk_ = true;
    bool narrow = false;
    X[0] = g.LeftMarginPx + g.UnitPx;
    if (mode_ != BillLayoutMode::List) {
        const int D = DescriptionColumn();
        for (int m = 0; m <= D - 2; ++m)
            X[m + 1] = X[m] + (cs[m] ? CW[m] : 0);
        X[10] = g.PageWidthPx - g.RightMarginPx - g.UnitPx;
        for (int c = 8; c >= D - 1; --c)
            X[c + 1] = X[c + 2] - (cs[c] ? CW[c] : 0);
        narrow = (X[10] - X[0]) / 5 >= X[D] - X[D - 1];
    } else if (options_.SevenColumns) {
        X[7] = X[8] = X[9] = X[10] = g.PageWidthPx - g.RightMarginPx - g.UnitPx;
        X[1] = X[0] + (cs[0] ? CW[0] : 0);
        X[6] = X[7] - CW[5];
        X[5] = X[6] - CW[4];
        X[4] = X[5] - CW[3];
        X[3] = X[4] - CW[2];
        X[2] = X[3] - CW[1];
        narrow = X[2] - X[1] <= (X[7] - X[0]) / 8;
    } else {
        for (int i = 4; i <= 10; ++i)
            X[i] = g.PageWidthPx - g.RightMarginPx - g.UnitPx;
        X[3] = X[4] - CW[2];
        X[2] = X[3] - CW[1];
        X[1] = X[2] - CW[0];
        narrow = (X[4] - X[0]) / 5 >= X[1] - X[0];
    }
    if (narrow) {
        layoutOk_ = false;
        geo_ = g;
        ReportError(QStringLiteral("Definizione colonne di stampa"));
        return;
    }

    auto& B = g.BandEdge;
    B[0] = g.TopMarginPx + g.UnitPx;
    if (s.PageNumberPosition == 1 || s.PrintTitle || s.PrintWorkNotes)
        B[0] += int(std::lround(1.5 * g.RowHeightPx)) + g.TitleRowHeightPx;
    B[4] = g.PageHeightPx - g.BottomMarginPx - g.UnitPx - g.TextHeightPx;
    const bool owner = !context_.OwnerLine.isEmpty();
    if (s.PageNumberPosition == 2 || s.PrintPageSignatures || owner)
        B[4] -= 3 * g.RowHeightPx;
    if (s.PrintPageSignatures && owner)
        B[4] -= 2 * g.RowHeightPx;
    const int unit = s.Interline >= 2.0 ? g.RowHeightPx : 2 * g.TextHeightPx;
    B[1] = B[0] + (mode_ == BillLayoutMode::Comparison ? 2 * unit : unit);
    B[2] = B[1] + (options_.ShowCarryRows ? g.RowHeightPx : 0);
    B[3] = mode_ == BillLayoutMode::Comparison ? B[4] : B[4] - g.RowHeightPx;
    geo_ = g;
}

void BillReportEngine::RowPosition()
{
    rowTop_ = geo_.BandEdge[2] + (currentRow_ - 1) * geo_.RowHeightPx;
    rowBottom_ = rowTop_ + geo_.RowHeightPx;
}

void BillReportEngine::SetTextColour(qint32 colour)
{
    textColour_ = colour < 0 ? 0 : colour;
}

void BillReportEngine::SelectDescriptionFont(bool description)
{
    descriptionFont_ = description;
}

void BillReportEngine::PlaceRow(PrintRowPlace& row, Tallinea alignment, uint8_t kind) const
{
    row.Allinea2 = alignment;
    row.Npag = currentPage_;
    row.Nrig = currentRow_;
    row.Colore = textColour_;
    row.RigaDescrOk = descriptionFont_;
    row.LineaPrec = kind == RowRuleAbove;
    row.LineaSucc = kind == RowRuleBelow;
    row.Tipo = kind;
}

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

void BillReportEngine::AddBillHeadingRow(const QString& number, const QString& code, const QString& text,
                                         Tallinea alignment)
{
    AdvanceBillRow();
    std::array<QString, 9> cells;
    cells[0] = number;
    cells[1] = code;
    AppendBillRow(cells, text, alignment, RowOrdinary);
}

void BillReportEngine::AddBillTextRow(const QString& text, Tallinea alignment, const std::array<QString, 9>& cells)
{
    AdvanceBillRow();
    std::array<QString, 9> right = cells;
    right[0].clear();
    right[1].clear();
    AppendBillRow(right, text, alignment, RowOrdinary);
}

void BillReportEngine::AddBillParagraphRows(QString text, bool justify, Tallinea alignment,
                                            const std::array<QString, 9>& cells)
{
    do {
        Tallinea lineAlignment = alignment;
        const QString line = WrapBillText(text, justify, 0, lineAlignment);
        if (justify && lineAlignment != Agf)
            lineAlignment = alignment;
        AddBillTextRow(line, lineAlignment, text.isEmpty() ? cells : std::array<QString, 9>{});
    } while (!text.isEmpty());
}

void BillReportEngine::AddBillEmptyRow()
{
    AddBillTextRow(QStringLiteral(" "), Asx);
}

void BillReportEngine::AddOfferListRow(const QString& description, Tallinea alignment,
                                       const std::array<QString, 7>& cells)
{
    AdvanceBillRow();
    std::array<QString, 7> all = cells;
    all[0] = description;
    AppendListRow(all, alignment, RowOrdinary);
}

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

void BillReportEngine::AdvanceBillRow()
{
    ++currentRow_;
    RowPosition();
    if (geo_.BandEdge[3] < rowBottom_ + geo_.RowHeightPx) {
        const qint32 colour = textColour_;
        textColour_ = settings_.DefaultFont.Colr;
        AddCarriedForwardRow(false);
        StartNewBillPage();
        AddBroughtForwardRow();
        textColour_ = colour;
    }
}

void BillReportEngine::StartNewBillPage()
{
    ++currentPage_;
    currentRow_ = 1;
    ++currentRow_;
    RowPosition();
}

QString BillReportEngine::AmountText() const
{
    if (reportType_ == 6)
        return {};
    return FormatNumber(context_.AmountCode, true, RunningTotal);
}

void BillReportEngine::AddCarriedForwardRow(bool closing)
{
    const QString& currency = context_.CurrencyLabel;
    if (mode_ == BillLayoutMode::List) {
        if (!options_.ShowCarryRows) {
            AppendListRow({}, Asx, RowCarriedForward);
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
    if (mode_ == BillLayoutMode::Comparison || !options_.ShowCarryRows || !settings_.ColumnShown[8]) {
        AppendBillRow({}, QString(), Asx, RowCarriedForward);
        return;
    }
    std::array<QString, 9> cells;
    cells[8] = AmountText();
    if (!closing) {
        AppendBillRow(cells, QStringLiteral("a Riportare ") + currency, Adx, RowCarriedForward);
        return;
    }
    QString note;
    if (settings_.ReportOptions[12]) {
        const QString percent = FormatNumber(context_.PercentCode, true, SafeDivide(LabourTotal * 100, RunningTotal));
        if (!percent.trimmed().isEmpty())
            note += QStringLiteral("(Manodopera: ") + percent + QStringLiteral("% ") + currency + QStringLiteral(" ") +
                    FormatNumber(context_.AmountCode, false, RoundByFormatCode(context_.AmountCode, LabourTotal)) +
                    QStringLiteral(")   ");
    }
    if (settings_.LireTotal)
        note += QStringLiteral("(Lire ") +
                FormatNumber(context_.LireTotalCode, true, RunningTotal * context_.LirePerEuro) +
                QStringLiteral(")     ");
    AppendBillRow(cells, note + QStringLiteral("Totale ") + currency, Adx, RowCarriedForward);
}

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

QString BillReportEngine::JustifyLine(const QString& input, int width) const
{
    QString line = input.simplified();
    Canvas& c = *layoutCanvas_;
    const QString two = QStringLiteral("  ");
    if (line.size() <= 5 || c.TextWidthUpTo(line + two, width) > width)
        return line;
    const QChar last = line.back();
    if (QStringLiteral("!.:;?").contains(last))
        return line;
    if (!line.contains(QLatin1Char(' ')))
        return line;
    // Gaps scanned from the right end; each pass widens every gap by one space.
    std::vector<int> gaps;
    for (int i = line.size() - 1; i > 0; --i)
        if (line[i] == QLatin1Char(' ') && line[i - 1] != QLatin1Char(' '))
            gaps.push_back(i);
    std::vector<int> extra(gaps.size(), 0);
    auto build = [&] {
        QString out;
        out.reserve(line.size() + 64);
        size_t g = gaps.size();
        for (int i = 0; i < line.size(); ++i) {
            out += line[i];
            if (g > 0 && i == gaps[g - 1]) {
                out += QString(extra[g - 1], QLatin1Char(' '));
                --g;
            }
        }
        return out;
    };
    for (size_t k = 0;; k = (k + 1) % gaps.size()) {
        ++extra[k];
        const QString out = build();
        if (c.TextWidthUpTo(out + two, width) > width)
            return out;
        if (out.size() > 2000)
            return out;
    }
}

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
    const int breakWidth = int(std::lround(width * 0.91));
    if (breakWidth <= 3) {
        text.clear();
        return {};
    }
    Canvas& c = *layoutCanvas_;
    SelectFont(c, descriptionFont_ ? settings_.DescriptionFont : settings_.DefaultFont);
    QString line;
    const int fit = c.FittingLength(text, breakWidth);
    if (fit >= text.size()) {
        line = text;
        text.clear();
    } else if (fit == 0) {
        text.clear();
        return {};
    } else {
        // The last space within the fitting start (the space itself may stand just past it).
        int cut = -1;
        for (int i = std::min<int>(fit, text.size() - 1); i >= 0; --i)
            if (text[i] == QLatin1Char(' ')) {
                cut = i;
                break;
            }
        if (cut > 0) {
            line = text.left(cut);
            text = text.mid(cut + 1);
        } else {
            line = text.left(fit);
            text = text.mid(fit);
        }
    }
    if (justify && settings_.Justify && !text.isEmpty()) {
        const QString out = JustifyLine(line, width);
        alignment = out.size() != line.simplified().size() ? Agf : Asx;
        line = out;
    } else if (alignment == Agf) {
        alignment = Asx;
    }
    SelectFont(c, settings_.DefaultFont);
    return line;
}

void BillReportEngine::PrepareTarget(Canvas& canvas)
{
    if (canvas.TargetKind() != Canvas::Target::Printer && canvas.TargetKind() != Canvas::Target::Pdf)
        LayoutZoom = Zoom;
    ComputeGeometry(canvas, &buildGeo_);
}

void BillReportEngine::DrawText(Canvas& canvas, int x1, int y1, int x2, int y2, const QString& text,
                                Tallinea alignment) const
{
    if (text.isEmpty() || x2 - x1 < 3 || y2 - y1 < 3)
        return;
    const int box = x2 - x1;
    int width = canvas.TextWidthUpTo(text, box);
    // A text too wide for its box loses a point at a time down to half its font size (5 at
    // least); the font in use is the base, so a description keeps its own font's proportions.
    const int size = canvas.FontSize();
    if (AutoFontReduction && width > box && size > 5) {
        const int floor = std::max(5, RoundHalfEvenInt(size * 0.5));
        int reduced = size;
        do {
            canvas.SetFontSize(--reduced);
            width = canvas.TextWidthUpTo(text, box);
        } while (width > box && reduced > floor);
    }
    const int y = (y1 + y2 - canvas.TextHeight(text)) / 2;
    const int free = box - width;
    int x;
    if (free > 0 && alignment == Adx)
        x = x2 - width - std::min(3, free);
    else if (free > 0 && alignment == Act)
        x = x1 + free / 2;
    else
        x = x1 + std::max(0, std::min(2, free));
    if (canvas.TargetKind() == Canvas::Target::Pdf)
        canvas.TextOut(x, y, text);
    else
        canvas.TextRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), x, y, text);
    if (canvas.FontSize() != size)
        canvas.SetFontSize(size);
}

void BillReportEngine::DrawBillRow(Canvas& canvas, const RigaStCmet& row, int top, int bottom)
{
    const auto& X = geo_.ColumnEdge;
    const auto& cs = settings_.ColumnShown;
    const int D = DescriptionColumn();
    for (int c = 0; c <= D - 2; ++c)
        if (cs[c])
            DrawText(canvas, X[c], top, X[c + 1], bottom, row.Scol[c], Act);
    if (row.RigaDescrOk)
        SelectFont(canvas, settings_.DescriptionFont);
    canvas.SetFontColour(row.Colore);
    DrawText(canvas, X[D - 1], top, X[D], bottom, row.Slav, row.Allinea2);
    if (row.RigaDescrOk) {
        SelectFont(canvas, settings_.DefaultFont);
        canvas.SetFontColour(row.Colore);
    }
    const bool comparison = mode_ == BillLayoutMode::Comparison;
    const bool summary = mode_ == BillLayoutMode::Summary;
    for (int c = D - 1; c <= 8; ++c) {
        if (!cs[c] || row.Scol[c].isEmpty() || !(c < 7 || options_.PricesAndAmounts || comparison))
            continue;
        const bool negative = (comparison || summary) && (c == 3 || c == 7);
        if (negative)
            canvas.SetFontColour(settings_.NegativeColour);
        DrawText(canvas, X[c + 1], top, X[c + 2], bottom, row.Scol[c], summary && c == 7 ? Act : Adx);
        if (negative)
            canvas.SetFontColour(row.Colore);
    }
}

void BillReportEngine::DrawListRow(Canvas& canvas, const RigaStLcat& row, int top, int bottom)
{
    const auto& X = geo_.ColumnEdge;
    auto description = [&](int x1, int x2) {
        if (row.RigaDescrOk)
            SelectFont(canvas, settings_.DescriptionFont);
        canvas.SetFontColour(row.Colore);
        DrawText(canvas, x1, top, x2, bottom, row.Scol1d, row.Allinea2);
        if (row.RigaDescrOk) {
            SelectFont(canvas, settings_.DefaultFont);
            canvas.SetFontColour(row.Colore);
        }
    };
    if (options_.SevenColumns) {
        DrawText(canvas, X[0], top, X[1], bottom, row.Scol2a, row.Allinea2);
        description(X[1], X[2]);
        DrawText(canvas, X[2], top, X[3], bottom, row.Scol3a, Act);
        DrawText(canvas, X[3], top, X[4], bottom, row.Scol4a, Adx);
        DrawText(canvas, X[4], top, X[5], bottom, row.Scol5b, Adx);
        DrawText(canvas, X[5], top, X[6], bottom, row.Scol6b, Adx);
        DrawText(canvas, X[6], top, X[7], bottom, row.Scol7b, Adx);
    } else {
        description(X[0], X[1]);
        DrawText(canvas, X[1], top, X[2], bottom, row.Scol2a, Act);
        DrawText(canvas, X[2], top, X[3], bottom, row.Scol3a, Adx);
        DrawText(canvas, X[3], top, X[4], bottom, row.Scol4a, Adx);
    }
}

void BillReportEngine::DrawFrame(Canvas& canvas)
{
    const auto& X = geo_.ColumnEdge;
    const auto& B = geo_.BandEdge;
    const int U = geo_.UnitPx;
    const auto& cs = settings_.ColumnShown;
    const int L = mode_ != BillLayoutMode::List ? 10 : options_.SevenColumns ? 7 : 4;
    const int mid = (B[0] + B[1]) / 2;
    canvas.SetFontColour(settings_.LabelColour);
    auto caption = [&](int a, int b, int y1, int y2, const char* text) {
        DrawText(canvas, X[a], y1, X[b], y2, QString::fromUtf8(text), Act);
    };
    switch (mode_) {
    case BillLayoutMode::Bill: {
        static const char* names[] = {"N.",     "Art.",  "L  A  V  O  R  I", "Num",    "Lung", "Larg",
                                      "H/peso", "Quant", "Prezzo",           "Importo"};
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
    canvas.SetBrushClear(true);
    canvas.SetPenColour(settings_.LineColour);
    auto frame = [&](int x1, int y1, int x2, int y2) {
        canvas.Line(x1, y1, x2, y1);
        canvas.Line(x2, y1, x2, y2);
        canvas.Line(x2, y2, x1, y2);
        canvas.Line(x1, y2, x1, y1);
    };
    frame(X[0] - U, B[0] - U, X[L] + U, B[4] + U);
    frame(X[0] - U + 1, B[0] - U + 1, X[L] + U - 1, B[4] + U - 1);
    canvas.Line(X[0], B[1] - 2, X[L], B[1] - 2);
    const int ruleTop = mode_ == BillLayoutMode::Comparison ? B[1] : B[0];
    for (int i = 0; i <= L; ++i)
        canvas.Line(X[i], ruleTop, X[i], B[4]);
    for (int b = 0; b <= 4; ++b)
        canvas.Line(X[0], B[b], X[L], B[b]);
    canvas.Line(X[0], B[3] - U, X[L], B[3] - U);
}

void BillReportEngine::DrawDecorations(Canvas& canvas, int page)
{
    const auto& X = geo_.ColumnEdge;
    const auto& B = geo_.BandEdge;
    const int L = mode_ != BillLayoutMode::List ? 10 : options_.SevenColumns ? 7 : 4;
    const int R = geo_.RowHeightPx;
    const bool owner = !context_.OwnerLine.isEmpty();
    if (settings_.PrintPageSignatures) {
        const int third = (X[L] - X[0]) / 3;
        const int y1 = B[4] + R + (owner ? 2 * R : 0);
        DrawText(canvas, X[0], y1, X[0] + third, y1 + R, settings_.PageSignatures[0], Act);
        DrawText(canvas, X[0] + third, y1, X[0] + 2 * third, y1 + R, settings_.PageSignatures[2], Act);
        DrawText(canvas, X[0] + 2 * third, y1, X[L], y1 + R, settings_.PageSignatures[1], Act);
    }
    if (settings_.PrintTitle) {
        const QString title = GetReportTitle();
        if (!title.trimmed().isEmpty()) {
            SelectFont(canvas, settings_.TitleFont);
            const int y1 = B[0] - (geo_.TitleRowHeightPx + int(std::lround(1.5 * R)));
            DrawText(canvas, X[0], y1, X[L], y1 + geo_.TitleRowHeightPx, title, Act);
            SelectFont(canvas, settings_.DefaultFont);
        }
    }
    if (!context_.WorksNote.trimmed().isEmpty() && settings_.PrintWorkNotes) {
        SelectFont(canvas, settings_.DefaultFont, -2);
        DrawText(canvas, X[0], B[0] - R - 6, X[L], B[0], QStringLiteral("(") + context_.WorksNote + QStringLiteral(")"),
                 Act);
        SelectFont(canvas, settings_.DefaultFont);
    }
    const QString number = QStringLiteral(" Pag. ") + QString::number(settings_.FirstPageNumber + page - 1);
    const int sixth = (X[L] - X[0]) / 6;
    if (settings_.PageNumberPosition == 1)
        DrawText(canvas, X[L] - sixth, B[0] - 2 * R, X[L], B[0] - R, number, Adx);
    else if (settings_.PageNumberPosition == 2)
        DrawText(canvas, X[L] - sixth, B[4] + R, X[L], B[4] + 2 * R, number, Adx);
    if (owner) {
        SelectFont(canvas, settings_.DefaultFont, -1);
        const int width = canvas.TextWidthUpTo(context_.OwnerLine, X[L] - X[0]);
        DrawText(canvas, X[0], B[4] + int(std::lround(0.9 * R)), std::min(X[10], X[0] + int(std::lround(1.15 * width))),
                 B[4] + int(std::lround(2.4 * R)), context_.OwnerLine, Asx);
        SelectFont(canvas, settings_.DefaultFont);
    }
    if (!context_.FooterText.isEmpty()) {
        const int size = canvas.FontSize();
        canvas.SetFontSize(ZoomedSize(canvas, 7));
        const int width = canvas.TextWidthUpTo(context_.FooterText, X[L] - X[0]);
        const int height = canvas.TextHeight(context_.FooterText);
        const int top = B[4] + geo_.UnitPx + int(std::lround(0.2 * height));
        DrawText(canvas, X[L] - int(std::lround(1.15 * width)), top, X[L], top + int(std::lround(1.2 * height)),
                 context_.FooterText, Adx);
        canvas.SetFontSize(size);
    }
}

void BillReportEngine::DrawBillPage(Canvas& canvas, int page)
{
    const auto& X = geo_.ColumnEdge;
    const auto& B = geo_.BandEdge;
    const int R = geo_.RowHeightPx;
    SelectFont(canvas, settings_.DefaultFont);
    const int thickness = settings_.LineThickness < 1 || settings_.LineThickness > 100 ? 1 : settings_.LineThickness;
    canvas.SetPenWidth(thickness);
    canvas.SetPenColour(settings_.LineColour);
    canvas.SetBrushClear(true);
    if (canvas.TargetKind() == Canvas::Target::Preview) {
        canvas.SetPenColour(0xffffff);
        canvas.SetBrushClear(false);
        canvas.SetBrushColour(0xffffff);
        canvas.Rectangle(1, 1, geo_.PageWidthPx, geo_.PageHeightPx);
        canvas.SetBrushClear(true);
        canvas.SetPenColour(settings_.LineColour);
    }
    qint32 colour = settings_.DefaultFont.Colr;
    canvas.SetFontColour(colour);
    const int L = mode_ != BillLayoutMode::List ? 10 : options_.SevenColumns ? 7 : 4;
    const bool carryBands = options_.ShowCarryRows;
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
            if (row.Colore != colour) {
                colour = row.Colore;
                canvas.SetFontColour(colour);
            }
            int top, bottom;
            rowBounds(row.Nrig, row.Tipo, top, bottom);
            if (row.Tipo == RowBroughtForward || row.Tipo == RowCarriedForward) {
                band(row, top, bottom);
                decorations = decorations || row.Tipo == RowCarriedForward;
            } else {
                ordinary(row, top, bottom);
            }
            rules(row, bottom - thickness);
        }
    };
    if (mode_ != BillLayoutMode::List) {
        drawRows(
            billRows_,
            [&](const RigaStCmet& row, int top, int bottom) {
                if (mode_ != BillLayoutMode::Comparison && carryBands && settings_.ColumnShown[8]) {
                    DrawText(canvas, X[2], top, X[3], bottom, row.Slav, Adx);
                    DrawText(canvas, X[9], top, X[10], bottom, row.Scol[8], Adx);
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
                    DrawText(canvas, X[1], top, X[2], bottom, row.Scol1d, Adx);
                    DrawText(canvas, X[6], top, X[7], bottom, row.Scol7b, Adx);
                } else {
                    DrawText(canvas, X[0], top, X[1], bottom, row.Scol1d, Adx);
                    DrawText(canvas, X[3], top, X[4], bottom, row.Scol4a, Adx);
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

void BillReportEngine::FreeBillRows()
{
    billRows_.clear();
    billRows_.shrink_to_fit();
    listRows_.clear();
    listRows_.shrink_to_fit();
}

bool DrawBillReportPdf(BillReportEngine& engine, const QString& fileName, bool insideOpenJob)
{
    TPdfBox& box = PdfBoxUnit();
    if (!insideOpenJob) {
        box.FileName = fileName;
        box.Landscape = false;
        if (!box.BeginDoc())
            return false;
    } else if (!box.Printing()) {
        return false;
    }
    Canvas& canvas = *box.DocCanvas();
    engine.PrepareTarget(canvas);
    for (int page = 1; page <= engine.PageCount(); ++page) {
        if (page > 1 && !box.NewPage())
            break;
        engine.DrawBillPage(canvas, page);
    }
    if (canvas.Failed()) {
        box.Abort();
        return false;
    }
    return insideOpenJob || box.EndDoc();
}

bool DrawBillReportPrinter(BillReportEngine& engine, QPrinter& printer)
{
    PrinterCanvas canvas(printer);
    if (!canvas.BeginDocument())
        return false;
    engine.PrepareTarget(canvas);
    for (int page = 1; page <= engine.PageCount(); ++page) {
        if (page > 1 && !canvas.NewPage())
            break;
        engine.DrawBillPage(canvas, page);
    }
    if (canvas.Failed()) {
        canvas.Abort();
        return false;
    }
    return canvas.EndDocument();
}

QImage DrawBillReportPreviewPage(BillReportEngine& engine, int page, double dotsPerInch)
{
    const QSize a4(int(std::lround(210 / 25.4 * dotsPerInch)), int(std::lround(297 / 25.4 * dotsPerInch)));
    return DrawBillReportPreviewPage(engine, page, a4, dotsPerInch);
}

QSize BillPreviewPageSize(int printerWidthPx, int printerHeightPx, int previewResolution, double zoom)
{
    const qint64 limit = std::max(1, previewResolution);
    // The scale is tenths / 10, kept in whole tenths so the comparison is exact.
    qint64 tenths = 10;
    while (qint64(printerWidthPx) * 10 > limit * tenths)
        ++tenths;
    const double scale = tenths / 10.0 * (std::isfinite(zoom) && zoom > 0 ? zoom : 1.0);
    return {std::max(1, RoundHalfEvenInt(printerWidthPx / scale)),
            std::max(1, RoundHalfEvenInt(printerHeightPx / scale))};
}

double StepBillZoom(double zoom, bool enlarge, bool& limitReached)
{
    // Tenths added one at a time drift; a hair's breadth decides the limits as whole tenths would.
    constexpr double slack = 1e-9;
    limitReached = false;
    if (enlarge) {
        zoom -= 0.1;
        if (zoom <= MinBillZoom + slack) {
            zoom = MinBillZoom;
            limitReached = true;
        }
    } else {
        zoom += 0.1;
        if (zoom >= MaxBillZoom - slack) {
            zoom = MaxBillZoom;
            limitReached = true;
        }
    }
    return zoom;
}

QImage DrawBillReportPreviewPage(BillReportEngine& engine, int page, QSize size, double dotsPerInch)
{
    const int width = std::max(1, size.width());
    const int height = std::max(1, size.height());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        ImageCanvas canvas(image, width, height, dotsPerInch);
        engine.PrepareTarget(canvas);
        engine.DrawBillPage(canvas, page);
    }
    return image;
}

QString ReportWorksNote(bool printWorkNotes)
{
    if (!printWorkNotes)
        return {};
    if (OpenSameJobInBoth || CurrentBookPath.trimmed().isEmpty())
        CurrentBookPath = CurrentBillPath;
    if (!ReadWorksDataFile())
        return {};
    return WorksDataFields.Value(QStringLiteral("Editd97")).trimmed();
}
