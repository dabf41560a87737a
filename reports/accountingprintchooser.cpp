/*
 * Lets the user pick one of nine works-accounting documents and a SAL, then hands off to the
 * matching print settings dialog or prints directly. The constructor builds the document radio
 * group, the SAL panel, the printed-flags box and the button panel, and wires every change of
 * document, SAL or "Stampa tutte le voci" to UpdateControls, which sets what is visible and the
 * period labels. The three print buttons go through PrintWithMode, which stores the choice in the
 * globals AccountingChooserIndex and ReportType and copies the SAL flags into CurrentSalNumber,
 * DefinitivePrint, FinalSal and PrintAllSalItems. ShowAccountingPrintChooser loads the measurement
 * book before building the form, and PrintRebarBook sets ReportType 45 and skips the chooser.
 */
#include "reports/accountingprintchooser.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/settings.h"
#include "core/widgethelpers.h"
#include "documents/documentstate.h"
#include "documents/paymentcertificatewindow.h"
#include "documents/worksdata.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "reports/accountingprintsettings.h"
#include "reports/accountingreportwindow.h"
#include "reports/reportsettings.h"
#include "reports/salchooser.h"
#include "reports/stampsheets.h"
#include "reports/summaryprintsettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

// Kept between chooser instances for the whole run; the constructor clamps it to 0..8 because the
// radio group has nine items.
int AccountingChooserIndex = 0;

