// A document saved with its own list as one change (a conversion, a save under a new name, an
// archive): killed at any step, the target opens all old or all new, lines, list and companions
// together, whichever of its readers comes first; a pipe in place of a file of the list or of the
// document never keeps an opening waiting.
#include "documents/currentdocuments.h"

#include "core/globaldata.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/billeditorwindow.h"
#include "documents/billsummary.h"
#include "documents/bookeditor.h"
#include "documents/bookeditorwindow.h"
#include "documents/documentconversion.h"
#include "documents/documentconversionwindow.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/worksbodytable.h"
#include "documents/worksdata.h"
#include "documents/worksdatawindow.h"
#include "economy/economyservices.h"
#include "economy/stafflist.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "pricelist/categories.h"
#include "pricelist/pricelistfixture.h"
#include "pricelist/pricelistparams.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/savecuts.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr int WithListKills = 30;

// The kinds of file of a document's own list, and those the editor's opening makes of one it copies
// articles into.
const QStringList AllListKinds = {"k7y", "e7p", "d7s", "d7t", "cat", "tvw"};
const QStringList RecordKinds = {"k7y", "e7p", "d7s"};

using FolderState = std::map<QString, QByteArray>;

// The three record files of a list of `count` articles whose codes, descriptions and prices carry
// `tag`: two lists never share a record.
FolderState TaggedListRecords(int count, const QString& tag)
{
    QByteArray d7s(TDescriptionPiece::Size, '\0');
    QByteArray e7p(TArticleRecord::Size, '\0');
    QByteArray k7y(ArticleIndexRecordOffsets::Size, '\0');
    for (int n = 1; n <= count; ++n) {
        TDescriptionPiece piece;
        piece.Next = NoValue;
        piece.LineEnd = true;
        piece.Text = QStringLiteral("%1 voce %2").arg(tag).arg(n);
        for (int kind : {1, 0}) {
            piece.Kind = kind;
            d7s += DescriptionPieceBytes(piece);
        }
        TArticleRecord article;
        article.ShortDescHead = 2 * n - 1;
        article.FullDescHead = 2 * n;
        article.ItemNumber = n;
        article.ItemCode = QStringLiteral("%1.%2").arg(tag).arg(n, 2, 10, QLatin1Char('0'));
        article.Unit = QStringLiteral("mq");
        article.Prices = {100.0 + n, 0, 0};
        e7p += ArticleRecordBytes(article);
        TArticleIndexNode node;
        node.ItemNumber = article.ItemNumber;
        node.ArticleRecNo = n;
        node.ItemCode = article.ItemCode;
        node.Unit = article.Unit;
        node.Prices = article.Prices;
        node.DescriptionStart = piece.Text.toUpper();
        k7y += IndexRecordBytes(node);
    }
    return {{"d7s", d7s}, {"e7p", e7p}, {"k7y", k7y}};
}

// Every file of the folder that belongs to the document or list named `stem`, by name: what a
// reader of them sees. Backups, temporaries and the manifest are not the document.
FolderState DocumentFiles(const QString& folder, const QString& stem)
{
    FolderState files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(stem) || name.startsWith('.') || name.endsWith(".old") || IsSaveTemporaryName(name) ||
            name.endsWith(".c7m"))
            continue;
        files[name] = ReadWholeFile(QDir(folder).filePath(name));
    }
    return files;
}

std::string Describe(const FolderState& files)
{
    std::string text;
    for (const auto& [name, bytes] : files)
        text += name.toStdString() + " (" + std::to_string(bytes.size()) + ") ";
    return text;
}

// The question of an archive beside the archive `there` of a document of the other kind of the
// name "Lavoro", bringing a list other than the one there.
QString RefreshedPairQuestion(const QString& there, bool listThere = true)
{
    const QString shared =
        QString::fromUtf8("I file dell'elenco prezzi di \"Lavoro\" (Lavoro.*) sono anche quelli di %1, "
                          "perché un computo e un libretto dello stesso nome usano lo stesso "
                          "elenco. ")
            .arg(there);
    const QString read =
        listThere ? QString::fromUtf8("L'elenco \"Lavoro\" che vi sta è diverso da quello del documento archiviato, "
                                      "che lo sostituirà: %1 leggerà le sue righe sull'elenco del documento "
                                      "archiviato.")
                        .arg(there)
                  : QString::fromUtf8("%1, che non ha un elenco, leggerà le sue righe sull'elenco del documento "
                                      "archiviato.")
                        .arg(there);
    return shared + read +
           QString::fromUtf8(" Per lasciare com'è ciò che vi sta scegliere un'altra cartella.\n\nContinuare?");
}

class SaveWithListTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        ResetBillState();
        ResetBookState();
        CurrentBillPath.clear();
        CurrentBookPath.clear();
        OpenSameJobInBoth = false;
        AutoSearchPriceList = false;
        UseLocalRounding = true;
        folder = programFolder.FilePath(QStringLiteral("lavori"));
        ASSERT_TRUE(QDir().mkpath(folder));
        source = folder + QStringLiteral("/ponte");
        target = folder + QStringLiteral("/nuovo");
    }
    void TearDown() override
    {
        FreeBillEditorForm();
        FreeBookEditorForm();
        FreeBillLines();
        FreeBookLines();
        ResetBillState();
        ResetBookState();
        CurrentBillPath.clear();
        CurrentBookPath.clear();
        DialogHook::Reset();
        PriceListTest::TearDown();
    }

    // A line file of `count` lines naming the articles of the list tagged `tag`.
    static QByteArray LineFile(const QString& tag, int count)
    {
        MeasurementLineList lines;
        for (int n = 1; n <= count; ++n) {
            MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
            line.ItemNumber = n;
            line.ItemCode = QStringLiteral("%1.%2").arg(tag).arg(n, 2, 10, QLatin1Char('0'));
            line.Parts = n;
            line.Quantity = n;
            line.UnitPrice = 100.0 + n;
            SetLineComment(line, QStringLiteral("riga %1 di %2").arg(n).arg(tag));
        }
        const QByteArray bytes = LineFileBytes(lines.Head, 0, 12, 12, 12, false, QString());
        FreeLineList(lines.Head, lines.Tail);
        return bytes;
    }
    static QByteArray WorksData(double vat)
    {
        WorksDataState data;
        DefaultWorksData(data);
        data.WorksContractData.VatPercent = vat;
        QTemporaryDir dir;
        EXPECT_TRUE(WriteWorksDataFile(dir.filePath("x"), data));
        return ReadWholeFile(dir.filePath("x.L6t"));
    }
    // A works-body table whose first works body has `amount`.
    static QByteArray WorksBodyTableFile(double amount)
    {
        ClearWorksBodyTable();
        WorksBodyTable[1] = {amount, 1};
        QTemporaryDir dir;
        EXPECT_TRUE(SaveWorksBodyTable(dir.filePath("x")));
        ClearWorksBodyTable();
        return ReadWholeFile(dir.filePath("x.TbC"));
    }
    static QByteArray Summary(double percent)
    {
        TBillSummary summary;
        DefaultBillSummary(summary);
        summary.ProjectPercent = percent;
        QTemporaryDir dir;
        EXPECT_TRUE(WriteBillSummary(dir.filePath("x"), summary));
        return ReadWholeFile(dir.filePath("x.c6t"));
    }
    // A document with its own list: every file of it tagged, so that old and new differ in each.
    void WriteDocumentWithList(const QString& base, const QString& tag, int count, bool bill, bool companions)
    {
        for (const auto& [extension, bytes] : TaggedListRecords(count, tag))
            ASSERT_TRUE(WriteWholeFile(base + "." + extension, bytes));
        TextFileWriter params;
        for (const QString& line : PriceListParamsLines({12, 12, 12}, {tag, tag, tag}, 100, 50, {}))
            params.WriteLine(line);
        ASSERT_TRUE(params.Save(base + ".d7t"));
        ASSERT_TRUE(WriteWholeFile(base + ".cat", CategoryFile({}, {"Categoria " + tag}, {})));
        // The search groups of the list's own articles.
        ASSERT_TRUE(WriteWholeFile(base + ".tvw", tag.toLatin1() + "\r\n\t" + tag.toLatin1() + ".01   VOCE\r\n"));
        ASSERT_TRUE(WriteWholeFile(base + (bill ? ".c6d" : ".L6d"), LineFile(tag, count)));
        if (!companions)
            return;
        ASSERT_TRUE(WriteWholeFile(base + ".TbC", WorksBodyTableFile(tag == "B" ? 1500 : 2700)));
        if (bill) {
            ASSERT_TRUE(WriteWholeFile(base + ".c6t", Summary(tag == "B" ? -12.5 : 3)));
        } else {
            ASSERT_TRUE(WriteWholeFile(base + ".L6t", WorksData(tag == "B" ? 10 : 22)));
            ASSERT_TRUE(WriteWholeFile(base + "1032024.L6e", "lista di marzo " + tag.toLatin1()));
            ASSERT_TRUE(WriteWholeFile(base + ".TbP", "A.01\r\nOperaio " + tag.toLatin1() + "\r\n"));
            // Each book has a list the other has not.
            ASSERT_TRUE(WriteWholeFile(base + (tag == "B" ? "0122023.L6e" : "0042024.L6e"),
                                       "lista di un mese di " + tag.toLatin1()));
        }
    }
    // A change of the list at `base` a killed save left committed: its three record files taken
    // from the list tagged "P", the manifest in place.
    void LeavePendingListChange(const QString& base)
    {
        QByteArray names;
        for (const auto& [extension, bytes] : TaggedListRecords(4, "P")) {
            const QString hidden = "." + QFileInfo(base).fileName() + "." + extension + ".attesa";
            ASSERT_TRUE(WriteWholeFile(folder + "/" + hidden, bytes));
            names += hidden.toUtf8() + "\n";
        }
        ASSERT_TRUE(WriteWholeFile(base + ".c7m", names));
    }
    // Puts the folder back as `state` holds it, every other entry gone.
    void Restore(const FolderState& state)
    {
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!state.count(name))
                QFile::remove(folder + "/" + name);
        for (const auto& [name, bytes] : state)
            if (ReadWholeFile(folder + "/" + name) != bytes) {
                ASSERT_TRUE(WriteWholeFile(folder + "/" + name, bytes));
            }
    }
    // The codes of the lines of the bill or book at `base`, as a reader of its line file finds them.
    static QStringList Codes(const QString& base, bool bill)
    {
        LineDocument doc(bill);
        doc.path = base;
        LoadDocumentLines(doc, false);
        QStringList codes;
        for (const MeasurementLine* line = doc.lines.Head; line; line = line->Next)
            codes << line->ItemCode;
        FreeLineList(doc.lines.Head, doc.lines.Tail);
        return codes;
    }
    // The bill or book editor on the document at `base`, made current as the main window makes it;
    // `action` runs on the shown window, which is then closed if still open.
    void ShowEditorOn(const QString& base, bool bill, const std::function<void(LineEditorWindow*)>& action)
    {
        // An active list with articles: the editor's opening offers no other.
        if (!activeListFilled) {
            AddPricedArticle(ActivePriceListSlot, 99, "Z.99", 1, 0, 0, "Voce dell'elenco attivo");
            activeListFilled = true;
        }
        if (bill)
            SetCurrentBill(base + ".c6d");
        else
            SetCurrentBook(base + ".L6d");
        DialogHook::QueueModalAction([action, bill](QDialog* dialog) {
            auto* form = bill ? static_cast<LineEditorWindow*>(qobject_cast<TForm11*>(dialog))
                              : static_cast<LineEditorWindow*>(qobject_cast<TForm25*>(dialog));
            ASSERT_NE(form, nullptr) << dialog->objectName().toStdString();
            action(form);
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        if (bill)
            ShowBillEditor();
        else
            ShowBookEditor();
    }
    void ShowBillEditorOn(const QString& base, const std::function<void(TForm11*)>& action)
    {
        ShowEditorOn(base, true, [&](LineEditorWindow* form) { action(static_cast<TForm11*>(form)); });
    }
    // "&Esci" chosen from the menu: a window with nothing to save closes without a question.
    static void ExpectClosesUnasked(LineEditorWindow* form)
    {
        DialogHook::ClearMessages();
        ChooseFromMenuBar(form->MainMenu, "&File", "&Esci");
        EXPECT_EQ(MessagesShown("question"), QStringList());
        EXPECT_FALSE(form->isVisible());
    }
    // The editor on the bill at `base`, "Salva con &Nome" or "Archivia in ..." (`item`) chosen from its
    // menu, `typed` given to the file dialog as typed there and `answer` to the question asked: the
    // questions and errors shown are those expected (an empty text for none), and the window, saved
    // or as it was, has nothing to save when closed.
    void SaveFromMenu(const QString& base, const char* item, const QString& typed, std::optional<QuestionAnswer> answer,
                      const QString& asked, const QString& error)
    {
        ShowBillEditorOn(base, [&](TForm11* form) {
            DialogHook::ClearMessages();
            DialogHook::QueueFileName(typed);
            if (answer)
                DialogHook::QueueAnswer(*answer);
            ChooseFromMenuBar(form->MainMenu, "&File", item);
            EXPECT_EQ(MessagesShown("question"), asked.isEmpty() ? QStringList() : QStringList{asked});
            EXPECT_EQ(MessagesShown("error"), error.isEmpty() ? QStringList() : QStringList{error});
            EXPECT_FALSE(DialogHook::TakeAnswer().has_value()) << "a question was not asked";
            EXPECT_FALSE(form->windowTitle().contains("[modificato]")) << form->windowTitle().toStdString();
            // An archive made closes the window.
            if (form->isVisible())
                ExpectClosesUnasked(form);
        });
    }
    // The editor on the bill or book at `base`, "Archivia in ..." chosen from its menu, `typed` given
    // to the file dialog and `answers` to the questions asked in turn: the questions and the error
    // shown are those expected, and a window not closed by the archive closes unasked.
    void ArchiveFromMenu(const QString& base, bool bill, const QString& typed, const QList<QuestionAnswer>& answers,
                         const QStringList& asked, const QString& error)
    {
        ShowEditorOn(base, bill, [&](LineEditorWindow* form) {
            DialogHook::ClearMessages();
            DialogHook::QueueFileName(typed);
            for (QuestionAnswer answer : answers)
                DialogHook::QueueAnswer(answer);
            ChooseFromMenuBar(form->MainMenu, "&File", "Archivia in ...");
            EXPECT_EQ(MessagesShown("question"), asked);
            EXPECT_EQ(MessagesShown("error"), error.isEmpty() ? QStringList() : QStringList{error});
            EXPECT_FALSE(DialogHook::TakeAnswer().has_value()) << "a question was not asked";
            if (form->isVisible())
                ExpectClosesUnasked(form);
        });
    }
    // The editor on the bill or book at `base`, `item` ("Salva con &Nome", "Archivia in ...") chosen
    // from its menu, `typed` given to the file dialog and `answers` to the questions in turn: the
    // questions asked. No error is shown, and the window closes unasked.
    QStringList SaveUnderNameFromMenu(const QString& base, bool bill, const char* item, const QString& typed,
                                      const QList<QuestionAnswer>& answers)
    {
        QStringList asked;
        ShowEditorOn(base, bill, [&](LineEditorWindow* form) {
            DialogHook::ClearMessages();
            DialogHook::QueueFileName(typed);
            for (QuestionAnswer answer : answers)
                DialogHook::QueueAnswer(answer);
            ChooseFromMenuBar(form->MainMenu, "&File", item);
            asked = MessagesShown("question");
            EXPECT_EQ(MessagesShown("error"), QStringList());
            EXPECT_FALSE(DialogHook::TakeAnswer().has_value()) << "a question was not asked";
            if (form->isVisible())
                ExpectClosesUnasked(form);
        });
        return asked;
    }
    // "Crea Libretto" of the bill `sourceFile` ("Crea Computo" of the book, toBill) made current as
    // the main window makes it: `typed` over the proposed target when given, "&Crea" pressed and
    // `answers` given to the questions. The questions asked; no error is shown.
    QStringList ConvertFromWindow(const QString& sourceFile, bool toBill, const QString& typed,
                                  const QList<QuestionAnswer>& answers)
    {
        if (toBill)
            SetCurrentBook(sourceFile);
        else
            SetCurrentBill(sourceFile);
        QStringList asked;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* form = qobject_cast<TForm38*>(dialog);
            ASSERT_NE(form, nullptr);
            if (!typed.isEmpty()) {
                form->Edit1->selectAll();
                QTest::keyClicks(form->Edit1, typed);
            }
            DialogHook::ClearMessages();
            for (QuestionAnswer answer : answers)
                DialogHook::QueueAnswer(answer);
            PressAt(form->BitBtn1, form->BitBtn1->rect().center());
            asked = MessagesShown("question");
            EXPECT_EQ(MessagesShown("error"), QStringList());
            EXPECT_FALSE(DialogHook::TakeAnswer().has_value()) << "a question was not asked";
            if (dialog->isVisible())
                dialog->reject();
        });
        if (toBill)
            ShowConvertDocumentDialog(CurrentBookDocument(), CurrentBillDocument());
        else
            ShowConvertDocumentDialog(CurrentBillDocument(), CurrentBookDocument());
        return asked;
    }
    // A line file of one line of the active list's article 99, which the editor's opening copies
    // into the document's own list.
    static QByteArray LineOfActiveListArticle()
    {
        MeasurementLineList lines;
        MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
        line.ItemNumber = 99;
        line.ItemCode = QStringLiteral("Z.99");
        line.Parts = 1;
        line.Quantity = 1;
        line.UnitPrice = 1;
        const QByteArray bytes = LineFileBytes(lines.Head, 0, 12, 12, 12, false, QString());
        FreeLineList(lines.Head, lines.Tail);
        return bytes;
    }
    // Every file of the folder at `path`, hidden ones too.
    static FolderState FilesIn(const QString& path)
    {
        FolderState files;
        for (const QString& name : QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System))
            files[name] = ReadWholeFile(path + "/" + name);
        return files;
    }
    FolderState Everything() const
    {
        FolderState files;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            files[name] = ReadWholeFile(folder + "/" + name);
        return files;
    }

    QString folder;
    QString source;
    QString target;
    bool activeListFilled = false;
};

