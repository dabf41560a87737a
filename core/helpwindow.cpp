/*
 * Shows the HTML manual in a modal window. A topic file is parsed into HelpTopic records, and
 * those are loaded into a tree whose node ids index the shared HelpLinks slots. Clicking a node,
 * following an in-page link or opening the window passes a page name through ResolveHelpPage,
 * which confines it to the manual folder, before HelpBrowser loads it. HelpBrowser checks every
 * resource it loads, pictures included, against the same folder again and returns a short
 * substitute page for a missing or refused one. currentPath_ follows the page shown and enables
 * Explore. OpenHelpWindow clears HelpLinks, builds the window, loads the topics, shows the first
 * page and runs it modally.
 */
#include "core/helpwindow.h"

#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

// Indexed by the topic id itself. LoadTopics and FollowNode both check the range 1 to 300 before
// touching a slot. Being global, the slots are emptied by every OpenHelpWindow call.
std::array<QString, 301> HelpLinks;

namespace {

constexpr int maxLinkLength = 3000;
// The topic id is stored on each tree item under this custom role, and FollowNode reads it back to
// pick a HelpLinks slot.
constexpr int idRole = Qt::UserRole + 1;
const QString manualFolderName = QStringLiteral("Manuale");

// Both parts are HTML-escaped, so a page name containing markup such as "<b>" is shown as plain
// text.
QString ShortPage(const QString& title, const QString& text)
{
    return QStringLiteral("<html><body><h3>%1</h3><p>%2</p></body></html>")
        .arg(title.toHtmlEscaped(), text.toHtmlEscaped());
}

// Requires the cleaned path to start with the folder plus "/". So the folder itself fails, and so
// does a sibling such as "Manuale2/x". An existing path is compared again in canonical,
// link-resolved form. A path that does not exist passes on the textual check alone, which is what
// lets ResolveHelpPage test a base folder through an invented "/x" child.
bool IsInsideFolder(const QString& path, const QString& folder)
{
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString cleanPath = QDir::cleanPath(path);
    if (!cleanPath.startsWith(cleanFolder + QLatin1Char('/')))
        return false;
    // A link in the folder must not lead out of it either.
    const QFileInfo info(cleanPath);
    if (info.exists()) {
        const QString realFolder = QFileInfo(cleanFolder).canonicalFilePath();
        // An empty canonical folder means the folder does not exist, and then nothing counts as
        // inside it.
        return !realFolder.isEmpty() && info.canonicalFilePath().startsWith(realFolder + QLatin1Char('/'));
    }
    return true;
}

} // namespace

QString HelpManualFolder()
{
    QString folder = ProgramFilePath(manualFolderName);
    folder = ResolveCaseInsensitive(folder);
    // Trailing slashes are chopped so that callers can append "/" plus a name, and the
    // startsWith(manual + "/") tests elsewhere match. A lone "/" is kept.
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    return folder;
}

// Splits on the first two '|' only, so a link may itself contain '|'. Example:
// "12|Start|a.html#x|y" gives Id 12, Title "Start" and Link "a.html#x|y". " x |T" gives Id 0,
// Title "T" and an empty link. A line with no '|' is read entirely as the id.
HelpTopic ParseHelpTopicLine(const QString& text)
{
    HelpTopic topic;
    const qsizetype first = text.indexOf(QLatin1Char('|'));
    const QString idText = first < 0 ? text : text.left(first);
    bool ok = false;
    const int id = TrimBlanks(idText).toInt(&ok);
    topic.Id = ok ? id : 0;
    if (first < 0)
        return topic;
    const QString rest = text.mid(first + 1);
    const qsizetype second = rest.indexOf(QLatin1Char('|'));
    if (second < 0) {
        topic.Title = rest;
        return topic;
    }
    topic.Title = rest.left(second);
    topic.Link = rest.mid(second + 1).left(maxLinkLength);
    return topic;
}

