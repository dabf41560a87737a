/*
 * Builds and runs the main window: a menu bar, a tab widget whose pages carry toolbars, an
 * outlook-style side bar, a welcome panel with a drawing and an exit button, and a status bar, all
 * fed from the command tables and run through the command registry. Construction creates only the
 * skeleton. FormCreate applies colours, captions, recent lists and command availability, then sets
 * stateApplied_. After that, each toolbar, side-bar page or menu filled later is refreshed as it
 * appears. The first painted frame builds the menu items and fills every page still empty, and the
 * first show runs the login before any activation work. Captions and recent-file lists follow the
 * global current-document paths and the change notes.
 */
#include "app/mainwindow.h"

#include "core/aboutbox.h"
#include "core/backups.h"
#include "core/changenotifier.h"
#include "core/dates.h"
#include "core/firstframe.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/systemparams.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "core/useraccess.h"
#include "core/windowpositions.h"
#include "documents/currentdocuments.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/winfs.h"
#include "pricelist/pricelistfiles.h"
#include "sitecosts/currentsite.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

// Tooltip that RefreshButtonAvailability puts on a disabled command button; an enabled button gets
// an empty tooltip instead.
const char* const UnavailableCommandHint =
    "Comando non disponibile: non abilitato per questo utente o non ancora presente";

namespace {

// The single main window. It is set first thing in the constructor and cleared by the destructor
// only if it still points at that window, so MainForm() is null before construction and after
// destruction.
TForm1* mainForm = nullptr;

// Paints the rectangle as `steps` horizontal bands whose edges come from integer proportions, so
// the bands tile the height with no gaps. The colour moves linearly from `from` on the first band
// to `to` on the last. Example: height 100 with 255 steps gives band 2 the rows 200/255=0 to
// 300/255=1, and bands 0 and 1 empty, so only about 100 of the 255 colours are drawn.
void FillGradient(QPainter& canvas, const QRect& rect, const QColor& from, const QColor& to, int steps = 255)
{
    // Zero or negative height paints nothing; zero or negative `steps` also paints nothing, since
    // the loop never runs.
    if (rect.height() <= 0)
        return;
    for (int i = 0; i < steps; ++i) {
        const int y0 = rect.top() + rect.height() * i / steps;
        const int y1 = rect.top() + rect.height() * (i + 1) / steps;
        // A band thinner than one pixel is skipped, and its colour is never drawn.
        if (y1 <= y0)
            continue;
        // With one step there is no range to spread, so t stays 0 and the whole rectangle gets
        // `from`, which also avoids dividing by zero.
        const double t = steps > 1 ? double(i) / (steps - 1) : 0;
        const QColor c(int(from.red() + (to.red() - from.red()) * t),
                       int(from.green() + (to.green() - from.green()) * t),
                       int(from.blue() + (to.blue() - from.blue()) * t));
        canvas.fillRect(QRect(rect.left(), y0, rect.width(), y1 - y0), c);
    }
}

// Turns a stored 32-bit colour value of the interface colour table into a QColor.
QColor Colour(qint32 value)
{
    return ColourToQColor(value);
}

} // namespace

// ---- Logic ----

int RecentComboWidth(int toolbarWidth, int comboLeft)
{
    // The combo may take the toolbar width to the right of its left edge, less 24 pixels of
    // margin. Room of 66 or less returns 0, which SizeRecentCombos takes as "hide it", and the
    // width is capped at 300. Example: toolbar 800 and combo at 500 give 276; a combo at 720
    // leaves 56, so the result is 0.
    const int room = toolbarWidth - (comboLeft + 24);
    if (room <= 66)
        return 0;
    return std::min(room, 300);
}

WelcomeLabelMetrics WelcomeLabelMetricsFor(int panelHeight)
{
    // The tier comes from a tenth of the panel height. Example: height 500 gives k=50, the second
    // tier. The smallest tier has the same three numbers the label is created with in BuildBody
    // (96-point font, 286 by 145).
    const int k = panelHeight / 10;
    if (k < 43)
        return {96, 286, 145};
    if (k <= 60)
        return {120, 355, 181};
    if (k <= 80)
        return {144, 426, 216};
    return {192, 569, 256};
}

// Contrast ratio of the WCAG standard: each sRGB channel is linearised, weighted into a relative
// luminance, and the lighter luminance plus 0.05 is divided by the darker plus 0.05. The result
// runs from 1 for equal colours to 21 for black on white, and the order of the arguments does not
// matter.
double ContrastRatio(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Keeps the preferred background when it reaches 4.5:1 against the text. Otherwise it steps the
// background darker behind light text or lighter behind dark text, up to 20 times, and falls back
// to pure black or white. Example: white text on grey 128 gives about 3.95; one darker(125) step
// gives grey 102 at about 5.7, so the loop stops there.
QColor ReadableBackground(const QColor& text, const QColor& preferred)
{
    if (ContrastRatio(text, preferred) >= 4.5)
        return preferred;
    // Darkened or lightened away from the text until it reads.
    const bool lightText = ContrastRatio(text, Qt::black) > ContrastRatio(text, Qt::white);
    QColor colour = preferred;
    for (int i = 0; i < 20 && ContrastRatio(text, colour) < 4.5; ++i)
        colour = lightText ? colour.darker(125) : colour.lighter(125);
    if (ContrastRatio(text, colour) < 4.5)
        colour = lightText ? QColor(Qt::black) : QColor(Qt::white);
    return colour;
}

// Measures the box the welcome name needs in the given font.
QSize WelcomeLabelBox(const QFont& font, const QString& text)
{
    // The italic letters lean past their advance: the ink's own bounds count, with a small margin all round.
    const QFontMetrics metrics(font);
    // A very large rectangle keeps the measurement from wrapping or cutting the text.
    const QRect ink = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text);
    // The widest of the advance, the ink width and the ink's right edge, so an italic overhang
    // past the advance is kept, plus half an average character and 8 pixels.
    const int width =
        std::max({metrics.horizontalAdvance(text), ink.width(), ink.right() + 1}) + metrics.averageCharWidth() / 2 + 8;
    const int height = std::max(metrics.height(), ink.height()) + 8;
    return {width, height};
}

// An empty trimmed site name falls back to the default caption. Otherwise the caption is "prefix:
// Name", with the name in sentence case, cut to 27 characters by TruncateWithEllipsis. With the
// prefix "Cantiere" that SiteCaptions passes, 10 of the 27 are taken before the name.
QString SiteButtonCaption(const QString& defaultCaption, const QString& prefix, const QString& text)
{
    const QString name = TrimBlanks(SiteName(text));
    if (name.isEmpty())
        return defaultCaption;
    return TruncateWithEllipsis(prefix + QStringLiteral(": ") + SentenceCase(name), 27);
}

// Looks only at the first argument, which has to name an existing regular file. It returns 2 for a
// bill file (c6d) and 3 for a measurement book (L6d), the same numbering SelectRecentFile uses for
// those lists, and 0 otherwise. `path` is cleared on every call and receives the file name without
// its extension only when the kind is not 0.
int CommandLineDocument(const QStringList& arguments, QString& path)
{
    path.clear();
    if (arguments.isEmpty())
        return 0;
    const QString file = arguments.first();
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists() || !info.isFile())
        return 0;
    const QString extension = GetExtension(file);
    // Compared exactly: only the extensions the program writes open a document.
    int kind = 0;
    // The comparison is case-sensitive: "C6D" gives kind 0 and opens nothing.
    if (extension == QLatin1String("c6d"))
        kind = 2;
    else if (extension == QLatin1String("L6d"))
        kind = 3;
    if (kind != 0)
        path = RemoveExtension(file);
    return kind;
}

// Maps a press on the status bar to a command. A press up to the right edge of panel 0 (the bill)
// gives Visualizza2, one past panel 1 (the measurement book in panel 2) gives Visualizza3, and one
// on panel 1 (the version) gives Sistema1. The two edges are in status-bar coordinates.
QString StatusBarCommand(int x, int panel0Right, int panel1Right)
{
    if (x <= panel0Right)
        return QStringLiteral("Visualizza2");
    if (x > panel1Right)
        return QStringLiteral("Visualizza3");
    return QStringLiteral("Sistema1");
}

TForm1* MainForm()
{
    return mainForm;
}

// The last page whose tag equals the saved MainTabTag; a saved tag of 1, or one that matches no
// page, gives page 0.
int StartTabPage()
{
    int page = 0;
    for (int t = 0; t < 6; ++t)
        if (TabPages[t].tag == MainTabTag && MainTabTag != 1)
            page = t;
    return page;
}

// ---- TForm1 ----

