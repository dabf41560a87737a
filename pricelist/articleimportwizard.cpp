/*
 * Builds and drives a modal wizard that fills an ImportLayout from numbered controls for one price
 * list slot, then checks or imports a text file through ImportArticles. ShowImportArticles creates
 * the form, records it in OpenWizard for the length of the modal loop, and calls Prepare, which
 * loads the layout file, the unit conversion table and the source line count. Layout() and
 * SetLayout() copy between the controls and the struct by control number, and UpdateVisibilities
 * recomputes which controls show after any change. Run locks the navigation and calls
 * RunArticleImport, whose progress callbacks handle events so "Stop" or closing can set stop_
 * mid-run. The last tab loads the source into an editor, splits it into a grid by field position,
 * and can write the edited text back.
 */
#include "pricelist/articleimportwizard.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/outputfiles.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "core/useraccess.h"
#include "core/widgethelpers.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "pricelist/articleindex.h"
#include "pricelist/importsourcetext.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/unitsofmeasure.h"
#include "pricelist/unitsofmeasurewindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The wizard in its modal loop, set and cleared by ShowImportArticles; RunArticleImport does
// nothing while it is null.
TFormImportaArtc* OpenWizard = nullptr;

// Empty rows kept below the last filled row of the conversion grid, and its row count before any
// table is loaded.
constexpr int TableSpareRows = 30;

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// Every numbered control is created before the page builders, which only place and caption them by
// index. RadioGroup4, RadioGroup1 and the grids come from the builders, so the signal connections
// must follow them.
TFormImportaArtc::TFormImportaArtc(int slot, QWidget* parent) : QDialog(parent), slot_(slot)
{
    setObjectName(QStringLiteral("TFormImportaArtc"));
    setWindowTitle(QStringLiteral("Importa Articoli"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(760, 560);

    // Index 0 is left unused, as in the ImportLayout arrays.
    for (int i = 1; i <= 10; ++i) {
        RadioButton[i] = new QRadioButton(this);
        RadioButton[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i));
    }
    // Boxes 1 to 27 belong to the layout; box 28 is the line number on the test page and is not
    // read by Layout().
    for (int i = 1; i <= 28; ++i) {
        SpinEdit[i] = new QSpinBox(this);
        SpinEdit[i]->setObjectName(QStringLiteral("SpinEdit%1").arg(i));
        // Only boxes 2 and 23 accept negative values; the others start at 0.
        SpinEdit[i]->setRange(i == 2 || i == 23 ? -999999999 : 0, 999999999);
    }
    for (int i = 1; i <= 27; ++i) {
        CheckBox[i] = new QCheckBox(this);
        CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i));
    }
    const auto namedCheck = [this](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    CheckBox_UsaTabConv = namedCheck("CheckBox_UsaTabConv", QStringLiteral("Utilizza tabella di conversione"));
    CheckBox_AggTabConv = namedCheck("CheckBox_AggTabConv", QStringLiteral("Aggiorna con i valori letti"));
    CheckBox_csv = namedCheck("CheckBox_csv", QStringLiteral("File csv"));
    CheckBox_MaggMax = namedCheck("CheckBox_MaggMax", QStringLiteral("> max UM"));
    const auto namedEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    Edit1 = namedEdit("Edit1");
    Edit2 = namedEdit("Edit2");
    Edit3 = namedEdit("Edit3");
    Edit4 = namedEdit("Edit4");
    Edit5 = namedEdit("Edit5");
    Edit5->setReadOnly(true);
    Edit6 = namedEdit("Edit6");
    Edit7 = namedEdit("Edit7");
    Edit8 = namedEdit("Edit8");
    Edit_FilePar = namedEdit("Edit_FilePar");

    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    const char* names[] = {"TabSheet0_c", "TabSheet1_d", "TabSheet2_p", "TabSheet3_i", "TabSheet4_t"};
    const QString captions[] = {QStringLiteral("Codice e descrizione"), QStringLiteral("Dati numerici"),
                                QStringLiteral(" Parametri  "), QStringLiteral("   Importa    "),
                                QStringLiteral("    Test     ")};
    // The tab order is fixed: GoToPage treats index 4 as the test page.
    QWidget* pages[5];
    for (int i = 0; i < 5; ++i) {
        pages[i] = new QWidget(PageControl2);
        pages[i]->setObjectName(QString::fromLatin1(names[i]));
        PageControl2->addTab(pages[i], captions[i]);
    }
    BuildCodePage(pages[0]);
    BuildNumbersPage(pages[1]);
    BuildParametersPage(pages[2]);
    BuildImportPage(pages[3]);
    BuildTestPage(pages[4]);
    // A tab clicked directly also goes through GoToPage, so page_ and the Back and Next buttons
    // stay in step with the visible page.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int page) { GoToPage(page); });

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("Panel1n"));
    BitBtn2n = MakeNamedButton(bottom, "BitBtn2n", QStringLiteral("Chiudi"));
    BitBtn4n = MakeNamedButton(bottom, "BitBtn4n", QStringLiteral("Indietro"));
    BitBtn5n = MakeNamedButton(bottom, "BitBtn5n", QStringLiteral("Avanti"));
    BitBtn6n = MakeNamedButton(bottom, "BitBtn6n", QStringLiteral("Help"));
    auto* buttons = new QHBoxLayout(bottom);
    buttons->addWidget(BitBtn6n);
    buttons->addStretch();
    buttons->addWidget(BitBtn4n);
    buttons->addWidget(BitBtn5n);
    buttons->addWidget(BitBtn2n);
    connect(BitBtn2n, &QPushButton::clicked, this, &QDialog::reject);
    // GoToPage wraps indices, but Back and Next are disabled at the ends, so the buttons never
    // wrap.
    connect(BitBtn4n, &QPushButton::clicked, this, [this] { GoToPage(page_ - 1); });
    connect(BitBtn5n, &QPushButton::clicked, this, [this] { GoToPage(page_ + 1); });
    connect(BitBtn6n, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("elencoP\\importa_ep.html")); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl2, 1);
    layout->addWidget(bottom);

    // Each toggle or edit that can change what is shown reruns UpdateVisibilities, which rereads
    // the whole layout from the controls.
    for (int i = 1; i <= 10; ++i)
        connect(RadioButton[i], &QRadioButton::toggled, this, &TFormImportaArtc::UpdateVisibilities);
    for (int i = 1; i <= 27; ++i)
        connect(CheckBox[i], &QCheckBox::toggled, this, &TFormImportaArtc::UpdateVisibilities);
    for (QCheckBox* box : {CheckBox_UsaTabConv, CheckBox_AggTabConv, CheckBox_csv, CheckBox_MaggMax})
        connect(box, &QCheckBox::toggled, this, &TFormImportaArtc::UpdateVisibilities);
    connect(CheckBox_csv, &QCheckBox::toggled, this, &TFormImportaArtc::UpdateDelimiterCaption);
    connect(RadioGroup4, &RadioGroup::itemIndexChanged, this, &TFormImportaArtc::UpdateVisibilities);
    connect(Edit_FilePar, &QLineEdit::textChanged, this, &TFormImportaArtc::UpdateVisibilities);
    connect(Edit5, &QLineEdit::textChanged, this, &TFormImportaArtc::UpdateVisibilities);
    connect(Edit3, &QLineEdit::textChanged, this, &TFormImportaArtc::UpdateRunButton);
    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, &TFormImportaArtc::UpdateRunButton);

    InstallInterfaceColours(this);
    // Starts the controls from the struct's defaults. SetLayout also sets the delimiter caption
    // and visibilities, which is why this runs only after every page exists.
    SetLayout(ImportLayout());
}

