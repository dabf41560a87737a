/*
 * Turns the selected articles of a price list into plain text lines and prints or previews them.
 * ProduceArticleLines walks the slot's article index, loads each selected article into
 * CurrentArticle and has ArticleLines build its lines, which reach a callback with the left margin
 * in front. PrintArticleLines draws those lines on a PrinterCanvas page by page, while Preview
 * collects them for PreviewTextLines. Both measure on the one shared printer with the chosen font,
 * so the wrapping is the same in both. TForm9 edits the options, margin, description kind and
 * font, and PrintArticles writes the choices back to the settings once the window closes,
 * whichever button closed it.
 */
#include "pricelist/pricelistprint.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/waitwindow.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/categories.h"
#include "pricelist/pricelistfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

// Preview passes the lines it collected, with the print font, to this call.
UpwardCall<void(const QStringList&, const QFont&)> PreviewTextLines;

namespace {

template <typename T> T* NamedPrintControl(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Captions in the order of the Option enum and of ArticlePrintRequest::Options. The check boxes
// are created in this order, so box i sets option i.
const char* const OptionCaptions[ArticlePrintOptionCount] = {"codice art. numerico",
                                                             "codice art. alfanumerico",
                                                             "unità di misura",
                                                             "Prezzo 1",
                                                             "Prezzo 2",
                                                             "Prezzo 3",
                                                             "Corpo d'opera codice",
                                                             "Corpo d'opera descrizione",
                                                             "Categoria codice",
                                                             "Categoria descrizione",
                                                             "Sub-Categoria codice",
                                                             "Sub-Categoria descrizione",
                                                             "% Mano d'opera",
                                                             "% Sicurezza"};

// Indexes into ArticlePrintRequest::Options. Every option from OptUnit on counts toward the
// details line in ArticleLines.
enum Option {
    OptNumber,
    OptCode,
    OptUnit,
    OptPrice1,
    OptPrice2,
    OptPrice3,
    OptBodyNumber,
    OptBodyName,
    OptCategoryNumber,
    OptCategoryName,
    OptSubNumber,
    OptSubName,
    OptLabour,
    OptSafety
};

// "Corpo 3 Strutture": the level's number and/or name after its heading.
QString CategoryLine(const char* heading, int level, int number, bool withNumber, bool withName)
{
    // With number 4 and both parts on, "Cat. " gives "Cat. 4 " followed by the name. With the name
    // only, the heading's trailing blank and the added blank stand side by side.
    QString line = QString::fromLatin1(heading);
    if (withNumber)
        line += QString::number(number);
    if (withName)
        line += QLatin1Char(' ') + CategoryName(level, number);
    return line;
}

// The lines of the article in `CurrentArticle`, without the margin.
void ArticleLines(const ArticlePrintRequest& request, const Canvas& measure, int width,
                  const std::function<void(const QString&)>& line)
{
    const auto& o = request.Options;
    const TArticleBuffer& a = CurrentArticle;
    // Number and code share one line, joined by "  -  " when both are on. The number uses format
    // code 0.
    if (o[OptNumber] || o[OptCode]) {
        QString text;
        if (o[OptNumber])
            text += FormatNumber(0, false, a.ItemNumber);
        if (o[OptNumber] && o[OptCode])
            text += QStringLiteral("  -  ");
        if (o[OptCode])
            text += a.ItemCode;
        line(text);
    }
    // The short or the full description chain of the loaded article, as the request asks.
    const TDescriptionPieceNode* piece = request.FullDescription ? a.FullHead : a.ShortHead;
    QString text;
    while (piece) {
        ReadDescriptionLine(piece, NoValue, text);
        // Each description line is cut to the print width, so a long line becomes several lines.
        // An empty line gives no pieces and no output.
        for (const QString& part : CutToWidth(measure, text, width))
            line(part);
    }
    bool anyDetail = false;
    // Any option from the unit on turns on the details line. If only category options are on, that
    // line is still written, and it is empty.
    for (int i = OptUnit; i < ArticlePrintOptionCount; ++i)
        anyDetail = anyDetail || o[i];
    if (anyDetail) {
        QString prices;
        bool priceWritten = false;
        // Each chosen price is its currency name, a blank and the amount in that price's rounding
        // code, and the prices are joined by "  -  ".
        for (int p = 0; p < 3; ++p) {
            if (!o[OptPrice1 + p])
                continue;
            if (priceWritten)
                prices += QStringLiteral("  -  ");
            prices += PriceCurrencyNames[p] + QLatin1Char(' ') + FormatNumber(PriceFormatCodes[p], false, a.Prices[p]);
            priceWritten = true;
        }
        // " / " goes only between prices and the unit, never before a unit that stands alone.
        if (priceWritten && o[OptUnit])
            prices += QStringLiteral("  / ");
        if (o[OptUnit])
            prices += a.Unit;
        if (o[OptLabour])
            prices += QLatin1Char(' ') + FormatNumber(PercentCode, false, a.LabourPercent) + QStringLiteral("% Man.");
        if (o[OptSafety])
            prices += QLatin1Char(' ') + FormatNumber(PercentCode, false, a.SafetyPercent) + QStringLiteral("% Sic.");
        line(prices);
        if (o[OptBodyNumber] || o[OptBodyName])
            line(CategoryLine("Corpo ", 0, WorksBodyOf(a.CategoryCode), o[OptBodyNumber], o[OptBodyName]));
        if (o[OptCategoryNumber] || o[OptCategoryName])
            line(CategoryLine("Cat. ", 1, CategoryOf(a.CategoryCode), o[OptCategoryNumber], o[OptCategoryName]));
        if (o[OptSubNumber] || o[OptSubName])
            line(CategoryLine("Sub-Cat. ", 2, SubCategoryOf(a.CategoryCode), o[OptSubNumber], o[OptSubName]));
    }
    // Two empty lines close each article and separate it from the next.
    line(QString());
    line(QString());
}

} // namespace

std::array<bool, ArticlePrintOptionCount> ArticlePrintOptionsFromText(const QString& text)
{
    // A blank text is read as "SNSS": number on, code off, unit on, price 1 on, all the rest off.
    // Only an upper-case 'S' turns an option on.
    const QString options = text.trimmed().isEmpty() ? QStringLiteral("SNSS") : text;
    std::array<bool, ArticlePrintOptionCount> result{};
    for (int i = 0; i < ArticlePrintOptionCount; ++i)
        result[i] = i < options.size() && options[i] == QLatin1Char('S');
    return result;
}

QString ArticlePrintOptionsText(const std::array<bool, ArticlePrintOptionCount>& options)
{
    // The inverse of ArticlePrintOptionsFromText: always one 'S' or 'N' for each of the 14
    // options.
    QString text;
    for (bool on : options)
        text += on ? QLatin1Char('S') : QLatin1Char('N');
    return text;
}

QStringList CutToWidth(const Canvas& canvas, const QString& text, int width)
{
    // With a width of 3 or less the result is one empty piece. An empty text skips the loop and
    // gives an empty list.
    if (width <= 3)
        return {QString()};
    QStringList parts;
    QString rest = text;
    while (!rest.isEmpty()) {
        // When the whole rest fits, it becomes the last piece.
        if (canvas.TextWidthUpTo(rest, width) <= width) {
            parts << rest;
            break;
        }
        // FittingLength gives how many leading characters of the rest fit in the width.
        const int fitting = canvas.FittingLength(rest, width);
        if (fitting <= 0) {
            // Not even one character fits: the rest cannot be printed.
            parts << QString();
            break;
        }
        // The longest start that ends with a blank (the blank kept) and fits; else cut in a word.
        const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), fitting - 1);
        const int take = blank >= 0 ? int(blank) + 1 : fitting;
        parts << rest.left(take);
        rest = rest.mid(take);
    }
    return parts;
}

