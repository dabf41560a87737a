// The works-accounting road driven as a user drives it, from an empty program folder and through
// the main window's commands only: a new price list with its articles, a new measurement book
// with dated lines, the works data with the first statement's date, the statement (SAL) printed
// definitively to PDF, then the payment certificate composed and printed to PDF.
#include "app/mainwindow.h"
#include "attachments/covermodellist.h"
#include "core/globaldata.h"
#include "documents/bookeditorwindow.h"
#include "documents/currentdocuments.h"
#include "documents/paymentcertificatewindow.h"
#include "documents/worksdata.h"
#include "documents/worksdatawindow.h"
#include "mainwindowsteps.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "pricelist/articlecard.h"
#include "pricelist/pricelistfiles.h"
#include "reports/accountingprintchooser.h"
#include "reports/accountingprintsettings.h"
#include "reports/accountingreportwindow.h"
#include "reports/billfiles.h"
#include "support/gridtyping.h"
#include "support/startedprogram.h"
#include "support/tools.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

class AccountingRoadTest : public StartedProgramTest
{
protected:
    void TearDown() override
    {
        PinProgramDate(QDate());
        StartedProgramTest::TearDown();
    }
};

TEST_F(AccountingRoadTest, BookTypedThenItsStatementAndCertificatePrintedToPdf)
{
    PinProgramDate(QDate(2026, 2, 10));
    TForm1* main = Start();
    ASSERT_NE(main, nullptr);

    // "Nuovo" of "El. Prezzi": two articles in the card.
    ASSERT_TRUE(NewPriceListWithArticles(main, folder_.FilePath(QStringLiteral("Prezzi")),
                                         {{"1", "B.01", "25,00", "m2", "Pavimento in gres porcellanato"},
                                          {"2", "B.02", "40,00", "m3", "Massetto in calcestruzzo alleggerito"}}));

    // "Nuovo" of "Contabilità": three dated lines, 4 x 25 + 2 x 40 + 1 x 25 = 205.00.
    const QString book = folder_.FilePath(QStringLiteral("Strada"));
    const struct
    {
        const char *code, *quantity, *date;
    } lines[] = {{"B.01", "4", "12/01/2026"}, {"B.02", "2", "20/01/2026"}, {"B.01", "1", "28/01/2026"}};
    bool editorShown = false;
    DialogHook::QueueFileName(book + QStringLiteral(".L6d"));
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* editor = qobject_cast<TForm25*>(d);
        ASSERT_TRUE(editor);
        editorShown = true;
        for (int row = 1; row <= 3; ++row) {
            TypeInCell(editor->StringGrid1, 2, row, QString::fromLatin1(lines[row - 1].code));
            TypeInCell(editor->StringGrid1, 4, row, QString::fromLatin1(lines[row - 1].quantity));
            TypeInCell(editor->StringGrid1, 8, row, QString::fromLatin1(lines[row - 1].date));
        }
        editor->BitBtn2n->click(); // "Ok": saved and closed
    });
    main->MenuItem(QStringLiteral("Nuovo_Lmis"))->trigger();
    PumpEvents();
    ASSERT_TRUE(editorShown);
    EXPECT_EQ(CurrentBookPath, book);
    EXPECT_EQ(main->StatusPanel[2]->text(), " Libretto: " + DisplayPath(book));
    ASSERT_TRUE(QFileInfo::exists(book + QStringLiteral(".L6d")));

    // "Dati": the first statement at the end of January, the certificate's amount unrounded.
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* data = qobject_cast<TForm30*>(d);
        ASSERT_TRUE(data);
        data->FieldEdit(QStringLiteral("Editv96"))->setText(QStringLiteral("0"));
        data->StringGrid3->SetCells(2, 1, QStringLiteral("31/01/2026"));
        data->BitBtn2n->click();
    });
    main->MenuItem(QStringLiteral("Dati1"))->trigger();
    PumpEvents();
    ASSERT_TRUE(ReadWorksDataFile());
    EXPECT_EQ(SalRecords[1].SGG, 31);

    // "Copertine Elaborati Contabilità": a cover in front of every accounting document, from a
    // model of the test's own made through the cover model routines.
    const auto defaults = DefaultCoverModels;
    WriteCoverModel(folder_.Path(), QStringLiteral("COPERTINA DEI LAVORI"));
    DefaultCoverModels = defaults;
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* covers = qobject_cast<TFormDefCop*>(d);
        ASSERT_TRUE(covers);
        for (int slot = 11; slot <= DefaultCoverSlotCount; ++slot)
            covers->Edits[slot]->setText(QStringLiteral("Modello"));
        covers->BitBtnOk->click();
    });
    main->MenuItem(QStringLiteral("CopertineContabilit1"))->trigger();
    PumpEvents();

    // "Stampa Elaborati": the statement of SAL 1, definitive, through the preview to PDF; then
    // the certificate, composed in its window and printed the same way.
    const QString salPdf = folder_.FilePath(QStringLiteral("sal1.pdf"));
    const QString certificatePdf = folder_.FilePath(QStringLiteral("certificato1.pdf"));
    QStringList steps;
    auto pdfFromPreview = [&steps](const QString& file) {
        DialogHook::QueueModalAction([&steps, file](QDialog* d) {
            auto* preview = qobject_cast<TForm29*>(d);
            ASSERT_TRUE(preview);
            steps << QStringLiteral("preview");
            DialogHook::QueueFileName(file);
            preview->MakePdf(true);
            d->reject();
        });
    };
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* chooser = qobject_cast<TForm48*>(d);
        ASSERT_TRUE(chooser);
        steps << QStringLiteral("chooser");
        chooser->RadioGroup1->SetItemIndex(1); // "Stato di avanzamento dei lavori"
        chooser->SpinEdit1->setValue(1);
        chooser->CheckBox1->setChecked(true); // "Stampa definitiva"
        DialogHook::QueueModalAction([&](QDialog* s) {
            auto* settings = qobject_cast<TFormDtStLmis*>(s);
            ASSERT_TRUE(settings);
            steps << QStringLiteral("settings");
            pdfFromPreview(salPdf);
            settings->ButtonAnteprima->click();
        });
        chooser->ButtonDati->click();

        chooser->RadioGroup1->SetItemIndex(2); // "Certificato di pagamento"
        chooser->SpinEdit1->setValue(1);
        DialogHook::QueueModalAction([&](QDialog* c) {
            auto* certificate = qobject_cast<TForm28*>(c);
            ASSERT_TRUE(certificate);
            steps << QStringLiteral("certificate");
            certificate->Edit2->setText(QStringLiteral("10/02/2026"));
            DialogHook::QueueModalAction([&](QDialog* s) {
                auto* settings = qobject_cast<TFormDtStCert*>(s);
                ASSERT_TRUE(settings);
                steps << QStringLiteral("settings");
                pdfFromPreview(certificatePdf);
                settings->ButtonAnteprima->click();
            });
            certificate->BitBtn1n->click();
        });
        chooser->ButtonDati->click();
        chooser->reject();
    });
    main->MenuItem(QStringLiteral("Stampa3"))->trigger();
    PumpEvents();
    EXPECT_EQ(steps, (QStringList{"chooser", "settings", "preview", "certificate", "settings", "preview"}));
    EXPECT_TRUE(DialogHook::MessageTexts().filter(QStringLiteral("Errore")).isEmpty())
        << DialogHook::MessageTexts().join('\n').toStdString();

    for (const QString& pdf : {salPdf, certificatePdf}) {
        int code = -1;
        RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code);
        EXPECT_EQ(code, 0) << pdf.toStdString();
    }
    const QString sal = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), salPdf, QStringLiteral("-")});
    EXPECT_TRUE(sal.contains(QStringLiteral("IMPORTO NETTO S.A.L."))) << sal.toStdString();
    EXPECT_TRUE(sal.contains(QStringLiteral("205,00"))) << sal.toStdString();
    const QString certificate =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), certificatePdf, QStringLiteral("-")});
    EXPECT_TRUE(certificate.contains(QStringLiteral("CERTIFICATO N. 1"))) << certificate.toStdString();
    EXPECT_TRUE(certificate.section(QChar('\f'), 0, 0).contains(QStringLiteral("COPERTINA DEI LAVORI")));
    EXPECT_TRUE(certificate.contains(QStringLiteral("205,00"))) << certificate.toStdString();

    // The definitive prints are recorded in the book's statement.
    ASSERT_TRUE(ReadWorksDataFile());
    EXPECT_TRUE(SalRecords[1].StampatoDsal);
    EXPECT_DOUBLE_EQ(SalRecords[1].TotSAL2, 205);
    EXPECT_TRUE(SalRecords[1].StampatoCpag);
    EXPECT_DOUBLE_EQ(SalRecords[1].TOTCPG, 205);
}

} // namespace
