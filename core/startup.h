#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QApplication;
class QCoreApplication;
class QMainWindow;
class QTranslator;

// Start-up and end of a run: the program folder, the settings and documents loaded at start, the
// main window and the long-lived windows, and the closing steps after the message loop. The order
// of a start, and why, is set out in core/startup.cpp.

struct StartupOptions
{
    QString ProgramFolder; // empty: the folder of the program file
    QStringList Arguments; // the command-line arguments after the program name
};

// The command layer above core: it builds the main window, registers its commands, and creates
// and frees the windows that live from start-up to exit. The entry point installs it before the
// start.
struct CommandLayer
{
    // Building the main window loads the settings and documents (its FormCreate).
    std::function<QMainWindow*(const QStringList& arguments)> CreateMainWindow;
    std::function<void()> RegisterCommands;
    // The subsystems' part of LoadStartupState: the price-list indexes of the last run and the
    // empty document state.
    std::function<void()> LoadDocumentState;
    std::function<void()> CreateWindows;
    std::function<void()> FreeWindows;
};
void SetCommandLayer(CommandLayer layer);
const CommandLayer& InstalledCommandLayer();

// The moment the main window was created (null before).
extern QDateTime SessionStartTime;

// Run by the main window's creation: the date order, the program folder (made current) and
// LoadStartupState.
void InitializeProgram();
void LoadStartupState();
// The closing steps of a run: usage time, last-run settings and the closing line of the log.
void EndSession();
// The closing line of the access log for a run of `elapsedSeconds`.
QString SessionEndLogText(qint64 elapsedSeconds, const QString& userName);

// Creates and shows the main window and the long-lived windows. When the login fails the main
// window closes itself through the normal shutdown.
// Null when no command layer builds one.
QMainWindow* StartProgram(const StartupOptions& options);
// The main window of the run; null before the start and after the finish.
QMainWindow* ProgramMainWindow();
// Frees the windows of the run and runs EndSession; the main window must be closed already
// (it is closed here when it is not).
void FinishProgram();
// Qt's own Italian texts (the buttons and labels of the file, font, colour and print dialogs), installed whatever
// the system's language: the program speaks only Italian. Null when the translation files are missing.
QTranslator* InstallQtItalianTranslations(QCoreApplication& application);
// The whole run for the entry point: start, message loop, finish. Its result is the exit code.
// With the environment variable VEMO_QUIT_WHEN_SHOWN set the run ends once the main window's
// first frame is painted (for timing the start; core/firstframe.h).
int RunVemo(QApplication& application);
