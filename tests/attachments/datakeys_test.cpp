/*
 * Exercises the data keys: numbered entries that give a label and a value taken from the job's
 * works data, the [[number...]] tags that stand for them in documents, the question keys whose
 * answers the user types, and the replacement of tags in text documents, RTF bytes and RTF
 * template files. Keys read the book's works data file, so tests set fields in memory and call
 * SaveBook before reading. Dialogs are answered by actions queued on DialogHook, which run when
 * the next modal dialog opens.
 */
#include "attachments/datakeys.h"
#include "attachments/documentquestions.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/textwindows.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "economy/economyservices.h"
#include "economy/fortnightlist.h"
#include "platform/dialoghook.h"
#include "platform/rtfreader.h"
#include "platform/stringgrid.h"
#include "support/dialogs.h"
#include "support/programfolder.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

class DataKeysTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        PublicBodiesAccounting = true;
        // The book's works data file is written and read at this path inside the program folder.
        CurrentBookPath = programFolder.FilePath("libretto");
        DefaultWorksData();
        ClearDocumentQuestions();
        ClearDocumentAnswers();
        CurrentSalNumber = 1;
    }
    void TearDown() override
    {
        CurrentBookPath.clear();
        DefaultWorksData();
        ClearDocumentQuestions();
        ClearDocumentAnswers();
        CurrentSalNumber = 0;
        // The list summary is global; clearing it keeps one test's list out of the next.
        EconomyListSummary = {};
    }
    // The keys read the book's file: what the test put into the works data goes there.
    static void SaveBook() { ASSERT_TRUE(WriteWorksDataFile()); }
};

// Value and Label expect DataKeyText to succeed even for numbers with no key, which give "......"
// and "***".
QString Value(int key)
{
    QString text;
    EXPECT_TRUE(DataKeyText(key, false, false, text));
    return text;
}

QString Label(int key)
{
    QString text;
    EXPECT_TRUE(DataKeyText(key, true, false, text));
    return text;
}

// Answers the next one-line input with a text (or cancels it).
void QueueInput(const QString& text, bool confirm = true)
{
    // The action runs when the next modal dialog opens; that dialog must be the one-line input
    // form, whose edit gets the text before the dialog is accepted or rejected.
    DialogHook::QueueModalAction([text, confirm](QDialog* dialog) {
        auto* form = qobject_cast<TFormLeggiStr*>(dialog);
        ASSERT_NE(form, nullptr);
        form->LabeledEdit1->setText(text);
        confirm ? dialog->accept() : dialog->reject();
    });
}

// Joining block texts with '|' makes every line break in the document visible in one string.
QString Lines(const QTextDocument& doc)
{
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines.join('|');
}

} // namespace

