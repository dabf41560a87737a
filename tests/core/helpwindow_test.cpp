/*
 * Tests the HTML help window: the parser for topic-index lines, the reading of the index file into
 * depths, the rule that keeps pages inside the Manuale folder, and the modal window itself. SetUp
 * writes a small manual and an index that holds every kind of index line. WithHelpWindow queues a
 * DialogHook action before calling the opening function, so the checks run while the modal window
 * is shown, and the action then rejects the window. Shown reads back the browser's plain text, so
 * each page is recognised by the words of its heading.
 */
#include "core/helpwindow.h"

#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "support/bytes.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Builds a minimal page whose only visible text is the heading, which is the text the tests later
// look for.
QByteArray Page(const char* title)
{
    return QByteArray("<html><body><h1>") + title + "</h1></body></html>";
}

class HelpWindow : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // The start page links to capitolo.html, so an anchor click later has a real target inside
        // the manual.
        programFolder.WriteFile("Manuale/introduzione.html", Page("Benvenuto") + "<a href=\"capitolo.html\">c</a>");
        programFolder.WriteFile("Manuale/capitolo.html", Page("Capitolo"));
        programFolder.WriteFile("Manuale/Sezione/pagina.htm", Page("Sezione"));
        // The index lines, in order, are: a heading with id 0 and no link; a child one tab deep; a
        // line three tabs deep under a one-tab line; a top-level id 301; a link made only of dots
        // and spaces; and a link to a page that is never written. Lines end in CR LF, and the deep
        // line uses a backslash separator.
        programFolder.WriteFile("Manuale/IndiceHelp.txt", "0|Introduzione|\r\n"
                                                          "\t12|Capitolo|capitolo.html\r\n"
                                                          "\t\t\t5|Profondo|Sezione\\pagina.htm\r\n"
                                                          "301|Oltre|capitolo.html\r\n"
                                                          "7|Puntini|  ...  \r\n"
                                                          "8|Mancante|manca.html\r\n");
    }

    // Opens the help window, runs `look` on it while it is shown, then closes it.
    void WithHelpWindow(const std::function<void()>& open, const std::function<void(TFormHelpHtml*)>& look)
    {
        bool seen = false;
        // The action must be queued before open(), because the window runs modally and open()
        // returns only once the action has rejected it. seen is set only after the type check
        // passes, so a wrong dialog also fails the EXPECT_TRUE that follows.
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* window = qobject_cast<TFormHelpHtml*>(d);
            ASSERT_NE(window, nullptr);
            seen = true;
            look(window);
            d->reject();
        });
        open();
        EXPECT_TRUE(seen);
    }

    // Plain text drops the markup, so the checks match heading words such as "Benvenuto".
    static QString Shown(TFormHelpHtml* w) { return w->WebBrowser1->toPlainText(); }
};

} // namespace

TEST(HelpTopics, LinesSplitIntoIdTitleAndLink)
{
    struct Case
    {
        const char* line;
        int id;
        const char* title;
        const char* link;
    };
    // A non-numeric id reads as 0, and a line with no bar is only an id. Only the first two bars
    // split the line, so "5|A|b|c" keeps "b|c" as its link.
    const Case cases[] = {
        {"12|Capitolo|capitolo.html", 12, "Capitolo", "capitolo.html"},
        {"0|Titolo|", 0, "Titolo", ""},
        {"x|Titolo|pagina.html", 0, "Titolo", "pagina.html"},
        {"3|Solo titolo", 3, "Solo titolo", ""},
        {"4", 4, "", ""},
        {"5|A|b|c", 5, "A", "b|c"},
    };
    for (const Case& c : cases) {
        const HelpTopic t = ParseHelpTopicLine(c.line);
        EXPECT_EQ(t.Id, c.id) << c.line;
        EXPECT_EQ(t.Title, c.title) << c.line;
        EXPECT_EQ(t.Link, c.link) << c.line;
    }
    // A 5000-character link comes back cut to 3000 characters.
    EXPECT_EQ(ParseHelpTopicLine("1|t|" + QString(5000, 'a')).Link.size(), 3000);
}