// Auto-exclusive radio buttons exclude only siblings with the same parent. Each pair therefore
// sits in its own group box: 5/6 number, 7/8 code, 3/4 full description, 9/10 short description.
void TFormImportaArtc::BuildCodePage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    auto* number = new QGroupBox(QStringLiteral(" Codice Articolo Numerico "), page);
    number->setObjectName(QStringLiteral("GroupBox2"));
    auto* n = new QGridLayout(number);
    RadioButton[5]->setText(QStringLiteral("leggi"));
    RadioButton[6]->setText(QStringLiteral("inizializza"));
    n->addWidget(RadioButton[5], 0, 0);
    n->addWidget(SpinEdit[7], 0, 1);
    n->addWidget(RadioButton[6], 1, 0);
    n->addWidget(SpinEdit[1], 1, 1);
    n->addWidget(SpinEdit[2], 1, 2);
    grid->addWidget(number, 0, 0);

    auto* code = new QGroupBox(QStringLiteral(" Codice Articolo Alfanumerico "), page);
    code->setObjectName(QStringLiteral("GroupBox3"));
    auto* c = new QGridLayout(code);
    RadioButton[7]->setText(QStringLiteral("leggi"));
    RadioButton[8]->setText(QStringLiteral("inizializza"));
    CheckBox[12]->setText(QStringLiteral("Inserire lettere sulle sottovoci"));
    CheckBox[2]->setText(QStringLiteral("Eliminare gli spazi"));
    c->addWidget(RadioButton[7], 0, 0);
    c->addWidget(SpinEdit[21], 0, 1);
    c->addWidget(RadioButton[8], 1, 0);
    c->addWidget(SpinEdit[22], 1, 1);
    c->addWidget(SpinEdit[23], 1, 2);
    c->addWidget(CheckBox[12], 2, 0, 1, 3);
    c->addWidget(CheckBox[2], 3, 0, 1, 3);
    grid->addWidget(code, 0, 1);

    auto* full = new QGroupBox(QStringLiteral(" Descrizione Intera "), page);
    full->setObjectName(QStringLiteral("GroupBox4"));
    auto* f = new QGridLayout(full);
    CheckBox[1]->setText(QStringLiteral("leggi"));
    RadioButton[3]->setText(QStringLiteral("fino alla stringa"));
    RadioButton[4]->setText(QStringLiteral("per n. di righe pari a"));
    CheckBox[14]->setText(QStringLiteral("giustificare"));
    f->addWidget(CheckBox[1], 0, 0);
    f->addWidget(SpinEdit[10], 0, 1);
    f->addWidget(RadioButton[3], 1, 0);
    f->addWidget(Edit2, 1, 1);
    f->addWidget(RadioButton[4], 2, 0);
    f->addWidget(SpinEdit[6], 2, 1);
    f->addWidget(CheckBox[14], 3, 0);
    grid->addWidget(full, 1, 0);

    auto* shortBox = new QGroupBox(QStringLiteral("Descrizione Ridotta "), page);
    shortBox->setObjectName(QStringLiteral("GroupBox5"));
    auto* s = new QGridLayout(shortBox);
    RadioButton[9]->setText(QStringLiteral("leggi"));
    RadioButton[10]->setText(QStringLiteral("ricava dalla descrizione Intera"));
    CheckBox[13]->setText(QStringLiteral("giustificare"));
    s->addWidget(RadioButton[9], 0, 0);
    s->addWidget(SpinEdit[9], 0, 1);
    s->addWidget(RadioButton[10], 1, 0, 1, 2);
    Panel3 = new QWidget(shortBox);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* p = new QGridLayout(Panel3);
    p->setContentsMargins(0, 0, 0, 0);
    // Moving 1 and 2 into Panel3 makes them a pair of their own. Left in the short description
    // box, they would exclude 9 and 10.
    RadioButton[1]->setParent(Panel3);
    RadioButton[2]->setParent(Panel3);
    RadioButton[1]->setText(QStringLiteral("Stringa finale "));
    RadioButton[2]->setText(QStringLiteral("per n. di righe pari a"));
    p->addWidget(RadioButton[1], 0, 0);
    p->addWidget(Edit1, 0, 1);
    p->addWidget(RadioButton[2], 1, 0);
    p->addWidget(SpinEdit[5], 1, 1);
    s->addWidget(Panel3, 2, 0, 1, 2);
    s->addWidget(CheckBox[13], 3, 0);
    grid->addWidget(shortBox, 1, 1);
    grid->setRowStretch(2, 1);
}

