/*
 * Tests the cover model defaults and lists: how a report type and the final flag pick one of the
 * 19 default model slots, how model files in the program folder are listed by kind, the browse
 * dialog that previews, deletes and returns a model, the defaults dialog, the page preview and the
 * editor it opens. Modal dialogs are driven through DialogHook: an action is queued, then the
 * function that opens the dialog is called, and the action runs on that dialog. A dialog opened
 * from inside another has its action queued within the outer action, just before the button that
 * opens it is pressed. The fixture saves and restores the globals the tests change, so no test
 * sees another's slots, report type, book path, users or preview state.
 */
#include "attachments/covermodel.h"
#include "attachments/covermodeleditor.h"
#include "attachments/covermodellist.h"
#include "attachments/coveroutput.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/useraccess.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "reports/previewwindow.h"
#include "reports/reportsettings.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CoverModelListTest : public ProgramFolderTest
{
protected:
    // Saves every global a test may overwrite before any test body runs. It points CurrentBookPath
    // at a "Libro" path in the test folder, so lookups that depend on the book read only test
    // files. It also starts from an empty cover model with no editor left over.
    void SetUp() override
    {
        saved_ = DefaultCoverModels;
        savedType_ = ReportType;
        savedFinal_ = FinalSal;
        savedBook_ = CurrentBookPath;
        CurrentBookPath = programFolder.FilePath("Libro");
        ResetCoverModel();
        FreeCoverModelEditor();
    }
    // Restores the saved globals. It also clears the state the tests set without saving it first:
    // user accounts, the current user, the shared preview bitmap and the thick-pen flag the browse
    // dialog turns on.
    void TearDown() override
    {
        DefaultCoverModels = saved_;
        ReportType = savedType_;
        FinalSal = savedFinal_;
        CurrentBookPath = savedBook_;
        UserAccounts = UserAccountTable();
        CurrentUserName.clear();
        ResetCoverModel();
        FreeCoverModelEditor();
        SharedPreviewBitmap.reset();
        ThickPreviewPens = false;
    }
    void WriteModel(const QString& fileName, int width = 210)
    {
        ResetCoverModel();
        CoverModel.SheetWidth = width;
        CoverModel.SheetHeight = 297;
        CoverModel.Note = fileName;
        ASSERT_TRUE(SaveCoverModel(programFolder.FilePath(fileName)));
        ResetCoverModel();
    }
    // One saved entry for each of the 19 default slots, matching the array assigned back in
    // TearDown.
    std::array<QString, 19> saved_;
    int savedType_ = 0;
    bool savedFinal_ = false;
    QString savedBook_;
};

