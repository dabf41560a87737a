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
#include <QFontDatabase>
#include <QImageReader>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>
#include <QTranslator>
#include <cstdlib>
#include <ctime>
#include <fontconfig/fontconfig.h>
#include <future>
#include <functional>

#include <locale.h>
#include <pthread.h>
#include <sched.h>

QDateTime SessionStartTime;

namespace {

StartupOptions options;
QPointer<QMainWindow> mainWindow;

QString WithFinalSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

CommandLayer commandLayer;

// A thread of the start, made on the other cores than the calling thread's. Made anywhere, it can start on the
// caller's core and keep the caller waiting there for a few milliseconds before either is moved; moving it once it
// runs comes too late. With a single core allowed it runs wherever the scheduler puts it.
class StartThread
{
public:
    bool Start(std::function<void()> run)
    {
        run_ = std::move(run);
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        const int current = sched_getcpu();
        if (current >= 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) >= 2 &&
            CPU_ISSET(current, &allowed)) {
            CPU_CLR(current, &allowed);
            pthread_attr_setaffinity_np(&attributes, sizeof allowed, &allowed);
        }
        started_ = pthread_create(&thread_, &attributes, &StartThread::Run, this) == 0;
        pthread_attr_destroy(&attributes);
        return started_;
    }
    bool Joinable() const { return started_; }
    void Join()
    {
        if (started_)
            pthread_join(thread_, nullptr);
        started_ = false;
    }

private:
    static void* Run(void* self)
    {
        static_cast<StartThread*>(self)->run_();
        return nullptr;
    }
    std::function<void()> run_;
    pthread_t thread_{};
    bool started_ = false;
};

// The font configuration's reading starts before any static data is set up (it begins with the program's first
// instruction): its state is made at its first use.
struct FontConfigurationStart
{
    StartThread Reader;
    std::promise<void> Read;
    std::shared_future<void> Ready;
    std::promise<void> ApplicationCreated;
};

FontConfigurationStart& FontStart()
{
    static FontConfigurationStart start;
    return start;
}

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

void StartReadingFontConfiguration()
{
    FontConfigurationStart& start = FontStart();
    if (start.Ready.valid())
        return;
    start.Ready = start.Read.get_future().share();
    const bool started = start.Reader.Start([&start, application = start.ApplicationCreated.get_future().share()] {
        // The configuration's numbers are read through the C library's locale, which the application object sets
        // meanwhile on the main thread: read between the two, "7.5" could come out as 7. The thread reads them in a
        // locale of its own.
        const locale_t numbers = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        const locale_t previous = numbers ? uselocale(numbers) : locale_t(nullptr);
        FcInit();
        if (numbers) {
            uselocale(previous);
            freelocale(numbers);
        }
        start.Read.set_value();
        // Then the font database (the list of installed fonts, which all threads share), once the application object
        // it belongs to exists: the same thread goes on, rather than handing over to another and waiting for it to be
        // woken. No font is loaded here: a loaded font belongs to the thread that loads it.
        application.wait();
        QFontDatabase::families();
    });
    // Without a thread to spare, Qt reads the configuration itself when it first needs it.
    if (!started)
        start.Read.set_value();
}

void WaitForFontConfiguration()
{
    if (FontStart().Ready.valid())
        FontStart().Ready.wait();
}

int RunVemo(QApplication& application)
{
    // The font database is read on the configuration's thread while the settings are loaded and the main window is
    // built; the window's first text measurement waits for it, under the database's own lock, instead of reading it
    // itself.
    if (FontStart().Reader.Joinable())
        FontStart().ApplicationCreated.set_value();
    // The first image read by name (any one) loads every image-format plugin to ask which one reads it: the about box
    // and the background picture, just after the first frame, would do that on the main thread.
    // Without a thread to spare, the first image read loads them.
    StartThread imagePluginLoader;
    imagePluginLoader.Start([] { QImageReader::imageFormat(QStringLiteral(":/vemo/logo.png")); });
    const auto joinStartReaders = [&imagePluginLoader] {
        if (FontStart().Reader.Joinable())
            FontStart().Reader.Join();
        imagePluginLoader.Join();
    };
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
        joinStartReaders();
        return result;
    }
    const int result = application.exec();
    FinishProgram();
    joinStartReaders();
    return result;
}