bool ReadHelpTopics(const QString& path, QList<HelpTopic>& topics)
{
    topics.clear();
    QStringList lines;
    if (!ReadTextFileLines(path, lines))
        return false;
    // Starting at -1 forces the first non-blank line to depth 0, whatever its indentation.
    int previousDepth = -1;
    for (const QString& line : lines) {
        int depth = 0;
        while (depth < line.size() && (line.at(depth) == QLatin1Char('\t') || line.at(depth) == QLatin1Char(' ')))
            ++depth;
        // A line made only of blanks is skipped and leaves previousDepth unchanged.
        if (depth >= line.size())
            continue;
        HelpTopic topic = ParseHelpTopicLine(line.mid(depth));
        // A jump of more than one level attaches the node at the deepest level there is.
        topic.Depth = std::min(depth, previousDepth + 1);
        // The clamped depth is recorded, not the raw indent, so each line is limited relative to
        // what was stored. Indents 0, 3, 5 give depths 0, 1, 2.
        previousDepth = topic.Depth;
        topics.append(topic);
    }
    return true;
}

QString ResolveHelpPage(const QString& page, const QString& baseFolder, QString* fragment)
{
    if (fragment)
        fragment->clear();
    QString name = NativePath(TrimBlanks(page));
    // Only the first '#' splits, so "a.html#x#y" gives the fragment "x#y". A bare "#top" leaves an
    // empty name, which is refused below.
    const qsizetype hash = name.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        if (fragment)
            *fragment = name.mid(hash + 1);
        name = name.left(hash);
    }
    // No drive letters, absolute paths or other schemes: only names inside the manual.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char(':')))
        return QString();
    // The suffix test runs on the name without its fragment, so "page.HTML#s" passes, while
    // "notes.txt" or a name with no extension is refused.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix != QLatin1String("html") && suffix != QLatin1String("htm"))
        return QString();
    const QString manual = HelpManualFolder();
    const QString base = baseFolder.isEmpty() ? manual : baseFolder;
    // Appending "/x" turns the folder test into a child test. A base strictly below the manual
    // passes and one outside it fails. A base equal to the manual folder skips the test.
    if (base != manual && !IsInsideFolder(base + QStringLiteral("/x"), manual))
        return QString();
    // cleanPath collapses ".." before the containment check. So "../x.html" taken from the manual
    // folder lands outside it and is refused on the next test.
    const QString path = ResolveCaseInsensitive(QDir::cleanPath(base + QLatin1Char('/') + name));
    if (!IsInsideFolder(path, manual))
        return QString();
    return path;
}

bool ExecPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The dialog writes its choices into printer. Any result other than Accepted, such as a
    // cancel, gives false.
    return DialogHook::ExecModal(&dialog) == QDialog::Accepted;
}

// ---- The browser ----

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // With both off, every click arrives as anchorClicked and goes through LinkClicked's checks;
    // QTextBrowser does not navigate on its own.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

// QTextBrowser calls this for the page and for every picture it references. An HTML request gets a
// short substitute page on refusal or failure. Other types get an empty QVariant, so a refused
// picture simply does not appear.
QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    // A URL that is neither local nor relative, such as one with an http or mailto scheme, is
    // never fetched.
    if (!name.isLocalFile() && !name.isRelative())
        return type == QTextDocument::HtmlResource
                   ? QVariant(ShortPage(QStringLiteral("Pagina non disponibile"), name.toString()))
                   : QVariant();
    QString path = name.isLocalFile() ? name.toLocalFile() : name.path();
    // A relative name is resolved against the folder of the page shown now, or against the manual
    // folder before any page is set. cleanPath folds ".." so the containment test sees the real
    // target.
    if (name.isRelative()) {
        const QString current =
            source().isLocalFile() ? QFileInfo(source().toLocalFile()).absolutePath() : HelpManualFolder();
        path = QDir::cleanPath(current + QLatin1Char('/') + path);
    }
    const QString manual = HelpManualFolder();
    if (!IsInsideFolder(path, manual)) {
        if (type == QTextDocument::HtmlResource)
            return ShortPage(QStringLiteral("Pagina non disponibile"), QFileInfo(path).fileName());
        return QVariant();
    }
    path = ResolveCaseInsensitive(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (type == QTextDocument::HtmlResource)
            return ShortPage(QStringLiteral("Pagina non trovata"), QFileInfo(path).fileName());
        return QVariant();
    }
    return file.readAll();
}

