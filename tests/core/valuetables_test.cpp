/*
 * Exercises the value tables: files of value and comment lines read and written in pairs, the
 * table path taken from a document name, a grid column saved as a deduplicated table, the window's
 * size, and the modal picker window. The picker is driven through actions queued on DialogHook.
 * Each action runs on the shown TFormTabell, and its widgets are found by object name. The picker
 * form and the simulated save failure are shared state, so each test starts and ends by freeing
 * the one and switching the other off.
 */
#include "core/valuetables.h"
#include "core/valuetablewindow.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/stringgrid.h"
#include "support/bytes.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ValueTableTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // The picker form survives between calls within a test, as the grid size and comment box
        // state below show, so it is freed here to keep tests apart.
        FreeValueTableForm();
        // -1 switches the simulated failure off; the failure test sets it to 2 bytes.
        SetAtomicSaveFailureAfterBytes(-1);
    }
    void TearDown() override
    {
        FreeValueTableForm();
        SetAtomicSaveFailureAfterBytes(-1);
    }
    // Runs PickFromValueTable with an action on the shown window.
    QString Pick(const QString& table, const QString& current, const std::function<void(TFormTabell*)>& action)
    {
        // The action is queued before the call because PickFromValueTable does not return until
        // the modal window closes.
        DialogHook::QueueModalAction([action](QDialog* dialog) {
            auto* form = qobject_cast<TFormTabell*>(dialog);
            ASSERT_NE(form, nullptr);
            action(form);
            // An action that clicks neither OK nor Cancel would leave the call waiting, so the
            // window is rejected here; a rejected pick yields the current value, as the cancel
            // test shows.
            if (dialog->isVisible())
                dialog->reject();
        });
        QString result;
        PickFromValueTable("Commenti", table, current, true, true, -1, result);
        return result;
    }
    template <typename T> static T* Child(QWidget* form, const char* name)
    {
        T* child = form->findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
};

TEST_F(ValueTableTest, ReadsPairsInFileOrder)
{
    // Lines pair as value then comment, with CRLF or bare LF endings: the empty line gives
    // Rinterro an empty comment, and the last value, which has no comment line, gets an empty one
    // too.
    const QString path =
        programFolder.WriteFile("Voci.tab", "Scavo\r\nin sezione\r\nRinterro\r\n\r\nMuro\nsolo LF\r\nUltimo");
    QList<ValueTableEntry> entries;
    ASSERT_TRUE(ReadValueTable(path, entries));
    const QList<ValueTableEntry> expected = {
        {"Scavo", "in sezione"}, {"Rinterro", ""}, {"Muro", "solo LF"}, {"Ultimo", ""}};
    EXPECT_EQ(entries, expected);
    // A missing file returns false and leaves the list empty.
    EXPECT_FALSE(ReadValueTable(programFolder.FilePath("Manca.tab"), entries));
    EXPECT_TRUE(entries.isEmpty());
}

TEST_F(ValueTableTest, TableNamesTakeTheTabExtension)
{
    // Surrounding blanks are trimmed and any extension is replaced by .tab; a blank name, or one
    // that is only an extension, gives an empty path.
    EXPECT_EQ(ValueTableFilePath("  /lavori/casa.c6d "), "/lavori/casa.tab");
    EXPECT_EQ(ValueTableFilePath("/lavori/Computo"), "/lavori/Computo.tab");
    EXPECT_EQ(ValueTableFilePath("   "), "");
    EXPECT_EQ(ValueTableFilePath(".c6d"), "");
}

TEST_F(ValueTableTest, GridIsSavedLineByLineTrimmedAndCleaned)
{
    GridData grid(2, 6);
    // Row 0 is the header and is not saved. Row 1 is trimmed of spaces and tab. Rows 2 and 3 are
    // blank once trimmed and are dropped. Row 4 loses its control character. Row 5 keeps its
    // comment under an empty value.
    grid.SetCells(0, 0, "Valore");
    grid.SetCells(0, 1, "  Scavo \t");
    grid.SetCells(1, 1, "a mano");
    grid.SetCells(0, 3, " ");
    grid.SetCells(1, 3, "");
    grid.SetCells(0, 4, QString("Mu") + QChar(7) + "ro");
    grid.SetCells(1, 5, "solo commento");
    const QString path = programFolder.FilePath("Voci.tab");
    ASSERT_TRUE(SaveValueTable(path, ValueTableEntriesOfGrid(grid)));
    EXPECT_EQ(FirstDifference(ReadWholeFile(path), Bytes("'Scavo' 0d 0a 'a mano' 0d 0a 'Muro' 0d 0a 0d 0a 0d 0a "
                                                         "'solo commento' 0d 0a")),
              "");
}

