/*
 * Builds and runs a tabbed dialog that edits the global ReportSettings for one report and starts
 * that report's print engine. Build helpers create each group of controls and store them in member
 * pointers, so a dialog holds only the controls its pages asked for. FillPrintSettingsDialog,
 * TakePrintSettingsDialog and UpdatePrintSettingsControls therefore test each pointer and skip
 * controls that are absent. RunPrintSettingsDialog loads settings and notes, shows the dialog in
 * mode 1 and calls the engine once the user confirms print or preview, because
 * ConfirmPrintSettings writes the settings first. Named configurations save control values one
 * line each in Order's sequence, and reading them back follows the same sequence.
 */
#include "reports/printsettings.h"

#include "core/datecalculator.h"
#include "core/dates.h"
#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/namedconfigchooser.h"
#include "core/numberformat.h"
#include "core/outputfiles.h"
#include "core/settings.h"
#include "core/shownfigures.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "core/useraccess.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "documents/jobfiles.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/textfile.h"
#include "reports/reportdialogs.h"
#include "reports/reportsettings.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

// Each entry returned below refers to these globals by name, so a call runs whatever handler they
// hold when the entry is invoked, not when it is created.
UpwardCall<void(bool)> BillPrintEngine;
UpwardCall<void(bool, const QString&)> AccountingPrintEngine;

ReportEngineEntry BillEngine()
{
    return [](bool preview) { BillPrintEngine(preview); };
}

// documentPath is captured by value, so the entry stays valid after the caller's string is gone.
ReportEngineEntry AccountingEngineFor(const QString& documentPath)
{
    return [documentPath](bool preview) { AccountingPrintEngine(preview, documentPath); };
}
// ShowCovers uses these: the models handler when ShowDocumentCovers is set, otherwise the document
// handler with a file name built from the job.
UpwardCall<void(bool)> OpenCoverModels;
UpwardCall<void(const QString&)> OpenCoverDocument;

namespace {

// The choices offered in every signature combo; the combos are editable, so any other text can
// also be typed.
const QStringList SignatureItems = {QStringLiteral("il Direttore dei Lavori"),
                                    QStringLiteral("l'Ing. Capo"),
                                    QStringLiteral("l'Impresa"),
                                    QStringLiteral("il Tecnico"),
                                    QStringLiteral("il Committente"),
                                    QStringLiteral("Il Sindaco")};

// The choices of the title combo, which is editable like the signature combos.
const QStringList TitleItems = {QStringLiteral("Computo Metrico Estimativo"),
                                QStringLiteral("Computo Metrico"),
                                QStringLiteral("Sommario del Computo Metrico"),
                                QStringLiteral("Stima dei Lavori"),
                                QStringLiteral("Riepilogo per Categorie"),
                                QStringLiteral("Elenco Prezzi"),
                                QStringLiteral("Elenco Descrittivo"),
                                QStringLiteral("Lista Categorie di Lavoro"),
                                QStringLiteral("Offerta Lavori"),
                                QStringLiteral("Quadro Comparativo")};

// Used by both the save dialog and the open dialog for notes, with txt as the default extension.
const QString NotesFilter = QStringLiteral("Note|*.txt");

// Radio buttons of one frame exclude each other when the user presses them; a loaded
// configuration may tick or untick each one on its own.
void SetRadio(QRadioButton* button, bool checked)
{
    // With auto-exclusive on, unticking the checked button has no effect and ticking one unticks
    // its siblings; turning it off for the call lets a configuration set each button exactly.
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(true);
}

// A null button counts as unticked, so the Take chains can test buttons in order and fall through
// to the last value.
bool Ticked(const QRadioButton* button)
{
    return button && button->isChecked();
}

// NoInsert keeps typed text as the current text only, without adding it to the list of items.
QComboBox* NewCombo(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    return combo;
}

QRadioButton* NewRadio(QWidget* parent, const char* name, const QString& caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

// A zero divisor returns the value unchanged, so an empty radio group does not divide by zero;
// e.g. 7 with 3 gives 1, and a negative value keeps its sign under C++ %.
int Modulo(int value, int divisor)
{
    return divisor == 0 ? value : value % divisor;
}

} // namespace

// The colour is stored as a BGR integer; values of 0 or below open the dialog at 0. A cancelled
// dialog or an invalid colour leaves the colour unchanged and returns false.
bool PickSettingsColour(qint32& colour, QWidget* parent)
{
    QColorDialog dialog(ColourFromBgr(colour > 0 ? colour : 0), parent);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return false;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid()) {
        ShowMessageDialog(QString(), QStringLiteral("Colore selezionato errato"));
        return false;
    }
    colour = BgrFromColour(chosen);
    return true;
}

// Styl is 0 plain, 1 bold, 2 italic, 3 bold and italic, or 4 underline. When writing it back,
// underline replaces any bold or italic, e.g. bold and italic give 1 + 2 = 3, and bold with
// underline gives 4. A blank family keeps the dialog's own font.
bool PickPrintFont(RecFontPrSt& font, QWidget* parent)
{
    QFontDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    QFont start = dialog.currentFont();
    if (IsNotBlank(font.Cart))
        start.setFamily(font.Cart);
    start.setBold(font.Styl == 1 || font.Styl == 3);
    start.setItalic(font.Styl == 2 || font.Styl == 3);
    start.setUnderline(font.Styl == 4);
    // The starting size is clamped to 3..72 points, so an out-of-range stored size still opens the
    // dialog.
    start.setPointSize(Clamp(font.Size, 3, 72));
    dialog.setCurrentFont(start);
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    font.Cart = chosen.family();
    font.Styl = 0;
    if (chosen.bold())
        font.Styl = 1;
    if (chosen.italic())
        font.Styl += 2;
    if (chosen.underline())
        font.Styl = 4;
    font.Size = chosen.pointSize();
    // The platform's font dialog offers no colour: the record keeps its own.
    font.Colr = Clamp(font.Colr, 0, 16777215);
    return true;
}

// field points to the ReportSettings member this panel shows and edits, and the dialog reaches it
// through Field().
SettingsColourPanel::SettingsColourPanel(const char* name, qint32 TReportSettings::*field, QWidget* parent)
    : QFrame(parent), field_(field)
{
    setObjectName(QString::fromLatin1(name));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setMinimumSize(40, 18);
    setCursor(Qt::PointingHandCursor);
}

// The value kept here is what Colour() returns when a named configuration is saved, so it must be
// set along with the panel's painted colour.
void SettingsColourPanel::SetColour(qint32 colour)
{
    colour_ = colour;
    SetPanelColour(this, colour);
}

// The dialog connects pressed to PickPanelColour, so a press anywhere on the panel opens the
// colour picker.
void SettingsColourPanel::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    emit pressed();
}

