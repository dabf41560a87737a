#include "app/mainwindow.h"
#include "core/aboutbox.h"
#include "core/backups.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/interfacecolours.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/systemparams.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "core/windowpositions.h"
#include "documents/currentdocuments.h"
#include "platform/cp1252.h"
#include "platform/dialoghook.h"
#include "sitecosts/currentsite.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/startedprogram.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMoveEvent>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// An empty string when the file cannot be opened, as for a log not yet written; the bytes are
// decoded as Windows-1252.
QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return FromCp1252(file.readAll());
}

// Drives the login dialog: with a name, fills it and presses OK; without one, presses "Annulla".
// Any other modal window (a refusal message, a viewer) is closed.
void QueueStartLogin(const QString& name, const QString& password)
{
    // The action is chosen by the window it meets: only TFormPassWord with a name given is filled
    // and accepted. Anything else, the login window with no name included, is rejected, so the
    // same helper cancels a login or closes a refusal message.
    DialogHook::QueueModalAction([name, password](QDialog* dialog) {
        if (dialog->objectName() != QLatin1String("TFormPassWord") || name.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(name);
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(password);
        dialog->accept();
    });
}

// Counts the recorded messages captioned "Ultimi aggiornamenti", the caption of the update notes.
int NotesShown()
{
    int n = 0;
    for (const auto& message : DialogHook::Messages())
        n += message.caption == QLatin1String("Ultimi aggiornamenti");
    return n;
}

class StartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.IsValid());
        savedCurrent_ = QDir::currentPath();
        // Makes SetUserPassword in WriteUsers quick; TearDown turns it off again.
        UseFastPasswordHashingForTests(true);
        // The program file's date decides the update notes; a file of the test stands in for it.
        programFile_ = folder_.WriteFile(QStringLiteral("vemo"), "program");
        SetProgramFileForTests(programFile_);
        // The editors' commands stand in for the real ones, registered after them at every start.
        savedLayer_ = InstalledCommandLayer();
        CommandLayer layer = savedLayer_;
        layer.RegisterCommands = [this, real = savedLayer_.RegisterCommands] {
            if (real)
                real();
            RegisterMainCommand(QStringLiteral("Visualizza2"), ModuleBillOfQuantities, [this] {
                openedBills_ << CurrentBillPath;
                // The access log as it stands when the bill opens, to check the login was logged
                // before.
                logAtOpen_ = ReadText(folder_.FilePath(AccessLogFileName));
            });
            RegisterMainCommand(QStringLiteral("Visualizza3"), ModuleWorksAccounting,
                                [this] { openedBooks_ << CurrentBookPath; });
        };
        SetCommandLayer(layer);
    }
    void TearDown() override
    {
        // A test that stopped early may leave the program running; it is finished here so the next
        // test starts clean.
        if (MainForm())
            FinishProgram();
        SetCommandLayer(savedLayer_);
        RegisterMainCommand(QStringLiteral("Visualizza2"), 0, nullptr);
        RegisterMainCommand(QStringLiteral("Visualizza3"), 0, nullptr);
        if (savedLayer_.RegisterCommands)
            savedLayer_.RegisterCommands();
        SetProgramFileForTests(QString());
        UseFastPasswordHashingForTests(false);
        // The program makes its folder the current one; the folder of the test run is restored.
        QDir::setCurrent(savedCurrent_);
    }

    // Returns null if StartProgram gives no TForm1; pumping lets the first frame and the queued
    // start work, such as the about box, happen before the test looks.
    TForm1* Start(const QStringList& arguments = {})
    {
        StartupOptions options;
        options.ProgramFolder = folder_.Path();
        options.Arguments = arguments;
        TForm1* form = qobject_cast<TForm1*>(StartProgram(options));
        PumpEvents();
        return form;
    }

    // Closes a visible window first and pumps events, so its close handlers run before
    // FinishProgram.
    void Finish()
    {
        if (MainForm() && MainForm()->isVisible())
            MainForm()->close();
        PumpEvents();
        FinishProgram();
    }

    // Access control on, with one user of the given rights.
    void WriteUsers(const QString& rights)
    {
        // Starts from an empty table so no user of an earlier test remains; MARIO goes in slot 1,
        // and both the password and the save must succeed or the test stops.
        UserAccounts = UserAccountTable();
        UserAccounts.AccessControlOn = true;
        UserAccount& user = UserAccounts.Slots[1];
        user.UserName = QStringLiteral("MARIO");
        user.FullName = QStringLiteral("Rossi Mario");
        user.Rights = rights;
        ASSERT_TRUE(SetUserPassword(user, QStringLiteral("SEGRETO")));
        ASSERT_TRUE(SaveUserAccounts());
    }

    // The access log, where each run writes its "Inizio:" and "Fine:" lines.
    QString Log() const { return ReadText(folder_.FilePath(AccessLogFileName)); }
    QString PathOf(const QString& name) const { return folder_.FilePath(name); }

    TemporaryProgramFolder folder_;
    QString savedCurrent_;
    CommandLayer savedLayer_;
    QString programFile_;
    QStringList openedBills_;
    QStringList openedBooks_;
    QString logAtOpen_;
};

