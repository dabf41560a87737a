/*
 * Builds the colour scheme dialog: one row for each table entry with a label, an editable scheme
 * panel and a panel showing the default, plus the scheme list, the "Modifica" box and the buttons.
 * The scheme panels hold the colours being worked on. The global InterfaceColours table is what
 * they are filled from (ShowTableColours) and written back into (StorePanelColours) before trying
 * or saving. Schemes are loaded into and saved from that table by combo index. ShowColourSchemes
 * runs the dialog modally and reloads the chosen scheme afterwards, so colours only tried do not
 * stay.
 */
#include "core/colourschemes.h"

#include "core/globalhelpers.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Dialog row, scheme panel, in entry order.
struct EntryRow
{
    const char* label;
    const char* panel;
};
// Row i of the dialog stands for table entry i + 1, since the table's entries are numbered from 1.
const EntryRow entryRows[InterfaceColourTable::Count] = {
    {"Sfondo finestre", "Panel_cf_SfondoFin"},
    {"Gradiente chiaro", "Panel_cf_GradChiaro"},
    {"Gradiente scuro", "Panel_cf_GradScuro"},
    {"Sfondo pannello", "Panel_cf_SfondoPan"},
    {"Tabella 1", "Panel_cf_ColFisse"},
    {"Tabella 2", "Panel_cf_ColFisse2"},
    {"Sfondo note", "Panel_cf_SfondoMemo"},
    {"Righe evidenziate 1", "Panel_cf_RigheDrwGrid"},
    {"Righe evidenziate 2", "Panel_cf_RigheDrwGrid2"},
    {"Righe evidenziate 3", "Panel_cf_RigheDrwGrid3"},
    {"Righe selezionate", "Panel_cf_RigheSelezionate"},
    {"Scritte", "Panel_cf_ColScritte"},
    {"Progressivo barra", "Panel_cf_ProgBarScuro"},
    {"Scritta programma", "Panel_cf_ColScr_vemo"},
    {"Scritta versione", "Panel_cf_ColScr_Vers"},
    {"Scritta riservata", "Panel_cf_ColScr_Riserv"},
    {"Scritta uscita", "Panel_cf_ColScr_Fine"},
    {"Tasti menu - chiaro", "Panel_cf_TastiMenuCh"},
    {"Tasti menu - scuro", "Panel_cf_TastiMenuSc"},
    {"Sfondo menu - chiaro", "Panel_cf_PagMenuCh"},
    {"Sfondo menu - scuro", "Panel_cf_PagMenuSc"},
    {"Disegno Iniziale", "Panel_cf_DisegnoIniz"},
};

// A null hint leaves the button without a tooltip; the object name lets the button be found by
// name.
QPushButton* AddButton(QWidget* parent, QLayout* layout, const char* name, const char* caption, const char* hint)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    if (hint)
        button->setToolTip(QString::fromUtf8(hint));
    layout->addWidget(button);
    return button;
}

} // namespace

QStringList ColourSchemeNames()
{
    // Twelve named schemes, twenty "da personalizzare 1..20" and a final empty item: 33 items,
    // matching ColourSchemeItemCount.
    QStringList names = {
        QStringLiteral("D e f a u l t"),   QStringLiteral("A f r i c a"), QStringLiteral("R o m a"),
        QStringLiteral("S m e r a l d o"), QStringLiteral("S o l e"),     QStringLiteral("M a r e"),
        QStringLiteral("Inverno"),         QStringLiteral("Primavera"),   QStringLiteral("Estate"),
        QStringLiteral("Autunno"),         QStringLiteral("Viola"),       QStringLiteral("Vinaccia"),
    };
    for (int k = 1; k <= 20; ++k)
        names << QStringLiteral("da personalizzare %1").arg(k);
    names << QString();
    return names;
}

qint32 RandomiseColour(qint32 colour, const std::function<int(int)>& random)
{
    int channels[3];
    ColourToRgb(colour, channels[0], channels[1], channels[2]);
    for (int& x : channels) {
        // Example: a channel of 200 gives b = min(60, 24) = 24, so r is in 0..47 and the channel
        // lands in 176..223. A channel of 10 gives b = 3 and a result in 7..12. A channel of 0 or
        // 1 gives b = 0 and stays as it is, without calling the generator.
        const int b = std::min(static_cast<int>(std::nearbyint(0.3 * x)), 24);
        int r = 0;
        if (b > 0)
            r = random ? random(2 * b) : static_cast<int>(QRandomGenerator::global()->bounded(2 * b));
        // Example: 250 with b = 24 could reach 273 and is clamped to 255.
        x = std::clamp(x + r - b, 0, 255);
    }
    return RgbColour(channels[0], channels[1], channels[2]);
}

