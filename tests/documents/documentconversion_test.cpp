/*
 * Tests converting a bill (.c6d) into a measurement book (.L6d) and back. Also tests the
 * whole-list price copies that come with a conversion or a save under a new name, and refreshing a
 * document's lines from a price list. Helpers store price-list articles through CurrentArticle and
 * write a four-line document with many stored fields set. Tests then compare files record by
 * record, read the header's price column and reload the lines. Current paths, loaded lines and
 * several settings are globals that conversion and refresh read and change, so they are reset
 * before and after every test. The TForm38 and TForm39 windows are driven through queued dialog
 * actions, answers and file names.
 */
#include "documents/currentdocuments.h"
#include "documents/documentconversion.h"

#include "core/globaldata.h"
#include "core/messages.h"
#include "core/settings.h"
#include "documents/bookeditor.h"
#include "documents/documentconversionwindow.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "pricelist/pricelistfixture.h"
#include "support/dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class DocumentConversionTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        // These globals steer loading, searching, rounding and the price column. Fixing them gives
        // every test the same starting state.
        ResetBillState();
        ResetBookState();
        CurrentBillPath.clear();
        CurrentBookPath.clear();
        OpenSameJobInBoth = false;
        AutoSearchPriceList = false;
        UseLocalRounding = true;
        PriceColumnIndex = 0;
        BillSafetyApart = false;
        BookSafetyApart = false;
        // Documents are written in the lavori subfolder of the program folder.
        QDir(programFolder.Path()).mkpath(QStringLiteral("lavori"));
    }
    void TearDown() override
    {
        FreeBillLines();
        FreeBookLines();
        ResetBillState();
        ResetBookState();
        CurrentBillPath.clear();
        CurrentBookPath.clear();
        DialogHook::Reset();
        PriceListTest::TearDown();
    }
    QString Path(const QString& name) const { return programFolder.FilePath(name); }

    void Article(int slot, int number, const QString& code, std::array<double, 3> prices, int category, float labour,
                 float safety)
    {
        // Starts from a blank article so that fields from an earlier call do not carry over.
        ResetCurrentArticle(false);
        CurrentArticle.ItemNumber = number;
        CurrentArticle.ItemCode = code;
        CurrentArticle.Unit = "mc";
        CurrentArticle.Prices = prices;
        CurrentArticle.CategoryCode = category;
        CurrentArticle.LabourPercent = labour;
        CurrentArticle.SafetyPercent = safety;
        TArticleIndexNode* node = nullptr;
        // The list files are opened and closed around each save, so the article is on disk before
        // the next step reads it. An ASSERT here ends only this helper, not the test.
        ASSERT_TRUE(OpenPriceListFiles(slot));
        ASSERT_TRUE(SaveCurrentArticle(node, slot));
        ClosePriceListFiles();
    }

    // A document of varied lines: every stored field set on some line.
    void WriteDocument(const QString& file, int priceColumn)
    {
        MeasurementLine* head = nullptr;
        MeasurementLine* tail = nullptr;
        auto add = [&](int number, const QString& code, double parts, double length, double price, int category) {
            MeasurementLine* line = AppendLine(head, tail);
            line->ItemNumber = number;
            line->ItemCode = code;
            line->Parts = parts;
            line->Length = length;
            // Quantity is parts times length, or parts alone when the length is 0: the third line
            // gives 5, and the second gives -1 × 4 = -4, a deduction.
            line->Quantity = parts * (length != 0 ? length : 1);
            line->UnitPrice = price;
            // Codes are works body × 1000000 + category × 1000 + sub-category, so 1002003 means 1,
            // 2 and 3.
            line->CategoryCode = uint32_t(category);
            return line;
        };
        MeasurementLine* a = add(1, QStringLiteral("A.01"), 2, 3.5, 12.25, 1002003);
        SetLineComment(*a, QStringLiteral("Scavo di sbancamento"));
        a->LabourPercent = 30;
        a->SafetyPercent = 2.5f;
        MeasurementLine* b = add(2, QStringLiteral("B.02"), -1, 4, 100, 2001000);
        b->MeasureDate = {12, 3, 2026};
        b->RegisterDate = {15, 3, 2026};
        b->RegisterRow = 7;
        b->BookPage = 3;
        b->BookNumber = 1;
        b->FigureNumber = 9;
        b->LumpSum = 1;
        SetLineLengthFormula(*b, QStringLiteral("2*2"));
        // A second A.01 line, to show that a refresh changes every line of an article.
        add(1, QStringLiteral("A.01"), 5, 0, 12.25, 1002003);
        add(3, QStringLiteral("C.03"), 1, 1, 0.5, 0);
        // priceColumn goes into the file header, and HeaderPriceColumn reads it back.
        ASSERT_TRUE(WriteLineFile(file, head, priceColumn, 12, 12, 12, false, PriceListBaseName[1]));
        FreeLineList(head, tail);
    }

    static QList<QByteArray> Records(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QList<QByteArray> records;
        // Record 0 is the header, so records are taken from the second one on. The loop bound
        // drops a trailing partial record.
        for (qsizetype at = MeasurementRecordSize; at + MeasurementRecordSize <= bytes.size();
             at += MeasurementRecordSize)
            records << bytes.mid(at, MeasurementRecordSize);
        return records;
    }
    static int HeaderPriceColumn(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        MeasurementFileHeader header;
        MeasurementHeaderFromRecord(f.read(MeasurementRecordSize), header);
        return header.PriceColumn;
    }
    static double Total(const MeasurementLineList& lines)
    {
        double safety = 0;
        // The safety amount returned through the reference is not needed here.
        return TotalLineAmounts(lines.Head, 12, 12, 12, safety, false);
    }
};