// Replaces all items with checkable, unchecked ones; FillPrintSettingsDialog then sets each one's
// state by its index.
void SetCheckListItems(QListWidget* list, const QStringList& items)
{
    list->clear();
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// No controls are built here: the build helpers and FinishLayout create them later. The extension
// names configuration files, bill_ drives the covers, and documentPath_ gives the job and the
// notes folder.
PrintSettingsDialog::PrintSettingsDialog(const char* name, const QString& caption, const QString& extension, bool bill,
                                         const QString& documentPath, QWidget* parent)
    : QDialog(parent), extension_(extension), bill_(bill), documentPath_(documentPath)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    InstallInterfaceColours(this);
    CentreOnMainWindowWhenShown(this);
}

QCheckBox* PrintSettingsDialog::NewCheck(const char* name, const QString& caption)
{
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(QString::fromLatin1(name));
    return check;
}

QSpinBox* PrintSettingsDialog::NewSpin(const char* name, int minimum, int maximum)
{
    auto* spin = new QSpinBox(this);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(minimum, maximum);
    return spin;
}

QListWidget* PrintSettingsDialog::NewCheckList(const char* name)
{
    auto* list = new QListWidget(this);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

// Must run before any AddPage call, because pages are created as children of PageControl1 and
// added to it.
QTabWidget* PrintSettingsDialog::BuildPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    return PageControl1;
}

// page is a reference to a member pointer such as TabNote, so the new page is also kept there for
// later use.
QWidget* PrintSettingsDialog::AddPage(QWidget*& page, const QString& caption)
{
    page = new QWidget(PageControl1);
    PageControl1->addTab(page, caption);
    return page;
}

QGroupBox* PrintSettingsDialog::BuildDescriptionGroup()
{
    auto* box = new QGroupBox(QStringLiteral(" Descrizione "), this);
    auto* layout = new QHBoxLayout(box);
    RadioRidotta = NewRadio(box, "RadioRidotta", QStringLiteral("Ridotta"));
    RadioIntera = NewRadio(box, "RadioIntera", QStringLiteral("Intera"));
    layout->addWidget(RadioRidotta);
    layout->addWidget(RadioIntera);
    return box;
}

// Ticking the check re-runs UpdatePrintSettingsControls, which enables the line-count spin only
// while the check is ticked.
QWidget* PrintSettingsDialog::BuildLineLimit()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    CheckMaxRighe = NewCheck("CheckMaxRighe", QStringLiteral("massimo numero di righe"));
    SpinMaxRighe = NewSpin("SpinMaxRighe");
    layout->addWidget(CheckMaxRighe);
    layout->addWidget(SpinMaxRighe);
    connect(CheckMaxRighe, &QCheckBox::toggled, this, [this] { UpdatePrintSettingsControls(); });
    return row;
}

// Fill maps ReportCodePrintMode modulo 3 onto these three items, and Take stores the chosen index
// back.
RadioGroup* PrintSettingsDialog::BuildCodeGroup()
{
    RadioCodice = new RadioGroup(QStringLiteral(" Codice "), this);
    RadioCodice->setObjectName(QStringLiteral("RadioCodice"));
    RadioCodice->SetItems({QStringLiteral("numerico"), QStringLiteral("alfanumerico"), QStringLiteral("entrambi")});
    return RadioCodice;
}

// Toggling the range radio re-runs the update, which enables both number spins only while the
// range option is ticked.
QGroupBox* PrintSettingsDialog::BuildRangeGroup(const QString& caption)
{
    auto* box = new QGroupBox(caption, this);
    auto* layout = new QGridLayout(box);
    RadioTutte = NewRadio(box, "RadioTutte", QStringLiteral("Tutte"));
    RadioDaN = NewRadio(box, "RadioDaN", QStringLiteral("da N°"));
    SpinDaN = NewSpin("SpinDaN");
    SpinAN = NewSpin("SpinAN");
    layout->addWidget(RadioTutte, 0, 0);
    layout->addWidget(RadioDaN, 1, 0);
    layout->addWidget(SpinDaN, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("a N°"), box), 1, 2);
    layout->addWidget(SpinAN, 1, 3);
    connect(RadioDaN, &QRadioButton::toggled, this, [this] { UpdatePrintSettingsControls(); });
    return box;
}

RadioGroup* PrintSettingsDialog::BuildSortGroup(const QString& caption, const QStringList& items)
{
    RadioOrdinamento = new RadioGroup(caption, this);
    RadioOrdinamento->setObjectName(QStringLiteral("RadioOrdinamento"));
    RadioOrdinamento->SetColumns(2);
    RadioOrdinamento->SetItems(items);
    return RadioOrdinamento;
}

// Only the first radio is connected: the start-page spin depends only on whether that radio is
// ticked, and that radio's toggled signal fires both when it is ticked and when it is unticked.
QGroupBox* PrintSettingsDialog::BuildPageNumberGroup()
{
    auto* box = new QGroupBox(QStringLiteral(" Stampa N° pagina "), this);
    auto* layout = new QHBoxLayout(box);
    RadioPagNo = NewRadio(box, "RadioPagNo", QStringLiteral("No"));
    RadioPagSopra = NewRadio(box, "RadioPagSopra", QStringLiteral("Sopra"));
    RadioPagSotto = NewRadio(box, "RadioPagSotto", QStringLiteral("Sotto"));
    SpinInizioPag = NewSpin("SpinInizioPag");
    for (QWidget* w : std::initializer_list<QWidget*>{RadioPagNo, RadioPagSopra, RadioPagSotto})
        layout->addWidget(w);
    layout->addWidget(new QLabel(QStringLiteral("iniziando da"), box));
    layout->addWidget(SpinInizioPag);
    connect(RadioPagNo, &QRadioButton::toggled, this, [this] { UpdatePrintSettingsControls(); });
    return box;
}

// Each panel is listed in ColourPanels so that Fill can paint it from its field; a press opens the
// picker for that same field.
QGroupBox* PrintSettingsDialog::BuildColourGroup(const std::vector<ColourPanelSpec>& panels)
{
    auto* box = new QGroupBox(QStringLiteral(" Colori "), this);
    auto* layout = new QGridLayout(box);
    CheckColori = NewCheck("CheckColori", QStringLiteral("stampa a colori"));
    layout->addWidget(CheckColori, 0, 0, 1, 2);
    int row = 1;
    for (const ColourPanelSpec& spec : panels) {
        auto* panel = new SettingsColourPanel(spec.Name, spec.Field, box);
        ColourPanels.push_back(panel);
        layout->addWidget(new QLabel(spec.Caption, box), row, 0);
        layout->addWidget(panel, row, 1);
        connect(panel, &SettingsColourPanel::pressed, this, [this, panel] { PickPanelColour(panel); });
        ++row;
    }
    return box;
}

