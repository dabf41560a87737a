// Every command of the main window's table, run as its menu item runs it: with every right it
// reaches its routine (the first window, dialog or shell request it shows, all cancelled), and
// with its module's right refused it shows the refusal and nothing else.
#include "app/commands.h"
#include "app/maincommands.h"
#include "app/mainwindow.h"
#include "core/globaldata.h"
#include "core/useraccess.h"
#include "mainwindowsteps.h"
#include "documents/currentdocuments.h"
#include "platform/dialoghook.h"
#include "pricelist/pricelistfiles.h"
#include "support/dialogs.h"
#include "support/startedprogram.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// One expected first sight per menu item. RoutineOf finds it by item, Expected turns it into
// "kind: what", and FirstShown gives the same format for what the command really showed.
struct Reached
{
    // The menu item's object name, matched against the item of each MainCommandTable row.
    const char* item;
    const char* kind; // what the routine shows first: "modal", "opendialog", "savedialog", "shell", "error"
    const char* what; // the window's object name, the dialog's title, the shell's verb or the message
};

// With a bill, a book and a rebar book current and nothing answered.
const Reached Routines[] = {
    {"Nuovo3", "opendialog", "Nuovo Elenco Prezzi"},
    {"Scegli1", "opendialog", "Elenco prezzi da selezionare"},
    {"Inserisci1", "modal", "TForm5"},
    {"Modifica1", "modal", "TFormSelezMan"},
    {"Visualizza1", "modal", "TFormSelezMan"},
    {"Stampa1", "modal", "TFormSelezMan"},
    {"Cancella2", "modal", "TFormSelezMan"},
    {"ModificaPrezzi1", "modal", "TForm41"},
    {"ModificaDatiinTabella1", "modal", "TFormSelezMan"},
    {"Ordina1", "error", "Errore: Elenco Prezzi senza articoli"}, // the active list is empty
    {"Copia1", "opendialog", "Elenco prezzi Origine"},
    {"Cancella1", "opendialog", "El. prezzi da *** CANCELLARE ***"},
    {"Dati2", "modal", "TForm2"},
    {"Categorie2", "modal", "TForm13"},
    {"CreaGruppidiRicerca1", "modal", "FormLeggiStr"},
    {"Importa1", "modal", "TFormImportaArtc"},
    {"CreaeImportaEP1", "opendialog", "Nuovo Elenco Prezzi da importare"},
    {"Nuovo_Cmet", "opendialog", "Computo da aprire"},
    {"Apri_Cmet", "opendialog", "Computo da aprire"},
    {"Seleziona1_Cmet", "opendialog", "Computo da aprire"},
    {"Visualizza2", "modal", "TForm11"},
    {"Dati3", "modal", "TForm30"},
    {"Stampa2", "modal", "Form17"},
    {"SommeaDisp1", "modal", "Form22"},
    {"RiepxCategorie1", "modal", "TForm23"},
    {"SommeQuadroComp1", "modal", "Form21"},
    {"CreaLibretto1", "modal", "TForm38"},
    {"AggiornaDettaglio1", "modal", "TForm39"},
    {"Cancella3", "opendialog", "Computo Metrico da *** CANCELLARE ***"},
    {"CorpidOpera1", "modal", "TForm23"},
    {"Categorie3", "modal", "TForm13"},
    {"CopertineElaborati1", "modal", "TFormDefCop"},
    {"Nuovo_Lmis", "opendialog", "Libretto da aprire"},
    {"Apri_Lmis", "opendialog", "Libretto da aprire"},
    {"Seleziona2_Lmis", "opendialog", "Libretto da aprire"},
    {"Visualizza3", "modal", "TForm25"},
    {"Dati1", "modal", "TForm30"},
    {"Stampa3", "modal", "TForm48"},
    {"RiepxCategorie2", "modal", "TForm23"},
    {"RiepilogoSAL1", "modal", "TFormRplSal"},
    {"CreaComputo1", "modal", "TForm38"},
    {"AggiornaDettaglio2", "modal", "TForm39"},
    {"Cancella4", "savedialog", "Libretto delle Misure da *** CANCELLARE ***"},
    {"CorpidOpera2", "modal", "TForm23"},
    {"Categorie4", "modal", "TForm13"},
    {"CopertineElaborati2", "modal", "TFormDefCop"},
    {"LavoriinEconomia1", "modal", "TFormLeggimmaa"},
    {"CopertineElaboratiPreventivazione1", "modal", "TFormDefCop"},
    {"CopertineContabilit1", "modal", "TFormDefCop"},
    {"Capitolati2", "modal", "EditorMainForm"},
    {"Attivari1", "modal", "EditorMainForm"},
    {"SostituisciChiavi1", "opendialog", "Modello su cui sostituire le chiavi"},
    {"Nuovo_librettof", "opendialog", "Libretto da aprire"},
    {"Apri_librettof", "opendialog", "Libretto da aprire"},
    {"Visualizza4", "modal", "TForm34"},
    {"Stampa4", "modal", "TFormDtStLmis"},
    {"ApriCronoprogramma1", "opendialog", "Cronoprogramma da aprire"},
    {"Cronoprogramma1", "opendialog", "Cronoprogramma da aprire"}, // no schedule is current
    {"CopertineElaboratitesto1", "modal", "EditorMainForm"},
    {"Aprischeda1", "modal", "TFormpScSche"},
    {"Meseprec1", "modal", "TFormpScSche"},
    {"Meseatt1", "modal", "TFormpScSche"},
    {"Bilancio1", "modal", "TFormpBilanc"},
    {"Grafici1", "modal", "TFormpStat"},
    {"Ricerca1", "modal", "TFormpRicerc"},
    {"Saldimensili1", "modal", "TFormpSalMen"},
    {"CodiciCosti1", "modal", "TFormpCodMov"},
    {"SceltaCantiere1", "opendialog", "Costi Cantiere"},
    {"NuovoCantiere1", "opendialog", "Costi Cantiere"},
    {"ModificaCancella1", "modal", "TFormpModDaa"},
    {"ParametridiSistema1", "modal", "FormDatSys"},
    {"Unitdimisura1", "modal", "TForm_Umis"},
    {"CambiaColori1", "modal", "FormPerCol"},
    {"SalvataggioDati1", "modal", "FormSavPer"},
    {"ControlloAccessialProgramma1", "modal", "TFormPassWord"},
    {"Calcolatrice1", "modal", "TFormCalc"},
    {"CalcolaDate1", "modal", "TFormCalcDate"},
    {"ImportaEPversione61", "modal", "Form_ImpVers6"},
    {"MettiinPausa1", "modal", "TFormPassWord"},
    {"Livellosuperiore1", "shell", "explore"},
    {"Programma1", "shell", "explore"},
    {"Archivi1", "shell", "explore"},
    {"Sistema1", "modal", "TAboutBox"},
    {"Aggiornamentionline1", "shell", "open"},
    {"Scriviemail1", "shell", "open"},
    {"Aggiornamenti1", "modal", "FormVisMan"},
    {"Manuale1", "modal", "FormHelpHtml"},
    {"ManualeinPDF1", "shell", "open"},
    {"VideoCorsisuYouTube1", "shell", "open"},
};