TEST_F(DataKeysTest, LabelsAndValuesComeFromTheJobData)
{
    WorksDataFields.Values["Editd11"] = "Edil Rossi";
    // A value made of spaces counts as blank and shows the dots, as key 113 shows below.
    WorksDataFields.Values["Editd12"] = "  ";
    WorksDataFields.Memod01 = {"Comune di Prova", "Ufficio tecnico"};
    ContractDeed.NumRep = "12";
    ContractDeed.Data = "01/02/2024";
    ContractDeed.RegLuogo = "Roma";
    ContractDeed.RegData = "03/02/2024";
    ContractDeed.Serie = "3";
    WorksContractData.VatPercent = 10;
    StudioHeaderLines[1] = "Via Roma 1";
    EconomyListSummary = {"1.000,00", "01/01/2024", "15/01/2024"};
    // The summary counts only when it was read for this same book.
    EconomyListSummaryBook = CurrentBookPath; // a list of this job read last
    // Keys 70n read OtherDates row n: the text in column 1, followed by " il " and the date in
    // column 2 when one is set.
    WorksDataFields.OtherDates.SetCells(1, 1, "Collaudo");
    WorksDataFields.OtherDates.SetCells(1, 2, "Verifica");
    WorksDataFields.OtherDates.SetCells(2, 2, "05/05/2024");
    // Custom field labels come from column 0 and values from column 1; key 903 reads row 2.
    WorksDataFields.CustomFields.SetCells(0, 2, "Cantiere");
    WorksDataFields.CustomFields.SetCells(1, 2, "Nord");
    DocumentQuestions.Questions[2] = "Tecnico";
    DocumentQuestions.Answers[2] = "Ing. Bianchi";
    SaveBook();

    EXPECT_EQ(Value(112), "Edil Rossi");
    EXPECT_EQ(Label(112), "Ragione Sociale Impresa");
    EXPECT_EQ(Value(113), "......"); // blank
    WorksDataFields.Captions["Labeld01"] = "Ente";
    SaveBook();
    EXPECT_EQ(Label(101), "Ente"); // the caption as the user renamed it
    // Lines of a memo field are joined with CRLF.
    EXPECT_EQ(Value(101), "Comune di Prova\r\nUfficio tecnico");
    // Key 201 builds one sentence from the contract deed fields.
    EXPECT_EQ(Value(201), "Contratto N. 12 del 01/02/2024 registrato a Roma il 03/02/2024 serie 3");
    EXPECT_EQ(Value(209), "......");
    EXPECT_FALSE(Value(408).isEmpty());
    EXPECT_NE(Value(408), "......");
    EXPECT_EQ(Label(802), "Studio riga 2");
    EXPECT_EQ(Value(802), "Via Roma 1");
    // 831 gives the list total and 833 its end date, both from the summary.
    EXPECT_EQ(Value(831), "1.000,00");
    EXPECT_EQ(Value(833), "15/01/2024");
    EXPECT_EQ(Label(701), "Altra data 1");
    EXPECT_EQ(Value(701), "Collaudo");
    EXPECT_EQ(Value(702), "Verifica il 05/05/2024");
    EXPECT_EQ(Label(903), "Cantiere");
    EXPECT_EQ(Value(903), "Nord");
    EXPECT_EQ(Label(302), "Tecnico");
    EXPECT_EQ(Value(302), "Ing. Bianchi");
    // A question with no text is labelled Domanda followed by its number.
    EXPECT_EQ(Label(303), "Domanda 3");
    EXPECT_EQ(Value(303), "......");
    EXPECT_EQ(Label(507), "Data Odierna");
    // Numbers without a key.
    for (int key : {0, 100, 120, 213, 321, 412, 510, 628, 716, 809, 834, 961, 999}) {
        // Gaps inside each hundred and numbers outside every range get *** as label and dots as
        // value.
        EXPECT_EQ(Label(key), "***") << key;
        EXPECT_EQ(Value(key), "......") << key;
    }
}

// The keys of the fortnightly list give the summary of the list read last only in a document of
// that list's job: another job's list is no figure of this one.
TEST_F(DataKeysTest, TheListKeysGiveOnlyAListOfTheJobsOwn)
{
    // Writes a fortnight list for the given book whose grand total is the figure checked through
    // key 831.
    const auto writeList = [](const QString& book, const QString& total) {
        CurrentFortnight = {1, 2024, true};
        FortnightDayOrders = FortnightList();
        FortnightDayOrders.GrandTotal = total;
        ASSERT_TRUE(WriteFortnightList(book));
    };
    LineDocument book{false}, other{false};
    book.path = CurrentBookPath;
    other.path = programFolder.FilePath("altro");
    writeList(book.path, "1.000,00");
    writeList(other.path, "2.000,00");
    // Picking the other job's list leaves 831 blank; picking the book's own list gives its total.
    for (const auto& [read, shown] : {std::pair{&other, "......"}, std::pair{&book, "1.000,00"}}) {
        QueueFortnightPick(1, 2024, true);
        ASSERT_TRUE(PickFortnightListSummary(*read));
        EXPECT_EQ(Value(831), shown) << read->path.toStdString();
    }
    // The end date comes from the picked fortnight, here 15 January 2024.
    EXPECT_EQ(Value(833), FormatDate(15, 1, 2024));
}