TEST_F(StartupTest, FirstRunWithoutFilesShowsTheWholeWindowAndWritesItsFiles)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->objectName(), "Form1");
    EXPECT_TRUE(form->LoginSucceeded());
    EXPECT_FALSE(form->FirstActivation());
    // Both sides end in "/" so the comparison does not hinge on a trailing separator.
    EXPECT_EQ(QDir::currentPath() + "/", QDir(folder_.Path()).absolutePath() + "/");
    EXPECT_EQ(ProgramFolder(), folder_.Path());

    // Menus, tabs, toolbars, side bar.
    const QStringList menus = {"Prezzario1", "Progetto1", "Contabilit1", "Ferri1", "Costi1", "Varie1", "Help1"};
    const QStringList titles = {"El. Prezzi", "Computo", "Contabilità", "Allegati", "Costi", "Utilità", "Help"};
    for (int i = 0; i < menus.size(); ++i) {
        auto* menu = form->findChild<QMenu*>(menus[i]);
        ASSERT_NE(menu, nullptr) << menus[i].toStdString();
        EXPECT_EQ(menu->title(), titles[i]);
    }
    ASSERT_EQ(form->PageControl1->count(), 6);
    const QStringList tabs = {"El. Prezzi ", "Computo", "Contabilità", "Allegati", "Costi", "Utilità"};
    // The Tag of each tab, by index; tag 2 is absent, yet MainTabTag 2 still opens on the first
    // tab.
    const int tags[] = {1, 3, 4, 5, 6, 7};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(form->PageControl1->tabText(i), tabs[i]);
        EXPECT_EQ(form->PageControl1->widget(i)->property("Tag").toInt(), tags[i]);
    }
    // MainTabTag 2, the first run's default, opens on "El. Prezzi ".
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    EXPECT_EQ(form->JvOutlookBar1->PageCount(), 5);
    EXPECT_EQ(form->JvOutlookBar1->PageCaption(4), "C o s t i   C a n t i e r e");
    // The three recent lists each hold ten entries, and p1..p10, c1..c10 and L1..L10 are their
    // menu items.
    for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3"})
        EXPECT_EQ(form->findChild<QComboBox*>(name)->count(), 10);
    EXPECT_EQ(form->findChild<QComboBox*>("ComboBox1")->toolTip(), "Ultimo elenco prezzi utilizzato");
    for (int i = 1; i <= 10; ++i) {
        EXPECT_NE(form->MenuItem("p" + QString::number(i)), nullptr);
        EXPECT_NE(form->MenuItem("c" + QString::number(i)), nullptr);
        EXPECT_NE(form->MenuItem("L" + QString::number(i)), nullptr);
    }
    // A command whose window is not in the program is there but disabled; the exit button works.
    RegisterMainCommand(QStringLiteral("Nuovo3"), 0, nullptr);
    EXPECT_FALSE(form->MenuItem("Nuovo3")->isEnabled());
    EXPECT_FALSE(form->findChild<QToolButton*>("ToolButton11")->isEnabled());
    EXPECT_TRUE(form->MenuItem("Visualizza2")->isEnabled()); // registered by the test
    EXPECT_EQ(form->MenuItem("Visualizza2")->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(form->BitBtn1->text(), "F   i   n   e");
    EXPECT_EQ(form->BitBtn1->toolTip(), "Uscita dal programma vemo");
    EXPECT_FALSE(form->MenuItem("MettiinPausa1")->isVisible());
    // A first run shows the side bar and hides the tab toolbars.
    EXPECT_FALSE(form->MenuItem("Mostramenuorizzontale1")->isChecked());
    EXPECT_TRUE(form->MenuItem("Mostramenuverticale1")->isChecked());
    EXPECT_FALSE(form->Panel1->isVisible());
    EXPECT_FALSE(form->Bevel1->isVisible());
    EXPECT_TRUE(form->PanelMenuVert->isVisible());
    // Without the manual its item stays off, also once its command is registered.
    RegisterMainCommand(QStringLiteral("Manuale1"), 0, [] {});
    EXPECT_FALSE(form->MenuItem("Manuale1")->isEnabled());
    RegisterMainCommand(QStringLiteral("Manuale1"), 0, nullptr);

    // Captions and the welcome drawing.
    EXPECT_TRUE(form->windowTitle().startsWith("Vemo 8 - "));
    EXPECT_TRUE(form->StatusPanel[0]->text().startsWith(" Computo: "));
    EXPECT_TRUE(form->StatusPanel[2]->text().startsWith(" Libretto: "));
    QString programDate;
    ProgramFileDateText(programDate);
    EXPECT_EQ(form->StatusPanel[1]->text(), "v. 8 " + programDate);
    EXPECT_EQ(form->BackgroundImageSize(), form->Image1->size());
    EXPECT_FALSE(form->BackgroundImage().isNull());
    EXPECT_TRUE(form->MenuItem("Meseatt1")->text().startsWith("&Scheda di "));
    // One-minute timer, idle because no timed backup is set;
    // FixedTimeBackupIsArmedOnlyWhileItsTimeIsAhead arms it.
    EXPECT_EQ(form->Timer1()->interval(), 60000);
    EXPECT_FALSE(form->Timer1()->isActive());

    // Choosing a tab moves the side bar to the matching page; the side bar is then moved alone to
    // page 3, so the two values saved at exit differ.
    form->PageControl1->setCurrentIndex(4); // "Costi"
    EXPECT_EQ(form->JvOutlookBar1->ActivePageIndex(), 4);
    form->JvOutlookBar1->SetActivePageIndex(3);
    form->BitBtn1->click();
    PumpEvents();
    EXPECT_FALSE(form->isVisible());
    FinishProgram();
    EXPECT_EQ(MainForm(), nullptr);

    // The files of the run.
    EXPECT_TRUE(QFile::exists(PathOf("Form1.pos")));
    EXPECT_TRUE(QFile::exists(PathOf(SessionSettingsFile)));
    const QString log = Log();
    EXPECT_TRUE(log.contains("Fine:  [utilizzato ")) << log.toStdString();
    // The saved tab is the tag of "Costi", 6 (tags index 4), and the side-bar page is 3, as set
    // just before closing.
    EXPECT_EQ(MainTabTag, 6);
    EXPECT_EQ(SideBarPage, 3);
}

TEST_F(StartupTest, SecondRunFindsTheFilesOfTheFirst)
{
    // Update notes dated as the program file: shown once, in the first run only.
    const QString notes = folder_.WriteFile("vemoAggior.rtf", "{\\rtf1 Novit\\'e0}");
    // Same modification time as the program file, so the notes count as new for this program file.
    QFile(notes).setFileTime(QFileInfo(programFile_).lastModified(), QFileDevice::FileModificationTime);

    TForm1* form = Start();
    EXPECT_EQ(NotesShown(), 1);
    form->resize(900, 640);
    form->move(40, 30);
    PumpEvents();
    // The frame geometry after the move and resize, to compare with the second run.
    const FormGeometry firstGeometry = WindowFrameGeometry(form);
    form->PageControl1->setCurrentIndex(4);
    CurrentBillPath = PathOf("lavori/scuola");
    // Makes the new bill path reach the recent lists before they are saved.
    form->AfterCommandRefresh();
    Finish();

    // Clears the in-memory state the first run left, so everything seen in the second run comes
    // from its files.
    DialogHook::ClearMessages();
    CurrentBillPath.clear();
    RecentBills.fill(QString());
    MainTabTag = 2;
    form = Start();
    EXPECT_EQ(NotesShown(), 0) << "no notes the second time";
    // The tab comes back from the file, although MainTabTag was reset to 2.
    EXPECT_EQ(form->PageControl1->currentIndex(), 4);
    EXPECT_EQ(form->JvOutlookBar1->ActivePageIndex(), 4);
    EXPECT_EQ(CurrentBillPath, PathOf("lavori/scuola"));
    // ComboBox[1] and the c items are the bill list.
    EXPECT_EQ(form->ComboBox[1]->itemText(0), ShortDisplayPath(PathOf("lavori/scuola")));
    EXPECT_EQ(form->MenuItem("c1")->text(), ShortDisplayPath(PathOf("lavori/scuola")));
    EXPECT_EQ(WindowFrameGeometry(form).Width, firstGeometry.Width);
    EXPECT_EQ(WindowFrameGeometry(form).Height, firstGeometry.Height);
    Finish();
    // The second run appends to the log: two closing lines.
    EXPECT_EQ(Log().count("Fine:  [utilizzato "), 2);
}