// The readers of a target, one per kill in turn: whichever comes first finishes the change.
const struct
{
    const char* name;
    void (*read)(const QString& base, bool bill);
} TargetReaders[] = {
    {"its lines",
     [](const QString& base, bool bill) {
         LineDocument doc(bill);
         doc.path = base;
         LoadDocumentLines(doc, false);
         FreeLineList(doc.lines.Head, doc.lines.Tail);
     }},
    {"its own list", [](const QString& base, bool) { OpenPriceList(base, DocumentPriceListSlot); }},
    {"the search across lists",
     [](const QString& base, bool) {
         std::vector<TArticleIndexNode> nodes;
         ReadPriceListIndexOfList(base, nodes);
     }},
    {"the header's list", [](const QString& base, bool bill) { ReadLineFilePriceList(base, bill ? "c6d" : "L6d"); }},
    {"its works data",
     [](const QString& base, bool) {
         WorksDataState data;
         ReadWorksDataFile(base, data);
     }},
    {"its summary",
     [](const QString& base, bool) {
         TBillSummary summary;
         ReadBillSummary(base, summary);
     }},
    {"its fortnightly lists", [](const QString& base, bool) { FindFortnightListFiles(base); }},
    {"its staff list", [](const QString& base, bool) { LoadStaffList(base); }},
    {"its works-body table", [](const QString& base, bool) { LoadWorksBodyTable(base); }},
};

TEST_F(SaveWithListTest, AKilledConversionOrSaveUnderANewNameLeavesTheTargetAllOldOrAllNew)
{
    struct Case
    {
        const char* name;
        bool sourceIsBill;
        bool targetIsBill;
        bool pending; // a change left committed on the target's list
        std::function<bool()> save;
        // The kinds of file of the source's own list; the target's of the others go.
        QStringList sourceList = AllListKinds;
    };
    const auto convert = [this](bool fromBill) {
        return [this, fromBill] {
            LineDocument from(fromBill);
            LineDocument to(!fromBill);
            // Yes to the question naming the files of the target's list that the source's replace
            // or that go.
            DialogHook::QueueAnswer(AnswerYes);
            const bool made = ConvertDocument(from, to, source, target);
            FreeLineList(from.lines.Head, from.lines.Tail);
            return made;
        };
    };
    const auto saveUnderNewName = [this](bool bill, bool archive) {
        return [this, bill, archive] {
            LineDocument doc(bill);
            doc.path = source;
            LoadDocumentLines(doc, false);
            // Yes to the question naming the target's summary, or works data, staff list and
            // fortnightly lists, that the source's replace or that go.
            DialogHook::QueueAnswer(AnswerYes);
            const bool made = SaveDocumentUnderNewName(doc, target, source, archive);
            FreeLineList(doc.lines.Head, doc.lines.Tail);
            return made;
        };
    };
    const Case cases[] = {
        {"a bill converted into a book", true, false, false, convert(true)},
        {"a book converted into a bill", false, true, false, convert(false)},
        {"a bill converted into a book with a change pending", true, false, true, convert(true)},
        {"a book converted into a bill with a change pending", false, true, true, convert(false)},
        {"a bill saved under a new name", true, true, false, saveUnderNewName(true, false)},
        {"a bill archived", true, true, false, saveUnderNewName(true, true)},
        {"a book saved under a new name", false, false, false, saveUnderNewName(false, false)},
        {"a book archived with a change pending", false, false, true, saveUnderNewName(false, true)},
        // What the editor's opening makes of a received document's list: its records only.
        {"a bill with a list of records only saved under a new name", true, true, false, saveUnderNewName(true, false),
         RecordKinds},
        {"a book with a list of records only converted, a change pending", false, true, true, convert(false),
         RecordKinds},
        {"a bill without a list of its own archived", true, true, false, saveUnderNewName(true, true), {}},
        {"a bill without a list of its own converted", true, false, false, convert(true), {}},
    };
    const QString stem = QFileInfo(target).fileName();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        // The source's companions replace the target's with a save under the name; a conversion
        // keeps the target's, which are the job's.
        const bool saveAs = c.sourceIsBill == c.targetIsBill;
        WriteDocumentWithList(source, "B", 6, c.sourceIsBill, saveAs);
        WriteDocumentWithList(target, "A", 5, c.targetIsBill, true);
        for (const QString& extension : AllListKinds) {
            if (!c.sourceList.contains(extension)) {
                ASSERT_TRUE(QFile::remove(source + "." + extension));
            }
        }
        if (c.pending)
            LeavePendingListChange(target);
        const FolderState start = Everything();

        // Old: what the target holds once a change left pending is finished; new: what the whole
        // save makes of it.
        Restore(start);
        ASSERT_TRUE(CompletePendingPriceListChanges(target));
        const FolderState old = DocumentFiles(folder, stem);
        Restore(start);
        DialogHook::ClearMessages();
        ASSERT_TRUE(c.save());
        EXPECT_EQ(MessagesShown("error"), QStringList());
        EXPECT_EQ(MessagesShown("question").size(), 1);
        const FolderState fresh = DocumentFiles(folder, stem);
        ASSERT_NE(old, fresh);
        for (const QString& extension : AllListKinds) {
            const QString name = stem + "." + extension;
            ASSERT_TRUE(old.count(name)) << name.toStdString();
            if (c.sourceList.contains(extension)) {
                EXPECT_EQ(fresh.at(name), ReadWholeFile(source + "." + extension)) << name.toStdString();
            } else {
                EXPECT_FALSE(fresh.count(name)) << name.toStdString();
            }
        }

        int oldSeen = 0;
        int freshSeen = 0;
        int finishedByReader = 0;
        KillSavingChildAtSpreadSteps(
            WithListKills, [&] { Restore(start); }, [&](int) { c.save(); },
            [&](const SaveKill& kill) {
                const auto& reader = TargetReaders[size_t(kill.Number) % std::size(TargetReaders)];
                SCOPED_TRACE(reader.name);
                finishedByReader += QFileInfo::exists(target + ".c7m") ? 1 : 0;
                DialogHook::ClearMessages();
                reader.read(target, c.targetIsBill);
                const FolderState now = DocumentFiles(folder, stem);
                EXPECT_FALSE(QFileInfo::exists(target + ".c7m")) << "the change was left unfinished";
                if (now == old)
                    ++oldSeen;
                else if (now == fresh)
                    ++freshSeen;
                else
                    ADD_FAILURE() << "a mixed target: " << Describe(now);
                if (kill.BeforeFirstSave()) {
                    EXPECT_EQ(now, old);
                }
                if (kill.JustAfterFirstSave()) {
                    EXPECT_EQ(now, fresh);
                }
            });
        EXPECT_GT(oldSeen, 0);
        EXPECT_GT(freshSeen, 0);
        EXPECT_GT(finishedByReader, 0) << "no kill fell between the commit and the last file put in place";
        if (testing::Test::HasFailure())
            break;
    }
}

