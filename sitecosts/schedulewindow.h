#pragma once
// The works schedule window "Cronoprogramma" and its phase dialog "Dati cronoprogramma", with
// the entries the main window calls. The schedule itself is a ScheduleDocument the window shows.
#include "sitecosts/scheduledateedit.h"
#include "sitecosts/schedulefile.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class RadioGroup;
class StringGrid;

// Entries of the main window.
bool PickScheduleFile(bool saveFirst);
bool EnsureScheduleFile();
// The schedule works with `sources` (its bill, book and site) while it is shown.
void ShowSchedule(const ScheduleSources& sources);

// Set by "OK" (and by a yes to the save question): the schedule is written after the window.
extern bool ScheduleSaveOnClose;

class TFormCronoPdati : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCronoPdati(QWidget* parent = nullptr);

    // Fills the boxes and the two schedule switches; `calendar` is used by every computation.
    void Load(const PhaseFields& fields, const PhaseOptions& options, const ScheduleCalendar& calendar);
    PhaseFields Fields() const;
    PhaseOptions Options() const;
    void SetPhaseNames(const QStringList& names);
    void Calculate(bool forced);
    int CostCode = 24; // the rounding of the hourly cost, the schedule's

    QComboBox* ComboDescrizione = nullptr;
    QLineEdit* EditImporto = nullptr;
    QLineEdit* EditFase = nullptr;
    ScheduleDateEdit* DateInizio = nullptr;
    ScheduleDateEdit* DateFine = nullptr;
    QLabel* LabelInizio = nullptr;
    QLabel* LabelFine = nullptr;
    QLineEdit* EditGiorniTotali = nullptr;
    QLineEdit* EditPercentuale = nullptr;
    QLineEdit* EditImportoManodopera = nullptr;
    QLineEdit* EditCostoOrario = nullptr;
    QLineEdit* EditOre = nullptr;
    QLineEdit* EditOperai = nullptr;
    QLineEdit* EditOreGiornaliere = nullptr;
    QLineEdit* EditGiorniLavorativi = nullptr;
    QCheckBox* CheckMaltempo = nullptr;
    QLineEdit* EditMaltempo = nullptr;
    QCheckBox* CheckAggiuntivi = nullptr;
    QLineEdit* EditAggiuntivi = nullptr;
    QLineEdit* EditMotivo = nullptr;
    QCheckBox* CheckAutomatico = nullptr;
    QPushButton* BtnCalcola = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAnnulla = nullptr;

private:
    void UpdateVisibility();
    void Colour(QLineEdit* edit, bool hint);
    // A box left by the user, handled once however many boxes a message shown meanwhile leaves.
    void BoxLeft(const std::function<void()>& handle);
    // A date left by the user: computed while automatic, else the days counted to the end.
    void DateLeft();
    ScheduleCalendar calendar_;
    bool leaving_ = false;
};

class TFormCronoP : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCronoP(QWidget* parent = nullptr);
    ~TFormCronoP() override;

    ScheduleDocument& Document() { return doc_; }
    TFormCronoPdati& PhaseDialog() { return *phaseDialog_; }

    // Reads the current schedule file (or the defaults) into the window.
    void LoadScheduleWindow();
    // Dialog edit (mode 0) or recompute (mode 1) of a phase row.
    bool PhaseEdit(int row, int mode);
    void LoadPhaseNames(bool reload);
    bool Save();
    bool AskSaveSchedule();
    void SetScheduleCaption(bool modified, bool force);
    void RefreshTotals();
    void RefreshButtons();
    // The phase rows the selection covers, limited to the used ones; false with none.
    bool SelectedPhaseRows(int& first, int& last) const;
    // Controls back into the document (start date, settings, notes).
    void ReadControls();
    // The date columns wide enough for any date with its weekday.
    void WidenDateColumns();

    // Commands.
    void CmdApri();
    void CmdSalvaConNome();
    void CmdStampa();
    void CmdOK();
    void CmdCopia(bool clearFirst);
    void CmdIncolla();
    void CmdCancellaRiga();
    void CmdAzzeraTabella();
    void CmdLegaTutte();
    void CmdTrasla();
    void CmdRicalcola();
    void CmdGantt();
    void CmdPeriodo(int kind);
    void CmdImporta(bool fromBill);

    StringGrid* GridFasi = nullptr;
    StringGrid* GridLegami = nullptr;
    StringGrid* GridMaltempo = nullptr;
    StringGrid* GridFestivita = nullptr;
    ScheduleDateEdit* DateInizioLavori = nullptr;
    QTabWidget* Pagine = nullptr;
    QCheckBox* CheckFestivitaAttiva = nullptr;
    QCheckBox* CheckLegamiAttiva = nullptr;
    RadioGroup* RadioAssocia = nullptr;
    RadioGroup* RadioEtichette = nullptr;
    QSpinBox* SpinLunghezza = nullptr;
    QLineEdit* EditTitolo = nullptr;
    RadioGroup* RadioRiportare = nullptr;
    QPlainTextEdit* MemoNote = nullptr;
    RadioGroup* RadioTraslaFasi = nullptr;
    QSpinBox* SpinGiorni = nullptr;
    RadioGroup* RadioTipoGiorni = nullptr;
    QCheckBox* CheckTraslaCalcola = nullptr;
    QCheckBox* CheckTraslaSuccessione = nullptr;
    RadioGroup* RadioRicalcola = nullptr;
    QCheckBox* CheckRicalcolaSuccessione = nullptr;
    QPushButton* BtnRicalcola = nullptr;
    // The labels of the totals, by what they show.
    QLabel* LabelInizioPrima = nullptr;
    QLabel* LabelFineUltima = nullptr;
    QLabel* LabelGiornateLavorative = nullptr;
    QLabel* LabelGiorniContinuativi = nullptr;
    QLabel* LabelImportoLavori = nullptr;
    QLabel* LabelManodoperaImporto = nullptr;
    QLabel* LabelManodoperaPercentuale = nullptr;
    QLabel* LabelCostoMedio = nullptr;
    QLabel* LabelOre = nullptr;
    QLabel* LabelGiornate = nullptr;
    QLabel* LabelOreGiornaliere = nullptr;
    QLabel* LabelOperai = nullptr;
    QLabel* LabelGiorni = nullptr;
    QLabel* LabelSettimane = nullptr;
    QLabel* LabelMesi = nullptr;
    QLabel* LabelAnni = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildTables(QWidget* parent);
    void WriteControls();
    bool TableKey(StringGrid* grid, int key);
    // A typed cell of the link, bad-weather or holiday table counts once it is left, by any
    // means: the "+" rule, the link's descriptions.
    void TakeCell(StringGrid* grid, int col, int row);
    void TakeTypedCell();
    void MarkModified();
    // Runs a command over a table's rows; the schedule is marked modified when a cell changed.
    void ChangeTable(GridData& table, const std::function<void()>& change);
    ScheduleCalendar Calendar();

    ScheduleDocument doc_;
    TFormCronoPdati* phaseDialog_ = nullptr;
    bool closing_ = false;
    bool captionModified_ = false;
    bool writingControls_ = false; // the file's values going into the controls are no edit
    // The table cell typed into and not yet left.
    StringGrid* typedGrid_ = nullptr;
    QMetaObject::Connection focusWatch_; // the application's focus changes, for the typed cell
    int typedCol_ = 0;
    int typedRow_ = 0;
};

// The window kept for the run; FreeScheduleWindow ends it (tests).
TFormCronoP& ScheduleWindow();
void FreeScheduleWindow();
