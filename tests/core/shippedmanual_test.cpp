/*
 * Checks the help manual that ships with the program against the program itself. It checks that
 * the topic tree and the links between pages lead to shipped pages, and that every help page the
 * sources name opens in the help window and is in the tree. It also checks that the
 * system-parameters window explains each tagged control and that its Help button opens its page.
 * WithoutComments blanks comments, HelpTopicsNamedIn picks page names out of the rest, and
 * ProgramHelpTopics gathers them from the source folders. The ShippedHelp fixture copies the
 * shipped data into a temporary program folder and resets the system parameters and LastHelpTag
 * before and after each test.
 */
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/settings.h"
#include "core/systemparams.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The shipped data folder, fixed at build time by VEMO_DATA_DIR; PageOf, SourceRoot and the tree
// tests derive every path from it.
const QString kData = QStringLiteral(VEMO_DATA_DIR);

// The program folder as the build leaves it: the shipped data beside the program.
void CopyShippedData(const TemporaryProgramFolder& folder)
{
    // Walks every file below the data folder, subfolders included, and writes each at the same
    // relative path, so the temporary folder has the shipped layout; an unreadable file fails the
    // test, and the ASSERT returns from this helper only.
    QDirIterator files(kData, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        folder.WriteFile(QDir(kData).relativeFilePath(path), file.readAll());
    }
}

QString PageOf(const QString& link)
{
    // A link may use backslashes and carry a fragment: "utilita\\pagina.html#punto" becomes
    // <data>/Manuale/utilita/pagina.html, only the part before '#' kept.
    return QDir::cleanPath(kData + QStringLiteral("/Manuale/") + QString(link).replace('\\', '/').section('#', 0, 0));
}

// The sources sit beside the shipped data.
QString SourceRoot()
{
    // The parent of the data folder, where ProgramHelpTopics looks for the source folders.
    return QDir::cleanPath(kData + QStringLiteral("/.."));
}

