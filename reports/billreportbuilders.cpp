/*
 * Lays the bill reports out on a Canvas through a BillReportEngine. BuildReport picks one of four
 * builders from the engine's layout mode. Each builder derives from BillReportBuilder, which
 * supplies number formatting, article look-up, notes, signatures and the closing rows. Builders
 * read a BillReportSource: the bill's linked measurement lines, its summary, and callbacks for
 * articles and category names. The bill builder walks the lines in order and groups neighbouring
 * lines into articles, while the list and comparison builders first merge lines into article nodes
 * and sort them. All of them add amounts to the engine's RunningTotal and end by storing the page
 * count in ReportPageCount.
 */
#include "reports/billreportbuilders.h"

#include "core/amountwords.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/billsummary.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "documents/worksdata.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/categories.h"
#include "reports/reportbuildertools.h"

#include <algorithm>
#include <cmath>

namespace {

// Marks "no category yet" as the initial last key and as the closing key in AddCategoryTotal. It
// also marks lines without an article when the code is blank in the list and comparison merges.
constexpr int NoNumber = 999999999;

using BillCells = std::array<QString, 9>;
using ListCells = std::array<QString, 7>;

// Holds references only, so it must not outlive the engine and source given to one Build call.
// Settings and context are taken from the engine once, at construction.
struct BillReportBuilder
{
    BillReportEngine& e;
    BillReportSource& src;
    const TReportSettings& s;
    const BillReportContext& ctx;

    BillReportBuilder(BillReportEngine& engine, BillReportSource& source)
        : e(engine), src(source), s(engine.Settings()), ctx(engine.Context())
    {
    }

    QString Amount(double x, bool blankIfZero = true) const { return FormatNumber(ctx.AmountCode, blankIfZero, x); }
    QString Quantity(double x, bool blankIfZero = true) const { return FormatNumber(ctx.QuantityCode, blankIfZero, x); }
    QString Price(double x, bool blankIfZero = true) const { return FormatNumber(ctx.UnitPriceCode, blankIfZero, x); }
    // Rounding uses the same amount format code used for printing, so totals add up the figures
    // that are shown.
    double RoundAmount(double x) const { return RoundByFormatCode(ctx.AmountCode, x); }
    QString Words(int code, double x) const
    {
        QString text;
        AmountInWords(code, src.DecimalsInWordsStyle, text, x);
        return text;
    }
    // Both ends are inclusive: lines numbered exactly FromNumber or ToNumber are reported.
    bool InRange(const MeasurementLine* line) const
    {
        return line->OrderNumber >= s.FromNumber && line->OrderNumber <= s.ToNumber;
    }
    // For category summaries the level comes from the report type, so type 10 gives level 1. Other
    // report types use the level chosen in the settings.
    int CategoryLevel() const { return e.ReportType() >= 9 ? e.ReportType() - 9 : s.PrintCategoryLevel; }
    int CategoryKey(uint32_t code) const
    {
        const int level = CategoryLevel();
        // Level 3 keeps the whole code as the key, so each combination of the three levels forms
        // its own group. The two text helpers below split it back into its parts.
        return level == 3 ? int(code) : CategoryLevelOf(level % 3, int(code));
    }
    // Without a name callback every heading is empty rather than failing.
    QString Name(int level, int key) const { return src.CategoryName ? src.CategoryName(level, key) : QString(); }
    QString CategoryNumberText(int key) const
    {
        if (CategoryLevel() != 3)
            return QString::number(key);
        // Level 3 shows the three part numbers joined by slashes; parts 2, 5 and 1 give "2/5/1".
        return QStringLiteral("%1/%2/%3")
            .arg(CategoryLevelOf(0, key))
            .arg(CategoryLevelOf(1, key))
            .arg(CategoryLevelOf(2, key));
    }
    QString CategoryHeadingText(int key) const
    {
        const int level = CategoryLevel();
        if (level != 3)
            return Name(level, key);
        return Name(0, CategoryLevelOf(0, key)) + QLatin1Char('/') + Name(1, CategoryLevelOf(1, key)) +
               QLatin1Char('/') + Name(2, CategoryLevelOf(2, key));
    }
    BillArticleInfo LookUp(int number, const QString& code) const
    {
        // DescriptionReduced selects the short description list in ArticleInfoFromCache. Without a
        // look-up callback the article is empty.
        return src.LookUp ? src.LookUp(number, code, s.DescriptionReduced) : BillArticleInfo{};
    }
    QString ArticleNumberText(int number) const { return HeadingNumberText(number); }
    QString ArticleCodeText(int number, const QString& code) const
    {
        return ::ArticleCodeText(number, code, src.CodePrintMode);
    }

    using Description = ReportDescription;
    void Refill(Description& d) const { d.Refill(); }
    bool DescriptionLeft(const Description& d) const { return d.Left(); }
    // The next printed line of a description (empty when used up).
    QString NextDescriptionLine(Description& d, Tallinea& alignment, int widthKind = 0) const
    {
        Refill(d);
        // A blank remainder is dropped instead of producing a blank row.
        if (d.text.trimmed().isEmpty()) {
            d.text.clear();
            return {};
        }
        // The description font is active only while wrapping, so line breaks are measured in the
        // font the row will use.
        e.SelectDescriptionFont(true);
        alignment = Agf;
        // The wrapper takes the printed line off d.text, and it may change the alignment passed by
        // reference from justified.
        const QString line = e.WrapBillText(d.text, true, widthKind, alignment);
        e.SelectDescriptionFont(false);
        return line;
    }

    // Rows of the mode for a text, not justified (notes, signatures).
    void ModeTextRows(QString text, Tallinea alignment, bool justify)
    {
        // In list mode the text is cut into rows here. Rows keep justification only where the
        // wrapper left Agf; the others fall back to the alignment given. Other modes hand the
        // whole paragraph to the engine.
        if (e.Mode() == BillLayoutMode::List) {
            do {
                Tallinea a = alignment;
                const QString line = e.WrapBillText(text, justify, 0, a);
                e.AddOfferListRow(line, justify && a == Agf ? Agf : alignment);
            } while (!text.isEmpty());
        } else {
            e.AddParagraphRows(text, justify, alignment);
        }
    }
    void ModeEmptyRow()
    {
        // List rows need some text, so a single space stands for an empty row.
        if (e.Mode() == BillLayoutMode::List)
            e.AddOfferListRow(QStringLiteral(" "), Asx);
        else
            e.AddEmptyRow();
    }

    // Positions 1, 2 and 3 are the start, after the closing rows and at the very end. Notes print
    // only at the position chosen in the settings, and empty note lines are skipped.
    void AddReportNotes(int position)
    {
        if (s.NotesPosition != position || src.Notes.isEmpty())
            return;
        // The notes either start a new page or are set off by one empty row.
        if (s.NotesOnNewPage)
            e.StartNewBillPage();
        else
            ModeEmptyRow();
        for (const QString& line : src.Notes)
            if (!line.isEmpty())
                ModeTextRows(line, Asx, true);
    }

