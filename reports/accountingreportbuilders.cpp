/*
 * Builds each works-accounting print by feeding rows to an AccountingReportEngine, and assembles
 * the AccountingReportSource those builders read. BuildAccountingReport picks a builder by the
 * engine's ReportType. Every builder shares Builder's setup: engine, source, context, canvas,
 * report type and a clamped SAL number. Opening sorts and starts the layout; Closing ends the
 * body, prints notes, place, date and signatures, and fixes the page count. The measured builders
 * share MeasuredBuilder's per-article accumulators and lump-sum section state, and add to the
 * engine's RunningTotal, PreviousTotal, SafetyTotal and LabourTotal. The rebar and certificate
 * builders lay out their own documents.
 */
#include "reports/accountingreportbuilders.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/documentstate.h"
#include "documents/measurementlines.h"
#include "documents/paymentcertificate.h"
#include "documents/rebarbook.h"
#include "documents/worksbodytable.h"
#include "documents/worksdata.h"
#include "platform/canvas.h"
#include "platform/textfile.h"
#include "pricelist/categories.h"
#include "reports/reportbuildertools.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

using Cells = std::array<QString, 9>;
using Diameters = std::array<QString, 7>;

// Prices closer than 0.00005 count as one price, so 1.23451 and 1.23454 stay in one article block
// or SAL group while 1.2345 and 1.2346 split.
bool SamePrice(double a, double b)
{
    return std::fabs(a - b) < 0.00005;
}

// A line has no article when its number is below 1 or at or above NoValue and its code is blank.
// The register summary gives each such line a group of its own and never merges it with later
// lines into one summary row.
bool WithoutArticle(const MeasurementLine& line)
{
    return (line.ItemNumber < 1 || line.ItemNumber >= NoValue) && line.ItemCode.trimmed().isEmpty();
}

// The measurement date's sort key is compared with the SAL date keys to place a line in a period.
// The callers skip keys of 0 or less.
int MeasureKey(const MeasurementLine& line)
{
    return DateSortKey(line.MeasureDate[0], line.MeasureDate[1], line.MeasureDate[2]);
}

// Holds references to the engine, source, context and canvas, so a builder must not outlive them.
// Every Build runs inside one call of the free functions below.
struct Builder
{
    AccountingReportEngine& e;
    AccountingReportSource& src;
    const AccountingReportContext& ctx;
    Canvas& canvas;
    // The report type is read once, at construction, and chooses the cells and rows for the rest
    // of the build.
    int t;
    int n = 1;

    Builder(AccountingReportEngine& engine, Canvas& c, AccountingReportSource& source)
        : e(engine), src(source), ctx(engine.Context()), canvas(c), t(engine.ReportType())
    {
        // A SalNumber of 0 becomes 1 and one above SalCount becomes SalCount, so Sal(n) and Sal(n
        // - 1) always address the table.
        n = std::clamp(src.SalNumber, 1, SalCount);
    }
    const TReportSettings& S() const { return e.Settings(); }
    const AccountingReportOptions& O() const { return e.Options(); }

    // The four formatters apply the context's format codes for amounts, quantities, unit prices
    // and percentages. Integer prints 0 as empty text, so a missing book number, page or register
    // row leaves its cell blank.
    QString Amount(double x, bool blank = true) const { return FormatNumber(ctx.AmountCode, blank, x); }
    QString Quantity(double x, bool blank = true) const { return FormatNumber(ctx.QuantityCode, blank, x); }
    QString Price(double x, bool blank = true) const { return FormatNumber(ctx.UnitPriceCode, blank, x); }
    QString Percent(double x, bool blank = true) const { return FormatNumber(ctx.PercentCode, blank, x); }
    QString Integer(long long x) const { return x == 0 ? QString() : QString::number(x); }
    double RoundAmount(double x) const { return RoundByFormatCode(ctx.AmountCode, x); }
    // Both ends are inclusive: with FromNumber 5 and ToNumber 9, order numbers 5 and 9 print and
    // 10 does not.
    bool InRange(int number) const { return number >= S().FromNumber && number <= S().ToNumber; }
    // The index is clamped into 1..SalCount, so Sal(0), asked for when n is 1, reads record 1 and
    // index 0 is never read here.
    TRecSAL& Sal(int i) const { return (*src.Sal)[size_t(std::clamp(i, 1, SalCount))]; }
    int SalKey(int i) const
    {
        const TRecSAL& r = Sal(i);
        return DateSortKey(r.SGG, r.SMM, r.SAA);
    }
    // LowerKey and UpperKey bound the half-open period (lower, upper] a line's key must fall in.
    // For the first SAL the lower bound is 1, so any line whose key is above 1 and up to the SAL's
    // date belongs to it.
    int LowerKey() const { return n <= 1 ? 1 : SalKey(n - 1); }
    int UpperKey() const { return SalKey(n); }

    // Carry rows are switched on for the body, and Closing switches them off again. Sorting runs
    // only for SortOrder 1 to 7; when LineSortKeyOfSortOrder gives a nonzero key it is used
    // instead of the raw order. The lines are sorted before the layout starts, so the rows follow
    // the new order.
    void Opening()
    {
        e.NoCarryRows = false;
        if (src.Lines && S().SortOrder >= 1 && S().SortOrder <= 7) {
            const int key = LineSortKeyOfSortOrder(S().SortOrder, S().PrintCategoryLevel);
            SortBookLines(*src.Lines, key ? key : S().SortOrder, S().Ascending, S().Renumber);
        }
        e.StartAccountingLayout(canvas);
        AddNotes(1);
    }

    // Notes print only at the position the settings choose: 1 after the opening, 2 after the
    // closing rows, 3 at the very end. They start on a new page or after one blank row, and empty
    // note lines are skipped.
    void AddNotes(int position)
    {
        if (S().NotesPosition != position || src.Notes.isEmpty())
            return;
        if (S().NotesOnNewPage)
            e.StartNewPage();
        else
            e.AddTextRow(QString(), Asx);
        for (const QString& line : src.Notes)
            if (!line.isEmpty())
                e.AddParagraphRows(line, true, Asx);
    }

    // Carry rows are turned off before the closing rows, so the final totals carry nothing
    // forward. The place, date and signatures are kept together, and the page count is taken from
    // the current page at the end and copied into ReportPageCount.
    void Closing(const std::function<void()>& closingRows)
    {
        e.NoCarryRows = true;
        closingRows();
        AddNotes(2);
        const auto& s = S();
        if (s.PrintFinalSignatures || s.PrintPlaceDate)
            e.KeepRowsTogether([&] {
                e.AddTextRow(QString(), Asx);
                e.AddTextRow(QString(), Asx);
                if (s.PrintPlaceDate) {
                    e.AddParagraphRows(s.PlaceText + QStringLiteral("  ") + s.DateText, false, Asx);
                    e.AddEmptyRow();
                    e.AddEmptyRow();
                }
                if (s.PrintFinalSignatures) {
                    // Only the first `last` signatures, as counted by LastNonBlank, are printed.
                    // Each is followed by three empty rows, which leave room to sign.
                    const int last = LastNonBlank(s.FinalSignatures);
                    for (int i = 0; i < last; ++i) {
                        e.AddParagraphRows(s.FinalSignatures[size_t(i)], false, Act);
                        e.AddEmptyRow();
                        e.AddEmptyRow();
                        e.AddEmptyRow();
                    }
                }
            });
        AddNotes(3);
        e.SetPageCount(e.CurrentPage());
        ReportPageCount = e.PageCount();
    }
};

// The book, the register, the SAL and the register summary: article blocks and lump-sum sections.
struct MeasuredBuilder : Builder
{
    using Builder::Builder;

    // Block accumulators.
    double currentUnitPrice = 0, positiveQuantity = 0, negativeQuantity = 0;
    // The labour percentage of the block's most recent line, used by LabourRow when the block's
    // totals are printed.
    float currentLabourPercent = 0;
    QString currentUnit;
    // Set from the heading's line, so PartialRow prints lump-sum partials only under lump-sum
    // article blocks.
    bool blockLumpSum = false;
    // Tells RegisterSummaryBuilder whether any line was added since the last period subtotal.
    bool printedLines = false;
    // The book number and page of the block's most recent line, shown on the register's
    // summary-only totals row.
    int32_t lastBookNumber = 0, lastBookPage = 0;
    // Lump-sum sections.
    int measuredState = 2, lumpState = 2;
    double measuredPartial = 0, lumpPartial = 0;
    // RegisterOpening raises startTotal to include earlier works, so the section partials count
    // only the works of this period.
    double startTotal = 0;
    // Partials are printed only when both sections have lines and the report is not type 30.
    bool sectionsActive = false;

