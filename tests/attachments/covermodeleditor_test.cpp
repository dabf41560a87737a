/*
 * Drives the cover-model editor dialog and the free functions behind it: grids filled from a model
 * and taken back, hit-testing a point, clipboard row tools, coordinate transforms, pickers and
 * schema measures. Each dialog test saves a sample file, then Edit queues a DialogHook action that
 * runs on the modal TFormModPdP before calling EditCoverModel, whose result says whether the file
 * was saved. Messages go through DialogHook, so tests read their texts instead of seeing boxes.
 * The fixture frees any editor left over and resets the global model, the injected save failure
 * and DrawItemFrames before and after every test.
 */
#include "attachments/covermodel.h"
#include "attachments/covermodeleditor.h"
#include "attachments/coveroutput.h"
#include "core/settings.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/leavingcell.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CoverModelEditorTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetCoverModel();
        SetAtomicSaveFailureAfterBytes(-1);
        DrawItemFrames = false;
        FreeCoverModelEditor();
    }
    void TearDown() override
    {
        FreeCoverModelEditor();
        ResetCoverModel();
        SetAtomicSaveFailureAfterBytes(-1);
        DrawItemFrames = false;
    }
    // An A4 model with item 112 at (20, 50) 100 mm wide, 10 points, and a filled rectangle.
    QString WriteSample(const QString& name = QStringLiteral("Prova"))
    {
        ResetCoverModel();
        CoverModel.SheetWidth = 210;
        CoverModel.SheetHeight = 297;
        RecParDoc2& item = *CoverModel.Item(112);
        item.Lung1 = 100, item.x1 = 20, item.y1 = 50, item.Size1 = 10, item.Cart1 = "Arial";
        CoverModel.Shapes[0] = {5, 0, 255, 1, 100, 150, 200, 250};
        const QString path = programFolder.FilePath(name + ".pcp");
        EXPECT_TRUE(SaveCoverModel(path));
        // The global model is reset after saving, so the editor has to load everything from the
        // file.
        ResetCoverModel();
        return path;
    }
    bool Edit(const QString& name, int x, int y, const std::function<void(TFormModPdP*)>& action)
    {
        DialogHook::QueueModalAction([action](QDialog* dialog) {
            auto* form = qobject_cast<TFormModPdP*>(dialog);
            ASSERT_NE(form, nullptr);
            action(form);
            // Rejects a dialog that the action left open so the modal call always returns; an
            // action that pressed OK or Annulla has already closed it.
            if (dialog->isVisible())
                dialog->reject();
        });
        return EditCoverModel(name, "pcp", x, y);
    }
};

