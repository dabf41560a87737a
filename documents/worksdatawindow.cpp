#include "documents/worksdatawindow.h"

#include "core/calculator.h"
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
#include "core/settings.h"
#include "core/shownfigures.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Not a static object: the window must go before the application object does, so it is freed
// when the application quits (or by FreeWorksDataForm), never by static destruction.
TForm30* TheWorksDataForm = nullptr;

const char* const ConfigurationEnd = "ScNfilVx9Ukj";

QString WorksWindowText(const char* s)
{
    return QString::fromUtf8(s);
}

enum class EditKind { Text, Date, DateCounts, Amount, Percent };

EditKind KindOfEdit(const QString& name)
{
    static const QStringList countedDates = {"Editd61", "Editd62", "Editd63", "Editd64", "Editd65"};
    static const QStringList dates = {"Editv32", "Editv35", "Editd68", "Editv90"};
    static const QStringList amounts = {"Editv33", "Editd40", "Editd41",  "Editd42",  "Editd43", "Editd44",
                                        "Editd45", "Editd46", "Editv42b", "Editd43b", "Editv96"};
    if (countedDates.contains(name))
        return EditKind::DateCounts;
    if (dates.contains(name))
        return EditKind::Date;
    if (amounts.contains(name))
        return EditKind::Amount;
    if (name == QLatin1String("Editv38") || name == QLatin1String("Editv39"))
        return EditKind::Percent;
    return EditKind::Text;
}

// An amount computed for the eye only, never taken back.
QString ShownAmount(double x, int amountCode)
{
    QString text;
    RoundAndFormatNumber(x, amountCode, true, text);
    return text;
}

QString DateText(int day, int month, int year)
{
    return day == 0 || month == 0 ? QString() : FormatDate(day, month, year);
}

// The 61 value texts of a named configuration, in file order.
const QStringList& ConfigurationValues()
{
    static const QStringList names = [] {
        QStringList n;
        for (const char* s :
             {"Editd02",  "Editd03", "Editd04", "Editd05",  "Editd06", "Editd07", "Editd08", "Editd09", "Editd09b",
              "Editd10",  "Editd11", "Editd12", "Editd13",  "Editd14", "Editd15", "Editd16", "Editd17", "Editd40",
              "Editd41",  "Editd42", "Editd43", "Editd43b", "Editd44", "Editd45", "Editd46", "Editd61", "Editd62",
              "Editd63",  "Editd64", "Editd65", "Editd66",  "Editd67", "Editd68", "Editd80", "Editd81", "Editd82",
              "Editd83",  "Editd84", "Editd85", "Editd86",  "Editd87", "Editd88", "Editd93", "Editd95", "Editd97",
              "Editv31",  "Editv32", "Editv33", "Editv34",  "Editv35", "Editv36", "Editv37", "Editv38", "Editv39",
              "Editv42b", "Editv89", "Editv90", "Editv91",  "Editv92", "Editv94", "Editv96"})
            n << QString::fromLatin1(s);
        return n;
    }();
    return names;
}

QStringList WorksMemoLines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

TForm30* WorksDataForm()
{
    if (!TheWorksDataForm)
        CreateWorksDataForm();
    return TheWorksDataForm;
}

void CreateWorksDataForm()
{
    if (TheWorksDataForm)
        return;
    TheWorksDataForm = new TForm30;
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, TheWorksDataForm, &FreeWorksDataForm);
}

void FreeWorksDataForm()
{
    delete TheWorksDataForm;
    TheWorksDataForm = nullptr;
}

bool ShowWorksData(bool allTabs)
{
    LineDocument& book = CurrentBookDocument();
    const QString& path = allTabs ? book.path : CurrentBillDocument().path;
    return ShowWorksData(path, IsCurrentBookWorksData(path) ? book.works : nullptr, book.amountCode, allTabs);
}

bool ShowWorksData(const QString& documentPath, WorksDataState* data, int amountCode, bool allTabs)
{
    return WorksDataForm()->ShowWorksDataModal(documentPath, data, amountCode, allTabs);
}

TForm30::TForm30(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm30"));
    setWindowTitle(QStringLiteral("Dati"));
    deedsData_ = new GridData(8, 5);
    salData_ = new GridData(14, 51);
    sumsData_ = new GridData(4, 13);
    ownData_ = std::make_unique<WorksDataState>();
    DefaultWorksData(*ownData_);
    target_ = ownData_.get();
    shownData_ = std::make_unique<WorksDataState>();
    DefaultWorksData(*shownData_);
    data_ = shownData_.get();
    Build();
    InstallInterfaceColours(this);
    RefreshFromStore();
}

TForm30::~TForm30()
{
    // The grids show these stores: they go first.
    delete StringGrid1;
    delete StringGrid3;
    delete StringGrid4;
    StringGrid1 = StringGrid3 = StringGrid4 = nullptr;
    delete deedsData_;
    delete salData_;
    delete sumsData_;
}

QLineEdit* TForm30::MakeEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edits_.insert(name, edit);
    connect(edit, &QLineEdit::textChanged, this, [this, name](const QString& text) {
        if (!refreshing_)
            data_->WorksDataFields.Values[name] = text;
    });
    edit->installEventFilter(this);
    return edit;
}

void TForm30::AddField(QGridLayout* layout, int row, int column, const QString& labelName, const QString& valueName)
{
    auto* label = new QLabel(this);
    label->setObjectName(labelName);
    label->installEventFilter(this);
    labels_.insert(labelName, label);
    layout->addWidget(label, row, column);
    if (valueName.startsWith(QLatin1String("Memo"))) {
        auto* memo = new QPlainTextEdit(this);
        memo->setObjectName(valueName);
        memos_.insert(valueName, memo);
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, valueName] {
            if (refreshing_)
                return;
            (valueName == QLatin1String("Memod01") ? data_->WorksDataFields.Memod01 : data_->WorksDataFields.Memod18) =
                WorksMemoLines(memo);
        });
        memo->setMaximumHeight(70);
        layout->addWidget(memo, row, column + 1);
    } else {
        layout->addWidget(MakeEdit(valueName, this), row, column + 1);
    }
}

QWidget* TForm30::BuildGeneralTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    int row = 0;
    for (const WorksDataFieldDef& def : WorksDataFieldDefs()) {
        const QString label = WorksWindowText(def.Label);
        if (label > QLatin1String("Labeld18") && label != QLatin1String("Labeld09b"))
            continue;
        AddField(grid, row % 10, 2 * (row / 10), label, WorksWindowText(def.Value));
        ++row;
    }
    Button2n = new QPushButton(QStringLiteral("Riporta intestazione"), tab);
    Button2n->setObjectName(QStringLiteral("Button2n"));
    grid->addWidget(Button2n, 10, 0);
    connect(Button2n, &QPushButton::clicked, this, [this] { CopyStudioHeader(false); });
    return tab;
}

