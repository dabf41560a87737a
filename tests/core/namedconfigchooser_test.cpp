/*
 * Tests the configuration chooser dialog TFormScNfil and the free functions ChooseNamedFile,
 * ChooseFile and ChooseFolder against files made in a temporary program folder. Some tests build
 * the dialog straight from a Request and drive its widgets, found by object name. Others call the
 * free functions after queuing, through DialogHook, a lambda that receives the modal dialog, a
 * message answer or a file name for a system dialog. The fixture resets the shared globals
 * ConfigPickerFontSize, UseWindowsFileDialogs and LastChosenFile before each test, and tests that
 * change MainWindowGeometry or the frame measure put them back themselves.
 */
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/namedconfigchooser.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/waitwindow.h"
#include "platform/dialoghook.h"
#include "support/bytes.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include "core/windowpositions.h"
#include <QApplication>
#include <QCheckBox>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

class NamedConfigChooserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every later step writes into this folder, so a folder that could not be made stops the
        // test here.
        ASSERT_TRUE(programFolder_.IsValid());
        // Zero is the stored value the font test reads as size 10.
        ConfigPickerFontSize = 0;
        UseWindowsFileDialogs = false;
        // A known non-empty value shows whether a call overwrote LastChosenFile, or cleared it as
        // a cancelled ChooseFile does.
        LastChosenFile = QStringLiteral("old");
    }
    // An ASSERT inside a void helper only leaves the helper, so a failed write is reported but the
    // calling test goes on.
    void Touch(const QString& name) { ASSERT_TRUE(WriteWholeFile(programFolder_.FilePath(name), "x\r\n")); }
    QString Path(const QString& name) const { return programFolder_.FilePath(name); }
    // Texts are read in the list's row order, which is the order the dialog sorted them into.
    static QStringList Entries(const TFormScNfil& dialog)
    {
        QStringList texts;
        const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ListBox1"));
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // A missing widget adds a non-fatal failure carrying its object name and yields null.
    template <typename T> static T* Find(const QObject& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // Each test gets a fresh folder, so files touched by one test never appear in another's list.
    TemporaryProgramFolder programFolder_;
};

// Defaults shared by most tests: the "~09" extension and permission to fall back to a system
// dialog.
TFormScNfil::Request Pick(const QString& folder, const QString& extension = QStringLiteral("~09"))
{
    TFormScNfil::Request request;
    request.folder = folder;
    request.extension = extension;
    request.allowSystemDialog = true;
    return request;
}

TEST_F(NamedConfigChooserTest, ListsMatchingFilesSortedByDisplayName)
{
    // Only names ending exactly in ".~09" are listed: beta.txt, beta~09 (no dot), x.~09.bak and
    // alfa.~9 are left out. Display names drop the extension and are title-cased, so "ALFA ROSSI"
    // shows as "Alfa Rossi".
    for (const char* name : {"zeta.~09", "ALFA ROSSI.~09", "beta.~09", "beta.txt", "beta~09", "x.~09.bak", "alfa.~9"})
        Touch(QString::fromLatin1(name));
    TFormScNfil dialog(Pick(QString())); // a blank folder means the program folder
    EXPECT_EQ(Entries(dialog), (QStringList{"Alfa Rossi", "Beta", "Zeta"}));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Gestione configurazioni"));
    EXPECT_EQ(Find<QPushButton>(dialog, "BitBtn1")->text(), QStringLiteral("Seleziona"));
    EXPECT_TRUE(Find<QPushButton>(dialog, "BitBtn1")->isHidden()); // nothing selected yet
    EXPECT_TRUE(Find<QPushButton>(dialog, "Cancella")->isHidden());
    EXPECT_TRUE(Find<QLineEdit>(dialog, "Edit2")->isHidden()); // five entries or fewer
    EXPECT_FALSE(Find<QPushButton>(dialog, "Button_Load")->isHidden());
    EXPECT_FALSE(Find<QLabel>(dialog, "Label1")->isHidden());

    // Prefix and extension are compared without regard to case.
    TFormScNfil::Request prefixed = Pick(programFolder_.Path());
    // The blanks around " al " do not stop it from matching ALFA ROSSI.~09, while beta and zeta
    // are dropped.
    prefixed.prefix = QStringLiteral(" al ");
    prefixed.extension = QStringLiteral("~09");
    TFormScNfil withPrefix(prefixed);
    EXPECT_EQ(Entries(withPrefix), QStringList{"Alfa Rossi"});
}

TEST_F(NamedConfigChooserTest, OneFileInPickModeIsSelectedAndTheButtonFocused)
{
    Touch(QStringLiteral("unico.~09"));
    // The ~10 file does not match, so the list holds exactly one entry, which pick mode selects on
    // opening.
    Touch(QStringLiteral("altro.~10"));
    QString path;
    // Runs on the modal dialog ChooseNamedFile opens: it checks the preselection and the focus,
    // then presses the select button.
    DialogHook::QueueModalAction([](QDialog* dialog) {
        EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1")));
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Unico"));
        dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    ChooseNamedFile(QStringLiteral("Apri"), QString(), programFolder_.Path(), QStringLiteral("~09"), QString(),
                    QString(), false, false, path);
    EXPECT_EQ(path, Path(QStringLiteral("unico.~09")));
    // Choosing also records the path in the global LastChosenFile.
    EXPECT_EQ(LastChosenFile, path);

    // A rejected dialog empties path even though it still held the file chosen above.
    DialogHook::QueueModalAction([](QDialog* dialog) { dialog->reject(); });
    ChooseNamedFile(QString(), QString(), programFolder_.Path(), QStringLiteral("~09"), QString(), QString(), false,
                    false, path);
    EXPECT_TRUE(path.isEmpty());
}

TEST_F(NamedConfigChooserTest, SelectAndDeleteActOnTheVeryFileShown)
{
    Touch(QStringLiteral("ponte.~09"));
    // On a case-sensitive file system both files exist and share the display name "Ponte", so only
    // the row tells them apart.
    Touch(QStringLiteral("PONTE.~09"));
    Touch(QStringLiteral("casa.~09"));
    TFormScNfil dialog(Pick(programFolder_.Path()));
    ASSERT_EQ(Entries(dialog), (QStringList{"Casa", "Ponte", "Ponte"}));
    // ListedPaths runs parallel to the rows, giving the real file behind each shown name.
    const QStringList listed = dialog.ListedPaths();
    auto* list = Find<QListWidget>(dialog, "ListBox1");

    list->setCurrentRow(2);
    // The path is taken before deleting, since the row then disappears.
    const QString second = listed[2];
    EXPECT_FALSE(Find<QPushButton>(dialog, "BitBtn1")->isHidden());
    // With the box unticked, deleting asks nothing.
    Find<QCheckBox>(dialog, "CheckBox1")->setChecked(false);
    Find<QPushButton>(dialog, "Cancella")->click(); // no question without the box
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    EXPECT_FALSE(QFile::exists(second));
    // Exactly the other Ponte file and casa remain, so the file removed was the one at row 2.
    EXPECT_EQ(QDir(programFolder_.Path()).entryList(QDir::Files).size(), 2);
    ASSERT_EQ(Entries(dialog), (QStringList{"Casa", "Ponte"}));

    // Row 1 now holds the surviving Ponte, whichever of the two case variants it is.
    list->setCurrentRow(1);
    const QString remaining = dialog.ListedPaths()[1];
    Find<QPushButton>(dialog, "BitBtn1")->click();
    EXPECT_EQ(dialog.ChosenPath(), remaining);
    EXPECT_EQ(LastChosenFile, remaining);
    // Selecting accepts the dialog as well as setting ChosenPath and LastChosenFile.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(NamedConfigChooserTest, DeleteAsksWhileTheBoxIsTicked)
{
    Touch(QStringLiteral("casa.~09"));
    TFormScNfil dialog(Pick(programFolder_.Path()));
    Find<QListWidget>(dialog, "ListBox1")->setCurrentRow(0);
    EXPECT_TRUE(Find<QCheckBox>(dialog, "CheckBox1")->isChecked());
    DialogHook::QueueAnswer(2); // no
    Find<QPushButton>(dialog, "Cancella")->click();
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("casa.~09"))));
    // The question quotes the display name, not the file name.
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Confermi cancellazione \"Casa\""});
    // Answer 1 confirms, as the file is gone afterwards.
    DialogHook::QueueAnswer(1);
    Find<QPushButton>(dialog, "Cancella")->click();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("casa.~09"))));
    EXPECT_TRUE(Entries(dialog).isEmpty());
    // With the list empty, nothing is selected and the delete button hides again.
    EXPECT_TRUE(Find<QPushButton>(dialog, "Cancella")->isHidden());
}