void ProduceArticleLines(int slot, const ArticlePrintRequest& request, const Canvas& measure,
                         const std::function<void(const QString&)>& output)
{
    // An invalid slot or an empty index produces no lines at all.
    if (slot < 0 || slot >= PriceListSlotCount || !ArticleIndex[slot].Head)
        return;
    // The names of the printed list, when a name is printed: the lists in memory may be another
    // list's.
    if (request.Options[OptBodyName] || request.Options[OptCategoryName] || request.Options[OptSubName])
        LoadCategoryLists(slot);
    // If the article files cannot be opened, nothing is produced, although the category lists may
    // already have been reloaded.
    if (!OpenArticleFilesToRead(slot))
        return;
    // A negative margin counts as no margin.
    const QString margin(std::max(0, request.LeftMargin), QLatin1Char(' '));
    const auto line = [&](const QString& text) { output(margin + text); };
    // An exact half goes to the even neighbour, as the printer's rounding did.
    const int width = int(std::nearbyint(measure.PageWidth() * 0.93));
    const int size = ArticleFile.RecordCount();
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next) {
        // Unselected articles and record numbers past the end of the article file are skipped.
        if (!node->Selected || node->ArticleRecNo >= size)
            continue;
        // The slot's current node is set before the load, so during ArticleLines it matches
        // CurrentArticle.
        CurrentArticleNode[slot] = node;
        // A failed load stops the remaining articles, but the files are still closed below.
        if (!LoadArticle(node->ArticleRecNo))
            break;
        ArticleLines(request, measure, width, line);
    }
    CloseArticleFiles();
}