TEST_F(CoverModelEditorTest, OkStoresTheGridsRoundedToHundredths)
{
    const QString path = WriteSample();
    bool shown = false;
    // The point (0, 0) falls on no item, so the editor opens on the first tab.
    const bool changed = Edit("Prova", 0, 0, [&](TFormModPdP* form) {
        shown = true;
        EXPECT_EQ(form->windowTitle(), "Modifica File Parametri Prova");
        EXPECT_EQ(form->PageControl1->currentIndex(), 0);
        StringGrid* general = form->Grid(1);
        // Column 0 shows the row number, and row 12 of grid 1 is item 112; columns 2, 3 and 7 hold
        // Lung1, x1 and Size1.
        EXPECT_EQ(general->Cells(0, 12), "12");
        EXPECT_EQ(general->Cells(2, 12), "100");
        EXPECT_EQ(general->Cells(3, 12), "20");
        EXPECT_EQ(general->Cells(7, 12), "10");
        EXPECT_EQ(general->Cells(8, 12), ""); // zero shows blank
        // The typed 12,346 is stored rounded to hundredths, 12.35, and the file writes it as
        // 12,35.
        general->SetCells(3, 12, "12,346");
        general->SetCells(10, 12, "");
        // The tab typed into a constant is dropped on save, as in the loader's own test.
        form->Grid(6)->SetCells(1, 3, "Costante\tnuova");
        form->SpinLarghezza->setValue(200);
        form->BitBtnOk->click();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(changed);
    LoadCoverModel(path);
    EXPECT_EQ(CoverModel.SheetWidth, 200);
    EXPECT_DOUBLE_EQ(CoverModel.Item(112)->x1, 12.35);
    EXPECT_EQ(CoverModel.ConstantTexts[2], "Costantenuova");
    // The fill colour, which nobody edited, comes through the grids unchanged.
    EXPECT_EQ(CoverModel.Shapes[0].FillColour, 255);
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(path, lines));
    EXPECT_TRUE(lines.contains("12,35"));
}

// The grids show measures to hundredths; a measure nobody edits goes back whole: a model confirmed
// as it was shown keeps its file as it was, and beside a measure typed the others stay whole.
TEST_F(CoverModelEditorTest, MeasuresLeftAsShownKeepTheirWholeValue)
{
    ResetCoverModel();
    CoverModel.SheetWidth = 210;
    CoverModel.SheetHeight = 297;
    RecParDoc2& item = *CoverModel.Item(112);
    item.Lung1 = 100.125, item.x1 = 20.004, item.y1 = 50.333, item.Size1 = 10, item.Cart1 = "Arial";
    RecParDoc2& other = *CoverModel.Item(113);
    other.Lung1 = 80, other.x1 = 10.006, other.y1 = 5, other.Size1 = 10, other.Cart1 = "Arial";
    CoverShape& shape = CoverModel.Shapes[0];
    shape.Kind = 1, shape.x1 = 100.004, shape.y1 = 150.126, shape.x2 = 200, shape.y2 = 250;
    const QString path = programFolder.FilePath("Prova.pcp");
    ASSERT_TRUE(SaveCoverModel(path));
    ResetCoverModel();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    Edit("Prova", 0, 0, [](TFormModPdP* form) {
        // The grid shows 20.004 as 20, yet pressing OK with no edit leaves the file byte for byte
        // as before.
        EXPECT_EQ(form->Grid(1)->Cells(3, 12), "20");
        form->BitBtnOk->click();
    });
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    Edit("Prova", 0, 0, [](TFormModPdP* form) {
        // Typing into row 13 changes only that cell: item 112 and the shape keep their
        // three-decimal values rather than the rounded figures the grid shows.
        TypeInCell(form->Grid(1), 3, 13, QStringLiteral("30"));
        form->BitBtnOk->click();
    });
    LoadCoverModel(path);
    EXPECT_DOUBLE_EQ(CoverModel.Item(113)->x1, 30);
    EXPECT_DOUBLE_EQ(CoverModel.Item(112)->Lung1, 100.125);
    EXPECT_DOUBLE_EQ(CoverModel.Item(112)->x1, 20.004);
    EXPECT_DOUBLE_EQ(CoverModel.Item(112)->y1, 50.333);
    EXPECT_DOUBLE_EQ(CoverModel.Shapes[0].x1, 100.004);
    EXPECT_DOUBLE_EQ(CoverModel.Shapes[0].y1, 150.126);
}

// "Sfoglia" of an image takes the picture typed, whatever format the covers read, as the disk names it; the
// bitmap extension goes only to a name no file has, and a file the covers cannot read, or a name no file has, is
// refused with a message that names the file typed.
// The model saved with "Ok" prints its picture.
TEST_F(CoverModelEditorTest, AnImageTypedIntoSfogliaIsThatPictureWhenTheCoversReadIt)
{
    WriteSample();
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(programFolder.FilePath("logo.png")));
    ASSERT_TRUE(picture.save(programFolder.FilePath("FOTO.JPG")));
    ASSERT_TRUE(picture.save(programFolder.FilePath("pianta.bmp")));
    programFolder.WriteFile("note.png", "non un'immagine");
    const struct
    {
        const char* typed;
        const char* shown; // what "Nome" holds after the press
        const char* error; // the message and the file it names, when the name is refused
    } cases[] = {
        {"logo.png", "logo.png", nullptr},
        {"foto.jpg", "FOTO.JPG", nullptr},
        {"pianta", "pianta.bmp", nullptr},
        {"note.png", "pianta.bmp", "Immagine non leggibile: note.png"},
        {"assente.png", "pianta.bmp", "Immagine non trovata: assente.png"},
        {"assente", "pianta.bmp", "Immagine non trovata: assente"},
        {"logo.png", "logo.png", nullptr},
    };
    const bool changed = Edit("Prova", 0, 0, [&](TFormModPdP* form) {
        // The form is shown and switched to the tab holding the first image group, so Sfoglia
        // becomes visible once Inserire is ticked.
        form->show();
        for (int tab = 0; tab < form->PageControl1->count(); ++tab)
            if (form->PageControl1->widget(tab)->isAncestorOf(form->Images[0].Group))
                form->PageControl1->setCurrentIndex(tab);
        PressCheckBox(form->Images[0].Inserire);
        ASSERT_TRUE(form->Images[0].Sfoglia->isVisible());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            DialogHook::ClearMessages();
            // Each press answers the file dialog with the queued name.
            DialogHook::QueueFileName(programFolder.FilePath(QString::fromLatin1(c.typed)));
            QPushButton* browse = form->Images[0].Sfoglia;
            PressAt(browse, browse->rect().center());
            // A refused name leaves Nome as it was, so after note.png and the missing files it
            // still shows pianta.bmp; a name that differs only in case takes the disk's casing,
            // FOTO.JPG.
            EXPECT_EQ(form->Images[0].Nome->text(), QString::fromLatin1(c.shown));
            const QStringList errors = MessagesShown(QStringLiteral("error"));
            if (c.error) {
                const QString error = QString::fromLatin1(c.error);
                // The expected text names the full path, so it is rebuilt by putting the program
                // folder before the file name: "Immagine non leggibile: note.png" becomes that
                // prefix plus programFolder.FilePath("note.png").
                const qsizetype name = error.indexOf(QLatin1String(": ")) + 2;
                EXPECT_EQ(errors, QStringList{"Errore: " + error.left(name) + programFolder.FilePath(error.mid(name))});
            } else {
                EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
            }
        }
        PressAt(form->BitBtnOk, form->BitBtnOk->rect().center());
    });
    EXPECT_TRUE(changed);
    // The last case picked logo.png again, so that is the name saved; ResolveCoverImageFile finds
    // it in the program folder and the loaded picture keeps its 8 by 4 size.
    LoadCoverModel(programFolder.FilePath("Prova.pcp"));
    EXPECT_TRUE(CoverModel.Images[0].Insert);
    EXPECT_EQ(CoverModel.Images[0].FileName, "logo.png");
    const QString printed = ResolveCoverImageFile(CoverModel.Images[0].FileName);
    EXPECT_EQ(printed, programFolder.FilePath("logo.png"));
    EXPECT_EQ(LoadCoverImage(printed).size(), QSize(8, 4));
}