TEST_F(CoverModelListTest, DefaultModelOfEachDocument)
{
    // Names each slot M1 to M19, so the returned name shows which slot was picked. For example,
    // type 31 with FinalSal gives M13, the thirteenth slot, and without it gives M12.
    for (int i = 0; i < 19; ++i)
        DefaultCoverModels[i] = QString("M%1").arg(i + 1);
    const struct
    {
        int type;
        bool finalSal;
        const char* model;
    } cases[] = {
        {0, false, "M1"},   {8, false, "M9"},   {9, false, "M10"},  {10, false, "M10"}, {11, false, "M10"},
        {12, false, "M1"},  {30, false, "M11"}, {31, false, "M12"}, {31, true, "M13"},  {32, false, "M14"},
        {34, false, "M16"}, {35, false, "M11"}, {36, false, "M17"}, {38, false, "M17"}, {45, false, "M18"},
        {46, false, "M19"}, {47, false, "M11"},
    };
    for (const auto& c : cases) {
        ReportType = c.type;
        FinalSal = c.finalSal;
        QString name;
        DefaultCoverModelForDocument(name);
        EXPECT_EQ(name, QLatin1String(c.model)) << c.type;
    }
    // Empties the thirteenth slot, which holds the final-flag model. Type 31 with FinalSal then
    // falls back to M11, the eleventh slot, instead of returning an empty name.
    DefaultCoverModels[12].clear();
    ReportType = 31;
    FinalSal = true;
    QString name;
    DefaultCoverModelForDocument(name);
    EXPECT_EQ(name, "M11");
    // Slot numbers 0 and 20 lie outside 1 to 19 and give an empty name. Caption 13 names the final
    // progress document, the slot that held M13 above.
    DefaultCoverModel(0, name);
    EXPECT_EQ(name, "");
    DefaultCoverModel(20, name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(DefaultCoverSlotCaption(13), "Stato di avanzamento dei lavori finale");
}

TEST_F(CoverModelListTest, ListKeepsRealFileNames)
{
    // Mixed-case names and extensions check that matching ignores case. The .txt file must never
    // be listed, even under kind 2.
    WriteModel("PREVENTIVO-A.pcp");
    WriteModel("Preventivazione-01B.PCP");
    WriteModel("C_Sal-01.pcp");
    WriteModel("Xaltro.pcp");
    WriteModel("nota.txt");
    // Kind 0 lists only the two names starting with "Prev". Name is capitalised once and
    // lowercased after, while FileBase and FileName keep the case on disk. Sorting is by Name:
    // "Preventivazione" comes before "Preventivo" because 'a' < 'o'.
    const auto estimating = ListCoverModels(0);
    ASSERT_EQ(estimating.size(), 2);
    EXPECT_EQ(estimating[0].Name, "Preventivazione-01b");
    EXPECT_EQ(estimating[0].FileBase, "Preventivazione-01B");
    EXPECT_EQ(estimating[0].FileName, "Preventivazione-01B.PCP");
    EXPECT_EQ(estimating[1].Name, "Preventivo-a");
    EXPECT_EQ(estimating[1].FileBase, "PREVENTIVO-A");
    ASSERT_EQ(ListCoverModels(1).size(), 1);
    // Kind 2 lists all four .pcp files, "Xaltro" last. Kind 1 above holds only "C_Sal-01".
    const auto all = ListCoverModels(2);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[3].Name, "Xaltro");
    // The name is cut only when it has a hyphen and is followed by a run of spaces. Without the
    // hyphen, or with one space, it stays whole.
    EXPECT_EQ(CoverModelDisplayName("P-uno   commento"), "P-uno");
    EXPECT_EQ(CoverModelDisplayName("Puno   commento"), "Puno   commento");
    EXPECT_EQ(CoverModelDisplayName("P-uno commento"), "P-uno commento");
}