QWidget* TForm30::BuildContractTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    auto* top = new QHBoxLayout;
    auto* group1 = new QGroupBox(QStringLiteral(" Contratto "), tab);
    group1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g1 = new QGridLayout(group1);
    AddField(g1, 0, 0, "Labeld31", "Editv31");
    AddField(g1, 1, 0, "Labeld32", "Editv32");
    AddField(g1, 2, 0, "Labeld33", "Editv33");
    auto* group2 = new QGroupBox(QStringLiteral(" Registrazione Contratto "), tab);
    group2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QGridLayout(group2);
    AddField(g2, 0, 0, "Labeld34", "Editv34");
    AddField(g2, 1, 0, "Labeld35", "Editv35");
    AddField(g2, 2, 0, "Labeld36", "Editv36");
    AddField(g2, 3, 0, "Labeld37", "Editv37");
    top->addWidget(group1);
    top->addWidget(group2);
    layout->addLayout(top);

    auto* rates = new QGridLayout;
    AddField(rates, 0, 0, "Labeld38", "Editv38");
    RadioButton1 = new QRadioButton(QStringLiteral("Aumento"), tab);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Ribasso"), tab);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    rates->addWidget(RadioButton1, 0, 2);
    rates->addWidget(RadioButton2, 0, 3);
    // The nets of the statements follow the sign of the variation as they follow its figure.
    connect(RadioButton2, &QRadioButton::toggled, this, [this] {
        if (!refreshing_)
            ShowSalNets();
    });
    AddField(rates, 1, 0, "Labeld39", "Editv39");
    CheckBox[5] = new QCheckBox(QStringLiteral("Riporta IVA"), tab);
    Label1 = new QLabel(QStringLiteral("nel certificato"), tab);
    Label1->setObjectName(QStringLiteral("Label1"));
    rates->addWidget(CheckBox[5], 1, 2);
    rates->addWidget(Label1, 1, 3);
    layout->addLayout(rates);

    auto* group5 = new QGroupBox(QStringLiteral(" Importi "), tab);
    group5->setObjectName(QStringLiteral("GroupBox5"));
    auto* g5 = new QGridLayout(group5);
    int row = 0;
    for (const char* pair : {"40", "41", "42", "42b", "43", "43b", "44", "45", "46"}) {
        const QString n = QString::fromLatin1(pair);
        AddField(g5, row % 5, 2 * (row / 5), QStringLiteral("Labeld") + n,
                 (n == QLatin1String("42b") ? QStringLiteral("Editv") : QStringLiteral("Editd")) + n);
        ++row;
    }
    layout->addWidget(group5);

    auto* label14 = new QLabel(QStringLiteral("Atti di sottomissione"), tab);
    label14->setObjectName(QStringLiteral("Label14"));
    layout->addWidget(label14);
    StringGrid1 = new StringGrid(deedsData_, tab);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetFixedCols(1);
    StringGrid1->SetEditable(true);
    layout->addWidget(StringGrid1);
    return tab;
}

QWidget* TForm30::BuildDatesTab()
{
    auto* tab = new QWidget;
    auto* layout = new QHBoxLayout(tab);
    auto* left = new QGridLayout;
    int row = 0;
    for (int n = 61; n <= 68; ++n)
        AddField(left, row++, 0, QStringLiteral("Labeld%1").arg(n), QStringLiteral("Editd%1").arg(n));
    Label19 = new QLabel(tab);
    Label19->setObjectName(QStringLiteral("Label19"));
    Label20 = new QLabel(tab);
    Label20->setObjectName(QStringLiteral("Label20"));
    Label49 = new QLabel(tab);
    Label49->setObjectName(QStringLiteral("Label49"));
    left->addWidget(Label19, 0, 2);
    left->addWidget(Label20, 3, 2);
    left->addWidget(Label49, 4, 2);
    Button1n = new QPushButton(QStringLiteral("Calcola"), tab);
    Button1n->setObjectName(QStringLiteral("Button1n"));
    left->addWidget(Button1n, 7, 2);
    connect(Button1n, &QPushButton::clicked, this, &TForm30::ComputeNewCompletionDate);
    RadioGroup1 = new RadioGroup(QStringLiteral(" Calcolo in ... "), tab);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems({QStringLiteral("Giorni"), QStringLiteral("Settimane"), QStringLiteral("Mesi")});
    left->addWidget(RadioGroup1, 8, 0, 1, 3);
    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this](int index) {
        if (refreshing_)
            return;
        data_->WorksDataFields.DateUnitIndex = index;
        UpdateDateCounts();
    });
    layout->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    auto* label21 = new QLabel(QStringLiteral("Altre date:"), tab);
    label21->setObjectName(QStringLiteral("Label21"));
    right->addWidget(label21);
    StringGrid2 = new StringGrid(&data_->WorksDataFields.OtherDates, tab);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->SetFixedRows(1);
    StringGrid2->SetFixedCols(1);
    StringGrid2->SetEditable(true);
    right->addWidget(StringGrid2);
    layout->addLayout(right, 2);
    return tab;
}

QWidget* TForm30::BuildVariousTab()
{
    auto* tab = new QWidget;
    auto* layout = new QGridLayout(tab);
    int row = 0;
    for (int n = 80; n <= 88; ++n) {
        AddField(layout, row, 0, QStringLiteral("Labeld%1").arg(n), QStringLiteral("Editd%1").arg(n));
        ++row;
    }
    auto* group3 = new QGroupBox(QStringLiteral(" Polizza INAIL "), tab);
    group3->setObjectName(QStringLiteral("GroupBox3"));
    auto* g3 = new QGridLayout(group3);
    AddField(g3, 0, 0, "Labeld89", "Editv89");
    AddField(g3, 1, 0, "Labeld90", "Editv90");
    AddField(g3, 2, 0, "Labeld91", "Editv91");
    AddField(g3, 3, 0, "Labeld92", "Editv92");
    AddField(g3, 4, 0, "Labeld93", "Editd93");
    layout->addWidget(group3, 0, 2, 5, 2);
    AddField(layout, row++, 0, "Labeld94", "Editv94");
    AddField(layout, row++, 0, "Labeld95", "Editd95");
    RadioGroup2 = new RadioGroup(QStringLiteral(" Firma sui documenti "), tab);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->SetItems({QStringLiteral("Ingegnere Capo"), QStringLiteral("Direttore dei Lavori"),
                           QStringLiteral("Responsabile del Procedimento")});
    layout->addWidget(RadioGroup2, 5, 2, 3, 2);
    auto* group7 = new QGroupBox(QStringLiteral(" Arrotonda certificato alle "), tab);
    group7->setObjectName(QStringLiteral("GroupBox7"));
    auto* g7 = new QHBoxLayout(group7);
    g7->addWidget(MakeEdit(QStringLiteral("Editv96"), group7));
    CheckBox[6] = new QCheckBox(QStringLiteral("Riporta nel certificato"), group7);
    g7->addWidget(CheckBox[6]);
    layout->addWidget(group7, 8, 2, 1, 2);
    auto* group8 = new QGroupBox(
        QStringLiteral(
            " Nota da riportare nella stampa degli elaborati (es. Committente, Lavori, Parte d'opera ecc.) "),
        tab);
    group8->setObjectName(QStringLiteral("GroupBox8"));
    auto* g8 = new QHBoxLayout(group8);
    g8->addWidget(MakeEdit(QStringLiteral("Editd97"), group8));
    layout->addWidget(group8, row, 0, 1, 4);
    return tab;
}

QWidget* TForm30::BuildSalTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    StringGrid3 = new StringGrid(salData_, tab);
    StringGrid3->setObjectName(QStringLiteral("StringGrid3"));
    StringGrid3->SetFixedRows(1);
    StringGrid3->SetFixedCols(2);
    StringGrid3->SetEditable(true);
    layout->addWidget(StringGrid3, 3);
    auto* bottom = new QHBoxLayout;
    auto* sums = new QVBoxLayout;
    auto* label31 = new QLabel(QStringLiteral("Somme e Ritenute:"), tab);
    label31->setObjectName(QStringLiteral("Label31"));
    sums->addWidget(label31);
    StringGrid4 = new StringGrid(sumsData_, tab);
    StringGrid4->setObjectName(QStringLiteral("StringGrid4"));
    StringGrid4->SetFixedRows(1);
    StringGrid4->SetFixedCols(1);
    StringGrid4->SetEditable(true);
    sums->addWidget(StringGrid4);
    bottom->addLayout(sums, 3);
    auto* group4 = new QGroupBox(QStringLiteral(" Stampe definitive effettuate: "), tab);
    group4->setObjectName(QStringLiteral("GroupBox4"));
    auto* g4 = new QVBoxLayout(group4);
    const char* captions[5] = {"Libretto delle misure", "S.A.L.", "Certificato di pagamento", "Registro di contabilità",
                               "modifica"};
    const int numbers[5] = {1, 2, 3, 4, 7};
    for (int i = 0; i < 5; ++i) {
        CheckBox[numbers[i]] = new QCheckBox(WorksWindowText(captions[i]), group4);
        g4->addWidget(CheckBox[numbers[i]]);
    }
    CheckBox[7]->setToolTip(QStringLiteral("Consente la modifica"));
    connect(CheckBox[7], &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 1; i <= 4; ++i)
            CheckBox[i]->setEnabled(on);
    });
    bottom->addWidget(group4, 1);
    layout->addLayout(bottom, 2);
    connect(StringGrid3, &StringGrid::currentCellChanged, this,
            [this](int col, int row, int, int) { SalCellSelected(col, row); });
    return tab;
}

