/*
 * Builds the program's main window and routes its commands. Static tables describe each command's
 * menu item, toolbar button and side-bar button, and every such widget runs it by item name
 * through RunMainCommand. RunMainCommand looks up routines that other code registers with
 * RegisterMainCommand and checks module access first. The window also keeps three recent-file
 * lists, shown both as toolbar combos and as submenus. It lays out the welcome panel by hand and
 * paints the OutlookBar side bar through a stage callback. Start-up runs in three steps:
 * FormCreate in the constructor, the login on the first show, then FormActivate on each
 * activation.
 */
#include "core/mainwindow.h"

#include "core/aboutbox.h"
#include "core/backups.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/systemparams.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "core/useraccess.h"
#include "core/windowpositions.h"
#include "platform/winfs.h"
#include "pricelist/pricelistfiles.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

// Set as the tool tip of every command button that RefreshCommandAvailability finds without a
// registered routine.
const char* const UnavailableCommandHint =
    "Comando non disponibile: non abilitato per questo utente o non ancora presente";

namespace {

// The one live main window, set by the constructor and cleared by its destructor.
// RegisterMainCommand uses it to refresh the enabled states when a command is registered after the
// window exists.
TForm1* mainForm = nullptr;

// A registered command: the module whose access RunMainCommand checks first (0 or less skips the
// check), and the routine to call.
struct RegisteredCommand
{
    int module = 0;
    MainCommandEntry entry;
};

// A function-local static, so the map exists for any registration whatever the order in which
// statics elsewhere are built. The keys are menu item object names.
QMap<QString, RegisteredCommand>& Commands()
{
    static QMap<QString, RegisteredCommand> commands;
    return commands;
}

// One command of the menus: its menu item, caption and shortcut, and where else it sits.
struct CommandSpec
{
    // Object name of the menu action. It is also the key looked up in Commands() and the value of
    // the buttons' "command" property.
    const char* item;
    const char* caption;
    const char* shortcut;
    const char* toolButton; // empty: none
    const char* toolCaption;
    // Index of the OutlookBar page that gets a button, in the order of SideBarCaptions.
    int sideBarPage; // -1: none
    const char* sideBarCaption;
    int module;
};

// clang-format off
const CommandSpec PriceListCommands[] = {
    {"Nuovo3", "Nuovo", "", "ToolButton11", "Nuovo", 0, "Nuovo", 1},
    {"Scegli1", "Seleziona", "", "ToolButton2", "Seleziona", 0, "Seleziona", 1},
    {"Inserisci1", "Inserisci", "F2", "ToolButton3", "Inserisci", 0, "Inserisci", 0},
    {"Modifica1", "Modifica", "F3", "ToolButton5", "Modifica", 0, "Modifica", 1},
    {"Visualizza1", "Visualizza", "", "ToolButton7", "Visualizza", 0, "Visualizza", 1},
    {"Stampa1", "Stampa", "", "", "", -1, "", 1},
    {"Cancella2", "Cancella", "", "", "", -1, "", 1},
    {"ModificaPrezzi1", "Modifica Rapida", "", "", "", -1, "", 1},
    {"ModificaDatiinTabella1", "Modifica Dati in Tabella", "", "", "", -1, "", 1},
    {"Ordina1", "Ordina", "", "ToolButton4", "Ordina", 0, "Ordina", 1},
    {"Copia1", "Copia", "", "ToolButton8", "Copia", 0, "Copia", 1},
    {"Cancella1", "Cancella Intero E.P.", "", "", "", -1, "", 1},
    {"Dati2", "Parametri E.P.", "", "ToolButton58", "Parametri", 0, "Parametri", 0},
    {"Categorie2", "Lista Categorie E.P.", "", "", "", -1, "", 1},
    {"CreaGruppidiRicerca1", "Crea Gruppi di Ricerca", "", "", "", -1, "", 1},
    {"Importa1", "Importa E.P.", "", "", "", -1, "", 1},
    {"CreaeImportaEP1", "Crea e Importa E.P.", "", "", "", -1, "", 1},
};
// Computo menu items that come before its recent submenu; BillCommands2 come after it. The two
// Contabilità tables follow the same pattern.
const CommandSpec BillCommands[] = {
    {"Nuovo_Cmet", "Nuovo", "", "ToolButton47", "Nuovo", 1, "Nuovo", 2},
    {"Apri_Cmet", "Apri e Visualizza", "", "ToolButton24", "Apri", 1, "Apri", 2},
    {"Seleziona1_Cmet", "Seleziona", "F9", "", "", -1, "", 2},
};
const CommandSpec BillCommands2[] = {
    {"Visualizza2", "Visualizza", "F4", "ToolButton26", "Visualizza", 1, "Visualizza", 2},
    {"Dati3", "Dati", "", "ToolButton43", "Dati", 1, "Dati", 2},
    {"Stampa2", "Stampa Elaborati", "F5", "ToolButton28", "Stampe", 1, "Stampe", 2},
    {"SommeaDisp1", "Somme a Disposizione", "", "ToolButton30", "Somme a Disposizione", 1, "Somme a Disposizione", 2},
    {"RiepxCategorie1", "Riepilogo per Categorie", "", "ToolButton32", "Riepilogo x Categorie", 1, "Riepilogo x Categorie", 2},
    {"SommeQuadroComp1", "Somme Quadro Comparativo", "", "", "", -1, "", 2},
    {"CreaLibretto1", "Crea Libretto", "", "", "", -1, "", 2},
    {"AggiornaDettaglio1", "Aggiorna Dati", "", "", "", -1, "", 2},
    {"Cancella3", "Cancella", "", "", "", -1, "", 2},
    {"CorpidOpera1", "Tabella Corpi d'Opera", "", "", "", -1, "", 2},
    {"Categorie3", "Lista Categorie", "", "", "", -1, "", 2},
    {"CopertineElaborati1", "Copertine Elaborati", "", "", "", -1, "", 4},
};
const CommandSpec BookCommands[] = {
    {"Nuovo_Lmis", "Nuovo", "", "ToolButton34", "Nuovo", 2, "Nuovo", 3},
    {"Apri_Lmis", "Apri e Visualizza", "", "ToolButton93", "Apri", 2, "Apri", 3},
    {"Seleziona2_Lmis", "Seleziona", "F10", "", "", -1, "", 3},
};
const CommandSpec BookCommands2[] = {
    {"Visualizza3", "Visualizza", "F6", "ToolButton36", "Visualizza", 2, "Visualizza", 3},
    {"Dati1", "Dati", "", "ToolButton40", "Dati", 2, "Dati", 3},
    {"Stampa3", "Stampa Elaborati", "F7", "ToolButton38", "Stampe", 2, "Stampe", 3},
    {"RiepxCategorie2", "Riepilogo per Categorie", "", "ToolButton42", "Riepilogo x Categorie", 2, "Riepilogo x Categorie", 3},
    {"RiepilogoSAL1", "Riepilogo SAL", "", "", "", -1, "", 3},
    {"CreaComputo1", "Crea Computo", "", "", "", -1, "", 3},
    {"AggiornaDettaglio2", "Aggiorna Dati", "", "", "", -1, "", 3},
    {"Cancella4", "Cancella", "", "", "", -1, "", 3},
    {"CorpidOpera2", "Tabella Corpi d'Opera", "", "", "", -1, "", 3},
    {"Categorie4", "Lista Categorie", "", "", "", -1, "", 3},
    {"CopertineElaborati2", "Copertine Elaborati", "", "", "", -1, "", 4},
    {"LavoriinEconomia1", "Lavori in Economia", "F8", "ToolButton10", "Lavori in Economia", 2, "Lavori in Economia", 3},
};
const CommandSpec AttachmentCommands[] = {
    {"CopertineElaboratiPreventivazione1", "Copertine Elaborati Preventivazione", "", "ToolButton50", "Copertine Preventivazione", 3, "Copertine Preventivazione", 4},
    {"CopertineContabilit1", "Copertine Elaborati Contabilità", "", "ToolButton35", "Copertine Contabilità", 3, "Copertine Contabilità", 4},
    {"Capitolati2", "Capitolati", "", "ToolButton55", "Capitolati", 3, "Capitolati", 4},
    {"Attivari1", "Documenti", "", "ToolButton54", "Documenti", 3, "Documenti", 4},
    {"SostituisciChiavi1", "Sostituisci chiavi su file .rtf", "", "ToolButton51", "Sostituisci chiavi su .rtf", 3, "Sostituisci chiavi su .rtf", 4},
    {"Nuovo_librettof", "Nuovo Libretto dei Ferri", "", "ToolButton44", "Nuovo Libretto dei Ferri", 3, "Nuovo Libretto dei Ferri", 4},
    {"Apri_librettof", "Apri               \"", "", "ToolButton95", "Apri", 3, "Apri", 4},
    {"Visualizza4", "Visualizza        \"", "", "ToolButton46", "Visualizza", 3, "Visualizza", 4},
    {"Stampa4", "Stampa            \"", "", "ToolButton48", "Stampa", 3, "Stampa", 4},
    {"ApriCronoprogramma1", "Apri Cronoprogramma", "", "ToolButton37", "Apri Cronoprogramma", 3, "Apri Cronoprogramma", 4},
    // F9 reaches "Seleziona" of "Computo", the first item carrying it; here it is only shown.
    {"Cronoprogramma1", "Visualizza Cronoprogramma\tF9", "", "ToolButton39", "Visualizza", 3, "Visualizza", 4},
    {"CopertineElaboratitesto1", "Copertine Elaborati (testo)", "", "", "", -1, "", 4},
};
const CommandSpec SiteCommands[] = {
    {"Aprischeda1", "Apri Scheda", "", "ToolButton15", "Apri Scheda", 4, "Apri Scheda", 5},
    {"Meseprec1", "Mese prec", "", "ToolButton16", "Mese Prec", 4, "Mese Prec", 5},
    {"Meseatt1", "Mese att", "", "ToolButton17", "Mese Att", 4, "Mese Att", 5},
    {"Bilancio1", "Bilancio", "", "ToolButton18", "Bilancio", 4, "Bilancio", 5},
    {"Grafici1", "Grafici", "", "ToolButton19", "Grafici", 4, "Grafici", 5},
    {"Ricerca1", "Ricerca", "", "ToolButton20", "Ricerca", 4, "Ricerca", 5},
    {"Saldimensili1", "Saldi mensili", "", "ToolButton22", "Saldi Mensili", 4, "Saldi Mensili", 5},
    {"CodiciCosti1", "Codici Costi", "", "ToolButton29", "Codici", 4, "Codici", 5},
    {"SceltaCantiere1", "Scelta Cantiere", "", "ToolButton23", "Scelta Cantiere", 4, "Scelta Cantiere", 5},
    {"NuovoCantiere1", "Nuovo Cantiere", "", "", "", -1, "", 5},
    {"ModificaCancella1", "Modifica/Cancella", "", "", "", -1, "", 5},
};
// These have toolbar buttons but no side-bar page, since the side bar has only the five pages of
// SideBarCaptions.
const CommandSpec UtilityCommands[] = {
    {"ParametridiSistema1", "Parametri di Sistema", "F12", "ToolButton56", "Parametri di Sistema", -1, "", 6},
    {"Unitdimisura1", "Unità di misura", "", "ToolButton60", "Unità di misura", -1, "", 6},
    {"CambiaColori1", "Personalizza interfaccia", "", "ToolButton59", "Personalizza interfaccia", -1, "", 6},
    {"SalvataggioDati1", "Salvataggio Dati", "", "", "", -1, "", 0},
    {"ControlloAccessialProgramma1", "Controllo Accessi al Programma", "", "", "", -1, "", 0},
    {"Calcolatrice1", "Calcolatrice", "", "ToolButton6", "Calcolatrice", -1, "", 0},
    {"CalcolaDate1", "Calcola Date", "", "ToolButton62", "Calcola Date", -1, "", 0},
    {"ImportaEPversione61", "Importa dati dalla versione 6 o 7", "", "", "", -1, "", 6},
};
const CommandSpec HelpCommands[] = {
    {"Sistema1", "Versione", "", "", "", -1, "", 0},
    {"Aggiornamentionline1", "Aggiornamenti online", "", "", "", -1, "", 0},
    {"Scriviemail1", "Scrivi email a Zelt srl", "", "", "", -1, "", 0},
    {"Aggiornamenti1", "Elenco Aggiornamenti", "", "", "", -1, "", 0},
    {"Manuale1", "Manuale", "Ctrl+M", "", "", -1, "", 0},
    {"ManualeinPDF1", "Manuale in PDF", "", "", "", -1, "", 0},
    {"VideoCorsisuYouTube1", "Video Corsi su YouTube", "", "", "", -1, "", 0},
};
// clang-format on

const char* const TopMenuNames[] = {"Prezzario1", "Progetto1", "Contabilit1", "Ferri1", "Costi1", "Varie1", "Help1"};
// Captions of the seven top menus, indexed like TopMenuNames and topMenus_. The first six follow
// the order of the tab pages.
const char* const TopMenuCaptions[] = {"El. Prezzi", "Computo", "Contabilità", "Allegati", "Costi", "Utilità", "Help"};
const char* const SideBarCaptions[] = {"E l e n c o   P r e z z i", "C o m p u t o", "C o n t a b i l i t à",
                                       "A l l e g a t i", "C o s t i   C a n t i e r e"};
// Tab pages: name, caption, Tag.
struct TabSpec
{
    const char* name;
    const char* caption;
    int tag;
};
// The six tab pages in menu order. FormCloseQuery saves the current page's Tag in MainTabTag, and
// FormCreate selects the page whose Tag matches it.
const TabSpec TabPages[] = {{"TabSheet1", "El. Prezzi ", 1}, {"TabSheet3", "Computo", 3},
                            {"TabSheet4", "Contabilità", 4}, {"TabSheet5", "Allegati", 5},
                            {"TabSheet6", "Costi", 6},       {"TabSheet7", "Utilità", 7}};
// Name prefixes of the ten items of each recent submenu (price lists, bills, books): p1..p10,
// c1..c10, L1..L10.
const char* const RecentPrefixes[] = {"p", "c", "L"};

// Items whose routines this window holds itself.
bool IsOwnItem(const QString& name)
{
    // These stay enabled in RefreshCommandAvailability whether or not a routine is registered
    // under their name.
    return name.startsWith(QLatin1String("Cancellacronologia")) || name == QLatin1String("Mostramenuorizzontale1") ||
           name == QLatin1String("Mostramenuverticale1");
}

// Every spec in menu order. BuildTabs and BuildBody walk it, so toolbar and side-bar buttons
// appear in the same order as the menu items.
QList<const CommandSpec*> AllCommandSpecs()
{
    QList<const CommandSpec*> all;
    for (const auto& c : PriceListCommands)
        all.append(&c);
    for (const auto& c : BillCommands)
        all.append(&c);
    for (const auto& c : BillCommands2)
        all.append(&c);
    for (const auto& c : BookCommands)
        all.append(&c);
    for (const auto& c : BookCommands2)
        all.append(&c);
    for (const auto& c : AttachmentCommands)
        all.append(&c);
    for (const auto& c : SiteCommands)
        all.append(&c);
    for (const auto& c : UtilityCommands)
        all.append(&c);
    for (const auto& c : HelpCommands)
        all.append(&c);
    return all;
}

// Paints a vertical gradient as `steps` horizontal bands, band i spanning from row top + height *
// i / steps to the next band's start. When the rect is shorter than `steps`, some bands come out
// empty and are skipped: a 100-row rect with 255 steps draws 100 one-row bands whose colours jump
// through the range.
void FillGradient(QPainter& canvas, const QRect& rect, const QColor& from, const QColor& to, int steps = 255)
{
    if (rect.height() <= 0)
        return;
    for (int i = 0; i < steps; ++i) {
        const int y0 = rect.top() + rect.height() * i / steps;
        const int y1 = rect.top() + rect.height() * (i + 1) / steps;
        if (y1 <= y0)
            continue;
        // t runs from 0 on the first band to 1 on the last, so the first band is exactly `from`
        // and the last exactly `to`. A single step uses `from`.
        const double t = steps > 1 ? double(i) / (steps - 1) : 0;
        const QColor c(int(from.red() + (to.red() - from.red()) * t),
                       int(from.green() + (to.green() - from.green()) * t),
                       int(from.blue() + (to.blue() - from.blue()) * t));
        canvas.fillRect(QRect(rect.left(), y0, rect.width(), y1 - y0), c);
    }
}

QString ElapsedTimeText(qint64 seconds)
{
    // Written as a time of day, so a run of more than a day wraps, as the log always showed it.
    // In the log's own time style, never the locale's (whose AM/PM would read as a time of day).
    const QTime time = QTime(0, 0).addSecs(int(seconds % 86400));
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QColor Colour(qint32 value)
{
    return ColourToQColor(value);
}

} // namespace

// ---- Logic ----

int RecentComboWidth(int toolbarWidth, int comboLeft)
{
    const int room = toolbarWidth - (comboLeft + 24);
    // Example: an 800-pixel toolbar with the combo at x 500 leaves 800 - 524 = 276, so the combo
    // is 276 wide. A room of 66 or less returns 0, which SizeRecentCombos takes as "hide", and 300
    // is the upper bound.
    if (room <= 66)
        return 0;
    return std::min(room, 300);
}

WelcomeLabelMetrics WelcomeLabelMetricsFor(int panelHeight)
{
    // The font size, the first member, rises with the panel. A 500-pixel panel gives k = 50 and
    // the 120-point row. Below 430 pixels it gives the 96-point row, whose 286 x 145 box is the
    // label's initial size.
    const int k = panelHeight / 10;
    if (k < 43)
        return {96, 286, 145};
    if (k <= 60)
        return {120, 355, 181};
    if (k <= 80)
        return {144, 426, 216};
    return {192, 569, 256};
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        // Relative luminance of the sRGB channels, as in the WCAG contrast formula. The ratio runs
        // from 1 for equal colours to 21 for black on white.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QColor ReadableBackground(const QColor& text, const QColor& preferred)
{
    // 4.5 is the threshold throughout: a preferred background that already reaches it is returned
    // unchanged.
    if (ContrastRatio(text, preferred) >= 4.5)
        return preferred;
    // Darkened or lightened away from the text until it reads.
    const bool lightText = ContrastRatio(text, Qt::black) > ContrastRatio(text, Qt::white);
    QColor colour = preferred;
    // At most 20 steps of 125 percent each. If a colour stops changing under darker() or
    // lighter(), the black or white fallback below decides.
    for (int i = 0; i < 20 && ContrastRatio(text, colour) < 4.5; ++i)
        colour = lightText ? colour.darker(125) : colour.lighter(125);
    if (ContrastRatio(text, colour) < 4.5)
        colour = lightText ? QColor(Qt::black) : QColor(Qt::white);
    return colour;
}

QSize WelcomeLabelBox(const QFont& font, const QString& text)
{
    // The italic letters lean past their advance: the ink's own bounds count, with a small margin all round.
    const QFontMetrics metrics(font);
    // A large box, so the text is measured on one line without clipping. The result's right edge
    // includes the italic overhang.
    const QRect ink = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text);
    // Example: an advance of 300 with ink reaching x 310 gives 311, plus half the average
    // character width and 8.
    const int width =
        std::max({metrics.horizontalAdvance(text), ink.width(), ink.right() + 1}) + metrics.averageCharWidth() / 2 + 8;
    const int height = std::max(metrics.height(), ink.height()) + 8;
    return {width, height};
}

QString SiteButtonCaption(const QString& defaultCaption, const QString& prefix, const QString& text)
{
    const QString name = TrimBlanks(SafeBaseName(text));
    // Only the trimmed base name counts. If it is empty, the default caption stays; otherwise the
    // caption is the prefix, a colon and the name in sentence case, cut with an ellipsis to 27
    // characters.
    if (name.isEmpty())
        return defaultCaption;
    return TruncateWithEllipsis(prefix + QStringLiteral(": ") + SentenceCase(name), 27);
}

QString SessionEndLogText(qint64 elapsedSeconds, const QString& userName)
{
    return QStringLiteral("Fine:  [utilizzato ") + ElapsedTimeText(std::max<qint64>(elapsedSeconds, 0)) +
           QStringLiteral("] ") + userName;
}

// Returns 2 for a bill file and 3 for a book file, matching the recent-list tags, and 0 otherwise.
// Only the first argument is looked at. The path comes back without its extension, so "C6D" or a
// missing file gives 0 and an empty path.
int CommandLineDocument(const QStringList& arguments, QString& path)
{
    path.clear();
    if (arguments.isEmpty())
        return 0;
    const QString file = arguments.first();
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists() || !info.isFile())
        return 0;
    const QString extension = GetExtension(file);
    // Compared exactly: only the extensions the program writes open a document.
    int kind = 0;
    if (extension == QLatin1String("c6d"))
        kind = 2;
    else if (extension == QLatin1String("L6d"))
        kind = 3;
    if (kind != 0)
        path = RemoveExtension(file);
    return kind;
}

