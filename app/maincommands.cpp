/*
 * Describes the main window's menus and keeps the registry that links each menu item's name to the
 * routine it runs. The spec arrays give each item its caption, shortcut and toolbar and side-bar
 * buttons, and are gathered into groups keyed by top-menu index; the lookups walk them in that
 * order. Routines arrive separately through RegisterMainCommand, so an item can appear in the
 * layout while nothing runs it, and it counts as available only once a non-empty entry is
 * registered under its name. RunMainCommand then checks the module right, runs the routine and
 * announces any active price list, bill or book the routine changed.
 */
#include "app/maincommands.h"

#include "app/mainwindow.h"
#include "core/changenotifier.h"
#include "core/globaldata.h"
#include "core/useraccess.h"
#include "documents/currentdocuments.h"

#include <QMap>

namespace {

// A registry entry. Module 0 means RunMainCommand asks for no right before the routine;
// RegisterMainCommands in commands.cpp passes 0 for rows whose routine checks its own right.
struct RegisteredCommand
{
    int module = 0;
    MainCommandEntry entry;
};

// The registry is created on its first call, so a registration made from anywhere during start-up
// finds it already built. Keys are menu item names, with one entry per name.
QMap<QString, RegisteredCommand>& Commands()
{
    static QMap<QString, RegisteredCommand> commands;
    return commands;
}

// clang-format off
const MainCommandSpec PriceListCommands[] = {
    {"Nuovo3", "Nuovo", "", "ToolButton11", "Nuovo", 0, "Nuovo"},
    {"Scegli1", "Seleziona", "", "ToolButton2", "Seleziona", 0, "Seleziona"},
    {"Inserisci1", "Inserisci", "F2", "ToolButton3", "Inserisci", 0, "Inserisci"},
    {"Modifica1", "Modifica", "F3", "ToolButton5", "Modifica", 0, "Modifica"},
    {"Visualizza1", "Visualizza", "", "ToolButton7", "Visualizza", 0, "Visualizza"},
    {"Stampa1", "Stampa", "", "", "", -1, ""},
    {"Cancella2", "Cancella", "", "", "", -1, ""},
    {"ModificaPrezzi1", "Modifica Rapida", "", "", "", -1, ""},
    {"ModificaDatiinTabella1", "Modifica Dati in Tabella", "", "", "", -1, ""},
    {"Ordina1", "Ordina", "", "ToolButton4", "Ordina", 0, "Ordina"},
    {"Copia1", "Copia", "", "ToolButton8", "Copia", 0, "Copia"},
    {"Cancella1", "Cancella Intero E.P.", "", "", "", -1, ""},
    {"Dati2", "Parametri E.P.", "", "ToolButton58", "Parametri", 0, "Parametri"},
    {"Categorie2", "Lista Categorie E.P.", "", "", "", -1, ""},
    {"CreaGruppidiRicerca1", "Crea Gruppi di Ricerca", "", "", "", -1, ""},
    {"Importa1", "Importa E.P.", "", "", "", -1, ""},
    {"CreaeImportaEP1", "Crea e Importa E.P.", "", "", "", -1, ""},
};
// The "Computo" items come in two arrays under the same top menu 1. Only this first one carries 1
// in its group's last field; BillCommands2 carries -1.
const MainCommandSpec BillCommands[] = {
    {"Nuovo_Cmet", "Nuovo", "", "ToolButton47", "Nuovo", 1, "Nuovo"},
    {"Apri_Cmet", "Apri e Visualizza", "", "ToolButton24", "Apri", 1, "Apri"},
    {"Seleziona1_Cmet", "Seleziona", "F9", "", "", -1, ""},
};
const MainCommandSpec BillCommands2[] = {
    {"Visualizza2", "Visualizza", "F4", "ToolButton26", "Visualizza", 1, "Visualizza"},
    {"Dati3", "Dati", "", "ToolButton43", "Dati", 1, "Dati"},
    {"Stampa2", "Stampa Elaborati", "F5", "ToolButton28", "Stampe", 1, "Stampe"},
    {"SommeaDisp1", "Somme a Disposizione", "", "ToolButton30", "Somme a Disposizione", 1, "Somme a Disposizione"},
    {"RiepxCategorie1", "Riepilogo per Categorie", "", "ToolButton32", "Riepilogo x Categorie", 1, "Riepilogo x Categorie"},
    {"SommeQuadroComp1", "Somme Quadro Comparativo", "", "", "", -1, ""},
    {"CreaLibretto1", "Crea Libretto", "", "", "", -1, ""},
    {"AggiornaDettaglio1", "Aggiorna Dati", "", "", "", -1, ""},
    {"Cancella3", "Cancella", "", "", "", -1, ""},
    {"CorpidOpera1", "Tabella Corpi d'Opera", "", "", "", -1, ""},
    {"Categorie3", "Lista Categorie", "", "", "", -1, ""},
    {"CopertineElaborati1", "Copertine Elaborati", "", "", "", -1, ""},
};
// Split like the "Computo" arrays: two arrays under top menu 2, and only this one carries 2 in its
// group's last field.
const MainCommandSpec BookCommands[] = {
    {"Nuovo_Lmis", "Nuovo", "", "ToolButton34", "Nuovo", 2, "Nuovo"},
    {"Apri_Lmis", "Apri e Visualizza", "", "ToolButton93", "Apri", 2, "Apri"},
    {"Seleziona2_Lmis", "Seleziona", "F10", "", "", -1, ""},
};
const MainCommandSpec BookCommands2[] = {
    {"Visualizza3", "Visualizza", "F6", "ToolButton36", "Visualizza", 2, "Visualizza"},
    {"Dati1", "Dati", "", "ToolButton40", "Dati", 2, "Dati"},
    {"Stampa3", "Stampa Elaborati", "F7", "ToolButton38", "Stampe", 2, "Stampe"},
    {"RiepxCategorie2", "Riepilogo per Categorie", "", "ToolButton42", "Riepilogo x Categorie", 2, "Riepilogo x Categorie"},
    {"RiepilogoSAL1", "Riepilogo SAL", "", "", "", -1, ""},
    {"CreaComputo1", "Crea Computo", "", "", "", -1, ""},
    {"AggiornaDettaglio2", "Aggiorna Dati", "", "", "", -1, ""},
    {"Cancella4", "Cancella", "", "", "", -1, ""},
    {"CorpidOpera2", "Tabella Corpi d'Opera", "", "", "", -1, ""},
    {"Categorie4", "Lista Categorie", "", "", "", -1, ""},
    {"CopertineElaborati2", "Copertine Elaborati", "", "", "", -1, ""},
    {"LavoriinEconomia1", "Lavori in Economia", "F8", "ToolButton10", "Lavori in Economia", 2, "Lavori in Economia"},
};
const MainCommandSpec AttachmentCommands[] = {
    {"CopertineElaboratiPreventivazione1", "Copertine Elaborati Preventivazione", "", "ToolButton50", "Copertine Preventivazione", 3, "Copertine Preventivazione"},
    {"CopertineContabilit1", "Copertine Elaborati Contabilità", "", "ToolButton35", "Copertine Contabilità", 3, "Copertine Contabilità"},
    {"Capitolati2", "Capitolati", "", "ToolButton55", "Capitolati", 3, "Capitolati"},
    {"Attivari1", "Documenti", "", "ToolButton54", "Documenti", 3, "Documenti"},
    {"SostituisciChiavi1", "Sostituisci chiavi su file .rtf", "", "ToolButton51", "Sostituisci chiavi su .rtf", 3, "Sostituisci chiavi su .rtf"},
    {"Nuovo_librettof", "Nuovo Libretto dei Ferri", "", "ToolButton44", "Nuovo Libretto dei Ferri", 3, "Nuovo Libretto dei Ferri"},
    {"Apri_librettof", "Apri               \"", "", "ToolButton95", "Apri", 3, "Apri"},
    {"Visualizza4", "Visualizza        \"", "", "ToolButton46", "Visualizza", 3, "Visualizza"},
    {"Stampa4", "Stampa            \"", "", "ToolButton48", "Stampa", 3, "Stampa"},
    {"ApriCronoprogramma1", "Apri Cronoprogramma", "", "ToolButton37", "Apri Cronoprogramma", 3, "Apri Cronoprogramma"},
    // F9 reaches "Seleziona" of "Computo", the first item carrying it; here it is only shown.
    {"Cronoprogramma1", "Visualizza Cronoprogramma\tF9", "", "ToolButton39", "Visualizza", 3, "Visualizza"},
    {"CopertineElaboratitesto1", "Copertine Elaborati (testo)", "", "", "", -1, ""},
};
const MainCommandSpec SiteCommands[] = {
    {"Aprischeda1", "Apri Scheda", "", "ToolButton15", "Apri Scheda", 4, "Apri Scheda"},
    {"Meseprec1", "Mese prec", "", "ToolButton16", "Mese Prec", 4, "Mese Prec"},
    {"Meseatt1", "Mese att", "", "ToolButton17", "Mese Att", 4, "Mese Att"},
    {"Bilancio1", "Bilancio", "", "ToolButton18", "Bilancio", 4, "Bilancio"},
    {"Grafici1", "Grafici", "", "ToolButton19", "Grafici", 4, "Grafici"},
    {"Ricerca1", "Ricerca", "", "ToolButton20", "Ricerca", 4, "Ricerca"},
    {"Saldimensili1", "Saldi mensili", "", "ToolButton22", "Saldi Mensili", 4, "Saldi Mensili"},
    {"CodiciCosti1", "Codici Costi", "", "ToolButton29", "Codici", 4, "Codici"},
    {"SceltaCantiere1", "Scelta Cantiere", "", "ToolButton23", "Scelta Cantiere", 4, "Scelta Cantiere"},
    {"NuovoCantiere1", "Nuovo Cantiere", "", "", "", -1, ""},
    {"ModificaCancella1", "Modifica/Cancella", "", "", "", -1, ""},
};
// These rows keep toolbar buttons but carry -1 and an empty last string, as the help rows do. The
// values 0 to 4 used in the earlier arrays line up with the five SideBarCaptions, which stop
// before "Utilità" and "Help".
const MainCommandSpec UtilityCommands[] = {
    {"ParametridiSistema1", "Parametri di Sistema", "F12", "ToolButton56", "Parametri di Sistema", -1, ""},
    {"Unitdimisura1", "Unità di misura", "", "ToolButton60", "Unità di misura", -1, ""},
    {"CambiaColori1", "Personalizza interfaccia", "", "ToolButton59", "Personalizza interfaccia", -1, ""},
    {"SalvataggioDati1", "Salvataggio Dati", "", "", "", -1, ""},
    {"ControlloAccessialProgramma1", "Controllo Accessi al Programma", "", "", "", -1, ""},
    {"Calcolatrice1", "Calcolatrice", "", "ToolButton6", "Calcolatrice", -1, ""},
    {"CalcolaDate1", "Calcola Date", "", "ToolButton62", "Calcola Date", -1, ""},
    {"ImportaEPversione61", "Importa dati dalla versione 6 o 7", "", "", "", -1, ""},
};
const MainCommandSpec HelpCommands[] = {
    {"Sistema1", "Versione", "", "", "", -1, ""},
    {"Aggiornamentionline1", "Aggiornamenti online", "", "", "", -1, ""},
    {"Scriviemail1", "Scrivi email a Zelt srl", "", "", "", -1, ""},
    {"Aggiornamenti1", "Elenco Aggiornamenti", "", "", "", -1, ""},
    {"Manuale1", "Manuale", "Ctrl+M", "", "", -1, ""},
    {"ManualeinPDF1", "Manuale in PDF", "", "", "", -1, ""},
    {"VideoCorsisuYouTube1", "Video Corsi su YouTube", "", "", "", -1, ""},
};
// clang-format on

const MainCommandGroup Groups[] = {
    {0, PriceListCommands, 0}, {1, BillCommands, 1},     {1, BillCommands2, -1},
    {2, BookCommands, 2},      {2, BookCommands2, -1},   {3, AttachmentCommands, -1},
    {4, SiteCommands, -1},     {5, UtilityCommands, -1}, {6, HelpCommands, -1},
};

} // namespace