// A document saved, archived or converted over another takes its own list there whole: a kind of
// file its list lacks is removed from the target, never left from the old document, so the target
// opens with the source's articles, categories and rounding codes (those of the active list where
// the source has none).
TEST_F(SaveWithListTest, TheTargetsListIsTheSourcesAndNothingOfTheOldOne)
{
    const QString received = folder + "/ricevuto";
    const QString old = folder + "/vecchio";
    const QString active = PriceListBaseName[ActivePriceListSlot];
    ASSERT_TRUE(WriteWholeFile(active + ".cat", CategoryFile({}, {"Categoria dell'elenco attivo"}, {})));
    const auto writeParameters = [](const QString& base, int code, const QString& currency) {
        TextFileWriter params;
        for (const QString& line :
             PriceListParamsLines({code, code, code}, {currency, currency, currency}, 100, 50, {}))
            params.WriteLine(line);
        ASSERT_TRUE(params.Save(base + ".d7t"));
    };
    struct Case
    {
        const char* name;
        bool sourceIsBill;
        bool targetIsBill;
        QStringList sourceList; // the kinds of file of the source's list
        std::function<bool()> save;
    };
    const auto saveAs = [&](bool bill, bool archive, const QString& ownList) {
        return [&, bill, archive, ownList] {
            LineDocument doc(bill);
            doc.path = received;
            LoadDocumentLines(doc, false);
            // Yes to the question naming the old document's companions that go.
            DialogHook::QueueAnswer(AnswerYes);
            const bool made = SaveDocumentUnderNewName(doc, old, ownList, archive);
            FreeLineList(doc.lines.Head, doc.lines.Tail);
            return made;
        };
    };
    const auto convert = [&](bool fromBill) {
        return [&, fromBill] {
            LineDocument from(fromBill);
            LineDocument to(!fromBill);
            // Yes to the question naming the old document's list files that go.
            DialogHook::QueueAnswer(AnswerYes);
            const bool made = ConvertDocument(from, to, received, old);
            FreeLineList(from.lines.Head, from.lines.Tail);
            return made;
        };
    };
    const Case cases[] = {
        {"a received bill saved over an older one", true, true, RecordKinds, saveAs(true, false, received)},
        {"a received bill archived over an older one", true, true, RecordKinds, saveAs(true, true, received)},
        {"a received book saved over an older one", false, false, RecordKinds, saveAs(false, false, received)},
        {"a received bill converted over an older book", true, false, RecordKinds, convert(true)},
        {"a received book converted over an older bill", false, true, RecordKinds, convert(false)},
        {"a bill without a list saved over an older one", true, true, {}, saveAs(true, false, received)},
        {"a bill never given a list saved over an older one", true, true, {}, saveAs(true, false, QString())},
        {"a book without a list archived over an older one", false, false, {}, saveAs(false, true, received)},
        {"a book without a list converted over an older bill", false, true, {}, convert(false)},
        {"a bill with a whole list saved over an older one", true, true, AllListKinds, saveAs(true, false, received)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        WriteDocumentWithList(old, "A", 5, c.targetIsBill, true);
        writeParameters(old, 3, "vecchia");
        WriteDocumentWithList(received, "B", 6, c.sourceIsBill, false);
        writeParameters(received, 7, "ricevuta");
        for (const QString& extension : AllListKinds) {
            if (!c.sourceList.contains(extension)) {
                ASSERT_TRUE(QFile::remove(received + "." + extension));
            }
        }
        DialogHook::ClearMessages();
        ASSERT_TRUE(c.save());
        const bool conversion = c.sourceIsBill != c.targetIsBill;
        EXPECT_EQ(MessagesShown("error"), QStringList());
        EXPECT_FALSE(DialogHook::TakeAnswer().has_value()) << "a question was not asked";
        for (const QString& extension : AllListKinds) {
            SCOPED_TRACE(extension.toStdString());
            EXPECT_EQ(QFileInfo::exists(old + "." + extension), c.sourceList.contains(extension));
            if (c.sourceList.contains(extension)) {
                EXPECT_EQ(ReadWholeFile(old + "." + extension), ReadWholeFile(received + "." + extension));
            }
        }
        // The old document's summary, or works data, staff list and fortnightly lists, go with a
        // save or an archive (the source has none of them); a conversion keeps them, the job's.
        for (const char* companion : {".c6t", ".L6t", ".TbP", "1032024.L6e", "0042024.L6e"}) {
            const bool ofBill = QString(companion) == ".c6t";
            EXPECT_EQ(QFileInfo::exists(old + companion), conversion && ofBill == c.targetIsBill) << companion;
        }
        EXPECT_EQ(QFileInfo::exists(old + ".TbC"), conversion);

        // Opened as the editor opens it: the source's articles, never the old ones found first.
        PriceListBaseName[DocumentPriceListSlot] = old;
        OpenPriceList(old, DocumentPriceListSlot);
        EXPECT_FALSE(FindArticle("A.01", 1, FindByBoth, DocumentPriceListSlot));
        EXPECT_EQ(FindArticle("B.01", 1, FindByBoth, DocumentPriceListSlot), !c.sourceList.isEmpty());
        LoadCategoryLists(DocumentPriceListSlot);
        EXPECT_EQ(CategoryLists[1][1].trimmed(),
                  c.sourceList.contains("cat") ? QString("Categoria B") : QString("Categoria dell'elenco attivo"));
        PriceFormatCodes = {12, 12, 12};
        PriceCurrencyNames = {"euro ", "euro ", "lire "};
        LoadParametriArch(false, DocumentPriceListSlot);
        EXPECT_EQ(PriceFormatCodes[0], c.sourceList.contains("d7t") ? 7 : 12);
        EXPECT_EQ(PriceCurrencyNames[0].trimmed(), c.sourceList.contains("d7t") ? "ricevuta" : "euro");
        ClosePriceListFiles();
        FreeArticleIndex(DocumentPriceListSlot);
        if (testing::Test::HasFailure())
            break;
    }
}

// A list takes its document's name up to the last dot, so "Lavoro.2024" has the list of "Lavoro".
// An archive, a copy nothing may change, under a name whose list another document has is refused,
// saying why and what to do; a save under a new name or a conversion asks first and writes nothing
// when the answer is no. A bill and a book of one name share their list as always, unasked.
TEST_F(SaveWithListTest, ANameWhoseListIsAnotherDocumentsIsRefusedForAnArchiveAndAskedOtherwise)
{
    const QString lavoro = folder + "/Lavoro";
    const QString altro = folder + "/Altro";
    const QString dotted = folder + "/Lavoro.2024";
    const auto saveAs = [](const QString& from, const QString& to, bool archive) {
        return [from, to, archive] {
            LineDocument doc(true);
            doc.path = from;
            LoadDocumentLines(doc, false);
            const bool made = SaveDocumentUnderNewName(doc, to, from, archive);
            FreeLineList(doc.lines.Head, doc.lines.Tail);
            return made;
        };
    };
    const auto convert = [](const QString& from, const QString& to) {
        return [from, to] {
            LineDocument bill(true);
            LineDocument book(false);
            const bool made = ConvertDocument(bill, book, from, to);
            FreeLineList(bill.lines.Head, bill.lines.Tail);
            return made;
        };
    };
    const QString refused =
        "Errore: Documento non archiviato in [" + QDir::toNativeSeparators(dotted) +
        QString::fromUtf8("]: i file dell'elenco prezzi di \"Lavoro.2024\" (Lavoro.*) sono anche quelli di Lavoro.c6d, "
                          "perché un elenco prende il nome del documento fino all'ultimo punto, e un archivio deve "
                          "avere un elenco tutto suo. Scegliere un nome senza punti (per esempio \"Lavoro_2024\") o "
                          "un'altra cartella.");
    const QString shared = QString::fromUtf8(
        "I file dell'elenco prezzi di \"Lavoro.2024\" (Lavoro.*) sono anche quelli di Lavoro.c6d, perché un elenco "
        "prende il nome del documento fino all'ultimo punto: avranno un solo elenco prezzi, e ciò che vi cambia uno lo "
        "vedrà anche l'altro.");
    const QString replaced = QString::fromUtf8(" L'elenco \"Lavoro\" sarà sostituito da quello del documento salvato.");
    const QString choose = QString::fromUtf8(
        " Per un elenco a parte scegliere un nome senza punti (per esempio \"Lavoro_2024\").\n\nContinuare?");
    struct Case
    {
        const char* name;
        std::function<bool()> save;
        std::optional<QuestionAnswer> answer; // the question's, when one is asked
        QString error;                        // the error shown, when one is
        QString question;                     // the question asked, when one is
        bool made;
    };
    const Case cases[] = {
        {"an archive", saveAs(lavoro, dotted, true), {}, refused, {}, false},
        {"a save under the name, answered no", saveAs(lavoro, dotted, false), AnswerNo, {}, shared + choose, false},
        {"a save under the name, the box closed",
         saveAs(lavoro, dotted, false),
         AnswerCancel,
         {},
         shared + choose,
         false},
        {"a save under the name, answered yes", saveAs(lavoro, dotted, false), AnswerYes, {}, shared + choose, true},
        {"a conversion, answered no", convert(lavoro, dotted), AnswerNo, {}, shared + choose, false},
        {"a conversion, answered yes", convert(lavoro, dotted), AnswerYes, {}, shared + choose, true},
        {"another document saved under the name, answered no",
         saveAs(altro, dotted, false),
         AnswerNo,
         {},
         shared + replaced + choose,
         false},
        {"another document saved under the name, answered yes",
         saveAs(altro, dotted, false),
         AnswerYes,
         {},
         shared + replaced + choose,
         true},
        {"the conversion's own name", convert(lavoro, lavoro), {}, {}, {}, true},
        {"a name with a dot whose list is no other's", saveAs(lavoro, folder + "/Nuovo.2024", true), {}, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        WriteDocumentWithList(lavoro, "B", 3, true, true);
        WriteDocumentWithList(altro, "C", 4, true, true);
        const FolderState before = Everything();
        DialogHook::ClearMessages();
        if (c.answer)
            DialogHook::QueueAnswer(*c.answer);
        EXPECT_EQ(c.save(), c.made);
        EXPECT_EQ(MessagesShown("error"), c.error.isEmpty() ? QStringList() : QStringList{c.error});
        EXPECT_EQ(MessagesShown("question"), c.question.isEmpty() ? QStringList() : QStringList{c.question});
        EXPECT_FALSE(DialogHook::TakeAnswer().has_value()) << "a question was not asked";
        const FolderState after = Everything();
        if (!c.made) {
            EXPECT_EQ(after, before) << Describe(after);
            continue;
        }
        // Made: the other document's list is the one the saved document's list took.
        const QString from = c.question.contains(replaced) ? altro : lavoro;
        for (const QString& extension : AllListKinds)
            EXPECT_EQ(ReadWholeFile(lavoro + "." + extension), ReadWholeFile(from + "." + extension))
                << extension.toStdString();
    }

    // The other way round: a name without a dot whose list documents with a dot already have.
    Restore({});
    WriteDocumentWithList(altro, "C", 4, true, true);
    ASSERT_TRUE(WriteWholeFile(dotted + ".c6d", LineFile("D", 2)));
    const FolderState before = Everything();
    DialogHook::ClearMessages();
    DialogHook::QueueAnswer(AnswerNo);
    EXPECT_FALSE(saveAs(altro, lavoro, false)());
    const QStringList asked = MessagesShown("question");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(
        QString::fromUtf8("I file dell'elenco prezzi di \"Lavoro\" (Lavoro.*) sono anche quelli di Lavoro.2024.c6d")))
        << asked[0].toStdString();
    EXPECT_EQ(Everything(), before);
    DialogHook::ClearMessages();
    EXPECT_FALSE(saveAs(altro, lavoro, true)());
    EXPECT_EQ(MessagesShown("error").size(), 1);
    EXPECT_EQ(Everything(), before);
}

// A list of its own under the new name, which no bill or book of that name has, would be replaced by
// the saved document's: every way of saving under a new name asks first and writes nothing on a no.
// The list of the bill the save replaces goes with it, named with the bill's other files.
TEST_F(SaveWithListTest, AListOfItsOwnUnderTheNewNameIsReplacedOnlyWhenTheUserSaysSo)
{
    const QString altro = folder + "/Altro";
    const QString prezzi = folder + "/Prezzi";
    const QString question = QString::fromUtf8(
        "Nella cartella c'è già l'elenco prezzi \"Prezzi\" (Prezzi.k7y, Prezzi.e7p, Prezzi.d7s, Prezzi.d7t, "
        "Prezzi.cat, Prezzi.tvw), che non è di alcun documento di questo nome: salvando il documento come \"Prezzi\" "
        "sarà "
        "sostituito dall'elenco del documento. Per conservarlo scegliere un altro nome.\n\nContinuare?");
    const auto saveAs = [&](bool archive) {
        LineDocument doc(true);
        doc.path = altro;
        LoadDocumentLines(doc, false);
        const bool made = SaveDocumentUnderNewName(doc, prezzi, altro, archive);
        FreeLineList(doc.lines.Head, doc.lines.Tail);
        return made;
    };
    const auto convert = [&](bool) {
        LineDocument bill(true);
        LineDocument book(false);
        const bool made = ConvertDocument(bill, book, altro, prezzi);
        FreeLineList(bill.lines.Head, bill.lines.Tail);
        return made;
    };
    struct Case
    {
        const char* name;
        std::function<bool(bool)> save;
        bool archive;
        const char* owner; // the document of the name beside the list, if any
        std::optional<QuestionAnswer> answer;
        bool made;
        QString asked = QString(); // the question when it is another
    };
    const Case cases[] = {
        {"a save under the name, answered no", saveAs, false, nullptr, AnswerNo, false},
        {"a save under the name, answered yes", saveAs, false, nullptr, AnswerYes, true},
        {"an archive, answered no", saveAs, true, nullptr, AnswerNo, false},
        {"a conversion, answered no", convert, false, nullptr, AnswerNo, false},
        {"a conversion, answered yes", convert, false, nullptr, AnswerYes, true},
        {"a list a bill of the name has", saveAs, false, ".c6d", AnswerYes, true,
         "Salvando il computo come \"Prezzi\" cambiano anche altri file di quel nome. Saranno sostituiti da quelli "
         "del computo salvato: i file dell'elenco prezzi (Prezzi.k7y, Prezzi.e7p, Prezzi.d7s, Prezzi.d7t, "
         "Prezzi.cat, Prezzi.tvw). Per conservarli scegliere un altro nome.\n\nContinuare?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        WriteDocumentWithList(altro, "C", 4, true, true);
        WriteDocumentWithList(prezzi, "P", 3, true, true);
        ASSERT_TRUE(QFile::remove(prezzi + ".c6d"));
        if (c.owner) {
            ASSERT_TRUE(WriteWholeFile(prezzi + c.owner, LineFile("P", 3)));
        }
        const FolderState before = Everything();
        DialogHook::ClearMessages();
        if (c.answer)
            DialogHook::QueueAnswer(*c.answer);
        EXPECT_EQ(c.save(c.archive), c.made);
        EXPECT_EQ(MessagesShown("question"),
                  c.answer ? QStringList{c.asked.isEmpty() ? question : c.asked} : QStringList());
        EXPECT_EQ(MessagesShown("error"), QStringList());
        EXPECT_FALSE(DialogHook::TakeAnswer().has_value()) << "a question was not asked";
        if (!c.made) {
            EXPECT_EQ(Everything(), before) << Describe(Everything());
            continue;
        }
        for (const QString& extension : AllListKinds)
            EXPECT_EQ(ReadWholeFile(prezzi + "." + extension), ReadWholeFile(altro + "." + extension))
                << extension.toStdString();
    }
}

// A save killed before its change was committed leaves its new contents beside the files under
// temporary names; the next save under that name removes them, and the staged copies an earlier
// form of the save left there under names of their own, once they are older than the program.
TEST_F(SaveWithListTest, WhatAKilledSaveLeftIsRemovedByTheNextOne)
{
    WriteDocumentWithList(source, "B", 6, false, true);
    WriteDocumentWithList(target, "A", 5, false, true);
    const FolderState start = Everything();
    const auto save = [this] {
        LineDocument doc(false);
        doc.path = source;
        LoadDocumentLines(doc, false);
        DialogHook::QueueAnswer(AnswerYes); // the target's works data, staff list and lists replaced
        const bool made = SaveDocumentUnderNewName(doc, target, source, false);
        FreeLineList(doc.lines.Head, doc.lines.Tail);
        return made;
    };
    // Hidden new contents, new names of backups, staged copies.
    const auto leftOvers = [this] {
        QStringList names;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (name.startsWith('.') || IsSaveTemporaryName(name))
                names << name;
        return names;
    };
    Restore(start);
    const FolderState oldTarget = DocumentFiles(folder, "nuovo");
    const auto ageAll = [this](const QStringList& names) {
        for (const QString& name : names) {
            QFile file(folder + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
    };
    int uncommitted = 0;
    KillSavingChildAtSpreadSteps(
        WithListKills, [&] { Restore(start); }, [&](int) { save(); },
        [&](const SaveKill& kill) {
            if (kill.Step > kill.Steps || QFileInfo::exists(target + ".c7m") || leftOvers().isEmpty())
                return;
            ++uncommitted;
            ASSERT_TRUE(WriteWholeFile(folder + "/.vemo-copy-aB3dE5", "copia di un salvataggio interrotto"));
            ageAll(leftOvers());
            EXPECT_EQ(DocumentFiles(folder, "nuovo"), oldTarget);
            DialogHook::ClearMessages();
            EXPECT_TRUE(save());
            EXPECT_EQ(leftOvers(), QStringList());
        });
    EXPECT_GT(uncommitted, 0) << "no kill fell before the commit";
}

// Before writing, a save under a name removes what killed saves of that name left, and only that:
// a book whose name only begins like it ("ponte.2024" beside "ponte", both of one list) keeps the
// staged files of its own change, killed after it was committed, for its next opening to finish.
TEST_F(SaveWithListTest, ASaveRemovesOnlyWhatKilledSavesOfItsOwnNameLeft)
{
    const QString altro = folder + "/altro";
    const auto age = [this](const QString& name) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    };
    const struct
    {
        const char* saved; // the new name
        const char* other; // a book of the same list with a fortnightly change pending
    } cases[] = {{"ponte", "ponte.2024"}, {"ponte.2024", "ponte"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        Restore({});
        WriteDocumentWithList(altro, "B", 3, false, true);
        const QString other = folder + "/" + c.other;
        const QString fortnight = QString(c.other) + "1032024.L6e";
        const QString staff = QString(c.other) + ".TbP";
        ASSERT_TRUE(WriteWholeFile(other + ".L6d", LineFile("D", 2)));
        ASSERT_TRUE(WriteWholeFile(folder + "/" + fortnight, "lista vecchia"));
        ASSERT_TRUE(WriteWholeFile(folder + "/" + staff, "personale vecchio"));
        // The fortnightly change of the other book, killed once its manifest named both files.
        ASSERT_TRUE(WriteWholeFile(folder + "/." + fortnight + ".abc123", "lista nuova"));
        ASSERT_TRUE(WriteWholeFile(folder + "/." + staff + ".def456", "personale nuovo"));
        ASSERT_TRUE(WriteWholeFile(other + ".TbP.conferma",
                                   "." + fortnight.toUtf8() + ".abc123\n." + staff.toUtf8() + ".def456\n"));
        // What saves of the new name itself left before their commit.
        const QStringList own = {"." + QString(c.saved) + ".L6d.zzz999", "." + QString(c.saved) + "1032024.L6e.yyy888",
                                 "." + QString(c.saved) + ".TbP.www666", ".ponte.e7p.xxx777"};
        for (const QString& name : own)
            ASSERT_TRUE(WriteWholeFile(folder + "/" + name, "interrotto"));
        for (const QString& name : own + QStringList{"." + fortnight + ".abc123", "." + staff + ".def456"})
            age(name);

        DialogHook::ClearMessages();
        DialogHook::QueueAnswer(AnswerYes); // the two books share a list: the save asks
        LineDocument doc(false);
        doc.path = altro;
        LoadDocumentLines(doc, false);
        EXPECT_TRUE(SaveDocumentUnderNewName(doc, folder + "/" + c.saved, altro, false));
        FreeLineList(doc.lines.Head, doc.lines.Tail);
        for (const QString& name : own)
            EXPECT_FALSE(QFileInfo::exists(folder + "/" + name)) << name.toStdString();

        // The other book's staff list read: its change finished whole.
        LoadStaffList(other);
        EXPECT_EQ(ReadWholeFile(folder + "/" + fortnight), "lista nuova");
        EXPECT_EQ(ReadWholeFile(folder + "/" + staff), "personale nuovo");
        EXPECT_FALSE(QFileInfo::exists(other + ".TbP.conferma"));
    }
}

// A conversion or a save under a new name that a change pending on either list stops writes
// nothing and says so; the conversion window tells the user and stays, the target not made current.
TEST_F(SaveWithListTest, ARefusedCopyWritesNoDocumentAndSaysSo)
{
    WriteDocumentWithList(source, "B", 3, true, true);
    // The source's list has a change that cannot be finished: its manifest is a folder.
    ASSERT_TRUE(QDir().mkpath(source + ".c7m"));
    const QString refused = "Errore: Documento non scritto ed elenco prezzi non copiato in [" +
                            QDir::toNativeSeparators(target) + "]: la modifica in sospeso [" +
                            QDir::toNativeSeparators(source + ".c7m") +
                            "] non può essere completata: non è un file ma una cartella";
    const struct
    {
        const char* name;
        std::function<bool()> save;
    } saves[] = {
        {"save under a new name",
         [this] {
             LineDocument doc(true);
             doc.path = source;
             LoadDocumentLines(doc, false);
             const bool made = SaveDocumentUnderNewName(doc, target, source, false);
             EXPECT_EQ(doc.path, source);
             FreeLineList(doc.lines.Head, doc.lines.Tail);
             return made;
         }},
        {"archive",
         [this] {
             LineDocument doc(true);
             doc.path = source;
             doc.priceListPath = PriceListBaseName[1];
             LoadDocumentLines(doc, false);
             const bool made = SaveDocumentUnderNewName(doc, target, source, true);
             EXPECT_EQ(doc.path, source);
             EXPECT_EQ(doc.priceListPath, PriceListBaseName[1]);
             FreeLineList(doc.lines.Head, doc.lines.Tail);
             return made;
         }},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        DialogHook::ClearMessages();
        EXPECT_FALSE(s.save());
        EXPECT_EQ(MessagesShown("error"), QStringList{refused});
        EXPECT_EQ(DocumentFiles(folder, "nuovo"), FolderState());
    }

    // The window: "&Crea" pressed as a hand does; the error shown, the window still open, the
    // current book still the one it was.
    CurrentBillPath = source;
    CurrentBookPath = folder + "/libretto";
    DialogHook::ClearMessages();
    bool stayed = false;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm38*>(dialog);
        ASSERT_NE(form, nullptr);
        form->Edit1->selectAll();
        QTest::keyClicks(form->Edit1, target);
        const QPoint at = form->BitBtn1->rect().center();
        QTest::mousePress(form->BitBtn1, Qt::LeftButton, {}, at);
        QTest::mouseMove(form->BitBtn1, at + QPoint(1, 1));
        QTest::mouseRelease(form->BitBtn1, Qt::LeftButton, {}, at + QPoint(1, 1));
        stayed = form->isVisible();
        form->reject();
    });
    ShowConvertDocumentDialog(CurrentBillDocument(), CurrentBookDocument());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(MessagesShown("error"), QStringList{refused});
    EXPECT_EQ(CurrentBookPath, folder + "/libretto");
    EXPECT_EQ(DocumentFiles(folder, "nuovo"), FolderState());

    // Once the change is gone the same press makes the book and closes the window.
    ASSERT_TRUE(QDir().rmdir(source + ".c7m"));
    DialogHook::ClearMessages();
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm38*>(dialog);
        form->Edit1->selectAll();
        QTest::keyClicks(form->Edit1, target);
        const QPoint at = form->BitBtn1->rect().center();
        QTest::mousePress(form->BitBtn1, Qt::LeftButton, {}, at);
        QTest::mouseMove(form->BitBtn1, at + QPoint(1, 1));
        QTest::mouseRelease(form->BitBtn1, Qt::LeftButton, {}, at + QPoint(1, 1));
        stayed = form->isVisible();
    });
    ShowConvertDocumentDialog(CurrentBillDocument(), CurrentBookDocument());
    EXPECT_FALSE(stayed);
    EXPECT_EQ(MessagesShown("error"), QStringList());
    EXPECT_EQ(CurrentBookPath, target);
    EXPECT_TRUE(QFileInfo::exists(target + ".L6d"));
    EXPECT_TRUE(QFileInfo::exists(target + ".e7p"));
}

