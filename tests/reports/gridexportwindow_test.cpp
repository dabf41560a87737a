/*
 * Drives the Esporta window (TFormExpTot), the export wizard (TFormExpoSt) and the graphic grid
 * report through DialogHook. Each test queues a lambda that runs when the next modal window opens;
 * the lambda plays the user's clicks and typing and queues the file names and answers for the
 * dialogs that window opens in turn. After the window closes, the test reads the file written, the
 * messages DialogHook recorded by kind ("notice", "error", "question", "message", "savedialog"),
 * and the state left in GridExportSettings and ExportParameterFileName. Every test runs in a
 * temporary program folder with GridExportSettings reset; ExportWizardTest also deletes the
 * long-lived wizard form before and after each test. The cases cover what is exported, where a
 * bare name goes, refusing the program's own files, confirming overwrites and saving the wizard's
 * parameters.
 */
#include "reports/exportwizard.h"
#include "reports/graphicgridwindow.h"
#include "reports/gridexportwindow.h"
#include "reports/gridreport.h"

#include "core/messages.h"
#include "core/settings.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/programfolder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three columns by four rows. Row 0 holds the names, row 2 has a cell containing ";" that
// delimited exports must quote, and row 3 is blank.
GridData Source()
{
    GridData g(3, 4);
    g.SetRows(0, {"Nr", "Descrizione", "Importo"});
    g.SetRows(1, {"1", "Scavo", "12,50"});
    g.SetRows(2, {"2", "Muro; a secco", "3,00"});
    g.SetRows(3, {"", "", ""});
    return g;
}

// The notice that ends an export, naming the file written.
QString Finished(const QString& path)
{
    return QStringLiteral("Esportazione dati terminata nel file ") + path;
}

// True when any recorded message, of any kind, is the end-of-export notice; used where no file
// should have been written.
bool FinishedShown()
{
    for (const QString& text : DialogHook::MessageTexts())
        if (text.startsWith(QLatin1String("Esportazione dati terminata")))
            return true;
    return false;
}

// The working folder settings, and where a name typed without a folder goes under each: beside the
// document exported ("lavori"), in the working folder of fresh settings, in the program folder.
const struct
{
    // The WorkingFolderMode value, and the folder under the program folder where the file must
    // land; mode 0 lands in the program folder itself.
    int mode;
    const char* folder;
} BareNameCases[] = {{2, "lavori/"}, {3, "Lavori/"}, {0, ""}};

// Both folders must exist for the export to write into them; on a case-sensitive file system the
// two spellings keep mode 2 (the document's folder) apart from mode 3.
void MakeBareNameFolders(const TemporaryProgramFolder& folder)
{
    QDir().mkpath(folder.FilePath("lavori"));
    QDir().mkpath(folder.FilePath("Lavori"));
}

class GridExportWindowTest : public ProgramFolderTest
{
protected:
    // Resetting the Esporta settings keeps choices stored by one test out of the next.
    void SetUp() override { GridExportSettings = TGridExportSettings(); }
};

} // namespace

TEST_F(GridExportWindowTest, EsportaWritesTheTickedColumnsAndKeepsTheChoices)
{
    const GridData grid = Source();
    GridExportSettings.ExportFolder = programFolder.Path();
    GridExportSettings.ExportFieldNames = true;
    // The lambda runs inside ShowGridExport once the window is shown modally, so every check on
    // the window happens before ShowGridExport returns.
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TFormExpTot*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Esporta dati: Lista / prova"));
        // The suggested name is the title with "/" dropped, which leaves two spaces, plus ".txt".
        EXPECT_EQ(w->FileNameEdit->text(), QStringLiteral("Lista  prova.txt"));
        EXPECT_EQ(w->Data.RowCount(), 3); // rows 0 to 2 of the grid
        ASSERT_EQ(w->ColumnList->count(), 3);
        // Tab is the default delimiter, so the separator group for delimited output is visible.
        EXPECT_EQ(w->DelimiterList->currentText(), QStringLiteral("  tabulazione"));
        EXPECT_TRUE(w->SeparatorGroup->isVisibleTo(w));
        w->ColumnList->item(2)->setCheckState(Qt::Unchecked);
        w->DelimiterList->setCurrentIndex(3); // ";"
        w->FileNameEdit->setText("uscita");
        EXPECT_TRUE(w->ButtonEsporta->isEnabled());
        // Esporta is enabled only while a file name is present.
        w->FileNameEdit->clear();
        EXPECT_FALSE(w->ButtonEsporta->isEnabled());
        w->FileNameEdit->setText("uscita");
        w->ButtonEsporta->click();
    });
    ShowGridExport(grid, 3, 2, 0, "Lista / prova");
    // The names row is included and column 3 is left out. ";" follows every field, the cell with
    // ";" is double-quoted, blank row 3 falls outside the rows handed over, and "uscita" was given
    // ".txt".
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("uscita.txt")),
              QByteArray("Nr;Descrizione;\r\n1;Scavo;\r\n2;\"Muro; a secco\";\r\n"));
    EXPECT_EQ(MessagesShown("notice"), QStringList{Finished(programFolder.FilePath("uscita.txt"))});
    // The ticks are stored as one letter per column, S for ticked and N for not.
    EXPECT_EQ(GridExportSettings.ExportColumnMask, QStringLiteral("SSN"));
    EXPECT_EQ(GridExportSettings.DelimiterIndex, 3);
    EXPECT_TRUE(GridExportSettings.ExportFileName.isEmpty()); // kept only with "same file name"
}