// Linear search by item name, where the first match wins. A null result means the item has no case
// in Routines, and the tests assert on that.
const Reached* RoutineOf(const QString& item)
{
    for (const Reached& r : Routines)
        if (item == QLatin1String(r.item))
            return &r;
    return nullptr;
}

// The first thing the command showed, as "kind: what".
std::string FirstShown()
{
    // Walks the hook's messages in the order they were shown and skips every kind outside the
    // five, such as "notice". The first recognised message decides the result.
    for (const auto& m : DialogHook::Messages()) {
        // Modal windows and errors are named by their text, which is the window's object name or
        // the message.
        if (m.kind == QLatin1String("modal") || m.kind == QLatin1String("error"))
            return (m.kind + QStringLiteral(": ") + m.text).toStdString();
        // File dialogs and shell requests are named by their caption, which is the dialog's title
        // or the shell's verb.
        if (m.kind == QLatin1String("opendialog") || m.kind == QLatin1String("savedialog") ||
            m.kind == QLatin1String("shell"))
            return (m.kind + QStringLiteral(": ") + m.caption).toStdString();
    }
    // Empty when nothing recognised was shown. That never equals an Expected string, because those
    // always contain ": ".
    return {};
}

// For example, {"Inserisci1", "modal", "TForm5"} gives "modal: TForm5", in the same form
// FirstShown builds.
std::string Expected(const Reached& r)
{
    return std::string(r.kind) + ": " + r.what;
}