TEST_F(StartupTest, SideBarPageOutOfRangeBecomesOne)
{
    SetSessionDefaults();
    // The side bar has five pages, 0 to 4; 9 is out of range.
    SideBarPage = 9;
    SaveSessionSettings();
    TForm1* form = Start();
    EXPECT_EQ(form->JvOutlookBar1->ActivePageIndex(), 1);
}

TEST_F(StartupTest, FailedLoginClosesThroughTheNormalShutdown)
{
    WriteUsers("LLLLLL");
    // The user-data marker; UserDataMarkerOpensTheParametersOnlyWithTheRight shows a login opens
    // the parameters for it and deletes it.
    folder_.WriteFile("DatiUtente.txt", "x");
    QTemporaryDir backupFolder;
    // The exit backup is set; the run has nothing to back up but the marker of a complete copy.
    SetSystemDefaults();
    BackupEnabled = true;
    BackupConfirm = false;
    BackupAtStart = false;
    BackupAtExit = true;
    // Only backup folder 1 is on, with a period of 0 days and no backup day recorded, so a backup
    // is due at exit.
    BackupFolderOn = {false, true, false, false};
    BackupFolders[1] = backupFolder.path();
    BackupPeriodDays[1] = 0;
    ASSERT_TRUE(SaveSystemSettings());
    SetSessionDefaults();
    LastBackupDay = {0, 0, 0, 0};
    ASSERT_TRUE(SaveSessionSettings());
    // Nobody logs in: the dialog is cancelled.
    QueueStartLogin(QString(), QString());
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->LoginSucceeded());
    EXPECT_FALSE(form->isVisible());
    Finish();
    EXPECT_TRUE(QFile::exists(PathOf("Form1.pos")));
    EXPECT_TRUE(QFile::exists(PathOf(SessionSettingsFile)));
    // The backup still runs at exit after the cancelled login and writes its marker file.
    EXPECT_TRUE(QFile::exists(QDir(backupFolder.path()).filePath("0-Data.txt")));
    // The day of the backup is recorded for folder 1.
    EXPECT_NE(LastBackupDay[1], 0);
    const QString log = Log();
    EXPECT_TRUE(log.contains("Fine:  [utilizzato ")) << log.toStdString();
    // Nobody logged in, so no start line is logged, only the closing one.
    EXPECT_FALSE(log.contains("Inizio:"));
    // No system parameters without a login; the marker is taken all the same.
    EXPECT_FALSE(QFile::exists(PathOf("DatiUtente.txt")));
}

TEST_F(StartupTest, CommandLineDocumentOpensAfterTheLogin)
{
    WriteUsers("LLLLLL");
    const QString bill = folder_.WriteFile("scuola.c6d", "");
    QueueStartLogin("MARIO", "SEGRETO");
    // The bill is passed as a program argument and opens once the login is done.
    TForm1* form = Start({bill});
    ASSERT_TRUE(form->LoginSucceeded());
    ASSERT_EQ(openedBills_.size(), 1);
    // The command receives the path without its extension.
    EXPECT_EQ(openedBills_.first(), PathOf("scuola"));
    // The user of this run had logged in when the editor opened.
    EXPECT_TRUE(logAtOpen_.contains("Inizio: MARIO"));
    // With access control on, the pause item shows; with it off it stays hidden.
    EXPECT_TRUE(form->MenuItem("MettiinPausa1")->isVisible());
    Finish();
    // The closing line ends with the logged-in user.
    EXPECT_TRUE(Log().contains("] MARIO"));
}

TEST_F(StartupTest, CommandLineDocumentRelativeToTheStartingFolder)
{
    // The program folder becomes the current one; a relative name still means the file next to
    // where the program was started, not a namesake in the program folder.
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    QFile bill(QDir(start.path()).filePath("scuola.c6d"));
    ASSERT_TRUE(bill.open(QIODevice::WriteOnly));
    bill.close();
    folder_.WriteFile("scuola.c6d", "");
    ASSERT_TRUE(QDir::setCurrent(start.path()));
    Start({"scuola.c6d"});
    ASSERT_EQ(openedBills_.size(), 1);
    // The relative name is resolved against the start folder, not the program folder that became
    // current.
    EXPECT_EQ(openedBills_.first(), QDir(start.path()).filePath("scuola"));
}

TEST_F(StartupTest, CommandLineDocumentChecksTheModuleRight)
{
    // With "LBLLLL" the bill module is refused, as this test shows.
    WriteUsers("LBLLLL");
    const QString bill = folder_.WriteFile("scuola.c6d", "");
    QueueStartLogin("MARIO", "SEGRETO");
    QueueStartLogin(QString(), QString()); // closes the refusal message
    TForm1* form = Start({bill});
    ASSERT_TRUE(form->LoginSucceeded());
    // The editor is not opened; the second queued action closed the refusal message.
    EXPECT_TRUE(openedBills_.isEmpty());
    // Yet the argument's bill becomes the current one.
    EXPECT_EQ(CurrentBillPath, PathOf("scuola"));
}

TEST_F(StartupTest, CommandLineArgumentsThatOpenNothing)
{
    const QString upper = folder_.WriteFile("scuola.C6D", "");
    const QString other = folder_.WriteFile("scuola.txt", "");
    const QString book = folder_.WriteFile("strada.L6d", "");
    QString path;
    // Only exact lower-case extensions count: ".C6D", a ".txt", a missing file and no argument at
    // all give 0.
    EXPECT_EQ(CommandLineDocument({upper}, path), 0);
    EXPECT_EQ(CommandLineDocument({other}, path), 0);
    EXPECT_EQ(CommandLineDocument({PathOf("manca.c6d")}, path), 0);
    EXPECT_EQ(CommandLineDocument({}, path), 0);
    // The ".L6d" book gives 3 and its path without extension; Start then opens it with the book
    // command.
    EXPECT_EQ(CommandLineDocument({book}, path), 3);
    EXPECT_EQ(path, PathOf("strada"));

    Start({upper});
    EXPECT_TRUE(openedBills_.isEmpty());
    // The ignored argument raises no message: only the modal about box is recorded.
    for (const auto& message : DialogHook::Messages())
        EXPECT_EQ(message.kind, "modal") << message.text.toStdString(); // the about box only
    Finish();
    Start({book});
    EXPECT_EQ(openedBooks_, QStringList{PathOf("strada")});
}