TEST_F(DocumentConversionTest, BillToBookAndBackKeepsEveryLinePriceAndTotal)
{
    const QString bill = Path(QStringLiteral("lavori/ponte"));
    WriteDocument(bill + QStringLiteral(".c6d"), 1);
    PriceListBaseName[0] = bill;
    Article(0, 1, QStringLiteral("A.01"), {12.25, 13, 14}, 1002003, 30, 2.5f);

    // Conversion sets both current paths, copies the lines unchanged, keeps the source header's
    // price column and creates the target's own price-list files. It leaves neither document's
    // lines loaded.
    ASSERT_TRUE(ConvertDocument(CurrentBillDocument(), CurrentBookDocument(), bill,
                                Path(QStringLiteral("lavori/ponte-libretto"))));
    EXPECT_EQ(CurrentBillPath, bill);
    EXPECT_EQ(CurrentBookPath, Path(QStringLiteral("lavori/ponte-libretto")));
    const QString book = CurrentBookPath + QStringLiteral(".L6d");
    EXPECT_EQ(Records(book), Records(bill + QStringLiteral(".c6d")));
    // The book prices its lines from the bill's column, and has its own list beside it.
    EXPECT_EQ(HeaderPriceColumn(book), 1);
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("lavori/ponte-libretto.e7p"))));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("lavori/ponte-libretto.k7y"))));
    EXPECT_EQ(BookLines.Head, nullptr);
    EXPECT_EQ(BillLines.Head, nullptr);

    // The conversion back also keeps column 1 from the source header, whatever the global price
    // column is.
    PriceColumnIndex = 0;
    ASSERT_TRUE(ConvertDocument(CurrentBookDocument(), CurrentBillDocument(), CurrentBookPath,
                                Path(QStringLiteral("lavori/ponte-ritorno"))));
    const QString back = Path(QStringLiteral("lavori/ponte-ritorno.c6d"));
    EXPECT_EQ(Records(back), Records(bill + QStringLiteral(".c6d")));
    EXPECT_EQ(HeaderPriceColumn(back), 1);
    EXPECT_EQ(Records(back).size(), 4);

    CurrentBillPath = bill;
    LoadBillLines(false);
    const double original = Total(BillLines);
    FreeBillLines();
    CurrentBillPath = Path(QStringLiteral("lavori/ponte-ritorno"));
    LoadBillLines(false);
    EXPECT_DOUBLE_EQ(Total(BillLines), original);
    // 2 × 3.5 × 12.25 = 85.75, -4 × 100 = -400, 5 × 12.25 = 61.25, and 0.5 together give -252.5.
    EXPECT_NEAR(original, 2 * 3.5 * 12.25 - 4 * 100 + 5 * 12.25 + 0.5, 1e-9);
}

