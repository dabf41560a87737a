/*
 * Builds and runs the works-schedule window (TFormCronoP) and the dialog that edits one phase
 * (TFormCronoPdati). The window owns a ScheduleDocument. Its phase, link, bad-weather and holiday
 * tables are shown by StringGrids given those tables, while its other controls are copied into the
 * document by ReadControls and back by WriteControls. Most commands read the controls first, then
 * pass the document to the schedule routines (calendar, recalculation, shifts, import, Gantt and
 * period outputs) and mark it modified so that closing asks the save question. One window lives in
 * a static slot made on first use by ScheduleWindow and shown modally by ShowSchedule.
 */
#include "sitecosts/schedulewindow.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/shownfigures.h"
#include "core/texthelpers.h"
#include "core/windowpositions.h"
#include "documents/documentstate.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/winfs.h"
#include "pricelist/categories.h"
#include "reports/gridreport.h"
#include "sitecosts/scheduleoutputs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <utility>

// Set to true when the schedule file is written by the window's "OK" or by a yes to the save
// question; the "Salva" button alone leaves it as it was. ShowSchedule clears it before each
// showing and FreeScheduleWindow clears it with the window.
bool ScheduleSaveOnClose = false;

namespace {

// Format code used to parse and rewrite the dialog's day boxes (working, bad-weather and extra
// days) when they are left.
constexpr FormatCode WindowDayCode = 1;
// Opened by the "Help" button of both the window and the phase dialog.
const QString ScheduleHelpTopic = QStringLiteral("allegati/scheda_cronoprogramma.html");

// The schedule a chosen name stands for, its extension spelt as the program writes it: a dot typed
// in the name stays part of it.
QString ScheduleFileOf(const QString& chosen)
{
    // Whatever RemoveOwnExtension strips, the extension is then appended in this exact spelling,
    // so a name typed as "lavori" ends as "lavori.CrP", the same as the one the file dialogs
    // suggest.
    const QString extension = QStringLiteral("CrP");
    return RemoveOwnExtension(chosen, extension) + QLatin1Char('.') + extension;
}

QDate ToQDate(PackedDate packed)
{
    // A packed value that does not unpack to a real day gives an invalid QDate; Load converts only
    // values above zero and falls back to today otherwise.
    int d = 0, m = 0, y = 0;
    UnpackDate(packed, d, m, y);
    return QDate(y, m, d);
}

PackedDate FromQDate(const QDate& date)
{
    // An invalid date is stored as 0, the value Load reads as "no date" and shows as today.
    return date.isValid() ? PackDate(date.day(), date.month(), date.year()) : 0;
}

QDate TodayDate()
{
    // Today's date as GetToday gives it, used wherever a phase or the works start has no valid
    // date of its own.
    int d = 0, m = 0, y = 0;
    GetToday(d, m, y);
    return QDate(y, m, d);
}

ScheduleDateEdit* NewDateEdit(const QString& name, QWidget* parent)
{
    auto* edit = new ScheduleDateEdit(parent);
    // The object name is what findChild, the window-position store and the menu names built from
    // button names go by, so these helpers always set it.
    edit->setObjectName(name);
    return edit;
}

QLineEdit* NewEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QPushButton* NewButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // In a QDialog every push button is otherwise an auto-default, so Enter pressed in a box would
    // click the first button instead of ending the edit that triggers the recalculation.
    button->setAutoDefault(false);
    return button;
}

// A tab page that scrolls when the tabs are given less height than it asks.
QWidget* Scrolled(QWidget* page)
{
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    // Resizable, so the page widens with the tab and scrolls only vertically when the tab is lower
    // than the page asks; no frame, so it looks like a plain tab page.
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

QLabel* NewValueLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Right-aligned, so the figures and dates of the totals pages line up by their last digit.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// ---- the phase dialog ----

TFormCronoPdati::TFormCronoPdati(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCronoPdati"));
    setWindowTitle(QStringLiteral("Dati cronoprogramma"));
    auto* form = new QFormLayout;
    // Editable, so a description not in the category list loaded by SetPhaseNames can still be
    // typed.
    ComboDescrizione = new QComboBox(this);
    ComboDescrizione->setObjectName(QStringLiteral("ComboDescrizione"));
    ComboDescrizione->setEditable(true);
    EditImporto = NewEdit(QStringLiteral("EditImporto"), this);
    EditFase = NewEdit(QStringLiteral("EditFase"), this);
    DateInizio = NewDateEdit(QStringLiteral("DateInizio"), this);
    DateFine = NewDateEdit(QStringLiteral("DateFine"), this);
    LabelInizio = new QLabel(QStringLiteral("Data inizio"), this);
    LabelFine = new QLabel(QStringLiteral("Data fine"), this);
    EditGiorniTotali = NewEdit(QStringLiteral("EditGiorniTotali"), this);
    // Read-only: its value comes only from Calculate or DateLeft (PhaseCountsToEnd), never from
    // typing.
    EditGiorniTotali->setReadOnly(true);
    form->addRow(QStringLiteral("Descrizione"), ComboDescrizione);
    form->addRow(QStringLiteral("Importo lavori"), EditImporto);
    form->addRow(QStringLiteral("Fase"), EditFase);
    form->addRow(LabelInizio, DateInizio);
    form->addRow(LabelFine, DateFine);
    form->addRow(QStringLiteral("Giorni totali consecutivi"), EditGiorniTotali);

    auto* labourBox = new QGroupBox(QStringLiteral(" Manodopera "), this);
    auto* labour = new QFormLayout(labourBox);
    // The labour boxes belong to the group box, so the group lays them out as one form under its
    // caption.
    EditPercentuale = NewEdit(QStringLiteral("EditPercentuale"), labourBox);
    EditImportoManodopera = NewEdit(QStringLiteral("EditImportoManodopera"), labourBox);
    EditCostoOrario = NewEdit(QStringLiteral("EditCostoOrario"), labourBox);
    EditOre = NewEdit(QStringLiteral("EditOre"), labourBox);
    EditOperai = NewEdit(QStringLiteral("EditOperai"), labourBox);
    EditOreGiornaliere = NewEdit(QStringLiteral("EditOreGiornaliere"), labourBox);
    EditGiorniLavorativi = NewEdit(QStringLiteral("EditGiorniLavorativi"), labourBox);
    labour->addRow(QStringLiteral("% incidenza"), EditPercentuale);
    labour->addRow(QStringLiteral("Importo"), EditImportoManodopera);
    labour->addRow(QStringLiteral("Costo orario"), EditCostoOrario);
    labour->addRow(QStringLiteral("Ore"), EditOre);
    labour->addRow(QStringLiteral("N. Operai"), EditOperai);
    labour->addRow(QStringLiteral("Ore lav.gior."), EditOreGiornaliere);
    labour->addRow(QStringLiteral("Giorn. lavor."), EditGiorniLavorativi);
    CheckMaltempo = new QCheckBox(QStringLiteral("gg maltempo"), labourBox);
    CheckMaltempo->setObjectName(QStringLiteral("CheckMaltempo"));
    EditMaltempo = NewEdit(QStringLiteral("EditMaltempo"), labourBox);
    labour->addRow(CheckMaltempo, EditMaltempo);
    CheckAggiuntivi = new QCheckBox(QStringLiteral("gg aggiuntivi"), labourBox);
    CheckAggiuntivi->setObjectName(QStringLiteral("CheckAggiuntivi"));
    EditAggiuntivi = NewEdit(QStringLiteral("EditAggiuntivi"), labourBox);
    labour->addRow(CheckAggiuntivi, EditAggiuntivi);
    EditMotivo = NewEdit(QStringLiteral("EditMotivo"), labourBox);
    labour->addRow(QStringLiteral("motivo"), EditMotivo);

    CheckAutomatico = new QCheckBox(QStringLiteral("Calcolo dati automatico "), this);
    CheckAutomatico->setObjectName(QStringLiteral("CheckAutomatico"));
    BtnCalcola = NewButton(QStringLiteral("BtnCalcola"), QStringLiteral("Calcola"), QString(), this);
    // Its room is kept while it is hidden: shown once "Calcolo dati automatico " is unticked, it
    // would widen the dialog and push "OK" out from under the pointer.
    QSizePolicy keepRoom = BtnCalcola->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    BtnCalcola->setSizePolicy(keepRoom);
    BtnOK = NewButton(QStringLiteral("BtnOK"), QStringLiteral("OK"), QString(), this);
    BtnAnnulla = NewButton(QStringLiteral("BtnAnnulla"), QStringLiteral("Annulla"), QString(), this);
    auto* help = NewButton(QStringLiteral("BtnHelp"), QStringLiteral("Help"), QString(), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckAutomatico);
    buttons->addWidget(BtnCalcola);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAnnulla);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(labourBox);
    layout->addLayout(buttons);

    // Each figure box, when left, is parsed with its format code; if parsing succeeds the text is
    // rewritten in that format, otherwise it is left as typed. Either way a non-forced Calculate
    // follows. The code is asked for at the moment the box is left, so the hourly-cost box uses
    // the CostCode that PhaseEdit set for the open schedule, not the one in force when the dialog
    // was built.
    const auto reformatBy = [this](QLineEdit* edit, const std::function<FormatCode()>& codeOf) {
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, codeOf] {
            // editingFinished also fires when the focus goes away because the dialog is hiding
            // after "OK" or "Annulla"; a hidden dialog must not recompute or show messages.
            if (!isVisible())
                return;
            BoxLeft([&] {
                const FormatCode code = codeOf();
                double x = 0;
                // Only text that parses is reformatted, e.g. a typed "12,5" read as a number is
                // shown in the code's format, while text that cannot be read stays untouched for
                // the user to correct.
                if (ParseNumber(edit->text(), x, code))
                    edit->setText(FormatNumber(code, true, x));
                Calculate(false);
            });
        });
    };
    const auto reformat = [&reformatBy](QLineEdit* edit, FormatCode code) {
        reformatBy(edit, [code] { return code; });
    };
    reformat(EditImporto, ScheduleCode);
    reformat(EditImportoManodopera, ScheduleCode);
    reformat(EditPercentuale, PercentCode);
    reformat(EditOperai, PercentCode);
    reformatBy(EditCostoOrario, [this] { return CostCode; });
    reformat(EditOre, HoursCode);
    reformat(EditOreGiornaliere, HoursCode);
    reformat(EditGiorniLavorativi, WindowDayCode);
    reformat(EditMaltempo, WindowDayCode);
    reformat(EditAggiuntivi, WindowDayCode);
    // Calculate adds the weekday to the caption; once the date changes that weekday belongs to the
    // old date, so the plain caption comes back until the next computation.
    connect(DateInizio, &ScheduleDateEdit::dateChanged, this,
            [this] { LabelInizio->setText(QStringLiteral("Data inizio")); });
    // Routed through BoxLeft like the figure boxes, so a message shown while leaving cannot start
    // this handling again.
    connect(DateInizio, &ScheduleDateEdit::editingFinished, this, [this] { BoxLeft([this] { DateLeft(); }); });
    connect(DateFine, &ScheduleDateEdit::dateChanged, this,
            [this] { LabelFine->setText(QStringLiteral("Data fine")); });
    connect(DateFine, &ScheduleDateEdit::editingFinished, this, [this] { BoxLeft([this] { DateLeft(); }); });
    connect(CheckAutomatico, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    connect(CheckMaltempo, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    connect(CheckAggiuntivi, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    connect(BtnCalcola, &QPushButton::clicked, this, [this] { Calculate(true); });
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        // The date check only warns: the dialog is accepted whatever it reports.
        const QString message = CheckPhaseDates(Fields(), calendar_);
        if (!message.isEmpty())
            ReportError(message);
        accept();
    });
    connect(BtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(ScheduleHelpTopic); });
}

