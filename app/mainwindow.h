#pragma once
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "app/maincommands.h"
#include "app/mainwindowbars.h"

class FixedTimeBackup;
struct ChangeNote;
class GradientPanel;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;

// The main window "Form1": six tab pages with their toolbars, the side bar, the welcome panel,
// the menus, the status bar and the fixed-time backup timer.

// ---- Logic of the main window, usable without it ----

// The width of a recent-file combo on a toolbar of the given width, the combo starting at
// `comboLeft`; 0 when there is no room and the combo hides.
int RecentComboWidth(int toolbarWidth, int comboLeft);

// Font size and box of the product label for a welcome panel of the given height.
struct WelcomeLabelMetrics
{
    int FontSize = 0;
    int Width = 0;
    int Height = 0;
};
WelcomeLabelMetrics WelcomeLabelMetricsFor(int panelHeight);
// The box of the welcome name: the text's own ink and advance in that font, so no letter is clipped.
QSize WelcomeLabelBox(const QFont& font, const QString& text);
// Contrast ratio of two colours (1 to 21), and a background near `preferred` on which `text` reads (at least 4.5).
double ContrastRatio(const QColor& a, const QColor& b);
QColor ReadableBackground(const QColor& text, const QColor& preferred);
// What a disabled command's button says.
extern const char* const UnavailableCommandHint;

// Caption of a side-bar button named after a site: prefix + ": " + the site's whole name, or the default.
QString SiteButtonCaption(const QString& defaultCaption, const QString& prefix, const QString& text);

// The document named by the first command-line argument: 2 a bill ("c6d"), 3 a measurement book
// ("L6d"), with `path` the file's path without extension; 0 when there is none.
int CommandLineDocument(const QStringList& arguments, QString& path);

// The command a press on the status bar at `x` runs: the bill up to the end of panel 0, the
// measurement book right of panel 1, the about box ("Versione") on panel 1.
QString StatusBarCommand(int x, int panel0Right, int panel1Right);

