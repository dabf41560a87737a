/*
 * These tests cover the colour scheme window TFormPerCol and the functions behind it: random
 * variation, channel permutation, and loading and saving scheme files. Run queues an action that
 * drives the window and returns what ShowColourSchemes returns, which is true after OK and false
 * after Annulla. QueueColour queues the answer for the colour dialog a panel press opens, so it
 * must come before the press. The window and ColourSchemeLoad change the InterfaceColours and
 * ColourSchemeIndex globals, so SetUp saves the table and TearDown restores it and the index.
 * ShippedColourSchemesTest copies the named scheme files beside the program and checks their text
 * contrast.
 */
#include "core/colourschemes.h"

#include "core/globalhelpers.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "support/dialogs.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Red is the low byte, green the middle byte and blue the high byte. For example, Rgb(1, 2, 3) = 1
// + 512 + 196608 = 197121.
constexpr qint32 Rgb(int r, int g, int b)
{
    return r + 256 * g + 65536 * b;
}

class ColourSchemesTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        saved_ = InterfaceColours;
        ColourSchemeIndex = 0;
    }
    void TearDown() override
    {
        InterfaceColours = saved_;
        ColourSchemeIndex = 0;
    }

    // Writes one decimal value per table entry, counting up from first, as CRLF lines. The name
    // pads the number to two digits, so scheme 7 becomes "Colori07.dat". The file goes in the
    // folder root, not in Motivi/.
    void WriteScheme(int scheme, qint32 first)
    {
        QByteArray text;
        for (int i = 0; i < InterfaceColourTable::Count; ++i)
            text += QByteArray::number(first + i) + "\r\n";
        programFolder.WriteFile(QStringLiteral("Colori%1.dat").arg(scheme, 2, 10, QLatin1Char('0')), text);
    }
    bool SchemeFileExists(int scheme) const { return QFileInfo::exists(ColourSchemeFilePath(scheme)); }

    // Runs the window with `drive` pressing its controls.
    static bool Run(std::function<void(TFormPerCol*)> drive, const std::function<void()>& recolour = {})
    {
        // The cast is unchecked. The queued action assumes the next modal dialog is the colour
        // scheme window.
        DialogHook::QueueModalAction([drive](QDialog* dialog) { drive(static_cast<TFormPerCol*>(dialog)); });
        return ShowColourSchemes(recolour);
    }
    // The colour dialog's answer for the next press on a panel.
    static void QueueColour(const QColor& colour)
    {
        // This answers only the next modal dialog, which must be the QColorDialog; it picks the
        // colour and accepts.
        DialogHook::QueueModalAction([colour](QDialog* dialog) {
            auto* colours = qobject_cast<QColorDialog*>(dialog);
            colours->setCurrentColor(colour);
            colours->accept();
        });
    }
    static void Press(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

private:
    InterfaceColourTable saved_;
};

TEST_F(ColourSchemesTest, RandomVariationStaysWithinItsBandAndTheChannelRange)
{
    struct Case
    {
        int channel;
        int lowest;  // the generator's 0
        int highest; // the generator's n - 1
    };
    // b = min(round(0.3 x), 24): 10 -> 3, 200 -> 24 (not 60), 255 -> 24 clamped at 255, 1 -> 0.
    const Case cases[] = {{10, 7, 12}, {200, 176, 223}, {255, 231, 255}, {0, 0, 0}, {1, 1, 1}, {40, 28, 51}};
    for (const Case& c : cases) {
        const qint32 colour = Rgb(c.channel, c.channel, c.channel);
        const qint32 low = RandomiseColour(colour, [](int) { return 0; });
        const qint32 high = RandomiseColour(colour, [](int n) { return n - 1; });
        EXPECT_EQ(low, Rgb(c.lowest, c.lowest, c.lowest)) << c.channel;
        EXPECT_EQ(high, Rgb(c.highest, c.highest, c.highest)) << c.channel;
    }
    // The platform's generator keeps every channel in its band.
    for (int i = 0; i < 200; ++i) {
        // Red 10 has b 3, green 200 has b 24, and blue 255 can only go down to 231. The packed
        // value never exceeds 0xFFFFFF.
        const qint32 c = RandomiseColour(Rgb(10, 200, 255));
        EXPECT_LE(std::abs((c & 0xFF) - 10), 3);
        EXPECT_LE(std::abs(((c >> 8) & 0xFF) - 200), 24);
        EXPECT_GE((c >> 16) & 0xFF, 231);
        EXPECT_LE(c, 0xFFFFFF);
    }
    // A system colour is varied from its current value, and comes back as a plain colour.
    EXPECT_GE(RandomiseColour(static_cast<qint32>(0xFF00000F)), 0);
}