// ---- Commands ----

void RegisterMainCommand(const QString& itemName, int module, MainCommandEntry entry)
{
    // Inserting under a name already present replaces its entry.
    Commands().insert(itemName, RegisteredCommand{module, std::move(entry)});
    if (mainForm)
        mainForm->RefreshCommandAvailability();
}

bool IsMainCommandAvailable(const QString& itemName)
{
    const auto it = Commands().constFind(itemName);
    // An entry that tests false counts as unavailable, just like a name never registered.
    return it != Commands().constEnd() && it->entry;
}

bool RunMainCommand(const QString& itemName)
{
    const auto it = Commands().constFind(itemName);
    if (it == Commands().constEnd() || !it->entry)
        return false;
    // Copied out of the map before it runs, so the call does not rely on the map staying unchanged
    // while the routine itself registers others.
    const RegisteredCommand command = *it;
    if (command.module > 0 && !CheckModuleAccess(command.module, true, true))
        return false;
    command.entry();
    return true;
}

TForm1* MainForm()
{
    return mainForm;
}

// ---- OutlookBar ----

namespace {
constexpr int PageButtonHeight = 24;
constexpr int SideButtonHeight = 44;

} // namespace

OutlookBar::OutlookBar(QWidget* parent) : QWidget(parent)
{
    setMinimumWidth(120);
    // A page with more buttons than fit scrolls, by these arrows or the wheel.
    for (int k = 0; k < 2; ++k) {
        auto* arrow = new QToolButton(this);
        arrow->setObjectName(k == 0 ? QStringLiteral("SideBarScrollUp") : QStringLiteral("SideBarScrollDown"));
        arrow->setArrowType(k == 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setAutoRaise(true);
        arrow->setToolTip(k == 0 ? QStringLiteral("Pulsanti precedenti") : QStringLiteral("Pulsanti successivi"));
        arrow->hide();
        // Arrow k = 0 scrolls up one button step; k = 1 scrolls down one step.
        connect(arrow, &QToolButton::clicked, this, [this, k] { ScrollButtons(k == 0 ? -1 : 1); });
        scrollArrows_[k] = arrow;
    }
}

void OutlookBar::ScrollButtons(int steps)
{
    if (active_ < 0)
        return;
    // One step is a button plus its 4-pixel gap. The limit is rounded up to whole steps so the
    // last button can come fully into view. Example: 9 buttons give 6 + 432 = 438 pixels; a
    // 300-pixel page leaves 138, rounded up to 144.
    const int step = SideButtonHeight + 4;
    const int content = 6 + int(pages_[active_].buttons.size()) * step;
    const int most = std::max(0, content - PageArea().height());
    scroll_ = std::clamp(scroll_ + steps * step, 0, (most + step - 1) / step * step);
    LayoutButtons();
    update();
}

void OutlookBar::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // Any wheel movement scrolls exactly one step, whatever its size. The event is accepted either
    // way, so it does not reach the parent.
    if (delta != 0)
        ScrollButtons(delta < 0 ? 1 : -1);
    event->accept();
}

