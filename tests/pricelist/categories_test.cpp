/*
 * Tests loading, naming, writing and text-casing of the category lists, and the TForm13 editor
 * that changes them. Each category file holds 180 category and sub-category pairs followed by 180
 * works-body names, 540 lines in all. In memory, CategoryLists[1] holds categories, [2]
 * sub-categories and [0] works bodies, indexed from 1. The fixture points the document slot 0 and
 * the active slot 1 into the program folder and empties the lists around each test. Editor tests
 * queue their actions with DialogHook::QueueModalAction before calling ShowCategoryListsEditor,
 * and queue answers for the "Salvare le modifiche" question its closing can ask.
 */
#include "core/messages.h"
#include "pricelist/categories.h"
#include "pricelist/categoryeditor.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "pricelist/pricelistfiles.h"
#include "support/bytes.h"
#include "support/leavingcell.h"
#include "support/programfolder.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

class CategoriesTest : public ProgramFolderTest
{
protected:
    // Points both slots' base names into the program folder, so every .cat file a test reads or
    // writes lands there. It also clears the in-memory names, so none carry over from an earlier
    // test.
    void SetUp() override
    {
        saved_[0] = PriceListBaseName[0];
        saved_[1] = PriceListBaseName[1];
        PriceListBaseName[0] = programFolder.FilePath("Documento");
        PriceListBaseName[1] = programFolder.FilePath("Attivo");
        ClearCategoryLists();
    }
    // Puts back the base names saved in SetUp and clears the names again, so later tests see
    // neither this folder nor these lists.
    void TearDown() override
    {
        PriceListBaseName[0] = saved_[0];
        PriceListBaseName[1] = saved_[1];
        ClearCategoryLists();
    }
    // A .cat whose names tell their level, number and origin.
    void WriteCat(const QString& path, const QString& tag)
    {
        // Writes 180 pairs of "cat i tag" and "sub i tag", then 180 lines of "corpo i tag".
        // Category n therefore sits at index 2*(n-1), so category 5 is at index 8, and works body
        // n at index 359+n, so body 2 is at index 361.
        TextFileWriter w;
        for (int i = 1; i <= 180; ++i) {
            w.WriteLine(QString("cat %1 %2").arg(i).arg(tag));
            w.WriteLine(QString("sub %1 %2").arg(i).arg(tag));
        }
        for (int i = 1; i <= 180; ++i)
            w.WriteLine(QString("corpo %1 %2").arg(i).arg(tag));
        ASSERT_TRUE(w.Save(path));
    }
    // Holds the slot 0 and slot 1 base names from before SetUp, for TearDown to restore.
    QString saved_[2];
};

TEST_F(CategoriesTest, FileLayoutAndFallbacks)
{
    // No file at all: empty names.
    LoadCategoryLists(0);
    // With no file in either slot and no default file, every name reads empty and no works body
    // counts as named.
    EXPECT_EQ(CategoryName(1, 3), "");
    EXPECT_FALSE(WorksBodiesNamed);

    // Only the default file exists here, and slot 0 reads it. The comparison with false checks
    // that the loader reports true.
    WriteCat(programFolder.FilePath("RORODIZO.DAT"), "default");
    EXPECT_FALSE(LoadCategoryListsCheckWorksBodies(0) == false);
    EXPECT_EQ(CategoryName(0, 2), "corpo 2 default");

    // Slot 0 still has no .cat of its own, so it takes the active list's names ahead of the
    // default file.
    WriteCat(PriceListBaseName[1] + ".cat", "attivo");
    LoadCategoryLists(0); // the document has none: the active list's
    EXPECT_EQ(CategoryName(2, 4), "sub 4 attivo");

    // Once the document has its own .cat, that file wins over both the active list and the
    // default. Its works-body lines set WorksBodiesNamed.
    WriteCat(PriceListBaseName[0] + ".cat", "doc");
    LoadCategoryLists(0);
    EXPECT_EQ(CategoryName(1, 180), "cat 180 doc");
    EXPECT_TRUE(WorksBodiesNamed);
}