TEST_F(StartupTest, UserDataMarkerOpensTheParametersOnlyWithTheRight)
{
    // Every window after the login is noted and closed; the system parameters with their tab.
    QStringList windows;
    int parametersTab = -1;
    // Records every modal window's name and closes it. For the parameters window it records the
    // current tab as an offset from the last, so 0 means it opened on the last tab.
    auto watch = [&](QDialog* dialog) {
        windows << dialog->objectName();
        if (auto* parameters = qobject_cast<TFormDatSys*>(dialog))
            parametersTab = parameters->PageControl1->currentIndex() - (parameters->PageControl1->count() - 1);
        dialog->reject();
    };
    WriteUsers("LLLLLL");
    folder_.WriteFile("DatiUtente.txt", "x");
    QueueStartLogin("MARIO", "SEGRETO");
    // Four actions cover every window that may follow the login.
    for (int i = 0; i < 4; ++i)
        DialogHook::QueueModalAction(watch);
    Start();
    EXPECT_TRUE(windows.contains("FormDatSys")) << windows.join(",").toStdString();
    EXPECT_EQ(parametersTab, 0) << "opened on its last tab, \"Menu\"";
    EXPECT_FALSE(QFile::exists(PathOf("DatiUtente.txt")));
    Finish();

    windows.clear();
    DialogHook::Reset();
    // With "LLLLLB" the parameters window is not opened, yet the marker is still removed.
    WriteUsers("LLLLLB");
    folder_.WriteFile("DatiUtente.txt", "x");
    QueueStartLogin("MARIO", "SEGRETO");
    for (int i = 0; i < 4; ++i)
        DialogHook::QueueModalAction(watch);
    Start();
    EXPECT_FALSE(windows.contains("FormDatSys"));
    EXPECT_FALSE(QFile::exists(PathOf("DatiUtente.txt")));
    Finish();
}

// Closing the about box hands the activation back to the main window; the box is not shown again.
TEST_F(StartupTest, TheAboutBoxShowsOnceAtStart)
{
    QStringList windows;
    // Three actions are queued, but only one window must appear, even after the window is
    // activated again.
    for (int i = 0; i < 3; ++i)
        DialogHook::QueueModalAction([&windows](QDialog* dialog) {
            windows << dialog->objectName();
            dialog->reject();
        });
    TForm1* form = Start();
    ASSERT_TRUE(ShowAboutAtStart);
    form->activateWindow();
    PumpEvents();
    EXPECT_EQ(windows, QStringList{"TAboutBox"});
    EXPECT_FALSE(form->FirstActivation());
    Finish();
    DialogHook::Reset();
}

// The about box of the start does not hold the main window back: the window's first frame is painted before the box
// shows.
TEST_F(StartupTest, TheAboutBoxOfTheStartFollowsTheMainWindowsFirstFrame)
{
    // Installed on the application, so it sees every object's events: it notes a paint of Form1
    // and, at the first show of TAboutBox only, whether that paint had already come. Returning
    // false lets each event through.
    class ShowOrder : public QObject
    {
    public:
        bool mainPainted = false;
        int aboutShown = 0;
        bool mainPaintedBeforeAbout = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("Form1"))
                mainPainted = true;
            if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("TAboutBox") &&
                aboutShown++ == 0)
                mainPaintedBeforeAbout = mainPainted;
            return false;
        }
    };
    ShowOrder order;
    qApp->installEventFilter(&order);
    // Closes the about box.
    DialogHook::QueueModalAction([](QDialog* dialog) { dialog->reject(); });
    TForm1* form = Start();
    qApp->removeEventFilter(&order);
    ASSERT_TRUE(ShowAboutAtStart);
    EXPECT_EQ(order.aboutShown, 1);
    EXPECT_TRUE(order.mainPaintedBeforeAbout);
    EXPECT_FALSE(form->FirstActivation());
    EXPECT_EQ(form->BackgroundImageSize(), form->Image1->size());
    Finish();
    DialogHook::Reset();
}

// Before its first frame the window is laid out several times (shown, put back in place, its menus arranged): the
// welcome name is sized once, for the panel it is painted on, not in every passing size's font.
TEST_F(StartupTest, TheFirstFrameShowsTheWelcomeNameSizedForItsPanel)
{
    // Records the welcome label's font sizes at each font change up to its first paint, and at
    // that paint its panel size, font size, text width and geometry; after the paint it records
    // nothing.
    class FirstPaint : public QObject
    {
    public:
        QList<int> sizes; // the name's point size at each change of its font
        bool painted = false;
        int panelWidth = 0;
        int panelHeight = 0;
        int pointSize = 0;
        int textWidth = 0;
        QRect label;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (painted || watched->objectName() != QLatin1String("Label_vemo"))
                return false;
            auto* name = static_cast<QLabel*>(watched);
            if (event->type() == QEvent::FontChange)
                sizes.append(name->font().pointSize());
            if (event->type() == QEvent::Paint) {
                painted = true;
                panelWidth = name->parentWidget()->width();
                panelHeight = name->parentWidget()->height();
                pointSize = name->font().pointSize();
                textWidth = QFontMetrics(name->font()).horizontalAdvance(name->text());
                label = name->geometry();
            }
            return false;
        }
    };
    FirstPaint first;
    qApp->installEventFilter(&first);
    Start();
    qApp->removeEventFilter(&first);
    ASSERT_TRUE(first.painted);
    // Its font of the window's making, then the one of the panel it is painted on: none in between.
    EXPECT_LE(first.sizes.size(), 2);
    // The last font change is the font painted; value() gives 0 when there was none.
    EXPECT_EQ(first.sizes.value(first.sizes.size() - 1), first.pointSize);
    EXPECT_EQ(first.pointSize, WelcomeLabelMetricsFor(first.panelHeight).FontSize);
    // Centred in its panel with 2 pixels taken off: with a panel 800 wide and a label 300 wide, x
    // is (800 - 300 - 2) / 2 = 249, clamped to 0..panel width.
    EXPECT_EQ(first.label.x(), std::clamp((first.panelWidth - first.label.width() - 2) / 2, 0, first.panelWidth));
    EXPECT_GE(first.label.width(), first.textWidth);
}

