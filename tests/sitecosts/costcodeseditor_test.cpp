/*
 * Drives the cost-codes editor window end to end and checks two of its free helpers. The fixture
 * clears program state, makes modal dialogs run the actions and answers the tests queue, and
 * points a SiteDocument at a site named Ponte in the test program folder. WriteCodes seeds a codes
 * file, and RunEditor queues the action that runs while the modal editor is open. Each test then
 * types, sorts, deletes, imports or closes through the editor's widgets. It checks the grids, the
 * messages shown and the bytes of the codes file afterwards.
 */
#include "sitecosts/costcodeseditor.h"

#include "app/programstate.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/textpreview.h"
#include "sitecosts/bulkchange.h"
#include "sitecosts/sitedata.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/leavingcell.h"
#include "support/programfolder.h"
#include "tests/sitecosts/sitefixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class CostCodesEditorTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // Program state and the dialog queue are cleared for each test, so answers and actions
        // queued by one test cannot reach the next.
        ResetProgramState();
        // With scripting on, modal dialogs and questions are driven by the actions and answers the
        // tests queue instead of waiting for input.
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        // The site path is the folder path joined with the bare name, so the site's own files are
        // Ponte plus an extension, such as Ponte.cdc and Ponte.csc used below.
        site = programFolder.Path() + "Ponte";
        document.Path = site;
    }
    // Printing tests create the text preview form; it is freed here so each test starts without
    // one.
    void TearDown() override { FreeTextPreviewForm(); }
    // Wraps each record in a CODM node in the order given and fails the test at once if the file
    // cannot be written; the order matters because tests compare saved bytes.
    void WriteCodes(const QString& path, const QList<RecCODM>& records)
    {
        CostCodes codes;
        for (const RecCODM& r : records) {
            CODM node;
            node.Rec = r;
            codes.push_back(node);
        }
        ASSERT_TRUE(WriteCostCodes(path, codes));
    }
    // The action is queued before ShowCostCodesEditor because the editor runs modally: the queued
    // action is what executes while it is open, and it must close the window itself with OK or
    // Annulla. TwoDecimals gives the number forms the grids are expected to show, such as 45,00.
    void RunEditor(const std::function<void(TFormpCodMov*)>& action)
    {
        DialogHook::QueueModalAction([action](QDialog* d) { action(static_cast<TFormpCodMov*>(d)); });
        ShowCostCodesEditor(document, TwoDecimals);
    }
    QString site;
    SiteDocument document;
};

} // namespace

TEST(CostCodeChecks, TypedCodesAreNormalisedAndChecked)
{
    // Each case gives the text typed, the normalised code expected back and the joined error text.
    // e12 becomes E0012, upper-cased and padded to four digits; -5 becomes U0005; a wrong first
    // letter or length keeps the text but reports it; blanks give an empty code and no error.
    const struct
    {
        const char* typed;
        const char* code;
        const char* error;
    } cases[] = {{"e12", "E0012", ""},
                 {"A1234", "A1234", "Lettera iniziale codice errata"},
                 {"E123456", "E123456", "Lunghezza codice errata"},
                 {"-5", "U0005", ""},
                 {"x", "X", "Lunghezza codice errata"},
                 {"  ", "", ""}};
    for (const auto& c : cases) {
        QStringList errors;
        EXPECT_EQ(CheckTypedCostCode(c.typed, errors), QString(c.code)) << c.typed;
        EXPECT_EQ(errors.join(""), QString(c.error)) << c.typed;
    }
}

TEST(CostCodeChecks, SortIsStableByCharacterValueBothWays)
{
    // Five rows and six columns; row 0 is the header, so the data are rows 1 to 4, the rows the
    // checks read from column 0.
    GridData grid(5, 6);
    grid.SetRows(1, {"U0002", "beta"});
    grid.SetRows(2, {"U0001", "Beta"});
    grid.SetRows(3, {"U0003", "alfa"});
    grid.SetRows(4, {"U0004", "Beta"});
    // Ascending by column 1 compares character values, so capitals come first: Beta, Beta, alfa,
    // beta. The two Beta rows keep their order, U0001 before U0004, which is what makes the sort
    // stable.
    SortCostCodeGrid(grid, 1, true);
    EXPECT_EQ(grid.Cols(0).mid(1, 4), (QStringList{"U0001", "U0004", "U0003", "U0002"}));
    // Descending gives beta, alfa, Beta, Beta; the equal rows still keep U0001 before U0004
    // instead of being reversed.
    SortCostCodeGrid(grid, 1, false);
    EXPECT_EQ(grid.Cols(0).mid(1, 4), (QStringList{"U0002", "U0003", "U0001", "U0004"}));
}

