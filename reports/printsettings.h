#pragma once
#include "core/upwardcall.h"
// What the print settings dialogs of the bill and accounting documents share: the settings of the
// report type in hand shown and taken back, the notes memo, named configurations, covers, and the
// entry routine that ends in a report engine.
#include <QDialog>
#include <QFrame>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class RadioGroup;
struct RecFontPrSt;
struct TReportSettings;

// What a chooser asks of a dialog: 1 show it, 2 preview at once, any other value print at once.
using PrintSettingsMode = int;

// The report engines the dialogs end in, called with the preview flag: the bill's (RunBillReport
// on the open bill), and the accounting one, told the document it prints (without extension): the
// measurement book, or the rebar book. Tests put recorders in their place.
using ReportEngineEntry = std::function<void(bool preview)>;
extern UpwardCall<void(bool preview)> BillPrintEngine;
extern UpwardCall<void(bool preview, const QString& documentPath)> AccountingPrintEngine;
// The engines as the entries a dialog ends in: the bill's, and the accounting one on the document
// at documentPath.
ReportEngineEntry BillEngine();
ReportEngineEntry AccountingEngineFor(const QString& documentPath);

// "Copertine" of a print: the default cover models of an estimate (true) or of the accounting, or
// the text covers of the document file given (without folder change), in the attachments editor.
extern UpwardCall<void(bool estimating)> OpenCoverModels;
extern UpwardCall<void(const QString& fileName)> OpenCoverDocument;

inline const QString NamedPrintConfigMarker = QStringLiteral("ScNfilVx9Ukj");
inline constexpr int NamedPrintConfigEmptyLines = 120;

// The platform colour dialog on a settings colour: true with the field changed on OK; a failed
// dialog shows "Colore selezionato errato" and changes nothing.
bool PickSettingsColour(qint32& colour, QWidget* parent = nullptr);
// The platform font dialog on a print font; false and nothing changed when cancelled.
bool PickPrintFont(RecFontPrSt& font, QWidget* parent = nullptr);

// A colour panel: shows a colour of the settings and opens the colour dialog when pressed.
class SettingsColourPanel : public QFrame
{
    Q_OBJECT
public:
    SettingsColourPanel(const char* name, qint32 TReportSettings::*field, QWidget* parent);
    qint32 TReportSettings::*Field() const { return field_; }
    qint32 Colour() const { return colour_; }
    void SetColour(qint32 colour);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    qint32 TReportSettings::*field_;
    qint32 colour_ = 0;
};

class PrintSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // The member's extension of named configurations ("~04" ...); bill tells whether the document
    // printed (documentPath, without extension), whose covers and folder the dialog follows, is a
    // bill or a works-accounting document.
    PrintSettingsDialog(const char* name, const QString& caption, const QString& extension, bool bill,
                        const QString& documentPath, QWidget* parent = nullptr);

    bool PrintConfirmed = false;
    bool PreviewChosen = false;

    QString NamedConfigExtension() const { return extension_; }
    bool ForBill() const { return bill_; }
    const QString& DocumentPath() const { return documentPath_; }

    virtual void PreparePrintSettingsDialog() {}
    void FillPrintSettingsDialog();
    void TakePrintSettingsDialog();
    void UpdatePrintSettingsControls();
    // The settings shown, and the notes, written; false (told) when a file could not be.
    bool StorePrintSettings(bool lastUsed);
    void ConfirmPrintSettings(bool preview);
    // "Ripristina conf. iniziale": the defaults shown; the notes stay and nothing is written.
    void RestoreInitialSettings();

    // Named configurations: the lines of the controls as they stand, and reading them back.
    QStringList NamedPrintConfigLines() const;
    void ReadNamedPrintConfig(const QString& path);
    void SaveNamedPrintConfig();
    void LoadNamedPrintConfig();

    void ShowCovers();
    void PickFont(int which); // 0 default, 1 description, 2 title
    void PickPanelColour(SettingsColourPanel* panel);
    void NormalizeDateEdit();
    void ShowCalendar();

    QStringList NotesLines() const;
    void SetNotesLines(const QStringList& lines);
    void SaveNotesAs();
    void CopyNotesFrom();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabArticoli = nullptr;
    QWidget* TabDati = nullptr;
    QWidget* TabNote = nullptr;
    QWidget* TabDimensioni = nullptr;
    QWidget* TabDataFirme = nullptr;
    QWidget* TabPreferenze = nullptr;

    // Controls; a member without one leaves it null.
    QRadioButton* RadioRidotta = nullptr;
    QRadioButton* RadioIntera = nullptr;
    QCheckBox* CheckMaxRighe = nullptr;
    QSpinBox* SpinMaxRighe = nullptr;
    QSpinBox* SpinDiamDa = nullptr; // DiameterFrom (the rebar book)
    QSpinBox* SpinDiamA = nullptr;  // DiameterTo
    RadioGroup* RadioCodice = nullptr;
    QRadioButton* RadioTutte = nullptr;
    QRadioButton* RadioDaN = nullptr;
    QSpinBox* SpinDaN = nullptr;
    QSpinBox* SpinAN = nullptr;
    RadioGroup* RadioOrdinamento = nullptr;
    QCheckBox* CheckRinumera = nullptr;
    QCheckBox* CheckCrescente = nullptr;
    QCheckBox* CheckGiustifica = nullptr;
    QListWidget* CheckListColonne = nullptr;
    QListWidget* CheckListOpzioni = nullptr;
    QRadioButton* RadioPagNo = nullptr;
    QRadioButton* RadioPagSopra = nullptr;
    QRadioButton* RadioPagSotto = nullptr;
    QSpinBox* SpinInizioPag = nullptr;
    QCheckBox* CheckColori = nullptr;
    std::vector<SettingsColourPanel*> ColourPanels;
    QRadioButton* RadioNoteNo = nullptr;
    QRadioButton* RadioNoteInizio = nullptr;
    QRadioButton* RadioNoteMezzo = nullptr;
    QRadioButton* RadioNoteFine = nullptr;
    QCheckBox* CheckNoteNuovaPag = nullptr;
    QPlainTextEdit* MemoNote = nullptr;
    // The width spin edits with the ColumnWidths entry each edits, and their captions.
    std::vector<std::pair<int, QSpinBox*>> WidthSpins;
    std::vector<QLabel*> WidthLabels;
    QCheckBox* CheckAdegua = nullptr;
    QSpinBox* SpinSpessore = nullptr;
    QComboBox* ComboInterlinea = nullptr;
    QSpinBox* SpinMargSup = nullptr;
    QSpinBox* SpinMargInf = nullptr;
    QSpinBox* SpinMargSx = nullptr;
    QSpinBox* SpinMargDx = nullptr;
    std::array<QComboBox*, 6> ComboFirmaFine{};
    QCheckBox* CheckFirmeFine = nullptr;
    std::array<QComboBox*, 3> ComboFirmaPag{};
    QCheckBox* CheckFirmePag = nullptr;
    QComboBox* ComboTitolo = nullptr;
    QCheckBox* CheckTitolo = nullptr;
    QCheckBox* CheckLuogoData = nullptr;
    QLineEdit* EditLuogo = nullptr;
    QLineEdit* EditData = nullptr;
    RadioGroup* RadioCategorie = nullptr;
    QCheckBox* CheckRiepilogoNuovaPag = nullptr; // SummaryOnNewPage
    QSpinBox* SpinRigheVuote = nullptr;
    QCheckBox* CheckLire = nullptr; // LireTotal
    QCheckBox* CheckEvidenzia = nullptr;
    QCheckBox* CheckCorpoNuovaPag = nullptr;
    QCheckBox* CheckNoteLavoro = nullptr;

    QPushButton* ButtonAnteprima = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    QPushButton* ButtonSalvaConf = nullptr;
    QPushButton* ButtonRipristina = nullptr;
    QPushButton* ButtonMemorizza = nullptr;
    QPushButton* ButtonCarica = nullptr;
    QPushButton* ButtonCopertine = nullptr;
    QPushButton* ButtonStampante = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonCarDefault = nullptr;
    QPushButton* ButtonCarDescriz = nullptr;
    QPushButton* ButtonCarTitolo = nullptr;
    QPushButton* ButtonCancellaNote = nullptr;
    QPushButton* ButtonSalvaNote = nullptr;
    QPushButton* ButtonCopiaNote = nullptr;
    QPushButton* ButtonCalendario = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The order of the controls in the member's named configuration, by kind.
    struct ConfigOrder
    {
        std::vector<QCheckBox*> Checks;
        std::vector<QListWidget*> Lists;
        std::vector<QComboBox*> Combos;
        std::vector<QLineEdit*> Edits;
        std::vector<SettingsColourPanel*> Colours;
        std::vector<QRadioButton*> Radios;
        std::vector<RadioGroup*> Groups;
        std::vector<QSpinBox*> Spins;
    };
    ConfigOrder Order;
    // The combo texts of a named configuration, the same in every member: final signature 1, page
    // signature 3, title, interline, final signatures 2 to 6, page signatures 1 and 2.
    std::vector<QComboBox*> SignatureComboOrder() const;
    // LineThickness taken back modulo 21 (else as typed).
    bool LineThicknessModulo = true;

    // Runs after filling and after loading a named configuration.
    virtual void UpdateMemberControls() {}
    // A member's own controls, filled from and taken back into ReportSettings with the others.
    virtual void FillMemberControls() {}
    virtual void TakeMemberControls() {}

    struct ColourPanelSpec
    {
        const char* Name;
        QString Caption;
        qint32 TReportSettings::*Field;
    };
    // Builders of the shared blocks; each creates the controls it names and returns its frame.
    QTabWidget* BuildPages();
    QWidget* AddPage(QWidget*& page, const QString& caption);
    QGroupBox* BuildDescriptionGroup();
    QWidget* BuildLineLimit();
    RadioGroup* BuildCodeGroup();
    QGroupBox* BuildRangeGroup(const QString& caption);
    RadioGroup* BuildSortGroup(const QString& caption, const QStringList& items);
    QGroupBox* BuildPageNumberGroup();
    QGroupBox* BuildColourGroup(const std::vector<ColourPanelSpec>& panels);
    QGroupBox* BuildNotesPositionGroup(const QString& caption);
    QWidget* BuildNotesPage();
    QGroupBox* BuildWidthsGroup(const QString& caption, const std::vector<int>& fields, int maximum);
    QGroupBox* BuildMarginsGroup(const QString& caption, const QString& topCaption);
    QComboBox* BuildInterlineCombo(const QString& firstItem);
    // "Adegua alla dimensione dei caratteri ", the margins, "Spessore Linee " and "Interlinea"
    // placed in the grid from the row given; the next free row.
    int BuildSizeRows(QGridLayout* grid, int row, const QString& marginsCaption, const QString& firstInterline);
    QWidget* BuildFontButtons(bool withDescription);
    QWidget* BuildDateSignaturesPage(bool thirdFinalWithEmptyItems, const QString& placeDateCaption);
    // "Articoli": description and code (when asked), range, sort, renumbering, order, justification.
    QWidget* BuildArticlesPage(bool descriptionAndCode, const QString& rangeCaption, const QString& sortCaption,
                               const QStringList& sortItems);
    // "Dati": the check lists, page numbers, colours and notes position; members add their own below.
    QGridLayout* BuildDataPage(const QString& caption, const QString& listsCaption, bool columns,
                               const std::vector<ColourPanelSpec>& panels, const QString& notesCaption);
    struct SizesPageSpec
    {
        std::vector<int> WidthFields;
        int WidthMaximum = -1; // none
        QString FitCaption;
        QString FirstInterline;
        QString MarginsCaption;
        QString TopCaption;
        bool DescriptionFont = true;
    };
    QWidget* BuildSizesPage(const SizesPageSpec& spec);
    QCheckBox* NewCheck(const char* name, const QString& caption);
    QSpinBox* NewSpin(const char* name, int minimum = -2147483647, int maximum = 2147483647);
    QListWidget* NewCheckList(const char* name);
    void FinishLayout(QWidget* pages);

private:
    QString extension_;
    bool bill_ = true;
    QString documentPath_;
};

// The entry routine every member with notes runs: settings and notes loaded; the dialog shown
// (mode 1) or the saved configuration made the last-used one at once; the engine started.
// frontPage is the tab the dialog opens on.
void RunPrintSettingsDialog(PrintSettingsDialog& form, PrintSettingsMode mode, QWidget* frontPage,
                            const ReportEngineEntry& engine);

// The check list items of a list control, replaced.
void SetCheckListItems(QListWidget* list, const QStringList& items);