// "Annulla" leaves the file and the model the program held as they were; so does a window left
// after its "OK" could not save.
TEST_F(CoverModelEditorTest, CancelLeavesTheFileAndFailedSaveIsReported)
{
    const QString path = WriteSample();
    QStringList before;
    ASSERT_TRUE(ReadTextFileLines(path, before));
    // The model in memory is set apart from the file, so the test can see Annulla leave the
    // program's model untouched as well as the file.
    CoverModel.SheetWidth = 123;
    EXPECT_FALSE(Edit("Prova", 0, 0, [](TFormModPdP* form) {
        form->SpinLarghezza->setValue(100);
        PressAt(form->BitBtnAnnulla, form->BitBtnAnnulla->rect().center());
    }));
    QStringList after;
    ASSERT_TRUE(ReadTextFileLines(path, after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(CoverModel.SheetWidth, 123);

    // Failing the write after 10 bytes makes OK fail: the dialog stays open with the edited width,
    // one message names the path, and neither the global model nor the file changes.
    SetAtomicSaveFailureAfterBytes(10);
    bool keptOpen = false;
    EXPECT_FALSE(Edit("Prova", 0, 0, [&](TFormModPdP* form) {
        form->SpinLarghezza->setValue(100);
        form->BitBtnOk->click();
        keptOpen = form->isVisible() && form->SpinLarghezza->value() == 100;
    }));
    EXPECT_TRUE(keptOpen);
    SetAtomicSaveFailureAfterBytes(-1);
    ASSERT_EQ(DialogHook::MessageTexts().size(), 1);
    EXPECT_TRUE(DialogHook::MessageTexts().at(0).startsWith("Errore: Impossibile salvare " + path));
    EXPECT_EQ(CoverModel.SheetWidth, 123);
    ASSERT_TRUE(ReadTextFileLines(path, after));
    EXPECT_EQ(after, before);
}

TEST_F(CoverModelEditorTest, OpensOnTheItemUnderThePoint)
{
    WriteSample();
    struct Case
    {
        int x, y, tab, row;
    } cases[] = {
        {30, 51, 1, 12},  // inside the box of item 112
        {30, 53, 0, 0},   // above 10 / 5 = 2 mm from its centre
        {0, 51, 0, 0},    // no point
        {110, 220, 0, 0}, // inside the filled rectangle, far from its edges
        {100, 220, 7, 1}, // on its left edge
        {125, 251, 7, 1}, // within 1 mm of its bottom edge
    };
    // Each point opens the editor on what lies under it: tab 1 row 12 for item 112, tab 7 row 1
    // for Shapes[0], and otherwise the first tab.
    for (const Case& c : cases) {
        Edit("Prova", c.x, c.y, [&](TFormModPdP* form) {
            EXPECT_EQ(form->PageControl1->currentIndex(), c.tab) << c.x << "," << c.y;
            if (c.row) {
                EXPECT_EQ(form->Grid(c.tab)->Row(), c.row) << c.x << "," << c.y;
            }
        });
    }
    // A disabled item under the point is passed over.
    TCoverModel m;
    // Item 102 and constant 1005 share a box; the disabled general item is passed over, so the hit
    // is constants row 5.
    RecParDoc2& off = *m.Item(102);
    off.Lung1 = 50, off.x1 = 10, off.y1 = 10, off.Size1 = 10, off.DisParamOk = true;
    RecParDoc2& on = *m.Item(1005);
    on.Lung1 = 50, on.x1 = 10, on.y1 = 10, on.Size1 = 10;
    const CoverEditorHit hit = FindCoverItemAt(m, 20, 10);
    EXPECT_EQ(hit.Grid, CoverConstantsGrid);
    EXPECT_EQ(hit.Row, 5);
    // A horizontal line at y 30 is still hit 1 mm below it, on shapes row 4 for Shapes[3].
    m.Shapes[3] = {2, 0, 0, 1, 10, 100, 30, 30};
    EXPECT_EQ(FindCoverItemAt(m, 50, 31).Grid, CoverShapeGrid);
    EXPECT_EQ(FindCoverItemAt(m, 50, 31).Row, 4);
}

TEST_F(CoverModelEditorTest, FooterControlsOnlyWithoutShapes)
{
    // The sample has a shape, so the footer controls are hidden and ticking CheckPiePagina does
    // not reach the file.
    WriteSample("ConForme");
    Edit("ConForme", 0, 0, [](TFormModPdP* form) {
        EXPECT_FALSE(form->FooterControlsShown());
        form->CheckPiePagina->setChecked(true);
        form->BitBtnOk->click();
    });
    LoadCoverModel(programFolder.FilePath("ConForme.pcp"));
    EXPECT_FALSE(CoverModel.FooterPlaced);

    ResetCoverModel();
    CoverModel.SheetWidth = 210;
    ASSERT_TRUE(SaveCoverModel(programFolder.FilePath("Vuoto.pcp")));
    Edit("Vuoto", 0, 0, [](TFormModPdP* form) {
        EXPECT_TRUE(form->FooterControlsShown());
        form->CheckPiePagina->setChecked(true);
        // CheckCornici sets the global DrawItemFrames, which is why SetUp and TearDown reset it.
        form->CheckCornici->setChecked(true);
        form->BitBtnOk->click();
    });
    LoadCoverModel(programFolder.FilePath("Vuoto.pcp"));
    EXPECT_TRUE(CoverModel.FooterPlaced);
    EXPECT_TRUE(DrawItemFrames);
}

TEST_F(CoverModelEditorTest, ReduceByTenPercentOnTheWholeSheet)
{
    TCoverModel m;
    m.SheetWidth = 210;
    m.SheetHeight = 297;
    m.LeftSpace = 10;
    RecParDoc2& item = *m.Item(101);
    item.Lung1 = 100, item.x1 = 20, item.y1 = 40, item.Size1 = 10;
    m.Shapes[0] = {1, 0, 0, 1, 10, 200, 0, 100};
    CoverTransformRequest q;
    // Reducing by 10% scales sizes and coordinates by 0.9: width 210 to 189, height 297 to 267,
    // left space 10 to 9, Size1 10 to 9 and x1 20 to 18.
    q.Action = CoverTransformRequest::Reduce;
    q.XAmount = 10;
    q.UseX = q.UseY = true;
    ASSERT_TRUE(TransformCoverCoordinates(m, q));
    EXPECT_EQ(m.SheetWidth, 189);
    EXPECT_EQ(m.SheetHeight, 267);
    EXPECT_EQ(m.LeftSpace, 9);
    EXPECT_EQ(item.Size1, 9);
    EXPECT_DOUBLE_EQ(item.x1, 18);
    EXPECT_DOUBLE_EQ(item.Lung1, 90);
    EXPECT_DOUBLE_EQ(item.y1, 36);
    EXPECT_DOUBLE_EQ(m.Shapes[0].x2, 180);
    EXPECT_DOUBLE_EQ(m.Shapes[0].y1, 0); // zero stays zero

    // Move only what is in range; clear a range; refuse what is inconsistent.
    CoverTransformRequest move;
    // Only objects with y in 30..40 move, so the item at y 36 goes to x 23, y 38, while the shape,
    // spanning y 0 to 90, keeps x1 at 9.
    move.FromY = 30, move.ToY = 40, move.XAmount = 5, move.YAmount = 2, move.UseX = move.UseY = true;
    ASSERT_TRUE(TransformCoverCoordinates(m, move));
    EXPECT_DOUBLE_EQ(item.x1, 23);
    EXPECT_DOUBLE_EQ(item.y1, 38);
    EXPECT_DOUBLE_EQ(m.Shapes[0].x1, 9);
    CoverTransformRequest clear;
    clear.Action = CoverTransformRequest::Clear;
    // Clearing the x range 20..30 catches the item at x 23 and leaves it inactive.
    clear.FromX = 20, clear.ToX = 30;
    ASSERT_TRUE(TransformCoverCoordinates(m, clear));
    EXPECT_FALSE(IsCoverItemActive(item));
    CoverTransformRequest wrong;
    wrong.FromX = 50, wrong.ToX = 40, wrong.XAmount = 1;
    EXPECT_FALSE(TransformCoverCoordinates(m, wrong));
    CoverTransformRequest nothing; // moving by nothing
    EXPECT_FALSE(TransformCoverCoordinates(m, nothing));
    // Each refused request shows the same message, so two of them appear.
    EXPECT_EQ(DialogHook::MessageTexts(),
              QStringList({"Errore: Valori impostati non corretti", "Errore: Valori impostati non corretti"}));
}

TEST_F(CoverModelEditorTest, RowToolsAndClipboard)
{
    GridData constants;
    FillCoverEditorGrid(CoverConstantsGrid, TCoverModel(), constants);
    // Three rows left blank at the end take the three rows pasted.
    for (int r = 1; r <= 237; ++r)
        constants.SetCells(1, r, QString("C%1").arg(r));
    // Copying row 1 replaces the clipboard and the two appends add rows 2 and 3, so three rows go
    // in at row 5 and push the rest down; the three blank rows at the end absorb the shift, and
    // C237 lands on row 240.
    CopyRowToClipboard(constants, CoverConstantsGrid, 1, false);
    CopyRowToClipboard(constants, CoverConstantsGrid, 2, true);
    CopyRowToClipboard(constants, CoverConstantsGrid, 3, true);
    PasteRowsFromClipboard(constants, CoverConstantsGrid, 5);
    EXPECT_EQ(constants.Cells(1, 4), "C4");
    EXPECT_EQ(constants.Cells(1, 5), "C1");
    EXPECT_EQ(constants.Cells(1, 6), "C2");
    EXPECT_EQ(constants.Cells(1, 7), "C3");
    EXPECT_EQ(constants.Cells(1, 8), "C5");
    EXPECT_EQ(constants.Cells(1, 240), "C237");
    // In the constants grid, clearing a row deletes it, so the rows below move up and row 240
    // comes free; duplicating inserts a copy just below row 5.
    ClearEditorRow(constants, CoverConstantsGrid, 5);
    EXPECT_EQ(constants.Cells(1, 5), "C2");
    EXPECT_EQ(constants.Cells(1, 240), "");
    DuplicateEditorRow(constants, CoverConstantsGrid, 5);
    EXPECT_EQ(constants.Cells(1, 6), "C2");
    EXPECT_EQ(constants.Cells(1, 7), "C3");

    // Item grids overwrite from column 2; labels stay; shape rows go to their own file.
    GridData general;
    FillCoverEditorGrid(1, TCoverModel(), general);
    general.SetCells(2, 1, "40");
    // A "|" in a cell comes back from the clipboard as a space.
    general.SetCells(19, 1, "a|b");
    const QString label = general.Cells(1, 3);
    ASSERT_NE(label, general.Cells(1, 1));
    CopyRowToClipboard(general, 1, 1, false);
    PasteRowsFromClipboard(general, 1, 3);
    EXPECT_EQ(general.Cells(2, 3), "40");
    EXPECT_EQ(general.Cells(19, 3), "a b");
    EXPECT_EQ(general.Cells(1, 3), label);
    DuplicateEditorRow(general, 1, 3);
    EXPECT_EQ(general.Cells(2, 4), "40");
    // In an item grid, clearing a row blanks its cells instead of moving rows.
    ClearEditorRow(general, 1, 4);
    EXPECT_EQ(general.Cells(2, 4), "");
    EXPECT_NE(CoverEditorClipboardFile(CoverShapeGrid), CoverEditorClipboardFile(1));
    GridData shapes;
    FillCoverEditorGrid(CoverShapeGrid, TCoverModel(), shapes);
    // The shape grid has its own clipboard file, so rows copied from grid 1 are not pasted here.
    PasteRowsFromClipboard(shapes, CoverShapeGrid, 1); // no shape clipboard yet: nothing
    EXPECT_EQ(shapes.Cells(1, 1), "");
}

// "Duplica riga" and "Incolla da appunti" pressed on the full constants and shapes tables: the table
// says it is full and nothing changes; with the last row deleted, the row is duplicated and no row
// lost. In the items' tables a paste past the last row is refused whole. What "OK" stores is what
// the tables showed.
TEST_F(CoverModelEditorTest, AFullTableSaysSoRatherThanDropARow)
{
    ResetCoverModel();
    CoverModel.SheetWidth = 210;
    CoverModel.SheetHeight = 297;
    for (int i = 0; i < CoverConstantCount; ++i)
        CoverModel.ConstantTexts[size_t(i)] = QString("K%1").arg(i + 1);
    for (int i = 0; i < CoverShapeCount; ++i)
        CoverModel.ShapeNotes[size_t(i)] = QString("S%1").arg(i + 1);
    const QString path = programFolder.FilePath("Piena.pcp");
    ASSERT_TRUE(SaveCoverModel(path));
    ResetCoverModel();
    QStringList constantsShown, notesShown;
    Edit("Piena", 0, 0, [&](TFormModPdP* form) {
        // Each row is reduced to its cells after column 0, joined with "|", so the first section
        // is the text column.
        const auto column = [](StringGrid* grid) {
            QStringList cells;
            for (int r = 1; r < grid->RowCount(); ++r)
                cells << grid->Data().Rows(r).mid(1).join('|');
            return cells;
        };
        const auto press = [](QPushButton* button) {
            QTest::mouseMove(button, button->rect().center());
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center() + QPoint(1, 0));
        };
        for (int g : {CoverConstantsGrid, CoverShapeGrid}) {
            SCOPED_TRACE(g);
            form->PageControl1->setCurrentIndex(g);
            StringGrid* grid = form->Grid(g);
            const QString prefix = g == CoverShapeGrid ? "S" : "K";
            // Every row holds text, so the table is already full before any button is pressed.
            const int last = grid->RowCount() - 1;
            ASSERT_EQ(grid->Cells(1, last), prefix + QString::number(last));
            PressCell(grid, 1, 5);
            ASSERT_EQ(form->ActiveGrid(), g);
            // Copia followed by Aggiungi puts two rows on the clipboard.
            press(form->ButtonCopia);
            press(form->ButtonAggiungi);
            const QStringList before = column(grid);
            // With the table full, Duplica and Incolla each leave every row as it was and show one
            // "Tabella piena" message.
            for (QPushButton* button : {form->ButtonDuplica, form->ButtonIncolla}) {
                DialogHook::ClearMessages();
                press(button);
                EXPECT_TRUE(column(grid) == before) << button->text().toStdString();
                ASSERT_EQ(DialogHook::MessageTexts().size(), 1);
                EXPECT_TRUE(DialogHook::MessageTexts()[0].contains("Tabella piena"));
            }
            // Room for one row: the duplicate takes it; two rows pasted still do not fit.
            grid->SetTopRow(last - 2); // the wheel turned down to it
            PressCell(grid, 1, last);
            // Deleting the last row frees exactly one row: the two-row paste is still refused with
            // one message, while Duplica on row 5 fits, shifting rows down so that the last row
            // shows last - 1, and it adds no message.
            press(form->ButtonCancellaRiga);
            grid->scrollToTop();
            PressCell(grid, 1, 5);
            DialogHook::ClearMessages();
            press(form->ButtonIncolla);
            EXPECT_EQ(DialogHook::MessageTexts().size(), 1);
            press(form->ButtonDuplica);
            EXPECT_EQ(grid->Cells(1, 5), prefix + "5");
            EXPECT_EQ(grid->Cells(1, 6), prefix + "5");
            EXPECT_EQ(grid->Cells(1, 7), prefix + "6");
            EXPECT_EQ(grid->Cells(1, last), prefix + QString::number(last - 1));
            EXPECT_EQ(DialogHook::MessageTexts().size(), 1);
        }
        constantsShown = column(form->Grid(CoverConstantsGrid));
        notesShown = column(form->Grid(CoverShapeGrid));

        // An item table's rows are its items: two rows pasted on the last one are refused whole.
        form->PageControl1->setCurrentIndex(1);
        StringGrid* general = form->Grid(1);
        PressCell(general, 2, 1);
        general->SetCells(2, 1, "40");
        press(form->ButtonCopia);
        press(form->ButtonAggiungi);
        const int last = general->RowCount() - 1;
        general->SetTopRow(last - 2);
        PressCell(general, 2, last);
        DialogHook::ClearMessages();
        // The two rows pasted on the last item row would run past it, so nothing is written and
        // one message says they do not fit; one row higher, both fit.
        press(form->ButtonIncolla);
        EXPECT_EQ(general->Cells(2, last), "");
        ASSERT_EQ(DialogHook::MessageTexts().size(), 1);
        EXPECT_TRUE(DialogHook::MessageTexts()[0].contains("non entrano"));
        PressCell(general, 2, last - 1);
        press(form->ButtonIncolla);
        EXPECT_EQ(general->Cells(2, last - 1), "40");
        EXPECT_EQ(general->Cells(2, last), "40");
        form->BitBtnOk->click();
    });
    LoadCoverModel(path);
    // What OK saved matches the grids row for row: index 5 holds K5, the duplicate, and the last
    // note ends in count - 1 because the old last row was deleted.
    for (int i = 0; i < CoverConstantCount; ++i)
        EXPECT_EQ(CoverModel.ConstantTexts[size_t(i)], constantsShown[i].section('|', 0, 0)) << i;
    for (int i = 0; i < CoverShapeCount; ++i)
        EXPECT_EQ(CoverModel.ShapeNotes[size_t(i)], notesShown[i].section('|', 0, 0)) << i;
    EXPECT_EQ(CoverModel.ConstantTexts[5], "K5");
    EXPECT_EQ(CoverModel.ShapeNotes[CoverShapeCount - 1], QString("S%1").arg(CoverShapeCount - 1));
}

TEST_F(CoverModelEditorTest, GridsRoundTripAndDropZeroWidths)
{
    TCoverModel m;
    RecParDoc2& item = *m.Item(305);
    // The first part of item 305 has Lung1 at 0, while its second part has a width.
    item.Lung1 = 0, item.x1 = 5, item.Size1 = 9, item.Lung2 = 40, item.x2 = 60, item.y2 = 70, item.Alln2 = 103;
    item.Prefisso = "dal";
    m.Shapes[4] = {3, 10, 20, 2, 1.5, 2.5, 3.5, 4.5};
    m.ShapeNotes[4] = "Bordo";
    TCoverModel back;
    bool bad = false;
    // Filling each of the 8 grids and taking it back into an empty model rebuilds every line of
    // the original, with no bad number found.
    for (int g = 1; g <= 8; ++g) {
        GridData d;
        FillCoverEditorGrid(g, m, d);
        TakeCoverEditorGrid(g, d, back, false, bad);
    }
    EXPECT_FALSE(bad);
    EXPECT_EQ(CoverModelLines(back), CoverModelLines(m));
    GridData shapes;
    FillCoverEditorGrid(CoverShapeGrid, m, shapes);
    // The shape grid shows the kind as its number followed by its name.
    EXPECT_EQ(shapes.Cells(2, 5), "3-Rettangolo arrotondato");

    GridData dates;
    FillCoverEditorGrid(3, m, dates);
    // A bad figure on row 6 sets bad; taking the grid with the drop flag on clears the zero-width
    // first part, x1 and Size1 to 0, while the second part keeps x2 60 and Alln2 103.
    dates.SetCells(7, 6, "x");
    TCoverModel dropped;
    TakeCoverEditorGrid(3, dates, dropped, true, bad);
    EXPECT_TRUE(bad);
    const RecParDoc2& kept = *dropped.Item(305);
    EXPECT_DOUBLE_EQ(kept.x1, 0);
    EXPECT_EQ(kept.Size1, 0);
    EXPECT_DOUBLE_EQ(kept.x2, 60);
    EXPECT_EQ(kept.Alln2, 103);
}

TEST_F(CoverModelEditorTest, PickersAndSchemaTools)
{
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* radio = dialog->findChild<RadioGroup*>("RadioGroup1");
        // Code 103 opens with radio index 3 and CheckBox1 ticked; choosing index 2 and unticking
        // the box returns 2.
        EXPECT_EQ(radio->ItemIndex(), 3);
        EXPECT_TRUE(dialog->findChild<QCheckBox*>("CheckBox1")->isChecked());
        radio->SetItemIndex(2);
        dialog->findChild<QCheckBox*>("CheckBox1")->setChecked(false);
        dialog->findChild<QPushButton*>("BitBtn1")->click();
    });
    int code = 103;
    EXPECT_TRUE(ChooseAlignment(code, false, true));
    EXPECT_EQ(code, 2);
    int kind = 9;
    DialogHook::QueueModalAction([](QDialog* dialog) {
        // A kind of 9 opens on index 5, and confirming returns 6.
        EXPECT_EQ(dialog->findChild<RadioGroup*>("RadioGroup1")->ItemIndex(), 5);
        dialog->findChild<QPushButton*>("BitBtn1")->click();
    });
    EXPECT_TRUE(ChooseShapeKind(kind));
    EXPECT_EQ(kind, 6);
    // With no queued action, the dialog is cancelled and ChooseShapeKind returns false.
    EXPECT_FALSE(ChooseShapeKind(kind)); // no action: cancelled

    TCoverModel m;
    m.SheetWidth = 210;
    m.SheetHeight = 297;
    RecParDoc2& item = *m.Item(101);
    item.Lung1 = 100, item.x1 = 20, item.y1 = 40;
    m.Shapes[0] = {1, 0, 0, 1, 10, 150, 30, 200};
    // The extent covers both the item, 20 to 120 across, and the shape, 10..150 by 30..200.
    const CoverSchemaExtent e = ComputeCoverSchemaExtent(m);
    EXPECT_DOUBLE_EQ(e.MinX, 10);
    EXPECT_DOUBLE_EQ(e.MaxX, 150);
    EXPECT_DOUBLE_EQ(e.MinY, 30);
    EXPECT_DOUBLE_EQ(e.MaxY, 200);
    // Centring the 140 mm span on a 210 mm sheet leaves 35 mm on each side; subtracting MinX 10
    // gives 25.
    EXPECT_EQ(CentredLeftSpace(m, e), 25);

    WriteSample();
    Edit("Prova", 0, 0, [](TFormModPdP* form) {
        // In the sample, item 112 starts at x 20 and the shape ends at 150.
        EXPECT_EQ(form->LabelSchemaX->text(), "- Orizzontali Min 20   Max 150");
        form->PageControl1->setCurrentIndex(7);
        EXPECT_TRUE(form->ButtonDisegno->isEnabled());
        EXPECT_FALSE(form->ButtonAllinea->isEnabled());
        form->PageControl1->setCurrentIndex(1);
        form->Grid(1)->SetCurrentCell(5, 12);
        EXPECT_TRUE(form->ButtonAllinea->isEnabled());
        EXPECT_TRUE(form->ButtonDisattiva->isVisibleTo(form));
        // Disattiva writes S in column 10 of the current row and swaps itself for Attiva.
        form->ButtonDisattiva->click();
        EXPECT_EQ(form->Grid(1)->Cells(10, 12), "S");
        EXPECT_TRUE(form->ButtonAttiva->isVisibleTo(form));
        form->EditCarattere->setText("Courier New");
        // Assegna writes the font into column 5 of the current row only, leaving row 11 blank, and
        // reports that it has finished.
        form->ButtonAssegna->click();
        EXPECT_EQ(form->Grid(1)->Cells(5, 12), "Courier New");
        EXPECT_EQ(form->Grid(1)->Cells(5, 11), "");
        form->BitBtnOk->click();
    });
    LoadCoverModel(programFolder.FilePath("Prova.pcp"));
    EXPECT_TRUE(CoverModel.Item(112)->DisParamOk);
    EXPECT_EQ(CoverModel.Item(112)->Cart1, "Courier New");
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Operazione (Assegna caratteri) terminata"));
}

