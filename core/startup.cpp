#include "core/startup.h"

#include "core/dates.h"
#include "core/firstframe.h"
#include "core/globaldata.h"
#include "core/programstyle.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "platform/clock.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>
#include <QTranslator>
#include <algorithm>
#include <cstdlib>
#include <ctime>

// The order of a start. All of it runs on the main thread; each step needs what comes before it.
//
// 1. The application object, before any step of the start: it sets the C library's locale from the environment, and
//    its platform plugin may change the environment. Then the message boxes and the command layer, which the main
//    window's creation uses (main, app/main.cpp).
// 2. Qt's Italian texts and the program's style, before the first widget is made: a widget takes its texts and its
//    style's measures when it is made, and a style set later would polish every widget again (RunVemo).
// 3. The commands are registered before the main window is built: its items and buttons ask which commands exist.
// 4. The main window's creation builds its parts, then InitializeProgram: the date order before any date of the
//    settings is read, the program folder made current before any of its files is read, the settings and the
//    documents' state before FormCreate applies them (colours, the tab and side-bar page of the last run, the recent
//    lists). Only what the first frame shows is filled now.
// 5. The first text measured (the first font looked up, in the main window's creation once the settings are in) has
//    Qt read the font configuration and the list of installed fonts, the longest single step of a start. It comes
//    after step 1: the font database is the application's, and the configuration's numbers ("7.5") are parsed
//    through the C library's locale. Nothing reads the configuration off the main thread; a thread that did would
//    have to read it in a C locale of its own (newlocale, uselocale), since a setlocale on any thread changes the
//    locale under it.
// 6. The windows the command layer keeps for the run, then the main window is shown, its first frame watched for
//    from before (core/firstframe.h).
// 7. After the first frame is painted: the menus' items (built at once when one is asked for earlier), the tab and
//    side-bar pages not shown, and the first activation's about box and welcome drawing, whose first image read loads
//    the image-format plugins.
//
// A start thread earns its place only by a gain shown in paired, alternated launches of the start-up benchmark
// (bench/startup_bench.cpp); those that read the font configuration or loaded the image plugins ahead showed none.

QDateTime SessionStartTime;

namespace {

StartupOptions options;
QPointer<QMainWindow> mainWindow;

QString WithFinalSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

CommandLayer commandLayer;

QString ElapsedTimeText(qint64 seconds)
{
    // Written as a time of day, so a run of more than a day wraps, as the log always showed it.
    // In the log's own time style, never the locale's (whose AM/PM would read as a time of day).
    const QTime time = QTime(0, 0).addSecs(int(seconds % 86400));
    return time.toString(QStringLiteral("HH:mm:ss"));
}

void CreateLongLivedWindows()
{
    if (commandLayer.CreateWindows)
        commandLayer.CreateWindows();
}

void FreeLongLivedWindows()
{
    if (commandLayer.FreeWindows)
        commandLayer.FreeWindows();
}

} // namespace

void SetCommandLayer(CommandLayer layer)
{
    commandLayer = std::move(layer);
}

const CommandLayer& InstalledCommandLayer()
{
    return commandLayer;
}

void InitializeProgram()
{
    DetectDateOrder();
    const QString folder =
        options.ProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options.ProgramFolder;
    SetProgramFolder(WithFinalSeparator(QDir::cleanPath(folder)));
    QDir::setCurrent(ProgramFolder());
    LoadStartupState();
}

void LoadStartupState()
{
    PriceFormatCodes = {12, 12, 12};
    PriceCurrencyNames = {QStringLiteral("euro "), QStringLiteral("euro "), QStringLiteral("lire ")};
    PriceColumnIndex = 0;
    LoadStudioHeaderLines();
    std::srand(unsigned(std::time(nullptr)));
    LoadSystemSettings();
    ValidateFormatCodes();
    LoadSessionSettings();
    EnsureWorkingFolder();
    StoreToday();
    if (commandLayer.LoadDocumentState)
        commandLayer.LoadDocumentState();
}

QString SessionEndLogText(qint64 elapsedSeconds, const QString& userName)
{
    return QStringLiteral("Fine:  [utilizzato ") + ElapsedTimeText(std::max<qint64>(elapsedSeconds, 0)) +
           QStringLiteral("] ") + userName;
}

void EndSession()
{
    const QDateTime now = ProgramNow();
    qint64 elapsed = 0;
    if (SessionStartTime.isValid()) {
        elapsed = SessionStartTime.secsTo(now);
        TotalUsageTime += SessionStartTime.msecsTo(now) / 86400000.0;
    }
    SaveSessionSettings();
    AppendAccessLog(SessionEndLogText(elapsed, CurrentUserName));
}

QMainWindow* ProgramMainWindow()
{
    return mainWindow;
}

QMainWindow* StartProgram(const StartupOptions& startup)
{
    options = startup;
    // A document named relative to the folder the program was started in keeps meaning that file
    // after the program folder becomes the current one.
    if (!options.Arguments.isEmpty() && !options.Arguments.first().isEmpty() &&
        QDir::isRelativePath(options.Arguments.first()))
        options.Arguments.first() = QDir::cleanPath(QDir::current().absoluteFilePath(options.Arguments.first()));
    QApplication::setApplicationName(QStringLiteral("Vemo 8"));
    // No display name: the platform would append it to every window title, and the main window's title already
    // begins with the program's name.
    if (commandLayer.RegisterCommands)
        commandLayer.RegisterCommands();
    if (!commandLayer.CreateMainWindow)
        return nullptr;
    mainWindow = commandLayer.CreateMainWindow(options.Arguments);
    mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    CreateLongLivedWindows();
    QuitWhenFirstPainted(mainWindow);
    mainWindow->show();
    mainWindow->activateWindow();
    return mainWindow;
}

void FinishProgram()
{
    if (mainWindow) {
        if (mainWindow->isVisible())
            mainWindow->close();
        delete mainWindow.data();
    }
    FreeLongLivedWindows();
    EndSession();
    SessionStartTime = QDateTime();
}

QTranslator* InstallQtItalianTranslations(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    application.installTranslator(translator);
    return translator;
}

int RunVemo(QApplication& application)
{
    InstallQtItalianTranslations(application);
    application.setStyle(NewProgramStyle(QApplication::style()->name()));
    StartupOptions startup;
    const QStringList arguments = application.arguments();
    startup.Arguments = arguments.mid(1);
    application.setQuitOnLastWindowClosed(true);
    StartProgram(startup);
    // For timing the start: the run ends once the main window's first frame is painted, without
    // the closing steps.
    if (qEnvironmentVariableIsSet("VEMO_QUIT_WHEN_SHOWN")) {
        const int result = application.exec();
        delete mainWindow.data();
        FreeLongLivedWindows();
        return result;
    }
    const int result = application.exec();
    FinishProgram();
    return result;
}