TEST_F(CategoriesTest, NamesOfPackedCodesAndLabels)
{
    CategoryLists[1][3] = "Scavi";
    CategoryLists[0][2] = "Corpo due";
    // The packed code 2003004 carries 2, 3 and 4 in its millions, thousands and units. Level 1
    // reads the thousands part, so category 3 gives "Scavi". Level -1 reads the millions part from
    // list 0, so works body 2 gives "Corpo due".
    const int packed = 2 * 1000000 + 3 * 1000 + 4;
    EXPECT_EQ(CategoryName(1, packed), "Scavi");
    EXPECT_EQ(CategoryName(-1, packed), "Corpo due");
    // The valid numbers run from 1 to 180, and the valid levels from 0 to 2. Number 181, level 3
    // and number 0 all give an empty name rather than failing.
    EXPECT_EQ(CategoryName(0, 181), "");
    EXPECT_EQ(CategoryName(3, 3), "");
    EXPECT_EQ(CategoryName(1, 0), "");

    CategoryLists[1][7] = "Diciassette car.x";
    ASSERT_EQ(CategoryLists[1][7].size(), 17);
    // At width 12, the number takes three right-aligned characters and a space. That leaves 8
    // characters, so the 17-character name is cut to 5 characters plus "...".
    EXPECT_EQ(CategoryLabel(1, 7, 12), "  7 Dicia...");
    EXPECT_EQ(CategoryLabel(1, 3, 40), "  3 Scavi");
}

TEST_F(CategoriesTest, WriteKeepsTheOrderAndTrimsNames)
{
    CategoryLists[1][1] = "  Cat uno\t";
    CategoryLists[2][1] = "Sub uno";
    CategoryLists[0][180] = "Ultimo corpo";
    // Writes slot 1's lists to its own .cat, one name per line in file order. Each name is trimmed
    // of surrounding spaces and tabs.
    ASSERT_TRUE(WriteCategoryListsFile(true, 1));
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(PriceListBaseName[1] + ".cat", lines));
    ASSERT_EQ(lines.size(), 540);
    EXPECT_EQ(lines[0], "Cat uno");
    EXPECT_EQ(lines[1], "Sub uno");
    EXPECT_EQ(lines[539], "Ultimo corpo");

    // Without a slot path: the default file.
    PriceListBaseName[0].clear();
    // With the slot 0 path empty, the write goes to the default file RORODIZO.DAT in the program
    // folder.
    ASSERT_TRUE(WriteCategoryListsFile(true, 0));
    EXPECT_TRUE(QFile::exists(programFolder.FilePath("RORODIZO.DAT")));
}

TEST_F(CategoriesTest, TextCases)
{
    // Mode 0 only trims. Mode 1 also upper-cases, but "à" stays as it is while "b" becomes "B".
    // Mode 2 joins runs of tabs and spaces into one space, capitalises the first letter and lowers
    // the rest.
    EXPECT_EQ(ApplyCategoryTextCase("  muri \t", 0), "muri");
    EXPECT_EQ(ApplyCategoryTextCase(" muri àb ", 1), "MURI àB");
    EXPECT_EQ(ApplyCategoryTextCase("MURI\tIN   CA", 2), "Muri in ca");
}