// ---- The window ----

TFormHelpHtml::TFormHelpHtml(QWidget* parent) : PositionedDialog(QStringLiteral("FormHelpHtml"), parent)
{
    setWindowTitle(QStringLiteral("Help"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(690, 446);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1n = new QWidget(this);
    Panel1n->setObjectName(QStringLiteral("Panel1n"));
    MarkButtonPanel(Panel1n);
    auto* top = new QHBoxLayout(Panel1n);
    top->setContentsMargins(6, 4, 6, 4);
    BitBtn_Ind = new QPushButton(QStringLiteral("Indietro"), Panel1n);
    BitBtn_Ind->setObjectName(QStringLiteral("BitBtn_Ind"));
    // Stays disabled until backwardAvailable reports history, through the connection made below.
    BitBtn_Ind->setEnabled(false);
    BitBtn_Av = new QPushButton(QStringLiteral("Avanti"), Panel1n);
    BitBtn_Av->setObjectName(QStringLiteral("BitBtn_Av"));
    BitBtn_Av->setEnabled(false);
    // Not auto-default, so pressing Enter in the dialog does not fire a navigation or action
    // button.
    for (QPushButton* b : {BitBtn_Ind, BitBtn_Av})
        b->setAutoDefault(false);
    top->addWidget(BitBtn_Ind);
    top->addWidget(BitBtn_Av);
    top->addStretch();
    layout->addWidget(Panel1n);

    JvOutlookSplitter1 = new QSplitter(Qt::Horizontal, this);
    JvOutlookSplitter1->setObjectName(QStringLiteral("JvOutlookSplitter1"));
    layout->addWidget(JvOutlookSplitter1, 1);

    auto* left = new GradientPanel(JvOutlookSplitter1);
    left->setObjectName(QStringLiteral("JvGradient1"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    TreeView1 = new QTreeWidget(left);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setMouseTracking(true); // the node under the mouse is highlighted
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    leftLayout->addWidget(TreeView1, 1);
    JvXPButton_ex = new QPushButton(QStringLiteral("Esplora"), left);
    JvXPButton_ex->setObjectName(QStringLiteral("JvXPButton_ex"));
    JvXPButton_ex->setToolTip(QStringLiteral("Richiama il browser visualizzando l'argomento selezionato"));
    // Enabled by ShowResolvedPage and by the sourceChanged handler once a file path is known.
    JvXPButton_ex->setEnabled(false);
    JvXPButton_st = new QPushButton(QStringLiteral("Stampa"), left);
    JvXPButton_st->setObjectName(QStringLiteral("JvXPButton_st"));
    JvXPButton_st->setToolTip(QStringLiteral("Stampa l'argomento visualizzato"));
    for (QPushButton* b : {JvXPButton_ex, JvXPButton_st}) {
        b->setAutoDefault(false);
        leftLayout->addWidget(b);
    }

    WebBrowser1 = new HelpBrowser(JvOutlookSplitter1);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    JvOutlookSplitter1->setStretchFactor(0, 0);
    // Only the browser side grows when the window is resized. The tree starts at 200 pixels.
    JvOutlookSplitter1->setStretchFactor(1, 1);
    JvOutlookSplitter1->setSizes({200, 490});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* expand = PopupMenu1->addAction(QStringLiteral("Espandi"));
    expand->setObjectName(QStringLiteral("Espandi1"));
    connect(expand, &QAction::triggered, TreeView1, &QTreeWidget::expandAll);
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at)); });

    // Only a mouse click on a node loads a page. Changing the selection from the keyboard does
    // not.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { FollowNode(item); });
    connect(BitBtn_Ind, &QPushButton::clicked, WebBrowser1, &QTextBrowser::backward);
    connect(BitBtn_Av, &QPushButton::clicked, WebBrowser1, &QTextBrowser::forward);
    connect(WebBrowser1, &QTextBrowser::backwardAvailable, BitBtn_Ind, &QPushButton::setEnabled);
    connect(WebBrowser1, &QTextBrowser::forwardAvailable, BitBtn_Av, &QPushButton::setEnabled);
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, &TFormHelpHtml::LinkClicked);
    connect(WebBrowser1, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        // A source that is not a local file leaves currentPath_ as it was, so the button reflects
        // the last path recorded.
        if (url.isLocalFile())
            currentPath_ = url.toLocalFile();
        JvXPButton_ex->setEnabled(IsNotBlank(currentPath_));
    });
    connect(JvXPButton_ex, &QPushButton::clicked, this, &TFormHelpHtml::Explore);
    connect(JvXPButton_st, &QPushButton::clicked, this, &TFormHelpHtml::Print);
}

