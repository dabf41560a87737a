/*
 * Tests the unit-of-measure list: reading and writing its file, appending one unit, mapping a
 * typed unit to a listed one by a comparison key, and the modal list window in edit and choose
 * modes. Each window test queues an action through DialogHook before ChooseUnitOfMeasure opens the
 * dialog, so the action runs against the live form and rejects it if it is still visible. The
 * fixture frees the form and resets the save-failure trigger and access control both before and
 * after each test, so a failing save or a user's rights set by one test do not reach the next.
 */
#include "core/settings.h"
#include "core/useraccess.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "pricelist/unitsofmeasure.h"
#include "pricelist/unitsofmeasurewindow.h"
#include "support/bytes.h"
#include "support/leavingcell.h"
#include "support/programfolder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class UnitsOfMeasureTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // Frees any form kept from an earlier test, so no window state carries over; TearDown does
        // the same on the way out.
        FreeUnitsOfMeasureForm();
        // -1 is the value both SetUp and TearDown restore; the failed-save test sets 1 to make its
        // save fail partway.
        SetAtomicSaveFailureAfterBytes(-1);
        // Access control is off both in the user table and in its copy, so the window opens
        // editable unless a test turns it on.
        UserAccounts.AccessControlOn = false;
        AccessControlOnCopy = false;
    }
    void TearDown() override
    {
        FreeUnitsOfMeasureForm();
        SetAtomicSaveFailureAfterBytes(-1);
        // A fresh table drops the user slot and rights the access test filled in.
        UserAccounts = UserAccountTable();
        AccessControlOnCopy = false;
        CurrentUserName.clear();
    }
    // The action must be queued before ChooseUnitOfMeasure, because that call blocks in the modal
    // dialog until it closes; the hook hands the open dialog to the lambda.
    QString Choose(bool editable, const QString& initial, const std::function<void(TForm_Umis*)>& action)
    {
        DialogHook::QueueModalAction([action](QDialog* dialog) {
            auto* form = qobject_cast<TForm_Umis*>(dialog);
            ASSERT_NE(form, nullptr);
            action(form);
            // A button that already closed the dialog leaves nothing to reject; otherwise
            // rejecting ends the modal loop so the call below returns.
            if (dialog->isVisible())
                dialog->reject();
        });
        QString unit;
        // unit receives the chosen unit; when nothing is chosen it holds the initial text, as
        // ChooseModeSelectsOrKeepsTheInitialUnit expects with "t".
        ChooseUnitOfMeasure(editable, initial, unit);
        return unit;
    }
    template <typename T> static T* Child(QWidget* form, const char* name)
    {
        // A missing widget is reported with its name through a non-fatal expectation, and null is
        // returned.
        T* child = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Types a text into a cell through the in-place editor and presses a key.
    static void TypeAndPress(StringGrid* grid, int row, const QString& text, int key)
    {
        grid->SetCurrentCell(0, row);
        grid->SetEditorMode(true);
        QLineEdit* editor = grid->InplaceEditor();
        ASSERT_NE(editor, nullptr);
        // Selecting everything first makes the typed text replace the cell's content instead of
        // adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        // The key ends the edit; the tests pass Return or Tab.
        QTest::keyClick(editor, Qt::Key(key));
    }
};