    void AddSignatureBlock()
    {
        if (!s.PrintPlaceDate && !s.PrintFinalSignatures)
            return;
        // Keeps the place, date and signature rows on one page.
        e.KeepRowsTogether([&] {
            ModeEmptyRow();
            ModeEmptyRow();
            if (s.PrintPlaceDate) {
                ModeTextRows(s.PlaceText + QStringLiteral("  ") + s.DateText, Asx, false);
                ModeEmptyRow();
                ModeEmptyRow();
            }
            if (s.PrintFinalSignatures) {
                // Entries before the count LastNonBlank returns are printed. Blank ones among them
                // print as a space, so the gaps between signatures stay.
                const int k = LastNonBlank(s.FinalSignatures);
                for (int i = 0; i < k; ++i) {
                    ModeTextRows(s.FinalSignatures[i].isEmpty() ? QStringLiteral(" ") : s.FinalSignatures[i], Act,
                                 false);
                    ModeEmptyRow();
                    ModeEmptyRow();
                    ModeEmptyRow();
                }
            }
        });
    }

    // The nodes ordered by their sort text (as bytes) or value, neighbours of equal keys keeping
    // their order; renumbered 1..n when the settings ask.
    template <class Node> void SortNodes(std::vector<Node>& nodes, bool byText) const
    {
        SortReportNodes(nodes, byText, s.Ascending, s.Renumber);
    }

    // Read after all rows are added, so it counts every page of the finished layout.
    void Finish() { ReportPageCount = e.PageCount(); }
    // The closing rows, the middle notes, the signatures and the end notes.
    void CloseReport()
    {
        // The carried-forward row comes before the middle notes so that the running total closes
        // first.
        e.AddCarriedForwardRow(true);
        AddReportNotes(2);
        AddSignatureBlock();
        AddReportNotes(3);
        Finish();
    }
};

// ---- the estimate and the price lists ----

struct BillBuilder : BillReportBuilder
{
    using BillReportBuilder::BillReportBuilder;
    // Section states: 0 means the section has lines but no heading yet, and 2 means it is absent
    // or its partial has been printed. AddSectionPartial acts only in state 1.
    int measuredState = 2, lumpState = 2;
    // Partials are printed only when both measured and lump-sum lines exist.
    bool bothSections = false;
    // Each partial is the running total minus the other one. With the measured section first, a
    // lump line at running total 1000 sets measuredPartial to 1000. A final total of 1500 then
    // gives lumpPartial 500.
    double measuredPartial = 0, lumpPartial = 0;
    double categoryTotal = 0;
    // Start values that no line matches, so the first line in range always opens an article.
    int articleNumber = -1;
    QString articleCode = QStringLiteral("-1");
    double articlePrice = -1;
    // Quantities are summed separately by sign for the signed-sum rows; price keeps the highest
    // unit price among the article's lines.
    double positiveSum = 0, negativeSum = 0, price = 0;
    float labourPercent = 0;
    QString currentUnit;
    // Set for price-list articles marked not printed; their amounts still add to the totals.
    bool articleSkipped = false;
    bool priceList = false;