TForm1::TForm1(const QStringList& arguments, QWidget* parent) : QMainWindow(parent), arguments_(arguments)
{
    // Set before anything else, so that everything the constructor calls finds the window through
    // MainForm().
    mainForm = this;
    setObjectName(QStringLiteral("Form1"));
    resize(1024, 700);
    // The backup helper is a child of the window, which owns and deletes it; Timer1, BackupDue and
    // the backup timer calls all go to it.
    backup_ = new FixedTimeBackup(this);
    // BuildTabs must run before BuildBody, which puts the Panel1 and Bevel1 that BuildTabs creates
    // into the central layout.
    BuildTabs();
    BuildBody();
    // Only the seven empty top menus are made here; their items come with EnsureMenuItems.
    BuildMenus();
    // The session start is kept both in the window and in the global that other code reads.
    sessionStartTime_ = ProgramNow();
    ::SessionStartTime = sessionStartTime_;
    InitializeProgram();
    // Without the tab toolbars no page shows in the first frame: all are filled after it.
    if (HorizontalMenu)
        EnsureTabPage(StartTabPage());
    // Has to exist before FormCreate, whose MainCaptions writes status panels 0 and 2.
    BuildStatusBar();
    // The pages join the tab widget only now, after the start page's toolbar may already have been
    // filled.
    AddTabPages();
    // Applies colours, captions, recent lists and availability, and sets stateApplied_.
    FormCreate();
    // The first painted frame completes the window: menu items, the remaining toolbars and
    // side-bar pages, the drawing and any activation that was held back.
    WhenFirstPainted(this, [this] { FirstFramePainted(); });
}

TForm1::~TForm1()
{
    // Stops the change notes before the window goes, so FollowChange is not called on a destroyed
    // window.
    StopFollowingChanges(changeFollower_);
    if (mainForm == this)
        mainForm = nullptr;
}

QTimer* TForm1::Timer1() const
{
    // The backup timer belongs to the backup helper, and the window only hands it out.
    return backup_->Timer1();
}

bool TForm1::BackupDue() const
{
    return backup_->BackupDue();
}

// Asking for a top menu also builds the menu items on first use. The const_cast only allows that
// one-time build from a const accessor.
QMenu* TForm1::TopMenu(int index) const
{
    const_cast<TForm1*>(this)->EnsureMenuItems();
    return topMenus_[index];
}

// Found by object name among all the window's children, after the items are built. Callers such as
// ApplyMenuItemMarks use the result without a null check, so they rely on the names BuildMenuItems
// creates.
QAction* TForm1::MenuItem(const QString& name) const
{
    const_cast<TForm1*>(this)->EnsureMenuItems();
    return findChild<QAction*>(name);
}

// The action's parent is the window, not the menu, so findChild on the window reaches it. Its
// object name is the key that RunCommand, MenuItem and the availability pass use.
QAction* TForm1::AddItem(QMenu* menu, const QString& name, const QString& caption)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    menu->addAction(action);
    return action;
}

// Only the menu bar and the seven top menus are built here; their items are added on the first
// opening of a menu or after the first frame.
void TForm1::BuildMenus()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(bar);
    for (int i = 0; i < 7; ++i) {
        // Captions are UTF-8 because they may hold accented letters; the object names are Latin-1
        // identifiers.
        topMenus_[i] = bar->addMenu(QString::fromUtf8(TopMenuCaptions[i]));
        topMenus_[i]->setObjectName(QString::fromLatin1(TopMenuNames[i]));
        // Opening a module's menu brings its tab page (and side-bar page) forward.
        connect(topMenus_[i], &QMenu::aboutToShow, this, [this, i] {
            EnsureMenuItems();
            if (i < 6 && PageControl1)
                PageControl1->setCurrentIndex(i);
        });
    }
}

void TForm1::EnsureMenuItems()
{
    // Builds the items once, and only after BuildMenus has made the top menus.
    if (menuItemsBuilt_ || !topMenus_[0])
        return;
    menuItemsBuilt_ = true;
    BuildMenuItems();
    // Items built after FormCreate would miss the marks, month names, recent names and
    // availability that FormCreate applied, so they are applied here. Items built earlier get them
    // from FormCreate.
    if (stateApplied_)
        ApplyMenuItemState();
}

// Check marks follow the saved menu flags. The PDF manual item shows only when its file exists,
// and the pause item only after a successful login with access control on.
void TForm1::ApplyMenuItemMarks()
{
    MenuItem(QStringLiteral("Mostramenuorizzontale1"))->setChecked(HorizontalMenu);
    MenuItem(QStringLiteral("Mostramenuverticale1"))->setChecked(VerticalMenu);
    MenuItem(QStringLiteral("ManualeinPDF1"))->setVisible(QFileInfo::exists(ResolveCaseInsensitive(ManualPdfPath())));
    MenuItem(QStringLiteral("MettiinPausa1"))->setVisible(loginSucceeded_ && IsAccessControlActive());
}

// Everything FormCreate gives the menu items, applied together for items built later.
void TForm1::ApplyMenuItemState()
{
    ApplyMenuItemMarks();
    MonthCaptions();
    RecentListsFill(true, true, true);
    RefreshCommandAvailability();
}

void TForm1::BuildMenuItems()
{
    // One action per spec, named by its item and, when the spec has a non-empty shortcut, given
    // that shortcut. The item name is copied into the handler, so the click always runs the
    // command of that name.
    auto addCommands = [this](QMenu* menu, const auto& specs) {
        for (const MainCommandSpec& spec : specs) {
            QAction* item = AddItem(menu, QString::fromLatin1(spec.item), QString::fromUtf8(spec.caption));
            if (*spec.shortcut)
                item->setShortcut(QKeySequence(QString::fromLatin1(spec.shortcut)));
            const QString name = item->objectName();
            connect(item, &QAction::triggered, this, [this, name] { RunCommand(name); });
        }
    };
    // Each recent list gets a "Recenti" submenu with ten blank items named prefix 1..10, filled
    // later by RecentListsFill, and a "Cancella cronologia" item in the parent menu.
    auto addRecent = [this](QMenu* menu, int list, const QString& clearName) {
        recentMenus_[list] = menu->addMenu(QStringLiteral("Recenti"));
        recentMenus_[list]->setObjectName(QStringLiteral("Recenti") + QString::number(list + 1));
        for (int i = 0; i < 10; ++i) {
            QAction* item = AddItem(recentMenus_[list],
                                    QString::fromLatin1(RecentPrefixes[list]) + QString::number(i + 1), QString());
            // 1 price lists, 2 bills, 3 measurement books. RecentMenuItemClick reads it, and
            // RefreshCommandAvailability skips any action with data.
            item->setData(list + 1); // the Tag
            connect(item, &QAction::triggered, this, [this, item] { RecentMenuItemClick(item); });
        }
        QAction* clear = AddItem(menu, clearName, QStringLiteral("Cancella cronologia"));
        connect(clear, &QAction::triggered, this, [this, list] {
            // Indexed by list, so each question names the history it clears.
            static const char* const questions[] = {"Confermi cancellazione cronologia Elenchi Prezzi",
                                                    "Confermi cancellazione cronologia Computi Metrici",
                                                    "Confermi cancellazione cronologia Contabilità"};
            // Only a confirmed question clears, and only the list of this menu.
            if (AskYesNo(QString::fromUtf8(questions[list])))
                ClearRecentLists(list == 0, list == 1, list == 2);
        });
    };
    // Indexed by recentList 0..2.
    static const char* const clearNames[] = {"Cancellacronologia1", "Cancellacronologia2", "Cancellacronologia3"};
    for (const MainCommandGroup& group : MainCommandGroups()) {
        if (group.menu == 6)
            continue; // "Help" comes after the window's own items of "Utilità"
        // Menu order follows the order of the specs in the group.
        addCommands(topMenus_[group.menu], group.commands);
        if (group.recentList >= 0)
            addRecent(topMenus_[group.menu], group.recentList, QString::fromLatin1(clearNames[group.recentList]));
    }
    QAction* horizontal =
        AddItem(topMenus_[5], QStringLiteral("Mostramenuorizzontale1"), QStringLiteral("Mostra menu orizzontale"));
    QAction* vertical =
        AddItem(topMenus_[5], QStringLiteral("Mostramenuverticale1"), QStringLiteral("Mostra menu verticale"));
    // Both marks run the same handler, which reads both check marks and lays the window out again.
    for (QAction* item : {horizontal, vertical}) {
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this] { ApplyMenuLayout(true); });
    }
    QAction* pause = AddItem(topMenus_[5], QStringLiteral("MettiinPausa1"), QStringLiteral("Metti in Pausa"));
    // Goes through RunCommand like the other items, so the registry decides what the pause does.
    connect(pause, &QAction::triggered, this, [this] { RunCommand(QStringLiteral("MettiinPausa1")); });
    QMenu* folders = topMenus_[5]->addMenu(QStringLiteral("Apri Cartella ..."));
    folders->setObjectName(QStringLiteral("ApriCartella1"));
    // The three folder items run their commands by name, like the table's items.
    for (const auto& [name, caption] : {std::pair{"Livellosuperiore1", "Livello superiore"},
                                        std::pair{"Programma1", "Programma"}, std::pair{"Archivi1", "Archivi"}}) {
        QAction* item = AddItem(folders, QString::fromLatin1(name), QString::fromLatin1(caption));
        const QString itemName = item->objectName();
        connect(item, &QAction::triggered, this, [this, itemName] { RunCommand(itemName); });
    }
    // The Help group, held back by the first pass, is added last.
    for (const MainCommandGroup& group : MainCommandGroups())
        if (group.menu == 6)
            addCommands(topMenus_[6], group.commands);
}