QWidget* TForm30::BuildCustomTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    StringGrid5 = new StringGrid(&data_->WorksDataFields.CustomFields, tab);
    StringGrid5->setObjectName(QStringLiteral("StringGrid5"));
    StringGrid5->SetFixedRows(0);
    StringGrid5->SetFixedCols(1);
    StringGrid5->SetEditable(true);
    layout->addWidget(StringGrid5);
    CheckBox[8] = new QCheckBox(QStringLiteral("Consentire la modifica dei Nomi Campi"), tab);
    CheckBox[8]->setVisible(false);
    layout->addWidget(CheckBox[8]);
    connect(CheckBox[8], &QCheckBox::toggled, this, [this](bool on) {
        data_->WorksDataFields.CustomNamesEditable = on;
        StringGrid5->SetFixedCols(on ? 0 : 1);
    });
    connect(StringGrid5, &StringGrid::cellDoublePressed, this, [this](int, int) { RenameCustomField(); });
    return tab;
}

QWidget* TForm30::BuildNotesTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    auto* memo = new QPlainTextEdit(tab);
    memo->setObjectName(QStringLiteral("MemoAppunti"));
    memos_.insert(QStringLiteral("MemoAppunti"), memo);
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
        if (!refreshing_)
            data_->WorksDataFields.MemoAppunti = WorksMemoLines(memo);
    });
    layout->addWidget(memo);
    return tab;
}

void TForm30::Build()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const QString captions[8] = {QString(),
                                 QStringLiteral("Generali"),
                                 QStringLiteral("Contratti"),
                                 QStringLiteral("  Date  "),
                                 QStringLiteral("   Vari    "),
                                 QStringLiteral("SAL e Certif."),
                                 QStringLiteral("Personalizzabili"),
                                 QStringLiteral("Appunti")};
    TabSheet[1] = BuildGeneralTab();
    TabSheet[2] = BuildContractTab();
    TabSheet[3] = BuildDatesTab();
    TabSheet[4] = BuildVariousTab();
    TabSheet[5] = BuildSalTab();
    TabSheet[6] = BuildCustomTab();
    TabSheet[7] = BuildNotesTab();
    for (int i = 1; i <= 7; ++i) {
        TabSheet[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i));
        TabSheet[i]->setProperty("Tag", i);
        PageControl1->addTab(TabSheet[i], captions[i]);
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (QWidget* page = PageControl1->widget(index))
            lastTab_ = page->property("Tag").toInt();
    });
    CheckBox[5]->setObjectName(QStringLiteral("CheckBox5"));
    for (int i = 1; i <= 8; ++i)
        CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i));

    Panel1n = new QWidget(this);
    Panel1n->setObjectName(QStringLiteral("Panel1n"));
    MarkButtonPanel(Panel1n);
    auto* panel = new QHBoxLayout(Panel1n);
    auto button = [&](QPushButton*& b, const char* name, const QString& caption, const QString& hint) {
        b = new QPushButton(caption, Panel1n);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        if (!hint.isEmpty())
            b->setToolTip(hint);
        panel->addWidget(b);
    };
    button(BitBtn2n, "BitBtn2n", QStringLiteral("OK"), QString());
    button(BitBtn3n, "BitBtn3n", QStringLiteral("Annulla"), QString());
    button(BitBtn1n, "BitBtn1n", QStringLiteral("&Help"), QString());
    button(BitBtn6nx, "BitBtn6nx", QStringLiteral("Cancella"), QStringLiteral("Cancella i dati della scheda attiva"));
    button(BitBtn5n, "BitBtn5n", QStringLiteral("Default"),
           QStringLiteral("Ripristina i valori di default nei nomi dei campi"));
    button(BitBtn4n, "BitBtn4n", QStringLiteral("Copia da"), QString());
    // Their pictures are not ours to ship: a caption says what each does.
    button(SpeedButton1n, "SpeedButton1n", QStringLiteral("Calcolatrice"), QStringLiteral("Calcolatrice"));
    button(SpeedButton2n, "SpeedButton2n", QStringLiteral("Calcola date"), QStringLiteral("Calcola date"));
    button(JvXPButton5, "JvXPButton5", QStringLiteral("Memorizza config."),
           QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    button(JvXPButton6, "JvXPButton6", QStringLiteral("Carica config."),
           QStringLiteral("Carica una configurazione precedentemente memorizzata"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(Panel1n);
    resize(980, 640);

    connect(BitBtn2n, &QPushButton::clicked, this, &TForm30::Ok);
    connect(BitBtn3n, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1n, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("contabilita\\dati_contabilita.html")); });
    connect(BitBtn6nx, &QPushButton::clicked, this, &TForm30::AskClear);
    connect(BitBtn5n, &QPushButton::clicked, this, &TForm30::AskDefaults);
    connect(BitBtn4n, &QPushButton::clicked, this, &TForm30::CopyWorksDataFrom);
    connect(SpeedButton1n, &QPushButton::clicked, this, [this] {
        Panel1n->setVisible(false);
        QString result;
        ShowCalculator(QString(), 0, result);
        Panel1n->setVisible(true);
    });
    connect(SpeedButton2n, &QPushButton::clicked, this, [this] {
        Panel1n->setVisible(false);
        QString ignored;
        ShowDateCalculator(edits_.value(QStringLiteral("Editd61"))->text(), true, ignored);
        Panel1n->setVisible(true);
    });
    connect(JvXPButton5, &QPushButton::clicked, this, &TForm30::SaveConfiguration);
    connect(JvXPButton6, &QPushButton::clicked, this, &TForm30::LoadConfiguration);

    for (StringGrid* grid : {StringGrid1, StringGrid2, StringGrid3, StringGrid4, StringGrid5}) {
        // Tab goes on to the next cell, as Enter does: out of the grid the next value typed would land in
        // whatever control follows, the statement's sums or a check box.
        grid->SetTabMovesBetweenCells(true);
        grid->SetKeyHook([this, grid](int key, Qt::KeyboardModifiers) { return GridKey(grid, key); });
        grid->SetEditEndHook([this, grid](int col, int row) {
            if (!LeftForCancel())
                TakeCell(grid, col, row);
        });
    }

    // Rows of the grids drawn alternately, the current row marked.
    for (StringGrid* grid : {StringGrid1, StringGrid2, StringGrid3, StringGrid4}) {
        grid->SetDrawHook([this, grid](CellDraw& cell) {
            if (cell.fixed || cell.focused)
                return;
            qint32 colour = cell.row == grid->Row() ? CurrentRowColour
                            : cell.row % 2 == 1     ? qint32(0xFFFFFF)
                                                    : InterfaceColours.HighlightRowColour2;
            if (grid == StringGrid3 && cell.col != 2)
                colour = AdjustColourBrightness(colour, -12);
            cell.background = ColourToQColor(colour);
            const QColor maroon(128, 0, 0), navy(0, 0, 128), red(255, 0, 0);
            cell.textColour = Qt::black;
            if (grid == StringGrid1)
                cell.textColour = cell.col == 1 ? maroon : cell.col == 2 ? navy : cell.col == 3 ? red : Qt::black;
            else if (grid == StringGrid2)
                cell.textColour = cell.col == 1 ? maroon : cell.col == 2 ? navy : Qt::black;
            else if (grid == StringGrid3)
                cell.textColour = cell.col == 2                    ? navy
                                  : cell.col == 4 || cell.col == 6 ? maroon
                                  : cell.col == 5                  ? red
                                                                   : Qt::black;
            else if (grid == StringGrid4)
                cell.textColour = cell.col == 2 ? maroon : cell.col == 3 ? red : Qt::black;
            const bool right = (grid == StringGrid1 && cell.col == 3) ||
                               (grid == StringGrid3 && cell.col >= 4 && cell.col <= 7) ||
                               (grid == StringGrid4 && cell.col == 2);
            cell.alignment = right ? Qt::AlignRight : Qt::AlignLeft;
            cell.rightMargin = 3;
            cell.leftMargin = 2;
            cell.leftShift = GridCellTextShift;
            cell.topMargin = 3;
        });
    }
}