// Indexed by the first field of each group: Groups uses indexes 0 to 6, and PauseProgram in
// commands.cpp walks exactly these seven menus.
const char* const TopMenuNames[7] = {"Prezzario1", "Progetto1", "Contabilit1", "Ferri1", "Costi1", "Varie1", "Help1"};
const char* const TopMenuCaptions[7] = {"El. Prezzi", "Computo", "Contabilità", "Allegati", "Costi", "Utilità", "Help"};
const char* const SideBarCaptions[5] = {"E l e n c o   P r e z z i", "C o m p u t o", "C o n t a b i l i t à",
                                        "A l l e g a t i", "C o s t i   C a n t i e r e"};
// There are six tabs against seven top menus: "Help" has no tab.
const MainTabSpec TabPages[6] = {{"TabSheet1", "El. Prezzi ", 1}, {"TabSheet3", "Computo", 3},
                                 {"TabSheet4", "Contabilità", 4}, {"TabSheet5", "Allegati", 5},
                                 {"TabSheet6", "Costi", 6},       {"TabSheet7", "Utilità", 7}};
const char* const RecentPrefixes[3] = {"p", "c", "L"};

std::span<const MainCommandGroup> MainCommandGroups()
{
    return Groups;
}

// Built afresh on each call, group by group and row by row, so the list comes out in menu order.
// The pointers point into the static arrays and stay valid for the whole run.
QList<const MainCommandSpec*> AllMainCommandSpecs()
{
    QList<const MainCommandSpec*> all;
    for (const MainCommandGroup& group : Groups)
        for (const MainCommandSpec& spec : group.commands)
            all.append(&spec);
    return all;
}