// The splitter beside the side bar paints its handle from the light to the dark menu-button colour of the scheme,
// and follows a change of scheme.
TEST_F(StartupTest, SplitterHandleFollowsTheColourScheme)
{
    TForm1* form = Start();
    // Grabs handle 1 and samples its middle row at the leftmost and rightmost pixel.
    const auto edges = [form] {
        const QImage image = form->Splitter1->handle(1)->grab().toImage();
        const int y = image.height() / 2;
        return std::pair{image.pixelColor(0, y), image.pixelColor(image.width() - 1, y)};
    };
    // The sum of the red, green and blue differences between a sampled colour and a scheme colour
    // stored as an integer.
    const auto distance = [](const QColor& a, qint32 b) {
        const QColor c = ColourToQColor(b);
        return std::abs(a.red() - c.red()) + std::abs(a.green() - c.green()) + std::abs(a.blue() - c.blue());
    };
    // At least 2 pixels, so the two edges are different pixels.
    ASSERT_GE(form->Splitter1->handle(1)->width(), 2);
    // The handle is a few pixels wide: its edges lean to their own colour.
    for (const auto& [light, dark] : {std::pair{0x00FFC080, 0x00402000}, std::pair{0x000000FF, 0x0000FF00}}) {
        InterfaceColours.MenuButtonLightColour = light;
        InterfaceColours.MenuButtonDarkColour = dark;
        // The scheme is applied to the running window; the handle must follow without a restart.
        form->ApplyMainColours();
        const auto [left, right] = edges();
        EXPECT_LT(distance(left, light), distance(left, dark)) << left.name().toStdString();
        EXPECT_LT(distance(right, dark), distance(right, light)) << right.name().toStdString();
    }
    Finish();
}

TEST_F(StartupTest, RecentBillChosenWhileTheModuleIsRefused)
{
    WriteUsers("LBLLLL");
    QueueStartLogin("MARIO", "SEGRETO");
    TForm1* form = Start();
    // Only the bill list (the second flag) is refilled; c3 is its third entry.
    RecentBills = {PathOf("a"), PathOf("b"), PathOf("c")};
    form->RecentListsFill(false, true, false);
    DialogHook::QueueModalAction([](QDialog* dialog) { dialog->reject(); });
    const QString before = CurrentBillPath;
    form->MenuItem("c3")->trigger();
    // The right is asked before the bill becomes current: a refused user changes nothing.
    EXPECT_EQ(CurrentBillPath, before);
    EXPECT_TRUE(openedBills_.isEmpty());
    EXPECT_EQ(RecentBills[0], PathOf("a"));
    DialogHook::ClearMessages();
    // Choosing from the recent combo is refused too: the combo goes back to entry 0 and one notice
    // is shown.
    form->ComboBox[1]->setCurrentIndex(2);
    EXPECT_EQ(CurrentBillPath, before);
    EXPECT_EQ(form->ComboBox[1]->currentIndex(), 0);
    EXPECT_EQ(MessagesShown(QStringLiteral("notice")).size(), 1);
}

TEST_F(StartupTest, RecentBillWithTheSameJobInBoth)
{
    TForm1* form = Start();
    // The bill chosen also becomes the current book: it tops the book list, shows in its combo and
    // ends the book's status panel.
    OpenSameJobInBoth = true;
    RecentBills = {PathOf("a"), PathOf("b"), PathOf("c")};
    RecentMeasurementBooks = {PathOf("x")};
    form->RecentListsFill(false, true, true);
    form->ComboBox[1]->setCurrentIndex(2);
    EXPECT_EQ(CurrentBillPath, PathOf("c"));
    EXPECT_EQ(CurrentBookPath, PathOf("c"));
    EXPECT_EQ(RecentMeasurementBooks[0], PathOf("c"));
    EXPECT_EQ(form->ComboBox[2]->itemText(0), ShortDisplayPath(PathOf("c")));
    EXPECT_TRUE(form->StatusPanel[2]->text().endsWith(DisplayPath(PathOf("c"))));
}

TEST_F(StartupTest, WelcomePanelLayout)
{
    TForm1* form = Start();
    form->resize(1000, 800);
    PumpEvents();
    const int h = form->Panel4->height();
    EXPECT_EQ(form->Label_vemo->font().pointSize(), WelcomeLabelMetricsFor(h).FontSize);
    // The exit button shows only when the welcome panel is at least 330 pixels high.
    EXPECT_EQ(form->BitBtn1->isVisibleTo(form), h >= 330);
    // Right-aligned with an 8-pixel margin.
    EXPECT_EQ(form->BitBtn1->x(), form->Panel4->width() - form->BitBtn1->width() - 8);
    form->resize(700, 330);
    PumpEvents();
    // A window 330 high leaves the panel shorter than 330, so the button hides.
    EXPECT_LT(form->Panel4->height(), 330);
    EXPECT_FALSE(form->BitBtn1->isVisibleTo(form));
    // The image is redrawn only when its size changed.
    const QImage before = form->BackgroundImage();
    // Without force the cached image is kept (same cacheKey); with force it is drawn anew.
    form->RefreshBackgroundImage(false);
    EXPECT_EQ(form->BackgroundImage().cacheKey(), before.cacheKey());
    form->RefreshBackgroundImage(true);
    EXPECT_NE(form->BackgroundImage().cacheKey(), before.cacheKey());
}

TEST_F(StartupTest, MenuLayoutFollowsTheCheckMarks)
{
    TForm1* form = Start();
    form->resize(1000, 700);
    PumpEvents();
    QAction* horizontal = form->MenuItem("Mostramenuorizzontale1");
    EXPECT_EQ(horizontal->isChecked(), HorizontalMenu);
    horizontal->setChecked(false);
    // Applying the layout copies the unchecked mark into HorizontalMenu and hides the tab
    // toolbars.
    form->ApplyMenuLayout(true);
    EXPECT_FALSE(HorizontalMenu);
    EXPECT_FALSE(form->Panel1->isVisible());
    EXPECT_FALSE(form->Bevel1->isVisible());
    // Triggering the checkable item checks it again and the toolbars come back.
    horizontal->trigger();
    EXPECT_TRUE(HorizontalMenu);
    EXPECT_TRUE(form->Panel1->isVisible());
    EXPECT_TRUE(form->Bevel1->isVisible());
}

TEST_F(StartupTest, ClearingARecentListKeepsTheCurrentDocument)
{
    TForm1* form = Start();
    CurrentBookPath = PathOf("b");
    RecentMeasurementBooks = {PathOf("a"), PathOf("b"), PathOf("c")};
    // Answers the confirmation of clearing the list.
    DialogHook::QueueAnswer(1);
    form->MenuItem("Cancellacronologia3")->trigger();
    // The current book stays first, and every other entry and its menu item are emptied.
    EXPECT_EQ(RecentMeasurementBooks[0], PathOf("b"));
    EXPECT_TRUE(RecentMeasurementBooks[1].isEmpty());
    EXPECT_TRUE(form->MenuItem("L2")->text().isEmpty());
}

} // namespace