TEST_F(CostCodesEditorTest, TypedCodesAreSavedIntoTheDefaultListIncomeFirst)
{
    // One expense code with price 45 in the default list lets the test check the number form and a
    // duplicate typed into the other grid.
    WriteCodes(programFolder.FilePath("CodCosti.dat"), {{"U0001", "Nolo", "ore", 0, 45}});
    RunEditor([&](TFormpCodMov* w) {
        EXPECT_EQ(w->windowTitle(), "Codici Costi " + SiteDisplayName(site));
        EXPECT_EQ(w->LabelCodici->text(), "   Codici Costi di Default ");
        // Column 4 is the price: 45 is shown in the two-decimal form.
        EXPECT_EQ(w->GridUscite->Cells(4, 1), "45,00");
        EXPECT_FALSE(w->Modified);
        StringGrid* in = w->GridEntrate;
        // Enter on the code cell normalises e12 to E0012 and moves to column 1, the description.
        TypeInCell(in, 0, 1, "e12");
        EXPECT_EQ(in->Cells(0, 1), "E0012");
        EXPECT_EQ(in->Col(), 1);
        TypeInCell(in, 1, 1, " Acconto ");
        TypeInCell(in, 3, 1, "1");
        TypeInCell(in, 4, 1, "1500");
        // Amounts take a space as thousands separator and a comma for decimals; Enter on the last
        // column moves to the first column of the next row.
        EXPECT_EQ(in->Cells(4, 1), "1 500,00");
        EXPECT_EQ(in->Row(), 2);
        EXPECT_EQ(in->Col(), 0);
        TypeInCell(in, 0, 2, "u1"); // the same code as an expense row
        // The duplicate check spans both grids: U0001 already stands among the expenses, so the
        // code is refused.
        EXPECT_EQ(MessagesShown("error").last(), "Errore: Codice \"U0001\" duplicato");
        // x7 becomes X0007, which the income grid accepts.
        TypeInCell(in, 0, 2, "x7");
        EXPECT_TRUE(w->Modified);
        w->BtnOK->click();
    });
    // Five lines per code: code, description, unit, quantity and price, the figures in exponent
    // form. Incomes are written before expenses, so both income-grid rows come before U0001, and
    // the description is saved trimmed of the spaces it was typed with.
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("CodCosti.dat")),
              QByteArray("E0012\r\nAcconto\r\n\r\n 1.00000000000000E+0000\r\n 1.50000000000000E+0003\r\n"
                         "X0007\r\n\r\n\r\n 0.00000000000000E+0000\r\n 0.00000000000000E+0000\r\n"
                         "U0001\r\nNolo\r\nore\r\n 0.00000000000000E+0000\r\n 4.50000000000000E+0001\r\n"));
    // At the next opening the comment code typed among the incomes lands with the expenses.
    RunEditor([](TFormpCodMov* w) {
        // Row 2 of the income grid is empty because X0007 is read into the expense grid, after
        // U0001.
        EXPECT_EQ(w->GridEntrate->Cells(0, 2), "");
        EXPECT_EQ(w->GridUscite->Cells(0, 1), "U0001");
        EXPECT_EQ(w->GridUscite->Cells(0, 2), "X0007");
        // Annulla with nothing changed closes without a question, so no answer is queued.
        w->BtnAnnulla->click();
    });
}