TEST_F(DataKeysTest, AProgressStatementOutsideTheRangeBecomesTheLastDated)
{
    // 0 is out of range, so key 601 falls back to the last progress statement with a date, 3, and
    // makes it the current one.
    CurrentSalNumber = 0;
    for (int n = 1; n <= 3; ++n) {
        SalRecords[n].SGG = 1;
        SalRecords[n].SMM = static_cast<uint16_t>(n);
        SalRecords[n].SAA = 2024;
    }
    SalRecords[3].NumLibr = 7;
    SaveBook();
    EXPECT_EQ(Value(601), "3");
    EXPECT_EQ(CurrentSalNumber, 3);
    // 606 then reads the book number of that statement.
    EXPECT_EQ(Value(606), "7");
}

TEST_F(DataKeysTest, TagsCarryTheNumberAndTheLabelsWordCharacters)
{
    QString tag;
    ASSERT_TRUE(DataKeyTag(113, tag));
    // The tag is the key number followed by the label reduced to word characters, as the renamed
    // caption below shows: P.IVA gives PIVA.
    EXPECT_EQ(tag, "[[113PIVA_Impresa]]");
    WorksDataFields.Captions["Labeld12"] = "P.IVA";
    SaveBook();
    ASSERT_TRUE(DataKeyTag(113, tag));
    EXPECT_EQ(tag, "[[113PIVA]]");
    ASSERT_TRUE(DataKeyTag(116, tag));
    EXPECT_EQ(tag, "[[116Amministratore_Nome]]");

    // A question key asks its text first; the tag reads back as that question.
    QueueInput("Nome del collaudatore");
    ASSERT_TRUE(DataKeyTag(305, tag));
    // A question tag puts _ before the question text and turns its spaces into underscores;
    // collecting the tag reads the question back with those underscores.
    EXPECT_EQ(tag, "[[305_Nome_del_collaudatore]]");
    EXPECT_TRUE(DocumentQuestions.Changed);
    EXPECT_TRUE(CollectQuestionsFromLines({"Testo " + tag + " e altro"}));
    EXPECT_EQ(DocumentQuestions.Questions[5], "Nome_del_collaudatore");

    QueueInput("ignored", false);
    // Cancelling the input gives no tag.
    EXPECT_FALSE(DataKeyTag(306, tag));
}

TEST_F(DataKeysTest, QuestionsAreCollectedFromLines)
{
    // Lines with no question tag give false.
    EXPECT_FALSE(CollectQuestionsFromLines({"[[101Ente]] nessuna domanda"}));
    // Key 320 fills slot 20, a question after a stray ]] is still read, and the unclosed
    // [[303_aperta at the end of a line still gives its question.
    EXPECT_TRUE(
        CollectQuestionsFromLines({"a [[301_Prima]] b [[320_Ultima]]", "]] x [[302_Dopo_chiusura]]",
                                   "[[3xx_non_numero]] [[303_aperta", "[[304Quanti piani]] [[305__Sottolineata]]"}));
    EXPECT_EQ(DocumentQuestions.Questions[1], "Prima");
    // Typed by hand without the "_", a tag keeps the question's first letter.
    EXPECT_EQ(DocumentQuestions.Questions[4], "Quanti piani");
    // Only one leading underscore is removed.
    EXPECT_EQ(DocumentQuestions.Questions[5], "_Sottolineata");
    EXPECT_EQ(DocumentQuestions.Questions[20], "Ultima");
    EXPECT_EQ(DocumentQuestions.Questions[2], "Dopo_chiusura");
    EXPECT_EQ(DocumentQuestions.Questions[3], "aperta");
}