// A named pipe in place of a file of the list or of the document: every opening goes on at once
// (each step first runs in a child that is killed should it wait), a change that cannot be
// finished is refused with its reason, and nothing is written.
TEST_F(SaveWithListTest, APipeInPlaceOfAFileNeverKeepsAnOpeningWaiting)
{
    WriteDocumentWithList(source, "B", 3, true, true);
    const struct
    {
        const char* name;
        std::function<bool()> step; // true when it went as it should
    } steps[] = {
        {"opening the list",
         [this] {
             OpenPriceList(source, DocumentPriceListSlot);
             return FindArticle("B.02", 2, FindByBoth, DocumentPriceListSlot);
         }},
        {"the search across lists",
         [this] {
             std::vector<TArticleIndexNode> nodes;
             TArticleBuffer article;
             const bool read =
                 ReadPriceListIndexOfList(source, nodes) && nodes.size() == 3 && ReadArticleOfList(source, 1, article);
             FreeArticleChains(article);
             return read;
         }},
        {"opening the bill whose own list it is",
         [this] {
             SetCurrentBill(source + ".c6d");
             LoadBill(true);
             return CurrentBillPath == source && BillLines.Head != nullptr;
         }},
        {"finishing its pending change",
         [this] { return CompletePendingChangeBeforeSaving(source + ".e7p") || !QFileInfo(source + ".c7m").isFile(); }},
        {"a conversion",
         [this] {
             LineDocument from(true);
             LineDocument to(false);
             const bool made = ConvertDocument(from, to, source, target);
             FreeLineList(from.lines.Head, from.lines.Tail);
             return made || DocumentFiles(folder, "nuovo").empty();
         }},
        {"a save under a new name",
         [this] {
             LineDocument doc(true);
             doc.path = source;
             LoadDocumentLines(doc, false);
             const bool made = SaveDocumentUnderNewName(doc, target, source, false);
             FreeLineList(doc.lines.Head, doc.lines.Tail);
             return made || DocumentFiles(folder, "nuovo").empty();
         }},
    };
    // A pipe in place of the list's manifest and journal, its parameters and categories, and the
    // bill's lines and summary.
    for (const char* extension : {"c7m", "j7p", "d7t", "cat", "c6d", "c6t"}) {
        const QString pipe = source + "." + extension;
        SCOPED_TRACE(pipe.toStdString());
        const QByteArray kept = ReadWholeFile(pipe);
        QFile::remove(pipe);
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        for (const auto& s : steps) {
            SCOPED_TRACE(s.name);
            int result = -1;
            ASSERT_TRUE(EndsInChild([&] { return s.step() ? 0 : 1; }, &result)) << "it waits on the pipe";
            EXPECT_EQ(result, 0);
            // Safe to run here now: what the user is told.
            DialogHook::ClearMessages();
            s.step();
            for (const QString& error : MessagesShown("error"))
                if (error.contains(QStringLiteral("modifica in sospeso"))) {
                    EXPECT_TRUE(error.contains(QStringLiteral("non è un file ma una pipe"))) << error.toStdString();
                }
            EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile()) << "the pipe was replaced";
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder));
            WriteDocumentWithList(source, "B", 3, true, true);
            QFile::remove(pipe);
            ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        }
        QFile::remove(pipe);
        if (!kept.isEmpty()) {
            ASSERT_TRUE(WriteWholeFile(pipe, kept));
        }
        if (testing::Test::HasFailure())
            break;
    }
}