TEST_F(ValueTableTest, ColumnTableKeepsEachValueOnceInOrderOfLastOccurrence)
{
    GridData grid(3, 8);
    // Rows 1 to 7 hold B, A, B, blank, C, c, blank. Blanks go, and B's last place, row 3, puts it
    // after A at row 2, giving A, B, C, c. C and c differ by case and both stay.
    const char* const column[] = {"Titolo", "B", "A", "B", "", "C", "c", ""};
    for (int row = 0; row < 8; ++row)
        grid.SetCells(1, row, column[row]);
    grid.SetCells(1, 4, "");
    // The old file's entries are replaced entirely, and every new entry gets an empty comment;
    // Doc.c6d maps onto this Doc.tab.
    const QString old = programFolder.WriteFile("Doc.tab", "vecchio\r\ncommento\r\n");
    ASSERT_TRUE(WriteColumnValueTable(grid, programFolder.FilePath("Doc.c6d"), 1));
    EXPECT_EQ(FirstDifference(ReadWholeFile(old), Bytes("'A' 0d 0a 0d 0a 'B' 0d 0a 0d 0a 'C' 0d 0a 0d 0a "
                                                        "'c' 0d 0a 0d 0a")),
              "");
}

TEST_F(ValueTableTest, FailedColumnTableKeepsTheOldFileAndSaysSo)
{
    GridData grid(1, 3);
    grid.SetCells(0, 1, "nuovo");
    const QString path = programFolder.WriteFile("Doc.tab", "vecchio\r\n\r\n");
    // The write fails after 2 bytes. The previous file must stay byte for byte as it was, and a
    // message must report the failure.
    SetAtomicSaveFailureAfterBytes(2);
    EXPECT_FALSE(WriteColumnValueTable(grid, programFolder.FilePath("Doc"), 0));
    EXPECT_EQ(ReadWholeFile(path), QByteArray("vecchio\r\n\r\n"));
    ASSERT_FALSE(DialogHook::MessageTexts().isEmpty());
    EXPECT_TRUE(DialogHook::MessageTexts().last().contains("Tabella non salvata"));
}

TEST_F(ValueTableTest, WindowHeightFollowsTheTable)
{
    // The height is 74 plus one row height for each entry and two more rows. The row height is 19
    // with 30 entries and 17 with 31, so 31 entries give 17 * 33 + 74 = 635. With a limit of 1000,
    // 400 entries are held to 900.
    EXPECT_EQ(ValueTableWantedHeight(0, 1000), 19 * 3 + 74);
    EXPECT_EQ(ValueTableWantedHeight(30, 1000), 19 * 32 + 74);
    EXPECT_EQ(ValueTableWantedHeight(31, 2000), 17 * 33 + 74);
    EXPECT_EQ(ValueTableWantedHeight(400, 1000), 900);
    // The row count is the larger of the first argument and entries plus 31: 270 + 31 = 301 keeps
    // 301, 271 + 31 = 302 grows, and 400 + 31 = 431 stays under 500.
    EXPECT_EQ(ValueTableRowCount(301, 270), 301);
    EXPECT_EQ(ValueTableRowCount(301, 271), 302);
    EXPECT_EQ(ValueTableRowCount(500, 400), 500);
}