int OutlookBar::AddPage(const QString& caption)
{
    pages_.append(Page{caption, {}});
    // The first page added becomes active; later pages leave the active page as it is.
    if (active_ < 0)
        active_ = 0;
    LayoutButtons();
    return int(pages_.size()) - 1;
}

QToolButton* OutlookBar::AddButton(int page, const QString& objectName, const QString& caption)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // `page` is not range-checked here, so it must be an index returned by AddPage.
    pages_[page].buttons.append(button);
    LayoutButtons();
    return button;
}

void OutlookBar::SetActivePageIndex(int index)
{
    // An out-of-range or already active index does nothing and emits nothing. A real change resets
    // the scroll to the top.
    if (index < 0 || index >= PageCount() || index == active_)
        return;
    active_ = index;
    scroll_ = 0;
    LayoutButtons();
    update();
    emit pageChanged(index);
}

QString OutlookBar::PageCaption(int page) const
{
    return page >= 0 && page < PageCount() ? pages_[page].caption : QString();
}

QToolButton* OutlookBar::Button(int page, int index) const
{
    if (page < 0 || page >= PageCount() || index < 0 || index >= pages_[page].buttons.size())
        return nullptr;
    return pages_[page].buttons[index];
}

int OutlookBar::ButtonCount(int page) const
{
    return page >= 0 && page < PageCount() ? int(pages_[page].buttons.size()) : 0;
}

QRect OutlookBar::PageButtonRect(int page) const
{
    // Page buttons up to and including the active one stack from the top; the rest stack from the
    // bottom. With five pages, active page 1 and a height of 600, pages 0 and 1 sit at 0 and 24,
    // and pages 2, 3 and 4 at 528, 552 and 576.
    if (page <= active_)
        return QRect(0, page * PageButtonHeight, width(), PageButtonHeight);
    const int fromBottom = PageCount() - page;
    return QRect(0, height() - fromBottom * PageButtonHeight, width(), PageButtonHeight);
}

QRect OutlookBar::PageArea() const
{
    // The space between the two stacks: 48 to 528 in the example above.
    const int top = (active_ + 1) * PageButtonHeight;
    const int bottom = height() - (PageCount() - active_ - 1) * PageButtonHeight;
    return QRect(0, top, width(), std::max(0, bottom - top));
}

void OutlookBar::LayoutButtons()
{
    const QRect area = PageArea();
    bool above = false;
    bool below = false;
    for (int p = 0; p < PageCount(); ++p)
        for (int i = 0; i < pages_[p].buttons.size(); ++i) {
            QToolButton* button = pages_[p].buttons[i];
            // Buttons of inactive pages are placed as if unscrolled, and hidden.
            const int offset = p == active_ ? scroll_ : 0;
            const QRect r(area.left() + 8, area.top() + 6 + i * (SideButtonHeight + 4) - offset, area.width() - 24,
                          SideButtonHeight);
            button->setGeometry(r);
            // Only a button wholly inside the page is shown. A cut-off button is hidden and makes
            // the arrow on its side appear.
            const bool inside = r.top() >= area.top() && r.bottom() <= area.bottom();
            button->setVisible(p == active_ && inside);
            if (p == active_) {
                above = above || r.top() < area.top();
                below = below || r.bottom() > area.bottom();
            }
        }
    const int size = 16;
    scrollArrows_[0]->setGeometry(area.right() - size + 1, area.top() + 2, size, size);
    scrollArrows_[1]->setGeometry(area.right() - size + 1, area.bottom() - size - 1, size, size);
    scrollArrows_[0]->setVisible(above);
    scrollArrows_[1]->setVisible(below);
    // Raised because the buttons, created after the arrows, would otherwise cover them.
    scrollArrows_[0]->raise();
    scrollArrows_[1]->raise();
}

void OutlookBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutButtons();
}

void OutlookBar::mousePressEvent(QMouseEvent* event)
{
    // When the press misses every page button, no page is pressed. The repaint shows the pressed
    // state either way.
    pressedPage_ = -1;
    for (int p = 0; p < PageCount(); ++p)
        if (PageButtonRect(p).contains(event->position().toPoint()))
            pressedPage_ = p;
    update();
}

void OutlookBar::mouseReleaseEvent(QMouseEvent* event)
{
    const int page = pressedPage_;
    pressedPage_ = -1;
    // A page becomes active only when the release falls on the same page button as the press.
    if (page >= 0 && PageButtonRect(page).contains(event->position().toPoint()))
        SetActivePageIndex(page);
    update();
}

void OutlookBar::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    bool defaultDrawing = true;
    // The stage drawer may paint a stage itself and clear defaultDrawing. Without a drawer, or
    // when the drawer leaves the flag set, the stage is filled with the window colour. The button
    // stages are the exception, since the buttons paint themselves.
    auto draw = [&](const QRect& rect, Stage stage, int page, bool pressed) {
        defaultDrawing = true;
        if (drawer_)
            drawer_(canvas, rect, stage, page, pressed, defaultDrawing);
        if (defaultDrawing && stage != Stage::Button && stage != Stage::ButtonFrame)
            canvas.fillRect(rect, palette().window());
    };
    draw(rect(), Stage::Background, -1, false);
    for (int p = 0; p < PageCount(); ++p)
        draw(PageButtonRect(p), Stage::PageButton, p, p == pressedPage_);
    if (active_ >= 0) {
        draw(PageArea(), Stage::Page, active_, false);
        // Frames go 2 pixels around each visible button of the active page, drawn as pressed while
        // the button is held down.
        for (QToolButton* button : pages_[active_].buttons)
            if (button->isVisible())
                draw(button->geometry().adjusted(-2, -2, 2, 2), Stage::ButtonFrame, active_, button->isDown());
    }
}