// Fixture over StartedProgramTest that starts the program as one logged-in user and checks the
// main window's captions after a command.
class CommandTableTest : public StartedProgramTest
{
protected:
    // Access control on, one user with the given rights, logged in at the start.
    TForm1* StartAs(const QString& rights)
    {
        // One rights character per module. The tests below use "LLLLLL" for every right and
        // "BBBBBB" for none.
        AddMarioWithRights(rights);
        TForm1* form = Start();
        EXPECT_TRUE(form && form->LoginSucceeded());
        // Set after start-up so that every command finds a bill, a book and a rebar book current.
        // The bill and the book share the path "scuola".
        CurrentBillPath = folder_.FilePath(QStringLiteral("scuola"));
        CurrentBookPath = folder_.FilePath(QStringLiteral("scuola"));
        CurrentRebarBookPath = folder_.FilePath(QStringLiteral("ferri"));
        folder_.WriteFile(QStringLiteral("vemoAggior.rtf"), "{\\rtf1 Novit\\'e0\\par}");
        folder_.WriteFile(QStringLiteral("Manuale/IndiceHelp.txt"), "Indice\r\n");
        // Refreshes the captions from the paths just set, so ExpectCaptionsFollow has a starting
        // point that agrees with them.
        form->MainCaptions();
        return form;
    }
    // Changes the rights of account slot 1 in place, with no new login. Commands run after it are
    // checked against the new rights.
    static void SetRights(const QString& rights) { UserAccounts.Slots[1].Rights = rights; }
    // The main window shows the current documents, whatever the command did.
    static void ExpectCaptionsFollow(TForm1* form)
    {
        // Only the title and status panels 0 and 2 are compared. The title comes from the active
        // price-list slot's base name and the panels from the bill and book paths.
        EXPECT_EQ(form->windowTitle(), "Vemo 8 - " + DisplayPath(PriceListBaseName[ActivePriceListSlot]));
        EXPECT_EQ(form->StatusPanel[0]->text(), " Computo: " + DisplayPath(CurrentBillPath));
        EXPECT_EQ(form->StatusPanel[2]->text(), " Libretto: " + DisplayPath(CurrentBookPath));
    }
};

// Checks the table both ways. Each row appears once, names an existing menu item and has a case in
// Routines if it can run, and every command spec and four named items appear in it.
TEST_F(CommandTableTest, TheTableHoldsEveryCommandOfTheMenusOnce)
{
    TForm1* form = StartAs(QStringLiteral("LLLLLL"));
    QSet<QString> inTable;
    for (const MainCommandRow& row : MainCommandTable()) {
        const QString item = QString::fromLatin1(row.item);
        EXPECT_FALSE(inTable.contains(item)) << row.item;
        inTable.insert(item);
        EXPECT_NE(form->MenuItem(item), nullptr) << row.item;
        // Disabled exactly while its routine has not landed.
        EXPECT_EQ(IsMainCommandAvailable(item), row.run != nullptr) << row.item;
        if (row.run) {
            EXPECT_NE(RoutineOf(item), nullptr) << row.item << " has no case below";
        }
    }
    for (const MainCommandSpec* spec : AllMainCommandSpecs())
        EXPECT_TRUE(inTable.contains(QString::fromLatin1(spec->item))) << spec->item;
    // These four items are required by name in addition to the items of the specs.
    for (const char* item : {"MettiinPausa1", "Livellosuperiore1", "Programma1", "Archivi1"})
        EXPECT_TRUE(inTable.contains(QString::fromLatin1(item))) << item;
}