TEST_F(HelpWindow, TopicFileDepthsAndJumps)
{
    QList<HelpTopic> topics;
    ASSERT_TRUE(ReadHelpTopics(programFolder.FilePath("Manuale/IndiceHelp.txt"), topics));
    ASSERT_EQ(topics.size(), 6);
    EXPECT_EQ(topics[0].Depth, 0);
    EXPECT_EQ(topics[1].Depth, 1);
    // Three tabs after one: attached one level deeper, not refused.
    EXPECT_EQ(topics[2].Depth, 2);
    EXPECT_EQ(topics[2].Link, "Sezione\\pagina.htm");
    // "Oltre" has no tab, so it returns to the top level after the depth-2 line.
    EXPECT_EQ(topics[3].Depth, 0);
    // A file that does not exist makes ReadHelpTopics return false.
    EXPECT_FALSE(ReadHelpTopics(programFolder.FilePath("Manuale/assente.txt"), topics));
}

TEST_F(HelpWindow, PagesAreConfinedToTheManualFolder)
{
    // The expected paths are cleaned so they compare equal to what ResolveHelpPage returns.
    const QString manual = QDir::cleanPath(programFolder.FilePath("Manuale"));
    QTemporaryDir outside;
    // The symbolic link "fuori" inside the manual points to a temporary folder outside it. The
    // fuori/segreto.html case checks that this page is refused even though its path text lies
    // under the manual.
    QFile::link(outside.path(), manual + "/fuori");
    WriteWholeFile(outside.filePath("segreto.html"), Page("Segreto"));
    struct Case
    {
        const char* page;
        QString expected;
    };
    // Accepted are: a match that ignores case, returned with the file's own case; backslash
    // separators; a ".." that stays inside; and an .html page that does not exist yet. Refused,
    // each as a null QString, are: ".." escapes, absolute paths, drive letters, URL schemes, other
    // extensions, the page behind the symbolic link, and the empty string.
    const Case cases[] = {
        {"capitolo.html", manual + "/capitolo.html"},
        {"CAPITOLO.HTML", manual + "/capitolo.html"},
        {"Sezione\\pagina.htm", manual + "/Sezione/pagina.htm"},
        {"Sezione/../capitolo.html", manual + "/capitolo.html"},
        {"nuova.html", manual + "/nuova.html"},
        {"../fuori.html", QString()},
        {"Sezione\\..\\..\\x.html", QString()},
        {"/etc/x.html", QString()},
        {"C:\\manuale\\x.html", QString()},
        {"http://esempio.it/x.html", QString()},
        {"javascript:alert(1).html", QString()},
        {"capitolo.txt", QString()},
        {"programma.exe", QString()},
        {"fuori/segreto.html", QString()},
        {"", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveHelpPage(c.page), c.expected) << c.page;
    QString fragment;
    // The third argument receives the part after '#', and the returned path leaves it out.
    EXPECT_EQ(ResolveHelpPage("capitolo.html#voce", QString(), &fragment), manual + "/capitolo.html");
    EXPECT_EQ(fragment, "voce");
}

TEST_F(HelpWindow, OpensOnTheStartPageWithTheTopicTree)
{
    // The start page introduzione.html exists here; the test of the missing index shows that
    // removing it turns this false.
    EXPECT_TRUE(IsHtmlManualPresent());
    WithHelpWindow(ShowHtmlManual, [this](TFormHelpHtml* w) {
        EXPECT_EQ(w->objectName(), "FormHelpHtml");
        EXPECT_EQ(w->windowTitle(), "Help");
        EXPECT_TRUE(Shown(w).contains("Benvenuto"));
        EXPECT_EQ(w->CurrentPagePath(), QDir::cleanPath(programFolder.FilePath("Manuale/introduzione.html")));
        // At the start, JvXPButton_ex is enabled, while BitBtn_Ind and BitBtn_Av are both disabled
        // until the user has moved between pages.
        EXPECT_TRUE(w->JvXPButton_ex->isEnabled());
        EXPECT_FALSE(w->BitBtn_Ind->isEnabled());
        EXPECT_FALSE(w->BitBtn_Av->isEnabled());
        QTreeWidget* tree = w->TreeView1;
        // The top-level items are Introduzione, Oltre, Puntini and Mancante. Capitolo sits under
        // Introduzione, and Profondo sits under Capitolo.
        ASSERT_EQ(tree->topLevelItemCount(), 4);
        QTreeWidgetItem* intro = tree->topLevelItem(0);
        EXPECT_EQ(intro->text(0), "Introduzione");
        ASSERT_EQ(intro->childCount(), 1);
        EXPECT_EQ(intro->child(0)->text(0), "Capitolo");
        ASSERT_EQ(intro->child(0)->childCount(), 1);
        // HelpLinks is indexed by topic id and keeps each link's text exactly as written,
        // including the spaces around the dots.
        EXPECT_EQ(HelpLinks[12], "capitolo.html");
        EXPECT_EQ(HelpLinks[7], "  ...  ");

        // A heading (id 0) only expands; id 12 opens its page; id 301 and "  ...  " open nothing.
        w->FollowNode(intro);
        EXPECT_TRUE(intro->isExpanded());
        EXPECT_TRUE(Shown(w).contains("Benvenuto"));
        w->FollowNode(tree->topLevelItem(1));
        EXPECT_TRUE(Shown(w).contains("Benvenuto"));
        w->FollowNode(tree->topLevelItem(2));
        EXPECT_TRUE(Shown(w).contains("Benvenuto"));
        w->FollowNode(intro->child(0));
        EXPECT_TRUE(Shown(w).contains("Capitolo"));
        EXPECT_TRUE(w->BitBtn_Ind->isEnabled());
        // Profondo's backslash link opens Sezione/pagina.htm.
        w->FollowNode(intro->child(0)->child(0));
        EXPECT_TRUE(Shown(w).contains("Sezione"));
        // After two page changes, BitBtn_Ind steps back one page, to Capitolo rather than the
        // start page, and this enables BitBtn_Av.
        QTest::mouseClick(w->BitBtn_Ind, Qt::LeftButton);
        EXPECT_TRUE(Shown(w).contains("Capitolo"));
        EXPECT_TRUE(w->BitBtn_Av->isEnabled());
        EXPECT_EQ(w->CurrentPagePath(), QDir::cleanPath(programFolder.FilePath("Manuale/capitolo.html")));
        // A missing page shows our own short page.
        w->FollowNode(tree->topLevelItem(3));
        EXPECT_TRUE(Shown(w).contains("Pagina non trovata"));
    });
}

TEST_F(HelpWindow, LinksInsidePagesStayInTheManual)
{
    WithHelpWindow(ShowHtmlManual, [this](TFormHelpHtml* w) {
        // Emitting anchorClicked directly drives the window's link handling without placing the
        // mouse over a link.
        emit w->WebBrowser1->anchorClicked(QUrl("capitolo.html"));
        EXPECT_TRUE(Shown(w).contains("Capitolo"));
        // Each refused link leaves Capitolo on show; no refusal page replaces it.
        for (const char* link : {"../../etc/passwd.html", "http://esempio.it/", "file:///etc/hosts", "mailto:a@b.it",
                                 "Sezione/pagina.txt"}) {
            emit w->WebBrowser1->anchorClicked(QUrl(link));
            EXPECT_TRUE(Shown(w).contains("Capitolo")) << link;
        }
        // An absolute file URL that points inside the manual is followed.
        emit w->WebBrowser1->anchorClicked(QUrl::fromLocalFile(programFolder.FilePath("Manuale/Sezione/pagina.htm")));
        EXPECT_TRUE(Shown(w).contains("Sezione"));
        // Pictures and pages outside the folder are not read.
        EXPECT_FALSE(
            w->WebBrowser1->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile("/etc/hosts")).isValid());
        // An HTML resource outside the manual comes back as the window's own refusal page, while
        // the image request above comes back as an invalid QVariant.
        EXPECT_TRUE(w->WebBrowser1->loadResource(QTextDocument::HtmlResource, QUrl("../../../etc/hosts"))
                        .toString()
                        .contains("Pagina non disponibile"));
    });
}