// ---- HeaderStrip ----

HeaderStrip::HeaderStrip(int sections, QWidget* parent) : QWidget(parent)
{
    // Section 0 is an 8-pixel lead-in; the others are 100 wide until SetSectionWidth changes them.
    for (int i = 0; i < sections; ++i) {
        texts_.append(QString());
        widths_.append(i == 0 ? 8 : 100);
    }
    setFixedHeight(20);
}

void HeaderStrip::SetSectionText(int i, const QString& text)
{
    if (i < 0 || i >= texts_.size())
        return;
    texts_[i] = text;
    update();
}

void HeaderStrip::SetSectionWidth(int i, int width)
{
    if (i < 0 || i >= widths_.size())
        return;
    widths_[i] = std::max(0, width);
    update();
}

void HeaderStrip::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    int x = 0;
    for (int i = 0; i < texts_.size(); ++i) {
        // Sections sit side by side at the running sum of the widths; whatever runs past the
        // strip's width is clipped.
        const QRect r(x, 0, widths_[i], height());
        canvas.setPen(palette().mid().color());
        canvas.drawRect(r.adjusted(0, 0, -1, -1));
        canvas.setPen(palette().windowText().color());
        canvas.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, texts_[i]);
        x += widths_[i];
    }
}

// ---- TForm1 ----

TForm1::TForm1(const QStringList& arguments, QWidget* parent) : QMainWindow(parent), arguments_(arguments)
{
    // Set first, so code run from the Build steps or from FormCreate can reach the window through
    // MainForm().
    mainForm = this;
    setObjectName(QStringLiteral("Form1"));
    resize(1024, 700);
    backup_ = new FixedTimeBackup(this);
    BuildMenus();
    // BuildTabs must come before BuildBody, which places Panel1 and Bevel1 in the central layout.
    // FormCreate runs last because it reads menu items, tab pages and the side bar.
    BuildTabs();
    BuildBody();
    BuildStatusBar();
    FormCreate();
}

TForm1::~TForm1()
{
    if (mainForm == this)
        mainForm = nullptr;
}

QTimer* TForm1::Timer1() const
{
    return backup_->Timer1();
}

bool TForm1::BackupDue() const
{
    return backup_->BackupDue();
}

QAction* TForm1::MenuItem(const QString& name) const
{
    // A recursive search by object name. AddItem makes the window the parent of every action, so
    // items of nested menus are found too. Returns null when no item has the name.
    return findChild<QAction*>(name);
}

QAction* TForm1::AddItem(QMenu* menu, const QString& name, const QString& caption)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    menu->addAction(action);
    return action;
}

void TForm1::BuildMenus()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(bar);
    for (int i = 0; i < 7; ++i) {
        topMenus_[i] = bar->addMenu(QString::fromUtf8(TopMenuCaptions[i]));
        topMenus_[i]->setObjectName(QString::fromLatin1(TopMenuNames[i]));
        // Opening a module's menu brings its tab page (and side-bar page) forward.
        connect(topMenus_[i], &QMenu::aboutToShow, this, [this, i] {
            // Help, the seventh menu, has no tab page.
            if (i < 6 && PageControl1)
                PageControl1->setCurrentIndex(i);
        });
    }
    auto addCommands = [this](QMenu* menu, const auto& specs) {
        for (const CommandSpec& spec : specs) {
            QAction* item = AddItem(menu, QString::fromLatin1(spec.item), QString::fromUtf8(spec.caption));
            // An empty shortcut string means no shortcut.
            if (*spec.shortcut)
                item->setShortcut(QKeySequence(QString::fromLatin1(spec.shortcut)));
            const QString name = item->objectName();
            // The lambda holds the name rather than a routine, so a command registered after the
            // menus were built is still found when the item is triggered.
            connect(item, &QAction::triggered, this, [this, name] { RunCommand(name); });
        }
    };
    auto addRecent = [this](QMenu* menu, int list, const QString& clearName) {
        recentMenus_[list] = menu->addMenu(QStringLiteral("Recenti"));
        recentMenus_[list]->setObjectName(QStringLiteral("Recenti") + QString::number(list + 1));
        for (int i = 0; i < 10; ++i) {
            QAction* item = AddItem(recentMenus_[list],
                                    QString::fromLatin1(RecentPrefixes[list]) + QString::number(i + 1), QString());
            // The data marks recent items. RefreshCommandAvailability skips any action with valid
            // data, and RecentMenuItemClick reads the data as list 1..3.
            item->setData(list + 1); // the Tag
            connect(item, &QAction::triggered, this, [this, item] { RecentMenuItemClick(item); });
        }
        QAction* clear = AddItem(menu, clearName, QStringLiteral("Cancella cronologia"));
        connect(clear, &QAction::triggered, this, [this, list] {
            static const char* const questions[] = {"Confermi cancellazione cronologia Elenchi Prezzi",
                                                    "Confermi cancellazione cronologia Computi Metrici",
                                                    "Confermi cancellazione cronologia Contabilità"};
            // After confirmation, ClearRecentLists empties only this list and puts the file open
            // now back as its first entry.
            if (AskYesNo(QString::fromUtf8(questions[list])))
                ClearRecentLists(list == 0, list == 1, list == 2);
        });
    };
    addCommands(topMenus_[0], PriceListCommands);
    addRecent(topMenus_[0], 0, QStringLiteral("Cancellacronologia1"));
    addCommands(topMenus_[1], BillCommands);
    addRecent(topMenus_[1], 1, QStringLiteral("Cancellacronologia2"));
    addCommands(topMenus_[1], BillCommands2);
    addCommands(topMenus_[2], BookCommands);
    addRecent(topMenus_[2], 2, QStringLiteral("Cancellacronologia3"));
    addCommands(topMenus_[2], BookCommands2);
    addCommands(topMenus_[3], AttachmentCommands);
    addCommands(topMenus_[4], SiteCommands);
    addCommands(topMenus_[5], UtilityCommands);
    QAction* horizontal =
        AddItem(topMenus_[5], QStringLiteral("Mostramenuorizzontale1"), QStringLiteral("Mostra menu orizzontale"));
    QAction* vertical =
        AddItem(topMenus_[5], QStringLiteral("Mostramenuverticale1"), QStringLiteral("Mostra menu verticale"));
    for (QAction* item : {horizontal, vertical}) {
        item->setCheckable(true);
        // Either check mark re-reads both marks into HorizontalMenu and VerticalMenu and lays the
        // window out again.
        connect(item, &QAction::triggered, this, [this] { ApplyMenuLayout(true); });
    }
    // Hidden by FormCreate; after the login it is shown only when access control is active.
    QAction* pause = AddItem(topMenus_[5], QStringLiteral("MettiinPausa1"), QStringLiteral("Metti in Pausa"));
    connect(pause, &QAction::triggered, this, [this] { RunCommand(QStringLiteral("MettiinPausa1")); });
    QMenu* folders = topMenus_[5]->addMenu(QStringLiteral("Apri Cartella ..."));
    folders->setObjectName(QStringLiteral("ApriCartella1"));
    for (const auto& [name, caption] : {std::pair{"Livellosuperiore1", "Livello superiore"},
                                        std::pair{"Programma1", "Programma"}, std::pair{"Archivi1", "Archivi"}}) {
        QAction* item = AddItem(folders, QString::fromLatin1(name), QString::fromLatin1(caption));
        const QString itemName = item->objectName();
        connect(item, &QAction::triggered, this, [this, itemName] { RunCommand(itemName); });
    }
    addCommands(topMenus_[6], HelpCommands);
}