// A linear search over the freshly built list. The first match in menu order wins, and a name that
// no array lists gives nullptr.
const MainCommandSpec* FindMainCommandSpec(const QString& itemName)
{
    for (const MainCommandSpec* spec : AllMainCommandSpecs())
        if (itemName == QLatin1String(spec->item))
            return spec;
    return nullptr;
}

// Items the main window handles itself, never through the registry. Any name that starts with
// "Cancellacronologia" matches, whatever follows; the two menu-layout items match only by their
// exact names.
bool IsOwnItem(const QString& name)
{
    return name.startsWith(QLatin1String("Cancellacronologia")) || name == QLatin1String("Mostramenuorizzontale1") ||
           name == QLatin1String("Mostramenuverticale1");
}

void RegisterMainCommand(const QString& itemName, int module, MainCommandEntry entry)
{
    // QMap::insert replaces any entry already held under this name, so registering again rebinds
    // the item. When the main window exists, it then re-reads which commands are available.
    Commands().insert(itemName, RegisteredCommand{module, std::move(entry)});
    if (TForm1* form = MainForm())
        form->RefreshCommandAvailability();
}

bool IsMainCommandAvailable(const QString& itemName)
{
    const auto it = Commands().constFind(itemName);
    // An entry registered empty counts as unavailable, the same test RunMainCommand makes before
    // running.
    return it != Commands().constEnd() && it->entry;
}

