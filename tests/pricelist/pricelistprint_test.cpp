/*
 * Tests article printing: how CutToWidth wraps text, which lines ProduceArticleLines emits for
 * each selected article under different options, how the TForm9 window stores its choices and
 * prints through the preview and a PDF, and how a long description wraps on a real printed page.
 * SetUp resets the three stored print settings, so every test starts from the same window state.
 * MakeList builds two articles, gives the second a category code and labour and safety percents,
 * then selects both. Lines runs the producer on a RecordingCanvas and collects each emitted line
 * in order.
 */
#include "core/settings.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "pricelist/pricelistprint.h"
#include "pricelistfixture.h"
#include "reports/textpreview.h"
#include "support/dialogs.h"
#include "support/tools.h"

#include <QCheckBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

namespace {

class PriceListPrintTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        // Margin 10 is the value the window test later expects to find in SpinEdit1 before it
        // changes anything.
        ArticlePrintLeftMargin = 10;
        ArticlePrintDescription = 0;
        ArticlePrintColumns.clear();
    }
    // Two articles, the second in works body 2; both selected.
    void MakeList()
    {
        // The first article has two description lines and a one-line short description, so the
        // full and short description options give visibly different output.
        AddArticle(1, 7, "A.01", {"Scavo di sbancamento", "in terreno di qualsiasi natura"}, {"Scavo"});
        TArticleIndexNode* node = AddArticle(1, 8, "A.02", {"Muratura"}, {"Muro"});
        ASSERT_TRUE(OpenPriceListFiles(1));
        // The node is set as the current one before the load and save below, which write the
        // edited fields back to the second article's record.
        CurrentArticleNode[1] = node;
        ASSERT_TRUE(LoadArticle(node->ArticleRecNo));
        // The expected lines in the second test read this code back as "Corpo 2", "Cat. 3" and
        // "Sub-Cat. 4".
        CurrentArticle.CategoryCode = 2003004;
        CurrentArticle.LabourPercent = 35;
        CurrentArticle.SafetyPercent = 2.5f;
        ASSERT_TRUE(SaveCurrentArticle(node, 1));
        ClosePriceListFiles();
        SelectAllArticles(true, 1);
    }
    // The default page width of 100000 is wide enough that no produced line is wrapped, so each
    // expected string is one whole article line.
    static QStringList Lines(const ArticlePrintRequest& request, int pageWidth = 100000)
    {
        RecordingCanvas canvas(pageWidth, 1000);
        QStringList lines;
        ProduceArticleLines(1, request, canvas, [&lines](const QString& line) { lines << line; });
        return lines;
    }
};

TEST_F(PriceListPrintTest, CutsALineAtTheLastBlankThatFitsOrInsideAWord)
{
    RecordingCanvas canvas(1000, 1000);
    canvas.SetFont("Courier New", 0, 10, 0);
    // Most cases use the width of ten letters as the limit. The third case shows that a run with
    // no blank is cut every ten letters: 25 letters give 10, 10 and 5.
    const int ten = canvas.TextWidth("abcdefghij");
    struct Case
    {
        QString text;
        int width;
        QStringList expected;
    };
    // In "ab abcdefghijklm", "ab abcdefg" would fit, but the last blank that fits comes after
    // "ab", so the cut falls there and the long word is then split inside. A width of 3 or 4 fits
    // no character and gives one empty line. Empty text gives no lines at all.
    const Case cases[] = {
        {"abc def", ten, {"abc def"}},
        {"abcd efgh ijkl", ten, {"abcd efgh ", "ijkl"}},
        {"abcdefghijklmnopqrstuvwxy", ten, {"abcdefghij", "klmnopqrst", "uvwxy"}},
        {"ab abcdefghijklm", ten, {"ab ", "abcdefghij", "klm"}},
        {"abc", 3, {""}},
        {"abc", 4, {""}}, // not a character fits: the rest is dropped
        {"", ten, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.width));
        EXPECT_EQ(CutToWidth(canvas, c.text, c.width), c.expected);
    }
}

TEST_F(PriceListPrintTest, ProducesTheChosenLinesOfEachSelectedArticle)
{
    MakeList();
    // The category file has body names, category names and an empty sub-category list. The second
    // article therefore prints "Murature" for body 2, "Pareti" for category 3, and nothing after
    // "Sub-Cat. 4".
    programFolder.WriteFile("Prezzi.cat", CategoryFile({"Scavi", "Murature"}, {"", "", "Pareti"}, {}));
    ArticlePrintRequest request;
    request.LeftMargin = 2;
    // Options built from empty text give the article number, every full-description line with a
    // trailing blank, and the price line. Each article then ends with two blank lines, and each
    // line carries the two-blank margin.
    request.Options = ArticlePrintOptionsFromText(QString());
    EXPECT_EQ(Lines(request),
              (QStringList{"  7", "  Scavo di sbancamento ", "  in terreno di qualsiasi natura ", "  euro  1,50  / mq",
                           "  ", "  ", "  8", "  Muratura ", "  euro  1,50  / mq", "  ", "  "}));

    // Every option on, the short description; one article only.
    SelectAllArticles(false, 1);
    ArticleIndex[1].Tail->Selected = 1;
    // With every option on, the number line also shows the code. The price line adds a second euro
    // value, a lire value and the labour and safety percents, and three classification lines
    // follow.
    request.Options.fill(true);
    request.FullDescription = false;
    request.LeftMargin = 0;
    EXPECT_EQ(Lines(request),
              (QStringList{"8  -  A.02", "Muro ", "euro  1,50  -  euro  0,00  -  lire  2,00  / mq 35% Man. 2,50% Sic.",
                           "Corpo 2 Murature", "Cat. 3 Pareti", "Sub-Cat. 4 ", "", ""}));

    // No detail option: number, description and the two empty lines only.
    request.Options = ArticlePrintOptionsFromText("SN");
    EXPECT_EQ(Lines(request), (QStringList{"8", "Muro ", "", ""}));

    // A node past the end of the article file is left out.
    ArticleIndex[1].Head->Selected = 1;
    // Record 99 lies past the end of the article file, so this selected node adds nothing and the
    // output is unchanged.
    ArticleIndex[1].Head->ArticleRecNo = 99;
    EXPECT_EQ(Lines(request), (QStringList{"8", "Muro ", "", ""}));
}