QGroupBox* PrintSettingsDialog::BuildNotesPositionGroup(const QString& caption)
{
    auto* box = new QGroupBox(caption, this);
    auto* layout = new QGridLayout(box);
    RadioNoteNo = NewRadio(box, "RadioNoteNo", QStringLiteral("No"));
    RadioNoteInizio = NewRadio(box, "RadioNoteInizio", QStringLiteral("all'Inizio"));
    RadioNoteMezzo = NewRadio(box, "RadioNoteMezzo", QStringLiteral("in Mezzo"));
    RadioNoteFine = NewRadio(box, "RadioNoteFine", QStringLiteral("alla Fine"));
    CheckNoteNuovaPag = NewCheck("CheckNoteNuovaPag", QStringLiteral("su nuova pag."));
    layout->addWidget(RadioNoteNo, 0, 0);
    layout->addWidget(RadioNoteInizio, 0, 1);
    layout->addWidget(RadioNoteMezzo, 1, 0);
    layout->addWidget(RadioNoteFine, 1, 1);
    layout->addWidget(CheckNoteNuovaPag, 2, 0, 1, 2);
    return box;
}

// The memo does not wrap lines, so each memo line stays one notes line when it is saved or read
// back.
QWidget* PrintSettingsDialog::BuildNotesPage()
{
    auto* page = AddPage(TabNote, QStringLiteral("Note"));
    auto* layout = new QVBoxLayout(page);
    MemoNote = new QPlainTextEdit(page);
    MemoNote->setObjectName(QStringLiteral("MemoNote"));
    MemoNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(MemoNote, 1);
    auto* buttons = new QHBoxLayout;
    ButtonCancellaNote = MakeNamedButton(page, "ButtonCancellaNote", QStringLiteral("Cancella"));
    ButtonSalvaNote = MakeNamedButton(page, "ButtonSalvaNote", QStringLiteral("Salva con nome"));
    ButtonCopiaNote = MakeNamedButton(page, "ButtonCopiaNote", QStringLiteral("Copia da ..."));
    buttons->addWidget(ButtonCancellaNote);
    buttons->addWidget(ButtonSalvaNote);
    buttons->addWidget(ButtonCopiaNote);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(ButtonCancellaNote, &QPushButton::clicked, this, [this] { MemoNote->clear(); });
    connect(ButtonSalvaNote, &QPushButton::clicked, this, [this] { SaveNotesAs(); });
    connect(ButtonCopiaNote, &QPushButton::clicked, this, [this] { CopyNotesFrom(); });
    return page;
}

// A negative maximum allows the full int range in both directions; otherwise the spin runs from 0
// to maximum. Each column pair holds five rows, e.g. the eighth field goes to row 2, columns 2 and
// 3. WidthSpins pairs each field number with its spin and is used to index ColumnWidths.
QGroupBox* PrintSettingsDialog::BuildWidthsGroup(const QString& caption, const std::vector<int>& fields, int maximum)
{
    auto* box = new QGroupBox(caption, this);
    auto* layout = new QGridLayout(box);
    int row = 0;
    for (int field : fields) {
        auto* label = new QLabel(box);
        label->setObjectName(QStringLiteral("LabelLarghezza%1").arg(field));
        QSpinBox* spin = NewSpin(QStringLiteral("SpinLarghezza%1").arg(field).toLatin1().constData(),
                                 maximum < 0 ? -2147483647 : 0, maximum < 0 ? 2147483647 : maximum);
        WidthSpins.emplace_back(field, spin);
        WidthLabels.push_back(label);
        layout->addWidget(label, row % 5, 2 * (row / 5));
        layout->addWidget(spin, row % 5, 2 * (row / 5) + 1);
        ++row;
    }
    return box;
}