TEST_F(UnitsOfMeasureTest, FileIsReadSkippingBlankLinesAndWrittenLineByLine)
{
    // One CRLF line, an empty one, one of two blanks, one ended by LF alone and a last one with no
    // line end at all.
    programFolder.WriteFile("ZORORUZE.DAT", "mq\r\n\r\n  \r\nml\nkg");
    QStringList units;
    ASSERT_TRUE(ReadUnitsOfMeasure(units));
    // Empty and blank-only lines are skipped, both line ends are accepted and the unterminated
    // last line is still read.
    EXPECT_EQ(units, QStringList({"mq", "ml", "kg"}));
    // Saving trims each unit, so " m" + 0xB3 + " " keeps two characters, drops the empty and
    // all-blank entries, and takes the tab out of "c" + tab + "ad", leaving "cad".
    ASSERT_TRUE(
        SaveUnitsOfMeasure({QString(" m") + QChar(0xB3) + " ", "", "   ", QString("c") + QChar(9) + "ad", "kg"}));
    // Each character is written as one byte, 0xB3 as the byte b3, and every line, the last one
    // too, ends in CR LF.
    EXPECT_EQ(FirstDifference(ReadWholeFile(UnitsOfMeasureFile()), Bytes("'m' b3 0d 0a 'cad' 0d 0a 'kg' 0d 0a")), "");
}

TEST_F(UnitsOfMeasureTest, AppendCreatesTheFileAndNeverJoinsTheLastLine)
{
    // The file does not exist yet: the append creates it holding the trimmed unit and a CR LF.
    ASSERT_TRUE(AppendUnitOfMeasure("  mc "));
    EXPECT_EQ(ReadWholeFile(UnitsOfMeasureFile()), QByteArray("mc\r\n"));
    // A file whose last line has no line end.
    programFolder.WriteFile("ZORORUZE.DAT", "mq\r\nml");
    UnitsListChanged = false;
    ASSERT_TRUE(AppendUnitOfMeasure("t"));
    // A CR LF is written before the new unit, so "t" does not join "ml".
    EXPECT_EQ(ReadWholeFile(UnitsOfMeasureFile()), QByteArray("mq\r\nml\r\nt\r\n"));
    // Appending does not set UnitsListChanged; in these tests only the window's save sets it.
    EXPECT_FALSE(UnitsListChanged);
}