// A figure typed into a model's grid and left with Tab is taken as Enter takes it, and the cursor goes
// on to the next cell (back with Shift+Tab), so the next figure typed lands there, not over it.
TEST_F(CoverModelEditorTest, TabTakesATypedFigureAndGoesOnToTheNextCell)
{
    WriteSample();
    Edit("Prova", 0, 0, [](TFormModPdP* form) {
        form->PageControl1->setCurrentIndex(1);
        StringGrid* g = form->Grid(1);
        QLineEdit* editor = TypeInCellLeavingItOpen(g, 3, 12, QStringLiteral("7,456"));
        ASSERT_NE(editor, nullptr);
        // Tab commits 7,456 rounded to 7,46 and moves right; typing a digit opens the in-place
        // editor with it, and Shift+Tab commits 2,34 and moves back.
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_EQ(g->Col(), 4);
        EXPECT_EQ(g->Row(), 12);
        QTest::keyClicks(g, QStringLiteral("2"));
        ASSERT_NE(g->InplaceEditor(), nullptr);
        QTest::keyClicks(g->InplaceEditor(), QStringLiteral(",344"));
        QTest::keyClick(g->InplaceEditor(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(g->Col(), 3);
        EXPECT_EQ(g->Cells(3, 12), "7,46");
        EXPECT_EQ(g->Cells(4, 12), "2,34");
    });
}

TEST_F(CoverModelEditorTest, CellEditingImagesHeaderAndRangeTool)
{
    WriteSample();
    const auto savedHeader = StudioHeaderLines;
    StudioHeaderLines[0] = "Studio utente";
    Edit("Prova", 0, 0, [this](TFormModPdP* form) {
        form->PageControl1->setCurrentIndex(1);
        StringGrid* g = form->Grid(1);
        g->SetCells(3, 11, "7,5");
        g->SetCurrentCell(3, 12);
        // A lone + takes the figure above it, 7,5 from row 11.
        g->SetCells(3, 12, "+");
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->Cells(3, 12), "7,5");
        g->SetCurrentCell(4, 12);
        g->SetCells(4, 12, "1,234");
        QTest::keyClick(g, Qt::Key_Tab);
        EXPECT_EQ(g->Cells(4, 12), "1,23");
        g->SetCurrentCell(7, 12);
        // A word in a numeric column stays shown with an error; it is stored as 0 and reported
        // again with the file's path after the save.
        g->SetCells(7, 12, "dieci");
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->Cells(7, 12), "dieci");
        EXPECT_TRUE(DialogHook::MessageTexts().contains("Errore: Numero \"dieci\" errato"));
        g->SetCurrentCell(10, 12);
        // The enable flag is trimmed and upper-cased, so " s " becomes S.
        g->SetCells(10, 12, " s ");
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->Cells(10, 12), "S");

        form->PageControl1->setCurrentIndex(7);
        StringGrid* shapes = form->Grid(CoverShapeGrid);
        shapes->SetCells(1, 2, "linea verticale");
        shapes->SetCurrentCell(3, 2);
        shapes->SetCells(3, 2, "40");
        // Because the note says the line is vertical, the x1 typed into column 3 is copied to x2
        // in column 5.
        QTest::keyClick(shapes, Qt::Key_Return);
        EXPECT_EQ(shapes->Cells(5, 2), "40");

        // Images: the controls show with "Inserire"; the defaults fill from the shapes' extent.
        EXPECT_TRUE(form->Images[1].Body->isHidden());
        // Filigrana ticks the second image and fills in a default name and coordinates derived
        // from the sample shape at 100..150 by 200..250.
        form->findChild<QPushButton*>("ButtonFiligrana")->click();
        EXPECT_FALSE(form->Images[1].Body->isHidden());
        EXPECT_EQ(form->Images[1].Nome->text(), "facsimile_Logo1-f.bmp");
        EXPECT_EQ(form->Images[1].X1->value(), 106);
        EXPECT_EQ(form->Images[1].X2->value(), 144);
        EXPECT_EQ(form->Images[1].Y2->value(), 222);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(QDir().mkpath(programFolder.FilePath("altrove")));
        ASSERT_TRUE(picture.save(programFolder.FilePath("altrove/Logo Due.bmp")));
        // A file picked from another folder is kept by its name only, without the folder.
        DialogHook::QueueFileName(programFolder.FilePath("altrove/Logo Due.bmp"));
        form->Images[0].Inserire->setChecked(true);
        form->Images[0].Sfoglia->click();
        EXPECT_EQ(form->Images[0].Nome->text(), "Logo Due.bmp");

        // Header: the model's own lines replace the user's in the "Campo" column.
        EXPECT_EQ(form->Grid(CoverHeaderGrid)->Cells(1, 1), "Studio utente");
        // Index 1 of RadioIntestazione picks the model's own header; Aggiorna copies it into the
        // header grid, and OK stores OwnHeader together with the text.
        form->RadioIntestazione->SetItemIndex(1);
        form->GridIntestazione->SetCells(1, 0, "Intestazione propria");
        form->ButtonAggiorna->click();
        EXPECT_EQ(form->Grid(CoverHeaderGrid)->Cells(1, 1), "Intestazione propria");

        // Range tool: the button follows the choice and the ticked boxes.
        EXPECT_FALSE(form->ButtonRange->isEnabled());
        form->CheckRangeX->setChecked(true);
        EXPECT_TRUE(form->ButtonRange->isEnabled());
        // Index 1 relabels the button and the X label for reducing and hides the Y amount; index 2
        // hides the range boxes and keeps the button enabled.
        form->RadioRange->SetItemIndex(1);
        EXPECT_EQ(form->ButtonRange->text(), "Riduci");
        EXPECT_EQ(form->LabelXDi->text(), "riduci in % di");
        EXPECT_TRUE(form->EditYDi->isHidden());
        form->RadioRange->SetItemIndex(2);
        EXPECT_TRUE(form->CheckRangeX->isHidden());
        EXPECT_TRUE(form->ButtonRange->isEnabled());
        form->BitBtnOk->click();
    });
    LoadCoverModel(programFolder.FilePath("Prova.pcp"));
    EXPECT_DOUBLE_EQ(CoverModel.Item(112)->x1, 7.5);
    EXPECT_DOUBLE_EQ(CoverModel.Item(112)->y1, 1.23);
    EXPECT_EQ(CoverModel.Item(112)->Size1, 0); // a bad number stored as 0 ...
    EXPECT_TRUE(CoverModel.Item(112)->DisParamOk);
    // Shapes[1] is shape row 2, where the typed 40 was also copied to x2.
    EXPECT_DOUBLE_EQ(CoverModel.Shapes[1].x2, 40);
    EXPECT_TRUE(CoverModel.OwnHeader);
    EXPECT_EQ(CoverModel.HeaderTexts[0], "Intestazione propria");
    EXPECT_TRUE(CoverModel.Images[1].Insert);
    EXPECT_EQ(CoverModel.Images[0].FileName, "Logo Due.bmp");
    // ... and reported once, naming the file, after the save.
    EXPECT_EQ(DialogHook::MessageTexts().last(),
              "Errore: Dati numerici errati: " + programFolder.FilePath("Prova.pcp"));
    // Puts back the global header lines that this test changed, so other tests see them as they
    // were.
    StudioHeaderLines = savedHeader;
}

} // namespace