// sal_ refers to the works' SAL records, so book.works must be set and outlive the form; the array
// has SalCount + 1 entries and only 1..SalCount are read here.
TForm48::TForm48(LineDocument& book, QWidget* parent)
    : PositionedDialog(QStringLiteral("Form48"), parent), book_(book), sal_(book.works->SalRecords)
{
    setObjectName(QStringLiteral("TForm48"));
    setWindowTitle(QStringLiteral("Stampa:"));
    auto* layout = new QVBoxLayout(this);
    RadioGroup1 = new RadioGroup(QStringLiteral(" Stampare ... "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetColumns(2);
    RadioGroup1->SetItems({QStringLiteral("Libretto delle misure"), QStringLiteral("Stato di avanzamento dei lavori"),
                           QStringLiteral("Certificato di pagamento"), QStringLiteral("Registro di contabilità"),
                           QStringLiteral("Sommario del registro"), QStringLiteral("Fogli da vidimare"),
                           QStringLiteral("Riepilogo corpi d'opera"), QStringLiteral("Riepilogo x categorie"),
                           QStringLiteral("Riepilogo x sub-categorie")});
    layout->addWidget(RadioGroup1);

    PanelSal = new QWidget(this);
    auto* sal = new QVBoxLayout(PanelSal);
    auto* salRow = new QHBoxLayout;
    SpinEdit1 = new QSpinBox(PanelSal);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The spin never reaches 0, so UpdateControls can index sal_ with its value directly.
    SpinEdit1->setRange(1, SalCount);
    CheckBox1 = new QCheckBox(QStringLiteral("Stampa definitiva"), PanelSal);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Its text and tooltip are set by UpdateControls, because they depend on the chosen document.
    CheckBox2 = new QCheckBox(PanelSal);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3 = new QCheckBox(QStringLiteral("Stampa tutte le voci"), PanelSal);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    QPushButton* salData = MakeNamedButton(PanelSal, "ButtonDatiSal", QStringLiteral("Dati SAL"));
    salRow->addWidget(new QLabel(QStringLiteral("SAL"), PanelSal));
    salRow->addWidget(SpinEdit1);
    salRow->addWidget(salData);
    salRow->addWidget(CheckBox1);
    salRow->addWidget(CheckBox2);
    salRow->addWidget(CheckBox3);
    salRow->addStretch();
    sal->addLayout(salRow);
    Label1 = new QLabel(PanelSal);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(PanelSal);
    Label2->setObjectName(QStringLiteral("Label2"));
    sal->addWidget(Label1);
    sal->addWidget(Label2);
    layout->addWidget(PanelSal);

    auto* printed =
        new PrintedFlagsBox({QStringLiteral("Libretto delle misure"), QStringLiteral("S.A.L"),
                             QStringLiteral("Certificato di pagamento"), QStringLiteral("Registro di contabilità")},
                            this);
    GroupStampate = printed;
    CheckLmis = printed->CheckLmis;
    CheckDsal = printed->CheckDsal;
    CheckCpag = printed->CheckCpag;
    CheckRcon = printed->CheckRcon;
    layout->addWidget(printed);

    auto* panel = new GradientPanel(this);
    MarkButtonPanel(panel);
    auto* buttons = new QHBoxLayout(panel);
    ButtonDati = MakeNamedButton(panel, "ButtonDati", QStringLiteral("&Dati st."),
                                 QStringLiteral("Per modificare i dati di stampa"));
    ButtonAnteprima = MakeNamedButton(panel, "ButtonAnteprima", QStringLiteral("&Anteprima"),
                                      QStringLiteral("Visualizza l'anteprima di stampa"));
    ButtonStampa = MakeNamedButton(panel, "ButtonStampa", QStringLiteral("&Stampa"),
                                   QStringLiteral("Stampa direttamente l'elaborato"));
    QPushButton* help = MakeNamedButton(panel, "ButtonHelp", QStringLiteral("&Help"));
    ButtonChiudi = MakeNamedButton(panel, "ButtonChiudi", QStringLiteral("Chiudi"));
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonDati, ButtonAnteprima, ButtonStampa, help, ButtonChiudi})
        buttons->addWidget(w);
    layout->addWidget(panel);

    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this](int) { UpdateControls(); });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { UpdateControls(); });
    connect(CheckBox3, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(salData, &QPushButton::clicked, this, [this] { ChooseSalFromTable(); });
    // The mode passes unchanged to the settings functions; for the certificate, mode 1 opens the
    // dialog and the other modes print without it, with mode 2 as preview.
    connect(ButtonDati, &QPushButton::clicked, this, [this] { PrintWithMode(1); });
    connect(ButtonAnteprima, &QPushButton::clicked, this, [this] { PrintWithMode(2); });
    connect(ButtonStampa, &QPushButton::clicked, this, [this] { PrintWithMode(3); });
    connect(help, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("contabilita\\stampe_contabilita.html")); });
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);

    // Clamped so that a stored index outside the nine items still selects one.
    RadioGroup1->SetItemIndex(std::clamp(AccountingChooserIndex, 0, 8));
    // QSpinBox clamps this into 1..SalCount.
    SpinEdit1->setValue(LastDatedSalNumber(*book_.works));
    CheckBox3->setChecked(PrintAllSalItems);
    InstallInterfaceColours(this);
    // The signals fire only when a value actually changes, so this explicit call makes sure the
    // controls are set up even if none of the three setters changed anything.
    UpdateControls();
}

void TForm48::UpdateControls()
{
    // Index 5 ("Fogli da vidimare") prints directly in PrintWithMode, so it gets no data or
    // preview button; CheckBox2 appears only for the SAL (1) and the certificate (2).
    const int index = RadioGroup1->ItemIndex();
    ButtonDati->setVisible(index != 5);
    ButtonAnteprima->setVisible(index != 5);
    CheckBox2->setVisible(index == 1 || index == 2);
    if (index == 1) {
        CheckBox2->setText(QStringLiteral("SAL Finale"));
        CheckBox2->setToolTip(QStringLiteral("Consente di specificare al programma che si tratta del SAL finale"));
    } else if (index == 2) {
        CheckBox2->setText(QStringLiteral("Rata Finale"));
        CheckBox2->setToolTip(
            QStringLiteral("Se spuntata non utilizza gli arrotondamenti ed inserisce \"ultima\" nella rata"));
    }
    const int n = SpinEdit1->value();
    // The panel and the printed flags show only for items 0..4; "Stampa tutte le voci" shows only
    // for the SAL from the second one on.
    CheckBox3->setVisible(index == 1 && n > 1);
    PanelSal->setVisible(index >= 0 && index <= 4);
    GroupStampate->setVisible(index >= 0 && index <= 4);
    const TRecSAL& sal = sal_[size_t(n)];
    // For SAL 1 the previous record is SAL 1 itself: max(1, 0) gives 1.
    const TRecSAL& previous = sal_[size_t(std::max(1, n - 1))];
    QString first, second;
    // isVisibleTo(this) counts the box only when the current document shows it, so a box left
    // checked from the SAL page has no effect on the labels of other documents.
    SalPeriodTexts(n, FormatDate(sal.SGG, sal.SMM, sal.SAA), FormatDate(previous.SGG, previous.SMM, previous.SAA),
                   CheckBox3->isChecked() && CheckBox3->isVisibleTo(this), first, second);
    Label1->setText(first);
    Label2->setText(second);
    ShowPrinted();
}

