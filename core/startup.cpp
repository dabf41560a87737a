#include "core/startup.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/mainwindow.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "platform/clock.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <cstdlib>
#include <ctime>

QDateTime SessionStartTime;

namespace {

StartupOptions options;
QPointer<TForm1> mainWindow;

QString WithFinalSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

CommandLayer commandLayer;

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

TForm1* StartProgram(const StartupOptions& startup)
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
    // Creating the main window loads the settings and documents (its FormCreate).
    mainWindow = new TForm1(options.Arguments);
    mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    CreateLongLivedWindows();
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
    StartupOptions startup;
    const QStringList arguments = application.arguments();
    startup.Arguments = arguments.mid(1);
    application.setQuitOnLastWindowClosed(true);
    StartProgram(startup);
    // For timing the start: the run ends as soon as the main window is up, before anything is
    // asked or written.
    if (qEnvironmentVariableIsSet("VEMO_QUIT_WHEN_SHOWN")) {
        QTimer::singleShot(0, &application, [] { QCoreApplication::exit(0); });
        const int result = application.exec();
        delete mainWindow.data();
        FreeLongLivedWindows();
        return result;
    }
    const int result = application.exec();
    FinishProgram();
    return result;
}