    QString Currency() const { return ctx.CurrencyLabel; }

    // Builds "(label1 currency amount - label2 percent%)". The options choose which halves appear,
    // and the dash appears only when both do. The percentage is x as a share of WorksBodiesTotal,
    // and 0 when that total is 0. For example, x of 2500 against a total of 10000 gives
    // Percent(25) followed by "%".
    QString LumpSumNote(const QString& label1, const QString& label2, bool withAmount, double x) const
    {
        QString text = QStringLiteral("(");
        if (withAmount && O().ShowLumpSumAmounts) {
            if (!label1.trimmed().isEmpty())
                text += label1 + QLatin1Char(' ');
            text += Currency() + QLatin1Char(' ') + Amount(x, false);
            if (O().ShowLumpSumPercents)
                text += QStringLiteral(" - ");
        }
        if (O().ShowLumpSumPercents) {
            if (!label2.trimmed().isEmpty())
                text += label2 + QLatin1Char(' ');
            text += Percent(src.WorksBodiesTotal == 0 ? 0 : x * 100 / src.WorksBodiesTotal, false) + QLatin1Char('%');
        }
        return text + QLatin1Char(')');
    }

    // With sections on, the lines are sorted again with key 8 and without renumbering, which
    // replaces the order Opening gave them. Each section state starts at 0 only when lines of that
    // kind exist. The partials are reset on every call, even when sections are off.
    void SetUpSections()
    {
        measuredPartial = lumpPartial = startTotal = 0;
        if (!O().LumpSumSections || !src.Lines)
            return;
        SortBookLines(*src.Lines, 8, S().Ascending, false);
        measuredState = HasMeasuredLines(src.Lines->Head) ? 0 : 2;
        lumpState = HasLumpSumLines(src.Lines->Head) ? 0 : 2;
        sectionsActive = measuredState == 0 && lumpState == 0 && t != 30;
    }
    // The cell of a section partial: 5 for type 31, 6 for type 34, and 7 otherwise. The first two
    // match the amount cells of the SAL's article totals and of the register summary's subtotals.
    int PartialCell() const { return t == 31 ? 5 : t == 34 ? 6 : 7; }
    // The partial is the running total less startTotal and less the other section's partial. For
    // example, with startTotal 0, the measured section closing at a RunningTotal of 1000 gives
    // 1000. A later lump-sum close at 1600 gives 1600 - 0 - 1000 = 600. The state becomes 2 even
    // when no column shows the row, so each partial is handled once.
    void SectionPartial(bool lump)
    {
        int& state = lump ? lumpState : measuredState;
        if (state != 1 || !sectionsActive)
            return;
        double& partial = lump ? lumpPartial : measuredPartial;
        partial = e.RunningTotal - startTotal - (lump ? measuredPartial : lumpPartial);
        if (S().ColumnShown[size_t(O().AmountColumn)] || S().ColumnShown[8]) {
            e.SetTextColour(S().HighlightColour);
            Cells cells;
            cells[size_t(PartialCell())] = Amount(partial, false);
            // Without the percentages the note would be empty parentheses: the label names the section.
            QString label = QStringLiteral("Parziale Lavori a MISURA ") + Currency();
            if (lump)
                label = O().ShowLumpSumPercents
                            ? LumpSumNote(QString(), QStringLiteral("Parziale Lavori a CORPO"), false, partial)
                            : QStringLiteral("Parziale Lavori a CORPO ") + Currency();
            e.AddParagraphRows(label, false, Adx, cells);
            e.SetTextColour(S().DefaultFont.Colr);
            e.AddEmptyRow();
        }
        state = 2;
    }
    // Before a section's heading, the partial of the other section is printed, if that section is
    // open. The lump-sum section starts a new page only when the setting asks for it and the
    // measured heading is not still pending.
    void SectionSwitch(const MeasurementLine& line)
    {
        if (!O().LumpSumSections)
            return;
        if (!line.LumpSum && measuredState == 0) {
            SectionPartial(true);
            AddSectionHeadingRows(e, S(), QStringLiteral("LAVORI A MISURA"), QString(), measuredState);
        } else if (line.LumpSum && lumpState == 0) {
            SectionPartial(false);
            if (S().LumpSumOnNewPage && measuredState > 0)
                e.StartNewPage();
            AddSectionHeadingRows(e, S(), QStringLiteral("LAVORI A CORPO"),
                                  O().ShowLumpSumAmounts ? LumpSumNote(QStringLiteral("Totale importo"), QString(),
                                                                       true, src.WorksBodiesTotal)
                                                         : QString(),
                                  lumpState);
        }
    }
    // Only one section can still be open at the end, and its partial is printed here. The lump-sum
    // section is checked first.
    void CloseSections()
    {
        if (lumpState == 1)
            SectionPartial(true);
        else if (measuredState == 1)
            SectionPartial(false);
    }

    // Levels 0 to 2 give that level alone. Any other level joins all three with '/', for example
    // "3/12/4" as codes. Names come out empty when the source has no CategoryName callback.
    QString CategoryPart(int level, uint32_t code, bool names) const
    {
        auto one = [&](int l) {
            const int key = CategoryLevelOf(l, int(code));
            if (!names)
                return QString::number(key);
            return src.CategoryName ? src.CategoryName(l, key) : QString();
        };
        if (level >= 0 && level <= 2)
            return one(level);
        return one(0) + QLatin1Char('/') + one(1) + QLatin1Char('/') + one(2);
    }

    // Clears the block's accumulators for a new article. The unit and the lump-sum flag are set by
    // ArticleHeading instead.
    void ResetBlock()
    {
        currentUnitPrice = positiveQuantity = negativeQuantity = 0;
        lastBookNumber = lastBookPage = 0;
        printedLines = false;
    }

    // Looks up the article of the line, then chooses a heading. When the lookup returns no number
    // and no code, the heading is the line comment, and only in summary-only mode. Otherwise the
    // code prints on a row of its own with the category, or in the code column. The description
    // rows follow, and then the lump-sum note. The number and date appear only on the first row
    // printed.
    void ArticleHeading(const QString& numberText, const MeasurementLine& line, const QString& dateText)
    {
        const BillArticleInfo article =
            src.LookUp ? src.LookUp(line.ItemNumber, line.ItemCode, S().DescriptionReduced) : BillArticleInfo{};
        // The unit is cut to 15 characters, because it follows "Sommano" in the totals rows.
        currentUnit = article.Unit.left(15);
        blockLumpSum = line.LumpSum != 0;
        QString number = numberText, date = dateText;
        if (article.ItemNumber >= NoValue && article.ItemCode.trimmed().isEmpty()) {
            QString text = O().SummaryOnly ? GetLineComment(line) : QString();
            // WrapPrintText consumes the text row by row, and the do-loop runs at least once, so
            // an empty comment still gives one heading row with the number and date.
            do {
                Tallinea a = Agf;
                const QString row = e.WrapPrintText(text, true, 3, a);
                e.AddHeadingRow({number, QString(), date}, row, a);
            } while (!text.isEmpty());
            return;
        }
        const int mode = src.CodePrintMode;
        QString code;
        if (O().ArticleCodeInHeading) {
            QString category;
            if (O().ShowCategoryCodes || O().ShowCategoryNames) {
                category = QStringLiteral("   Cat. ");
                if (O().ShowCategoryCodes)
                    category += CategoryPart(S().PrintCategoryLevel, line.CategoryCode, false) + QLatin1Char(' ');
                if (O().ShowCategoryNames)
                    category += CategoryPart(S().PrintCategoryLevel, line.CategoryCode, true);
            }
            e.AddHeadingRow({number, QString(), date},
                            ArticleCodeText(article.ItemNumber, article.ItemCode, mode) + category, Asx);
            number.clear();
            date.clear();
        } else {
            // Code mode 1 puts the item code in the code column; any other mode puts the heading
            // number text there.
            code = mode == 1 ? article.ItemCode : HeadingNumberText(article.ItemNumber);
        }
        ReportDescription d(article.Pieces, S().DescriptionLineLimit, S().DescriptionMaxLines);
        bool first = true;
        e.SelectDescriptionFont(true);
        // ReportDescription limits the description to DescriptionLineLimit and
        // DescriptionMaxLines. Refill gives the next piece, and a blank piece ends the description
        // early.
        while (d.Left()) {
            d.Refill();
            if (d.text.trimmed().isEmpty())
                break;
            Tallinea a = Agf;
            const QString text = e.WrapPrintText(d.text, true, 3, a);
            e.AddHeadingRow({number, code, date}, text, a);
            number.clear();
            date.clear();
            // In code mode 2, with the code not in the heading, the second description row carries
            // the item code under the number on the first row. Later rows have no code.
            code = (first && mode == 2 && !O().ArticleCodeInHeading) ? article.ItemCode : QString();
            first = false;
        }
        e.SelectDescriptionFont(false);
        if (line.LumpSum && (O().ShowLumpSumAmounts || O().ShowLumpSumPercents)) {
            e.SetTextColour(S().HighlightColour);
            QString note =
                LumpSumNote(QStringLiteral("Importo categoria"), QStringLiteral("Aliquota"), true,
                            src.WorksBodyAmount ? src.WorksBodyAmount(WorksBodyOf(int(line.CategoryCode))) : 0);
            do {
                Tallinea a = Agf;
                const QString row = e.WrapPrintText(note, true, 3, a);
                e.AddHeadingRow({}, row, a);
            } while (!note.isEmpty());
            e.SetTextColour(S().DefaultFont.Colr);
        }
    }