TEST_F(CategoriesTest, EditorPlusRuleLevelsAndOk)
{
    WriteCat(PriceListBaseName[1] + ".cat", "attivo");
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TForm13*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Lista Categorie");
        EXPECT_EQ(form->Label1->text(), "Relative all'E.P. Attivo");
        StringGrid* grid = form->findChild<StringGrid*>("StringGrid1");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->Cells(0, 0), "Cat");
        EXPECT_EQ(form->findChild<QPushButton*>("ButtonClearLevel")->text(), "Cancella Lista Categorie");
        // A "+" in row 5 followed by Enter takes the name of row 4, "cat 4 attivo". The cursor
        // then moves down to row 6 and the form counts as modified.
        grid->SetCurrentCell(1, 5);
        grid->SetCells(1, 5, "+");
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->Cells(1, 5), "cat 4 attivo");
        EXPECT_EQ(grid->Row(), 6);
        EXPECT_TRUE(form->Modified());

        // Switching level keeps what was typed in the other.
        form->RadioGroup1->SetItemIndex(2);
        EXPECT_EQ(grid->Cells(0, 0), "Sub");
        grid->SetCells(1, 1, "nuova sub");
        form->RadioGroup1->SetItemIndex(1);
        EXPECT_EQ(grid->Cells(1, 5), "cat 4 attivo");
        form->BitBtnOk->click();
    });
    EXPECT_TRUE(ShowCategoryListsEditor(1, "topic", 1));
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(PriceListBaseName[1] + ".cat", lines));
    // Index 8 is category 5, and index 1 is sub-category 1, where "nuova sub" was typed.
    EXPECT_EQ(lines[2 * 4], "cat 4 attivo"); // category 5
    EXPECT_EQ(lines[1], "nuova sub");
}

// A "+" typed into a name and left however the hand leaves it copies the name above, on the screen
// and in the saved list, as with Enter.
TEST_F(CategoriesTest, APlusLeftWithoutEnterCopiesTheNameAbove)
{
    // Repeats the "+" case for each way of leaving a cell. The shown cell is not checked for
    // CellLeaving::ByTheCommand; only the saved line is.
    for (CellLeaving how : EveryCellLeaving) {
        SCOPED_TRACE(CellLeavingName(how));
        WriteCat(PriceListBaseName[1] + ".cat", "attivo");
        QString shown;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* form = qobject_cast<TForm13*>(dialog);
            ASSERT_NE(form, nullptr);
            StringGrid* grid = form->findChild<StringGrid*>("StringGrid1");
            ASSERT_NE(grid, nullptr);
            TypeInCellAndLeave(grid, 1, 5, QStringLiteral("+"), how, 7, form->Label1);
            if (how != CellLeaving::ByTheCommand)
                shown = grid->Cells(1, 5);
            PressAt(form->BitBtnOk, form->BitBtnOk->rect().center());
        });
        EXPECT_TRUE(ShowCategoryListsEditor(1, "topic", 1));
        if (how != CellLeaving::ByTheCommand) {
            EXPECT_EQ(shown, "cat 4 attivo");
        }
        QStringList lines;
        ASSERT_TRUE(ReadTextFileLines(PriceListBaseName[1] + ".cat", lines));
        EXPECT_EQ(lines.value(2 * 4), "cat 4 attivo"); // category 5
    }
}

TEST_F(CategoriesTest, EditorCloseAsksAndCancelKeepsItOpen)
{
    bool stillOpen = false;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm13*>(dialog);
        StringGrid* grid = form->StringGrid1;
        grid->SetCurrentCell(1, 1);
        grid->SetCells(1, 1, "x");
        // Tab leaves the edited cell, so closing has a change to ask about.
        QTest::keyClick(grid, Qt::Key_Tab);
        // Answering Cancel to the question keeps the form open. The second close, answered No,
        // ends the editor with false and writes no .cat.
        DialogHook::QueueAnswer(AnswerCancel);
        form->BitBtnCancel->click();
        stillOpen = form->isVisible();
        DialogHook::QueueAnswer(AnswerNo);
        form->BitBtnCancel->click();
    });
    EXPECT_FALSE(ShowCategoryListsEditor(1, "topic", 0));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Salvare le modifiche"));
    EXPECT_FALSE(QFile::exists(PriceListBaseName[1] + ".cat"));
}

