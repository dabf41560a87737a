// The estimating road driven as a user drives it, from an empty program folder and through the
// main window's commands only: a new price list with articles typed into the card, a new bill
// typed into its editor, the default cover chosen, then "Stampa Elaborati", the settings dialog,
// the preview and the PDF of all pages with the document's cover.
#include "app/mainwindow.h"
#include "attachments/covermodellist.h"
#include "core/aboutbox.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/useraccess.h"
#include "documents/billeditorwindow.h"
#include "mainwindowsteps.h"
#include "documents/currentdocuments.h"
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
    // A cover model of the test's own, with a text the PDF is searched for, is made through the
    // cover model routines; which model each document uses is then chosen through the main window.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(folder_.FilePath(QStringLiteral("logo.bmp")), "BMP"));
    const auto defaults = DefaultCoverModels;
    WriteCoverModel(folder_.Path(), QStringLiteral("COPERTINA GRAFICA"), QStringLiteral("logo.bmp"));
    DefaultCoverModels = defaults;

    // "Nuovo" of "El. Prezzi": the list named in the dialog becomes the active one and the card
    // opens on it, in insert mode: three articles.
    const QString list = folder_.FilePath(QStringLiteral("Listino"));
    const ArticleTyped articles[] = {{"1", "A.01", "10,00", "m2", "Intonaco civile su pareti interne"},
                                     {"2", "A.02", "20,00", "m3", "Calcestruzzo per fondazioni"},
                                     {"3", "A.03", "2,50", "kg", "Acciaio in barre per armature"}};
    ASSERT_TRUE(NewPriceListWithArticles(main, list, {articles[0], articles[1], articles[2]}));
    EXPECT_EQ(PriceListBaseName[ActivePriceListSlot], list);
    EXPECT_EQ(main->windowTitle(), "Vemo 8 - " + DisplayPath(list));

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
        editor->BitBtn2n->click(); // "Ok": saved and closed
    });
    main->MenuItem(QStringLiteral("Nuovo_Cmet"))->trigger();
    PumpEvents();
    EXPECT_EQ(CurrentBillPath, bill);
    EXPECT_EQ(main->StatusPanel[0]->text(), " Computo: " + DisplayPath(bill));

    // "Copertine Elaborati Preventivazione": the new model for the estimate.
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* covers = qobject_cast<TFormDefCop*>(d);
        ASSERT_TRUE(covers);
        steps << QStringLiteral("covers");
        covers->Edits[1]->setText(QStringLiteral("Modello"));
        covers->BitBtnOk->click();
    });
    main->MenuItem(QStringLiteral("CopertineElaboratiPreventivazione1"))->trigger();
    PumpEvents();

    // "Stampa Elaborati": the chooser, the estimate through its settings dialog, the preview.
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
    main->MenuItem(QStringLiteral("Stampa2"))->trigger();
    PumpEvents();
    EXPECT_EQ(steps, (QStringList{"editor", "covers", "chooser", "settings", "preview"}));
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
