/*
 * The system-parameters window: it copies the program's global settings into its controls
 * (FillSystemParameters), lets the user change them, and on "OK" writes them back and saves them
 * (Confirm, StoreSystemParameters, SaveSystemSettings). The rounding codes are edited on a private
 * copy, codes_, through the format-code editor, and reach SystemRoundingCode only when stored.
 * Every control passed to WatchHelp carries a help tag; the window's event filter loads the
 * numbered RTF text for that tag into the box at the bottom when the pointer enters the control,
 * and a press on a code field opens its editor. ShowSystemParameters is the entry point: it
 * reloads the settings file, fills the window and runs it modally. "Annulla" stores nothing from
 * the controls, except the spreadsheet font and colour, which are taken as soon as their own
 * dialogs are accepted.
 */
#include "core/systemparams.h"

#include "core/dates.h"
#include "core/filedialogs.h"
#include "core/formatcodeeditor.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/rtfreader.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Property keys on the controls. The help tag is read by the event filter and by the tab change.
// The code index marks the rounding-code fields, so that a press on one of them opens the editor
// for its code.
const char* const HelpTagProperty = "helpTag";
const char* const CodeIndexProperty = "codeIndex";

// CodeRows, codes_, codeTitles_, CodeEdits and CodeButtons are all sized by CodeCount, so the
// build stops if it drifts from the count the settings keep.
static_assert(TFormDatSys::CodeCount == SystemRoundingCodeCount);

// One rounding code on the two rounding tabs: the object names of its field and of its "..."
// button, its help tag and its label. A row without a button can still be edited, because its
// field opens the editor when pressed.
struct CodeRow
{
    const char* edit;
    const char* button; // nullptr: none
    int tag;
    const char* label;
};

// Tab "Arrotondamento prezzi" (0..5) then "Altri Arrotondamenti" (6..12).
const CodeRow CodeRows[TFormDatSys::CodeCount] = {
    {"Edit2", "SpeedButton2", 102, "prezzi unitari"},
    {"Edit25", "SpeedButton25", 103, "importi"},
    {"Edit4", "SpeedButton4", 104, "prezzi unitari"},
    {"Edit26", "SpeedButton26", 105, "importi"},
    {"Edit27", nullptr, 106, "Cronoprogramma"},
    {"Edit24", nullptr, 107, "Totale in Lire"},
    {"Edit3", "SpeedButton3", 201, "Quantità computo"},
    {"Edit5", "SpeedButton5", 202, "Quantità libretto"},
    {"Edit6", "SpeedButton6", 203, "Numeri L. dei ferri"},
    {"Edit7", "SpeedButton7", 204, "Lungh. L. dei ferri"},
    {"Edit8", "SpeedButton8", 205, "Pesi L. dei ferri"},
    {"Edit9", "SpeedButton9", 206, "Percentuali"},
    {"Edit1", "SpeedButton1", 206, "Ore"},
};

// The captions hold accented letters ("Quantità", "priorità"), so they are read as UTF-8 and not
// as Latin-1.
QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// Gives the widget its object name and hands back the same pointer, so that creating, naming and
// storing a control stay one expression.
template <typename T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption)
{
    return Named(new QCheckBox(U(caption), parent), name);
}

// The range is set here, so a value from the settings outside it is clamped by QSpinBox: a
// printer-font delta of 7 shows, and is stored back, as 5.
QSpinBox* MakeSpin(QWidget* parent, const char* name, int low, int high)
{
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(low, high);
    return spin;
}

// The stored last-backup day is packed; it is unpacked into day, month and year for the folder's
// date picker. StoreSystemParameters packs the picker's date back with PackDate.
QDate PackedToDate(int packed)
{
    int d = 0, m = 0, y = 0;
    UnpackDate(packed, d, m, y);
    return EncodeDateOrDefault(d, m, y);
}

} // namespace

TFormDatSys::TFormDatSys(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDatSys"));
    setWindowTitle(QStringLiteral("Parametri di sistema"));
    auto* layout = new QVBoxLayout(this);
    // The tab control's page order is fixed by the Build calls below.
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    layout->addWidget(PageControl1, 1);

    // The calls run in tab order. BuildMenuTab must stay last: UpdateMenuPreview and
    // ShowSystemParameters take the last page to be the Menu tab.
    BuildRoundingTabs();
    BuildVariousTab();
    BuildOwnerTab();
    BuildPreferencesTab();
    BuildBackupTab();
    BuildMenuTab();

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("JvGradient1"));
    auto* bottomLayout = new QVBoxLayout(bottom);
    Panel1n = Named(new QWidget(bottom), "Panel1n");
    auto* buttons = new QHBoxLayout(Panel1n);
    BitBtn1n = Named(new QPushButton(QStringLiteral("OK"), Panel1n), "BitBtn1n");
    BitBtn2n = Named(new QPushButton(QStringLiteral("Annulla"), Panel1n), "BitBtn2n");
    BitBtn4n = Named(new QPushButton(QStringLiteral("&Help"), Panel1n), "BitBtn4n");
    BitBtn3n = Named(new QPushButton(QStringLiteral("&Default"), Panel1n), "BitBtn3n");
    BitBtn3n->setToolTip(U("Ripristina i parametri di default relativi all'installazione del programma"));
    // The context-help box. ShowContextHelp clears it and fills it from a numbered RTF file; the
    // user cannot edit it.
    RichEdit1 = Named(new QTextEdit(Panel1n), "RichEdit1");
    RichEdit1->setReadOnly(true);
    RichEdit1->setMaximumHeight(70);
    buttons->addWidget(RichEdit1, 1);
    buttons->addWidget(BitBtn1n);
    buttons->addWidget(BitBtn2n);
    buttons->addWidget(BitBtn4n);
    buttons->addWidget(BitBtn3n);
    bottomLayout->addWidget(Panel1n);
    layout->addWidget(bottom);
    MarkButtonPanel(Panel1n);
    // The four buttons get their own help texts, shown when the pointer enters them.
    WatchHelp(BitBtn1n, 391);
    WatchHelp(BitBtn3n, 392);
    WatchHelp(BitBtn4n, 393);
    WatchHelp(BitBtn2n, 394);

    // "OK" stores, saves and accepts through Confirm. "Annulla" only rejects, so the controls'
    // values go nowhere.
    connect(BitBtn1n, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(BitBtn2n, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3n, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    connect(BitBtn4n, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("utilita/parametri_sistema.html")); });
    // Turning to a page shows the page's help text. The owner page has tag -1, for which
    // ShowContextHelp reloads the text last shown. The menu picture is refreshed here only when
    // the new page is the Menu tab.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = PageControl1->widget(index);
        if (page)
            ShowContextHelp(page->property(HelpTagProperty).toInt());
        UpdateMenuPreview(false);
    });
    InstallInterfaceColours(this);
    resize(640, 520);
}