namespace {

void SetCanvasFont(Canvas& canvas, const QFont& font)
{
    // Only bold, italic and underline reach the canvas style.
    int style = 0;
    if (font.bold())
        style |= CanvasBold;
    if (font.italic())
        style |= CanvasItalic;
    if (font.underline())
        style |= CanvasUnderline;
    // QFont::pointSize returns -1 for a font sized in pixels, and the canvas then gets 1.
    canvas.SetFont(font.family(), style, std::max(1, font.pointSize()), 0);
}

} // namespace

bool PrintArticleLines(int slot, const ArticlePrintRequest& request, QPrinter& printer, const QFont& font)
{
    PrinterCanvas canvas(printer);
    SetCanvasFont(canvas, font);
    // When the document cannot be started, nothing is produced and the result is false.
    if (!canvas.BeginDocument())
        return false;
    // Measured on "Wg" so that the height covers both ascenders and descenders, and never less
    // than 1.
    const int lineHeight = std::max(1, canvas.TextHeight(QStringLiteral("Wg")));
    int y = 0;
    ProduceArticleLines(slot, request, canvas, [&](const QString& text) {
        // The `y > 0` test always draws the first line of a page, so a line taller than the page
        // cannot force one new page after another.
        if (y > 0 && y + lineHeight > canvas.PageHeight()) {
            canvas.NewPage();
            y = 0;
        }
        canvas.TextOut(0, y, text);
        y += lineHeight;
    });
    // The result depends on ending the document, which follows every line having been drawn.
    return canvas.EndDocument();
}

namespace {
// Kept until the process ends (or a reset, once its windows are gone): it must outlive every window that prints.
QPrinter* articlePrinter = nullptr;
} // namespace

QPrinter& ArticlePrinter()
{
    // Created on first use, in high resolution. Print and Preview both use this one object.
    if (!articlePrinter)
        articlePrinter = new QPrinter(QPrinter::HighResolution);
    return *articlePrinter;
}

void ResetArticlePrinter()
{
    // Any reference obtained earlier must not be used after this, and the next ArticlePrinter call
    // creates a new printer.
    delete articlePrinter;
    articlePrinter = nullptr;
}

// ---- The window ----

