/*
 * Tests how a price list's parameters file "Prezzi.d7t" is read, written and edited through its
 * dialog. Helpers build the file byte for byte, so written output can be compared exactly. Each
 * test either writes a file, calls the loader and checks the globals, or queues actions with
 * DialogHook that run while ShowPriceListParameters holds the TForm2 window open. Both the globals
 * and the file on disk are checked afterwards, so a test can tell saved values from values only
 * held in memory.
 */
#include "pricelistfixture.h"

#include "core/formatcodeeditor.h"
#include "documents/currentdocuments.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "pricelist/pricelistparamswindow.h"
#include "support/bytes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Encodes each line as Latin-1 and ends every line, the last included, with CRLF, so the result
// matches what the saver writes byte for byte.
QByteArray ParamsFile(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// Builds the full layout: three format codes (indices 0-2), three currency names (3-5), two empty
// lines (6-7), head and tail budgets (8-9), fifty zeros (10-59), a marker at 60, the notes from
// 61, and a closing marker. With no notes that makes 62 lines. The second currency name keeps its
// trailing space so tests can see where trimming happens.
QStringList StandardLines(const QString& head, const QString& tail, const QStringList& notes)
{
    QStringList lines = {"11", "12", "1", "euro", "dollari ", "lire", "", "", head, tail};
    for (int i = 0; i < 50; ++i)
        lines << "0";
    lines << "##FineDatiArch##";
    lines << notes;
    lines << "##FineDatiArch##";
    return lines;
}

class PriceListParams : public PriceListTest
{
};

} // namespace

TEST_F(PriceListParams, WrittenFileHasEveryLineInItsPlace)
{
    PriceFormatCodes[0] = 11;
    PriceFormatCodes[1] = 12;
    PriceFormatCodes[2] = 1;
    PriceCurrencyNames[0] = "euro";
    PriceCurrencyNames[1] = "dollari ";
    PriceCurrencyNames[2] = "lire";
    ShortDescHeadChars = 80;
    ShortDescTailChars = 40;
    // Notes go in as given, including the empty middle one, and must come out as separate lines
    // between the markers.
    ASSERT_TRUE(SavePriceListParameters(1, {"prima nota", "", "terza"}));
    const QByteArray expected = ParamsFile(StandardLines("80", "40", {"prima nota", "", "terza"}));
    // An empty result means the written bytes match the built file exactly, including the empty
    // lines, the zeros and the CRLF endings.
    EXPECT_EQ(FirstDifference(ReadWholeFile(programFolder.FilePath("Prezzi.d7t")), expected), "");
}

TEST_F(PriceListParams, ReadingTakesValuesAndNotes)
{
    programFolder.WriteFile("Prezzi.d7t", ParamsFile(StandardLines("80", "40", {"nota", "##x"})));
    QStringList notes = {"da sostituire"};
    LoadParametriArch(true, 1, &notes);
    EXPECT_EQ(PriceFormatCodes[0], 11);
    EXPECT_EQ(PriceFormatCodes[2], 1);
    EXPECT_EQ(PriceCurrencyNames[1], "dollari ");
    EXPECT_EQ(ShortDescHeadChars, 80);
    EXPECT_EQ(ShortDescTailChars, 40);
    // Only a line equal to the whole marker ends the notes, so "##x" is kept as a note and the
    // list passed in is replaced, not appended to.
    EXPECT_EQ(notes, (QStringList{"nota", "##x"}));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    QStringList untouched = {"resta"};
    // With false as the first argument the notes list is left as it was, even though the file has
    // notes.
    LoadParametriArch(false, 1, &untouched);
    EXPECT_EQ(untouched, QStringList{"resta"});
}