TEST_F(ValueTableTest, BlankOrDotNameReturnsTheCurrentValueWithoutAWindow)
{
    // Neither name yields a table path, so the current value comes back unconfirmed, with no
    // window and no message.
    for (const QString& name : {QString("  "), QString(".tab")}) {
        QString result;
        PickFromValueTable("x", name, "attuale", true, true, -1, result);
        EXPECT_EQ(result, "attuale");
        EXPECT_FALSE(ValueTableConfirmed);
    }
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(ValueTableTest, MissingTableIsCreatedByEditingAndConfirming)
{
    const QString doc = programFolder.FilePath("Nuovo");
    const QString result = Pick(doc, "prima", [](TFormTabell* form) {
        auto* edit = Child<QPushButton>(form, "BitBtnModifica");
        auto* import = Child<QPushButton>(form, "BitBtnImporta");
        auto* grid = Child<StringGrid>(form, "StringGrid1");
        // A missing table opens empty, with 301 rows and read-only. Modifica makes the grid
        // editable, shows Importa and hides itself.
        EXPECT_EQ(grid->RowCount(), 301);
        EXPECT_EQ(grid->Cells(0, 0), "Valore");
        EXPECT_TRUE(import->isHidden());
        EXPECT_FALSE(grid->Editable());
        edit->click();
        EXPECT_TRUE(grid->Editable());
        EXPECT_FALSE(import->isHidden());
        EXPECT_TRUE(edit->isHidden());
        grid->SetCells(0, 1, "Scavo");
        grid->SetCells(1, 1, "a sezione");
        grid->SetCells(1, 2, "solo nota");
        // Row 2 has only a comment, so OK returns that comment, and the table is created as doc
        // plus .tab.
        grid->SetCurrentCell(0, 2);
        Child<QPushButton>(form, "BitBtnOK")->click();
    });
    EXPECT_EQ(result, "solo nota"); // a blank value gives its comment
    EXPECT_TRUE(ValueTableConfirmed);
    EXPECT_EQ(ReadWholeFile(doc + ".tab"), QByteArray("Scavo\r\na sezione\r\n\r\nsolo nota\r\n"));
}

TEST_F(ValueTableTest, PickingCancellingAndTheCommentBox)
{
    const QString doc = programFolder.FilePath("Lavoro");
    programFolder.WriteFile("Lavoro.tab", "Scavo\r\nin sezione\r\nMuro\r\nin pietra\r\n");
    // Row 2 holds Muro; OK returns the value unless CheckBox_RipComm is checked, in which case its
    // comment is returned.
    EXPECT_EQ(Pick(doc, "x",
                   [](TFormTabell* form) {
                       Child<StringGrid>(form, "StringGrid1")->SetCurrentCell(0, 2);
                       Child<QPushButton>(form, "BitBtnOK")->click();
                   }),
              "Muro");
    EXPECT_EQ(Pick(doc, "x",
                   [](TFormTabell* form) {
                       Child<QCheckBox>(form, "CheckBox_RipComm")->setChecked(true);
                       Child<StringGrid>(form, "StringGrid1")->SetCurrentCell(0, 2);
                       Child<QPushButton>(form, "BitBtnOK")->click();
                   }),
              "in pietra");
    // The box keeps its state for the run.
    EXPECT_EQ(Pick(doc, "x",
                   [](TFormTabell* form) {
                       EXPECT_TRUE(Child<QCheckBox>(form, "CheckBox_RipComm")->isChecked());
                       Child<QCheckBox>(form, "CheckBox_RipComm")->setChecked(false);
                       // Edits made in edit mode are lost on cancel.
                       Child<QPushButton>(form, "BitBtnModifica")->click();
                       Child<StringGrid>(form, "StringGrid1")->SetCells(0, 1, "cambiato");
                       Child<QPushButton>(form, "BitBtnAnnulla")->click();
                   }),
              "x");
    // Cancelling returns the current value, leaves ValueTableConfirmed false and discards the grid
    // edit, so the file is unchanged.
    EXPECT_FALSE(ValueTableConfirmed);
    EXPECT_EQ(ReadWholeFile(doc + ".tab"), QByteArray("Scavo\r\nin sezione\r\nMuro\r\nin pietra\r\n"));
}

TEST_F(ValueTableTest, SearchSkipsTheHeaderAndMovesOnToComments)
{
    programFolder.WriteFile("Cerca.tab", "Valore uno\r\ncommento\r\nAltro\r\nvalore nel commento\r\nTerzo\r\n\r\n");
    Pick(programFolder.FilePath("Cerca"), "", [](TFormTabell* form) {
        auto* combo = Child<QComboBox>(form, "ComboBox_Ric");
        auto* grid = Child<StringGrid>(form, "StringGrid1");
        auto* next = Child<QPushButton>(form, "JvXPButton_Ric");
        // Search text is shown uppercased and matched without regard to case. The value column is
        // searched first, from row 1, so the header is never a match.
        combo->setEditText("valore");
        EXPECT_EQ(combo->currentText(), "VALORE");
        EXPECT_EQ(grid->Row(), 1);
        EXPECT_TRUE(next->isEnabled());
        next->click(); // nothing further in "Valore": on to "Commento" from row 1
        EXPECT_EQ(grid->Row(), 2);
        EXPECT_EQ(grid->Col(), 1);
        // No value contains COMMENTO, so the first match is row 1's comment.
        combo->setEditText("COMMENTO");
        EXPECT_EQ(grid->Row(), 1);
        EXPECT_EQ(grid->Col(), 1);
        combo->setEditText("NIENTE");
        EXPECT_FALSE(next->isEnabled());
        // With no match the button is disabled and the box turns light red; empty text also
        // disables it.
        EXPECT_EQ(combo->palette().color(QPalette::Base), QColor(255, 128, 128));
        combo->setEditText("");
        EXPECT_FALSE(next->isEnabled());
    });
}

TEST_F(ValueTableTest, SortKeepsEqualTextsInOrderAndTheGridGrowsForLongTables)
{
    QByteArray big;
    // 400 entries need 400 + 31 = 431 rows, and the next, smaller table reuses the same grid at
    // that size.
    for (int i = 0; i < 400; ++i)
        big += "v" + QByteArray::number(i) + "\r\n\r\n";
    programFolder.WriteFile("Grande.tab", big);
    // Entries b/1, A/2, a/3, B/4 sort case-insensitively and stably to A/2, a/3, b/1, B/4. Pairs
    // move together, and equal texts keep their file order.
    programFolder.WriteFile("Piccola.tab", "b\r\n1\r\nA\r\n2\r\na\r\n3\r\nB\r\n4\r\n");
    Pick(programFolder.FilePath("Grande"), "",
         [](TFormTabell* form) { EXPECT_EQ(Child<StringGrid>(form, "StringGrid1")->RowCount(), 431); });
    const QString result = Pick(programFolder.FilePath("Piccola"), "", [](TFormTabell* form) {
        auto* grid = Child<StringGrid>(form, "StringGrid1");
        EXPECT_EQ(grid->RowCount(), 431); // the grid never shrinks
        grid->SetCurrentCell(0, 1);
        Child<QPushButton>(form, "BitBtnOrdina")->click();
        EXPECT_EQ(grid->Data().Cols(1).mid(1, 4), QStringList({"2", "3", "1", "4"}));
        Child<QPushButton>(form, "BitBtnModifica")->click();
        grid->SetCurrentCell(0, 4);
        // Row 4 then holds B, and OK saves the table in its sorted order.
        Child<QPushButton>(form, "BitBtnOK")->click();
    });
    EXPECT_EQ(result, "B");
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Piccola.tab")),
              QByteArray("A\r\n2\r\na\r\n3\r\nb\r\n1\r\nB\r\n4\r\n"));
}

TEST_F(ValueTableTest, ImportReplacesTheEntriesAndSavesUnderTheTableName)
{
    programFolder.WriteFile("Mia.tab", "vecchio\r\n\r\n");
    const QString other = programFolder.WriteFile("Altra.tab", "importato\r\nnota\r\n");
    Pick(programFolder.FilePath("Mia"), "", [&](TFormTabell* form) {
        Child<QPushButton>(form, "BitBtnModifica")->click();
        // The file dialog is answered with Altra before Importa asks for it; Importa is only
        // visible in edit mode.
        DialogHook::QueueFileName(programFolder.FilePath("Altra"));
        Child<QPushButton>(form, "BitBtnImporta")->click();
        EXPECT_EQ(Child<StringGrid>(form, "StringGrid1")->Cells(0, 1), "importato");
        Child<QPushButton>(form, "BitBtnOK")->click();
    });
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Mia.tab")), QByteArray("importato\r\nnota\r\n"));
    // The imported entries are saved under Mia.tab, and the source table is left as it was.
    EXPECT_EQ(ReadWholeFile(other), QByteArray("importato\r\nnota\r\n"));
}

} // namespace