    // The quantity is rounded in place to the quantity format, so later sums and rows use the
    // rounded value. The block price is the highest price met, and a rise after a nonzero price is
    // reported by name. Quantities are split by sign for the signed-sum rows. A safety share is
    // added when safety is kept apart: quantity 10, price 20 and 3% add 6 to SafetyTotal.
    void Accumulate(MeasurementLine& line)
    {
        line.Quantity = RoundByFormatCode(ctx.QuantityCode, line.Quantity);
        if (line.UnitPrice > currentUnitPrice) {
            if (currentUnitPrice != 0)
                ReportError(QStringLiteral("\"") + GetLineComment(line).trimmed() + QLatin1Char('/') +
                            line.ItemCode.trimmed() + QStringLiteral("\" ha il prezzo errato"));
            currentUnitPrice = line.UnitPrice;
        }
        (line.Quantity >= 0 ? positiveQuantity : negativeQuantity) += line.Quantity;
        lastBookNumber = line.BookNumber;
        lastBookPage = line.BookPage;
        if (src.SafetyApart && line.SafetyPercent != 0)
            e.SafetyTotal += line.Quantity * currentUnitPrice * line.SafetyPercent / 100;
    }

    // Every line is accumulated, but rows are added only when the report is not summary-only. A
    // quantity below -0.00005 prints in the negative colour, and the previous colour is restored
    // afterwards.
    void MeasurementRows(MeasurementLine& line)
    {
        Accumulate(line);
        currentLabourPercent = line.LabourPercent;
        if (O().SummaryOnly)
            return;
        printedLines = true;
        const qint32 colour = e.TextColour();
        if (line.Quantity < -0.00005)
            e.SetTextColour(S().NegativeColour);
        const auto& ro = S().ReportOptions;
        // Report option 2 prints the line comment, and option 1 appends the line's formula rows to
        // it.
        QString text = ro[2] ? GetLineComment(line) : QString();
        if (ro[1])
            AppendLineFormulaRows(e, line, text);
        Cells cells;
        const QString q = Quantity(line.Quantity);
        // The cells depend on the type. Type 31 shows the quantity only. Type 33 shows book
        // number, page and quantity. Type 34 shows register row, quantity, price and amount. Any
        // other type shows the measured dimensions, the quantity and, with option 8, the figure
        // number.
        switch (t) {
        case 31:
            cells[3] = q;
            break;
        case 33:
            cells[3] = Integer(line.BookNumber);
            cells[4] = Integer(line.BookPage);
            cells[5] = q;
            break;
        case 34:
            cells[3] = Integer(line.RegisterRow);
            cells[4] = q;
            cells[5] = Price(currentUnitPrice);
            cells[6] = Amount(currentUnitPrice * line.Quantity);
            break;
        default:
            cells[3] = Quantity(line.Parts);
            cells[4] = Quantity(line.Length);
            cells[5] = Quantity(line.Width);
            cells[6] = Quantity(line.HeightWeight);
            cells[7] = q;
            if (ro[8])
                cells[8] = Integer(line.FigureNumber);
            break;
        }
        e.AddParagraphRows(text, false, Adx, cells);
        e.SetTextColour(colour);
    }

    // Skipped when the formatted percentage comes out blank. The labour cost is added to
    // LabourTotal unrounded and printed rounded. For example, 12.5% of 800 adds 100.
    void LabourRow(double amount)
    {
        const QString percent = Percent(currentLabourPercent);
        if (percent.trimmed().isEmpty())
            return;
        const double labour = currentLabourPercent * amount / 100;
        e.LabourTotal += labour;
        e.AddParagraphRows(QStringLiteral("Manodopera: incidenza ") + percent + QStringLiteral("% costo ") +
                               Amount(RoundAmount(labour)),
                           false, Asx);
    }
    // Only lump-sum blocks, and only when ShowLumpSumPartials is on.
    void PartialRow(double amount)
    {
        if (!O().ShowLumpSumPartials || !blockLumpSum)
            return;
        e.SetTextColour(S().HighlightColour);
        e.AddTextRow(LumpSumNote(QStringLiteral("Parziale"), QStringLiteral("Incidenza"), true, amount), Adx);
        e.SetTextColour(S().DefaultFont.Colr);
    }
    // The positive and negative sums are printed only when option 6 is on and the block has
    // negative quantities. They go in the cell the "Sommano" quantity uses.
    void SignedSumRows(int cell)
    {
        if (S().ReportOptions[6] && negativeQuantity != 0)
            AddSignedSumRows(e, S(), cell, positiveQuantity, negativeQuantity, ctx.QuantityCode, currentUnit);
    }
    struct BlockFigures
    {
        double price, quantity, amount;
    };
    // The member unit price is rounded in place, then the net quantity, and the amount is rounded
    // from those two rounded figures. For example, a net quantity of 2.3456 with two decimals
    // becomes 2.35, and at price 10 the amount is 23.50.
    BlockFigures Figures()
    {
        currentUnitPrice = RoundByFormatCode(ctx.UnitPriceCode, currentUnitPrice);
        const double q = RoundByFormatCode(ctx.QuantityCode, positiveQuantity + negativeQuantity);
        return {currentUnitPrice, q, RoundAmount(q * currentUnitPrice)};
    }

    // The rows print only when the report's quantity column is shown, but the block amount is
    // always added to RunningTotal and a rule is always marked below. The labour option differs by
    // type: 8 for 31, 9 for 33, and 7 otherwise.
    void ArticleTotals()
    {
        const BlockFigures f = Figures();
        const auto& cs = S().ColumnShown;
        const auto& ro = S().ReportOptions;
        if (t == 31) {
            if (cs[3]) {
                e.MarkRuleAbove();
                SignedSumRows(3);
                Cells c;
                c[3] = Quantity(f.quantity);
                c[4] = Price(f.price);
                c[5] = Amount(f.amount);
                e.AddTextRow(QStringLiteral("Sommano ") + currentUnit, Adx, c);
                PartialRow(f.amount);
                if (ro[8])
                    LabourRow(f.amount);
            }
        } else if (t == 33) {
            if (cs[5]) {
                e.MarkRuleAbove();
                SignedSumRows(5);
                Cells c;
                if (O().SummaryOnly) {
                    c[3] = Integer(lastBookNumber);
                    c[4] = Integer(lastBookPage);
                }
                c[5] = Quantity(f.quantity);
                c[6] = Price(f.price);
                c[7] = Amount(f.amount);
                e.AddTextRow(QStringLiteral("Sommano ") + currentUnit, Adx, c);
                PartialRow(f.amount);
                if (ro[9])
                    LabourRow(f.amount);
            }
        } else if (cs[7]) {
            e.MarkRuleAbove();
            SignedSumRows(7);
            // Option 8 hides the price. Then the amount cell stays empty and "Sommano" prints
            // alone. Otherwise the price and "Sommano" share one spread row, with the amount in
            // cell 8.
            const QString price = ro[8] ? QString() : Price(f.price);
            Cells c;
            c[7] = Quantity(f.quantity);
            if (!price.trimmed().isEmpty()) {
                c[8] = Amount(f.amount);
                QString currency = Currency();
                currency.remove(QLatin1Char(' '));
                e.AdvanceRow();
                e.AppendLmisRow(c,
                                e.SpreadText(QStringLiteral("Prezzo ") + currency + QLatin1Char(' ') + price,
                                             QStringLiteral("Sommano ") + currentUnit),
                                Asx, RowOrdinary);
            } else {
                e.AddTextRow(QStringLiteral("Sommano ") + currentUnit, Adx, c);
            }
            PartialRow(f.amount);
            if (ro[7])
                LabourRow(f.amount);
        }
        e.RunningTotal += f.amount;
        e.MarkRuleBelow();
    }
};