TEST_F(PriceListParams, BudgetsOfZeroOrLess)
{
    // Each case pairs the head and tail strings written to the file with the budgets expected
    // after loading.
    struct Case
    {
        const char* head;
        const char* tail;
        int expectedHead;
        int expectedTail;
    } cases[] = {
        {"0", "0", 100, 50}, {"0", "30", 0, 30},  {"-5", "0", 100, 50},
        {"-5", "30", 0, 30}, {"70", "-2", 70, 0}, {"", "", 100, 50},
    };
    // The expectations show two rules. When neither budget is positive, both fall back to 100/50.
    // When only one is positive, the other becomes 0. For example, "-5"/"30" gives 0/30 and
    // "70"/"-2" gives 70/0.
    for (const Case& c : cases) {
        programFolder.WriteFile("Prezzi.d7t", ParamsFile(StandardLines(c.head, c.tail, {})));
        LoadParametriArch(false, 1);
        EXPECT_EQ(ShortDescHeadChars, c.expectedHead) << c.head << "/" << c.tail;
        EXPECT_EQ(ShortDescTailChars, c.expectedTail) << c.head << "/" << c.tail;
    }
    EXPECT_TRUE(DialogHook::Messages().isEmpty()); // empty lines are no error
}

TEST_F(PriceListParams, ShortFileAndBadNumbers)
{
    // Four lines only: the second code is not a number and the file ends before the third currency
    // name and the budgets.
    programFolder.WriteFile("Prezzi.d7t", ParamsFile({"13", "x", "14", "eur"}));
    QStringList notes = {"vecchia"};
    LoadParametriArch(true, 1, &notes);
    EXPECT_EQ(PriceFormatCodes[0], 13);
    // The unreadable code becomes 0, and the lines missing after the end read as empty names and
    // the 100/50 defaults. One error message is shown for the whole load.
    EXPECT_EQ(PriceFormatCodes[1], 0);
    EXPECT_EQ(PriceFormatCodes[2], 14);
    EXPECT_EQ(PriceCurrencyNames[0], "eur");
    EXPECT_EQ(PriceCurrencyNames[1], "");
    EXPECT_EQ(ShortDescHeadChars, 100);
    EXPECT_EQ(ShortDescTailChars, 50);
    // The notes are cleared, not kept, when the file has no notes section.
    EXPECT_TRUE(notes.isEmpty());
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages()[0].text, "Errore: Dati numerici errati: LoadParametriArch");
}

TEST_F(PriceListParams, AMissingFileKeepsTheParametersOfTheListBefore)
{
    PriceFormatCodes[1] = 17;
    PriceCurrencyNames[2] = "franchi";
    ShortDescHeadChars = 33;
    // Settings changed in this session and not saved stay as they are.
    ASSERT_TRUE(SaveSystemSettings());
    // Each setting is flipped after the save, so reloading from disk would undo the change and the
    // checks below would fail.
    UseLocalRounding = !UseLocalRounding;
    CodePrintMode = CodePrintMode == 1 ? 2 : 1;
    AlwaysShowSearchedItem = !AlwaysShowSearchedItem;
    BillQuantityCode = 25;
    const bool local = UseLocalRounding;
    const int printMode = CodePrintMode;
    const bool showSearched = AlwaysShowSearchedItem;
    // With no file present, the price values from the earlier list and the unsaved session
    // settings all stay as they are, and no message is shown.
    LoadParametriArch(false, 1);
    EXPECT_EQ(PriceFormatCodes[1], 17);
    EXPECT_EQ(PriceCurrencyNames[2], "franchi");
    EXPECT_EQ(ShortDescHeadChars, 33);
    EXPECT_EQ(UseLocalRounding, local);
    EXPECT_EQ(CodePrintMode, printMode);
    EXPECT_EQ(AlwaysShowSearchedItem, showSearched);
    EXPECT_EQ(BillQuantityCode, 25);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    // Loading an index reads the list's parameters.
    programFolder.WriteFile("Prezzi.d7t", ParamsFile(StandardLines("80", "40", {})));
    LoadPriceListIndex(1);
    EXPECT_EQ(ShortDescHeadChars, 80);
}