// Builds the six tab pages, each a vertical stack of a toolbar and a header strip, plus the line
// under the tabs.
void TForm1::BuildTabs()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    panelLayout->addWidget(PageControl1);

    // The pages' toolbars stay empty here: each is filled when its page is first shown, the others once the window
    // has shown its first frame.
    for (int t = 0; t < 6; ++t) {
        // Has no parent until AddTabPages hands it to the tab widget.
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(TabPages[t].name));
        // The Tag identifies the page to the saved settings; FormCloseQuery stores it as
        // MainTabTag.
        page->setProperty("Tag", TabPages[t].tag);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->setSpacing(0);
        auto* toolbar = new QWidget(page);
        // Named by the page's tag, but ToolBar is indexed by page position.
        toolbar->setObjectName(QStringLiteral("ToolBar") + QString::number(TabPages[t].tag));
        ToolBar[t] = toolbar;
        // A narrow window cuts the toolbar instead of growing to hold it.
        toolbar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto* layout = new QHBoxLayout(toolbar);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(2);
        pageLayout->addWidget(toolbar);
        // Two sections on every page except page 3, which has six. Section 1 of pages 0 to 2
        // carries the current document through MainCaptions, and page 3's sections are sized under
        // its separators by LayoutHeaderSections.
        HeaderControl[t] = new HeaderStrip(t == 3 ? 6 : 2, page);
        HeaderControl[t]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        HeaderControl[t]->setObjectName(QStringLiteral("HeaderControl") + QString::number(t));
        if (t == 3) {
            // The first section is left blank on purpose: it sits over the buttons before the
            // first separator.
            const char* const sections[] = {"",          "Copertine",          "Capitolati",
                                            "Documenti", "Libretto dei Ferri", "Cronoprogramma"};
            for (int k = 0; k < 6; ++k)
                HeaderControl[t]->SetSectionText(k, QString::fromLatin1(sections[k]));
        }
        pageLayout->addWidget(HeaderControl[t]);
    }

    // A horizontal line under the tabs, shown only while Panel1 is (ApplyMenuLayout).
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
}

// Fills toolbar t once. It returns true only on the call that fills, so callers refresh just what
// is new. Buttons come from the commands of menu t that name a tool button. A recent-list combo is
// added on pages 0 to 2 and a hidden site label on page 4, and a stretch packs everything to the
// left.
bool TForm1::FillToolBar(int t)
{
    // Later calls do nothing and report false.
    if (toolBarFilled_[t])
        return false;
    toolBarFilled_[t] = true;
    QWidget* toolbar = ToolBar[t];
    // BuildTabs gave every toolbar a QHBoxLayout, so the cast holds.
    auto* layout = static_cast<QBoxLayout*>(toolbar->layout());
    // The "command" property is what RefreshButtonAvailability reads to enable the button.
    auto commandButton = [this, toolbar, layout](const MainCommandSpec& spec) {
        auto* button = new QToolButton(toolbar);
        button->setObjectName(QString::fromLatin1(spec.toolButton));
        button->setText(QString::fromUtf8(spec.toolCaption));
        button->setAutoRaise(true);
        const QString name = QString::fromLatin1(spec.item);
        button->setProperty("command", name);
        connect(button, &QToolButton::clicked, this, [this, name] { RunCommand(name); });
        layout->addWidget(button);
    };
    // Separators are named ToolButton_s<k>; LayoutHeaderSections finds them by that name to size
    // the header sections.
    auto separator = [toolbar, layout](int k) {
        auto* s = new QFrame(toolbar);
        s->setObjectName(QStringLiteral("ToolButton_s") + QString::number(k));
        s->setFrameShape(QFrame::VLine);
        s->setFixedWidth(8);
        layout->addWidget(s);
    };
    // The "Allegati" toolbar is divided in groups by separators, which its header follows.
    static const std::pair<const char*, int> attachmentSeparatorBefore[] = {
        {"ToolButton50", 0}, {"ToolButton55", 1}, {"ToolButton54", 2}, {"ToolButton44", 3}, {"ToolButton37", 4}};
    // Which toolbar a command's button sits on follows its menu.
    for (const MainCommandGroup& group : MainCommandGroups()) {
        if (group.menu != t)
            continue;
        for (const MainCommandSpec& spec : group.commands) {
            if (!*spec.toolButton)
                continue;
            // On the "Allegati" page, separator k goes just before the button named with it.
            if (t == 3)
                for (const auto& [button, k] : attachmentSeparatorBefore)
                    if (qstrcmp(spec.toolButton, button) == 0)
                        separator(k);
            commandButton(spec);
        }
    }
    // A last separator closes the final group; its position ends the last header section.
    if (t == 3)
        separator(5);
    // Tabs 0, 1 and 2 carry the combos of recent lists 0, 1 and 2; the others have none.
    const int recentListOfTab[] = {0, 1, 2, -1, -1, -1};
    if (recentListOfTab[t] >= 0) {
        const int list = recentListOfTab[t];
        auto* combo = new QComboBox(toolbar);
        combo->setObjectName(QStringLiteral("ComboBox") + QString::number(list + 1));
        // The combo's Tag numbers the list from 1, as the recent menu items do.
        combo->setProperty("Tag", list + 1);
        if (list == 0)
            combo->setToolTip(QStringLiteral("Ultimo elenco prezzi utilizzato"));
        // Ten blank entries, matching the ten recent names RecentListsFill writes by index.
        for (int i = 0; i < 10; ++i)
            combo->addItem(QString());
        // ComboChange ignores changes made while recentCombosReady_ is false, so filling the combo
        // does not open anything.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, list](int index) { ComboChange(list, index); });
        layout->addWidget(combo);
        // Stays null until this page is filled; RecentListsFill and SizeRecentCombos skip a null
        // combo.
        ComboBox[list] = combo;
    }
    if (t == 4) {
        // Shows the current site name through SiteCaptions, which fills page 4 first so the label
        // exists.
        Label5 = new QLabel(toolbar);
        Label5->setObjectName(QStringLiteral("Label5"));
        Label5->hide();
        layout->addWidget(Label5);
    }
    layout->addStretch(1);
    // Children added to a shown widget wait for the next pass of the event loop to show: this page is measured now.
    if (toolbar->isVisible())
        for (QWidget* child : toolbar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child != Label5)
                child->show();
    return true;
}

// Adds the pages only after their toolbars exist, each page being the toolbar's parent. The tab
// signal is connected afterwards, so adding the pages does not run TabShow.
void TForm1::AddTabPages()
{
    // The first page added becomes the current one, and its caption is measured at once.
    for (int t = 0; t < 6; ++t)
        PageControl1->addTab(ToolBar[t]->parentWidget(), QString::fromUtf8(TabPages[t].caption));
    connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::TabShow);
}