namespace {

TEST_F(StartupTest, FixedTimeBackupIsArmedOnlyWhileItsTimeIsAhead)
{
    const QTime now = QTime::currentTime();
    // 23:59 must still be ahead of the clock for the first run to arm the backup.
    if (now > QTime(23, 58))
        GTEST_SKIP() << "too close to midnight";
    SetSystemDefaults();
    BackupAtTime = true;
    BackupHour = 23;
    BackupMinute = 59;
    ASSERT_TRUE(SaveSystemSettings());
    TForm1* form = Start();
    EXPECT_TRUE(form->BackupDue());
    // A backup time still ahead today starts the one-minute timer.
    EXPECT_TRUE(form->Timer1()->isActive());
    Finish();

    // Before 00:01 the time 00:00 could still count as now, so the second half is skipped.
    if (now < QTime(0, 1))
        return;
    BackupHour = 0;
    BackupMinute = 0;
    ASSERT_TRUE(SaveSystemSettings());
    form = Start();
    EXPECT_FALSE(form->BackupDue());
    EXPECT_FALSE(form->Timer1()->isActive());
}

TEST_F(StartupTest, SiteCaptionsOnTheCostsTab)
{
    TForm1* form = Start();
    CurrentSite = PathOf("cantieri/VIA VERDI");
    form->PageControl1->setCurrentIndex(4);
    EXPECT_EQ(form->Label5->text(), "  " + SiteDisplayName(CurrentSite));
    EXPECT_EQ(form->HeaderControl[4]->SectionText(1), "Cantiere:" + SiteDisplayName(CurrentSite));
    EXPECT_EQ(form->JvOutlookBar1->Button(4, 0)->text(), "Cantiere: Via verdi");
    const QDate today = QDate::currentDate();
    // Side-bar button 2 shows the current month and button 1 the month before.
    EXPECT_EQ(form->JvOutlookBar1->Button(4, 2)->text(), MonthName(today.month()));
    EXPECT_EQ(form->JvOutlookBar1->Button(4, 1)->text(), MonthName(PreviousMonth(today.month())));
    // The toolbar button shows the month's first seven characters.
    EXPECT_EQ(form->findChild<QToolButton*>("ToolButton17")->text(), MonthName(today.month()).left(7));
    EXPECT_EQ(SheetMonth, today.month());
    EXPECT_EQ(SheetYear, today.year());
}

// The pages not shown at first are built later: one brought forward before the window's first frame has come is
// whole at once, with its commands' availability, its recent list and its captions.
TEST_F(StartupTest, PagesShownBeforeTheFirstFrameAreWholeAndCurrent)
{
    StartupOptions options;
    options.ProgramFolder = folder_.Path();
    // No events are pumped, so everything below happens before the first frame.
    TForm1* form = qobject_cast<TForm1*>(StartProgram(options));
    ASSERT_NE(form, nullptr);
    // With its routine removed, the new-book command must show up disabled with its hint on a page
    // built now.
    RegisterMainCommand(QStringLiteral("Nuovo_Lmis"), 0, nullptr);
    RecentMeasurementBooks[0] = PathOf("lavori/ponte");
    CurrentSite = PathOf("cantieri/VIA VERDI");
    // Pages show before the first frame only with the tab toolbars on.
    struct RestoreMenuLayout
    {
        bool horizontal = HorizontalMenu;
        ~RestoreMenuLayout() { HorizontalMenu = horizontal; }
    } restoreMenuLayout;
    HorizontalMenu = true;

    // Bringing the tab forward builds it on the spot with its recent list and command states.
    form->PageControl1->setCurrentIndex(2); // "Contabilità"
    ASSERT_NE(form->ComboBox[2], nullptr);
    EXPECT_EQ(form->ComboBox[2]->count(), 10);
    EXPECT_EQ(form->ComboBox[2]->itemText(0), ShortDisplayPath(PathOf("lavori/ponte")));
    auto* newBook = form->ToolBar[2]->findChild<QToolButton*>("ToolButton34");
    ASSERT_NE(newBook, nullptr);
    EXPECT_FALSE(newBook->isEnabled());
    EXPECT_EQ(newBook->toolTip(), QString::fromLatin1(UnavailableCommandHint));
    EXPECT_EQ(form->JvOutlookBar1->ActivePageIndex(), 2);
    EXPECT_GT(form->JvOutlookBar1->ButtonCount(2), 0);

    form->PageControl1->setCurrentIndex(4); // "Costi"
    const QDate today = QDate::currentDate();
    ASSERT_NE(form->findChild<QToolButton*>("ToolButton17"), nullptr);
    EXPECT_EQ(form->findChild<QToolButton*>("ToolButton17")->text(), MonthName(today.month()).left(7));
    ASSERT_NE(form->JvOutlookBar1->Button(4, 2), nullptr);
    EXPECT_EQ(form->JvOutlookBar1->Button(4, 2)->text(), MonthName(today.month()));
    EXPECT_EQ(form->JvOutlookBar1->Button(4, 0)->text(), "Cantiere: Via verdi");
    EXPECT_EQ(form->Label5->text(), "  " + SiteDisplayName(CurrentSite));

    // Once the first frame is painted every page is there.
    PumpEvents();
    for (int t = 0; t < 6; ++t)
        EXPECT_FALSE(form->ToolBar[t]->findChildren<QToolButton*>().isEmpty()) << t;
    for (int page = 0; page < form->JvOutlookBar1->PageCount(); ++page)
        EXPECT_GT(form->JvOutlookBar1->ButtonCount(page), 0) << page;
}

TEST_F(StartupTest, WithoutTheTabToolbarsThePagesComeWholeAfterTheFirstFrame)
{
    StartupOptions options;
    options.ProgramFolder = folder_.Path();
    TForm1* form = qobject_cast<TForm1*>(StartProgram(options));
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(HorizontalMenu); // the default
    RegisterMainCommand(QStringLiteral("Nuovo_Lmis"), 0, nullptr);
    RecentMeasurementBooks[0] = PathOf("lavori/ponte");
    // The tab is set before the first frame but, without the tab toolbars, is built only after it.
    form->PageControl1->setCurrentIndex(2); // "Contabilità", as a command could before the first frame

    PumpEvents();
    for (int t = 0; t < 6; ++t)
        EXPECT_FALSE(form->ToolBar[t]->findChildren<QToolButton*>().isEmpty()) << t;
    ASSERT_NE(form->ComboBox[2], nullptr);
    EXPECT_EQ(form->ComboBox[2]->itemText(0), ShortDisplayPath(PathOf("lavori/ponte")));
    auto* newBook = form->ToolBar[2]->findChild<QToolButton*>("ToolButton34");
    ASSERT_NE(newBook, nullptr);
    EXPECT_FALSE(newBook->isEnabled());
    EXPECT_EQ(newBook->toolTip(), QString::fromLatin1(UnavailableCommandHint));
    // Recent lists are shared state; the entry is cleared so later tests start without it.
    RecentMeasurementBooks[0].clear();
}

} // namespace