void TForm1::BuildTabs()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    panelLayout->addWidget(PageControl1);

    auto commandButton = [this](QWidget* toolbar, QBoxLayout* layout, const CommandSpec& spec) {
        auto* button = new QToolButton(toolbar);
        button->setObjectName(QString::fromLatin1(spec.toolButton));
        button->setText(QString::fromUtf8(spec.toolCaption));
        button->setAutoRaise(true);
        const QString name = QString::fromLatin1(spec.item);
        button->setProperty("command", name);
        connect(button, &QToolButton::clicked, this, [this, name] { RunCommand(name); });
        layout->addWidget(button);
        return button;
    };
    const QList<const CommandSpec*> specs = AllCommandSpecs();
    // Tabs 0..2 get the price-list, bill and book recent combos; the other tabs get none.
    const int recentListOfTab[] = {0, 1, 2, -1, -1, -1};
    // Which toolbar a command's button sits on follows its menu.
    auto tabOfSpec = [](const CommandSpec* spec) {
        auto within = [spec](const auto& list) {
            for (const auto& c : list)
                if (&c == spec)
                    return true;
            return false;
        };
        if (within(PriceListCommands))
            return 0;
        if (within(BillCommands) || within(BillCommands2))
            return 1;
        if (within(BookCommands) || within(BookCommands2))
            return 2;
        if (within(AttachmentCommands))
            return 3;
        if (within(SiteCommands))
            return 4;
        if (within(UtilityCommands))
            return 5;
        // Help commands get no toolbar.
        return -1;
    };
    // The "Allegati" toolbar is divided in groups by separators, which its header follows.
    const QMap<QString, int> attachmentSeparatorBefore = {{QStringLiteral("ToolButton50"), 0},
                                                          {QStringLiteral("ToolButton55"), 1},
                                                          {QStringLiteral("ToolButton54"), 2},
                                                          {QStringLiteral("ToolButton44"), 3},
                                                          {QStringLiteral("ToolButton37"), 4}};
    for (int t = 0; t < 6; ++t) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(TabPages[t].name));
        page->setProperty("Tag", TabPages[t].tag);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->setSpacing(0);
        auto* toolbar = new QWidget(page);
        toolbar->setObjectName(QStringLiteral("ToolBar") + QString::number(TabPages[t].tag));
        ToolBar[t] = toolbar;
        // A narrow window cuts the toolbar instead of growing to hold it.
        toolbar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto* layout = new QHBoxLayout(toolbar);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(2);
        auto separator = [toolbar, layout](int k) {
            auto* s = new QFrame(toolbar);
            // Separators are named ToolButton_s0..5; LayoutHeaderSections finds them by name to
            // size the header sections of each group.
            s->setObjectName(QStringLiteral("ToolButton_s") + QString::number(k));
            s->setFrameShape(QFrame::VLine);
            s->setFixedWidth(8);
            layout->addWidget(s);
        };
        for (const CommandSpec* spec : specs) {
            // Specs without a toolbar button name are skipped.
            if (tabOfSpec(spec) != t || !*spec->toolButton)
                continue;
            if (t == 3 && attachmentSeparatorBefore.contains(QString::fromLatin1(spec->toolButton)))
                separator(attachmentSeparatorBefore.value(QString::fromLatin1(spec->toolButton)));
            commandButton(toolbar, layout, *spec);
        }
        if (t == 3)
            separator(5);
        if (recentListOfTab[t] >= 0) {
            const int list = recentListOfTab[t];
            auto* combo = new QComboBox(toolbar);
            combo->setObjectName(QStringLiteral("ComboBox") + QString::number(list + 1));
            // The combo's Tag is 1..3, like the recent items' data. Its ten empty entries are
            // filled by RecentListsFill.
            combo->setProperty("Tag", list + 1);
            if (list == 0)
                combo->setToolTip(QStringLiteral("Ultimo elenco prezzi utilizzato"));
            for (int i = 0; i < 10; ++i)
                combo->addItem(QString());
            // Connected after the items are added, so the index change caused by the first addItem
            // does not reach ComboChange.
            connect(combo, &QComboBox::currentIndexChanged, this,
                    [this, list](int index) { ComboChange(list, index); });
            layout->addWidget(combo);
            ComboBox[list] = combo;
        }
        if (t == 4) {
            Label5 = new QLabel(toolbar);
            Label5->setObjectName(QStringLiteral("Label5"));
            Label5->hide();
            layout->addWidget(Label5);
        }
        layout->addStretch(1);
        pageLayout->addWidget(toolbar);
        // Allegati gets six sections, the lead-in plus one per toolbar group. Other tabs get two,
        // the second holding the caption that MainCaptions or SiteCaptions sets.
        HeaderControl[t] = new HeaderStrip(t == 3 ? 6 : 2, page);
        HeaderControl[t]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        HeaderControl[t]->setObjectName(QStringLiteral("HeaderControl") + QString::number(t));
        if (t == 3) {
            const char* const sections[] = {"",          "Copertine",          "Capitolati",
                                            "Documenti", "Libretto dei Ferri", "Cronoprogramma"};
            for (int k = 0; k < 6; ++k)
                HeaderControl[t]->SetSectionText(k, QString::fromLatin1(sections[k]));
        }
        pageLayout->addWidget(HeaderControl[t]);
        PageControl1->addTab(page, QString::fromUtf8(TabPages[t].caption));
    }
    // Connected once every page exists, so adding pages does not call TabShow before the rest of
    // the window is built.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::TabShow);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
}