void TFormCronoPdati::SetPhaseNames(const QStringList& names)
{
    // clear() drops the edit text of an editable combo, so the description being shown is kept and
    // put back after the new list is in.
    const QString text = ComboDescrizione->currentText();
    ComboDescrizione->clear();
    ComboDescrizione->addItems(names);
    ComboDescrizione->setEditText(text);
}

void TFormCronoPdati::Load(const PhaseFields& f, const PhaseOptions& options, const ScheduleCalendar& calendar)
{
    // Kept for the life of the dialog's showing: Calculate, DateLeft and the "OK" check all count
    // days against it.
    calendar_ = calendar;
    ComboDescrizione->setEditText(f.Description);
    // Shown rewritten by their codes; left alone, they go back as the row held them (Fields).
    ShowFigureText(*EditImporto, f.Amount, f.StoredAmount);
    EditFase->setText(f.Phase);
    // A phase without dates opens on today, so the date boxes never show an invalid date.
    DateInizio->setDate(f.Start > 0 ? ToQDate(f.Start) : TodayDate());
    DateFine->setDate(f.End > 0 ? ToQDate(f.End) : TodayDate());
    EditGiorniTotali->setText(f.TotalDays);
    ShowFigureText(*EditPercentuale, f.LabourPercent, f.StoredLabourPercent);
    ShowFigureText(*EditImportoManodopera, f.LabourAmount, f.StoredLabourAmount);
    EditCostoOrario->setText(f.HourlyCost);
    EditOre->setText(f.Hours);
    EditOperai->setText(f.Workers);
    EditOreGiornaliere->setText(f.DailyHours);
    EditGiorniLavorativi->setText(f.WorkingDays);
    EditMaltempo->setText(f.WeatherDays);
    EditAggiuntivi->setText(f.ExtraDays);
    EditMotivo->setText(f.ExtraReason);
    CheckAutomatico->setChecked(options.Automatic);
    CheckMaltempo->setChecked(options.WeatherDays);
    // Extra days are ticked by the phase's own content, whereas the bad-weather switch comes from
    // the schedule's options.
    CheckAggiuntivi->setChecked(!IsBlank(f.ExtraDays));
    LabelInizio->setText(QStringLiteral("Data inizio"));
    LabelFine->setText(QStringLiteral("Data fine"));
    // setChecked with an unchanged value emits no toggled, so the visibility is set here
    // explicitly rather than left to those signals.
    UpdateVisibility();
    EditFase->setFocus();
}

PhaseFields TFormCronoPdati::Fields() const
{
    PhaseFields f;
    f.Description = ComboDescrizione->currentText();
    f.Amount = TakeFigureText(*EditImporto);
    f.Phase = EditFase->text();
    f.LabourPercent = TakeFigureText(*EditPercentuale);
    f.LabourAmount = TakeFigureText(*EditImportoManodopera);
    f.HourlyCost = EditCostoOrario->text();
    f.Hours = EditOre->text();
    f.Workers = EditOperai->text();
    f.DailyHours = EditOreGiornaliere->text();
    f.WorkingDays = EditGiorniLavorativi->text();
    f.TotalDays = EditGiorniTotali->text();
    // Taken from their boxes even when the boxes are hidden, so unticking a switch hides a value
    // without clearing it.
    f.ExtraDays = EditAggiuntivi->text();
    f.ExtraReason = EditMotivo->text();
    f.WeatherDays = EditMaltempo->text();
    // FromQDate turns an invalid date into 0, the "no date" value of the row.
    f.Start = FromQDate(DateInizio->date());
    f.End = FromQDate(DateFine->date());
    return f;
}

PhaseOptions TFormCronoPdati::Options() const
{
    PhaseOptions options;
    options.Automatic = CheckAutomatico->isChecked();
    options.WeatherDays = CheckMaltempo->isChecked();
    return options;
}

void TFormCronoPdati::Colour(QLineEdit* edit, bool hint)
{
    QPalette palette = edit->palette();
    // Boxes the calculation flagged take the tooltip background, the others the window colour;
    // each call sets one of the two, so a flag cleared by a later calculation removes the
    // highlight.
    palette.setColor(QPalette::Base, hint ? palette.color(QPalette::ToolTipBase) : palette.color(QPalette::Window));
    edit->setPalette(palette);
}

void TFormCronoPdati::Calculate(bool forced)
{
    // The computation works on a copy of the dialog's fields: PhaseCalculate fills the derived
    // ones in `f`, and only when it reports Done are they written back. When it is not done,
    // nothing changes: no boxes, colours, captions or messages.
    PhaseFields f = Fields();
    const PhaseCalculation calc = PhaseCalculate(f, calendar_, Options(), forced, CostCode);
    if (!calc.Done)
        return;
    EditImportoManodopera->setText(f.LabourAmount);
    EditOre->setText(f.Hours);
    EditGiorniLavorativi->setText(f.WorkingDays);
    EditGiorniTotali->setText(f.TotalDays);
    EditMaltempo->setText(f.WeatherDays);
    // The end is written before the captions: its dateChanged handler puts back the plain "Data
    // fine", which would wipe the weekday set just below if the order were swapped.
    DateFine->setDate(ToQDate(f.End));
    int d = 0, m = 0, y = 0;
    UnpackDate(f.Start, d, m, y);
    // The weekday name from WeekdayName is added in parentheses, so the user sees at once whether
    // a phase starts or ends on a weekend.
    LabelInizio->setText(QStringLiteral("Data inizio (") + WeekdayName(d, m, y) + QLatin1Char(')'));
    UnpackDate(f.End, d, m, y);
    LabelFine->setText(QStringLiteral("Data fine (") + WeekdayName(d, m, y) + QLatin1Char(')'));
    // Colours follow the flags of this computation: an amount, percentage, hourly cost, labour
    // amount or hours found zero, and working days that were not typed.
    Colour(EditImporto, calc.AmountZero);
    Colour(EditPercentuale, calc.PercentZero);
    Colour(EditCostoOrario, calc.HourlyCostZero);
    Colour(EditImportoManodopera, calc.LabourAmountZero);
    Colour(EditOre, calc.HoursZero);
    Colour(EditGiorniLavorativi, !calc.WorkingDaysTyped);
    // Checked on the computed fields, so an end moved by the computation is checked too.
    const QString message = CheckPhaseDates(f, calendar_);
    if (!message.isEmpty())
        ReportError(message);
    // Shows the numeric-data notice when PhaseCalculate reported a value it could not read.
    ShowNumericDataError(calc.NumericFailure, QString());
}

void TFormCronoPdati::BoxLeft(const std::function<void()>& handle)
{
    // A message shown while a box is left takes the focus from the box the user went to, and Qt
    // tells that as the other box left too: its handling would show the message again, over the
    // first, and take the keys meant for that box.
    if (leaving_)
        return;
    // leaving_ stays true only while `handle` runs and is restored when this scope ends, so any
    // later box left is handled again.
    const QScopedValueRollback<bool> leaving(leaving_, true);
    handle();
}