    void AddSectionPartial(const QString& label, int& state, double& partial, double other)
    {
        // Also returns when the section was never headed or its partial is already out.
        if (state != 1 || !bothSections)
            return;
        partial = e.RunningTotal - other;
        // The amount shows only when column 8 is visible, but the state still moves to 2 so the
        // partial is not repeated.
        if (s.ColumnShown[8]) {
            e.SetTextColour(s.HighlightColour);
            BillCells cells;
            cells[8] = Amount(partial, false);
            e.AddTextRow(label, Adx, cells);
            e.SetTextColour(s.DefaultFont.Colr);
            e.AddEmptyRow();
        }
        state = 2;
    }
    // Closes the previous group with its total and opens the next group with a heading. NoNumber
    // on either side skips that half, so the last call with NoNumber only closes.
    void AddCategoryTotal(int newKey, int lastKey)
    {
        if (lastKey < NoNumber) {
            e.MarkBillRuleBelow();
            BillCells cells;
            cells[8] = Amount(categoryTotal, false);
            e.AddParagraphRows(QStringLiteral("TOTALE categoria (") + CategoryNumberText(lastKey) +
                                   QStringLiteral(" - ") + CategoryHeadingText(lastKey) + QLatin1Char(')'),
                               false, Act, cells);
            e.MarkBillRuleBelow();
            categoryTotal = 0;
        }
        if (newKey < NoNumber) {
            e.AddEmptyRow();
            e.AddParagraphRows(CategoryNumberText(newKey) + QStringLiteral(" - ") + CategoryHeadingText(newKey), false,
                               Act);
            e.AddEmptyRow();
        }
    }
    void AddArticleHeading(int orderNumber, const MeasurementLine& line)
    {
        // Unit and labour percentage are kept even for skipped articles, because the totals row
        // needs them.
        const BillArticleInfo article = LookUp(line.ItemNumber, line.ItemCode);
        articleSkipped = priceList && article.NotPrinted;
        currentUnit = article.Unit;
        labourPercent = article.LabourPercent;
        if (articleSkipped)
            return;
        QString number = orderNumber == 0 ? QString() : QString::number(orderNumber);
        // A line whose ItemNumber exceeds that bound and has a blank code has no article. Its
        // heading is the line comment in summary-only mode, otherwise a single row with just the
        // order number. An empty text still makes one pass of the loop.
        if (line.ItemNumber > 999999998 && line.ItemCode.trimmed().isEmpty()) {
            QString text = e.Options().SummaryOnly ? GetLineComment(line) : QString();
            do {
                Tallinea a = Agf;
                const QString row = e.WrapBillText(text, true, 0, a);
                e.AddHeadingRow({number}, row, a);
            } while (!text.isEmpty());
            return;
        }
        QString code;
        // With the code in a heading row of its own, the order number goes on that row and is
        // cleared so the description rows do not repeat it.
        if (e.Options().ArticleCodeInHeading) {
            QString category;
            if (e.Options().ShowCategoryCodes || e.Options().ShowCategoryNames) {
                category = QStringLiteral("   Cat. ");
                const int key = CategoryKey(line.CategoryCode);
                if (e.Options().ShowCategoryCodes)
                    category += CategoryNumberText(key) + QLatin1Char(' ');
                if (e.Options().ShowCategoryNames)
                    category += CategoryHeadingText(key);
            }
            e.AddHeadingRow({number}, ArticleCodeText(article.ItemNumber, article.ItemCode) + category, Asx);
            number.clear();
        } else {
            // Otherwise the code column holds the item code when CodePrintMode is 1, and the
            // number text in any other mode.
            code = src.CodePrintMode == 1 ? article.ItemCode : ArticleNumberText(article.ItemNumber);
        }
        Description d(article.Pieces, s.DescriptionLineLimit, s.DescriptionMaxLines);
        bool first = true;
        while (DescriptionLeft(d)) {
            Tallinea a = Agf;
            const QString text = NextDescriptionLine(d, a);
            // A final empty piece ends the description without adding a blank row.
            if (text.isEmpty() && !DescriptionLeft(d))
                break;
            e.SelectDescriptionFont(true);
            e.AddHeadingRow({number, code}, text, a);
            e.SelectDescriptionFont(false);
            number.clear();
            // In CodePrintMode 2 the first row shows the number text and the second shows the item
            // code under it; later rows leave the column blank.
            code =
                (first && src.CodePrintMode == 2 && !e.Options().ArticleCodeInHeading) ? article.ItemCode : QString();
            first = false;
        }
    }
    void AddMeasurementRows(MeasurementLine& line)
    {
        // The line's own quantity is rounded in place, so the source list keeps the rounded value
        // and the sums below add what is printed.
        line.Quantity = RoundByFormatCode(ctx.QuantityCode, line.Quantity);
        // A line's labour percentage replaces the article's, so the last line of an article
        // decides the labour row.
        labourPercent = line.LabourPercent;
        if (line.UnitPrice > price)
            price = line.UnitPrice;
        (line.Quantity >= 0 ? positiveSum : negativeSum) += line.Quantity;
        // In summary-only mode, or for skipped articles, the sums still accumulate but no
        // measurement row is printed.
        if (e.Options().SummaryOnly || articleSkipped)
            return;
        const qint32 colour = e.TextColour();
        // Quantities below -0.00005 are drawn in the negative colour, and the previous colour is
        // restored after the row.
        if (line.Quantity < -0.00005)
            e.SetTextColour(s.NegativeColour);
        QString text = s.ReportOptions[5] ? GetLineComment(line) : QString();
        if (s.ReportOptions[4])
            AppendLineFormulaRows(e, line, text);
        BillCells cells;
        cells[2] = Quantity(line.Parts);
        cells[3] = Quantity(line.Length);
        cells[4] = Quantity(line.Width);
        cells[5] = Quantity(line.HeightWeight);
        cells[6] = Quantity(line.Quantity);
        if (text.isEmpty())
            e.AddTextRow(QString(), Adx, cells);
        else
            e.AddParagraphRows(text, false, Adx, cells);
        e.SetTextColour(colour);
    }
    void AddArticleTotal()
    {
        // Price and net quantity are rounded before multiplying, and the product is rounded again.
        // With a two-decimal quantity code, 3.456 plus -1.2 gives 2.26, and at price 10 the amount
        // is 22.60.
        const double p = RoundByFormatCode(ctx.UnitPriceCode, price);
        const double q = RoundByFormatCode(ctx.QuantityCode, positiveSum + negativeSum);
        const double amount = RoundAmount(q * p);
        // Words need the price column shown, prices and amounts enabled, and option 3.
        const bool words = s.ColumnShown[7] && e.Options().PricesAndAmounts && s.ReportOptions[3];
        if (!articleSkipped && !priceList) {
            if (words)
                e.AddParagraphRows(QLatin1Char('(') + Words(ctx.UnitPriceCode, p) + QLatin1Char(')'), false, Asx);
            if (s.ColumnShown[6]) {
                e.MarkBillRuleAbove();
                // Signed sums print only when option 10 is set and some quantity was negative.
                if (s.ReportOptions[10] && negativeSum != 0)
                    AddSignedSumRows(e, s, 6, positiveSum, negativeSum, ctx.QuantityCode, currentUnit);
                BillCells c;
                c[6] = Quantity(q);
                c[7] = Price(p);
                c[8] = Amount(amount);
                e.AddTextRow(QStringLiteral("Sommano ") + currentUnit.left(23), Adx, c);
                // The labour row appears only when the percentage formats to non-blank text. Its
                // cost is added to the engine's LabourTotal.
                if (s.ReportOptions[12]) {
                    const QString percent = FormatNumber(ctx.PercentCode, true, labourPercent);
                    if (!percent.trimmed().isEmpty()) {
                        const double labour = labourPercent * amount / 100;
                        e.LabourTotal += labour;
                        e.AddTextRow(QStringLiteral("Manodopera: incidenza ") + percent + QStringLiteral("% costo ") +
                                         Amount(RoundAmount(labour), false),
                                     Asx);
                    }
                }
            }
        }
        if (!articleSkipped && priceList) {
            // The words once, on the price row (the price lists print no separate words row).
            const QString text =
                words ? QLatin1Char('(') + Words(ctx.UnitPriceCode, p) + QStringLiteral(") / ") + currentUnit
                      : currentUnit;
            BillCells c;
            c[7] = Price(p);
            e.AddParagraphRows(text, false, Adx, c);
            // Shows the price converted at ctx.LirePerEuro when the price column, prices and
            // amounts, and option 8 are all on.
            if (s.ColumnShown[7] && e.Options().PricesAndAmounts && s.ReportOptions[8]) {
                QString lire = QStringLiteral("in Lire");
                if (s.ReportOptions[3])
                    lire += QStringLiteral(" (") + Words(ctx.LireTotalCode, p * ctx.LirePerEuro) + QLatin1Char(')');
                BillCells l;
                l[7] = FormatNumber(ctx.LireTotalCode, true, p * ctx.LirePerEuro);
                e.AddParagraphRows(lire, false, Adx, l);
            }
            if (s.ReportOptions[7]) {
                const QString percent = FormatNumber(ctx.PercentCode, true, labourPercent);
                if (!percent.trimmed().isEmpty())
                    e.AddParagraphRows(percent + QStringLiteral("% Manodopera"), false, Adx);
            }
        }
        // Totals grow even for skipped articles and price lists; only printed articles get a rule
        // below.
        e.RunningTotal += amount;
        categoryTotal += amount;
        if (!articleSkipped)
            e.MarkBillRuleBelow();
    }
    void AddBillSummaryBlock()
    {
        // Without a summary the block is left out entirely.
        if (!src.Summary)
            return;
        const TBillSummary& sum = *src.Summary;
        const QString& cur = ctx.CurrencyLabel;
        if (s.SummaryOnNewPage)
            e.StartNewBillPage();
        e.AddParagraphRows(QStringLiteral("R I E P I L O G O"), false, Act);
        e.AddEmptyRow();
        BillCells c;
        c[8] = Amount(sum.WorksTotal);
        e.AddParagraphRows(QStringLiteral("Totale Computo Metrico ") + cur, false, Asx, c);
        if (s.LireTotal) {
            e.AddEmptyRow();
            e.SetTextColour(s.HighlightColour);
            e.AddParagraphRows(QStringLiteral("Totale in Lire ") +
                                   FormatNumber(ctx.LireTotalCode, false, sum.WorksTotal * ctx.LirePerEuro),
                               false, Asx);
            e.SetTextColour(s.DefaultFont.Colr);
        }
        // Safety rows appear only when the bill keeps safety apart and its safety total is not
        // zero.
        const bool safety = src.SafetyApart && sum.SafetyTotal != 0;
        if (safety) {
            BillCells sc;
            sc[8] = Amount(sum.SafetyTotal);
            e.AddParagraphRows(QStringLiteral("di cui per la sicurezza ") + cur, false, Asx, sc);
        }
        // The sign of the percentage chooses increase or discount wording. When safety is kept
        // apart, the base shown excludes the safety total.
        if (sum.ProjectPercent != 0) {
            QString text = sum.ProjectPercent >= 0 ? QStringLiteral("Aumento") : QStringLiteral("Ribasso");
            text += QStringLiteral("  ") + FormatNumber(ctx.PercentCode, false, sum.ProjectPercent) + QLatin1Char('%');
            if (safety)
                text += QStringLiteral("  su ") + cur + QLatin1Char(' ') +
                        Amount(sum.WorksTotal - sum.SafetyTotal, false) +
                        QStringLiteral(" (esclusi dal totale gli oneri per la sicurezza)");
            BillCells nc;
            nc[8] = Amount(sum.NetAmount);
            e.AddParagraphRows(text, false, Asx, nc);
        }
        e.AddEmptyRow();
        e.AddParagraphRows(QStringLiteral("Somme a disposizione"), false, Asx);
        // The lists are numbered from 1 to count. Only entries up to the last one with a
        // description or amount are printed, row 1 at least, and blank descriptions print as a
        // space.
        auto rows = [&](const auto& list, int count) {
            int last = 1;
            for (int i = count; i >= 1; --i)
                if (!list[i].Desc.trimmed().isEmpty() || list[i].Imp != 0) {
                    last = i;
                    break;
                }
            for (int i = 1; i <= last; ++i) {
                QString text = list[i].Desc;
                if (list[i].Perc != 0)
                    text +=
                        QStringLiteral("  ") + FormatNumber(ctx.PercentCode, false, list[i].Perc) + QLatin1Char('%');
                BillCells rc;
                rc[8] = Amount(list[i].Imp);
                e.AddParagraphRows(text.isEmpty() ? QStringLiteral(" ") : text, false, Asx, rc);
            }
        };
        rows(sum.SumsAtDisposal, SumsAtDisposalCount);
        rows(sum.TechnicalExpenses, TechnicalExpenseCount);
        e.AddEmptyRow();
        e.MarkBillRuleAbove();
        BillCells tc;
        tc[8] = Amount(BillSummaryGrandTotal(sum));
        e.AddParagraphRows(QStringLiteral("T o t a l e "), false, Adx, tc);
    }