// Each row pairs a "read" check box with its position box. Fields that have a value for
// "initialize with" also get a label and that control.
void TFormImportaArtc::BuildNumbersPage(QWidget* page)
{
    auto* layout = new QHBoxLayout(page);
    auto* fields = new QGroupBox(page);
    fields->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(fields);
    g->addWidget(MakeLabel(fields, QStringLiteral("Leggi / Posizione")), 0, 0, 1, 2);
    g->addWidget(MakeLabel(fields, QStringLiteral("inizializzare con:")), 0, 2);
    struct Row
    {
        int check;
        int position;
        const char* caption;
        QWidget* value;
    };
    // Rows with a value fill initLabels_ in this order: works body, category, subcategory, labour,
    // safety. UpdateVisibilities indexes its unread and values arrays in the same order.
    const Row rows[] = {
        {5, 11, "Unità di misura", nullptr},
        {6, 12, "Corpo d'opera", SpinEdit[3]},
        {22, 18, "Categoria", SpinEdit[4]},
        {23, 19, "Sottocategoria", SpinEdit[8]},
        {7, 13, "Prezzo 1", nullptr},
        {8, 14, "Prezzo 2", nullptr},
        {9, 15, "Prezzo 3", nullptr},
        {21, 17, "Incidenza manodopera %", Edit7},
        {24, 20, "Incidenza sicurezza %", Edit8},
    };
    int r = 1;
    int labelIndex = 0;
    for (const Row& row : rows) {
        // fromUtf8 because a caption holds a non-ASCII letter.
        CheckBox[row.check]->setText(QString::fromUtf8(row.caption));
        g->addWidget(CheckBox[row.check], r, 0);
        g->addWidget(SpinEdit[row.position], r, 1);
        if (row.value) {
            initLabels_[labelIndex] = MakeLabel(fields, QStringLiteral("inizializzare con:"));
            g->addWidget(initLabels_[labelIndex++], r, 2);
            g->addWidget(row.value, r, 3);
        }
        ++r;
    }
    g->addWidget(CheckBox_UsaTabConv, r, 0, 1, 4);
    g->setRowStretch(r + 1, 1);
    layout->addWidget(fields);

    GroupBox_TabConv = new QGroupBox(QStringLiteral(" Tabella di conversione per le unità di misura "), page);
    GroupBox_TabConv->setObjectName(QStringLiteral("GroupBox_TabConv"));
    auto* t = new QVBoxLayout(GroupBox_TabConv);
    StringGrid_TabConv = new StringGrid(GroupBox_TabConv);
    StringGrid_TabConv->setObjectName(QStringLiteral("StringGrid_TabConv"));
    StringGrid_TabConv->SetColCount(2);
    StringGrid_TabConv->SetRowCount(TableSpareRows);
    StringGrid_TabConv->SetFixedCols(0);
    StringGrid_TabConv->SetFixedRows(1);
    StringGrid_TabConv->SetEditable(true);
    StringGrid_TabConv->SetColWidths(0, 130);
    StringGrid_TabConv->SetColWidths(1, 130);
    // Row colouring: a blank assigned unit uses highlight colour 1; otherwise a read unit longer
    // than 15 characters uses the selected row colour. Column 0 is darkened by 12. The assigned
    // text turns red when it is longer than 15 after its blanks and one leading "#" are stripped.
    // For example, "# metri quadrati" is measured as "metri quadrati", 14 characters, and stays
    // black.
    StringGrid_TabConv->SetDrawHook([this](CellDraw& cell) {
        if (cell.fixed)
            return;
        const QString read = StringGrid_TabConv->Cells(0, cell.row);
        const QString assign = StringGrid_TabConv->Cells(1, cell.row);
        qint32 background = 0xFFFFFF;
        if (IsBlank(assign))
            background = InterfaceColours.HighlightRowColour1;
        else if (read.size() > 15)
            background = InterfaceColours.SelectedRowColour;
        if (cell.col == 0)
            background = AdjustColourBrightness(background, -12);
        cell.background = ColourToQColor(background);
        QString bare = TrimBlanks(assign);
        if (bare.startsWith(QLatin1Char('#')))
            bare = TrimBlanks(bare.mid(1));
        cell.textColour = bare.size() > 15 ? QColor(Qt::red) : QColor(Qt::black);
        cell.leftMargin = 2;
        cell.topMargin = 3;
    });
    // Row 0 is the header; ChooseUnitForRow and TableMenu ignore it.
    connect(StringGrid_TabConv, &StringGrid::cellDoublePressed, this, [this](int, int row) { ChooseUnitForRow(row); });
    connect(StringGrid_TabConv, &StringGrid::cellRightPressed, this,
            [this](int, int row, const QPoint& at) { TableMenu(row, at); });
    t->addWidget(StringGrid_TabConv, 1);
    auto* buttons = new QHBoxLayout;
    JvXPButton[3] = MakeNamedButton(GroupBox_TabConv, "JvXPButton3", QStringLiteral("Leggi"));
    JvXPButton[4] = MakeNamedButton(GroupBox_TabConv, "JvXPButton4", QStringLiteral("Salva"));
    JvXPButton[7] = MakeNamedButton(GroupBox_TabConv, "JvXPButton7", QStringLiteral("#"));
    for (QPushButton* b : {JvXPButton[3], JvXPButton[4], JvXPButton[7]})
        buttons->addWidget(b);
    t->addLayout(buttons);
    t->addWidget(CheckBox_AggTabConv);
    t->addWidget(CheckBox_MaggMax);
    connect(JvXPButton[3], &QPushButton::clicked, this, &TFormImportaArtc::LoadConversionTable);
    connect(JvXPButton[4], &QPushButton::clicked, this, &TFormImportaArtc::SaveConversionTable);
    connect(JvXPButton[7], &QPushButton::clicked, this, &TFormImportaArtc::ToggleHash);
    layout->addWidget(GroupBox_TabConv, 1);
}

void TFormImportaArtc::BuildParametersPage(QWidget* page)
{
    auto* layout = new QGridLayout(page);
    // Items come from DelimiterItemCaptions; item 11 (LineModeDelimiterItem) switches the run to
    // one field per line.
    RadioGroup4 = new RadioGroup(QString(), page);
    RadioGroup4->setObjectName(QStringLiteral("RadioGroup4"));
    RadioGroup4->SetItems(DelimiterItemCaptions());
    RadioGroup4->SetColumns(2);
    layout->addWidget(RadioGroup4, 0, 0, 2, 1);
    RadioGroup_Sep = new RadioGroup(QStringLiteral(" Separatore di testo "), page);
    RadioGroup_Sep->setObjectName(QStringLiteral("RadioGroup_Sep"));
    RadioGroup_Sep->SetItems({QStringLiteral("nessuno"), QStringLiteral("\""), QStringLiteral("'")});
    layout->addWidget(RadioGroup_Sep, 0, 1);

    auto* options = new QWidget(page);
    auto* o = new QGridLayout(options);
    // Boxes 19 and 20 show only in line mode and box 25 only outside it, as UpdateVisibilities
    // decides.
    CheckBox[18]->setText(QStringLiteral("Salta righe vuote del testo"));
    CheckBox[27]->setText(QStringLiteral("Salta le prime"));
    CheckBox[25]->setText(QStringLiteral("Articolo su "));
    CheckBox[19]->setText(QStringLiteral("Righe vuote finali"));
    CheckBox[20]->setText(QStringLiteral("Leggi tutte le posizioni"));
    o->addWidget(CheckBox_csv, 0, 0);
    o->addWidget(CheckBox[18], 1, 0);
    o->addWidget(CheckBox[27], 2, 0);
    o->addWidget(SpinEdit[27], 2, 1);
    o->addWidget(CheckBox[25], 3, 0);
    o->addWidget(SpinEdit[26], 3, 1);
    o->addWidget(CheckBox[19], 4, 0);
    o->addWidget(SpinEdit[16], 4, 1);
    o->addWidget(CheckBox[20], 5, 0);
    o->addWidget(SpinEdit[24], 5, 1);
    layout->addWidget(options, 1, 1);

    auto* file = new QGroupBox(QStringLiteral(" File dove memorizzare i parametri dell'importazione "), page);
    file->setObjectName(QStringLiteral("GroupBox6"));
    auto* f = new QHBoxLayout(file);
    BitBtn_Leggi = MakeNamedButton(file, "BitBtn_Leggi", QStringLiteral("Leggi"));
    BitBtn_Salva = MakeNamedButton(file, "BitBtn_Salva", QStringLiteral("Salva"));
    CheckBox[17]->setText(QStringLiteral("Salva i parametri in modo automatico"));
    f->addWidget(Edit_FilePar, 1);
    f->addWidget(BitBtn_Leggi);
    f->addWidget(BitBtn_Salva);
    f->addWidget(CheckBox[17]);
    layout->addWidget(file, 2, 0, 1, 2);
    layout->setRowStretch(3, 1);
    connect(BitBtn_Leggi, &QPushButton::clicked, this, &TFormImportaArtc::ReadLayoutFileChosen);
    connect(BitBtn_Salva, &QPushButton::clicked, this, &TFormImportaArtc::SaveImportParameters);
}