void TForm30::KeepGridLayout()
{
    StringGrid2->SetFixedRows(1);
    StringGrid2->SetFixedCols(1);
    StringGrid5->SetFixedRows(0);
    StringGrid5->SetFixedCols(data_->WorksDataFields.CustomNamesEditable ? 0 : 1);
}

void TForm30::SetLabelText(QLabel* label, const QString& text)
{
    label->setText(text);
    if (label == Label19)
        data_->WorksDataFields.Label19 = text;
    else if (label == Label20)
        data_->WorksDataFields.Label20 = text;
    else if (label == Label49)
        data_->WorksDataFields.Label49 = text;
}

void TForm30::RefreshFromStore()
{
    refreshing_ = true;
    const TWorksDataFields& f = data_->WorksDataFields;
    for (auto it = labels_.begin(); it != labels_.end(); ++it)
        it.value()->setText(f.Caption(it.key()));
    for (auto it = edits_.begin(); it != edits_.end(); ++it)
        it.value()->setText(f.Value(it.key()));
    memos_.value(QStringLiteral("Memod01"))->setPlainText(f.Memod01.join(QLatin1Char('\n')));
    memos_.value(QStringLiteral("Memod18"))->setPlainText(f.Memod18.join(QLatin1Char('\n')));
    memos_.value(QStringLiteral("MemoAppunti"))->setPlainText(f.MemoAppunti.join(QLatin1Char('\n')));
    RadioGroup1->SetItemIndex(Clamp(f.DateUnitIndex, 0, 2));
    Label19->setText(f.Label19);
    Label20->setText(f.Label20);
    Label49->setText(f.Label49);
    CheckBox[8]->setChecked(f.CustomNamesEditable);
    refreshing_ = false;
}

void TForm30::LayoutColumns()
{
    const int width = StringGrid1->ClientWidth();
    if (width == layoutWidth_)
        return;
    layoutWidth_ = width;
    const double deedFractions[8] = {0.05, 0.12, 0.12, 0.15, 0.22, 0.12, 0.11, 0.11};
    for (int c = 0; c < 8; ++c)
        StringGrid1->SetColWidths(c, std::max(20, int(width * deedFractions[c])));
    const int width2 = std::max(StringGrid2->ClientWidth(), 200);
    StringGrid2->SetColWidths(0, width2 / 10);
    StringGrid2->SetColWidths(1, width2 * 6 / 10);
    StringGrid2->SetColWidths(2, width2 * 3 / 10 - 2);
    const int salWidths[14] = {30, 60, 80, 90, 95, 95, 95, 95, 80, 80, 50, 85, 80, 90};
    for (int c = 0; c < 14; ++c)
        StringGrid3->SetColWidths(c, salWidths[c]);
    const int width4 = std::max(StringGrid4->ClientWidth(), 200);
    StringGrid4->SetColWidths(0, width4 / 12);
    StringGrid4->SetColWidths(1, width4 * 6 / 12);
    StringGrid4->SetColWidths(2, width4 * 3 / 12);
    StringGrid4->SetColWidths(3, width4 * 2 / 12 - 2);
    const int width5 = std::max(StringGrid5->ClientWidth(), 200);
    StringGrid5->SetColWidths(0, width5 * 4 / 10);
    StringGrid5->SetColWidths(1, width5 * 6 / 10 - 2);
    // A tab not shown yet has hardly any width to share: no column opens narrower than its
    // header or the dates and amounts it holds.
    for (StringGrid* grid : {StringGrid1, StringGrid2, StringGrid3, StringGrid4, StringGrid5})
        WidenColumnsToCells(*grid, 0, grid->RowCount() - 1);
}

void TForm30::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    for (StringGrid* grid : {StringGrid1, StringGrid2, StringGrid3, StringGrid4, StringGrid5})
        grid->SetFixedColour(GridFixedCellColour());
}

void TForm30::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutColumns();
}

void TForm30::SetHeadings()
{
    const char* deedTitles[8] = {"",         "N.Rep.",  "Data", "Importo", "Luogo Registrazione",
                                 "Data Reg", "Num.Reg", "Serie"};
    for (int c = 0; c < 8; ++c)
        StringGrid1->SetCells(c, 0, WorksWindowText(deedTitles[c]));
    for (int r = 1; r <= 4; ++r)
        StringGrid1->SetCells(0, r, QString::number(r));
    StringGrid2->SetCells(1, 0, QStringLiteral("Descrizione"));
    StringGrid2->SetCells(2, 0, QStringLiteral("Data"));
    for (int r = 1; r <= 15; ++r)
        StringGrid2->SetCells(0, r, QString::number(r));
    const char* salTitles[14] = {"N.",          "",
                                 "data SAL",    "data Certificato",
                                 "Lordo SAL",   "Netto SAL",
                                 "Certificato", "Ritenuta Garanzia",
                                 "N. Polizza",  "data Polizza",
                                 "N.libr",      "Sicurezza",
                                 "Manodopera",  "es. dall'impresa"};
    for (int c = 0; c < 14; ++c)
        StringGrid3->SetCells(c, 0, WorksWindowText(salTitles[c]));
    StringGrid3->SetCells(1, 0, PeriodUnitName(RadioGroup1->ItemIndex()));
    for (int r = 1; r <= SalCount; ++r)
        StringGrid3->SetCells(0, r, QString::number(r));
    StringGrid4->SetCells(1, 0, QStringLiteral("Somme e Ritenute"));
    StringGrid4->SetCells(2, 0, QStringLiteral("Importo"));
    StringGrid4->SetCells(3, 0, QStringLiteral("S/R"));
    for (int r = 1; r <= 12; ++r)
        StringGrid4->SetCells(0, r, QString::number(r));
    setWindowTitle(QStringLiteral("Dati ") + DisplayPath(documentPath_));
    CopyStudioHeader(true);
}

bool TForm30::ShowWorksDataModal(const QString& documentPath, WorksDataState* data, int amountCode, bool allTabs)
{
    CurrentSalRow = 1;
    saved_ = false;
    documentPath_ = documentPath;
    amountCode_ = amountCode;
    target_ = data ? data : ownData_.get();
    // The program holds the data as the file has them; the window works on a copy.
    ReadWorksDataFile(documentPath_, *target_);
    *data_ = *target_;
    KeepGridLayout();
    RefreshFromStore();
    SetHeadings();
    FillWorksDataForm();
    // After the headings and values: the columns open at least as wide as what they show.
    layoutWidth_ = -1;
    LayoutColumns();
    UpdateFieldVisibility();
    if (allTabs && firstShow_) {
        PageControl1->setCurrentWidget(TabSheet[1]);
        firstShow_ = false;
    }
    for (int i = 2; i <= 5; ++i)
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet[i]), allTabs);
    AllowExpressions = true;
    for (int i = 1; i <= 4; ++i)
        CheckBox[i]->setEnabled(CheckBox[7]->isChecked());
    DialogHook::ExecModal(this);
    AllowExpressions = false;
    return saved_;
}