TEST_F(CoverModelListTest, BrowseReturnsTheRealNameAndDeletesTheRealFile)
{
    WriteModel("PREVENTIVO-A.pcp");
    WriteModel("Preventivo-b.pcp");
    WriteModel("C_Sal-01.pcp");
    QString chosen;
    // The dialog opens on the name passed in ("Preventivo-b"), lists only the two estimating
    // models and draws its small preview with thick pens. Selecting row 0 loads that file into
    // CoverModel, whose Note proves which file it came from.
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TFormLeggiPdp*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), " Elenco Modelli documento");
        EXPECT_EQ(form->ListBox1->count(), 2);
        EXPECT_EQ(form->ListBox1->item(0)->text(), "Preventivo-a");
        EXPECT_EQ(form->GroupBox2->title(), " Anteprima: Preventivo-b ");
        EXPECT_TRUE(ThickPreviewPens);
        form->ListBox1->setCurrentRow(0);
        EXPECT_EQ(form->GroupBox2->title(), " Anteprima: Preventivo-a ");
        EXPECT_EQ(CoverModel.Note, "PREVENTIVO-A.pcp");
        EXPECT_FALSE(form->ButtonPrecedente->isEnabled());
        EXPECT_TRUE(form->ButtonSuccessivo->isEnabled());
        // Enlarging the preview turns thick pens off and hides the list. Reducing restores it, and
        // radio index 2 widens the list to all three models.
        form->ButtonIngrandisci->click();
        EXPECT_FALSE(ThickPreviewPens);
        EXPECT_FALSE(form->ListBox1->isVisibleTo(form));
        form->ButtonRiduci->click();
        form->RadioGroup1->SetItemIndex(2);
        EXPECT_EQ(form->ListBox1->count(), 3);
        form->BitBtnOk->click();
    });
    // OK returns the FileBase "PREVENTIVO-A" as it is on disk, not the displayed "Preventivo-a".
    // Thick pens stay off once the dialog closes.
    BrowseCoverModels("Preventivo-b", true, chosen);
    EXPECT_EQ(chosen, "PREVENTIVO-A");
    EXPECT_FALSE(ThickPreviewPens);

    // With nothing queued the dialog is cancelled, and chosen keeps the name passed in.
    BrowseCoverModels("Preventivo-b", true, chosen); // no action: cancelled
    EXPECT_EQ(chosen, "Preventivo-b");

    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TFormLeggiPdp*>(dialog);
        form->ListBox1->setCurrentRow(0);
        // The first deletion is refused, so the count stays 2. Only the second, confirmed, removes
        // the file from disk.
        DialogHook::QueueAnswer(AnswerNo);
        form->ButtonCancella->click();
        EXPECT_EQ(form->ListBox1->count(), 2);
        DialogHook::QueueAnswer(AnswerYes);
        form->ButtonCancella->click();
        EXPECT_EQ(form->ListBox1->count(), 1);
        form->BitBtnAnnulla->click();
    });
    BrowseCoverModels("Preventivo-b", true, chosen);
    EXPECT_EQ(chosen, "Preventivo-b");
    EXPECT_FALSE(QFile::exists(programFolder.FilePath("PREVENTIVO-A.pcp")));
    EXPECT_TRUE(QFile::exists(programFolder.FilePath("Preventivo-b.pcp")));
    const QStringList messages = DialogHook::MessageTexts();
    // Both confirmations name the real file base "PREVENTIVO-A", so the message appears exactly
    // twice.
    EXPECT_EQ(messages.count("Confermi cancellazione modello \"PREVENTIVO-A\""), 2) << messages.join('|').toStdString();
}