QGroupBox* PrintSettingsDialog::BuildMarginsGroup(const QString& caption, const QString& topCaption)
{
    auto* box = new QGroupBox(caption, this);
    auto* layout = new QGridLayout(box);
    SpinMargSup = NewSpin("SpinMargSup");
    SpinMargInf = NewSpin("SpinMargInf");
    SpinMargSx = NewSpin("SpinMargSx");
    SpinMargDx = NewSpin("SpinMargDx");
    layout->addWidget(new QLabel(topCaption, box), 0, 0);
    layout->addWidget(SpinMargSup, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Inferiore"), box), 0, 2);
    layout->addWidget(SpinMargInf, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("Sinistro"), box), 1, 0);
    layout->addWidget(SpinMargSx, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Destro"), box), 1, 2);
    layout->addWidget(SpinMargDx, 1, 3);
    return box;
}

// The first item comes from the caller; the other items are fixed texts with a comma as the
// decimal separator.
QComboBox* PrintSettingsDialog::BuildInterlineCombo(const QString& firstItem)
{
    ComboInterlinea = NewCombo(this, QStringLiteral("ComboInterlinea"),
                               {firstItem, QStringLiteral(" 1,10"), QStringLiteral(" 1,20"), QStringLiteral(" 1,50"),
                                QStringLiteral(" 1,80"), QStringLiteral(" 2,00"), QStringLiteral(" 2,20"),
                                QStringLiteral(" 2,50"), QStringLiteral(" 3,00"), QStringLiteral(" 3,50")});
    return ComboInterlinea;
}

// Adds four rows starting at row and returns the next free one, e.g. row 0 returns 4. The grid
// must already belong to a widget, because its labels are created on that parent.
int PrintSettingsDialog::BuildSizeRows(QGridLayout* grid, int row, const QString& marginsCaption,
                                       const QString& firstInterline)
{
    QWidget* page = grid->parentWidget();
    CheckAdegua = NewCheck("CheckAdegua", QStringLiteral("Adegua alla dimensione dei caratteri "));
    grid->addWidget(CheckAdegua, row++, 0, 1, 2);
    grid->addWidget(BuildMarginsGroup(marginsCaption, QStringLiteral("Superiore")), row++, 0, 1, 2);
    SpinSpessore = NewSpin("SpinSpessore");
    grid->addWidget(new QLabel(QStringLiteral("Spessore Linee "), page), row, 0);
    grid->addWidget(SpinSpessore, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Interlinea"), page), row, 0);
    grid->addWidget(BuildInterlineCombo(firstInterline), row++, 1);
    return row;
}

// The buttons pass 0, 1 and 2 to PickFont for the default, description and title fonts; the
// description button exists only when asked for.
QWidget* PrintSettingsDialog::BuildFontButtons(bool withDescription)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    ButtonCarDefault = MakeNamedButton(row, "ButtonCarDefault", QStringLiteral("Caratteri di default"));
    layout->addWidget(ButtonCarDefault);
    connect(ButtonCarDefault, &QPushButton::clicked, this, [this] { PickFont(0); });
    if (withDescription) {
        ButtonCarDescriz = MakeNamedButton(row, "ButtonCarDescriz", QStringLiteral("Caratteri descriz. lavori"));
        layout->addWidget(ButtonCarDescriz);
        connect(ButtonCarDescriz, &QPushButton::clicked, this, [this] { PickFont(1); });
    }
    ButtonCarTitolo = MakeNamedButton(row, "ButtonCarTitolo", QStringLiteral("Carattere titolo"));
    layout->addWidget(ButtonCarTitolo);
    connect(ButtonCarTitolo, &QPushButton::clicked, this, [this] { PickFont(2); });
    return row;
}

// The six final signatures sit in two rows of three (row i/3, column i%3). Only the third one gets
// two empty items added when the flag is set. The date edit is filtered so that its text is
// normalized when it loses focus.
QWidget* PrintSettingsDialog::BuildDateSignaturesPage(bool thirdFinalWithEmptyItems, const QString& placeDateCaption)
{
    auto* page = AddPage(TabDataFirme, QStringLiteral("Data/Firme"));
    auto* layout = new QVBoxLayout(page);

    auto* finals = new QGroupBox(QStringLiteral(" Firme alla fine "), page);
    auto* finalsLayout = new QGridLayout(finals);
    for (int i = 0; i < 6; ++i) {
        QStringList items = SignatureItems;
        if (i == 2 && thirdFinalWithEmptyItems)
            items << QString() << QString();
        ComboFirmaFine[size_t(i)] = NewCombo(finals, QStringLiteral("ComboFirmaFine%1").arg(i + 1), items);
        finalsLayout->addWidget(ComboFirmaFine[size_t(i)], i / 3, i % 3);
    }
    CheckFirmeFine = NewCheck("CheckFirmeFine", QStringLiteral("Stampare"));
    finalsLayout->addWidget(CheckFirmeFine, 2, 0);
    layout->addWidget(finals);

    auto* pages = new QGroupBox(QStringLiteral(" Firme su ogni pagina "), page);
    auto* pagesLayout = new QGridLayout(pages);
    for (int i = 0; i < 3; ++i) {
        ComboFirmaPag[size_t(i)] = NewCombo(pages, QStringLiteral("ComboFirmaPag%1").arg(i + 1), SignatureItems);
        pagesLayout->addWidget(ComboFirmaPag[size_t(i)], 0, i);
    }
    CheckFirmePag = NewCheck("CheckFirmePag", QStringLiteral("Stampare"));
    pagesLayout->addWidget(CheckFirmePag, 1, 0);
    layout->addWidget(pages);

    auto* title = new QGroupBox(QStringLiteral(" Titolo "), page);
    auto* titleLayout = new QHBoxLayout(title);
    ComboTitolo = NewCombo(title, QStringLiteral("ComboTitolo"), TitleItems);
    ComboTitolo->setMinimumContentsLength(30);
    CheckTitolo = NewCheck("CheckTitolo", QStringLiteral("Stampare"));
    titleLayout->addWidget(ComboTitolo, 1);
    titleLayout->addWidget(CheckTitolo);
    layout->addWidget(title);

    auto* place = new QGridLayout;
    CheckLuogoData = NewCheck("CheckLuogoData", placeDateCaption);
    EditLuogo = new QLineEdit(page);
    EditLuogo->setObjectName(QStringLiteral("EditLuogo"));
    EditData = new QLineEdit(page);
    EditData->setObjectName(QStringLiteral("EditData"));
    EditData->installEventFilter(this);
    ButtonCalendario = MakeNamedButton(page, "ButtonCalendario", QStringLiteral("..."), QStringLiteral("Calendario"));
    place->addWidget(CheckLuogoData, 0, 0, 1, 4);
    place->addWidget(new QLabel(QStringLiteral("Luogo"), page), 1, 0);
    place->addWidget(EditLuogo, 1, 1);
    place->addWidget(new QLabel(QStringLiteral("data"), page), 1, 2);
    place->addWidget(EditData, 1, 3);
    place->addWidget(ButtonCalendario, 1, 4);
    layout->addLayout(place);
    layout->addStretch();
    connect(ButtonCalendario, &QPushButton::clicked, this, [this] { ShowCalendar(); });
    return page;
}

// The description and code groups exist only when requested, so their pointers stay null otherwise
// and the Fill and Take steps skip them.
QWidget* PrintSettingsDialog::BuildArticlesPage(bool descriptionAndCode, const QString& rangeCaption,
                                                const QString& sortCaption, const QStringList& sortItems)
{
    auto* layout = new QGridLayout(AddPage(TabArticoli, QStringLiteral("Articoli")));
    if (descriptionAndCode) {
        QGroupBox* description = BuildDescriptionGroup();
        description->layout()->addWidget(BuildLineLimit());
        layout->addWidget(description, 0, 0);
        layout->addWidget(BuildCodeGroup(), 0, 1);
    }
    layout->addWidget(BuildRangeGroup(rangeCaption), 1, 0);
    layout->addWidget(BuildSortGroup(sortCaption, sortItems), 1, 1, 4, 1);
    CheckRinumera = NewCheck("CheckRinumera", QStringLiteral("Nuovo N° progressivo"));
    CheckCrescente = NewCheck("CheckCrescente", QStringLiteral("Ordine crescente"));
    CheckGiustifica = NewCheck("CheckGiustifica", QStringLiteral("Giustifica"));
    layout->addWidget(CheckRinumera, 2, 0);
    layout->addWidget(CheckCrescente, 3, 0);
    layout->addWidget(CheckGiustifica, 4, 0);
    layout->setRowStretch(5, 1);
    return TabArticoli;
}

// Returns the page's grid so the caller can add more controls next to the lists.
QGridLayout* PrintSettingsDialog::BuildDataPage(const QString& caption, const QString& listsCaption, bool columns,
                                                const std::vector<ColourPanelSpec>& panels, const QString& notesCaption)
{
    auto* layout = new QGridLayout(AddPage(TabDati, caption));
    auto* lists = new QGroupBox(listsCaption, TabDati);
    auto* listsLayout = new QHBoxLayout(lists);
    if (columns) {
        CheckListColonne = NewCheckList("CheckListColonne");
        listsLayout->addWidget(CheckListColonne);
    }
    CheckListOpzioni = NewCheckList("CheckListOpzioni");
    listsLayout->addWidget(CheckListOpzioni);
    layout->addWidget(lists, 0, 0, 3, 1);
    layout->addWidget(BuildPageNumberGroup(), 0, 1);
    layout->addWidget(BuildColourGroup(panels), 1, 1);
    layout->addWidget(BuildNotesPositionGroup(notesCaption), 2, 1);
    return layout;
}

QWidget* PrintSettingsDialog::BuildSizesPage(const SizesPageSpec& spec)
{
    auto* layout = new QGridLayout(AddPage(TabDimensioni, QStringLiteral("Dimensioni")));
    layout->addWidget(BuildWidthsGroup(QStringLiteral(" Colonne in % "), spec.WidthFields, spec.WidthMaximum), 0, 0, 1,
                      2);
    CheckAdegua = NewCheck("CheckAdegua", spec.FitCaption);
    layout->addWidget(CheckAdegua, 1, 0, 1, 2);
    SpinSpessore = NewSpin("SpinSpessore");
    layout->addWidget(new QLabel(QStringLiteral("Spessore Linee "), TabDimensioni), 2, 0);
    layout->addWidget(SpinSpessore, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Interlinea"), TabDimensioni), 3, 0);
    layout->addWidget(BuildInterlineCombo(spec.FirstInterline), 3, 1);
    layout->addWidget(BuildMarginsGroup(spec.MarginsCaption, spec.TopCaption), 4, 0, 1, 2);
    layout->addWidget(BuildFontButtons(spec.DescriptionFont), 5, 0, 1, 2);
    layout->setRowStretch(6, 1);
    return TabDimensioni;
}

// Must run after the pages are built: CheckEvidenzia is connected only if it already exists at
// this point.
void PrintSettingsDialog::FinishLayout(QWidget* pages)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);

    auto* top = new QHBoxLayout;
    ButtonSalvaConf = MakeNamedButton(this, "ButtonSalvaConf", QStringLiteral("Salva configurazione"));
    ButtonRipristina = MakeNamedButton(this, "ButtonRipristina", QStringLiteral("Ripristina conf. iniziale"));
    ButtonMemorizza =
        MakeNamedButton(this, "ButtonMemorizza", QStringLiteral("Memorizza"),
                        QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    ButtonCarica = MakeNamedButton(this, "ButtonCarica", QStringLiteral("Carica"),
                                   QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    ButtonCopertine = MakeNamedButton(this, "ButtonCopertine", QStringLiteral("Copertine"),
                                      QStringLiteral("Visualizza i modelli relativi alle Copertine degli elaborati"));
    ButtonStampante = MakeNamedButton(this, "ButtonStampante", QStringLiteral("Scelta stampante"));
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonSalvaConf, ButtonRipristina, ButtonMemorizza, ButtonCarica,
                                                      ButtonCopertine, ButtonStampante})
        top->addWidget(w);
    layout->addLayout(top);

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("PanelBottoni"));
    MarkButtonPanel(bottom);
    auto* bl = new QHBoxLayout(bottom);
    ButtonAnteprima =
        MakeNamedButton(bottom, "ButtonAnteprima", QStringLiteral("&Anteprima"), QStringLiteral("Anteprima su video "));
    ButtonStampa = MakeNamedButton(bottom, "ButtonStampa", QStringLiteral("&Stampa"));
    ButtonAnnulla = MakeNamedButton(bottom, "ButtonAnnulla", QStringLiteral("Annulla"));
    ButtonHelp = MakeNamedButton(bottom, "ButtonHelp", QStringLiteral("&Help"));
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonAnteprima, ButtonStampa, ButtonAnnulla, ButtonHelp})
        bl->addWidget(w);
    layout->addWidget(bottom);

    // Both print buttons go through ConfirmPrintSettings and differ only in the preview flag that
    // reaches the engine.
    connect(ButtonAnteprima, &QPushButton::clicked, this, [this] { ConfirmPrintSettings(true); });
    connect(ButtonStampa, &QPushButton::clicked, this, [this] { ConfirmPrintSettings(false); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, [this] { reject(); });
    // Saves the settings without the last-used flag and keeps the dialog open.
    connect(ButtonSalvaConf, &QPushButton::clicked, this, [this] { StorePrintSettings(false); });
    connect(ButtonRipristina, &QPushButton::clicked, this, [this] { RestoreInitialSettings(); });
    connect(ButtonMemorizza, &QPushButton::clicked, this, [this] { SaveNamedPrintConfig(); });
    connect(ButtonCarica, &QPushButton::clicked, this, [this] { LoadNamedPrintConfig(); });
    connect(ButtonCopertine, &QPushButton::clicked, this, [this] { ShowCovers(); });
    connect(ButtonStampante, &QPushButton::clicked, this,
            [this] { reportdialogs::RunPrinterSetup(this, reportdialogs::ReportPrinter()); });
    connect(ButtonHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("computo/dati_stampa.html")); });
    if (CheckEvidenzia)
        connect(CheckEvidenzia, &QCheckBox::toggled, this, [this] { UpdatePrintSettingsControls(); });
}