void TFormCronoPdati::DateLeft()
{
    // With the automatic computation the whole phase is recomputed from the dates and figures;
    // otherwise only the day counts follow the two dates.
    if (CheckAutomatico->isChecked()) {
        Calculate(false);
        return;
    }
    // The end is the user's: the days shown are those between the two dates.
    PhaseFields f = Fields();
    // Fills TotalDays and WorkingDays in the copy from its start and end against the calendar.
    PhaseCountsToEnd(f, calendar_);
    EditGiorniTotali->setText(f.TotalDays);
    EditGiorniLavorativi->setText(f.WorkingDays);
    const QString message = CheckPhaseDates(f, calendar_);
    if (!message.isEmpty())
        ReportError(message);
}

void TFormCronoPdati::UpdateVisibility()
{
    // Hidden while automatic: then every box left already recomputes, so a button would have
    // nothing more to do.
    BtnCalcola->setVisible(!CheckAutomatico->isChecked());
    // Computed while the computation is automatic; without it the end is the user's to set.
    DateFine->setReadOnly(CheckAutomatico->isChecked());
    EditMaltempo->setVisible(CheckMaltempo->isChecked());
    // The reason box belongs to the extra days and is shown and hidden with them.
    EditAggiuntivi->setVisible(CheckAggiuntivi->isChecked());
    EditMotivo->setVisible(CheckAggiuntivi->isChecked());
}

// ---- the schedule window ----

TFormCronoP::TFormCronoP(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCronoP"));
    // One dialog is made with the window and reused for every phase, which keeps its switches and
    // names list between edits.
    phaseDialog_ = new TFormCronoPdati(this);
    auto* layout = new QVBoxLayout(this);

    // Three rows of buttons (files and closing, rows of the table, outputs) keep the window
    // within a small screen.
    QHBoxLayout* rows[3] = {new QHBoxLayout, new QHBoxLayout, new QHBoxLayout};
    // `bar` is captured by reference: reassigning it sends the following buttons to another row,
    // so the order of the assignments below decides where each button appears.
    QHBoxLayout* bar = rows[0];
    const auto command = [this, &bar](const QString& name, const QString& caption, const QString& hint, auto slot) {
        QPushButton* button = NewButton(name, caption, hint, this);
        bar->addWidget(button);
        connect(button, &QPushButton::clicked, this, slot);
        return button;
    };
    QPushButton* apri =
        command(QStringLiteral("BtnApri"), QStringLiteral("Apri"), QStringLiteral("Apri "), [this] { CmdApri(); });
    QPushButton* salva = command(QStringLiteral("BtnSalva"), QStringLiteral("Salva"), QStringLiteral("Salva e continua"),
                                 [this] { Save(); });
    QPushButton* salvaConNome = command(QStringLiteral("BtnSalvaConNome"), QStringLiteral("Salva con nome"), QString(),
                                        [this] { CmdSalvaConNome(); });
    QPushButton* stampa =
        command(QStringLiteral("BtnStampa"), QStringLiteral("Stampa"), QString(), [this] { CmdStampa(); });
    bar = rows[1];
    QPushButton* datiLavoro = command(QStringLiteral("BtnDatiLavoro"), QStringLiteral("Dati lavoro"),
                                      QStringLiteral("Dati Lavoro"), [this] { PhaseEdit(GridFasi->Row(), 0); });
    QPushButton* copia = command(QStringLiteral("BtnCopia"), QStringLiteral("Copia in appunti"), QString(),
                                 [this] { CmdCopia(true); });
    QPushButton* aggiungi = command(QStringLiteral("BtnAggiungi"), QStringLiteral("Aggiungi in appunti"), QString(),
                                    [this] { CmdCopia(false); });
    QPushButton* incolla = command(QStringLiteral("BtnIncolla"), QStringLiteral("Incolla da appunti"), QString(),
                                   [this] { CmdIncolla(); });
    QPushButton* cancellaRiga = command(QStringLiteral("BtnCancellaRiga"), QStringLiteral("Cancella riga"),
                                        QStringLiteral("Cancella Riga"), [this] { CmdCancellaRiga(); });
    QPushButton* azzeraTabella = command(QStringLiteral("BtnAzzeraTabella"), QStringLiteral("Azzera tabella dati"),
                                         QString(), [this] { CmdAzzeraTabella(); });
    bar = rows[2];
    QPushButton* gantt = command(QStringLiteral("BtnGantt"), QStringLiteral("Gantt"),
                                 QStringLiteral("Visualizza diagramma di Gantt"), [this] { CmdGantt(); });
    const QStringList periods = {QStringLiteral("settimanali"), QStringLiteral("mensili"), QStringLiteral("trimestrali"),
                                 QStringLiteral("semestrali"), QStringLiteral("annuali")};
    QList<QPushButton*> periodButtons;
    // Kinds 1 to 5 index `periods` from 0; e.g. kind 2 gets the caption PeriodWord(2) and the
    // tooltip "Cronopr. con intervalli mensili".
    for (int kind = 1; kind <= 5; ++kind)
        periodButtons << command(QStringLiteral("BtnPeriodo%1").arg(kind), PeriodWord(kind),
                                 QStringLiteral("Cronopr. con intervalli ") + periods[kind - 1],
                                 [this, kind] { CmdPeriodo(kind); });
    QPushButton* daComputo = command(QStringLiteral("BtnDaComputo"), QStringLiteral("da Computo Metrico"), QString(),
                                     [this] { CmdImporta(true); });
    QPushButton* daLibretto = command(QStringLiteral("BtnDaLibretto"), QStringLiteral("da Libretto delle Misure"),
                                      QString(), [this] { CmdImporta(false); });
    // Back to the first row: its date, "OK", "Esci" and "Chiudi" come after the file commands
    // already placed there.
    bar = rows[0];
    // The works start sits in the first row, beside the file commands: a row of its own would
    // take the height the tabs need.
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Inizio lavori"), this));
    DateInizioLavori = NewDateEdit(QStringLiteral("DateInizioLavori"), this);
    bar->addWidget(DateInizioLavori);
    bar->addStretch();
    // The window's "OK" has no menu item; it saves and closes through CmdOK.
    command(QStringLiteral("BtnOKFinestra"), QStringLiteral("OK"), QString(), [this] { CmdOK(); });
    // "Esci" and "Chiudi" both close through closeEvent, so either one asks the save question;
    // only "Esci" is in the menu.
    QPushButton* esci = command(QStringLiteral("BtnEsci"), QStringLiteral("Esci"), QString(), [this] { close(); });
    command(QStringLiteral("BtnChiudi"), QStringLiteral("Chiudi"), QString(), [this] { close(); });
    QPushButton* help = command(QStringLiteral("BtnHelpFinestra"), QStringLiteral("Help"), QString(),
                                [] { ShowHelpTopic(ScheduleHelpTopic); });

    // Each menu item presses its button, so the two can never run different routines.
    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    const auto item = [this](QMenu* menu, QPushButton* button) {
        QAction* action = menu->addAction(button->text());
        // The action is named after its button without its first three characters, e.g. "BtnApri"
        // gives "MenuApri" and "BtnPeriodo3" gives "MenuPeriodo3".
        action->setObjectName(QStringLiteral("Menu") + button->objectName().mid(3));
        action->setToolTip(button->toolTip());
        // Triggering clicks the button, so a disabled button makes its menu item do nothing as
        // well.
        connect(action, &QAction::triggered, button, &QPushButton::click);
    };
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    for (QPushButton* b : {apri, salva, salvaConNome})
        item(file, b);
    file->addSeparator();
    item(file, stampa);
    file->addSeparator();
    item(file, esci);
    QMenu* edit = menuBar->addMenu(QStringLiteral("&Modifica"));
    item(edit, datiLavoro);
    edit->addSeparator();
    for (QPushButton* b : {copia, aggiungi, incolla})
        item(edit, b);
    edit->addSeparator();
    for (QPushButton* b : {cancellaRiga, azzeraTabella})
        item(edit, b);
    QMenu* charts = menuBar->addMenu(QStringLiteral("&Grafici"));
    item(charts, gantt);
    charts->addSeparator();
    for (QPushButton* b : periodButtons)
        item(charts, b);
    QMenu* import = menuBar->addMenu(QStringLiteral("&Importa"));
    for (QPushButton* b : {daComputo, daLibretto})
        item(import, b);
    QMenu* helpMenu = menuBar->addMenu(QStringLiteral("&?"));
    item(helpMenu, help);
    layout->setMenuBar(menuBar);
    // Rows 1 and 2 end with a stretch to keep their buttons on the left; row 0 already has one
    // before "OK".
    for (QHBoxLayout* row : rows) {
        if (row != rows[0])
            row->addStretch();
        layout->addLayout(row);
    }

    // Leaving the works start reads the controls into the document and rebuilds the calendar from
    // it, then shows the date with its weekday as the box's tooltip.
    connect(DateInizioLavori, &ScheduleDateEdit::editingFinished, this, [this] {
        ReadControls();
        bool failed = false;
        ScheduleCalendarRefresh(doc_, failed);
        DateInizioLavori->setToolTip(FormatDateWithWeekday(doc_.StartDay, doc_.StartMonth, doc_.StartYear));
    });

    // The grid is given the document's phase table itself, and the commands below change that
    // table.
    GridFasi = new StringGrid(&doc_.Phases, this);
    GridFasi->setObjectName(QStringLiteral("GridFasi"));
    // Not editable: phases change only through the phase dialog and the table commands, which keep
    // the derived columns consistent.
    GridFasi->SetEditable(false);
    GridFasi->SetRowSelect(true);
    GridFasi->SetRangeSelect(true);
    GridFasi->SetDrawHook([](CellDraw& cell) {
        // Heading cells and the focused cell keep the grid's own look.
        if (cell.fixed || cell.focused)
            return;
        static const QColor navy(0, 0, 128), red(255, 0, 0), darkRed(128, 0, 0), green(0, 128, 0);
        switch (cell.col) {
        case PhaseColNumber:
        case PhaseColDescription:
            cell.textColour = navy;
            break;
        case PhaseColAmount:
        case PhaseColTotalDays:
        case PhaseColLabourAmount:
            cell.textColour = red;
            break;
        case PhaseColStart:
        case PhaseColEnd:
            cell.textColour = darkRed;
            break;
        case PhaseColWorkingDays:
            cell.textColour = green;
            break;
        default:
            cell.textColour = Qt::black;
        }
        // Selected cells keep the selection background; the others alternate: odd rows use the
        // first value and even rows use InterfaceColours.HighlightRowColour1.
        if (!cell.selected) {
            qint32 background = cell.row % 2 == 1 ? 0xFFFFFF : InterfaceColours.HighlightRowColour1;
            // The start and end columns take a shade of their row's background made by
            // AdjustColourBrightness, so the dates stand out as a band.
            if (cell.col == PhaseColStart || cell.col == PhaseColEnd)
                background = AdjustColourBrightness(background, -12);
            // Colour values here are BGR integers, converted by ColourFromBgr.
            cell.background = ColourFromBgr(background);
        }
        // The range test relies on the PhaseCol constants from TotalDays to ExtraDays being
        // consecutive: a column given a number between them would be right-aligned as well.
        if (cell.col == PhaseColAmount || (cell.col >= PhaseColTotalDays && cell.col <= PhaseColExtraDays) ||
            cell.col == PhaseColWeatherDays)
            cell.alignment = Qt::AlignRight;
    });
    connect(GridFasi, &StringGrid::cellDoublePressed, this, [this](int, int row) {
        // Double clicks on heading rows open nothing; the column does not matter.
        if (row >= FirstPhaseRow)
            PhaseEdit(row, 0);
    });
    // The phases are what the window is for: the table keeps room for ten of them under its
    // headings, and the tabs below take what is left (their pages scroll when it is little), at
    // least five rows of a table.
    GridFasi->setMinimumHeight(GridFasi->RowHeights(0) + GridFasi->RowHeights(1) + 10 * GridFasi->DefaultRowHeight() +
                               2 * GridFasi->frameWidth() + GridFasi->horizontalScrollBar()->sizeHint().height() + 4);
    // Called here for the empty table and again by ShowSchedule after the headings are widened.
    WidenDateColumns();
    // Stretch 3 against the tabs' 1: of any height above the minimums, the phase table gets three
    // parts and the tabs one.
    layout->addWidget(GridFasi, 3);

    Pagine = new QTabWidget(this);
    Pagine->setObjectName(QStringLiteral("Pagine"));
    // Ignored vertically, so the tabs take only what the stretch gives them rather than the height
    // their largest page asks for.
    Pagine->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    layout->addWidget(Pagine, 1);
    BuildTables(Pagine);
    Pagine->setMinimumHeight(Pagine->tabBar()->sizeHint().height() +
                             2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + GridLegami->RowHeights(0) +
                             5 * GridLegami->DefaultRowHeight() + 2 * GridLegami->frameWidth());
    // "Ricalcola" is enabled only while the automatic computation is on, so it follows the
    // dialog's switch.
    connect(phaseDialog_->CheckAutomatico, &QCheckBox::toggled, this, [this] { RefreshButtons(); });
    // The settings and notes live in the file like the tables: typing them must not let the
    // window close without the save question.
    const auto edited = [this] {
        // WriteControls sets writingControls_ while it fills the controls, so loading a schedule
        // does not mark it modified.
        if (!writingControls_)
            MarkModified();
    };
    connect(MemoNote, &QPlainTextEdit::textChanged, this, edited);
    connect(EditTitolo, &QLineEdit::textChanged, this, edited);
    connect(DateInizioLavori, &ScheduleDateEdit::dateChanged, this, edited);
    // A date being typed is an edit already: the window may close before the box is left.
    connect(DateInizioLavori, &QLineEdit::textEdited, this, edited);
    // The association radio is also blocked entirely while WriteControls runs, so loading does not
    // reload the category lists through its own handler.
    connect(RadioAssocia, &RadioGroup::itemIndexChanged, this, edited);
    connect(RadioEtichette, &RadioGroup::itemIndexChanged, this, edited);
    connect(SpinLunghezza, &QSpinBox::valueChanged, this, edited);
    connect(CheckFestivitaAttiva, &QCheckBox::toggled, this, edited);
    connect(CheckLegamiAttiva, &QCheckBox::toggled, this, edited);
    // A table cell typed into is left too when the focus goes to another control.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (typedGrid_ && old && (old == typedGrid_ || typedGrid_->isAncestorOf(old)) &&
            !(now && (now == typedGrid_ || typedGrid_->isAncestorOf(now))))
            TakeTypedCell();
    });
    // Applies the program's interface colours to the window and its children once they all exist.
    InstallInterfaceColours(this);
}