void TFormImportaArtc::BuildImportPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    Label1 = MakeLabel(page, QStringLiteral("Importa le voci dal file di testo:"), "Label1");
    // A double-click on this label recounts the source lines (see eventFilter).
    Label1->installEventFilter(this);
    layout->addWidget(Label1);
    auto* source = new QHBoxLayout;
    Button1n = MakeNamedButton(page, "Button1n", QStringLiteral("Sfoglia..."));
    source->addWidget(Edit3, 1);
    source->addWidget(Button1n);
    layout->addLayout(source);
    connect(Button1n, &QPushButton::clicked, this, &TFormImportaArtc::BrowseSource);
    layout->addWidget(MakeLabel(page, QStringLiteral("ed inseriscile nell'Elenco Prezzi:")));
    StaticText1 = MakeLabel(page, QString(), "StaticText1");
    layout->addWidget(StaticText1);

    auto* checks = new QGroupBox(QStringLiteral("Controllare:"), page);
    auto* c = new QGridLayout(checks);
    CheckBox[3]->setText(QStringLiteral("Assenza di spazi nella riga letta"));
    CheckBox[4]->setText(QStringLiteral("Prima lettera maiuscola nella descr."));
    CheckBox[10]->setText(QStringLiteral("Lunghezza minima descr."));
    CheckBox[11]->setText(QStringLiteral("Presenza dei decimali nel prezzo"));
    CheckBox[15]->setText(QStringLiteral("Presenza di"));
    CheckBox[16]->setText(QStringLiteral("Prezzo uguale a zero"));
    CheckBox[26]->setText(QStringLiteral("Riporta la riga letta negli errori"));
    c->addWidget(CheckBox[3], 0, 0);
    c->addWidget(CheckBox[4], 1, 0);
    c->addWidget(CheckBox[10], 2, 0);
    c->addWidget(SpinEdit[25], 2, 1);
    c->addWidget(CheckBox[11], 3, 0);
    c->addWidget(CheckBox[15], 4, 0);
    c->addWidget(Edit4, 4, 1);
    c->addWidget(CheckBox[16], 5, 0);
    c->addWidget(CheckBox[26], 6, 0);
    JvXPButton[5] = MakeNamedButton(checks, "JvXPButton5", QStringLiteral("Vis. Errori"));
    c->addWidget(JvXPButton[5], 7, 0);
    connect(JvXPButton[5], &QPushButton::clicked, this, [] { EditMemoFile(); });
    layout->addWidget(checks);

    auto* labels = new QHBoxLayout;
    Label10 = MakeLabel(page, QStringLiteral("Riga letta"), "Label10");
    Label11 = MakeLabel(page, QStringLiteral("Errori rilevati"), "Label11");
    // Label12's caption is replaced by UpdateRunButton to match the check or import choice.
    Label12 = MakeLabel(page, QStringLiteral("Articolo creato"), "Label12");
    // The texts change while a run goes: they never widen the window, and the labels keep their
    // place when hidden, so nothing moves between runs.
    for (QLabel* l : {Label10, Label11, Label12}) {
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setRetainSizeWhenHidden(true);
        l->setSizePolicy(policy);
        labels->addWidget(l, l == Label12 ? 2 : 1);
    }
    layout->addLayout(labels);

    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel4"));
    auto* p = new QGridLayout(panel);
    ProgressBar1 = new GradientProgressBar(panel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    Label28 = MakeLabel(panel, QString(), "Label28");
    Label28->setStyleSheet(QStringLiteral("color: red"));
    RadioGroup1 = new RadioGroup(QStringLiteral(" Effettuare "), panel);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems({QStringLiteral("solo controllo errori"), QStringLiteral("controllo ed importa E.P.")});
    // A new form starts on "check only"; SetLayout never sets this group.
    RadioGroup1->SetItemIndex(0);
    BitBtn1n = MakeNamedButton(panel, "BitBtn1n", QStringLiteral("Controlla"));
    BitBtn3n = MakeNamedButton(panel, "BitBtn3n", QStringLiteral("Stop"));
    p->addWidget(ProgressBar1, 0, 0, 1, 3);
    p->addWidget(Label28, 1, 0, 1, 3);
    p->addWidget(RadioGroup1, 2, 0);
    p->addWidget(BitBtn1n, 2, 1);
    p->addWidget(BitBtn3n, 2, 2);
    // Stop and the bar keep their space while hidden, so the panel does not shift when a run shows
    // them.
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn3n, ProgressBar1}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    layout->addWidget(panel);
    layout->addStretch();
    connect(BitBtn1n, &QPushButton::clicked, this, &TFormImportaArtc::Run);
    // Stop only raises stop_; the run sees it through StopRequested, called from its Stop callback
    // after events were handled.
    connect(BitBtn3n, &QPushButton::clicked, this, [this] { stop_ = true; });
}

void TFormImportaArtc::BuildTestPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    JvEditor1 = new QPlainTextEdit(page);
    JvEditor1->setObjectName(QStringLiteral("JvEditor1"));
    JvEditor1->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(JvEditor1, &QPlainTextEdit::cursorPositionChanged, this, &TFormImportaArtc::UpdateLineNumber);
    layout->addWidget(JvEditor1, 1);
    StringGrid1 = new StringGrid(page);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // One header row plus 100 rows, the most FillTestGrid fills.
    StringGrid1->SetRowCount(101);
    StringGrid1->SetColCount(1);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetFixedCols(0);
    layout->addWidget(StringGrid1, 1);

    auto* row = new QHBoxLayout;
    GroupBox7 = new QGroupBox(QStringLiteral(" File da imporare "), page);
    GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
    auto* g7 = new QHBoxLayout(GroupBox7);
    JvXPButton[1] = MakeNamedButton(GroupBox7, "JvXPButton1", QStringLiteral("Visualizza"));
    JvXPButton[2] = MakeNamedButton(GroupBox7, "JvXPButton2", QStringLiteral("Salva"));
    g7->addWidget(JvXPButton[1]);
    g7->addWidget(JvXPButton[2]);
    g7->addWidget(Edit5, 1);
    row->addWidget(GroupBox7, 2);
    auto* group8 = new QGroupBox(QStringLiteral(" Visualizza riga "), page);
    group8->setObjectName(QStringLiteral("GroupBox8"));
    auto* g8 = new QHBoxLayout(group8);
    JvXPButton[6] = MakeNamedButton(group8, "JvXPButton6", QStringLiteral("Visualizza"));
    g8->addWidget(SpinEdit[28]);
    g8->addWidget(JvXPButton[6]);
    g8->addWidget(Edit6, 1);
    row->addWidget(group8, 1);
    layout->addLayout(row);
    connect(JvXPButton[1], &QPushButton::clicked, this, &TFormImportaArtc::ShowSourceInEditor);
    connect(JvXPButton[2], &QPushButton::clicked, this, &TFormImportaArtc::SaveEditorToSource);
    connect(JvXPButton[6], &QPushButton::clicked, this, &TFormImportaArtc::ShowTestLine);
}

// Reads every layout control into a fresh struct. TargetDisplay is the label text, including the
// leading space Prepare gives it.
ImportLayout TFormImportaArtc::Layout() const
{
    ImportLayout l;
    l.TargetDisplay = StaticText1->text();
    l.SourceFile = Edit3->text();
    l.Edit1 = Edit1->text();
    l.Edit2 = Edit2->text();
    l.Edit4 = Edit4->text();
    l.Edit7 = Edit7->text();
    l.Edit8 = Edit8->text();
    for (int i = 1; i <= 10; ++i)
        l.RadioButton[i] = RadioButton[i]->isChecked();
    for (int i = 1; i <= 27; ++i)
        l.SpinEdit[i] = SpinEdit[i]->value();
    for (int i = 1; i <= 27; ++i)
        l.CheckBox[i] = CheckBox[i]->isChecked();
    l.CheckBox_UsaTabConv = CheckBox_UsaTabConv->isChecked();
    l.CheckBox_AggTabConv = CheckBox_AggTabConv->isChecked();
    l.CheckBox_csv = CheckBox_csv->isChecked();
    l.CheckBox_MaggMax = CheckBox_MaggMax->isChecked();
    l.RadioGroup_Sep = RadioGroup_Sep->ItemIndex();
    l.RadioGroup4 = RadioGroup4->ItemIndex();
    l.RadioGroup1 = RadioGroup1->ItemIndex();
    return l;
}

