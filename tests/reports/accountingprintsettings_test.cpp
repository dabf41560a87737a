/*
 * Tests the print-settings dialogs of the accounting documents, TFormDtStLmis and TFormDtStCert.
 * Each test sets ReportType and the default ReportSettings, then calls PreparePrintSettingsDialog
 * and FillPrintSettingsDialog in that order before reading controls; TakePrintSettingsDialog
 * copies the controls back into ReportSettings. Named configurations are written as numbered lines
 * and read back into a fresh dialog, and the Show functions are driven in their modal and
 * windowless modes. The print engine is replaced by a lambda recording each run's preview flag and
 * document, and the program date is pinned.
 */
#include "reports/accountingprintsettings.h"

#include "app/programstate.h"
#include "app/upwardcalls.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/textfile.h"
#include "reports/reportsettings.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

class AccountingPrintSettingsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        PinProgramDate(QDate(2026, 3, 9));
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DetectDateOrder();
        FourDigitYears = true;
        // Replaces the print engine: each run records its preview flag and document instead of
        // printing.
        AccountingPrintEngine.Fill([this](bool preview, const QString& document) {
            calls << preview;
            documents << document;
        });
    }
    void TearDown() override
    {
        InstallUpwardCalls();
        ResetProgramState();
    }
    // Book path inside the test's program folder, handed to each dialog.
    const QString bookPath = programFolder.FilePath(QStringLiteral("lavori"));
    QList<bool> calls;
    QStringList documents;
};

// Texts of a list widget's items in order, so a whole list can be compared at once.
QStringList Items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