TEST_F(GridExportWindowTest, EsportaFixedWidthAndAFolderThatCannotBeWritten)
{
    const GridData grid = Source();
    // Fixed width with no delimiter hides the separator group. With SameFileName the stored name
    // is offered and is still kept after the export.
    GridExportSettings.FixedWidth = true;
    GridExportSettings.DelimiterIndex = 0;
    GridExportSettings.SameFileName = true;
    GridExportSettings.ExportFileName = "fisso.txt";
    GridExportSettings.ExportFolder = programFolder.Path();
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TFormExpTot*>(d);
        EXPECT_FALSE(w->SeparatorGroup->isVisibleTo(w));
        w->ButtonEsporta->click();
    });
    ShowGridExport(grid, 3, 2, 1, "x");
    // Only row 2 is written here, each cell padded to its column width with nothing between the
    // cells.
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("fisso.txt")), QByteArray("2  Muro; a secco3,00\r\n"));
    EXPECT_EQ(GridExportSettings.ExportFileName, QStringLiteral("fisso.txt"));

    DialogHook::ClearMessages();
    // The folder does not exist, so the write fails, the error names the full path, and no end
    // notice follows.
    GridExportSettings.ExportFolder = programFolder.FilePath("manca");
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TFormExpTot*>(d);
        w->ButtonEsporta->click(); // told, naming the file; the window stays open
        EXPECT_TRUE(w->isVisible());
        // The failed export leaves the modal window up, so it must be closed for ShowGridExport to
        // return.
        w->ButtonChiudi->click();
    });
    ShowGridExport(grid, 3, 2, 0, "x");
    EXPECT_EQ(MessagesShown("error"), QStringList{QStringLiteral("Errore: Impossibile creare il file ") +
                                                  programFolder.FilePath("manca/fisso.txt")});
    EXPECT_FALSE(FinishedShown());
}

