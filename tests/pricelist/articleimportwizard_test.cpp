#include "articleimportfixture.h"
#include "pricelistfixture.h"

#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "pricelist/articleimportwizard.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/generatedtariff.h"
#include "support/gridtyping.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

template <typename T> T* Child(QObject* parent, const char* name)
{
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

class ImportWizardTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        ImportLayoutFile.clear();
    }
    void TearDown() override
    {
        UserAccounts = UserAccountTable();
        CurrentUserName.clear();
        ImportLayoutFile.clear();
        DialogHook::Reset();
        PriceListTest::TearDown();
    }

    // Opens the wizard on slot 1 and runs `drive` on it while it is shown.
    void Open(const std::function<void(TFormImportaArtc*)>& drive)
    {
        bool shown = false;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            shown = true;
            auto* form = qobject_cast<TFormImportaArtc*>(dialog);
            ASSERT_NE(form, nullptr);
            drive(form);
            dialog->reject();
        });
        ShowImportArticles(1);
        EXPECT_TRUE(shown);
    }
};

TEST_F(ImportWizardTest, PreparesTheWindowAndImportsTheFixtureFromItsControls)
{
    AddArticle(1, 1, "X.1");
    AddArticle(1, 2, "X.2");
    LoadPriceListIndex(1);
    programFolder.WriteFile("TabConUM.Tab", "M.Q.\r\nmq\r\n");
    programFolder.WriteFile("Prezzi.csv", QString::fromUtf8(ImportFixtureCsv).toUtf8());
    Open([](TFormImportaArtc* form) {
        EXPECT_EQ(form->windowTitle(), "Importa Articoli");
        EXPECT_TRUE(form->Edit3->text().endsWith("Prezzi.txt"));
        EXPECT_EQ(form->Label28->text(), "Attenzione! E.P. con 2 art.");
        EXPECT_FALSE(form->Label28->isHidden());
        EXPECT_EQ(form->StringGrid_TabConv->Cells(0, 0), "UM letta");
        EXPECT_EQ(form->StringGrid_TabConv->Cells(1, 1), "mq");
        EXPECT_FALSE(form->BitBtn4n->isEnabled());
        form->BitBtn5n->click();
        EXPECT_EQ(form->PageControl2->currentIndex(), 1);
        EXPECT_TRUE(form->BitBtn4n->isEnabled());

        // The parameters of the fixture, set as a user would.
        form->RadioGroup4->SetItemIndex(3);
        form->CheckBox_csv->setChecked(true);
        EXPECT_EQ(form->RadioGroup4->title(), " Delimitatore di campo nel file csv ");
        EXPECT_TRUE(form->CheckBox[19]->isHidden()); // line mode only
        form->CheckBox[18]->setChecked(true);
        form->CheckBox[27]->setChecked(true);
        form->CheckBox[22]->setChecked(true);
        EXPECT_FALSE(form->SpinEdit[18]->isHidden());
        form->SpinEdit[18]->setValue(6);
        form->Edit3->setText(ProgramFilePath("Prezzi.csv"));
        form->RadioGroup1->SetItemIndex(1);
        EXPECT_EQ(form->BitBtn1n->text(), "Importa");
        const QSize size = form->size();
        const QRect runButton = form->BitBtn1n->geometry();
        form->BitBtn1n->click();
        EXPECT_TRUE(form->BitBtn3n->isHidden());
        // The run neither grows the window nor moves its buttons.
        QCoreApplication::processEvents();
        EXPECT_EQ(form->size(), size);
        EXPECT_EQ(form->BitBtn1n->geometry(), runButton);
        EXPECT_TRUE(form->BitBtn1n->isEnabled());
        EXPECT_TRUE(form->Label12->text().startsWith("Articolo creato: "));
        EXPECT_TRUE(form->Label11->text().endsWith("4"));
    });
    // The errors were shown in the memo editor after the run.
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Errore: Rilevati 4 errori"));
    LoadPriceListIndex(1);
    EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2 + int(std::size(ImportFixtureArticles)));
    EXPECT_EQ(ArticleIndex[1].Tail->ItemCode, "A.09.003");
}

