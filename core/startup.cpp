#include "core/startup.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/mainwindow.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "core/valuetablewindow.h"
#include "documents/categories.h"
#include "documents/documentstate.h"
#include "documents/rebarbook.h"
#include "documents/worksdatawindow.h"
#include "pricelist/pricelistcopywindow.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/unitsofmeasurewindow.h"
#include "reports/textpreview.h"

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

// The windows that live from start-up to exit, in the order the program creates them. Those not
// in the program yet are created here once their units exist: the article card, the bill,
// measurement-book and rebar-book editors, data export, totals by category, article selection,
// the daily work sheet, the staff list, the cost sheet viewer, the works schedule windows, the
// value list, article search, the document editor and the parameters editor.
void CreateLongLivedWindows()
{
    CreateCopyPriceListForm();
    CreateWorksDataForm();
    TextPreviewForm();
    CreateValueTableForm();
    CreateUnitsOfMeasureForm();
}

void FreeLongLivedWindows()
{
    FreeCopyPriceListForm();
    FreeWorksDataForm();
    delete &TextPreviewForm();
    FreeValueTableForm();
    FreeUnitsOfMeasureForm();
}

} // namespace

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
    // The active list and the document list of the last run.
    LoadPriceListIndex(1);
    LoadPriceListIndex(0);
    // The units-of-measure list is read again on first use once its unit is in the program.
    StoreToday();
    ClearCategoryLists();
    FreeCurrentArticleChains();
    ResetBillState();
    ResetBookState();
    ResetRebarBookState();
}

void EndSession()
{
    const QDateTime now = QDateTime::currentDateTime();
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
