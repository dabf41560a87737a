#include "documents/billeditorwindow.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/gridtools.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "documents/billsummary.h"
#include "documents/currentdocuments.h"
#include "documents/documentdialogs.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "pricelist/articlecard.h"
#include "pricelist/articlepicker.h"
#include "pricelist/pricelistfixture.h"
#include "reports/gridreport.h"
#include "savedlinefile.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/leavingcell.h"
#include "totalspanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

namespace {

class BillEditorWindowTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        DialogHook::Reset();
        FreeBillEditorForm();
        ResetBillState();
        saved_ = {BillQuantityCode, BillUnitPriceCode, BillAmountCode, PercentCode, CodePrintMode};
        savedLocal_ = UseLocalRounding;
        UseLocalRounding = false;
        BillQuantityCode = 12;
        BillUnitPriceCode = 12;
        BillAmountCode = 12;
        PercentCode = 12;
        CodePrintMode = 1;
        BillSafetyApart = true;
        PriceColumnIndex = 0;
        AlwaysShowSearchedItem = false;
        SetAtomicSaveFailureAfterBytes(-1);
        ASSERT_TRUE(SaveSystemSettings());
        CurrentBillPath = programFolder.FilePath(QStringLiteral("strada"));
        PriceListBaseName[0] = CurrentBillPath;
        PriceListBaseName[1] = programFolder.FilePath(QStringLiteral("Prezzi"));
        AddPricedArticle(1, 1, QStringLiteral("A.01"), 10, 20, 5, QStringLiteral("Scavo di sbancamento"));
        AddPricedArticle(0, 2, QStringLiteral("B.02"), 25.5, 0, 0, QStringLiteral("Muratura in mattoni"));
        AddPricedArticle(1, 3, QStringLiteral("C.03"), 4, 0, 0, QStringLiteral("Intonaco civile"));
        // An empty bill that names the active list.
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
    }
    void TearDown() override
    {
        FreeBillEditorForm();
        ResetBillState();
        CurrentBillPath.clear();
        SetAtomicSaveFailureAfterBytes(-1);
        BillQuantityCode = saved_[0];
        BillUnitPriceCode = saved_[1];
        BillAmountCode = saved_[2];
        PercentCode = saved_[3];
        CodePrintMode = saved_[4];
        UseLocalRounding = savedLocal_;
        PriceListTest::TearDown();
    }

    // Runs the editor on the current bill with the action on the shown window.
    void Show(const std::function<void(TForm11*)>& action)
    {
        DialogHook::QueueModalAction([action](QDialog* dialog) {
            auto* form = qobject_cast<TForm11*>(dialog);
            ASSERT_NE(form, nullptr);
            action(form);
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        ShowBillEditor();
    }

    // Types into a cell as the user does and ends with Enter.
    static void Type(TForm11* form, int col, int row, const QString& text)
    {
        form->StringGrid1->SetCurrentCell(col, row);
        form->StringGrid1->SetCells(col, row, text);
        QTest::keyClick(form->StringGrid1, Qt::Key_Return);
    }

    static QString Cell(TForm11* form, int col, int row) { return form->StringGrid1->Cells(col, row); }

    std::array<int, 5> saved_{};
    bool savedLocal_ = true;
};

QStringList Errors()
{
    QStringList texts;
    for (const auto& message : DialogHook::Messages())
        if (message.kind == QLatin1String("error"))
            texts << message.text;
    return texts;
}

TEST_F(BillEditorWindowTest, TypedLinesAreComputedSavedAndFoundAgain)
{
    Show([this](TForm11* form) {
        EXPECT_EQ(form->windowTitle(), "Computo Metrico - " + DisplayPath(CurrentBillPath));
        // A code of the active list, a comment and two factors, one of them a formula.
        Type(form, 2, 1, QStringLiteral("A.01"));
        EXPECT_EQ(form->StringGrid1->Col(), 3);
        EXPECT_EQ(Cell(form, 19, 1), "1");
        EXPECT_EQ(Cell(form, 11, 1), FormatNumber(PercentCode, true, 20));
        // Typed through the cell's editor, key by key.
        form->StringGrid1->SetCurrentCell(3, 1);
        QTest::keyClick(form->StringGrid1, Qt::Key_M);
        QLineEdit* editor = form->StringGrid1->InplaceEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("uro nord"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(Cell(form, 3, 1), "muro nord");
        EXPECT_EQ(form->StringGrid1->Col(), 4);
        Type(form, 4, 1, QStringLiteral("2"));
        Type(form, 5, 1, QStringLiteral("3*1,5"));
        Type(form, 6, 1, QString());
        Type(form, 7, 1, QString());
        EXPECT_EQ(Cell(form, 8, 1), "9,00");
        EXPECT_EQ(Cell(form, 9, 1), "10,00");
        EXPECT_EQ(Cell(form, 10, 1), "90,00");
        EXPECT_EQ(Cell(form, 17, 1), "18,00");
        EXPECT_EQ(Cell(form, 18, 1), "4,50");
        EXPECT_EQ(Cell(form, 5, 1), "3*1,5");
        EXPECT_TRUE(Cell(form, 1, 1).startsWith("Scavo"));
        // Enter on "H/Peso" moves to the next row, its codes already there.
        EXPECT_EQ(form->StringGrid1->Row(), 2);
        EXPECT_EQ(form->StringGrid1->Col(), 2);
        EXPECT_EQ(Cell(form, 2, 2), "A.01");

        // A negative line of the same article takes the price of the row above.
        Type(form, 4, 2, QStringLiteral("-1"));
        Type(form, 5, 2, QStringLiteral("2"));
        EXPECT_EQ(Cell(form, 9, 2), "10,00");
        EXPECT_EQ(Cell(form, 10, 2), "-20,00");

        // A code of the bill's own list.
        Type(form, 2, 3, QStringLiteral("B.02"));
        Type(form, 4, 3, QStringLiteral("3"));
        EXPECT_EQ(Cell(form, 10, 3), "76,50");

        // A code found nowhere, whose text no description holds either, stays as typed.
        DialogHook::ClearMessages();
        Type(form, 2, 4, QStringLiteral("ZZZ"));
        EXPECT_EQ(Cell(form, 2, 4), "ZZZ");
        EXPECT_TRUE(Cell(form, 9, 4).isEmpty());
        EXPECT_TRUE(DialogHook::Messages().isEmpty());
        Type(form, 3, 4, QStringLiteral("voce da definire"));

        // A text found in a description opens the picker on it; the article picked fills the row.
        DialogHook::QueueModalAction([](QDialog* dialog) {
            auto* picker = static_cast<TFormSelezMan*>(dialog);
            EXPECT_EQ(picker->RowsShown(), 1);
            picker->ToggleRow(1, false);
        });
        Type(form, 2, 5, QStringLiteral("intonaco"));
        EXPECT_EQ(Cell(form, 2, 5), "C.03");
        EXPECT_EQ(Cell(form, 19, 5), "3");
        Type(form, 4, 5, QStringLiteral("10"));
        EXPECT_EQ(Cell(form, 10, 5), "40,00");
        // The article of the active list joined the bill's own list.
        EXPECT_TRUE(FindArticle(QStringLiteral("C.03"), 3, FindByBoth, 0));

        form->StringGrid1->SetCurrentCell(2, 1);
        EXPECT_EQ(form->Label12->text(), CurrencyOfPriceInUse() + "186,50");
        EXPECT_EQ(form->Label11->text(), CurrencyOfPriceInUse() + "90,00");
        // The first two rows are of the cursor's article: 9 - 2.
        EXPECT_EQ(form->Label14->text(), "mc " + FormatNumber(BillQuantityCode, false, 7));
        EXPECT_DOUBLE_EQ(EditorBillTotal, 186.5);
        EXPECT_DOUBLE_EQ(EditorSafetyTotal, 4.5);
        EXPECT_TRUE(form->BillEditorModified());
        EXPECT_TRUE(form->windowTitle().endsWith(" [modificato]"));

        form->BitBtn2n->click(); // "Ok" saves and closes
        EXPECT_FALSE(form->isVisible());
    });
    ASSERT_TRUE(QFile::exists(CurrentBillPath + ".c6d"));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();

    // Reopened: the same lines and totals.
    FreeBillLines();
    Show([](TForm11* form) {
        EXPECT_FALSE(form->BillEditorModified());
        EXPECT_EQ(form->LastBillRow(), 5);
        EXPECT_EQ(Cell(form, 1, 2), "         \"");
        EXPECT_EQ(Cell(form, 2, 1), "A.01");
        EXPECT_EQ(Cell(form, 3, 1), "muro nord");
        EXPECT_EQ(Cell(form, 5, 1), "3*1,5");
        EXPECT_EQ(Cell(form, 10, 1), "90,00");
        EXPECT_EQ(Cell(form, 10, 2), "-20,00");
        EXPECT_EQ(Cell(form, 2, 3), "B.02");
        EXPECT_EQ(Cell(form, 10, 3), "76,50");
        EXPECT_EQ(Cell(form, 2, 4), "ZZZ");
        EXPECT_EQ(Cell(form, 3, 4), "voce da definire");
        EXPECT_EQ(Cell(form, 2, 5), "C.03");
        EXPECT_EQ(Cell(form, 0, 5), "5");
        EXPECT_EQ(form->Label12->text(), CurrencyOfPriceInUse() + "186,50");
    });
}

TEST_F(BillEditorWindowTest, AFailedSaveKeepsTheEditorOpenAndModified)
{
    Show([](TForm11* form) {
        Type(form, 2, 1, QStringLiteral("A.01"));
        Type(form, 4, 1, QStringLiteral("2"));
        SetAtomicSaveFailureAfterBytes(10);
        DialogHook::ClearMessages();
        form->BitBtn2n->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->BillEditorModified());
        EXPECT_TRUE(form->windowTitle().endsWith(" [modificato]"));
        EXPECT_FALSE(Errors().isEmpty());
        EXPECT_EQ(Cell(form, 8, 1), "2,00");
        EXPECT_EQ(Cell(form, 2, 1), "A.01");

        SetAtomicSaveFailureAfterBytes(-1);
        form->BitBtn2n->click();
        EXPECT_FALSE(form->isVisible());
    });
    LoadBillLines(false);
    ASSERT_NE(BillLines.Head, nullptr);
    EXPECT_EQ(BillLines.Head->ItemCode, "A.01");
    EXPECT_DOUBLE_EQ(BillLines.Head->Quantity, 2);
}

TEST_F(BillEditorWindowTest, ClosingAsksToSaveOnlyAfterAnEdit)
{
    // A cell typed into without Enter does not count as a change.
    Show([](TForm11* form) {
        form->StringGrid1->SetCells(3, 1, QStringLiteral("solo testo"));
        DialogHook::ClearMessages();
        form->BitBtn1n->click();
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(DialogHook::Messages().isEmpty());
    });
    Show([](TForm11* form) {
        Type(form, 3, 1, QStringLiteral("commento"));
        DialogHook::QueueAnswer(AnswerCancel);
        form->BitBtn1n->click();
        EXPECT_TRUE(form->isVisible()); // cancel keeps the window
        DialogHook::QueueAnswer(AnswerNo);
        form->BitBtn1n->click();
        EXPECT_FALSE(form->isVisible());
    });
    LoadBillLines(false);
    EXPECT_TRUE(BillLines.Head == nullptr || GetLineComment(*BillLines.Head).isEmpty());
}

// Enter on "H/Peso" fills the next row with the codes above; a row the user then leaves with
// nothing but that is no line of theirs, while one they typed into or walked through is, and so is
// one repeated whole with "Ripeti ultima riga" on.
TEST_F(BillEditorWindowTest, ARowLeftAsFilledAheadIsNotSaved)
{
    struct Case
    {
        const char* name;
        bool repeatLastRow;
        std::function<void(TForm11*)> onRow3;
        int lines;
    };
    const Case cases[] = {
        {"left as filled", false, [](TForm11*) {}, 2},
        {"code and comment passed with Enter",
         false,
         [](TForm11* form) {
             Type(form, 2, 3, Cell(form, 2, 3));
             Type(form, 3, 3, QString());
         },
         2},
        {"whole row repeated and left", true, [](TForm11*) {}, 3},
        {"a factor typed", false, [](TForm11* form) { Type(form, 4, 3, QStringLiteral("5")); }, 3},
        {"walked through to its last factor",
         false,
         [](TForm11* form) {
             for (int col = 4; col <= 7; ++col)
                 Type(form, col, 3, QString());
         },
         3},
        {"repeated row walked through, repeated again", true,
         [](TForm11* form) {
             for (int col = 4; col <= 7; ++col)
                 Type(form, col, 3, Cell(form, col, 3));
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBillLines();
        Show([&c](TForm11* form) {
            Type(form, 2, 1, QStringLiteral("A.01"));
            Type(form, 4, 1, QStringLiteral("2"));
            for (int col = 5; col <= 7; ++col)
                Type(form, col, 1, QString());
            Type(form, 2, 2, QStringLiteral("B.02"));
            if (c.repeatLastRow)
                form->ToggleRepeatLastRow();
            ASSERT_EQ(form->ToolButton9->isChecked(), c.repeatLastRow);
            Type(form, 4, 2, QStringLiteral("3"));
            for (int col = 5; col <= 7; ++col)
                Type(form, col, 2, QString());
            ASSERT_EQ(form->StringGrid1->Row(), 3);
            ASSERT_EQ(Cell(form, 2, 3), "B.02");
            c.onRow3(form);
            form->BitBtn2n->click();
            EXPECT_FALSE(form->isVisible());
        });
        FreeBillLines();
        LoadBillLines(false);
        EXPECT_EQ(CountLines(BillLines.Tail), c.lines);
        Show([&c](TForm11* form) {
            EXPECT_EQ(form->LastBillRow(), c.lines);
            EXPECT_EQ(Cell(form, 2, 2), "B.02");
            EXPECT_EQ(Cell(form, 2, 3), c.lines >= 3 ? "B.02" : "");
        });
    }
}

// A row filled ahead by Enter is the user's as soon as any of its cells is typed into, whichever
// column it is: the save keeps it with the typed value.
TEST_F(BillEditorWindowTest, ARowFilledAheadAndTypedIntoIsSavedWhateverTheColumn)
{
    struct Case
    {
        const char* name;
        int col;
        const char* text;
        const char* reloaded; // as the reopened document shows it
    };
    const Case cases[] = {
        {"Prezzo", 9, "12", "12,00"},
        {"% Manodopera", 11, "30", "30,00"},
        {"Corpo", 12, "2", "2"},
        {"Cat", 13, "4", "4"},
        {"Sub", 14, "3", "3"},
        {"a Corpo", 15, "S", "S"},
        {"% Sicurezza", 16, "7", "7,00"},
        {"Quantità", 8, "6", "6,00"},
        {"Commento", 3, "muro", "muro"},
        {"Num.", 4, "5", "5,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBillLines();
        Show([&c](TForm11* form) {
            for (int row = 1; row <= 2; ++row) {
                if (row == 1)
                    TypeInCell(form->StringGrid1, 2, 1, QStringLiteral("A.01"));
                TypeInCell(form->StringGrid1, 4, row, QString::number(row + 1));
                for (int col = 5; col <= 7; ++col)
                    TypeInCell(form->StringGrid1, col, row, QString());
            }
            ASSERT_EQ(form->StringGrid1->Row(), 3);
            ASSERT_EQ(Cell(form, 2, 3), "A.01");
            TypeInCell(form->StringGrid1, c.col, 3, QString::fromUtf8(c.text));
            form->BitBtn2n->click();
            EXPECT_FALSE(form->isVisible());
        });
        FreeBillLines();
        LoadBillLines(false);
        EXPECT_EQ(CountLines(BillLines.Tail), 3);
        Show([&c](TForm11* form) {
            EXPECT_EQ(form->LastBillRow(), 3);
            EXPECT_EQ(Cell(form, 2, 3), "A.01");
            EXPECT_EQ(Cell(form, c.col, 3), QString::fromUtf8(c.reloaded));
        });
    }
}

// Column widths the user stored open as stored, a column narrowed below its heading too; the heading's width is
// a minimum only for a column whose width nobody stored (fitted, as designed): "% Manodopera" among them.
TEST_F(BillEditorWindowTest, StoredColumnWidthsOpenAsStoredTheOthersAsWideAsTheirHeadings)
{
    const bool saved = AutoColumnWidths[1];
    struct Case
    {
        const char* what;
        bool fitted;
        bool byHand;    // "Commento" narrowed by dragging its heading's border, then the window closed
        bool nextStart; // a new run of the program reads the widths file
        int leftOut;    // a widths file of 40 pixels a column but this one, or none (-1)
    };
    const Case cases[] = {
        {"nothing stored, fitted", true, false, false, -1},
        {"nothing stored, as designed", false, false, false, -1},
        {"narrowed by hand, opened again", false, true, false, -1},
        {"narrowed by hand, at the next start", false, true, true, -1},
        {"a widths file without the labour column", false, false, true, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeBillEditorForm();
        QFile::remove(ProgramFilePath(ColumnWidthFileName(11)));
        AutoColumnWidths[1] = c.fitted;
        if (c.byHand) {
            Show([](TForm11* form) {
                StringGrid* grid = form->StringGrid1;
                const QRect cell = grid->CellRect(3, 0);
                const QPoint border(cell.right() + 1, cell.center().y());
                QWidget* headings = grid->childAt(border);
                ASSERT_NE(headings, nullptr);
                const QPoint at = headings->mapFrom(grid, border);
                QTest::mouseMove(headings, at);
                QTest::mousePress(headings, Qt::LeftButton, {}, at);
                QTest::mouseMove(headings, at - QPoint(cell.width() - 20, 0));
                QTest::mouseRelease(headings, Qt::LeftButton, {}, at - QPoint(cell.width() - 20, 0));
                ASSERT_LT(grid->ColWidths(3), grid->fontMetrics().horizontalAdvance(grid->Cells(3, 0).trimmed()));
            });
        }
        if (c.leftOut >= 0) {
            ColumnWidthTable.fill(40);
            ColumnWidthTable[size_t(c.leftOut)] = 0;
            ASSERT_TRUE(SaveColumnWidths(11));
        }
        if (c.nextStart)
            FreeBillEditorForm();
        const bool stored = !c.fitted && LoadColumnWidths(11);
        const auto widths = ColumnWidthTable;
        Show([&](TForm11* form) {
            const StringGrid* grid = form->StringGrid1;
            for (int col = 0; col < grid->ColCount(); ++col) {
                const QString heading = grid->Cells(col, 0).trimmed();
                if (stored && widths[size_t(col)] > 0)
                    EXPECT_EQ(grid->ColWidths(col), widths[size_t(col)]) << col << " " << heading.toStdString();
                else
                    EXPECT_GE(grid->ColWidths(col), grid->fontMetrics().horizontalAdvance(heading) + 4)
                        << col << " " << heading.toStdString();
            }
        });
    }
    AutoColumnWidths[1] = saved;
}

TEST_F(BillEditorWindowTest, NumericCodesPlusRuleRepeatedRowsAndCopiedData)
{
    CodePrintMode = 0;
    ASSERT_TRUE(SaveSystemSettings());
    Show([](TForm11* form) {
        EXPECT_EQ(form->StringGrid1->Cells(2, 0), "Cod.Num");
        Type(form, 2, 1, QStringLiteral("12A"));
        EXPECT_TRUE(Cell(form, 2, 1).isEmpty());
        Type(form, 2, 1, QStringLiteral("0001"));
        EXPECT_EQ(Cell(form, 2, 1), "1");
        EXPECT_EQ(Cell(form, 19, 1), "A.01");
        Type(form, 4, 1, QStringLiteral("2"));
        // "+" takes the cell above.
        Type(form, 2, 2, QStringLiteral("3"));
        Type(form, 4, 2, QStringLiteral("+"));
        EXPECT_EQ(Cell(form, 4, 2), "2,00");
        EXPECT_EQ(Cell(form, 10, 2), "8,00");

        // "Ripeti ultima riga" on a blank row copies the whole row above.
        form->StringGrid1->SetCurrentCell(2, 3);
        form->ToggleRepeatLastRow();
        EXPECT_TRUE(form->ToolButton9->isChecked());
        EXPECT_EQ(Cell(form, 19, 3), "C.03");
        EXPECT_EQ(Cell(form, 10, 3), "8,00");

        // Copy-datum mode: a press writes the datum; the mode ends with the next command.
        form->Edit1->setText(QStringLiteral("muro"));
        form->ToggleCopyDatum();
        form->GridCellPressed(3, 2);
        form->GridCellPressed(3, 3);
        EXPECT_EQ(Cell(form, 3, 2), "muro");
        EXPECT_EQ(Cell(form, 3, 3), "muro");
        form->InsertRow();
        EXPECT_FALSE(form->ToolButton15->isChecked());
        form->GridCellPressed(3, 1);
        EXPECT_TRUE(Cell(form, 3, 1).isEmpty());
        EXPECT_TRUE(form->Edit1->text().isEmpty());

        // A formula outside the factor columns is refused.
        form->StringGrid1->SetCurrentCell(3, 2);
        DialogHook::ClearMessages();
        form->FormulaCommand();
        EXPECT_EQ(Errors(), QStringList{"Errore: Posizionarsi su: Num, Lung, Larg o H/peso"});
        DialogHook::QueueAnswer(AnswerNo);
    });
}

} // namespace

namespace {

// Presses on a row of the picker's grid as a hand makes them: down, a pixel or two of movement, up.
QPoint RowPoint(StringGrid* grid, int row)
{
    return grid->viewport()->mapFrom(grid, grid->CellRect(3, row).center());
}

void HandPress(StringGrid* grid, int row)
{
    const QPoint at = RowPoint(grid, row);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseMove(grid->viewport(), at + QPoint(2, 1));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at + QPoint(2, 1));
}

void HandDoublePress(StringGrid* grid, int row)
{
    HandPress(grid, row);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, RowPoint(grid, row) + QPoint(2, 1));
}

void HandDrag(StringGrid* grid, int fromRow, int toRow)
{
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, RowPoint(grid, fromRow));
    for (int row = fromRow; row <= toRow; ++row)
        QTest::mouseMove(grid->viewport(), RowPoint(grid, row) + QPoint(1, 1));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, RowPoint(grid, toRow) + QPoint(1, 1));
}

// "Ricerca articoli nell'elenco prezzi attivo", the article picked by hand, the card's "Ok": the row takes
// the article the hand chose, and only what the hand selected counts, whatever was selected before.
TEST_F(BillEditorWindowTest, TheRowTakesTheArticlePickedByHand)
{
    // The list as it opens: A.01, C.03, I.01 ... I.06; "intonaco civile" finds C.03 and I.01 ... I.06.
    for (int i = 1; i <= 6; ++i)
        AddPricedArticle(1, 40 + i, QStringLiteral("I.0%1").arg(i), 10 + i, 0, 0,
                         QStringLiteral("Intonaco civile tipo %1").arg(i));
    AlwaysShowSearchedItem = true;
    using Hand = std::function<void(TFormSelezMan*, StringGrid*)>;
    const auto several = [](TFormSelezMan* picker) { QTest::mouseClick(picker->CheckBox4, Qt::LeftButton); };
    const auto ok = [](TFormSelezMan* picker) { QTest::mouseClick(picker->ButtonOK, Qt::LeftButton); };
    struct Case
    {
        const char* what;
        bool search;
        Hand hand;
        int picked;
        const char* code;
    };
    const Case cases[] = {
        {"a double press on the 5th hit", true, [](TFormSelezMan*, StringGrid* grid) { HandDoublePress(grid, 5); }, 1,
         "I.04"},
        {"a press on the 5th hit, then Enter", true,
         [](TFormSelezMan*, StringGrid* grid) {
             HandPress(grid, 5);
             QTest::keyClick(grid, Qt::Key_Return);
         },
         1, "I.04"},
        {"a drag over the 2nd to 4th hits, then a double press on the 5th", true,
         [](TFormSelezMan*, StringGrid* grid) {
             HandDrag(grid, 2, 4);
             HandDoublePress(grid, 5);
         },
         1, "I.04"},
        {"a press on the 2nd article, shift and Down twice, OK", false,
         [&](TFormSelezMan* picker, StringGrid* grid) {
             HandPress(grid, 2);
             QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
             ok(picker);
         },
         3, "C.03"},
        {"a drag over the 2nd to 4th articles, every mark taken away, then a press on the 6th, Enter, OK", false,
         [&](TFormSelezMan* picker, StringGrid* grid) {
             several(picker);
             HandDrag(grid, 2, 4);
             QTest::mouseClick(picker->ButtonSelTutti, Qt::LeftButton); // "Seleziona tutti"
             QTest::mouseClick(picker->ButtonSelTutti, Qt::LeftButton); // "Togli selez."
             HandPress(grid, 6);
             QTest::keyClick(grid, Qt::Key_Return);
             ok(picker);
         },
         1, "I.04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int picked = 0;
        QString card;
        Show([&](TForm11* form) {
            form->StringGrid1->SetCurrentCell(2, 1);
            DialogHook::QueueModalAction([&](QDialog* dialog) {
                auto* picker = static_cast<TFormSelezMan*>(dialog);
                if (c.search) {
                    QTest::keyClick(picker->ComboBox1->lineEdit(), Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(picker->ComboBox1->lineEdit(), QStringLiteral("intonaco civile"));
                    QTest::keyClick(picker->ComboBox1->lineEdit(), Qt::Key_Return);
                    ASSERT_EQ(picker->RowsShown(), 7);
                }
                DialogHook::QueueModalAction([&](QDialog* cardDialog) {
                    auto* articleCard = static_cast<TForm5*>(cardDialog);
                    picked = CountSelectedNodes(ArticleIndex[1].Head);
                    card = articleCard->Edit2->text();
                    QTest::mouseClick(articleCard->BitBtnSalva, Qt::LeftButton);
                });
                c.hand(picker, picker->StringGrid2);
            });
            for (QToolButton* tool : form->findChildren<QToolButton*>())
                if (tool->toolTip() == QStringLiteral("Ricerca articoli nell'elenco prezzi attivo"))
                    QTest::mouseClick(tool, Qt::LeftButton);
            EXPECT_EQ(Cell(form, 2, 1), c.code);
            EXPECT_FALSE(DialogHook::HasModalAction());
        });
        EXPECT_EQ(picked, c.picked);
        EXPECT_EQ(card, c.code);
        DialogHook::Reset();
    }
}

class BillEditorCommandsTest : public BillEditorWindowTest
{
protected:
    void SetUp() override
    {
        BillEditorWindowTest::SetUp();
        DeleteFileIfExists(RowClipboardPath());
        // Three lines: C.03 x 4, A.01 x 2, B.02 x 3.
        MeasurementLineList lines;
        const std::array<std::pair<int, const char*>, 3> items{{{3, "C.03"}, {1, "A.01"}, {2, "B.02"}}};
        double parts = 4;
        for (const auto& [number, code] : items) {
            MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
            line.ItemNumber = number;
            line.ItemCode = QString::fromLatin1(code);
            line.Parts = parts;
            SetLineNumberFormula(line, FormatNumber(0, false, parts));
            line.UnitPrice = number * 10;
            parts = parts == 4 ? 2 : 3;
        }
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", lines.Head, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeLineList(lines.Head, lines.Tail);
    }
    void TearDown() override
    {
        UserAccounts = UserAccountTable();
        CurrentUserName.clear();
        DeleteFileIfExists(RowClipboardPath());
        BillEditorWindowTest::TearDown();
    }
    static QStringList Codes(TForm11* form, int rows)
    {
        QStringList codes;
        for (int row = 1; row <= rows; ++row)
            codes << Cell(form, 2, row);
        return codes;
    }
    static void AnswerRowRange(int from, int to, int position = 0)
    {
        DialogHook::QueueModalAction([from, to, position](QDialog* dialog) {
            auto* range = qobject_cast<TForm3*>(dialog);
            ASSERT_NE(range, nullptr);
            range->CheckBox1->setChecked(false);
            range->SpinEdit1->setValue(from);
            range->SpinEdit2->setValue(to);
            if (position > 0 && range->RadioButton2->isVisible()) {
                range->RadioButton2->setChecked(true);
                range->SpinEdit3->setValue(position);
            }
            range->BitBtn1->click();
        });
    }
};

TEST_F(BillEditorCommandsTest, RowsGoThroughTheClipboardFileAndComeBackWhole)
{
    Show([](TForm11* form) {
        form->StringGrid1->SetCurrentCell(2, 2);
        form->CopyRowToClipboard(false);
        form->StringGrid1->SetCurrentCell(2, 3);
        form->CopyRowToClipboard(true);
        // 24 lines a row, the codes in the first and last.
        QFile file(RowClipboardPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        EXPECT_EQ(lines.size(), 2 * 24 + 1);
        EXPECT_EQ(lines[0], "1\r");
        EXPECT_EQ(lines[23], "A.01\r");
        EXPECT_EQ(lines[24 + 23], "B.02\r");

        form->StringGrid1->SetCurrentCell(2, 6);
        form->PasteClipboardRows();
        EXPECT_EQ(Codes(form, 7), QStringList({"C.03", "A.01", "B.02", "", "", "A.01", "B.02"}));
        EXPECT_EQ(Cell(form, 4, 7), "3");
        EXPECT_EQ(Cell(form, 10, 7), "60,00");
        EXPECT_TRUE(form->BillEditorModified());
        EXPECT_EQ(form->Label12->text(), CurrencyOfPriceInUse() + "280,00");

        // Pasting over a used row asks first.
        form->StringGrid1->SetCurrentCell(2, 1);
        DialogHook::QueueAnswer(AnswerNo);
        form->PasteClipboardRows();
        EXPECT_EQ(Cell(form, 2, 1), "C.03");

        // A range: rows 1..2 replace what was copied.
        AnswerRowRange(1, 2);
        form->CopyRangeToClipboard(false);
        form->StringGrid1->SetCurrentCell(2, 10);
        form->PasteClipboardRows();
        EXPECT_EQ(Cell(form, 2, 10), "C.03");
        EXPECT_EQ(Cell(form, 2, 11), "A.01");
        EXPECT_TRUE(Cell(form, 2, 12).isEmpty());
    });
    // Nothing copied yet.
    DeleteFileIfExists(RowClipboardPath());
    Show([](TForm11* form) {
        form->StringGrid1->SetCurrentCell(2, 5);
        DialogHook::ClearMessages();
        form->PasteClipboardRows();
        EXPECT_EQ(Errors(), QStringList{"Errore: Lettura da appunti"});
    });
}

TEST_F(BillEditorCommandsTest, InsertingDeletingAndSortingRows)
{
    Show([](TForm11* form) {
        form->StringGrid1->SetCurrentCell(3, 2);
        form->InsertBillRow();
        EXPECT_EQ(form->StringGrid1->Row(), 2);
        EXPECT_EQ(Codes(form, 4), QStringList({"C.03", "", "A.01", "B.02"}));

        // "&Tutti" stops the question for the rest of the showing.
        form->StringGrid1->SetCurrentCell(3, 1);
        DialogHook::QueueAnswer(AnswerAll);
        form->DeleteRow();
        EXPECT_EQ(Codes(form, 4), QStringList({"", "", "A.01", "B.02"}));
        EXPECT_EQ(form->Label12->text(), CurrencyOfPriceInUse() + "80,00");
        DialogHook::ClearMessages();
        form->StringGrid1->SetCurrentCell(3, 4);
        form->DeleteRow();
        EXPECT_TRUE(DialogHook::Messages().isEmpty());
        EXPECT_EQ(Codes(form, 4), QStringList({"", "", "A.01", ""}));
    });

    // Sorting by the alphanumeric code, then back to the order of the file.
    FreeBillLines();
    Show([](TForm11* form) {
        auto sortBy = [form](int key) {
            DialogHook::QueueModalAction([key](QDialog* dialog) {
                auto* sort = qobject_cast<TForm14*>(dialog);
                ASSERT_NE(sort, nullptr);
                sort->RadioGroup1->SetItemIndex(key);
                sort->BitBtn1->click();
            });
            form->SortCommand();
        };
        sortBy(1);
        EXPECT_EQ(Codes(form, 3), QStringList({"A.01", "B.02", "C.03"}));
        EXPECT_EQ(Cell(form, 10, 3), "120,00");
        EXPECT_TRUE(form->BillEditorModified());
        sortBy(7);
        EXPECT_EQ(Codes(form, 3), QStringList({"C.03", "A.01", "B.02"}));
    });
}

TEST_F(BillEditorCommandsTest, AGroupCopiedNearTheEndKeepsEveryRowInPlace)
{
    Show([](TForm11* form) {
        // Row 1 blank above the group: the grid grows for the copy, and no row moves.
        form->StringGrid1->SetCurrentCell(3, 1);
        DialogHook::QueueAnswer(AnswerYes);
        form->DeleteRow();
        const int lastGridRow = form->StringGrid1->RowCount() - 1;
        AnswerRowRange(2, 3, lastGridRow - 5);
        form->CopyRowGroup();
        const int target = lastGridRow - 5;
        EXPECT_GE(form->StringGrid1->RowCount() - 1, target + 30);
        EXPECT_EQ(Cell(form, 2, 1), "");
        EXPECT_EQ(Cell(form, 2, 2), "A.01");
        EXPECT_EQ(Cell(form, 2, target), "A.01");
        EXPECT_EQ(Cell(form, 2, target + 1), "B.02");
        EXPECT_TRUE(form->BillEditorModified());
        EXPECT_FALSE(QFile::exists(ProgramFolder() + "cmet_tmp.c6d"));
    });
}

TEST_F(BillEditorCommandsTest, GlobalRoundingOptionsNeedTheUtilitiesRight)
{
    UseLocalRounding = false;
    ASSERT_TRUE(SaveSystemSettings());
    UserAccounts.AccessControlOn = true;
    UserAccounts.Slots[1].UserName = QStringLiteral("MARIO");
    UserAccounts.Slots[1].Rights = QStringLiteral("LLLLLN");
    CurrentUserName = QStringLiteral("MARIO");
    Show([](TForm11* form) {
        DialogHook::ClearMessages();
        form->OptionsCommand();
        ASSERT_EQ(DialogHook::Messages().size(), 1);
        EXPECT_EQ(DialogHook::Messages()[0].kind, "notice");
        EXPECT_TRUE(DialogHook::Messages()[0].text.startsWith("Utente non autorizzato"));
    });
    UserAccounts.Slots[1].Rights = QStringLiteral("LLLLLL");
    Show([](TForm11* form) {
        DialogHook::QueueModalAction([](QDialog* dialog) {
            auto* parameters = qobject_cast<TForm44*>(dialog);
            ASSERT_NE(parameters, nullptr);
            parameters->RadioGroup1->SetItemIndex(1);
            parameters->BitBtn1->click();
        });
        QFile::remove(ProgramFolder() + "vemopsys.dat");
        form->OptionsCommand();
        EXPECT_EQ(PriceColumnIndex, 1);
        EXPECT_EQ(Cell(form, 2, 1), "C.03"); // the grid rebuilt from its lines
        EXPECT_TRUE(QFile::exists(ProgramFolder() + "vemopsys.dat"));
    });
}

TEST_F(BillEditorCommandsTest, DeletingEveryLineIsSaved)
{
    Show([](TForm11* form) {
        AnswerRowRange(1, 3);
        form->DeleteRowGroup();
        EXPECT_EQ(form->LastBillRow(), 1);
        EXPECT_TRUE(form->SaveBillFromGrid());
    });
    LoadBillLines(false);
    EXPECT_TRUE(BillLines.Head == nullptr || BillLines.Head->ItemCode.isEmpty());
    EXPECT_EQ(CountLines(BillLines.Tail), BillLines.Head ? 1 : 0);
}

// With every line gone the document's totals and its safety read blank, not "0,00", while the
// partial figures still show their zero.
TEST_F(BillEditorCommandsTest, TotalsOfAnEmptyBillAreBlank)
{
    Show([](TForm11* form) {
        EXPECT_EQ(form->StaticText2->text(), QString()); // no safety kept apart
        AnswerRowRange(1, 3);
        form->DeleteRowGroup();
        form->StringGrid1->SetCurrentCell(2, 1);
        form->UpdateTotals();
        EXPECT_EQ(form->Label11->text(), CurrencyOfPriceInUse());
        EXPECT_EQ(form->Label12->text(), CurrencyOfPriceInUse());
        EXPECT_EQ(form->StaticText2->text(), QString());
        EXPECT_TRUE(form->Label8->text().endsWith(QStringLiteral("0,00")));
    });
}

// "Ottimizza larghezza colonne" measures the headings and every row from the first, at most 60
// characters of a cell.
TEST_F(BillEditorCommandsTest, FittingTheColumnsMeasuresTheFirstRows)
{
    Show([](TForm11* form) {
        StringGrid* grid = form->StringGrid1;
        const int codeColumn = 2;
        grid->SetCells(codeColumn, 1, QStringLiteral("MOLTO.LUNGO.CODICE.DI.ARTICOLO.PRIMA.RIGA"));
        grid->SetCells(codeColumn, 2, QString(200, QLatin1Char('W')));
        // A long document: its last row lies past the sixtieth.
        grid->SetRowCount(std::max(grid->RowCount(), 90));
        grid->SetCells(codeColumn, 80, QStringLiteral("X.1"));
        grid->SetCurrentCell(4, 1);
        form->FitColumnsCommand();
        const QFontMetrics metrics(grid->font());
        EXPECT_GE(grid->ColWidths(codeColumn),
                  metrics.horizontalAdvance(QStringLiteral("MOLTO.LUNGO.CODICE.DI.ARTICOLO.PRIMA.RIGA")));
        EXPECT_LT(grid->ColWidths(codeColumn), metrics.horizontalAdvance(QString(200, QLatin1Char('W'))));
    });
}

TEST_F(BillEditorCommandsTest, OpenDialogsAndDeletion)
{
    const QString other = programFolder.FilePath(QStringLiteral("ponte.c6d"));
    ASSERT_TRUE(WriteLineFile(other, nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
    CurrentBillPath.clear();
    DialogHook::QueueFileName(other);
    EXPECT_TRUE(EnsureBillOpen());
    EXPECT_EQ(CurrentBillPath, programFolder.FilePath(QStringLiteral("ponte")));
    EXPECT_TRUE(EnsureBillOpen()); // a current bill asks nothing
    DialogHook::QueueFileName(QString());
    EXPECT_FALSE(OpenBillDialog(QString(), false));

    // "Nuovo" on an existing bill warns and opens it all the same.
    DialogHook::ClearMessages();
    DialogHook::QueueFileName(other);
    OpenBillOfQuantities(true, false);
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Attenzione! Computo metrico esistente"));

    QFile::copy(other, programFolder.FilePath(QStringLiteral("ponte.cop")));
    DialogHook::QueueFileName(other);
    DialogHook::QueueAnswer(AnswerYes);
    DeleteBill();
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_FALSE(QFile::exists(programFolder.FilePath(QStringLiteral("ponte.cop"))));
}

TEST_F(BillEditorCommandsTest, SaveAsTakesTheSummaryAndTheOwnListAlong)
{
    TBillSummary summary;
    summary.ProjectPercent = -12.5;
    ASSERT_TRUE(WriteBillSummary(CurrentBillPath, summary));
    const QString copy = programFolder.FilePath(QStringLiteral("copia.c6d"));
    Show([copy](TForm11* form) {
        Type(form, 3, 1, QStringLiteral("ritoccato"));
        DialogHook::QueueFileName(copy);
        form->SaveAsCommand();
        EXPECT_FALSE(form->BillEditorModified());
        EXPECT_TRUE(form->windowTitle().contains("copia"));
    });
    const QString base = programFolder.FilePath(QStringLiteral("copia"));
    EXPECT_EQ(CurrentBillPath, base);
    EXPECT_TRUE(QFile::exists(base + ".e7p"));
    EXPECT_EQ(PriceListBaseName[0], base); // the copy's own list is the open one
    TBillSummary read;
    ASSERT_TRUE(ReadBillSummary(base, read));
    EXPECT_DOUBLE_EQ(read.ProjectPercent, -12.5);
    LoadBillLines(false);
    ASSERT_NE(BillLines.Head, nullptr);
    EXPECT_EQ(GetLineComment(*BillLines.Head), "ritoccato");
}

TEST_F(BillEditorCommandsTest, AnotherBillIsInsertedBeforeTheCursorRow)
{
    // The other bill's own list holds the article it uses.
    const QString other = programFolder.FilePath(QStringLiteral("ponte"));
    const QString ownList = PriceListBaseName[0];
    PriceListBaseName[0] = other;
    AddPricedArticle(0, 9, QStringLiteral("D.09"), 7, 0, 0, QStringLiteral("Ferro tondo"));
    FreeArticleIndex(0);
    PriceListBaseName[0] = ownList;
    MeasurementLineList lines;
    MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
    line.ItemNumber = 9;
    line.ItemCode = QStringLiteral("D.09");
    line.Parts = 5;
    SetLineNumberFormula(line, QStringLiteral("5"));
    line.UnitPrice = 7;
    // Its header names other codes, which must not become this bill's.
    ASSERT_TRUE(WriteLineFile(other + ".c6d", lines.Head, 2, 10, 10, 10, false, other));
    FreeLineList(lines.Head, lines.Tail);
    UseLocalRounding = true;
    ASSERT_TRUE(SaveSystemSettings());
    ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
    const QString bill = CurrentBillPath;
    const QString list = PriceListBaseName[1];

    Show([&](TForm11* form) {
        Type(form, 2, 1, QStringLiteral("A.01"));
        Type(form, 4, 1, QStringLiteral("2"));
        Type(form, 2, 2, QStringLiteral("C.03"));
        form->StringGrid1->SetCurrentCell(3, 2);
        DialogHook::QueueFileName(other + ".c6d");
        form->InsertOtherBill();
        EXPECT_EQ(Codes(form, 3), QStringList({"A.01", "D.09", "C.03"}));
        EXPECT_EQ(Cell(form, 10, 2), "35,00");
        EXPECT_TRUE(form->BillEditorModified());
        EXPECT_EQ(CurrentBillPath, bill);
        EXPECT_EQ(BillPriceListPath, list);
        EXPECT_EQ(BillUnitPriceCode, 12);
        EXPECT_TRUE(BillSafetyApart);
        EXPECT_EQ(CurrentBillDocument().priceColumn, 0);
        EXPECT_EQ(PriceListBaseName[1], list);
        // The article came into this bill's own list.
        EXPECT_TRUE(FindArticle(QStringLiteral("D.09"), 9, FindByBoth, 0));
        DialogHook::QueueAnswer(AnswerNo);
    });
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "cmet_tmp.c6d"));
}

TEST_F(BillEditorCommandsTest, SaveReadsTheFileBackAndDifferentPricesAreToldOnce)
{
    Show([](TForm11* form) {
        // Row 2 blank between lines; row 4 repeats A.01 at another price.
        form->StringGrid1->SetCurrentCell(3, 2);
        DialogHook::QueueAnswer(AnswerYes);
        form->DeleteRow();
        Type(form, 2, 4, QStringLiteral("A.01"));
        Type(form, 4, 4, QStringLiteral("1"));
        form->StringGrid1->SetCells(9, 4, QStringLiteral("12,00"));
        form->StringGrid1->SetCurrentCell(3, 4);
        form->SaveCommand();
        EXPECT_FALSE(form->BillEditorModified());
        EXPECT_EQ(Codes(form, 4), QStringList({"C.03", "B.02", "A.01", ""}));
        EXPECT_EQ(Cell(form, 0, 3), "3");
        EXPECT_EQ(form->StringGrid1->Row(), 4); // the cursor stays where it was

        DialogHook::ClearMessages();
        form->StringGrid1->SetCurrentCell(3, 3);
        form->StringGrid1->SetCurrentCell(4, 3);
        EXPECT_TRUE(Errors().isEmpty()); // one article, one price
    });
    Show([](TForm11* form) {
        // The list's price of C.03 differs from the one the bill's line carries.
        DialogHook::ClearMessages();
        Type(form, 2, 4, QStringLiteral("C.03"));
        Type(form, 4, 4, QStringLiteral("1"));
        EXPECT_EQ(Cell(form, 9, 4), "4,00");
        form->StringGrid1->SetCurrentCell(5, 4);
        EXPECT_EQ(Errors(), QStringList{"Errore: prezzo articolo diverso"});
        DialogHook::QueueAnswer(AnswerNo);
    });
}

TEST_F(BillEditorCommandsTest, InsertingWhenTheLastRowIsUsedKeepsTheCursorOnItsLine)
{
    Show([](TForm11* form) {
        // Row 1 blank, and the last grid row used: the grid is rebuilt before the insertion.
        form->StringGrid1->SetCurrentCell(3, 1);
        DialogHook::QueueAnswer(AnswerYes);
        form->DeleteRow();
        const int last = form->StringGrid1->RowCount() - 1;
        form->StringGrid1->SetCells(3, last, QStringLiteral("in fondo"));
        form->StringGrid1->SetCurrentCell(3, 3); // B.02
        form->InsertBillRow();
        // B.02 moved up to row 2 with the rebuild; the new row goes before it.
        EXPECT_EQ(form->StringGrid1->Row(), 2);
        EXPECT_EQ(Codes(form, 3), QStringList({"A.01", "", "B.02"}));
        EXPECT_EQ(Cell(form, 3, 4), "in fondo");
        EXPECT_TRUE(form->IsRowBlank(form->StringGrid1->RowCount() - 1));
        // The rebuild went through a file, but the grid still differs from the bill's.
        EXPECT_TRUE(form->BillEditorModified());

        // A rebuild whose temporary file cannot be written keeps the lines in the grid.
        form->StringGrid1->SetCells(3, form->StringGrid1->RowCount() - 1, QStringLiteral("ultima"));
        SetAtomicSaveFailureAfterBytes(10);
        form->StringGrid1->SetCurrentCell(3, 1);
        DialogHook::ClearMessages();
        form->InsertBillRow();
        SetAtomicSaveFailureAfterBytes(-1);
        EXPECT_FALSE(Errors().isEmpty());
        EXPECT_EQ(Codes(form, 4), QStringList({"", "A.01", "B.02", ""}));
        EXPECT_EQ(Cell(form, 3, 4), "in fondo");
        EXPECT_EQ(Cell(form, 3, 5), "ultima");
        DialogHook::QueueAnswer(AnswerNo);
    });
}

TEST_F(BillEditorCommandsTest, ArchivingSavesUnderTheNewNameAndClosesTheWindow)
{
    const QString archive = programFolder.FilePath(QStringLiteral("archivio"));
    Show([archive](TForm11* form) {
        Type(form, 3, 1, QStringLiteral("archiviato"));
        DialogHook::QueueFileName(archive + ".c6d");
        form->ArchiveBill();
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(CurrentBillPath, archive);
    EXPECT_EQ(BillPriceListPath, archive); // the archived bill names its own list
    EXPECT_TRUE(QFile::exists(archive + ".e7p"));
    LoadBillLines(false);
    ASSERT_NE(BillLines.Head, nullptr);
    EXPECT_EQ(GetLineComment(*BillLines.Head), "archiviato");

    // A cancelled dialog leaves the editor as it was, the change still there to be saved.
    Show([](TForm11* form) {
        Type(form, 3, 1, QStringLiteral("tenuto"));
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(QString());
        form->ArchiveBill();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->BillEditorModified());
        EXPECT_EQ(Cell(form, 3, 1), "tenuto");
        form->SaveBillOrAsk();
    });
    LoadBillLines(false);
    EXPECT_EQ(GetLineComment(*BillLines.Head), "tenuto");
}

TEST_F(BillEditorCommandsTest, AFailedSaveUnderANewNameKeepsTheOldName)
{
    const QString bill = CurrentBillPath;
    const QString target = programFolder.FilePath(QStringLiteral("nuovo"));
    const std::vector<std::pair<const char*, std::function<void(TForm11*)>>> commands = {
        {"save as", [](TForm11* form) { form->SaveAsCommand(); }},
        {"archive", [](TForm11* form) { form->ArchiveBill(); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        // With the own list the copy fails; without it the lines do.
        for (const bool ownList : {true, false}) {
            PriceListBaseName[0] = ownList ? bill : programFolder.FilePath(QStringLiteral("assente"));
            Show([&](TForm11* form) {
                const QString list = BillPriceListPath;
                Type(form, 3, 1, QStringLiteral("da salvare"));
                DialogHook::ClearMessages();
                DialogHook::QueueFileName(target + ".c6d");
                SetAtomicSaveFailureAfterBytes(10);
                command(form);
                SetAtomicSaveFailureAfterBytes(-1);
                EXPECT_FALSE(Errors().isEmpty());
                EXPECT_TRUE(form->isVisible());
                EXPECT_TRUE(form->BillEditorModified());
                EXPECT_FALSE(form->windowTitle().contains("nuovo"));
                EXPECT_EQ(CurrentBillPath, bill);
                EXPECT_EQ(BillPriceListPath, list);
            });
            EXPECT_FALSE(QFile::exists(target + ".c6d"));
            EXPECT_FALSE(QFile::exists(target + ".e7p"));
        }
    }
    PriceListBaseName[0] = bill;
}

// A name with a dot whose list is the bill's own ("<bill>.2024" has the list of "<bill>"): the
// archive is refused and the window stays with its changes; "Salva con Nome" asks, a no keeping the
// old name and a yes saving under the new one.
TEST_F(BillEditorCommandsTest, ANameSharingTheBillsListIsRefusedForAnArchiveAndAskedForASave)
{
    const QString bill = CurrentBillPath;
    const QString dotted = bill + ".2024";
    PriceListBaseName[0] = bill;
    Show([&](TForm11* form) {
        Type(form, 3, 1, QStringLiteral("da salvare"));
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(dotted + ".c6d");
        form->ArchiveBill();
        ASSERT_EQ(Errors().size(), 1);
        EXPECT_TRUE(Errors()[0].startsWith("Errore: Documento non archiviato in [" + QDir::toNativeSeparators(dotted)))
            << Errors()[0].toStdString();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->BillEditorModified());
        EXPECT_EQ(CurrentBillPath, bill);
        EXPECT_FALSE(QFile::exists(dotted + ".c6d"));

        for (const QuestionAnswer answer : {AnswerNo, AnswerYes}) {
            DialogHook::ClearMessages();
            DialogHook::QueueFileName(dotted + ".c6d");
            DialogHook::QueueAnswer(answer);
            form->SaveAsCommand();
            EXPECT_EQ(MessagesShown("question").size(), 1);
            EXPECT_EQ(Errors(), QStringList());
            EXPECT_EQ(CurrentBillPath, answer == AnswerYes ? dotted : bill);
            EXPECT_EQ(QFile::exists(dotted + ".c6d"), answer == AnswerYes);
            EXPECT_EQ(form->BillEditorModified(), answer != AnswerYes);
        }
    });
    PriceListBaseName[0] = bill;
}

TEST_F(BillEditorCommandsTest, CommandsOpenTheirWindows)
{
    Show([this](TForm11* form) {
        auto modalsOf = [](const std::function<void()>& command) {
            DialogHook::ClearMessages();
            command();
            QStringList shown;
            for (const auto& message : DialogHook::Messages())
                if (message.kind == "modal")
                    shown << message.text;
            return shown;
        };
        form->StringGrid1->SetCurrentCell(4, 1);
        EXPECT_EQ(modalsOf([form] { form->SummaryCommand(); }), QStringList{"Form22"});
        EXPECT_EQ(modalsOf([form] { form->WorksDataCommand(); }), QStringList{"TForm30"});
        EXPECT_EQ(modalsOf([form] { form->CategoryListsCommand(); }), QStringList{"TForm13"});
        EXPECT_EQ(modalsOf([form] { form->CalculatorCommand(); }), QStringList{"TFormCalc"});
        EXPECT_EQ(modalsOf([form] { form->FormulaCommand(); }), QStringList{"TFormCalc"});
        EXPECT_EQ(modalsOf([form] { form->ComparisonSumsCommand(); }).size(), 1);
        EXPECT_EQ(modalsOf([form] { form->CategoryTotalsCommand(); }).size(), 1);
        EXPECT_EQ(modalsOf([form] { form->QuickColumnEdit(); }).size(), 1);
        EXPECT_FALSE(modalsOf([form] { form->PrintTable(); }).isEmpty());
        EXPECT_EQ(modalsOf([form] { form->SortCommand(); }).size(), 1);
        EXPECT_EQ(EditorBillTotal, 200);

        // The comment table: made from the comments of the grid, then offered for a row.
        Type(form, 3, 2, QStringLiteral("fondazioni"));
        DialogHook::QueueAnswer(AnswerYes);
        form->MakeCommentTable();
        EXPECT_TRUE(QFile::exists(CurrentBillPath + ".tab"));
        EXPECT_FALSE(modalsOf([form] { form->CommentTable(); }).isEmpty());
        DialogHook::QueueAnswer(AnswerNo);
    });
}

TEST_F(BillEditorCommandsTest, AnotherActiveListAndTheArticleOfTheRow)
{
    const QString other = programFolder.FilePath(QStringLiteral("Regionale"));
    PriceListBaseName[1] = other;
    AddPricedArticle(1, 7, QStringLiteral("R.07"), 3, 0, 0, QStringLiteral("Voce regionale"));
    PriceListBaseName[1] = programFolder.FilePath(QStringLiteral("Prezzi"));
    LoadPriceListIndex(1);
    Show([other](TForm11* form) {
        DialogHook::QueueFileName(other + ".e7p");
        form->Button2n->click();
        EXPECT_EQ(BillPriceListPath, other);
        EXPECT_EQ(PriceListBaseName[1], other);
        EXPECT_TRUE(form->StaticText1->text().endsWith("Regionale"));
        EXPECT_TRUE(form->BillEditorModified());
        Type(form, 2, 4, QStringLiteral("R.07"));
        EXPECT_EQ(Cell(form, 19, 4), "7");

        // "Modifica ..." opens the card on the row's article in the bill's own list.
        form->StringGrid1->SetCurrentCell(3, 1);
        DialogHook::ClearMessages();
        form->Button_ModVoce->click();
        bool card = false;
        for (const auto& message : DialogHook::Messages())
            card = card || (message.kind == "modal" && message.text == "TForm5");
        EXPECT_TRUE(card);
        DialogHook::QueueAnswer(AnswerNo);
    });
}

} // namespace

namespace {

const QString Ditto = QStringLiteral("         \"");

// Chooses an item of the window's menu bar with the mouse, as a hand does: the menu's title, then
// the item, each pressed after the small move a hand makes.
void ChooseFromMenu(TForm11* form, const QString& menuCaption, const QString& itemCaption)
{
    ChooseFromMenuBar(form->MainMenu, menuCaption, itemCaption);
}

// A bill whose rows run through what the descriptions column shows: the text at each change of
// article, "ditto" under a repeat, nothing for an article found in no list or a row without one.
// Its articles come from the bill's own list and from the active list; these join the own list
// during the first refresh, and the rows below read them from there.
struct DescriptionRow
{
    int number;
    const char* code;
    QString shown;
};

const DescriptionRow DescriptionRows[] = {
    {2, "B.02", QStringLiteral("Muratura in mattoni")}, // own list
    {4, "D.04", QStringLiteral("Massetto in calcestruzzo")},
    {1, "A.01", QStringLiteral("Scavo di sbancamento")}, // active list: copied into the own list
    {1, "A.01", Ditto},
    {4, "D.04", QStringLiteral("Massetto in calcestruzzo")}, // own list, after the copy
    {1, "A.01", QStringLiteral("Scavo di sbancamento")},     // what the copy wrote
    {99, "Z.99", QString()},                                 // in no list
    {99, "Z.99", QString()},                                 // no ditto under nothing
    {0, "", QString()},                                      // no article
    {5, "E.05", QStringLiteral("Tubo in PVC a bicchiere")}, // two lines
    {3, "C.03", QStringLiteral("Intonaco civile")},
    {2, "B.02", QStringLiteral("Muratura in mattoni")}, // the first row's article again
};
constexpr int DescriptionRowCount = int(std::size(DescriptionRows));

class BillEditorDescriptionsTest : public BillEditorWindowTest
{
protected:
    void SetUp() override
    {
        BillEditorWindowTest::SetUp();
        DeleteFileIfExists(RowClipboardPath());
        AddPricedArticle(0, 4, QStringLiteral("D.04"), 7, 0, 0, QStringLiteral("Massetto in calcestruzzo"));
        // Two lines in both descriptions.
        ResetCurrentArticle(false);
        CurrentArticle.ItemNumber = 5;
        CurrentArticle.ItemCode = QStringLiteral("E.05");
        CurrentArticle.Unit = QStringLiteral("m");
        CurrentArticle.Prices = {12, 0, 0};
        for (const QString& line : {QStringLiteral("Tubo in PVC "), QStringLiteral("a bicchiere")}) {
            AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, line);
            AppendDescriptionText(CurrentArticle.ShortHead, CurrentArticle.ShortTail, line);
        }
        TArticleIndexNode* node = nullptr;
        ASSERT_TRUE(OpenPriceListFiles(1));
        ASSERT_TRUE(SaveCurrentArticle(node, 1));
        ClosePriceListFiles();

        MeasurementLineList lines;
        for (const DescriptionRow& row : DescriptionRows) {
            MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
            line.ItemNumber = row.number;
            line.ItemCode = QString::fromLatin1(row.code);
            SetLineComment(line, QStringLiteral("riga"));
            line.Parts = 1;
            SetLineNumberFormula(line, QStringLiteral("1"));
        }
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", lines.Head, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeLineList(lines.Head, lines.Tail);
    }
    void TearDown() override
    {
        DeleteFileIfExists(RowClipboardPath());
        BillEditorWindowTest::TearDown();
    }

    static void ExpectDescriptions(TForm11* form, const char* when)
    {
        for (int row = 1; row <= DescriptionRowCount; ++row)
            EXPECT_EQ(Cell(form, 1, row), DescriptionRows[row - 1].shown) << when << ", row " << row;
        EXPECT_EQ(Cell(form, 1, DescriptionRowCount + 1), QString()) << when;
    }
    static std::vector<QStringList> Cells(TForm11* form)
    {
        std::vector<QStringList> rows;
        for (int row = 0; row < form->StringGrid1->RowCount(); ++row)
            rows.push_back(form->StringGrid1->Data().Rows(row));
        return rows;
    }
    static void CopyAllRows(TForm11* form)
    {
        QueueEveryRowRange();
        ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti da .. a"));
        EXPECT_FALSE(DialogHook::HasModalAction());
    }
};

TEST_F(BillEditorDescriptionsTest, EachRowShowsItsArticleAtOpeningAfterAPasteAndAtTheNextOpening)
{
    Show([](TForm11* form) {
        ExpectDescriptions(form, "opened");
        // Every row copied, then pasted back over itself from the first row.
        CopyAllRows(form);
        HandPress(form->StringGrid1, 1);
        DialogHook::QueueAnswer(AnswerYes); // "Confermi riscrittura riga"
        ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
        EXPECT_EQ(DialogHook::TakeAnswer(), std::nullopt);
        ExpectDescriptions(form, "pasted");
    });
    // The articles of the active list are in the bill's own list now.
    EXPECT_TRUE(FindArticle(QStringLiteral("E.05"), 5, FindByBoth, DocumentPriceListSlot));
    Show([](TForm11* form) { ExpectDescriptions(form, "opened again"); });
}

// The opening shows the cursor row's article in the panel with the caption of the price in use,
// also when the bill ends with that same article.
TEST_F(BillEditorDescriptionsTest, TheOpeningShowsTheFirstRowsArticleWithThePriceCaption)
{
    Show([](TForm11* form) {
        EXPECT_EQ(form->StringGrid1->Row(), 1);
        EXPECT_EQ(form->Memo1->toPlainText(), "Muratura in mattoni");
        EXPECT_EQ(form->Label6->text(), "Prezzo 1 in " + CurrencyOfPrice(0) + " " +
                                            FormatNumber(BillUnitPriceCode, false, 25.5) + "/mc");
    });
}

// A refresh of the descriptions leaves the panel on the cursor row's article, and a press on a row
// of the article the refresh read last (the bill's last row's) still shows that one.
TEST_F(BillEditorDescriptionsTest, ThePanelFollowsTheCursorAfterARefresh)
{
    Show([](TForm11* form) {
        HandPress(form->StringGrid1, 11);
        ASSERT_EQ(form->Memo1->toPlainText(), "Intonaco civile");
        DialogHook::QueueAnswer(AnswerYes); // "Confermi cancellazione riga"
        ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("&Cancella riga"));
        EXPECT_EQ(DialogHook::TakeAnswer(), std::nullopt);
        HandPress(form->StringGrid1, 12);
        EXPECT_EQ(form->Memo1->toPlainText(), "Muratura in mattoni");
    });
}

// A copy of rows to the clipboard file changes nothing in the grid, the cursor row included,
// whose description the panel shows line by line.
TEST_F(BillEditorDescriptionsTest, CopyingRowsLeavesTheGridAsItWas)
{
    JustifyDescriptions = false;
    Show([](TForm11* form) {
        HandPress(form->StringGrid1, 10);
        ASSERT_EQ(form->StringGrid1->Row(), 10);
        ASSERT_EQ(Cell(form, 1, 10), "Tubo in PVC \na bicchiere");
        const std::vector<QStringList> before = Cells(form);
        CopyAllRows(form);
        EXPECT_TRUE(QFileInfo(RowClipboardPath()).size() > 0);
        EXPECT_EQ(Cells(form), before);
    });
}

// Rows that name articles the document's own list lacks, coming in together (pasted, or another
// bill inserted): the articles they take from the active list join the new bill's own list as one
// change, in the rows' order, each once, and each row finds its article there. One change makes as
// many steps of saving (each flush to the disk among them) as the copy of a single article does,
// beside what the same command makes when the articles are all there already.
int PastedArticleSaveSteps = 0;

void CountPastedArticleSaveStep()
{
    ++PastedArticleSaveSteps;
}

int SaveStepsOfRowsComing(const std::function<void()>& work)
{
    PastedArticleSaveSteps = 0;
    SetSaveStepHook(CountPastedArticleSaveStep);
    work();
    SetSaveStepHook(nullptr);
    return PastedArticleSaveSteps;
}

// The rows of "origine" (several of one article, one in no list) and what the descriptions column
// shows for each.
const DescriptionRow ComingRows[] = {
    {1, "A.01", QStringLiteral("Scavo di sbancamento")},
    {1, "A.01", Ditto},
    {3, "C.03", QStringLiteral("Intonaco civile")},
    {6, "F.06", QStringLiteral("Ferro tondo")},
    {6, "F.06", Ditto},
    {6, "F.06", Ditto},
    {99, "Z.99", QString()},
    {7, "G.07", QStringLiteral("Rete elettrosaldata")},
    {1, "A.01", QStringLiteral("Scavo di sbancamento")},
    {8, "H.08", QStringLiteral("Vespaio in ciottoli")},
    {5, "E.05", QStringLiteral("Tubo in PVC a bicchiere")},
};
constexpr int ComingRowCount = int(std::size(ComingRows));

TEST_F(BillEditorDescriptionsTest, RowsComingTogetherBringTheirArticlesToTheOwnListAsOneChange)
{
    AddPricedArticle(1, 6, QStringLiteral("F.06"), 1.5, 0, 0, QStringLiteral("Ferro tondo"));
    AddPricedArticle(1, 7, QStringLiteral("G.07"), 3, 0, 0, QStringLiteral("Rete elettrosaldata"));
    AddPricedArticle(1, 8, QStringLiteral("H.08"), 30, 0, 0, QStringLiteral("Vespaio in ciottoli"));
    // "origine" and "ricevuto" hold the same rows; "ricevuto" came without its own list.
    for (const char* name : {"origine", "ricevuto"}) {
        MeasurementLineList lines;
        for (const DescriptionRow& row : ComingRows) {
            MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
            line.ItemNumber = row.number;
            line.ItemCode = QString::fromLatin1(row.code);
            line.Parts = 2;
            SetLineNumberFormula(line, QStringLiteral("2"));
        }
        ASSERT_TRUE(WriteLineFile(programFolder.FilePath(QString::fromLatin1(name)) + ".c6d", lines.Head, 0, 12, 12, 12,
                                  true, PriceListBaseName[1]));
        FreeLineList(lines.Head, lines.Tail);
    }
    const QString active = PriceListBaseName[1];
    const auto openBill = [this](const QString& name, const std::function<void(TForm11*)>& action) {
        CurrentBillPath = programFolder.FilePath(name);
        Show(action);
    };
    // A new bill, named in the dialog of "Nuovo", opened in the editor.
    const auto newBill = [&](const QString& name, const std::function<void(TForm11*)>& action) {
        DialogHook::QueueFileName(programFolder.FilePath(name + ".c6d"));
        DialogHook::QueueModalAction([action](QDialog* dialog) {
            auto* form = qobject_cast<TForm11*>(dialog);
            ASSERT_NE(form, nullptr);
            action(form);
            dialog->done(QDialog::Rejected);
        });
        OpenBillOfQuantities(true, true);
        EXPECT_EQ(PriceListBaseName[1], active);
    };
    const auto paste = [](TForm11* form) {
        ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
    };
    // The codes of the own list's articles as a reader of its files finds them, in order.
    const auto ownCodes = [this](const QString& name) {
        std::vector<TArticleIndexNode> nodes;
        QStringList codes;
        if (ReadPriceListIndexOfList(programFolder.FilePath(name), nodes))
            for (const TArticleIndexNode& node : nodes)
                codes << node.ItemCode;
        return codes;
    };

    // The steps of one article's copy: the first row alone, pasted into a new bill.
    openBill(QStringLiteral("origine"), [](TForm11* form) {
        HandPress(form->StringGrid1, 1);
        ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti"));
    });
    int oneArticle = 0;
    newBill(QStringLiteral("uno"), [&](TForm11* form) { oneArticle = SaveStepsOfRowsComing([&] { paste(form); }); });
    ASSERT_EQ(ownCodes(QStringLiteral("uno")), QStringList{"A.01"});
    ASSERT_GT(oneArticle, 0);

    openBill(QStringLiteral("origine"), [](TForm11* form) {
        QueueEveryRowRange();
        ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti da .. a"));
    });
    struct Case
    {
        const char* name;
        std::function<void(TForm11*)> rowsCome;
    };
    const std::vector<Case> cases = {
        {"incollate", paste},
        {"inserito",
         [this](TForm11* form) {
             DialogHook::QueueFileName(programFolder.FilePath(QStringLiteral("ricevuto.c6d")));
             ChooseFromMenu(form, QStringLiteral("&Inserisci"), QStringLiteral("C&omputo"));
         }},
    };
    const QStringList copied = {"A.01", "C.03", "F.06", "G.07", "H.08", "E.05"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHook::ClearMessages();
        newBill(QString::fromLatin1(c.name), [&](TForm11* form) {
            HandPress(form->StringGrid1, 1);
            const int steps = SaveStepsOfRowsComing([&] { c.rowsCome(form); });
            for (int row = 1; row <= ComingRowCount; ++row) {
                const DescriptionRow& expected = ComingRows[row - 1];
                EXPECT_EQ(Cell(form, 2, row), expected.code) << "row " << row;
                EXPECT_EQ(Cell(form, 1, row), expected.shown) << "row " << row;
                // Found in the own list, as the next opening finds it.
                if (!expected.shown.isEmpty()) {
                    EXPECT_TRUE(FindArticle(QString::fromLatin1(expected.code), expected.number, FindByBoth,
                                            DocumentPriceListSlot))
                        << "row " << row;
                }
            }
            // The same rows once more, below: their articles are all there, and only what the
            // command saves besides them is written (the insertion's scratch file).
            HandPress(form->StringGrid1, ComingRowCount + 1);
            const int again = SaveStepsOfRowsComing([&] { c.rowsCome(form); });
            EXPECT_EQ(steps, oneArticle + again);
            EXPECT_EQ(Cell(form, 2, 2 * ComingRowCount), QStringLiteral("E.05"));
        });
        EXPECT_EQ(ownCodes(QString::fromLatin1(c.name)), copied);
        EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());
    }
}

// Rows typed or pasted past the last row of the grid: the grid grows to take them, and the saved
// file holds every one, as if they had been typed after a save. The bills: a new one (its grid
// rows 1..101) and "corto", three lines, whose grid ends 100 spare rows after them.
class BillEditorGrowthTest : public BillEditorWindowTest
{
protected:
    void SetUp() override
    {
        BillEditorWindowTest::SetUp();
        DeleteFileIfExists(RowClipboardPath());
        WriteBill(QStringLiteral("corto"), 3);
        WriteBill(QStringLiteral("lungo"), 150);
    }
    void TearDown() override
    {
        DeleteFileIfExists(RowClipboardPath());
        BillEditorWindowTest::TearDown();
    }
    // Line k (1..count): A.01 or C.03 by turns at its price, "Num." k.
    static QString CodeOfLine(int k) { return k % 2 ? QStringLiteral("A.01") : QStringLiteral("C.03"); }
    static double PriceOf(const QString& code) { return code == QStringLiteral("A.01") ? 10 : 4; }
    void WriteBill(const QString& name, int count)
    {
        MeasurementLineList lines;
        for (int k = 1; k <= count; ++k) {
            MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
            line.ItemNumber = k % 2 ? 1 : 3;
            line.ItemCode = CodeOfLine(k);
            line.Parts = k;
            line.UnitPrice = PriceOf(line.ItemCode);
            SetLineNumberFormula(line, QString::number(k));
        }
        ASSERT_TRUE(WriteLineFile(programFolder.FilePath(name + ".c6d"), lines.Head, 0, 12, 12, 12, true,
                                  PriceListBaseName[1]));
        FreeLineList(lines.Head, lines.Tail);
    }
    // The saved lines as (code, "Num.") pairs.
    static std::vector<std::pair<QString, int>> SavedLines()
    {
        MeasurementLineList lines;
        int column = 0, price = 0, amount = 0, quantity = 0;
        QString list;
        bool safety = false;
        ReadLineFile(CurrentBillPath + ".c6d", lines.Head, lines.Tail, column, price, amount, quantity, list, safety,
                     false);
        std::vector<std::pair<QString, int>> saved;
        for (const MeasurementLine* line = lines.Head; line; line = line->Next)
            saved.emplace_back(line->ItemCode, int(std::lround(line->Parts)));
        FreeLineList(lines.Head, lines.Tail);
        return saved;
    }
    // The lines "corto" or "lungo" holds, followed by `added` more numbered from `firstAdded`.
    static std::vector<std::pair<QString, int>> Expected(int held, int added, int firstAdded)
    {
        std::vector<std::pair<QString, int>> lines;
        for (int k = 1; k <= held; ++k)
            lines.emplace_back(CodeOfLine(k), k);
        for (int k = firstAdded; k < firstAdded + added; ++k)
            lines.emplace_back(CodeOfLine(k), k);
        return lines;
    }
    // The code cell of a row pressed by hand, scrolled into view first as the scroll bar would;
    // not pressed when the cursor is on it already.
    static void PressRow(TForm11* form, int row)
    {
        StringGrid* grid = form->StringGrid1;
        if (grid->Row() == row && grid->Col() == 2)
            return;
        grid->SetTopRow(std::max(1, row - 2));
        const QPoint at = grid->viewport()->mapFrom(grid, grid->CellRect(2, row).center());
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseMove(grid->viewport(), at + QPoint(2, 1));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at + QPoint(2, 1));
        ASSERT_EQ(grid->Row(), row);
        ASSERT_EQ(grid->Col(), 2);
    }
};

struct GrowthCase
{
    const char* bill; // "" for a new bill
    int held;         // its lines
};

const GrowthCase GrowthCases[] = {{"", 0}, {"corto", 3}};

// Codes and Enter through each row as the editor leads, from the first spare row to two rows past
// the end of the grid as it opened.
TEST_F(BillEditorGrowthTest, RowsTypedPastTheLastRowAreKeptAndSaved)
{
    for (const GrowthCase& c : GrowthCases) {
        SCOPED_TRACE(c.bill);
        if (*c.bill)
            CurrentBillPath = programFolder.FilePath(QString::fromLatin1(c.bill));
        const int first = c.held + 1;
        const int typed = 102;
        Show([&](TForm11* form) {
            StringGrid* grid = form->StringGrid1;
            ASSERT_EQ(grid->RowCount(), c.held + 101 + (c.held ? 0 : 1));
            PressRow(form, first);
            for (int k = first; k < first + typed; ++k) {
                ASSERT_EQ(grid->Row(), k);
                ASSERT_EQ(grid->Col(), 2);
                for (const QString& text : {CodeOfLine(k), QString(), QString::number(k), QString(), QString(),
                                            QString()}) // code, comment, the four factors
                    TypeAtCursor(grid, text);
            }
            EXPECT_EQ(grid->Row(), first + typed);
            EXPECT_EQ(Cell(form, 2, first + typed - 1), CodeOfLine(first + typed - 1));
            EXPECT_EQ(Cell(form, 4, first + typed - 1), FormatNumber(BillQuantityCode, false, first + typed - 1));
            EXPECT_EQ(Cell(form, 0, first + typed), QString::number(first + typed));
            ChooseFromMenu(form, QStringLiteral("&File"), QStringLiteral("&Salva"));
            // Read back with 100 spare rows after the lines.
            EXPECT_EQ(grid->RowCount(), c.held + typed + 101);
        });
        EXPECT_EQ(SavedLines(), Expected(c.held, typed, first));
    }
}

// "Incolla da appunti" of the 150 rows of "lungo", copied with "Copia in appunti da .. a", on the
// first spare row.
TEST_F(BillEditorGrowthTest, EveryPastedRowIsKeptAndSaved)
{
    CurrentBillPath = programFolder.FilePath(QStringLiteral("lungo"));
    Show([](TForm11* form) {
        QueueEveryRowRange();
        ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti da .. a"));
    });
    for (const GrowthCase& c : GrowthCases) {
        SCOPED_TRACE(c.bill);
        CurrentBillPath = programFolder.FilePath(QString::fromLatin1(*c.bill ? c.bill : "nuovo"));
        Show([&](TForm11* form) {
            PressRow(form, c.held + 1);
            DialogHook::ClearMessages();
            ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
            EXPECT_TRUE(DialogHook::Messages().isEmpty()); // an unused row: no question
            EXPECT_EQ(form->LastBillRow(), c.held + 150);
            EXPECT_EQ(Cell(form, 2, c.held + 150), CodeOfLine(150));
            EXPECT_EQ(Cell(form, 4, c.held + 150), "150");
            EXPECT_EQ(form->StringGrid1->RowCount(), c.held + 150 + 101);
            // The total is that of every line: k times the price of A.01 or C.03.
            double total = 0;
            for (const auto& [code, k] : Expected(c.held, 150, 1))
                total += k * PriceOf(code);
            EXPECT_EQ(form->Label12->text(), CurrencyOfPriceInUse() + FormatNumber(BillAmountCode, false, total));
            ChooseFromMenu(form, QStringLiteral("&File"), QStringLiteral("&Salva"));
        });
        EXPECT_EQ(SavedLines(), Expected(c.held, 150, 1));
    }
}

} // namespace

namespace {

// Rows typed by hand into a bill; Enter past a row's last factor fills the next row ahead with its
// codes, and such a row left as filled is no line of the user's.
class BillEditorRangesTest : public BillEditorWindowTest
{
protected:
    void SetUp() override
    {
        BillEditorWindowTest::SetUp();
        DeleteFileIfExists(RowClipboardPath());
    }
    void TearDown() override
    {
        DeleteFileIfExists(RowClipboardPath());
        BillEditorWindowTest::TearDown();
    }

    // What a range dialog offered as it opened and once "Tutte" was pressed.
    struct RangeShown
    {
        int from = 0;
        int to = 0;
        int position = 0;
        int allFrom = 0;
        int allTo = 0;
    };
    // The range dialog answered by hand: "Tutte" pressed, or the rows typed into its two boxes; "OK".
    static void AnswerRange(RangeShown& shown, int from = 0, int to = 0)
    {
        DialogHook::QueueModalAction([&shown, from, to](QDialog* dialog) {
            auto* range = qobject_cast<TForm3*>(dialog);
            ASSERT_NE(range, nullptr);
            shown.from = range->SpinEdit1->value();
            shown.to = range->SpinEdit2->value();
            shown.position = range->SpinEdit3->value();
            PressCheckBox(range->CheckBox1);
            shown.allFrom = range->SpinEdit1->value();
            shown.allTo = range->SpinEdit2->value();
            if (from > 0) {
                PressCheckBox(range->CheckBox1);
                for (auto [box, row] : {std::pair{range->SpinEdit1, from}, std::pair{range->SpinEdit2, to}}) {
                    box->setFocus();
                    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(box, QString::number(row));
                }
            }
            QTest::mouseClick(range->BitBtn1, Qt::LeftButton);
        });
    }
    static void PressTool(TForm11* form, const QString& hint)
    {
        for (QToolButton* tool : form->findChildren<QToolButton*>())
            if (tool->toolTip() == hint) {
                QTest::mouseClick(tool, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << hint.toStdString();
    }
    // Code, comment and the four factors typed from the cursor's code cell, each ended with Enter.
    static void TypeRow(TForm11* form, const QStringList& cells)
    {
        for (const QString& text : cells)
            TypeAtCursor(form->StringGrid1, text);
    }
    static QString Total(double x) { return CurrencyOfPriceInUse() + FormatNumber(BillAmountCode, false, x); }
    // Each saved line as its code, "Num." and quantity.
    static std::vector<std::tuple<QString, double, double>> SavedLines()
    {
        MeasurementLineList lines;
        int column = 0, price = 0, amount = 0, quantity = 0;
        QString list;
        bool safety = false;
        ReadLineFile(CurrentBillPath + ".c6d", lines.Head, lines.Tail, column, price, amount, quantity, list, safety,
                     false);
        std::vector<std::tuple<QString, double, double>> saved;
        for (const MeasurementLine* line = lines.Head; line; line = line->Next)
            if (!IsBlankLine(*line)) // what a file without lines reads as
                saved.emplace_back(line->ItemCode, line->Parts, line->Quantity);
        FreeLineList(lines.Head, lines.Tail);
        return saved;
    }
    using Lines = std::vector<std::tuple<QString, double, double>>;
    // The bill's total as the saved file gives it to whoever reads it.
    static double SavedTotal()
    {
        return SavedLineFileTotal(CurrentBillPath + ".c6d",
                                  {BillQuantityCode, BillUnitPriceCode, BillAmountCode, BillSafetyApart});
    }
    static void PressCell(TForm11* form, int col, int row) { ::PressCell(form->StringGrid1, col, row); }
    // A.01 x 2 typed on row 1, Enter on to row 2, filled ahead; B.02 x 5 on row 4, Enter on to row 5.
    static void TypeLinesAroundARowFilledAhead(TForm11* form)
    {
        TypeRow(form, {"A.01", "", "2", "", "", ""});
        ASSERT_EQ(Cell(form, 2, 2), "A.01");
        PressCell(form, 2, 4);
        TypeRow(form, {"B.02", "", "5", "", "", ""});
        ASSERT_EQ(form->StringGrid1->Row(), 5);
        ASSERT_EQ(Cell(form, 2, 5), "B.02");
    }
    // "Mod. Rapida dati" on the cursor's column over every row: "Modifica da .. a" with "qualsiasi"
    // and the new value typed, or "Modifica" by the operation and number given.
    static void QuickEdit(TForm11* form, const QString& value, int operation = -1)
    {
        QueueQuickColumnEdit(value, operation);
        ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("&Mod. Rapida dati"));
    }
};

// The row typed, Enter to its next row, then every row copied at the end: the copy holds the line
// alone, nothing is said of a price, and the total shown is the one saved and found again.
TEST_F(BillEditorRangesTest, EveryRowCopiedRightAfterTypingAddsNoLineNobodyTyped)
{
    struct Case
    {
        const char* name;
        std::function<void(TForm11*, RangeShown&)> copy;
    };
    const Case cases[] = {
        {"Copia/incolla gruppo di righe, finali",
         [](TForm11* form, RangeShown& shown) {
             AnswerRange(shown);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
         }},
        {"Copia in appunti da .. a, Incolla da appunti",
         [](TForm11* form, RangeShown& shown) {
             AnswerRange(shown);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti da .. a"));
             HandPress(form->StringGrid1, 3);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBillLines();
        Show([&c](TForm11* form) {
            TypeRow(form, {"A.01", "", "1", "2", "3", ""});
            ASSERT_EQ(form->StringGrid1->Row(), 2);
            ASSERT_EQ(Cell(form, 2, 2), "A.01");
            EXPECT_EQ(form->Label12->text(), Total(60));
            RangeShown shown;
            DialogHook::ClearMessages();
            c.copy(form, shown);
            // The row filled ahead has no price yet: no price of the article differs.
            EXPECT_EQ(MessagesShown("error"), QStringList());
            EXPECT_EQ(std::tie(shown.from, shown.to, shown.position), std::tuple(1, 1, 2));
            EXPECT_EQ(std::tie(shown.allFrom, shown.allTo), std::tuple(1, 1));
            EXPECT_EQ(form->Label12->text(), Total(120));
            PressTool(form, QStringLiteral("Salva e continua"));
            EXPECT_EQ(form->LastBillRow(), 2);
            EXPECT_EQ(form->Label12->text(), Total(120));
        });
        EXPECT_EQ(SavedLines(), (Lines{{"A.01", 1, 6}, {"A.01", 1, 6}}));
        FreeBillLines();
        Show([](TForm11* form) {
            EXPECT_EQ(form->LastBillRow(), 2);
            EXPECT_EQ(form->Label12->text(), Total(120));
        });
    }
}

// Three lines typed, then "Copia/incolla gruppo di righe" with the rows and the position typed into
// its dialog: the rows land at the position as they were before the copy, whether the position lies
// inside the range (at its start, middle or end), before it or after it; the screen, the saved file
// and the reopened bill agree.
TEST_F(BillEditorRangesTest, AGroupCopiedOntoItselfLandsAsItWasBeforeTheCopy)
{
    const std::tuple<QString, double, double> a{"A.01", 1, 1}, b{"B.02", 2, 2}, c{"C.03", 3, 3};
    struct Case
    {
        const char* name;
        int from, to, position;
        Lines rows;
    };
    const Case cases[] = {
        {"onto its own start", 1, 3, 1, {a, b, c}}, {"onto its middle", 1, 3, 2, {a, a, b, c}},
        {"onto its end", 1, 3, 3, {a, b, a, b, c}}, {"two rows onto the second", 1, 2, 2, {a, a, b}},
        {"right after it", 1, 2, 3, {a, b, a, b}},  {"overlapping from below", 2, 3, 1, {b, c, c}},
        {"apart, above it", 3, 3, 1, {c, b, c}},
    };
    const auto codes = [](TForm11* form, int rows) {
        QStringList shown;
        for (int row = 1; row <= rows; ++row)
            shown << Cell(form, 2, row);
        return shown;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QStringList expectedCodes;
        Lines expectedLines;
        double total = 0;
        for (const auto& [code, parts, quantity] : k.rows) {
            expectedCodes << code;
            expectedLines.emplace_back(code, parts, quantity);
            total += quantity * (code == "A.01" ? 10 : code == "B.02" ? 25.5 : 4);
        }
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBillLines();
        Show([&](TForm11* form) {
            TypeRow(form, {"A.01", "", "1", "", "", ""});
            TypeRow(form, {"B.02", "", "2", "", "", ""});
            TypeRow(form, {"C.03", "", "3", "", "", ""});
            ASSERT_EQ(codes(form, 3), (QStringList{"A.01", "B.02", "C.03"}));
            ASSERT_EQ(form->Label12->text(), Total(73));
            QueueRowRangeAt(k.from, k.to, k.position);
            ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
            EXPECT_EQ(codes(form, int(k.rows.size())), expectedCodes);
            EXPECT_EQ(form->Label12->text(), Total(total));
            PressTool(form, QStringLiteral("Salva e continua"));
        });
        EXPECT_EQ(SavedLines(), expectedLines);
        EXPECT_NEAR(SavedTotal(), total, 1e-9);
        FreeBillLines();
        Show([&](TForm11* form) {
            EXPECT_EQ(codes(form, int(k.rows.size())), expectedCodes);
            EXPECT_EQ(form->LastBillRow(), int(k.rows.size()));
            EXPECT_EQ(form->Label12->text(), Total(total));
        });
    }
}

// Two lines typed and Enter to the third row; each command that takes a range of rows offers the
// lines alone and leaves the row filled ahead out, so that the save keeps the lines it shows.
TEST_F(BillEditorRangesTest, ARowFilledAheadIsNoLineForAnyRangeOfRows)
{
    struct Case
    {
        const char* name;
        std::function<void(TForm11*, RangeShown&)> command;
        RangeShown offered; // {} where the command asks no range
        Lines saved;
    };
    const Lines typed{{"A.01", 2, 2}, {"A.01", 3, 3}};
    const Lines twice{{"A.01", 2, 2}, {"A.01", 3, 3}, {"A.01", 2, 2}, {"A.01", 3, 3}};
    const auto sortDescending = [](TForm11* form, int key) {
        QueueSortKey(key, false);
        ChooseFromMenu(form, QStringLiteral("&Strumenti"), QStringLiteral("&Ordina"));
    };
    const Case cases[] = {
        {"Copia/incolla gruppo di righe, Tutte, finali",
         [](TForm11* form, RangeShown& shown) {
             AnswerRange(shown);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
         },
         {2, 2, 3, 1, 2},
         twice},
        {"Copia in appunti da .. a, Tutte, pasted on the row filled ahead",
         [](TForm11* form, RangeShown& shown) {
             AnswerRange(shown);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti da .. a"));
             DialogHook::ClearMessages();
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
             EXPECT_TRUE(DialogHook::Messages().isEmpty()); // nothing of the user's is written over
         },
         {2, 2, 3, 1, 2},
         twice},
        {"Cancella gruppo di righe, Tutte",
         [](TForm11* form, RangeShown& shown) {
             AnswerRange(shown);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("C&ancella gruppo di  righe"));
         },
         {2, 2, 3, 1, 2},
         {}},
        {"Cancella gruppo di righe, the line offered",
         [](TForm11* form, RangeShown& shown) {
             AnswerRange(shown, 2, 2);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("C&ancella gruppo di  righe"));
         },
         {2, 2, 3, 1, 2},
         {{"A.01", 2, 2}}},
        {"Copia in appunti of the row filled ahead, pasted below",
         [](TForm11* form, RangeShown&) {
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti"));
             HandPress(form->StringGrid1, 5);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
         },
         {},
         typed},
        {"Ordina, the row filled ahead below the lines",
         [&](TForm11* form, RangeShown&) {
             sortDescending(form, 7); // "Numero d'ordine"
             EXPECT_EQ(Cell(form, 4, 1), FormatNumber(BillQuantityCode, false, 3));
             EXPECT_EQ(Cell(form, 2, 3), "A.01");
             EXPECT_TRUE(Cell(form, 4, 3).isEmpty());
         },
         {},
         {{"A.01", 3, 3}, {"A.01", 2, 2}}},
        {"Mod. Rapida dati, % Sicurezza of every row",
         [](TForm11* form, RangeShown& shown) {
             HandPress(form->StringGrid1, 3);
             form->StringGrid1->SetCurrentCell(16, 3);
             DialogHook::QueueModalAction([&shown](QDialog* dialog) {
                 auto* edit = qobject_cast<TFormModCol*>(dialog);
                 ASSERT_NE(edit, nullptr);
                 shown.to = edit->SpinEdit_arg->value();
                 QTest::mouseClick(edit->RadioButton1, Qt::LeftButton);
                 if (!edit->CheckBox_qualsiasi->isChecked())
                     PressCheckBox(edit->CheckBox_qualsiasi);
                 edit->Edit_a->setFocus();
                 QTest::keyClicks(edit->Edit_a, QStringLiteral("7"));
                 QTest::mouseClick(edit->BitBtn1, Qt::LeftButton);
             });
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("&Mod. Rapida dati"));
             EXPECT_EQ(Cell(form, 16, 2), FormatNumber(PercentCode, true, 7));
             EXPECT_TRUE(Cell(form, 16, 3).isEmpty());
         },
         {0, 2, 0, 0, 0},
         typed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBillLines();
        DeleteFileIfExists(RowClipboardPath());
        Show([&](TForm11* form) {
            TypeRow(form, {"A.01", "", "2", "", "", ""});
            TypeRow(form, {"", "", "3", "", "", ""});
            ASSERT_EQ(form->StringGrid1->Row(), 3);
            ASSERT_EQ(Cell(form, 2, 3), "A.01");
            RangeShown shown;
            c.command(form, shown);
            EXPECT_EQ(std::tie(shown.from, shown.to, shown.position, shown.allFrom, shown.allTo),
                      std::tie(c.offered.from, c.offered.to, c.offered.position, c.offered.allFrom, c.offered.allTo));
            PressTool(form, QStringLiteral("Salva e continua"));
            EXPECT_EQ(form->LastBillRow(), std::max<int>(1, int(c.saved.size())));
        });
        EXPECT_EQ(SavedLines(), c.saved);
    }
}

// A row filled ahead among the lines, the user having gone on below it: a sort moves it with the
// others, a copy of every row copies it as the blank row it is for the save, and it stays no line.
TEST_F(BillEditorRangesTest, ARowFilledAheadAmongTheLinesStaysNoLine)
{
    struct Case
    {
        const char* name;
        std::function<void(TForm11*)> command;
        Lines saved;
    };
    const Lines twice{{"A.01", 2, 2}, {"B.02", 5, 5}, {"A.01", 2, 2}, {"B.02", 5, 5}};
    const Case cases[] = {
        {"Ordina, Codice Alfanumerico descending",
         [](TForm11* form) {
             QueueSortKey(1, false);
             ChooseFromMenu(form, QStringLiteral("&Strumenti"), QStringLiteral("&Ordina"));
             EXPECT_EQ(Cell(form, 2, 1), "B.02");
             EXPECT_EQ(Cell(form, 2, 5), "B.02"); // the row filled ahead below the lines stays
         },
         {{"B.02", 5, 5}, {"A.01", 2, 2}}},
        {"Copia/incolla gruppo di righe, Tutte, finali",
         [](TForm11* form) {
             RangeShown shown;
             AnswerRange(shown);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
             EXPECT_EQ(std::tie(shown.position, shown.allFrom, shown.allTo), std::tuple(5, 1, 4));
             EXPECT_TRUE(Cell(form, 2, 6).isEmpty());
         },
         twice},
        {"Copia in appunti da .. a, Tutte, pasted on the row filled ahead below",
         [](TForm11* form) {
             RangeShown shown;
             AnswerRange(shown);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti da .. a"));
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
             EXPECT_TRUE(Cell(form, 2, 6).isEmpty());
         },
         twice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBillLines();
        DeleteFileIfExists(RowClipboardPath());
        Show([&c](TForm11* form) {
            TypeLinesAroundARowFilledAhead(form);
            c.command(form);
            PressTool(form, QStringLiteral("Salva e continua"));
            EXPECT_EQ(form->LastBillRow(), int(c.saved.size()));
        });
        EXPECT_EQ(SavedLines(), c.saved);
    }
}

// "Ripeti ultima riga" fills a row with the line above on the user's request, by the menu on the row
// filled ahead or by Enter past the last factor with the switch on: either way the row is a line,
// offered by "Tutte", counted on screen and kept by the save, so the totals shown, saved and found
// again are one.
TEST_F(BillEditorRangesTest, ARowRepeatedOnRequestIsALineOnScreenAndOnFile)
{
    struct Case
    {
        const char* name;
        std::function<void(TForm11*)> type;
    };
    const auto repeat = [](TForm11* form) {
        ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("&Ripeti ultima riga"));
    };
    const Case cases[] = {
        {"switched on from the menu on the row filled ahead",
         [repeat](TForm11* form) {
             TypeRow(form, {"A.01", "", "1", "2", "3", ""});
             repeat(form);
         }},
        {"switched on from the tool button, then Enter past the last factor",
         [](TForm11* form) {
             PressTool(form, QStringLiteral("Ripeti ultima riga"));
             TypeRow(form, {"A.01", "", "1", "2", "3", ""});
         }},
        {"switched on from the menu, then Enter past the last factor",
         [repeat](TForm11* form) {
             repeat(form);
             TypeRow(form, {"A.01", "", "1", "2", "3", ""});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBillLines();
        Show([&c](TForm11* form) {
            c.type(form);
            ASSERT_TRUE(form->ToolButton9->isChecked());
            ASSERT_EQ(form->StringGrid1->Row(), 2);
            ASSERT_EQ(Cell(form, 6, 2), "3,00");
            EXPECT_EQ(form->Label12->text(), Total(120));
            RangeShown shown;
            AnswerRange(shown);
            ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
            EXPECT_EQ(std::tie(shown.position, shown.allFrom, shown.allTo), std::tuple(3, 1, 2));
            EXPECT_EQ(form->Label12->text(), Total(240));
            PressTool(form, QStringLiteral("Salva e continua"));
            EXPECT_EQ(form->LastBillRow(), 4);
            EXPECT_EQ(form->Label12->text(), Total(240));
        });
        EXPECT_EQ(SavedLines(), Lines(4, {"A.01", 1, 6}));
        FreeBillLines();
        Show([](TForm11* form) {
            EXPECT_EQ(form->LastBillRow(), 4);
            EXPECT_EQ(form->Label12->text(), Total(240));
        });
    }
}

// Two lines typed around a row filled ahead, then one command. The total shown after it is the one
// the saved file gives and the reopened bill shows:
// a row the command gave figures is a line, one filled ahead and left is none, and a figure left
// without Enter counts as the save takes it.
TEST_F(BillEditorRangesTest, TheTotalShownIsTheTotalSavedAfterEveryCommand)
{
    struct Case
    {
        const char* name;
        std::function<void(TForm11*)> command;
        double total;
    };
    // Typed into the cell's editor and left without Enter: by the Up arrow, or by a press on row 1.
    const auto typeAndLeave = [](TForm11* form, int col, int row, const char* text, bool byMouse) {
        QLineEdit* editor = TypeInCellLeavingItOpen(form->StringGrid1, col, row, QString::fromUtf8(text));
        ASSERT_NE(editor, nullptr);
        if (byMouse)
            PressCell(form, 3, 1);
        else
            QTest::keyClick(editor, Qt::Key_Up);
        ASSERT_EQ(form->StringGrid1->Row(), byMouse ? 1 : row - 1);
    };
    const auto codeOnRow3 = [](TForm11* form) {
        PressCell(form, 2, 3);
        TypeAtCursor(form->StringGrid1, QStringLiteral("B.02"));
        ASSERT_EQ(form->StringGrid1->Col(), 3);
    };
    const Case cases[] = {
        {"typed with Enter", [](TForm11*) {}, 147.5},
        {"Mod. Rapida dati, Num. of every row to 4",
         [](TForm11* form) {
             PressCell(form, 4, 1);
             QuickEdit(form, QStringLiteral("4"));
             EXPECT_EQ(Cell(form, 4, 2), FormatNumber(BillQuantityCode, true, 4));
         },
         182},
        {"Mod. Rapida dati, Quantità of every row times 2",
         [](TForm11* form) {
             PressCell(form, 8, 1);
             QuickEdit(form, QStringLiteral("2"), 2);
         },
         147.5},
        {"Mod. Rapida dati, Prezzo of every row to 12",
         [](TForm11* form) {
             PressCell(form, 9, 1);
             QuickEdit(form, QStringLiteral("12"));
         },
         84},
        {"a factor typed, left with the Up arrow",
         [typeAndLeave](TForm11* form) { typeAndLeave(form, 4, 4, "6", false); }, 173},
        {"a factor typed, left with a press on row 1",
         [typeAndLeave](TForm11* form) { typeAndLeave(form, 4, 4, "6", true); }, 173},
        {"a quantity typed into a row with a code alone, left with the Up arrow",
         [&](TForm11* form) {
             codeOnRow3(form);
             typeAndLeave(form, 8, 3, "6", false);
         },
         300.5},
        {"a quantity typed into a row with a code alone, left with a press on row 1",
         [&](TForm11* form) {
             codeOnRow3(form);
             typeAndLeave(form, 8, 3, "6", true);
         },
         300.5},
        {"a quantity typed over the factors' quantity, left with the Up arrow",
         [typeAndLeave](TForm11* form) { typeAndLeave(form, 8, 4, "9", false); }, 147.5},
        {"a factor typed on row 6 without a code, then row 5 typed on to it",
         [](TForm11* form) {
             TypeInCell(form->StringGrid1, 4, 6, QStringLiteral("3"));
             PressCell(form, 4, 5);
             TypeRow(form, {"1", "", "", ""});
             ASSERT_EQ(form->StringGrid1->Row(), 6);
             EXPECT_EQ(Cell(form, 2, 6), "B.02");
         },
         249.5},
        {"Copia in appunti of row 4, Incolla da appunti on the row filled ahead",
         [](TForm11* form) {
             PressCell(form, 3, 4);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti"));
             PressCell(form, 3, 2);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
         },
         275},
        {"Copia/incolla gruppo di righe, Tutte",
         [](TForm11* form) {
             RangeShown shown;
             AnswerRange(shown);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
         },
         295},
        {"Ordina, Codice Alfanumerico descending",
         [](TForm11* form) {
             QueueSortKey(1, false);
             ChooseFromMenu(form, QStringLiteral("&Strumenti"), QStringLiteral("&Ordina"));
         },
         147.5},
        {"Ripeti ultima riga on the row filled ahead",
         [](TForm11* form) {
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("&Ripeti ultima riga"));
         },
         275},
        {"Inserisci Riga on row 2",
         [](TForm11* form) {
             PressCell(form, 3, 2);
             ChooseFromMenu(form, QStringLiteral("&Inserisci"), QStringLiteral("&Riga"));
         },
         147.5},
        {"Cancella riga on row 1",
         [](TForm11* form) {
             PressCell(form, 3, 1);
             DialogHook::QueueAnswer(AnswerYes); // "Confermi cancellazione riga"
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("&Cancella riga"));
         },
         127.5},
        {"Copia dato 3 pressed onto the Num. of row 4",
         [](TForm11* form) {
             form->Edit1->setFocus();
             QTest::keyClicks(form->Edit1, QStringLiteral("3"));
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia &Dato"));
             PressCell(form, 4, 4);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia &Dato"));
             EXPECT_EQ(Cell(form, 4, 4), FormatNumber(BillQuantityCode, true, 3)); // as Enter takes it
         },
         96.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBillLines();
        DeleteFileIfExists(RowClipboardPath());
        Show([&c](TForm11* form) {
            TypeLinesAroundARowFilledAhead(form);
            ASSERT_EQ(form->Label12->text(), Total(147.5));
            c.command(form);
            EXPECT_EQ(form->Label12->text(), Total(c.total));
            PressTool(form, QStringLiteral("Salva e continua"));
            EXPECT_EQ(form->Label12->text(), Total(c.total));
        });
        EXPECT_DOUBLE_EQ(SavedTotal(), c.total);
        FreeBillLines();
        Show([&c](TForm11* form) { EXPECT_EQ(form->Label12->text(), Total(c.total)); });
    }
}

// Every command that changes rows ends with the panel a new sum gives: the amount up to the cursor,
// and the partial figures of the article the cursor row holds after the command.
TEST_F(BillEditorRangesTest, EveryCommandThatChangesRowsEndsWithThePanelANewSumGives)
{
    struct Case
    {
        const char* name;
        std::function<void(TForm11*)> command;
        double upToCursor; // -1: only as a new sum gives it
    };
    const Case cases[] = {
        {"Ordina, Codice Alfanumerico descending, the cursor on row 1",
         [](TForm11* form) {
             PressCell(form, 3, 1);
             QueueSortKey(1, false);
             ChooseFromMenu(form, QStringLiteral("&Strumenti"), QStringLiteral("&Ordina"));
         },
         127.5},
        {"Cancella riga on row 1",
         [](TForm11* form) {
             PressCell(form, 3, 1);
             DialogHook::QueueAnswer(AnswerYes); // "Confermi cancellazione riga"
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("&Cancella riga"));
         },
         0},
        {"Cancella gruppo di righe 1 to 4, the cursor on row 4",
         [](TForm11* form) {
             PressCell(form, 3, 4);
             RangeShown shown;
             AnswerRange(shown, 1, 4);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("C&ancella gruppo di  righe"));
         },
         0},
        {"Inserisci Riga on row 1",
         [](TForm11* form) {
             PressCell(form, 3, 1);
             ChooseFromMenu(form, QStringLiteral("&Inserisci"), QStringLiteral("&Riga"));
         },
         0},
        {"Copia/incolla gruppo di righe, Tutte, the cursor on row 4",
         [](TForm11* form) {
             PressCell(form, 3, 4);
             RangeShown shown;
             AnswerRange(shown);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
         },
         147.5},
        {"Incolla da appunti of row 4 onto row 1",
         [](TForm11* form) {
             PressCell(form, 3, 4);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti"));
             PressCell(form, 3, 1);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBillLines();
        DeleteFileIfExists(RowClipboardPath());
        Show([&c](TForm11* form) {
            TypeLinesAroundARowFilledAhead(form);
            c.command(form);
            const QStringList shown = TotalsPanel(form);
            if (c.upToCursor >= 0) {
                EXPECT_EQ(shown[4], c.upToCursor ? Total(c.upToCursor) : CurrencyOfPriceInUse());
            }
            EXPECT_EQ(shown, TotalsPanelSummedAgain(form));
        });
    }
}

// A.01 x 2, Enter; B.02 typed on the row filled ahead and 6 into its "Quantità": saved while the
// cell is still being typed into, by "Salva e continua" or by "Ok", the quantity is the line's "Num.".
TEST_F(BillEditorRangesTest, AQuantityTypedIntoARowWithoutFactorsIsSavedStillBeingTyped)
{
    const std::pair<const char*, std::function<void(TForm11*)>> saves[] = {
        {"Salva e continua", [](TForm11* form) { PressTool(form, QStringLiteral("Salva e continua")); }},
        {"Ok", [](TForm11* form) { QTest::mouseClick(form->BitBtn2n, Qt::LeftButton); }},
    };
    for (const auto& [name, save] : saves) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBillLines();
        Show([&save](TForm11* form) {
            TypeRow(form, {"A.01", "", "2", "", "", ""});
            TypeAtCursor(form->StringGrid1, QStringLiteral("B.02"));
            StringGrid* grid = form->StringGrid1;
            grid->SetCurrentCell(8, 2);
            grid->setFocus();
            QTest::keyClicks(grid, QStringLiteral("6"));
            ASSERT_NE(grid->InplaceEditor(), nullptr);
            save(form);
        });
        EXPECT_EQ(SavedLines(), (Lines{{"A.01", 2, 2}, {"B.02", 6, 6}}));
        FreeBillLines();
        Show([](TForm11* form) { EXPECT_EQ(form->Label12->text(), Total(173)); });
    }
}

// What a print of the table is handed: the footer with the total, and the rows' cells as printed.
struct PrintedTable
{
    QString footer;
    std::vector<QStringList> rows;
};
// "Stampa Tabella" chosen from the window's menu, its graphic print caught where it starts.
PrintedTable PrintTableFromMenu(QMenuBar* bar)
{
    GridReportModeFlags = QString(30, QLatin1Char('S'));
    PrintedTable printed;
    SetGraphicGridReportPass([&](const GraphicGridReportRequest& request) {
        QStringList footer;
        ReadTextFileLines(ChartNoteFile(QStringLiteral("2")), footer);
        printed.footer = footer.join(QLatin1Char('|'));
        for (int row = 1; row <= request.lastRow; ++row)
            printed.rows.push_back(request.grid->Rows(row));
    });
    ChooseFromMenuBar(bar, QStringLiteral("&File"), QStringLiteral("Stampa Tabella"));
    SetGraphicGridReportPass(nullptr);
    return printed;
}

// Row 1 A.01 x 2, row 2 A.01 x 3 (50,00), each typed with Enter. A value typed into a cell of either
// row and left in any way is taken as Enter takes it: "+" the cell above, a formula its value, a
// quantity over the factors' the factors' again. What the screen shows then, the print, the saved
// file and the bill opened again all count the same.
TEST_F(BillEditorRangesTest, AValueLeftWithoutEnterIsTakenAsEnterTakesIt)
{
    struct Way
    {
        const char* name;
        int row; // the row typed into
        std::function<void(TForm11*, QLineEdit*)> leave;
        bool closes = false;
    };
    const Way ways[] = {
        {"Enter", 2, [](TForm11*, QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Return); }},
        {"the Up arrow", 2, [](TForm11*, QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Up); }},
        {"the Down arrow", 2, [](TForm11*, QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Down); }},
        {"the Up arrow on the top row", 1,
         [](TForm11* form, QLineEdit* editor) {
             QTest::keyClick(editor, Qt::Key_Up);
             EXPECT_EQ(form->StringGrid1->Row(), 1);
         }},
        {"a press on another row", 2, [](TForm11* form, QLineEdit*) { PressCell(form, 3, 1); }},
        {"a press on the total panel", 1,
         [](TForm11* form, QLineEdit*) { PressAt(form->Label12, form->Label12->rect().center()); }},
        {"Salva e continua", 2, [](TForm11* form, QLineEdit*) { PressTool(form, QStringLiteral("Salva e continua")); }},
        {"Ok", 2, [](TForm11* form, QLineEdit*) { QTest::mouseClick(form->BitBtn2n, Qt::LeftButton); }, true},
        {"Copia in appunti, then Incolla da appunti on row 3", 2,
         [](TForm11* form, QLineEdit*) {
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti"));
             PressCell(form, 3, 3);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
         }},
    };
    struct Value
    {
        const char* name;
        int col;
        const char* text;
        std::function<double(int row)> parts; // the typed row's quantity once taken; 0: not for that row
    };
    const auto own = [](int row) { return row == 1 ? 2.0 : 3.0; };
    const Value values[] = {
        {"5 into Num.", 4, "5", [](int) { return 5.0; }},
        {"+ into Num.", 4, "+", [](int row) { return row == 2 ? 2.0 : 0.0; }},
        {"a formula into Num.", 4, "2*4", [](int) { return 8.0; }},
        {"10 into the Quantità of a row with factors", 8, "10", own},
    };
    for (const Way& way : ways) {
        for (const Value& value : values) {
            const double parts = value.parts(way.row);
            if (parts == 0)
                continue;
            SCOPED_TRACE(std::string(value.name) + ", left by " + way.name);
            const bool pasted = QString::fromUtf8(way.name).startsWith(QStringLiteral("Copia"));
            const double total = 10 * (parts + own(3 - way.row) + (pasted ? parts : 0));
            ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
            FreeBillLines();
            DeleteFileIfExists(RowClipboardPath());
            Show([&](TForm11* form) {
                TypeRow(form, {"A.01", "", "2", "", "", ""});
                TypeRow(form, {"A.01", "", "3", "", "", ""});
                ASSERT_EQ(form->Label12->text(), Total(50));
                QLineEdit* editor =
                    TypeInCellLeavingItOpen(form->StringGrid1, value.col, way.row, QString::fromUtf8(value.text));
                ASSERT_NE(editor, nullptr);
                way.leave(form, editor);
                if (way.closes) {
                    EXPECT_FALSE(form->isVisible());
                    return;
                }
                EXPECT_NE(Cell(form, value.col, way.row), "+");
                EXPECT_EQ(Cell(form, 8, way.row), FormatNumber(BillQuantityCode, true, parts));
                EXPECT_EQ(Cell(form, 10, way.row), FormatNumber(BillAmountCode, true, 10 * parts));
                EXPECT_EQ(form->Label12->text(), Total(total));
                const PrintedTable printed = PrintTableFromMenu(form->MainMenu);
                EXPECT_TRUE(printed.footer.contains(FormatNumber(BillAmountCode, false, total)))
                    << printed.footer.toStdString();
                ASSERT_GE(int(printed.rows.size()), way.row);
                EXPECT_EQ(printed.rows[size_t(way.row - 1)].value(10), FormatNumber(BillAmountCode, true, 10 * parts));
                PressTool(form, QStringLiteral("Salva e continua"));
                EXPECT_EQ(form->Label12->text(), Total(total));
            });
            EXPECT_DOUBLE_EQ(SavedTotal(), total);
            FreeBillLines();
            Show([&](TForm11* form) {
                EXPECT_EQ(form->Label12->text(), Total(total));
                EXPECT_EQ(Cell(form, 8, way.row), FormatNumber(BillQuantityCode, true, parts));
            });
        }
    }
}

