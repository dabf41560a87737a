// A name typed into a document window's dialog or box stands for the document of that name when there is one,
// whatever the case of its letters and whatever the rules for new names say; otherwise it names a new document by
// those rules, in the folder the window means, never in whatever folder the program runs in.
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/settings.h"
#include "documents/billeditorwindow.h"
#include "documents/bookeditorwindow.h"
#include "documents/currentdocuments.h"
#include "documents/documentconversionwindow.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "documents/rebarbookeditor.h"
#include "platform/dialoghook.h"
#include "pricelist/pricelistfixture.h"
#include "support/dialogs.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class TypedNamesTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        DialogHook::Reset();
        FreeBillEditorForm();
        FreeBookEditorForm();
        ResetBillState();
        ResetBookState();
        CurrentBillPath.clear();
        CurrentBookPath.clear();
        CurrentRebarBookPath.clear();
        OpenSameJobInBoth = false;
        AutoSearchPriceList = false;
        AddPricedArticle(1, 1, QStringLiteral("A.01"), 10, 0, 0, QStringLiteral("Scavo di sbancamento"));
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
        CurrentRebarBookPath.clear();
        DialogHook::Reset();
        PriceListTest::TearDown();
    }

    // A bill or book file of one line (A.01, 2 parts at 10,00).
    void WriteDocument(const QString& file)
    {
        MeasurementLineList lines;
        MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
        line.ItemNumber = 1;
        line.ItemCode = QStringLiteral("A.01");
        line.Parts = 2;
        line.Quantity = 2;
        line.UnitPrice = 10;
        SetLineNumberFormula(line, QStringLiteral("2"));
        ASSERT_TRUE(WriteLineFile(file, lines.Head, 0, 12, 12, 12, false, PriceListBaseName[1]));
        FreeLineList(lines.Head, lines.Tail);
    }

    static QStringList FilesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

} // namespace

