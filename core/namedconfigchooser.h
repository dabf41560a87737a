#pragma once
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

// The chooser "Gestione configurazioni" of named settings files: the user picks an existing
// name or types a new one. Every entry keeps the real path of its file; the display name is
// only shown, so choosing or deleting acts on the very file listed.
class TFormScNfil : public QDialog
{
    Q_OBJECT
public:
    struct Request
    {
        QString title;
        QString buttonCaption;
        QString defaultName;
        QString folder;
        QString extension;
        QString filter;
        QString prefix;
        bool storeMode = false;
        bool allowSystemDialog = false;
    };

    explicit TFormScNfil(const Request& request, QWidget* parent = nullptr);

    QString ChosenPath() const { return chosen_; }
    // The files listed, in list order.
    QStringList ListedPaths() const { return listed_; }
    // The height rule of the window for a given number of entries and screen height.
    int WantedHeight(int entries, int screenHeight) const;

private:
    void FillList();
    void UpdateVisibility();
    void AdjustHeight();
    void ApplyFontSize();
    void EntrySelected();
    void Choose();
    void LoadFromSystemDialog();
    void DeleteSelected();
    void ChangeFontSize(int delta);
    QString SelectedPath() const;

    Request request_;
    QString folder_;
    QString chosen_;
    QStringList listed_;
    QListWidget* listBox1_;
    QGroupBox* nameGroup_;
    QLineEdit* edit1_;
    QLabel* label1_;
    QWidget* bottomPanel_;
    QPushButton* bitBtn1_;
    QPushButton* deleteButton_;
    QCheckBox* checkBox1_;
    QLineEdit* edit2_;
    QPushButton* buttonLoad_;
};

// Runs the chooser; path receives the chosen file, or an empty text.
void ChooseNamedFile(const QString& title, const QString& defaultName, const QString& folder, const QString& extension,
                     const QString& filter, const QString& prefix, bool storeMode, bool allowSystemDialog,
                     QString& path);
// True when a file was chosen; its path is left in LastChosenFile.
bool ChooseFile(const QString& title, const QString& buttonCaption, const QString& defaultName, const QString& folder,
                const QString& extension, const QString& filter, const QString& prefix, bool storeMode);
// Lets the user point at a folder by choosing any file in it; folder keeps the default when cancelled.
void ChooseFolder(const QString& defaultFolder, const QString& title, QString& folder);