TEST_F(GridExportWindowTest, WizardExportsWithItsFieldsAndSavesItsParameters)
{
    // Two columns and four rows; SetExportCell takes the column first, then the row.
    SetExportGridSize(2, 4, 1);
    SetExportCell(0, 0, "Codice");
    SetExportCell(1, 0, "Nota");
    SetExportCell(0, 1, "A.01");
    SetExportCell(1, 1, "x;y");
    SetExportCell(0, 2, "B.0002");
    SetExportCell(1, 2, "zz");
    SetExportCell(5, 5, "fuori"); // outside: ignored
    ExportParameterFileName = programFolder.FilePath("Mio.fpe");
    const QString out = programFolder.FilePath("dati.csv");
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = qobject_cast<TFormExpoSt*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Pages->currentIndex(), 0);
        EXPECT_FALSE(w->ButtonIndietro->isVisible());
        EXPECT_FALSE(w->ButtonEsporta->isVisible());
        EXPECT_EQ(w->FieldChecks[0]->text(), QStringLiteral("Codice"));
        EXPECT_FALSE(w->FieldChecks[2]->isVisibleTo(w)); // beyond the grid's columns
        // The suggested length is the longest cell in the column: 6 for both "Codice" and
        // "B.0002".
        EXPECT_EQ(w->FieldLengths[0]->value(), 6);
        EXPECT_EQ(w->ParameterFileEdit->text(), ExportParameterFileName);
        w->DelimiterGroup->button(5)->click(); // "; csv"
        w->QualifierGroup->button(1)->click(); // single quote
        w->AllCheck->setChecked(true);
        w->FieldAlignments[0]->setCurrentText("destra");
        w->AutoSaveCheck->setChecked(true);
        // Three Avanti steps reach the last page, where Esporta takes Avanti's place.
        w->ButtonAvanti->click();
        w->ButtonAvanti->click();
        w->ButtonAvanti->click();
        w->OutputFileEdit->setText(out);
        EXPECT_TRUE(w->ButtonEsporta->isVisible());
        EXPECT_FALSE(w->ButtonAvanti->isVisible());
        w->ButtonEsporta->click();
    });
    RunExportWizard(programFolder.Path());
    // Row 0 is left out as names. Each field is right-aligned to 6 in single quotes, except "x;y",
    // which "; csv" puts in double quotes. Empty row 3 still gives a line of six spaces.
    EXPECT_EQ(ReadWholeFile(out), QByteArray("'  A.01';\"x;y\";\r\n'B.0002';'zz';\r\n'      ';'';\r\n"));
    EXPECT_TRUE(DialogHook::MessageTexts().contains(Finished(out)));
    // AutoSave was ticked, so this run also wrote the parameters to Mio.fpe.
    ASSERT_TRUE(QFile::exists(programFolder.FilePath("Mio.fpe")));

    // A later run reads the saved parameters back; the fixed-width layout resets the delimiter.
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TFormExpoSt*>(d);
        EXPECT_EQ(w->DelimiterGroup->checkedId(), 5);
        EXPECT_EQ(w->FieldAlignments[0]->currentText(), QStringLiteral("destra"));
        w->FixedWidthRadio->click();
        EXPECT_EQ(w->DelimiterGroup->checkedId(), 0);
        EXPECT_EQ(w->QualifierGroup->checkedId(), 0);
        EXPECT_FALSE(w->AnyLengthCheck->isVisibleTo(w));
        // Unticked so that closing writes nothing over Mio.fpe.
        w->AutoSaveCheck->setChecked(false);
        w->ButtonChiudi->click();
    });
    RunExportWizard(programFolder.Path());
}

TEST_F(GridExportWindowTest, WizardReadsAChosenParameterFile)
{
    SetExportGridSize(3, 2, 1);
    ExportParameters p;
    p.Alignments[1] = "destra";
    // The length 9 and the right alignment differ from what the grid would suggest, so they can
    // only come from reading Altri.fpe.
    p.Lengths = {3, 9, 4};
    ASSERT_TRUE(WriteExportParameterFile(programFolder.FilePath("Altri.fpe"), p));
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = qobject_cast<TFormExpoSt*>(d);
        // The file dialog returns a name without extension; the wizard adds ".fpe" and loads that
        // file.
        DialogHook::QueueFileName(programFolder.FilePath("Altri"));
        w->ReadParametersButton->click();
        EXPECT_EQ(w->ParameterFileEdit->text(), programFolder.FilePath("Altri.fpe"));
        EXPECT_EQ(w->FieldAlignments[1]->currentText(), QStringLiteral("destra"));
        EXPECT_EQ(w->FieldLengths[1]->value(), 9);
        // reject closes the wizard without going through Chiudi.
        w->reject();
    });
    RunExportWizard(programFolder.Path());
}

TEST_F(GridExportWindowTest, EsportaBrowseSplitsNameAndFolder)
{
    const GridData grid = Source();
    DialogHook::QueueModalAction([this](QDialog* d) {
        auto* w = qobject_cast<TFormExpTot*>(d);
        // The chosen path is split: its name, with ".txt" added, goes to the name field and its
        // folder to the folder field. That folder is still in the settings after the export.
        DialogHook::QueueFileName(programFolder.FilePath("scelto"));
        w->FileNameButton->click();
        EXPECT_EQ(w->FileNameEdit->text(), QStringLiteral("scelto.txt"));
        EXPECT_EQ(w->FolderEdit->text(), programFolder.Path());
        w->ButtonEsporta->click();
    });
    ShowGridExport(grid, 3, 2, 0, "t");
    // The defaults give a tab after each field, no names row, and rows 1 and 2 only.
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("scelto.txt")),
              QByteArray("1\tScavo\t12,50\t\r\n2\tMuro; a secco\t3,00\t\r\n"));
    EXPECT_EQ(GridExportSettings.ExportFolder, programFolder.Path());
}

