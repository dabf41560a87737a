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
    QString FileName;  // on return from the dialog: the chosen path
    QString TypedName; // on return from the dialog: the name as typed or picked, before any extension was added
    QString InitialDir;
    bool AllowNewFile = false; // an open dialog that also takes the name of a file not there yet
    // The window's own document is of the filter's kind: a name of another kind of document is refused
    // with a message, so that a bill never opens or becomes "Prezzi.L6d.c6d" when the book was meant.
    bool OpensDocument = false;
};

// The starting folder by WorkingFolderMode (DialogInitialFolder) and the proposed name cut to
// its name part; nothing changes when no folder comes out.
void PrepareOpenDialog(FileDialogSettings& dialog, const QString& documentFolder);
void PrepareSaveDialog(FileDialogSettings& dialog, const QString& documentFolder);

// Shows the dialog (in scripted runs the name comes from DialogHook::TakeFileName; none or
// an empty one is a cancel). True with dialog.FileName the chosen path; false and nothing
// changed when cancelled or refused. A save dialog's name is the one TypedFileName gives (the file
// there if one differs from it only in case), and it
// asks nothing about a file already there: the caller asks about the file it will write
// (ConfirmOverwrite). An open dialog's name is the one OpenedFileName gives; in a document window's
// dialog (OpensDocument) the one TypedFileName gives with the filter's extension when no default one
// is set, found whatever its case. A name whose file is there is that file; a name that would make a
// new file is refused with a message when it breaks FileNameRule or, in a document window, names
// another kind of document.
bool ExecuteOpenDialog(FileDialogSettings& dialog);
bool ExecuteSaveDialog(FileDialogSettings& dialog);

// The file a name typed into a dialog stands for: the name itself when it ends with an extension
// of the filter (any extension for a filter of every file, "*.*"), otherwise the name with the
// default extension, so that a dot typed in a name stays part of it ("Lavoro.2024" is
// "Lavoro.2024.c6d"). With a filter of the default extension alone this is AddOwnExtension.
QString TypedFileName(const QString& typed, const QString& defaultExt, const QString& filter);
// The file a name typed into a dialog that opens one stands for: the file of that very name when
// one exists, whatever its extension ("logo.png" in a dialog of bitmaps is that picture), found
// without regard to case; otherwise TypedFileName's name, as found on disk.
QString OpenedFileName(const QString& typed, const QString& defaultExt, const QString& filter);
// The document file a name typed into a window's box (not a dialog) stands for, taken as the window's
// dialog takes it: a relative name lies in `folder`; the name with the filter's extension, found whatever
// its case, is the document there when there is one; otherwise the name of a new document, refused
// (empty, the reason in `refusal`) when it names another kind of document or breaks FileNameRule.
QString TypedDocumentFile(const QString& typed, const QString& folder, const QString& filter, bool save,
                          QString& refusal);
// Why a typed name cannot name a new file, or empty when it can: a folder alone, a name made only of
// dots or starting with one (nameless or hidden), or ending in a dot or a space (it reads as another).
QString FileNameRule(const QString& typed);
// The refusal when a name typed into a document window's dialog ends with the extension of another
// kind of document than the filter's, or empty when it does not.
QString OtherDocumentKindText(const QString& typed, const QString& filter, bool save);
// "Computo Metrico|*.c6d" -> {"Computo Metrico (*.c6d)"}.
QStringList QtFileFilters(const QString& filter);
// Every pattern of the filter ("*.c6d", "*.*"), in order.
QStringList FilterPatterns(const QString& filter);
// True when the file name (without folder) matches one of the filter's patterns, case apart;
// an empty filter matches everything.
bool MatchesFileFilter(const QString& fileName, const QString& filter);
// Sets a Qt file dialog up from the settings (title, folder, proposed name, filters that match
// without regard to case, default suffix). It never asks itself whether to replace a file: it knows
// only the typed name, not the file the program will write.
void ApplyFileDialogSettings(QFileDialog& dialog, const FileDialogSettings& settings);