void TFormHelpHtml::showEvent(QShowEvent* event)
{
    PositionedDialog::showEvent(event);
    // Colours are reapplied at every show, so a scheme loaded after the window was built still
    // takes effect.
    ApplyInterfaceColours(this);
    const QColor from = ColourToQColor(InterfaceColours.GridFixedColour);
    const QColor to = ColourToQColor(InterfaceColours.GradientDarkColour);
    JvOutlookSplitter1->setStyleSheet(
        QStringLiteral(
            "QSplitter::handle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }")
            .arg(from.name(), to.name()));
}

void TFormHelpHtml::LoadTopics(const QList<HelpTopic>& topics)
{
    TreeView1->clear();
    // parents[d] holds the latest item at depth d. A depth beyond parents.size() is clamped, so it
    // attaches under the last node available. After each item the list is cut to the item's depth
    // and the item appended. Example: depths 0, 1, 1, 0 give A, B and C under A, then a second
    // root D.
    QList<QTreeWidgetItem*> parents; // the last node of each depth
    for (const HelpTopic& topic : topics) {
        const int depth = std::min<int>(topic.Depth, parents.size());
        QTreeWidgetItem* item = depth == 0 ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(parents[depth - 1]);
        item->setText(0, topic.Title);
        item->setData(0, idRole, topic.Id);
        parents.resize(depth);
        parents.append(item);
        // Ids outside 1 to 300, including the 0 of an unreadable id, still get a node but no link.
        // A repeated id keeps the link read last.
        if (topic.Id >= 1 && topic.Id <= 300)
            HelpLinks[topic.Id] = topic.Link;
    }
}

void TFormHelpHtml::FollowNode(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // The node expands even when it has no page to show.
    item->setExpanded(true);
    const int id = item->data(0, idRole).toInt();
    // An out-of-range id becomes an ">>Err:" marker, so the test below discards it like any other
    // unusable link.
    const QString link = id >= 1 && id <= 300 ? HelpLinks[id] : QStringLiteral(">>Err:") + QString::number(id);
    // Blank links, the literal "  ...  " and error markers leave the current page in place.
    if (IsBlank(link) || link == QLatin1String("  ...  ") || link.contains(QLatin1String(">>Err:")))
        return;
    ShowPage(link);
}

void TFormHelpHtml::ShowPage(const QString& page)
{
    QString fragment;
    const QString path = ResolveHelpPage(page, QString(), &fragment);
    if (path.isEmpty()) {
        // Refused: nothing outside the manual and nothing but its pages is opened.
        WebBrowser1->setHtml(ShortPage(QStringLiteral("Pagina non disponibile"), page));
        // Clearing the path keeps Explore from opening the page that was shown before.
        currentPath_.clear();
        JvXPButton_ex->setEnabled(false);
        return;
    }
    ShowResolvedPage(path, fragment);
}

void TFormHelpHtml::ShowResolvedPage(const QString& path, const QString& fragment)
{
    // path must already have passed ResolveHelpPage. The fragment travels on the URL, so the
    // browser scrolls to it after loading.
    QUrl url = QUrl::fromLocalFile(path);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    // Set before setSource, so the sourceChanged handler and this method record the same path.
    currentPath_ = path;
    WebBrowser1->setSource(url, QTextDocument::HtmlResource);
    JvXPButton_ex->setEnabled(IsNotBlank(currentPath_));
}