// The list shows default quantities and prices rounded by their codes and saves only what was
// typed: "OK" after sorts that move the rows leaves the file byte for byte; a price typed over is
// the price typed, and the row's quantity stays whole beside it.
TEST_F(CostCodesEditorTest, FiguresLeftAloneAreSavedWhole)
{
    // The figures carry more decimals than the two shown, so a save that wrote the shown text
    // would change the bytes.
    const QString path = programFolder.FilePath("CodCosti.dat");
    WriteCodes(path, {{"E0001", "Vendita", "mc", 1.125, 10.005},
                      {"U0001", "Affitto", "mese", 1, 300.004},
                      {"U0002", "Nolo", "ore", 2.3333, 45.555}});
    const QByteArray file = ReadWholeFile(path);
    RunEditor([](TFormpCodMov* w) {
        // 45.555 is shown as 45,56.
        EXPECT_EQ(w->GridUscite->Cells(4, 2), "45,56");
        // Up, down and up again: the rows move and come back to the file's order.
        for (const char* first : {"U0001", "U0002", "U0001"}) {
            // The first press sorts by code ascending, the second descending, the third ascending
            // again, so the expense grid's first row goes U0001, U0002, U0001.
            PressAt(w->BtnOrdCodice, w->BtnOrdCodice->rect().center());
            EXPECT_EQ(w->GridUscite->Cells(0, 1), first);
        }
        PressAt(w->BtnOK, w->BtnOK->rect().center());
    });
    // Equal bytes show that neither the rounding on screen nor the sorts reached the file.
    EXPECT_EQ(ReadWholeFile(path), file);

    RunEditor([](TFormpCodMov* w) {
        // Only the price of row 2, U0002, is typed over.
        TypeInCell(w->GridUscite, 4, 2, "46");
        PressAt(w->BtnOK, w->BtnOK->rect().center());
    });
    SiteDocument read;
    // LoadCostCodes is expected to return the count of codes read, three here.
    ASSERT_EQ(LoadCostCodes(read, path, true), 3);
    // Finds a code by its COD; it dereferences the search result, so it relies on the code being
    // present.
    const auto code = [&read](const char* cod) {
        return *std::find_if(read.CostCodeList.begin(), read.CostCodeList.end(),
                             [cod](const CODM& node) { return node.Rec.COD == QLatin1String(cod); });
    };
    EXPECT_EQ(code("U0002").Rec.Prz, 46);
    // The quantity 2.3333 stays as stored, although shown rounded, beside the typed price 46.
    EXPECT_EQ(code("U0002").Rec.Qta, 2.3333);
    EXPECT_EQ(code("E0001").Rec.Prz, 10.005);
    EXPECT_EQ(code("U0001").Rec.Prz, 300.004);
}

TEST_F(CostCodesEditorTest, ASiteWithItsOwnListSavesThereAndAsksBeforeDroppingChanges)
{
    // A site header plus UseDefaultCodes off make the editor work on Ponte.cdc instead of the
    // default CodCosti.dat.
    programFolder.WriteFile("Ponte.csc", "Costi Cantieri\r\n0\r\n");
    WriteCodes(site + ".cdc", {{"E0001", "Vendita", "", 0, 0}, {"U0001", "Nolo", "", 0, 0}});
    document.UseDefaultCodes = false;
    const QByteArray before = ReadWholeFile(site + ".cdc");
    bool stillOpen = false;
    RunEditor([&](TFormpCodMov* w) {
        EXPECT_EQ(w->LabelCodici->text(), "   Codici Cantiere: " + SiteDisplayName(site));
        w->SetActiveGrid(w->GridUscite);
        w->GridUscite->SetRow(1);
        // Deleting a row marks the editor modified, so Annulla asks whether to save.
        w->BtnCancRiga->click();
        // Cancel keeps the editor open; visibility is recorded before the second Annulla, where No
        // closes without saving.
        DialogHook::QueueAnswer(AnswerCancel);
        w->BtnAnnulla->click();
        stillOpen = w->isVisible();
        DialogHook::QueueAnswer(AnswerNo);
        w->BtnAnnulla->click();
    });
    EXPECT_TRUE(stillOpen);
    // The file is unchanged because the only close was No.
    EXPECT_EQ(ReadWholeFile(site + ".cdc"), before);
    RunEditor([](TFormpCodMov* w) {
        w->SetActiveGrid(w->GridUscite);
        // No row is set here; the delete acts on the expense grid's current row, and the check
        // below shows U0001 was removed.
        w->BtnCancRiga->click();
        // Yes on closing saves into the site's own list.
        DialogHook::QueueAnswer(AnswerYes);
        w->BtnAnnulla->click();
    });
    CostCodes codes;
    ReadCostCodes(site + ".cdc", codes);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].Rec.COD, "E0001");
    // The default list was never created, so the save went only to the site file.
    EXPECT_FALSE(QFile::exists(programFolder.FilePath("CodCosti.dat")));
}

