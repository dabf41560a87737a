#pragma once
#include "platform/griddata.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class StringGrid;

// "Esporta": a copy of a grid written to a delimited or fixed-width text file.
class TFormExpTot : public QDialog
{
    Q_OBJECT
public:
    explicit TFormExpTot(QWidget* parent = nullptr);
    // The grid goes before the data it shows (child widgets outlive the members).
    ~TFormExpTot() override;

    QTabWidget* Pages = nullptr;
    QWidget* PageParametri = nullptr;
    QWidget* PageDati = nullptr;
    GridData Data;
    StringGrid* Grid = nullptr;
    QListWidget* ColumnList = nullptr; // "Dati da esportare"
    QRadioButton* DelimitedRadio = nullptr;
    QRadioButton* FixedWidthRadio = nullptr;
    QComboBox* DelimiterList = nullptr;
    QWidget* SeparatorGroup = nullptr;
    QComboBox* SeparatorList = nullptr;
    QCheckBox* FieldNamesCheck = nullptr;
    QCheckBox* SameFileNameCheck = nullptr;
    QLineEdit* FolderEdit = nullptr;
    QPushButton* FolderButton = nullptr;
    QLineEdit* FileNameEdit = nullptr;
    QPushButton* FileNameButton = nullptr;
    QPushButton* ButtonEsporta = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    QString DocumentFolder; // of the document whose table is exported; may be empty

    // Fills the window from the grid copy and the last settings.
    void Prepare(const QString& title);
    void UpdateControls();
    // Where the file goes: the folder typed or chosen, or, left blank, where "Sfoglia ..." starts.
    QString OutputFolder() const;
    // Writes the file; false when nothing was written.
    bool Export();
    void StoreSettings() const;

private:
    void BrowseFile();
    void BrowseFolder();
    bool dataShown_ = false;
};

// Copies rows firstRow..lastRow of the grid and runs "Esporta" modally. documentFolder: the folder of
// the document the table shows, where the file goes when no folder is given and the dialogs follow the
// document.
void ShowGridExport(const GridData& grid, int columnCount, int lastRow, int firstRow, const QString& title,
                    const QString& documentFolder = QString());