// Lays out the central area: tabs, line, then a body whose splitter holds the side bar and the
// welcome panel. The welcome panel has no layout: its gradient, drawing, name label and exit
// button are placed by LayoutWelcomePanel, which the event filter starts on each resize.
void TForm1::BuildBody()
{
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    centralLayout->addWidget(Panel1);
    centralLayout->addWidget(Bevel1);

    Panel2 = new QWidget(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* bodyLayout = new QHBoxLayout(Panel2);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new GradientSplitter(Qt::Horizontal, Panel2);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    bodyLayout->addWidget(Splitter1);

    PanelMenuVert = new QWidget(Splitter1);
    PanelMenuVert->setObjectName(QStringLiteral("PanelMenuVert"));
    auto* sideLayout = new QVBoxLayout(PanelMenuVert);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    // The side bar gets its five pages empty; FillSideBarPage adds each page's buttons.
    JvOutlookBar1 = new OutlookBar(PanelMenuVert);
    JvOutlookBar1->setObjectName(QStringLiteral("JvOutlookBar1"));
    sideLayout->addWidget(JvOutlookBar1);
    // The pages' buttons come with the page, as the toolbars do.
    for (const char* caption : SideBarCaptions)
        JvOutlookBar1->AddPage(QString::fromUtf8(caption));
    Splitter1->addWidget(PanelMenuVert);

    Panel4 = new QWidget(Splitter1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    // The filter catches Panel4's resizes to lay out the welcome panel again.
    Panel4->installEventFilter(this);
    JvGradient1 = new GradientPanel(Panel4);
    JvGradient1->setObjectName(QStringLiteral("JvGradient1"));
    Image1 = new QLabel(Panel4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setScaledContents(false);
    Label_vemo = new QLabel(SpaceOutLetters(QStringLiteral("vemo"), QStringLiteral(" ")), Panel4);
    Label_vemo->setObjectName(QStringLiteral("Label_vemo"));
    Label_vemo->setAlignment(Qt::AlignCenter);
    // The platform's stand-in for the font, named at once: asking for the original name would have the font
    // library look the alias up at the start, for the same font.
    QFont font(CanvasFontFamily(QStringLiteral("Times New Roman")));
    font.setBold(true);
    font.setItalic(true);
    font.setPointSize(96);
    Label_vemo->setFont(font);
    Label_vemo->resize(286, 145);
    // The filter turns a click on the name into the Sistema1 command.
    Label_vemo->installEventFilter(this);
    BitBtn1 = new CaptionButton(QStringLiteral("F   i   n   e"), Panel4);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Uscita dal programma vemo"));
    BitBtn1->resize(120, 30);
    // The exit button closes the window, so closeEvent saves the settings and the position.
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    Splitter1->addWidget(Panel4);
    // The welcome panel takes any extra width; the side bar starts at 200 of a 1000-pixel split.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({200, 800});
    centralLayout->addWidget(Panel2, 1);
    setCentralWidget(central);
    // Switching the side-bar page fills it first and then repaints the bar.
    connect(JvOutlookBar1, &OutlookBar::pageChanged, this, [this](int page) {
        EnsureSideBarPage(page);
        JvOutlookBar1->update();
    });
}

// Fills side-bar page `page` once, with a button for every spec of every group whose sideBarPage
// equals it. The buttons are named SideBar<page>_<item>. Like FillToolBar, it returns true only
// when it fills.
bool TForm1::FillSideBarPage(int page)
{
    if (sideBarPageFilled_[page])
        return false;
    sideBarPageFilled_[page] = true;
    for (const MainCommandSpec* spec : AllMainCommandSpecs()) {
        if (spec->sideBarPage != page)
            continue;
        QToolButton* button = JvOutlookBar1->AddButton(page,
                                                       QStringLiteral("SideBar") + QString::number(page) +
                                                           QLatin1Char('_') + QString::fromLatin1(spec->item),
                                                       QString::fromUtf8(spec->sideBarCaption));
        const QString name = QString::fromLatin1(spec->item);
        button->setProperty("command", name);
        connect(button, &QToolButton::clicked, this, [this, name] { RunCommand(name); });
    }
    return true;
}

// Three panels: the bill (180 wide, later half of the free width), the version (102) and the
// measurement book, which takes the rest with at least 50.
void TForm1::BuildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int widths[] = {180, 102, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(StatusBar1);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusBar1Panel") + QString::number(i));
        StatusPanel[i]->setFrameShape(QFrame::Panel);
        StatusPanel[i]->setFrameShadow(QFrame::Sunken);
        if (i < 2)
            StatusPanel[i]->setFixedWidth(widths[i]);
        else
            StatusPanel[i]->setMinimumWidth(widths[i]);
        StatusBar1->addWidget(StatusPanel[i], i == 2 ? 1 : 0);
    }
    setStatusBar(StatusBar1);
    // The filter watches both the bar and each panel, so a press anywhere on it reaches
    // StatusBarCommand.
    StatusBar1->installEventFilter(this);
    for (QLabel* panel : StatusPanel)
        panel->installEventFilter(this);
}

// Every named action that is not a submenu is enabled when it is a command of the window itself or
// a registered command the user may run. Recent items and the window's own items are left as they
// are. Then every tool button of the window, toolbars and side bar alike, is refreshed.
void TForm1::RefreshCommandAvailability()
{
    for (QAction* item : findChildren<QAction*>()) {
        const QString name = item->objectName();
        if (name.isEmpty() || item->menu())
            continue;
        if (item->data().isValid() || IsOwnItem(name))
            continue; // recent items and the window's own items are always there
        bool enabled = IsOwnCommand(name) || IsMainCommandAvailable(name);
        // The manual's item stays off without the manual, also when its command arrives later.
        if (name == QLatin1String("Manuale1"))
            enabled = enabled && IsHtmlManualPresent();
        item->setEnabled(enabled);
    }
    for (QToolButton* button : findChildren<QToolButton*>())
        RefreshButtonAvailability(button);
}

// Only buttons with a "command" property are touched; any other tool button keeps its state.
void TForm1::RefreshButtonAvailability(QToolButton* button) const
{
    const QString name = button->property("command").toString();
    if (name.isEmpty())
        return;
    const bool enabled = IsOwnCommand(name) || IsMainCommandAvailable(name);
    button->setEnabled(enabled);
    // A disabled button says why, where the user looks: on the button itself.
    button->setToolTip(enabled ? QString() : QString::fromLatin1(UnavailableCommandHint));
}

// The toolbar is filled whenever the page is asked for. The refresh runs only when this call
// filled it and FormCreate has already run, because FormCreate's own pass covers whatever was
// filled before. Pages 0 to 2 also get their recent names and page 4 its month captions.
void TForm1::EnsureTabPage(int t)
{
    if (!FillToolBar(t) || !stateApplied_)
        return;
    for (QToolButton* button : ToolBar[t]->findChildren<QToolButton*>())
        RefreshButtonAvailability(button);
    if (t < 3)
        RecentListsFill(t == 0, t == 1, t == 2);
    if (t == 4)
        MonthCaptions();
    // The minimum width depends on every toolbar, so a newly filled one can change it.
    if (isVisible())
        UpdateMinimumSize();
}

void TForm1::EnsureSideBarPage(int page)
{
    // A page out of range, one already filled or a fill before FormCreate returns at once.
    if (page < 0 || page >= JvOutlookBar1->PageCount() || !FillSideBarPage(page) || !stateApplied_)
        return;
    for (int i = 0; i < JvOutlookBar1->ButtonCount(page); ++i)
        RefreshButtonAvailability(JvOutlookBar1->Button(page, i));
    // Side-bar page 4 holds the month buttons that MonthCaptions names.
    if (page == 4)
        MonthCaptions();
}

// Fills every toolbar and side-bar page still empty after the first frame. The refresh runs once,
// and only if something was filled now and FormCreate has run. Recent names go only to the
// toolbars filled here.
void TForm1::CompleteWindow()
{
    std::array<bool, 6> filled{};
    bool any = false;
    for (int t = 0; t < 6; ++t) {
        filled[t] = FillToolBar(t);
        any = any || filled[t];
    }
    for (int page = 0; page < JvOutlookBar1->PageCount(); ++page)
        any = FillSideBarPage(page) || any;
    if (!any || !stateApplied_)
        return;
    RefreshCommandAvailability();
    MonthCaptions();
    RecentListsFill(filled[0], filled[1], filled[2]);
    if (isVisible()) {
        UpdateMinimumSize();
        SizeRecentCombos();
        LayoutHeaderSections();
    }
}

// Applies the saved state to the built window. It runs backups and colours, selects the start tab
// and side-bar page, fills the recent lists, and refreshes availability before setting
// stateApplied_. From then on, each page filled later is refreshed by EnsureTabPage or
// EnsureSideBarPage.
void TForm1::FormCreate()
{
    if (BackupAtStart)
        RunPeriodicBackup();
    backup_->ArmAtStart(ProgramTimeOfDay());
    ColourSchemeLoad(ColourSchemeIndex);
    ApplyMainColours();
    MonthCaptions();
    const int page = StartTabPage();
    // The tab signal is already connected, but setCurrentIndex emits nothing when the page is
    // already current (page 0), so TabShow is also called directly.
    PageControl1->setCurrentIndex(page);
    TabShow(page);
    // A saved side-bar page out of range falls back to page 1.
    if (SideBarPage < 0 || SideBarPage >= JvOutlookBar1->PageCount())
        SideBarPage = 1;
    JvOutlookBar1->SetActivePageIndex(SideBarPage);
    EnsureSideBarPage(SideBarPage);
    RecentListsFill(true, true, true);
    SizeRecentCombos();
    Panel4->setAttribute(Qt::WA_NoSystemBackground, false);
    // The side bar asks the window to draw its background, page buttons, pages and button frames.
    JvOutlookBar1->SetStageDrawer(
        [this](QPainter& canvas, const QRect& rect, OutlookBar::Stage stage, int page, bool pressed,
               bool& defaultDrawing) { DrawSideBar(canvas, rect, stage, page, pressed, defaultDrawing); });
    if (menuItemsBuilt_)
        ApplyMenuItemMarks(); // before the login: the pause item stays hidden
    // Runs before stateApplied_ is set, so it covers every button and item made so far.
    RefreshCommandAvailability();
    stateApplied_ = true;
    MainCaptions();
    // Captions and recent lists follow the current documents whatever command changed them.
    changeFollower_ = FollowChanges([this](const ChangeNote& note) { FollowChange(note); });
}

// Keeps the global window frame up to date; resize, move and paint all call it.
void TForm1::StoreMainWindowGeometry()
{
    const FormGeometry frame = WindowFrameGeometry(this);
    MainWindowGeometry = frame;
}

// A saved size is used only when both its width and height are positive; otherwise the window
// keeps the constructor's 1024 by 700. Either way the resulting frame is stored.
void TForm1::LoadMainWindowPosition()
{
    int width = 0;
    int height = 0;
    int top = 0;
    int left = 0;
    LoadFormPosition(QStringLiteral("Form1"), width, height, top, left);
    if (width > 0 && height > 0)
        SetWindowFrameGeometry(this, FormGeometry{width, height, top, left});
    StoreMainWindowGeometry();
}

// Writes the current frame to the position file under the window's name.
void TForm1::SaveMainWindowPosition()
{
    const FormGeometry frame = WindowFrameGeometry(this);
    WriteFormPositionFile(QStringLiteral("Form1"), frame.Width, frame.Height, frame.Top, frame.Left);
}

void TForm1::ArmBackupTimer(bool due)
{
    backup_->ArmBackupTimer(due);
}

void TForm1::ScheduledBackupTick()
{
    backup_->ScheduledBackupTick(ProgramTimeOfDay());
}

// Writes the current price list into the title and header of page 0, the bill into status panel 0
// and the header of page 1, and the measurement book into status panel 2 and the header of page 2.
void TForm1::MainCaptions()
{
    const QString priceList = DisplayPath(PriceListBaseName[1]);
    setWindowTitle(QStringLiteral("Vemo 8 - ") + priceList);
    HeaderControl[0]->SetSectionText(1, QStringLiteral("Elenco Prezzi: ") + priceList);
    const QString bill = DisplayPath(CurrentBillPath);
    StatusPanel[0]->setText(QStringLiteral(" Computo: ") + bill);
    HeaderControl[1]->SetSectionText(1, QStringLiteral("Computo Metrico: ") + bill);
    const QString book = DisplayPath(CurrentBookPath);
    StatusPanel[2]->setText(QStringLiteral(" Libretto: ") + book);
    HeaderControl[2]->SetSectionText(1, QStringLiteral("Libretto delle Misure: ") + book);
}

// An unset SheetMonth or SheetYear (zero or less) takes today's month and year. The captions
// themselves always name today's month and the one before it. They go to the menu items (once
// built), the toolbar buttons ToolButton17 and ToolButton16, cut to seven characters (a
// nine-letter name shows its first seven), and side-bar page 4's buttons 2 and 1. A button not yet
// filled is skipped and named when its page is filled.
void TForm1::MonthCaptions()
{
    const QDate today = ProgramToday();
    if (SheetMonth <= 0)
        SheetMonth = today.month();
    if (SheetYear <= 0)
        SheetYear = today.year();
    const QString m = MonthName(today.month());
    if (menuItemsBuilt_)
        MenuItem(QStringLiteral("Meseatt1"))->setText(QStringLiteral("&Scheda di ") + m);
    if (auto* current = findChild<QToolButton*>(QStringLiteral("ToolButton17"))) {
        current->setToolTip(QStringLiteral("Visualizza i costi cantieri del mese di ") + m);
        current->setText(m.left(7));
    }
    if (QToolButton* button = JvOutlookBar1->Button(4, 2))
        button->setText(m);
    const QString p = MonthName(PreviousMonth(today.month()));
    if (menuItemsBuilt_)
        MenuItem(QStringLiteral("Meseprec1"))->setText(QStringLiteral("Sc&heda di ") + p);
    if (auto* previous = findChild<QToolButton*>(QStringLiteral("ToolButton16"))) {
        previous->setToolTip(QStringLiteral("Visualizza i costi cantieri del mese di ") + p);
        previous->setText(p.left(7));
    }
    if (QToolButton* button = JvOutlookBar1->Button(4, 1))
        button->setText(p);
}

// Fills page 4's toolbar and side-bar page first, so Label5 and the site button exist, then writes
// the site into the label, button 0 and the header.
void TForm1::SiteCaptions()
{
    EnsureTabPage(4);
    EnsureSideBarPage(4);
    const QString site = SiteDisplayName(CurrentSite);
    Label5->setText(QStringLiteral("  ") + site);
    if (QToolButton* button = JvOutlookBar1->Button(4, 0))
        button->setText(SiteButtonCaption(QStringLiteral("Apri Scheda"), QStringLiteral("Cantiere"), site));
    HeaderControl[4]->SetSectionText(1, QStringLiteral("Cantiere:") + site);
}

// After a command, the current documents are added to their recent lists, and only the lists that
// changed are written again.
void TForm1::AfterCommandRefresh()
{
    MainCaptions();
    bool bills = false;
    bool books = false;
    bool prices = false;
    AddRecentFile(RecentBills, CurrentBillPath, bills, QLatin1String("c6d"));
    AddRecentFile(RecentMeasurementBooks, CurrentBookPath, books, QLatin1String("L6d"));
    AddRecentFile(RecentPriceLists, PriceListBaseName[1], prices, QLatin1String("e7p"));
    if (prices || bills || books)
        RecentListsFill(prices, bills, books);
}

// Notes about lists and about rebar books change nothing here. An opened or renamed document goes
// into its recent list (price list 0, bill 1, any other kind 2), and the captions are rewritten on
// every other note.
void TForm1::FollowChange(const ChangeNote& note)
{
    if (note.IsList || note.Kind == DocumentKind::RebarBook)
        return;
    if (note.Change == DocumentChange::Opened || note.Change == DocumentChange::Renamed) {
        const int list = note.Kind == DocumentKind::PriceList ? 0 : note.Kind == DocumentKind::Bill ? 1 : 2;
        RecentFileList* lists[] = {&RecentPriceLists, &RecentBills, &RecentMeasurementBooks};
        const char* const kinds[] = {"e7p", "c6d", "L6d"};
        bool changed = false;
        AddRecentFile(*lists[list], note.Path, changed, QLatin1String(kinds[list]));
        if (changed)
            RecentListsFill(list == 0, list == 1, list == 2);
    }
    MainCaptions();
}

// Writes the ten names of each chosen list into its combo and its recent submenu, then puts the
// combo back on its first entry. recentCombosReady_ is false meanwhile, so these changes never
// reach ComboChange.
void TForm1::RecentListsFill(bool prices, bool bills, bool books)
{
    recentCombosReady_ = false;
    const RecentFileList* lists[] = {&RecentPriceLists, &RecentBills, &RecentMeasurementBooks};
    const bool chosen[] = {prices, bills, books};
    for (int list = 0; list < 3; ++list) {
        if (!chosen[list])
            continue;
        QComboBox* combo = ComboBox[list];
        // The submenu holds exactly the ten recent items, because the clear item went into the
        // parent menu, so index i matches the list position.
        const QList<QAction*> items = menuItemsBuilt_ ? recentMenus_[list]->actions() : QList<QAction*>();
        for (int i = 0; i < 10; ++i) {
            const QString text = ShortDisplayPath((*lists[list])[i]);
            if (combo)
                combo->setItemText(i, text);
            if (!items.isEmpty())
                items[i]->setText(text);
        }
        if (combo)
            combo->setCurrentIndex(0);
    }
    recentCombosReady_ = true;
}

// The narrowest combo that NeededToolbarWidth counts on; the 24 added to it matches the margin in
// RecentComboWidth.
static constexpr int RecentComboMinimumWidth = 150;

// A caption of several words on two lines, broken at the blank nearest its middle.
static QString TwoLineCaption(const QString& caption)
{
    // The blank nearest the middle wins, and on a tie the earlier one stays (strict <). Example:
    // "Apri Scheda" has 11 characters, middle 5 and a blank at 4, so it becomes "Apri\nScheda". A
    // caption with no blank, or with its only blank at index 0, is unchanged.
    qsizetype best = -1;
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption.at(i) == QLatin1Char(' ') &&
            (best < 0 || std::abs(i - caption.size() / 2) < std::abs(best - caption.size() / 2)))
            best = i;
    QString text = caption;
    if (best > 0)
        text[best] = QLatin1Char('\n');
    return text;
}

// The width a toolbar needs for its buttons whole and a readable recent list.
static int NeededToolbarWidth(QWidget* toolbar)
{
    // Adds the margins, the size hint of each visible widget (a combo counts as 150+24) and the
    // spacing between them. The stretch has no widget and adds nothing. Example: margins 2+2, two
    // 60-pixel buttons and a combo with spacing 2 give 4+60+60+174+4=302.
    auto* layout = qobject_cast<QBoxLayout*>(toolbar->layout());
    if (!layout)
        return 0;
    const QMargins margins = layout->contentsMargins();
    int width = margins.left() + margins.right();
    int items = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (!widget || widget->isHidden())
            continue;
        ++items;
        width += qobject_cast<QComboBox*>(widget) ? RecentComboMinimumWidth + 24 : widget->sizeHint().width();
    }
    return width + std::max(0, items - 1) * layout->spacing();
}