TEST_F(CostCodesEditorTest, SortHintsFollowTheDirectionAndTheBulkChangeCodeComesBack)
{
    // U0005 is listed first, so the first sort by code changes the order.
    WriteCodes(programFolder.FilePath("CodCosti.dat"), {{"U0005", "B", "", 0, 0}, {"U0002", "A", "", 0, 0}});
    // A January 2013 sheet with one U0005 posting gives the bulk change something to rewrite;
    // SheetYear is set to 2013 inside the call.
    ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(site, 1, SheetYear = 2013), {RecPNCO{3, "U0005", "", "", 1, 1}}));
    RunEditor([](TFormpCodMov* w) {
        EXPECT_EQ(w->BtnOrdCodice->toolTip(), "Ordinamento per codice");
        w->BtnOrdCodice->click();
        EXPECT_EQ(w->GridUscite->Cells(0, 1), "U0002");
        // After an ascending sort, both sort buttons' tool tips name the descending order their
        // next press would give.
        EXPECT_EQ(w->BtnOrdCodice->toolTip(), "Ordinamento per codice decrescente");
        EXPECT_EQ(w->BtnOrdDescr->toolTip(), "Ordinamento per descrizione decrescente");
        w->BtnOrdCodice->click();
        EXPECT_EQ(w->GridUscite->Cells(0, 1), "U0005");
        w->SetActiveGrid(w->GridUscite);
        w->GridUscite->SetRow(1);
        // Drives the bulk change for January 2013 with U0009 as the new code: Esegui runs it and
        // Chiudi closes it.
        DialogHook::QueueModalAction([](QDialog* d) {
            auto* b = static_cast<TFormpModDaa*>(d);
            b->DateDal->setDate(QDate(2013, 1, 1));
            b->DateAl->setDate(QDate(2013, 1, 31));
            b->EditCodiceB->setText("U0009");
            b->BtnEsegui->click();
            b->BtnChiudi->click();
        });
        w->BtnModifica->click();
        // The editor's own row follows the change, and the change marks the editor modified.
        EXPECT_EQ(w->GridUscite->Cells(0, 1), "U0009");
        EXPECT_TRUE(w->Modified);
        // The print covers the ticked kinds only.
        w->CheckEntrate->setChecked(false);
        QString text;
        DialogHook::QueueModalAction([&](QDialog* d) {
            text = TextPreviewForm().Editor->toPlainText();
            d->reject();
        });
        w->BtnStampa->click();
        EXPECT_TRUE(text.contains("Elenco Codici"));
        EXPECT_TRUE(text.contains("U0009"));
        // With incomes unticked, the print carries no Entrate heading line.
        EXPECT_FALSE(text.contains("Entrate\n"));
        DialogHook::QueueAnswer(AnswerNo);
        // No drops the editor's changes, yet the sheet checked below holds U0009: the bulk change
        // wrote the month itself.
        w->BtnAnnulla->click();
    });
    Postings postings;
    ReadMonthlySheet(MonthlySheetFileName(site, 1, 2013), postings);
    EXPECT_EQ(postings[0].CMOV, "U0009");
}