    void Build(Canvas& canvas)
    {
        // Types 4 and 5 in this mode print price-list rows instead of bill totals.
        priceList = e.ReportType() == 4 || e.ReportType() == 5;
        // The bill's orders stop at "Categoria"; the comparison's later ones sort its own rows.
        if (const int key = s.SortOrder <= 3 ? LineSortKeyOfSortOrder(s.SortOrder, s.PrintCategoryLevel) : 0;
            key != 0 && src.Lines)
            SortLines(key, src.Lines, src.LinesTail, s.Ascending);
        e.StartBillLayout(canvas);
        if (e.Options().LumpSumSections && src.Lines) {
            // With sections on, the lines are sorted again with key 8 before the section states
            // are taken.
            SortLines(8, src.Lines, src.LinesTail, true);
            measuredState = HasMeasuredLines(src.Lines) ? 0 : 2;
            lumpState = HasLumpSumLines(src.Lines) ? 0 : 2;
            bothSections = measuredState == 0 && lumpState == 0;
        }
        AddReportNotes(1);
        const QString& cur = ctx.CurrencyLabel;
        int lastKey = NoNumber;
        bool first = true;
        for (MeasurementLine* line = src.Lines; line; line = line->Next) {
            if (!InRange(line))
                continue;
            // A change of number, code or unit price starts a new article. The same article at two
            // prices therefore prints as two groups.
            const bool newArticle =
                line->ItemNumber != articleNumber || line->ItemCode != articleCode || line->UnitPrice != articlePrice;
            // The previous article's total is added before any category or section change, so it
            // counts toward the group it belongs to.
            if (newArticle && !first)
                AddArticleTotal();
            if (e.Options().TotalsPerCategory) {
                const int key = CategoryKey(line->CategoryCode);
                if (key != lastKey) {
                    AddCategoryTotal(key, lastKey);
                    lastKey = key;
                }
            }
            if (e.Options().LumpSumSections) {
                // The first measured line closes the lump-sum section with its partial and then
                // heads the measured section; the lump-sum branch mirrors this.
                if (!line->LumpSum && measuredState == 0) {
                    AddSectionPartial(QStringLiteral("Parziale Lavori a CORPO ") + cur, lumpState, lumpPartial,
                                      measuredPartial);
                    AddSectionHeadingRows(e, s, QStringLiteral("LAVORI A MISURA"), QString(), measuredState);
                } else if (line->LumpSum && lumpState == 0) {
                    AddSectionPartial(QStringLiteral("Parziale Lavori a MISURA ") + cur, measuredState, measuredPartial,
                                      lumpPartial);
                    // A lump-sum page break is taken only once the measured section is closed or
                    // absent.
                    if (s.LumpSumOnNewPage && measuredState == 2)
                        e.StartNewBillPage();
                    AddSectionHeadingRows(e, s, QStringLiteral("LAVORI A CORPO"), QString(), lumpState);
                }
            }
            if (newArticle) {
                AddArticleHeading(line->OrderNumber, *line);
                articleNumber = line->ItemNumber;
                articleCode = line->ItemCode;
                articlePrice = line->UnitPrice;
                positiveSum = negativeSum = price = 0;
            }
            first = false;
            AddMeasurementRows(*line);
        }
        // Totals the last article, which no following line has closed.
        AddArticleTotal();
        if (e.Options().TotalsPerCategory)
            AddCategoryTotal(NoNumber, lastKey);
        // Prints the partial of whichever section is still open at the end.
        if (lumpState == 1)
            AddSectionPartial(QStringLiteral("Parziale Lavori a CORPO ") + cur, lumpState, lumpPartial,
                              measuredPartial);
        else if (measuredState == 1)
            AddSectionPartial(QStringLiteral("Parziale Lavori a MISURA ") + cur, measuredState, measuredPartial,
                              lumpPartial);
        e.AddCarriedForwardRow(true);
        AddReportNotes(2);
        // The bill summary comes after the middle notes, for types 0-3 with option 11 only.
        if (e.ReportType() <= 3 && s.ReportOptions[11])
            AddBillSummaryBlock();
        AddSignatureBlock();
        AddReportNotes(3);
        Finish();
    }
};

// ---- the category summaries ----

struct SummaryBuilder : BillReportBuilder
{
    using BillReportBuilder::BillReportBuilder;
    using Node = SummaryNode;