TEST_F(PriceListPrintTest, WindowStoresItsChoicesAndPrintsToPdf)
{
    MakeList();
    // Column choices are read one character per box. "NS" checks only the second box, and the
    // boxes beyond the text start unchecked.
    ArticlePrintColumns = "NS";
    // "Annulla" stores the options as they are shown.
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TForm9*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->CheckBoxes[0]->isChecked());
        EXPECT_TRUE(w->CheckBoxes[1]->isChecked());
        EXPECT_FALSE(w->CheckBoxes[2]->isChecked());
        EXPECT_EQ(w->SpinEdit1->value(), 10);
        w->CheckBoxes[13]->setChecked(true);
        w->SpinEdit1->setValue(4);
        w->RadioGroup1->SetItemIndex(1);
        // Clicking the cancel button still stores the shown state: 14 characters, one per box from
        // index 0 to 13, plus margin 4 and description choice 1.
        w->BitBtn2n->click();
    });
    PrintArticles(1);
    EXPECT_EQ(ArticlePrintColumns, "NSNNNNNNNNNNNS");
    EXPECT_EQ(ArticlePrintLeftMargin, 4);
    EXPECT_EQ(ArticlePrintDescription, 1);

    // The preview holds the lines and is emptied afterwards; the window stays open for "Stampa".
    ArticlePrintColumns = "SSSS";
    ArticlePrintDescription = 0;
    const QString pdf = programFolder.FilePath("articoli.pdf");
    QString previewText;
    // Each inner action is queued before the click that opens its modal dialog. The preview and
    // print dialogs run inside those clicks, and the outer window stays open between them.
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = qobject_cast<TForm9*>(d);
        DialogHook::QueueModalAction([&](QDialog* p) {
            previewText = TextPreviewForm().Editor->toPlainText();
            p->reject();
        });
        w->JvXPButton1->click();
        EXPECT_TRUE(TextPreviewForm().Editor->toPlainText().isEmpty());
        DialogHook::QueueModalAction([&](QDialog* p) {
            auto* print = qobject_cast<QPrintDialog*>(p);
            ASSERT_NE(print, nullptr);
            // The print dialog is pointed at a PDF file and accepted, so printing writes a file
            // the test can read back.
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            print->done(QDialog::Accepted);
        });
        w->BitBtn1n->click();
    });
    PrintArticles(1);
    // The printer returned by ArticlePrinter is shared, so its output file is cleared to keep
    // later prints from writing into this PDF.
    ArticlePrinter().setOutputFileName(QString());
    // The four-blank indent comes from margin 4, stored by the cancelled window in the first step.
    // The code after the number comes from the "SSSS" columns.
    EXPECT_TRUE(previewText.contains("    7  -  A.01\n    Scavo di sbancamento \n")) << previewText.toStdString();
    EXPECT_TRUE(previewText.contains("    euro  1,50  / mq\n")) << previewText.toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    // pdftotext with -layout keeps each printed line. simplified() collapses runs of blanks, so "7
    // -  A.01" is matched as "7 - A.01".
    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
    for (const char* expected : {"7 - A.01", "Scavo di sbancamento", "in terreno di qualsiasi natura", "8 - A.02",
                                 "Muratura", "euro 1,50 / mq"})
        EXPECT_TRUE(text.simplified().contains(expected)) << expected << "\n" << text.toStdString();
}

TEST_F(PriceListPrintTest, ALongDescriptionWrapsOnThePrintedPage)
{
    QString longLine;
    // Sixty numbered words make one description line far wider than a high-resolution page set in
    // 10-point Courier New.
    for (int i = 0; i < 60; ++i)
        longLine += QStringLiteral("parola%1 ").arg(i);
    AddArticle(1, 1, "L.01", {longLine.trimmed()}, {"Lungo"});
    SelectAllArticles(true, 1);
    ArticlePrintRequest request;
    request.Options = ArticlePrintOptionsFromText("NN");
    request.LeftMargin = 0;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = programFolder.FilePath("lungo.pdf");
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(PrintArticleLines(1, request, printer, QFont("Courier New", 10)));
    const QStringList lines = RunTool("pdftotext", {"-layout", pdf, "-"}).split('\n', Qt::SkipEmptyParts);
    // More than two non-empty lines in the PDF shows that the description was wrapped.
    ASSERT_GT(lines.size(), 2);
    // Every word arrives whole, in order, and lines break between words.
    EXPECT_EQ(lines.join(' ').simplified(), longLine.simplified());
    // If every printed line ends with a token starting "parola", no line ends with a fragment of a
    // word that was split.
    for (const QString& line : lines)
        EXPECT_TRUE(line.trimmed().isEmpty() || line.trimmed().section(' ', -1).startsWith("parola"))
            << line.toStdString();
}

} // namespace