// A name typed with a dot in "Salva con Nome" or "Archivia in ..." is that name: "Lavoro.2024" is the
// bill "Lavoro.2024.c6d", never "Lavoro.c6d". Its list is Lavoro's (a list takes the name up to the
// last dot), so a save asks and an archive is refused; the name of a bill that is there is asked
// about once, by the file's own name. What is declined or refused leaves the folder and the window
// as they were, with nothing to save at closing.
TEST_F(SaveWithListTest, ANameTypedWithADotIsThatNameAndNeverReplacesTheDocumentBeforeIt)
{
    const QString lavoro = folder + "/Lavoro";
    const QString altro = folder + "/Altro";
    const QString dotted = folder + "/Lavoro.2024";
    const QString shared = QString::fromUtf8(
        "I file dell'elenco prezzi di \"Lavoro.2024\" (Lavoro.*) sono anche quelli di Lavoro.c6d, perché un elenco "
        "prende il nome del documento fino all'ultimo punto: avranno un solo elenco prezzi, e ciò che vi cambia uno lo "
        "vedrà anche l'altro. L'elenco \"Lavoro\" sarà sostituito da quello del documento salvato. Per un elenco a "
        "parte scegliere un nome senza punti (per esempio \"Lavoro_2024\").\n\nContinuare?");
    const QString refused =
        "Errore: Documento non archiviato in [" + QDir::toNativeSeparators(dotted) +
        QString::fromUtf8("]: i file dell'elenco prezzi di \"Lavoro.2024\" (Lavoro.*) sono anche quelli di Lavoro.c6d, "
                          "perché un elenco prende il nome del documento fino all'ultimo punto, e un archivio deve "
                          "avere un elenco tutto suo. Scegliere un nome senza punti (per esempio \"Lavoro_2024\") o "
                          "un'altra cartella.");
    const QString overwrite = "Confermi riscrittura " + folder + "/";
    struct Case
    {
        const char* name;
        const char* item;  // of the "&File" menu
        const char* typed; // as typed into the dialog, after the folder
        std::optional<QuestionAnswer> answer;
        QString asked; // the one question, if any
        QString error;
    };
    const Case cases[] = {
        {"a dotted name, answered no", "Salva con &Nome", "Lavoro.2024", AnswerNo, shared, {}},
        {"a dotted name archived", "Archivia in ...", "Lavoro.2024", {}, {}, refused},
        {"the name of the bill there, answered no",
         "Salva con &Nome",
         "Lavoro",
         AnswerNo,
         overwrite + "Lavoro.c6d",
         {}},
        {"that name with its extension in capitals, answered no",
         "Salva con &Nome",
         "Lavoro.C6D",
         AnswerNo,
         overwrite + "Lavoro.c6d",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        WriteDocumentWithList(lavoro, "B", 3, true, true);
        WriteDocumentWithList(altro, "C", 4, true, true);
        const FolderState before = Everything();
        SaveFromMenu(altro, c.item, folder + "/" + c.typed, c.answer, c.asked, c.error);
        EXPECT_EQ(CurrentBillPath, altro);
        EXPECT_EQ(Everything(), before) << Describe(Everything());
    }

    // Answered yes: the bill is "Lavoro.2024" and opens again as such; Lavoro keeps its lines and
    // summary, and its list is the saved bill's, as the question said.
    Restore({});
    WriteDocumentWithList(lavoro, "B", 3, true, true);
    WriteDocumentWithList(altro, "C", 4, true, true);
    const FolderState lavoroBefore = Everything();
    SaveFromMenu(altro, "Salva con &Nome", dotted, AnswerYes, shared, {});
    EXPECT_EQ(CurrentBillPath, dotted);
    EXPECT_EQ(Codes(dotted, true), QStringList({"C.01", "C.02", "C.03", "C.04"}));
    EXPECT_EQ(ReadWholeFile(lavoro + ".c6d"), lavoroBefore.at("Lavoro.c6d"));
    EXPECT_EQ(ReadWholeFile(lavoro + ".c6t"), lavoroBefore.at("Lavoro.c6t"));
    EXPECT_EQ(ReadWholeFile(dotted + ".c6t"), lavoroBefore.at("Altro.c6t"));
    for (const QString& extension : AllListKinds)
        EXPECT_EQ(ReadWholeFile(lavoro + "." + extension), ReadWholeFile(altro + "." + extension))
            << extension.toStdString();
    ShowBillEditorOn(altro, [&](TForm11* form) {
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(dotted + ".c6d");
        ChooseFromMenuBar(form->MainMenu, "&File", "&Apri");
        EXPECT_EQ(CurrentBillPath, dotted);
        EXPECT_EQ(MessagesShown("error"), QStringList());
        // The caption names it, not the bill "Lavoro" beside it.
        EXPECT_TRUE(form->windowTitle().contains(QStringLiteral(" - ../Lavoro.2024")))
            << form->windowTitle().toStdString();
        // The rows read back, each with its article found in the list.
        for (int row = 1; row <= 4; ++row) {
            const QString code = QStringLiteral("C.%1").arg(row, 2, 10, QLatin1Char('0'));
            bool found = false;
            for (int col = 0; col < form->StringGrid1->ColCount(); ++col)
                found = found || form->StringGrid1->Cells(col, row) == code;
            EXPECT_TRUE(found) << code.toStdString();
            EXPECT_TRUE(form->StringGrid1->Cells(1, row).startsWith(QStringLiteral("C voce %1").arg(row)))
                << form->StringGrid1->Cells(1, row).toStdString();
        }
    });
}

// A name typed in other letters than the document there is that document: the question names it, and "Si" replaces
// it and its list rather than put a second bill beside it. A name the program cannot make a document of is refused
// with its rule, and so is the name of another kind of document; neither writes anything.
TEST_F(SaveWithListTest, ANameTypedInOtherCaseOrNoDocumentsNameIsToldBeforeAnythingIsWritten)
{
    const QString lavoro = folder + "/Lavoro";
    const QString altro = folder + "/Altro";
    const QString overwrite = "Confermi riscrittura " + lavoro + ".c6d";
    const QString rule = QString::fromUtf8("\". Un nome di file non può essere fatto di soli punti né cominciare con "
                                           "un punto, e non può finire con un punto o con uno spazio.");
    const struct
    {
        const char* typed;
        const char* item;
        std::optional<QuestionAnswer> answer;
        QString asked;
        QString error;
    } cases[] = {
        {"LAVORO", "Salva con &Nome", AnswerNo, overwrite, {}},
        {"lavoro.C6D", "Archivia in ...", AnswerNo, overwrite, {}},
        {"Nuovo.", "Salva con &Nome", {}, {}, "Errore: Nome non valido: \"Nuovo." + rule},
        {"Nuovo ", "Salva con &Nome", {}, {}, "Errore: Nome non valido: \"Nuovo " + rule},
        {".c6d", "Salva con &Nome", {}, {}, "Errore: Nome non valido: \".c6d" + rule},
        {"..", "Archivia in ...", {}, {}, "Errore: Nome non valido: \".." + rule},
        {".nascosto", "Salva con &Nome", {}, {}, "Errore: Nome non valido: \".nascosto" + rule},
        {"Lavoro.L6d",
         "Salva con &Nome",
         {},
         {},
         QString::fromUtf8("Errore: \"Lavoro.L6d\" è il nome di un libretto delle misure, non di un computo metrico: "
                           "nulla è stato salvato. Scegliere un altro nome.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Restore({});
        WriteDocumentWithList(lavoro, "B", 3, true, true);
        WriteDocumentWithList(altro, "C", 4, true, true);
        // One summary for both: the names are the matter here, not what goes with them.
        ASSERT_TRUE(WriteWholeFile(altro + ".c6t", ReadWholeFile(lavoro + ".c6t")));
        const FolderState before = Everything();
        SaveFromMenu(altro, c.item, folder + "/" + c.typed, c.answer, c.asked, c.error);
        EXPECT_EQ(CurrentBillPath, altro);
        EXPECT_EQ(Everything(), before) << Describe(Everything());
    }

    // Answered yes: Lavoro is the saved bill, its list the saved bill's; no second bill in other letters.
    Restore({});
    WriteDocumentWithList(lavoro, "B", 3, true, true);
    WriteDocumentWithList(altro, "C", 4, true, true);
    ASSERT_TRUE(WriteWholeFile(altro + ".c6t", ReadWholeFile(lavoro + ".c6t")));
    const FolderState before = Everything();
    EXPECT_EQ(SaveUnderNameFromMenu(altro, true, "Salva con &Nome", folder + "/LAVORO", {AnswerYes, AnswerYes}),
              QStringList({overwrite,
                           "Salvando il computo come \"Lavoro\" cambiano anche altri file di quel nome. Saranno "
                           "sostituiti da quelli del computo salvato: la tabella dei corpi d'opera (Lavoro.TbC); i "
                           "file dell'elenco prezzi (Lavoro.k7y, Lavoro.e7p, Lavoro.d7s, Lavoro.d7t, Lavoro.cat, "
                           "Lavoro.tvw). Per conservarli scegliere un altro nome.\n\nContinuare?"}));
    EXPECT_EQ(CurrentBillPath, lavoro);
    QStringList names;
    for (const auto& [name, bytes] : Everything())
        names << name;
    EXPECT_EQ(names.filter(QStringLiteral("LAVORO")), QStringList());
    EXPECT_EQ(Codes(lavoro, true), QStringList({"C.01", "C.02", "C.03", "C.04"}));
    for (const QString& extension : AllListKinds)
        EXPECT_EQ(ReadWholeFile(lavoro + "." + extension), before.at("Altro." + extension)) << extension.toStdString();
}

// The same names typed into the real file dialog: the name keeps its dot, and the name of a document
// there is asked about once, by the program, naming the file it writes; the dialog asks nothing of
// its own.
TEST_F(SaveWithListTest, TheRealFileDialogKeepsTheDotAndLeavesTheOneQuestionToTheProgram)
{
    const QString lavoro = folder + "/Lavoro";
    const QString altro = folder + "/Altro";
    const struct
    {
        const char* typed;
        QuestionAnswer answer;
        const char* asked; // the start of the program's one question
        const char* made;  // the bill the save made, if any
    } cases[] = {
        {"Lavoro", AnswerNo, "Confermi riscrittura ", nullptr},
        {"Lavoro.2024", AnswerYes, "I file dell'elenco prezzi di \"Lavoro.2024\"", "Lavoro.2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Restore({});
        WriteDocumentWithList(lavoro, "B", 3, true, true);
        WriteDocumentWithList(altro, "C", 4, true, true);
        const FolderState before = Everything();
        QStringList dialogAsked; // what the file dialog asked itself
        ShowBillEditorOn(altro, [&](TForm11* form) {
            DialogHook::ClearMessages();
            DialogHook::QueueAnswer(c.answer);
            DialogHook::QueueModalAction([&](QDialog* dialog) {
                // Back to the scripted answers for what the program asks once the dialog is closed.
                DialogHook::SetScripted(true);
                auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
                ASSERT_NE(fileDialog, nullptr);
                auto* edit = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(edit, nullptr);
                // Typed into the focused name box of the active dialog, as a hand types.
                fileDialog->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(fileDialog));
                edit->setFocus();
                ASSERT_TRUE(edit->hasFocus());
                edit->selectAll();
                QTest::keyClicks(edit, folder + "/" + c.typed);
                // A question of the dialog's own waits in a box of its own: read and declined.
                QTimer watch;
                QObject::connect(&watch, &QTimer::timeout, [&] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        dialogAsked << box->text();
                        box->button(QMessageBox::No)->click();
                    }
                });
                watch.start(20);
                // "Salva" pressed as a hand does.
                auto* buttons = fileDialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                ASSERT_NE(buttons, nullptr);
                QPushButton* save = buttons->button(QDialogButtonBox::Save);
                ASSERT_NE(save, nullptr);
                ASSERT_TRUE(save->isEnabled()) << edit->text().toStdString();
                const QPoint at = save->rect().center();
                QTest::mouseMove(save, at);
                QTest::mouseClick(save, Qt::LeftButton, {}, at + QPoint(1, 1));
                watch.stop();
            });
            DialogHook::SetScripted(false);
            ChooseFromMenuBar(form->MainMenu, "&File", "Salva con &Nome");
            DialogHook::SetScripted(true);
            EXPECT_EQ(dialogAsked, QStringList());
            const QStringList asked = MessagesShown("question");
            ASSERT_EQ(asked.size(), 1) << asked.join(" | ").toStdString();
            EXPECT_TRUE(asked[0].startsWith(QString::fromUtf8(c.asked))) << asked[0].toStdString();
            if (!c.made) {
                EXPECT_EQ(asked[0], "Confermi riscrittura " + lavoro + ".c6d");
            }
            ExpectClosesUnasked(form);
        });
        if (!c.made) {
            EXPECT_EQ(CurrentBillPath, altro);
            EXPECT_EQ(Everything(), before) << Describe(Everything());
            continue;
        }
        EXPECT_EQ(CurrentBillPath, folder + "/" + c.made);
        EXPECT_EQ(Codes(folder + "/" + c.made, true), QStringList({"C.01", "C.02", "C.03", "C.04"}));
        EXPECT_EQ(ReadWholeFile(lavoro + ".c6d"), before.at("Lavoro.c6d"));
    }
}

// A bill saved under the name of a book of its folder: the two have one list. The book's list is
// replaced by the bill's only after a question that names the book and says so; a bill with no list
// of its own deletes none of the book's, unasked, and takes it as its own; an archive, which must
// have a list all its own, is refused.
TEST_F(SaveWithListTest, ABillSavedUnderABooksNameReplacesTheBooksListOnlyWhenTheUserSaysSo)
{
    const QString prezzi = folder + "/Prezzi";
    const QString altro = folder + "/Altro";
    const QString question = QString::fromUtf8(
        "I file dell'elenco prezzi di \"Prezzi\" (Prezzi.*) sono anche quelli di Prezzi.L6d, perché un computo e un "
        "libretto dello stesso nome usano lo stesso elenco: avranno un solo elenco prezzi, e ciò che vi cambia uno lo "
        "vedrà anche l'altro. L'elenco \"Prezzi\" sarà sostituito da quello del documento salvato. Per un elenco a "
        "parte scegliere un altro nome.\n\nContinuare?");
    const QString refused =
        "Errore: Documento non archiviato in [" + QDir::toNativeSeparators(prezzi) +
        QString::fromUtf8("]: i file dell'elenco prezzi di \"Prezzi\" (Prezzi.*) sono anche quelli di Prezzi.L6d, "
                          "perché un computo e un libretto dello stesso nome usano lo stesso elenco, e un archivio "
                          "deve avere un elenco tutto suo. Scegliere un altro nome o un'altra cartella.");
    struct Case
    {
        const char* name;
        QStringList sourceList; // the kinds of file of the bill's list
        const char* item;
        std::optional<QuestionAnswer> answer;
        QString asked;
        QString error;
        bool made;
        bool bookHasList = true;
    };
    // A book without a list reads its lines on the one the bill brings: asked too, and nothing is
    // said to be replaced.
    const QString noList = QString::fromUtf8(
        "I file dell'elenco prezzi di \"Prezzi\" (Prezzi.*) sono anche quelli di Prezzi.L6d, perché un computo e un "
        "libretto dello stesso nome usano lo stesso elenco: avranno un solo elenco prezzi, e ciò che vi cambia uno lo "
        "vedrà anche l'altro. L'elenco del documento salvato sarà il loro elenco \"Prezzi\". Per un elenco a parte "
        "scegliere un altro nome.\n\nContinuare?");
    const Case cases[] = {
        {"a bill with its list beside a book without one, answered no",
         AllListKinds,
         "Salva con &Nome",
         AnswerNo,
         noList,
         {},
         false,
         false},
        {"a bill with its list beside a book without one, answered yes",
         AllListKinds,
         "Salva con &Nome",
         AnswerYes,
         noList,
         {},
         true,
         false},
        {"a bill with its record files, answered no", RecordKinds, "Salva con &Nome", AnswerNo, question, {}, false},
        {"a bill with its record files, answered yes", RecordKinds, "Salva con &Nome", AnswerYes, question, {}, true},
        {"a bill without a list", {}, "Salva con &Nome", {}, {}, {}, true},
        {"a bill with its record files archived", RecordKinds, "Archivia in ...", {}, {}, refused, false},
        {"a bill without a list archived", {}, "Archivia in ...", {}, {}, refused, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        WriteDocumentWithList(prezzi, "P", 3, false, true);
        WriteDocumentWithList(altro, "C", 4, true, false);
        for (const QString& extension : AllListKinds) {
            if (!c.sourceList.contains(extension)) {
                ASSERT_TRUE(QFile::remove(altro + "." + extension));
            }
            if (!c.bookHasList) {
                ASSERT_TRUE(QFile::remove(prezzi + "." + extension));
            }
        }
        const FolderState before = Everything();
        SaveFromMenu(altro, c.item, prezzi, c.answer, c.asked, c.error);
        if (!c.made) {
            EXPECT_EQ(CurrentBillPath, altro);
            EXPECT_EQ(Everything(), before) << Describe(Everything());
            continue;
        }
        EXPECT_EQ(CurrentBillPath, prezzi);
        EXPECT_EQ(Codes(prezzi, true), QStringList({"C.01", "C.02", "C.03", "C.04"}));
        EXPECT_EQ(Codes(prezzi, false), QStringList({"P.01", "P.02", "P.03"}));
        for (const char* companion : {"Prezzi.L6d", "Prezzi.L6t", "Prezzi.TbP", "Prezzi1032024.L6e"})
            EXPECT_EQ(ReadWholeFile(folder + "/" + companion), before.at(companion)) << companion;
        for (const QString& extension : AllListKinds) {
            SCOPED_TRACE(extension.toStdString());
            const QString name = "Prezzi." + extension;
            if (c.sourceList.isEmpty())
                EXPECT_EQ(ReadWholeFile(folder + "/" + name), before.at(name));
            else if (c.sourceList.contains(extension))
                EXPECT_EQ(ReadWholeFile(folder + "/" + name), before.at("Altro." + extension));
            else
                EXPECT_FALSE(QFileInfo::exists(folder + "/" + name));
        }
    }
}

// The other ways onto a name whose list other documents have, for a source with or without a list
// of its own: a conversion beside a document of the target's kind, a book saved under a bill's
// name, a name sharing a list through a dot, a list of its own that no document has. What the
// question says is what happens (a list is said to be replaced only where one stands), no list
// another document uses is deleted by a source without one, and a list no document has becomes a
// document's own only after a question.
TEST_F(SaveWithListTest, WhatBecomesOfTheListAtTheNewNameIsWhatTheQuestionSays)
{
    const QString lavoro = folder + "/Lavoro";
    const QString altro = folder + "/Altro";
    const auto saveAs = [&](bool bill, const QString& to) {
        return [&, bill, to] {
            LineDocument doc(bill);
            doc.path = altro;
            LoadDocumentLines(doc, false);
            const bool made = SaveDocumentUnderNewName(doc, to, altro, false);
            FreeLineList(doc.lines.Head, doc.lines.Tail);
            return made;
        };
    };
    const auto convert = [&](bool fromBill, const QString& to) {
        return [&, fromBill, to] {
            LineDocument from(fromBill);
            LineDocument into(!fromBill);
            const bool made = ConvertDocument(from, into, altro, to);
            FreeLineList(from.lines.Head, from.lines.Tail);
            return made;
        };
    };
    const QString pair =
        QString::fromUtf8("I file dell'elenco prezzi di \"Lavoro\" (Lavoro.*) sono anche quelli di %1, "
                          "perché un computo e un libretto dello stesso nome usano lo stesso elenco: "
                          "avranno un solo elenco prezzi, e ciò che vi cambia uno lo vedrà anche "
                          "l'altro. L'elenco \"Lavoro\" sarà sostituito da quello del documento "
                          "salvato. Per un elenco a parte scegliere un altro nome.\n\nContinuare?");
    const QString dottedKept = QString::fromUtf8(
        "I file dell'elenco prezzi di \"Lavoro.2024\" (Lavoro.*) sono anche quelli di Lavoro.c6d, perché un elenco "
        "prende il nome del documento fino all'ultimo punto: avranno un solo elenco prezzi, e ciò che vi cambia uno lo "
        "vedrà anche l'altro. Il documento salvato, che non ha un elenco suo, userà l'elenco \"Lavoro\". Per un "
        "elenco a parte scegliere un nome senza punti (per esempio \"Lavoro_2024\").\n\nContinuare?");
    const QString unowned = QString::fromUtf8(
        "Nella cartella c'è già l'elenco prezzi \"Lavoro\" (Lavoro.k7y, Lavoro.e7p, Lavoro.d7s, Lavoro.d7t, "
        "Lavoro.cat, Lavoro.tvw), che non è di alcun documento di questo nome: il documento salvato, che non ha un "
        "elenco suo, "
        "lo userà come suo elenco e vi scriverà gli articoli che prende. Per lasciarlo com'è scegliere un altro "
        "nome.\n\nContinuare?");
    const QString dottedNoList = QString::fromUtf8(
        "I file dell'elenco prezzi di \"Lavoro.2024\" (Lavoro.*) sono anche quelli di Lavoro.c6d, perché un elenco "
        "prende il nome del documento fino all'ultimo punto: avranno un solo elenco prezzi, e ciò che vi cambia uno lo "
        "vedrà anche l'altro. L'elenco del documento salvato sarà il loro elenco \"Lavoro\". Per un elenco a parte "
        "scegliere un nome senza punti (per esempio \"Lavoro_2024\").\n\nContinuare?");
    const QString noListThere =
        QString::fromUtf8("I file dell'elenco prezzi di \"Lavoro\" (Lavoro.*) sono anche quelli di %1, "
                          "perché un computo e un libretto dello stesso nome usano lo stesso elenco: "
                          "avranno un solo elenco prezzi, e ciò che vi cambia uno lo vedrà anche "
                          "l'altro. L'elenco del documento salvato sarà il loro elenco \"Lavoro\". Per un "
                          "elenco a parte scegliere un altro nome.\n\nContinuare?");
    struct Case
    {
        const char* name;
        bool sourceIsBill;
        bool sourceHasList;
        const char* other; // the document beside the list at "Lavoro", if any
        std::function<bool()> save;
        std::optional<QuestionAnswer> answer;
        QString asked;
        bool replaced; // the list at "Lavoro" is the source's afterwards; else as it was
        bool listThere = true; // a list at "Lavoro" before the save
    };
    const Case cases[] = {
        {"a bill converted beside a bill of the name, answered no", true, true, ".c6d", convert(true, lavoro), AnswerNo,
         pair.arg("Lavoro.c6d"), false},
        {"a bill converted beside a bill of the name, answered yes", true, true, ".c6d", convert(true, lavoro),
         AnswerYes, pair.arg("Lavoro.c6d"), true},
        {"a book converted beside a book of the name", false, true, ".L6d", convert(false, lavoro), AnswerYes,
         pair.arg("Lavoro.L6d"), true},
        {"a book without a list converted beside a book of the name",
         false,
         false,
         ".L6d",
         convert(false, lavoro),
         {},
         {},
         false},
        {"a book saved under a bill's name, answered yes", false, true, ".c6d", saveAs(false, lavoro), AnswerYes,
         pair.arg("Lavoro.c6d"), true},
        {"a book without a list saved under a bill's name", false, false, ".c6d", saveAs(false, lavoro), {}, {}, false},
        {"a bill without a list saved under a dotted name, answered yes", true, false, ".c6d",
         saveAs(true, lavoro + ".2024"), AnswerYes, dottedKept, false},
        {"a bill without a list saved beside a list no document has, answered no", true, false, nullptr,
         saveAs(true, lavoro), AnswerNo, unowned, false},
        {"a bill without a list saved beside a list no document has, answered yes", true, false, nullptr,
         saveAs(true, lavoro), AnswerYes, unowned, false},
        // No list at the name: the document there would read its lines on the one brought, so the
        // question comes, and nothing is said to be replaced.
        {"a bill saved under the name of a book without a list, answered no", true, true, ".L6d", saveAs(true, lavoro),
         AnswerNo, noListThere.arg("Lavoro.L6d"), false, false},
        {"a bill saved under the name of a book without a list, answered yes", true, true, ".L6d", saveAs(true, lavoro),
         AnswerYes, noListThere.arg("Lavoro.L6d"), true, false},
        {"a bill converted beside a bill without a list, answered yes", true, true, ".c6d", convert(true, lavoro),
         AnswerYes, noListThere.arg("Lavoro.c6d"), true, false},
        {"a bill saved under a dotted name whose list is not there, answered yes", true, true, ".c6d",
         saveAs(true, lavoro + ".2024"), AnswerYes, dottedNoList, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        WriteDocumentWithList(lavoro, "B", 3, true, true);
        for (const char* extension : {".c6d", ".c6t", ".TbC"})
            ASSERT_TRUE(QFile::remove(lavoro + extension));
        if (!c.listThere)
            for (const QString& extension : AllListKinds) {
                ASSERT_TRUE(QFile::remove(lavoro + "." + extension));
            }
        if (c.other) {
            ASSERT_TRUE(WriteWholeFile(lavoro + c.other, LineFile("B", 3)));
        }
        WriteDocumentWithList(altro, "C", 4, c.sourceIsBill, false);
        if (!c.sourceHasList)
            for (const QString& extension : AllListKinds) {
                ASSERT_TRUE(QFile::remove(altro + "." + extension));
            }
        const FolderState before = Everything();
        DialogHook::ClearMessages();
        if (c.answer)
            DialogHook::QueueAnswer(*c.answer);
        const bool made = c.save();
        EXPECT_EQ(MessagesShown("question"), c.asked.isEmpty() ? QStringList() : QStringList{c.asked});
        EXPECT_EQ(MessagesShown("error"), QStringList());
        EXPECT_FALSE(DialogHook::TakeAnswer().has_value()) << "a question was not asked";
        EXPECT_EQ(made, c.answer != AnswerNo);
        if (!made) {
            EXPECT_EQ(Everything(), before) << Describe(Everything());
            continue;
        }
        for (const QString& extension : AllListKinds) {
            SCOPED_TRACE(extension.toStdString());
            EXPECT_EQ(ReadWholeFile(lavoro + "." + extension),
                      c.replaced ? before.at("Altro." + extension) : before.at("Lavoro." + extension));
        }
        if (c.other) {
            EXPECT_EQ(ReadWholeFile(lavoro + c.other), before.at(QString("Lavoro") + c.other));
        }
    }
}

// A job's bill and book, which share the job's list, archived into one folder under their name, in
// either order: the second brings the very list the first left there and is archived unasked; the
// archives repeated after the job's list changed refresh the pair. A list at the name that is no
// archive of the job's is still refused, and before the replacing of a document there is offered.
TEST_F(SaveWithListTest, AJobsBillAndBookAreArchivedSideBySideAndKeptUpToDate)
{
    const QString lavoro = folder + "/Lavoro";
    const QString altro = folder + "/Altro";
    const auto listOf = [](const QString& base) {
        FolderState files;
        for (const QString& extension : AllListKinds)
            files[extension] = ReadWholeFile(base + "." + extension);
        return files;
    };
    const auto writeJob = [&] {
        Restore({});
        WriteDocumentWithList(lavoro, "B", 3, true, true);
        ASSERT_TRUE(WriteWholeFile(lavoro + ".L6d", LineFile("B", 2)));
        ASSERT_TRUE(WriteWholeFile(lavoro + ".L6t", WorksData(10)));
    };
    for (const bool billFirst : {true, false}) {
        SCOPED_TRACE(billFirst ? "the bill first" : "the book first");
        writeJob();
        const QString archived = folder + (billFirst ? "/archivio1/Lavoro" : "/archivio2/Lavoro");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(archived).path()));
        for (const bool repeated : {false, true}) {
            SCOPED_TRACE(repeated ? "repeated after the job's list changed" : "the first time");
            if (repeated) {
                // The job took an article since: its list is no longer the archived one.
                for (const auto& [extension, bytes] : TaggedListRecords(4, "B"))
                    ASSERT_TRUE(WriteWholeFile(lavoro + "." + extension, bytes));
            }
            for (const bool bill : {billFirst, !billFirst}) {
                const QString file = archived + (bill ? ".c6d" : ".L6d");
                // The first of the pair archived again brings a list that is no longer the one
                // there, which the other archive reads: asked about, answered yes.
                QStringList asked;
                if (repeated)
                    asked << "Confermi riscrittura " + file;
                if (repeated && bill == billFirst)
                    asked << RefreshedPairQuestion(bill ? "Lavoro.L6d" : "Lavoro.c6d");
                ArchiveFromMenu(lavoro, bill, archived, QList<QuestionAnswer>(asked.size(), AnswerYes), asked, {});
                EXPECT_EQ(Codes(archived, bill),
                          bill ? QStringList({"B.01", "B.02", "B.03"}) : QStringList({"B.01", "B.02"}));
                EXPECT_EQ(listOf(archived), listOf(lavoro));
            }
            // Each archive names its own list, the pair's.
            EXPECT_EQ(ReadLineFilePriceList(archived, "c6d"), archived);
            EXPECT_EQ(ReadLineFilePriceList(archived, "L6d"), archived);
        }
    }

    // Refused, before anything is asked: a book of another job under the name; the archived pair
    // with a list other than the one a bill of no job brings; an existing dotted bill.
    const QString other = folder + "/archivio3/Lavoro";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(other).path()));
    const QString pair = QString::fromUtf8(
        "]: i file dell'elenco prezzi di \"Lavoro\" (Lavoro.*) sono anche quelli di %1, perché un computo e un "
        "libretto dello stesso nome usano lo stesso elenco, e un archivio deve avere un elenco tutto suo. Scegliere un "
        "altro nome o un'altra cartella.");
    const QString dotted = QString::fromUtf8(
        "]: i file dell'elenco prezzi di \"Lavoro.2024\" (Lavoro.*) sono anche quelli di Lavoro.c6d, perché un "
        "elenco prende il nome del documento fino all'ultimo punto, e un archivio deve avere un elenco tutto suo. "
        "Scegliere un nome senza punti (per esempio \"Lavoro_2024\") o un'altra cartella.");
    const QString archived1 = folder + "/archivio1/Lavoro";
    const struct
    {
        const char* name;
        std::function<void()> prepare;
        QString source;
        bool bill;
        QString typed;
        QString error;
    } refusals[] = {
        {"a book of another job there", [&] { WriteDocumentWithList(other, "X", 2, false, false); }, lavoro, true,
         other, "Errore: Documento non archiviato in [" + QDir::toNativeSeparators(other) + pair.arg("Lavoro.L6d")},
        {"a bill of no job over the archived pair", [&] { WriteDocumentWithList(altro, "C", 4, true, false); }, altro,
         true, archived1,
         "Errore: Documento non archiviato in [" + QDir::toNativeSeparators(archived1) + pair.arg("Lavoro.L6d")},
        {"an existing dotted bill",
         [&] {
             WriteDocumentWithList(other, "X", 2, true, false);
             ASSERT_TRUE(WriteWholeFile(other + ".2024.c6d", LineFile("X", 1)));
         },
         lavoro, true, other + ".2024",
         "Errore: Documento non archiviato in [" + QDir::toNativeSeparators(other + ".2024") + dotted},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        QDir(QFileInfo(other).path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(other).path()));
        c.prepare();
        const FolderState before = Everything();
        const FolderState archives[] = {DocumentFiles(QFileInfo(other).path(), "Lavoro"),
                                        DocumentFiles(QFileInfo(archived1).path(), "Lavoro")};
        ArchiveFromMenu(c.source, c.bill, c.typed, {}, {}, c.error);
        EXPECT_EQ(Everything(), before);
        EXPECT_EQ(DocumentFiles(QFileInfo(other).path(), "Lavoro"), archives[0]);
        EXPECT_EQ(DocumentFiles(QFileInfo(archived1).path(), "Lavoro"), archives[1]);
    }
}

