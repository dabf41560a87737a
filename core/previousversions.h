#pragma once
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include "core/upwardcall.h"

#include <functional>

class GradientProgressBar;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class RadioGroup;

// The import of the data of the two previous versions: price lists converted from the
// version-6 formats or copied from version 7, and the bills, books and other work files copied
// as they are. Nothing is deleted in the source folder; destination files of the same name are
// replaced.

// What one run does: the price lists by the base names found in the source folder, and the
// three groups of other files.
struct OldVersionImport
{
    int Version = 7; // 6 or 7
    QString SourceFolder;
    QString DestinationFolder;
    QStringList PriceLists;
    bool Bills = true;     // "Computi"
    bool Books = true;     // "Contabilità"
    bool OtherData = true; // "Altri dati (costi, cronoprogramma, ecc.)"
};

// Where a run tells what it did: the report lines and the share done (0..100).
struct ImportProgressSink
{
    std::function<void(const QString&)> AddLine;
    std::function<void(int percent)> Progress;
};

struct OldVersionImportResult
{
    int PriceListsImported = 0;
    int PriceListsFailed = 0;
    int FilesCopied = 0;
    int FilesFound = 0; // files of the chosen groups found in the source folder
    QStringList CopiedFiles;           // destination paths
    QStringList FilesNotCopied;        // destination paths
    QStringList PriceListsNotImported; // names
};

// The base names of the price lists of a source folder, as the files are named: the index
// files (.k6y of version 6, .k7y of version 7), in name order.
QStringList FindOldPriceLists(const QString& folder, int version);

// One price list of the earlier version (6 or 7), converted or copied into the destination folder
// by the price-list store (filled by app/). False for a list not imported; an error is reported
// with the list's name.
extern UpwardCall<bool(int version, const QString& sourceFolder, const QString& destinationFolder, const QString& name)>
    ImportOldPriceList;

// Told of the files an import wrote (filled by app/): a current document among them is read
// again, so that what the program holds is what the import brought.
extern UpwardCall<void(const QStringList& files)> DocumentFilesImported;

// The run of "Importa". The caller has checked the rights (ImportRightsGranted).
OldVersionImportResult ImportOldVersion(const OldVersionImport& import, const ImportProgressSink& sink);
// The import writes the data of the price lists, the bills, the books and the attachments: each
// part chosen needs its module's right to modify (the utilities' own is checked when the window
// opens). The refusal is shown to the user.
bool ImportRightsGranted(const OldVersionImport& import);

// The default data folders of the earlier installations.
QString DefaultOldDataFolder(int version);

class TForm_ImpVers6 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_ImpVers6(QWidget* parent = nullptr);

    void SetSourceVersion();
    void FillOldPriceLists();
    void UpdateImportButton();
    // The run of "Importa" with what the dialog shows.
    void ImportOldVersion();
    OldVersionImport Request() const;
    // The report box's lines.
    QStringList ReportLines() const;
    int Version() const;

    QGroupBox* GroupBox_Orig = nullptr;
    QLineEdit* Edit_Orig = nullptr;
    QPushButton* BitBtn_Orig = nullptr; // "Seleziona ..."
    QGroupBox* GroupBox_Dest = nullptr;
    QLineEdit* Edit_Dest = nullptr;
    QPushButton* BitBtn_Dest = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    QGroupBox* GroupBox_EP = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QGroupBox* GroupBox_Elab = nullptr;
    QCheckBox* CheckBox_cmet = nullptr;
    QCheckBox* CheckBox_lmis = nullptr;
    QCheckBox* CheckBox_dati = nullptr;
    QGroupBox* GroupBox_Info = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    GradientProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn2 = nullptr; // "Importa"
    QPushButton* BitBtn3 = nullptr; // "Help"
    QPushButton* BitBtn1 = nullptr; // "Chiudi"

private:
    void ChooseImportFolder(bool source);
    void RowChanged(int row);
    void ShowImportProgress(int percent);
    bool updatingRows_ = false;
};

// The command "Importa dati dalla versione 6 o 7"; it needs the utilities' right to modify.
void ShowImportOldVersion();