namespace {

// Names of the program's own files, however spelt: an export never takes their place.
const char* const OwnFileNames[] = {"Lavoro.c6d",        "LAVORO.C6D", "Lavoro.L6d",
                                    "Lavoro1032013.L6e", "Prezzi.k7y", "Casa.312"};

class ExportOverwriteTest : public GridExportWindowTest
{
protected:
    // Writes the program's documents and an ordinary vecchio.txt into the program folder;
    // ExpectDocumentsKept later checks five of the documents.
    void SetUp() override
    {
        GridExportWindowTest::SetUp();
        for (const char* name : {"Lavoro.c6d", "Lavoro.L6d", "Lavoro1032013.L6e", "Prezzi.k7y", "Casa.csc", "Casa.312"})
            programFolder.WriteFile(name, "documento");
        programFolder.WriteFile("vecchio.txt", "vecchio");
    }
    // Each own name typed into `edit` (with its folder when `withFolder`), then "Esporta": refused with a message,
    // nothing asked, the window open.
    void ExpectOwnNamesRefused(QDialog* window, QLineEdit* edit, QWidget* esporta, bool withFolder)
    {
        for (const char* name : OwnFileNames) {
            DialogHook::ClearMessages();
            TypeOver(edit, withFolder ? programFolder.FilePath(name) : QString(name));
            Press(esporta);
            ASSERT_EQ(MessagesShown("error").size(), 1) << name;
            EXPECT_TRUE(MessagesShown("error").first().contains("è un file del programma")) << name;
            EXPECT_TRUE(MessagesShown("question").isEmpty()) << name;
            EXPECT_TRUE(window->isVisible());
        }
    }
    // `typed` names vecchio.txt; "Esporta" asks about it, naming it, and "No" writes nothing and keeps the window.
    void ExpectOverwriteDeclined(QDialog* window, QLineEdit* edit, const QString& typed, QWidget* esporta)
    {
        DialogHook::ClearMessages();
        TypeOver(edit, typed);
        DialogHook::QueueAnswer(AnswerNo);
        Press(esporta);
        EXPECT_EQ(MessagesShown("question"),
                  QStringList{QStringLiteral("Confermi riscrittura ") + programFolder.FilePath("vecchio.txt")});
        EXPECT_FALSE(FinishedShown());
        EXPECT_EQ(ReadWholeFile(programFolder.FilePath("vecchio.txt")), QByteArray("vecchio"));
        EXPECT_TRUE(window->isVisible());
    }
    void ExpectDocumentsKept()
    {
        for (const char* name : {"Lavoro.c6d", "Lavoro.L6d", "Lavoro1032013.L6e", "Prezzi.k7y", "Casa.312"})
            EXPECT_EQ(ReadWholeFile(programFolder.FilePath(name)), QByteArray("documento")) << name;
        // No lower-case lavoro.c6d may appear beside the original either.
        EXPECT_FALSE(QFile::exists(programFolder.FilePath("lavoro.c6d")));
    }
};

} // namespace