QStringList RegisteredMainCommands()
{
    QStringList names;
    // Names come out in QMap's sorted key order, not in menu order, and empty entries are left
    // out.
    for (auto it = Commands().constBegin(); it != Commands().constEnd(); ++it)
        if (it->entry)
            names.append(it.key());
    return names;
}

bool RunMainCommand(const QString& itemName)
{
    const auto it = Commands().constFind(itemName);
    // For an unregistered or empty entry, nothing runs and false tells the caller so.
    if (it == Commands().constEnd() || !it->entry)
        return false;
    // Copied so that a routine which registers commands while it runs cannot replace or free the
    // entry being called.
    const RegisteredCommand command = *it;
    // A module of 0 or below skips the check. A refused right returns false before the routine
    // runs.
    if (command.module > 0 && !CheckModuleAccess(command.module, true, true))
        return false;
    // Lives until the return, so it spans both the routine and the announcements below.
    const ChangeBatch batch;
    // Slot 1 is the active price list. These three snapshots, taken before the routine, let the
    // checks below see what it changed. For example, if the routine opens another bill,
    // CurrentBillPath no longer equals bill, and exactly one Bill announcement follows with the
    // new path.
    const QString list = PriceListBaseName[1];
    const QString bill = CurrentBillPath;
    const QString book = CurrentBookPath;
    // A nested run, such as "Crea e Importa E.P." running "Importa1", takes its own snapshots and
    // announces its own changes before this one compares.
    command.entry();
    // A document a routine made current without saying so (a list chosen inside the article
    // picker, say) is announced here, so the main window still follows it.
    if (PriceListBaseName[1] != list)
        AnnounceDocument(DocumentKind::PriceList, DocumentChange::Opened, PriceListBaseName[1]);
    if (CurrentBillPath != bill)
        AnnounceDocument(DocumentKind::Bill, DocumentChange::Opened, CurrentBillPath);
    if (CurrentBookPath != book)
        AnnounceDocument(DocumentKind::MeasurementBook, DocumentChange::Opened, CurrentBookPath);
    // True once the routine has run, whatever it did inside.
    return true;
}