TEST_F(AccountingPrintSettingsTest, ListsCaptionsAndWidthsFollowTheDocument)
{
    // What one report type shows: title prefix, third column, seventh option, the fields whose
    // width spins are hidden and whether the lire box shows.
    struct Case
    {
        int type;
        QString caption;
        QString thirdColumn;
        QString seventhOption;
        std::vector<int> hiddenWidths;
        bool lire;
    };
    const Case cases[] = {
        {30, "Stampa Libretto delle Misure - ", "Data", "Somme negative", {}, false},
        {31, "Stampa S.A.L. - ", "Quantità", "Somme negative", {2, 6, 7, 8}, true},
        {33, "Stampa Registro di Contabilità - ", "Data", "Somme negative", {}, true},
        {34, "Stampa Sommario del Registro di Cont. - ", "Reg.Cont.", "Riporto", {2, 7, 8}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Set before the defaults and the dialog, which both follow the report type.
        ReportType = c.type;
        SetDefaultReportSettings();
        TFormDtStLmis form(bookPath);
        // Prepare, then fill from ReportSettings: the order every test here uses.
        form.PreparePrintSettingsDialog();
        form.FillPrintSettingsDialog();
        EXPECT_TRUE(form.windowTitle().startsWith(c.caption));
        EXPECT_EQ(Items(form.CheckListColonne).value(2), c.thirdColumn);
        EXPECT_EQ(Items(form.CheckListOpzioni).value(6), c.seventhOption);
        EXPECT_EQ(Items(form.CheckListOpzioni).last(), QStringLiteral("\"sommano\" a corpo"));
        // Each width spin shows exactly when its field is not in the case's hidden list; for type
        // 31 fields 2, 6, 7 and 8 are hidden.
        for (const auto& [field, spin] : form.WidthSpins) {
            const bool hidden = std::find(c.hiddenWidths.begin(), c.hiddenWidths.end(), field) != c.hiddenWidths.end();
            EXPECT_EQ(!spin->isHidden(), !hidden) << field;
        }
        EXPECT_EQ(!form.CheckLire->isHidden(), c.lire);
        // The diameter range is only for the rebar book.
        EXPECT_TRUE(form.SpinDiamDa->isHidden());
        // Six sort orders for every one of these types.
        EXPECT_EQ(form.RadioOrdinamento->Count(), 6);
    }
}

TEST_F(AccountingPrintSettingsTest, RebarBookTurnsTheDescriptionIntoADiameterRange)
{
    // Type 45 is the rebar book.
    ReportType = 45;
    SetDefaultReportSettings();
    TFormDtStLmis form(QStringLiteral("/lavori/ferri"));
    form.PreparePrintSettingsDialog();
    form.FillPrintSettingsDialog();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Libretto dei Ferri - /lavori/ferri"));
    EXPECT_EQ(form.RadioRidotta->text(), QStringLiteral("dal Diametro"));
    EXPECT_TRUE(form.RadioRidotta->isChecked()); // diameters 5 to 42 until "Tutti" is chosen
    EXPECT_FALSE(form.SpinDiamDa->isHidden());
    EXPECT_EQ(form.SpinDiamDa->value(), 5);
    EXPECT_EQ(form.SpinDiamA->value(), 42);
    EXPECT_TRUE(form.CheckMaxRighe->isHidden());
    EXPECT_TRUE(form.RadioCodice->isHidden());
    EXPECT_EQ(Items(form.CheckListOpzioni),
              QStringList({"P.Simili + N.Ferri Ug.", "Evidenzia valori negativi", "Riporta Peso Totale"}));
    // Setting the range and the whole description, then taking the dialog, writes both into
    // ReportSettings.
    form.SpinDiamDa->setValue(8);
    form.SpinDiamA->setValue(16);
    form.RadioIntera->setChecked(true);
    form.TakePrintSettingsDialog();
    EXPECT_EQ(ReportSettings.DiameterFrom, 8);
    EXPECT_EQ(ReportSettings.DiameterTo, 16);
    EXPECT_FALSE(ReportSettings.DescriptionReduced);
}

TEST_F(AccountingPrintSettingsTest, NamedConfigurationHasItsOrderAndCarriesHiddenControls)
{
    ReportType = 45;
    SetDefaultReportSettings();
    TFormDtStLmis form(bookPath);
    form.PreparePrintSettingsDialog();
    form.FillPrintSettingsDialog();
    form.SpinDiamDa->setValue(6);
    form.SpinMaxRighe->setValue(4); // hidden for the rebar book, still saved
    const QStringList lines = form.NamedPrintConfigLines();
    // 68 setting lines, the empty lines, then the marker line, and the same marker again as the
    // last line.
    ASSERT_EQ(lines.size(), 68 + NamedPrintConfigEmptyLines + 1 + 1);
    EXPECT_EQ(lines[68 + NamedPrintConfigEmptyLines], QStringLiteral("ScNfilVx9Ukj"));
    EXPECT_EQ(lines.last(), QStringLiteral("ScNfilVx9Ukj"));
    EXPECT_EQ(lines[48], QStringLiteral("4")); // "massimo numero di righe"
    EXPECT_EQ(lines[58], QStringLiteral("6")); // first diameter
    EXPECT_EQ(lines[17], form.ComboInterlinea->currentText());
    // Read back into another dialog of the same member.
    const QString path = programFolder.FilePath(QStringLiteral("conf.~07"));
    TextFileWriter w;
    for (const QString& l : lines)
        w.WriteLine(l);
    ASSERT_TRUE(w.Save(path));
    // A dialog only prepared, not filled, takes its values from the file.
    TFormDtStLmis other(bookPath);
    other.PreparePrintSettingsDialog();
    other.ReadNamedPrintConfig(path);
    EXPECT_EQ(other.SpinDiamDa->value(), 6);
    EXPECT_EQ(other.SpinMaxRighe->value(), 4);
}

// Each colour panel of both dialogs shows and takes its own colour of the settings.
TEST_F(AccountingPrintSettingsTest, ColourPanelsShowTheirOwnSettingsColour)
{
    ReportType = 45;
    SetDefaultReportSettings();
    // Four distinct colours, so a panel showing another's colour fails.
    ReportSettings.LabelColour = 0x000011;
    ReportSettings.LineColour = 0x002200;
    ReportSettings.NegativeColour = 0x330000;
    ReportSettings.HighlightColour = 0x440044;
    const QList<QPair<QString, qint32>> expected = {{QStringLiteral("PanelEtichette"), 0x000011},
                                                    {QStringLiteral("PanelLinee"), 0x002200},
                                                    {QStringLiteral("PanelNegativi"), 0x330000},
                                                    {QStringLiteral("PanelEvidenza"), 0x440044}};
    TFormDtStLmis book(bookPath);
    TFormDtStCert certificate(bookPath);
    for (PrintSettingsDialog* form :
         {static_cast<PrintSettingsDialog*>(&book), static_cast<PrintSettingsDialog*>(&certificate)}) {
        form->PreparePrintSettingsDialog();
        form->FillPrintSettingsDialog();
        // Only the panels a dialog has are checked; the two assertions after the loop make sure
        // each dialog has at least one.
        for (const auto& [name, colour] : expected)
            if (auto* panel = form->findChild<SettingsColourPanel*>(name)) {
                EXPECT_EQ(panel->Colour(), colour) << name.toStdString();
            }
    }
    EXPECT_NE(book.findChild<SettingsColourPanel*>(QStringLiteral("PanelEvidenza")), nullptr);
    EXPECT_NE(certificate.findChild<SettingsColourPanel*>(QStringLiteral("PanelLinee")), nullptr);
}

TEST_F(AccountingPrintSettingsTest, PreviewStoresTheLastUsedSettingsAndStartsTheEngine)
{
    ReportType = 31;
    // Queued before the call, which opens the dialog modally in mode 1.
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TFormDtStLmis*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->PageControl1->currentWidget(), form->TabDati);
        form->CheckListOpzioni->item(7)->setCheckState(Qt::Checked); // "Riporto"
        form->ButtonAnteprima->click();
    });
    ShowAccountingPrintSettings(1, bookPath);
    EXPECT_EQ(calls, QList<bool>{true});
    // Loads the last used settings; the ticked option is there, so the preview stored it.
    LoadReportSettings(true);
    EXPECT_TRUE(ReportSettings.ReportOptions[7]);
    // Mode 3 prints the saved configuration at once.
    ShowAccountingPrintSettings(3, bookPath);
    // No dialog this time: the engine runs once more, as a print.
    EXPECT_EQ(calls, (QList<bool>{true, false}));
    EXPECT_EQ(documents, (QStringList{bookPath, bookPath}));
}