// "Apri" of the bill, of the book and of the rebar book, with names whose document is there: each opens that
// document, though the name alone would be another kind's or break the rules for new names; the document is
// found whatever the case of the letters typed. A name no document has keeps those rules.
TEST_F(TypedNamesTest, AnExistingDocumentOpensByTheNameTyped)
{
    const QString folder = programFolder.Path();
    for (const char* bill :
         {"Prezzi.L6d.c6d", "Ponte.csc.c6d", "Nuovo .c6d", ".nascosto.c6d", "Fine..c6d", "Lavoro.c6d"})
        WriteDocument(folder + bill);
    for (const char* book : {"Prezzi.L6d", "Misure.c6d.L6d", "Nuovo .L6d", ".nascosto.L6d", "Lavoro.L6d"})
        WriteDocument(folder + book);
    for (const char* rebar : {"Misure.c6d.LdF", "Fine..LdF", "Lavoro.LdF"})
        programFolder.WriteFile(QString::fromLatin1(rebar), "x");

    const std::function<QString()> openBill = [] {
        OpenBillOfQuantities(false, false);
        return CurrentBillPath;
    };
    const std::function<QString()> openBook = [] {
        OpenMeasurementBook(false, false);
        return CurrentBookPath;
    };
    const std::function<QString()> openRebar = [] {
        OpenRebarBookDialog(CurrentRebarBook, false);
        return CurrentRebarBookPath;
    };
    const struct
    {
        const char* window;
        const std::function<QString()>& open;
        const char* typed;
        const char* opened; // the document's path, or null when the name is refused
        const char* refusal;
    } cases[] = {
        {"bill", openBill, "Prezzi.L6d", "Prezzi.L6d", nullptr}, // the bill, not the book of that name
        {"bill", openBill, "Ponte.csc", "Ponte.csc", nullptr},
        {"bill", openBill, "Nuovo ", "Nuovo ", nullptr},
        {"bill", openBill, ".nascosto", ".nascosto", nullptr},
        {"bill", openBill, "Fine.", "Fine.", nullptr},
        {"bill", openBill, "LAVORO", "Lavoro", nullptr},
        {"bill", openBill, "lavoro.C6D", "Lavoro", nullptr},
        {"bill", openBill, "Misure.L6d", nullptr, "un libretto delle misure, non di un computo metrico"},
        {"bill", openBill, ".altro", nullptr, "Nome non valido"},
        {"book", openBook, "Misure.c6d", "Misure.c6d", nullptr},
        {"book", openBook, "Nuovo ", "Nuovo ", nullptr},
        {"book", openBook, ".nascosto", ".nascosto", nullptr},
        {"book", openBook, "LAVORO", "Lavoro", nullptr},
        {"book", openBook, "Ponte.c6d", nullptr, "un computo metrico, non di un libretto delle misure"},
        {"book", openBook, "Altro.", nullptr, "Nome non valido"},
        {"rebar book", openRebar, "Misure.c6d", "Misure.c6d", nullptr},
        {"rebar book", openRebar, "Fine.", "Fine.", nullptr},
        {"rebar book", openRebar, "LAVORO", "Lavoro", nullptr},
        {"rebar book", openRebar, "Fine", nullptr, nullptr}, // a new book, by the rules
        {"rebar book", openRebar, "Nuovo ", nullptr, "Nome non valido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + ": \"" + c.typed + "\"");
        CurrentBillPath = folder + "prima";
        CurrentBookPath = folder + "prima";
        CurrentRebarBookPath = folder + "prima";
        DialogHook::Reset();
        DialogHook::QueueFileName(folder + c.typed);
        const QString path = c.open();
        const QStringList errors = MessagesShown(QStringLiteral("error"));
        if (c.refusal) {
            EXPECT_EQ(path, folder + "prima");
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.first().contains(QString::fromUtf8(c.refusal))) << errors.first().toStdString();
            continue;
        }
        EXPECT_EQ(errors, QStringList());
        EXPECT_EQ(path, folder + (c.opened ? c.opened : c.typed));
        // An existing document is never "not found".
        for (const QString& notice : MessagesShown(QStringLiteral("message")))
            EXPECT_FALSE(notice.contains(QStringLiteral("non trovato"))) << notice.toStdString();
    }
}

// "LAVORO" typed beside Lavoro.c6d into "Nuovo", "Apri e Visualizza" and the book's "Nuovo" is that document:
// "Nuovo" warns that it exists, the editor's caption names it as the disk does, and what the editor saves goes
// into its files, never into new ones of the name as typed.
TEST_F(TypedNamesTest, ANameTypedInAnotherCaseIsTheDocumentOfThatName)
{
    const QString folder = programFolder.Path();
    WriteDocument(folder + "Lavoro.c6d");
    WriteDocument(folder + "Lavoro.L6d");

    DialogHook::QueueFileName(folder + "LAVORO");
    OpenBillOfQuantities(true, false);
    EXPECT_EQ(CurrentBillPath, folder + "Lavoro");
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Attenzione! Computo metrico esistente"));

    DialogHook::QueueFileName(folder + "LAVORO");
    OpenMeasurementBook(true, false);
    EXPECT_EQ(CurrentBookPath, folder + "Lavoro");
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Attenzione! Libretto delle misure esistente"));

    CurrentBillPath.clear();
    DialogHook::ClearMessages();
    QString caption;
    DialogHook::QueueFileName(folder + "LAVORO");
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm11*>(dialog);
        ASSERT_NE(form, nullptr);
        caption = form->windowTitle();
        ChooseFromMenuBar(form->MainMenu, QStringLiteral("&File"), QStringLiteral("&Salva"));
        dialog->done(QDialog::Rejected);
    });
    OpenBillOfQuantities(false, true);
    EXPECT_EQ(CurrentBillPath, folder + "Lavoro");
    EXPECT_TRUE(caption.contains(QStringLiteral("Lavoro"))) << caption.toStdString();
    EXPECT_FALSE(caption.contains(QStringLiteral("LAVORO"))) << caption.toStdString();
    EXPECT_FALSE(DialogHook::MessageTexts().contains("Attenzione! Computo metrico non trovato"));
    for (const QString& file : FilesIn(folder))
        EXPECT_FALSE(file.startsWith(QStringLiteral("LAVORO"))) << file.toStdString();
}