// Pages are named TabSheet1, TabSheet2, … by how many exist before them. The tag is what the tab
// change hands to ShowContextHelp.
QWidget* TFormDatSys::AddPage(const QString& caption, int tag)
{
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet") + QString::number(PageControl1->count() + 1));
    page->setProperty(HelpTagProperty, tag);
    PageControl1->addTab(page, caption);
    return page;
}

// The window filters the control's events. Entering the control shows the help for the tag; for a
// code field, a press also opens the editor (eventFilter).
void TFormDatSys::WatchHelp(QWidget* control, int tag)
{
    control->setProperty(HelpTagProperty, tag);
    control->installEventFilter(this);
}

// Codes 0..5 go on "Arrotondamento prezzi" and 6..12 on "Altri Arrotondamenti". Codes 0..3 form a
// two-by-two table: prezzi unitari and importi in rows 1 and 2, Computo in column 1 and Libretto
// in column 3, each button just right of its field.
void TFormDatSys::BuildRoundingTabs()
{
    QWidget* prices = AddPage(QStringLiteral("Arrotondamento prezzi"), 102);
    QWidget* others = AddPage(QStringLiteral("Altri Arrotondamenti"), 201);
    auto* pricesGrid = new QGridLayout(prices);
    auto* othersGrid = new QGridLayout(others);
    auto* computo = Named(new QLabel(QStringLiteral("Computo"), prices), "Label_computo");
    auto* libretto = Named(new QLabel(QStringLiteral("Libretto"), prices), "Label_libretto");
    pricesGrid->addWidget(computo, 0, 1);
    pricesGrid->addWidget(libretto, 0, 3);
    for (int i = 0; i < CodeCount; ++i) {
        const CodeRow& row = CodeRows[i];
        QWidget* page = i < 6 ? prices : others;
        auto* edit = Named(new QLineEdit(page), row.edit);
        // The field only shows the code's description; the code changes only through EditCode.
        edit->setReadOnly(true);
        edit->setProperty(CodeIndexProperty, i);
        WatchHelp(edit, row.tag);
        CodeEdits[i] = edit;
        QPushButton* button = nullptr;
        if (row.button) {
            button = Named(new QPushButton(QStringLiteral("..."), page), row.button);
            button->setToolTip(QStringLiteral("Consente la modifica del tipo di arrotondamento"));
            WatchHelp(button, row.tag);
            connect(button, &QPushButton::clicked, this, [this, i] { EditCode(i); });
        }
        CodeButtons[i] = button;
        // For i = 3: row 1 + 3 % 2 = 2, column 3, button in column 4, and the editor's title
        // "Libretto importi".
        if (i < 4) {
            // Computo / Libretto columns, prezzi unitari / importi rows.
            const QString column = i < 2 ? computo->text() : libretto->text();
            // The title the format-code editor shows for this code.
            codeTitles_[i] = column + QLatin1Char(' ') + U(row.label);
            const int gridRow = 1 + i % 2;
            const int gridCol = i < 2 ? 1 : 3;
            if (i < 2)
                pricesGrid->addWidget(new QLabel(U(row.label), page), gridRow, 0);
            pricesGrid->addWidget(edit, gridRow, gridCol);
            pricesGrid->addWidget(button, gridRow, gridCol + 1);
        } else {
            codeTitles_[i] = U(row.label);
            QGridLayout* grid = i < 6 ? pricesGrid : othersGrid;
            // Codes 4 and 5 take prices rows 3 and 4, spanning the three columns under the table.
            // Codes 6..12 take rows 0..6 of the other tab.
            const int gridRow = i < 6 ? i - 1 : i - 6;
            grid->addWidget(new QLabel(U(row.label), page), gridRow, 0);
            grid->addWidget(edit, gridRow, 1, 1, i < 6 ? 3 : 1);
            if (button)
                grid->addWidget(button, gridRow, 2);
        }
    }
    // The stretch goes to the first row below the codes (prices rows 0..4, others rows 0..6), so
    // the rows stay packed at the top.
    pricesGrid->setRowStretch(5, 1);
    othersGrid->setRowStretch(7, 1);
}

