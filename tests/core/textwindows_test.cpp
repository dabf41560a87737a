/*
 * Drives the program's modal text windows through DialogHook: most tests queue an action for the
 * next modal window, call the function that opens it, and then check the value it returned or the
 * files left in the temporary program folder. The windows covered are the string-input window, the
 * find/replace pair, the text file viewer and editor, the notepad window kept in Appunti.txt, and
 * the RTF viewer with its zoom and printing. Print dialogs are answered by sending the output to a
 * PDF file, whose pages are then counted. Failed writes are simulated with
 * SetAtomicSaveFailureAfterBytes, and the fixtures set it back to -1 in TearDown so a later test
 * saves normally.
 */
#include "core/textwindows.h"

#include "core/messages.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/rtfreader.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace {

// Runs `act` on the next modal window of the given class.
template <typename Window> void OnNextWindow(std::function<void(Window*)> act)
{
    // The action has to be queued before the window opens, because the window is modal and the
    // call that shows it only returns once it is closed; the hook then passes the open dialog to
    // the lambda.
    DialogHook::QueueModalAction([act](QDialog* d) {
        auto* window = qobject_cast<Window*>(d);
        // On a wrong window type the object name of the window that actually appeared is printed,
        // which tells which dialog came up in its place.
        ASSERT_NE(window, nullptr) << d->objectName().toStdString();
        act(window);
        // An action that only checks the window and does not close it would leave the modal call
        // waiting for ever, so a window that is still visible is rejected here.
        if (window->isVisible())
            window->reject();
    });
}

void Click(QPushButton* button)
{
    // A hidden button can still be clicked programmatically, so the visibility check is what makes
    // a test fail when the button it relies on is not shown, for instance in the read-only text
    // view.
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Answers the print dialog by printing to a PDF file.
void PrintNextTo(const QString& pdf)
{
    DialogHook::QueueModalAction([pdf](QDialog* d) {
        auto* dialog = qobject_cast<QPrintDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        // The output format and the file name are set before accepting, so the print job writes a
        // PDF instead of going to a real printer; done(Accepted) returns as if the user had
        // confirmed.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        dialog->done(QDialog::Accepted);
    });
}

int PdfPages(const QByteArray& pdf)
{
    // Each page object carries the key "/Type /Page" followed by a newline, a carriage return or a
    // space; requiring one of those three keeps "/Type /Pages", the page tree node, out of the
    // count.
    return pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ");
}

} // namespace

TEST(InputStringWindow, HiddenMarkerTrimmingAndCancel)
{
    // One row per scenario: the starting value, whether the hide box may be shown, what the user
    // does, the value expected back and the expected confirmation flag.
    struct Case
    {
        const char* what;
        QString initial;
        bool hideBox;
        std::function<void(TFormLeggiStr*)> act;
        QString result;
        bool confirmed;
    };
    const Case cases[] = {
        {"marker shows an empty field, OK gives it back", "[...]", false,
         [](TFormLeggiStr* w) {
             // The marker "[...]" as starting value ticks the box and empties the field; with
             // hideBox false the box itself is not shown.
             EXPECT_FALSE(w->CheckBox1->isVisible());
             EXPECT_TRUE(w->CheckBox1->isChecked());
             EXPECT_EQ(w->LabeledEdit1->text(), "");
             Click(w->BitBtnOK);
         },
         "[...]", true},
        {"typed text is trimmed", "vecchio", true,
         [](TFormLeggiStr* w) {
             // With hideBox true the box is visible, and an ordinary starting value leaves it
             // unticked with the text in the field.
             EXPECT_TRUE(w->CheckBox1->isVisible());
             EXPECT_FALSE(w->CheckBox1->isChecked());
             EXPECT_EQ(w->LabeledEdit1->text(), "vecchio");
             w->LabeledEdit1->clear();
             QTest::keyClicks(w->LabeledEdit1, "  nuovo testo ");
             Click(w->BitBtnOK);
         },
         "nuovo testo", true},
        {"typing unticks the box", "[...]", true,
         [](TFormLeggiStr* w) {
             // Typing into the field after the marker unticks the box, so the typed text is
             // returned instead of the marker.
             QTest::keyClicks(w->LabeledEdit1, "abc");
             EXPECT_FALSE(w->CheckBox1->isChecked());
             Click(w->BitBtnOK);
         },
         "abc", true},
        {"ticked box hides the field", "valore", true,
         [](TFormLeggiStr* w) {
             // A ticked box wins over the text in the field: the result is the marker, whatever
             // the field holds.
             w->CheckBox1->setChecked(true);
             Click(w->BitBtnOK);
         },
         "[...]", true},
        {"empty entry", "valore", false,
         [](TFormLeggiStr* w) {
             // Spaces only are trimmed to nothing, and an empty entry comes back as the marker,
             // still counted as confirmed.
             w->LabeledEdit1->setText("   ");
             Click(w->BitBtnOK);
         },
         "[...]", true},
        {"Annulla keeps the initial value", "iniziale", false,
         [](TFormLeggiStr* w) {
             w->LabeledEdit1->setText("altro");
             Click(w->BitBtnAnnulla);
         },
         "iniziale", false},
        {"close box", "iniziale", false, [](TFormLeggiStr* w) { w->close(); }, "iniziale", false},
    };
    // InputStringConfirmed is set to true and the result to "x" before each call, so every case
    // also shows that InputString writes both of them, cancel included, where the result is the
    // starting value and not the leftover "x".
    for (const Case& c : cases) {
        OnNextWindow<TFormLeggiStr>(c.act);
        InputStringConfirmed = true;
        QString result = "x";
        InputString("Titolo", "Etichetta", c.initial, c.hideBox, 0, result);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(InputStringConfirmed, c.confirmed) << c.what;
    }
}