// ---- The window ----

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    // Loads the program's settings and documents, then runs FormCreate.
    explicit TForm1(const QStringList& arguments, QWidget* parent = nullptr);
    ~TForm1() override;

    // Routines of the window.
    void StoreMainWindowGeometry();
    void LoadMainWindowPosition();
    void SaveMainWindowPosition();
    void ArmBackupTimer(bool due);
    void ScheduledBackupTick();
    void MainCaptions();
    void MonthCaptions();
    void SiteCaptions();
    void AfterCommandRefresh();
    // Captions and recent lists follow an announced change of a current document.
    void FollowChange(const ChangeNote& note);
    void RecentListsFill(bool prices, bool bills, bool books);
    void SizeRecentCombos();
    // Every tab page takes the size of the shown one, so what is measured on a hidden page is right.
    void SizeHiddenTabPages();
    // The window's minimum width: the widest toolbar with its buttons whole.
    void UpdateMinimumSize();
    // Captions of several words go on two lines on a toolbar that is too narrow for them on one.
    void FitToolbarCaptions();
    // The caption strips follow their toolbars: one wide section, or the groups of the "Allegati" toolbar.
    void LayoutHeaderSections();
    void ClearRecentLists(bool prices, bool bills, bool books);
    // `position` is the chosen item of the combo or menu (the texts of two entries may match).
    void SelectRecentFile(int position, int list);
    void ApplyMainColours();
    void ApplyMenuLayout(bool takeCheckMarks);
    void OpenSystemParametersFromMain(bool onMenuTab);
    void CheckUpdateNotes();
    void RefreshBackgroundImage(bool force);
    void ShowBackgroundImage();
    void LayoutWelcomePanel();
    // Lays the welcome panel out now, or once the layouts before the first frame have settled.
    void RequestWelcomeLayout();
    void DrawSideBar(QPainter& canvas, const QRect& rect, OutlookBar::Stage stage, int pageIndex, bool pressed,
                     bool& defaultDrawing);

    // Controls, by their component names.
    // Both build the menus' items first when they are not built yet.
    QMenu* TopMenu(int index) const;
    QAction* MenuItem(const QString& name) const;
    QTabWidget* PageControl1 = nullptr;
    QWidget* Panel1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* PanelMenuVert = nullptr;
    OutlookBar* JvOutlookBar1 = nullptr;
    GradientSplitter* Splitter1 = nullptr;
    QWidget* Panel4 = nullptr;
    GradientPanel* JvGradient1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label_vemo = nullptr;
    CaptionButton* BitBtn1 = nullptr;
    QLabel* Label5 = nullptr;
    std::array<QComboBox*, 3> ComboBox{};        // ComboBox1..ComboBox3
    std::array<HeaderStrip*, 6> HeaderControl{}; // HeaderControl0..HeaderControl5
    std::array<QLabel*, 3> StatusPanel{};        // panels 0..2 of StatusBar1
    std::array<QWidget*, 6> ToolBar{};           // the toolbar of each tab page
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1() const;
    FixedTimeBackup* Backup() const { return backup_; }

    bool FirstActivation() const { return firstActivation_; }
    bool RecentCombosReady() const { return recentCombosReady_; }
    bool BackupDue() const;
    QSize BackgroundImageSize() const { return QSize(backgroundImageWidth_, backgroundImageHeight_); }
    const QImage& BackgroundImage() const { return backgroundImage_; }
    QDateTime SessionStartTime() const { return sessionStartTime_; }
    bool LoginSucceeded() const { return loginSucceeded_; }
    // Enables the command items that have an entry routine.
    void RefreshCommandAvailability();
    // The toolbar of a tab page and the buttons of a side-bar page are built when the page is first shown, and the
    // rest once the window has shown its first frame: each is filled here if still empty and brought up to date.
    void EnsureTabPage(int index);
    void EnsureSideBarPage(int page);
    // Builds every page still empty.
    void CompleteWindow();
    // Runs a command of the menus, toolbars or side bar by its menu item's name.
    void RunCommand(const QString& itemName);

    // Handlers.
    void FormShow();
    void FormActivate();
    void FormCloseQuery();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void FormCreate();
    void BuildMenus();
    // The menus' items, built after the first frame (or before, for whoever asks for one): nobody can open a menu or
    // press a shortcut earlier, and some three hundred items took a tenth of the start. The items' state is applied
    // as they are built.
    void EnsureMenuItems();
    void BuildMenuItems();
    void ApplyMenuItemState();
    void ApplyMenuItemMarks(); // check marks, and the manual's and pause items' visibility
    void BuildTabs();
    void BuildBody();
    void BuildStatusBar();
    void AddTabPages();
    // False when already filled.
    bool FillToolBar(int index);
    bool FillSideBarPage(int page);
    void RefreshButtonAvailability(QToolButton* button) const;
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption);
    void RecentMenuItemClick(QAction* item);
    void ComboChange(int list, int index);
    void TabShow(int index);
    void RunCommandLineDocument();
    bool IsOwnCommand(const QString& itemName) const;
    void PaintBackgroundImage();
    void FirstFramePainted();

    QStringList arguments_;
    std::array<QMenu*, 7> topMenus_{};
    bool menuItemsBuilt_ = false;
    std::array<QMenu*, 3> recentMenus_{};
    FixedTimeBackup* backup_ = nullptr;
    QImage backgroundImage_;
    QTimer* backgroundTimer_ = nullptr;
    QDateTime sessionStartTime_;
    bool firstActivation_ = true;
    bool recentCombosReady_ = false;
    int backgroundImageWidth_ = 0;
    int backgroundImageHeight_ = 0;
    bool shown_ = false;
    bool firstFramePainted_ = false;
    bool activationWaiting_ = false;
    bool welcomeLayoutPending_ = false;
    // The window's state (availability, captions, recent lists) has been applied, so what is built later needs it.
    bool stateApplied_ = false;
    std::array<bool, 6> toolBarFilled_{};
    std::array<bool, 5> sideBarPageFilled_{};
    bool loginDone_ = false;
    bool loginSucceeded_ = false;
    bool closed_ = false;
    int changeFollower_ = 0;
};

// The tab page the window opens on: the one of the last run's tab (MainTabTag).
int StartTabPage();

// The main window of the run (null before start-up and after the end).
TForm1* MainForm();