// The slider's 0..20 stands for a preview resolution of 500 + 100 × position, that is 500 to 2500,
// converted back and forth by FillSystemParameters and StoreSystemParameters.
void TFormDatSys::BuildVariousTab()
{
    QWidget* page = AddPage(QStringLiteral("     Vari      "), 302);
    auto* layout = new QGridLayout(page);
    const QStringList codeItems{QStringLiteral("numerico"), QStringLiteral("alfanumerico"), QStringLiteral("entrambi")};
    RadioGroup1 = Named(new RadioGroup(QStringLiteral(" Dare priorità al codice articolo "), page), "RadioGroup1");
    RadioGroup1->SetItems(codeItems);
    RadioGroup2 = Named(new RadioGroup(QStringLiteral(" Stampa codice articolo "), page), "RadioGroup2");
    RadioGroup2->SetItems(codeItems);
    Button1n = Named(new QPushButton(QStringLiteral("Caratteri foglio elettronico elaborati"), page), "Button1n");
    // The platform's font dialog has no colour: the colour is chosen beside it.
    Button1nColour = Named(new QPushButton(QStringLiteral("Colore caratteri"), page), "Button1nColour");
    // The slider keeps only whole positions, so only multiples of 100 from 500 can be stored.
    TrackBar1 = Named(new QSlider(Qt::Horizontal, page), "TrackBar1");
    TrackBar1->setRange(0, 20);
    SpinEdit1 = MakeSpin(page, "SpinEdit1", -5, 5);
    SpinEdit_sxTab = MakeSpin(page, "SpinEdit_sxTab", -20, 50);
    SpinEdit2 = MakeSpin(page, "SpinEdit2", 0, 9999);
    WatchHelp(RadioGroup1, 302);
    WatchHelp(RadioGroup2, 303);
    WatchHelp(Button1n, 304);
    WatchHelp(Button1nColour, 304);
    WatchHelp(TrackBar1, 305);
    WatchHelp(SpinEdit1, 306);
    WatchHelp(SpinEdit_sxTab, 307);
    WatchHelp(SpinEdit2, 308);
    layout->addWidget(RadioGroup1, 0, 0, 1, 2);
    layout->addWidget(RadioGroup2, 0, 2, 1, 2);
    layout->addWidget(Button1n, 1, 0, 1, 2);
    layout->addWidget(Button1nColour, 1, 2, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Risoluzione anteprima di stampa"), page), 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("min"), page), 2, 1);
    layout->addWidget(TrackBar1, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("max"), page), 2, 3);
    layout->addWidget(new QLabel(QStringLiteral("Aumento/riduzione caratteri sulla stampante"), page), 3, 0);
    layout->addWidget(SpinEdit1, 3, 2);
    layout->addWidget(new QLabel(QStringLiteral("Margine sinistro celle tabelle"), page), 4, 0);
    layout->addWidget(SpinEdit_sxTab, 4, 2);
    layout->addWidget(new QLabel(QStringLiteral("Max caratteri descrizione nell’elaborato"), page), 5, 0);
    layout->addWidget(SpinEdit2, 5, 2);
    layout->setRowStretch(6, 1);
    connect(Button1n, &QPushButton::clicked, this, [this] { ChooseSpreadsheetFont(); });
    connect(Button1nColour, &QPushButton::clicked, this, [this] { ChooseSpreadsheetFontColour(); });
}

// The page has tag -1, so turning to it leaves the last help text in place. The eight fields hold
// the header lines; their modified flags decide in Confirm whether the header lines are saved.
void TFormDatSys::BuildOwnerTab()
{
    QWidget* page = AddPage(QStringLiteral("Intestatario"), -1);
    auto* layout = new QVBoxLayout(page);
    auto* group =
        Named(new QGroupBox(QStringLiteral(" Dati Utente (questi dati possono essere utilizzati nelle stampe) "), page),
              "GroupBox3");
    auto* groupLayout = new QVBoxLayout(group);
    // The fields are named Edit15 to Edit22, and all share help tag 401.
    for (int i = 0; i < 8; ++i) {
        OwnerEdits[i] = new QLineEdit(group);
        OwnerEdits[i]->setObjectName(QStringLiteral("Edit") + QString::number(15 + i));
        WatchHelp(OwnerEdits[i], 401);
        groupLayout->addWidget(OwnerEdits[i]);
    }
    CheckBox2 = MakeCheck(page, "CheckBox2", "Riportare la prima riga nelle stampe degli elaborati");
    WatchHelp(CheckBox2, 402);
    layout->addWidget(group);
    layout->addWidget(CheckBox2);
    layout->addStretch();
}