TEST_F(ColourSchemesTest, FilterStepsRunThroughTheSixChannelOrders)
{
    const qint32 c = Rgb(1, 2, 3);
    const qint32 expected[6] = {c, Rgb(1, 3, 2), Rgb(3, 2, 1), Rgb(3, 1, 2), Rgb(2, 3, 1), Rgb(2, 1, 3)};
    // Each step is a fixed permutation of the original channels. Step 1 swaps green and blue, and
    // step 2 swaps red and blue.
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(PermuteChannels(c, s), expected[s]) << s;
    // Step 0 keeps a system colour as the system colour.
    EXPECT_EQ(PermuteChannels(static_cast<qint32>(0xFF000018), 0), static_cast<qint32>(0xFF000018));
}

TEST_F(ColourSchemesTest, WindowShowsTheSchemeInUseAndTheDefaults)
{
    WriteScheme(7, 1000);
    ColourSchemeIndex = 7;
    Run([](TFormPerCol* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("FormPerCol"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Personalizza colori interfaccia programma"));
        EXPECT_EQ(w->ComboBox1->count(), ColourSchemeItemCount);
        EXPECT_EQ(w->ComboBox1->currentIndex(), 7);
        EXPECT_EQ(w->ComboBox1->itemText(25), QStringLiteral("da personalizzare 14"));
        // Panels take scheme 7's entries, so they show values from 1000 upward. Panel1 shows
        // Rgb(235, 235, 241) here, and the same value is shown for scheme 3, which has no file.
        EXPECT_EQ(w->findChild<ColourPanel*>(QStringLiteral("Panel_cf_SfondoFin"))->Colour(), 1000);
        EXPECT_EQ(w->findChild<ColourPanel*>(QStringLiteral("Panel_cf_DisegnoIniz"))->Colour(), 1021);
        EXPECT_EQ(w->findChild<ColourPanel*>(QStringLiteral("Panel1"))->Colour(), Rgb(235, 235, 241));
        // The edit buttons show exactly while "Modifica" is ticked.
        EXPECT_TRUE(w->SaveButton->isHidden());
        EXPECT_TRUE(w->ReadButton->isHidden());
        w->CheckBox_mod->setChecked(true);
        EXPECT_FALSE(w->SaveButton->isHidden());
        EXPECT_FALSE(w->FilterButton->isHidden());
        w->CheckBox_mod->setChecked(false);
        EXPECT_TRUE(w->RandomButton->isHidden());
        // Choosing another scheme loads it; one without a file shows the defaults.
        w->ComboBox1->setCurrentIndex(3);
        EXPECT_EQ(w->SchemePanel[0]->Colour(), Rgb(235, 235, 241));
        w->reject();
    });
    // After reject, the index stays at 7 and the table holds scheme 7's first value.
    EXPECT_EQ(ColourSchemeIndex, 7);
    EXPECT_EQ(InterfaceColours.WindowColour, 1000);
}

TEST_F(ColourSchemesTest, EditedSchemeIsStoredOnOkAndLeftAloneOnCancel)
{
    // "Annulla" after an edit: neither the file nor the table changes.
    EXPECT_FALSE(Run([](TFormPerCol* w) {
        // Item 25 has no scheme file yet. The panel press sets the window colour and marks the
        // window edited.
        w->ComboBox1->setCurrentIndex(25);
        w->CheckBox_mod->setChecked(true);
        QueueColour(QColor(10, 20, 30));
        Press(w->SchemePanel[0]);
        EXPECT_TRUE(w->Edited());
        w->CancelButton->click();
    }));
    EXPECT_FALSE(SchemeFileExists(25));
    // Annulla writes no file and leaves the index and the table at their defaults.
    EXPECT_EQ(ColourSchemeIndex, 0);
    EXPECT_EQ(InterfaceColours, DefaultInterfaceColours());

    // The same closed with OK: "da personalizzare 14" is stored and is now the scheme in use.
    EXPECT_TRUE(Run([](TFormPerCol* w) {
        // No colour dialog is queued for this press, because a panel without "Modifica" ticked
        // opens none.
        w->ComboBox1->setCurrentIndex(25);
        // Without "Modifica" a press on a panel opens nothing.
        Press(w->SchemePanel[0]);
        EXPECT_FALSE(w->Edited());
        w->CheckBox_mod->setChecked(true);
        QueueColour(QColor(10, 20, 30));
        Press(w->SchemePanel[0]);
        // A cancelled colour dialog changes nothing.
        DialogHook::QueueModalAction([](QDialog* d) { d->reject(); });
        Press(w->SchemePanel[1]);
        EXPECT_EQ(w->SchemePanel[1]->Colour(), Rgb(204, 225, 247));
        w->OkButton->click();
    }));
    EXPECT_TRUE(SchemeFileExists(25));
    EXPECT_EQ(ColourSchemeIndex, 25);
    EXPECT_EQ(InterfaceColours.WindowColour, Rgb(10, 20, 30));
    // The table is reset and reloaded, so the colours checked next come from the stored file and
    // not from memory.
    InterfaceColours = DefaultInterfaceColours();
    ColourSchemeLoad(25);
    EXPECT_EQ(InterfaceColours.WindowColour, Rgb(10, 20, 30));
    EXPECT_EQ(InterfaceColours.GradientLightColour, Rgb(204, 225, 247));
}

TEST_F(ColourSchemesTest, SchemesWithoutFileShowDefaultsAndStoreNothing)
{
    EXPECT_TRUE(Run([](TFormPerCol* w) {
        // Item 26 has no file, and neither Salva nor OK creates one. The index still changes to 26
        // while the table keeps its defaults.
        w->ComboBox1->setCurrentIndex(26); // "da personalizzare 15"
        w->CheckBox_mod->setChecked(true);
        QueueColour(QColor(1, 2, 3));
        Press(w->SchemePanel[0]);
        w->SaveButton->click();
        w->OkButton->click();
    }));
    EXPECT_FALSE(SchemeFileExists(26));
    EXPECT_EQ(ColourSchemeIndex, 26);
    EXPECT_EQ(InterfaceColours, DefaultInterfaceColours());
}

TEST_F(ColourSchemesTest, FilterRandomDefaultAndReadOnThePanels)
{
    WriteScheme(4, Rgb(1, 2, 3));
    ColourSchemeIndex = 4;
    Run([](TFormPerCol* w) {
        w->CheckBox_mod->setChecked(true);
        const auto stored = w->PanelColours();
        // Six presses of "Filtro" come back to the stored colours, each from the table.
        w->FilterButton->click();
        EXPECT_EQ(w->SchemePanel[0]->Colour(), Rgb(1, 3, 2));
        w->FilterButton->click();
        EXPECT_EQ(w->SchemePanel[0]->Colour(), Rgb(3, 2, 1));
        for (int i = 0; i < 4; ++i)
            w->FilterButton->click();
        EXPECT_EQ(w->FilterStep(), 0);
        EXPECT_EQ(w->PanelColours(), stored);
        EXPECT_TRUE(w->Edited());

        w->RandomButton->click();
        EXPECT_TRUE(w->Edited());
        const qint32 varied = w->SchemePanel[0]->Colour();
        // A channel of 1 has b 0, so red stays at 1.
        EXPECT_LE(std::abs((varied & 0xFF) - 1), 0); // b = 0 for a channel of 1
        // "Default" shows the defaults and clears the edit; "Leggi" rereads the chosen scheme.
        w->DefaultButton->click();
        EXPECT_FALSE(w->Edited());
        EXPECT_EQ(w->SchemePanel[0]->Colour(), Rgb(235, 235, 241));
        w->ReadButton->click();
        EXPECT_EQ(w->PanelColours(), stored);
        // With "Modifica" ticked choosing an item does not load it: "Salva" stores these
        // colours under the new item.
        w->ComboBox1->setCurrentIndex(12);
        EXPECT_EQ(w->PanelColours(), stored);
        w->SaveButton->click();
        w->reject();
    });
    // Salva wrote scheme 12 even though the window was closed with reject.
    EXPECT_TRUE(SchemeFileExists(12));
    ColourSchemeLoad(12);
    EXPECT_EQ(InterfaceColours.WindowColour, Rgb(1, 2, 3));
}

TEST_F(ColourSchemesTest, TryRecoloursAtOnceAndIsUndoneWithoutOk)
{
    int recoloured = 0;
    qint32 seenByMainWindow = 0;
    // Prova calls the recolour callback once, with the table already holding the edited colours,
    // and repaints this window. A reject then restores the defaults.
    Run(
        [](TFormPerCol* w) {
            w->CheckBox_mod->setChecked(true);
            QueueColour(QColor(9, 9, 9));
            Press(w->SchemePanel[0]);
            w->TryButton->click();
            EXPECT_EQ(w->palette().color(QPalette::Window), QColor(9, 9, 9));
            w->reject();
        },
        [&] {
            ++recoloured;
            seenByMainWindow = InterfaceColours.WindowColour;
        });
    EXPECT_EQ(recoloured, 1);
    EXPECT_EQ(seenByMainWindow, Rgb(9, 9, 9));
    EXPECT_EQ(InterfaceColours, DefaultInterfaceColours());
}

// The named schemes that come with the program, as the build puts them beside it.
class ShippedColourSchemesTest : public ColourSchemesTest
{
protected:
    // Copies the shipped schemes 1 to 11 into Motivi/ in the program folder. A missing file stops
    // the test at the ASSERT.
    void SetUp() override
    {
        ColourSchemesTest::SetUp();
        for (int scheme = 1; scheme <= 11; ++scheme) {
            const QString name = QStringLiteral("Colori%1.dat").arg(scheme, 2, 10, QLatin1Char('0'));
            QFile shipped(QStringLiteral(VEMO_DATA_DIR "/Motivi/") + name);
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name.toStdString();
            programFolder.WriteFile(QStringLiteral("Motivi/") + name, shipped.readAll());
        }
    }
};

// Relative luminance as defined by WCAG: each channel is linearised, using the 0.03928 threshold,
// and then weighted.
double Luminance(qint32 colour)
{
    int rgb[3];
    ColourToRgb(colour, rgb[0], rgb[1], rgb[2]);
    double l[3];
    for (int i = 0; i < 3; ++i) {
        const double v = rgb[i] / 255.0;
        l[i] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

// This is the WCAG contrast ratio, from 1 to 21. Black on white gives 1.05 / 0.05 = 21.
double Contrast(qint32 a, qint32 b)
{
    const double x = Luminance(a), y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Each scheme must load without messages, differ from the defaults, and contain no negative
// (system) entries. No two schemes may be identical, which the set of entry vectors detects.
TEST_F(ShippedColourSchemesTest, EveryNamedSchemeIsItsOwnAndKeepsTextReadable)
{
    const qint32 black = 0, white = Rgb(255, 255, 255);
    std::set<std::vector<qint32>> seen;
    for (int scheme = 1; scheme <= 11; ++scheme) {
        SCOPED_TRACE(ColourSchemeNames()[scheme].toStdString());
        DialogHook::ClearMessages();
        ColourSchemeLoad(scheme);
        EXPECT_TRUE(DialogHook::Messages().isEmpty());
        const InterfaceColourTable& c = InterfaceColours;
        EXPECT_NE(c, DefaultInterfaceColours());
        std::vector<qint32> entries;
        for (int entry = 1; entry <= InterfaceColourTable::Count; ++entry) {
            EXPECT_GE(c.Entry(entry), 0) << "entry " << entry << " is a system colour";
            entries.push_back(c.Entry(entry));
        }
        EXPECT_TRUE(seen.insert(entries).second) << "the same palette as another scheme";

        // Text and the background it is drawn on: the grids' and panels' black text, the texts'
        // own colour, the white captions of the side bar's page buttons, and the large product
        // caption on the light end of the welcome gradient.
        struct Pair
        {
            const char* what;
            qint32 text, background;
            double least;
        };
        // Ordinary text needs a ratio of 4.5, while the large caption needs 3.0. Rows are also
        // checked darkened by 24, and the caption is checked brightened by 6.
        const std::vector<Pair> pairs = {
            {"window", black, c.WindowColour, 4.5},
            {"panel", black, c.PanelColour, 4.5},
            {"light gradient", black, c.GradientLightColour, 4.5},
            {"fixed cells", black, c.GridFixedColour, 4.5},
            {"fixed cells 2", black, c.GridFixedColour2, 4.5},
            {"notes", black, c.MemoColour, 4.5},
            {"highlighted rows 1", black, c.HighlightRowColour1, 4.5},
            {"highlighted rows 2", black, c.HighlightRowColour2, 4.5},
            {"highlighted rows 3", black, c.HighlightRowColour3, 4.5},
            {"selected rows", black, c.SelectedRowColour, 4.5},
            {"darkened highlighted rows 1", black, AdjustColourBrightness(c.HighlightRowColour1, -24), 4.5},
            {"darkened highlighted rows 2", black, AdjustColourBrightness(c.HighlightRowColour2, -24), 4.5},
            {"darkened selected rows", black, AdjustColourBrightness(c.SelectedRowColour, -24), 4.5},
            {"menu page light", black, c.MenuPageLightColour, 4.5},
            {"menu page dark", black, c.MenuPageDarkColour, 4.5},
            {"texts on the window", c.TextColour, c.WindowColour, 4.5},
            {"texts on fixed cells", c.TextColour, c.GridFixedColour, 4.5},
            {"texts on notes", c.TextColour, c.MemoColour, 4.5},
            {"texts on paper", c.TextColour, white, 4.5},
            {"menu buttons light", white, c.MenuButtonLightColour, 4.5},
            {"menu buttons dark", white, c.MenuButtonDarkColour, 4.5},
            {"product caption", AdjustColourBrightness(c.ProductCaptionColour, 6), c.GradientLightColour, 3.0},
        };
        for (const Pair& pair : pairs)
            EXPECT_GE(Contrast(pair.text, pair.background), pair.least) << pair.what;
    }
}

TEST_F(ShippedColourSchemesTest, AUsersOwnSchemeFileComesFirstAndIsWhatIsStored)
{
    const auto read = [this](const QString& name) {
        QFile file(programFolder.FilePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The shipped copy is read first, so the test can show it is unchanged after the save.
    const QByteArray shipped = read(QStringLiteral("Motivi/Colori03.dat"));
    ASSERT_FALSE(shipped.isEmpty());
    // A user's file in the folder root for scheme 3 is loaded instead of Motivi/Colori03.dat, and
    // saving writes to the root.
    WriteScheme(3, 5000);
    ColourSchemeLoad(3);
    EXPECT_EQ(InterfaceColours.WindowColour, 5000);
    InterfaceColours.WindowColour = 6000;
    ASSERT_TRUE(ColourSchemeSave(3));
    ColourSchemeLoad(3);
    EXPECT_EQ(InterfaceColours.WindowColour, 6000);
    EXPECT_EQ(read(QStringLiteral("Motivi/Colori03.dat")), shipped);
}

// Choosing a named scheme and "Prova" shows its colours at once; OK keeps them.
TEST_F(ShippedColourSchemesTest, ANamedSchemeTriedAndChosenColoursTheWindows)
{
    // Loads scheme 3 to capture its colours, then sets the defaults back before opening the
    // window.
    ColourSchemeLoad(3);
    const InterfaceColourTable emerald = InterfaceColours;
    ColourSchemeDefaults();
    qint32 seenByMainWindow = 0;
    EXPECT_TRUE(Run(
        [&](TFormPerCol* w) {
            // Without "Modifica" ticked, choosing item 3 loads its colours into the panels.
            w->ComboBox1->setCurrentIndex(3);
            EXPECT_EQ(w->SchemePanel[0]->Colour(), emerald.WindowColour);
            w->TryButton->click();
            EXPECT_EQ(seenByMainWindow, emerald.WindowColour);
            EXPECT_EQ(w->palette().color(QPalette::Window), ColourToQColor(emerald.WindowColour));
            w->OkButton->click();
        },
        [&] { seenByMainWindow = InterfaceColours.WindowColour; }));
    EXPECT_EQ(ColourSchemeIndex, 3);
    EXPECT_EQ(InterfaceColours, emerald);
}

} // namespace