void TForm48::ShowPrinted()
{
    // The clamp keeps the index inside sal_ even though the spin is already bounded.
    GroupStampate->Show(sal_[size_t(std::clamp(SpinEdit1->value(), 1, SalCount))]);
}

void TForm48::TakeChooserValues()
{
    // These globals are what the print settings and engines read, so they must be set before those
    // functions are called.
    CurrentSalNumber = SpinEdit1->value();
    DefinitivePrint = CheckBox1->isChecked();
    FinalSal = CheckBox2->isChecked();
    PrintAllSalItems = CheckBox3->isChecked();
}

void TForm48::PrintWithMode(int mode)
{
    const int index = RadioGroup1->ItemIndex();
    AccountingChooserIndex = index;
    // Items 0..8 map to ReportType 30..38, e.g. the certificate (2) is 32 and "Fogli da vidimare"
    // (5) is 35.
    ReportType = index + 30;
    if (ReportType == 32) {
        // The certificate is printed only when ShowPaymentCertificateForm returns true.
        TakeChooserValues();
        if (CurrentSalNumber > 0 && ShowPaymentCertificateForm())
            ShowCertificatePrintSettings(mode, book_.path);
    } else if (ReportType == 35) {
        PrintSheetsToStamp();
    } else if (ReportType >= 36 && ReportType <= 38) {
        // The three summaries (36..38) do not take the SAL values from the chooser.
        ShowCategorySummaryPrintSettings(mode, false, book_.path);
    } else {
        TakeChooserValues();
        if (CurrentSalNumber > 0)
            ShowAccountingPrintSettings(mode, book_.path);
    }
    // Redisplays the printed flags of the current SAL record after the print step.
    ShowPrinted();
}

void TForm48::ChooseSalFromTable()
{
    // Sets ReportType before ChooseSal is called, so it reflects the document selected at that
    // moment.
    ReportType = RadioGroup1->ItemIndex() + 30;
    const int n = ChooseSal(book_);
    // When no SAL is picked (n ≤ 0) the controls keep their values, and only UpdateControls runs.
    if (n > 0) {
        SpinEdit1->setValue(n);
        CheckBox1->setChecked(DefinitivePrint);
        CheckBox2->setChecked(FinalSal);
    }
    UpdateControls();
}

void TForm48::done(int result)
{
    // Runs on every close, "Chiudi" included, so the next chooser starts CheckBox3 from this
    // value.
    PrintAllSalItems = CheckBox3->isChecked();
    PositionedDialog::done(result);
}

void ShowAccountingPrintChooser(LineDocument& book)
{
    // Loaded before the form is built, because the constructor reads book.works for its SAL
    // records.
    LoadMeasurementBook(book, true);
    TForm48 form(book);
    form.setWindowTitle(QStringLiteral("Stampa - ") + DisplayPath(book.path));
    DialogHook::ExecModal(&form);
}

// Sets the SAL to 1 and ReportType to 45, the value TFormDtStLmis shows as the rebar book; mode 1
// opens the settings dialog.
void PrintRebarBook(const QString& rebarBookPath, LineDocument& book)
{
    CurrentSalNumber = 1;
    ReadWorksDataFile(book.path, *book.works);
    ReportType = 45;
    // The settings window, its caption and covers, the preview's default names and the loading
    // all follow the rebar book; the measurement book stays the current one.
    ShowAccountingPrintSettings(1, rebarBookPath);
}