TEST_F(ImportWizardTest, EmptySourceNameAndTestPage)
{
    programFolder.WriteFile("Prezzi.txt", "A.1\tScavo\tmc\t1,5\t30\r\n\"B.2\"\t\"Rinterro\"\tmc\t2\t10\r\n");
    Open([](TFormImportaArtc* form) {
        form->Edit3->clear();
        EXPECT_FALSE(form->BitBtn1n->isEnabled());
        form->Run();
        EXPECT_EQ(DialogHook::MessageTexts().last(), "Errore: Nome file di testo errato");
        form->Edit3->setText(ProgramFilePath("Prezzi.txt"));

        form->GoToPage(4);
        EXPECT_EQ(form->Edit5->text(), form->Edit3->text());
        form->RadioGroup_Sep->SetItemIndex(1);
        Child<QPushButton>(form, "JvXPButton1")->click();
        EXPECT_FALSE(form->StringGrid1->isHidden());
        EXPECT_EQ(form->StringGrid1->Cells(0, 0), "Pos-1");
        EXPECT_EQ(form->StringGrid1->Cells(4, 0), "Pos-5");
        EXPECT_EQ(form->StringGrid1->Cells(1, 1), "Scavo");
        EXPECT_EQ(form->StringGrid1->Cells(0, 2), "B.2");
        EXPECT_EQ(form->StringGrid1->Cells(1, 2), "Rinterro");

        form->SpinEdit[28]->setValue(1);
        form->ShowTestLine();
        EXPECT_TRUE(form->Edit6->text().startsWith("A.1\tScavo"));
        form->SpinEdit[28]->setValue(9);
        form->ShowTestLine();
        EXPECT_TRUE(form->Edit6->text().isEmpty());

        form->Edit3->setText(ProgramFilePath("manca.txt"));
        form->GoToPage(4);
        form->JvXPButton[1]->click();
        EXPECT_EQ(DialogHook::MessageTexts().last(), "Errore: File " + ProgramFilePath("manca.txt") + " non trovato");
        EXPECT_TRUE(form->JvEditor1->toPlainText().isEmpty());
    });
}

// A far position, which the wizard allows, shows no more columns than the text can fill.
TEST_F(ImportWizardTest, TestPageWithAFarPositionShowsOnlyTheColumnsTheTextFills)
{
    programFolder.WriteFile("Prezzi.txt", "A.1\tScavo\tmc\t1,5\t30\r\nB.2\tRinterro\tmc\t2\t10\r\n");
    programFolder.WriteFile("Righe.txt", "A.1\r\nScavo\r\nmc");
    Open([](TFormImportaArtc* form) {
        form->Edit3->setText(ProgramFilePath("Prezzi.txt"));
        form->SpinEdit[17]->setValue(999999999);
        form->GoToPage(4);
        Child<QPushButton>(form, "JvXPButton1")->click();
        EXPECT_EQ(form->StringGrid1->Data().ColCount(), 5);
        EXPECT_EQ(form->StringGrid1->Cells(4, 0), "Pos-5");
        EXPECT_EQ(form->StringGrid1->Cells(4, 2), "10");

        // One field per line: a row takes every position, so the first row holds the whole text.
        form->Edit3->setText(ProgramFilePath("Righe.txt"));
        form->RadioGroup4->SetItemIndex(LineModeDelimiterItem);
        form->GoToPage(4);
        Child<QPushButton>(form, "JvXPButton1")->click();
        EXPECT_EQ(form->StringGrid1->Data().ColCount(), 3);
        EXPECT_EQ(form->StringGrid1->Cells(1, 1), "Scavo");
        EXPECT_EQ(form->StringGrid1->Cells(2, 1), "mc");
        EXPECT_EQ(form->StringGrid1->Cells(0, 2), "");
    });
}

TEST_F(ImportWizardTest, LayoutSavedAutomaticallyIsReadAgainAtTheNextOpening)
{
    Open([](TFormImportaArtc* form) {
        EXPECT_TRUE(form->CheckBox[17]->isHidden()); // no layout name yet
        form->Edit_FilePar->setText("ImportaPrez");
        EXPECT_FALSE(form->CheckBox[17]->isHidden());
        form->CheckBox[17]->setChecked(true);
        form->RadioGroup4->SetItemIndex(LineModeDelimiterItem);
        EXPECT_FALSE(form->CheckBox[19]->isHidden());
        form->Edit4->setText("-");
    });
    EXPECT_TRUE(QFile::exists(ProgramFilePath("ImportaPrez.fpi")));
    EXPECT_EQ(ImportLayoutFile, "ImportaPrez");
    Open([](TFormImportaArtc* form) {
        EXPECT_EQ(form->RadioGroup4->ItemIndex(), LineModeDelimiterItem);
        EXPECT_EQ(form->Edit4->text(), "-");
        EXPECT_TRUE(form->CheckBox[17]->isChecked());
    });
}