TEST_F(NamedConfigChooserTest, SearchFieldFiltersAndRefills)
{
    // Six files, one more than the search field needs before it shows.
    for (const char* name : {"uno", "due", "tre", "quattro", "cinque", "sei"})
        Touch(QString::fromLatin1(name) + QStringLiteral(".~09"));
    TFormScNfil dialog(Pick(programFolder_.Path()));
    auto* search = Find<QLineEdit>(dialog, "Edit2");
    EXPECT_FALSE(search->isHidden()); // more than five entries
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Cerca ..."));
    // "u" matches anywhere in a name regardless of case: Uno, Due, Cinque and Quattro stay, Tre
    // and Sei go.
    QTest::keyClicks(search, QStringLiteral("u"));
    EXPECT_EQ(Entries(dialog), (QStringList{"Cinque", "Due", "Quattro", "Uno"}));
    // keyClicks appends, so the field now reads "uzz" and nothing matches.
    QTest::keyClicks(search, QStringLiteral("zz"));
    EXPECT_TRUE(Entries(dialog).isEmpty());
    EXPECT_FALSE(search->isHidden()); // it holds a text
    // Clearing the text brings back all six entries.
    search->clear();
    EXPECT_EQ(Entries(dialog).size(), 6);
}

TEST_F(NamedConfigChooserTest, StoreModeBuildsTheNameOrReusesAListedFile)
{
    Touch(QStringLiteral("ponte vecchio.~09"));
    TFormScNfil::Request request = Pick(programFolder_.Path());
    request.storeMode = true;
    // The default name loses its folder and its extension and is title-cased, giving "Dati Lavoro"
    // in Edit1.
    request.defaultName = QStringLiteral("c:\\lavori\\DATI LAVORO.c6d");
    {
        TFormScNfil dialog(request);
        EXPECT_EQ(Find<QPushButton>(dialog, "BitBtn1")->text(), QStringLiteral("Memorizza"));
        EXPECT_EQ(Find<QLineEdit>(dialog, "Edit1")->text(), QStringLiteral("Dati Lavoro"));
        EXPECT_TRUE(Find<QLabel>(dialog, "Label1")->isHidden());
        EXPECT_TRUE(Find<QPushButton>(dialog, "Button_Load")->isHidden());
        // In store mode the list takes the tooltip background colour.
        EXPECT_EQ(Find<QListWidget>(dialog, "ListBox1")->palette().color(QPalette::Base),
                  QToolTip::palette().color(QPalette::ToolTipBase));
        EXPECT_EQ(dialog.focusWidget(), Find<QLineEdit>(dialog, "Edit1"));
        // A name made only of blanks hides the store button.
        Find<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("  "));
        EXPECT_TRUE(Find<QPushButton>(dialog, "BitBtn1")->isHidden());
        // Traced: the leading blank goes, each word is capitalised, "è" and "!" are dropped and
        // the blanks around them stay, so the file becomes "Nuovo  Lavoro  2.~09" in the folder.
        Find<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral(" nuovo  lavoro è 2!"));
        Find<QPushButton>(dialog, "BitBtn1")->click();
        EXPECT_EQ(dialog.ChosenPath(), Path(QStringLiteral("Nuovo  Lavoro  2.~09")));
    }
    {
        TFormScNfil dialog(request);
        // A typed name matching a listed file regardless of case reuses that file's actual path
        // and spelling.
        Find<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("PONTE VECCHIO"));
        Find<QPushButton>(dialog, "BitBtn1")->click();
        EXPECT_EQ(dialog.ChosenPath(), Path(QStringLiteral("ponte vecchio.~09")));
    }
    {
        // buttonCaption replaces the default "Memorizza".
        request.buttonCaption = QStringLiteral("Salva");
        TFormScNfil dialog(request);
        EXPECT_EQ(Find<QPushButton>(dialog, "BitBtn1")->text(), QStringLiteral("Salva"));
        // Picking a row in store mode copies its display name into the name field.
        Find<QListWidget>(dialog, "ListBox1")->setCurrentRow(0);
        EXPECT_EQ(Find<QLineEdit>(dialog, "Edit1")->text(), QStringLiteral("Ponte Vecchio"));
    }
}