qint32 PermuteChannels(qint32 colour, int step)
{
    // Brings any step into 0..5, negatives too: -1 becomes 5 and 7 becomes 1.
    step = ((step % 6) + 6) % 6;
    if (step == 0)
        return colour;
    int r = 0, g = 0, b = 0;
    ColourToRgb(colour, r, g, b);
    // Example with (10, 20, 30): step 1 gives (10, 30, 20), step 2 (30, 20, 10), step 3 (30, 10,
    // 20), step 4 (20, 30, 10), step 5 (20, 10, 30).
    switch (step) {
    case 1:
        return RgbColour(r, b, g);
    case 2:
        return RgbColour(b, g, r);
    case 3:
        return RgbColour(b, r, g);
    case 4:
        return RgbColour(g, b, r);
    default:
        return RgbColour(g, r, b);
    }
}

ColourPanel::ColourPanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setMinimumSize(40, 16);
}

void ColourPanel::SetColour(qint32 colour)
{
    // The value is kept exactly as given, so Colour() returns it for storing whatever the panel
    // shows.
    colour_ = colour;
    SetPanelColour(this, colour);
}

void ColourPanel::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the press first; the dialog connects pressed to EditPanel for the
    // scheme panels only.
    QFrame::mousePressEvent(event);
    emit pressed();
}