void TForm1::BuildBody()
{
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    centralLayout->addWidget(Panel1);
    centralLayout->addWidget(Bevel1);

    Panel2 = new QWidget(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* bodyLayout = new QHBoxLayout(Panel2);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, Panel2);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    bodyLayout->addWidget(Splitter1);

    PanelMenuVert = new QWidget(Splitter1);
    PanelMenuVert->setObjectName(QStringLiteral("PanelMenuVert"));
    auto* sideLayout = new QVBoxLayout(PanelMenuVert);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    JvOutlookBar1 = new OutlookBar(PanelMenuVert);
    JvOutlookBar1->setObjectName(QStringLiteral("JvOutlookBar1"));
    sideLayout->addWidget(JvOutlookBar1);
    for (const char* caption : SideBarCaptions)
        JvOutlookBar1->AddPage(QString::fromUtf8(caption));
    for (const CommandSpec* spec : AllCommandSpecs()) {
        if (spec->sideBarPage < 0)
            continue;
        QToolButton* button = JvOutlookBar1->AddButton(spec->sideBarPage,
                                                       QStringLiteral("SideBar") + QString::number(spec->sideBarPage) +
                                                           QLatin1Char('_') + QString::fromLatin1(spec->item),
                                                       QString::fromUtf8(spec->sideBarCaption));
        const QString name = QString::fromLatin1(spec->item);
        button->setProperty("command", name);
        connect(button, &QToolButton::clicked, this, [this, name] { RunCommand(name); });
    }
    Splitter1->addWidget(PanelMenuVert);

    Panel4 = new QWidget(Splitter1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    // Panel4 has no layout. Its resizes reach eventFilter, which lays out the welcome panel by
    // hand.
    Panel4->installEventFilter(this);
    JvGradient1 = new GradientPanel(Panel4);
    JvGradient1->setObjectName(QStringLiteral("JvGradient1"));
    Image1 = new QLabel(Panel4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setScaledContents(false);
    Label_vemo = new QLabel(SpaceOutLetters(QStringLiteral("vemo"), QStringLiteral(" ")), Panel4);
    Label_vemo->setObjectName(QStringLiteral("Label_vemo"));
    Label_vemo->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Times New Roman"));
    font.setBold(true);
    font.setItalic(true);
    font.setPointSize(96);
    Label_vemo->setFont(font);
    // The box of the smallest WelcomeLabelMetrics row; LayoutWelcomePanel later resizes the label
    // to its text.
    Label_vemo->resize(286, 145);
    BitBtn1 = new QPushButton(QStringLiteral("F   i   n   e"), Panel4);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Uscita dal programma vemo"));
    BitBtn1->resize(120, 30);
    // Closing goes through closeEvent, which runs the exit backup and saves the position.
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    Splitter1->addWidget(Panel4);
    Splitter1->setStretchFactor(1, 1);
    // Initial widths only; the stretch factor gives any extra width to Panel4.
    Splitter1->setSizes({200, 800});
    centralLayout->addWidget(Panel2, 1);
    setCentralWidget(central);
    connect(JvOutlookBar1, &OutlookBar::pageChanged, this, [this] { JvOutlookBar1->update(); });
}

void TForm1::BuildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panel 0 shows the bill, panel 1 the version, panel 2 the book. LayoutWelcomePanel recomputes
    // panel 0's width, and panel 2 takes the rest of the bar.
    const int widths[] = {180, 102, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(StatusBar1);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusBar1Panel") + QString::number(i));
        StatusPanel[i]->setFrameShape(QFrame::Panel);
        StatusPanel[i]->setFrameShadow(QFrame::Sunken);
        if (i < 2)
            StatusPanel[i]->setFixedWidth(widths[i]);
        else
            StatusPanel[i]->setMinimumWidth(widths[i]);
        StatusBar1->addWidget(StatusPanel[i], i == 2 ? 1 : 0);
    }
    setStatusBar(StatusBar1);
}

void TForm1::RefreshCommandAvailability()
{
    // Walks every named action, leaving submenus, recent items and the window's own items alone.
    for (QAction* item : findChildren<QAction*>()) {
        const QString name = item->objectName();
        if (name.isEmpty() || item->menu())
            continue;
        if (item->data().isValid() || IsOwnItem(name))
            continue; // recent items and the window's own items are always there
        // An item is enabled when the window handles it itself or a routine is registered under
        // its name.
        bool enabled = IsOwnCommand(name) || IsMainCommandAvailable(name);
        // The manual's item stays off without the manual, also when its command arrives later.
        if (name == QLatin1String("Manuale1"))
            enabled = enabled && IsHtmlManualPresent();
        item->setEnabled(enabled);
    }
    for (QToolButton* button : findChildren<QToolButton*>()) {
        // Only buttons built for a command carry this property. The side bar's scroll arrows have
        // none and are skipped.
        const QString name = button->property("command").toString();
        if (name.isEmpty())
            continue;
        const bool enabled = IsOwnCommand(name) || IsMainCommandAvailable(name);
        button->setEnabled(enabled);
        // A disabled button says why, where the user looks: on the button itself.
        button->setToolTip(enabled ? QString() : QString::fromLatin1(UnavailableCommandHint));
    }
}

void TForm1::FormCreate()
{
    // Also copied into the global SessionStartTime.
    sessionStartTime_ = QDateTime::currentDateTime();
    ::SessionStartTime = sessionStartTime_;
    InitializeProgram();
    if (BackupAtStart)
        RunPeriodicBackup();
    backup_->ArmAtStart(QTime::currentTime());
    // Loaded before ApplyMainColours reads the table.
    ColourSchemeLoad(ColourSchemeIndex);
    ApplyMainColours();
    MonthCaptions();
    int page = 0;
    // Selects the page whose Tag equals the saved MainTabTag. A tag of 1, or one that matches no
    // page, leaves the first page.
    for (int t = 0; t < 6; ++t)
        if (TabPages[t].tag == MainTabTag && MainTabTag != 1)
            page = t;
    PageControl1->setCurrentIndex(page);
    // Called directly as well, since setCurrentIndex emits no change when the index is already
    // current.
    TabShow(page);
    // A saved side-bar page that is out of range falls back to page 1, Computo.
    if (SideBarPage < 0 || SideBarPage >= JvOutlookBar1->PageCount())
        SideBarPage = 1;
    JvOutlookBar1->SetActivePageIndex(SideBarPage);
    RecentListsFill(true, true, true);
    SizeRecentCombos();
    Panel4->setAttribute(Qt::WA_NoSystemBackground, false);
    // From here on the side bar is painted with the colour table through DrawSideBar.
    JvOutlookBar1->SetStageDrawer(
        [this](QPainter& canvas, const QRect& rect, OutlookBar::Stage stage, int page, bool pressed,
               bool& defaultDrawing) { DrawSideBar(canvas, rect, stage, page, pressed, defaultDrawing); });
    MenuItem(QStringLiteral("Mostramenuorizzontale1"))->setChecked(HorizontalMenu);
    MenuItem(QStringLiteral("Mostramenuverticale1"))->setChecked(VerticalMenu);
    // The PDF manual item shows only when its file exists, with the name matched regardless of
    // case.
    MenuItem(QStringLiteral("ManualeinPDF1"))->setVisible(QFileInfo::exists(ResolveCaseInsensitive(ManualPdfPath())));
    MenuItem(QStringLiteral("MettiinPausa1"))->setVisible(false);
    // Runs once everything is built; RegisterMainCommand repeats it for commands that arrive
    // later.
    RefreshCommandAvailability();
    MainCaptions();
}

void TForm1::StoreMainWindowGeometry()
{
    const FormGeometry frame = WindowFrameGeometry(this);
    // Kept current in MainWindowGeometry on every resize, move and paint of the window.
    MainWindowGeometry = frame;
}

void TForm1::LoadMainWindowPosition()
{
    int width = 0;
    int height = 0;
    int top = 0;
    int left = 0;
    LoadFormPosition(QStringLiteral("Form1"), width, height, top, left);
    // Only a stored size with positive width and height is applied; otherwise the window keeps its
    // 1024 x 700.
    if (width > 0 && height > 0)
        SetWindowFrameGeometry(this, FormGeometry{width, height, top, left});
    StoreMainWindowGeometry();
}

void TForm1::SaveMainWindowPosition()
{
    const FormGeometry frame = WindowFrameGeometry(this);
    WriteFormPositionFile(QStringLiteral("Form1"), frame.Width, frame.Height, frame.Top, frame.Left);
}

void TForm1::ArmBackupTimer(bool due)
{
    backup_->ArmBackupTimer(due);
}

void TForm1::ScheduledBackupTick()
{
    backup_->ScheduledBackupTick(QTime::currentTime());
}

void TForm1::MainCaptions()
{
    const QString priceList = DisplayPath(PriceListBaseName[1]);
    setWindowTitle(QStringLiteral("Vemo 8 - ") + priceList);
    HeaderControl[0]->SetSectionText(1, QStringLiteral("Elenco Prezzi: ") + priceList);
    const QString bill = DisplayPath(CurrentBillPath);
    StatusPanel[0]->setText(QStringLiteral(" Computo: ") + bill);
    HeaderControl[1]->SetSectionText(1, QStringLiteral("Computo Metrico: ") + bill);
    const QString book = DisplayPath(CurrentBookPath);
    StatusPanel[2]->setText(QStringLiteral(" Libretto: ") + book);
    HeaderControl[2]->SetSectionText(1, QStringLiteral("Libretto delle Misure: ") + book);
}

void TForm1::MonthCaptions()
{
    const QDate today = QDate::currentDate();
    // A sheet month or year of 0 or less defaults to today's.
    if (SheetMonth <= 0)
        SheetMonth = today.month();
    if (SheetYear <= 0)
        SheetYear = today.year();
    // The captions always name today's month and the month before, not SheetMonth. Toolbar buttons
    // show at most 7 letters; side-bar buttons show the whole name.
    const QString m = MonthName(today.month());
    MenuItem(QStringLiteral("Meseatt1"))->setText(QStringLiteral("&Scheda di ") + m);
    auto* current = findChild<QToolButton*>(QStringLiteral("ToolButton17"));
    current->setToolTip(QStringLiteral("Visualizza i costi cantieri del mese di ") + m);
    current->setText(m.left(7));
    // Side-bar page 4 holds the site commands in table order: 0 Apri Scheda, 1 Mese prec, 2 Mese
    // att.
    if (QToolButton* button = JvOutlookBar1->Button(4, 2))
        button->setText(m);
    const QString p = MonthName(PreviousMonth(today.month()));
    MenuItem(QStringLiteral("Meseprec1"))->setText(QStringLiteral("Sc&heda di ") + p);
    auto* previous = findChild<QToolButton*>(QStringLiteral("ToolButton16"));
    previous->setToolTip(QStringLiteral("Visualizza i costi cantieri del mese di ") + p);
    previous->setText(p.left(7));
    if (QToolButton* button = JvOutlookBar1->Button(4, 1))
        button->setText(p);
}

void TForm1::SiteCaptions()
{
    const QString site = DisplayPath(CurrentSite);
    Label5->setText(QStringLiteral("  ") + site);
    if (QToolButton* button = JvOutlookBar1->Button(4, 0))
        button->setText(SiteButtonCaption(QStringLiteral("Apri Scheda"), QStringLiteral("Cantiere"), site));
    HeaderControl[4]->SetSectionText(1, QStringLiteral("Cantiere:") + site);
}

void TForm1::AfterCommandRefresh()
{
    MainCaptions();
    bool bills = false;
    bool books = false;
    bool prices = false;
    // AddRecentFile sets each flag, and only the lists it flags are refilled.
    AddRecentFile(RecentBills, CurrentBillPath, bills);
    AddRecentFile(RecentMeasurementBooks, CurrentBookPath, books);
    AddRecentFile(RecentPriceLists, PriceListBaseName[1], prices);
    if (prices || bills || books)
        RecentListsFill(prices, bills, books);
}

void TForm1::RecentListsFill(bool prices, bool bills, bool books)
{
    // Cleared while entries change, so ComboChange ignores the index changes this causes and opens
    // no file.
    recentCombosReady_ = false;
    const RecentFileList* lists[] = {&RecentPriceLists, &RecentBills, &RecentMeasurementBooks};
    const bool chosen[] = {prices, bills, books};
    for (int list = 0; list < 3; ++list) {
        if (!chosen[list])
            continue;
        QComboBox* combo = ComboBox[list];
        const QList<QAction*> items = recentMenus_[list]->actions();
        for (int i = 0; i < 10; ++i) {
            // Entry i of the list goes both to combo entry i and to the i-th action of the recent
            // submenu, which is the i-th of the ten numbered items built first.
            const QString text = ShortDisplayPath((*lists[list])[i]);
            combo->setItemText(i, text);
            items[i]->setText(text);
        }
        combo->setCurrentIndex(0);
    }
    recentCombosReady_ = true;
}

// The width counted for a recent combo when measuring a toolbar, plus the same 24 pixels that
// RecentComboWidth leaves.
static constexpr int RecentComboMinimumWidth = 150;

// A caption of several words on two lines, broken at the blank nearest its middle.
static QString TwoLineCaption(const QString& caption)
{
    // Example: "Somme a Disposizione" has 20 characters and blanks at 5 and 7. Blank 7 is nearer
    // the middle (10), so the caption becomes "Somme a" over "Disposizione". A tie keeps the
    // earlier blank.
    qsizetype best = -1;
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption.at(i) == QLatin1Char(' ') &&
            (best < 0 || std::abs(i - caption.size() / 2) < std::abs(best - caption.size() / 2)))
            best = i;
    QString text = caption;
    // The caption stays unchanged when it has no blank, or when the nearest blank is its first
    // character.
    if (best > 0)
        text[best] = QLatin1Char('\n');
    return text;
}

// The width a toolbar needs for its buttons whole and a readable recent list.
static int NeededToolbarWidth(QWidget* toolbar)
{
    auto* layout = qobject_cast<QBoxLayout*>(toolbar->layout());
    if (!layout)
        return 0;
    const QMargins margins = layout->contentsMargins();
    int width = margins.left() + margins.right();
    int items = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        // Hidden widgets, such as Label5 or a hidden combo, take no room, and neither does the
        // stretch, which has no widget.
        if (!widget || widget->isHidden())
            continue;
        ++items;
        width += qobject_cast<QComboBox*>(widget) ? RecentComboMinimumWidth + 24 : widget->sizeHint().width();
    }
    return width + std::max(0, items - 1) * layout->spacing();
}