// Prints the book, type 30, and the register, type 33, and any type the dispatcher does not name.
struct BookBuilder : MeasuredBuilder
{
    using MeasuredBuilder::MeasuredBuilder;

    // For the register: the first SAL shows the advance payment when cell 8 is shown. A later SAL
    // adds up the rounded amounts of lines up to the previous SAL's date, and the advance plus
    // certificates 1 to n - 2. The previous certificate gets a row of its own. For example, with n
    // 3, advance 1000 and certificates of 5000 and 4000, paid reaches 6000 before the row and
    // 10000 after it.
    void RegisterOpening()
    {
        const auto& cs = S().ColumnShown;
        const TWorksContractData* contract = src.Contract;
        const double advance = contract ? contract->AdvancePayment : 0;
        // The earlier works and payments are carried from the page of the row that shows them.
        double earlier = 0, paid = advance;
        bool added = false;
        if (cs[8] && n == 1 && advance != 0) {
            Cells c;
            c[8] = Amount(RoundAmount(advance));
            e.AddTextRow(QStringLiteral("Anticipazione contrattuale"), Asx, c);
            added = true;
        }
        if ((cs[7] || cs[8]) && n > 1) {
            const int lower = LowerKey();
            for (const MeasurementLine* line = src.Lines ? src.Lines->Head : nullptr; line; line = line->Next) {
                const int key = MeasureKey(*line);
                if (key > 0 && key <= lower)
                    earlier += RoundAmount(line->Quantity * line->UnitPrice);
            }
            // startTotal includes the earlier works, so the section partials leave them out.
            startTotal = e.RunningTotal + earlier;
            for (int i = 1; i <= n - 2; ++i)
                paid += Sal(i).TOTCPG;
            // With option 8 the earlier figures show as one "Totale Precedente" row and enter the
            // totals at once. They are then zeroed, so the additions after the loop are not
            // counted twice.
            if (S().ReportOptions[8]) {
                Cells c;
                c[7] = Amount(e.RunningTotal + earlier);
                c[8] = Amount(e.PreviousTotal + paid);
                e.AddTextRow(QStringLiteral("Totale Precedente"), Asx, c);
                e.RunningTotal += earlier;
                e.PreviousTotal += paid;
                earlier = paid = 0;
            }
            const TRecSAL& previous = Sal(n - 1);
            Cells c;
            c[8] = Amount(previous.TOTCPG, false);
            e.AddParagraphRows(QStringLiteral("Emesso certificato di pagamento N. ") + QString::number(n - 1) +
                                   QStringLiteral(" il ") + FormatDate(previous.EGG, previous.EMM, previous.EAA) +
                                   QStringLiteral(" per ") + Currency(),
                               false, Asx, c);
            paid += previous.TOTCPG;
            added = true;
        }
        e.RunningTotal += earlier;
        e.PreviousTotal += paid;
        if (added)
            e.AddEmptyRow();
    }

    // A line prints when its order number is in range and its key is in (lower, upper]. A new
    // block starts at the first line, and whenever the article number, code or price differs from
    // the block's first line. The previous block's totals come before the section switch, so a
    // section partial includes that block.
    void Build()
    {
        Opening();
        SetUpSections();
        const int lower = LowerKey(), upper = UpperKey();
        if (t == 33)
            RegisterOpening();
        const bool definitiveBook = src.DefinitivePrint && t == 30;
        const bool definitiveRegister = src.DefinitivePrint && t == 33;
        bool open = false;
        int number = 0;
        QString code;
        double price = 0;
        for (MeasurementLine* line = src.Lines ? src.Lines->Head : nullptr; line; line = line->Next) {
            const int key = MeasureKey(*line);
            if (!InRange(line->OrderNumber) || !(key > lower && key <= upper))
                continue;
            const bool newBlock =
                !open || line->ItemNumber != number || line->ItemCode != code || !SamePrice(line->UnitPrice, price);
            if (newBlock && open)
                ArticleTotals();
            SectionSwitch(*line);
            if (newBlock) {
                const auto& date = t == 33 ? line->RegisterDate : line->MeasureDate;
                // The register dates its headings with the register date, and the book uses the
                // measurement date.
                ArticleHeading(Integer(line->OrderNumber), *line, FormatDate(date[0], date[1], date[2]));
                ResetBlock();
                open = true;
                number = line->ItemNumber;
                code = line->ItemCode;
                price = line->UnitPrice;
            }
            // The row count before the line lets the loop below look only at the rows this line
            // added.
            const size_t before = e.LmisRows().size();
            MeasurementRows(*line);
            if (definitiveBook) {
                // The page of the line's first row that is neither brought nor carried forward
                // becomes the book page. The current page is kept when the line added no such row.
                // For example, with FirstPageNumber 11, page 3 gives book page 13.
                int page = e.CurrentPage();
                for (size_t i = before; i < e.LmisRows().size(); ++i)
                    if (e.LmisRows()[i].Tipo != RowBroughtForward && e.LmisRows()[i].Tipo != RowCarriedForward) {
                        page = e.LmisRows()[i].Npag;
                        break;
                    }
                DefinitiveLineMark mark;
                mark.Line = line;
                mark.Book = true;
                mark.BookPage = S().FirstPageNumber + page - 1;
                mark.BookNumber = Sal(n).NumLibr;
                src.DefinitiveMarks.push_back(mark);
            } else if (definitiveRegister) {
                DefinitiveLineMark mark;
                mark.Line = line;
                mark.RegisterRow = line->OrderNumber;
                src.DefinitiveMarks.push_back(mark);
            }
        }
        if (open)
            ArticleTotals();
        CloseSections();
        Closing([&] { e.AddCarriedForwardRow(true); });
    }
};

// Prints the SAL, type 31. It groups lines by article and price across the whole period, whatever
// their order.
struct SalBuilder : MeasuredBuilder
{
    using MeasuredBuilder::MeasuredBuilder;

