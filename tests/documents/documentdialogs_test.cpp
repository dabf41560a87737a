/*
 * Drives the document dialogs through DialogHook. Each test queues a callback with
 * QueueModalAction before the call that opens a modal dialog. The callback inspects the form,
 * edits it, and closes it with BitBtn1 to confirm or BitBtn2 to cancel; the test then checks what
 * the call wrote back through its reference arguments. When a dialog opens a second one, such as
 * the format-code editor, its callback queues the inner callback just before the click that opens
 * that dialog. The parameter, row-range and sort-key dialogs are covered, including which
 * variables stay untouched on cancel or in modes that hide a field.
 */
#include "documents/documentdialogs.h"

#include "core/formatcodeeditor.h"
#include "core/settings.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every test starts and ends with local rounding on, so a test that turns it off cannot change the
// titles the next test expects.
class DocumentDialogsTest : public ProgramFolderTest
{
protected:
    void SetUp() override { UseLocalRounding = true; }
    void TearDown() override { UseLocalRounding = true; }
};

// The variables ShowDocumentParameters receives by reference, each with a distinct default so a
// test can see which ones changed. The defaulted equality compares them all at once.
struct Parameters
{
    int priceColumn = 4;
    int code1 = 12; // unit prices
    int code2 = 11; // amounts
    bool safetyApart = false;
    int code3 = 15; // quantities
    bool operator==(const Parameters&) const = default;
};

TEST_F(DocumentDialogsTest, ParametersCancelledChangeNothingEvenAfterEditing)
{
    Parameters p;
    const Parameters before = p;
    bool checked = false;
    // Queued before ShowDocumentParameters so that it runs on the parameter form that call opens.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm44*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Parametri locali all'elaborato"));
        EXPECT_EQ(form->GroupBox1->title(), QStringLiteral(" Arrotondamenti locali "));
        EXPECT_EQ(form->RadioGroup1->ItemIndex(), 1); // 4 mod 3: "prezzo 2"
        // Edit1 shows code1, Edit2 shows code3 and Edit3 shows code2, so the edits do not follow
        // the argument order.
        EXPECT_EQ(form->Edit1->text(), DescribeFormatCode(12));
        EXPECT_EQ(form->Edit2->text(), DescribeFormatCode(15)); // the quantities second
        EXPECT_EQ(form->Edit3->text(), DescribeFormatCode(11));
        EXPECT_EQ(form->Label2->text(), QString::fromUtf8("Quantità"));
        // A press on an edit opens the format-code editor titled by its label.
        int chosen = 12;
        // Queued inside the outer callback, just before the click on Edit1, so it runs on the
        // editor that click opens and not on the parameter form.
        DialogHook::QueueModalAction([&](QDialog* editor) {
            auto* f = qobject_cast<TForm43*>(editor);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Arrotondamento: Prezzi Un."));
            f->RadioGroup2->Button(3)->click(); // four decimals
            chosen = f->CurrentCode(false);
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(form->Edit1, Qt::LeftButton);
        // The editor's confirm updates the form's Code(0) and Edit1 text at once, while the
        // caller's variables wait for the outer form's own confirm.
        EXPECT_NE(chosen, 12);
        EXPECT_EQ(form->Code(0), chosen);
        EXPECT_EQ(form->Edit1->text(), DescribeFormatCode(chosen));
        // The price column, a code and the safety flag are all changed before the cancel, so an
        // unchanged Parameters proves none of the edits leaked out.
        form->RadioGroup1->SetItemIndex(2);
        form->CheckBox2->setChecked(true);
        checked = true;
        form->BitBtn2->click();
    });
    EXPECT_FALSE(ShowDocumentParameters(p.priceColumn, p.code1, p.code2, false, p.safetyApart, p.code3));
    // Proves the callback ran; an ASSERT failing inside the lambda only returns from the lambda,
    // not from the test.
    EXPECT_TRUE(checked);
    EXPECT_EQ(p, before);
}