void TForm30::FillWorksDataForm()
{
    TWorksContractData& c = data_->WorksContractData;
    RContratti& deed = data_->ContractDeed;
    // The figures are shown rounded; those left alone go back whole (TakeWorksDataForm).
    ShowFigure(*edits_.value(QStringLiteral("Editv42b")), c.AdvancePayment, amountCode_, true);
    ShowFigure(*edits_.value(QStringLiteral("Editv96")), c.CertificateRoundingStep, amountCode_, true);
    ShowFigure(*edits_.value(QStringLiteral("Editv33")), deed.Importo, amountCode_, true);
    if (c.AuctionVariationPercent >= 0)
        RadioButton1->setChecked(true);
    else
        RadioButton2->setChecked(true);
    ShowFigure(*edits_.value(QStringLiteral("Editv38")), std::fabs(c.AuctionVariationPercent), PercentCode, true);
    ShowFigure(*edits_.value(QStringLiteral("Editv39")), c.VatPercent, PercentCode, true);
    CheckBox[5]->setChecked(c.CertificateShowsVat);
    CheckBox[6]->setChecked(c.CertificateShowsRounding);
    RadioGroup2->SetItemIndex(((c.SignatureRoleIndex % 3) + 3) % 3);
    const std::pair<const char*, QString*> texts[] = {
        {"Editv31", &deed.NumRep},         {"Editv32", &deed.Data},         {"Editv34", &deed.RegLuogo},
        {"Editv35", &deed.RegData},        {"Editv36", &deed.RegNum},       {"Editv37", &deed.Serie},
        {"Editv89", &c.InailPolicyNumber}, {"Editv90", &c.InailPolicyDate}, {"Editv91", &c.InailPolicyStart},
        {"Editv92", &c.InailPolicyPlace},  {"Editv94", &c.CertifiesText}};
    for (const auto& [name, value] : texts)
        edits_.value(WorksWindowText(name))->setText(*value);
    for (int r = 1; r <= 4; ++r) {
        RContratti& d = data_->SubmissionDeeds[r];
        const QString cells[7] = {d.NumRep, d.Data, QString(), d.RegLuogo, d.RegData, d.RegNum, d.Serie};
        for (int col = 1; col <= 7; ++col)
            StringGrid1->SetCells(col, r, cells[col - 1]);
        ShowFigure(StringGrid1->Data(), 3, r, d.Importo, amountCode_, true);
    }
    UpdateDateCounts();
    FillSalGrid();
}

void TForm30::TakeWorksDataForm()
{
    for (StringGrid* grid : {StringGrid1, StringGrid2, StringGrid3, StringGrid4, StringGrid5})
        grid->EndEdit();
    bool failed = false;
    TWorksContractData& c = data_->WorksContractData;
    RContratti& deed = data_->ContractDeed;
    auto text = [this](const char* name) { return edits_.value(WorksWindowText(name))->text(); };
    auto figure = [this, &failed](const char* name, FormatCode code) {
        return TakeFigure(*edits_.value(WorksWindowText(name)), code, failed);
    };
    c.AdvancePayment = figure("Editv42b", amountCode_);
    c.CertificateRoundingStep = figure("Editv96", amountCode_);
    deed.Importo = figure("Editv33", amountCode_);
    c.AuctionVariationPercent = std::fabs(figure("Editv38", PercentCode));
    if (RadioButton2->isChecked())
        c.AuctionVariationPercent = -c.AuctionVariationPercent;
    c.VatPercent = figure("Editv39", PercentCode);
    c.CertificateShowsVat = CheckBox[5]->isChecked();
    c.CertificateShowsRounding = CheckBox[6]->isChecked();
    c.SignatureRoleIndex = RadioGroup2->ItemIndex();
    deed.NumRep = text("Editv31");
    deed.Data = text("Editv32");
    deed.RegLuogo = text("Editv34");
    deed.RegData = text("Editv35");
    deed.RegNum = text("Editv36");
    deed.Serie = text("Editv37");
    c.InailPolicyNumber = text("Editv89");
    c.InailPolicyDate = text("Editv90");
    c.InailPolicyStart = text("Editv91");
    c.InailPolicyPlace = text("Editv92");
    c.CertifiesText = text("Editv94");
    for (int r = 1; r <= 4; ++r) {
        RContratti& d = data_->SubmissionDeeds[r];
        d.NumRep = StringGrid1->Cells(1, r);
        d.Data = StringGrid1->Cells(2, r);
        d.Importo = TakeFigure(StringGrid1->Data(), 3, r, amountCode_, failed);
        d.RegLuogo = StringGrid1->Cells(4, r);
        d.RegData = StringGrid1->Cells(5, r);
        d.RegNum = StringGrid1->Cells(6, r);
        d.Serie = StringGrid1->Cells(7, r);
    }
    TakeSalGrid(failed);
    ShowNumericDataError(failed, QString());
}

void TForm30::FillSalGrid()
{
    const double variation = data_->WorksContractData.AuctionVariationPercent;
    for (int n = 1; n <= SalCount; ++n) {
        TRecSAL& s = data_->SalRecords[n];
        StringGrid3->SetCells(2, n, DateText(s.SGG, s.SMM, s.SAA));
        StringGrid3->SetCells(3, n, DateText(s.EGG, s.EMM, s.EAA));
        GridData& grid = StringGrid3->Data();
        ShowFigure(grid, 4, n, s.TotSAL2, amountCode_, true);
        const double net = s.TotSAL2 + RoundByFormatCode(amountCode_, (s.TotSAL2 - s.TotSic2) * variation / 100);
        StringGrid3->SetCells(5, n, ShownAmount(net, amountCode_));
        ShowFigure(grid, 6, n, s.TOTCPG, amountCode_, true);
        ShowFigure(grid, 7, n, s.RITGAR, amountCode_, true);
        StringGrid3->SetCells(8, n, s.Polizza);
        StringGrid3->SetCells(9, n, DateText(s.PGG, s.PMM, s.PAA));
        StringGrid3->SetCells(10, n, FormatNumber(0, true, s.NumLibr));
        ShowFigure(grid, 11, n, s.TotSic2, amountCode_, true);
        ShowFigure(grid, 12, n, s.PercMan, PercentCode, true);
        ShowFigure(grid, 13, n, s.PercManImpr, PercentCode, true);
    }
    // The statement shown before belongs to the data just replaced: moving to row 1 must not
    // store its sums into the new records.
    CurrentSalRow = 1;
    StringGrid3->SetRow(1);
    ShowSalSums(1);
    for (int row = 1; row < SalCount; ++row)
        UpdateSalInterval(row);
}