// Two jobs of one name in two folders, each a bill and a book sharing their list. Job X's book
// archived, then job Y's bill archived under the same name: the archived book would read job Y's
// list for its lines, so the archive asks first, naming that book and saying so. "No" leaves the
// archive folder as it was; "Sì" archives the bill with its job's list. A book archived beside an
// archived bill that reads no list there is asked about the same way.
TEST_F(SaveWithListTest, AnArchiveBesideAnotherJobsArchiveAsksBeforeGivingItAnotherList)
{
    const QString jobX = folder + "/x/Lavoro";
    const QString jobY = folder + "/y/Lavoro";
    const QString archived = folder + "/archivio/Lavoro";
    for (const QString& base : {jobX, jobY, archived})
        ASSERT_TRUE(QDir().mkpath(QFileInfo(base).path()));
    WriteDocumentWithList(jobX, "X", 2, true, false);
    ASSERT_TRUE(WriteWholeFile(jobX + ".L6d", LineFile("X", 2)));
    WriteDocumentWithList(jobY, "Y", 3, true, false);
    ASSERT_TRUE(WriteWholeFile(jobY + ".L6d", LineFile("Y", 3)));
    const QString archiveFolder = QFileInfo(archived).path();
    const auto listOf = [](const QString& base) {
        FolderState files;
        for (const QString& extension : AllListKinds)
            files[extension] = ReadWholeFile(base + "." + extension);
        return files;
    };

    ArchiveFromMenu(jobX, false, archived, {}, {}, {});
    ASSERT_EQ(listOf(archived), listOf(jobX));
    const FolderState xArchived = FilesIn(archiveFolder);

    // Job Y's bill: asked, "No" writes nothing.
    const QString asked = RefreshedPairQuestion("Lavoro.L6d");
    ArchiveFromMenu(jobY, true, archived, {AnswerNo}, {asked}, {});
    EXPECT_EQ(FilesIn(archiveFolder), xArchived) << Describe(FilesIn(archiveFolder));
    EXPECT_EQ(CurrentBillPath, jobY);

    // "Sì": the bill is archived with job Y's list, which the archived book now reads.
    ArchiveFromMenu(jobY, true, archived, {AnswerYes}, {asked}, {});
    EXPECT_EQ(Codes(archived, true), QStringList({"Y.01", "Y.02", "Y.03"}));
    EXPECT_EQ(ReadWholeFile(archived + ".L6d"), xArchived.at("Lavoro.L6d"));
    EXPECT_EQ(listOf(archived), listOf(jobY));
    EXPECT_EQ(ReadLineFilePriceList(archived, "c6d"), archived);

    // An archived bill beside which no list stands: a book archived there is asked about too.
    for (const QString& extension : AllListKinds)
        ASSERT_TRUE(QFile::remove(archived + "." + extension));
    ASSERT_TRUE(QFile::remove(archived + ".L6d"));
    const FolderState billAlone = FilesIn(archiveFolder);
    const QString noList = RefreshedPairQuestion("Lavoro.c6d", false);
    ArchiveFromMenu(jobX, false, archived, {AnswerNo}, {noList}, {});
    EXPECT_EQ(FilesIn(archiveFolder), billAlone) << Describe(FilesIn(archiveFolder));
    ArchiveFromMenu(jobX, false, archived, {AnswerYes}, {noList}, {});
    EXPECT_EQ(Codes(archived, false), QStringList({"X.01", "X.02"}));
    EXPECT_EQ(listOf(archived), listOf(jobX));
}