TFormCronoP::~TFormCronoP()
{
    // The focus moves while the base class deletes the controls, when this window's own members
    // are gone.
    disconnect(focusWatch_);
}

void TFormCronoP::WidenDateColumns()
{
    // Wide enough for any weekday's date, including those typed or computed after opening.
    const QFontMetrics metrics(GridFasi->font());
    // Measures seven consecutive days, which include every weekday name once, so the widest
    // possible date text decides the width.
    int widest = 0;
    for (int day = 21; day <= 27; ++day)
        widest = std::max(widest, metrics.horizontalAdvance(FormatDateWithWeekday(day, 8, 2028)));
    for (int col : {int(PhaseColStart), int(PhaseColEnd)})
        GridFasi->SetColWidths(col, std::max(GridFasi->ColWidths(col), widest + 9));
}

void TFormCronoP::showEvent(QShowEvent* event)
{
    // Taken on every showing: the colours may have been changed since the window was made.
    for (StringGrid* grid : {GridFasi, GridLegami, GridMaltempo, GridFestivita})
        grid->SetFixedColour(GridFixedCellColour());
    QDialog::showEvent(event);
}

void TFormCronoP::BuildTables(QWidget* parent)
{
    // Totals.
    auto* totals = new QWidget(parent);
    auto* tl = new QFormLayout(totals);
    const auto value = [](QFormLayout* l, const QString& caption, const QString& name, QWidget* owner) {
        QLabel* label = NewValueLabel(name, owner);
        l->addRow(caption, label);
        return label;
    };
    LabelInizioPrima = value(tl, QStringLiteral("Inizio prima fase"), QStringLiteral("LabelInizioPrima"), totals);
    LabelFineUltima = value(tl, QStringLiteral("Fine ultima fase"), QStringLiteral("LabelFineUltima"), totals);
    LabelGiornateLavorative =
        value(tl, QStringLiteral("Giornate lavorative"), QStringLiteral("LabelGiornateLavorative"), totals);
    LabelGiorniContinuativi =
        value(tl, QStringLiteral("Giorni continuativi"), QStringLiteral("LabelGiorniContinuativi"), totals);
    LabelImportoLavori = value(tl, QStringLiteral("Importo lavori"), QStringLiteral("LabelImportoLavori"), totals);
    Pagine->addTab(Scrolled(totals), QStringLiteral("Totali"));

    auto* detail = new QWidget(parent);
    auto* dl = new QFormLayout(detail);
    LabelManodoperaImporto =
        value(dl, QStringLiteral("Manodopera: Importo"), QStringLiteral("LabelManodoperaImporto"), detail);
    LabelManodoperaPercentuale =
        value(dl, QStringLiteral("Manodopera: %"), QStringLiteral("LabelManodoperaPercentuale"), detail);
    LabelCostoMedio = value(dl, QStringLiteral("Manodopera: Costo Medio"), QStringLiteral("LabelCostoMedio"), detail);
    LabelOre = value(dl, QStringLiteral("Lavoro: Ore"), QStringLiteral("LabelOre"), detail);
    LabelGiornate = value(dl, QStringLiteral("Lavoro: gg"), QStringLiteral("LabelGiornate"), detail);
    LabelOreGiornaliere =
        value(dl, QStringLiteral("Valori Medi: Ore lav. giorn."), QStringLiteral("LabelOreGiornaliere"), detail);
    LabelOperai = value(dl, QStringLiteral("Valori Medi: N. Operai"), QStringLiteral("LabelOperai"), detail);
    LabelGiorni = value(dl, QStringLiteral("Tempo impiegato in: Giorni"), QStringLiteral("LabelGiorni"), detail);
    LabelSettimane = value(dl, QStringLiteral("Settimane"), QStringLiteral("LabelSettimane"), detail);
    LabelMesi = value(dl, QStringLiteral("Mesi"), QStringLiteral("LabelMesi"), detail);
    LabelAnni = value(dl, QStringLiteral("anni"), QStringLiteral("LabelAnni"), detail);
    Pagine->addTab(Scrolled(detail), QStringLiteral("Dettaglio"));

    // Builds one editable table bound to a document table, whose Enter, Return and Tab keys go to
    // TableKey and whose typing is tracked so that the cell is taken when it is left.
    const auto table = [this](GridData& data, const QString& name, QWidget* owner) {
        auto* grid = new StringGrid(&data, owner);
        grid->setObjectName(name);
        grid->SetEditable(true);
        grid->SetKeyHook([this, grid](int key, Qt::KeyboardModifiers) { return TableKey(grid, key); });
        // A typed value is an edit at once, like the notes; the cell is taken when it is left,
        // whether by Enter or Tab, by a click elsewhere in the table or outside it.
        connect(grid, &StringGrid::cellEdited, this, [this, grid](int col, int row) {
            // A different cell starting to be typed into takes the pending one first, so at most
            // one typed cell is ever waiting.
            if (typedGrid_ && (typedGrid_ != grid || typedCol_ != col || typedRow_ != row))
                TakeTypedCell();
            typedGrid_ = grid;
            typedCol_ = col;
            typedRow_ = row;
            MarkModified();
        });
        // Moving the cursor within the same grid ends the typing there.
        connect(grid, &StringGrid::currentCellChanged, this, [this, grid] {
            if (typedGrid_ == grid)
                TakeTypedCell();
        });
        // Also an arrow that does not move, or a press on a control that takes no focus.
        grid->SetEditEndHook([this, grid](int, int) {
            if (typedGrid_ == grid)
                TakeTypedCell();
        });
        return grid;
    };
    const auto button = [this](QBoxLayout* l, const QString& name, const QString& caption, const QString& hint,
                               auto slot) {
        QPushButton* b = NewButton(name, caption, hint, this);
        l->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };

    // A table with its commands in a column beside it, so that its rows get the tab's height.
    const auto tablePage = [parent](QWidget*& page, QBoxLayout*& commands) {
        page = new QWidget(parent);
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        commands = new QVBoxLayout;
        return row;
    };

    // Links.
    QWidget* links = nullptr;
    QBoxLayout* lb = nullptr;
    QBoxLayout* ll = tablePage(links, lb);
    GridLegami = table(doc_.Links, QStringLiteral("GridLegami"), links);
    ll->addWidget(GridLegami, 1);
    CheckLegamiAttiva = new QCheckBox(QStringLiteral("Attiva "), links);
    CheckLegamiAttiva->setObjectName(QStringLiteral("CheckLegamiAttiva"));
    CheckLegamiAttiva->setToolTip(QStringLiteral("Se attiva viene utilizzata nel diagramma di Gantt"));
    lb->addWidget(CheckLegamiAttiva);
    button(lb, QStringLiteral("BtnLegaTutte"), QStringLiteral("Lega tutte"), QStringLiteral("Crea un legame fra tutte le fasi"),
           [this] { CmdLegaTutte(); });
    button(lb, QStringLiteral("BtnLegamiCancRiga"), QStringLiteral("Canc. riga"),
           QStringLiteral("Cancella i dati della riga attiva"), [this] {
               // Row 0 is the heading; ChangeTable marks the schedule modified only if removing
               // the row changed the table.
               if (GridLegami->Row() >= 1)
                   ChangeTable(doc_.Links, [this] { RemoveTableRow(doc_.Links, GridLegami->Row(), 0, 3); });
           });
    button(lb, QStringLiteral("BtnLegamiAzzera"), QStringLiteral("Azzera"),
           QStringLiteral("Azzera tutta la tabella dei legami tra fasi"), [this] {
               if (AskYesNo(QStringLiteral("Confermi azzeramento legami tra fasi")))
                   ChangeTable(doc_.Links, [this] { doc_.Links.ClearRange(0, 1, 3, doc_.Links.RowCount() - 1); });
           });
    lb->addStretch();
    ll->addLayout(lb);
    Pagine->addTab(links, QStringLiteral(" Legami tra fasi "));

    // Bad weather.
    GridMaltempo = table(doc_.Weather, QStringLiteral("GridMaltempo"), parent);
    Pagine->addTab(GridMaltempo, QStringLiteral(" Giorni di maltempo "));

    // Holidays.
    QWidget* holidays = nullptr;
    QBoxLayout* hb = nullptr;
    QBoxLayout* hl = tablePage(holidays, hb);
    GridFestivita = table(doc_.Holidays, QStringLiteral("GridFestivita"), holidays);
    hl->addWidget(GridFestivita, 1);
    CheckFestivitaAttiva = new QCheckBox(QStringLiteral("Attiva "), holidays);
    CheckFestivitaAttiva->setObjectName(QStringLiteral("CheckFestivitaAttiva"));
    CheckFestivitaAttiva->setToolTip(QStringLiteral("Se attiva viene utilizzata nel calcolo delle date"));
    hb->addWidget(CheckFestivitaAttiva);
    button(hb, QStringLiteral("BtnInizializza"), QStringLiteral("Inizializza"), QString(), [this] {
        if (!AskYesNo(QStringLiteral("Confermi inizializzazione tabella Festività")))
            return;
        // Asked separately: answering no still initialises the table, only without the closure
        // days.
        const bool withClosure = AskYesNo(QStringLiteral("Inserire le ferie"));
        ChangeTable(doc_.Holidays, [this, withClosure] { ScheduleDefaultHolidays(doc_, withClosure); });
    });
    button(hb, QStringLiteral("BtnFestivitaCancRiga"), QStringLiteral("Canc. riga"), QStringLiteral("Cancella la riga attiva"),
           [this] {
               if (GridFestivita->Row() >= 1)
                   ChangeTable(doc_.Holidays, [this] { RemoveTableRow(doc_.Holidays, GridFestivita->Row(), 1, 2); });
           });
    button(hb, QStringLiteral("BtnFestivitaAzzera"), QStringLiteral("Azzera"),
           QStringLiteral("Azzera la tabella delle festività"), [this] {
               if (!AskYesNo(QStringLiteral("Confermi azzeramento tabella Festività")))
                   return;
               ChangeTable(doc_.Holidays, [this] {
                   // Columns 0 to 2 are cleared and column 0 is renumbered from 1, e.g. row 3 gets
                   // "3", so an emptied table keeps its numbering.
                   doc_.Holidays.ClearRange(0, 1, 2, doc_.Holidays.RowCount() - 1);
                   for (int r = 1; r < doc_.Holidays.RowCount(); ++r)
                       doc_.Holidays.SetCells(0, r, QString::number(r));
               });
           });
    hb->addStretch();
    hl->addLayout(hb);
    Pagine->addTab(holidays, QStringLiteral(" Tabella festività e ferie "));

    // Shifts.
    auto* shifts = new QWidget(parent);
    auto* sl = new QVBoxLayout(shifts);
    RadioTraslaFasi = new RadioGroup(QStringLiteral(" Spostare l'inizio "), shifts);
    RadioTraslaFasi->setObjectName(QStringLiteral("RadioTraslaFasi"));
    RadioTraslaFasi->SetItems({QStringLiteral("del gruppo di fasi selezionate"), QStringLiteral("di tutte le fasi")});
    // Defaults: all phases, shifted by one consecutive day, with the working days recalculated.
    RadioTraslaFasi->SetItemIndex(1);
    sl->addWidget(RadioTraslaFasi);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral(" di "), shifts));
    SpinGiorni = new QSpinBox(shifts);
    SpinGiorni->setObjectName(QStringLiteral("SpinGiorni"));
    // Negative counts move the starts earlier.
    SpinGiorni->setRange(-9999, 9999);
    SpinGiorni->setValue(1);
    countRow->addWidget(SpinGiorni);
    countRow->addWidget(new QLabel(QStringLiteral("giorni"), shifts));
    sl->addLayout(countRow);
    RadioTipoGiorni = new RadioGroup(QStringLiteral(" Giorni "), shifts);
    RadioTipoGiorni->setObjectName(QStringLiteral("RadioTipoGiorni"));
    RadioTipoGiorni->SetItems({QStringLiteral("feriali-lavorativi"), QStringLiteral("consecutivi")});
    RadioTipoGiorni->SetItemIndex(1);
    sl->addWidget(RadioTipoGiorni);
    CheckTraslaCalcola = new QCheckBox(QStringLiteral("Calcola giorni lavorativi"), shifts);
    CheckTraslaCalcola->setObjectName(QStringLiteral("CheckTraslaCalcola"));
    CheckTraslaCalcola->setChecked(true);
    sl->addWidget(CheckTraslaCalcola);
    CheckTraslaSuccessione = new QCheckBox(QStringLiteral("Metti le fasi in successione"), shifts);
    CheckTraslaSuccessione->setObjectName(QStringLiteral("CheckTraslaSuccessione"));
    sl->addWidget(CheckTraslaSuccessione);
    auto* sb = new QHBoxLayout;
    button(sb, QStringLiteral("BtnTrasla"), QStringLiteral("Trasla"), QStringLiteral("Trasla le date iniziali"),
           [this] { CmdTrasla(); });
    sl->addLayout(sb);
    Pagine->addTab(Scrolled(shifts), QStringLiteral("Traslazioni"));

    // Recalculation.
    auto* recalc = new QWidget(parent);
    auto* rl = new QVBoxLayout(recalc);
    RadioRicalcola = new RadioGroup(QStringLiteral(" Ricalcola i giorni lavorativi relativi: "), recalc);
    RadioRicalcola->setObjectName(QStringLiteral("RadioRicalcola"));
    RadioRicalcola->SetItems({QStringLiteral("al gruppo di fasi selezionate"), QStringLiteral("a tutte le fasi")});
    RadioRicalcola->SetItemIndex(1);
    rl->addWidget(RadioRicalcola);
    CheckRicalcolaSuccessione = new QCheckBox(QStringLiteral("Metti le fasi in successione"), recalc);
    CheckRicalcolaSuccessione->setObjectName(QStringLiteral("CheckRicalcolaSuccessione"));
    rl->addWidget(CheckRicalcolaSuccessione);
    BtnRicalcola = NewButton(QStringLiteral("BtnRicalcola"), QStringLiteral("Ricalcola"),
                             QStringLiteral("Ricalcola tutti i dati"), recalc);
    connect(BtnRicalcola, &QPushButton::clicked, this, [this] { CmdRicalcola(); });
    rl->addWidget(BtnRicalcola);
    Pagine->addTab(Scrolled(recalc), QStringLiteral("Ricalcola"));

    // Chart and association settings.
    auto* chart = new QWidget(parent);
    auto* cl = new QVBoxLayout(chart);
    RadioAssocia = new RadioGroup(QStringLiteral(" Associa alle fasi "), chart);
    RadioAssocia->setObjectName(QStringLiteral("RadioAssocia"));
    // The chosen level is stored in the document at once and the description list is rebuilt from
    // the reloaded category lists of that level.
    RadioAssocia->SetItems({QStringLiteral("i Corpi d'opera"), QStringLiteral("le Categorie"), QStringLiteral("le Sub-categorie")});
    connect(RadioAssocia, &RadioGroup::itemIndexChanged, this, [this] {
        doc_.Association = RadioAssocia->ItemIndex();
        LoadPhaseNames(true);
    });
    cl->addWidget(RadioAssocia);
    RadioEtichette = new RadioGroup(QStringLiteral(" Utilizzare nel grafico: "), chart);
    RadioEtichette->setObjectName(QStringLiteral("RadioEtichette"));
    RadioEtichette->SetItems({QStringLiteral("le fasi"), QStringLiteral("le descrizioni intere"),
                              QStringLiteral("le descrizioni con lunghezza max")});
    cl->addWidget(RadioEtichette);
    SpinLunghezza = new QSpinBox(chart);
    SpinLunghezza->setObjectName(QStringLiteral("SpinLunghezza"));
    // Limited to what the chart labels can take, and never below one character.
    SpinLunghezza->setRange(1, MaxChartLabelLength);
    cl->addWidget(SpinLunghezza);
    RadioRiportare = new RadioGroup(QStringLiteral(" Riportare nel grafico solo: "), chart);
    RadioRiportare->setObjectName(QStringLiteral("RadioRiportare"));
    RadioRiportare->SetItems({QStringLiteral("le fasi selezionate"), QStringLiteral("tutte le fasi")});
    RadioRiportare->SetItemIndex(1);
    cl->addWidget(RadioRiportare);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("Titolo"), chart));
    EditTitolo = NewEdit(QStringLiteral("EditTitolo"), chart);
    titleRow->addWidget(EditTitolo);
    cl->addLayout(titleRow);
    Pagine->addTab(Scrolled(chart), QStringLiteral("Grafico"));

    MemoNote = new QPlainTextEdit(parent);
    MemoNote->setObjectName(QStringLiteral("MemoNote"));
    Pagine->addTab(MemoNote, QStringLiteral("Note"));
}