void TForm30::TakeSalGrid(bool& failed)
{
    StringGrid3->EndEdit();
    StoreSalSums(StringGrid3->Row());
    for (int n = 1; n <= SalCount; ++n) {
        TRecSAL& s = data_->SalRecords[n];
        // A date left as shown stays as the record holds it: an empty one read again would take
        // the year 2000.
        const auto takeDate = [this, n](int col, uint16_t& day, uint16_t& month, uint16_t& year) {
            const QString text = StringGrid3->Cells(col, n);
            if (text == DateText(day, month, year))
                return true;
            int d = 0, m = 0, y = 0;
            if (!ParseDate(text, d, m, y))
                return false;
            day = uint16_t(d), month = uint16_t(m), year = uint16_t(y);
            return true;
        };
        if (takeDate(2, s.SGG, s.SMM, s.SAA)) {
            if (takeDate(3, s.EGG, s.EMM, s.EAA)) {
                if (!takeDate(9, s.PGG, s.PMM, s.PAA)) {
                    ReportError(QStringLiteral("Data errata"));
                }
            } else {
                ReportError(QStringLiteral("Data errata"));
            }
        } else {
            ReportError(QStringLiteral("Data errata"));
        }
        const GridData& grid = StringGrid3->Data();
        s.TotSAL2 = TakeFigure(grid, 4, n, amountCode_, failed);
        s.TOTCPG = TakeFigure(grid, 6, n, amountCode_, failed);
        s.RITGAR = TakeFigure(grid, 7, n, amountCode_, failed);
        s.TotSic2 = TakeFigure(grid, 11, n, amountCode_, failed);
        s.Polizza = StringGrid3->Cells(8, n);
        s.NumLibr = static_cast<int32_t>(std::lround(ParseReal(StringGrid3->Cells(10, n), 0, failed)));
        s.PercMan = TakeFigure(grid, 12, n, PercentCode, failed);
        s.PercManImpr = TakeFigure(grid, 13, n, PercentCode, failed);
    }
}

void TForm30::ShowSalSums(int n)
{
    if (n < 1 || n > SalCount)
        return;
    TRecSAL& s = data_->SalRecords[n];
    for (int row = 1; row <= 12; ++row) {
        StringGrid4->SetCells(1, row, s.DescSommeRit[row]);
        ShowFigure(StringGrid4->Data(), 2, row, s.SommeRit[row], amountCode_, true);
        StringGrid4->SetCells(3, row, s.SommeOk[row] ? QStringLiteral("S") : QStringLiteral("R"));
    }
    CheckBox[1]->setChecked(s.StampatoLmis);
    CheckBox[2]->setChecked(s.StampatoDsal);
    CheckBox[3]->setChecked(s.StampatoCpag);
    CheckBox[4]->setChecked(s.StampatoRcon);
}

void TForm30::StoreSalSums(int n)
{
    if (n < 1 || n > SalCount)
        return;
    StringGrid4->EndEdit();
    TRecSAL& s = data_->SalRecords[n];
    bool failed = false;
    for (int row = 1; row <= 12; ++row) {
        s.DescSommeRit[row] = StringGrid4->Cells(1, row);
        s.SommeRit[row] = TakeFigure(StringGrid4->Data(), 2, row, amountCode_, failed);
        const QString sr = StringGrid4->Cells(3, row);
        s.SommeOk[row] = sr == QLatin1String("S") || sr == QLatin1String("s");
    }
    s.StampatoLmis = CheckBox[1]->isChecked();
    s.StampatoDsal = CheckBox[2]->isChecked();
    s.StampatoCpag = CheckBox[3]->isChecked();
    s.StampatoRcon = CheckBox[4]->isChecked();
    ShowNumericDataError(failed, QString());
}

void TForm30::SalCellSelected(int col, int row)
{
    if (row < 1)
        return;
    if (row != CurrentSalRow) {
        StoreSalSums(CurrentSalRow);
        ShowSalSums(row);
        CurrentSalRow = row;
    }
    if (col <= 3)
        UpdateSalInterval(row);
}

void TForm30::UpdateSalInterval(int row)
{
    if (row < 1 || row >= StringGrid3->RowCount())
        return;
    const QString a = StringGrid3->Cells(2, row);
    const QString b = StringGrid3->Cells(2, row + 1);
    QString text;
    if (IsNotBlank(a) && IsNotBlank(b))
        DateDifferenceText(a, b, RadioGroup1->ItemIndex(), text);
    StringGrid3->SetCells(1, row, text);
}

void TForm30::UpdateDateCounts()
{
    const int unit = RadioGroup1->ItemIndex();
    auto count = [this, unit](const char* from, const char* to) {
        const QString a = edits_.value(WorksWindowText(from))->text();
        const QString b = edits_.value(WorksWindowText(to))->text();
        if (IsBlank(a) || IsBlank(b))
            return QString();
        QString text;
        DateDifferenceText(a, b, unit, text);
        return PeriodUnitName(unit) + QStringLiteral(": ") + text;
    };
    SetLabelText(Label19, count("Editd61", "Editd63"));
    SetLabelText(Label20, count("Editd62", "Editd64"));
    SetLabelText(Label49, count("Editd62", "Editd65"));
    const QString extension = PeriodUnitName(unit) + QStringLiteral(" di proroga");
    const QString suspension = PeriodUnitName(unit) + QStringLiteral(" di sospensione");
    labels_.value(QStringLiteral("Labeld66"))->setText(extension);
    labels_.value(QStringLiteral("Labeld67"))->setText(suspension);
    data_->WorksDataFields.Captions[QStringLiteral("Labeld66")] = extension;
    data_->WorksDataFields.Captions[QStringLiteral("Labeld67")] = suspension;
    StringGrid3->SetCells(1, 0, PeriodUnitName(unit));
    for (int row = 1; row < SalCount; ++row)
        UpdateSalInterval(row);
}

bool TForm30::NewCompletionDate(QString& date, QString& error, bool& noCompletionDate) const
{
    noCompletionDate = false;
    int d = 0, m = 0, y = 0;
    if (!ParseDate(edits_.value(QStringLiteral("Editd64"))->text(), d, m, y) || d == 0 || m == 0) {
        noCompletionDate = true;
        error = QStringLiteral("Data Ultimazione errata");
        return false;
    }
    double days[2] = {0, 0};
    const char* fields[2][2] = {{"Editd66", "Labeld66"}, {"Editd67", "Labeld67"}};
    for (int i = 0; i < 2; ++i) {
        if (!ParseNumber(edits_.value(WorksWindowText(fields[i][0]))->text(), days[i], 1)) {
            error = labels_.value(WorksWindowText(fields[i][1]))->text() + QStringLiteral(" errato");
            return false;
        }
    }
    AddDaysToDate(d, m, y, int(RoundByFormatCode(1, days[0])) + int(RoundByFormatCode(1, days[1])));
    date = FormatDate(d, m, y);
    return true;
}

void TForm30::ComputeNewCompletionDate()
{
    QString date, error;
    bool noCompletionDate = false;
    if (!NewCompletionDate(date, error, noCompletionDate)) {
        ReportError(error);
        return;
    }
    edits_.value(QStringLiteral("Editd68"))->setText(date);
}

void TForm30::FollowCompletionFigures(bool tellBadDays)
{
    QString date, error;
    bool noCompletionDate = false;
    if (NewCompletionDate(date, error, noCompletionDate))
        edits_.value(QStringLiteral("Editd68"))->setText(date);
    else if (tellBadDays && !noCompletionDate)
        ReportError(error);
}

void TForm30::UpdateFieldVisibility()
{
    auto hidden = [this](const QString& valueName) {
        QWidget* w = edits_.value(valueName);
        if (!w)
            w = memos_.value(valueName);
        return !w || w->isHidden();
    };
    for (const WorksDataFieldDef& def : WorksDataFieldDefs()) {
        const bool visible = data_->WorksDataFields.Caption(WorksWindowText(def.Label)) != HiddenFieldMarker;
        if (QLineEdit* e = edits_.value(WorksWindowText(def.Value)))
            e->setVisible(visible);
        else if (QPlainTextEdit* m = memos_.value(WorksWindowText(def.Value)))
            m->setVisible(visible);
    }
    RadioButton1->setVisible(!hidden("Editv38"));
    RadioButton2->setVisible(!hidden("Editv38"));
    CheckBox[5]->setVisible(!hidden("Editv39"));
    Label1->setVisible(!hidden("Editv39"));
    Label19->setVisible(!hidden("Editd61") && !hidden("Editd63"));
    Label20->setVisible(!hidden("Editd62") && !hidden("Editd64"));
    Label49->setVisible(!hidden("Editd62") && !hidden("Editd65"));
    Button1n->setVisible(!hidden("Editd68") && (!hidden("Editd66") || !hidden("Editd67")));
}