// With 0 as its last argument, the editor opens on the works bodies, the level that the default
// file and the loaded names show below.
TEST_F(CategoriesTest, EditorDefaultsClipboardAndEmptyRows)
{
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm13*>(dialog);
        StringGrid* grid = form->StringGrid1;
        grid->SetCells(1, 2, "due");
        grid->SetCells(1, 4, "quattro");
        // Removing empty rows moves "due" up from row 2 to row 1 and "quattro" from row 4 to row
        // 2, leaving row 4 empty.
        form->ButtonRemoveEmptyRows->click();
        EXPECT_EQ(grid->Cells(1, 1), "due");
        EXPECT_EQ(grid->Cells(1, 2), "quattro");
        EXPECT_EQ(grid->Cells(1, 4), "");
        form->ButtonCopyToClipboard->click();
        form->ButtonSaveDefault->click();
        EXPECT_EQ(DialogHook::Messages().last().text, "Corpi d'opera salvate in default");
        form->ButtonClearLevel->click();
        EXPECT_EQ(grid->Cells(1, 1), "");
        form->ButtonPasteFromClipboard->click();
        EXPECT_EQ(grid->Cells(1, 2), "quattro");
        form->ButtonClearLevel->click();
        form->ButtonLoadDefault->click();
        EXPECT_EQ(grid->Cells(1, 1), "due");
        form->BitBtnPrint->click();
        DialogHook::QueueAnswer(AnswerNo);
        form->reject();
    });
    ShowCategoryListsEditor(1, "topic", 0);
    // A price list without .cat now reads the saved defaults.
    ClearCategoryLists();
    LoadCategoryLists(1);
    EXPECT_EQ(CategoryName(0, 1), "due");
}

TEST_F(CategoriesTest, EditorCopiesFromAnotherFileAndKeepsTheSlotsList)
{
    const QString other = programFolder.FilePath("Altro.cat");
    WriteCat(other, "altro");
    const QString base = PriceListBaseName[1];
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm13*>(dialog);
        DialogHook::QueueFileName(other);
        // The names copied from the chosen file fill the grid, but neither slot's base name
        // changes. OK therefore saves into slot 1's own file.
        form->BitBtnCopyFrom->click();
        EXPECT_EQ(form->StringGrid1->Cells(1, 2), "corpo 2 altro");
        EXPECT_EQ(PriceListBaseName[1], base);
        form->BitBtnOk->click();
    });
    EXPECT_TRUE(ShowCategoryListsEditor(1, "topic", 0));
    // Saved into the slot's own file, not into the copied one.
    LoadCategoryLists(1);
    EXPECT_EQ(CategoryName(2, 3), "sub 3 altro");
    EXPECT_TRUE(QFile::exists(base + ".cat"));
    EXPECT_EQ(PriceListBaseName[0], programFolder.FilePath("Documento"));
}

// The chosen file is matched without regard to case; one that cannot be read gives what the
// slot's own reading falls back on (for the document's list, the active list's names).
TEST_F(CategoriesTest, EditorCopyFromNamesAndFallbacks)
{
    WriteCat(programFolder.FilePath("Altro.cat"), "altro");
    WriteCat(PriceListBaseName[1] + ".cat", "attivo");
    WriteCat(programFolder.FilePath("RORODIZO.DAT"), "default");
    // In the cases, "ALTRO.CAT" finds Altro.cat. A missing file in slot 0 gives the active list's
    // names, and a missing file in slot 1 gives the default file's names.
    const struct
    {
        int slot;
        const char* chosen;
        const char* shown;
    } cases[] = {
        {1, "ALTRO.CAT", "corpo 2 altro"}, {0, "manca.cat", "corpo 2 attivo"}, {1, "manca.cat", "corpo 2 default"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        QString shown;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* form = qobject_cast<TForm13*>(dialog);
            DialogHook::QueueFileName(programFolder.FilePath(c.chosen));
            form->BitBtnCopyFrom->click();
            shown = form->StringGrid1->Cells(1, 2);
            DialogHook::QueueAnswer(AnswerNo); // when the close asks about saving
            form->reject();
            DialogHook::TakeAnswer();
        });
        ShowCategoryListsEditor(c.slot, "topic", 0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(PriceListBaseName[0], programFolder.FilePath("Documento"));
        EXPECT_EQ(PriceListBaseName[1], programFolder.FilePath("Attivo"));
    }
}

} // namespace

namespace {

// Presses what a hand presses: a radio button on its indicator, a tab on its tab.
void PressRadioButton(QRadioButton* button)
{
    // Aims the press at the radio indicator rectangle that the button's style reports, the spot a
    // click checks, rather than at the widget's centre.
    QStyleOptionButton option;
    option.initFrom(button);
    PressAt(button, button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).center());
}