// Row 1 B.02 x 3, row 2 emptied, row 3 A.01 x 2; "Mod. Rapida dati" writes 5 into the "Num." of every
// row: row 2, which no save keeps, shows no price and no amount on screen and in the print, and the
// total is the saved one.
TEST_F(BillEditorRangesTest, ARowTheSaveLeavesOutShowsNoPriceAndNoAmount)
{
    Show([](TForm11* form) {
        TypeRow(form, {"B.02", "", "3", "", "", ""});
        PressCell(form, 2, 3);
        TypeRow(form, {"A.01", "", "2", "", "", ""});
        PressCell(form, 3, 2);
        DialogHook::QueueAnswer(AnswerYes); // "Confermi cancellazione riga"
        ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("&Cancella riga"));
        ASSERT_EQ(Cell(form, 2, 2), "");
        ASSERT_EQ(form->Label12->text(), Total(96.5));
        PressCell(form, 4, 1);
        QuickEdit(form, QStringLiteral("5"));
        EXPECT_EQ(Cell(form, 4, 2), FormatNumber(BillQuantityCode, true, 5));
        EXPECT_EQ(Cell(form, 9, 2), "");
        EXPECT_EQ(Cell(form, 10, 2), "");
        EXPECT_EQ(form->Label12->text(), Total(177.5));
        const PrintedTable printed = PrintTableFromMenu(form->MainMenu);
        ASSERT_GE(printed.rows.size(), 3u);
        EXPECT_EQ(printed.rows[1].value(9), "");
        EXPECT_EQ(printed.rows[1].value(10), "");
        EXPECT_TRUE(printed.footer.contains(FormatNumber(BillAmountCode, false, 177.5)))
            << printed.footer.toStdString();
        PressTool(form, QStringLiteral("Salva e continua"));
        EXPECT_EQ(form->Label12->text(), Total(177.5));
    });
    EXPECT_DOUBLE_EQ(SavedTotal(), 177.5);
    EXPECT_EQ(SavedLines(), (Lines{{"B.02", 5, 5}, {"A.01", 5, 5}}));
}