TEST_F(PriceListParams, WindowShowsTheParametersAndWritesThemOnOk)
{
    programFolder.WriteFile("Prezzi.d7t", ParamsFile(StandardLines("80", "40", {})));
    KeepLastInsertedData = false;
    AutoArticleCodes = true;
    JustifyDescriptions = true;
    // Runs while the modal window is open: it checks the shown values, edits some of them and
    // presses OK, so ShowPriceListParameters returns only after the save.
    DialogHook::QueueModalAction([](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), "TForm2");
        EXPECT_TRUE(dialog->windowTitle().startsWith("Parametri: "));
        auto* pages = dialog->findChild<QTabWidget*>("PageControl1");
        // With no notes in the file the window opens on the "Vari" tab.
        EXPECT_EQ(pages->tabText(pages->currentIndex()), "Vari"); // no notes
        // The name is read as "dollari " and shown trimmed.
        EXPECT_EQ(dialog->findChild<QLineEdit*>("Edit5")->text(), "dollari");
        EXPECT_EQ(dialog->findChild<QSpinBox*>("SpinEdit1")->value(), 80);
        EXPECT_TRUE(dialog->findChild<QCheckBox*>("CheckBox2")->isChecked());
        EXPECT_EQ(dialog->findChild<QCheckBox*>("CheckBox1")->text(), "Riporta dati utimo inserimento");
        // The spaces around the new name are dropped before it is stored and written.
        dialog->findChild<QLineEdit*>("Edit4")->setText("  sterline ");
        dialog->findChild<QSpinBox*>("SpinEdit2")->setValue(25);
        dialog->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
        dialog->findChild<QPlainTextEdit*>("MemoNote")->setPlainText("riga 1\nriga 2");
        dialog->findChild<QPushButton*>("BitBtnOk")->click();
    });
    EXPECT_TRUE(ShowPriceListParameters(1));
    EXPECT_EQ(PriceCurrencyNames[0], "sterline");
    EXPECT_EQ(PriceCurrencyNames[1], "dollari");
    EXPECT_EQ(ShortDescTailChars, 25);
    EXPECT_TRUE(KeepLastInsertedData);
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(programFolder.FilePath("Prezzi.d7t"), lines));
    // The second name is written back trimmed as well, although only the first was edited.
    EXPECT_EQ(lines.mid(3, 3), (QStringList{"sterline", "dollari", "lire"}));
    EXPECT_EQ(lines[9], "25");
    // Each line of the memo becomes one note line after the marker at index 60, followed by the
    // closing marker.
    EXPECT_EQ(lines.mid(61), (QStringList{"riga 1", "riga 2", "##FineDatiArch##"}));
}

// The budgets are shown as the file holds them, however large, so that "&OK" writes back what it read.
TEST_F(PriceListParams, BudgetsLeftAloneAreWrittenAsTheyWereRead)
{
    programFolder.WriteFile("Prezzi.d7t", ParamsFile(StandardLines("20000", "30", {})));
    DialogHook::QueueModalAction([](QDialog* dialog) {
        // The spin box must allow 20000. A lower limit would clamp the value, and OK would write
        // something other than what was read.
        EXPECT_EQ(dialog->findChild<QSpinBox*>("SpinEdit1")->value(), 20000);
        auto* ok = dialog->findChild<QPushButton*>("BitBtnOk");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowPriceListParameters(1));
    EXPECT_EQ(ShortDescHeadChars, 20000);
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(programFolder.FilePath("Prezzi.d7t"), lines));
    EXPECT_EQ(lines.mid(8, 2), (QStringList{"20000", "30"}));
}