TEST_F(AccountingPrintSettingsTest, CertificateDialogPrintsFromItsButtonsAndNeverWritesTheText)
{
    ReportType = 32;
    SetDefaultReportSettings();
    // The certificate text, which the dialog must leave unchanged.
    programFolder.WriteFile("CpagstLa.dat", "testo del certificato\r\n");
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TFormDtStCert*>(dialog);
        ASSERT_NE(form, nullptr);
        // The certificate dialog opens on its dimensions tab.
        EXPECT_EQ(form->PageControl1->currentWidget(), form->TabDimensioni);
        EXPECT_TRUE(form->ButtonCopertine->isHidden());
        form->CheckPrecedenti->setChecked(false);
        form->CheckPolizza->setChecked(true);
        const QStringList lines = form->NamedPrintConfigLines();
        // 18 setting lines, the empty lines and one more line.
        EXPECT_EQ(lines.size(), 18 + NamedPrintConfigEmptyLines + 1);
        EXPECT_EQ(lines[1], QStringLiteral("0"));
        EXPECT_EQ(lines[3], QStringLiteral("1"));
        form->ButtonSalvaConf->click();
        // The engine runs while the dialog is still there.
        form->ButtonStampa->click();
        EXPECT_EQ(calls, QList<bool>{false});
    });
    ShowCertificatePrintSettings(1, bookPath);
    EXPECT_EQ(calls, QList<bool>{false});
    LoadReportSettings(true);
    EXPECT_FALSE(ReportSettings.ReportOptions[0]);
    EXPECT_TRUE(ReportSettings.ReportOptions[1]);
    TextFileReader text;
    // The text file still holds its one line.
    ASSERT_TRUE(text.Open(programFolder.FilePath(QStringLiteral("CpagstLa.dat"))));
    EXPECT_EQ(text.ReadLine(), QStringLiteral("testo del certificato"));
    // Mode 2 previews the saved configuration without a window.
    ShowCertificatePrintSettings(2, bookPath);
    // Preview true, on the same book.
    EXPECT_EQ(calls, (QList<bool>{false, true}));
    EXPECT_EQ(documents, (QStringList{bookPath, bookPath}));
}

} // namespace