    void Build(Canvas& canvas)
    {
        // Types 9-11 map to levels 0-2.
        const int level = e.ReportType() - 9;
        double total = 0;
        // The nodes come rounded and named through the callbacks. total receives their sum, which
        // CategorySummaryCells uses for the percentage column.
        const std::vector<Node> nodes = CategorySummaryNodes(
            src.Lines, level, s, [this](double x) { return RoundAmount(x); }, [&](int key) { return Name(level, key); },
            total);
        e.StartBillLayout(canvas);
        AddReportNotes(1);
        e.AddEmptyRow();
        for (const Node& n : nodes) {
            e.AddHeadedParagraphRows(Name(level, n.Key),
                                     CategorySummaryCells(n, total, s.ColumnShown, ctx.PercentCode, ctx.AmountCode));
            // Each node's amount goes into the running total after its rows, so carried-forward
            // rows follow the printed groups.
            e.RunningTotal += n.Amount;
            e.AddEmptyRow();
        }
        CloseReport();
    }
};

// ---- the offer lists ----

struct OfferListBuilder : BillReportBuilder
{
    using BillReportBuilder::BillReportBuilder;
    // One merged article: lines with the same number, code, price and lump-sum flag share a node
    // and add their quantities.
    struct Node
    {
        int Number = 0;
        uint32_t Category = 0;
        int32_t ItemNumber = 0;
        QString ItemCode;
        double Quantity = 0;
        double Price = 0;
        double SortValue = 0;
        QString SortText;
        bool LumpSum = false;
    };
    int measuredState = 2, lumpState = 2;
    bool bothSections = false;
    double measuredPartial = 0, lumpPartial = 0;

    void Partial(const QString& label, int& state, double& partial, double other)
    {
        if (state != 1 || !bothSections)
            return;
        partial = e.RunningTotal - other;
        e.AddOfferListRow(QStringLiteral(" "), Asx);
        e.MarkListRuleBelow();
        e.SetTextColour(s.HighlightColour);
        ListCells cells;
        // The partial appears only when option 6 shows amounts. It goes in column 6 of the
        // seven-column layout and column 3 otherwise.
        if (s.ReportOptions[6])
            cells[e.Options().SevenColumns ? 6 : 3] = Amount(partial, false);
        e.AddOfferListRow(label, Adx, cells);
        e.SetTextColour(s.DefaultFont.Colr);
        e.AddOfferListRow(QStringLiteral(" "), Asx);
        state = 2;
    }
    void Heading(const QString& text, int& state)
    {
        // Acts only on a section that has lines and no heading yet, then moves it to state 1 so
        // its partial can follow.
        if (state != 0)
            return;
        e.AddOfferListRow(QStringLiteral(" "), Asx);
        e.SetTextColour(s.HighlightColour);
        e.AddOfferListRow(text, Act);
        e.SetTextColour(s.DefaultFont.Colr);
        e.AddOfferListRow(QStringLiteral(" "), Asx);
        state = 1;
    }
    void Article(Node& n)
    {
        const BillArticleInfo article = LookUp(n.ItemNumber, n.ItemCode);
        const auto& ro = s.ReportOptions;
        // Rounded before the amount so the amount matches the printed quantity and price.
        n.Quantity = RoundByFormatCode(ctx.QuantityCode, n.Quantity);
        n.Price = RoundByFormatCode(ctx.UnitPriceCode, n.Price);
        const double amount = RoundAmount(n.Quantity * n.Price);
        // The amount is carried from the page of the row that shows it: added after that row.
        auto carryAmount = [&] { e.RunningTotal = RoundAmount(e.RunningTotal + amount); };
        // Options 0-6 switch on number, code, unit, quantity, price figures, price in words and
        // amount. The number is also left out when it is 0.
        const QString number = ro[0] && n.Number ? QString::number(n.Number) : QString();
        const QString code = ro[1] ? ArticleCodeText(article.ItemNumber, article.ItemCode) : QString();
        const QString unit = ro[2] ? article.Unit : QString();
        const QString quantity = ro[3] ? QLatin1Char(' ') + Quantity(n.Quantity, false) : QString();
        const QString figures = ro[4] ? Price(n.Price, false) : QString();
        QString words = ro[5] ? Words(ctx.UnitPriceCode, n.Price) : QString();
        const QString amountText = ro[6] ? Amount(amount, false) : QString();
        Description d(article.Pieces, s.DescriptionLineLimit, s.DescriptionMaxLines);
        auto nextWords = [&] {
            if (words.isEmpty())
                return QString();
            Tallinea a = Asx;
            // Words wrap in width kind 1 and fill the price column row by row beside the
            // description.
            return e.WrapBillText(words, false, 1, a);
        };
        if (!e.Options().SevenColumns) {
            ListCells first;
            first[1] = unit + quantity;
            first[2] = figures;
            first[3] = amountText;
            e.AddOfferListRow(number + QStringLiteral(" - ") + code, Asx, first);
            carryAmount();
            // Continues while either the description or the words have text left, so the longer of
            // the two sets the row count.
            while (DescriptionLeft(d) || !words.isEmpty()) {
                Tallinea a = Agf;
                const QString line = NextDescriptionLine(d, a);
                ListCells cells;
                cells[2] = nextWords();
                e.SelectDescriptionFont(true);
                e.AddOfferListRow(line, a, cells);
                e.SelectDescriptionFont(false);
            }
        } else {
            int row = 0;
            // Runs at least once, and while a code is present at least twice: row 0 carries the
            // figures and row 1 the code, even for a one-line description.
            while (DescriptionLeft(d) || !words.isEmpty() || (!code.isEmpty() && row < 2) || row == 0) {
                Tallinea a = Agf;
                const QString line = NextDescriptionLine(d, a);
                ListCells cells;
                cells[5] = nextWords();
                if (row == 0) {
                    cells[1] = number;
                    cells[2] = unit;
                    cells[3] = quantity;
                    cells[4] = figures;
                    cells[6] = amountText;
                } else if (row == 1) {
                    cells[1] = code;
                }
                e.SelectDescriptionFont(true);
                e.AddOfferListRow(line, a, cells);
                e.SelectDescriptionFont(false);
                if (row == 0)
                    carryAmount();
                ++row;
            }
        }
        e.MarkListRuleBelow();
    }