// The target shown and the check or import choice (RadioGroup1) are not taken from the struct.
void TFormImportaArtc::SetLayout(const ImportLayout& l)
{
    Edit3->setText(l.SourceFile);
    Edit1->setText(l.Edit1);
    Edit2->setText(l.Edit2);
    Edit4->setText(l.Edit4);
    Edit7->setText(l.Edit7);
    Edit8->setText(l.Edit8);
    // A pair is set chosen-first, so that the other button of the pair is released by it.
    for (int i = 1; i <= 10; ++i)
        if (l.RadioButton[i])
            RadioButton[i]->setChecked(true);
    // A button the layout leaves off but that is still on (neither of its pair was chosen) must be
    // cleared with auto-exclusion off. Qt refuses to uncheck the checked button of an
    // auto-exclusive set.
    for (int i = 1; i <= 10; ++i)
        if (!l.RadioButton[i] && RadioButton[i]->isChecked()) {
            RadioButton[i]->setAutoExclusive(false);
            RadioButton[i]->setChecked(false);
            RadioButton[i]->setAutoExclusive(true);
        }
    for (int i = 1; i <= 27; ++i)
        SpinEdit[i]->setValue(l.SpinEdit[i]);
    for (int i = 1; i <= 27; ++i)
        CheckBox[i]->setChecked(l.CheckBox[i]);
    CheckBox_UsaTabConv->setChecked(l.CheckBox_UsaTabConv);
    CheckBox_AggTabConv->setChecked(l.CheckBox_AggTabConv);
    CheckBox_csv->setChecked(l.CheckBox_csv);
    CheckBox_MaggMax->setChecked(l.CheckBox_MaggMax);
    RadioGroup_Sep->SetItemIndex(l.RadioGroup_Sep);
    // Caption and visibilities are refreshed explicitly afterwards, whatever signals the setters
    // did or did not emit.
    RadioGroup4->SetItemIndex(l.RadioGroup4);
    UpdateDelimiterCaption();
    UpdateVisibilities();
}

// Every row below the header, blank ones included. SaveUnitConversionTable drops rows blank on
// both sides.
UnitConversionTable TFormImportaArtc::Table() const
{
    UnitConversionTable table;
    for (int row = 1; row < StringGrid_TabConv->RowCount(); ++row)
        table.append({StringGrid_TabConv->Cells(0, row), StringGrid_TabConv->Cells(1, row)});
    return table;
}

// Clears the body and refills it from row 1, growing the grid so TableSpareRows empty rows stay
// below the last filled one. For example, a 40-row table in a 30-row grid ends with 71 rows:
// header, 40 filled, 30 spare. The grid never shrinks here; a shorter table leaves blank rows.
void TFormImportaArtc::SetTable(const UnitConversionTable& table)
{
    GridData& grid = StringGrid_TabConv->Data();
    grid.BeginUpdate();
    grid.SetCells(0, 0, QStringLiteral("UM letta"));
    grid.SetCells(1, 0, QStringLiteral("UM da assegnare"));
    grid.ClearRange(0, 1, 1, grid.RowCount() - 1);
    for (int i = 0; i < table.size(); ++i) {
        const int row = i + 1;
        if (row >= grid.RowCount())
            grid.SetRowCount(row + 1);
        grid.SetCells(0, row, table[i].Read);
        grid.SetCells(1, row, table[i].Assign);
        // Spare rows below the last one filled.
        if (row + 1 > grid.RowCount() - TableSpareRows)
            grid.SetRowCount(row + 1 + TableSpareRows);
    }
    grid.EndUpdate();
}

// The order matters. The parameter file is loaded before Edit3 is set, so the source name becomes
// the list's base name with the extension the loaded csv box asks for. Any source name stored in
// the layout file is replaced.
void TFormImportaArtc::Prepare()
{
    StaticText1->setText(QStringLiteral(" ") + DisplayPath(PriceListBaseName[slot_]));
    const int count = CountNodes(ArticleIndex[slot_].Head);
    Label28->setText(QStringLiteral("Attenzione! E.P. con ") + FormatInteger(count) + QStringLiteral(" art."));
    // The warning shows only when the target list already holds more than one article.
    Label28->setVisible(count > 1);
    Edit_FilePar->setText(ImportLayoutFile);
    StringGrid1->hide();
    JvXPButton[2]->hide();
    ProgressBar1->hide();
    // Edit_FilePar, set just above from the name kept by the last wizard, chooses the file loaded
    // here.
    LoadImportParameters();
    Edit3->setText(PriceListBaseName[slot_] +
                   (CheckBox_csv->isChecked() ? QStringLiteral(".csv") : QStringLiteral(".txt")));
    // Reloaded from disk on each opening, so unsaved grid edits from an earlier run are not
    // carried over.
    LoadConversionTable();
    for (QWidget* w : std::initializer_list<QWidget*>{Label10, Label11, Label12, BitBtn3n})
        w->hide();
    stop_ = false;
    UpdateRunButton();
    CountSourceLines();
    UpdateVisibilities();
    UpdateDelimiterCaption();
    GoToPage(0);
}

// Wraps any index into the tab range. With 5 tabs, -1 gives ((-1 % 5) + 5) % 5 = 4.
void TFormImportaArtc::GoToPage(int page)
{
    const int count = PageControl2->count();
    page_ = ((page % count) + count) % count;
    BitBtn4n->setEnabled(page_ > 0);
    BitBtn5n->setEnabled(page_ < count - 1);
    // currentChanged calls back into GoToPage; setting the index only when it differs ends that
    // round trip at once.
    if (PageControl2->currentIndex() != page_)
        PageControl2->setCurrentIndex(page_);
    // Entering the test page copies the current source name into its box, which enables Show and
    // Save.
    if (page_ == 4) {
        Edit5->setText(Edit3->text());
        UpdateVisibilities();
    }
}