// Runs every runnable row one after another in the same window, so each command starts from
// whatever the previous one left.
TEST_F(CommandTableTest, EveryCommandReachesItsRoutineWithEveryRight)
{
    TForm1* form = StartAs(QStringLiteral("LLLLLL"));
    for (const MainCommandRow& row : MainCommandTable()) {
        if (!row.run)
            continue;
        const QString item = QString::fromLatin1(row.item);
        SCOPED_TRACE(row.item);
        const Reached* expected = RoutineOf(item);
        ASSERT_NE(expected, nullptr);
        // Cleared before every command, so FirstShown sees only the messages of this command.
        DialogHook::ClearMessages();
        // The pause's login is answered, or the run would end.
        QString login;
        // For the pause, the first modal dialog is answered with user MARIO and password SEGRETO,
        // and its object name is recorded.
        if (item == QLatin1String("MettiinPausa1")) {
            DialogHook::QueueModalAction([&login](QDialog* dialog) {
                login = dialog->objectName();
                dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("MARIO"));
                dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("SEGRETO"));
                dialog->accept();
            });
        }
        form->RunCommand(item);
        PumpEvents();
        // For the pause, the recorded login window stands in for FirstShown and must give "modal:
        // TFormPassWord". Every other command uses FirstShown.
        const std::string shown = login.isEmpty() ? FirstShown() : "modal: " + login.toStdString();
        EXPECT_EQ(shown, Expected(*expected));
        // No notice at all, so no refusal was shown alongside the routine.
        EXPECT_TRUE(MessagesShown(QStringLiteral("notice")).isEmpty());
        // Checked after every command, so a command that changes the current documents must leave
        // captions that match them.
        ExpectCaptionsFollow(form);
    }
    // After all commands, including the pause with its answered login, the main window is still
    // shown.
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CommandTableTest, EveryCommandWithAModuleIsRefusedWithoutItsRight)
{
    TForm1* form = StartAs(QStringLiteral("LLLLLL"));
    // Modules are numbered from 1, and each pass blocks exactly one of them. With six modules,
    // module 3 gives free, free, blocked, free, free, free, with the blocked right at index 2.
    for (int module = 1; module <= ProgramModuleCount; ++module) {
        QString rights(ProgramModuleCount, QChar(RightFree));
        rights[module - 1] = QChar(RightBlocked);
        SetRights(rights);
        for (const MainCommandRow& row : MainCommandTable()) {
            // Only rows bound to the blocked module are run in this pass. Rows of other modules
            // and rows without a routine are skipped.
            if (!row.run || row.module != module)
                continue;
            SCOPED_TRACE(row.item);
            // Captured before the run so the test can show that the refusal changed neither the
            // title nor the current bill.
            const QString title = form->windowTitle();
            const QString bill = CurrentBillPath;
            DialogHook::ClearMessages();
            form->RunCommand(QString::fromLatin1(row.item));
            PumpEvents();
            // The refusal naming the module, and nothing more: no window, no dialog, no refresh.
            ASSERT_EQ(DialogHook::Messages().size(), 1);
            EXPECT_EQ(DialogHook::Messages()[0].kind, "notice");
            // Only the start is compared, the refusal text followed by the module's caption.
            // Whatever follows the caption is not checked.
            EXPECT_TRUE(DialogHook::Messages()[0].text.startsWith(
                QStringLiteral("Utente non autorizzato all'utilizzo del modulo \"") + ModuleCaption(module)));
            EXPECT_EQ(form->windowTitle(), title);
            EXPECT_EQ(CurrentBillPath, bill);
        }
    }
}

// Uses a user with no module rights, and only commands bound to no module must still reach their
// routine.
TEST_F(CommandTableTest, CommandsWithoutAModuleWorkForAUserWithoutRights)
{
    TForm1* form = StartAs(QStringLiteral("BBBBBB"));
    for (const MainCommandRow& row : MainCommandTable()) {
        // The pause is skipped because its login would need an answer, as in the test above.
        if (!row.run || row.module != NoModule || QLatin1String(row.item) == QLatin1String("MettiinPausa1"))
            continue;
        SCOPED_TRACE(row.item);
        const Reached* expected = RoutineOf(QString::fromLatin1(row.item));
        ASSERT_NE(expected, nullptr);
        DialogHook::ClearMessages();
        form->RunCommand(QString::fromLatin1(row.item));
        PumpEvents();
        EXPECT_EQ(FirstShown(), Expected(*expected));
        EXPECT_TRUE(MessagesShown(QStringLiteral("notice")).isEmpty());
    }
}

// Emitting aboutToShow alone must switch the tab to the menu's index. For menus 0 to 4 the
// side-bar page must switch too.
TEST_F(CommandTableTest, TopMenusBringTheirTabAndSideBarPageForward)
{
    TForm1* form = StartAs(QStringLiteral("BBBBBB"));
    // 5 comes last, right after 3, so its check proves that the bar stays on page 3.
    for (int menu : {4, 0, 1, 2, 3, 5}) {
        SCOPED_TRACE(menu);
        const int sideBarPage = form->JvOutlookBar1->ActivePageIndex();
        emit form->TopMenu(menu)->aboutToShow();
        EXPECT_EQ(form->PageControl1->currentIndex(), menu);
        // "Utilità" has no side-bar page: the bar stays where it was.
        EXPECT_EQ(form->JvOutlookBar1->ActivePageIndex(), menu < 5 ? menu : sideBarPage);
    }
}

} // namespace