TEST_F(StartupTest, MenuItemsBuiltAfterTheFirstFrameCarryTheStateOfTheStart)
{
    for (const bool askedEarly : {false, true}) {
        SCOPED_TRACE(askedEarly ? "an item asked for before the first frame" : "items built after the first frame");
        StartupOptions options;
        options.ProgramFolder = folder_.Path();
        TForm1* form = qobject_cast<TForm1*>(StartProgram(options));
        ASSERT_NE(form, nullptr);
        RecentMeasurementBooks[0] = PathOf("lavori/ponte");
        // Asking for the item early builds it before the first frame; it must still carry the
        // state the start sets afterwards.
        if (askedEarly) {
            ASSERT_NE(form->MenuItem(QStringLiteral("Meseatt1")), nullptr);
        }
        PumpEvents();

        const QDate today = QDate::currentDate();
        EXPECT_EQ(form->MenuItem(QStringLiteral("Meseatt1"))->text(), "&Scheda di " + MonthName(today.month()));
        EXPECT_EQ(form->MenuItem(QStringLiteral("Mostramenuorizzontale1"))->isChecked(), HorizontalMenu);
        EXPECT_EQ(form->MenuItem(QStringLiteral("Mostramenuverticale1"))->isChecked(), VerticalMenu);
        EXPECT_FALSE(form->MenuItem(QStringLiteral("MettiinPausa1"))->isVisible()); // no access control
        EXPECT_FALSE(form->MenuItem(QStringLiteral("ManualeinPDF1"))->isVisible()); // no manual in the folder
        EXPECT_FALSE(form->MenuItem(QStringLiteral("Manuale1"))->isEnabled());
        ASSERT_NE(form->MenuItem(QStringLiteral("Nuovo_Lmis")), nullptr);
        EXPECT_EQ(form->MenuItem(QStringLiteral("Nuovo_Lmis"))->text(), "Nuovo");
        auto* recentBooks = form->findChild<QMenu*>(QStringLiteral("Recenti3"));
        ASSERT_NE(recentBooks, nullptr);
        // The book list's submenu holds ten items, the first showing the book set after
        // StartProgram.
        ASSERT_EQ(recentBooks->actions().size(), 10);
        EXPECT_EQ(recentBooks->actions()[0]->text(), ShortDisplayPath(PathOf("lavori/ponte")));
        Finish();
        // Cleared so the second pass and later tests start without it.
        RecentMeasurementBooks[0].clear();
    }
}

TEST(QtTranslations, StandardDialogsSpeakItalianWhateverTheSystemLanguage)
{
    QTranslator* translator = InstallQtItalianTranslations(*QCoreApplication::instance());
    // A null translator means the Qt translation files are missing.
    if (!translator)
        GTEST_SKIP() << "Qt's Italian translations (qtbase_it.qm, package qt6-translations-l10n) are not installed";
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Open | QDialogButtonBox::Close);
    // The '&' mnemonic markers are removed before comparing.
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), "Annulla");
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text().remove('&'), "Apri");
    EXPECT_EQ(box.button(QDialogButtonBox::Close)->text().remove('&'), "Chiudi");
    // The test owns the translator: it is removed and deleted so other tests keep the untranslated
    // texts.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

namespace {

// Where a caption is cut, by measuring its text against the widget that shows it.
QStringList CutCaptions(TForm1* form)
{
    QStringList cut;
    for (int t = 0; t < 6; ++t) {
        // Making each tab current builds and lays it out before it is measured.
        form->PageControl1->setCurrentIndex(t);
        PumpEvents();
        QWidget* toolbar = form->ToolBar[t];
        for (QToolButton* button : toolbar->findChildren<QToolButton*>()) {
            if (button->isHidden())
                continue;
            const int needed = button->fontMetrics().size(0, button->text()).width();
            // A button is cut when it is narrower than its text or its last pixel column reaches
            // past the toolbar.
            if (button->width() < needed || button->geometry().right() >= toolbar->width())
                cut << QStringLiteral("tab %1 button \"%2\" %3 of %4 at %5 in %6")
                           .arg(t)
                           .arg(button->text())
                           .arg(button->width())
                           .arg(needed)
                           .arg(button->x())
                           .arg(toolbar->width());
        }
        // Only the first three tabs carry a recent list; its combo must be shown and as wide as
        // its text plus 30 pixels.
        if (t < 3) {
            QComboBox* combo = form->ComboBox[t];
            const int needed = combo->fontMetrics().horizontalAdvance(combo->currentText()) + 30;
            if (combo->isHidden() || combo->width() < needed || combo->geometry().right() >= toolbar->width())
                cut << QStringLiteral("tab %1 recent list \"%2\" in %3 at %4 of %5 %6")
                           .arg(t)
                           .arg(combo->currentText())
                           .arg(combo->width())
                           .arg(combo->x())
                           .arg(toolbar->width())
                           .arg(combo->isVisible());
        }
        // Sections are laid out from the left. A non-empty section needs its text width plus 8
        // pixels, and the running right edge must stay within the strip.
        HeaderStrip* strip = form->HeaderControl[t];
        int right = 0;
        for (int i = 0; i < strip->SectionCount(); ++i) {
            right += strip->SectionWidth(i);
            const QString text = strip->SectionText(i);
            if (text.isEmpty())
                continue;
            if (strip->SectionWidth(i) < strip->fontMetrics().horizontalAdvance(text) + 8 || right > strip->width())
                cut << QStringLiteral("tab %1 caption \"%2\" in %3").arg(t).arg(text).arg(strip->SectionWidth(i));
        }
    }
    // A description of each cut caption, so a failure lists them all.
    return cut;
}

TEST_F(StartupTest, CaptionsAndRecentListsFitOnEveryTabAtFullAndMinimumSize)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    // The same relative path in all three lists, so each combo shows a real name when measured.
    RecentPriceLists[0] = QStringLiteral(".\\Esempio 1");
    RecentBills[0] = QStringLiteral(".\\Esempio 1");
    RecentMeasurementBooks[0] = QStringLiteral(".\\Esempio 1");
    form->RecentListsFill(true, true, true);
    for (int list = 0; list < 3; ++list)
        form->ComboBox[list]->setCurrentIndex(0);
    form->showNormal();
    // A 1366 x 768 screen less 60 pixels of height.
    form->resize(1366, 768 - 60);
    PumpEvents();
    EXPECT_EQ(form->width(), 1366);
    EXPECT_EQ(CutCaptions(form), QStringList()) << "at 1366 x 768";
    // The window's own minimum width, at least 640, with a height of 480.
    const QSize minimum(form->minimumWidth(), 480);
    EXPECT_GE(minimum.width(), 640);
    form->resize(minimum);
    PumpEvents();
    EXPECT_EQ(CutCaptions(form), QStringList()) << "at the minimum size " << minimum.width() << "x" << minimum.height();
    // At the minimum size that caption is still shown whole.
    EXPECT_EQ(form->HeaderControl[3]->SectionText(1), QStringLiteral("Copertine"));
}

} // namespace