TEST(InputStringWindow, CaptionLabelFontAndTheSameVariableInAndOut)
{
    OnNextWindow<TFormLeggiStr>([](TFormLeggiStr* w) {
        EXPECT_EQ(w->objectName(), "FormLeggiStr");
        EXPECT_EQ(w->windowTitle(), "Nome campo");
        EXPECT_EQ(w->LabeledEdit1Label->text(), "Descrizione");
        EXPECT_EQ(w->LabeledEdit1->font().pointSize(), 14);
        EXPECT_EQ(w->focusWidget(), w->LabeledEdit1);
        Click(w->BitBtnAnnulla);
    });
    QString value = "stesso";
    // The same variable serves as starting value and as output; after Annulla it still reads
    // "stesso", and the 14 passed here turns up as the field's point size.
    InputString("Nome campo", "Descrizione", value, false, 14, value);
    EXPECT_EQ(value, "stesso");
}

TEST(FindReplaceWindow, KeepsThePairOnCancelAndStoresItUntrimmed)
{
    // AskFindReplace works on the two globals by reference: after Annulla the edited field never
    // reaches them, and after Sostituisci both are stored with their spaces kept, unlike
    // InputString, which trims.
    FindText = "vecchio";
    ReplaceText = "nuovo";
    OnNextWindow<TFormLegSos>([](TFormLegSos* w) {
        EXPECT_EQ(w->objectName(), "FormLegSos");
        EXPECT_EQ(w->windowTitle(), "Sostituisci");
        EXPECT_EQ(w->LabeledEdit1Label->text(), "Trova");
        EXPECT_EQ(w->LabeledEdit2Label->text(), "Sostituisci con");
        EXPECT_EQ(w->LabeledEdit1->text(), "vecchio");
        EXPECT_EQ(w->LabeledEdit2->text(), "nuovo");
        w->LabeledEdit1->setText("cambiato");
        Click(w->BitBtnAnnulla);
    });
    EXPECT_FALSE(AskFindReplace(FindText, ReplaceText));
    EXPECT_EQ(FindText, "vecchio");
    EXPECT_EQ(ReplaceText, "nuovo");

    OnNextWindow<TFormLegSos>([](TFormLegSos* w) {
        w->LabeledEdit1->setText(" a ");
        w->LabeledEdit2->setText("b  ");
        Click(w->BitBtnSostituisci);
    });
    EXPECT_TRUE(AskFindReplace(FindText, ReplaceText));
    EXPECT_EQ(FindText, " a ");
    EXPECT_EQ(ReplaceText, "b  ");
}

class TextFileWindow : public ProgramFolderTest
{
protected:
    // The failure limit is global, so it is cleared after each test; otherwise a test that stopped
    // midway would leave later saves failing.
    void TearDown() override { SetAtomicSaveFailureAfterBytes(-1); }
};