// The model list returns only the model its preview shows: never the model just deleted, nor one
// it could not draw while the picture of another stood in the preview. Driven from "Sfoglia ..."
// of "Modelli Copertina", whose OK stores the slot.
TEST_F(CoverModelListTest, OkReturnsOnlyTheModelTheListShows)
{
    SetDefaultCoverModels(1);
    // Presses with the mouse rather than calling click(), so a disabled button ignores the press.
    // Cases 2 and 3 rely on this to show that OK does nothing while disabled.
    const auto press = [](QWidget* w) { PressAt(w, w->rect().center()); };
    // Presses the centre of the row's visible rectangle, as a user would, so selection goes
    // through the list's own mouse handling.
    const auto pressEntry = [](QListWidget* list, int row) {
        PressAt(list->viewport(), list->visualItemRect(list->item(row)).center());
    };
    const struct
    {
        const char* name;
        std::function<void(TFormLeggiPdp*)> steps;
        const char* stored;
    } cases[] = {
        {"the model shown deleted, then OK",
         [&](TFormLeggiPdp* list) {
             ASSERT_EQ(list->GroupBox2->title(), " Anteprima: Preventivo-b ");
             DialogHook::QueueAnswer(AnswerYes);
             press(list->ButtonCancella);
             // The entry now in its place is the one shown.
             EXPECT_EQ(list->GroupBox2->title(), " Anteprima: Preventivo-c ");
             ASSERT_NE(list->ListBox1->currentItem(), nullptr);
             EXPECT_EQ(list->ListBox1->currentItem()->text(), "Preventivo-c");
             press(list->BitBtnOk);
         },
         "Preventivo-c"},
        {"a model that cannot be drawn chosen, then OK",
         [&](TFormLeggiPdp* list) {
             // Row 3 is Preventivo-z, after a, b and c in sorted order. Its zero width leaves the
             // preview empty and OK disabled, so pressing OK keeps the dialog open.
             pressEntry(list->ListBox1, 3); // Preventivo-z, without a sheet size
             EXPECT_EQ(list->GroupBox2->title(), " Anteprima ");
             EXPECT_TRUE(list->Image1->pixmap().isNull());
             EXPECT_FALSE(list->BitBtnOk->isEnabled());
             press(list->BitBtnOk);
             EXPECT_TRUE(list->isVisible());
             pressEntry(list->ListBox1, 0);
             EXPECT_EQ(list->GroupBox2->title(), " Anteprima: Preventivo-a ");
             press(list->BitBtnOk);
         },
         "Preventivo-a"},
        {"every model deleted, then OK and Annulla",
         [&](TFormLeggiPdp* list) {
             // Caps the presses at 8, so the loop still ends if a deletion fails to shrink the
             // list. With the list empty, OK stays disabled and only Annulla closes, leaving the
             // slot as it was.
             for (int i = 0; i < 8 && list->ListBox1->count() > 0; ++i) {
                 DialogHook::QueueAnswer(AnswerYes);
                 press(list->ButtonCancella);
             }
             EXPECT_FALSE(list->BitBtnOk->isEnabled());
             press(list->BitBtnOk);
             EXPECT_TRUE(list->isVisible());
             press(list->BitBtnAnnulla);
         },
         "Preventivo-b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The files are written again for each case, because earlier cases delete them.
        for (const char* name : {"Preventivo-a.pcp", "Preventivo-b.pcp", "Preventivo-c.pcp"})
            WriteModel(name);
        WriteModel("Preventivo-z.pcp", 0);
        DefaultCoverModels[0] = "Preventivo-b";
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* form = qobject_cast<TFormDefCop*>(dialog);
            ASSERT_NE(form, nullptr);
            DialogHook::QueueModalAction([&](QDialog* listDialog) {
                auto* list = qobject_cast<TFormLeggiPdp*>(listDialog);
                ASSERT_NE(list, nullptr);
                c.steps(list);
                // Closes the list if a failed step left it open, so the outer dialog and the test
                // do not wait on it.
                if (list->isVisible())
                    list->reject();
            });
            press(form->findChild<QPushButton*>("ButtonSfoglia1"));
            // The list's answer goes into the first slot's edit. Its OK then stores it into
            // DefaultCoverModels[0], since Edits count slots from 1.
            EXPECT_EQ(form->Edits[1]->text(), QString::fromLatin1(c.stored));
            press(form->BitBtnOk);
        });
        ShowDefaultCoverModels(true);
        EXPECT_EQ(DefaultCoverModels[0], QString::fromLatin1(c.stored));
    }
}