    // Without a contract, a local default stands in for it. The auction variation percentage is
    // rounded in place into the contract, and it applies to the works net of safety. For example,
    // works of 100000, safety of 5000 and -10% give a variation of -9500 and a net of 90500. The
    // safety total counts only when safety is kept apart.
    void ClosingBlock()
    {
        TWorksContractData fallback;
        TWorksContractData& contract = src.Contract ? *src.Contract : fallback;
        const QString cur = Currency();
        auto row = [&](const QString& text, int cell, double amount, bool blank = true) {
            Cells c;
            if (cell >= 0)
                c[size_t(cell)] = Amount(amount, blank);
            e.AddParagraphRows(text, false, Adx, c);
        };
        e.AddEmptyRow();
        contract.AuctionVariationPercent = RoundByFormatCode(ctx.PercentCode, contract.AuctionVariationPercent);
        const double percent = contract.AuctionVariationPercent;
        if (!src.SafetyApart)
            e.SafetyTotal = 0;
        const double variation = RoundAmount((e.RunningTotal - e.SafetyTotal) * percent / 100);
        const QString variationLabel =
            QStringLiteral("Variazione d'Asta ") + Percent(percent, false) + QLatin1Char('%');
        if (e.SafetyTotal != 0) {
            row(QStringLiteral("Sommano i Lavori (al netto della sicurezza) ") + cur, 5,
                e.RunningTotal - e.SafetyTotal);
            row(variationLabel, 5, variation);
            e.MarkRuleAbove();
            row(cur, 5, variation + e.RunningTotal - e.SafetyTotal);
            e.AddEmptyRow();
            row(QStringLiteral("a cui si sommano per la sicurezza ") + cur, 5, e.SafetyTotal);
        } else {
            row(QStringLiteral("Sommano i Lavori  ") + cur, 5, e.RunningTotal);
            if (S().LireTotal) {
                e.AddEmptyRow();
                e.SetTextColour(S().HighlightColour);
                e.AddParagraphRows(QStringLiteral("Totale in Lire ") +
                                       FormatNumber(ctx.LireTotalCode, true, e.RunningTotal * ctx.LirePerEuro),
                                   false, Adx);
                e.SetTextColour(S().DefaultFont.Colr);
            }
            row(variationLabel, 5, variation);
        }
        e.MarkRuleAbove();
        const double net = e.RunningTotal + variation;
        row(QStringLiteral("IMPORTO NETTO S.A.L.  ") + cur, 5, net);
        e.AddEmptyRow();
        // On a final SAL, the advance and every earlier certificate are rounded in place, listed
        // and deducted. The firm's remaining credit is the net less all of them.
        if (ctx.FinalSal) {
            double paid = 0;
            if (contract.AdvancePayment != 0) {
                contract.AdvancePayment = RoundAmount(contract.AdvancePayment);
                row(QStringLiteral("Anticipo Contrattuale"), 4, contract.AdvancePayment);
                paid += contract.AdvancePayment;
            }
            for (int i = 1; i <= n - 1; ++i) {
                TRecSAL& sal = Sal(i);
                sal.TOTCPG = RoundAmount(sal.TOTCPG);
                row(QStringLiteral("Emesso certificato di pagamento N.  ") + QString::number(i) +
                        QStringLiteral("  in data ") + FormatDate(sal.EGG, sal.EMM, sal.EAA) + QStringLiteral("  di ") +
                        cur,
                    4, sal.TOTCPG);
                paid += sal.TOTCPG;
            }
            e.MarkRuleAbove();
            Cells c;
            c[4] = c[5] = Amount(paid);
            e.AddParagraphRows(QStringLiteral("A detrarre gli acconti corrisposti"), false, Adx, c);
            e.MarkRuleAbove();
            row(QStringLiteral("Residuo credito dell'Impresa  ") + cur, 5, net - paid);
        }
        e.AppendLmisRow({}, QString(), Asx, RowCarriedForward);
    }

    void Build()
    {
        Opening();
        SetUpSections();
        // Without PrintAllSalItems and after the first SAL, only this period's lines print.
        // Otherwise every line with a positive key up to this SAL's date prints.
        const int lower = (src.PrintAllSalItems || n <= 1) ? 0 : LowerKey();
        const int upper = UpperKey();
        // Groups: one article, code and price each, in the order of their first line.
        std::vector<std::vector<MeasurementLine*>> groups;
        std::map<std::pair<int, QString>, std::vector<size_t>> index;
        for (MeasurementLine* line = src.Lines ? src.Lines->Head : nullptr; line; line = line->Next) {
            const int key = MeasureKey(*line);
            if (!(key > lower && key <= upper))
                continue;
            if (line->ItemNumber == 0 && line->ItemCode.trimmed().isEmpty()) {
                groups.push_back({line});
                continue;
            }
            auto& candidates = index[{line->ItemNumber, line->ItemCode}];
            bool placed = false;
            for (const size_t g : candidates)
                if (SamePrice(groups[g].front()->UnitPrice, line->UnitPrice)) {
                    groups[g].push_back(line);
                    placed = true;
                    break;
                }
            if (!placed) {
                candidates.push_back(groups.size());
                groups.push_back({line});
            }
        }
        int printed = 0;
        for (const auto& group : groups) {
            bool headed = false;
            for (MeasurementLine* line : group) {
                // The order-number range is checked while printing, so a group with no line in
                // range gets no heading, and its number is not used.
                if (!InRange(line->OrderNumber))
                    continue;
                SectionSwitch(*line);
                if (!headed) {
                    ArticleHeading(QString::number(++printed), *line, QString());
                    ResetBlock();
                    headed = true;
                }
                MeasurementRows(*line);
            }
            if (headed)
                ArticleTotals();
        }
        CloseSections();
        Closing([&] { ClosingBlock(); });
    }
};

// Prints the register summary, type 34. For each article it shows the lines SAL by SAL, with a
// subtotal after each period.
struct RegisterSummaryBuilder : MeasuredBuilder
{
    using MeasuredBuilder::MeasuredBuilder;

    // After an intermediate period, a subtotal needs lines printed since the last one. The figures
    // are not reset between periods, so each subtotal is cumulative. For example, 4 in SAL 1 and 6
    // in SAL 2 with n 2 show 4, then 10, and only the final 10 times the price enters
    // RunningTotal.
    void PeriodSubtotal(int i, bool last)
    {
        if (!last && !printedLines)
            return;
        printedLines = false;
        const BlockFigures f = Figures();
        if (S().ColumnShown[5] && (last || S().ReportOptions[7])) {
            e.MarkRuleAbove();
            Cells c;
            c[4] = Quantity(f.quantity);
            c[6] = Amount(f.amount);
            e.AddTextRow(QStringLiteral("Totale al S.A.L. ") + QString::number(i) + QStringLiteral("  ") + currentUnit,
                         Adx, c);
            PartialRow(f.amount);
            if (S().ReportOptions[8])
                LabourRow(f.amount);
        }
        if (last) {
            e.MarkRuleBelow();
            e.RunningTotal += f.amount;
        }
    }

    // The selected lines from `from` onward with the same period and register row merge into one
    // row, and each is deselected so the outer loop skips it. A line without an article takes no
    // other lines with it. The price shown is the block's highest, from Accumulate.
    void SummaryRow(std::vector<MeasurementLine*>& members, size_t from)
    {
        MeasurementLine* first = members[from];
        double sum = 0;
        for (size_t k = from; k < members.size(); ++k) {
            MeasurementLine* line = members[k];
            if (!line->Selected || line->SalNumber != first->SalNumber || line->RegisterRow != first->RegisterRow)
                continue;
            if (k != from && WithoutArticle(*first))
                break;
            Accumulate(*line);
            currentLabourPercent = line->LabourPercent;
            sum += line->Quantity;
            line->Selected = 0;
        }
        printedLines = true;
        const qint32 colour = e.TextColour();
        if (sum < 0)
            e.SetTextColour(S().NegativeColour);
        Cells c;
        c[3] = Integer(first->RegisterRow);
        c[4] = Quantity(sum);
        c[5] = Price(currentUnitPrice);
        c[6] = Amount(sum * currentUnitPrice);
        e.AddTextRow(QString(), Adx, c);
        e.SetTextColour(colour);
    }