TEST_F(TextFileWindow, MissingFileShowsTheCaptionAndConfirmingCreatesIt)
{
    // The file does not exist yet; the memo opens with the caption as its text, and confirming
    // with BitBtn2 writes it out with a CRLF line ending.
    const QString file = programFolder.FilePath("nuovo.txt");
    OnNextWindow<TFormAgg>([](TFormAgg* w) {
        EXPECT_EQ(w->objectName(), "FormAgg");
        EXPECT_EQ(w->windowTitle(), "Note");
        EXPECT_EQ(w->Memo1->toPlainText(), "Note");
        EXPECT_FALSE(w->Memo1->isReadOnly());
        Click(w->BitBtn2);
    });
    ShowTextFile("Note", file, true, false, true);
    EXPECT_EQ(ReadWholeFile(file), QByteArray("Note\r\n"));
}

TEST_F(TextFileWindow, SavingCollapsesRunsOfSpacesAndChiudiSavesNothing)
{
    // The byte 0xE8 is shown in the memo as è and written back as the same single byte, so reading
    // and saving use one single-byte code page.
    const QString file = programFolder.WriteFile("testo.txt", "riga  uno\r\n\xe8   due\r\n");
    OnNextWindow<TFormAgg>([](TFormAgg* w) {
        EXPECT_EQ(w->Memo1->toPlainText(), QString::fromUtf8("riga  uno\nè   due"));
        w->Memo1->appendPlainText("tre    quattro");
        Click(w->BitBtn2);
    });
    ShowTextFile("Testo", file, true, true, true);
    // On save each run of spaces becomes one space ("riga  uno" gives "riga uno", "è   due" gives
    // "è due") and every line, the appended one too, ends with CRLF.
    EXPECT_EQ(ReadWholeFile(file), QByteArray("riga uno\r\n\xe8 due\r\ntre quattro\r\n"));

    OnNextWindow<TFormAgg>([](TFormAgg* w) {
        w->Memo1->setPlainText("cambiato");
        // BitBtn1 closes without saving: the text typed before it is thrown away and the file
        // keeps the result of the first save.
        Click(w->BitBtn1);
    });
    ShowTextFile("Testo", file, true, true, true);
    EXPECT_EQ(ReadWholeFile(file), QByteArray("riga uno\r\n\xe8 due\r\ntre quattro\r\n"));
}

TEST_F(TextFileWindow, ReadOnlyViewWithoutButtonsAndInTheOrdinaryFont)
{
    const QString file = programFolder.WriteFile("testo.txt", "a  b\r\n");
    OnNextWindow<TFormAgg>([](TFormAgg* w) {
        // With the second argument false the memo is read-only and the save and print buttons are
        // hidden; the last argument false gives the memo the same font family as the buttons,
        // while the printing test below passes true and gets a 13-pixel font.
        EXPECT_TRUE(w->Memo1->isReadOnly());
        EXPECT_FALSE(w->BitBtn2->isVisible());
        EXPECT_FALSE(w->BitBtn4->isVisible());
        EXPECT_TRUE(w->BitBtn1->isVisible());
        EXPECT_EQ(w->Memo1->font().family(), w->BitBtn1->font().family());
    });
    ShowTextFile("Testo", file, false, false, false);
    EXPECT_EQ(ReadWholeFile(file), QByteArray("a  b\r\n"));
}

TEST_F(TextFileWindow, PrintsEveryLinePageAfterPage)
{
    // 150 lines in the 13-pixel font cannot fit on one page, so the PDF must hold at least two
    // pages for the printing to have gone on past the first.
    QByteArray text;
    for (int i = 1; i <= 150; ++i)
        text += "Riga " + QByteArray::number(i) + "\r\n";
    const QString file = programFolder.WriteFile("lungo.txt", text);
    const QString pdf = programFolder.FilePath("stampa.pdf");
    OnNextWindow<TFormAgg>([pdf](TFormAgg* w) {
        EXPECT_EQ(w->Memo1->font().pixelSize(), 13);
        // The print dialog only opens once BitBtn4 is clicked inside the already open text window,
        // so its answer is queued from within the window's action.
        PrintNextTo(pdf);
        Click(w->BitBtn4);
    });
    ShowTextFile("Lungo", file, false, true, true);
    const QByteArray printed = ReadWholeFile(pdf);
    ASSERT_TRUE(printed.startsWith("%PDF"));
    EXPECT_GE(PdfPages(printed), 2);
}