    void Build(Canvas& canvas)
    {
        std::vector<Node> nodes;
        for (const MeasurementLine* line = src.Lines; line; line = line->Next) {
            if (!InRange(line))
                continue;
            // Codes are compared trimmed, upper-cased and cut to 24 characters, so "ab1 " and
            // "AB1" merge.
            const QString code = line->ItemCode.trimmed().toUpper().left(24);
            if (line->ItemNumber == NoNumber && code.isEmpty())
                continue;
            auto it = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) {
                return n.ItemNumber == line->ItemNumber && n.ItemCode == code && n.Price == line->UnitPrice &&
                       n.LumpSum == (line->LumpSum != 0);
            });
            // A linear search keeps nodes in order of first appearance; Number is given in that
            // order before any sort.
            if (it != nodes.end())
                it->Quantity += line->Quantity;
            else
                nodes.push_back({0,
                                 line->CategoryCode,
                                 line->ItemNumber,
                                 code,
                                 line->Quantity,
                                 line->UnitPrice,
                                 0,
                                 {},
                                 line->LumpSum != 0});
        }
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i].Number = int(i) + 1;
        // Orders 1-6 sort by number, code text, category, quantity, price and amount. Other orders
        // keep the order of appearance.
        if (s.SortOrder >= 1 && s.SortOrder <= 6) {
            for (Node& n : nodes) {
                switch (s.SortOrder) {
                case 1:
                    n.SortValue = n.ItemNumber;
                    break;
                case 2:
                    n.SortText = SortableCode(n.ItemCode).left(24);
                    break;
                case 3:
                    n.SortValue = n.Category;
                    break;
                case 4:
                    n.SortValue = n.Quantity;
                    break;
                case 5:
                    n.SortValue = n.Price;
                    break;
                default:
                    n.SortValue = n.Quantity * n.Price;
                    break;
                }
            }
            SortNodes(nodes, s.SortOrder == 2);
        }
        e.StartBillLayout(canvas);
        AddReportNotes(1);
        const QString& cur = ctx.CurrencyLabel;
        if (e.Options().LumpSumSections) {
            // The sort is stable with measured (false) before lump-sum (true), so the chosen order
            // holds within each section.
            std::stable_sort(nodes.begin(), nodes.end(),
                             [](const Node& a, const Node& b) { return a.LumpSum < b.LumpSum; });
            const bool measured = std::any_of(nodes.begin(), nodes.end(), [](const Node& n) { return !n.LumpSum; });
            const bool lump = std::any_of(nodes.begin(), nodes.end(), [](const Node& n) { return n.LumpSum; });
            measuredState = measured ? 0 : 2;
            lumpState = lump ? 0 : 2;
            bothSections = measured && lump;
        }
        const QString lumpLabel = QStringLiteral("Prezzo totale offerto lavori a CORPO ") + cur;
        const QString measuredLabel = QStringLiteral("Prezzo totale offerto lavori a MISURA ") + cur;
        for (Node& n : nodes) {
            if (e.Options().LumpSumSections) {
                if (!n.LumpSum && measuredState == 0) {
                    Partial(lumpLabel, lumpState, lumpPartial, measuredPartial);
                    Heading(QStringLiteral("LAVORI A MISURA"), measuredState);
                } else if (n.LumpSum && lumpState == 0) {
                    Partial(measuredLabel, measuredState, measuredPartial, lumpPartial);
                    if (s.LumpSumOnNewPage && measuredState == 2)
                        e.StartNewBillPage();
                    Heading(QStringLiteral("LAVORI A CORPO"), lumpState);
                }
            }
            Article(n);
        }
        if (lumpState == 1) {
            // The extra empty rows before the closing lump-sum partial come from
            // EmptyRowsAfterLumpSum and are added only when SummaryOnNewPage is set.
            if (s.SummaryOnNewPage)
                for (int i = 0; i < s.EmptyRowsAfterLumpSum; ++i)
                    e.AddOfferListRow(QStringLiteral(" "), Asx);
            Partial(lumpLabel, lumpState, lumpPartial, measuredPartial);
        } else if (measuredState == 1) {
            Partial(measuredLabel, measuredState, measuredPartial, lumpPartial);
        }
        CloseReport();
    }
};

// ---- the comparison of a project bill with a variant bill ----

struct ComparisonBuilder : BillReportBuilder
{
    using BillReportBuilder::BillReportBuilder;
    // Quantities and prices are indexed 0 for the project bill and 1 for the variant.
    struct Node
    {
        int Number = 0;
        uint32_t Category = 0;
        int32_t ItemNumber = 0;
        QString ItemCode;
        double Quantity[2] = {0, 0}; // project, variant
        double Price[2] = {0, 0};
        double SortValue = 0;
        QString SortText;
    };
    // The per-bill safety totals are later taken off before any summary percentage is applied.
    std::vector<Node> nodes;
    double safety[2] = {0, 0};
    double totalProject = 0, totalVariant = 0, diffNeg = 0, diffPos = 0;