static void SetToolbarCaptions(QWidget* toolbar, bool twoLines)
{
    for (QToolButton* button : toolbar->findChildren<QToolButton*>()) {
        // Line breaks are turned back into blanks first, so switching between one and two lines
        // never changes the words.
        const QString caption = QString(button->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
        button->setText(twoLines ? TwoLineCaption(caption) : caption);
    }
}

void TForm1::UpdateMinimumSize()
{
    // The toolbars do not grow the window (a layout would make it as wide as the widest at every tab change): the
    // window may not become narrower than the widest of them with its captions on two lines.
    int widest = 0;
    for (QWidget* toolbar : ToolBar) {
        // Measured with every caption on two lines, the narrowest form; FitToolbarCaptions then
        // restores one line wherever it fits.
        SetToolbarCaptions(toolbar, true);
        widest = std::max(widest, NeededToolbarWidth(toolbar));
    }
    // The tab widget's own frame around a page, counted as at least 8 pixels.
    const int frame = PageControl1->width() - PageControl1->currentWidget()->width();
    // Example: a widest toolbar of 700 with a 6-pixel frame gives 708; the minimum is never below
    // 640.
    setMinimumWidth(std::max(640, widest + std::max(frame, 8)));
    FitToolbarCaptions();
}

void TForm1::FitToolbarCaptions()
{
    QWidget* current = PageControl1->currentWidget();
    const int available = current ? current->width() : width();
    for (QWidget* toolbar : ToolBar) {
        SetToolbarCaptions(toolbar, false);
        // A toolbar goes back to two-line captions only when one line is wider than the shown
        // page.
        if (NeededToolbarWidth(toolbar) > available)
            SetToolbarCaptions(toolbar, true);
    }
}

void TForm1::SizeHiddenTabPages()
{
    // Only the shown page of a tab widget is laid out; the others keep the size they had when they were last shown
    // (or none), and whatever is measured on them would be cut.
    QWidget* current = PageControl1->currentWidget();
    if (!current)
        return;
    // A hidden widget's layout waits for the widget to be shown: the layouts are applied here, page and bars.
    const auto layOut = [](QWidget* widget) {
        if (QLayout* layout = widget->layout()) {
            layout->invalidate();
            layout->setGeometry(widget->rect());
        }
    };
    for (int t = 0; t < PageControl1->count(); ++t) {
        QWidget* page = PageControl1->widget(t);
        // Hidden pages take the shown page's geometry, so the toolbar widths and combo positions
        // measured next hold for every tab.
        if (page != current)
            page->setGeometry(current->geometry());
        layOut(page);
        // The direct children are the toolbar and the header strip.
        for (QWidget* bar : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            layOut(bar);
    }
}

void TForm1::SizeRecentCombos()
{
    // Laid out twice because FitToolbarCaptions changes button widths, and the combos' positions
    // must be read after the layout that follows.
    SizeHiddenTabPages();
    FitToolbarCaptions();
    SizeHiddenTabPages();
    for (int list = 0; list < 3; ++list) {
        QComboBox* combo = ComboBox[list];
        QWidget* toolbar = ToolBar[list];
        // Activated so the combo's x is current before its width is derived from it.
        if (auto* layout = toolbar->layout())
            layout->activate();
        const int width = RecentComboWidth(toolbar->width(), combo->x());
        combo->setVisible(width > 0);
        if (width > 0)
            combo->setFixedWidth(width);
    }
}

void TForm1::ClearRecentLists(bool prices, bool bills, bool books)
{
    bool changed = false;
    if (prices) {
        // After clearing, the file open now is put back as the list's first entry.
        RecentPriceLists.fill(QString());
        AddRecentFile(RecentPriceLists, PriceListBaseName[1], changed);
    }
    if (bills) {
        RecentBills.fill(QString());
        AddRecentFile(RecentBills, CurrentBillPath, changed);
    }
    if (books) {
        RecentMeasurementBooks.fill(QString());
        AddRecentFile(RecentMeasurementBooks, CurrentBookPath, changed);
    }
    RecentListsFill(prices, bills, books);
}

// `list` is 1..3, as in the recent Tag: price lists, bills, books. Only a price list is opened
// here. For a bill or book, only the current path is set, and opening is left to the caller.
void TForm1::SelectRecentFile(int position, int list)
{
    recentCombosReady_ = false;
    bool bills = false;
    bool books = false;
    if (list == 1) {
        ResolveRecentFile(PriceListBaseName[1], RecentPriceLists, position);
        OpenPriceList(PriceListBaseName[1], 1);
        MainCaptions();
    } else if (list == 2) {
        ResolveRecentFile(CurrentBillPath, RecentBills, position);
        // With OpenSameJobInBoth set, a chosen bill also becomes the current book and joins the
        // book list, and the reverse. Only a list that changed is refilled.
        if (OpenSameJobInBoth) {
            CurrentBookPath = CurrentBillPath;
            AddRecentFile(RecentMeasurementBooks, CurrentBookPath, books);
        }
    } else if (list == 3) {
        ResolveRecentFile(CurrentBookPath, RecentMeasurementBooks, position);
        if (OpenSameJobInBoth) {
            CurrentBillPath = CurrentBookPath;
            AddRecentFile(RecentBills, CurrentBillPath, bills);
        }
    }
    if (OpenSameJobInBoth && (bills || books))
        RecentListsFill(false, bills, books);
    MainCaptions();
    recentCombosReady_ = true;
}

void TForm1::ComboChange(int list, int index)
{
    // Ignored while the lists are being filled, or when the combo has no current entry (index -1).
    if (!recentCombosReady_ || index < 0)
        return;
    SelectRecentFile(index, list + 1);
}

void TForm1::RecentMenuItemClick(QAction* item)
{
    const int tag = item->data().toInt();
    const int position = recentMenus_[tag - 1]->actions().indexOf(item);
    SelectRecentFile(position, tag);
    bool prices = false;
    bool bills = false;
    bool books = false;
    if (tag == 1) {
        // For each list the module's access is checked before the file is added and, for bills and
        // books, its view is opened. The combo is then set back to its first entry without
        // reaching ComboChange.
        if (CheckModuleAccess(ModulePriceList, true, true)) {
            AddRecentFile(RecentPriceLists, PriceListBaseName[1], prices);
            recentCombosReady_ = false;
            ComboBox[0]->setCurrentIndex(0);
            recentCombosReady_ = true;
        }
    } else if (tag == 2) {
        if (CheckModuleAccess(ModuleBillOfQuantities, true, true)) {
            AddRecentFile(RecentBills, CurrentBillPath, bills);
            recentCombosReady_ = false;
            ComboBox[1]->setCurrentIndex(0);
            recentCombosReady_ = true;
            RunMainCommand(QStringLiteral("Visualizza2"));
        }
    } else if (tag == 3) {
        if (CheckModuleAccess(ModuleWorksAccounting, true, true)) {
            AddRecentFile(RecentMeasurementBooks, CurrentBookPath, books);
            recentCombosReady_ = false;
            ComboBox[2]->setCurrentIndex(0);
            recentCombosReady_ = true;
            RunMainCommand(QStringLiteral("Visualizza3"));
        }
    }
    if (prices || bills || books)
        RecentListsFill(prices, bills, books);
}

void TForm1::TabShow(int index)
{
    SizeRecentCombos();
    LayoutHeaderSections();
    if (index == 4)
        SiteCaptions();
    // Tabs 0..4 bring up the matching side-bar page. Utilità, tab 5, has no side-bar page and
    // leaves the side bar as it is.
    if (index >= 0 && index < 5)
        JvOutlookBar1->SetActivePageIndex(index);
}

void TForm1::ApplyMainColours()
{
    const InterfaceColourTable& c = InterfaceColours;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Colour(c.WindowColour));
    setPalette(palette);
    // Dark at the top and light at the bottom of the welcome panel.
    JvGradient1->SetColours(Colour(c.GradientDarkColour), Colour(c.GradientLightColour));
    Splitter1->setStyleSheet(QStringLiteral("QSplitter::handle { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                            "stop:0 %1, stop:1 %2); }")
                                 .arg(Colour(c.MenuButtonLightColour).name(), Colour(c.MenuButtonDarkColour).name()));
    QPalette labelPalette = Label_vemo->palette();
    labelPalette.setColor(QPalette::WindowText, Colour(AdjustColourBrightness(c.ProductCaptionColour, 6)));
    Label_vemo->setPalette(labelPalette);
    const QColor exitText = Colour(c.ExitCaptionColour);
    // The exit button's background is the dark gradient colour, changed by ReadableBackground
    // until the exit text reaches a 4.5 contrast on it.
    const QColor exitBack = ReadableBackground(exitText, Colour(c.GradientDarkColour));
    BitBtn1->setStyleSheet(QStringLiteral("QPushButton#BitBtn1 { color: %1; background-color: %2; font-weight: bold; "
                                          "border: 1px solid %3; border-radius: 4px; padding: 4px 10px; }"
                                          "QPushButton#BitBtn1:hover { border: 2px solid %1; }")
                               .arg(exitText.name(), exitBack.name(), exitText.darker(160).name()));
    // Read by DrawSideBar for the gradient of the side bar's background.
    JvOutlookBar1->HeaderColourFrom = Colour(c.ReservedCaptionColour);
    JvOutlookBar1->HeaderColourTo = Colour(c.ExitCaptionColour);
    JvOutlookBar1->update();
}

void TForm1::ApplyMenuLayout(bool takeCheckMarks)
{
    if (takeCheckMarks) {
        HorizontalMenu = MenuItem(QStringLiteral("Mostramenuorizzontale1"))->isChecked();
        VerticalMenu = MenuItem(QStringLiteral("Mostramenuverticale1"))->isChecked();
    }
    Panel1->setVisible(HorizontalMenu);
    // The side bar needs the room of at least a page title and a few buttons.
    const bool side = VerticalMenu && Panel2->height() > 201;
    PanelMenuVert->setVisible(side);
    if (side) {
        JvOutlookBar1->Theme = QStringLiteral("XPBlue");
        JvOutlookBar1->update();
    }
    // isVisibleTo rather than isVisible, so the bevel follows Panel1 even before the window is
    // first shown.
    Bevel1->setVisible(Panel1->isVisibleTo(this));
    // Showing or hiding the menus changes Panel4's room, so the drawing and the welcome layout
    // follow.
    RefreshBackgroundImage(false);
    LayoutWelcomePanel();
}

void TForm1::OpenSystemParametersFromMain(bool onMenuTab)
{
    // The menu flags are noted before the dialog, which can change them. The check marks and the
    // layout are updated only when the flags did change.
    const bool horizontal = HorizontalMenu;
    const bool vertical = VerticalMenu;
    ShowSystemParameters(onMenuTab);
    CheckUpdateNotes();
    if (horizontal != HorizontalMenu || vertical != VerticalMenu) {
        MenuItem(QStringLiteral("Mostramenuorizzontale1"))->setChecked(HorizontalMenu);
        MenuItem(QStringLiteral("Mostramenuverticale1"))->setChecked(VerticalMenu);
        ApplyMenuLayout(false);
    }
    ShowBackgroundImage();
    AfterCommandRefresh();
}

void TForm1::CheckUpdateNotes()
{
    QString d;
    ProgramFileDateText(d);
    StatusPanel[1]->setText(QStringLiteral("v. 8 ") + d);
    // The notes are shown only on the first run with a new program file date, and only when the
    // notes file carries that same date. The date is stored either way, so the notes appear once.
    if (LastVersionDate != d) {
        const QString path = ResolveCaseInsensitive(ProgramFilePath(QStringLiteral("vemoAggior.rtf")));
        const QString n = FileDateText(path);
        if (!n.isEmpty() && n == d)
            ShowRtfDocument(QStringLiteral("Ultimi aggiornamenti"), path, QString(), true);
    }
    LastVersionDate = d;
}