static void SetToolbarCaptions(QWidget* toolbar, bool twoLines)
{
    for (QToolButton* button : toolbar->findChildren<QToolButton*>()) {
        // Any earlier break is joined again first, so the caption is always broken from its
        // one-line form.
        const QString caption = QString(button->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
        button->setText(twoLines ? TwoLineCaption(caption) : caption);
    }
}

// Measures every toolbar with two-line captions, its narrowest form, and sets the window's minimum
// width. Then FitToolbarCaptions puts one-line captions back where they fit.
void TForm1::UpdateMinimumSize()
{
    // The toolbars do not grow the window (a layout would make it as wide as the widest at every tab change): the
    // window may not become narrower than the widest of them with its captions on two lines.
    int widest = 0;
    for (QWidget* toolbar : ToolBar) {
        SetToolbarCaptions(toolbar, true);
        widest = std::max(widest, NeededToolbarWidth(toolbar));
    }
    // The tab widget's own frame around the page, taken as at least 8. Example: widest 700 with a
    // 4-pixel frame gives a minimum of 708, and never less than 640.
    const int frame = PageControl1->width() - PageControl1->currentWidget()->width();
    setMinimumWidth(std::max(640, widest + std::max(frame, 8)));
    FitToolbarCaptions();
}

// Every toolbar is measured against the current page's width, which the hidden pages share once
// SizeHiddenTabPages has run. A toolbar gets one-line captions when they fit and two-line captions
// otherwise.
void TForm1::FitToolbarCaptions()
{
    QWidget* current = PageControl1->currentWidget();
    const int available = current ? current->width() : width();
    for (QWidget* toolbar : ToolBar) {
        SetToolbarCaptions(toolbar, false);
        if (NeededToolbarWidth(toolbar) > available)
            SetToolbarCaptions(toolbar, true);
    }
}

void TForm1::SizeHiddenTabPages()
{
    // Only the shown page of a tab widget is laid out; the others keep the size they had when they were last shown
    // (or none), and whatever is measured on them would be cut.
    QWidget* current = PageControl1->currentWidget();
    if (!current)
        return;
    // A hidden widget's layout waits for the widget to be shown: the layouts are applied here, page and bars.
    const auto layOut = [](QWidget* widget) {
        if (QLayout* layout = widget->layout()) {
            layout->invalidate();
            layout->setGeometry(widget->rect());
        }
    };
    for (int t = 0; t < PageControl1->count(); ++t) {
        QWidget* page = PageControl1->widget(t);
        // Hidden pages take the current page's geometry, so their toolbars are measured at the
        // width they will have.
        if (page != current)
            page->setGeometry(current->geometry());
        layOut(page);
        for (QWidget* bar : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            layOut(bar);
    }
}

// Sizes the recent combos to the room their toolbars leave. The pages are sized before and after
// the captions are fitted, because two-line captions narrow the buttons and move the combos left.
void TForm1::SizeRecentCombos()
{
    // Until the window shows, its pages have no size of their own to measure; showing it sizes the combos.
    if (!isVisible())
        return;
    SizeHiddenTabPages();
    FitToolbarCaptions();
    SizeHiddenTabPages();
    for (int list = 0; list < 3; ++list) {
        QComboBox* combo = ComboBox[list];
        if (!combo)
            continue;
        QWidget* toolbar = ToolBar[list];
        // Applies the layout now, so the combo's x reflects the captions just set.
        if (auto* layout = toolbar->layout())
            layout->activate();
        const int width = RecentComboWidth(toolbar->width(), combo->x());
        // A combo with no room is hidden rather than squeezed.
        combo->setVisible(width > 0);
        if (width > 0)
            combo->setFixedWidth(width);
    }
}

// Each chosen list is emptied and its current document put back, so the list keeps only the file
// in use. Then the chosen lists are written again.
void TForm1::ClearRecentLists(bool prices, bool bills, bool books)
{
    bool changed = false;
    if (prices) {
        RecentPriceLists.fill(QString());
        AddRecentFile(RecentPriceLists, PriceListBaseName[1], changed, QLatin1String("e7p"));
    }
    if (bills) {
        RecentBills.fill(QString());
        AddRecentFile(RecentBills, CurrentBillPath, changed, QLatin1String("c6d"));
    }
    if (books) {
        RecentMeasurementBooks.fill(QString());
        AddRecentFile(RecentMeasurementBooks, CurrentBookPath, changed, QLatin1String("L6d"));
    }
    RecentListsFill(prices, bills, books);
}

// `list` is 1-based: 1 price lists, 2 bills, 3 measurement books. ResolveRecentFile sets the
// current path from the chosen position. A price list is opened at once, while a bill or book only
// becomes current. With OpenSameJobInBoth the other path follows it and is added to its own list.
// The combos are blocked throughout.
void TForm1::SelectRecentFile(int position, int list)
{
    recentCombosReady_ = false;
    bool bills = false;
    bool books = false;
    if (list == 1) {
        ResolveRecentFile(PriceListBaseName[1], RecentPriceLists, position);
        OpenPriceList(PriceListBaseName[1], 1);
        MainCaptions();
    } else if (list == 2) {
        ResolveRecentFile(CurrentBillPath, RecentBills, position);
        if (OpenSameJobInBoth) {
            CurrentBookPath = CurrentBillPath;
            AddRecentFile(RecentMeasurementBooks, CurrentBookPath, books, QLatin1String("L6d"));
        }
    } else if (list == 3) {
        ResolveRecentFile(CurrentBookPath, RecentMeasurementBooks, position);
        if (OpenSameJobInBoth) {
            CurrentBillPath = CurrentBookPath;
            AddRecentFile(RecentBills, CurrentBillPath, bills, QLatin1String("c6d"));
        }
    }
    if (OpenSameJobInBoth && (bills || books))
        RecentListsFill(false, bills, books);
    MainCaptions();
    recentCombosReady_ = true;
}

// The module of each recent list: a user without its right cannot make one of its files current.
static constexpr int RecentListModules[3] = {ModulePriceList, ModuleBillOfQuantities, ModuleWorksAccounting};

// Changes made while filling, and an index of -1, are ignored.
void TForm1::ComboChange(int list, int index)
{
    if (!recentCombosReady_ || index < 0)
        return;
    // On a refused right the combo goes back to its first entry without running this handler
    // again.
    if (!CheckModuleAccess(RecentListModules[list], true, true)) {
        recentCombosReady_ = false;
        ComboBox[list]->setCurrentIndex(0);
        recentCombosReady_ = true;
        return;
    }
    SelectRecentFile(index, list + 1);
}

// The item's Tag picks the list; anything outside 1..3, or a refused right, does nothing. The
// position is the item's index in its submenu. The file just made current is added to its list,
// and the combo is set back to the first entry while blocked. A bill or book is then opened
// through its display command.
void TForm1::RecentMenuItemClick(QAction* item)
{
    const int tag = item->data().toInt();
    if (tag < 1 || tag > 3 || !CheckModuleAccess(RecentListModules[tag - 1], true, true))
        return;
    const int position = recentMenus_[tag - 1]->actions().indexOf(item);
    SelectRecentFile(position, tag);
    bool prices = false;
    bool bills = false;
    bool books = false;
    if (tag == 1) {
        AddRecentFile(RecentPriceLists, PriceListBaseName[1], prices, QLatin1String("e7p"));
    } else if (tag == 2) {
        AddRecentFile(RecentBills, CurrentBillPath, bills, QLatin1String("c6d"));
    } else {
        AddRecentFile(RecentMeasurementBooks, CurrentBookPath, books, QLatin1String("L6d"));
    }
    recentCombosReady_ = false;
    if (ComboBox[tag - 1])
        ComboBox[tag - 1]->setCurrentIndex(0);
    recentCombosReady_ = true;
    // Price lists were already opened inside SelectRecentFile.
    if (tag == 2)
        RunMainCommand(QStringLiteral("Visualizza2"));
    else if (tag == 3)
        RunMainCommand(QStringLiteral("Visualizza3"));
    if (prices || bills || books)
        RecentListsFill(prices, bills, books);
}

// Fills and shows what the chosen tab needs. Tabs 0 to 4 also bring forward and fill the side-bar
// page of the same index. Tab 5 has no side-bar page, and tab 4 writes the site captions.
void TForm1::TabShow(int index)
{
    // Without the tab toolbars (the default) no page shows before the first frame, and every page is filled right
    // after it.
    if (HorizontalMenu || firstFramePainted_)
        EnsureTabPage(index);
    if (index < 5)
        EnsureSideBarPage(index);
    SizeRecentCombos();
    LayoutHeaderSections();
    if (index == 4)
        SiteCaptions();
    if (index >= 0 && index < 5)
        JvOutlookBar1->SetActivePageIndex(index);
}

// Colours the window, the welcome gradient, the splitter handle and the name from the interface
// colour table. The exit button's background is darkened or lightened until its caption reads, and
// the side-bar header runs from the reserved to the exit caption colour.
void TForm1::ApplyMainColours()
{
    const InterfaceColourTable& c = InterfaceColours;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Colour(c.WindowColour));
    setPalette(palette);
    JvGradient1->SetColours(Colour(c.GradientDarkColour), Colour(c.GradientLightColour));
    Splitter1->SetHandleColours(Colour(c.MenuButtonLightColour), Colour(c.MenuButtonDarkColour));
    QPalette labelPalette = Label_vemo->palette();
    labelPalette.setColor(QPalette::WindowText, Colour(AdjustColourBrightness(c.ProductCaptionColour, 6)));
    Label_vemo->setPalette(labelPalette);
    const QColor exitText = Colour(c.ExitCaptionColour);
    const QColor exitBack = ReadableBackground(exitText, Colour(c.GradientDarkColour));
    BitBtn1->SetColours(exitText, exitBack);
    JvOutlookBar1->HeaderColourFrom = Colour(c.ReservedCaptionColour);
    JvOutlookBar1->HeaderColourTo = Colour(c.ExitCaptionColour);
    JvOutlookBar1->update();
}

// With takeCheckMarks the two menu check marks become the new settings; otherwise the settings
// already changed and the marks are left alone. The tabs show with HorizontalMenu. The side bar
// shows with VerticalMenu, and only when the body is taller than 201 pixels.
void TForm1::ApplyMenuLayout(bool takeCheckMarks)
{
    if (takeCheckMarks) {
        HorizontalMenu = MenuItem(QStringLiteral("Mostramenuorizzontale1"))->isChecked();
        VerticalMenu = MenuItem(QStringLiteral("Mostramenuverticale1"))->isChecked();
    }
    Panel1->setVisible(HorizontalMenu);
    // The side bar needs the room of at least a page title and a few buttons.
    const bool side = VerticalMenu && Panel2->height() > 201;
    PanelMenuVert->setVisible(side);
    if (side) {
        JvOutlookBar1->Theme = QStringLiteral("XPBlue");
        JvOutlookBar1->update();
    }
    // isVisibleTo(this) follows Panel1's own flag, so the line also follows it before the window
    // is shown.
    Bevel1->setVisible(Panel1->isVisibleTo(this));
    RefreshBackgroundImage(false);
    RequestWelcomeLayout();
}

// Notes the menu flags before the dialog. If the dialog changed them, the check marks are set to
// match and the layout applied without reading the marks back.
void TForm1::OpenSystemParametersFromMain(bool onMenuTab)
{
    const bool horizontal = HorizontalMenu;
    const bool vertical = VerticalMenu;
    ShowSystemParameters(onMenuTab);
    CheckUpdateNotes();
    if (horizontal != HorizontalMenu || vertical != VerticalMenu) {
        MenuItem(QStringLiteral("Mostramenuorizzontale1"))->setChecked(HorizontalMenu);
        MenuItem(QStringLiteral("Mostramenuverticale1"))->setChecked(VerticalMenu);
        ApplyMenuLayout(false);
    }
    ShowBackgroundImage();
    AfterCommandRefresh();
}

// Shows the program's file date in status panel 1. When that date differs from the last one
// recorded, the update notes are shown, but only if their file carries the same date. The date is
// recorded either way, so the notes show at most once per program date.
void TForm1::CheckUpdateNotes()
{
    QString d;
    ProgramFileDateText(d);
    StatusPanel[1]->setText(QStringLiteral("v. 8 ") + d);
    if (LastVersionDate != d) {
        const QString path = ResolveCaseInsensitive(ProgramFilePath(QStringLiteral("vemoAggior.rtf")));
        const QString n = FileDateText(path);
        if (!n.isEmpty() && n == d)
            ShowRtfDocument(QStringLiteral("Ultimi aggiornamenti"), path, QString(), true);
    }
    LastVersionDate = d;
}

// With force, the drawing is made now. Otherwise nothing happens when the stored size already
// matches or before the first frame, which calls this itself. Later calls restart a zero-interval
// single-shot timer, so several resizes in a row draw once.
void TForm1::RefreshBackgroundImage(bool force)
{
    const QSize size = Image1->size();
    if (force) {
        PaintBackgroundImage();
        return;
    }
    if (size == BackgroundImageSize())
        return;
    // The window shows its first frame without the drawing, which follows at once.
    if (!firstFramePainted_)
        return;
    // Setting up or dragging the window resizes the panel several times in a row: the drawing is
    // made once, at the size it comes to rest at, before the next paint.
    if (!backgroundTimer_) {
        backgroundTimer_ = new QTimer(this);
        backgroundTimer_->setSingleShot(true);
        backgroundTimer_->setInterval(0);
        connect(backgroundTimer_, &QTimer::timeout, this, [this] {
            if (Image1->size() != BackgroundImageSize())
                PaintBackgroundImage();
        });
    }
    backgroundTimer_->start();
}

// Stops a pending timer, so the drawing is not made twice. It records the size before checking for
// an empty panel, and for an empty panel draws nothing.
void TForm1::PaintBackgroundImage()
{
    if (backgroundTimer_)
        backgroundTimer_->stop();
    const QSize size = Image1->size();
    backgroundImageWidth_ = size.width();
    backgroundImageHeight_ = size.height();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // Handed over rather than copied: the image and the label's pixmap share one buffer.
    Image1->setPixmap(
        QPixmap::fromImage(PaintChordDrawing(size.width(), size.height(), InterfaceColours.StartDrawingColour)));
    backgroundImage_ = Image1->pixmap().toImage();
}

void TForm1::ShowBackgroundImage()
{
    Image1->setVisible(true);
    RefreshBackgroundImage(false);
}

// Clears the pending flag, so a queued layout event that arrives later does nothing. Positions are
// computed from the panel size. Example: height 500 takes the 120-point tier; the name is centred
// across and placed 40% down the free height less 24, and the exit button sits 8 pixels from the
// right with its bottom at h-31.
void TForm1::LayoutWelcomePanel()
{
    welcomeLayoutPending_ = false;
    const int w = Panel4->width();
    const int h = Panel4->height();
    JvGradient1->setGeometry(0, 0, w, h);
    Image1->setGeometry(0, 0, w, h);
    const WelcomeLabelMetrics metrics = WelcomeLabelMetricsFor(h);
    if (Label_vemo->font().pointSize() != metrics.FontSize) {
        QFont font = Label_vemo->font();
        font.setPointSize(metrics.FontSize);
        Label_vemo->setFont(font);
    }
    Label_vemo->resize(WelcomeLabelBox(Label_vemo->font(), Label_vemo->text()));
    Label_vemo->move(Clamp((w - Label_vemo->width() - 2) / 2, 0, w),
                     Clamp(int(std::lround((h - Label_vemo->height() - 24) * 0.4)), 0, h));
    Label_vemo->raise();
    BitBtn1->move(w - BitBtn1->width() - 8, Clamp(h - 31, 0, h) - BitBtn1->height());
    // The exit button is hidden on panels under 330 pixels high.
    BitBtn1->setVisible(h >= 330);
    BitBtn1->raise();
    // Panel 0 takes half of what the version panel and 18 pixels leave. Example: a 1000-pixel
    // window gives (1000-102-18)/2 = 440.
    StatusPanel[0]->setFixedWidth(std::max(0, (width() - StatusPanel[1]->width() - 18) / 2));
    SizeRecentCombos();
    LayoutHeaderSections();
}

// Posted behind the window's own pending layout (normal priority), ahead of the first frame.
static const QEvent::Type WelcomeLayoutEvent = QEvent::Type(QEvent::registerEventType());

void TForm1::RequestWelcomeLayout()
{
    // Before its first frame the window is laid out several times in a row (shown, put back where it was, its menus
    // arranged), and each size would measure the welcome name in a font of its own: only the last one counts.
    if (firstFramePainted_) {
        LayoutWelcomePanel();
        return;
    }
    // Only one event waits at a time; later requests are answered by it.
    if (welcomeLayoutPending_)
        return;
    welcomeLayoutPending_ = true;
    QCoreApplication::postEvent(this, new QEvent(WelcomeLayoutEvent), Qt::LowEventPriority);
}

// Only the welcome event is handled here; every other type goes to QMainWindow.
void TForm1::customEvent(QEvent* event)
{
    if (event->type() != WelcomeLayoutEvent) {
        QMainWindow::customEvent(event);
        return;
    }
    // A layout done directly in the meantime cleared the flag, so the stale event is dropped.
    if (welcomeLayoutPending_)
        LayoutWelcomePanel();
}

// On the pages with two sections, section 1 takes the strip width less 16. On page 3 each section
// spans from the previous separator to separator k, and section 0 ends at s0 plus 2. Example:
// separators at 0, 120 and 300 give widths 2, 120 and 180. A separator not found repeats the
// previous x, which gives a zero-width section.
void TForm1::LayoutHeaderSections()
{
    for (int k : {0, 1, 2, 4, 5})
        HeaderControl[k]->SetSectionWidth(1, HeaderControl[k]->width() - 16);
    QWidget* attachments = ToolBar[3];
    int previous = 0;
    for (int k = 0; k < 6; ++k) {
        auto* separator = attachments->findChild<QWidget*>(QStringLiteral("ToolButton_s") + QString::number(k));
        const int left = separator ? separator->x() : previous;
        HeaderControl[3]->SetSectionWidth(k, k == 0 ? left + 2 : left - previous);
        previous = left;
    }
}

void TForm1::DrawSideBar(QPainter& canvas, const QRect& rect, OutlookBar::Stage stage, int pageIndex, bool pressed,
                         bool& defaultDrawing)
{
    const InterfaceColourTable& c = InterfaceColours;
    // Only plain buttons are drawn by the bar itself; every other stage is drawn here.
    defaultDrawing = stage == OutlookBar::Stage::Button;
    switch (stage) {
    case OutlookBar::Stage::Background:
        FillGradient(canvas, rect, JvOutlookBar1->HeaderColourFrom, JvOutlookBar1->HeaderColourTo);
        break;
    case OutlookBar::Stage::PageButton: {
        // A pressed page button is drawn one pixel lower and to the right.
        const QRect r = pressed ? rect.translated(1, 1) : rect;
        FillGradient(canvas, r, Colour(c.MenuButtonLightColour), Colour(c.MenuButtonDarkColour));
        canvas.setPen(Qt::white);
        canvas.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, JvOutlookBar1->PageCaption(pageIndex));
        break;
    }
    case OutlookBar::Stage::Page:
        FillGradient(canvas, rect, Colour(c.MenuPageLightColour), Colour(c.MenuPageDarkColour));
        break;
    case OutlookBar::Stage::Button:
        break;
    case OutlookBar::Stage::ButtonFrame: {
        canvas.setBrush(Qt::NoBrush);
        // A frame of two rectangles, dark outside and white inside, or both red while pressed.
        canvas.setPen(pressed ? QColor(Qt::red) : Colour(c.MenuButtonDarkColour));
        canvas.drawRect(rect.adjusted(0, 0, -1, -1));
        canvas.setPen(pressed ? QColor(Qt::red) : QColor(Qt::white));
        canvas.drawRect(rect.adjusted(1, 1, -2, -2));
        break;
    }
    }
}