// A row with a code and no measurements keeps no figures through the save, however it came into
// the grid: row 1 emptied first, the save moves each row up one, onto a row that showed a quantity.
TEST_F(BillEditorRangesTest, ACodeWithoutMeasurementsSavesWithoutFiguresHoweverItCameIn)
{
    // A.01 x 2, A.01 x 3, B.02 with a comment and no measurements.
    const auto writeBill = [](const QString& path, const std::vector<std::pair<QString, double>>& rows) {
        MeasurementLineList lines;
        for (const auto& [code, parts] : rows) {
            MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
            line.ItemNumber = code == "A.01" ? 1 : 2;
            line.ItemCode = code;
            line.Parts = parts;
            SetLineNumberFormula(line, parts ? FormatNumber(0, false, parts) : QString());
            SetLineComment(line, parts ? QString() : QStringLiteral("nota"));
            line.UnitPrice = code == "A.01" ? 10 : 25.5;
        }
        ASSERT_TRUE(WriteLineFile(path + ".c6d", lines.Head, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeLineList(lines.Head, lines.Tail);
    };
    const QString other = programFolder.FilePath(QStringLiteral("altro"));
    writeBill(other, {{"B.02", 0}});
    struct Case
    {
        const char* name;
        std::function<void(TForm11*)> bring;
        int codesOnly; // rows with a code and no measurements after the save
    };
    const Case cases[] = {
        {"opened", [](TForm11*) {}, 1},
        {"typed",
         [](TForm11* form) {
             HandPress(form->StringGrid1, 4);
             form->StringGrid1->SetCurrentCell(2, 4);
             TypeAtCursor(form->StringGrid1, QStringLiteral("B.02"));
         },
         2},
        {"copied",
         [](TForm11* form) {
             HandPress(form->StringGrid1, 3);
             RangeShown shown;
             AnswerRange(shown, 3, 3);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
             EXPECT_EQ(shown.position, 4);
         },
         2},
        {"pasted",
         [](TForm11* form) {
             HandPress(form->StringGrid1, 3);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti"));
             HandPress(form->StringGrid1, 4);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
         },
         2},
        {"a row inserted and typed",
         [](TForm11* form) {
             HandPress(form->StringGrid1, 3);
             ChooseFromMenu(form, QStringLiteral("&Inserisci"), QStringLiteral("&Riga"));
             form->StringGrid1->SetCurrentCell(2, 3);
             TypeAtCursor(form->StringGrid1, QStringLiteral("B.02"));
         },
         2},
        {"another bill inserted",
         [&other](TForm11* form) {
             HandPress(form->StringGrid1, 3);
             DialogHook::QueueFileName(other + ".c6d");
             ChooseFromMenu(form, QStringLiteral("&Inserisci"), QStringLiteral("C&omputo"));
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBill(CurrentBillPath, {{"A.01", 2}, {"A.01", 3}, {"B.02", 0}});
        FreeBillLines();
        DeleteFileIfExists(RowClipboardPath());
        const auto expectNoFigures = [&c](TForm11* form) {
            int codesOnly = 0;
            for (int row = 1; row <= form->LastBillRow(); ++row)
                if (Cell(form, 2, row) == "B.02") {
                    ++codesOnly;
                    EXPECT_TRUE(Cell(form, 4, row).isEmpty()) << row;
                    EXPECT_TRUE(Cell(form, 8, row).isEmpty()) << row;
                }
            EXPECT_EQ(codesOnly, c.codesOnly);
            EXPECT_EQ(form->Label12->text(), Total(30));
        };
        Show([&](TForm11* form) {
            HandPress(form->StringGrid1, 1);
            DialogHook::QueueAnswer(AnswerYes); // "Confermi cancellazione riga"
            ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("&Cancella riga"));
            ASSERT_TRUE(Cell(form, 2, 1).isEmpty());
            c.bring(form);
            PressTool(form, QStringLiteral("Salva e continua"));
            expectNoFigures(form);
        });
        for (const auto& [code, parts, quantity] : SavedLines()) {
            if (code == "B.02") {
                EXPECT_EQ(std::tie(parts, quantity), std::tuple(0.0, 0.0));
            }
        }
        FreeBillLines();
        Show(expectNoFigures);
    }
}

// The ways of leaving a cell by hand that no command follows, for the cell typed into on row 1.
constexpr CellLeaving LeavingRowOne[] = {CellLeaving::Enter, CellLeaving::UpArrow, CellLeaving::DownArrow,
                                         CellLeaving::PressOnAnotherRow, CellLeaving::PressOutsideTheGrid};

// A price typed on row 1 before anything else, then "Num." 2 and a comment, each left in every way:
// the price stays in its cell; once the comment makes the row a line it counts 24,00 at once, and
// the file and the bill opened again say the same. In the order a user types it (price, comment,
// "Num.") with Enter the same.
TEST_F(BillEditorRangesTest, APriceTypedBeforeTheCommentStaysAndCountsOnceTheRowIsALine)
{
    struct Order
    {
        const char* name;
        std::vector<std::pair<int, const char*>> cells; // column and text, in the order typed
        std::vector<CellLeaving> ways;
    };
    const Order orders[] = {
        {"price, Num., comment",
         {{9, "12"}, {4, "2"}, {3, "Lavori a corpo"}},
         std::vector<CellLeaving>(std::begin(LeavingRowOne), std::end(LeavingRowOne))},
        {"price, comment, Num.", {{9, "12"}, {3, "Lavori a corpo"}, {4, "2"}}, {CellLeaving::Enter}},
    };
    for (const Order& order : orders) {
        for (CellLeaving how : order.ways) {
            SCOPED_TRACE(std::string(order.name) + ", left by " + CellLeavingName(how));
            ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
            FreeBillLines();
            Show([&](TForm11* form) {
                for (const auto& [col, text] : order.cells) {
                    TypeInCellAndLeave(form->StringGrid1, col, 1, QString::fromUtf8(text), how, 2, form->Label12);
                    EXPECT_EQ(Cell(form, 9, 1), FormatNumber(BillUnitPriceCode, true, 12)) << text;
                }
                EXPECT_EQ(Cell(form, 10, 1), FormatNumber(BillAmountCode, true, 24));
                EXPECT_EQ(form->Label12->text(), Total(24));
                PressTool(form, QStringLiteral("Salva e continua"));
                EXPECT_EQ(form->Label12->text(), Total(24));
            });
            EXPECT_DOUBLE_EQ(SavedTotal(), 24);
            FreeBillLines();
            Show([&](TForm11* form) {
                EXPECT_EQ(Cell(form, 3, 1), "Lavori a corpo");
                EXPECT_EQ(Cell(form, 9, 1), FormatNumber(BillUnitPriceCode, true, 12));
                EXPECT_EQ(form->Label12->text(), Total(24));
            });
        }
    }
}

// Rows A.01 "uno" Num. 2 and A.01 "due" Num. 3 (50,00); B.02 typed over row 1's code and left in
// every way: the total shown at once is the one the save writes (25,50 x 2 + 30,00).
TEST_F(BillEditorRangesTest, ACodeLeftInAnyWayShowsTheTotalTheSaveWrites)
{
    for (CellLeaving how : LeavingRowOne) {
        SCOPED_TRACE(CellLeavingName(how));
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBillLines();
        Show([&](TForm11* form) {
            TypeRow(form, {"A.01", "uno", "2", "", "", ""});
            TypeRow(form, {"A.01", "due", "3", "", "", ""});
            ASSERT_EQ(form->Label12->text(), Total(50));
            TypeInCellAndLeave(form->StringGrid1, 2, 1, QStringLiteral("B.02"), how, 2, form->Label12);
            EXPECT_EQ(Cell(form, 10, 1), FormatNumber(BillAmountCode, true, 51));
            EXPECT_EQ(form->Label12->text(), Total(81));
            PressTool(form, QStringLiteral("Salva e continua"));
            EXPECT_EQ(form->Label12->text(), Total(81));
        });
        EXPECT_DOUBLE_EQ(SavedTotal(), 81);
    }
}

// The files of the folder whose names match one of the patterns, with their bytes.
std::map<QString, QByteArray> FilesNamed(const QString& folder, const QStringList& patterns)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(patterns, QDir::Files | QDir::Hidden | QDir::System))
        files[name] = ReadWholeFile(QDir(folder).filePath(name));
    return files;
}

// A.01, which the bill's own list lacks, typed into row 1's code and left open; the window closed
// by "Annulla", its close box, "Esci" or "Apri" of the menu or of the tool bar (whose file dialog is
// then cancelled): "No" leaves the bill and its own list byte for byte as they were; "Sì" saves the
// line as Enter takes it; "Annulla" keeps the window with the code taken.
TEST_F(BillEditorRangesTest, ClosingWithACodeStillTypedTakesItOnlyWhenTheAnswerKeepsIt)
{
    struct Way
    {
        const char* name;
        std::function<void(TForm11*)> close;
        bool closes = true;
    };
    const Way ways[] = {
        {"Annulla", [](TForm11* form) { QTest::mouseClick(form->BitBtn1n, Qt::LeftButton); }},
        {"the close box", [](TForm11* form) { form->close(); }},
        {"Esci", [](TForm11* form) { ChooseFromMenu(form, QStringLiteral("&File"), QStringLiteral("&Esci")); }},
        {"Apri, then no file",
         [](TForm11* form) {
             DialogHook::QueueFileName(QString());
             ChooseFromMenu(form, QStringLiteral("&File"), QStringLiteral("&Apri"));
         },
         false},
        {"the tool bar's Apri, then no file",
         [](TForm11* form) {
             DialogHook::QueueFileName(QString());
             PressTool(form, QStringLiteral("Apri"));
         },
         false},
    };
    const QStringList patterns{QStringLiteral("strada*"), QStringLiteral("Prezzi*")};
    int bills = 0;
    for (const Way& way : ways) {
        for (const int answer : {AnswerNo, AnswerYes, AnswerCancel}) {
            SCOPED_TRACE(std::string(way.name) + ", answered " + std::to_string(answer));
            // A bill of its own each time, whose own list lacks A.01.
            CurrentBillPath = programFolder.FilePath(QStringLiteral("strada%1").arg(++bills));
            PriceListBaseName[0] = CurrentBillPath;
            ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
            FreeBillLines();
            std::map<QString, QByteArray> before;
            Show([&](TForm11* form) {
                before = FilesNamed(programFolder.Path(), patterns);
                ASSERT_NE(TypeInCellLeavingItOpen(form->StringGrid1, 2, 1, QStringLiteral("A.01")), nullptr);
                DialogHook::QueueAnswer(answer);
                way.close(form);
                EXPECT_EQ(form->isVisible(), answer == AnswerCancel || !way.closes);
                if (answer == AnswerNo) {
                    const auto now = FilesNamed(programFolder.Path(), patterns);
                    for (const auto& [name, bytes] : now)
                        if (before.count(name) == 0 || before[name] != bytes)
                            ADD_FAILURE() << "changed " << name.toStdString();
                    for (const auto& [name, bytes] : before)
                        if (now.count(name) == 0)
                            ADD_FAILURE() << "gone " << name.toStdString();
                    if (!way.closes) {
                        EXPECT_EQ(Cell(form, 2, 1), "");
                    }
                }
                if (answer == AnswerCancel) {
                    EXPECT_EQ(Cell(form, 2, 1), "A.01");
                }
            });
            EXPECT_EQ(MessagesShown(QStringLiteral("question")).count(QStringLiteral("Salvare le modifiche")), 1)
                << MessagesShown(QStringLiteral("question")).join('|').toStdString();
            if (answer == AnswerNo) {
                EXPECT_TRUE(FilesNamed(programFolder.Path(), patterns) == before);
            } else if (answer == AnswerYes) {
                EXPECT_EQ(SavedLines(), (Lines{{"A.01", 0, 0}}));
            }
            DialogHook::Reset();
        }
    }
}

// "Copia/incolla gruppo di righe" of rows 3..4 (A.01 "riga 3" Num. 3 and a blank row, with B.02
// "cinque" 5 below) to a row near the grid's end or to row 8, the position reached with the mouse or
// with the keyboard only: the copy holds riga 3 alone, on screen, in the file and reopened.
TEST_F(BillEditorRangesTest, AGroupCopiedAnywhereCopiesOnlyTheRowsChosen)
{
    // The dialog answered from the keyboard alone: the two rows typed, Tab on to the position, typed, Enter.
    const auto answerByKeys = [](int from, int to, int position) {
        DialogHook::QueueModalAction([=](QDialog* dialog) {
            auto* range = qobject_cast<TForm3*>(dialog);
            ASSERT_NE(range, nullptr);
            range->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(range, 2000));
            range->SpinEdit1->setFocus();
            const auto typeHere = [range](int value) {
                QTest::keyClick(range->focusWidget(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(range->focusWidget(), QString::number(value));
            };
            typeHere(from);
            QTest::keyClick(range->focusWidget(), Qt::Key_Tab);
            typeHere(to);
            for (int k = 0; k < 8 && !range->SpinEdit3->hasFocus(); ++k)
                QTest::keyClick(range->focusWidget(), Qt::Key_Tab);
            ASSERT_TRUE(range->SpinEdit3->hasFocus());
            typeHere(position);
            QTest::keyClick(range->focusWidget(), Qt::Key_Return);
        });
    };
    const Lines expected{{"A.01", 1, 1}, {"A.01", 2, 2}, {"A.01", 3, 3}, {"B.02", 5, 5}, {"A.01", 3, 3}};
    const double total = 10 * (1 + 2 + 3 + 3) + 25.5 * 5;
    for (const bool byKeys : {false, true}) {
        for (const bool nearTheEnd : {true, false}) {
            SCOPED_TRACE(std::string(byKeys ? "keys" : "mouse") + (nearTheEnd ? ", near the end" : ", row 8"));
            ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
            FreeBillLines();
            Show([&](TForm11* form) {
                for (int row = 1; row <= 3; ++row) {
                    TypeInCell(form->StringGrid1, 2, row, QStringLiteral("A.01"));
                    TypeInCell(form->StringGrid1, 3, row, QStringLiteral("riga %1").arg(row));
                    TypeInCell(form->StringGrid1, 4, row, QString::number(row));
                }
                TypeInCell(form->StringGrid1, 2, 5, QStringLiteral("B.02"));
                TypeInCell(form->StringGrid1, 3, 5, QStringLiteral("cinque"));
                TypeInCell(form->StringGrid1, 4, 5, QStringLiteral("5"));
                ASSERT_EQ(form->Label12->text(), Total(60 + 127.5));
                const int rows = form->StringGrid1->RowCount();
                const int position = nearTheEnd ? rows - 10 : 8;
                if (byKeys)
                    answerByKeys(3, 4, position);
                else
                    QueueRowRangeAt(3, 4, position);
                ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
                EXPECT_EQ(Cell(form, 3, position), "riga 3");
                EXPECT_EQ(Cell(form, 2, position + 1), "");
                EXPECT_EQ(Cell(form, 3, 5), "cinque");
                EXPECT_EQ(form->Label12->text(), Total(total));
                PressTool(form, QStringLiteral("Salva e continua"));
                EXPECT_EQ(form->Label12->text(), Total(total));
            });
            EXPECT_EQ(SavedLines(), expected);
            EXPECT_DOUBLE_EQ(SavedTotal(), total);
            FreeBillLines();
            Show([&](TForm11* form) { EXPECT_EQ(form->Label12->text(), Total(total)); });
        }
    }
}

// "Copia Dato" with "+" or "2*4" pressed onto row 2's "Num.": taken as Enter takes it, the row above's
// 2 or 8, on screen and in the file.
TEST_F(BillEditorRangesTest, ADatumCopiedIntoACellIsTakenAsEnterTakesIt)
{
    for (const auto& [datum, parts] : {std::pair{"+", 2.0}, std::pair{"2*4", 8.0}}) {
        SCOPED_TRACE(datum);
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBillLines();
        const double total = 10 * (2 + parts);
        Show([&](TForm11* form) {
            TypeRow(form, {"A.01", "", "2", "", "", ""});
            TypeAtCursor(form->StringGrid1, QStringLiteral("A.01"));
            form->Edit1->setFocus();
            form->Edit1->selectAll();
            QTest::keyClicks(form->Edit1, QString::fromUtf8(datum));
            PressTool(form, QStringLiteral("Copia dato"));
            PressCell(form, 4, 2);
            EXPECT_EQ(Cell(form, 8, 2), FormatNumber(BillQuantityCode, true, parts));
            EXPECT_EQ(form->Label12->text(), Total(total));
            PressTool(form, QStringLiteral("Copia dato"));
            PressTool(form, QStringLiteral("Salva e continua"));
            EXPECT_EQ(form->Label12->text(), Total(total));
        });
        EXPECT_EQ(SavedLines(), (Lines{{"A.01", 2, 2}, {"A.01", parts, parts}}));
    }
}

// Figures "Num." cannot read, typed into row 2 (A.01) and taken with Enter or by "Salva e continua"
// pressed with the cell open: "3x" and a run of 600 letters are told once when typed, shown as typed
// (cut to what the line keeps) with no quantity, told again by the save (one box, naming "Num.", also
// when the save took the cell) and never read back otherwise; 400 nines are cut to the 255 the line
// keeps, told once, and the quantity shown is the one saved and found again.
TEST_F(BillEditorRangesTest, AFigureNumCannotReadIsToldOnceAndTheScreenIsTheFile)
{
    struct Case
    {
        const char* name;
        QString text;
        bool readable; // once cut to what the line keeps
    };
    const Case cases[] = {
        {"3x", QStringLiteral("3x"), false},
        {"600 letters", QString(600, QLatin1Char('x')), false},
        {"400 nines", QString(400, QLatin1Char('9')), true},
    };
    for (const Case& k : cases) {
        for (const bool bySave : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (bySave ? ", Salva e continua" : ", Enter"));
            ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
            FreeBillLines();
            const QString kept = k.text.left(LineTextPieceMaxChars);
            QString quantity;
            Show([&](TForm11* form) {
                TypeRow(form, {"A.01", "", "2", "", "", ""});
                DialogHook::ClearMessages();
                QLineEdit* editor = TypeInCellLeavingItOpen(form->StringGrid1, 4, 2, k.text);
                ASSERT_NE(editor, nullptr);
                if (!bySave) {
                    QTest::keyClick(editor, Qt::Key_Return);
                    EXPECT_EQ(Errors().size(), 1) << Errors().join('|').toStdString();
                    EXPECT_EQ(Cell(form, 4, 2), kept);
                }
                quantity = Cell(form, 8, 2);
                PressTool(form, QStringLiteral("Salva e continua"));
                EXPECT_EQ(Errors().size(), k.readable || bySave ? 1 : 2) << Errors().join('|').toStdString();
                if (!k.readable) {
                    EXPECT_EQ(Errors().constLast(), QStringLiteral("Errore: Dati numerici errati: /Num."));
                }
                EXPECT_EQ(Cell(form, 4, 2), kept);
                if (bySave)
                    quantity = Cell(form, 8, 2);
                EXPECT_EQ(Cell(form, 8, 2), quantity);
                EXPECT_EQ(quantity.isEmpty(), !k.readable);
            });
            FreeBillLines();
            // Opened again, the figure is told as the bill opens.
            QString told;
            if (!k.readable)
                DialogHook::QueueModalAction([&told](QDialog* box) {
                    if (const auto* text = box->findChild<QLabel*>(QStringLiteral("Label1")))
                        told = text->text();
                    box->done(QDialog::Accepted);
                });
            Show([&](TForm11* form) {
                EXPECT_EQ(Cell(form, 4, 2), kept);
                EXPECT_EQ(Cell(form, 8, 2), quantity);
            });
            // Named by its row and column, as the save names the column.
            EXPECT_EQ(told, k.readable ? QString() : QStringLiteral("Errore: Dati numerici errati: riga 2 (Num.)"));
            const Lines saved = SavedLines();
            ASSERT_EQ(saved.size(), 2u);
            EXPECT_EQ(std::get<1>(saved[1]) > 1e254, k.readable);
            if (!k.readable) {
                EXPECT_EQ(std::get<1>(saved[1]), 0);
            }
        }
    }
}

// Where Enter leaves the cursor on the cell (past "H/Peso"), Tab takes the value and goes on to the
// next cell: the next figure typed lands there, not over the one just entered.
TEST_F(BillEditorRangesTest, TabWhereEnterStaysGoesOnToTheNextCell)
{
    Show([&](TForm11* form) {
        TypeRow(form, {"A.01", "", "2", "", "", ""});
        StringGrid* grid = form->StringGrid1;
        QLineEdit* editor = TypeInCellLeavingItOpen(grid, 11, 1, QStringLiteral("30"));
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_EQ(grid->Col(), 12);
        EXPECT_EQ(grid->Row(), 1);
        TypeAtCursor(grid, QStringLiteral("1"));
        EXPECT_EQ(Cell(form, 11, 1), "30");
        EXPECT_EQ(Cell(form, 12, 1), "1");
        // Enter there keeps the cursor, as before.
        EXPECT_EQ(grid->Col(), 12);
        PressTool(form, QStringLiteral("Salva e continua"));
    });
    std::vector<std::pair<double, int>> saved; // labour percentage and works body
    ForEachSavedLine(CurrentBillPath + ".c6d", [&](const MeasurementLine& line) {
        saved.emplace_back(line.LabourPercent, WorksBodyOf(int(line.CategoryCode)));
    });
    EXPECT_EQ(saved, (std::vector<std::pair<double, int>>{{30, 1}}));
}

// On the window a hand finds active, every gesture that ends an edit (Enter on each kind of cell,
// Tab, a press on another row, the Down arrow, a press outside the grid) and a press with no edit
// sums the totals over every row once, and the total shown is the one the rows make.
TEST_F(BillEditorRangesTest, EachGestureSumsTheTotalsOnce)
{
    struct Gesture
    {
        const char* name;
        int col;
        int row;
        const char* text; // null: no edit, a press on the row
        std::function<void(TForm11*, QLineEdit*)> leave;
        double total;
    };
    const auto leaving = [](CellLeaving how, int otherRow) {
        return [how, otherRow](TForm11* form, QLineEdit* editor) {
            LeaveTypedCell(form->StringGrid1, editor, how, otherRow, form->Label12);
        };
    };
    const Gesture gestures[] = {
        {"Enter on Num.", 4, 2, "4", leaving(CellLeaving::Enter, 0), 60},
        {"Tab on Lungh.", 5, 2, "2", [](TForm11*, QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Tab); }, 100},
        {"a press on another row", 4, 2, "5", leaving(CellLeaving::PressOnAnotherRow, 1), 120},
        {"the Down arrow", 4, 1, "3", leaving(CellLeaving::DownArrow, 0), 130},
        {"a press outside the grid", 3, 1, "nota", leaving(CellLeaving::PressOutsideTheGrid, 0), 130},
        {"Enter on H/Peso, on to the next row", 7, 2, "1", leaving(CellLeaving::Enter, 0), 130},
        {"Enter on the code", 2, 1, "B.02", leaving(CellLeaving::Enter, 0), 176.5},
        {"a press with no edit", 4, 2, nullptr, {}, 176.5},
    };
    Show([&](TForm11* form) {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form, 5000));
        TypeRow(form, {"A.01", "uno", "2", "", "", ""});
        TypeRow(form, {"A.01", "due", "3", "", "", ""});
        ASSERT_EQ(form->Label12->text(), Total(50));
        for (const Gesture& gesture : gestures) {
            SCOPED_TRACE(gesture.name);
            int before = form->TotalsPasses();
            if (gesture.text) {
                QLineEdit* editor = TypeInCellLeavingItOpen(form->StringGrid1, gesture.col, gesture.row,
                                                            QString::fromUtf8(gesture.text));
                ASSERT_NE(editor, nullptr);
                before = form->TotalsPasses();
                gesture.leave(form, editor);
            } else {
                PressCell(form, gesture.col, gesture.row);
            }
            EXPECT_EQ(form->TotalsPasses() - before, 1);
            EXPECT_EQ(form->Label12->text(), Total(gesture.total));
        }
        PressTool(form, QStringLiteral("Salva e continua"));
    });
    EXPECT_DOUBLE_EQ(SavedTotal(), 176.5);
}