namespace {

TEST_F(StartupTest, EverySideBarButtonCanBeScrolledTo)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    form->resize(1366, 768 - 60);
    PumpEvents();
    OutlookBar* bar = form->JvOutlookBar1;
    for (int page = 0; page < bar->PageCount(); ++page) {
        SCOPED_TRACE(page);
        bar->SetActivePageIndex(page);
        QSet<QToolButton*> seen;
        // One wheel notch down (delta -120) per step, one step more than there are buttons, noting
        // each button visible along the way; every button must have been seen.
        for (int step = 0; step <= bar->ButtonCount(page); ++step) {
            for (int i = 0; i < bar->ButtonCount(page); ++i)
                if (bar->Button(page, i)->isVisible())
                    seen << bar->Button(page, i);
            QWheelEvent wheel(QPointF(10, 200), bar->mapToGlobal(QPointF(10, 200)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(bar, &wheel);
        }
        EXPECT_EQ(seen.size(), bar->ButtonCount(page));
        // Back at the top by the arrow, which shows only while there is more above.
        auto* up = bar->findChild<QToolButton*>(QStringLiteral("SideBarScrollUp"));
        // Clicks up while the arrow shows, at most once per button, to get back to the top.
        for (int i = 0; i < bar->ButtonCount(page) && up->isVisible(); ++i)
            up->click();
        EXPECT_TRUE(bar->Button(page, 0)->isVisible());
        EXPECT_FALSE(up->isVisible());
    }
    // "Allegati" has more buttons than fit in a short window: its arrow shows.
    form->resize(1024, 500);
    PumpEvents();
    bar->SetActivePageIndex(3);
    EXPECT_TRUE(bar->findChild<QToolButton*>(QStringLiteral("SideBarScrollDown"))->isVisible());
}

TEST_F(StartupTest, DisabledCommandsSayWhyAndTheExitButtonReads)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    // Every command of the program has its routine: one without stands for a command to come.
    RegisterMainCommand(QStringLiteral("Nuovo3"), 0, nullptr);
    PumpEvents();
    int disabled = 0;
    // Only buttons with a "command" property count: an enabled one has no tooltip and a disabled
    // one says why.
    for (QToolButton* button : form->findChildren<QToolButton*>()) {
        const QString name = button->property("command").toString();
        if (name.isEmpty())
            continue;
        if (button->isEnabled()) {
            EXPECT_TRUE(button->toolTip().isEmpty()) << name.toStdString();
        } else {
            ++disabled;
            EXPECT_EQ(button->toolTip(), QString::fromLatin1(UnavailableCommandHint)) << name.toStdString();
        }
    }
    EXPECT_GT(disabled, 0);

    // The exit button's text against what is painted behind it.
    form->resize(1024, 700);
    PumpEvents();
    QPushButton* exit = form->BitBtn1;
    ASSERT_TRUE(exit->isVisible());
    const QImage image = exit->grab().toImage();
    // A pixel near the left edge at half height stands for the background behind the caption.
    const QColor behind = image.pixelColor(5, image.height() / 2);
    EXPECT_GE(ContrastRatio(ColourToQColor(InterfaceColours.ExitCaptionColour), behind), 4.5)
        << behind.name().toStdString();
}

TEST_F(StartupTest, WelcomeNameIsWholeAndTheTitleNamesTheProgramOnce)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    // Three window sizes; at each the label must be as wide as the text's advance and its glyphs'
    // right edge, and as high as the font.
    for (const QSize size : {QSize(800, 520), QSize(1366, 708), QSize(1920, 1040)}) {
        form->resize(size);
        PumpEvents();
        const QLabel* name = form->Label_vemo;
        const QFontMetrics metrics(name->font());
        EXPECT_GE(name->width(), metrics.horizontalAdvance(name->text())) << size.width();
        EXPECT_GE(name->width(), metrics.boundingRect(name->text()).right() + 1) << size.width();
        EXPECT_GE(name->height(), metrics.height()) << size.width();
    }
    EXPECT_EQ(form->windowTitle().count(QStringLiteral("Vemo 8")), 1) << form->windowTitle().toStdString();
    EXPECT_NE(QGuiApplication::applicationDisplayName(), QString()); // Qt's own default, never appended
}

TEST_F(StartupTest, MainWindowComesBackWhereItWasUnderAWindowManager)
{
    // A window manager that frames the window only once it is shown, as a real one does.
    SetFrameMeasure(
        [](const QWidget* w) { return w->property("framed").toBool() ? QMargins(4, 25, 4, 4) : QMargins(); });
    // A saved position from which the test expects a top of 40 and a height of 500.
    folder_.WriteFile(QStringLiteral("Form1.pos"), "800\r\n500\r\n40\r\n1\r\n");
    FormGeometry first;
    QString kept;
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        TForm1* form = Start();
        ASSERT_NE(form, nullptr);
        form->setProperty("framed", true);
        // A move event sent after the window is framed, so the window sees its frame arrive.
        QMoveEvent moved(form->pos(), form->pos());
        QCoreApplication::sendEvent(form, &moved);
        PumpEvents();
        // The first run may widen the window to its minimum width; from then on it comes back exactly.
        const FormGeometry shown = WindowFrameGeometry(form);
        EXPECT_EQ(shown.Top, 40);
        EXPECT_EQ(shown.Height, 500);
        Finish();
        // From the second run on, both the geometry and the saved file must match the first run's
        // exactly, so the frame margins never build up from run to run.
        const QString file = ReadText(folder_.FilePath(QStringLiteral("Form1.pos")));
        if (run == 0) {
            first = shown;
            kept = file;
        } else {
            EXPECT_EQ(shown, first);
            EXPECT_EQ(file, kept);
        }
    }
    // Clears the frame measure so later tests see no frame.
    SetFrameMeasure({});
}

} // namespace

TEST(SessionEnd, ClosingLogLine)
{
    QLocale::setDefault(QLocale::c());
    // 3 * 3600 + 25 * 60 + 7 = 12307 seconds, shown as 03:25:07.
    const QString line = SessionEndLogText(3 * 3600 + 25 * 60 + 7, "ROSSI");
    EXPECT_TRUE(line.startsWith("Fine:  [utilizzato 03:25:07")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("] ROSSI"));
    // Beyond a day the time of day wraps.
    EXPECT_TRUE(SessionEndLogText(86400 + 60, "A").startsWith("Fine:  [utilizzato 00:01:00"));
    // Whatever the locale's time style.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // 54004 seconds read 15:00:04 in 24-hour form under an English US locale too.
    EXPECT_TRUE(SessionEndLogText(15 * 3600 + 4, "A").startsWith("Fine:  [utilizzato 15:00:04]"));
    // Puts the C locale back so later tests are unaffected.
    QLocale::setDefault(QLocale::c());
}