// "Crea Libretto" with names typed into its box: a name of a new book must obey the dialogs' rules and must not
// be another kind's; a name without a folder goes beside the bill; the book there of a name typed in another case
// is that book, asked about before it is replaced. A name refused leaves the window open and writes nothing.
TEST_F(TypedNamesTest, CreaLibrettoTakesTheTypedNameAsItsDialogWould)
{
    const QString folder = programFolder.FilePath(QStringLiteral("lavori"));
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteDocument(folder + "/Strada.c6d");
    WriteDocument(folder + "/Misure.c6d.L6d");
    WriteDocument(folder + "/Strada.L6d");
    const struct
    {
        QString typed;
        const char* refusal; // part of the message, or null when the book is made
        const char* book;    // the book made, in the bill's folder
    } cases[] = {
        {folder + "/", "non nomina un file", nullptr},
        {folder + "/.L6d", "Nome non valido", nullptr},
        {".nascosto", "Nome non valido", nullptr},
        {"Nuovo.", "Nome non valido", nullptr},
        {"Nuovo ", "Nome non valido", nullptr},
        {"..", "Nome non valido", nullptr},
        {"Prezzi.c6d", "un computo metrico, non di un libretto delle misure", nullptr},
        {"Nuovo", nullptr, "Nuovo"},
        {"Misure.c6d", nullptr, "Misure.c6d"}, // the book there
        {"STRADA", nullptr, "Strada"},
    };
    const QStringList working = FilesIn(QDir::currentPath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        CurrentBillPath = folder + "/Strada";
        CurrentBookPath = folder + "/prima";
        const QStringList before = FilesIn(folder);
        DialogHook::Reset();
        bool stayed = false;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* form = qobject_cast<TForm38*>(dialog);
            ASSERT_NE(form, nullptr);
            form->Edit1->selectAll();
            QTest::keyClick(form->Edit1, Qt::Key_Delete);
            QTest::keyClicks(form->Edit1, c.typed);
            if (c.book && QFileInfo::exists(folder + "/" + c.book + ".L6d"))
                DialogHook::QueueAnswer(AnswerYes);
            PressAt(form->BitBtn1, form->BitBtn1->rect().center());
            stayed = form->isVisible();
            if (stayed)
                form->reject();
        });
        ShowConvertDocumentDialog(CurrentBillDocument(), CurrentBookDocument());
        const QStringList errors = MessagesShown(QStringLiteral("error"));
        if (c.refusal) {
            EXPECT_TRUE(stayed);
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.first().contains(QString::fromUtf8(c.refusal))) << errors.first().toStdString();
            EXPECT_EQ(CurrentBookPath, folder + "/prima");
            EXPECT_EQ(FilesIn(folder), before);
            continue;
        }
        EXPECT_FALSE(stayed);
        EXPECT_EQ(errors, QStringList());
        EXPECT_EQ(CurrentBookPath, folder + "/" + c.book);
        EXPECT_TRUE(QFileInfo(folder + "/" + c.book + ".L6d").isFile());
        const bool existed = before.contains(QString::fromLatin1(c.book) + ".L6d");
        EXPECT_EQ(MessagesShown(QStringLiteral("question")).size(), existed ? 1 : 0);
        for (const QString& file : FilesIn(folder))
            EXPECT_FALSE(file.startsWith(QStringLiteral("STRADA"))) << file.toStdString();
    }
    EXPECT_EQ(FilesIn(QDir::currentPath()), working);
}