void TFormImportaArtc::UpdateVisibilities()
{
    // Line mode changes which options exist: blank-line handling for line mode against the
    // lines-per-article option.
    const bool lineMode = RadioGroup4->ItemIndex() == LineModeDelimiterItem;
    CheckBox[19]->setVisible(lineMode);
    CheckBox[20]->setVisible(lineMode);
    CheckBox[25]->setVisible(!lineMode);
    const bool fileName = IsNotBlank(Edit_FilePar->text());
    BitBtn_Salva->setVisible(fileName);
    CheckBox[17]->setVisible(fileName);
    JvXPButton[1]->setEnabled(IsNotBlank(Edit5->text()));
    JvXPButton[2]->setEnabled(IsNotBlank(Edit5->text()));

    const ImportLayout l = Layout();
    // Position box of each ImportField in enum order: item number 7, code 21, short 9, full 10,
    // unit 11, works body 12, category 18, subcategory 19, prices 13 to 15, labour 17, safety 20.
    // A position shows only when IsFieldRead says the field is read.
    static const int positionSpin[ImportFieldCount] = {7, 21, 9, 10, 11, 12, 18, 19, 13, 14, 15, 17, 20};
    for (int f = 0; f < ImportFieldCount; ++f)
        SpinEdit[positionSpin[f]]->setVisible(IsFieldRead(l, ImportField(f)));
    SpinEdit[1]->setVisible(l.RadioButton[6]);
    SpinEdit[2]->setVisible(l.RadioButton[6]);
    SpinEdit[22]->setVisible(l.RadioButton[8]);
    SpinEdit[23]->setVisible(l.RadioButton[8]);
    CheckBox[12]->setVisible(l.RadioButton[7]);
    CheckBox[2]->setVisible(l.RadioButton[7]);
    CheckBox[14]->setVisible(l.CheckBox[1]);
    CheckBox[13]->setVisible(l.RadioButton[9]);
    // Ending a description by a text or by a line count is offered only in line mode.
    const bool fullChoice = l.CheckBox[1] && lineMode;
    const bool shortChoice = l.RadioButton[9] && lineMode;
    RadioButton[3]->setVisible(fullChoice);
    RadioButton[4]->setVisible(fullChoice);
    Panel3->setVisible(shortChoice);
    Edit2->setVisible(fullChoice && l.RadioButton[3]);
    SpinEdit[6]->setVisible(fullChoice && l.RadioButton[4]);
    Edit1->setVisible(shortChoice && l.RadioButton[1]);
    SpinEdit[5]->setVisible(shortChoice && l.RadioButton[2]);
    // The "initialize with" label and value of a field show only when that field is not read.
    const bool unread[5] = {!l.CheckBox[6], !l.CheckBox[22], !l.CheckBox[23], !l.CheckBox[21], !l.CheckBox[24]};
    QWidget* values[5] = {SpinEdit[3], SpinEdit[4], SpinEdit[8], Edit7, Edit8};
    for (int i = 0; i < 5; ++i) {
        initLabels_[i]->setVisible(unread[i]);
        values[i]->setVisible(unread[i]);
    }
    CheckBox_UsaTabConv->setVisible(l.CheckBox[5]);
    GroupBox_TabConv->setVisible(l.CheckBox[5] && l.CheckBox_UsaTabConv);
    CheckBox_MaggMax->setVisible(l.CheckBox_AggTabConv);
    SpinEdit[16]->setVisible(lineMode && l.CheckBox[19]);
    SpinEdit[27]->setVisible(l.CheckBox[27]);
    SpinEdit[26]->setVisible(!lineMode && l.CheckBox[25]);
    const bool allPositions = lineMode && l.CheckBox[20];
    SpinEdit[24]->setVisible(allPositions);
    // Switching "read all positions" on with a value below 1 fills it with the greatest position
    // of the fields read. Box 20 is cleared in the copy so box 24 does not count itself; fields at
    // positions 2, 5 and 7 give 7.
    if (allPositions && SpinEdit[24]->value() < 1) {
        ImportLayout fieldsOnly = l;
        fieldsOnly.CheckBox[20] = false;
        SpinEdit[24]->setValue(GreatestReadPosition(fieldsOnly));
    }
}

void TFormImportaArtc::UpdateDelimiterCaption()
{
    RadioGroup4->setTitle(CheckBox_csv->isChecked() ? QStringLiteral(" Delimitatore di campo nel file csv ")
                                                    : QStringLiteral(" Delimitatore di campo nel file di testo "));
}

void TFormImportaArtc::UpdateRunButton()
{
    // Item 1 of RadioGroup1 is "check and import".
    const bool import = RadioGroup1->ItemIndex() == 1;
    BitBtn1n->setText(import ? QStringLiteral("Importa") : QStringLiteral("Controlla"));
    Label12->setText(import ? QStringLiteral("Articolo creato") : QStringLiteral("Articolo letto"));
    // A blank source name disables the run button.
    BitBtn1n->setEnabled(IsNotBlank(Edit3->text()));
}

// Starts from the current controls, so a file that cannot be opened leaves them as they are. A
// badly read integer is reported after the values that were read have been applied.
void TFormImportaArtc::LoadImportParameters()
{
    ImportLayout l = Layout();
    bool bad = false;
    if (LoadImportLayoutFile(ImportLayoutFilePath(Edit_FilePar->text()), l, bad))
        SetLayout(l);
    ShowNumericDataError(bad, QString());
    UpdateVisibilities();
}

// A blank name becomes "ImportaPrez", written back into the box. A false return keeps done() from
// closing the window when automatic saving is on.
bool TFormImportaArtc::SaveImportParameters()
{
    if (IsBlank(Edit_FilePar->text()))
        Edit_FilePar->setText(QStringLiteral("ImportaPrez"));
    const QString path = ResolveCaseInsensitive(ImportLayoutFilePath(Edit_FilePar->text()));
    QString error;
    if (SaveImportLayoutFile(path, Layout(), &error))
        return true;
    ReportError(QStringLiteral("Parametri dell'importazione non salvati [") + QDir::toNativeSeparators(path) +
                QStringLiteral("]: ") + error);
    return false;
}

void TFormImportaArtc::ReadLayoutFileChosen()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("File Parametri");
    dialog.Filter = QStringLiteral("File Parametri|*.fpi");
    dialog.DefaultExt = QStringLiteral("fpi");
    dialog.InitialDir = ProgramFolder();
    // The chosen name keeps its folder, which ImportLayoutFilePath then uses instead of the
    // program folder.
    if (ExecuteOpenDialog(dialog)) {
        Edit_FilePar->setText(dialog.FileName);
        LoadImportParameters();
    }
    UpdateVisibilities();
}

void TFormImportaArtc::LoadConversionTable()
{
    UnitConversionTable table;
    // A file that cannot be opened gives an empty table, so the grid is cleared rather than kept.
    LoadUnitConversionTable(UnitConversionFile(), table);
    SetTable(table);
}

void TFormImportaArtc::SaveConversionTable()
{
    // The table is shared by every user of the program.
    if (!CheckModuleAccess(ModuleUtilities, true, true))
        return;
    // Ends any cell editing first, so Table() reads what the user typed into the open cell.
    StringGrid_TabConv->SetEditorMode(false);
    // The file the table was read from.
    const QString path = UnitConversionFile();
    QString error;
    if (!SaveUnitConversionTable(path, Table(), &error))
        ReportError(QStringLiteral("Tabella di conversione non salvata [") + QDir::toNativeSeparators(path) +
                    QStringLiteral("]: ") + error);
}

void TFormImportaArtc::ChooseUnitForRow(int row)
{
    if (row < 1)
        return;
    QString unit;
    // The chooser starts from the unit already assigned in the row.
    ChooseUnitOfMeasure(false, StringGrid_TabConv->Cells(1, row), unit);
    StringGrid_TabConv->SetCells(1, row, unit);
}

void TFormImportaArtc::TableMenu(int row, const QPoint& at)
{
    if (row < 1)
        return;
    QMenu menu(this);
    QAction* add = menu.addAction(QStringLiteral("Aggiungi nella Tabella U.M."));
    QAction* copy = menu.addAction(QStringLiteral("UM letta => da assegnare"));
    // Scripted dialogs show no menu, so nothing is chosen and the row is untouched.
    QAction* chosen = DialogHook::IsScripted() ? nullptr : menu.exec(at);
    if (chosen == copy)
        StringGrid_TabConv->SetCells(1, row, StringGrid_TabConv->Cells(0, row));
    // "Add" appends the read unit to the units of measure table. When that succeeds and the row
    // has no assigned unit, the read unit is also copied across.
    if (chosen == add && AppendUnitOfMeasure(StringGrid_TabConv->Cells(0, row)) &&
        IsBlank(StringGrid_TabConv->Cells(1, row)))
        StringGrid_TabConv->SetCells(1, row, StringGrid_TabConv->Cells(0, row));
}