TEST_F(ImportWizardTest, SavingTheConversionTableNeedsTheUtilitiesRight)
{
    UserAccounts.AccessControlOn = true;
    UserAccounts.Slots[1].UserName = "MARIO";
    UserAccounts.Slots[1].Rights = "LLLLLN";
    CurrentUserName = "MARIO";
    Open([](TFormImportaArtc* form) {
        form->CheckBox_UsaTabConv->setChecked(true);
        EXPECT_FALSE(form->GroupBox_TabConv->isHidden());
        form->StringGrid_TabConv->SetCells(0, 1, "metri quadri");
        form->StringGrid_TabConv->SetCells(1, 1, "mq");
        form->StringGrid_TabConv->SetCurrentCell(1, 1);
        form->JvXPButton[7]->click();
        EXPECT_EQ(form->StringGrid_TabConv->Cells(1, 1), "# mq");
        form->JvXPButton[4]->click();
        EXPECT_FALSE(QFile::exists(ProgramFilePath("TabConUM.Tab")));
        // The table in the window still serves the runs of this opening.
        EXPECT_EQ(form->Table().first().Assign, "# mq");
    });
    UserAccounts.Slots[1].Rights = "LLLLLL";
    Open([](TFormImportaArtc* form) {
        form->StringGrid_TabConv->SetCells(0, 1, "metri quadri");
        form->StringGrid_TabConv->SetCells(1, 1, "# mq");
        form->StringGrid_TabConv->SetCurrentCell(1, 1);
        form->JvXPButton[7]->click();
        EXPECT_EQ(form->StringGrid_TabConv->Cells(1, 1), "mq");
        form->JvXPButton[4]->click();
    });
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(ProgramFilePath("TabConUM.Tab"), lines));
    EXPECT_EQ(lines, (QStringList{"metri quadri", "mq"}));
}

// A page shown by a press on its tab, as a hand chooses it.
void ShowPage(TFormImportaArtc* form, int page)
{
    QTabBar* tabs = form->PageControl2->tabBar();
    PressAt(tabs, tabs->tabRect(page).center());
    ASSERT_EQ(form->PageControl2->currentIndex(), page);
}

// The source typed on the import page, then shown on the test page with "Visualizza".
void ShowSource(TFormImportaArtc* form, const QString& path)
{
    ShowPage(form, 3);
    TypeOver(form->Edit3, path);
    ShowPage(form, 4);
    Press(form->JvXPButton[1]);
}

// Text typed at the end of the test page's editor.
void TypeAtEnd(TFormImportaArtc* form, const QString& text)
{
    form->JvEditor1->setFocus();
    QTest::keyClick(form->JvEditor1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form->JvEditor1, text);
}

// The test page's "Salva" writes the text back to the file it was read from, whatever the source name
// says by then; nothing else is touched or asked; a text saved unchanged leaves its file as it was.
TEST_F(ImportWizardTest, TestPageSaveWritesBackTheFileShown)
{
    const QByteArray source = "A.1\tScavo\tmc\t1,5\r\nB.2\tRinterro\tmc\t2\r\n";
    programFolder.WriteFile("Sorgente.txt", source);
    programFolder.WriteFile("Altro.txt", "altro\r\n");
    programFolder.WriteFile("Nuovo.txt", QString::fromUtf8("C.3\tTubo 3\" ø\r\n").toUtf8());
    Open([&](TFormImportaArtc* form) {
        ShowSource(form, ProgramFilePath("Sorgente.txt"));
        ASSERT_FALSE(form->JvXPButton[2]->isHidden());
        Press(form->JvXPButton[2]);
        EXPECT_EQ(ReadWholeFile(ProgramFilePath("Sorgente.txt")), source);

        TypeAtEnd(form, "C.3\tTubo\tm\t7");
        ShowPage(form, 0);
        ShowPage(form, 3);
        TypeOver(form->Edit3, ProgramFilePath("Altro.txt"));
        ShowPage(form, 4);
        EXPECT_EQ(form->Edit5->text(), ProgramFilePath("Altro.txt"));
        Press(form->JvXPButton[2]);

        // A UTF-8 text goes back as UTF-8.
        ShowSource(form, ProgramFilePath("Nuovo.txt"));
        TypeAtEnd(form, QString::fromUtf8("D.4\tGiunto ø\tcad\t1"));
        Press(form->JvXPButton[2]);
    });
    EXPECT_EQ(ReadWholeFile(ProgramFilePath("Sorgente.txt")), source + "C.3\tTubo\tm\t7\r\n");
    EXPECT_EQ(ReadWholeFile(ProgramFilePath("Altro.txt")), QByteArray("altro\r\n"));
    EXPECT_EQ(ReadWholeFile(ProgramFilePath("Nuovo.txt")),
              QString::fromUtf8("C.3\tTubo 3\" ø\r\nD.4\tGiunto ø\tcad\t1\r\n").toUtf8());
    EXPECT_TRUE(MessagesShown("question").isEmpty());
    EXPECT_TRUE(MessagesShown("error").isEmpty());
}