// A list read only in part (the default one is shared by every site) is shown but never saved
// over: its OK would keep only the codes before the bad line.
TEST_F(CostCodesEditorTest, AListThatCannotBeReadWholeIsNeverRewritten)
{
    // The ninth line, U0001's quantity, is uno, which the reader refuses, so only E0001, read
    // before it, reaches the grids.
    const QByteArray threeCodes = "E0001\r\nVendita\r\n\r\n 0.00000000000000E+0000\r\n 0.00000000000000E+0000\r\n"
                                  "U0001\r\nNolo\r\n\r\nuno\r\n 0.00000000000000E+0000\r\n"
                                  "U0002\r\nGru\r\n\r\n 0.00000000000000E+0000\r\n 0.00000000000000E+0000\r\n";
    struct Case
    {
        bool useDefault;
        QString path;
    };
    // The same rule is checked for the shared default list and for a site's own list.
    for (const Case& c : {Case{true, programFolder.FilePath("CodCosti.dat")}, Case{false, site + ".cdc"}}) {
        SCOPED_TRACE(c.path.toStdString());
        DialogHook::Reset();
        document.UseDefaultCodes = c.useDefault;
        ASSERT_TRUE(WriteWholeFile(c.path, threeCodes));
        bool stillOpen = false;
        // The read error's message box comes before the editor and is dismissed by this first
        // queued action.
        DialogHook::QueueModalAction([](QDialog* box) { box->reject(); }); // the read error
        RunEditor([&](TFormpCodMov* w) {
            EXPECT_EQ(w->GridEntrate->Cells(0, 1), "E0001");
            EXPECT_EQ(w->GridUscite->Cells(0, 1), "");
            EXPECT_TRUE(w->LabelCodici->text().endsWith("ILLEGGIBILE"));
            w->GridEntrate->Data().SetCells(1, 1, "Vendite");
            // Modified is set directly so that OK tries to save the changed description.
            w->Modified = true;
            // OK refuses to save a list read only in part and leaves the editor open.
            w->BtnOK->click();
            stillOpen = w->isVisible();
            DialogHook::QueueAnswer(AnswerYes); // "Salvare le modifiche": refused again
            w->BtnAnnulla->click();
            // Only No closes it, dropping the change.
            DialogHook::QueueAnswer(AnswerNo);
            w->BtnAnnulla->click();
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(ReadWholeFile(c.path), threeCodes);
        const QStringList errors = MessagesShown("error");
        // Three errors: the read error, then the refusal at OK and the refusal after Yes.
        ASSERT_EQ(errors.size(), 3);
        EXPECT_TRUE(errors[0].contains(c.path + " alla riga 9")) << errors[0].toStdString();
        EXPECT_EQ(errors[1], "Errore: Nel salvataggio codici costi: il file " + c.path +
                                 " non è stato letto per intero e non viene riscritto");
    }
}

// A code or a figure typed and left without Enter is taken as Enter takes it, on screen and in the
// saved list: "+" is the figure above, a code is written whole.
TEST_F(CostCodesEditorTest, ACellLeftWithoutEnterIsTakenAsEnterTakesIt)
{
    // Each way of leaving a cell is tried; the codes file is rewritten at each pass so every pass
    // starts from the same single code.
    for (CellLeaving how : EveryCellLeaving) {
        SCOPED_TRACE(CellLeavingName(how));
        WriteCodes(programFolder.FilePath("CodCosti.dat"), {{"E0001", "Acconto", "", 1, 1500}});
        RunEditor([&](TFormpCodMov* w) {
            StringGrid* in = w->GridEntrate;
            // Row 2's code cell is left with Enter, so e2 becomes E0002 before the price is typed.
            TypeInCellAndLeave(in, 0, 2, "e2", CellLeaving::Enter, 0, nullptr);
            // A + in column 4, the price, copies the price of the row above, 1500.
            TypeInCellAndLeave(in, 4, 2, "+", how, 4, w->CheckEntrate);
            // When the cell is left by the command, the screen is not checked; the saved bytes
            // below are checked for every way.
            if (how != CellLeaving::ByTheCommand) {
                EXPECT_EQ(in->Cells(0, 2), "E0002");
                EXPECT_EQ(in->Cells(4, 2), "1 500,00");
            }
            PressAt(w->BtnOK, w->BtnOK->rect().center());
        });
        // Row 2 is saved with quantity 0 and the copied price 1500.
        EXPECT_EQ(ReadWholeFile(programFolder.FilePath("CodCosti.dat")),
                  QByteArray("E0001\r\nAcconto\r\n\r\n 1.00000000000000E+0000\r\n 1.50000000000000E+0003\r\n"
                             "E0002\r\n\r\n\r\n 0.00000000000000E+0000\r\n 1.50000000000000E+0003\r\n"));
    }
}

// An import or a sort changes what the editor saves: however the editor is then closed it asks, "Sì"
// saves what is shown and "No" leaves the file as it was. A sort that moves nothing changes nothing.
TEST_F(CostCodesEditorTest, ImportAndSortAskBeforeClosingAndYesSavesWhatIsShown)
{
    const QString list = programFolder.FilePath("CodCosti.dat");
    const QString other = programFolder.FilePath("Altro.cdc");
    // Each command comes with the expense codes the grid must show first and second after it.
    const struct
    {
        const char* command;
        QStringList shownExpenses; // after the command
    } commands[] = {{"BtnImporta", {"U0007", "U0008"}}, {"BtnOrdDescr", {"U0002", "U0001"}}};
    // Every command is tried with every way of closing the window and both answers, each from
    // freshly reset state and freshly written files.
    for (const auto& c : commands)
        for (WindowClosing how : EveryWindowClosing)
            for (QuestionAnswer answer : {AnswerYes, AnswerNo}) {
                SCOPED_TRACE(QString("%1, closed %2, %3")
                                 .arg(c.command)
                                 .arg(WindowClosingName(how))
                                 .arg(answer == AnswerYes ? "Sì" : "No")
                                 .toStdString());
                ResetProgramState();
                DialogHook::Reset();
                // Alfa and Zeta are already in code and description order, so only the import or a
                // descending sort moves them.
                WriteCodes(list, {{"U0001", "Alfa", "", 0, 0}, {"U0002", "Zeta", "", 0, 0}});
                WriteCodes(other, {{"U0007", "Gru", "", 0, 0}, {"U0008", "Nolo", "", 0, 0}});
                const QByteArray before = ReadWholeFile(list);
                bool stillOpen = true;
                QStringList shown;
                RunEditor([&](TFormpCodMov* w) {
                    // Already in code order: the sort by code leaves the editor unchanged.
                    PressAt(w->BtnOrdCodice, w->BtnOrdCodice->rect().center());
                    // A sort that moves nothing leaves Modified false, so closing now would ask
                    // nothing.
                    EXPECT_FALSE(w->Modified);
                    auto* button = w->findChild<QPushButton*>(c.command);
                    // Importa's file dialog is answered with Altro.cdc.
                    if (QString(c.command) == "BtnImporta")
                        DialogHook::QueueFileName(other);
                    PressAt(button, button->rect().center()); // a sort now descends
                    EXPECT_TRUE(w->Modified);
                    // After the import the grid holds U0007 and U0008 from Altro.cdc; after the
                    // second press on the description sort, now descending, Zeta's U0002 comes
                    // before Alfa's U0001.
                    shown = {w->GridUscite->Cells(0, 1), w->GridUscite->Cells(0, 2)};
                    DialogHook::QueueAnswer(answer);
                    CloseWindowByHand(w, w->BtnAnnulla, w->GridEntrate, how);
                    stillOpen = w->isVisible();
                });
                EXPECT_FALSE(stillOpen);
                EXPECT_EQ(shown, c.shownExpenses);
                // The question is asked however the window was closed.
                EXPECT_TRUE(DialogHook::MessageTexts().contains("Salvare le modifiche"));
                if (answer == AnswerNo) {
                    EXPECT_EQ(ReadWholeFile(list), before);
                    continue;
                }
                CostCodes saved;
                ReadCostCodes(list, saved);
                QStringList codes;
                for (const CODM& node : saved)
                    codes << node.Rec.COD;
                // Yes saves exactly the codes shown, in the order shown.
                EXPECT_EQ(codes, c.shownExpenses);
            }
}

// A "+" on the first row has no figure above to copy: it is told, not saved as 0 unseen.
TEST_F(CostCodesEditorTest, APlusOnTheFirstRowIsToldAndNotTakenAsZero)
{
    WriteCodes(programFolder.FilePath("CodCosti.dat"), {{"E0001", "Acconto", "", 0, 0}});
    RunEditor([&](TFormpCodMov* w) {
        // Column 3 is the quantity; on row 1 there is no row above for + to copy.
        TypeInCell(w->GridEntrate, 3, 1, "+");
        EXPECT_EQ(MessagesShown("error"),
                  QStringList{"Errore: Numero \"+\" errato: nessuna riga sopra da cui copiare"});
        // The cell is left empty instead of holding a 0, so what is saved is what is seen.
        EXPECT_EQ(w->GridEntrate->Cells(3, 1), "");
        PressAt(w->BtnOK, w->BtnOK->rect().center());
    });
}