    void Merge(const MeasurementLine* lines, int bill)
    {
        for (const MeasurementLine* line = lines; line; line = line->Next) {
            if (!InRange(line))
                continue;
            // Safety is summed before the article check, so lines that have no article still add
            // to it.
            if (line->SafetyPercent != 0)
                safety[bill] += RoundAmount(line->UnitPrice * line->Quantity * line->SafetyPercent / 100);
            const QString code = line->ItemCode.trimmed().toUpper().left(24);
            if (line->ItemNumber == NoNumber && code.isEmpty())
                continue;
            // The key is number and code only. Different prices of one article merge, and the
            // highest price is kept for each bill.
            auto it = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) {
                return n.ItemNumber == line->ItemNumber && n.ItemCode == code;
            });
            if (it == nodes.end()) {
                Node n;
                n.Category = line->CategoryCode;
                n.ItemNumber = line->ItemNumber;
                n.ItemCode = code;
                nodes.push_back(n);
                // Points at the node just added so the quantities below go into it.
                it = nodes.end() - 1;
            }
            it->Quantity[bill] += line->Quantity;
            it->Price[bill] = std::max(it->Price[bill], line->UnitPrice);
        }
    }
    // A comparison row: cells of hidden columns emptied; a paragraph puts the cells on its first row.
    void Row(const QString& text, Tallinea alignment, BillCells cells, bool justify = false)
    {
        for (int c = 0; c < 9; ++c)
            if (!s.ColumnShown[c])
                cells[c].clear();
        QString rest = text;
        bool first = true;
        do {
            Tallinea a = alignment;
            const QString line = e.WrapBillText(rest, justify, 0, a);
            // Each wrapped line advances the layout before it is appended, and later lines get no
            // cells.
            e.AdvanceBillRow();
            e.AppendBillRow(first ? cells : BillCells{}, line, justify && a == Agf ? Agf : alignment, RowOrdinary);
            first = false;
        } while (!rest.isEmpty());
    }
    // Puts a positive difference in pos and a negative one, as a magnitude, in neg: -30 gives neg
    // 30 and pos 0.
    static void Split(double d, double& neg, double& pos)
    {
        pos = d > 0 ? d : 0;
        neg = d < 0 ? -d : 0;
    }
    void Totals(const QString& label, bool ruleBelow)
    {
        if (ruleBelow)
            e.MarkBillRuleBelow();
        else
            e.MarkBillRuleAbove();
        const QString& cur = ctx.CurrencyLabel;
        // With option 2 the project total goes on one row and the variant with the differences on
        // the next; otherwise columns 5-8 share a single row.
        if (s.ReportOptions[2]) {
            BillCells p;
            p[6] = Amount(totalProject);
            Row(label + QStringLiteral(" progetto ") + cur, Asx, p);
            BillCells v;
            v[6] = Amount(totalVariant);
            v[7] = Amount(diffNeg);
            v[8] = Amount(diffPos);
            Row(label + QStringLiteral(" perizia ") + cur, Asx, v);
        } else {
            BillCells c;
            c[5] = Amount(totalProject);
            c[6] = Amount(totalVariant);
            c[7] = Amount(diffNeg);
            c[8] = Amount(diffPos);
            Row(label + QLatin1Char(' ') + cur, Asx, c);
        }
        e.AddEmptyRow();
    }
    void Article(const Node& n)
    {
        const BillArticleInfo article = LookUp(n.ItemNumber, n.ItemCode);
        e.AddEmptyRow();
        const QString unit = article.Unit;
        BillCells head;
        head[0] = QString::number(n.Number);
        Row(s.ReportOptions[0] ? ArticleCodeText(article.ItemNumber, article.ItemCode) : QString(), Asx, head);
        Description d(article.Pieces, s.DescriptionLineLimit, s.DescriptionMaxLines);
        while (DescriptionLeft(d)) {
            Tallinea a = Agf;
            const QString line = NextDescriptionLine(d, a);
            if (line.isEmpty() && !DescriptionLeft(d))
                break;
            e.SelectDescriptionFont(true);
            e.AdvanceBillRow();
            e.AppendBillRow({}, line, a, RowOrdinary);
            e.SelectDescriptionFont(false);
        }
        // Quantities are rounded before the differences are taken, so the differences match the
        // printed figures.
        const double qp = RoundByFormatCode(ctx.QuantityCode, n.Quantity[0]);
        const double qv = RoundByFormatCode(ctx.QuantityCode, n.Quantity[1]);
        double qNeg, qPos;
        Split(qv - qp, qNeg, qPos);
        const bool two = s.ReportOptions[2];
        double pp = n.Price[0], pv = n.Price[1];
        // Without two rows both bills use the higher price, so only quantities differ. For qp 10
        // at 5 and qv 12 at 6, one row gives 60 against 72 (positive 12), while two rows give 50
        // against 72 (positive 22).
        if (!two)
            pp = pv = std::max(pp, pv);
        const double ap = RoundAmount(qp * pp), av = RoundAmount(qv * pv);
        double aNeg, aPos;
        Split(av - ap, aNeg, aPos);
        totalProject += ap;
        totalVariant += av;
        diffNeg += aNeg;
        diffPos += aPos;
        auto priceText = [&](double p) {
            QString t;
            if (s.ReportOptions[1])
                t = QLatin1Char('(') + Words(ctx.UnitPriceCode, p) + QStringLiteral(")  ");
            return t + Price(p, false) + QLatin1Char('/') + unit;
        };
        if (two) {
            BillCells p;
            p[2] = Quantity(qp);
            p[6] = Amount(ap);
            Row(QStringLiteral("- Progetto  ") + priceText(pp), Adx, p);
            BillCells v;
            v[2] = Quantity(qv);
            v[3] = Quantity(qNeg);
            v[4] = Quantity(qPos);
            v[6] = Amount(av);
            v[7] = Amount(aNeg);
            v[8] = Amount(aPos);
            Row(QStringLiteral("- Perizia  ") + priceText(pv), Adx, v);
        } else {
            BillCells c;
            c[1] = Quantity(qp);
            c[2] = Quantity(qv);
            c[3] = Quantity(qNeg);
            c[4] = Quantity(qPos);
            c[5] = Amount(ap);
            c[6] = Amount(av);
            c[7] = Amount(aNeg);
            c[8] = Amount(aPos);
            Row(priceText(pp), Adx, c);
        }
    }
    void Summary()
    {
        if (!src.Summary)
            return;
        const TBillSummary& sum = *src.Summary;
        const QString& cur = ctx.CurrencyLabel;
        const bool two = s.ReportOptions[2];
        if (s.SummaryOnNewPage)
            e.StartNewBillPage();
        // The percentage applies to the total minus safety and the result is added to the total. A
        // total of 10000 with safety 1000 at -10 gives -900 and a new total of 9100.
        auto adjust = [&](double percent, double& total, double safe, int cell) {
            if (percent == 0)
                return;
            QString text =
                percent >= 0
                    ? QStringLiteral("A sommare l'aumento del ") + FormatNumber(ctx.PercentCode, false, percent)
                    : QStringLiteral("A dedurre il ribasso del ") + FormatNumber(ctx.PercentCode, false, -percent);
            text += QStringLiteral("% su ") + cur + Amount(total - safe, false);
            const double adjustment = RoundAmount((total - safe) * percent / 100);
            total += adjustment;
            BillCells c;
            c[cell] = Amount(adjustment);
            Row(text, Asx, c);
        };
        // The project adjustment goes in column 6 of the two-row layout and column 5 otherwise;
        // the variant's is in column 6 in both.
        adjust(sum.ProjectPercent, totalProject, safety[0], two ? 6 : 5);
        adjust(sum.VariantPercent, totalVariant, safety[1], 6);
        e.MarkBillRuleAbove();
        // The differences are worked out again from the net totals, replacing the
        // article-by-article sums before the extra rows add theirs.
        Split(totalVariant - totalProject, diffNeg, diffPos);
        Totals(QStringLiteral("Importo netto"), false);
        e.AddEmptyRow();
        Row(QStringLiteral("SOMME A DISPOSIZIONE"), Asx, {});
        // Rows 1 up to the last one with a description or amount are printed, row 1 at least.
        int last = 1;
        for (int i = ComparisonRowCount; i >= 1; --i) {
            const auto& r = sum.ComparisonRows[i];
            if (!r.Desc.isEmpty() || r.ProjectAmount != 0 || r.VariantAmount != 0) {
                last = i;
                break;
            }
        }
        for (int i = 1; i <= last; ++i) {
            const auto& r = sum.ComparisonRows[i];
            const double ap = RoundAmount(r.ProjectAmount), av = RoundAmount(r.VariantAmount);
            double neg, pos;
            Split(av - ap, neg, pos);
            totalProject += ap;
            totalVariant += av;
            diffNeg += neg;
            diffPos += pos;
            if (two) {
                Row(r.Desc.isEmpty() ? QStringLiteral(" ") : r.Desc, Asx, {});
                if (ap != 0 || av != 0) {
                    BillCells p;
                    p[6] = Amount(ap);
                    Row(QStringLiteral("Progetto"), Adx, p);
                    BillCells v;
                    v[6] = Amount(av);
                    v[7] = Amount(neg);
                    v[8] = Amount(pos);
                    Row(QStringLiteral("Perizia"), Adx, v);
                }
            } else {
                BillCells c;
                c[5] = Amount(ap);
                c[6] = Amount(av);
                c[7] = Amount(neg);
                c[8] = Amount(pos);
                Row(r.Desc.isEmpty() ? QStringLiteral(" ") : r.Desc, Asx, c);
            }
        }
        e.MarkBillRuleAbove();
        Totals(QStringLiteral("Importo complessivo netto"), false);
        // A negative net difference is shown as a project difference in column 7, a positive one
        // as a variant difference in column 8, and zero adds no row.
        const double d = totalVariant - totalProject;
        if (d < 0) {
            BillCells c;
            c[7] = Amount(-d);
            Row(QStringLiteral("Differenze di progetto ") + cur, Asx, c);
        } else if (d > 0) {
            BillCells c;
            c[8] = Amount(d);
            Row(QStringLiteral("Differenze di perizia ") + cur, Asx, c);
        }
    }

    void Build(Canvas& canvas)
    {
        // The variant is read as it is given: its header codes never reach the project's settings.
        Merge(src.Lines, 0);
        // The project is merged first, so its articles take the lower numbers and articles found
        // only in the variant follow.
        Merge(src.VariantLines, 1);
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i].Number = int(i) + 1;
        // Orders 1-5 sort by number, code text, category, quantity difference and amount
        // difference. The amount difference uses the unrounded quantities and prices.
        if (s.SortOrder >= 1 && s.SortOrder <= 5) {
            for (Node& n : nodes) {
                switch (s.SortOrder) {
                case 1:
                    n.SortValue = n.ItemNumber;
                    break;
                case 2:
                    n.SortText = SortableCode(n.ItemCode).left(24);
                    break;
                case 3:
                    n.SortValue = n.Category;
                    break;
                case 4:
                    n.SortValue = n.Quantity[1] - n.Quantity[0];
                    break;
                default:
                    n.SortValue = n.Quantity[1] * n.Price[1] - n.Quantity[0] * n.Price[0];
                    break;
                }
            }
            SortNodes(nodes, s.SortOrder == 2);
        }
        e.StartBillLayout(canvas);
        AddReportNotes(1);
        for (const Node& n : nodes)
            Article(n);
        Totals(QStringLiteral("Importo totale"), true);
        e.AddCarriedForwardRow(true);
        AddReportNotes(2);
        // The summary with sums at disposal is added only when option 3 is set.
        if (s.ReportOptions[3])
            Summary();
        AddSignatureBlock();
        AddReportNotes(3);
        Finish();
    }
};

} // namespace