// Twelve check boxes come from the table into their member pointers, one per grid row in column 0.
// The working-folder group fills column 1 over rows 0..6, and the decimals group rows 7..11.
void TFormDatSys::BuildPreferencesTab()
{
    QWidget* page = AddPage(QStringLiteral(" Preferenze "), 608);
    auto* layout = new QGridLayout(page);
    struct Check
    {
        QCheckBox** field;
        const char* name;
        const char* caption;
        int tag;
    };
    const Check checks[] = {
        {&CheckBox5, "CheckBox5", "Visualizzare percorso file (elaborati, elenchi prezzi, ecc) ", 601},
        {&CheckBox1, "CheckBox1", "Anni espressi a quattro cifre", 602},
        {&CheckBox7, "CheckBox7", "Aprire lo stesso lavoro nel computo e in contabilità", 603},
        {&CheckBox6, "CheckBox6", "Visualizzare sempre la voce ricercata negli elaborati", 604},
        {&CheckBox8, "CheckBox8", "Aprire inizialmente un Nuovo documento nel word interno", 605},
        {&CheckBox10, "CheckBox10", "Inizializzare i dati contabili per gli Enti", 606},
        {&CheckBox9, "CheckBox9", "Ricerca automatica dell'Elenco Prezzi associato all'elaborato", 607},
        {&CheckBox21, "CheckBox21", "Consentire la visualizzazione e la stampa delle copertine elaborati", 610},
        {&CheckBox3, "CheckBox3", "Utilizzare gli arrotondamenti locali degli elaborati", 207},
        {&CheckBox4, "CheckBox4", "utilizzare lo spazio per separare le migliaia", 208},
        {&CheckBox11, "CheckBox11", "Ridurre i caratteri in modo automatico", 209},
        {&CheckBox_file, "CheckBox_file", "Gestire le finestre di dialogo per i file", 210},
    };
    int row = 0;
    for (const Check& c : checks) {
        *c.field = MakeCheck(page, c.name, c.caption);
        WatchHelp(*c.field, c.tag);
        layout->addWidget(*c.field, row++, 0);
    }
    auto* folderGroup = Named(new QGroupBox(QStringLiteral(" Cartella di lavoro "), page), "GroupBox4");
    WatchHelp(folderGroup, 608);
    auto* folderLayout = new QGridLayout(folderGroup);
    // The first choice's caption is the program folder itself; FillSystemParameters writes it
    // again each time the window is filled.
    RadioButton_origine = Named(new QRadioButton(ProgramFolder(), folderGroup), "RadioButton_origine");
    RadioButton_no = Named(new QRadioButton(QStringLiteral("No"), folderGroup), "RadioButton_no");
    RadioButton_default = Named(new QRadioButton(QStringLiteral("Default"), folderGroup), "RadioButton_default");
    RadioButton_si = Named(new QRadioButton(QStringLiteral("Si"), folderGroup), "RadioButton_si");
    Edit_CartLav = Named(new QLineEdit(folderGroup), "Edit_CartLav");
    JvXPButton5 = Named(new QPushButton(QStringLiteral("Default"), folderGroup), "JvXPButton5");
    JvXPButton5->setToolTip(QStringLiteral("Assegna la cartella di default"));
    JvXPButton10 = Named(new QPushButton(QStringLiteral("Seleziona"), folderGroup), "JvXPButton10");
    folderLayout->addWidget(RadioButton_origine, 0, 0, 1, 3);
    folderLayout->addWidget(RadioButton_no, 1, 0);
    folderLayout->addWidget(RadioButton_default, 1, 1);
    folderLayout->addWidget(RadioButton_si, 1, 2);
    folderLayout->addWidget(Edit_CartLav, 2, 0, 1, 3);
    folderLayout->addWidget(JvXPButton5, 3, 1);
    folderLayout->addWidget(JvXPButton10, 3, 2);
    // Any change of the four choices reruns the visibility rule: only "Si" shows the folder field
    // and its two buttons.
    for (QRadioButton* radio : {RadioButton_origine, RadioButton_no, RadioButton_default, RadioButton_si}) {
        WatchHelp(radio, 608);
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateWorkingFolderControls(); });
    }
    // The default working folder is written as the name ".Lavori", not chosen through a dialog.
    connect(JvXPButton5, &QPushButton::clicked, this, [this] { Edit_CartLav->setText(QStringLiteral(".Lavori")); });
    connect(JvXPButton10, &QPushButton::clicked, this, [this] { ChooseWorkingFolder(); });
    layout->addWidget(folderGroup, 0, 1, 7, 1);
    RadioGroup3 = Named(new RadioGroup(QStringLiteral(" Trasformazione dei decimali in lettere (Es. 1,10) "), page),
                        "RadioGroup3");
    // The item's position is the stored style, 0..3, in this order.
    RadioGroup3->SetItems(
        {QStringLiteral("uno/10"), QStringLiteral("uno,dieci"), QStringLiteral("uno,10"), QStringLiteral("uno/dieci")});
    WatchHelp(RadioGroup3, 609);
    layout->addWidget(RadioGroup3, 7, 1, 5, 1);
    // row is 12 after the loop, the first row below the check boxes.
    layout->setRowStretch(row, 1);
}