TEST_F(CoverModelListTest, DefaultsDialog)
{
    SetDefaultCoverModels(1);
    // Slot 12, index 11, is an accounting slot and slot 1 an estimating one, so the reset below
    // can be seen to touch only the accounting group.
    DefaultCoverModels[11] = "Mio";
    DefaultCoverModels[0] = "Mio computo";
    // Accounting tab only; "Inizializza" resets slots 11-19 at once, even when closed with "Chiudi".
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TFormDefCop*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Modelli Copertina");
        // Opened for accounting, only the second tab shows, and the active slot is 11.
        EXPECT_FALSE(form->PageControl1->isTabVisible(0));
        EXPECT_TRUE(form->PageControl1->isTabVisible(1));
        EXPECT_EQ(form->ActiveSlot(), 11);
        EXPECT_EQ(form->Edits[12]->text(), "Mio");
        form->Edits[15]->setText("Cambiato");
        DialogHook::QueueAnswer(AnswerYes);
        form->findChild<QPushButton*>("ButtonInizializza2")->click();
        EXPECT_EQ(form->Edits[12]->text(), "C_Sal-01");
        EXPECT_EQ(form->Edits[1]->text(), "Mio computo");
        form->BitBtnChiudi->click();
    });
    ShowDefaultCoverModels(false);
    EXPECT_EQ(DefaultCoverModels[11], "C_Sal-01");
    EXPECT_EQ(DefaultCoverModels[0], "Mio computo");
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Confermi l’assegnazione delle copertine di default"));

    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TFormDefCop*>(dialog);
        EXPECT_TRUE(form->PageControl1->isTabVisible(0));
        // Opened for estimating, the first tab shows too. Its OK stores the third slot's edit into
        // index 2.
        form->Edits[3]->setText("Sommario");
        form->BitBtnOk->click();
    });
    ShowDefaultCoverModels(true);
    EXPECT_EQ(DefaultCoverModels[2], "Sommario");

    // "Anteprima" of a model without file reports it and shows nothing.
    DialogHook::ClearMessages();
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TFormDefCop*>(dialog);
        form->findChild<QPushButton*>("ButtonAnteprima1")->click();
        form->BitBtnChiudi->click();
    });
    // Drops any earlier bitmap, so this preview starts from nothing.
    SharedPreviewBitmap.reset();
    ShowDefaultCoverModels(true);
    // The model "Mio computo" has no file, so the preview reports undefined sheet parameters.
    // Either spelling of the name in the message is accepted.
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Errore: Parametri foglio non definiti (Mio computo)") ||
                DialogHook::MessageTexts().contains("Errore: Parametri foglio non definiti (Miocomputo)"))
        << DialogHook::MessageTexts().join('|').toStdString();
}

// An A4 model with one text at (20, 50) mm, saved under the name.
void SaveOneTextModel(const QString& path, int leftSpace, int initialSpace)
{
    // The sheet is A4 with the given margins. Only item 112, the firm, gets text: 100 long, font
    // size 10, at (20, 50).
    ResetCoverModel();
    CoverModel.SheetWidth = 210;
    CoverModel.SheetHeight = 297;
    CoverModel.LeftSpace = leftSpace;
    CoverModel.InitialSpace = initialSpace;
    RecParDoc2& item = *CoverModel.Item(112);
    item.Lung1 = 100, item.x1 = 20, item.y1 = 50, item.Size1 = 10, item.Cart1 = "Arial";
    ASSERT_TRUE(SaveCoverModel(path));
}

TEST_F(CoverModelListTest, PreviewOpensTheEditorOnThePointPressed)
{
    ASSERT_NO_FATAL_FAILURE(SaveOneTextModel(programFolder.FilePath("Anteprima.pcp"), 4, 6));
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* preview = qobject_cast<TFormAntpSt*>(dialog);
        ASSERT_NE(preview, nullptr);
        const double scale = CoverOutput.ScaleX;
        // Pixels are Origin + (margin + mm) * ScaleX, with margins 4 and 6. The press therefore
        // aims at model point (30, 51), inside item 112's text, which starts at (20, 50) and is
        // 100 long.
        preview->PressAt(
            QPoint(CoverOutput.Origin + int((4 + 30) * scale), CoverOutput.Origin + int((6 + 51) * scale)));
        preview->ModifyModel();
    });
    int tab = -1, row = -1;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* editor = qobject_cast<TFormModPdP*>(dialog);
        ASSERT_NE(editor, nullptr);
        tab = editor->PageControl1->currentIndex();
        row = editor->Grid(1)->Row();
        dialog->reject();
    });
    PreviewDefaultModel("Computo", "Anteprima");
    // The preview subtracts the margins and reports (30, 51). The editor opens on tab 1 with row
    // 12, the row of item 112, selected.
    EXPECT_EQ(PreviewPointX, 30);
    EXPECT_EQ(PreviewPointY, 51);
    EXPECT_EQ(tab, 1);
    EXPECT_EQ(row, 12);
}