void BuildBillReport(BillReportEngine& engine, Canvas& canvas, BillReportSource& source)
{
    BillBuilder(engine, source).Build(canvas);
}

void BuildCategorySummaryReport(BillReportEngine& engine, Canvas& canvas, BillReportSource& source)
{
    SummaryBuilder(engine, source).Build(canvas);
}

void BuildOfferListReport(BillReportEngine& engine, Canvas& canvas, BillReportSource& source)
{
    OfferListBuilder(engine, source).Build(canvas);
}

void BuildComparisonReport(BillReportEngine& engine, Canvas& canvas, BillReportSource& source)
{
    ComparisonBuilder(engine, source).Build(canvas);
}

void BuildReport(BillReportEngine& engine, Canvas& canvas, BillReportSource& source)
{
    // The engine's layout mode alone picks the builder; each builder then reads the report type
    // where it needs it.
    switch (engine.Mode()) {
    case BillLayoutMode::Bill:
        BuildBillReport(engine, canvas, source);
        break;
    case BillLayoutMode::Summary:
        BuildCategorySummaryReport(engine, canvas, source);
        break;
    case BillLayoutMode::List:
        BuildOfferListReport(engine, canvas, source);
        break;
    case BillLayoutMode::Comparison:
        BuildComparisonReport(engine, canvas, source);
        break;
    }
}

BillArticleInfo ArticleInfoFromCache(const TArticleBuffer& a, bool reduced)
{
    BillArticleInfo info;
    // An article counts as found when it has a number other than NoValue or a non-empty code.
    info.Found = a.ItemNumber != NoValue || !a.ItemCode.isEmpty();
    info.Unit = a.Unit;
    info.ItemNumber = a.ItemNumber;
    info.ItemCode = a.ItemCode;
    info.LabourPercent = a.LabourPercent;
    info.NotPrinted = a.NotPrinted != 0;
    // Reduced selects the short description list; each piece keeps its text and whether it ends a
    // line.
    for (const TDescriptionPieceNode* p = reduced ? a.ShortHead : a.FullHead; p; p = p->Next)
        info.Pieces.emplace_back(p->Text, p->LineEnd != 0);
    return info;
}

BillReportSource CurrentBillReportSource()
{
    return BillReportSourceOf(CurrentBillDocument());
}

BillReportSource BillReportSourceOf(LineDocument& bill)
{
    BillReportSource src;
    // Head and tail point into the bill's own list, so sorting during a build reorders the bill's
    // lines.
    src.Lines = bill.lines.Head;
    src.LinesTail = bill.lines.Tail;
    src.Summary = &bill.summary;
    // The bill is captured by reference, so the source must not outlive it. Each look-up refills
    // bill.cache, and the info is read from it before the next call.
    src.LookUp = [&bill](int number, const QString& code, bool reduced) {
        LookUpDocumentArticle(bill, number, code);
        return ArticleInfoFromCache(bill.cache, reduced);
    };
    src.CategoryName = [](int level, int key) { return CategoryName(level, key); };
    src.Notes = ReadReportNotes(true);
    src.CodePrintMode = ReportCodePrintMode;
    src.DecimalsInWordsStyle = DecimalsInWordsStyle;
    src.SafetyApart = bill.safetyApart;
    return src;
}

bool ReloadBillForReport()
{
    // Reloads the open bill, as the call's argument asks.
    return LoadBill(true);
}

bool ReloadBillForReport(LineDocument& bill)
{
    // Another bill opens no list: the program's lists stay those of the open documents.
    return LoadBill(bill, IsCurrentDocument(bill));
}

void ReadComparisonVariant(const QString& path, MeasurementLineList& lines)
{
    int priceColumn = 0, priceCode = 0, amountCode = 0, quantityCode = 0;
    QString priceListPath;
    bool safetyApart = false;
    QString file = path;
    // The extension is added when missing, checked without regard to case, so both "x" and "x.C6D"
    // work.
    if (!file.endsWith(QStringLiteral(".") + QString::fromLatin1(BillExtension), Qt::CaseInsensitive))
        file += QStringLiteral(".") + QString::fromLatin1(BillExtension);
    // The header values read here go into locals that are discarded when the function returns.
    ReadLineFile(file, lines.Head, lines.Tail, priceColumn, priceCode, amountCode, quantityCode, priceListPath,
                 safetyApart, false);
}