ScheduleCalendar TFormCronoP::Calendar()
{
    // Reads the controls first, so the calendar is built on the works start, holiday switch and
    // tables as they are on screen.
    ReadControls();
    bool failed = false;
    const ScheduleCalendar calendar = ScheduleCalendarRefresh(doc_, failed);
    ShowNumericDataError(failed, QString());
    return calendar;
}

void TFormCronoP::ReadControls()
{
    // A pending typed cell is taken first, so its value has gone through the cell rule before the
    // calendar, totals or file use the tables.
    TakeTypedCell();
    // A date still being typed is taken as leaving the box takes it, so what is saved is shown.
    DateInizioLavori->TakeTypedText();
    const QDate start = DateInizioLavori->date();
    doc_.StartDay = start.day();
    doc_.StartMonth = start.month();
    doc_.StartYear = start.year();
    // ItemIndex gives -1 when no item is chosen, which is stored as 0.
    doc_.Association = std::max(0, RadioAssocia->ItemIndex());
    doc_.ChartLabels = std::max(0, RadioEtichette->ItemIndex());
    doc_.LabelLength = SpinLunghezza->value();
    doc_.Title = EditTitolo->text();
    doc_.HolidaysActive = CheckFestivitaAttiva->isChecked();
    doc_.LinksActive = CheckLegamiAttiva->isChecked();
    doc_.Options = phaseDialog_->Options();
    doc_.Notes = MemoNote->toPlainText().split(QLatin1Char('\n'));
    // An empty memo splits into one empty line; it is stored as no lines at all, e.g. "" gives an
    // empty list, not [""].
    if (doc_.Notes == QStringList{QString()})
        doc_.Notes.clear();
}