// The model editor names each item's field as the job its covers print calls it, as that job's works
// data file holds it, whatever another job's "Dati" left in memory: the bill's documents name the
// bill's job (its own file, with no book open and each job apart), the accounting documents the
// current book's; the editor opened alone names the current book's.
TEST_F(CoverModelListTest, TheEditorNamesTheFieldsOfTheJobItsCoversPrint)
{
    ASSERT_NO_FATAL_FAILURE(WriteModel("Mio.pcp"));
    const QString bill = programFolder.FilePath("Computo");
    const QString book = programFolder.FilePath("Libro");
    // Writes a works data file whose caption for "Labeld11" tells the two jobs apart.
    const auto writeCaption = [](const QString& path, const QString& caption) {
        WorksDataState data;
        DefaultWorksData(data);
        data.WorksDataFields.Captions["Labeld11"] = caption;
        ASSERT_TRUE(WriteWorksDataFile(path, data));
    };
    writeCaption(bill, "Ditta del computo");
    writeCaption(book, "Ditta del libretto");
    WorksDataState fresh;
    DefaultWorksData(fresh);
    // The default caption, expected whenever no works data file applies.
    const QString noBook = fresh.WorksDataFields.Caption("Labeld11");
    OpenSameJobInBoth = false;
    CurrentBillPath = bill;
    enum class Via { EstimatingCovers, AccountingCovers, EditorAlone };
    const struct
    {
        Via via;
        bool bookOpen;
        QString named;
    } cases[] = {
        {Via::EstimatingCovers, false, "Ditta del computo"},
        {Via::AccountingCovers, false, noBook},
        {Via::EditorAlone, false, noBook},
        {Via::EstimatingCovers, true, "Ditta del libretto"},
        {Via::AccountingCovers, true, "Ditta del libretto"},
        {Via::EditorAlone, true, "Ditta del libretto"},
    };
    for (const auto& c : cases) {
        const char* const vias[] = {"the bill's covers", "the accounting covers", "the editor alone"};
        SCOPED_TRACE(std::string(vias[int(c.via)]) + (c.bookOpen ? ", a book open" : ", no book"));
        CurrentBookPath = c.bookOpen ? book : QString();
        // What "Dati" of another job left in memory.
        DefaultWorksData();
        WorksDataFields.Captions["Labeld11"] = "Ditta di un altro lavoro";
        QString named;
        const auto readEditor = [&named](QDialog* dialog) {
            auto* editor = qobject_cast<TFormModPdP*>(dialog);
            ASSERT_NE(editor, nullptr);
            // Column 1, row 12 of grid 1 holds item 112's field name.
            named = editor->Grid(1)->Cells(1, 12); // item 112, the firm
            dialog->reject();
        };
        if (c.via == Via::EditorAlone) {
            DialogHook::QueueModalAction(readEditor);
            EditCoverModel("Mio", CoverModelExtension, 0, 0);
        } else {
            const bool estimating = c.via == Via::EstimatingCovers;
            DialogHook::QueueModalAction([&](QDialog* dialog) {
                auto* form = qobject_cast<TFormDefCop*>(dialog);
                ASSERT_NE(form, nullptr);
                // Edits[1] is the first estimating slot and Edits[11] an accounting one. Each
                // opens its own Modifica button on "Mio".
                form->Edits[estimating ? 1 : 11]->setText("Mio");
                DialogHook::QueueModalAction(readEditor);
                QPushButton* modify = form->findChild<QPushButton*>(estimating ? "ButtonModifica1" : "ButtonModifica2");
                ASSERT_NE(modify, nullptr);
                PressAt(modify, modify->rect().center());
                form->BitBtnChiudi->click();
            });
            ShowDefaultCoverModels(estimating);
        }
        EXPECT_EQ(named, c.named);
    }
}