// The test page's "Salva" refuses the program's own files as the export does, asks before it writes
// over a file that is not the one it read, and tells a write that fails.
TEST_F(ImportWizardTest, TestPageSaveRefusesListFilesAsksAboutOthersAndTellsAFailure)
{
    AddArticle(1, 1, "X.1");
    LoadPriceListIndex(1);
    const QByteArray records = ReadWholeFile(ProgramFilePath("Prezzi.e7p"));
    programFolder.WriteFile("Sorgente.txt", "A.1\tScavo\r\n");
    Open([&](TFormImportaArtc* form) {
        // The open list's record file, shown as text.
        ShowSource(form, ProgramFilePath("Prezzi.e7p"));
        Press(form->JvXPButton[2]);
        ASSERT_EQ(MessagesShown("error").size(), 1);
        EXPECT_TRUE(
            MessagesShown("error").first().contains("un file del programma (gli articoli di un elenco prezzi)"));
        EXPECT_TRUE(MessagesShown("question").isEmpty());

        // The file read was replaced by another since: asked about, and "No" leaves it.
        DialogHook::ClearMessages();
        ShowSource(form, ProgramFilePath("Sorgente.txt"));
        ASSERT_TRUE(SaveFileAtomically(ProgramFilePath("Sorgente.txt"), QByteArray("altro testo\r\n")));
        DialogHook::QueueAnswer(AnswerNo);
        Press(form->JvXPButton[2]);
        EXPECT_EQ(MessagesShown("question"),
                  QStringList{QStringLiteral("Confermi riscrittura ") + ProgramFilePath("Sorgente.txt")});
        EXPECT_EQ(ReadWholeFile(ProgramFilePath("Sorgente.txt")), QByteArray("altro testo\r\n"));

        // A disk that fills up: told, and the file as it was.
        DialogHook::ClearMessages();
        ShowSource(form, ProgramFilePath("Sorgente.txt"));
        TypeAtEnd(form, "B.2");
        SetAtomicSaveFailureAfterBytes(3);
        Press(form->JvXPButton[2]);
        SetAtomicSaveFailureAfterBytes(-1);
        EXPECT_EQ(MessagesShown("error").size(), 1);
        EXPECT_EQ(ReadWholeFile(ProgramFilePath("Sorgente.txt")), QByteArray("altro testo\r\n"));
    });
    EXPECT_EQ(ReadWholeFile(ProgramFilePath("Prezzi.e7p")), records);
    LoadPriceListIndex(1);
    ASSERT_NE(ArticleIndex[1].Head, nullptr);
    EXPECT_EQ(ArticleIndex[1].Head->ItemCode, "X.1");
}

// While a run goes the run button and the page controls are off, and a second press starts
// nothing: each row becomes one article, once.
TEST_F(ImportWizardTest, ASecondPressDuringARunStartsNothing)
{
    const QList<GeneratedTariffRow> rows =
        GeneratedTariffRows(12000); // long enough for the window to handle events during the run
    programFolder.WriteFile("Prezzi.csv", GeneratedTariffCsv(rows));
    Open([&](TFormImportaArtc* form) {
        form->RadioGroup4->SetItemIndex(3);
        form->CheckBox_csv->setChecked(true);
        form->CheckBox[27]->setChecked(true);
        form->Edit3->setText(ProgramFilePath("Prezzi.csv"));
        form->RadioGroup1->SetItemIndex(1);
        bool seenRunning = false;
        QTimer::singleShot(0, form, [&] {
            seenRunning = form->Running();
            EXPECT_FALSE(form->BitBtn1n->isEnabled());
            EXPECT_FALSE(form->BitBtn5n->isEnabled());
            EXPECT_FALSE(form->PageControl2->tabBar()->isEnabled());
            form->Run();
        });
        form->BitBtn1n->click();
        EXPECT_TRUE(seenRunning);
        EXPECT_TRUE(form->BitBtn1n->isEnabled());
        EXPECT_TRUE(form->PageControl2->tabBar()->isEnabled());
    });
    LoadPriceListIndex(1);
    EXPECT_EQ(CountNodes(ArticleIndex[1].Head), rows.size());
}

} // namespace