TEST_F(ExportOverwriteTest, EsportaRefusesDocumentsAndAsksBeforeReplacingAFile)
{
    const GridData grid = Source();
    GridExportSettings.ExportFolder = programFolder.Path();
    DialogHook::QueueModalAction([this](QDialog* d) {
        auto* w = qobject_cast<TFormExpTot*>(d);
        ExpectOwnNamesRefused(w, w->FileNameEdit, w->ButtonEsporta, false);
        // The same names through "Sfoglia ...": refused there, the field as it was.
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(programFolder.FilePath("Lavoro.c6d"));
        Press(w->FileNameButton);
        EXPECT_EQ(MessagesShown("error").size(), 1);
        // The field still holds the last name ExpectOwnNamesRefused typed, Casa.312, so the
        // refused browse changed nothing.
        EXPECT_EQ(w->FileNameEdit->text(), QStringLiteral("Casa.312"));

        // A bare "vecchio" is taken with ".txt", so the question names vecchio.txt.
        ExpectOverwriteDeclined(w, w->FileNameEdit, "vecchio", w->ButtonEsporta);
        // Chosen through "Sfoglia ...", it is asked about once, when it is written.
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(programFolder.FilePath("VECCHIO.txt"));
        Press(w->FileNameButton);
        // The browsed name takes the spelling of the file that is already there.
        EXPECT_EQ(w->FileNameEdit->text(), QStringLiteral("vecchio.txt"));
        DialogHook::QueueAnswer(AnswerYes);
        Press(w->ButtonEsporta);
        // Only the export asks; choosing the file through Sfoglia asked nothing.
        EXPECT_EQ(MessagesShown("question").size(), 1);
    });
    ShowGridExport(grid, 3, 2, 0, "t");
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("vecchio.txt")),
              QByteArray("1\tScavo\t12,50\t\r\n2\tMuro; a secco\t3,00\t\r\n"));
    EXPECT_TRUE(DialogHook::MessageTexts().contains(Finished(programFolder.FilePath("vecchio.txt"))));
    ExpectDocumentsKept();
}

TEST_F(ExportOverwriteTest, WizardRefusesDocumentsAndAsksBeforeReplacingAFile)
{
    SetExportGridSize(2, 3, 1);
    SetExportCell(0, 0, "Codice");
    SetExportCell(0, 1, "A.01");
    ExportParameterFileName = programFolder.FilePath("Mio.fpe");
    DialogHook::QueueModalAction([this](QDialog* d) {
        auto* w = qobject_cast<TFormExpoSt*>(d);
        w->AutoSaveCheck->setChecked(false);
        w->AllCheck->setChecked(true);
        // Three Avanti steps reach the page that holds the output name.
        for (int page = 0; page < 3; ++page)
            Press(w->ButtonAvanti);
        ExpectOwnNamesRefused(w, w->OutputFileEdit, w->ButtonEsporta, true);
        // Its parameters are never saved over a document either.
        DialogHook::ClearMessages();
        TypeOver(w->ParameterFileEdit, programFolder.FilePath("Lavoro.c6d"));
        Press(w->SaveParametersButton);
        EXPECT_EQ(MessagesShown("error").size(), 1);
        TypeOver(w->ParameterFileEdit, programFolder.FilePath("Mio.fpe"));

        // "Sfoglia..." names the output in a save dialog, which takes a file not there yet.
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(programFolder.FilePath("nuovo"));
        Press(w->BrowseOutputButton);
        // Exactly one record, the save dialog, with no error or question.
        ASSERT_EQ(DialogHook::Messages().size(), 1);
        EXPECT_EQ(DialogHook::Messages().first().kind, QStringLiteral("savedialog"));
        EXPECT_EQ(w->OutputFileEdit->text(), programFolder.FilePath("nuovo.txt"));

        // The full path of vecchio.txt is typed; "No" leaves the file untouched, then "Yes" below
        // writes it.
        ExpectOverwriteDeclined(w, w->OutputFileEdit, programFolder.FilePath("vecchio.txt"), w->ButtonEsporta);
        DialogHook::QueueAnswer(AnswerYes);
        Press(w->ButtonEsporta);
    });
    RunExportWizard(programFolder.Path());
    EXPECT_TRUE(ReadWholeFile(programFolder.FilePath("vecchio.txt")).contains("A.01"))
        << ReadWholeFile(programFolder.FilePath("vecchio.txt")).toStdString();
    EXPECT_TRUE(DialogHook::MessageTexts().contains(Finished(programFolder.FilePath("vecchio.txt"))));
    // nuovo.txt was only chosen, never written.
    EXPECT_FALSE(QFile::exists(programFolder.FilePath("nuovo.txt")));
    ExpectDocumentsKept();
}