// A full disk at "OK": the failed write is told, the file keeps its old text, and the window stays
// open with the text typed, to be saved once there is room.
TEST_F(TextFileWindow, AWriteThatFailsIsToldAndTheTextStays)
{
    const QString file = programFolder.WriteFile("testo.txt", "riga\r\n");
    // Ctrl+End puts the cursor after the last character, so the typed text is added to "riga"
    // rather than in front of it.
    OnNextWindow<TFormAgg>([&](TFormAgg* w) {
        w->Memo1->setFocus();
        QTest::keyClick(w->Memo1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w->Memo1, " nuova");
        // With a limit of 3 bytes the save fails partway through; the window must stay open with
        // the text, show exactly one error and leave the file as it was.
        SetAtomicSaveFailureAfterBytes(3);
        Click(w->BitBtn2);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Memo1->toPlainText(), "riga nuova");
        EXPECT_EQ(MessagesShown("error").size(), 1);
        EXPECT_EQ(ReadWholeFile(file), QByteArray("riga\r\n"));
        // With the limit cleared, a second OK in the same window saves the text that survived the
        // failure.
        SetAtomicSaveFailureAfterBytes(-1);
        Click(w->BitBtn2);
    });
    ShowTextFile("Testo", file, true, true, true);
    EXPECT_EQ(ReadWholeFile(file), QByteArray("riga nuova\r\n"));
}

TEST(MemoLinesOf, AFinalLineBreakMakesNoLine)
{
    // A final line break closes the last line without starting a new one, so "a\n" is one line and
    // "\n" is a single empty line, while "" gives no lines at all.
    EXPECT_EQ(MemoLines(""), QStringList());
    EXPECT_EQ(MemoLines("a"), QStringList{"a"});
    EXPECT_EQ(MemoLines("a\n"), QStringList{"a"});
    EXPECT_EQ(MemoLines("a\n\n"), (QStringList{"a", ""}));
    EXPECT_EQ(MemoLines("\n"), QStringList{""});
}

TEST(MemoLinesOf, TextOfLinesGivesTheLinesBack)
{
    // Since MemoLines("a\n") gives a single line, a list that ends in an empty line, such as {"a",
    // ""}, can only come back whole if MemoText leaves an extra line break for that empty line.
    const QList<QStringList> cases = {{}, {"a"}, {""}, {"a", ""}, {"a", "", ""}, {"", "b"}, {"a", "b"}};
    for (const QStringList& lines : cases)
        EXPECT_EQ(MemoLines(MemoText(lines)), lines) << lines.join('|').toStdString();
}

TEST_F(TextFileWindow, ViewerAndNotepadKeepATrailingBlankLine)
{
    // "x\r\n\r\n" holds the lines "x" and "": both the file window and the notepad must write the
    // blank last line back, byte for byte.
    const QByteArray bytes("x\r\n\r\n");
    const QString file = programFolder.WriteFile("testo.txt", bytes);
    OnNextWindow<TFormAgg>([](TFormAgg* w) { Click(w->BitBtn2); });
    ShowTextFile("Testo", file, true, true, true);
    EXPECT_EQ(ReadWholeFile(file), bytes);

    programFolder.WriteFile("Appunti.txt", bytes);
    OnNextWindow<TForm33>([](TForm33* w) { Click(w->BitBtn2n); });
    EXPECT_TRUE(EditMemoFile());
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Appunti.txt")), bytes);
}

class NotepadWindow : public ProgramFolderTest
{
protected:
    void TearDown() override { SetAtomicSaveFailureAfterBytes(-1); }
    // The notepad always works on Appunti.txt in the program folder.
    QString Notepad() const { return programFolder.FilePath("Appunti.txt"); }
};