// ---- Handlers ----

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Sizing, the login and the command-line document run on the first show only.
    if (shown_)
        return;
    shown_ = true;
    UpdateMinimumSize();
    SizeRecentCombos();
    FormShow();
    // A platform that does not activate the shown window still gets its first activation.
    QTimer::singleShot(0, this, [this] {
        if (loginSucceeded_ && firstActivation_ && !closed_)
            FormActivate();
    });
}

// Restores the position, then runs the login. A failed login removes the marker file and closes
// the window through a queued call, outside this show handler. A successful one applies the menu
// layout, shows the pause item, checks the update notes and opens the command-line document.
void TForm1::FormShow()
{
    LoadMainWindowPosition();
    if (menuItemsBuilt_)
        MenuItem(QStringLiteral("Manuale1"))
            ->setEnabled(IsHtmlManualPresent() && IsMainCommandAvailable(QStringLiteral("Manuale1")));
    // The document of the command line waits for the login, so that it opens under the user who
    // logged in and with that user's rights.
    loginSucceeded_ = LoginUser(false);
    // Set whether or not the login succeeded.
    loginDone_ = true;
    if (!loginSucceeded_) {
        // Nobody may use the marker's system parameters now, and it is not kept for later.
        DeleteFileIfExists(ResolveCaseInsensitive(ProgramFilePath(QStringLiteral("DatiUtente.txt"))));
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    ApplyMenuLayout(false);
    if (menuItemsBuilt_)
        MenuItem(QStringLiteral("MettiinPausa1"))->setVisible(IsAccessControlActive());
    CheckUpdateNotes();
    RunCommandLineDocument();
}

// Only the system parameters have a routine of the window itself.
bool TForm1::IsOwnCommand(const QString& itemName) const
{
    return itemName == QLatin1String("ParametridiSistema1");
}

// When the registry has no entry for the system parameters, the window opens them itself, after
// checking the right of the Utilities module. Every other command goes to the registry.
void TForm1::RunCommand(const QString& itemName)
{
    if (itemName == QLatin1String("ParametridiSistema1") && !IsMainCommandAvailable(itemName)) {
        if (CheckModuleAccess(ModuleUtilities, true, true))
            OpenSystemParametersFromMain(false);
        return;
    }
    RunMainCommand(itemName);
}

// A bill or measurement book named on the command line becomes current and is opened through its
// display command; any other argument opens nothing.
void TForm1::RunCommandLineDocument()
{
    QString path;
    const int kind = CommandLineDocument(arguments_, path);
    if (kind == 2) {
        CurrentBillPath = path;
        RunMainCommand(QStringLiteral("Visualizza2"));
    } else if (kind == 3) {
        CurrentBookPath = path;
        RunMainCommand(QStringLiteral("Visualizza3"));
    }
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Every activation after the login, while the window is open, runs FormActivate.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && loginSucceeded_ && !closed_)
        FormActivate();
}