// Adds or removes the leading "#" on the current row's assigned unit. "m2" becomes "# m2", and "#
// m2" or "#m2" becomes "m2". Blank rows and the header are left alone.
void TFormImportaArtc::ToggleHash()
{
    const int row = StringGrid_TabConv->Row();
    if (row < 1 || IsBlank(StringGrid_TabConv->Cells(1, row)))
        return;
    const QString value = TrimBlanks(StringGrid_TabConv->Cells(1, row));
    StringGrid_TabConv->SetCells(
        1, row, value.startsWith(QLatin1Char('#')) ? TrimBlanks(value.mid(1)) : QStringLiteral("# ") + value);
}

void TFormImportaArtc::BrowseSource()
{
    FileDialogSettings dialog;
    // The filter listed first follows the csv box, so the dialog opens on the expected file type.
    if (CheckBox_csv->isChecked()) {
        dialog.Title = QStringLiteral("Nome File csv");
        dialog.Filter = QStringLiteral("File csv   (*.csv)|*.csv|File testo   (*.txt)|*.txt|Tutti   (*.*)|*.*");
    } else {
        dialog.Title = QStringLiteral("Nome File Testo");
        dialog.Filter = QStringLiteral("File testo   (*.txt)|*.txt|File csv   (*.csv)|*.csv|Tutti   (*.*)|*.*");
    }
    dialog.FileName = Edit3->text();
    PrepareOpenDialog(dialog, FileFolderOrProgramFolder(PriceListBaseName[slot_]));
    if (ExecuteOpenDialog(dialog))
        Edit3->setText(dialog.FileName);
    // Counted even when the dialog is cancelled, so a name typed by hand also gets its count.
    CountSourceLines();
}

// Gives " (120 righe)" for a 120-line file, and an empty text for a blank name or a count of 0.
QString TFormImportaArtc::LineCountText(const QString& file)
{
    const int n = IsBlank(file) ? 0 : CountTextFileLines(file);
    return n > 0 ? QStringLiteral(" (") + QString::number(n) + QStringLiteral(" righe)") : QString();
}

void TFormImportaArtc::CountSourceLines()
{
    const QString count = LineCountText(Edit3->text());
    Label1->setText(QStringLiteral("Importa le voci dal file di testo:") + count);
    GroupBox7->setTitle(QStringLiteral(" File da imporare:") + count + QStringLiteral(" "));
}

void TFormImportaArtc::Run()
{
    // The run lets the window handle events, a second press among them: one run at a time.
    if (running_)
        return;
    stop_ = false;
    if (Edit3->text().isEmpty()) {
        ReportError(QStringLiteral("Nome file di testo errato"));
        return;
    }
    running_ = true;
    // These controls could start another run, leave the page, change the mode or reload the layout
    // while the run handles events.
    const QList<QWidget*> locked = {BitBtn1n,    BitBtn2n,     BitBtn4n,    BitBtn5n, PageControl2->tabBar(),
                                    RadioGroup1, BitBtn_Leggi, BitBtn_Salva};
    QList<bool> wasEnabled;
    for (QWidget* w : locked) {
        // The earlier enabled state is restored rather than enabling all, so a Back button
        // disabled on the first page stays disabled.
        wasEnabled << (w && w->isEnabled());
        if (w)
            w->setEnabled(false);
    }
    RunArticleImport();
    for (int i = 0; i < locked.size(); ++i)
        if (locked[i])
            locked[i]->setEnabled(wasEnabled[i]);
    running_ = false;
    BitBtn3n->hide();
}

// Covers the close button, Escape and the window's close box, which all reach reject.
void TFormImportaArtc::reject()
{
    // Closing in the middle of a run stops it; the window closes once it has ended.
    if (running_) {
        stop_ = true;
        return;
    }
    QDialog::reject();
}

// With automatic saving on, every way of closing first saves the parameters. A failed save keeps
// the window open.
void TFormImportaArtc::done(int result)
{
    if (CheckBox[17]->isChecked() && !SaveImportParameters())
        return;
    QDialog::done(result);
}

void TFormImportaArtc::ShowSourceInEditor()
{
    const QString name = Edit3->text();
    // Resets the shown text, its file and its identity, so a file that cannot be read leaves
    // nothing from an earlier one.
    shown_ = ShownText();
    shown_.File = ResolveCaseInsensitive(name);
    if (QFileInfo(shown_.File).isFile()) {
        QFile file(shown_.File);
        QByteArray bytes;
        if (OpenRegularFileForReading(file, shown_.File))
            bytes = file.readAll();
        // A file not read whole is no text read: "Salva" asks before it writes over it.
        if (file.isOpen() && file.error() == QFileDevice::NoError) {
            // Keeps the file's bytes and encoding, so "Salva" can write the edited lines back in
            // the same form.
            shown_.Source = ImportSourceText(bytes);
            // Identity of the file read, compared by SaveEditorToSource to tell whether the file
            // has been replaced since.
            shown_.Identity = IdentityOfFile(shown_.File);
        } else {
            ReportError(QStringLiteral("File ") + name + QStringLiteral(" non leggibile"));
        }
        JvEditor1->setPlainText(shown_.Source.EditorText());
    } else {
        JvEditor1->clear();
        ReportError(QStringLiteral("File ") + name + QStringLiteral(" non trovato"));
    }
    // Records the lines as the editor holds them, so the source can later tell which lines were
    // edited.
    shown_.Source.SetShownLines(EditorLines());
    FillTestGrid();
    UpdateLineNumber();
}