// A book saved or archived over another book, "Sì" answered to "Confermi riscrittura" and to the
// question naming what goes: the book there is the source's whole, its works data, staff list and
// fortnightly lists, and keeps nothing of the one it replaces. A conversion over a document writes
// its lines and list and keeps that document's companions, which are the job's.
TEST_F(SaveWithListTest, ASaveOverAnotherDocumentTakesItsCompanionsAlongAndAConversionKeepsTheJobs)
{
    const QString lavori = folder + "/lavori";
    const QString ponte = folder + "/ponte";
    const QString archives = folder + "/archivio";
    ASSERT_TRUE(QDir().mkpath(archives));
    const auto fromMenu = [&](const char* item, const QString& over) {
        return [&, item, over] {
            ShowEditorOn(lavori, false, [&](LineEditorWindow* form) {
                DialogHook::ClearMessages();
                DialogHook::QueueFileName(over);
                DialogHook::QueueAnswer(AnswerYes);
                DialogHook::QueueAnswer(AnswerYes); // the companions that go
                ChooseFromMenuBar(form->MainMenu, "&File", item);
                const QStringList asked = MessagesShown("question");
                ASSERT_EQ(asked.size(), 2);
                EXPECT_EQ(asked.front(), "Confermi riscrittura " + over + ".L6d");
                EXPECT_TRUE(asked.back().contains("cambiano anche altri file di quel nome"))
                    << asked.back().toStdString();
                if (form->isVisible())
                    ExpectClosesUnasked(form);
            });
        };
    };
    const auto convert = [&](bool toBill, const QString& over) {
        return [&, toBill, over] {
            if (toBill)
                SetCurrentBook(lavori + ".L6d");
            else
                SetCurrentBill(ponte + ".c6d");
            DialogHook::QueueModalAction([&](QDialog* dialog) {
                auto* form = qobject_cast<TForm38*>(dialog);
                ASSERT_NE(form, nullptr);
                form->Edit1->selectAll();
                QTest::keyClicks(form->Edit1, over);
                DialogHook::ClearMessages();
                DialogHook::QueueAnswer(AnswerYes);
                DialogHook::QueueAnswer(AnswerYes); // the replaced document's list files named
                PressAt(form->BitBtn1, form->BitBtn1->rect().center());
                const QStringList asked = MessagesShown("question");
                ASSERT_EQ(asked.size(), 2);
                EXPECT_EQ(asked.front(), "Confermi riscrittura " + over + (toBill ? ".c6d" : ".L6d"));
                EXPECT_TRUE(asked.back().startsWith("Creando il ")) << asked.back().toStdString();
                EXPECT_TRUE(asked.back().contains("i file dell'elenco prezzi (")) << asked.back().toStdString();
            });
            if (toBill)
                ShowConvertDocumentDialog(CurrentBookDocument(), CurrentBillDocument());
            else
                ShowConvertDocumentDialog(CurrentBillDocument(), CurrentBookDocument());
        };
    };
    const auto renamed = [](const FolderState& files, const QString& from, const QString& to) {
        FolderState result;
        for (const auto& [name, bytes] : files)
            result[to + name.mid(from.size())] = bytes;
        return result;
    };
    const QString altro = folder + "/altro";
    const QString archived = archives + "/altro";
    const QString conto = folder + "/conto";
    const QStringList ofBook = {"B.01", "B.02", "B.03"};
    const struct
    {
        const char* name;
        QString over; // the document replaced
        bool bill;    // of a bill
        std::function<void()> run;
        bool sourceCompanions; // the book saved has works data, a staff list and fortnightly lists
        bool carried;          // the target then has them
        QStringList codes;     // of its lines
        bool converted = false;
    } cases[] = {
        {"a book saved under another's name", altro, false, fromMenu("Salva con &Nome", altro), true, true, ofBook},
        {"a book without companions saved under another's name", altro, false, fromMenu("Salva con &Nome", altro),
         false, false, ofBook},
        {"a book archived over an archived book", archived, false, fromMenu("Archivia in ...", archived), true, true,
         ofBook},
        {"a bill converted over a book", altro, false, convert(false, altro), true, false, {"C.01", "C.02"}, true},
        {"a book converted over a bill", conto, true, convert(true, conto), true, false, ofBook, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        QDir(archives).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(archives));
        WriteDocumentWithList(lavori, "B", 3, false, c.sourceCompanions);
        WriteDocumentWithList(ponte, "C", 2, true, false);
        WriteDocumentWithList(c.over, "A", 4, c.bill, true);
        const QString stem = QFileInfo(c.over).fileName();
        const QString place = QFileInfo(c.over).path();
        const FolderState source = DocumentFiles(folder, "lavori");
        const auto companionsOf = [&](FolderState files) {
            for (const QString& kind : AllListKinds + QStringList{"L6d", "c6d"})
                files.erase(stem + "." + kind);
            return files;
        };
        const FolderState replaced = companionsOf(DocumentFiles(place, stem));
        c.run();
        EXPECT_EQ(MessagesShown("error"), QStringList());
        // A save: every companion the source has, byte for byte, and none of the replaced
        // document's. A conversion: the replaced document's, as they were.
        const FolderState companions =
            c.converted ? replaced : companionsOf(c.carried ? renamed(source, "lavori", stem) : FolderState());
        const FolderState now = companionsOf(DocumentFiles(place, stem));
        EXPECT_EQ(now, companions) << Describe(now);
        EXPECT_EQ(Codes(c.over, c.bill), c.codes);
        // Read as the fortnightly list window and the staff list read them.
        const bool book = c.carried || (c.converted && !c.bill);
        EXPECT_EQ(FindFortnightListFiles(c.over).size(), book ? 2 : 0);
        LoadStaffList(c.over);
        EXPECT_EQ(StaffList.Cells(1, 1), c.carried ? QString("Operaio b") : book ? QString("Operaio a") : QString());
        if (testing::Test::HasFailure())
            break;
    }
}

// A new bill or book under a name whose list other documents use, or where a list stands that no
// document has, is asked about first, as a save under that name is; "No" opens nothing and writes
// nothing, "Sì" opens the new document.
TEST_F(SaveWithListTest, ANewDocumentUnderANameWhoseListIsAnothersIsAskedAboutFirst)
{
    const QString lavoro = folder + "/Lavoro";
    const QString prezzi = folder + "/Prezzi";
    const QString altro = folder + "/Altro";
    const QString dotted = QString::fromUtf8(
        "I file dell'elenco prezzi di \"Lavoro.2025\" (Lavoro.*) sono anche quelli di Lavoro.2024.c6d, Lavoro.L6d, "
        "Lavoro.c6d, perché un elenco prende il nome del documento fino all'ultimo punto: avranno un solo elenco "
        "prezzi, e ciò che vi cambia uno lo vedrà anche l'altro. Il nuovo documento, che non ha un elenco suo, userà "
        "l'elenco \"Lavoro\". Per un elenco a parte scegliere un nome senza punti (per esempio \"Lavoro_2025\")."
        "\n\nContinuare?");
    const QString unowned = QString::fromUtf8(
        "Nella cartella c'è già l'elenco prezzi \"Prezzi\" (Prezzi.k7y, Prezzi.e7p, Prezzi.d7s, Prezzi.d7t, "
        "Prezzi.cat, Prezzi.tvw), che non è di alcun documento di questo nome: il nuovo documento, che non ha un "
        "elenco suo, lo "
        "userà come suo elenco e vi scriverà gli articoli che prende. Per lasciarlo com'è scegliere un altro nome."
        "\n\nContinuare?");
    // An active list with articles: the editor's opening offers no other.
    AddPricedArticle(ActivePriceListSlot, 99, "Z.99", 1, 0, 0, "Voce dell'elenco attivo");
    activeListFilled = true;
    enum Way { BillNew, BookNew, EditorOpen };
    const struct
    {
        const char* name;
        Way way;
        const char* typed;
        std::optional<QuestionAnswer> answer;
        QString asked;
    } cases[] = {
        {"Computo > Nuovo, a dotted name, answered no", BillNew, "Lavoro.2025", AnswerNo, dotted},
        {"Computo > Nuovo, a dotted name, answered yes", BillNew, "Lavoro.2025", AnswerYes, dotted},
        {"Contabilità > Nuovo, a dotted name, answered no", BookNew, "Lavoro.2025.L6d", AnswerNo, dotted},
        {"the editor's Apri, a dotted name, answered no", EditorOpen, "Lavoro.2025", AnswerNo, dotted},
        {"the editor's Apri, a dotted name, answered yes", EditorOpen, "Lavoro.2025", AnswerYes, dotted},
        {"Computo > Nuovo beside a list no document has, answered no", BillNew, "Prezzi", AnswerNo, unowned},
        {"Contabilità > Nuovo beside a list no document has, answered yes", BookNew, "Prezzi", AnswerYes, unowned},
        // Unasked: a bill and a book of one name share their list by design, a name of its own.
        {"Contabilità > Nuovo beside the job's bill", BookNew, "Altro", {}, {}},
        {"Computo > Nuovo under a name of its own", BillNew, "Nuovo", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        WriteDocumentWithList(lavoro, "B", 3, true, true);
        ASSERT_TRUE(WriteWholeFile(lavoro + ".L6d", LineFile("B", 2)));
        ASSERT_TRUE(WriteWholeFile(lavoro + ".2024.c6d", LineFile("B", 1)));
        WriteDocumentWithList(prezzi, "P", 3, true, false);
        ASSERT_TRUE(QFile::remove(prezzi + ".c6d"));
        WriteDocumentWithList(altro, "C", 4, true, false);
        const FolderState before = Everything();
        const QString typed = folder + "/" + c.typed;
        const QString made = RemoveOwnExtension(typed, c.way == BookNew ? "L6d" : "c6d");
        const bool opened = c.answer != AnswerNo;
        QString shownOn; // the document the editor opened on
        const auto askedAndOpened = [&] {
            EXPECT_EQ(MessagesShown("question"), c.asked.isEmpty() ? QStringList() : QStringList{c.asked});
            EXPECT_EQ(MessagesShown("error"), QStringList());
            EXPECT_FALSE(DialogHook::TakeAnswer().has_value()) << "a question was not asked";
        };
        if (c.way == EditorOpen) {
            ShowEditorOn(altro, true, [&](LineEditorWindow* form) {
                DialogHook::ClearMessages();
                DialogHook::QueueFileName(typed);
                if (c.answer)
                    DialogHook::QueueAnswer(*c.answer);
                ChooseFromMenuBar(form->MainMenu, "&File", "&Apri");
                askedAndOpened();
                shownOn = CurrentBillPath;
                EXPECT_EQ(form->windowTitle().contains(QFileInfo(made).fileName()), opened)
                    << form->windowTitle().toStdString();
            });
        } else {
            CurrentBillPath = CurrentBookPath = altro;
            DialogHook::ClearMessages();
            DialogHook::QueueFileName(typed);
            if (c.answer)
                DialogHook::QueueAnswer(*c.answer);
            if (c.way == BillNew)
                OpenBillOfQuantities(true, true);
            else
                OpenMeasurementBook(true, true);
            askedAndOpened();
            // The editor shown, on the new document, or nothing shown at all.
            const char* editor = c.way == BillNew ? "TForm11" : "TForm25";
            EXPECT_EQ(MessagesShown("modal"), opened ? QStringList{editor} : QStringList());
            shownOn = c.way == BillNew ? CurrentBillPath : CurrentBookPath;
        }
        EXPECT_EQ(shownOn, opened ? made : altro);
        // Asked and declined, or not yet written into: the folder is as it was.
        EXPECT_EQ(Everything(), before) << Describe(Everything());
    }
}

// A file at the new name that is a symbolic link (to another document's file of the folder, say)
// would take the saved document in place of the file it leads to: the save under the name, the
// archive and the conversion refuse it, naming the file and why, and write nothing. The editor stays
// as it was, with nothing to save.
TEST_F(SaveWithListTest, ALinkAtTheNewNameIsNeverWrittenThrough)
{
    const QString other = folder + "/altro";
    const auto saveAs = [&](bool bill, bool archive) {
        return [&, bill, archive] {
            LineDocument doc(bill);
            doc.path = source;
            LoadDocumentLines(doc, false);
            const bool made = SaveDocumentUnderNewName(doc, target, source, archive);
            FreeLineList(doc.lines.Head, doc.lines.Tail);
            return made;
        };
    };
    const auto convert = [&] {
        LineDocument from(true);
        LineDocument into(false);
        const bool made = ConvertDocument(from, into, source, target);
        FreeLineList(from.lines.Head, from.lines.Tail);
        return made;
    };
    const struct
    {
        const char* name;
        bool bill;
        const char* linked; // what follows the new name in the linked file's name
        std::function<bool()> save;
    } cases[] = {
        {"the lines of a bill saved under the name", true, ".c6d", saveAs(true, false)},
        {"the lines of a bill archived there", true, ".c6d", saveAs(true, true)},
        {"the lines of a book converted there", true, ".L6d", convert},
        {"the summary of a bill saved under the name", true, ".c6t", saveAs(true, false)},
        {"the works data of a book saved under the name", false, ".L6t", saveAs(false, false)},
        {"a fortnightly list of a book saved under the name", false, "1032024.L6e", saveAs(false, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        WriteDocumentWithList(source, "B", 3, c.bill, true);
        const QString linkedTo = other + c.linked;
        ASSERT_TRUE(WriteWholeFile(linkedTo, "di un altro documento"));
        const QString link = target + c.linked;
        ASSERT_TRUE(QFile::link(QFileInfo(linkedTo).fileName(), link));
        const FolderState before = Everything();
        DialogHook::ClearMessages();
        EXPECT_FALSE(c.save());
        EXPECT_EQ(
            MessagesShown("error"),
            QStringList{QString::fromUtf8("Errore: Documento non scritto in [%1]: il file [%2] non è un file ma un "
                                          "collegamento simbolico")
                            .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(link))});
        EXPECT_EQ(Everything(), before) << Describe(Everything());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }

    // The editor: "Salva con Nome" onto the name, the overwrite confirmed, is refused the same way.
    Restore({});
    WriteDocumentWithList(source, "B", 3, true, true);
    ASSERT_TRUE(WriteWholeFile(other + ".c6d", LineFile("A", 2)));
    ASSERT_TRUE(QFile::link("altro.c6d", target + ".c6d"));
    const FolderState before = Everything();
    SaveFromMenu(source, "Salva con &Nome", target, AnswerYes, "Confermi riscrittura " + target + ".c6d",
                 QString::fromUtf8("Errore: Documento non scritto in [%1]: il file [%2] non è un file ma un "
                                   "collegamento simbolico")
                     .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(target + ".c6d")));
    EXPECT_EQ(CurrentBillPath, source);
    EXPECT_EQ(Everything(), before) << Describe(Everything());
    EXPECT_EQ(Codes(other, true), QStringList({"A.01", "A.02"}));
}

// A document's own list is matched as the job's files are: with two books whose names differ only
// by case, each has the list of its own exact name, and a save, an archive or a conversion onto one
// never takes, replaces or removes the other's, nor does the opening of the one without a list.
TEST_F(SaveWithListTest, AnotherBooksListOfAnotherCaseIsNeverTakenNorReplaced)
{
    const QString lavori = folder + "/lavori";
    const QString lower = folder + "/altro";
    const QString upper = folder + "/Altro";
    const auto question = [](const QString& verb, const QString& done) {
        return verb +
               QString::fromUtf8(" il libretto come \"Altro\" cambiano anche altri file di quel nome. Saranno "
                                 "rimossi, perché il libretto ") +
               done +
               " non li ha: i dati generali dei lavori (Altro.L6t). Per conservarli scegliere un altro "
               "nome.\n\nContinuare?";
    };
    const QString overwrite = "Confermi riscrittura " + upper + ".L6d";
    const struct
    {
        const char* name;
        const char* item; // of the book lavori's menu; none: "Crea Libretto" of the bill lavori
        QuestionAnswer answer;
        QStringList asked;
    } cases[] = {
        {"Salva con Nome, yes", "Salva con &Nome", AnswerYes, {overwrite, question("Salvando", "salvato")}},
        {"Salva con Nome, no", "Salva con &Nome", AnswerNo, {overwrite, question("Salvando", "salvato")}},
        {"Archivia in ..., yes", "Archivia in ...", AnswerYes, {overwrite, question("Archiviando", "archiviato")}},
        {"Crea Libretto, yes", nullptr, AnswerYes, {overwrite}},
        {"Crea Libretto, no", nullptr, AnswerNo, {overwrite}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        WriteDocumentWithList(lower, "A", 2, false, false);
        ASSERT_TRUE(WriteWholeFile(upper + ".L6d", LineFile("C", 2)));
        ASSERT_TRUE(WriteWholeFile(upper + ".L6t", WorksData(5)));
        const bool convert = c.item == nullptr;
        WriteDocumentWithList(lavori, "B", 3, convert, false);
        const FolderState before = Everything();
        const QStringList asked = convert ? ConvertFromWindow(lavori + ".c6d", false, upper, {c.answer})
                                          : SaveUnderNameFromMenu(lavori, false, c.item, upper, {AnswerYes, c.answer});
        EXPECT_EQ(asked, c.asked);
        for (const auto& [name, bytes] : before)
            if (name.startsWith("altro")) {
                EXPECT_EQ(ReadWholeFile(folder + "/" + name), bytes) << name.toStdString();
            }
        if (c.answer == AnswerNo) {
            EXPECT_EQ(Everything(), before) << Describe(Everything());
            continue;
        }
        EXPECT_EQ(Codes(upper, false), QStringList({"B.01", "B.02", "B.03"}));
        for (const QString& extension : AllListKinds)
            EXPECT_EQ(ReadWholeFile(upper + "." + extension), before.at("lavori." + extension))
                << extension.toStdString();
        // A conversion keeps the job's works data; a save leaves none the saved book lacks.
        EXPECT_EQ(QFileInfo::exists(upper + ".L6t"), convert);
        if (testing::Test::HasFailure())
            break;
    }

    // The book without a list of its own, opened in its editor, copies the article its line takes
    // from the active list into a list of its own name.
    Restore({});
    WriteDocumentWithList(lower, "A", 2, false, false);
    ASSERT_TRUE(WriteWholeFile(upper + ".L6d", LineOfActiveListArticle()));
    const FolderState before = Everything();
    ShowEditorOn(upper, false, [](LineEditorWindow* form) { ExpectClosesUnasked(form); });
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(ReadWholeFile(folder + "/" + name), bytes) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(upper + ".e7p"));
    OpenPriceList(upper, DocumentPriceListSlot);
    ASSERT_NE(ArticleIndex[DocumentPriceListSlot].Head, nullptr);
    EXPECT_EQ(ArticleIndex[DocumentPriceListSlot].Head->ItemCode, "Z.99");
    EXPECT_EQ(ArticleIndex[DocumentPriceListSlot].Head->Next, nullptr);
}

// A job keeps one spelling: a document saved or converted under a name of its job in another letter
// case, or given its own list, is written as the job's files spell it, and the questions name the
// files as they are on disk.
TEST_F(SaveWithListTest, AJobsFilesKeepTheSpellingTheyHave)
{
    const auto spelt = [&](const QString& stem) {
        QStringList names;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith(stem))
                names << name;
        return names;
    };
    SCOPED_TRACE("a book saved as STRADA beside the bill Strada");
    const QString strada = folder + "/Strada";
    WriteDocumentWithList(strada, "A", 2, true, true);
    WriteDocumentWithList(folder + "/lavori", "B", 3, false, false);
    EXPECT_EQ(SaveUnderNameFromMenu(folder + "/lavori", false, "Salva con &Nome", folder + "/STRADA", {AnswerYes}),
              QStringList{"I file dell'elenco prezzi di \"Strada\" (Strada.*) sono anche quelli di Strada.c6d, perché "
                          "un computo e un libretto dello stesso nome usano lo stesso elenco: avranno un solo elenco "
                          "prezzi, e ciò che vi cambia uno lo vedrà anche l'altro. L'elenco \"Strada\" sarà "
                          "sostituito da quello del documento salvato. Per un elenco a parte scegliere un altro "
                          "nome.\n\nContinuare?"});
    EXPECT_EQ(CurrentBookPath, strada);
    EXPECT_EQ(Codes(strada, false), QStringList({"B.01", "B.02", "B.03"}));
    EXPECT_EQ(spelt("STRADA"), QStringList());

    SCOPED_TRACE("Crea Computo of the book reached as LAVORO");
    Restore({});
    const QString lavoro = folder + "/Lavoro";
    WriteDocumentWithList(lavoro, "B", 3, false, true);
    EXPECT_EQ(ConvertFromWindow(folder + "/LAVORO.L6d", true, QString(), {}), QStringList());
    EXPECT_EQ(Codes(lavoro, true), QStringList({"B.01", "B.02", "B.03"}));
    EXPECT_EQ(spelt("LAVORO"), QStringList());

    SCOPED_TRACE("the own list of a book reached as LAVORO");
    Restore({});
    ASSERT_TRUE(WriteWholeFile(lavoro + ".L6d", LineOfActiveListArticle()));
    ShowEditorOn(folder + "/LAVORO", false, [](LineEditorWindow* form) { ExpectClosesUnasked(form); });
    EXPECT_TRUE(QFileInfo::exists(lavoro + ".e7p"));
    EXPECT_EQ(spelt("LAVORO"), QStringList());
}