void TForm1::RefreshBackgroundImage(bool force)
{
    const QSize size = Image1->size();
    // Redrawn only when forced, or when Image1's size changed since the last call. A zero size is
    // remembered but nothing is drawn for it.
    if (!force && size.width() == backgroundImageWidth_ && size.height() == backgroundImageHeight_)
        return;
    backgroundImageWidth_ = size.width();
    backgroundImageHeight_ = size.height();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    backgroundImage_ = PaintChordDrawing(size.width(), size.height(), InterfaceColours.StartDrawingColour);
    Image1->setPixmap(QPixmap::fromImage(backgroundImage_));
}

void TForm1::ShowBackgroundImage()
{
    Image1->setVisible(true);
    RefreshBackgroundImage(false);
}

void TForm1::LayoutWelcomePanel()
{
    const int w = Panel4->width();
    const int h = Panel4->height();
    JvGradient1->setGeometry(0, 0, w, h);
    Image1->setGeometry(0, 0, w, h);
    const WelcomeLabelMetrics metrics = WelcomeLabelMetricsFor(h);
    if (Label_vemo->font().pointSize() != metrics.FontSize) {
        QFont font = Label_vemo->font();
        font.setPointSize(metrics.FontSize);
        Label_vemo->setFont(font);
    }
    Label_vemo->resize(WelcomeLabelBox(Label_vemo->font(), Label_vemo->text()));
    // Centred across, with the top at 40 percent of the free height less 24. Example: a 500-pixel
    // panel with a 190-pixel label gives lround(286 x 0.4) = 114.
    Label_vemo->move(Clamp((w - Label_vemo->width() - 2) / 2, 0, w),
                     Clamp(int(std::lround((h - Label_vemo->height() - 24) * 0.4)), 0, h));
    Label_vemo->raise();
    // The exit button's bottom sits 31 pixels above the panel's, 8 pixels in from the right. The
    // button is hidden below 330 pixels.
    BitBtn1->move(w - BitBtn1->width() - 8, Clamp(h - 31, 0, h) - BitBtn1->height());
    BitBtn1->setVisible(h >= 330);
    BitBtn1->raise();
    // The bill's status panel takes half of the width left beside the version panel and 18 pixels
    // of frame.
    StatusPanel[0]->setFixedWidth(std::max(0, (width() - StatusPanel[1]->width() - 18) / 2));
    SizeRecentCombos();
    LayoutHeaderSections();
}

void TForm1::LayoutHeaderSections()
{
    // Section 1 takes the strip's width less the 8-pixel lead-in and another 8.
    for (int k : {0, 1, 2, 4, 5})
        HeaderControl[k]->SetSectionWidth(1, HeaderControl[k]->width() - 16);
    QWidget* attachments = ToolBar[3];
    int previous = 0;
    for (int k = 0; k < 6; ++k) {
        auto* separator = attachments->findChild<QWidget*>(QStringLiteral("ToolButton_s") + QString::number(k));
        const int left = separator ? separator->x() : previous;
        // The Allegati sections run between the separators: section 0 reaches separator 0's left
        // edge plus 2, and section k runs from separator k-1 to separator k. A missing separator
        // gives a zero-width section.
        HeaderControl[3]->SetSectionWidth(k, k == 0 ? left + 2 : left - previous);
        previous = left;
    }
}

void TForm1::DrawSideBar(QPainter& canvas, const QRect& rect, OutlookBar::Stage stage, int pageIndex, bool pressed,
                         bool& defaultDrawing)
{
    const InterfaceColourTable& c = InterfaceColours;
    // Every stage is drawn here except the buttons, which keep their own painting.
    defaultDrawing = stage == OutlookBar::Stage::Button;
    switch (stage) {
    case OutlookBar::Stage::Background:
        FillGradient(canvas, rect, JvOutlookBar1->HeaderColourFrom, JvOutlookBar1->HeaderColourTo);
        break;
    case OutlookBar::Stage::PageButton: {
        // A pressed page button is drawn one pixel down and to the right.
        const QRect r = pressed ? rect.translated(1, 1) : rect;
        FillGradient(canvas, r, Colour(c.MenuButtonLightColour), Colour(c.MenuButtonDarkColour));
        canvas.setPen(Qt::white);
        canvas.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, JvOutlookBar1->PageCaption(pageIndex));
        break;
    }
    case OutlookBar::Stage::Page:
        FillGradient(canvas, rect, Colour(c.MenuPageLightColour), Colour(c.MenuPageDarkColour));
        break;
    case OutlookBar::Stage::Button:
        break;
    case OutlookBar::Stage::ButtonFrame: {
        canvas.setBrush(Qt::NoBrush);
        // The outer line is dark and the inner line white, both red while the button is held.
        canvas.setPen(pressed ? QColor(Qt::red) : Colour(c.MenuButtonDarkColour));
        canvas.drawRect(rect.adjusted(0, 0, -1, -1));
        canvas.setPen(pressed ? QColor(Qt::red) : QColor(Qt::white));
        canvas.drawRect(rect.adjusted(1, 1, -2, -2));
        break;
    }
    }
}

// ---- Handlers ----

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Everything below runs on the first show only.
    if (shown_)
        return;
    shown_ = true;
    // Sized before FormShow loads the saved position and asks for the login.
    UpdateMinimumSize();
    SizeRecentCombos();
    FormShow();
    // A platform that does not activate the shown window still gets its first activation.
    QTimer::singleShot(0, this, [this] {
        // Skipped when the login failed, when an activation already ran FormActivate, or when the
        // window is closing.
        if (loginSucceeded_ && firstActivation_ && !closed_)
            FormActivate();
    });
}

void TForm1::FormShow()
{
    LoadMainWindowPosition();
    MenuItem(QStringLiteral("Manuale1"))
        ->setEnabled(IsHtmlManualPresent() && IsMainCommandAvailable(QStringLiteral("Manuale1")));
    // The document of the command line waits for the login, so that it opens under the user who
    // logged in and with that user's rights.
    loginSucceeded_ = LoginUser(false);
    loginDone_ = true;
    if (!loginSucceeded_) {
        // Nobody may use the marker's system parameters now, and it is not kept for later.
        DeleteFileIfExists(ResolveCaseInsensitive(ProgramFilePath(QStringLiteral("DatiUtente.txt"))));
        // Queued, so the close happens after the show event has returned.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    ApplyMenuLayout(false);
    MenuItem(QStringLiteral("MettiinPausa1"))->setVisible(IsAccessControlActive());
    CheckUpdateNotes();
    // Opens the document named on the command line, if there is one.
    RunCommandLineDocument();
}

bool TForm1::IsOwnCommand(const QString& itemName) const
{
    // The only command the window can run without a registered routine; see RunCommand.
    return itemName == QLatin1String("ParametridiSistema1");
}

void TForm1::RunCommand(const QString& itemName)
{
    // With no routine registered, the window opens the system parameters itself after the
    // utilities' access check. Otherwise the registered routine runs like any other.
    if (itemName == QLatin1String("ParametridiSistema1") && !IsMainCommandAvailable(itemName)) {
        if (CheckModuleAccess(ModuleUtilities, true, true))
            OpenSystemParametersFromMain(false);
        return;
    }
    RunMainCommand(itemName);
}

void TForm1::RunCommandLineDocument()
{
    QString path;
    // Kind 2 opens a bill view and kind 3 a book view, through the same commands as the Visualizza
    // items; 0 does nothing.
    const int kind = CommandLineDocument(arguments_, path);
    if (kind == 2) {
        CurrentBillPath = path;
        RunMainCommand(QStringLiteral("Visualizza2"));
    } else if (kind == 3) {
        CurrentBookPath = path;
        RunMainCommand(QStringLiteral("Visualizza3"));
    }
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Every activation after a successful login runs FormActivate; firstActivation_ marks the
    // first one.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && loginSucceeded_ && !closed_)
        FormActivate();
}

void TForm1::FormActivate()
{
    MainCaptions();
    if (firstActivation_ && ShowAboutAtStart)
        ShowAboutBox();
    if (firstActivation_) {
        ShowBackgroundImage();
        LayoutWelcomePanel();
    }
    // When DatiUtente.txt exists in the program folder, the system parameters open on their menu
    // tab.
    const QString marker = ResolveCaseInsensitive(ProgramFilePath(QStringLiteral("DatiUtente.txt")));
    if (QFileInfo::exists(marker)) {
        // The marker is taken once whatever happens, so it cannot bring the dialog up again for a
        // user without the right.
        const bool allowed = CheckModuleAccess(ModuleUtilities, true, false);
        DeleteFileIfExists(marker);
        if (allowed)
            OpenSystemParametersFromMain(true);
    }
    firstActivation_ = false;
}

void TForm1::FormCloseQuery()
{
    const int index = PageControl1->currentIndex();
    // Saved for the next start: FormCreate selects the tab with this Tag. An index outside the six
    // tabs saves 1.
    MainTabTag = index >= 0 && index < 6 ? TabPages[index].tag : 1;
    SideBarPage = JvOutlookBar1->ActivePageIndex();
}

void TForm1::FormClose()
{
    if (BackupAtExit)
        RunPeriodicBackup();
    SaveMainWindowPosition();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A close after the first is accepted without repeating the exit backup and the position save.
    if (closed_) {
        event->accept();
        return;
    }
    closed_ = true;
    FormCloseQuery();
    FormClose();
    // The backup timer is disarmed, so no scheduled backup starts while the window goes away.
    backup_->ArmBackupTimer(false);
    event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    StoreMainWindowGeometry();
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    StoreMainWindowGeometry();
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    StoreMainWindowGeometry();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Only Panel4's resizes are handled here; every event still goes on to the base filter.
    if (watched == Panel4 && event->type() == QEvent::Resize) {
        // FormResize: the welcome panel follows the window.
        LayoutWelcomePanel();
        ShowBackgroundImage();
    }
    return QMainWindow::eventFilter(watched, event);
}
