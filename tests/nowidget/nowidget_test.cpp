/*
 * Checks that number formatting, formula evaluation, price-list and line-file saving, bill-summary
 * reading and cover-model loading report their errors through DialogHook's recorded messages when
 * only a QGuiApplication exists. Before each test, the fixture confirms there is no QApplication
 * and scripted mode is off, calls DialogHook::Reset, and points the program folder at a fresh
 * temporary directory. LastError picks the newest recorded error. main selects the offscreen
 * platform before building the QGuiApplication.
 */
#include "attachments/covermodel.h"
#include "core/formula.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "documents/billsummary.h"
#include "documents/currentdocuments.h"
#include "documents/linefiles.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "pricelist/pricelistfiles.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

// The computations run, and report their errors, in a program without a widget application and
// outside scripted mode: a box built here would end the program.

namespace {

class NoWidgetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        // main builds only a QGuiApplication, so this cast must give null; otherwise these tests
        // would not be checking the no-widget case.
        ASSERT_EQ(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
        ASSERT_FALSE(DialogHook::IsScripted());
        DialogHook::Reset();
        SetProgramFolder(folder_.path() + QLatin1Char('/'));
    }
    QString PathOf(const QString& name) const { return folder_.path() + QLatin1Char('/') + name; }
    QString LastError() const
    {
        // Walks the messages newest first, so the latest error wins; with no message of kind
        // "error" it returns an empty string.
        for (auto it = DialogHook::Messages().crbegin(); it != DialogHook::Messages().crend(); ++it)
            if (it->kind == QLatin1String("error"))
                return it->text;
        return QString();
    }

    QTemporaryDir folder_;
};

TEST_F(NoWidgetTest, NumbersAndFormulasReportTheirErrors)
{
    EXPECT_EQ(FormatNumber(10, false, 1234.5), "1 234,50");
    // "12x" is not a number: the call gives 0 and records an error instead of showing a box.
    EXPECT_DOUBLE_EQ(ParseRealOrWarn("12x", 10), 0);
    EXPECT_FALSE(LastError().isEmpty());
    int position = 0;
    ExpressionError error = 0;
    EXPECT_DOUBLE_EQ(EvaluateExpression("2*(3+4)", position, error), 14);
    EXPECT_EQ(error, 0);
    // The unclosed parenthesis must leave error nonzero.
    EvaluateExpression("2*(3+", position, error);
    EXPECT_NE(error, 0);
    // A question without anyone to answer it is cancelled.
    EXPECT_FALSE(AskYesNo("Confermi"));
    EXPECT_EQ(DialogHook::Messages().last().kind, "question");
}

TEST_F(NoWidgetTest, PriceListAndLineFilesReportTheirErrors)
{
    // A list's missing folder is made; where a file stands in its way, the list cannot be opened.
    QFile blocker(PathOf("manca"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PriceListBaseName[1] = PathOf("manca/Prezzi");
    EXPECT_FALSE(OpenPriceListFiles(1));
    EXPECT_TRUE(LastError().contains("File articoli non trovato")) << LastError().toStdString();

    DialogHook::ClearMessages();
    const QString path = PathOf("Salva.c6d");
    // Makes the atomic save fail after 10 bytes; it is set back to -1 at once so later saves in
    // the process write whole.
    SetAtomicSaveFailureAfterBytes(10);
    EXPECT_FALSE(WriteLineFile(path, nullptr, 0, 24, 12, 10, false, "p"));
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_FALSE(LastError().isEmpty());
}

TEST_F(NoWidgetTest, SummaryReportsAMalformedFile)
{
    CurrentBillPath = PathOf("strada");
    ASSERT_TRUE(
        WriteTextFileLines(BillSummaryFile(CurrentBillPath), {"98", " 5.0E+0000", "0", " 1.5E+0003", "abc", "1", "x"}));
    bool malformed = false;
    EXPECT_TRUE(ReadBillSummary(CurrentBillPath, BillSummary, &malformed));
    EXPECT_TRUE(malformed);
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_TRUE(DialogHook::Messages().first().text.contains("alla riga 5"));
}

TEST_F(NoWidgetTest, CoverModelFileReportsItsErrors)
{
    ResetCoverModel();
    CoverModel.SheetWidth = 210;
    ASSERT_TRUE(SaveCoverModel(PathOf("Modello.pcp")));
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(PathOf("Modello.pcp"), lines));
    // Putting a word in the third line breaks the numeric data, and the load keeps the earlier
    // SheetWidth of 210.
    lines[2] = QStringLiteral("alto");
    ASSERT_TRUE(WriteTextFileLines(PathOf("Rotto.pcp"), lines));
    LoadCoverModel(PathOf("Rotto.pcp"));
    EXPECT_EQ(CoverModel.SheetWidth, 210);
    EXPECT_EQ(LastError(), "Errore: Dati numerici errati: " + PathOf("Rotto.pcp"));
    // A wrong first line makes the whole file unrecognised, and the load leaves SheetWidth at 0.
    lines[0] = QStringLiteral("altro");
    ASSERT_TRUE(WriteTextFileLines(PathOf("Rotto.pcp"), lines));
    LoadCoverModel(PathOf("Rotto.pcp"));
    EXPECT_EQ(CoverModel.SheetWidth, 0);
    EXPECT_EQ(LastError(), "Errore: File parametri errato");
    // CoverModel is global state, so it is reset to leave the next test its defaults.
    ResetCoverModel();
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and images need the GUI part of Qt, never a widget.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