void TFormCronoP::WriteControls()
{
    // writingControls_ is true until this function returns, so the change signals below do not
    // mark the schedule modified.
    const QScopedValueRollback writing(writingControls_, true);
    const QSignalBlocker block(RadioAssocia);
    // A stored date that is not a real day shows as today.
    DateInizioLavori->setDate(IsDateInRange(doc_.StartDay, doc_.StartMonth, doc_.StartYear)
                                  ? QDate(doc_.StartYear, doc_.StartMonth, doc_.StartDay)
                                  : TodayDate());
    RadioAssocia->SetItemIndex(doc_.Association);
    RadioEtichette->SetItemIndex(doc_.ChartLabels);
    SpinLunghezza->setValue(doc_.LabelLength);
    EditTitolo->setText(doc_.Title);
    CheckFestivitaAttiva->setChecked(doc_.HolidaysActive);
    CheckLegamiAttiva->setChecked(doc_.LinksActive);
    // The schedule's switches are shown in the phase dialog, whose Options() ReadControls takes
    // back.
    phaseDialog_->CheckAutomatico->setChecked(doc_.Options.Automatic);
    phaseDialog_->CheckMaltempo->setChecked(doc_.Options.WeatherDays);
    MemoNote->setPlainText(doc_.Notes.join(QLatin1Char('\n')));
}

void TFormCronoP::LoadScheduleWindow()
{
    typedGrid_ = nullptr; // a cell typed into the schedule that was there
    bool failed = false;
    // A file that cannot be read gives a new schedule with default values under the same name;
    // `failed` reports values that could not be read as numbers.
    if (!ScheduleLoadFile(doc_, CurrentScheduleFile, failed))
        ScheduleNewDefaults(doc_, CurrentScheduleFile);
    // Headings are set on whichever tables are now in the document, read from the file or
    // defaulted.
    SetScheduleHeadings(doc_);
    ShowNumericDataError(failed, QString());
    WriteControls();
    RefreshTotals();
    Pagine->setCurrentIndex(0);
    // An empty schedule puts the cursor on the works start, which is what the first phases are
    // computed from.
    if (LastPhaseRow(doc_.Phases) < FirstPhaseRow)
        DateInizioLavori->setFocus();
    else
        GridFasi->setFocus();
    // Cleared only after the window is filled and the totals are refreshed, so nothing done while
    // loading counts as an edit.
    doc_.Modified = false;
    SetScheduleCaption(false, true);
    RefreshButtons();
}

void TFormCronoP::LoadPhaseNames(bool reload)
{
    // Association indexes CategoryLists and is kept within 0..2, e.g. a stored 5 uses level 2.
    const int level = std::clamp(doc_.Association, 0, 2);
    if (reload)
        LoadCategoryLists(0);
    // "Allestimento Cantiere" always comes first; blank category names are left out.
    QStringList names{QStringLiteral("Allestimento Cantiere")};
    for (const QString& name : CategoryLists[level])
        if (!IsBlank(name))
            names << name;
    phaseDialog_->SetPhaseNames(names);
}

bool TFormCronoP::PhaseEdit(int row, int mode)
{
    if (row < FirstPhaseRow || row >= doc_.Phases.RowCount())
        return false;
    // Built before either mode, which also reads the controls into the document.
    const ScheduleCalendar calendar = Calendar();
    // Mode 1 recomputes the row in place without the dialog and returns what PhaseRecompute
    // reports.
    if (mode == 1) {
        bool failed = false;
        const bool ok = PhaseRecompute(doc_, calendar, row, failed);
        ShowNumericDataError(failed, QString());
        SetScheduleCaption(doc_.Modified, false);
        return ok;
    }
    // A new phase's values only fill the dialog: the row takes them with its "OK", and a dialog
    // left otherwise leaves no phase to print or save.
    const QStringList shown = doc_.Phases.Rows(row);
    // PresetNewPhase fills an empty row with its starting values so they can be read into the
    // fields; the row is then restored to what it held.
    PresetNewPhase(doc_.Phases, row);
    bool startOk = false, endOk = false;
    const PhaseFields fields = PhaseFieldsFromRow(doc_.Phases, row, startOk, endOk);
    doc_.Phases.SetRows(row, shown);
    LoadPhaseNames(false);
    // Set before Load so the hourly-cost box is formatted with this schedule's code.
    phaseDialog_->CostCode = ScheduleCostCode(doc_);
    phaseDialog_->Load(fields, doc_.Options, calendar);
    // One computation on opening shows the derived figures, weekday captions and highlights before
    // the user types anything.
    phaseDialog_->Calculate(false);
    if (DialogHook::ExecModal(phaseDialog_) != QDialog::Accepted) {
        // The switches are the schedule's, taken with a phase's "OK" like its figures: a dialog
        // left otherwise shows the schedule's again and changes nothing.
        phaseDialog_->CheckAutomatico->setChecked(doc_.Options.Automatic);
        phaseDialog_->CheckMaltempo->setChecked(doc_.Options.WeatherDays);
        return false;
    }
    // The switches and fields are taken only on acceptance; the row is overwritten with the
    // dialog's fields.
    doc_.Options = phaseDialog_->Options();
    PhaseFieldsToRow(doc_.Phases, row, phaseDialog_->Fields());
    MarkModified();
    RefreshTotals();
    RefreshButtons();
    // Reports whether both dates were read from the row as PhaseFieldsFromRow found it before the
    // dialog opened.
    return startOk && endOk;
}