TEST_F(HelpWindow, TopicsOpenTheirPageWithHtmlAddedAndBlankTopicsAreReported)
{
    // A topic with no extension gets ".html" added; a topic that already ends in ".htm" is opened
    // as given.
    WithHelpWindow([] { ShowHelpTopic("capitolo"); },
                   [](TFormHelpHtml* w) { EXPECT_TRUE(Shown(w).contains("Capitolo")); });
    WithHelpWindow([] { ShowHelpTopic("Sezione\\pagina.htm"); },
                   [](TFormHelpHtml* w) { EXPECT_TRUE(Shown(w).contains("Sezione")); });
    // A refused page opens the window on our own page, with nothing to explore.
    WithHelpWindow([] { ShowHelpTopic("../fuori.html"); },
                   [](TFormHelpHtml* w) {
                       EXPECT_TRUE(Shown(w).contains("Pagina non disponibile"));
                       // When the window shows its own refusal page, JvXPButton_ex is disabled.
                       EXPECT_FALSE(w->JvXPButton_ex->isEnabled());
                   });
    // Messages are cleared first so the count is exact. A blank topic opens no window and records
    // exactly one error.
    DialogHook::ClearMessages();
    ShowHelpTopic("  ");
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages()[0].text, "Errore: Help non trovato");
}