// The export judges the file a name leads to: the document editor's documents and models, the chart
// copies and a link that leads to a bill are refused without a question; a new name that nothing of the
// program would read is written, whatever its extension.
TEST_F(ExportOverwriteTest, EsportaJudgesTheFileANameLeadsTo)
{
    // Files of other parts of the program that the export must also refuse; none of them is in
    // OwnFileNames.
    const char* const refused[] = {"Nota.cap",    "Nota.all",    "Copertina.mco", "Modello.mca",
                                   "Modello.mal", "Grafico.das", "Gantt.dac"};
    for (const char* name : refused)
        programFolder.WriteFile(name, "documento");
    // collegato.txt has a harmless-looking name, but it is a symbolic link whose target is
    // Lavoro.c6d.
    ASSERT_TRUE(QFile::link(programFolder.FilePath("Lavoro.c6d"), programFolder.FilePath("collegato.txt")));
    const GridData grid = Source();
    GridExportSettings.ExportFolder = programFolder.Path();
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = qobject_cast<TFormExpTot*>(d);
        ASSERT_NE(w, nullptr);
        QStringList names;
        for (const char* name : refused)
            names << name;
        names << "collegato.txt";
        for (const QString& name : names) {
            DialogHook::ClearMessages();
            TypeOver(w->FileNameEdit, name);
            Press(w->ButtonEsporta);
            ASSERT_EQ(MessagesShown("error").size(), 1) << name.toStdString();
            EXPECT_TRUE(MessagesShown("error").first().contains("un file del programma")) << name.toStdString();
            EXPECT_TRUE(MessagesShown("question").isEmpty()) << name.toStdString();
            EXPECT_TRUE(w->isVisible());
        }
        // The last error, the one for the link, names the file the link leads to.
        EXPECT_TRUE(MessagesShown("error").first().contains(" porta a " + programFolder.FilePath("Lavoro.c6d")));
        Press(w->ButtonChiudi);
    });
    ShowGridExport(grid, 3, 2, 0, "t");
    for (const char* name : refused)
        EXPECT_EQ(ReadWholeFile(programFolder.FilePath(name)), QByteArray("documento")) << name;
    ExpectDocumentsKept();
    // The link itself was not replaced by a plain file.
    EXPECT_TRUE(QFileInfo(programFolder.FilePath("collegato.txt")).isSymLink());

    // New names that no file of the program uses yet are written. Each gets its own Esporta run,
    // because the export closes the window.
    for (const char* name : {"catalogo.cat", "misure.L6t"}) {
        DialogHook::ClearMessages();
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* w = qobject_cast<TFormExpTot*>(d);
            TypeOver(w->FileNameEdit, name);
            Press(w->ButtonEsporta);
        });
        ShowGridExport(grid, 3, 2, 0, "t");
        EXPECT_TRUE(MessagesShown("error").isEmpty()) << name;
        EXPECT_EQ(ReadWholeFile(programFolder.FilePath(name)),
                  QByteArray("1\tScavo\t12,50\t\r\n2\tMuro; a secco\t3,00\t\r\n"))
            << name;
    }
}

namespace {

// The export wizard lives for the whole run: each of these tests starts from a fresh one.
class ExportWizardTest : public GridExportWindowTest
{
protected:
    void SetUp() override
    {
        GridExportWindowTest::SetUp();
        // Deleting the form here and in TearDown keeps choices made by another test out of this
        // one.
        delete &ExportWizardForm();
        SetExportGridSize(2, 3, 1);
        SetExportCell(0, 0, "Codice");
        SetExportCell(1, 0, "Nota");
        SetExportCell(0, 1, "A.01");
        SetExportCell(1, 1, "scavo");
        ExportParameterFileName = programFolder.FilePath("Mio.fpe");
    }
    void TearDown() override { delete &ExportWizardForm(); }
    static void GoToPage(TFormExpoSt* w, int page)
    {
        // Moves forward or back from any page, so a test can return to page 2 to change ticks and
        // then go on to page 3.
        while (w->Pages->currentIndex() < page)
            Press(w->ButtonAvanti);
        while (w->Pages->currentIndex() > page)
            Press(w->ButtonIndietro);
    }
};

} // namespace