TFormPerCol::TFormPerCol(std::function<void()> recolourMainWindow, QWidget* parent)
    : QDialog(parent), recolourMainWindow_(std::move(recolourMainWindow))
{
    setObjectName(QStringLiteral("FormPerCol"));
    setWindowTitle(QStringLiteral("Personalizza colori interfaccia programma"));
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    layout->addLayout(body);

    auto* grid = new QGridLayout;
    body->addLayout(grid);
    const InterfaceColourTable defaults = DefaultInterfaceColours();
    // The lambda captures i by value, so each scheme panel edits its own row; default panels only
    // show DefaultInterfaceColours and take no presses.
    for (int i = 0; i < InterfaceColourTable::Count; ++i) {
        RowLabel[i] = new QLabel(QString::fromUtf8(entryRows[i].label), this);
        SchemePanel[i] = new ColourPanel(this);
        SchemePanel[i]->setObjectName(QString::fromLatin1(entryRows[i].panel));
        SchemePanel[i]->setToolTip(QStringLiteral("Colore impostato"));
        DefaultPanel[i] = new ColourPanel(this);
        DefaultPanel[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        DefaultPanel[i]->setMinimumSize(16, 16);
        DefaultPanel[i]->SetColour(defaults.Entry(i + 1));
        grid->addWidget(RowLabel[i], i, 0);
        grid->addWidget(SchemePanel[i], i, 1);
        grid->addWidget(DefaultPanel[i], i, 2);
        connect(SchemePanel[i], &ColourPanel::pressed, this, [this, i] { EditPanel(i); });
    }
    DefaultPanel[0]->setToolTip(QStringLiteral("Colore di default"));

    GroupBox1 = new QGroupBox(QStringLiteral(" Personalizzazione interfaccia vemo "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(new QLabel(QStringLiteral("Motivo"), GroupBox1));
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(ColourSchemeNames());
    group->addWidget(ComboBox1);
    CheckBox_mod = new QCheckBox(QStringLiteral("Modifica"), GroupBox1);
    CheckBox_mod->setObjectName(QStringLiteral("CheckBox_mod"));
    group->addWidget(CheckBox_mod);
    SaveButton = AddButton(GroupBox1, group, "BitBtn_Salva", "Salva", "Salva le modifiche");
    RandomButton = AddButton(GroupBox1, group, "BitBtn_Casuale", "Casuale", "Modifica i colori  in modo casuale");
    DefaultButton = AddButton(GroupBox1, group, "BitBtn_Default", "Default", "Imposta i colori di default");
    FilterButton = AddButton(GroupBox1, group, "BitBtn_Filtro", "Filtro", "Applica un filtro ai colori");
    ReadButton = AddButton(GroupBox1, group, "BitBtn_Leggi", "Leggi", "Legge il motivo selezionato");
    group->addStretch();
    body->addWidget(GroupBox1);

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("JvGradient1"));
    auto* buttons = new QHBoxLayout(bottom);
    buttons->addStretch();
    OkButton = AddButton(bottom, buttons, "BitBtn1", "OK", nullptr);
    CancelButton = AddButton(bottom, buttons, "BitBtn2", "Annulla", nullptr);
    TryButton = AddButton(bottom, buttons, "BitBtn3", "Prova", nullptr);
    layout->addWidget(bottom);
    MarkButtonPanel(bottom);

    connect(CheckBox_mod, &QCheckBox::toggled, this, [this] { UpdateEditButtons(); });
    // Changing the item loads that scheme at once, except while SelectScheme sets the item or
    // while "Modifica" is checked, so edits on the panels are not lost; "Leggi" then loads on
    // demand.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_ && !CheckBox_mod->isChecked())
            LoadChosenScheme();
    });
    connect(ReadButton, &QPushButton::clicked, this, [this] { LoadChosenScheme(); });
    connect(RandomButton, &QPushButton::clicked, this, [this] { Randomise(); });
    connect(FilterButton, &QPushButton::clicked, this, [this] { Filter(); });
    connect(DefaultButton, &QPushButton::clicked, this, [this] { Defaults(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { Save(); });
    connect(TryButton, &QPushButton::clicked, this, [this] { Try(); });
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    InstallInterfaceColours(this);
    // The box starts unchecked, so the editing buttons start hidden.
    UpdateEditButtons();
}

std::array<qint32, InterfaceColourTable::Count> TFormPerCol::PanelColours() const
{
    std::array<qint32, InterfaceColourTable::Count> colours{};
    for (int i = 0; i < InterfaceColourTable::Count; ++i)
        colours[i] = SchemePanel[i]->Colour();
    return colours;
}

void TFormPerCol::ShowTableColours()
{
    for (int i = 0; i < InterfaceColourTable::Count; ++i)
        SchemePanel[i]->SetColour(InterfaceColours.Entry(i + 1));
    // A fresh table means nothing edited, and the next "Filtro" press starts again at step 1.
    edited_ = false;
    filterStep_ = 0;
}

void TFormPerCol::StorePanelColours()
{
    // Writes only into the in-memory table; keeping it in a scheme needs ColourSchemeSave.
    for (int i = 0; i < InterfaceColourTable::Count; ++i)
        InterfaceColours.Entry(i + 1) = SchemePanel[i]->Colour();
}

void TFormPerCol::UpdateEditButtons()
{
    const bool editing = CheckBox_mod->isChecked();
    for (QPushButton* button : {SaveButton, RandomButton, DefaultButton, FilterButton, ReadButton})
        button->setVisible(editing);
}

void TFormPerCol::SelectScheme(int item)
{
    // The flag keeps the currentIndexChanged handler from loading; the item is clamped to 0..32.
    filling_ = true;
    ComboBox1->setCurrentIndex(std::clamp(item, 0, ColourSchemeItemCount - 1));
    filling_ = false;
}

void TFormPerCol::LoadChosenScheme()
{
    ColourSchemeLoad(ComboBox1->currentIndex());
    ShowTableColours();
    UpdateEditButtons();
}

void TFormPerCol::EditPanel(int index)
{
    // Panels can only be changed while "Modifica" is checked.
    if (!CheckBox_mod->isChecked())
        return;
    const qint32 current = SchemePanel[index]->Colour();
    // A system colour has no fixed value to start from.
    QColorDialog dialog(ColourToQColor(IsSystemColour(current) ? 0 : current), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    // Cancelling or an invalid colour leaves the panel and the edited flag unchanged.
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid())
        return;
    SchemePanel[index]->SetColour(QColorToColour(chosen));
    edited_ = true;
}

void TFormPerCol::Randomise()
{
    // Works from the panels, so repeated presses drift further from the starting colours.
    for (ColourPanel* panel : SchemePanel)
        panel->SetColour(RandomiseColour(panel->Colour()));
    edited_ = true;
}

void TFormPerCol::Filter()
{
    // Steps run 1, 2, 3, 4, 5, 0; after the sixth press the panels show the table colours again,
    // yet they still count as edited. Panel edits not yet stored are replaced.
    filterStep_ = (filterStep_ + 1) % 6;
    // From the table, not from the panels: successive presses run through the six orders.
    for (int i = 0; i < InterfaceColourTable::Count; ++i)
        SchemePanel[i]->SetColour(PermuteChannels(InterfaceColours.Entry(i + 1), filterStep_));
    edited_ = true;
}

void TFormPerCol::Defaults()
{
    // ColourSchemeDefaults fills the table, and showing it clears the edited flag and the filter
    // step.
    ColourSchemeDefaults();
    ShowTableColours();
}

void TFormPerCol::Try()
{
    // The panels go into the table first, so this dialog and the main window repaint with them;
    // the table stays changed until ShowColourSchemes reloads the scheme.
    StorePanelColours();
    ApplyInterfaceColours(this);
    if (recolourMainWindow_)
        recolourMainWindow_();
}

void TFormPerCol::Save()
{
    // Saves under the current item whether or not anything was edited.
    StorePanelColours();
    ColourSchemeSave(ComboBox1->currentIndex());
}

bool ShowColourSchemes(const std::function<void()>& recolourMainWindow)
{
    bool chosen = false;
    TFormPerCol window(recolourMainWindow);
    // The current scheme fills the table and the panels, and the list shows its item without
    // loading it a second time.
    ColourSchemeLoad(ColourSchemeIndex);
    window.ShowTableColours();
    window.UpdateEditButtons();
    window.SelectScheme(ColourSchemeIndex);
    if (DialogHook::ExecModal(&window) == QDialog::Accepted) {
        chosen = true;
        ColourSchemeIndex = window.ComboBox1->currentIndex();
        // On OK the panels are stored only when "Modifica" is checked and something was edited;
        // otherwise the choice of scheme alone is kept.
        if (window.CheckBox_mod->isChecked() && window.Edited()) {
            window.StorePanelColours();
            ColourSchemeSave(ColourSchemeIndex);
        }
    }
    // Reloading the chosen scheme, or the unchanged one after "Annulla", replaces whatever "Prova"
    // put into the table.
    ColourSchemeLoad(ColourSchemeIndex);
    return chosen;
}