void TFormHelpHtml::LinkClicked(const QUrl& url)
{
    // A bare "#anchor" link stays on the current page and only scrolls.
    if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) {
        WebBrowser1->scrollToAnchor(url.fragment());
        return;
    }
    QString base = HelpManualFolder();
    // Relative links are resolved from the folder of the current page, the same way loadResource
    // resolves pictures.
    if (WebBrowser1->source().isLocalFile())
        base = QFileInfo(WebBrowser1->source().toLocalFile()).absolutePath();
    QString target;
    // A file URL is accepted only below the manual folder. It is turned back into a
    // manual-relative name, so it goes through ResolveHelpPage like any other link.
    if (url.isLocalFile()) {
        const QString manual = HelpManualFolder();
        const QString local = url.toLocalFile();
        if (!local.startsWith(manual + QLatin1Char('/')))
            return;
        target = local.mid(manual.size() + 1);
        base = manual;
    } else if (url.scheme().isEmpty()) {
        target = url.path();
    } else {
        return; // other schemes are refused
    }
    QString fragment;
    const QString path = ResolveHelpPage(target, base, &fragment);
    if (path.isEmpty())
        return;
    // A fragment on the clicked URL takes precedence. Otherwise the one ResolveHelpPage split off
    // the target is used.
    ShowResolvedPage(path, url.hasFragment() ? url.fragment() : fragment);
}

void TFormHelpHtml::Explore()
{
    if (IsBlank(currentPath_))
        return;
    // Opened through the desktop with a URL made from the path, never a command line.
    if (DialogHook::IsScripted()) {
        DialogHook::Record(QStringLiteral("shell"), windowTitle(), currentPath_);
        return;
    }
    // openUrl hands the file URL to the desktop's default handler. A failure is reported together
    // with the path.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(currentPath_)))
        ReportError(QStringLiteral("Impossibile aprire la pagina nel browser: ") + currentPath_);
}

void TFormHelpHtml::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    if (!ExecPrintDialog(printer, this))
        return;
    // Prints the document as the browser holds it, not the file on disk.
    WebBrowser1->print(&printer);
}

// ---- Entry routines ----

void OpenHelpWindow(const QString& caption, const QString& topicFileName, const QString& page)
{
    // The topic file is looked up in the manual folder. If it is missing or unreadable the tree
    // stays empty, but the page is still shown.
    const QString topicPath = ResolveCaseInsensitive(HelpManualFolder() + QLatin1Char('/') + topicFileName);
    // The window lives on the stack, is parented to the active window, runs modally and is
    // destroyed on return.
    TFormHelpHtml window(QApplication::activeWindow());
    // Cleared before loading, so links from an earlier topic file do not survive into this window.
    HelpLinks.fill(QString());
    QList<HelpTopic> topics;
    if (QFileInfo::exists(topicPath) && ReadHelpTopics(topicPath, topics))
        window.LoadTopics(topics);
    window.setWindowTitle(caption);
    window.ShowPage(page);
    DialogHook::ExecModal(&window);
}

void ShowHelpTopic(const QString& topic)
{
    if (IsBlank(topic)) {
        ReportError(QStringLiteral("Help non trovato"));
        return;
    }
    // Every topic uses the same index file. Only the first page shown differs.
    OpenHelpWindow(QStringLiteral("Help"), QStringLiteral("IndiceHelp.txt"),
                   AddDefaultExtension(topic, QStringLiteral("html")));
}

void ShowHtmlManual()
{
    OpenHelpWindow(QStringLiteral("Help"), QStringLiteral("IndiceHelp.txt"), QStringLiteral("introduzione.html"));
}

bool IsHtmlManualPresent()
{
    // Presence is judged by the introduction page alone, which is the page ShowHtmlManual opens.
    return QFileInfo::exists(ResolveCaseInsensitive(HelpManualFolder() + QStringLiteral("/introduzione.html")));
}