// A name typed without a folder goes where "Sfoglia..." starts, by the working folder setting, never
// where the program happens to run.
TEST_F(ExportWizardTest, ABareNameGoesWhereSfogliaStarts)
{
    MakeBareNameFolders(programFolder);
    for (const auto& c : BareNameCases) {
        SCOPED_TRACE(c.mode);
        WorkingFolderMode = c.mode;
        // Each mode writes its own file name, so a file left by one mode cannot pass for
        // another's.
        const QString name = QStringLiteral("prova%1.csv").arg(c.mode);
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* w = qobject_cast<TFormExpoSt*>(d);
            ASSERT_NE(w, nullptr);
            w->AutoSaveCheck->setChecked(false);
            GoToPage(w, 2);
            if (!w->AllCheck->isChecked()) // the wizard keeps its choices from one use to the next
                PressCheckBox(w->AllCheck);
            GoToPage(w, 3);
            TypeOver(w->OutputFileEdit, name);
            Press(w->ButtonEsporta);
        });
        // The argument is the folder of the document being exported, which mode 2 expects the file
        // to sit beside.
        RunExportWizard(programFolder.FilePath("lavori"));
        // The wizard's end message has kind "message", not the "notice" used by Esporta, and it
        // names the full path.
        EXPECT_EQ(MessagesShown("message"), QStringList{Finished(programFolder.FilePath(c.folder + name))});
        EXPECT_TRUE(ReadWholeFile(programFolder.FilePath(c.folder + name)).contains("A.01"));
        // In mode 0 the program folder is the expected place, so only the other modes check that
        // nothing landed there.
        if (c.mode != 0) {
            EXPECT_FALSE(QFile::exists(programFolder.FilePath(name)));
        }
        DialogHook::ClearMessages();
    }
}

// "Esporta" with no field ticked says so and writes nothing; a field ticked, it exports.
TEST_F(ExportWizardTest, NoFieldTickedIsToldAndWritesNothing)
{
    const QString out = programFolder.FilePath("vuoto.txt");
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = qobject_cast<TFormExpoSt*>(d);
        ASSERT_NE(w, nullptr);
        w->AutoSaveCheck->setChecked(false);
        GoToPage(w, 2);
        // A fresh wizard has nothing ticked.
        ASSERT_FALSE(w->AllCheck->isChecked());
        ASSERT_FALSE(w->FieldChecks[0]->isChecked());
        ASSERT_FALSE(w->FieldChecks[1]->isChecked());
        GoToPage(w, 3);
        TypeOver(w->OutputFileEdit, out);
        Press(w->ButtonEsporta);
        EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: Nessun campo scelto da esportare"});
        EXPECT_FALSE(FinishedShown());
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_TRUE(w->isVisible());

        GoToPage(w, 2);
        // Only Nota is ticked, giving "scavo" from row 1 and a bare line end for empty row 2, with
        // nothing written after the field.
        PressCheckBox(w->FieldChecks[1]);
        GoToPage(w, 3);
        Press(w->ButtonEsporta);
    });
    RunExportWizard(programFolder.Path());
    EXPECT_EQ(ReadWholeFile(out), QByteArray("scavo\r\n\r\n"));
}

// "Esporta" of the grid report with a bare name and no folder, as on fresh settings: the file goes where "Sfoglia
// ..." starts by the working folder setting (beside the document whose table is printed, in the working folder, in
// the program folder only when the setting says so), the window shows that folder, and the notice names the file.
TEST_F(GridExportWindowTest, ABareNameFromTheGridReportGoesWhereSfogliaStarts)
{
    MakeBareNameFolders(programFolder);
    for (const auto& c : BareNameCases) {
        SCOPED_TRACE(c.mode);
        WorkingFolderMode = c.mode;
        GridReportModeFlags = QStringLiteral("SSSSSSSSS"); // report 9 opens in graphic mode
        const QString name = QStringLiteral("tabella%1.csv").arg(c.mode);
        const QString written = programFolder.FilePath(c.folder + name);
        // The first window is the report. Its Esporta opens the Esporta window, which takes the
        // second queued action; Chiudi then closes the report.
        DialogHook::QueueModalAction([](QDialog* d) {
            auto* report = qobject_cast<TFormAntStGrf*>(d);
            ASSERT_NE(report, nullptr);
            Press(report->ButtonEsporta);
            Press(report->ButtonChiudi);
        });
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* w = qobject_cast<TFormExpTot*>(d);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->FolderEdit->text().isEmpty());
            // The folder field is empty, but its placeholder shows the folder a bare name will go
            // to.
            EXPECT_EQ(QDir::cleanPath(w->FolderEdit->placeholderText()), QFileInfo(written).absolutePath());
            TypeOver(w->FileNameEdit, name);
            Press(w->ButtonEsporta);
        });
        GridData grid = Source();
        QString mask;
        PrintGridReport(grid, 9, 0, 2, 0, 2, 0, GridTextColumns(), mask, "Tabella", "", "", {},
                        programFolder.FilePath("lavori"));
        EXPECT_EQ(ReadWholeFile(written), QByteArray("1\tScavo\t12,50\t\r\n2\tMuro; a secco\t3,00\t\r\n"));
        EXPECT_EQ(MessagesShown("notice"), QStringList{Finished(written)});
        if (c.mode != 0) {
            EXPECT_FALSE(QFile::exists(programFolder.FilePath(name)));
        }
        // The folder is not stored, so the next table's document decides again.
        EXPECT_TRUE(GridExportSettings.ExportFolder.isEmpty()); // the next table's document decides again
        DialogHook::ClearMessages();
    }
}