// The works-body table is a file of its document's like the works data: a save under a new name and
// an archive take it along, and over another document replace or remove that one's, named in the
// question first, unless the document of the other kind of that name, which reads it too, stands
// there and the saved one has none.
TEST_F(SaveWithListTest, TheWorksBodyTableTravelsWithItsDocumentAndIsNamedWhenItGoes)
{
    const QString lavori = folder + "/lavori";
    const QString ponte = folder + "/ponte";
    const QString archives = folder + "/archivio";
    const QString listReplaced =
        "i file dell'elenco prezzi (ponte.k7y, ponte.e7p, ponte.d7s, ponte.d7t, ponte.cat, ponte.tvw)";
    const auto question = [](bool bill, const QString& replaced, const QString& removed) {
        const QString document = bill ? "computo" : "libretto";
        QString text = "Salvando il " + document + " come \"ponte\" cambiano anche altri file di quel nome.";
        if (!replaced.isEmpty())
            text += " Saranno sostituiti da quelli del " + document + " salvato: " + replaced + ".";
        if (!removed.isEmpty())
            text +=
                QString::fromUtf8(" Saranno rimossi, perché il ") + document + " salvato non li ha: " + removed + ".";
        return text + " Per conservarli scegliere un altro nome.\n\nContinuare?";
    };
    const QString table = "la tabella dei corpi d'opera (ponte.TbC)";
    const struct
    {
        const char* name;
        bool bill;
        const char* item;
        QString over;      // the document there, or the new name
        bool sourceTable;  // the document saved has a table
        bool partnerThere; // the document of the other kind of the name stands there
        QuestionAnswer answer;
        QString asked;      // the question that names the companions, if any
        bool tableThere;    // the name had a table
        QString tableAfter; // "source", "old" or "none"
    } cases[] = {
        {"a book saved as a new name",
         false,
         "Salva con &Nome",
         folder + "/copia",
         true,
         false,
         AnswerYes,
         {},
         false,
         "source"},
        {"a bill saved as a new name",
         true,
         "Salva con &Nome",
         folder + "/copia",
         true,
         false,
         AnswerYes,
         {},
         false,
         "source"},
        {"a book archived",
         false,
         "Archivia in ...",
         archives + "/lavori",
         true,
         false,
         AnswerYes,
         {},
         false,
         "source"},
        {"over another job's book, its table replaced", false, "Salva con &Nome", ponte, true, false, AnswerYes,
         question(false, table + "; " + listReplaced, {}), true, "source"},
        {"over another job's book, its table removed", false, "Salva con &Nome", ponte, false, false, AnswerYes,
         question(false, listReplaced, table), true, "none"},
        {"over another job's book, answered no", false, "Salva con &Nome", ponte, false, false, AnswerNo,
         question(false, listReplaced, table), true, "old"},
        // The list there is the job's other document's too: the question about it says it is replaced.
        {"over a book beside its bill, the bill's table kept",
         false,
         "Salva con &Nome",
         ponte,
         false,
         true,
         AnswerYes,
         {},
         true,
         "old"},
        {"over a book beside its bill, the table replaced", false, "Salva con &Nome", ponte, true, true, AnswerYes,
         question(false, table + ", che è anche del computo \"ponte\"", {}), true, "source"},
        {"over a bill beside its book, the book's table kept",
         true,
         "Salva con &Nome",
         ponte,
         false,
         true,
         AnswerYes,
         {},
         true,
         "old"},
        {"over a bill, its table removed", true, "Salva con &Nome", ponte, false, false, AnswerYes,
         question(true, listReplaced, table), true, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        QDir(archives).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(archives));
        WriteDocumentWithList(lavori, "B", 3, c.bill, false);
        if (c.sourceTable) {
            ASSERT_TRUE(WriteWholeFile(lavori + ".TbC", WorksBodyTableFile(1500)));
        }
        if (c.tableThere) {
            WriteDocumentWithList(c.over, "A", 4, c.bill, false);
            ASSERT_TRUE(WriteWholeFile(c.over + ".TbC", WorksBodyTableFile(2700)));
        }
        if (c.partnerThere) {
            ASSERT_TRUE(WriteWholeFile(c.over + (c.bill ? ".L6d" : ".c6d"), LineFile("A", 4)));
        }
        const QString place = QFileInfo(c.over).path();
        const FolderState before = FilesIn(place);
        QList<QuestionAnswer> answers;
        if (c.tableThere)
            answers << AnswerYes; // "Confermi riscrittura"
        if (c.partnerThere)
            answers << AnswerYes; // the list the other document there reads its lines on
        if (!c.asked.isEmpty())
            answers << c.answer;
        const QStringList asked = SaveUnderNameFromMenu(lavori, c.bill, c.item, c.over, answers);
        EXPECT_EQ(asked.filter("cambiano anche altri file"), c.asked.isEmpty() ? QStringList() : QStringList{c.asked});
        if (c.answer == AnswerNo) {
            EXPECT_EQ(FilesIn(place), before) << Describe(FilesIn(place));
            continue;
        }
        const QString tableFile = c.over + ".TbC";
        if (c.tableAfter == "source") {
            EXPECT_EQ(ReadWholeFile(tableFile), ReadWholeFile(lavori + ".TbC"));
        } else if (c.tableAfter == "old") {
            EXPECT_EQ(ReadWholeFile(tableFile), before.at(QFileInfo(tableFile).fileName()));
        } else {
            EXPECT_FALSE(QFileInfo::exists(tableFile));
        }
        // The saved document reads the table it was saved with.
        EXPECT_EQ(LoadWorksBodyTable(c.over), c.tableAfter != "none");
        EXPECT_DOUBLE_EQ(WorksBodyTable[1].Amount, c.tableAfter == "source" ? 1500 : c.tableAfter == "old" ? 2700 : 0);
        if (testing::Test::HasFailure())
            break;
    }
}

// A document saved over another, or converted into one, names in the question that names the
// companions the files of the replaced document's own list that its list replaces or removes; the
// file of the search groups of the replaced list's articles goes with that list. "No" leaves the
// folder as it was.
TEST_F(SaveWithListTest, ADocumentSavedOverAnotherNamesTheListFilesItReplacesOrRemoves)
{
    const QString lavoro = folder + "/Lavoro";
    const QString ponte = folder + "/Ponte";
    // The question's start, and whose files they become.
    const auto question = [](const QString& start, const QString& source) {
        return start + " cambiano anche altri file di quel nome. Saranno sostituiti da quelli del " + source +
               ": i file dell'elenco prezzi (Ponte.k7y, Ponte.e7p, Ponte.d7s, Ponte.d7t). Saranno rimossi, "
               "perché il " +
               source +
               " non li ha: i file dell'elenco prezzi (Ponte.cat, Ponte.tvw). Per conservarli scegliere un altro "
               "nome.\n\nContinuare?";
    };
    const struct
    {
        const char* name;
        bool bill;        // the document saved, or the one converted
        const char* item; // of its editor's menu; none: converted from its window
        QuestionAnswer answer;
        QString asked;
    } cases[] = {
        {"a book saved over another job's book, no", false, "Salva con &Nome", AnswerNo,
         question("Salvando il libretto come \"Ponte\"", "libretto salvato")},
        {"a book saved over another job's book, yes", false, "Salva con &Nome", AnswerYes,
         question("Salvando il libretto come \"Ponte\"", "libretto salvato")},
        {"a bill saved over another job's bill, no", true, "Salva con &Nome", AnswerNo,
         question("Salvando il computo come \"Ponte\"", "computo salvato")},
        {"a bill saved over another job's bill, yes", true, "Salva con &Nome", AnswerYes,
         question("Salvando il computo come \"Ponte\"", "computo salvato")},
        {"a bill archived over an archived bill, yes", true, "Archivia in ...", AnswerYes,
         question("Archiviando il computo come \"Ponte\"", "computo archiviato")},
        {"Crea Libretto over another job's book, no", true, nullptr, AnswerNo,
         question("Creando il libretto \"Ponte\"", "computo \"Lavoro\"")},
        {"Crea Computo over another job's bill, yes", false, nullptr, AnswerYes,
         question("Creando il computo \"Ponte\"", "libretto \"Lavoro\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        WriteDocumentWithList(lavoro, "B", 3, c.bill, false);
        for (const char* extension : {".cat", ".tvw"})
            ASSERT_TRUE(QFile::remove(lavoro + extension));
        const bool convert = c.item == nullptr;
        const bool targetIsBill = convert ? !c.bill : c.bill;
        WriteDocumentWithList(ponte, "A", 4, targetIsBill, false);
        const bool archive = !convert && QString(c.item) == "Archivia in ...";
        if (archive) {
            // An archive names its own list in its header.
            LineDocument archived(c.bill);
            archived.path = ponte;
            LoadDocumentLines(archived, false);
            archived.priceListPath = ponte;
            ASSERT_TRUE(SaveDocumentLines(archived));
            FreeLineList(archived.lines.Head, archived.lines.Tail);
        }
        const FolderState before = Everything();
        const QStringList asked =
            convert ? ConvertFromWindow(lavoro + (c.bill ? ".c6d" : ".L6d"), !c.bill, ponte, {AnswerYes, c.answer})
                    : SaveUnderNameFromMenu(lavoro, c.bill, c.item, ponte, {AnswerYes, c.answer});
        EXPECT_EQ(asked, QStringList({"Confermi riscrittura " + ponte + (targetIsBill ? ".c6d" : ".L6d"), c.asked}));
        if (c.answer == AnswerNo) {
            EXPECT_EQ(Everything(), before) << Describe(Everything());
            continue;
        }
        for (const char* extension : {"k7y", "e7p", "d7s", "d7t"})
            EXPECT_EQ(ReadWholeFile(ponte + "." + extension), before.at(QString("Lavoro.") + extension)) << extension;
        EXPECT_FALSE(QFileInfo::exists(ponte + ".cat"));
        EXPECT_FALSE(QFileInfo::exists(ponte + ".tvw"));
        EXPECT_EQ(Codes(ponte, targetIsBill), QStringList({"B.01", "B.02", "B.03"}));
        if (testing::Test::HasFailure())
            break;
    }
}

} // namespace