TForm9::TForm9(int slot, QWidget* parent) : QDialog(parent), PrintFont(QStringLiteral("Courier New"), 10), slot_(slot)
{
    setObjectName(QStringLiteral("TForm9"));
    setWindowTitle(QStringLiteral("Stampa Articoli"));

    RadioGroup1 = NamedPrintControl(new RadioGroup(QStringLiteral(" Articoli con descrizione "), this), "RadioGroup1");
    RadioGroup1->SetItems({QStringLiteral("intera"), QStringLiteral("ridotta")});

    auto* optionsBox = NamedPrintControl(new QGroupBox(QStringLiteral(" Stampare "), this), "GroupBox1");
    auto* optionsLayout = new QGridLayout(optionsBox);
    // Seven boxes per column: option index 7 ("Corpo d'opera descrizione") goes to row 0 of column
    // 1.
    for (int i = 0; i < ArticlePrintOptionCount; ++i) {
        CheckBoxes[i] = new QCheckBox(QString::fromUtf8(OptionCaptions[i]), optionsBox);
        CheckBoxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        optionsLayout->addWidget(CheckBoxes[i], i % 7, i / 7);
    }

    auto* marginBox = new QGroupBox(QStringLiteral(" Margine sinistro "), this);
    SpinEdit1 = NamedPrintControl(new QSpinBox(marginBox), "SpinEdit1");
    // Margins from 0 to 300 blanks.
    SpinEdit1->setRange(0, 300);
    (new QHBoxLayout(marginBox))->addWidget(SpinEdit1);

    Panel1n = NamedPrintControl(new GradientPanel(this), "Panel1n");
    BitBtn1n = MakeNamedButton(Panel1n, "BitBtn1n", QStringLiteral("Stampa"));
    JvXPButton1 = MakeNamedButton(Panel1n, "JvXPButton1", QStringLiteral("Anteprima"));
    BitBtn3n = MakeNamedButton(Panel1n, "BitBtn3n", QStringLiteral("&Carattere"));
    BitBtn4n = MakeNamedButton(Panel1n, "BitBtn4n", QStringLiteral("Help"));
    BitBtn2n = MakeNamedButton(Panel1n, "BitBtn2n", QStringLiteral("Annulla"));
    auto* panelLayout = new QHBoxLayout(Panel1n);
    for (QPushButton* button : {BitBtn1n, JvXPButton1, BitBtn3n, BitBtn4n, BitBtn2n})
        panelLayout->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addWidget(optionsBox);
    layout->addWidget(marginBox);
    layout->addWidget(Panel1n);

    connect(BitBtn1n, &QPushButton::clicked, this, &TForm9::Print);
    connect(JvXPButton1, &QPushButton::clicked, this, &TForm9::Preview);
    connect(BitBtn3n, &QPushButton::clicked, this, &TForm9::ChooseFont);
    connect(BitBtn4n, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("elencoP\\stampa_articolo.html")); });
    connect(BitBtn2n, &QPushButton::clicked, this, &QDialog::reject);
    InstallInterfaceColours(this);
    CentreOnMainWindowWhenShown(this);

    SpinEdit1->setValue(ArticlePrintLeftMargin);
    RadioGroup1->SetItemIndex(ArticlePrintDescription);
    // A blank column setting is replaced in the setting itself, not only for the check boxes.
    if (ArticlePrintColumns.trimmed().isEmpty())
        ArticlePrintColumns = QStringLiteral("SNSS");
    const auto options = ArticlePrintOptionsFromText(ArticlePrintColumns);
    for (int i = 0; i < ArticlePrintOptionCount; ++i)
        CheckBoxes[i]->setChecked(options[i]);
}

ArticlePrintRequest TForm9::Request() const
{
    ArticlePrintRequest request;
    for (int i = 0; i < ArticlePrintOptionCount; ++i)
        request.Options[i] = CheckBoxes[i]->isChecked();
    // Item 0 ("intera") asks for the full description. Any other index, including none selected,
    // asks for the short one.
    request.FullDescription = RadioGroup1->ItemIndex() == 0;
    request.LeftMargin = SpinEdit1->value();
    return request;
}

void TForm9::Print()
{
    QPrinter& printer = ArticlePrinter();
    // After a cancelled print dialog nothing is printed and no error is shown.
    if (ExecPrintDialog(printer, this)) {
        ShowWaitWindow(QStringLiteral("Stampo Elenco Prezzi"), false);
        const bool printed = PrintArticleLines(slot_, Request(), printer, PrintFont);
        CloseWaitWindow();
        if (!printed)
            ReportError(QStringLiteral("Stampa non riuscita"));
    }
    // The window closes whether the print was cancelled, failed or succeeded.
    accept();
}

void TForm9::Preview()
{
    const ArticlePrintRequest request = Request();
    ShowWaitWindow(QStringLiteral("Elaborazione anteprima Elenco Prezzi"), false);
    // Measured on the printer, with the chosen font, so that the preview breaks as the print does.
    PrinterCanvas measure(ArticlePrinter());
    SetCanvasFont(measure, PrintFont);
    QStringList lines;
    ProduceArticleLines(slot_, request, measure, [&lines](const QString& text) { lines << text; });
    CloseWaitWindow();
    // The window stays open after the preview.
    PreviewTextLines(lines, PrintFont);
}

void TForm9::ChooseFont()
{
    QFontDialog dialog(PrintFont, this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    // The chosen font is used by later prints and previews of this window only. StoreSettings does
    // not save it.
    if (DialogHook::ExecModal(&dialog) == QDialog::Accepted)
        PrintFont = dialog.selectedFont();
}

void TForm9::StoreSettings() const
{
    ArticlePrintLeftMargin = SpinEdit1->value();
    // An index below 0 (nothing selected) is stored as 0.
    ArticlePrintDescription = std::max(0, RadioGroup1->ItemIndex());
    const ArticlePrintRequest request = Request();
    // Read through Request, so the stored text follows the check boxes in option order.
    ArticlePrintColumns = ArticlePrintOptionsText(request.Options);
}

void PrintArticles(int slot)
{
    TForm9 form(slot, QApplication::activeWindow());
    DialogHook::ExecModal(&form);
    // Runs however the window was closed, so choices made before "Annulla" are kept too.
    form.StoreSettings();
}