void ShowTab(QTabWidget* tabs, QWidget* page)
{
    // Presses the centre of the tab's own rectangle on the tab bar, then asserts that the page
    // really became current.
    const int index = tabs->indexOf(page);
    PressAt(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
    ASSERT_EQ(tabs->currentWidget(), page);
}

} // namespace

// Every command that changes the names marks the editor: however it is closed it asks; "Sì" saves
// what is shown into the list's own file, "No" leaves the file and the names in memory as the file
// has them.
TEST_F(CategoriesTest, CommandsThatChangeTheNamesAskAtClosing)
{
    // Runs each command against every way of closing and both answers. "Sì" must save what the
    // grid shows, and "No" must leave both the file and the in-memory names as they were.
    const QString own = PriceListBaseName[1] + ".cat";
    const struct
    {
        const char* button;
        bool preferences;  // on the "Preferenze" tab
        const char* shown; // works body 2 after the command
    } commands[] = {{"ButtonPasteFromClipboard", false, "appunti 2"},
                    {"BitBtnCopyFrom", false, "corpo 2 altro"},
                    {"ButtonLoadDefault", true, "corpo 2 default"},
                    {"ButtonRemoveEmptyRows", true, "corpo 3 attivo"},
                    {"ButtonClearLevel", true, ""}};
    for (const auto& c : commands)
        for (WindowClosing how : EveryWindowClosing)
            for (QuestionAnswer answer : {AnswerYes, AnswerNo}) {
                SCOPED_TRACE(QString("%1, closed %2, %3")
                                 .arg(c.button)
                                 .arg(WindowClosingName(how))
                                 .arg(answer == AnswerYes ? "Sì" : "No")
                                 .toStdString());
                DialogHook::Reset();
                WriteCat(own, "attivo");
                // Works body 2 of the list left blank, so that "Elim. righe vuote" has a row to drop.
                QStringList lines;
                ASSERT_TRUE(ReadTextFileLines(own, lines));
                // Index 361 is works body 2. Blanking it gives "Elim. righe vuote" a row to drop,
                // after which body 3 shows in row 2.
                lines[361] = "";
                TextFileWriter writer;
                for (const QString& line : lines)
                    writer.WriteLine(line);
                ASSERT_TRUE(writer.Save(own));
                // The file's bytes after the blanking, compared after a No to prove that nothing
                // was written.
                const QByteArray before = ReadWholeFile(own);
                WriteCat(programFolder.FilePath("Altro.cat"), "altro");
                WriteCat(programFolder.FilePath("RORODIZO.DAT"), "default");
                TextFileWriter clipboard;
                for (int i = 1; i <= 180; ++i)
                    clipboard.WriteLine(QString("appunti %1").arg(i));
                // AppCat.tmp in the program folder serves as the paste source, giving "appunti 2"
                // in row 2.
                ASSERT_TRUE(clipboard.Save(programFolder.FilePath("AppCat.tmp")));
                QString shown;
                bool stillOpen = true;
                DialogHook::QueueModalAction([&](QDialog* dialog) {
                    auto* form = qobject_cast<TForm13*>(dialog);
                    ASSERT_NE(form, nullptr);
                    if (c.preferences)
                        ShowTab(form->PageControl1, form->TabSheet2);
                    if (QString(c.button) == "BitBtnCopyFrom")
                        DialogHook::QueueFileName(programFolder.FilePath("Altro.cat"));
                    auto* button = form->findChild<QPushButton*>(c.button);
                    PressAt(button, button->rect().center());
                    shown = form->StringGrid1->Cells(1, 2);
                    DialogHook::QueueAnswer(answer);
                    CloseWindowByHand(form, form->BitBtnCancel, form->StringGrid1, how);
                    stillOpen = form->isVisible();
                });
                // The editor reports true only when the answer was Yes. Under every closing method
                // the form ends hidden.
                EXPECT_EQ(ShowCategoryListsEditor(1, "topic", 0), answer == AnswerYes);
                EXPECT_FALSE(stillOpen);
                EXPECT_EQ(shown, c.shown);
                EXPECT_TRUE(DialogHook::MessageTexts().contains("Salvare le modifiche"));
                if (answer == AnswerNo) {
                    EXPECT_EQ(ReadWholeFile(own), before);
                    // After No, the in-memory names match the file again: body 2 is blank and body
                    // 3 unchanged.
                    EXPECT_EQ(CategoryName(0, 2), "");
                    EXPECT_EQ(CategoryName(0, 3), "corpo 3 attivo");
                    continue;
                }
                // Reloads from disk so that the check reads what was saved, not what remained in
                // memory.
                LoadCategoryLists(1);
                EXPECT_EQ(CategoryName(0, 2), c.shown);
            }
}