// Order matters here: the flag first, so TabShow and the background drawing stop waiting, then the
// menus, then the remaining pages. An activation held back before the first frame runs last.
void TForm1::FirstFramePainted()
{
    firstFramePainted_ = true;
    EnsureMenuItems();
    CompleteWindow();
    // Started first, so that the drawing also comes behind an about box of the first activation.
    RefreshBackgroundImage(false);
    if (activationWaiting_ && !closed_) {
        activationWaiting_ = false;
        FormActivate();
    }
}

// The first activation shows the about box (when enabled), the drawing and the welcome layout.
// Every activation takes the system-parameters marker file if it exists.
void TForm1::FormActivate()
{
    // What the first activation shows (the about box, the welcome drawing) waits for the window's first frame, so
    // that the window itself shows without waiting for them.
    if (firstActivation_ && !firstFramePainted_) {
        activationWaiting_ = true;
        return;
    }
    // Closing the about box gives the activation back to this window: that is no first activation.
    const bool first = firstActivation_;
    // Cleared before the about box, whose closing activates the window again.
    firstActivation_ = false;
    MainCaptions();
    if (first && ShowAboutAtStart)
        ShowAboutBox();
    if (first) {
        ShowBackgroundImage();
        LayoutWelcomePanel();
    }
    const QString marker = ResolveCaseInsensitive(ProgramFilePath(QStringLiteral("DatiUtente.txt")));
    if (QFileInfo::exists(marker)) {
        // The marker is taken once whatever happens, so it cannot bring the dialog up again for a
        // user without the right.
        const bool allowed = CheckModuleAccess(ModuleUtilities, true, false);
        DeleteFileIfExists(marker);
        if (allowed)
            OpenSystemParametersFromMain(true);
    }
}