    void Build()
    {
        Opening();
        SetUpSections();
        const int upper = UpperKey();
        // Each SAL's date key is read once, because every selected line is compared against up to
        // 49 of them.
        std::array<int, SalCount + 1> salKeys{};
        for (int i = 1; i <= SalCount; ++i)
            salKeys[size_t(i)] = SalKey(i);
        std::vector<std::vector<MeasurementLine*>> groups;
        std::map<std::pair<int, QString>, size_t> index;
        for (MeasurementLine* line = src.Lines ? src.Lines->Head : nullptr; line; line = line->Next) {
            const int key = MeasureKey(*line);
            // Only lines with a key in (0, upper] are selected. A line goes to the first SAL from
            // 1 to 49 whose key is not below its own, and to 50 when none is. For example, a line
            // dated after SAL 1 and no later than SAL 2 gets 2.
            line->Selected = key > 0 && key <= upper ? 1 : 0;
            line->SalNumber = 0;
            if (!line->Selected)
                continue;
            line->SalNumber = 50;
            for (int i = 1; i <= 49; ++i)
                if (salKeys[size_t(i)] >= key) {
                    line->SalNumber = i;
                    break;
                }
            if (WithoutArticle(*line)) {
                groups.push_back({line});
                continue;
            }
            // Unlike the SAL, the groups here are by article number and code only. Lines at
            // different prices share a block, and Accumulate reports a price rise.
            const auto found = index.find({line->ItemNumber, line->ItemCode});
            if (found == index.end()) {
                index[{line->ItemNumber, line->ItemCode}] = groups.size();
                groups.push_back({line});
            } else {
                groups[found->second].push_back(line);
            }
        }
        int printed = 0;
        for (auto& group : groups) {
            // Members ordered by period, keeping their order within each.
            std::stable_sort(group.begin(), group.end(), [](const MeasurementLine* a, const MeasurementLine* b) {
                return a->SalNumber < b->SalNumber;
            });
            bool headed = false;
            size_t k = 0;
            for (int i = 1; i <= n; ++i) {
                // Each period takes the lines up to its number. Lines of another period or out of
                // the order range are deselected instead of printed.
                for (; k < group.size() && group[k]->SalNumber <= i; ++k) {
                    MeasurementLine* line = group[k];
                    if (!line->Selected)
                        continue;
                    if (line->SalNumber != i || !InRange(line->OrderNumber)) {
                        line->Selected = 0;
                        continue;
                    }
                    SectionSwitch(*line);
                    if (!headed) {
                        ArticleHeading(QString::number(++printed), *line, QString());
                        ResetBlock();
                        headed = true;
                    }
                    if (O().SummaryOnly) {
                        SummaryRow(group, k);
                    } else {
                        MeasurementRows(*line);
                        line->Selected = 0;
                    }
                }
                if (headed)
                    PeriodSubtotal(i, i == n);
            }
            // Every member is deselected, so no Selected flag is left set after the print.
            for (MeasurementLine* line : group)
                line->Selected = 0;
        }
        CloseSections();
        Closing([&] { e.AddCarriedForwardRow(true); });
    }
};

// Prints a category summary. Types 36, 37 and 38 map to levels 0, 1 and 2. It starts the layout
// itself and does not call Opening, so the book lines are not sorted.
struct CategorySummaryBuilder : Builder
{
    using Builder::Builder;

    using Node = SummaryNode;

    void Build()
    {
        const int level = t - 36;
        auto name = [&](int key) { return src.CategoryName ? src.CategoryName(level, key) : QString(); };
        double total = 0;
        const std::vector<Node> nodes = CategorySummaryNodes(
            src.Lines ? src.Lines->Head : nullptr, level, S(), [this](double x) { return RoundAmount(x); }, name,
            total);
        // The total is stored on the engine before the layout starts, and the same total is passed
        // to every node's cells.
        e.CategoryTotal = total;
        e.NoCarryRows = false;
        e.StartAccountingLayout(canvas);
        AddNotes(1);
        e.AddEmptyRow();
        for (const Node& node : nodes) {
            e.AddHeadedParagraphRows(name(node.Key), CategorySummaryCells(node, total, e.Settings().ColumnShown,
                                                                          ctx.PercentCode, ctx.AmountCode));
            e.RunningTotal += node.Amount;
            e.AddEmptyRow();
        }
        Closing([&] { e.AddCarriedForwardRow(true); });
    }
};

// Binds the book and its diameter table from source.RebarBook, which must be set.
// BuildRebarBookReport ensures that.
struct RebarBuilder : Builder
{
    RebarBuilder(AccountingReportEngine& engine, Canvas& c, AccountingReportSource& source)
        : Builder(engine, c, source), book(*source.RebarBook), table(book.DiameterTable)
    {
    }

    RebarBookDocument& book;       // the book printed
    RebarDiameterTableRows& table; // its diameters

    QString Length(double x, bool blank = true) const { return FormatNumber(ctx.RebarLengthCode, blank, x); }
    QString Number(double x, bool blank = true) const { return FormatNumber(ctx.RebarNumberCode, blank, x); }
    QString Weight(double x, bool blank = true) const { return FormatNumber(ctx.RebarWeightCode, blank, x); }

    // The table rows whose summed length is nonzero. Set s covers the positions from s times
    // PrintDiameterColumns onward.
    std::vector<int> printRows; // rows of the diameter table printed, in table order
    int set = 0;                // the set of seven diameters being printed

    // The line's column in the set printed, or -1.
    int PrintColumn(int diameter) const
    {
        const size_t first = size_t(set) * PrintDiameterColumns;
        for (size_t j = first; j < printRows.size() && j < first + PrintDiameterColumns; ++j)
            if (table[size_t(printRows[j])].Diameter == diameter)
                return int(j - first);
        return -1;
    }

    bool InSomeSet(int diameter) const
    {
        for (int row : printRows)
            if (table[size_t(row)].Diameter == diameter)
                return true;
        return false;
    }

    // Lines are checked against the number range when it is on, and against the diameter range
    // when DescriptionReduced is set. Each valid line adds its length to its diameter, the
    // diameters with length are listed, and the first set is copied into PrintTable from index 1.
    // The engine learns every printed diameter and from them gives the number of sets.
    void Build()
    {
        const auto& s = S();
        if (s.SortOrder >= 1 && s.SortOrder <= 5)
            SortRebarLines(book.Lines, s.SortOrder, s.Ascending, s.Renumber);
        ClearRebarLengths(book);
        ClearPrintDiameters(book, true);
        e.RebarWeightTotal = 0;
        for (RLfer* line = book.Lines.Head; line; line = line->Psucc) {
            line->Valido =
                !(s.NumberRangeOn && !InRange(line->NumProg)) &&
                !(s.DescriptionReduced && (line->Diametro < s.DiameterFrom || line->Diametro > s.DiameterTo));
            if (!line->Valido)
                continue;
            ComputeRebarProduct(book, *line);
            AddRebarLength(book, line->Diametro, line->Quant);
        }
        for (int row = 1; row <= RebarDiameterRows; ++row)
            if (table[size_t(row)].Length != 0)
                printRows.push_back(row);
        std::vector<int> diameters;
        for (size_t j = 0; j < printRows.size(); ++j) {
            const TRebarDiameterRow& row = table[size_t(printRows[j])];
            diameters.push_back(row.Diameter);
            if (j < PrintDiameterColumns)
                book.PrintTable[j + 1] = row;
        }
        e.SetPrintDiameters(diameters);
        Opening();
        // More diameters than columns: each further seven print their own lines on a
        // continuation of the table, with the headings those lines stand under, so that every
        // bar is printed once and the total weight is that of every row.
        const int sets = e.DiameterSetCount();
        double setWeight = 0;
        for (set = 0; set < sets; ++set) {
            if (set > 0)
                e.StartDiameterSet(set);
            const double before = e.RebarWeightTotal;
            std::vector<const RLfer*> headings;
            bool barsSinceHeading = false;
            for (RLfer* line = book.Lines.Head; line; line = line->Psucc) {
                if (!line->Valido)
                    continue;
                const int column = PrintColumn(line->Diametro);
                // Set 0 prints its own bars and every line whose diameter has no length. A later
                // set prints its bars, each preceded by the pending heading lines. A run of
                // heading lines is dropped once bars of another set follow it. For example, lines
                // H, a in set 0 and b in set 1 print H, a in set 0 and H, b in set 1.
                if (set == 0 ? column >= 0 || !InSomeSet(line->Diametro) : column >= 0) {
                    for (const RLfer* heading : headings)
                        RebarRow(*heading, -1);
                    headings.clear();
                    RebarRow(*line, column);
                    barsSinceHeading = true;
                } else if (set > 0 && !InSomeSet(line->Diametro)) {
                    if (barsSinceHeading)
                        headings.clear();
                    barsSinceHeading = false;
                    headings.push_back(line);
                } else {
                    barsSinceHeading = true;
                }
            }
            // The weight this set added. Every set but the last gets its totals here, and the last
            // gets them in Closing.
            setWeight = e.RebarWeightTotal - before;
            if (set + 1 < sets)
                Totals(setWeight, false);
        }
        // The loop leaves set equal to the count, so it is stepped back to the last set and Totals
        // prints that set's columns.
        --set;
        Closing([&] { Totals(setWeight, true); });
    }