namespace {

// Text typed at the end of the editor's first line.
void TypeAtEndOfFirstLine(TFormImportaArtc* form, const QString& text)
{
    form->JvEditor1->setFocus();
    QTest::keyClick(form->JvEditor1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(form->JvEditor1, Qt::Key_End);
    QTest::keyClicks(form->JvEditor1, text);
}

} // namespace

// "Visualizza" then "Salva" with nothing typed leaves the file byte for byte, whatever its encoding, line ends and
// characters; an edit keeps the file's encoding and line ends, and the bytes of the lines it left alone. The test
// grid shows the lines as the run reads them.
TEST_F(ImportWizardTest, TestPageSaveKeepsWhatWasNotEdited)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool firstLine; // typed at the end of the first line, else at the end of the text
        QString typed;
        QByteArray edited;
    } cases[] = {
        {"Windows-1252, no-break space, CR LF",
         "A.1\tMuro\xA0"
         "a secco\r\nB.2\tcaff\xE8\r\n",
         false, "C.3",
         "A.1\tMuro\xA0"
         "a secco\r\nB.2\tcaff\xE8\r\nC.3\r\n"},
        {"UTF-8, line and paragraph separators, LF, no last line end",
         "A.1\tScavo\xE2\x80\xA8"
         "bis\tmc\nB.2\tx\xE2\x80\xA9y\xC2\xA0z\tm",
         false, "q",
         "A.1\tScavo\xE2\x80\xA8"
         "bis\tmc\nB.2\tx\xE2\x80\xA9y\xC2\xA0z\tmq"},
        {"UTF-8 after its mark with stray bytes, lone CR",
         "\xEF\xBB\xBF"
         "A.1\tcitt\xE0\rB.2\t\xC3\xA0\x81\r",
         true, "!",
         "\xEF\xBB\xBF"
         "A.1\tcitt\xC3\xA0!\rB.2\t\xC3\xA0\x81\r"},
        {"a character the editor takes as a frame mark",
         "a\xEF\xB7\x90"
         "b\r\n",
         false, "c",
         "a\xEF\xB7\x90"
         "b\r\nc\r\n"},
        {"empty", "", false, "x", "x\r\n"},
    };
    for (const auto& c : cases)
        programFolder.WriteFile(QStringLiteral("%1.txt").arg(&c - cases), c.bytes);
    Open([&](TFormImportaArtc* form) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString file = ProgramFilePath(QStringLiteral("%1.txt").arg(&c - cases));
            ShowSource(form, file);
            Press(form->JvXPButton[2]);
            EXPECT_EQ(ReadWholeFile(file), c.bytes);
            if (c.firstLine)
                TypeAtEndOfFirstLine(form, c.typed);
            else
                TypeAtEnd(form, c.typed);
            Press(form->JvXPButton[2]);
            EXPECT_EQ(ReadWholeFile(file), c.edited);
        }
        // The separators inside a line are no line ends to the run.
        ShowSource(form, ProgramFilePath("1.txt"));
        EXPECT_EQ(form->StringGrid1->Cells(1, 1), QString::fromUtf8("Scavo\u2028bis"));
        EXPECT_EQ(form->StringGrid1->Cells(0, 2), "B.2");
        EXPECT_EQ(form->StringGrid1->Cells(1, 2), QString::fromUtf8("x\u2029y\u00A0z"));
    });
    EXPECT_TRUE(MessagesShown("error").isEmpty());
    EXPECT_TRUE(MessagesShown("question").isEmpty());
}

