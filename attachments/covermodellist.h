#pragma once
// The default cover model of every printed document, the dialog that edits them, and the list
// of models with a preview from which one is picked.
#include <QDialog>
#include <QList>
#include <QString>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTabWidget;
class RadioGroup;

inline constexpr int DefaultCoverSlotCount = 19;
// The document caption of each slot (1..19).
QString DefaultCoverSlotCaption(int slot);

void DefaultCoverModel(int slot, QString& name);
// By ReportType (and FinalSal); falls back on slot 1 below 30 and slot 11 from 30 up.
void DefaultCoverModelForDocument(QString& name);

// One model file in the program folder: its real base name (what every action uses) and the
// name as the list shows it (lower case with a capital first letter).
struct CoverModelEntry
{
    QString FileBase;
    QString FileName; // with its extension, as on disk
    QString Name;
};
// filter 0: names beginning with "P", 1: with "C", 2: all; sorted without regard to case.
QList<CoverModelEntry> ListCoverModels(int filter);
QString CoverModelDisplayName(const QString& name);

// "Modelli Copertina".
class TFormDefCop : public QDialog
{
    Q_OBJECT
public:
    explicit TFormDefCop(bool estimating, QWidget* parent = nullptr);

    void SetActiveSlot(int slot);
    int ActiveSlot() const;
    void FillEdits();
    void StoreEdits();
    void BrowseCoverModel();
    void ModifyActive();
    void PreviewActive();
    void ShowData();
    void Initialise();

    QTabWidget* PageControl1 = nullptr;
    std::array<QLabel*, DefaultCoverSlotCount + 1> Captions{};
    std::array<QLineEdit*, DefaultCoverSlotCount + 1> Edits{};
    std::array<QCheckBox*, 2> CheckAnteprima{};
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnChiudi = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildTab(int tab);
    bool estimating_;
    std::array<int, 2> active_{1, 11};
};

void ShowDefaultCoverModels(bool estimating);
// The cover preview window on a model, then its editor when the user asked to change it. A
// report window's preview reports no missing model and opens the editor only with the right of
// the attachments module (checkEditRight).
void PreviewDefaultModel(const QString& title, const QString& model, bool reportErrors = true,
                         bool checkEditRight = false);

// " Elenco Modelli documento".
class TFormLeggiPdp : public QDialog
{
    Q_OBJECT
public:
    TFormLeggiPdp(const QString& initialName, bool estimating, QWidget* parent = nullptr);

    void RebuildList();
    void PreviewCoverModelInList(const QString& fileBase);
    void ApplyListPreviewMode(bool enlarged);
    void ModifyCurrent();
    void DeleteCurrent();
    void SelectEntry(int index);
    // The model the actions work on (the one selected or asked for).
    QString CurrentModel() const { return current_; }
    // The model the preview shows, which OK returns; empty while none is shown, when OK is off.
    QString ShownModel() const { return shown_; }
    bool Enlarged() const { return enlarged_; }

    QGroupBox* GroupBox1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* ButtonIngrandisci = nullptr;
    QPushButton* ButtonModifica = nullptr;
    QPushButton* ButtonCancella = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* PanelNavigazione = nullptr;
    QPushButton* ButtonPrecedente = nullptr;
    QPushButton* ButtonSuccessivo = nullptr;
    QPushButton* ButtonOkNav = nullptr;
    QPushButton* ButtonRiduci = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void ShowImage();
    void ClearPreview();
    void ConfirmShown();
    void UpdateNavigation();
    QList<CoverModelEntry> entries_;
    QString current_;
    QString shown_;
    bool enlarged_ = false;
    bool placed_ = false;
};

void BrowseCoverModels(const QString& initialName, bool estimating, QString& chosen);