    // Column -1 prints the row with no diameter quantity. The weight is the book's unit weight for
    // the diameter times the quantity, rounded, and it is added to the book total in every case.
    // Option 0 shows the pieces as similar times equal parts, and option 1 uses the negative
    // colour.
    void RebarRow(const RLfer& line, int column)
    {
        const auto& ro = S().ReportOptions;
        const qint32 colour = e.TextColour();
        if (ro[1] && line.Quant < -0.00005)
            e.SetTextColour(S().NegativeColour);
        const double weight = RoundByFormatCode(ctx.RebarWeightCode, RebarUnitWeight(book, line.Diametro) * line.Quant);
        Cells c;
        c[0] = Integer(line.NumProg);
        c[1] = Integer(line.Diametro);
        c[7] = Integer(line.Figura);
        c[2] = Number(line.Psimili);
        c[3] = Length(line.Lungh);
        c[4] = Number(ro[0] ? line.Psimili * line.Puguali : line.Puguali);
        c[6] = Weight(weight);
        Diameters d;
        if (column >= 0)
            d[size_t(column)] = Length(line.Quant);
        QString text = line.Struttura6;
        // The text wraps over as many rows as needed. The cells and diameter quantity go on the
        // row where the text runs out, and the earlier rows carry text only.
        do {
            Tallinea a = Agf;
            const QString row = e.WrapPrintText(text, true, 3, a);
            e.AdvanceRow();
            if (text.isEmpty())
                e.AppendLmisRow(c, d, row, a == Agf ? Agf : Asx, RowOrdinary);
            else
                e.AppendLmisRow({}, {}, row, a == Agf ? Agf : Asx, RowOrdinary);
        } while (!text.isEmpty());
        e.RebarWeightTotal += weight;
        e.SetTextColour(colour);
    }

    // The totals of the set printed; the last set also closes the book with the weight of every
    // row.
    void Totals(double setWeight, bool last)
    {
        // With several sets, the weight cell of a set's row shows that set's weight. The last set
        // then adds the weight of all diameters.
        const bool several = e.DiameterSetCount() > 1;
        e.MarkRuleBelow();
        const size_t first = size_t(set) * PrintDiameterColumns;
        auto row = [&](const QString& label, auto&& value, const Cells& c = {}) {
            Diameters d;
            for (size_t j = first; j < printRows.size() && j < first + PrintDiameterColumns; ++j)
                d[j - first] = value(table[size_t(printRows[j])]);
            e.AdvanceRow();
            e.AppendLmisRow(c, d, label, Adx, RowOrdinary);
        };
        row(QStringLiteral("Totale m"), [&](const TRebarDiameterRow& r) { return Length(r.Length); });
        row(QStringLiteral("Pesi unitari Kg/m "), [&](const TRebarDiameterRow& r) { return Weight(r.Weight); });
        e.MarkRuleAbove();
        Cells c;
        c[6] = Weight(several ? setWeight : e.RebarWeightTotal);
        row(
            QStringLiteral("Pesi totali Kg"), [&](const TRebarDiameterRow& r) { return Weight(r.Length * r.Weight); },
            c);
        if (!last)
            return;
        if (several) {
            Cells all;
            all[6] = Weight(e.RebarWeightTotal);
            e.AdvanceRow();
            e.AppendLmisRow(all, QStringLiteral("Peso totale di tutti i diametri Kg"), Adx, RowOrdinary);
        }
        if (S().ReportOptions[2]) {
            e.AddEmptyRow();
            e.AddEmptyRow();
            e.AddParagraphRows(QStringLiteral("PESO TOTALE FERRO Kg ") + Weight(e.RebarWeightTotal, false), false, Asx);
        }
        e.AppendLmisRow({}, QString(), Asx, RowCarriedForward);
    }
};

// Marks the end of each list in the certificate text file.
constexpr const char* EndOfList = "FINE##lista##@";

// Prints the payment certificate, type 32, from its text file. The file holds, in order: the
// heading list, a title line, the body list, the items list, the closing list, a date line, a
// signatory line and an optional further list. Each item takes three lines: its text and two side
// values.
struct CertificateBuilder : Builder
{
    using Builder::Builder;

    // The box of earlier certificates starts at the row and page where the body begins. Until the
    // body starts, the end row 1000 keeps every row inside the box.
    int boxStartRow = 0, boxEndRow = 1000, boxPage = 1;
    TextFileReader reader;

    // The next line of a list; false at its marker or at the end of the file (a line read as
    // the file's last is not taken).
    bool NextListLine(QString& line)
    {
        // Reading stops at the end of the file without taking a line.
        if (reader.AtEnd())
            return false;
        line = reader.ReadLine();
        if (line == QLatin1String(EndOfList) || reader.AtEnd())
            return false;
        return true;
    }

    // Kind 2 rows past the box's last row become kind 1. An enlargement above 5 scales the font:
    // size 10 with 24 gives 12. An extra plain row follows each row when the enlargement exceeds
    // the interline excess in percent, such as 20 for an interline of 1.2. Blank text gives one
    // empty row. s5 and s6 go only on the last wrapped row.
    void AddText(QString text, Tallinea alignment, bool justify, const QString& s5, const QString& s6, int kind,
                 int enlargement)
    {
        bool extra = false;
        if (!text.trimmed().isEmpty()) {
            if (kind == 2 && e.CurrentRow() > boxEndRow)
                kind = 1;
            if (enlargement > 5) {
                e.SetFontSize(int(std::lround((enlargement / 100.0 + 1) * S().DefaultFont.Size)));
                extra = enlargement > int(std::lround((S().Interline - 1) * 100));
            }
        } else {
            text.clear();
        }
        do {
            e.AdvanceRowPlain();
            Tallinea a = alignment;
            const QString line = text.isEmpty() ? QString() : e.WrapPrintText(text, justify, kind, a);
            const bool last = text.isEmpty();
            e.AppendCpagRow(line, a, enlargement, last ? s5 : QString(), last ? s6 : QString(), kind);
            if (extra)
                e.AdvanceRowPlain();
        } while (!text.isEmpty());
        // The font size is reset after every text, so an enlargement never carries over to the
        // next one.
        e.SetFontSize(0);
    }
    void EmptyRow(int kind) { AddText(QString(), Act, false, {}, {}, kind, 0); }
    void Paragraph(const QString& line) { AddText(line, Asx, true, {}, {}, 2, 0); }
    void BoxRow(const QString& text, const QString& s5, const QString& s6, int lines, Tallinea alignment)
    {
        e.AdvanceRowPlain();
        e.AppendCpagRow(text, alignment, 0, s5, s6, 4);
        // Box rows are kind 4, and the line type goes on the left side of the row just added.
        e.LastCpagRow()->TipoLineeSx = lines;
    }

    // Printed only with option 0. The place moves back to the body's first row, and the box is
    // drawn beside rows that are already laid out. It lists up to the last twenty earlier
    // certificates, with n 25 giving 5 to 24, and pads to twenty rows. Certificates of 0 leave
    // their row blank. The place is then restored.
    void PreviousCertificatesBox()
    {
        if (!S().ReportOptions[0])
            return;
        const int page = e.CurrentPage(), row = e.CurrentRow();
        // The first box row shares its row with the first body line.
        e.SetPlace(boxPage, boxStartRow);
        BoxRow(QStringLiteral("Certificati Precedenti"), {}, {}, 2, Act);
        e.LastCpagRow()->LineaSuSx = e.LastCpagRow()->LineaGiuSx = true;
        BoxRow(QStringLiteral("N."), QStringLiteral("data"), QStringLiteral("Importo"), 4, Act);
        e.LastCpagRow()->LineaGiuSx = true;
        // With fewer than 21 SALs, every earlier certificate fits, and the padding below completes
        // the twenty rows.
        const int first = n < 21 ? 1 : n - 20;
        for (int i = first; i <= n - 1; ++i) {
            const TRecSAL& sal = Sal(i);
            if (sal.TOTCPG != 0)
                BoxRow(QString::number(i), FormatDate(sal.EGG, sal.EMM, sal.EAA), Amount(sal.TOTCPG, false), 4, Act);
            else
                BoxRow({}, {}, {}, 4, Act);
        }
        for (int i = n; i <= 20; ++i)
            BoxRow({}, {}, {}, 4, Act);
        e.LastCpagRow()->LineaGiuSx = true;
        // The total is of every earlier certificate, also of those the last twenty leave out.
        double sum = 0;
        for (int i = 1; i <= n - 1; ++i)
            sum += Sal(i).TOTCPG;
        BoxRow(QStringLiteral("Totale"), {}, Amount(sum, false), 3, Asx);
        const double advance = src.Contract ? src.Contract->AdvancePayment : 0;
        BoxRow(QStringLiteral("Anticipaz."), {}, Amount(advance, false), 3, Asx);
        e.LastCpagRow()->LineaGiuSx = true;
        e.SetPlace(page, row);
    }