void TForm30::ClearWorksDataTab()
{
    auto clearEdits = [this](std::initializer_list<const char*> names) {
        for (const char* n : names)
            edits_.value(WorksWindowText(n))->clear();
    };
    switch (lastTab_) {
    case 1:
        memos_.value(QStringLiteral("Memod01"))->clear();
        memos_.value(QStringLiteral("Memod18"))->clear();
        clearEdits({"Editd02", "Editd03", "Editd04", "Editd05", "Editd06", "Editd07", "Editd08", "Editd09", "Editd09b",
                    "Editd10", "Editd11", "Editd12", "Editd13", "Editd14", "Editd15", "Editd16", "Editd17"});
        break;
    case 2:
        clearEdits({"Editv31", "Editv32", "Editv33", "Editv34", "Editv35", "Editv36", "Editv37", "Editv38", "Editv39",
                    "Editd40", "Editd41", "Editd42", "Editd43", "Editd44", "Editd45", "Editd46", "Editd43b"});
        StringGrid1->SetEditorMode(false);
        StringGrid1->Data().ClearRange(1, 1, 7, 4);
        break;
    case 3:
        clearEdits({"Editd61", "Editd62", "Editd63", "Editd64", "Editd65", "Editd66", "Editd67", "Editd68"});
        StringGrid2->SetEditorMode(false);
        StringGrid2->Data().ClearRange(1, 1, 2, 15);
        SetLabelText(Label19, QString());
        SetLabelText(Label20, QString());
        SetLabelText(Label49, QString());
        break;
    case 4:
        clearEdits({"Editd80", "Editd81", "Editd82", "Editd83", "Editd84", "Editd85", "Editd86", "Editd87", "Editd88",
                    "Editv89", "Editv90", "Editv91", "Editv92", "Editd93", "Editv94", "Editd95", "Editv96", "Editd97"});
        RadioGroup2->SetItemIndex(1);
        break;
    case 5:
        StringGrid3->SetEditorMode(false);
        StringGrid4->SetEditorMode(false);
        StringGrid3->Data().ClearRange(1, 1, 13, SalCount);
        StringGrid4->Data().ClearRange(1, 1, 3, 12);
        for (int i = 1; i <= 4; ++i)
            CheckBox[i]->setChecked(false);
        break;
    case 6:
        StringGrid5->SetEditorMode(false);
        StringGrid5->Data().ClearRange(1, 0, 1, StringGrid5->RowCount() - 1);
        break;
    case 7:
        memos_.value(QStringLiteral("MemoAppunti"))->clear();
        break;
    default:
        break;
    }
}

void TForm30::CopyWorksDataFrom()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Copia da");
    dialog.Filter = QStringLiteral("Libretto delle Misure|*.L6d");
    dialog.OpensDocument = true;
    PrepareOpenDialog(dialog, FileFolderOrProgramFolder(documentPath_));
    if (!ExecuteOpenDialog(dialog))
        return;
    ReadWorksDataFile(RemoveOwnExtension(dialog.FileName, QLatin1String(BookExtension)), *data_);
    RefreshFromStore();
    FillWorksDataForm();
    UpdateFieldVisibility();
}

void TForm30::CopyStudioHeader(bool onlyVisibility)
{
    int n = 0;
    for (int i = 0; i < int(StudioHeaderLines.size()); ++i)
        if (IsNotBlank(StudioHeaderLines[i]))
            n = i + 1;
    Button2n->setVisible(n > 0);
    if (onlyVisibility)
        return;
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << StudioHeaderLines[i];
    memos_.value(QStringLiteral("Memod01"))->setPlainText(lines.join(QLatin1Char('\n')));
}

void TForm30::SaveWorksDataConfiguration(const QString& path)
{
    if (IsBlank(path))
        return;
    TextFileWriter w;
    w.WriteBool(CheckBox[5]->isChecked());
    w.WriteBool(CheckBox[6]->isChecked());
    w.WriteBool(CheckBox[8]->isChecked());
    for (const QString& name : ConfigurationValues())
        w.WriteLine(TrimPrintable(edits_.value(name)->text()));
    for (QLabel* label : {Label19, Label20, Label49})
        w.WriteLine(TrimPrintable(label->text()));
    for (const WorksDataFieldDef& def : WorksDataFieldDefs())
        w.WriteLine(TrimPrintable(labels_.value(WorksWindowText(def.Label))->text()));
    w.WriteBool(RadioButton1->isChecked());
    w.WriteBool(RadioButton2->isChecked());
    w.WriteInt(RadioGroup1->ItemIndex());
    w.WriteInt(RadioGroup2->ItemIndex());
    for (int i = 0; i < 120; ++i)
        w.WriteLine();
    w.WriteLine(WorksWindowText(ConfigurationEnd));
    for (const char* memo : {"MemoAppunti", "Memod01", "Memod18"}) {
        for (const QString& line : WorksMemoLines(memos_.value(WorksWindowText(memo))))
            w.WriteLine(TrimPrintable(line));
        w.WriteLine(WorksWindowText(ConfigurationEnd));
    }
    QString error;
    if (!w.Save(path, &error))
        ReportError(error);
}

void TForm30::LoadWorksDataConfiguration(const QString& path)
{
    if (IsBlank(path))
        return;
    TextFileReader r;
    if (!r.Open(path))
        return;
    bool failed = false;
    auto readBool = [&r] { return r.ReadLine() != QLatin1String("0"); };
    CheckBox[5]->setChecked(readBool());
    CheckBox[6]->setChecked(readBool());
    CheckBox[8]->setChecked(readBool());
    for (const QString& name : ConfigurationValues())
        edits_.value(name)->setText(r.ReadLine());
    for (QLabel* label : {Label19, Label20, Label49})
        SetLabelText(label, r.ReadLine());
    for (const WorksDataFieldDef& def : WorksDataFieldDefs()) {
        const QString caption = r.ReadLine();
        labels_.value(WorksWindowText(def.Label))->setText(caption);
        data_->WorksDataFields.Captions[WorksWindowText(def.Label)] = caption;
    }
    const bool up = readBool();
    const bool down = readBool();
    if (up)
        RadioButton1->setChecked(true);
    if (down)
        RadioButton2->setChecked(true);
    RadioGroup1->SetItemIndex(Clamp(ParseInteger(r.ReadLine(), failed), 0, 2));
    RadioGroup2->SetItemIndex(Clamp(ParseInteger(r.ReadLine(), failed), 0, 2));
    for (int i = 0; i < 1001 && !r.AtEnd(); ++i)
        if (r.ReadLine() == WorksWindowText(ConfigurationEnd))
            break;
    for (const char* memo : {"MemoAppunti", "Memod01", "Memod18"}) {
        QStringList lines;
        while (!r.AtEnd()) {
            const QString line = r.ReadLine();
            if (line == WorksWindowText(ConfigurationEnd))
                break;
            lines << line;
        }
        memos_.value(WorksWindowText(memo))->setPlainText(lines.join(QLatin1Char('\n')));
    }
    UpdateFieldVisibility();
    UpdateDateCounts();
    ShowNumericDataError(failed, path);
}

void TForm30::SaveConfiguration()
{
    QString path;
    LastChosenFile.clear(); // a cancelled chooser must not hand back the file of an earlier choice
    ChooseNamedFile(QString(), QString(), ProgramFolder(), QStringLiteral("~09"), QString(), QString(), true, false,
                    path);
    SaveWorksDataConfiguration(path);
}

void TForm30::LoadConfiguration()
{
    QString path;
    LastChosenFile.clear();
    ChooseNamedFile(QString(), QString(), ProgramFolder(), QStringLiteral("~09"), QString(), QString(), false, false,
                    path);
    LoadWorksDataConfiguration(path);
}