TEST_F(DataKeysTest, KeysOfADocumentAreReplacedLineByLine)
{
    WorksDataFields.Values["Editd02"] = "N. 5";
    WorksDataFields.Values["Editd11"] = "Valore [[102x]] che sembra una chiave";
    WorksDataFields.Memod01 = {"Riga uno", "Riga [[102]] due"};
    SaveBook();
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Each case shows one rule: unknown or non-numeric keys become dots; a ]] before the first [[
    // leaves the line as it is; a tag split across lines is replaced and the break kept; values
    // that look like keys are not expanded again; memo lines become separate blocks.
    const Case cases[] = {
        {"Prot. [[102Comunicazione]] fine", "Prot. N. 5 fine"},
        {"[[999Nulla]] e [[abcLettere]]", "...... e ......"},
        {"stray ]] poi [[102x]]", "stray ]] poi [[102x]]"},
        {"Chiave spezzata [[102Comu\nnicazione]] segue", "Chiave spezzata N. 5| segue"},
        {"Impresa: [[112x]].", "Impresa: Valore [[102x]] che sembra una chiave."},
        {"Ente: [[101Ente]]!", "Ente: Riga uno|Riga [[102]] due!"},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        doc.setPlainText(QString::fromUtf8(c.text));
        ReplaceKeysInDocumentText(doc);
        EXPECT_EQ(Lines(doc).toStdString(), c.expected) << c.text;
    }

    // At most 300 replacements a line.
    QString line;
    for (int i = 0; i < 301; ++i)
        line += "[[102]]";
    QTextDocument doc;
    doc.setPlainText(line);
    ReplaceKeysInDocumentText(doc);
    // Of 301 tags on one line, only the first 300 are replaced.
    EXPECT_EQ(doc.toPlainText(), QString("N. 5").repeated(300) + "[[102]]");
}

TEST_F(DataKeysTest, ReplacingKeepsTheFormatOfTheTag)
{
    WorksDataFields.Values["Editd02"] = "N. 5";
    SaveBook();
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1 Prima {\\b [[102x]]} dopo}", doc));
    ReplaceKeysInDocumentText(doc);
    EXPECT_EQ(doc.toPlainText(), "Prima N. 5 dopo");
    const QTextCursor found = doc.find("N. 5");
    // The value takes the character format the tag had, here bold.
    EXPECT_EQ(found.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(DataKeysTest, QuestionsAreAskedBeforeADocumentIsFilled)
{
    QTextDocument doc;
    doc.setPlainText("Collaudatore: [[301_Collaudatore]]");
    // Closing the questions window leaves the document as it was.
    DialogHook::QueueModalAction([](QDialog* dialog) { dialog->reject(); });
    // Rejecting the questions window returns false and leaves the text unchanged.
    EXPECT_FALSE(ReplaceKeysInDocument(doc));
    EXPECT_EQ(doc.toPlainText(), "Collaudatore: [[301_Collaudatore]]");

    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TFormWriDomande*>(dialog);
        ASSERT_NE(form, nullptr);
        // Column 0 holds the questions under the Richiesta header and column 1 takes the answers;
        // BitBtn1 confirms.
        EXPECT_EQ(form->StringGrid1->Cells(0, 0), "Richiesta");
        EXPECT_EQ(form->StringGrid1->Cells(0, 1), "Collaudatore");
        form->StringGrid1->SetCells(1, 1, "Ing. Verdi");
        form->BitBtn1->click();
    });
    EXPECT_TRUE(ReplaceKeysInDocument(doc));
    EXPECT_EQ(doc.toPlainText(), "Collaudatore: Ing. Verdi");

    // No answer typed: the dots.
    doc.setPlainText("[[302_Altro]]");
    DialogHook::QueueModalAction([](QDialog* dialog) {
        // BitBtn2 clears the answers, so the key becomes dots.
        qobject_cast<TFormWriDomande*>(dialog)->BitBtn2->click(); // Svuota
        qobject_cast<TFormWriDomande*>(dialog)->BitBtn1->click();
    });
    EXPECT_TRUE(ReplaceKeysInDocument(doc));
    EXPECT_EQ(doc.toPlainText(), "......");
}