    void Build()
    {
        e.NoCarryRows = true;
        e.StartAccountingLayout(canvas);
        // Without a certificate file, the print is one empty page.
        if (!reader.Open(src.CertificateFile)) {
            e.SetPageCount(1);
            ReportPageCount = 1;
            return;
        }
        boxStartRow = 0;
        boxEndRow = 1000;
        QString line;
        int heading = 0;
        while (NextListLine(line)) {
            // The first three heading lines are enlarged by 24 and the rest by 12. The title after
            // them by 33.
            if (heading < 3)
                AddText(line, Act, false, {}, {}, 1, 24);
            else
                AddText(line, Asx, false, {}, {}, 1, 12);
            ++heading;
        }
        EmptyRow(1);
        AddText(reader.ReadLine(), Act, false, {}, {}, 1, 33);
        EmptyRow(1);
        // The body starts here, and the box it shares rows with spans 24 rows from this point.
        boxStartRow = e.CurrentRow();
        boxEndRow = boxStartRow + 24;
        boxPage = e.CurrentPage();
        while (NextListLine(line))
            Paragraph(line);
        if (auto* row = e.LastCpagRow())
            row->LineaGiuDx = true;
        while (NextListLine(line)) {
            // Each item reads its two side values straight after its text line, outside the list
            // check.
            const QString first = reader.ReadLine();
            const QString second = reader.ReadLine();
            AddText(line, Asx, false, first, second, 3, 0);
        }
        if (auto* row = e.LastCpagRow())
            row->LineaGiuDx = true;
        EmptyRow(2);
        bool firstClosing = true;
        while (NextListLine(line)) {
            if (firstClosing)
                AddText(line, Act, false, {}, {}, 2, 0);
            else
                Paragraph(line);
            firstClosing = false;
        }
        const QString date = QStringLiteral("data ") + reader.ReadLine();
        const QString signatory = reader.ReadLine().trimmed();
        // The date stays with the signatory.
        e.KeepRowsTogether([&] {
            EmptyRow(2);
            AddText(date, Asx, true, {}, {}, 2, 0);
            // The signatory line "0" and "1" choose two titles, and any other value chooses the
            // procedure manager.
            AddText(signatory == QLatin1String("0")   ? QStringLiteral("L'INGEGNERE CAPO")
                    : signatory == QLatin1String("1") ? QStringLiteral("IL DIRETTORE DEI LAVORI")
                                                      : QStringLiteral("IL RESPONSABILE DEL PROCEDIMENTO"),
                    Adx, false, {}, {}, 2, 0);
        });
        // The first line of the further list is read outside NextListLine, so the same end and
        // marker checks are repeated here. The list prints only with option 1.
        const bool more = !reader.AtEnd();
        const QString next = reader.ReadLine();
        if (S().ReportOptions[1] && more && next != QLatin1String(EndOfList) && !reader.AtEnd()) {
            EmptyRow(2);
            EmptyRow(2);
            bool any = !next.trimmed().isEmpty();
            Paragraph(next);
            while (NextListLine(line)) {
                any = any || !line.trimmed().isEmpty();
                Paragraph(line);
            }
            if (any)
                EmptyRow(2);
        }
        // The box comes last, because it is placed beside body rows that must already exist.
        PreviousCertificatesBox();
        // The box can leave the current place on an earlier page, so the larger of the two counts
        // is kept.
        e.SetPageCount(std::max(e.PageCount(), e.CurrentPage()));
        ReportPageCount = e.PageCount();
    }
};

} // namespace

void BuildMeasurementBookReport(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source)
{
    BookBuilder(engine, canvas, source).Build();
}

void BuildSalReport(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source)
{
    SalBuilder(engine, canvas, source).Build();
}

void BuildRegisterSummaryReport(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source)
{
    RegisterSummaryBuilder(engine, canvas, source).Build();
}

void BuildAccountingCategorySummary(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source)
{
    CategorySummaryBuilder(engine, canvas, source).Build();
}

void BuildRebarBookReport(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source)
{
    // A rebar book given by the source is printed as it is.
    if (source.RebarBook) {
        RebarBuilder(engine, canvas, source).Build();
        return;
    }
    // A source without a rebar book prints an empty one.
    RebarBookDocument none;
    // The local empty book is used only for this call, and the pointer is cleared so the source
    // never keeps an address of it.
    source.RebarBook = &none;
    RebarBuilder(engine, canvas, source).Build();
    source.RebarBook = nullptr;
}

void BuildCertificateReport(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source)
{
    CertificateBuilder(engine, canvas, source).Build();
}

// Types 30 and 33, and any type not listed, print through the book builder.
void BuildAccountingReport(AccountingReportEngine& engine, Canvas& canvas, AccountingReportSource& source)
{
    switch (engine.ReportType()) {
    case 31:
        BuildSalReport(engine, canvas, source);
        break;
    case 32:
        BuildCertificateReport(engine, canvas, source);
        break;
    case 34:
        BuildRegisterSummaryReport(engine, canvas, source);
        break;
    case 36:
    case 37:
    case 38:
        BuildAccountingCategorySummary(engine, canvas, source);
        break;
    case 45:
        BuildRebarBookReport(engine, canvas, source);
        break;
    default:
        BuildMeasurementBookReport(engine, canvas, source);
        break;
    }
}

AccountingReportSource CurrentAccountingReportSource()
{
    // Reads the currently open book and works data.
    return AccountingReportSourceOf(CurrentBookDocument(), CurrentWorksData());
}

namespace {

// What every accounting print reads besides its document.
AccountingReportSource ReportSourceFor(const QString& documentPath)
{
    // The SAL number is clamped into 1..SalCount, and the other fields come from the current print
    // settings.
    AccountingReportSource src;
    src.DocumentPath = documentPath;
    src.Notes = ReadReportNotes(true);
    src.CodePrintMode = ReportCodePrintMode;
    src.DefinitivePrint = DefinitivePrint;
    src.PrintAllSalItems = PrintAllSalItems;
    src.SalNumber = std::clamp(CurrentSalNumber, 1, SalCount);
    src.CertificateFile = CertificateTextFile();
    return src;
}

// The source keeps pointers into the book and the works data, so it is valid only while they live.
// The lookup callback captures the book and fills its cache.
void ReadBookSource(AccountingReportSource& src, LineDocument& book, WorksDataState& works)
{
    src.Lines = &book.lines;
    src.Sal = &works.SalRecords;
    src.Contract = &works.WorksContractData;
    src.LookUp = [&book](int number, const QString& code, bool reduced) {
        LookUpDocumentArticle(book, number, code);
        return ArticleInfoFromCache(book.cache, reduced);
    };
    LoadCategoryLists(0);
    src.CategoryName = [](int level, int key) { return CategoryName(level, key); };
    // When the document's works body table cannot be loaded, the table is cleared, so the totals
    // below do not come from another document.
    if (!LoadWorksBodyTable(src.DocumentPath))
        ClearWorksBodyTable();
    ComputeWorksBodiesTotal();
    src.WorksBodiesTotal = WorksBodiesTotal;
    src.WorksBodyAmount = [](int key) { return WorksBodyAmount(key); };
    src.SafetyApart = book.safetyApart;
}

} // namespace

AccountingReportSource AccountingReportSourceOf(RebarBookDocument& rebarBook)
{
    // The rebar book reads nothing of the measurement book, and leaves what is open of it alone.
    AccountingReportSource src = ReportSourceFor(rebarBook.Path);
    // Only the rebar book is attached. Lines, SAL records and contract stay unset.
    src.RebarBook = &rebarBook;
    return src;
}

AccountingReportSource AccountingReportSourceOf(LineDocument& book, WorksDataState& works)
{
    // Collects the common settings, then attaches the book's lines, SAL records, contract, lookups
    // and works body totals.
    AccountingReportSource src = ReportSourceFor(book.path);
    ReadBookSource(src, book, works);
    return src;
}