void TFormCronoP::MarkModified()
{
    doc_.Modified = true;
    // SetScheduleCaption without force changes the title only when the modified state actually
    // changes.
    SetScheduleCaption(true, false);
}

void TFormCronoP::ChangeTable(GridData& table, const std::function<void()>& change)
{
    // Every row is copied before the change and compared after it: a different row count, or the
    // first row that differs, counts as a change. Clearing a table that is already empty leaves it
    // unmarked.
    std::vector<QStringList> before;
    for (int r = 0; r < table.RowCount(); ++r)
        before.push_back(table.Rows(r));
    change();
    bool changed = table.RowCount() != int(before.size());
    for (int r = 0; r < table.RowCount() && !changed; ++r)
        changed = table.Rows(r) != before[size_t(r)];
    // A row deleted or a table emptied is an edit like a typed cell: closing must ask.
    if (changed)
        MarkModified();
}

void TFormCronoP::SetScheduleCaption(bool modified, bool force)
{
    // captionModified_ caches the state last shown, so repeated marks do not rebuild the title.
    if (!force && captionModified_ == modified)
        return;
    captionModified_ = modified;
    setWindowTitle(QStringLiteral("Cronoprogramma - ") + DisplayPath(CurrentScheduleFile) + ModifiedSuffix(modified));
}

void TFormCronoP::RefreshTotals()
{
    // Reads the controls so the totals use the works start and switches as shown.
    ReadControls();
    const ScheduleTotalsTexts t = ScheduleTotals(doc_);
    LabelInizioPrima->setText(t.FirstStart);
    LabelFineUltima->setText(t.LastEnd);
    LabelGiornateLavorative->setText(t.WorkingDays);
    LabelGiorniContinuativi->setText(t.ContinuousDays);
    LabelImportoLavori->setText(t.Amount);
    LabelManodoperaImporto->setText(t.LabourAmount);
    LabelManodoperaPercentuale->setText(t.LabourPercent);
    LabelCostoMedio->setText(t.AverageCost);
    LabelOre->setText(t.Hours);
    LabelGiornate->setText(t.ManDays);
    LabelOreGiornaliere->setText(t.AverageDailyHours);
    LabelOperai->setText(t.AverageWorkers);
    LabelGiorni->setText(t.Days);
    LabelSettimane->setText(t.Weeks);
    LabelMesi->setText(t.Months);
    LabelAnni->setText(t.Years);
}

void TFormCronoP::RefreshButtons()
{
    BtnRicalcola->setEnabled(phaseDialog_->CheckAutomatico->isChecked());
}

bool TFormCronoP::SelectedPhaseRows(int& first, int& last) const
{
    // The selection is clamped to the phase rows, e.g. a selection that takes in the heading rows
    // starts at FirstPhaseRow. A selection lying entirely below the last used phase gives first >
    // last and false.
    const GridRect sel = GridFasi->Selection();
    first = std::max(sel.top, FirstPhaseRow);
    last = std::min(sel.bottom, LastPhaseRow(doc_.Phases));
    return first <= last;
}

bool TFormCronoP::Save()
{
    ReadControls();
    QString error;
    // ReadControls comes first so the file gets what the window shows, including a cell or date
    // still being typed.
    if (!ScheduleSaveFile(doc_, CurrentScheduleFile, &error)) {
        // The schedule stays in the window, still marked modified, so nothing typed is lost.
        doc_.Modified = true;
        ReportError(QStringLiteral("Salvataggio di ") + DisplayPath(CurrentScheduleFile) + QStringLiteral(" non riuscito: ") +
                    error);
        SetScheduleCaption(true, true);
        return false;
    }
    // The title is forced, so it is rebuilt from CurrentScheduleFile even when the modified state
    // it shows is unchanged, as after "Salva con nome".
    SetScheduleCaption(false, true);
    return true;
}

bool TFormCronoP::AskSaveSchedule()
{
    // Reads the controls first: a pending typed cell or date marks the schedule modified before
    // the question is decided.
    ReadControls();
    // True when the question may proceed: nothing to save, "No", or a successful save; false on
    // cancel or a failed save.
    if (!doc_.Modified)
        return true;
    switch (AskQuestion(QString(), QStringLiteral("Salvare le modifiche"), false, true)) {
    case AnswerYes:
        if (!Save())
            return false;
        // Set only on a successful save.
        ScheduleSaveOnClose = true;
        return true;
    case AnswerNo:
        return true;
    default:
        return false;
    }
}

void TFormCronoP::reject()
{
    // Escape and the title bar both end in reject; routing them through close() makes closeEvent
    // ask the save question.
    close();
}

void TFormCronoP::closeEvent(QCloseEvent* event)
{
    // closing_ is set only by CmdOK after a successful save, so the question is skipped just for
    // that closing and then reset.
    if (!closing_ && !AskSaveSchedule()) {
        event->ignore();
        return;
    }
    closing_ = false;
    // QDialog::reject ends the modal run started by ShowSchedule.
    QDialog::reject();
    event->accept();
}

void TFormCronoP::TakeCell(StringGrid* grid, int col, int row)
{
    // The cell rule is applied with 1 for the bad-weather table and 2 for the others.
    grid->ApplyPlusRule(col, row, grid == GridMaltempo ? 1 : 2);
    MarkModified();
    // A changed previous or next phase number in the links table refreshes the names shown for
    // that link row.
    if (grid == GridLegami && (col == LinkColPrev || col == LinkColNext))
        RefreshLinkNames(doc_, row);
}

void TFormCronoP::TakeTypedCell()
{
    // The slot is emptied before the cell is taken, so focus changes caused by a message inside
    // TakeCell cannot take the same cell twice.
    StringGrid* grid = std::exchange(typedGrid_, nullptr);
    if (grid)
        TakeCell(grid, typedCol_, typedRow_);
}

bool TFormCronoP::TableKey(StringGrid* grid, int key)
{
    // Other keys return false and are left to the grid.
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return false;
    const int col = grid->Col();
    const int row = grid->Row();
    // The cell is taken here directly; clearing the pending cell stops the coming
    // currentCellChanged from taking it a second time.
    typedGrid_ = nullptr;
    TakeCell(grid, col, row);
    if (grid == GridLegami) {
        // In the links table the cursor steps through the columns up to LinkColNext, then to
        // LinkColPrev of the next row; on the last row it stays on LinkColNext.
        if (col == LinkColNext && row + 1 < grid->RowCount())
            grid->SetCurrentCell(LinkColPrev, row + 1);
        else if (col < LinkColNext)
            grid->SetCurrentCell(col + 1, row);
    } else if (grid == GridMaltempo) {
        // The bad-weather table moves down column 1 and wraps from row 11 back to row 0, e.g. row
        // 11 goes to row 0.
        grid->SetCurrentCell(1, row >= 11 ? 0 : row + 1);
    } else if (col == 2) {
        // In the other tables (the holidays), column 2 leads to column 1 of the next row, and on
        // the last row the cursor stays.
        if (row + 1 < grid->RowCount())
            grid->SetCurrentCell(1, row + 1);
    } else {
        grid->SetCurrentCell(col + 1, row);
    }
    return true;
}

// ---- commands ----

void TFormCronoP::CmdApri()
{
    // Asks the save question first and loads nothing when it is cancelled or the file dialog is
    // closed.
    if (!PickScheduleFile(true))
        return;
    LoadScheduleWindow();
}

void TFormCronoP::CmdSalvaConNome()
{
    FileDialogSettings dialog;
    dialog.Filter = QStringLiteral("Cronoprogramma |*.CrP");
    dialog.OpensDocument = true;
    dialog.DefaultExt = QStringLiteral("CrP");
    dialog.FileName = SafeDialogFileName(CurrentScheduleFile);
    PrepareSaveDialog(dialog, FileFolderOrProgramFolder(CurrentScheduleFile));
    // The name is used only when the dialog is confirmed and any existing file may be overwritten.
    if (!ExecuteSaveDialog(dialog) || !ConfirmOverwrite(dialog.FileName))
        return;
    // Only the name changes before Save: a failed save leaves the window on the new name, still
    // marked modified.
    CurrentScheduleFile = ResolveCaseInsensitive(ScheduleFileOf(dialog.FileName));
    Save();
}

void TFormCronoP::CmdStampa()
{
    GridTextColumns text;
    // Columns passed in the text-column set for the print.
    for (int c : {1, 2, 4, 5, 15})
        text.set(c);
    // Every column the window shows is offered to the print unless the user left it out (a choice
    // made with fewer columns leaves none of the later ones out by itself); the text print keeps
    // its figures and dates whole, leaving out and naming the columns the page has no room for.
    // The remembered choice changes only when the user changes it.
    QString& stored = GridReportColumnMasks[MaskWorksSchedule];
    // A remembered mask made only of blanks counts as no choice at all.
    QString mask = IsBlank(stored) ? QString() : stored;
    if (mask.size() < doc_.Phases.ColCount())
        mask = mask.leftJustified(doc_.Phases.ColCount(), QLatin1Char('S'));
    const QString offered = mask;
    // The widths of the text print count the two heading rows too (first row 0): measured on the
    // phases alone, "Giorni totali" over a column of "8" printed as "Gi" / "to". A long description
    // or reason wraps before any date or figure is left out.
    GridReportFit fit{true, FirstPhaseRow, {}};
    fit.wrapColumns.set(PhaseColDescription);
    fit.wrapColumns.set(PhaseColExtraReason);
    // The rows run from 0 to at least FirstPhaseRow, so a schedule without phases still prints its
    // headings; the title is the date prefix and the window title without its modified suffix.
    PrintGridReport(doc_.Phases, 16, 2, doc_.Phases.ColCount() - 1, 0,
                    std::max(LastPhaseRow(doc_.Phases), FirstPhaseRow), 0, text, mask,
                    CurrentDatePrefix() + windowTitle().remove(ModifiedSuffix(true)), QString(), QString(), fit);
    // Compared with what was offered, so the remembered mask is written only when the user changed
    // it in the print.
    if (mask != offered)
        stored = mask;
}

