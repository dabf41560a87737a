#include "documents/billeditorwindow.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "pricelist/articlepicker.h"
#include "pricelist/pricelistfixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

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
        CurrentBillPath = programFolder.FilePath(QStringLiteral("strada"));
        PriceListBaseName[0] = CurrentBillPath;
        PriceListBaseName[1] = programFolder.FilePath(QStringLiteral("Prezzi"));
        AddPricedArticle(1, 1, QStringLiteral("A.01"), 10, 20, 5, QStringLiteral("Scavo di sbancamento"));
        AddPricedArticle(0, 2, QStringLiteral("B.02"), 25.5, 0, 0, QStringLiteral("Muratura in mattoni"));
        AddPricedArticle(1, 3, QStringLiteral("C.03"), 4, 0, 0, QStringLiteral("Intonaco civile"));
        // An empty bill that names the active list.
        ASSERT_TRUE(WriteLineFile(CurrentBillPath, nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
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

    void AddPricedArticle(int slot, int number, const QString& code, double price, float labour, float safety,
                          const QString& description)
    {
        ResetCurrentArticle(false);
        CurrentArticle.ItemNumber = number;
        CurrentArticle.ItemCode = code;
        CurrentArticle.Unit = QStringLiteral("mc");
        CurrentArticle.Prices = {price, 0, 0};
        CurrentArticle.LabourPercent = labour;
        CurrentArticle.SafetyPercent = safety;
        AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, description);
        AppendDescriptionText(CurrentArticle.ShortHead, CurrentArticle.ShortTail, description);
        TArticleIndexNode* node = nullptr;
        ASSERT_TRUE(OpenPriceListFiles(slot));
        ASSERT_TRUE(SaveCurrentArticle(node, slot));
        ClosePriceListFiles();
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
        Type(form, 3, 1, QStringLiteral("muro nord"));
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

} // namespace