// Documents that are not the current ones convert the same, and the current ones stay as they were.
TEST_F(DocumentConversionTest, OtherDocumentsConvertLeavingTheCurrentOnesAlone)
{
    const QString bill = Path(QStringLiteral("lavori/altro"));
    WriteDocument(bill + QStringLiteral(".c6d"), 2);
    const QString current = Path(QStringLiteral("lavori/corrente"));
    CurrentBillPath = current;
    CurrentBookPath = current;
    LineDocument from(true);
    LineDocument to(false);
    const QString target = Path(QStringLiteral("lavori/altro-libretto"));
    ASSERT_TRUE(ConvertDocument(from, to, bill, target));
    EXPECT_EQ(Records(target + QStringLiteral(".L6d")), Records(bill + QStringLiteral(".c6d")));
    EXPECT_EQ(HeaderPriceColumn(target + QStringLiteral(".L6d")), 2);
    EXPECT_EQ(from.path, bill);
    EXPECT_EQ(to.path, target);
    EXPECT_EQ(from.lines.Head, nullptr);
    EXPECT_EQ(to.lines.Head, nullptr);
    // The current paths and loaded lines stay as they were, since only the documents passed in
    // change.
    EXPECT_EQ(CurrentBillPath, current);
    EXPECT_EQ(CurrentBookPath, current);
    EXPECT_EQ(BillLines.Head, nullptr);
    EXPECT_EQ(BookLines.Head, nullptr);
}

// A price list copied whole over another, by a conversion or a save under a new name, first finishes
// the change either list has pending; when one cannot be finished nothing is copied or written, and
// the user is told why: finished later, the change would put its older files over the copy.
TEST_F(DocumentConversionTest, AWholeListCopyStopsWhenAPendingChangeCannotBeFinished)
{
    const QString bill = Path(QStringLiteral("lavori/ponte"));
    const QString target = Path(QStringLiteral("lavori/nuovo"));
    WriteDocument(bill + QStringLiteral(".c6d"), 1);
    PriceListBaseName[0] = bill;
    Article(0, 1, QStringLiteral("A.01"), {12.25, 13, 14}, 1002003, 30, 2.5f);
    const struct
    {
        const char* name;
        std::function<bool()> copy;
    } copies[] = {
        {"conversion",
         [&] {
             LineDocument from(true);
             LineDocument to(false);
             return ConvertDocument(from, to, bill, target);
         }},
        {"a bill saved under a new name", [&] { return PriceListCopies(bill, target).has_value(); }},
        {"a book saved under a new name", [&] { return BookCompanionCopies(bill, target, bill).has_value(); }},
    };
    // The stuck list is tried first as the source's list and then as the target's.
    for (const QString& stuck : {bill, target}) {
        // A change whose manifest cannot even be read.
        ASSERT_TRUE(QDir().mkpath(stuck + QStringLiteral(".c7m")));
        for (const auto& c : copies) {
            SCOPED_TRACE(std::string(c.name) + (stuck == bill ? ", the source's list" : ", the target's list"));
            DialogHook::ClearMessages();
            // Each copy must fail with exactly one error that names the target, and must leave
            // none of the target's files behind.
            EXPECT_FALSE(c.copy());
            const QStringList errors = MessagesShown("error");
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].contains("Documento non scritto ed elenco prezzi non copiato in [" +
                                           QDir::toNativeSeparators(target) + "]: "))
                << errors[0].toStdString();
            EXPECT_TRUE(errors[0].contains(QString::fromUtf8("non può essere completata"))) << errors[0].toStdString();
            for (const char* extension : {".L6d", ".e7p", ".k7y", ".d7s"})
                EXPECT_FALSE(QFileInfo::exists(target + extension)) << extension;
        }
        // Removing the directory clears the pending change before the next round.
        ASSERT_TRUE(QDir().rmdir(stuck + QStringLiteral(".c7m")));
    }
    // Once nothing is pending the same copies are made.
    for (const auto& c : copies) {
        SCOPED_TRACE(c.name);
        DialogHook::ClearMessages();
        // The three copies run one after another into the same target, so each later copy finds
        // the files the earlier ones wrote.
        EXPECT_TRUE(c.copy());
        EXPECT_TRUE(MessagesShown("error").isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral(".e7p")));
}