TEST_F(PriceListParams, FailedSaveLeavesTheParametersAsLoaded)
{
    programFolder.WriteFile("Prezzi.d7t", ParamsFile(StandardLines("80", "40", {})));
    const QByteArray before = ReadWholeFile(programFolder.FilePath("Prezzi.d7t"));
    DialogHook::QueueModalAction([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("Edit4")->setText("sterline");
        dialog->findChild<QSpinBox*>("SpinEdit1")->setValue(20);
        dialog->findChild<QCheckBox*>("CheckBox2")->setChecked(false);
        // Makes the atomic save fail after 10 bytes. It is reset to -1 before the action returns,
        // so later saves in the run are not affected.
        SetAtomicSaveFailureAfterBytes(10);
        dialog->findChild<QPushButton*>("BitBtnOk")->click();
        SetAtomicSaveFailureAfterBytes(-1);
    });
    AutoArticleCodes = true;
    EXPECT_FALSE(ShowPriceListParameters(1));
    EXPECT_TRUE(DialogHook::MessageTexts().join("|").contains("Parametri non salvati"));
    // After the failed save, every value edited in the window is still as loaded, and the file's
    // bytes are unchanged.
    EXPECT_EQ(PriceCurrencyNames[0], "euro");
    EXPECT_EQ(ShortDescHeadChars, 80);
    EXPECT_EQ(PriceFormatCodes[0], 11);
    EXPECT_TRUE(AutoArticleCodes);
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Prezzi.d7t")), before);
}

TEST_F(PriceListParams, HelpBoxOfANewWindowLoadsAgain)
{
    programFolder.WriteFile("Help/FormDatSys101.rtf", "{\\rtf1\\ansi Arrotondamento dei prezzi}");
    // Each fresh window must load tag 101 itself. A tag already loaded by an earlier window must
    // not stop it.
    for (int round = 0; round < 2; ++round) {
        TForm2 form(1);
        form.FillParameters({});
        form.ShowContextHelp(101);
        EXPECT_EQ(form.RichEditHelp->toPlainText().trimmed(), "Arrotondamento dei prezzi") << round;
    }
    // LastHelpTag is shared by the windows. A new window must still load the text even when the
    // shared tag already equals 101.
    LastHelpTag = 101; // as left by the system parameters' window
    TForm2 form(1);
    form.ShowContextHelp(101);
    EXPECT_EQ(form.RichEditHelp->toPlainText().trimmed(), "Arrotondamento dei prezzi");
}

TEST_F(PriceListParams, WindowOpensOnTheNotesAndCancelWritesNothing)
{
    programFolder.WriteFile("Prezzi.d7t", ParamsFile(StandardLines("80", "40", {"una nota"})));
    const QByteArray before = ReadWholeFile(programFolder.FilePath("Prezzi.d7t"));
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* pages = dialog->findChild<QTabWidget*>("PageControl1");
        // When the file has notes, the window opens on the "Note" tab.
        EXPECT_EQ(pages->tabText(pages->currentIndex()), "Note");
        EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("MemoNote")->toPlainText(), "una nota");
        dialog->findChild<QLineEdit*>("Edit4")->setText("altro");
        dialog->findChild<QPushButton*>("BitBtnAnnulla")->click();
    });
    // Cancel returns false, leaves the edited currency name unapplied and does not touch the file.
    EXPECT_FALSE(ShowPriceListParameters(1));
    EXPECT_EQ(PriceCurrencyNames[0], "euro");
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Prezzi.d7t")), before);
}

TEST_F(PriceListParams, WindowOnAListWithoutFileCreatesItWithTheValuesBefore)
{
    PriceCurrencyNames[0] = "euro ";
    // Pressing OK at once saves the values already in memory, which creates the missing file in
    // the standard 62-line layout.
    DialogHook::QueueModalAction([](QDialog* dialog) { dialog->findChild<QPushButton*>("BitBtnOk")->click(); });
    EXPECT_TRUE(ShowPriceListParameters(1));
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(programFolder.FilePath("Prezzi.d7t"), lines));
    ASSERT_EQ(lines.size(), 62);
    EXPECT_EQ(lines[0], "12");
    EXPECT_EQ(lines[3], "euro"); // saved trimmed
    EXPECT_EQ(lines[5], "lire");
    // With no file loaded, the head budget is written as its default of 100.
    EXPECT_EQ(lines[8], "100");
}

