// The estimating road driven as a user drives it, through the real windows of a started program:
// articles typed into the card, a bill typed into its editor, the print chooser, the settings
// dialog, the preview and the PDF of all pages with the document's cover.
#include "app/mainwindow.h"
#include "core/aboutbox.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/useraccess.h"
#include "documents/billeditorwindow.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "pricelist/articlecard.h"
#include "pricelist/pricelistfiles.h"
#include "reports/billfiles.h"
#include "reports/billprintchooser.h"
#include "reports/billprintsettings.h"
#include "reports/billreportwindow.h"
#include "support/gridtyping.h"
#include "support/programfolder.h"
#include "support/qtprint.h"
#include "support/startedprogram.h"
#include "support/tools.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EstimatingRoadTest : public StartedProgramTest
{
};

TEST_F(EstimatingRoadTest, ArticlesAndABillTypedThenPrintedToPdfWithTheirCover)
{
    TForm1* main = Start();
    ASSERT_NE(main, nullptr);
    // A new, empty price list is the active one (its files are created by the first save).
    PriceListBaseName[1] = folder_.FilePath(QStringLiteral("Listino"));
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(folder_.FilePath(QStringLiteral("logo.bmp")), "BMP"));
    WriteCoverModel(folder_.Path(), QStringLiteral("COPERTINA GRAFICA"), QStringLiteral("logo.bmp"));

    // Three articles in the card, in insert mode.
    const struct
    {
        const char *number, *code, *price, *unit, *description;
    } articles[] = {{"1", "A.01", "10,00", "m2", "Intonaco civile su pareti interne"},
                    {"2", "A.02", "20,00", "m3", "Calcestruzzo per fondazioni"},
                    {"3", "A.03", "2,50", "kg", "Acciaio in barre per armature"}};
    bool cardShown = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* card = qobject_cast<TForm5*>(d);
        ASSERT_TRUE(card);
        cardShown = true;
        for (const auto& a : articles) {
            card->Edit1->setText(QString::fromLatin1(a.number));
            card->Edit2->setText(QString::fromLatin1(a.code));
            card->Memo2->setPlainText(QString::fromLatin1(a.description));
            card->Edit3->setText(QString::fromLatin1(a.price));
            card->ComboBox1->setEditText(QString::fromLatin1(a.unit));
            card->BitBtnSalva->click();
        }
        card->BitBtnFine->click();
    });
    main->MenuItem(QStringLiteral("Inserisci1"))->trigger();
    PumpEvents();
    ASSERT_TRUE(cardShown);

    // A new bill of five lines: 2 x 10 + 3 x 10 + 1.5 x 20 + 4 x 2.5 + 1 x 2.5 = 92.50.
    const QString bill = folder_.FilePath(QStringLiteral("Scuola"));
    const QString pdf = folder_.FilePath(QStringLiteral("Scuola_Cmet.pdf"));
    const struct
    {
        const char *code, *quantity;
    } lines[] = {{"A.01", "2"}, {"A.01", "3"}, {"A.02", "1,5"}, {"A.03", "4"}, {"A.03", "1"}};
    QStringList steps;
    DialogHook::QueueFileName(bill + QStringLiteral(".c6d"));
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* editor = qobject_cast<TForm11*>(d);
        ASSERT_TRUE(editor);
        steps << QStringLiteral("editor");
        for (int row = 1; row <= 5; ++row) {
            TypeInCell(editor->StringGrid1, 2, row, QString::fromLatin1(lines[row - 1].code));
            TypeInCell(editor->StringGrid1, 4, row, QString::fromLatin1(lines[row - 1].quantity));
        }
        editor->StringGrid1->SetCurrentCell(2, 1);
        EXPECT_TRUE(editor->Label12->text().endsWith(QStringLiteral("92,50"))) << editor->Label12->text().toStdString();

        // "S&tampe ...": saved, then the chooser; the estimate through its settings dialog.
        DialogHook::QueueModalAction([&](QDialog* c) {
            auto* chooser = qobject_cast<TForm17*>(c);
            ASSERT_TRUE(chooser);
            steps << QStringLiteral("chooser");
            chooser->RadioGroup1->SetItemIndex(0);
            DialogHook::QueueModalAction([&](QDialog* s) {
                auto* settings = qobject_cast<TFormDtStCmet*>(s);
                ASSERT_TRUE(settings);
                steps << QStringLiteral("settings");
                DialogHook::QueueModalAction([&](QDialog* p) {
                    auto* preview = qobject_cast<TForm16*>(p);
                    ASSERT_TRUE(preview);
                    steps << QStringLiteral("preview");
                    EXPECT_TRUE(preview->CheckCopertina->isChecked());
                    DialogHook::QueueFileName(pdf);
                    preview->ToolPdfTutto->trigger();
                    preview->ToolEsci->trigger();
                });
                settings->ButtonAnteprima->click();
            });
            chooser->BitBtnDati->click();
            chooser->BitBtnChiudi->click();
        });
        editor->Stampe1->trigger();
        editor->BitBtn2n->click();
    });
    main->MenuItem(QStringLiteral("Nuovo_Cmet"))->trigger();
    PumpEvents();
    EXPECT_EQ(steps, (QStringList{"editor", "chooser", "settings", "preview"}));
    EXPECT_EQ(DialogHook::MessageTexts().filter(QStringLiteral("creato")), QStringList{"File " + pdf + " creato"});
    EXPECT_TRUE(DialogHook::MessageTexts().filter(QStringLiteral("Errore")).isEmpty())
        << DialogHook::MessageTexts().join('\n').toStdString();

    int code = -1;
    RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code);
    EXPECT_EQ(code, 0);
    const QStringList pages =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("COPERTINA GRAFICA"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Computo Metrico Estimativo"))) << pages[0].toStdString();
    const QString report = pages.mid(1).join('\n');
    for (const auto& a : articles)
        EXPECT_TRUE(report.contains(QString::fromLatin1(a.description))) << a.description;
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Intonaco")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Totale"))) << pages.last().toStdString();
    EXPECT_TRUE(pages.last().contains(QStringLiteral("92,50"))) << pages.last().toStdString();
}

} // namespace
