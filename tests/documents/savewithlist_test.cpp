// A document saved with its own list as one change (a conversion, a save under a new name, an
// archive): killed at any step, the target opens all old or all new, lines, list and companions
// together, whichever of its readers comes first; a pipe in place of a file of the list or of the
// document never keeps an opening waiting.
#include "documents/currentdocuments.h"

#include "core/globaldata.h"
#include "core/settings.h"
#include "documents/billsummary.h"
#include "documents/bookeditor.h"
#include "documents/documentconversion.h"
#include "documents/documentconversionwindow.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/worksdata.h"
#include "economy/economyservices.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "pricelist/pricelistfixture.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/savecuts.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace {

constexpr int WithListKills = 30;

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
        ASSERT_TRUE(WriteWholeFile(base + ".d7t", "parametri " + tag.toLatin1() + "\r\n"));
        ASSERT_TRUE(WriteWholeFile(base + ".cat", CategoryFile({}, {"Categoria " + tag}, {})));
        ASSERT_TRUE(WriteWholeFile(base + (bill ? ".c6d" : ".L6d"), LineFile(tag, count)));
        if (!companions)
            return;
        if (bill) {
            ASSERT_TRUE(WriteWholeFile(base + ".c6t", Summary(tag == "B" ? -12.5 : 3)));
        } else {
            ASSERT_TRUE(WriteWholeFile(base + ".L6t", WorksData(tag == "B" ? 10 : 22)));
            ASSERT_TRUE(WriteWholeFile(base + "1032024.L6e", "lista di marzo " + tag.toLatin1()));
            if (tag == "B") {
                ASSERT_TRUE(WriteWholeFile(base + "0122023.L6e", "lista di dicembre B"));
            }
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
    };
    const auto convert = [this](bool fromBill) {
        return [this, fromBill] {
            LineDocument from(fromBill);
            LineDocument to(!fromBill);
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
    };
    const QString stem = QFileInfo(target).fileName();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        const bool saveAs = c.sourceIsBill == c.targetIsBill;
        WriteDocumentWithList(source, "B", 6, c.sourceIsBill, saveAs);
        WriteDocumentWithList(target, "A", 5, c.targetIsBill, saveAs);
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
        EXPECT_EQ(DialogHook::MessageTexts(), QStringList());
        const FolderState fresh = DocumentFiles(folder, stem);
        ASSERT_NE(old, fresh);
        for (const char* extension : {"k7y", "e7p", "d7s", "d7t", "cat"})
            EXPECT_NE(old.at(stem + "." + extension), fresh.at(stem + "." + extension)) << extension;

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

} // namespace