TEST_F(PriceListParams, WindowControlsAndContextHelp)
{
    TForm2 form(1);
    form.FillParameters({});
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "CheckBox1", "CheckBox2",
                             "CheckBox3", "SpinEdit1", "SpinEdit2", "MemoNote", "PageControl1"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_TRUE(form.Edit1->isReadOnly());
    EXPECT_EQ(form.BitBtnOk->text(), "&OK");
    EXPECT_EQ(form.BitBtnAnnulla->text(), "&Annulla");
    EXPECT_EQ(form.PageControl1->tabText(0), "Prezzi");
    // With no editor action queued, the second working code is expected to stay 12.
    form.EditPriceCode(1);
    EXPECT_EQ(form.WorkingCode(1), 12);

    EXPECT_EQ(form.Edit1->text(), DescribeFormatCode(PriceFormatCodes[0]));

    // Help for tag 301 with no help file still records the tag and leaves the help box empty.
    LastHelpTag = -1;
    form.ShowContextHelp(301);
    EXPECT_EQ(LastHelpTag, 301);
    EXPECT_TRUE(form.RichEditHelp->toPlainText().isEmpty()); // no help file: empty
    programFolder.WriteFile("Help/FormDatSys101.rtf", "{\\rtf1\\ansi Arrotondamento dei prezzi}");
    form.ShowContextHelp(101);
    EXPECT_EQ(form.RichEditHelp->toPlainText().trimmed(), "Arrotondamento dei prezzi");
    form.RichEditHelp->clear();
    // The box was cleared by hand. It stays empty because a tag equal to the last one loaded is
    // skipped.
    form.ShowContextHelp(101); // the same tag is not loaded again
    EXPECT_TRUE(form.RichEditHelp->toPlainText().isEmpty());

    form.BitBtnHelp->click();
    ASSERT_FALSE(DialogHook::Messages().isEmpty());
    // The help button shows up as a message with the help window's name.
    EXPECT_EQ(DialogHook::Messages().back().text, "FormHelpHtml"); // the help window was opened
}

TEST_F(PriceListParams, PressingACodeFieldEditsItsWorkingCode)
{
    // Builds the code the editor should return when decimals are turned off on code 12. The
    // assertion below makes sure the change really alters the code, so the check is meaningful.
    FormatCodeChoices choices = FormatCodeToChoices(12);
    choices.useDecimals = false;
    const int expected = ChoicesToFormatCode(choices, false);
    ASSERT_NE(expected, 12);
    QString editorTitle;
    // Queued actions run in the order the dialogs open. The first acts on the parameters window:
    // clicking Edit2 opens the editor for the second price code, and the second action handles
    // that editor. Only after it closes does OK save the parameters.
    DialogHook::QueueModalAction([](QDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QLineEdit*>("Edit2"), Qt::LeftButton);
        dialog->findChild<QPushButton*>("BitBtnOk")->click();
    });
    // editorTitle is captured by reference. That is sound only because the action runs inside
    // ShowPriceListParameters below, while editorTitle is still in scope.
    DialogHook::QueueModalAction([&editorTitle](QDialog* dialog) {
        auto* editor = qobject_cast<TForm43*>(dialog);
        ASSERT_NE(editor, nullptr);
        editorTitle = editor->windowTitle();
        // Unchecking CheckBox1 is expected to clear the decimals choice, giving the expected code
        // built above.
        editor->CheckBox1->setChecked(false);
        editor->BitBtn1->click();
    });
    EXPECT_TRUE(ShowPriceListParameters(1));
    EXPECT_EQ(editorTitle, "Arrotondamento: Secondo prezzo Elenco");
    EXPECT_EQ(PriceFormatCodes[1], expected);
    // Only the second code changes. The first keeps its value of 12.
    EXPECT_EQ(PriceFormatCodes[0], 12);
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(programFolder.FilePath("Prezzi.d7t"), lines));
    EXPECT_EQ(lines[1], QString::number(expected));
}