void TFormCronoP::CmdOK()
{
    ReadControls();
    // Written before closing, so a failed save leaves the schedule on screen rather than lost.
    if (!Save())
        return;
    ScheduleSaveOnClose = true;
    // Tells closeEvent that the save question has already been settled by this save.
    closing_ = true;
    close();
}

void TFormCronoP::CmdCopia(bool clearFirst)
{
    const QString path = ProgramFolder() + ScheduleHandOverFileName;
    // "Copia" empties the hand-over before writing and "Aggiungi" appends to it; the removal comes
    // before the selection check, so "Copia" with no phase selected leaves the hand-over empty.
    if (clearFirst)
        QFile::remove(path);
    int first = 0, last = 0;
    if (!SelectedPhaseRows(first, last))
        return;
    if (!AppendPhasesToHandOver(doc_.Phases, first, last, path))
        ReportError(QStringLiteral("Scrittura su appunti"));
}

void TFormCronoP::CmdIncolla()
{
    const int row = GridFasi->Row();
    if (row < FirstPhaseRow)
        return;
    // Every phase the paste writes over is asked for, not only the one under the cursor.
    bool overwrites = false;
    // At least one row is checked even when the hand-over holds no phases, e.g. three phases
    // pasted at row r check rows r to r+2, those within the table only.
    const int count = std::max(1, PhasesInHandOver(ProgramFolder() + ScheduleHandOverFileName));
    for (int r = row; r < row + count && r < doc_.Phases.RowCount(); ++r)
        overwrites = overwrites || IsPhaseRowUsed(doc_.Phases, r);
    if (overwrites && !AskYesNo(QStringLiteral("Confermi riscrittura riga")))
        return;
    // A failed read is reported and leaves the schedule unmarked.
    if (!PastePhasesFromHandOver(doc_.Phases, row, ProgramFolder() + ScheduleHandOverFileName)) {
        ReportError(QStringLiteral("Lettura da appunti"));
        return;
    }
    MarkModified();
    RefreshTotals();
}

void TFormCronoP::CmdCancellaRiga()
{
    if (GridFasi->Row() < FirstPhaseRow)
        return;
    // The row is checked against the heading rows before removal; ChangeTable marks the schedule
    // modified only if the table actually changed.
    ChangeTable(doc_.Phases, [this] { RemoveTableRow(doc_.Phases, GridFasi->Row(), 1, SchedulePhaseColumns - 1); });
    RefreshTotals();
}

void TFormCronoP::CmdAzzeraTabella()
{
    if (!AskYesNo(QStringLiteral("Confermi azzeramento tabella Dati")))
        return;
    ChangeTable(doc_.Phases, [this] {
        // Clears from column 1 and from FirstPhaseRow down, keeping the heading rows and column 0.
        doc_.Phases.ClearRange(1, FirstPhaseRow, SchedulePhaseColumns - 1, doc_.Phases.RowCount() - 1);
    });
    RefreshTotals();
}

void TFormCronoP::CmdLegaTutte()
{
    ChangeTable(doc_.Links, [this] { PhasesLinkAll(doc_); });
    // Ticking the switch, when it was off, also marks the schedule modified through its toggled
    // signal, so the new links go into the Gantt chart.
    CheckLegamiAttiva->setChecked(true);
}

void TFormCronoP::CmdTrasla()
{
    ReadControls();
    ShiftRequest request;
    request.First = FirstPhaseRow;
    request.Last = LastPhaseRow(doc_.Phases);
    // With "selected phases" and no phase selected nothing is shifted.
    if (RadioTraslaFasi->ItemIndex() == 0 && !SelectedPhaseRows(request.First, request.Last))
        return;
    request.Count = SpinGiorni->value();
    request.WorkingDays = RadioTipoGiorni->ItemIndex() == 0;
    request.Recalculate = CheckTraslaCalcola->isChecked();
    request.InSuccession = CheckTraslaSuccessione->isChecked();
    PhasesShift(doc_, request);
    // The caption follows whatever PhasesShift left in doc_.Modified.
    SetScheduleCaption(doc_.Modified, false);
    RefreshTotals();
}

void TFormCronoP::CmdRicalcola()
{
    ReadControls();
    int first = FirstPhaseRow, last = LastPhaseRow(doc_.Phases);
    if (RadioRicalcola->ItemIndex() == 0 && !SelectedPhaseRows(first, last))
        return;
    PhasesRecalculate(doc_, first, last, false, CheckRicalcolaSuccessione->isChecked(), false);
    // Marked modified without comparing, whether or not a value changed.
    SetScheduleCaption(true, false);
    RefreshTotals();
}

void TFormCronoP::CmdGantt()
{
    ReadControls();
    int first = FirstPhaseRow, last = LastPhaseRow(doc_.Phases);
    if (RadioRiportare->ItemIndex() == 0 && !SelectedPhaseRows(first, last))
        first = last + 1;
    // The chart is shown only when its data file was written.
    if (GanttWriteData(doc_, first, last, ChartDataFilePath()))
        ShowGanttChart();
}

void TFormCronoP::CmdPeriodo(int kind)
{
    ReadControls();
    // Totals are refreshed first, so the window shows the same state the summary is computed from.
    RefreshTotals();
    SchedulePeriodSummary(doc_, kind);
}

void TFormCronoP::CmdImporta(bool fromBill)
{
    ReadControls();
    // The save question is passed in, so replacing a modified schedule asks before its phases are
    // lost; the caption and totals change only when something was imported.
    if (PhasesImport(doc_, fromBill, [this] { return AskSaveSchedule(); })) {
        SetScheduleCaption(doc_.Modified, false);
        RefreshTotals();
    }
}

// ---- the window for the run and the entries ----

namespace {
std::unique_ptr<TFormCronoP>& WindowSlot()
{
    // Made on first use and destroyed by FreeScheduleWindow or at program end.
    static std::unique_ptr<TFormCronoP> form;
    return form;
}
} // namespace

TFormCronoP& ScheduleWindow()
{
    auto& form = WindowSlot();
    if (!form)
        form = std::make_unique<TFormCronoP>();
    return *form;
}

void FreeScheduleWindow()
{
    WindowSlot().reset();
    // A new window starts with no save recorded.
    ScheduleSaveOnClose = false;
}

bool PickScheduleFile(bool saveFirst)
{
    // The save question is asked only when a window exists; cancelling it stops the choice of
    // another file.
    if (saveFirst && WindowSlot() && !WindowSlot()->AskSaveSchedule())
        return false;
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Cronoprogramma da aprire");
    dialog.Filter = QStringLiteral("Cronoprogrammi|*.CrP");
    dialog.OpensDocument = true;
    dialog.DefaultExt = QStringLiteral("CrP");
    // A name not on disk may be chosen; LoadScheduleWindow then starts a new schedule under it.
    dialog.AllowNewFile = true;
    dialog.FileName = SafeDialogFileName(CurrentScheduleFile);
    PrepareOpenDialog(dialog, FileFolderOrProgramFolder(CurrentScheduleFile));
    if (!ExecuteOpenDialog(dialog))
        return false;
    // "lavori.crp" chosen on a case-sensitive disk is the schedule, not a new one beside it.
    CurrentScheduleFile = ResolveCaseInsensitive(ScheduleFileOf(dialog.FileName));
    return true;
}

bool EnsureScheduleFile()
{
    // True when the current name is an existing file, found whatever the case of its letters;
    // otherwise the open dialog is shown without a save question.
    if (!IsBlank(CurrentScheduleFile) && QFileInfo(ResolveCaseInsensitive(CurrentScheduleFile)).isFile())
        return true;
    return PickScheduleFile(false);
}

void ShowSchedule(const ScheduleSources& sources)
{
    ScheduleSaveOnClose = false;
    TFormCronoP& form = ScheduleWindow();
    // The sources are set before loading, so the loaded schedule is tied to them.
    form.Document().Sources = sources;
    form.LoadScheduleWindow();
    // Loaded after the schedule, so the description list follows the association level read from
    // the file.
    form.LoadPhaseNames(true);
    for (StringGrid* grid : form.findChildren<StringGrid*>())
        WidenColumnsToCells(*grid, 0, std::max(0, grid->FixedRows() - 1));
    form.WidenDateColumns();
    // The geometry read here is passed back after the run, so SaveWindowPosition can compare it
    // with where the window ended.
    const FormGeometry loaded = PlaceWindow(&form, form.objectName());
    DialogHook::ExecModal(&form);
    SaveWindowPosition(&form, form.objectName(), loaded);
    // "OK" has already written the file; a schedule still marked modified here is one whose
    // save question was answered yes and whose save failed: it was reported then.
}