TEST_F(NotepadWindow, OkSavesAndCancelDoesNot)
{
    programFolder.WriteFile("Appunti.txt", "prima riga\r\n");
    OnNextWindow<TForm33>([](TForm33* w) {
        EXPECT_EQ(w->objectName(), "Form33");
        EXPECT_EQ(w->windowTitle(), "Modifica Dati");
        EXPECT_EQ(w->Memo1->toPlainText(), "prima riga");
        // The notepad writes the text as typed: the double space survives, unlike in ShowTextFile,
        // and every line ends with CRLF.
        w->Memo1->appendPlainText("seconda  riga");
        Click(w->BitBtn2n);
    });
    EXPECT_TRUE(EditMemoFile());
    EXPECT_EQ(ReadWholeFile(Notepad()), QByteArray("prima riga\r\nseconda  riga\r\n"));

    OnNextWindow<TForm33>([](TForm33* w) {
        w->Memo1->setPlainText("perso");
        // BitBtn1n leaves without saving, so EditMemoFile returns false and the file keeps the
        // text of the first session.
        Click(w->BitBtn1n);
    });
    EXPECT_FALSE(EditMemoFile());
    EXPECT_EQ(ReadWholeFile(Notepad()), QByteArray("prima riga\r\nseconda  riga\r\n"));
}

TEST_F(NotepadWindow, CancellaThenOkDeletesTheFileCancellaThenAnnullaKeepsIt)
{
    programFolder.WriteFile("Appunti.txt", "nota\r\n");
    OnNextWindow<TForm33>([](TForm33* w) {
        // The answer to the confirmation has to be queued before the click, because the question
        // is itself modal; "yes" empties the memo, but leaving with BitBtn1n then keeps the file.
        DialogHook::QueueAnswer(AnswerYes);
        Click(w->BitBtn3n);
        EXPECT_TRUE(w->Memo1->toPlainText().isEmpty());
        Click(w->BitBtn1n);
    });
    EXPECT_FALSE(EditMemoFile());
    EXPECT_TRUE(QFileInfo::exists(Notepad()));
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Confermi cancellazione"));

    // "No" to the question leaves the memo as it was.
    OnNextWindow<TForm33>([](TForm33* w) {
        // After "No" the memo is unchanged; a second Cancella with "yes" and then OK removes the
        // file instead of writing an empty one.
        DialogHook::QueueAnswer(AnswerNo);
        Click(w->BitBtn3n);
        EXPECT_EQ(w->Memo1->toPlainText(), "nota");
        DialogHook::QueueAnswer(AnswerYes);
        Click(w->BitBtn3n);
        Click(w->BitBtn2n);
    });
    EXPECT_TRUE(EditMemoFile());
    EXPECT_FALSE(QFileInfo::exists(Notepad()));
}

TEST_F(NotepadWindow, SaveAsAddsTxtAndAsksBeforeOverwritingAndCopyFromReplacesTheMemo)
{
    const QString copy = programFolder.FilePath("copia.txt");
    programFolder.WriteFile("altro.txt", "da altro file\r\n");
    OnNextWindow<TForm33>([&](TForm33* w) {
        w->Memo1->setPlainText("testo");
        // The name typed has no extension: "Salva" adds .txt, so the text is found in copia.txt.
        DialogHook::QueueFileName(programFolder.FilePath("copia"));
        Click(w->BitBtn4n);
        EXPECT_EQ(ReadWholeFile(copy), QByteArray("testo\r\n"));
        // The file now exists: "No" to the overwrite question keeps it.
        w->Memo1->setPlainText("diverso");
        // The second save goes to a file that now exists; "No" to the overwrite question leaves
        // copia.txt as the first save wrote it.
        DialogHook::QueueFileName(programFolder.FilePath("copia"));
        DialogHook::QueueAnswer(AnswerNo);
        Click(w->BitBtn4n);
        EXPECT_EQ(ReadWholeFile(copy), QByteArray("testo\r\n"));
        // Cancelled file dialog.
        DialogHook::QueueFileName(QString());
        Click(w->BitBtn5n);
        EXPECT_EQ(w->Memo1->toPlainText(), "diverso");
        // "altro" also gets .txt, and its text replaces the whole memo while the window stays
        // open.
        DialogHook::QueueFileName(programFolder.FilePath("altro"));
        Click(w->BitBtn5n);
        EXPECT_EQ(w->Memo1->toPlainText(), "da altro file");
        EXPECT_TRUE(w->isVisible());
        // Leaving with BitBtn1n means no confirmation, so Appunti.txt is never created even though
        // other files were written.
        Click(w->BitBtn1n);
    });
    EXPECT_FALSE(EditMemoFile());
    EXPECT_FALSE(QFileInfo::exists(Notepad()));
}