TEST_F(NamedConfigChooserTest, DoublePressChoosesWhenTheButtonShows)
{
    Touch(QStringLiteral("a.~09"));
    Touch(QStringLiteral("b.~09"));
    TFormScNfil dialog(Pick(programFolder_.Path()));
    auto* list = Find<QListWidget>(dialog, "ListBox1");
    emit list->itemDoubleClicked(list->item(1)); // the button is hidden until a selection
    EXPECT_TRUE(dialog.ChosenPath().isEmpty());
    list->setCurrentRow(0);
    // A double click chooses the row clicked, b at row 1, not the current row 0.
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_EQ(dialog.ChosenPath(), Path(QStringLiteral("b.~09")));
}

TEST_F(NamedConfigChooserTest, SystemDialogsAndTheFolderPicker)
{
    // The chooser's own button hands over to the open dialog.
    DialogHook::QueueFileName(QStringLiteral("/altrove/x.dat"));
    DialogHook::QueueModalAction(
        [](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("Button_Load"))->click(); });
    EXPECT_TRUE(ChooseFile(QStringLiteral("Carica"), QString(), QString(), programFolder_.Path(), QStringLiteral("~09"),
                           QString(), QString(), false));
    // The file picked there is taken as it is, even though it lies outside the chooser's folder.
    EXPECT_EQ(LastChosenFile, QStringLiteral("/altrove/x.dat"));

    // With the platform's dialogs selected, ChooseFile goes straight to the open dialog: the only
    // recorded message is of kind "opendialog".
    UseWindowsFileDialogs = true;
    DialogHook::ClearMessages();
    // The file of the kind: a dot in the chosen name stays part of it.
    DialogHook::QueueFileName(QStringLiteral("/altrove/scelto.2024"));
    EXPECT_TRUE(ChooseFile(QStringLiteral("Carica"), QString(), QStringLiteral("nome"), QString(),
                           QStringLiteral("~09"), QString(), QString(), false));
    // The extension is appended after the whole chosen name, so "scelto.2024" becomes
    // "scelto.2024.~09".
    EXPECT_EQ(LastChosenFile, QStringLiteral("/altrove/scelto.2024.~09"));
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages()[0].kind, QStringLiteral("opendialog"));
    EXPECT_EQ(DialogHook::Messages()[0].text, QStringLiteral("File  |*.~09"));
    // An empty file name stands for a cancelled open dialog: ChooseFile returns false and
    // LastChosenFile is emptied.
    DialogHook::QueueFileName(QString());
    EXPECT_FALSE(
        ChooseFile(QString(), QString(), QString(), QString(), QStringLiteral("~09"), QString(), QString(), true));
    EXPECT_TRUE(LastChosenFile.isEmpty());

    QString folder;
    // Cancelling the folder picker leaves the default folder in place.
    DialogHook::QueueFileName(QString());
    ChooseFolder(QStringLiteral("/predefinita/"), QStringLiteral("Cartella"), folder);
    EXPECT_EQ(folder, QStringLiteral("/predefinita/"));
    // Picking a file yields its folder, ending in a slash.
    DialogHook::QueueFileName(QStringLiteral("/dati/lavori/qualsiasi.txt"));
    ChooseFolder(QStringLiteral("/predefinita/"), QStringLiteral("Cartella"), folder);
    EXPECT_EQ(folder, QStringLiteral("/dati/lavori/"));
}