// Three backup folders, indexed 1..3 (index 0 of each array is not used). Each folder has a
// switch, a path, a Default button, a period in days and, once backed up, its last day.
void TFormDatSys::BuildBackupTab()
{
    QWidget* page = AddPage(QStringLiteral("Salvataggi"), 501);
    auto* layout = new QVBoxLayout(page);
    CheckBox12 = MakeCheck(page, "CheckBox12", "Effettuare il salvataggio dei dati");
    WatchHelp(CheckBox12, 501);
    layout->addWidget(CheckBox12);

    GroupBox1a = Named(new QGroupBox(QStringLiteral(" Salvare "), page), "GroupBox1a");
    auto* saveLayout = new QGridLayout(GroupBox1a);
    CheckBox18 = MakeCheck(GroupBox1a, "CheckBox18", "All'avvio del programma");
    CheckBox19 = MakeCheck(GroupBox1a, "CheckBox19", "All'uscita del programma");
    CheckBox20 = MakeCheck(GroupBox1a, "CheckBox20", "Ad una determinata ora della giornata");
    HourLabel = Named(new QLabel(QStringLiteral("Alle:   ore"), GroupBox1a), "Label_ore");
    SpinEdit3 = MakeSpin(GroupBox1a, "SpinEdit3", 0, 23);
    MinuteLabel = Named(new QLabel(QStringLiteral("minuti"), GroupBox1a), "Label_minuti");
    SpinEdit5 = MakeSpin(GroupBox1a, "SpinEdit5", 0, 59);
    CheckBox13 = MakeCheck(GroupBox1a, "CheckBox13", "Chiedere conferma prima di effettuare il salvataggio ");
    CheckBox14 = MakeCheck(GroupBox1a, "CheckBox14", "Ottimizzare controllando la data di archiviazione");
    WatchHelp(CheckBox18, 502);
    WatchHelp(CheckBox19, 503);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox20, SpinEdit3, SpinEdit5})
        WatchHelp(w, 504);
    WatchHelp(CheckBox13, 505);
    WatchHelp(CheckBox14, 506);
    saveLayout->addWidget(CheckBox18, 0, 0, 1, 5);
    saveLayout->addWidget(CheckBox19, 1, 0, 1, 5);
    saveLayout->addWidget(CheckBox20, 2, 0);
    saveLayout->addWidget(HourLabel, 2, 1);
    saveLayout->addWidget(SpinEdit3, 2, 2);
    saveLayout->addWidget(MinuteLabel, 2, 3);
    saveLayout->addWidget(SpinEdit5, 2, 4);
    saveLayout->addWidget(CheckBox13, 3, 0, 1, 5);
    saveLayout->addWidget(CheckBox14, 4, 0, 1, 5);
    layout->addWidget(GroupBox1a);

    GroupBox2a =
        Named(new QGroupBox(QStringLiteral(" Attiva / Disattiva cartelle di salvataggio "), page), "GroupBox2a");
    auto* folders = new QGridLayout(GroupBox2a);
    PeriodLabel = Named(new QLabel(QStringLiteral("ogni quanti giorni salvare"), GroupBox2a), "Label_giorni");
    folders->addWidget(PeriodLabel, 0, 3);
    // For k = 2: the controls are CheckBox16, Edit12a, JvXPButton7, SpinEdit7, Label21a and
    // DateTimePicker2, placed in grid rows 3 and 4, with help tags 512, 513, 514 and 511.
    for (int k = 1; k <= 3; ++k) {
        const QString n = QString::number(k);
        FolderChecks[k] = new QCheckBox(QStringLiteral("Cartella ") + n, GroupBox2a);
        FolderChecks[k]->setObjectName(QStringLiteral("CheckBox") + QString::number(14 + k));
        FolderEdits[k] = new QLineEdit(GroupBox2a);
        FolderEdits[k]->setObjectName(QStringLiteral("Edit") + QString::number(10 + k) + QStringLiteral("a"));
        FolderDefaults[k] = new QPushButton(QStringLiteral("Default"), GroupBox2a);
        FolderDefaults[k]->setObjectName(QStringLiteral("JvXPButton") + QString::number(5 + k));
        FolderDefaults[k]->setToolTip(QStringLiteral("Riporta il percorso di Default"));
        FolderPeriods[k] = new QSpinBox(GroupBox2a);
        FolderPeriods[k]->setObjectName(QStringLiteral("SpinEdit") + QString::number(5 + k));
        FolderPeriods[k]->setRange(0, 9999);
        FolderDateLabels[k] = new QLabel(QStringLiteral("Ultimo salvataggio"), GroupBox2a);
        FolderDateLabels[k]->setObjectName(QStringLiteral("Label") + QString::number(19 + k) + QStringLiteral("a"));
        FolderDates[k] = new QDateEdit(GroupBox2a);
        FolderDates[k]->setObjectName(QStringLiteral("DateTimePicker") + n);
        FolderDates[k]->setCalendarPopup(true);
        FolderDates[k]->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        const int base = 504 + 4 * k; // 508, 512, 516
        WatchHelp(FolderChecks[k], base);
        WatchHelp(FolderEdits[k], base + 1);
        WatchHelp(FolderDefaults[k], 415);
        WatchHelp(FolderPeriods[k], base + 2);
        WatchHelp(FolderDateLabels[k], base - 1);
        WatchHelp(FolderDates[k], base - 1);
        const int row = 2 * k - 1;
        folders->addWidget(FolderChecks[k], row, 0);
        folders->addWidget(FolderEdits[k], row, 1);
        folders->addWidget(FolderDefaults[k], row, 2);
        folders->addWidget(FolderPeriods[k], row, 3);
        folders->addWidget(FolderDateLabels[k], row + 1, 1);
        folders->addWidget(FolderDates[k], row + 1, 2);
        connect(FolderChecks[k], &QCheckBox::toggled, this, [this] { UpdateBackupControls(); });
        // The folder's default path is the name ".Salva" with the folder's number, ".Salva1" to
        // ".Salva3".
        connect(FolderDefaults[k], &QPushButton::clicked, this,
                [this, k] { FolderEdits[k]->setText(QStringLiteral(".Salva") + QString::number(k)); });
    }
    CheckBox_mm = MakeCheck(GroupBox2a, "CheckBox_mm", "Cartella 3 mensile");
    CheckBox_mm->setToolTip(QStringLiteral("Viene creata una cartella differente per ogni mese"));
    WatchHelp(CheckBox_mm, 519);
    folders->addWidget(CheckBox_mm, 7, 0, 1, 2);
    layout->addWidget(GroupBox2a);
    layout->addStretch();
    // The master switch and the timed save change what is visible, like each folder's switch.
    connect(CheckBox12, &QCheckBox::toggled, this, [this] { UpdateBackupControls(); });
    connect(CheckBox20, &QCheckBox::toggled, this, [this] { UpdateBackupControls(); });
}