// Closing the wizard with "Salva i parametri in modo automatico" ticked saves them first: a save refused or failed is
// told and keeps the window open with its choices; "No" to writing over a file of another kind closes it unwritten.
TEST_F(ExportWizardTest, AClosingSaveThatFailsKeepsTheWindowOpen)
{
    // Mio.fpe and nota.txt hold old content that every case must leave as it was.
    programFolder.WriteFile("Mio.fpe", "vecchio");
    programFolder.WriteFile("nota.txt", "nota");
    const struct
    {
        const char* name;
        const char* typed;
        // Bytes written before the atomic save is made to fail; -1 means no failure.
        int failAfter;
        const char* told; // empty: asked, and "No" answered
    } cases[] = {
        {"a folder not there", "manca/Mio.fpe", -1, "Errore: Impossibile creare il file "},
        {"a disk that fills up", "Mio.fpe", 3, "Errore: Parametri non salvati ["},
        {"a file of another kind", "nota.txt", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = programFolder.FilePath(c.typed);
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* w = qobject_cast<TFormExpoSt*>(d);
            ASSERT_NE(w, nullptr);
            GoToPage(w, 3);
            TypeOver(w->ParameterFileEdit, typed);
            // The wizard keeps its choices within the test, so AutoSave is ticked only when it is
            // not already.
            if (!w->AutoSaveCheck->isChecked())
                PressCheckBox(w->AutoSaveCheck);
            TypeOver(w->OutputFileEdit, programFolder.FilePath("uscita.txt"));
            // An empty `told` means a question is expected, and "No" is queued before Chiudi.
            if (!*c.told)
                DialogHook::QueueAnswer(AnswerNo);
            SetAtomicSaveFailureAfterBytes(c.failAfter);
            Press(w->ButtonChiudi);
            // Reset at once so that later saves, including the retry to Nuovo.fpe, succeed.
            SetAtomicSaveFailureAfterBytes(-1);
            if (!*c.told) {
                EXPECT_EQ(MessagesShown("question"), QStringList{"Confermi riscrittura " + typed});
                EXPECT_FALSE(w->isVisible());
                // "No" to the overwrite closes the wizard unsaved, so the retry below is skipped.
                return;
            }
            ASSERT_EQ(MessagesShown("error").size(), 1);
            EXPECT_TRUE(MessagesShown("error").first().startsWith(c.told + typed))
                << MessagesShown("error").first().toStdString();
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->OutputFileEdit->text(), programFolder.FilePath("uscita.txt"));
            // Retyped to a new file, the closing save succeeds and the window closes; the output
            // name typed earlier ends up in that file.
            TypeOver(w->ParameterFileEdit, programFolder.FilePath("Nuovo.fpe"));
            Press(w->ButtonChiudi);
            EXPECT_FALSE(w->isVisible());
        });
        RunExportWizard(programFolder.Path());
        // The failed save over Mio.fpe, even one that stopped after 3 bytes, left its old content
        // in place.
        EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Mio.fpe")), QByteArray("vecchio"));
        EXPECT_EQ(ReadWholeFile(programFolder.FilePath("nota.txt")), QByteArray("nota"));
        if (*c.told) {
            EXPECT_TRUE(ReadWholeFile(programFolder.FilePath("Nuovo.fpe")).contains("uscita.txt"));
            // A successful save also updates ExportParameterFileName; the file is then removed so
            // the next case starts the same way.
            EXPECT_EQ(ExportParameterFileName, programFolder.FilePath("Nuovo.fpe"));
            QFile::remove(programFolder.FilePath("Nuovo.fpe"));
        }
        DialogHook::ClearMessages();
    }
    // The save into a missing folder did not create that folder.
    EXPECT_FALSE(QFile::exists(programFolder.FilePath("manca")));
}