void TForm30::RenameField(const QString& labelName)
{
    QLabel* label = labels_.value(labelName);
    if (!label)
        return;
    InputStringConfirmed = false;
    QString result;
    InputString(QStringLiteral("Definizione Nome Campo"), QStringLiteral("Nome da dare al campo"), label->text(), true,
                0, result);
    if (!InputStringConfirmed)
        return;
    if (IsBlank(result))
        result = HiddenFieldMarker;
    label->setText(result);
    data_->WorksDataFields.Captions[labelName] = result;
    UpdateFieldVisibility();
}

void TForm30::RenameCustomField()
{
    const int row = StringGrid5->Row();
    InputStringConfirmed = false;
    QString result;
    InputString(QStringLiteral("Definizione Nome Campo"), QStringLiteral("Nome da dare al campo"),
                StringGrid5->Cells(0, row), false, 0, result);
    if (InputStringConfirmed)
        StringGrid5->SetCells(0, row, result);
}

void TForm30::AskClear()
{
    if (AskYesNo(QStringLiteral("Confermi cancellazione valori dei campi")))
        ClearWorksDataTab();
}

void TForm30::AskDefaults()
{
    if (!AskYesNo(QStringLiteral("Confermi ripristino valori di default nei nomi dei campi")))
        return;
    SetDefaultFieldNames(*data_);
    for (auto it = labels_.begin(); it != labels_.end(); ++it)
        it.value()->setText(data_->WorksDataFields.Caption(it.key()));
    UpdateDateCounts();
    UpdateFieldVisibility();
}

bool TForm30::LeftForCancel() const
{
    return !isVisible() || QApplication::focusWidget() == BitBtn3n;
}

void TForm30::Ok()
{
    // A field still being typed in (OK pressed without leaving it) is taken as leaving it takes it.
    for (QLineEdit* edit : std::as_const(edits_))
        if (edit->isModified())
            TakeEdit(edit, false);
    TakeWorksDataForm();
    // A failed save keeps the window open with everything typed; the user has been told.
    // Without a document there is no file to write: the data stay in memory and OK closes.
    if (!documentPath_.isEmpty() && !WriteWorksDataFile(documentPath_, *data_))
        return;
    *target_ = *data_;
    saved_ = true;
    accept();
}

void TForm30::EditFinished(QLineEdit* edit, bool typed)
{
    QString result;
    switch (KindOfEdit(edit->objectName())) {
    case EditKind::DateCounts:
        NormalizeDateTextOrWarn(edit->text(), result);
        edit->setText(result);
        UpdateDateCounts();
        break;
    case EditKind::Date:
        NormalizeDateTextOrWarn(edit->text(), result);
        edit->setText(result);
        break;
    // A figure passed through untouched stays as it stands: rewritten by its code it could lose
    // decimals the file holds.
    case EditKind::Amount:
        if (!typed)
            break;
        ReformatNumberText(edit->text(), amountCode_, true, result);
        edit->setText(result);
        break;
    case EditKind::Percent:
        if (!typed)
            break;
        ReformatNumberText(edit->text(), PercentCode, true, result);
        edit->setText(result);
        break;
    case EditKind::Text:
        break;
    }
}

void TForm30::TakeEdit(QLineEdit* edit, bool byKey)
{
    const bool typed = edit->isModified();
    EditFinished(edit, typed);
    edit->setModified(false);
    const QString name = edit->objectName();
    // The new completion date follows whichever of its figures was typed last, however its field is
    // left; Enter or Tab in the suspension works it out even untouched. A completion date not typed
    // yet is no error: nothing is worked out until it is there. Only a key tells a day count that
    // does not read: a message on leaving would swallow the press that left.
    const bool dayCount = name == QLatin1String("Editd66") || name == QLatin1String("Editd67");
    if ((typed && dayCount) || (byKey && name == QLatin1String("Editd67")))
        FollowCompletionFigures(byKey);
    else if (typed && name == QLatin1String("Editd64") &&
             (IsNotBlank(edits_.value(QStringLiteral("Editd66"))->text()) ||
              IsNotBlank(edits_.value(QStringLiteral("Editd67"))->text())))
        FollowCompletionFigures(false);
    if (typed && name == QLatin1String("Editv38"))
        ShowSalNets();
}

void TForm30::ShowSalNet(int row)
{
    // From the figures as they will be taken, so that the net shown follows a figure left alone
    // as it did when the grid was filled.
    double variation = 0, gross = 0, safety = 0;
    if (!ReadFigure(*edits_.value(QStringLiteral("Editv38")), variation, PercentCode) ||
        !ReadFigure(StringGrid3->Data(), 4, row, gross, amountCode_) ||
        !ReadFigure(StringGrid3->Data(), 11, row, safety, amountCode_))
        return;
    variation = RadioButton2->isChecked() ? -std::fabs(variation) : std::fabs(variation);
    const double net = gross + RoundByFormatCode(amountCode_, (gross - safety) * variation / 100);
    StringGrid3->SetCells(5, row, ShownAmount(net, amountCode_));
}

void TForm30::ShowSalNets()
{
    for (int row = 1; row <= SalCount; ++row)
        ShowSalNet(row);
}

bool TForm30::GridKey(StringGrid* grid, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return false;
    const int col = grid->Col();
    const int row = grid->Row();
    // A typed cell is taken by the edit-end hook as its editor closes; one not typed, here.
    if (grid->EditorMode())
        grid->EndEdit();
    else
        TakeCell(grid, col, row);
    // Tab makes the grid's own move, forward as Enter's and back with Shift.
    if (grid == StringGrid5 || key == Qt::Key_Tab || row < 1)
        return false;
    // Enter goes on to the next cell, as in the editors, so the next value typed lands there
    // and not over the one just entered.
    if (col + 1 < grid->ColCount())
        grid->SetCurrentCell(col + 1, row);
    else if (row + 1 < grid->RowCount())
        grid->SetCurrentCell(grid->FixedCols(), row + 1);
    return true;
}

void TForm30::TakeCell(StringGrid* grid, int col, int row)
{
    if (grid == StringGrid5 || row < 1)
        return;
    grid->ApplyPlusRule(col, row);
    auto asDate = [grid, col, row] {
        QString result;
        NormalizeDateTextOrWarn(grid->Cells(col, row), result);
        grid->SetCells(col, row, result);
    };
    auto asAmount = [this, grid, col, row] {
        QString result;
        ReformatNumberText(grid->Cells(col, row), amountCode_, true, result);
        grid->SetCells(col, row, result);
    };
    if (grid == StringGrid1) {
        if (col == 2 || col == 5)
            asDate();
        else if (col == 3)
            asAmount();
    } else if (grid == StringGrid2) {
        if (col == 2)
            asDate();
    } else if (grid == StringGrid3) {
        if (col == 2 || col == 3)
            asDate();
        if (col == 2) {
            if (row >= 2)
                UpdateSalInterval(row - 1);
            UpdateSalInterval(row);
        }
        if (col == 4 || col == 6 || col == 7 || col == 11)
            asAmount();
        if (col == 4 || col == 11)
            ShowSalNet(row);
    } else if (grid == StringGrid4) {
        if (col == 2)
            asAmount();
        else if (col == 3)
            grid->SetCells(col, row, TrimUpperCase(grid->Cells(col, row)));
    }
}

bool TForm30::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* label = qobject_cast<QLabel*>(watched); label && labels_.contains(label->objectName())) {
            RenameField(label->objectName());
            return true;
        }
    }
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edits_.contains(edit->objectName())) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                TakeEdit(edit, true);
                if (key != Qt::Key_Tab)
                    return true; // Enter must not press the default button
            }
        } else if (event->type() == QEvent::FocusOut && !LeftForCancel()) {
            TakeEdit(edit, false);
        }
    }
    return QDialog::eventFilter(watched, event);
}