TEST_F(UnitsOfMeasureTest, FindUnitMapsByTheComparisonKey)
{
    // "MQ" and "m q" have the same key; "MQ" comes first and is the one returned.
    const QStringList units = {"m.", "MQ", "m q", "cad."};
    struct Case
    {
        const char* unit;
        const char* listed;
    } cases[] = {{"mq", "MQ"}, {"m.q.", "MQ"}, {"M", "m."}, {"c a d", "cad."}, {" . ", ""}, {"kg", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(FindUnitInUnits(units, c.unit), c.listed) << c.unit;

    programFolder.WriteFile("ZORORUZE.DAT", "Ml\r\nKg\r\n");
    QString listed;
    // Reads the list from the file, then maps as FindUnitInUnits does: "m.l." gives "Ml", in its
    // listed case.
    FindUnitInList("m.l.", listed);
    EXPECT_EQ(listed, "Ml");
}

TEST_F(UnitsOfMeasureTest, EditModeTypesSortsAndSavesReturningTheCurrentRow)
{
    programFolder.WriteFile("ZORORUZE.DAT", "mq\r\nml\r\n");
    UnitsListChanged = false;
    const QString unit = Choose(true, "kg", [](TForm_Umis* form) {
        auto* grid = Child<StringGrid>(form, "StringGrid1");
        // Row 0 is the column heading, so units start at row 1.
        EXPECT_EQ(grid->Cells(0, 0), "Un.Mis.");
        // 31 rows for a first opening of a two-unit file; the second opening below has 15 more.
        EXPECT_EQ(grid->RowCount(), 16 + 15);
        EXPECT_TRUE(Child<QPushButton>(form, "BitBtnSeleziona")->isHidden());
        // "+" takes the unit of the row above, row 2 holding "ml".
        TypeAndPress(grid, 3, "+", Qt::Key_Return);
        EXPECT_EQ(grid->Cells(0, 3), "ml");
        // Leading blanks are dropped and the unit is cut to 15 characters.
        TypeAndPress(grid, 4, "  abcdefghijklmnopqrst", Qt::Key_Tab);
        EXPECT_EQ(grid->Cells(0, 4), "abcdefghijklmno");
        grid->SetCells(0, 5, "Aaaaaaaaaaaaaaaaaaa"); // typed without Enter or Tab: saved as typed
        // Sorting keeps both "ml" rows: duplicates are not merged, and rows 1 to 5 hold the five
        // units afterwards.
        Child<QPushButton>(form, "BitBtnOrdina")->click();
        EXPECT_EQ(grid->Data().Cols(0).mid(1, 5),
                  QStringList({"Aaaaaaaaaaaaaaaaaaa", "abcdefghijklmno", "ml", "ml", "mq"}));
        grid->SetCurrentCell(0, 8); // a blank row
        Child<QPushButton>(form, "BitBtnSalva")->click();
    });
    // Saving while a blank row is current gives an empty chosen unit rather than the initial "kg".
    EXPECT_EQ(unit, "");
    EXPECT_TRUE(UnitsListChanged);
    // Blank rows are not written; the duplicate "ml" is.
    EXPECT_EQ(ReadWholeFile(UnitsOfMeasureFile()),
              QByteArray("Aaaaaaaaaaaaaaaaaaa\r\nabcdefghijklmno\r\nml\r\nml\r\nmq\r\n"));
    // Each opening in edit mode adds its 15 rows again.
    Choose(true, "", [](TForm_Umis* form) { EXPECT_EQ(Child<StringGrid>(form, "StringGrid1")->RowCount(), 46); });
}

// A unit typed and left however the hand leaves it is what Enter makes of it, on the screen and in
// the saved list: "+" the unit above, a long one cut to its room.
TEST_F(UnitsOfMeasureTest, AUnitLeftWithoutEnterIsShownAndSavedAsWithEnter)
{
    const struct
    {
        const char* typed;
        const char* shown;
    } texts[] = {{"+", "ml"}, {"  abcdefghijklmnopqrst", "abcdefghijklmno"}};
    // The same two texts as in the edit-mode test, each left in every way CellLeaving lists.
    for (const auto& t : texts) {
        for (CellLeaving how : EveryCellLeaving) {
            SCOPED_TRACE(std::string(t.typed) + ", left by " + CellLeavingName(how));
            programFolder.WriteFile("ZORORUZE.DAT", "mq\r\nml\r\n");
            QString shown;
            Choose(true, "", [&](TForm_Umis* form) {
                auto* grid = Child<StringGrid>(form, "StringGrid1");
                auto* save = Child<QPushButton>(form, "BitBtnSalva");
                TypeInCellAndLeave(grid, 0, 3, QString::fromLatin1(t.typed), how, 6, save->parentWidget());
                // For ByTheCommand the cell is not read here, and only the saved file is checked.
                if (how != CellLeaving::ByTheCommand)
                    shown = grid->Cells(0, 3);
                PressAt(save, save->rect().center());
            });
            if (how != CellLeaving::ByTheCommand) {
                EXPECT_EQ(shown, QString::fromLatin1(t.shown));
            }
            // The new unit follows the two from the file, in the form Enter would have given it.
            EXPECT_EQ(ReadWholeFile(UnitsOfMeasureFile()), "mq\r\nml\r\n" + QByteArray(t.shown) + "\r\n");
        }
    }
}

TEST_F(UnitsOfMeasureTest, ChooseModeSelectsOrKeepsTheInitialUnit)
{
    programFolder.WriteFile("ZORORUZE.DAT", "mq\r\nml\r\nkg\r\n");
    EXPECT_EQ(Choose(false, "t",
                     [](TForm_Umis* form) {
                         // In choose mode the select button shows; edit mode hides it.
                         EXPECT_FALSE(Child<QPushButton>(form, "BitBtnSeleziona")->isHidden());
                         // Row 3 is "kg", the third unit after the heading row.
                         Child<StringGrid>(form, "StringGrid1")->SetCurrentCell(0, 3);
                         Child<QPushButton>(form, "BitBtnSeleziona")->click();
                     }),
              "kg");
    // Closing without selecting returns the initial unit whatever row is current.
    EXPECT_EQ(Choose(false, "t",
                     [](TForm_Umis* form) {
                         Child<StringGrid>(form, "StringGrid1")->SetCurrentCell(0, 2);
                         Child<QPushButton>(form, "BitBtnChiudi")->click();
                     }),
              "t");
}

TEST_F(UnitsOfMeasureTest, FailedSaveKeepsTheFileAndTheWindowOpen)
{
    programFolder.WriteFile("ZORORUZE.DAT", "mq\r\n");
    UnitsListChanged = false;
    bool stillOpen = false;
    const QString unit = Choose(true, "kg", [&](TForm_Umis* form) {
        // Row 2 gets a new unit, so a successful save would change the file.
        Child<StringGrid>(form, "StringGrid1")->SetCells(0, 2, "ml");
        // Set inside the action so only this save fails, after its first byte.
        SetAtomicSaveFailureAfterBytes(1);
        Child<QPushButton>(form, "BitBtnSalva")->click();
        // Read right after the click: a failed save leaves the window open.
        stillOpen = form->isVisible();
    });
    EXPECT_TRUE(stillOpen);
    // Choose then rejects the dialog, so the initial unit comes back.
    EXPECT_EQ(unit, "kg");
    EXPECT_FALSE(UnitsListChanged);
    // The failed atomic save left the old file whole.
    EXPECT_EQ(ReadWholeFile(UnitsOfMeasureFile()), QByteArray("mq\r\n"));
    ASSERT_FALSE(DialogHook::MessageTexts().isEmpty());
    EXPECT_TRUE(DialogHook::MessageTexts().last().contains("Unità di misura non salvate"));
}

TEST_F(UnitsOfMeasureTest, WithoutTheUtilitiesRightTheListIsReadOnly)
{
    programFolder.WriteFile("ZORORUZE.DAT", "mq\r\n");
    // The sixth character of the user's Rights is the one these cases change: N here, L later, B
    // last.
    UserAccounts.AccessControlOn = true;
    UserAccounts.Slots[1].UserName = "MARIO";
    UserAccounts.Slots[1].Rights = "LLLLLN";
    CurrentUserName = "MARIO";
    Choose(true, "", [](TForm_Umis* form) {
        EXPECT_FALSE(Child<StringGrid>(form, "StringGrid1")->Editable());
        EXPECT_FALSE(Child<QPushButton>(form, "BitBtnSalva")->isEnabled());
        Child<StringGrid>(form, "StringGrid1")->SetCells(0, 1, "cambiato");
        // Even called directly, Save writes nothing for this user.
        form->Save();
    });
    EXPECT_EQ(ReadWholeFile(UnitsOfMeasureFile()), QByteArray("mq\r\n"));
    UserAccounts.Slots[1].Rights = "LLLLLL";
    Choose(true, "", [](TForm_Umis* form) {
        EXPECT_TRUE(Child<StringGrid>(form, "StringGrid1")->Editable());
        EXPECT_TRUE(Child<QPushButton>(form, "BitBtnSalva")->isEnabled());
    });
    // The main window's command lets a read-only user look; a blocked one sees the refusal only.
    bool shown = false;
    // Queued before ShowUnitsOfMeasure, which opens the dialog modally.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        shown = true;
        EXPECT_FALSE(Child<StringGrid>(dialog, "StringGrid1")->Editable());
        dialog->reject();
    });
    UserAccounts.Slots[1].Rights = "LLLLLN";
    ShowUnitsOfMeasure();
    EXPECT_TRUE(shown);
    // With B no dialog opens and the refusal is the only message recorded.
    UserAccounts.Slots[1].Rights = "LLLLLB";
    DialogHook::ClearMessages();
    ShowUnitsOfMeasure();
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList({"Utente non autorizzato all'utilizzo del modulo \"Utilità"}));
}

} // namespace