// Normalizing on focus-out means that a date typed in any form is shown in normalized form before
// it is taken.
bool PrintSettingsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditData && event->type() == QEvent::FocusOut)
        NormalizeDateEdit();
    return QDialog::eventFilter(watched, event);
}

// Copies ReportSettings into every control that exists. PageNumberPosition and NotesPosition are
// wrapped into range and written back to the settings first, e.g. a page position of 4 becomes 1.
// An empty date is replaced by today's date in the settings too. The update runs last so the
// enabled states match the values just filled.
void PrintSettingsDialog::FillPrintSettingsDialog()
{
    TReportSettings& s = ReportSettings;
    if (RadioRidotta) {
        SetRadio(RadioRidotta, s.DescriptionReduced);
        SetRadio(RadioIntera, !s.DescriptionReduced);
    }
    if (CheckMaxRighe) {
        CheckMaxRighe->setChecked(s.DescriptionLineLimit);
        SpinMaxRighe->setValue(s.DescriptionMaxLines);
    }
    if (SpinDiamDa) {
        SpinDiamDa->setValue(s.DiameterFrom);
        SpinDiamA->setValue(s.DiameterTo);
    }
    if (RadioCodice)
        RadioCodice->SetItemIndex(Modulo(ReportCodePrintMode, 3));
    if (RadioTutte) {
        SetRadio(RadioTutte, !s.NumberRangeOn);
        SetRadio(RadioDaN, s.NumberRangeOn);
        SpinDaN->setValue(s.FromNumber);
        SpinAN->setValue(s.ToNumber);
    }
    if (RadioOrdinamento)
        RadioOrdinamento->SetItemIndex(Modulo(s.SortOrder, RadioOrdinamento->Count()));
    if (CheckRinumera)
        CheckRinumera->setChecked(s.Renumber);
    if (CheckCrescente)
        CheckCrescente->setChecked(s.Ascending);
    if (CheckGiustifica)
        CheckGiustifica->setChecked(s.Justify);
    // At most 9 columns and 20 options are filled, however many items the lists hold.
    if (CheckListColonne)
        for (int i = 0; i < std::min(CheckListColonne->count(), 9); ++i)
            CheckListColonne->item(i)->setCheckState(s.ColumnShown[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    if (CheckListOpzioni)
        for (int i = 0; i < std::min(CheckListOpzioni->count(), 20); ++i)
            CheckListOpzioni->item(i)->setCheckState(s.ReportOptions[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    if (RadioPagNo) {
        s.PageNumberPosition = Modulo(s.PageNumberPosition, 3);
        SetRadio(RadioPagNo, s.PageNumberPosition == 0);
        SetRadio(RadioPagSopra, s.PageNumberPosition == 1);
        SetRadio(RadioPagSotto, s.PageNumberPosition == 2);
        SpinInizioPag->setValue(s.FirstPageNumber);
    }
    if (CheckColori)
        CheckColori->setChecked(s.PrintInColour);
    for (SettingsColourPanel* panel : ColourPanels)
        panel->SetColour(s.*(panel->Field()));
    if (RadioNoteNo) {
        s.NotesPosition = Modulo(s.NotesPosition, 4);
        SetRadio(RadioNoteNo, s.NotesPosition == 0);
        SetRadio(RadioNoteInizio, s.NotesPosition == 1);
        SetRadio(RadioNoteMezzo, s.NotesPosition == 2);
        SetRadio(RadioNoteFine, s.NotesPosition == 3);
        CheckNoteNuovaPag->setChecked(s.NotesOnNewPage);
    }
    // Widths are normalized before they are shown, so the spins display the adjusted values.
    NormalizeColumnWidths();
    for (const auto& [field, spin] : WidthSpins)
        spin->setValue(s.ColumnWidths[size_t(field)]);
    if (CheckAdegua)
        CheckAdegua->setChecked(s.FitColumnsToFont);
    if (SpinSpessore)
        SpinSpessore->setValue(Modulo(s.LineThickness, 21));
    if (ComboInterlinea)
        ShowFigureAs(*ComboInterlinea->lineEdit(), FormatNumber(12, false, s.Interline), s.Interline);
    if (SpinMargSup) {
        SpinMargSup->setValue(s.TopMargin);
        SpinMargInf->setValue(s.BottomMargin);
        SpinMargSx->setValue(s.LeftMargin);
        SpinMargDx->setValue(s.RightMargin);
    }
    if (ComboTitolo) {
        for (size_t i = 0; i < ComboFirmaFine.size(); ++i)
            ComboFirmaFine[i]->setCurrentText(s.FinalSignatures[i]);
        for (size_t i = 0; i < ComboFirmaPag.size(); ++i)
            ComboFirmaPag[i]->setCurrentText(s.PageSignatures[i]);
        CheckFirmeFine->setChecked(s.PrintFinalSignatures);
        CheckFirmePag->setChecked(s.PrintPageSignatures);
        ComboTitolo->setCurrentText(GetReportTitle());
        CheckTitolo->setChecked(s.PrintTitle);
        CheckLuogoData->setChecked(s.PrintPlaceDate);
        EditLuogo->setText(s.PlaceText);
        if (s.DateText.isEmpty())
            s.DateText = TodayText();
        EditData->setText(s.DateText);
    }
    if (RadioCategorie)
        RadioCategorie->SetItemIndex(Modulo(s.PrintCategoryLevel, 4));
    if (CheckRiepilogoNuovaPag)
        CheckRiepilogoNuovaPag->setChecked(s.SummaryOnNewPage);
    if (SpinRigheVuote)
        SpinRigheVuote->setValue(s.EmptyRowsAfterLumpSum);
    if (CheckLire)
        CheckLire->setChecked(s.LireTotal);
    if (CheckEvidenzia)
        CheckEvidenzia->setChecked(s.HighlightLumpSum);
    if (CheckCorpoNuovaPag)
        CheckCorpoNuovaPag->setChecked(s.LumpSumOnNewPage);
    if (CheckNoteLavoro)
        CheckNoteLavoro->setChecked(s.PrintWorkNotes);
    FillMemberControls();
    UpdatePrintSettingsControls();
}

// Mirrors the fill step: each existing control writes its value back into ReportSettings, and the
// steps for absent controls are skipped.
void PrintSettingsDialog::TakePrintSettingsDialog()
{
    TReportSettings& s = ReportSettings;
    if (RadioRidotta)
        s.DescriptionReduced = RadioRidotta->isChecked();
    if (CheckMaxRighe) {
        s.DescriptionLineLimit = CheckMaxRighe->isChecked();
        s.DescriptionMaxLines = SpinMaxRighe->value();
    }
    if (SpinDiamDa) {
        s.DiameterFrom = SpinDiamDa->value();
        s.DiameterTo = SpinDiamA->value();
    }
    if (RadioCodice)
        ReportCodePrintMode = RadioCodice->ItemIndex();
    if (RadioDaN) {
        s.NumberRangeOn = RadioDaN->isChecked();
        s.FromNumber = SpinDaN->value();
        s.ToNumber = SpinAN->value();
    }
    if (RadioOrdinamento)
        s.SortOrder = RadioOrdinamento->ItemIndex();
    if (CheckRinumera)
        s.Renumber = CheckRinumera->isChecked();
    if (CheckCrescente)
        s.Ascending = CheckCrescente->isChecked();
    if (CheckGiustifica)
        s.Justify = CheckGiustifica->isChecked();
    if (CheckListColonne)
        for (int i = 0; i < std::min(CheckListColonne->count(), 9); ++i)
            s.ColumnShown[size_t(i)] = CheckListColonne->item(i)->checkState() == Qt::Checked;
    if (CheckListOpzioni)
        for (int i = 0; i < std::min(CheckListOpzioni->count(), 20); ++i)
            s.ReportOptions[size_t(i)] = CheckListOpzioni->item(i)->checkState() == Qt::Checked;
    if (RadioPagNo) {
        // If neither of the first two radios is ticked, the position falls through to 2; likewise
        // the notes chain falls through to 3.
        s.PageNumberPosition = Ticked(RadioPagNo) ? 0 : Ticked(RadioPagSopra) ? 1 : 2;
        s.FirstPageNumber = SpinInizioPag->value();
    }
    if (CheckColori)
        s.PrintInColour = CheckColori->isChecked();
    if (RadioNoteNo) {
        s.NotesPosition = Ticked(RadioNoteNo) ? 0 : Ticked(RadioNoteInizio) ? 1 : Ticked(RadioNoteMezzo) ? 2 : 3;
        s.NotesOnNewPage = CheckNoteNuovaPag->isChecked();
    }
    for (const auto& [field, spin] : WidthSpins)
        s.ColumnWidths[size_t(field)] = spin->value();
    // Widths are read first and then normalized, so the stored values may differ from what the
    // spins showed.
    NormalizeColumnWidths();
    if (CheckAdegua)
        s.FitColumnsToFont = CheckAdegua->isChecked();
    if (SpinSpessore)
        s.LineThickness = LineThicknessModulo ? Modulo(SpinSpessore->value(), 21) : SpinSpessore->value();
    if (ComboInterlinea) {
        // A text that is no number keeps the interline shown when the dialog was filled; one left
        // as shown keeps its decimals beyond the two shown.
        double interline = 0;
        if (ReadFigure(*ComboInterlinea->lineEdit(), interline, 12))
            s.Interline = interline;
        else
            ReportError(QStringLiteral("interlinea errata"));
    }
    if (SpinMargSup) {
        s.TopMargin = SpinMargSup->value();
        s.BottomMargin = SpinMargInf->value();
        s.LeftMargin = SpinMargSx->value();
        s.RightMargin = SpinMargDx->value();
    }
    if (ComboTitolo) {
        for (size_t i = 0; i < ComboFirmaFine.size(); ++i)
            s.FinalSignatures[i] = ComboFirmaFine[i]->currentText();
        for (size_t i = 0; i < ComboFirmaPag.size(); ++i)
            s.PageSignatures[i] = ComboFirmaPag[i]->currentText();
        s.PrintFinalSignatures = CheckFirmeFine->isChecked();
        s.PrintPageSignatures = CheckFirmePag->isChecked();
        SetReportTitle(ComboTitolo->currentText());
        s.PrintTitle = CheckTitolo->isChecked();
        s.PrintPlaceDate = CheckLuogoData->isChecked();
        s.PlaceText = EditLuogo->text();
        s.DateText = EditData->text();
    }
    if (RadioCategorie)
        s.PrintCategoryLevel = RadioCategorie->ItemIndex();
    if (CheckRiepilogoNuovaPag)
        s.SummaryOnNewPage = CheckRiepilogoNuovaPag->isChecked();
    if (SpinRigheVuote)
        s.EmptyRowsAfterLumpSum = SpinRigheVuote->value();
    if (CheckLire)
        s.LireTotal = CheckLire->isChecked();
    if (CheckEvidenzia)
        s.HighlightLumpSum = CheckEvidenzia->isChecked();
    if (CheckCorpoNuovaPag)
        s.LumpSumOnNewPage = CheckCorpoNuovaPag->isChecked();
    if (CheckNoteLavoro)
        s.PrintWorkNotes = CheckNoteLavoro->isChecked();
    TakeMemberControls();
}

// Enables or shows controls that depend on other controls, then calls UpdateMemberControls.
void PrintSettingsDialog::UpdatePrintSettingsControls()
{
    if (RadioDaN) {
        SpinDaN->setEnabled(RadioDaN->isChecked());
        SpinAN->setEnabled(RadioDaN->isChecked());
    }
    if (CheckMaxRighe)
        SpinMaxRighe->setEnabled(CheckMaxRighe->isChecked());
    if (RadioPagNo)
        SpinInizioPag->setEnabled(!RadioPagNo->isChecked());
    if (CheckEvidenzia && CheckCorpoNuovaPag)
        CheckCorpoNuovaPag->setVisible(CheckEvidenzia->isChecked());
    UpdateMemberControls();
}

// Takes the controls into ReportSettings, saves them, and then writes the notes only when the
// dialog has a notes memo. It returns false if either write fails, and lastUsed is passed to both
// writes.
bool PrintSettingsDialog::StorePrintSettings(bool lastUsed)
{
    TakePrintSettingsDialog();
    if (!SaveReportSettings(lastUsed))
        return false;
    return !MemoNote || WriteReportNotes(lastUsed, NotesLines());
}

void PrintSettingsDialog::ConfirmPrintSettings(bool preview)
{
    // The engine reads the settings from their file: one not written would print others than those
    // shown. The window stays with them.
    if (!StorePrintSettings(true))
        return;
    // These flags are read by RunPrintSettingsDialog after the modal run ends.
    PrintConfirmed = true;
    PreviewChosen = preview;
    accept();
}

// Resets the settings to their defaults and refills the controls; nothing is saved until the user
// stores or confirms.
void PrintSettingsDialog::RestoreInitialSettings()
{
    SetDefaultReportSettings();
    FillPrintSettingsDialog();
}

// Returns the combos in this fixed sequence, which is not their index order; the interline combo
// is included.
std::vector<QComboBox*> PrintSettingsDialog::SignatureComboOrder() const
{
    return {ComboFirmaFine[0], ComboFirmaPag[2],  ComboTitolo,       ComboInterlinea,
            ComboFirmaFine[1], ComboFirmaFine[2], ComboFirmaFine[3], ComboFirmaFine[4],
            ComboFirmaFine[5], ComboFirmaPag[0],  ComboFirmaPag[1]};
}

// Writes one line per control in Order's sequence: checks as 1 or 0, list masks, combo and edit
// texts, colours, radios, group indices, then spin values. After them come
// NamedPrintConfigEmptyLines blank lines and the marker, then the notes lines closed by a second
// marker. ReadNamedPrintConfig depends on this exact order.
QStringList PrintSettingsDialog::NamedPrintConfigLines() const
{
    QStringList lines;
    for (const QCheckBox* check : Order.Checks)
        lines << (check->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    for (const QListWidget* list : Order.Lists)
        lines << GetCheckListMask(list);
    for (const QComboBox* combo : Order.Combos)
        lines << TrimPrintable(combo->currentText());
    for (const QLineEdit* edit : Order.Edits)
        lines << TrimPrintable(edit->text());
    for (const SettingsColourPanel* panel : Order.Colours)
        lines << QString::number(panel->Colour());
    for (const QRadioButton* radio : Order.Radios)
        lines << (radio->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    for (const RadioGroup* group : Order.Groups)
        lines << QString::number(group->ItemIndex());
    for (const QSpinBox* spin : Order.Spins)
        lines << QString::number(spin->value());
    for (int i = 0; i < NamedPrintConfigEmptyLines; ++i)
        lines << QString();
    lines << NamedPrintConfigMarker;
    if (MemoNote) {
        for (const QString& line : NotesLines())
            lines << TrimPrintable(line);
        lines << NamedPrintConfigMarker;
    }
    return lines;
}

void PrintSettingsDialog::ReadNamedPrintConfig(const QString& path)
{
    TextFileReader reader;
    if (!reader.Open(path))
        return;
    bool failed = false;
    // Every numeric line goes through ParseInteger, which sets failed; the error is reported once
    // after the whole file has been read.
    const auto number = [&] { return ParseInteger(reader.ReadLine(), failed); };
    for (QCheckBox* check : Order.Checks)
        check->setChecked(reader.ReadLine() != QLatin1String("0"));
    for (QListWidget* list : Order.Lists)
        SetCheckListMask(reader.ReadLine(), list);
    for (QComboBox* combo : Order.Combos)
        combo->setCurrentText(reader.ReadLine());
    for (QLineEdit* edit : Order.Edits)
        edit->setText(reader.ReadLine());
    for (SettingsColourPanel* panel : Order.Colours) {
        const qint32 colour = number();
        panel->SetColour(colour);
        // Colours also go straight into ReportSettings, because Take reads no colour back from the
        // panels.
        ReportSettings.*(panel->Field()) = colour;
    }
    for (QRadioButton* radio : Order.Radios)
        SetRadio(radio, reader.ReadLine() != QLatin1String("0"));
    for (RadioGroup* group : Order.Groups)
        group->SetItemIndex(number());
    for (QSpinBox* spin : Order.Spins)
        spin->setValue(number());
    // Skips up to 1001 lines to find the marker, so a file with a different count of blank lines
    // is still read.
    for (int i = 0; i < 1001; ++i)
        if (reader.ReadLine() == NamedPrintConfigMarker)
            break;
    if (MemoNote) {
        QStringList notes;
        QString line = reader.ReadLine();
        // Notes are collected until the second marker or the end of the file.
        while (line != NamedPrintConfigMarker && !reader.AtEnd()) {
            notes << line;
            line = reader.ReadLine();
        }
        SetNotesLines(notes);
    }
    ShowNumericDataError(failed, path);
    UpdatePrintSettingsControls();
}

void PrintSettingsDialog::SaveNamedPrintConfig()
{
    QString path;
    // The save flag is true here and false in the load call; a blank path means no file was
    // chosen.
    ChooseNamedFile(QString(), QString(), ProgramFolder(), extension_, QString(), QString(), true, false, path);
    if (IsBlank(path))
        return;
    QString error;
    if (!WriteTextFileLines(path, NamedPrintConfigLines(), &error))
        ReportError(error.isEmpty() ? QStringLiteral("Impossibile scrivere il file ") + path : error);
}

void PrintSettingsDialog::LoadNamedPrintConfig()
{
    QString path;
    ChooseNamedFile(QString(), QString(), ProgramFolder(), extension_, QString(), QString(), false, false, path);
    if (IsBlank(path))
        return;
    ReadNamedPrintConfig(path);
}

void PrintSettingsDialog::ShowCovers()
{
    // The module access check comes first, and a refusal opens nothing.
    if (!CheckModuleAccess(ModuleAttachments, true, true))
        return;
    if (ShowDocumentCovers) {
        OpenCoverModels(bill_);
        return;
    }
    // Named after the document as its job's files spell it, however the document was reached.
    OpenCoverDocument(JobDocumentPath(documentPath_) + GetReportFileCode());
}

// 0 picks the default font, 1 the description font, and any other value the title font.
void PrintSettingsDialog::PickFont(int which)
{
    RecFontPrSt& font = which == 0   ? ReportSettings.DefaultFont
                        : which == 1 ? ReportSettings.DescriptionFont
                                     : ReportSettings.TitleFont;
    PickPrintFont(font, this);
}

void PrintSettingsDialog::PickPanelColour(SettingsColourPanel* panel)
{
    // The picker edits the ReportSettings field directly; the panel is repainted only when a
    // colour was accepted.
    qint32& field = ReportSettings.*(panel->Field());
    if (PickSettingsColour(field, this))
        panel->SetColour(field);
}

void PrintSettingsDialog::NormalizeDateEdit()
{
    QString result;
    // The edit takes whatever text the helper returns in result.
    NormalizeDateTextOrWarn(EditData->text(), result);
    EditData->setText(result);
}

void PrintSettingsDialog::ShowCalendar()
{
    // For consultation: the edit keeps its text whatever the calculator computes.
    QString ignored;
    ShowDateCalculator(EditData->text(), false, ignored);
}

// Returns an empty list when the dialog has no notes memo.
QStringList PrintSettingsDialog::NotesLines() const
{
    return MemoNote ? MemoLines(MemoNote->toPlainText()) : QStringList();
}

// Requires MemoNote to exist; each caller checks for it or is reached only through the notes page.
void PrintSettingsDialog::SetNotesLines(const QStringList& lines)
{
    MemoNote->setPlainText(MemoText(lines));
}

void PrintSettingsDialog::SaveNotesAs()
{
    FileDialogSettings dialog;
    dialog.Filter = NotesFilter;
    dialog.DefaultExt = QStringLiteral("txt");
    dialog.InitialDir = FileFolderOrProgramFolder(documentPath_);
    if (!ExecuteSaveDialog(dialog))
        return;
    const QString path = dialog.FileName;
    if (!ConfirmOutputFile(path))
        return;
    if (!WriteNotesFile(path, NotesLines()))
        ReportError(QStringLiteral("Impossibile scrivere il file ") + path);
}

// Replaces the memo's whole content with the lines read from the chosen file.
void PrintSettingsDialog::CopyNotesFrom()
{
    FileDialogSettings dialog;
    dialog.Filter = NotesFilter;
    dialog.DefaultExt = QStringLiteral("txt");
    dialog.InitialDir = FileFolderOrProgramFolder(documentPath_);
    if (!ExecuteOpenDialog(dialog))
        return;
    SetNotesLines(ReadNotesFile(dialog.FileName));
}

// Settings and notes are loaded with the flag false before anything else. Mode 1 shows the dialog
// and calls the engine only if the user confirmed. Any other mode saves what was loaded under the
// flag true and calls the engine directly, with preview when the mode is 2.
void RunPrintSettingsDialog(PrintSettingsDialog& form, PrintSettingsMode mode, QWidget* frontPage,
                            const ReportEngineEntry& engine)
{
    form.PrintConfirmed = false;
    LoadReportSettings(false);
    const QStringList notes = ReadReportNotes(false);
    if (form.MemoNote)
        form.SetNotesLines(notes);
    if (mode == 1) {
        form.PreparePrintSettingsDialog();
        form.FillPrintSettingsDialog();
        if (frontPage)
            form.PageControl1->setCurrentWidget(frontPage);
        DialogHook::ExecModal(&form);
        if (form.PrintConfirmed && engine)
            engine(form.PreviewChosen);
        return;
    }
    // If either write fails the engine is not called, because it reads the settings from the
    // written files.
    if (!SaveReportSettings(true) || (form.MemoNote && !WriteReportNotes(true, notes)))
        return;
    if (engine)
        engine(mode == 2);
}