TEST_F(DocumentDialogsTest, ParametersConfirmedWriteEveryVariable)
{
    // With local rounding off, the form warns that the codes are global: a different window title
    // and a dark red group title.
    UseLocalRounding = false;
    Parameters p;
    int chosen = 15;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm44*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Parametri"));
        EXPECT_EQ(form->GroupBox1->title(), QStringLiteral(" ATTENZIONE! Arrotondamenti globali "));
        EXPECT_EQ(form->GroupBox1->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        DialogHook::QueueModalAction([&](QDialog* editor) {
            auto* f = qobject_cast<TForm43*>(editor);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Arrotondamento: Quantità"));
            f->RadioGroup2->Button(0)->click(); // one decimal
            chosen = f->CurrentCode(false);
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(form->Edit2, Qt::LeftButton);
        // Item 0 comes back as priceColumn 0 on confirm.
        form->RadioGroup1->SetItemIndex(0);
        form->CheckBox2->setChecked(true);
        form->BitBtn1->click();
    });
    EXPECT_TRUE(ShowDocumentParameters(p.priceColumn, p.code1, p.code2, false, p.safetyApart, p.code3));
    EXPECT_EQ(p.priceColumn, 0);
    // code1 and code2 were not edited, so they keep their defaults even though the form was
    // confirmed.
    EXPECT_EQ(p.code1, 12);
    EXPECT_NE(chosen, 15);
    EXPECT_EQ(p.code3, chosen); // the edited second code goes to the quantities
    EXPECT_EQ(p.code2, 11);
    EXPECT_TRUE(p.safetyApart);
}

// With the rebar flag set, the price column group and the safety box are hidden and the three
// edits are relabelled; confirming without edits writes back the same codes.
TEST_F(DocumentDialogsTest, RebarParametersHideThePriceAndTheSafetyFlag)
{
    Parameters p;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm44*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->RadioGroup1->isVisible());
        EXPECT_FALSE(form->CheckBox2->isVisible());
        EXPECT_EQ(form->Label1->text(), QStringLiteral("Lunghezze"));
        EXPECT_EQ(form->Label2->text(), QStringLiteral("Pesi"));
        EXPECT_EQ(form->Label3->text(), QStringLiteral("Numeri"));
        form->BitBtn1->click();
    });
    EXPECT_TRUE(ShowDocumentParameters(p.priceColumn, p.code1, p.code2, true, p.safetyApart, p.code3));
    EXPECT_EQ(p.code1, 12);
    EXPECT_EQ(p.code2, 11);
    EXPECT_EQ(p.code3, 15);
}

TEST_F(DocumentDialogsTest, DeleteRowsNeverWritesThePosition)
{
    int from = 7, to = 0, position = 25;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm3*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Cancella righe Computo Metrico"));
        EXPECT_EQ(form->GroupBox1->title(), QStringLiteral(" Cancellare le righe "));
        EXPECT_EQ(form->HelpPage(), QStringLiteral("computo/cancella_gruppo.html"));
        EXPECT_FALSE(form->GroupBox2->isVisible());
        // to starts at 0, yet both spin edits open on from, 7.
        EXPECT_EQ(form->SpinEdit1->value(), 7);
        EXPECT_EQ(form->SpinEdit2->value(), 7);
        // "Tutte": every filled row, the spin edits locked; unticked they are free again.
        form->CheckBox1->setChecked(true);
        EXPECT_EQ(form->SpinEdit1->value(), 1);
        EXPECT_EQ(form->SpinEdit2->value(), 24);
        EXPECT_FALSE(form->SpinEdit1->isEnabled());
        form->CheckBox1->setChecked(false);
        EXPECT_TRUE(form->SpinEdit2->isEnabled());
        // After unticking, SpinEdit1 keeps the 1 that Tutte put there, which is why from comes
        // back as 1.
        form->SpinEdit2->setValue(20);
        // A destination is chosen even though GroupBox2 is hidden, to show that deleting ignores
        // it and leaves position at 25.
        form->RadioButton2->setChecked(true);
        form->SpinEdit3->setValue(3);
        form->BitBtn1->click();
    });
    EXPECT_TRUE(AskRowRange(RowRangeDelete, QStringLiteral("Computo Metrico"), from, to, position));
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 20);
    EXPECT_EQ(position, 25);
}