// A name typed over another and taken into its list by a change of level, then dropped with "No":
// the names the program holds are the file's again, as "Totali per categorie" reads them.
TEST_F(CategoriesTest, ANameDroppedWithNoLeavesTheNamesAsTheFileHasThem)
{
    WriteCat(PriceListBaseName[1] + ".cat", "attivo");
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm13*>(dialog);
        ASSERT_NE(form, nullptr);
        TypeInCell(form->StringGrid1, 1, 4, "Scavi");
        // Changing the level takes "Scavi" into the category list in memory. The later No must
        // still undo it.
        PressRadioButton(form->RadioGroup1->Button(2));
        EXPECT_EQ(form->StringGrid1->Cells(0, 0), "Sub");
        DialogHook::QueueAnswer(AnswerNo);
        PressAt(form->BitBtnCancel, form->BitBtnCancel->rect().center());
    });
    EXPECT_FALSE(ShowCategoryListsEditor(1, "topic", 1));
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Salvare le modifiche"));
    EXPECT_EQ(CategoryName(1, 4), "cat 4 attivo");
}

// "Salva in default" writes the default names, not the list's own file: closing still asks.
TEST_F(CategoriesTest, NamesSavedAsDefaultsAreStillAskedAboutForTheList)
{
    WriteCat(PriceListBaseName[1] + ".cat", "attivo");
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm13*>(dialog);
        ASSERT_NE(form, nullptr);
        TypeInCell(form->StringGrid1, 1, 4, "Scavi");
        ShowTab(form->PageControl1, form->TabSheet2);
        // The defaults are saved, but the list's own file is not. Closing therefore still asks,
        // and Yes writes "Scavi" into slot 1's .cat.
        PressAt(form->ButtonSaveDefault, form->ButtonSaveDefault->rect().center());
        DialogHook::QueueAnswer(AnswerYes);
        PressAt(form->BitBtnCancel, form->BitBtnCancel->rect().center());
    });
    EXPECT_TRUE(ShowCategoryListsEditor(1, "topic", 1));
    LoadCategoryLists(1);
    EXPECT_EQ(CategoryName(1, 4), "Scavi");
}

// A case chosen for the names shows at once on every name it changes: what is saved is what is shown.
TEST_F(CategoriesTest, TheChosenCaseShowsAtOnce)
{
    WriteCat(PriceListBaseName[1] + ".cat", "attivo");
    QString shown;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm13*>(dialog);
        ASSERT_NE(form, nullptr);
        ShowTab(form->PageControl1, form->TabSheet2);
        // Index 1 of RadioGroup2 upper-cases, as mode 1 does, every name on the level shown.
        PressRadioButton(form->RadioGroup2->Button(1));
        shown = form->StringGrid1->Cells(1, 4);
        DialogHook::QueueAnswer(AnswerYes);
        form->close();
    });
    EXPECT_TRUE(ShowCategoryListsEditor(1, "topic", 1));
    EXPECT_EQ(shown, "CAT 4 ATTIVO");
    LoadCategoryLists(1);
    EXPECT_EQ(CategoryName(1, 4), "CAT 4 ATTIVO");
    EXPECT_EQ(CategoryName(2, 4), "sub 4 attivo"); // a level never shown keeps its case
}