// Records the current tab's Tag (1 when no tab is current) and the side-bar page, for the next
// start.
void TForm1::FormCloseQuery()
{
    const int index = PageControl1->currentIndex();
    MainTabTag = index >= 0 && index < 6 ? TabPages[index].tag : 1;
    SideBarPage = JvOutlookBar1->ActivePageIndex();
}

// Runs the exit backup when set, then saves the window position.
void TForm1::FormClose()
{
    if (BackupAtExit)
        RunPeriodicBackup();
    SaveMainWindowPosition();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A second close is accepted without saving again.
    if (closed_) {
        event->accept();
        return;
    }
    closed_ = true;
    FormCloseQuery();
    FormClose();
    // Disarms the backup timer so no backup starts while the window closes.
    backup_->ArmBackupTimer(false);
    event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Resize, move and paint all store the frame, so it is current whenever it is read.
    StoreMainWindowGeometry();
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    StoreMainWindowGeometry();
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    StoreMainWindowGeometry();
}

// A press on the name runs Sistema1. A press on the status bar is mapped from the global position
// into bar coordinates, because the panels are separate widgets, and given to StatusBarCommand;
// both presses are consumed. A resize of the welcome panel lays it out again and redraws the
// picture, and that event still goes on.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Label_vemo) {
            RunCommand(QStringLiteral("Sistema1"));
            return true;
        }
        if (watched == StatusBar1 || std::find(StatusPanel.begin(), StatusPanel.end(), watched) != StatusPanel.end()) {
            const auto* press = static_cast<QMouseEvent*>(event);
            const int x = StatusBar1->mapFromGlobal(press->globalPosition().toPoint()).x();
            const QString command =
                StatusBarCommand(x, StatusPanel[0]->geometry().right(), StatusPanel[1]->geometry().right());
            if (!command.isEmpty())
                RunCommand(command);
            return true;
        }
    }
    if (watched == Panel4 && event->type() == QEvent::Resize) {
        // FormResize: the welcome panel follows the window.
        RequestWelcomeLayout();
        ShowBackgroundImage();
    }
    return QMainWindow::eventFilter(watched, event);
}