TEST_F(DataKeysTest, KeysOfAnRtfFileAreReplacedByEscapedValues)
{
    WorksDataFields.Values["Editd02"] = "C:\\lavori\\{bozza} città";
    WorksDataFields.Values["Editd11"] = "[[102]]";
    WorksDataFields.Memod01 = {"Comune di Città", "Ufficio «tecnico»"};
    SaveBook();
    struct Case
    {
        QByteArray rtf;
        QByteArray expected;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252 [[102x]]}\r\n",
         "{\\rtf1\\ansi\\ansicpg1252 C:\\\\lavori\\\\\\{bozza\\} citt\\'e0}\r\n"},
        {"a [[101Ente]] b\n", "a Comune di Citt\\'e0\\par Ufficio \\'abtecnico\\'bb b\r\n"},
        {"v [[112x]] w\n", "v [[102]] w\r\n"},
        {"x ]] [[102]]\n", "x ]] [[102]]\r\n"},
        {"spezzata [[10\n2x]] resto\nfine\n", "spezzata ......\r\n resto\r\nfine\r\n"},
        {"{\\rtf1\\ansi\\ansicpg1251 [[101]]}",
         "{\\rtf1\\ansi\\ansicpg1251 Comune di Citt\\u224?\\par Ufficio \\u171?tecnico\\u187?}\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceKeysInRtfBytes(c.rtf).toStdString(), c.expected.toStdString()) << c.rtf.toStdString();

    // At most 60 replacements a line in a file.
    QByteArray line;
    for (int i = 0; i < 61; ++i)
        line += "[[999]]";
    // A file allows only 60 replacements per line; the 61st tag stays.
    EXPECT_EQ(ReplaceKeysInRtfBytes(line), QByteArray("......").repeated(60) + "[[999]]\r\n");

    // The filled-in file reads as the values, accents and line breaks included.
    const QString input = programFolder.WriteFile("modello.rtf", "{\\rtf1\\ansi Sede: [[101Ente]] - [[102]]}");
    const QString output = programFolder.FilePath("uscita.rtf");
    ASSERT_TRUE(ReplaceKeysInRtfTemplate(input, output));
    QTextDocument doc;
    ASSERT_TRUE(ReadRtfFile(output, doc));
    // Read back as RTF, the output gives the accents, the \par as a line break and the escaped
    // characters as typed.
    EXPECT_EQ(doc.toPlainText(), "Sede: Comune di Città\nUfficio «tecnico» - C:\\lavori\\{bozza} città");
    // A missing template makes both calls return false.
    EXPECT_FALSE(ReplaceKeysInRtfTemplate(programFolder.FilePath("manca.rtf"), output));
    EXPECT_FALSE(CollectTemplateQuestions(programFolder.FilePath("manca.rtf")));
}

TEST_F(DataKeysTest, QuestionsWindowSizesToTheLastQuestion)
{
    DocumentQuestions.Questions[1] = "Uno";
    TFormWriDomande few;
    few.FillFromQuestions();
    DocumentQuestions.Questions[12] = "Dodici";
    TFormWriDomande more;
    more.FillFromQuestions();
    EXPECT_GE(few.height(), 132);
    // Each row up to the last question adds 22 pixels: 12 rows against 1 is 11 x 22.
    EXPECT_EQ(more.height() - few.height(), 11 * 22);
    EXPECT_EQ(more.StringGrid1->Cells(0, 12), "Dodici");
}

TEST_F(DataKeysTest, DataButtonPicksTheAnswerFromTheQuestionsTable)
{
    DocumentQuestions.Questions[1] = "Collaudatore";
    DocumentQuestions.Answers[1] = "Ing. Neri";
    TFormWriDomande window;
    window.FillFromQuestions();
    QString title;
    DialogHook::QueueModalAction([&title](QDialog* dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    window.BitBtn3->click();
    // BitBtn3 opens a table named after the current question: Tabella D_ followed by its text.
    EXPECT_EQ(title, "Tabella D_Collaudatore");
    // Nothing chosen: the answer stays.
    EXPECT_EQ(window.StringGrid1->Cells(1, 1), "Ing. Neri");
}