// This page must stay the last one added: the menu preview and the menu-only opening look for it
// there.
void TFormDatSys::BuildMenuTab()
{
    QWidget* page = AddPage(QStringLiteral(" Menu "), 905);
    auto* layout = new QVBoxLayout(page);
    auto* group = Named(new QGroupBox(QStringLiteral(" Attivare il menu ... "), page), "GroupBox5");
    auto* groupLayout = new QHBoxLayout(group);
    CheckBox_oriz = MakeCheck(group, "CheckBox_oriz", "Orizzontale");
    CheckBox_vert = MakeCheck(group, "CheckBox_vert", "Verticale");
    Image4 = Named(new QLabel(group), "Image4");
    WatchHelp(CheckBox_oriz, 905);
    WatchHelp(CheckBox_vert, 905);
    WatchHelp(Image4, 905);
    groupLayout->addWidget(CheckBox_oriz);
    groupLayout->addWidget(CheckBox_vert);
    groupLayout->addWidget(Image4, 1);
    layout->addWidget(group);
    layout->addStretch();
    connect(CheckBox_oriz, &QCheckBox::toggled, this, [this] { UpdateMenuPreview(false); });
    connect(CheckBox_vert, &QCheckBox::toggled, this, [this] { UpdateMenuPreview(false); });
}

// The controls are filled from the globals; the rounding codes go into codes_, so that codes
// edited and then cancelled never touch SystemRoundingCode. filling_ is raised only for the time
// of the fill.
void TFormDatSys::FillSystemParameters()
{
    filling_ = true;
    for (int i = 0; i < CodeCount; ++i) {
        codes_[i] = SystemRoundingCode(i);
        CodeEdits[i]->setText(DescribeFormatCode(codes_[i]));
    }
    RadioGroup1->SetItemIndex(CodePriority);
    RadioGroup2->SetItemIndex(CodePrintMode);
    TrackBar1->setValue(int(std::lround((PreviewResolution - 500) / 100.0)));
    SpinEdit1->setValue(PrinterFontDelta);
    SpinEdit_sxTab->setValue(GridCellLeftMargin);
    SpinEdit2->setValue(MaxDescriptionChars);
    for (int i = 0; i < 8; ++i) {
        // Clearing the modified flag makes only the user's later typing count as a change in
        // Confirm.
        OwnerEdits[i]->setText(StudioHeaderLines[i]);
        OwnerEdits[i]->setModified(false);
    }
    // The box shows ticked only when the first header line is not blank, the same rule
    // StoreSystemParameters applies.
    CheckBox2->setChecked(PrintOwnerFirstLine && IsNotBlank(StudioHeaderLines[0]));
    CheckBox5->setChecked(ShowFilePath);
    CheckBox1->setChecked(FourDigitYears);
    CheckBox7->setChecked(OpenSameJobInBoth);
    CheckBox6->setChecked(AlwaysShowSearchedItem);
    CheckBox8->setChecked(NewDocumentInEditor);
    CheckBox10->setChecked(PublicBodiesAccounting);
    CheckBox9->setChecked(AutoSearchPriceList);
    RadioButton_origine->setText(ProgramFolder());
    QRadioButton* folderModes[] = {RadioButton_origine, RadioButton_no, RadioButton_default, RadioButton_si};
    // A mode outside 0..3 ticks no choice, and the radios keep whatever state they had.
    if (WorkingFolderMode >= 0 && WorkingFolderMode <= 3)
        folderModes[WorkingFolderMode]->setChecked(true);
    Edit_CartLav->setText(WorkingFolder);
    // A style outside 1..3 is shown as item 0.
    RadioGroup3->SetItemIndex(DecimalsInWordsStyle >= 1 && DecimalsInWordsStyle <= 3 ? DecimalsInWordsStyle : 0);
    CheckBox21->setChecked(ShowDocumentCovers);
    CheckBox3->setChecked(UseLocalRounding);
    CheckBox4->setChecked(SpaceThousandsSeparator);
    CheckBox11->setChecked(AutoFontReduction);
    CheckBox_file->setChecked(UseWindowsFileDialogs);
    CheckBox12->setChecked(BackupEnabled);
    CheckBox18->setChecked(BackupAtStart);
    CheckBox19->setChecked(BackupAtExit);
    CheckBox20->setChecked(BackupAtTime);
    SpinEdit3->setValue(BackupHour);
    SpinEdit5->setValue(BackupMinute);
    CheckBox13->setChecked(BackupConfirm);
    CheckBox14->setChecked(BackupNewerOnly);
    for (int k = 1; k <= 3; ++k) {
        FolderChecks[k]->setChecked(BackupFolderOn[k]);
        FolderEdits[k]->setText(BackupFolders[k]);
        FolderPeriods[k]->setValue(BackupPeriodDays[k]);
    }
    CheckBox_mm->setChecked(BackupFolder3Monthly);
    CheckBox_oriz->setChecked(HorizontalMenu);
    CheckBox_vert->setChecked(VerticalMenu);
    filling_ = false;
    // setChecked with an unchanged value emits no toggled, so the visibility rules are run here
    // once, whatever the fill changed.
    UpdateWorkingFolderControls();
    UpdateBackupControls();
}

