#pragma once
#include <QString>
#include <QStringList>

class QFileDialog;

// The platform's open and save dialogs as the program uses them: a title, a filter in the form
// "Computo Metrico|*.c6d" (description and patterns alternating, patterns separated by ";"),
// a default extension, a proposed file name and a starting folder. Extensions match without
// regard to case.
struct FileDialogSettings
{
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString FileName; // on return from the dialog: the chosen path
    QString InitialDir;
    bool AllowNewFile = false; // an open dialog that also takes the name of a file not there yet
};

// The starting folder by WorkingFolderMode (DialogInitialFolder) and the proposed name cut to
// its name part; nothing changes when no folder comes out.
void PrepareOpenDialog(FileDialogSettings& dialog, const QString& documentFolder);
void PrepareSaveDialog(FileDialogSettings& dialog, const QString& documentFolder);

// Shows the dialog (in scripted runs the name comes from DialogHook::TakeFileName; none or
// an empty one is a cancel). True with dialog.FileName the chosen path; false and nothing
// changed when cancelled. A save dialog adds DefaultExt to a name without extension.
bool ExecuteOpenDialog(FileDialogSettings& dialog);
bool ExecuteSaveDialog(FileDialogSettings& dialog);

// "Computo Metrico|*.c6d" -> {"Computo Metrico (*.c6d)"}.
QStringList QtFileFilters(const QString& filter);
// Every pattern of the filter ("*.c6d", "*.*"), in order.
QStringList FilterPatterns(const QString& filter);
// True when the file name (without folder) matches one of the filter's patterns, case apart;
// an empty filter matches everything.
bool MatchesFileFilter(const QString& fileName, const QString& filter);
// Sets a Qt file dialog up from the settings (title, folder, proposed name, filters that match
// without regard to case, default suffix).
void ApplyFileDialogSettings(QFileDialog& dialog, const FileDialogSettings& settings);