// When the source name names another file by then, the test page's "Salva" says which file it wrote, and its group
// counts that file's lines; "Importa" still counts the source's.
TEST_F(ImportWizardTest, TestPageSaveSaysWhichFileItWrote)
{
    programFolder.WriteFile("Sorgente.txt", "A\r\nB\r\n");
    programFolder.WriteFile("Altro.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n");
    Open([&](TFormImportaArtc* form) {
        ShowSource(form, ProgramFilePath("Sorgente.txt"));
        TypeAtEnd(form, "C");
        ShowPage(form, 3);
        TypeOver(form->Edit3, ProgramFilePath("Altro.txt"));
        ShowPage(form, 4);
        Press(form->JvXPButton[2]);
        ASSERT_EQ(MessagesShown("notice").size(), 1);
        EXPECT_TRUE(MessagesShown("notice").first().contains(ProgramFilePath("Sorgente.txt")));
        EXPECT_TRUE(MessagesShown("notice").first().contains(ProgramFilePath("Altro.txt")));
        EXPECT_EQ(form->GroupBox7->title(), " File da imporare: (3 righe) ");
        EXPECT_EQ(form->Label1->text(), "Importa le voci dal file di testo: (5 righe)");

        // The file named is the one written: nothing more to say.
        DialogHook::ClearMessages();
        ShowSource(form, ProgramFilePath("Sorgente.txt"));
        TypeAtEnd(form, "D");
        Press(form->JvXPButton[2]);
        EXPECT_TRUE(MessagesShown("notice").isEmpty());
        EXPECT_EQ(form->GroupBox7->title(), " File da imporare: (4 righe) ");
    });
    EXPECT_EQ(ReadWholeFile(ProgramFilePath("Sorgente.txt")), QByteArray("A\r\nB\r\nC\r\nD\r\n"));
    EXPECT_EQ(ReadWholeFile(ProgramFilePath("Altro.txt")), QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n"));
}

// The layout's "Salva", its save at closing and the conversion table's "Salva" tell a write that fails and leave the
// file as it was; a closing whose save failed keeps the window open with what it shows.
TEST_F(ImportWizardTest, SavesThatFailAreTold)
{
    programFolder.WriteFile("Mio.fpi", "vecchio\r\n");
    programFolder.WriteFile("TabConUM.Tab", "M.Q.\r\nmq\r\n");
    bool closed = false;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TFormImportaArtc*>(dialog);
        ASSERT_NE(form, nullptr);
        ShowPage(form, 2);
        TypeOver(form->Edit_FilePar, ProgramFilePath("Mio"));
        SetAtomicSaveFailureAfterBytes(3);
        Press(form->BitBtn_Salva);
        SetAtomicSaveFailureAfterBytes(-1);
        ASSERT_EQ(MessagesShown("error").size(), 1);
        EXPECT_TRUE(MessagesShown("error").first().startsWith("Errore: Parametri dell'importazione non salvati [" +
                                                              ProgramFilePath("Mio.fpi") + "]: "));
        EXPECT_EQ(ReadWholeFile(ProgramFilePath("Mio.fpi")), QByteArray("vecchio\r\n"));

        DialogHook::ClearMessages();
        ShowPage(form, 1);
        PressCheckBox(form->CheckBox_UsaTabConv);
        PressCell(form->StringGrid_TabConv, 1, 1);
        Press(form->JvXPButton[7]); // "#"
        SetAtomicSaveFailureAfterBytes(3);
        Press(form->JvXPButton[4]);
        SetAtomicSaveFailureAfterBytes(-1);
        ASSERT_EQ(MessagesShown("error").size(), 1);
        EXPECT_TRUE(MessagesShown("error").first().startsWith("Errore: Tabella di conversione non salvata [" +
                                                              ProgramFilePath("TabConUM.Tab") + "]: "));
        EXPECT_EQ(ReadWholeFile(ProgramFilePath("TabConUM.Tab")), QByteArray("M.Q.\r\nmq\r\n"));
        EXPECT_EQ(form->StringGrid_TabConv->Cells(1, 1), "# mq");

        DialogHook::ClearMessages();
        ShowPage(form, 2);
        PressCheckBox(form->CheckBox[17]);
        TypeOver(form->Edit_FilePar, ProgramFilePath("manca/Mio"));
        Press(form->BitBtn2n);
        EXPECT_TRUE(form->isVisible());
        ASSERT_EQ(MessagesShown("error").size(), 1);
        EXPECT_TRUE(MessagesShown("error").first().contains(ProgramFilePath("manca/Mio.fpi")));
        EXPECT_EQ(form->StringGrid_TabConv->Cells(1, 1), "# mq");

        TypeOver(form->Edit_FilePar, ProgramFilePath("Mio"));
        Press(form->BitBtn2n);
        closed = !form->isVisible();
    });
    ShowImportArticles(1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ImportLayoutFile, ProgramFilePath("Mio"));
    EXPECT_NE(ReadWholeFile(ProgramFilePath("Mio.fpi")), QByteArray("vecchio\r\n"));
    EXPECT_FALSE(QFile::exists(ProgramFilePath("manca")));
}