// Shows or hides the backup controls: the two groups follow the master switch, the hour and minute
// follow the timed save, and each folder's controls follow its own switch.
void TFormDatSys::UpdateBackupControls()
{
    const bool enabled = CheckBox12->isChecked();
    GroupBox1a->setVisible(enabled);
    GroupBox2a->setVisible(enabled);
    const bool timed = CheckBox20->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{HourLabel, SpinEdit3, MinuteLabel, SpinEdit5})
        w->setVisible(timed);
    bool anyFolder = false;
    for (int k = 1; k <= 3; ++k) {
        const bool on = FolderChecks[k]->isChecked();
        anyFolder = anyFolder || on;
        FolderEdits[k]->setVisible(on);
        FolderDefaults[k]->setVisible(on);
        FolderPeriods[k]->setVisible(on);
        // A day is shown only once a backup went into the folder (0 means never).
        const bool dated = on && LastBackupDay[k] > 100;
        FolderDateLabels[k]->setVisible(dated);
        FolderDates[k]->setVisible(dated);
        if (dated)
            FolderDates[k]->setDate(PackedToDate(LastBackupDay[k]));
    }
    // The heading over the periods is shown only when at least one folder is on.
    PeriodLabel->setVisible(anyFolder);
}

void TFormDatSys::UpdateWorkingFolderControls()
{
    const bool own = RadioButton_si->isChecked();
    Edit_CartLav->setVisible(own);
    JvXPButton5->setVisible(own);
    JvXPButton10->setVisible(own);
}

// Loads the picture for the chosen menu layout: "menu", "menu-o", "menu-v" or "menu-o-v" (.png)
// from the help folder. Unless forced, it runs only while the Menu tab, the last page, is current.
// A missing or unreadable file hides the label, and the "picture" property is left empty.
void TFormDatSys::UpdateMenuPreview(bool force)
{
    if (!force && PageControl1->currentWidget() != PageControl1->widget(PageControl1->count() - 1))
        return;
    const bool horizontal = CheckBox_oriz->isChecked();
    const bool vertical = CheckBox_vert->isChecked();
    QString name = QStringLiteral("menu");
    if (horizontal && vertical)
        name = QStringLiteral("menu-o-v");
    else if (horizontal)
        name = QStringLiteral("menu-o");
    else if (vertical)
        name = QStringLiteral("menu-v");
    const QString path = HelpFilePath(name + QStringLiteral(".png"));
    QPixmap picture;
    const bool shown = QFileInfo(path).isFile() && picture.load(path);
    Image4->setVisible(shown);
    Image4->setPixmap(shown ? picture : QPixmap());
    Image4->setProperty("picture", shown ? path : QString());
}

// Entering a control with the tag already shown loads nothing. A negative tag reloads the file of
// the last tag. The file is looked up by the form's name and the tag; when it is missing, the box
// stays empty.
void TFormDatSys::ShowContextHelp(int tag)
{
    if (tag == LastHelpTag)
        return;
    if (tag >= 0)
        LastHelpTag = tag;
    RichEdit1->clear();
    const QString path = NumberedHelpFilePath(QStringLiteral("FormDatSys"), LastHelpTag);
    if (QFileInfo(path).isFile())
        ReadRtfFile(path, *RichEdit1->document());
}

// Only the copy in codes_ changes; it reaches the settings on "OK".
void TFormDatSys::EditCode(int index)
{
    if (index < 0 || index >= CodeCount)
        return;
    codes_[index] = EditFormatCode(codeTitles_[index], codes_[index]);
    CodeEdits[index]->setText(DescribeFormatCode(codes_[index]));
}

// Writes every control back into the globals; saving the file is Confirm's step.
void TFormDatSys::StoreSystemParameters()
{
    for (int i = 0; i < CodeCount; ++i)
        SystemRoundingCode(i) = codes_[i];
    CodePriority = RadioGroup1->ItemIndex();
    CodePrintMode = RadioGroup2->ItemIndex();
    ReportCodePrintMode = CodePrintMode;
    // For example, slider position 8 stores a resolution of 1300.
    PreviewResolution = 500 + 100 * TrackBar1->value();
    PrinterFontDelta = SpinEdit1->value();
    GridCellLeftMargin = SpinEdit_sxTab->value();
    // The text shift follows the margin: a margin of 5 gives a shift of -2, and the
    // default-looking margin 3 gives 0.
    GridCellTextShift = 3 - GridCellLeftMargin;
    // The spin box allows 0, which is stored as 30.
    MaxDescriptionChars = SpinEdit2->value() < 1 ? 30 : SpinEdit2->value();
    PrintOwnerFirstLine = CheckBox2->isChecked() && IsNotBlank(OwnerEdits[0]->text());
    ShowFilePath = CheckBox5->isChecked();
    FourDigitYears = CheckBox1->isChecked();
    OpenSameJobInBoth = CheckBox7->isChecked();
    AlwaysShowSearchedItem = CheckBox6->isChecked();
    NewDocumentInEditor = CheckBox8->isChecked();
    PublicBodiesAccounting = CheckBox10->isChecked();
    AutoSearchPriceList = CheckBox9->isChecked();
    // With no choice ticked, WorkingFolderMode keeps its former value.
    if (RadioButton_origine->isChecked())
        WorkingFolderMode = 0;
    else if (RadioButton_no->isChecked())
        WorkingFolderMode = 1;
    else if (RadioButton_default->isChecked())
        WorkingFolderMode = 2;
    else if (RadioButton_si->isChecked())
        WorkingFolderMode = 3;
    WorkingFolder = Edit_CartLav->text();
    DecimalsInWordsStyle = RadioGroup3->ItemIndex() < 0 ? 0 : RadioGroup3->ItemIndex();
    ShowDocumentCovers = CheckBox21->isChecked();
    UseLocalRounding = CheckBox3->isChecked();
    SpaceThousandsSeparator = CheckBox4->isChecked();
    AutoFontReduction = CheckBox11->isChecked();
    UseWindowsFileDialogs = CheckBox_file->isChecked();
    BackupEnabled = CheckBox12->isChecked();
    BackupAtStart = CheckBox18->isChecked();
    BackupAtExit = CheckBox19->isChecked();
    BackupAtTime = CheckBox20->isChecked();
    BackupHour = SpinEdit3->value();
    BackupMinute = SpinEdit5->value();
    BackupConfirm = CheckBox13->isChecked();
    BackupNewerOnly = CheckBox14->isChecked();
    for (int k = 1; k <= 3; ++k) {
        BackupFolderOn[k] = FolderChecks[k]->isChecked();
        // Paths are stored without surrounding blanks.
        BackupFolders[k] = TrimBlanks(FolderEdits[k]->text());
        BackupPeriodDays[k] = FolderPeriods[k]->value();
        // isHidden reflects the picker's own visibility, not its group's. A date shown for a dated
        // folder is therefore stored even while the whole backup group is hidden, and a folder
        // without a shown date keeps its stored day.
        if (!FolderDates[k]->isHidden()) {
            const QDate date = FolderDates[k]->date();
            LastBackupDay[k] = PackDate(date.day(), date.month(), date.year());
        }
    }
    BackupFolder3Monthly = CheckBox_mm->isChecked();
    HorizontalMenu = CheckBox_oriz->isChecked();
    VerticalMenu = CheckBox_vert->isChecked();
}