// One entry per text block of the editor. An empty editor still gives one empty line.
QStringList TFormImportaArtc::EditorLines() const
{
    QStringList lines;
    for (QTextBlock block = JvEditor1->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// The grid stays hidden when no field is read from a position of 1 or more.
void TFormImportaArtc::FillTestGrid()
{
    StringGrid1->hide();
    const ImportLayout l = Layout();
    const int n = GreatestReadPosition(l);
    if (n < 1)
        return;
    // The lines the run reads in the text as "Salva" would write it.
    const QStringList lines = SplitImportLines(DecodeImportText(shown_.Source.BytesFor(EditorLines())));
    const bool lineMode = l.RadioGroup4 == LineModeDelimiterItem;
    const QString delimiter = DelimiterOfItem(l.RadioGroup4);
    // In delimited mode only the first 100 article texts are split, one per grid row.
    const QStringList texts = lineMode ? QStringList() : SplitArticleTexts(lines, l, 100);
    // Only the positions the text can fill are shown: a far position adds no empty columns.
    qsizetype fillable = lines.size();
    // Outside line mode the column count is the most fields any text holds. Texts with at most 3
    // delimiters give 4 columns, even when positions up to 8 are read.
    if (!lineMode) {
        fillable = 1;
        if (!delimiter.isEmpty())
            for (const QString& text : texts)
                fillable = std::max(fillable, text.count(delimiter) + 1);
    }
    // The columns shown are the smaller of the greatest position read and the positions the text
    // can fill, and at least one.
    const int shown = static_cast<int>(std::min<qsizetype>(n, std::max<qsizetype>(fillable, 1)));
    GridData& grid = StringGrid1->Data();
    grid.BeginUpdate();
    grid.SetColCount(shown);
    grid.SetRowCount(101);
    grid.ClearRange(0, 0, shown - 1, 100);
    for (int c = 0; c < shown; ++c)
        grid.SetCells(c, 0, QStringLiteral("Pos-") + QString::number(c + 1));
    const QChar separator = l.RadioGroup_Sep == 1   ? QLatin1Char('"')
                            : l.RadioGroup_Sep == 2 ? QLatin1Char('\'')
                                                    : QChar();
    if (lineMode) {
        // Each row takes n lines, shown or not.
        for (int row = 1; row <= 100 && qint64(row - 1) * n < lines.size(); ++row)
            for (int c = 0; c < shown; ++c) {
                QString text = lines.value(qint64(row - 1) * n + c);
                if (!separator.isNull())
                    text.remove(separator);
                grid.SetCells(c, row, text);
            }
    } else {
        for (int row = 1; row <= texts.size(); ++row)
            for (int c = 0; c < shown; ++c)
                grid.SetCells(
                    c, row, ExtractField(texts[row - 1], c + 1, delimiter, l.CheckBox_csv, l.RadioGroup_Sep).trimmed());
    }
    grid.EndUpdate();
    StringGrid1->show();
    JvXPButton[2]->show();
    // Columns are fitted to the content, with 45 passed as the width limit.
    AutoFitGridColumns(*StringGrid1, 0, shown - 1, 0, 100, 45);
}

void TFormImportaArtc::SaveEditorToSource()
{
    // The text goes back to the file it was read from, whatever the source name says now; a file
    // there that is not the one read (none was, or it was replaced since) is asked about first.
    const QString target = IsBlank(shown_.File) ? ResolveCaseInsensitive(Edit3->text()) : shown_.File;
    // Nothing is written when no file can be named or RefuseOwnFile returns false.
    if (IsBlank(target) || !RefuseOwnFile(target))
        return;
    const bool readFromIt = shown_.Identity && IdentityOfFile(target) == shown_.Identity;
    if (!readFromIt && !ConfirmOverwrite(target))
        return;
    const QByteArray bytes = shown_.Source.BytesFor(EditorLines());
    QString error;
    // The file is replaced in one step, so a failed write leaves the old file in place.
    if (!SaveFileAtomically(target, bytes, &error)) {
        ReportError(IsBlank(error) ? QStringLiteral("Errore nella scrittura del file ") + target : error);
        return;
    }
    // The file just written becomes the one read, so the next save compares against it without
    // asking.
    shown_.File = target;
    shown_.Identity = IdentityOfFile(target);
    shown_.Source = ImportSourceText(bytes);
    // A character the file's encoding has not is shown as the file holds it.
    if (EditorLines() != shown_.Source.EditorText().split(QLatin1Char('\n')))
        JvEditor1->setPlainText(shown_.Source.EditorText());
    shown_.Source.SetShownLines(EditorLines());
    CountSourceLines();
    // When the file written is not the one named for import, the box shows the written file's line
    // count and the user is told which file was saved.
    if (!IsSameFile(target, ResolveCaseInsensitive(Edit3->text()))) {
        GroupBox7->setTitle(QStringLiteral(" File da imporare:") + LineCountText(target) + QStringLiteral(" "));
        ShowNotice(QStringLiteral("Testo salvato nel file letto con \"Visualizza\": ") + target +
                   QStringLiteral("\nIl file da importare indicato è un altro: ") + Edit3->text());
    }
}

// One-based number of the line where the selection starts.
void TFormImportaArtc::UpdateLineNumber()
{
    SpinEdit[28]->setValue(JvEditor1->document()->findBlock(JvEditor1->textCursor().selectionStart()).blockNumber() +
                           1);
}

void TFormImportaArtc::ShowTestLine()
{
    const int n = SpinEdit[28]->value();
    // An empty editor counts as no lines, so any number clears the shown line.
    const int count = JvEditor1->toPlainText().isEmpty() ? 0 : JvEditor1->document()->blockCount();
    // A number out of range clears the box.
    Edit6->setText(n >= 1 && n <= count ? JvEditor1->document()->findBlockByNumber(n - 1).text() : QString());
    Edit6->setToolTip(Edit6->text());
}

bool TFormImportaArtc::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonDblClick)
        CountSourceLines();
    return QDialog::eventFilter(watched, event);
}

// Runs ImportArticles with the wizard's current layout and table, showing progress in the wizard's
// labels and bar.
void RunArticleImport()
{
    TFormImportaArtc* form = OpenWizard;
    if (!form)
        return;
    form->CountSourceLines();
    for (QWidget* w : std::initializer_list<QWidget*>{form->Label10, form->Label11, form->Label12, form->BitBtn3n,
                                                      form->ProgressBar1})
        w->show();
    form->ProgressBar1->setValue(0);
    // The caption follows the run's mode, read from the controls at the start.
    const bool import = form->Layout().RadioGroup1 == 1;
    const QString articleCaption = import ? QStringLiteral("Articolo creato: ") : QStringLiteral("Articolo letto: ");
    // The texts are refreshed a few times a second and events handled ten times a second: often
    // enough for "Stop" to answer at once, rarely enough to cost nothing beside the run.
    QElapsedTimer shown;
    QElapsedTimer polled;
    shown.start();
    polled.start();
    struct
    {
        int lines = 0;
        int errors = 0;
        QString article;
    } last;
    // Writes the last reported counts into the three labels. It runs both throttled during the run
    // and once at its end.
    const auto show = [form, articleCaption, &last] {
        form->Label10->setText(QStringLiteral("Riga letta: ") + QString::number(last.lines));
        form->Label11->setText(QStringLiteral("Errori rilevati: ") + QString::number(last.errors));
        form->Label12->setText(articleCaption + last.article);
    };
    ImportProgress progress;
    progress.Article = [&last, &shown, &show](int lines, int errors, const QString& article) {
        // The latest values are always kept, so the final show() reports the true totals even when
        // the last article came inside the 250 ms window.
        last = {lines, errors, article};
        if (shown.elapsed() < 250)
            return;
        shown.restart();
        show();
    };
    progress.Bar = [form](int percent) { form->ProgressBar1->setValue(percent); };
    // Events are handled at most every 100 ms. During that handling a press of "Stop" or a close
    // request sets stop_, which this callback then returns.
    progress.Stop = [form, &polled] {
        if (polled.elapsed() >= 100) {
            polled.restart();
            QCoreApplication::processEvents();
        }
        return form->StopRequested();
    };
    // Works on a copy. Units the run adds when the layout asks to update the table come back
    // through the copy.
    UnitConversionTable table = form->Table();
    const ImportResult result = ImportArticles(form->Layout(), table, form->Slot(), progress);
    show();
    // Units read in are shown for review; saving them is the user's choice.
    form->SetTable(table);
    // Any error opens the error file for the user to read.
    if (result.Errors > 0)
        EditMemoFile();
    form->ProgressBar1->hide();
}

// Slots outside the valid range open nothing.
void ShowImportArticles(int slot)
{
    if (slot < 0 || slot >= PriceListSlotCount)
        return;
    TFormImportaArtc form(slot, QApplication::activeWindow());
    // The form lives on the stack, so OpenWizard is cleared before it goes out of scope.
    OpenWizard = &form;
    form.Prepare();
    DialogHook::ExecModal(&form);
    // The layout file name is kept for the next opening, where Prepare loads it.
    ImportLayoutFile = form.Edit_FilePar->text();
    OpenWizard = nullptr;
}