// A full disk at "Salva ..." and at "OK": each failed write is told, no file takes a part of the
// notes, and the window stays open with them, unconfirmed, to be saved once there is room.
TEST_F(NotepadWindow, AWriteThatFailsIsToldAndTheNotesStay)
{
    programFolder.WriteFile("Appunti.txt", "nota\r\n");
    const QString copy = programFolder.FilePath("copia.txt");
    OnNextWindow<TForm33>([&](TForm33* w) {
        w->Memo1->setFocus();
        QTest::keyClick(w->Memo1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w->Memo1, " nuova");
        // One limit covers both writes: the save-as is told with the first error and leaves no
        // copia.txt at all, and the OK that follows adds the second error while the window and the
        // notepad file stay as they were.
        SetAtomicSaveFailureAfterBytes(3);
        DialogHook::QueueFileName(programFolder.FilePath("copia"));
        Click(w->BitBtn4n);
        EXPECT_EQ(MessagesShown("error").size(), 1);
        EXPECT_FALSE(QFileInfo::exists(copy));
        Click(w->BitBtn2n);
        EXPECT_EQ(MessagesShown("error").size(), 2);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Memo1->toPlainText(), "nota nuova");
        EXPECT_EQ(ReadWholeFile(Notepad()), QByteArray("nota\r\n"));
        // Once the limit is cleared the same window saves and EditMemoFile reports the
        // confirmation.
        SetAtomicSaveFailureAfterBytes(-1);
        Click(w->BitBtn2n);
    });
    EXPECT_TRUE(EditMemoFile());
    EXPECT_EQ(ReadWholeFile(Notepad()), QByteArray("nota nuova\r\n"));

    // Left with "Annulla" after the failure, the window is not confirmed and the file is as it was.
    OnNextWindow<TForm33>([&](TForm33* w) {
        w->Memo1->setPlainText("persa");
        // After a failed OK the window is still open; leaving it then with BitBtn1n returns false
        // and keeps the text of the previous session.
        SetAtomicSaveFailureAfterBytes(3);
        Click(w->BitBtn2n);
        EXPECT_TRUE(w->isVisible());
        Click(w->BitBtn1n);
    });
    EXPECT_FALSE(EditMemoFile());
    EXPECT_EQ(ReadWholeFile(Notepad()), QByteArray("nota nuova\r\n"));
}

TEST_F(NotepadWindow, KeepsItsDesignPlaceWithoutAPositionFile)
{
    OnNextWindow<TForm33>([](TForm33* w) {
        // Without Form33.pos the geometry the window loaded is its own frame geometry, that is,
        // its design place.
        EXPECT_EQ(w->LoadedGeometry(), WindowFrameGeometry(w));
        // A move of one pixel changes the frame geometry, and after closing the window Form33.pos
        // is expected in the program folder.
        w->move(w->frameGeometry().left() + 1, w->frameGeometry().top());
        Click(w->BitBtn1n);
    });
    EditMemoFile();
    EXPECT_TRUE(QFileInfo::exists(programFolder.FilePath("Form33.pos")));
}

class RtfViewer : public ProgramFolderTest
{
};

TEST_F(RtfViewer, MissingFileIsReportedAndNotShown)
{
    // No window action is queued: for a missing file only an error is shown, made of "Errore: "
    // and the given message, or of the path and " non trovato" when the message is empty.
    ShowRtfDocument("Novità", programFolder.FilePath("assente.rtf"), "Note non disponibili", true);
    ShowRtfDocument("Novità", programFolder.FilePath("assente.rtf"), "", true);
    const QStringList texts = DialogHook::MessageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], "Errore: Note non disponibili");
    EXPECT_EQ(texts[1], "Errore: " + programFolder.FilePath("assente.rtf") + " non trovato");
}