TEST_F(DocumentDialogsTest, CopyRowsWithAndWithoutADestination)
{
    int from = 2, to = 0, position = 10;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm3*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Copia righe Libretto delle Misure"));
        EXPECT_EQ(form->GroupBox1->title(), QStringLiteral(" Copiare le righe "));
        EXPECT_EQ(form->HelpPage(), QStringLiteral("computo/copia_gruppo.html"));
        EXPECT_TRUE(form->GroupBox2->isVisible());
        EXPECT_TRUE(form->RadioButton1->isChecked());
        // SpinEdit3 opens on the incoming position.
        EXPECT_EQ(form->SpinEdit3->value(), 10);
        // A press on the destination row chooses "a partire dalla posizione".
        QTest::mouseClick(form->SpinEdit3->findChild<QLineEdit*>(), Qt::LeftButton);
        EXPECT_TRUE(form->RadioButton2->isChecked());
        form->SpinEdit2->setValue(4);
        form->SpinEdit3->setValue(6);
        form->BitBtn1->click();
    });
    EXPECT_TRUE(AskRowRange(RowRangeCopyInside, QStringLiteral("Libretto delle Misure"), from, to, position));
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 4);
    EXPECT_EQ(position, 6);

    // "finali" keeps the position (at the end); copying to the clipboard asks no destination.
    position = 10;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm3*>(dialog);
        ASSERT_NE(form, nullptr);
        // The form opens on RadioButton1 again, so the changed SpinEdit3 is not read and position
        // stays 10.
        form->SpinEdit3->setValue(3);
        form->BitBtn1->click();
    });
    EXPECT_TRUE(AskRowRange(RowRangeCopyInside, QStringLiteral("Computo Metrico"), from, to, position));
    EXPECT_EQ(position, 10);
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm3*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Copia righe Libretto dei Ferri"));
        EXPECT_FALSE(form->GroupBox2->isVisible());
        form->BitBtn2->click();
    });
    // Set before the call; cancelling the clipboard copy, which shows no destination group, must
    // leave them as they were.
    from = 5;
    to = 9;
    EXPECT_FALSE(AskRowRange(RowRangeCopyClipboard, QStringLiteral("Libretto dei Ferri"), from, to, position));
    EXPECT_EQ(from, 5);
    EXPECT_EQ(to, 9);
}

// Checks the item list, caption and help page of each sort-key kind at two indices per kind.
// items.value returns an empty string past the end, so a list that is too short fails the
// comparison instead of crashing.
TEST_F(DocumentDialogsTest, SortKeyListsByKind)
{
    struct Case
    {
        SortKeyDialogKind kind;
        int count;
        int index;
        const char* item;
        const char* caption;
        const char* help;
    };
    const Case cases[] = {
        {SortKeyBill, 8, 7, "Numero d'ordine", "Ordina Computo Metrico", "computo/ordina_computo.html"},
        {SortKeyBill, 8, 5, "Voce a Corpo", "Ordina Computo Metrico", "computo/ordina_computo.html"},
        {SortKeyBook, 10, 3, "data Registro", "Ordina Libretto delle Misure", "contabilita/ordina_libretto.html"},
        {SortKeyBook, 10, 8, "Voce Sicurezza", "Ordina Libretto delle Misure", "contabilita/ordina_libretto.html"},
        {SortKeyRebarBook, 9, 5, "N. Feri Uguali", "Ordina Libretto dei Ferri", "allegati/ordina_libretto.html"},
        {SortKeyRebarBook, 9, 0, "Numero d'ordine", "Ordina Libretto dei Ferri", "allegati/ordina_libretto.html"},
    };
    for (const Case& c : cases) {
        const QStringList items = SortKeyItems(c.kind);
        // Streaming c.kind into the failure message tells which case failed.
        EXPECT_EQ(items.size(), c.count) << c.kind;
        EXPECT_EQ(items.value(c.index), QString::fromUtf8(c.item)) << c.kind;
        EXPECT_EQ(SortKeyCaption(c.kind), QString::fromUtf8(c.caption));
        EXPECT_EQ(SortKeyHelpPage(c.kind), QString::fromUtf8(c.help));
    }
}

TEST_F(DocumentDialogsTest, SortKeyWithAndWithoutAChoice)
{
    // key 5 is not shown as a preselection: the group opens with nothing checked.
    int key = 5;
    bool ascending = true;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm14*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Ordina Libretto delle Misure"));
        EXPECT_EQ(form->RadioGroup1->Count(), 10);
        EXPECT_EQ(form->RadioGroup1->ItemIndex(), -1);
        EXPECT_TRUE(form->CheckBox1->isChecked());
        form->CheckBox1->setChecked(false);
        form->BitBtn1->click();
    });
    // Confirming with no item chosen writes -1 into key, and ascending follows the unticked box.
    AskSortKey(key, ascending, SortKeyBook);
    EXPECT_EQ(key, -1);
    EXPECT_FALSE(ascending);

    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm14*>(dialog);
        ASSERT_NE(form, nullptr);
        form->RadioGroup1->Button(3)->click();
        form->BitBtn1->click();
    });
    // Button 3 confirmed gives key 3; ascending stays true from the box's default tick.
    AskSortKey(key, ascending, SortKeyBill);
    EXPECT_EQ(key, 3);
    EXPECT_TRUE(ascending);

    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm14*>(dialog);
        ASSERT_NE(form, nullptr);
        form->RadioGroup1->Button(2)->click();
        // Cancel writes -1 even after a choice and leaves ascending as it was.
        form->BitBtn2->click();
    });
    AskSortKey(key, ascending, SortKeyRebarBook);
    EXPECT_EQ(key, -1);
    EXPECT_TRUE(ascending);
}

} // namespace