// The page opens whole inside the window, whatever its size, with buttons a user finds; a
// press on the smaller page still names the model's point, and the button asks for the editor.
TEST_F(CoverModelListTest, PreviewShowsTheWholePageWithItsButtons)
{
    ASSERT_NO_FATAL_FAILURE(SaveOneTextModel(programFolder.FilePath("Pagina.pcp"), 0, 0));
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* preview = qobject_cast<TFormAntpSt*>(dialog);
        ASSERT_NE(preview, nullptr);
        const QSize image = SharedPreviewBitmap->size();
        // One window smaller and one larger than usual, so the fitted page is checked both shrunk
        // and grown.
        for (const QSize window : {QSize(500, 420), QSize(900, 700)}) {
            SCOPED_TRACE(window.width());
            preview->resize(window);
            // Lets the layout settle after the resize before sizes are read.
            QApplication::processEvents();
            const QSize room = preview->ScrollBox1->viewport()->size();
            const QSize shown = preview->Image1->size();
            EXPECT_LE(shown.width(), room.width());
            EXPECT_LE(shown.height(), room.height());
            // It fills the window in one direction, unless the page is smaller still.
            EXPECT_TRUE(shown.width() >= room.width() - 1 || shown.height() >= room.height() - 1 || shown == image);
            // Fitting keeps the page's proportions within 0.02.
            EXPECT_NEAR(double(shown.width()) / shown.height(), double(image.width()) / image.height(), 0.02);
        }
        for (QPushButton* button : {preview->ButtonAdatta, preview->ButtonModifica, preview->ButtonChiudi}) {
            EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
            EXPECT_FALSE(button->text().isEmpty());
        }
        // A press on the scaled page reads as the model's millimetres.
        const double scale = CoverOutput.ScaleX * preview->DisplayScale();
        const QPoint press(int((CoverOutput.Origin * preview->DisplayScale()) + 40 * scale),
                           int((CoverOutput.Origin * preview->DisplayScale()) + 80 * scale));
        QTest::mouseClick(preview->Image1, Qt::LeftButton, {}, press);
        EXPECT_NEAR(PreviewPointX, 40, 1);
        EXPECT_NEAR(PreviewPointY, 80, 1);
        // At its own size the page scrolls; back fitted, it is whole again.
        preview->ButtonAdatta->click();
        EXPECT_EQ(preview->Image1->size(), image);
        preview->ButtonAdatta->click();
        EXPECT_LE(preview->Image1->height(), preview->ScrollBox1->viewport()->height());
        // Modifica opens the editor, which the next queued action catches.
        preview->ButtonModifica->click();
    });
    bool editorOpened = false;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        editorOpened = qobject_cast<TFormModPdP*>(dialog) != nullptr;
        dialog->reject();
    });
    PreviewDefaultModel("Computo", "Pagina");
    EXPECT_TRUE(editorOpened);
}

TEST_F(CoverModelListTest, NoDialogWithoutTheRightToModify)
{
    // With access control on, the current user holds these rights.
    UserAccounts.AccessControlOn = true;
    UserAccounts.Slots[1].UserName = "LETTORE";
    UserAccounts.Slots[1].Rights = "LLN";
    CurrentUserName = "LETTORE";
    DefaultCoverModels[11] = "Mio";
    DialogHook::QueueModalAction([](QDialog* dialog) { dialog->reject(); });
    // Opened for accounting, the dialog never appears, so the queued action is still waiting
    // afterwards.
    ShowDefaultCoverModels(false);
    EXPECT_TRUE(DialogHook::HasModalAction()); // never shown
    // Clears the unused action before the next check.
    DialogHook::Reset();
    bool shown = false;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    // The same user still gets the estimating dialog.
    ShowDefaultCoverModels(true);
    EXPECT_TRUE(shown);
}

} // namespace