TEST_F(DocumentConversionTest, WindowProposesTheSameNameAndAsksBeforeOverwriting)
{
    const QString bill = Path(QStringLiteral("lavori/scuola"));
    WriteDocument(bill + QStringLiteral(".c6d"), 0);
    CurrentBillPath = bill;
    // The window proposes the bill's own path as the book's name, so the book is written beside
    // the bill with the .L6d extension.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm38*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Crea Libretto delle Misure");
        EXPECT_EQ(form->Label1->text(), bill);
        EXPECT_EQ(form->Edit1->text(), bill);
        form->BitBtn1->click();
    });
    ShowConvertDocumentDialog(CurrentBillDocument(), CurrentBookDocument());
    EXPECT_EQ(Records(bill + QStringLiteral(".L6d")), Records(bill + QStringLiteral(".c6d")));

    // The book exists now: a refused overwrite writes nothing.
    QFile::remove(bill + QStringLiteral(".c6d"));
    // Rewritten with column 2, so an overwrite would change the book's header.
    WriteDocument(bill + QStringLiteral(".c6d"), 2);
    const QByteArray before = [&] {
        QFile f(bill + QStringLiteral(".L6d"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm38*>(dialog);
        // The answer is queued inside the action because the overwrite question appears only after
        // BitBtn1 is clicked.
        DialogHook::QueueAnswer(AnswerNo);
        form->BitBtn1->click();
    });
    ShowConvertDocumentDialog(CurrentBillDocument(), CurrentBookDocument());
    QFile f(bill + QStringLiteral(".L6d"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(DialogHook::MessageTexts().last().startsWith("Confermi riscrittura "));
}

TEST_F(DocumentConversionTest, RefreshTakesPricesCategoriesAndPercentagesFromTheChangedList)
{
    const QString bill = Path(QStringLiteral("lavori/strada"));
    WriteDocument(bill + QStringLiteral(".c6d"), 0);
    // The active list has changed: new prices, categories and percentages; C.03 is not there.
    Article(1, 1, QStringLiteral("A.01"), {20, 21.5, 22}, 3004005, 40, 5);
    Article(1, 2, QStringLiteral("B.02"), {200, 210, 220}, 6007008, 10, 1);
    CurrentBillPath = bill;

    UpdateFromPriceListOptions options;
    options.PriceColumn = 1;
    options.WorksBody = true;
    options.Category = true;
    options.LabourPercent = true;
    options.SafetyPercent = true;
    const UpdateFromPriceListResult result = UpdateDocumentFromPriceList(CurrentBillDocument(), 1, options);
    // Found counts lines, not articles: the two A.01 lines and B.02 give 3.
    EXPECT_EQ(result.Found, 3);
    EXPECT_TRUE(result.Saved);
    // The chosen column becomes the global one and is saved in the header.
    EXPECT_EQ(PriceColumnIndex, 1);
    EXPECT_EQ(HeaderPriceColumn(bill + QStringLiteral(".c6d")), 1);

    FreeBillLines();
    PriceColumnIndex = 0;
    LoadBillLines(true);
    // Loading with true takes the price column back from the header.
    EXPECT_EQ(PriceColumnIndex, 1);
    const MeasurementLine* a = BillLines.Head;
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->UnitPrice, 21.5);
    // Works body and category come from the list's 3004005, and the sub-category 003 from the
    // line's own 1002003, giving 3004003.
    EXPECT_EQ(a->CategoryCode, 3004003u); // the sub-category was not asked for
    EXPECT_FLOAT_EQ(a->LabourPercent, 40);
    EXPECT_FLOAT_EQ(a->SafetyPercent, 5);
    EXPECT_EQ(GetLineComment(*a), "Scavo di sbancamento");
    const MeasurementLine* b = a->Next;
    EXPECT_DOUBLE_EQ(b->UnitPrice, 210);
    // B.02 keeps its own sub-category 000 beside the list's 6007, giving 6007000.
    EXPECT_EQ(b->CategoryCode, 6007000u);
    // Register data are left as they were, like the comment above.
    EXPECT_EQ(b->RegisterRow, 7);
    EXPECT_DOUBLE_EQ(b->Next->UnitPrice, 21.5);
    const MeasurementLine* c = b->Next->Next;
    EXPECT_DOUBLE_EQ(c->UnitPrice, 0.5); // not found: unchanged
    EXPECT_EQ(c->CategoryCode, 0u);

    // "Codice Alfanumerico" finds by number and writes the list's codes.
    FreeBillLines();
    // Article 3 now carries a different code from the line's C.03.
    Article(1, 3, QStringLiteral("C.03-nuovo"), {1, 1, 1}, 0, 0, 0);
    UpdateFromPriceListOptions codes;
    // With only AlphaCode set, lines are found by number and take the list's code, while the price
    // stays 0.5.
    codes.AlphaCode = true;
    UpdateDocumentFromPriceList(CurrentBillDocument(), 1, codes);
    FreeBillLines();
    LoadBillLines(true);
    EXPECT_EQ(BillLines.Tail->ItemCode, "C.03-nuovo");
    EXPECT_DOUBLE_EQ(BillLines.Tail->UnitPrice, 0.5);
}

TEST_F(DocumentConversionTest, BookLinesInTheRegisterChangeOnlyWithConsent)
{
    const QString book = Path(QStringLiteral("lavori/diga"));
    WriteDocument(book + QStringLiteral(".L6d"), 0);
    Article(1, 1, QStringLiteral("A.01"), {20, 0, 0}, 0, 0, 0);
    Article(1, 2, QStringLiteral("B.02"), {300, 0, 0}, 0, 0, 0);
    CurrentBookPath = book;
    UpdateFromPriceListOptions options;
    options.PriceColumn = 0;

    // B.02 has register row 7. The question is captioned ATTENZIONE, and No keeps that line's
    // price while the other lines still change.
    DialogHook::QueueAnswer(AnswerNo);
    UpdateFromPriceListResult result = UpdateDocumentFromPriceList(CurrentBookDocument(), 1, options);
    EXPECT_EQ(DialogHook::Messages().last().caption, "ATTENZIONE");
    // Both A.01 lines change to 20 and B.02 is kept, so Changed is 2 and KeptInRegister is 1.
    EXPECT_EQ(result.KeptInRegister, 1);
    EXPECT_EQ(result.Changed, 2);
    FreeBookLines();
    LoadBookLines(true);
    EXPECT_DOUBLE_EQ(BookLines.Head->UnitPrice, 20);
    EXPECT_DOUBLE_EQ(BookLines.Head->Next->UnitPrice, 100);

    FreeBookLines();
    DialogHook::QueueAnswer(AnswerYes);
    result = UpdateDocumentFromPriceList(CurrentBookDocument(), 1, options);
    // Only B.02 still differs, so Yes changes one line.
    EXPECT_EQ(result.Changed, 1);
    FreeBookLines();
    LoadBookLines(true);
    EXPECT_DOUBLE_EQ(BookLines.Head->Next->UnitPrice, 300);

    // Nothing to change in the register: no question.
    FreeBookLines();
    DialogHook::ClearMessages();
    UpdateDocumentFromPriceList(CurrentBookDocument(), 1, options);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(DocumentConversionTest, RefreshWindowChoicesAndItsListOption)
{
    const QString bill = Path(QStringLiteral("lavori/argine"));
    WriteDocument(bill + QStringLiteral(".c6d"), 0);
    Article(1, 1, QStringLiteral("A.01"), {20, 21, 22}, 0, 0, 0);
    CurrentBillPath = bill;
    PriceListBaseName[0] = bill;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm39*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Aggiorna dati Computo Metrico");
        // The checkbox names the document from its file name, starting with a capital.
        EXPECT_EQ(form->CheckBox11->text(), "del dettaglio del Computo Metrico (Argine)");
        EXPECT_FALSE(form->CheckBox12->isHidden());
        form->CheckBox1->setChecked(true);
        // CheckBox1 and CheckBox3 exclude each other, and so do CheckBox7 and CheckBox8.
        form->CheckBox3->setChecked(true);
        EXPECT_FALSE(form->CheckBox1->isChecked());
        form->CheckBox7->setChecked(true);
        form->CheckBox8->setChecked(true);
        EXPECT_FALSE(form->CheckBox7->isChecked());
        form->CheckBox8->setChecked(false);
        // With CheckBox11 and CheckBox12 both unchecked there is nothing to refresh, so OK is
        // disabled.
        form->CheckBox11->setChecked(false);
        EXPECT_FALSE(form->BitBtn1->isEnabled());
        form->CheckBox12->setChecked(true);
        EXPECT_TRUE(form->BitBtn1->isEnabled());
        form->CheckBox11->setChecked(true);
        const UpdateFromPriceListOptions options = form->Options();
        // CheckBox3 gives price column 2, and CheckBox12 asks for the document's own list as well.
        EXPECT_EQ(options.PriceColumn, 2);
        EXPECT_TRUE(options.DocumentList);
        form->BitBtn1->click();
    });
    ShowUpdateFromPriceListDialog(CurrentBillDocument(), 1);
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Aggiornamento terminato"));
    // The refresh leaves the bill loaded with column 2's price, 22.
    EXPECT_DOUBLE_EQ(BillLines.Head->UnitPrice, 22);
    // The document's own list took the article of the active list.
    LoadPriceListIndex(0);
    // Slot 0 is the list named after the bill; after the refresh it holds A.01 as well.
    EXPECT_TRUE(FindArticle(QStringLiteral("A.01"), 1, FindByBoth, 0));

    // Refreshing from the document's own list offers no list to refresh.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm39*>(dialog);
        EXPECT_TRUE(form->CheckBox12->isHidden());
        EXPECT_FALSE(form->Options().DocumentList);
        form->reject();
    });
    ShowUpdateFromPriceListDialog(CurrentBillDocument(), 0);
}