// "3x" typed into row 2's "Num." and left open, then saved by each of the commands that save: one
// box tells it, naming the column; the line is saved with no quantity. Left open and saved by the
// closing question's "Sì", the same.
TEST_F(BillEditorRangesTest, AFigureNumCannotReadIsToldOnceByEverySave)
{
    struct Way
    {
        const char* name;
        std::function<void(TForm11*)> save;
    };
    const Way ways[] = {
        {"Salva e continua", [](TForm11* form) { PressTool(form, QStringLiteral("Salva e continua")); }},
        {"the menu's Salva",
         [](TForm11* form) { ChooseFromMenu(form, QStringLiteral("&File"), QStringLiteral("&Salva")); }},
        {"Salva e Stampa l'elaborato",
         [](TForm11* form) { PressTool(form, QStringLiteral("Salva e Stampa l'elaborato")); }},
        {"Ok", [](TForm11* form) { QTest::mouseClick(form->BitBtn2n, Qt::LeftButton); }},
        {"Annulla, then Sì",
         [](TForm11* form) {
             DialogHook::QueueAnswer(AnswerYes); // "Salvare le modifiche"
             QTest::mouseClick(form->BitBtn1n, Qt::LeftButton);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(WriteLineFile(CurrentBillPath + ".c6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBillLines();
        QStringList told;
        Show([&](TForm11* form) {
            TypeRow(form, {"A.01", "", "2", "", "", ""});
            DialogHook::ClearMessages();
            ASSERT_NE(TypeInCellLeavingItOpen(form->StringGrid1, 4, 2, QStringLiteral("3x")), nullptr);
            way.save(form);
            told = Errors();
        });
        EXPECT_EQ(told, QStringList{QStringLiteral("Errore: Dati numerici errati: /Num.")});
        const Lines saved = SavedLines();
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_EQ(std::get<2>(saved[1]), 0);
        DialogHook::Reset();
    }
}

// A price typed on row 3 and figures on row 5, rows that never get a code or a comment, beside a line
// on row 1: the save keeps the line alone, as it always did, and now says which rows it left out and
// what they held; a save with no such row says nothing.
TEST_F(BillEditorRangesTest, WhatARowWithoutCodeOrCommentHeldIsToldWhenTheSaveLeavesItOut)
{
    QStringList said;
    Show([&](TForm11* form) {
        TypeRow(form, {"A.01", "", "2", "", "", ""});
        PressTool(form, QStringLiteral("Salva e continua"));
        EXPECT_EQ(MessagesShown(QStringLiteral("message")), QStringList());
        TypeInCell(form->StringGrid1, 9, 3, QStringLiteral("12"));
        TypeInCell(form->StringGrid1, 4, 5, QStringLiteral("3"));
        TypeInCell(form->StringGrid1, 5, 5, QStringLiteral("2"));
        DialogHook::ClearMessages();
        PressTool(form, QStringLiteral("Salva e continua"));
        said = MessagesShown(QStringLiteral("message"));
        EXPECT_EQ(Cell(form, 9, 3), "");
        EXPECT_EQ(form->Label12->text(), Total(20));
    });
    EXPECT_EQ(said, QStringList{QStringLiteral("Attenzione! Dati scartati dalle righe senza codice né commento: "
                                               "riga 3 (Prezzo); riga 5 (Num., Lungh.)")});
    EXPECT_EQ(SavedLines(), (Lines{{"A.01", 2, 2}}));
}

} // namespace