TEST_F(NamedConfigChooserTest, OpensCentredOnTheMainWindow)
{
    for (int i = 0; i < 12; ++i)
        Touch(QStringLiteral("Conf%1.~09").arg(i)); // enough entries for the height to change
    // Frame margins of 4, 22, 4, 4 give the measured frame a title bar, so the centring is checked
    // on the outer frame.
    SetFrameMeasure([](const QWidget*) { return QMargins(4, 22, 4, 4); });
    // The expected centre is (80 + 640 / 2, 30 + 520 / 2) = (400, 290), allowing one pixel for
    // rounding.
    MainWindowGeometry = {640, 520, 30, 80}; // inside the offscreen screen of 800 x 600
    QRect seen;
    DialogHook::QueueModalAction([&seen](QDialog* d) {
        const FormGeometry g = WindowFrameGeometry(d);
        seen = QRect(g.Left, g.Top, g.Width, g.Height);
        d->reject();
    });
    QString path;
    ChooseNamedFile(QString(), QString(), programFolder_.Path(), QStringLiteral("~09"), QString(), QString(), false,
                    false, path);
    // Both globals are shared by every test, so they are put back before any assertion can stop
    // this one.
    SetFrameMeasure({});
    MainWindowGeometry = FormGeometry();
    ASSERT_TRUE(seen.isValid());
    EXPECT_NEAR(seen.center().x(), 80 + 320, 1);
    EXPECT_NEAR(seen.center().y(), 30 + 260, 1);
}

TEST_F(NamedConfigChooserTest, FontSizeStaysWithinItsRangeAndHeightFollowsTheEntries)
{
    TFormScNfil dialog(Pick(programFolder_.Path()));
    auto* list = Find<QListWidget>(dialog, "ListBox1");
    EXPECT_EQ(list->font().pointSize(), 10); // 0 stored: taken as 10
    // Each press raises the size by one and stores it in ConfigPickerFontSize.
    Find<QPushButton>(dialog, "Ingrandisci")->click();
    EXPECT_EQ(ConfigPickerFontSize, 11);
    EXPECT_EQ(list->font().pointSize(), 11);
    ConfigPickerFontSize = 6;
    // At 6 the reduce button has no effect, so 6 is the smallest size kept.
    Find<QPushButton>(dialog, "Riduci")->click();
    EXPECT_EQ(ConfigPickerFontSize, 6);

    // A larger first argument gives a taller height, and the result is capped at 0.9 of the
    // second: 1000 gives 900.
    EXPECT_GT(dialog.WantedHeight(20, 2000), dialog.WantedHeight(2, 2000));
    EXPECT_EQ(dialog.WantedHeight(1000, 1000), 900); // at most 0.9 of the screen
    // The folder is empty here, so 270 is the height even with no entries.
    EXPECT_GE(dialog.height(), 270);
}

} // namespace