// A figure typed into the model's grids and left without Enter is taken as Enter takes it: "+" is
// the figure above, a vertical line's other end follows, and "OK" stores what the grid shows.
TEST_F(CoverModelEditorTest, AFigureLeftWithoutEnterIsTakenAsEnterTakesIt)
{
    const QString path = WriteSample();
    // Every way of leaving a cell is tried on a freshly written sample, and the last lines of the
    // loop rewrite it for the next round.
    for (CellLeaving how : EveryCellLeaving) {
        SCOPED_TRACE(CellLeavingName(how));
        Edit("Prova", 0, 0, [&](TFormModPdP* form) {
            form->PageControl1->setCurrentIndex(1);
            StringGrid* g = form->Grid(1);
            g->SetCells(3, 11, "7,5");
            g->SetCells(4, 11, "3");
            TypeInCellAndLeave(g, 3, 12, "+", how, 14, form->ButtonCalcolatrice->parentWidget());
            // The ByTheCommand round skips this check; its result is checked only after the save.
            if (how != CellLeaving::ByTheCommand)
                EXPECT_EQ(g->Cells(3, 12), "7,5");
            form->PageControl1->setCurrentIndex(7);
            StringGrid* shapes = form->Grid(CoverShapeGrid);
            shapes->SetCells(1, 2, "linea verticale");
            // The shape cell is left with Enter when the round uses ByTheCommand.
            TypeInCellAndLeave(shapes, 3, 2, "40", how == CellLeaving::ByTheCommand ? CellLeaving::Enter : how, 4,
                               form->ButtonCalcolatrice->parentWidget());
            EXPECT_EQ(shapes->Cells(5, 2), "40");
            form->PageControl1->setCurrentIndex(1);
            // A + in column 4 takes 3 from row 11, so y1 is stored as 3.
            TypeInCellAndLeave(g, 4, 12, "+", how, 14, form->ButtonCalcolatrice->parentWidget());
            PressAt(form->BitBtnOk, form->BitBtnOk->rect().center());
        });
        LoadCoverModel(path);
        EXPECT_DOUBLE_EQ(CoverModel.Item(112)->x1, 7.5);
        EXPECT_DOUBLE_EQ(CoverModel.Item(112)->y1, 3);
        EXPECT_DOUBLE_EQ(CoverModel.Shapes[1].x1, 40);
        EXPECT_DOUBLE_EQ(CoverModel.Shapes[1].x2, 40);
        ResetCoverModel();
        WriteSample();
    }
}

TEST_F(CoverModelEditorTest, FitsASmallLaptopScreen)
{
    WriteSample();
    Edit("Prova", 0, 0, [&](TFormModPdP* form) {
        // Both the minimum size hint and the frame the dialog opened with must fit within 1366 by
        // 768.
        EXPECT_LE(form->minimumSizeHint().width(), 1366);
        EXPECT_LE(form->minimumSizeHint().height(), 768);
        EXPECT_LE(form->frameGeometry().width(), 1366);
        EXPECT_LE(form->frameGeometry().height(), 768);
    });
}