// The text with its comments blanked out. String and character literals are stepped over whole,
// so a "//" inside a literal is no comment.
QString WithoutComments(const QString& text)
{
    // The copy keeps every offset of the input: comment characters are overwritten with spaces but
    // newlines stay, so lines keep their place and no pattern can match across a blanked comment.
    QString out = text;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if (c == QLatin1Char('/') && (next == QLatin1Char('/') || next == QLatin1Char('*'))) {
            const qsizetype close = next == QLatin1Char('/') ? text.indexOf(QLatin1Char('\n'), i)
                                                             : text.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = close < 0 ? n : next == QLatin1Char('/') ? close : close + 2;
            for (; i < stop; ++i)
                if (text.at(i) != QLatin1Char('\n'))
                    out[i] = QLatin1Char(' ');
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"') &&
                   (i == 0 || !(text.at(i - 1).isLetterOrNumber() || text.at(i - 1) == QLatin1Char('_')))) {
            // A raw literal R"delim(...)delim", taken only where the R does not end a longer name:
            // for R"re(a)re" open is 5, the delimiter is "re" and the close sought is )re". Its
            // text is skipped, not blanked, and a missing '(' or close ends the scan.
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            const QString close = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = open < 0 ? -1 : text.indexOf(close, open);
            i = end < 0 ? n : end + close.size();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Steps to the matching quote of the same kind, jumping over the character after each
            // backslash so \" does not end the literal; a newline also stops it, so an unmatched
            // quote cannot swallow the rest of the file.
            for (++i; i < n && text.at(i) != c && text.at(i) != QLatin1Char('\n');)
                i += text.at(i) == QLatin1Char('\\') ? 2 : 1;
            // Steps past the closing quote (or the newline).
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// The help pages a source names, as the program names them: every string literal that names an
// .htm or .html page (the pages handed to the help window, kept in tables, or joined to the manual
// folder), and every literal topic handed straight to ShowHelpTopic, which adds ".html" when the
// topic has none. "\\" in a literal is one "\". A blank topic names no page.
QStringList HelpTopicsNamedIn(const QString& source)
{
    // A literal ending in .htm or .html, in any case, with at least one character before the dot
    // that is no dot, so a bare ".html" suffix literal names no page.
    static const QRegularExpression page(QStringLiteral(R"re("([^"\n]*[^"\n.]\.html?)")re"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The first literal argument of ShowHelpTopic, bare or inside QStringLiteral;
    // ShowHelpTopic(QString()) has no quote and does not match.
    static const QRegularExpression call(
        QStringLiteral(R"re(\bShowHelpTopic\s*\(\s*(?:QStringLiteral\s*\(\s*)?"([^"\n]*)")re"));
    // Comments are blanked first, so a page named only in a comment is not taken.
    const QString text = WithoutComments(source);
    QStringList topics;
    // All page matches come first, in text order, then all call matches, so a page literal handed
    // to ShowHelpTopic appears twice, as the sample test expects.
    for (const QRegularExpression* pattern : {&page, &call})
        for (const auto& match : pattern->globalMatch(text)) {
            // The capture is the source text, where one backslash is written as two.
            QString topic = match.captured(1).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            // A literal joined to the manual folder, such as "/introduzione.html", starts with
            // '/'; dropping it makes the topic relative to that folder.
            if (topic.startsWith(QLatin1Char('/')))
                topic.remove(0, 1);
            // As the sample test expects, "costi/scheda" comes back as "costi/scheda.html", and a
            // topic with an extension keeps it.
            if (!topic.trimmed().isEmpty())
                topics << AddDefaultExtension(topic, QStringLiteral("html"));
        }
    return topics;
}

// Every help topic of the program: the sources of every folder but the tests, the benchmarks, the
// fuzzers and build trees, so a new window or a new folder is looked at without being listed here.
QMap<QString, QString> ProgramHelpTopics()
{
    // One source per topic; a later source that names the same topic overwrites it. The keys come
    // out sorted, so pages are opened in topic order.
    QMap<QString, QString> topics; // topic -> a source that names it
    const QDir root(SourceRoot());
    const QStringList notProgram = {QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("fuzz")};
    // Skips hidden folders, the tests, benchmarks and fuzzers, and any folder holding
    // CMakeCache.txt, which marks a build tree.
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (folder.startsWith(QLatin1Char('.')) || notProgram.contains(folder) ||
            QFileInfo::exists(root.filePath(folder + QStringLiteral("/CMakeCache.txt"))))
            continue;
        QDirIterator sources(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            const QString path = sources.next();
            QFile file(path);
            // An unreadable source is passed over without failing.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QString& topic : HelpTopicsNamedIn(QString::fromUtf8(file.readAll())))
                topics.insert(topic, root.relativeFilePath(path));
        }
    }
    return topics;
}

TEST(ShippedManual, TopicsAreReadFromSourcesAsTheProgramNamesThem)
{
    const QString sample =
        QStringLiteral("ShowHelpTopic(QStringLiteral(\"elencoP\\\\importa_ep.html\"));\n"
                       "ShowHelpTopic(QStringLiteral(\"costi/scheda\"));\n"
                       "ShowHelpTopic(QString());\n"
                       "x = c == '\"' ? 1 : 2; p.HelpTopic = QStringLiteral(\"computo/Visualizza.HTM\");\n"
                       "static const QStringList pages = {QString(), QStringLiteral(\"a/b.html\")};\n"
                       "return QFileInfo::exists(folder + QStringLiteral(\"/introduzione.html\"));\n"
                       "Open(QStringLiteral(\"http://host\"), QStringLiteral(\"c/d.html\")); // not \"e.html\"\n"
                       "/* nor \"f.html\" */ name += QStringLiteral(\".html\");\n"
                       "ShowHelpTopic(QStringLiteral(\"\"));\n");
    // Page literals in text order, then the two ShowHelpTopic literals; ShowHelpTopic(QString()),
    // the empty literal, ".html" and the names inside comments give nothing.
    EXPECT_EQ(HelpTopicsNamedIn(sample),
              (QStringList{"elencoP\\importa_ep.html", "computo/Visualizza.HTM", "a/b.html", "introduzione.html",
                           "c/d.html", "elencoP\\importa_ep.html", "costi/scheda.html"}));
}

TEST(ShippedManual, TopicTreeAndPageLinksLeadToPages)
{
    QList<HelpTopic> topics;
    // The tree is read from the data folder itself, not from a copy.
    ASSERT_TRUE(ReadHelpTopics(kData + QStringLiteral("/Manuale/IndiceHelp.txt"), topics));
    ASSERT_GE(topics.size(), 10);
    QSet<int> ids;
    for (const HelpTopic& topic : topics) {
        EXPECT_FALSE(topic.Title.isEmpty());
        // An entry without a link is only a heading: it needs a title but no id or page.
        if (topic.Link.isEmpty())
            continue;
        // Ids must lie in 1..300 and be used once.
        EXPECT_TRUE(topic.Id >= 1 && topic.Id <= 300) << topic.Title.toStdString();
        EXPECT_FALSE(ids.contains(topic.Id)) << "id used twice: " << topic.Id;
        ids.insert(topic.Id);
        EXPECT_TRUE(QFileInfo(PageOf(topic.Link)).isFile()) << topic.Link.toStdString();
    }
    // Links between pages lead to pages that ship.
    QDirIterator pages(kData + QStringLiteral("/Manuale"), {QStringLiteral("*.html")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // Captures the target up to a fragment or the closing quote, so an in-page link "#x" does not
    // match at all and "a.html#x" is checked as "a.html".
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
    while (pages.hasNext()) {
        const QString page = pages.next();
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Every page must carry an <h2> heading.
        EXPECT_TRUE(text.contains(QStringLiteral("<h2>"))) << page.toStdString();
        for (const auto& match : href.globalMatch(text)) {
            // Targets are relative to the folder of the page that links them.
            const QString target = QFileInfo(page).absolutePath() + QLatin1Char('/') + match.captured(1);
            EXPECT_TRUE(QFileInfo(QDir::cleanPath(target)).isFile())
                << page.toStdString() << " -> " << match.captured(1).toStdString();
        }
    }
}

class ShippedHelp : public ProgramFolderTest
{
protected:
    // Each test sees the shipped data and the default parameters, whatever an earlier test left
    // behind.
    void SetUp() override
    {
        CopyShippedData(programFolder);
        SetSystemDefaults();
        // LastHelpTag is reset before and after, so a value left by one test cannot reach another.
        LastHelpTag = -1;
    }
    void TearDown() override
    {
        SetSystemDefaults();
        LastHelpTag = -1;
    }
};

TEST_F(ShippedHelp, SystemParametersExplainEveryControlAndPreviewEveryMenuLayout)
{
    TFormDatSys window;
    QList<int> tags;
    // Collects the distinct non-negative helpTag values of every child widget; an invalid or
    // negative tag is left out.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const QVariant tag = control->property("helpTag");
        if (tag.isValid() && tag.toInt() >= 0 && !tags.contains(tag.toInt()))
            tags << tag.toInt();
    }
    // At least 40 tags, so a window that has lost its tags fails here instead of passing with
    // nothing to check.
    ASSERT_GE(tags.size(), 40);
    for (int tag : tags) {
        // Each tag must put some non-blank text in RichEdit1.
        window.ShowContextHelp(tag);
        EXPECT_FALSE(window.RichEdit1->toPlainText().trimmed().isEmpty()) << tag;
    }
    // The last tab holds the menu preview.
    window.PageControl1->setCurrentIndex(window.PageControl1->count() - 1);
    // All four check-mark combinations; each must leave Image4 shown with a pixmap.
    for (bool horizontal : {false, true})
        for (bool vertical : {false, true}) {
            window.CheckBox_oriz->setChecked(horizontal);
            window.CheckBox_vert->setChecked(vertical);
            window.UpdateMenuPreview(true);
            EXPECT_FALSE(window.Image4->isHidden()) << horizontal << vertical;
            EXPECT_FALSE(window.Image4->pixmap().isNull());
        }
}

// Each page the program names opens in the help window the way its "Help" button opens it, and
// the topic tree leads to it.
TEST_F(ShippedHelp, EveryHelpTopicTheProgramNamesOpensAPageOfTheTopicTree)
{
    // Runs the real source scan, so a page named anywhere in the program sources is checked.
    const QMap<QString, QString> named = ProgramHelpTopics();
    // The manual's start page, which the help window names itself, shows the sources were read.
    ASSERT_TRUE(named.contains(QStringLiteral("introduzione.html")));

    QList<HelpTopic> topics;
    // The manual folder the program finds, here the copy in the temporary program folder.
    ASSERT_TRUE(ReadHelpTopics(HelpManualFolder() + QStringLiteral("/IndiceHelp.txt"), topics));
    QSet<QString> inTree;
    for (const HelpTopic& topic : topics)
        if (!topic.Link.isEmpty())
            inTree.insert(QFileInfo(ResolveHelpPage(topic.Link)).canonicalFilePath());

    TFormHelpHtml help;
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        const std::string where = it.key().toStdString() + " (" + it.value().toStdString() + ")";
        // The topic exactly as the source names it, backslashes and case included.
        help.ShowPage(it.key());
        const QString shown = help.CurrentPagePath();
        // An empty current path means the help window refused the topic.
        ASSERT_FALSE(shown.isEmpty()) << "refused: " << where;
        EXPECT_TRUE(QFileInfo(shown).isFile()) << "no page: " << where;
        const QString text = help.WebBrowser1->toPlainText();
        // The help window's text for a page it could not find.
        EXPECT_FALSE(text.startsWith(QStringLiteral("Pagina non trovata"))) << where;
        EXPECT_TRUE(inTree.contains(QFileInfo(shown).canonicalFilePath())) << "not in the topic tree: " << where;
    }
}

TEST_F(ShippedHelp, HelpButtonOpensTheManualPageWithItsTopicTree)
{
    EXPECT_TRUE(IsHtmlManualPresent());
    bool seen = false;
    // Runs when the help window opens modally from the button: checks its page, heading text and
    // at least five top-level tree items, then rejects it so click() returns.
    DialogHook::QueueModalAction([&seen](QDialog* d) {
        auto* help = qobject_cast<TFormHelpHtml*>(d);
        ASSERT_NE(help, nullptr);
        seen = true;
        // The page must end in Manuale/utilita/parametri_sistema.html.
        EXPECT_TRUE(help->CurrentPagePath().endsWith(QStringLiteral("Manuale/utilita/parametri_sistema.html")));
        EXPECT_TRUE(help->WebBrowser1->toPlainText().contains(QStringLiteral("Parametri di sistema")));
        EXPECT_GE(help->TreeView1->topLevelItemCount(), 5);
        // Rejecting the dialog lets click() return.
        d->reject();
    });
    TFormDatSys window;
    window.BitBtn4n->click();
    // Proves the help window was opened at all, since the queued action only runs on a modal
    // window.
    EXPECT_TRUE(seen);
}

} // namespace