TEST_F(HelpWindow, MissingTopicFileLeavesTheTreeEmpty)
{
    // Without the index the window still opens on the start page with an empty tree. Removing the
    // start page then makes IsHtmlManualPresent false, so presence depends on that page and not on
    // the index.
    QFile::remove(programFolder.FilePath("Manuale/IndiceHelp.txt"));
    WithHelpWindow(ShowHtmlManual, [](TFormHelpHtml* w) {
        EXPECT_EQ(w->TreeView1->topLevelItemCount(), 0);
        EXPECT_TRUE(Shown(w).contains("Benvenuto"));
    });
    QFile::remove(programFolder.FilePath("Manuale/introduzione.html"));
    EXPECT_FALSE(IsHtmlManualPresent());
}

TEST_F(HelpWindow, ExploreAsksTheDesktopForThePageAndPrintGoesToThePrinter)
{
    const QString pdf = programFolder.FilePath("pagina.pdf");
    WithHelpWindow(ShowHtmlManual, [&](TFormHelpHtml* w) {
        DialogHook::ClearMessages();
        // JvXPButton_ex records a "shell" entry in DialogHook whose text is the current page's
        // path.
        QTest::mouseClick(w->JvXPButton_ex, Qt::LeftButton);
        ASSERT_EQ(DialogHook::Messages().size(), 1);
        EXPECT_EQ(DialogHook::Messages()[0].kind, "shell");
        EXPECT_EQ(DialogHook::Messages()[0].text, w->CurrentPagePath());
        // The print dialog opens modally over the help window, so its action is queued from inside
        // the help window's action, just before JvXPButton_st is clicked. The action sends the
        // output to a PDF file so it can be checked afterwards.
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* dialog = qobject_cast<QPrintDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            dialog->done(QDialog::Accepted);
        });
        QTest::mouseClick(w->JvXPButton_st, Qt::LeftButton);
    });
    // The file is read only after the help window has closed, and "%PDF" shows that the printer
    // wrote real output.
    EXPECT_TRUE(ReadWholeFile(pdf).startsWith("%PDF"));
}

TEST_F(HelpWindow, KeepsItsPlaceBetweenRuns)
{
    // FormHelpHtml.pos holds four CR-LF lines, and the window opens with exactly that frame
    // geometry.
    programFolder.WriteFile("FormHelpHtml.pos", "700\r\n500\r\n20\r\n30\r\n");
    WithHelpWindow(ShowHtmlManual, [](TFormHelpHtml* w) {
        EXPECT_EQ(WindowFrameGeometry(w), (FormGeometry{700, 500, 20, 30}));
        w->move(w->frameGeometry().left() + 5, w->frameGeometry().top());
    });
    // Moving the frame 5 pixels right changes only the fourth line, from 30 to 35, and the file
    // holds the new value once the window has closed.
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("FormHelpHtml.pos")), QByteArray("700\r\n500\r\n20\r\n35\r\n"));
}