// The system settings are always saved. The header lines are written, and saved to their own file,
// only when at least one owner field was typed in since the fill.
void TFormDatSys::Confirm()
{
    StoreSystemParameters();
    SaveSystemSettings();
    bool ownerChanged = false;
    for (QLineEdit* edit : OwnerEdits)
        ownerChanged = ownerChanged || edit->isModified();
    if (ownerChanged) {
        for (int i = 0; i < 8; ++i)
            StudioHeaderLines[i] = OwnerEdits[i]->text();
        SaveStudioHeaderLines();
    }
    accept();
}

// FillSystemParameters would overwrite the owner fields from StudioHeaderLines and clear their
// flags. Both are kept around it, so that owner typing before "Default" is still saved by "OK".
void TFormDatSys::RestoreDefaults()
{
    // The owner lines and the last-backup days are no defaults of the installation.
    std::array<QString, 8> ownerTexts;
    std::array<bool, 8> ownerModified{};
    for (int i = 0; i < 8; ++i) {
        ownerTexts[i] = OwnerEdits[i]->text();
        ownerModified[i] = OwnerEdits[i]->isModified();
    }
    SetSystemDefaults();
    FillSystemParameters();
    for (int i = 0; i < 8; ++i) {
        OwnerEdits[i]->setText(ownerTexts[i]);
        OwnerEdits[i]->setModified(ownerModified[i]);
    }
}

// A stored size outside 4..35 is not applied, and the dialog opens with the font's own size.
void TFormDatSys::ChooseSpreadsheetFont()
{
    // Only the family and the point size are kept from the choice.
    QFont font(SpreadsheetFontName);
    if (SpreadsheetFontSize >= 4 && SpreadsheetFontSize <= 35)
        font.setPointSize(SpreadsheetFontSize);
    QFontDialog dialog(font, this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return;
    // Taken at once; the file follows with the dialog's "OK".
    SpreadsheetFontName = dialog.selectedFont().family();
    SpreadsheetFontSize = dialog.selectedFont().pointSize();
}

void TFormDatSys::ChooseSpreadsheetFontColour()
{
    QColorDialog dialog(ColourToQColor(SpreadsheetFontColour), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return;
    // Taken at once like the font; the file follows with the dialog's "OK".
    SpreadsheetFontColour = QColorToColour(dialog.selectedColor());
}

// The open dialog asks for a file, and the folder that holds the chosen file becomes the working
// folder.
void TFormDatSys::ChooseWorkingFolder()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Cartella di lavoro");
    dialog.Filter = QStringLiteral("Directory |*.k7y");
    dialog.FileName = QStringLiteral("Elenco-Prezzi");
    dialog.InitialDir = Edit_CartLav->text();
    PrepareOpenDialog(dialog, Edit_CartLav->text());
    // The user points at a price list in the wanted folder.
    if (ExecuteOpenDialog(dialog))
        Edit_CartLav->setText(ExtractFolder(dialog.FileName));
}

// Entering a watched control shows its help. A press on a rounding-code field opens its editor and
// is consumed, so the read-only field never handles the press itself. Every other event goes on to
// QDialog.
bool TFormDatSys::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && event->type() == QEvent::Enter) {
        const QVariant tag = widget->property(HelpTagProperty);
        if (tag.isValid())
            ShowContextHelp(tag.toInt());
    }
    if (widget && event->type() == QEvent::MouseButtonPress) {
        const QVariant index = widget->property(CodeIndexProperty);
        if (index.isValid()) {
            EditCode(index.toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the window modally on the stack. The settings are read from the file before the fill, so
// the window shows what the file holds.
void ShowSystemParameters(bool onMenuTab)
{
    TFormDatSys window;
    LoadSystemSettings();
    window.FillSystemParameters();
    window.UpdateMenuPreview(true);
    // The help box of a new window is empty: the text last shown elsewhere must be loaded again.
    LastHelpTag = -1;
    // Opened for the menu only: "Default" is hidden, and the Menu tab with its help is shown
    // first.
    if (onMenuTab) {
        window.BitBtn3n->hide();
        window.ShowContextHelp(905);
        window.PageControl1->setCurrentIndex(window.PageControl1->count() - 1);
    } else {
        window.ShowContextHelp(102);
        window.PageControl1->setCurrentIndex(0);
    }
    DialogHook::ExecModal(&window);
}