TEST_F(RtfViewer, ShowsTheDocumentWithoutHiddenTextAndZooms)
{
    // \fs20 is given in half-points, so the text is 10 points; the \v group is hidden text, which
    // Document() keeps but RichEdit1 does not show.
    const QString file = programFolder.WriteFile(
        "vemoAggior.rtf",
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Novit\\'e0 {\\v nascosto}{\\b visibile}\\par}");
    OnNextWindow<TFormVisMan>([](TFormVisMan* w) {
        EXPECT_EQ(w->objectName(), "FormVisMan");
        EXPECT_EQ(w->windowTitle(), "Aggiornamenti del programma");
        EXPECT_TRUE(w->RichEdit1->isReadOnly());
        EXPECT_EQ(w->RichEdit1->toPlainText(), QString::fromUtf8("Novità visibile"));
        EXPECT_TRUE(w->Document().toPlainText().contains("nascosto"));
        // With the last argument false the print button BitBtn2 is hidden; the printing test below
        // passes true and uses it.
        EXPECT_FALSE(w->BitBtn2->isVisible());
        // Each Button_Ridc click lowers the zoom by 20 down to 40, where it stops: 100, 80, 60,
        // 40, 40.
        EXPECT_EQ(w->Zoom(), 100);
        Click(w->Button_Ridc);
        Click(w->Button_Ridc);
        EXPECT_EQ(w->Zoom(), 60);
        Click(w->Button_Ridc);
        EXPECT_EQ(w->Zoom(), 40);
        Click(w->Button_Ridc);
        EXPECT_EQ(w->Zoom(), 40);
        // 10 points at 40 percent.
        QTextCursor c(w->RichEdit1->document());
        // charFormat gives the format of the character before the cursor, so after one step it
        // reads the first character's 10 points scaled to 40 percent.
        c.movePosition(QTextCursor::NextCharacter);
        EXPECT_DOUBLE_EQ(c.charFormat().fontPointSize(), 4.0);
        // From 40, five Button_Ingr clicks at 20 each reach 140.
        Click(w->Button_Ingr);
        Click(w->Button_Ingr);
        Click(w->Button_Ingr);
        Click(w->Button_Ingr);
        Click(w->Button_Ingr);
        EXPECT_EQ(w->Zoom(), 140);
    });
    ShowRtfDocument("Aggiornamenti del programma", file, "", false);
}

TEST_F(RtfViewer, PrintsWithTheCaptionAsJobTitleAndShowsPlainFilesAsText)
{
    const QString file = programFolder.WriteFile("note.rtf", "{\\rtf1 Da stampare\\par}");
    const QString pdf = programFolder.FilePath("note.pdf");
    OnNextWindow<TFormVisMan>([pdf](TFormVisMan* w) {
        EXPECT_EQ(w->windowTitle(), "Manuale programma");
        // The title check is inside the print dialog's action, because the printer's document name
        // is only set once the print dialog opens.
        DialogHook::QueueModalAction([pdf](QDialog* d) {
            auto* dialog = qobject_cast<QPrintDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->printer()->docName(), "Manuale programma");
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            dialog->done(QDialog::Accepted);
        });
        Click(w->BitBtn2);
    });
    // A caption of spaces only counts as none: the window and the print job both take the title
    // "Manuale programma".
    ShowRtfDocument("  ", file, "", true);
    EXPECT_TRUE(ReadWholeFile(pdf).startsWith("%PDF"));

    // A file that does not start as RTF is shown as plain text, with the byte 0xE8 read as è.
    const QString plain = programFolder.WriteFile("testo.rtf", "solo testo \xe8");
    OnNextWindow<TFormVisMan>(
        [](TFormVisMan* w) { EXPECT_EQ(w->RichEdit1->toPlainText(), QString::fromUtf8("solo testo è")); });
    ShowRtfDocument("", plain, "", false);
}

TEST(RtfDisplay, TablesAndPicturesSurviveTheDisplayCopy)
{
    // The source document holds a one-row table of two cells, hidden text "h" in the second cell
    // and a 4×4 PNG picture embedded as hexadecimal.
    QTextDocument source;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ASSERT_TRUE(ReadRtf("{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl a\\cell {\\v h}b\\cell\\row\\pard "
                        "{\\pict\\pngblip\\picwgoal600\\pichgoal600 " +
                            png.toHex() + "}}",
                        source));
    QTextDocument display;
    // With 200 passed, the display copy has to drop the hidden text, keep the visible cell text
    // and give the picture a width of 80.
    PrepareRtfDisplay(source, 200, display);
    EXPECT_FALSE(display.toPlainText().contains('h'));
    EXPECT_TRUE(display.toPlainText().contains('b'));
    bool found = false;
    for (QTextBlock b = display.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                EXPECT_DOUBLE_EQ(f.width(), 80.0);
                // The image format refers to the picture by name only, so the display document
                // must hold the image resource itself for the picture to be drawn.
                EXPECT_FALSE(display.resource(QTextDocument::ImageResource, QUrl(f.name())).isNull());
                found = true;
            }
    EXPECT_TRUE(found);
}