TEST_F(DocumentConversionTest, RefreshNeedsAnOpenDocumentAndSaysWhenItsSaveFailed)
{
    // No bill open: the refresh asks for one first and, cancelled, shows nothing.
    DialogHook::QueueFileName(QString());
    ShowUpdateFromPriceListDialog(CurrentBillDocument(), 1);
    EXPECT_FALSE(DialogHook::MessageTexts().contains("Aggiornamento terminato"));
    EXPECT_TRUE(ModalWindowsShown().isEmpty());

    const QString bill = Path(QStringLiteral("lavori/argine"));
    WriteDocument(bill + QStringLiteral(".c6d"), 0);
    Article(1, 1, QStringLiteral("A.01"), {20, 21, 22}, 0, 0, 0);
    CurrentBillPath = bill;
    PriceListBaseName[0] = bill;
    DialogHook::ClearMessages();
    bool stayed = false;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm39*>(dialog);
        ASSERT_NE(form, nullptr);
        form->CheckBox3->setChecked(true);
        // The save fails after 10 bytes, so OK must show an error, keep the window open and skip
        // the closing message.
        SetAtomicSaveFailureAfterBytes(10);
        form->BitBtn1->click();
        SetAtomicSaveFailureAfterBytes(-1);
        stayed = form->isVisible();
        form->reject();
    });
    ShowUpdateFromPriceListDialog(CurrentBillDocument(), 1);
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(MessagesShown(QStringLiteral("error")).isEmpty());
    EXPECT_FALSE(DialogHook::MessageTexts().contains("Aggiornamento terminato"));
}

} // namespace
