/*
 * Checks how a payment certificate is built from a statement's records, the contract deeds and the
 * works data, and how its amounts are rounded, written to a text file, printed and edited in its
 * window. Most tests start from PaymentCertificateTest, whose SetUp fills the shared globals:
 * statement records, contract data, deeds, heading fields, number formats and an Italian date
 * locale. Its TearDown puts the locale, the save-failure setting and the book state back.
 * ComposePaymentCertificate turns a statement number and a TCertificateBook into a
 * TPaymentCertificate; SavePaymentCertificate and PaymentCertificateLines write it, and the
 * accounting report engine prints the saved file. The window tests drive TForm28 through
 * DialogHook, which runs each queued action once the modal dialog shows, so every check on the
 * window sits inside that action.
 */
#include "documents/currentdocuments.h"
#include "documents/paymentcertificate.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/textwindows.h"
#include "documents/documentstate.h"
#include "documents/paymentcertificatewindow.h"
#include "documents/worksdata.h"
#include "platform/atomicsave.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "reports/accountingreportbuilders.h"
#include "reports/accountingreportengine.h"
#include "reports/reportsettings.h"
#include "reports/reportspdf.h"
#include "support/dialogs.h"
#include "support/leavingcell.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Keeps only the error messages DialogHook recorded, in the order they were shown, and cuts the
// fixed eight-character prefix from each, so tests compare bare texts.
QStringList CertificateErrors()
{
    QStringList texts;
    for (const auto& message : DialogHook::Messages())
        if (message.kind == QLatin1String("error"))
            texts << message.text.mid(8); // after "Errore: "
    return texts;
}

// A book whose second statement is certified: 150,000.00 of works with 6,000.00 of safety, a
// discount of 10.456% (10.46 once rounded), 2,500.55 of materials on site, withholdings of
// 6,871.91 and 687.19, and a first certificate of 60,000.00.
class PaymentCertificateTest : public ProgramFolderTest
{
protected:
    // Sets every global the certificate reads, so each test starts from the same book. The locale
    // is set before DetectDateOrder so dates are read and printed day first.
    void SetUp() override
    {
        BookAmountCode = 12;
        PercentCode = 10;
        SpaceThousandsSeparator = false;
        DecimalsInWordsStyle = 0;
        BookSafetyApart = true;
        FinalSal = false;
        // -1 turns off the simulated save failure that a test may have left on.
        SetAtomicSaveFailureAfterBytes(-1);
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DetectDateOrder();
        // Only a successful save sets the certificate total and date, so they are cleared here for
        // the tests that check they stay unchanged.
        CertificateTotal = 0;
        CertificateDate = {};
        DefaultWorksData();

        // Statement 1 supplies the previous certificate of 60,000.00 that statement 2 deducts;
        // statement 2's certifying text recites its own 345.60 of further guarantees, not this
        // 300.
        TRecSAL& first = SalRecords[1];
        first.SGG = 30, first.SMM = 4, first.SAA = 2026;
        first.TOTCPG = 60000;
        first.RITGAR = 300;
        TRecSAL& s = SalRecords[2];
        s.SGG = 31, s.SMM = 7, s.SAA = 2026;
        s.EGG = 5, s.EMM = 8, s.EAA = 2026;
        // Safety kept apart escapes the auction discount: (150,000 − 6,000) × −10.46% =
        // −15,062.40, so the works row is 150,000 − 15,062.40 = 134,937.60.
        s.TotSAL2 = 150000;
        s.TotSic2 = 6000;
        s.SommeRit[1] = 2500.55; // "Materiali giacenti in cantiere", an addition
        s.SommeRit[3] = 6871.91; // "Ritenuta cauzionale del 5%"
        s.SommeRit[5] = 687.19;  // "Ritenuta per infortuni 0.5%"
        s.RITGAR = 345.6;
        s.Polizza = QStringLiteral("P-77");
        s.PGG = 3, s.PMM = 4, s.PAA = 2026;
        SalRecords[3].TOTCPG = 99999; // a later certificate never counts

        TWorksContractData& d = WorksContractData;
        // Three decimals on purpose: composing rounds the percent to −10.46 in the data it is
        // given, as the first test checks.
        d.AuctionVariationPercent = -10.456;
        d.VatPercent = 10;
        // The credit is cut down to a multiple of 100, so 69,879.05 becomes 69,800.00; VAT at 10%
        // adds 6,980.00, for a total of 76,780.00.
        d.CertificateRoundingStep = 100;
        d.CertificateShowsRounding = true;
        d.CertificateShowsVat = true;
        d.InailPolicyPlace = QStringLiteral("Ravenna");
        d.InailPolicyNumber = QStringLiteral("9911");
        d.CertifiesText = QStringLiteral("a termine dell'art. 12 del capitolato speciale d'appalto");
        d.SignatureRoleIndex = 4; // clamped to the procedure manager
        // The deed amount 500,000.004 is rounded in place to 500,000.00. With submission deed 2 it
        // makes the awarded 525,000.00 recited in the texts.
        ContractDeed = {QStringLiteral("345"),
                        QStringLiteral("12/01/2025"),
                        QStringLiteral("77"),
                        QStringLiteral("20/01/2025"),
                        QString(),
                        500000.004,
                        QStringLiteral("Ravenna")};
        // Deed 2 has a repertory number and nothing else, so it is recited with dotted blanks.
        // Deed 3 has no number and a lone space for a date, so it is not recited and its 7,777
        // stays out of the awarded sum.
        SubmissionDeeds[2] = {QStringLiteral("12"), QString(), QString(), QString(), QString(), 25000, QString()};
        SubmissionDeeds[3] = {QString(), QStringLiteral(" "), QString(), QString(), QString(), 7777, QString()};

        // Heading fields are keyed by their names in the works data; they give the body, province,
        // subject lines and contractor of the heading.
        WorksDataFields.Values[QStringLiteral("Editd80")] = QStringLiteral("Comune di Lugo");
        WorksDataFields.Values[QStringLiteral("Editd81")] = QStringLiteral("Ravenna");
        WorksDataFields.Values[QStringLiteral("Editd11")] = QStringLiteral("Edilnord srl");
        WorksDataFields.Memod18 = {QStringLiteral("Restauro della scuola"), QStringLiteral("primo lotto")};
    }
    // Also clears the book path, the statement number and the flags, so later suites do not
    // inherit this book.
    void TearDown() override
    {
        SetAtomicSaveFailureAfterBytes(-1);
        SetDateLocale(QLocale::system());
        DetectDateOrder();
        DefaultWorksData();
        CurrentBookPath.clear();
        CurrentSalNumber = 0;
        FinalSal = false;
        BookSafetyApart = false;
    }
    // The current book's settings with the currency word and a trailing space, as the total labels
    // show it ("Sommano Euro ").
    TCertificateBook Book()
    {
        TCertificateBook book = CurrentCertificateBook();
        book.Currency = QStringLiteral("Euro ");
        return book;
    }
    // Row 0 is the grid's header and is skipped. Trailing empty cells are dropped, so the size
    // counts rows up to the last filled one, blank spacer rows inside included.
    static QStringList Column(const TPaymentCertificate& c, int col)
    {
        QStringList texts;
        for (int row = 1; row <= CertificateTableRows; ++row)
            texts << c.Table[size_t(row)][size_t(col)];
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        return texts;
    }
};

TEST_F(PaymentCertificateTest, SecondStatementAmountsWorkedByHand)
{
    TCertificateBook book = Book();
    TCertificateAmounts a;
    // Passing the amounts pointer also returns the figures behind the table.
    const TPaymentCertificate c = ComposePaymentCertificate(2, book, &a);

    // (150,000 - 6,000) x -10.46% = -15,062.40
    EXPECT_DOUBLE_EQ(WorksContractData.AuctionVariationPercent, -10.46);
    EXPECT_NEAR(a.Works, 134937.60, 1e-6);
    // Works 134,937.60 plus materials 2,500.55.
    EXPECT_NEAR(a.Sum, 137438.15, 1e-6);
    EXPECT_NEAR(a.Previous, 60000.00, 1e-6);
    // 6,871.91 + 687.19 + the previous certificate's 60,000.00.
    EXPECT_NEAR(a.Deductions, 67559.10, 1e-6);
    // 137,438.15 − 67,559.10; the credit below is this figure cut to the step of 100.
    EXPECT_NEAR(a.Unrounded, 69879.05, 1e-6);
    EXPECT_DOUBLE_EQ(a.Credit, 69800.00);
    EXPECT_NEAR(a.Vat, 6980.00, 1e-6);

    // Rows 1, 5 and 11 are blank spacers. Column 1 holds the partial amounts and column 2 the
    // totals, down to row 15, the total with VAT.
    EXPECT_EQ(Column(c, 0),
              (QStringList{"", "Per lavori e somministrazioni", "Materiali giacenti in cantiere", "Sommano Euro ", "",
                           "DA CUI DETRAENDO", "Ritenuta cauzionale del 5%", "Ritenuta per infortuni 0.5%",
                           "L'ammontare dei certificati precedenti", "Totale delle detrazioni Euro ", "",
                           "RISULTA IL CREDITO DELL'IMPRESA in Euro ", "Arrotondato (a 100,00) Euro ", "I.V.A. al 10%",
                           "Totale I.V.A. compresa Euro "}));
    EXPECT_EQ(Column(c, 1), (QStringList{"", "134.937,60", "2.500,55", "", "", "", "6.871,91", "687,19", "60.000,00"}));
    EXPECT_EQ(Column(c, 2), (QStringList{"", "", "", "137.438,15", "", "", "", "", "", "67.559,10", "", "69.879,05",
                                         "69.800,00", "6.980,00", "76.780,00"}));
    EXPECT_EQ(c.Total, "69.800,00");
    EXPECT_EQ(c.Number, "2");
    EXPECT_EQ(c.Date, "05/08/2026");
    EXPECT_EQ(c.Ordinal, "la Seconda");
    EXPECT_EQ(c.StatementText, "al SAL n. 2 per i lavori fino al 31/07/2026");
    // The role index 4 set in SetUp comes back clamped to 2, the same value the recitals name.
    EXPECT_EQ(c.SignatureRole, 2);
    // Composing alone counts as nothing: only a written certificate gives its total.
    EXPECT_EQ(CertificateTotal, 0);
}

TEST_F(PaymentCertificateTest, ComposedFromWorksDataApartLikeFromTheCurrentOnes)
{
    TCertificateBook current = Book();
    WorksDataState apart = CurrentWorksData();
    // Composed first from the current globals, to compare with.
    const TPaymentCertificate expected = ComposePaymentCertificate(2, current);

    // The current book's data differ; the certificate and its rounding in place use the given ones.
    DefaultWorksData();
    WorksContractData.AuctionVariationPercent = -3.333;
    // The book settings come from the current book document, but the statements and contract data
    // come from apart, not from the globals reset just above.
    TCertificateBook book = CertificateBookOf(CurrentBookDocument(), apart);
    book.Currency = QStringLiteral("Euro ");
    TCertificateAmounts a;
    const TPaymentCertificate c = ComposePaymentCertificate(2, book, &a);
    EXPECT_EQ(c.Table, expected.Table);
    EXPECT_EQ(c.Heading, expected.Heading);
    EXPECT_EQ(c.Recitals, expected.Recitals);
    EXPECT_DOUBLE_EQ(a.Credit, 69800.00);
    // The rounded percent lands in apart, while the globals keep −3.333 and their emptied
    // statement 2.
    EXPECT_DOUBLE_EQ(apart.WorksContractData.AuctionVariationPercent, -10.46);
    EXPECT_DOUBLE_EQ(WorksContractData.AuctionVariationPercent, -3.333);
    EXPECT_EQ(SalRecords[2].TotSAL2, 0);
}

TEST_F(PaymentCertificateTest, AnotherBookRoundsItsAmountsWithItsOwnCode)
{
    WorksDataState apart = CurrentWorksData();
    // A book document other than the current one; only its amount code differs from the global
    // one.
    LineDocument other(false);
    other.amountCode = 10; // whole units
    other.safetyApart = BookSafetyApart;
    TCertificateBook book = CertificateBookOf(other, apart);
    TCertificateAmounts a;
    const TPaymentCertificate c = ComposePaymentCertificate(2, book, &a);
    // The total is formatted with the other book's code, and the global code is left untouched.
    EXPECT_EQ(c.Total, FormatNumber(10, true, a.Credit));
    EXPECT_NE(c.Total, FormatNumber(BookAmountCode, true, a.Credit));
    EXPECT_EQ(BookAmountCode, 12);
}

TEST_F(PaymentCertificateTest, TextsOfTheSecondStatementWithTheAmountInWords)
{
    TCertificateBook book = Book();
    const TPaymentCertificate c = ComposePaymentCertificate(2, book);
    // The province follows the place, and the subject memo's two lines follow "OGGETTO:".
    EXPECT_EQ(c.Heading, (QStringList{"Comune di Lugo", "Provincia di Ravenna", " ",
                                      "OGGETTO:", "Restauro della scuola", "primo lotto", "IMPRESA:  Edilnord srl"}));
    ASSERT_EQ(c.Recitals.size(), 5);
    EXPECT_EQ(c.Recitals[0], "Il sottoscritto RESPONSABILE DEL PROCEDIMENTO");
    EXPECT_EQ(c.Recitals[1], "VISTO il Contratto in data 12/01/2025 rep. n. 345 registrato a Ravenna il 20/01/2025 al "
                             "n. 77 di Euro 500.000,00;");
    // A deed with a repertory number but no date is recited; one with neither is not.
    EXPECT_EQ(c.Recitals[2], "l'Atto di sottomissione in data  . . . . . .  rep. n. 12 registrato a  . . . . . .  in "
                             "data  . . . . . .  di Euro 25.000,00;");
    EXPECT_EQ(c.Recitals[3], "con il quale fu affidato alla predetta Impresa l'esecuzione dei lavori sopraindicati per "
                             "l'aggiudicata somma di Euro 525.000,00;");
    EXPECT_EQ(c.Recitals[4], "RISULTANDO dalla contabilita' sino ad oggi che l'ammontare dei lavori eseguiti e delle "
                             "spese fatte ascende al netto a Euro 137.438,15 e cioe':");
    // Composing rounded the global deed's 500,000.004 in place.
    EXPECT_DOUBLE_EQ(ContractDeed.Importo, 500000.00);
    EXPECT_EQ(WorksContractData.SignatureRoleIndex, 2);

    EXPECT_EQ(
        c.Certifying,
        (QStringList{"C E R T I F I C A", " ",
                     "che a termine dell'art. 12 del capitolato speciale d'appalto, si puo' pagare all'impresa la "
                     "rata di Euro 69.800,00 (dicosi Euro sessantanovemilaottocento);",
                     "cui si aggiungono Euro 345,60 corrispondenti alle ulteriori ritenute di garanzia, coperte da "
                     "fideiussione o polizza N. P-77 in data 03/04/2026."}));
    EXPECT_EQ(c.Insurance,
              QStringList{"Gli operai dell'impresa sono assicurati presso l'I.N.A.I.L. di Ravenna con polizza "
                          "N. 9911 in data  . . . . . .  con decorrenza  . . . . . . ."});
}

TEST_F(PaymentCertificateTest, FinalStatementStepAndSafetyVariants)
{
    // One variant of the second statement: the flags and step it sets and what the works row, the
    // credit and the filled row count become.
    struct Case
    {
        const char* name;
        bool finalSal;
        bool safetyApart;
        double step;
        double works;
        double credit;
        int rows; // filled rows of the table
    };
    // With a final statement or a step of 0, the credit stays 69,879.05 and the "Arrotondato" row
    // is gone, leaving 14 rows. Without safety apart the discount falls on all 150,000: 150,000 −
    // 15,690 = 134,310.00, giving a credit of 69,251.45 that is cut to 69,200.00.
    const Case cases[] = {
        {"final never rounded", true, true, 100, 134937.60, 69879.05, 14},
        {"step 0 never rounds nor shows", false, true, 0, 134937.60, 69879.05, 14},
        {"safety not apart", false, false, 100, 134310.00, 69200.00, 15},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // SetUp runs again for each case, so globals changed by the previous case do not carry
        // over.
        SetUp();
        FinalSal = k.finalSal;
        BookSafetyApart = k.safetyApart;
        WorksContractData.CertificateRoundingStep = k.step;
        TCertificateBook book = Book();
        TCertificateAmounts a;
        const TPaymentCertificate c = ComposePaymentCertificate(2, book, &a);
        EXPECT_NEAR(a.Works, k.works, 1e-6);
        EXPECT_NEAR(a.Credit, k.credit, 1e-6);
        EXPECT_EQ(Column(c, 0).size(), k.rows);
        EXPECT_EQ(Column(c, 0).filter("Arrotondato").size(), k.rows == 15 ? 1 : 0);
    }
}

TEST_F(PaymentCertificateTest, FirstStatementHasNoPreviousCertificatesNorFurtherGuarantees)
{
    // With no previous certificate, the deductions heading and the previous-certificates row are
    // left out, and the 120 of retention is recited as plain guarantees instead of further ones.
    SalRecords[1].SommeRit[3] = 0;
    SalRecords[1].RITGAR = 120;
    SalRecords[1].TotSAL2 = 1000;
    TCertificateBook book = Book();
    const TPaymentCertificate c = ComposePaymentCertificate(1, book);
    EXPECT_TRUE(Column(c, 0).filter("certificati precedenti").isEmpty());
    EXPECT_TRUE(Column(c, 0).filter("DA CUI DETRAENDO").isEmpty());
    ASSERT_EQ(c.Certifying.size(), 4);
    EXPECT_TRUE(c.Certifying[3].startsWith("cui si aggiungono Euro 120,00 corrispondenti alle ritenute di garanzia"));
}

// A credit summed a hair below a multiple of the step keeps that multiple.
TEST_F(PaymentCertificateTest, RoundingCutsTheCreditInCents)
{
    // Statement 1 is cleared, so only the amounts set below count.
    TRecSAL& s = SalRecords[1];
    s = TRecSAL{};
    s.TotSAL2 = 40000.49;
    s.SommeOk[1] = true;
    // The credit is 40,000.49 + 0.99 − 1.48, exactly 40,000.00 in cents. As a binary sum it falls
    // just under that, and a plain cut to a step of 10 would give 39,990.
    s.SommeRit[1] = 0.99;
    s.SommeRit[2] = 1.48;
    WorksContractData.AuctionVariationPercent = 0;
    WorksContractData.CertificateRoundingStep = 10;
    ASSERT_LT(40000.49 + 0.99 - 1.48, 40000.0);
    TCertificateBook book = Book();
    TCertificateAmounts a;
    ComposePaymentCertificate(1, book, &a);
    EXPECT_DOUBLE_EQ(a.Credit, 40000.0);
}

// Every credit of three million cents, each cut to every step and compared with the cut worked in
// whole cents: a binary quotient a hair below an integer used to lose a whole step (1 234,57 to
// 1 234,56 with a step of 0,01; 1 234,30 to 1 234,20 with 0,10).
TEST(CertificateRoundingStep, CutsEveryCreditExactlyInCents)
{
    // Each step is paired with its size in whole cents, the unit in which the expected cut is
    // worked.
    const struct
    {
        double step;
        long long cents;
    } steps[] = {{0.01, 1}, {0.10, 10}, {0.25, 25}, {0.5, 50}, {1, 100}, {5, 500}, {10, 1000}, {100, 10000}};
    for (const auto& k : steps) {
        int wrong = 0;
        // About 3.05 million credits, from −500.00 to 29,999.99. Integer division truncates toward
        // zero, so negative credits are also cut toward zero.
        for (long long cents = -50000; cents <= 2999999; ++cents) {
            const double credit = double(cents) / 100;
            const double expected = double(cents / k.cents * k.cents) / 100; // toward zero
            const double cut = CutCreditToStep(credit, k.step, 12);
            // Only the first three mismatches for each step are reported; the rest are just
            // counted.
            if (cut != expected && ++wrong <= 3)
                ADD_FAILURE() << "step " << k.step << ": " << credit << " gave " << cut << ", not " << expected;
        }
        EXPECT_EQ(wrong, 0) << "step " << k.step;
    }
    // 1,234.56 to a step of 0.25: 123,456 cents / 25 = 4,938, × 25 = 123,450, that is 1,234.50.
    // 99.999 becomes 100.00 in cents, so a step of 1 gives 100. A step of 0 returns the credit
    // unchanged.
    const struct
    {
        double credit, step, expected;
    } cases[] = {
        {1234.57, 0.01, 1234.57},   {1234.30, 0.10, 1234.30}, {1234.56, 0.25, 1234.50},
        {-1234.56, 0.25, -1234.50}, {99.999, 1, 100},         {1234.567, 0, 1234.567},
    };
    for (const auto& k : cases)
        EXPECT_EQ(CutCreditToStep(k.credit, k.step, 12), k.expected) << k.credit << " / " << k.step;
}

TEST_F(PaymentCertificateTest, TextFileLinesInOrder)
{
    // Final statement: no rounding row, so the table has 14 rows and the instalment is the
    // unrounded 69,879.05.
    FinalSal = true;
    TCertificateBook book = Book();
    TPaymentCertificate c = ComposePaymentCertificate(2, book);
    // The extra blank heading lines and the trailing whitespace on the first recital show what
    // writing drops. Only the first seven heading lines are expected, trimmed, and the recital is
    // expected trimmed.
    c.Heading << ""
              << "  ";
    c.Recitals[0] += QStringLiteral("\t ");
    EXPECT_TRUE(
        c.Certifying[2].endsWith("rata di Euro 69.879,05 (dicosi Euro sessantanovemilaottocentosettantanove/05);"));
    // The lines come in blocks, each closed by the marker line: heading, title, recitals, table
    // cells row by row, certifying paragraph, then date, signature role and insurance.
    const QStringList lines = PaymentCertificateLines(c, true, QStringLiteral("Euro "));
    QStringList expected;
    for (const QString& line : c.Heading.mid(0, 7))
        expected << line.trimmed();
    expected << "FINE##lista##@"
             << "CERTIFICATO N. 2 per il pagamento della Seconda ed ultima rata di Euro 69.879,05";
    expected << "Il sottoscritto RESPONSABILE DEL PROCEDIMENTO" << c.Recitals.mid(1) << "FINE##lista##@";
    for (int row = 1; row <= 14; ++row)
        for (int col = 0; col < 3; ++col)
            expected << c.Table[size_t(row)][size_t(col)].trimmed();
    // The second certifying line, a single space, is written as an empty line.
    expected << "FINE##lista##@" << c.Certifying[0] << "" << c.Certifying.mid(2) << "FINE##lista##@"
             << "05/08/2026"
             << "2" << c.Insurance << "FINE##lista##@";
    EXPECT_EQ(lines, expected);

    // A table of one row holding only a partial keeps its first row; a row 12 that holds a total
    // gives 12 x 3 table lines.
    TPaymentCertificate small;
    small.Table[1] = {"", "5", ""};
    // Indexes 3 to 6: row 1's three cells and the marker that closes the table.
    EXPECT_EQ(PaymentCertificateLines(small, false, QString()).mid(3, 4), (QStringList{"", "5", "", "FINE##lista##@"}));
    small.Table[12] = {"", "", "7"};
    const QStringList twelve = PaymentCertificateLines(small, false, QString());
    // With row 12 filled, the table block is 12 rows × 3 cells = 36 lines after index 3.
    EXPECT_EQ(twelve.indexOf("FINE##lista##@", 3), 3 + 36);
}

TEST_F(PaymentCertificateTest, InvalidTotalOrDateWritesNothingAndKeepsTheEarlierValues)
{
    const QString path = programFolder.FilePath(QStringLiteral("CpagstLa.dat"));
    TCertificateBook book = Book();
    TPaymentCertificate c = ComposePaymentCertificate(2, book);
    // A first valid save sets the total and date and gives the file that the refused saves below
    // must leave as it is.
    ASSERT_TRUE(SavePaymentCertificate(c, path, false, QStringLiteral("Euro "), book.AmountCode));
    EXPECT_DOUBLE_EQ(CertificateTotal, 69800.0);
    EXPECT_EQ(CertificateDate, (TCertificateDate{5, 8, 2026}));
    QStringList written;
    ASSERT_TRUE(ReadTextFileLines(path, written));

    struct Case
    {
        const char* total;
        const char* date;
        QStringList errors;
    };
    const Case cases[] = {
        {"12,3x", "06/09/2026", {"Totale certificato errato"}},
        {"70.000,00", "32/13/2026", {"Data certificato errata"}},
        {"70.000,00", "", {"Data certificato errata"}},
        {"abc", "ieri", {"Totale certificato errato", "Data certificato errata"}},
    };
    // A bad total or date is refused before anything is written. When both are bad, both messages
    // appear, total first.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.total) + " " + k.date);
        DialogHook::ClearMessages();
        c.Total = QString::fromLatin1(k.total);
        c.Date = QString::fromLatin1(k.date);
        EXPECT_FALSE(SavePaymentCertificate(c, path, false, QStringLiteral("Euro "), book.AmountCode));
        EXPECT_EQ(CertificateErrors(), k.errors);
        QStringList now;
        ASSERT_TRUE(ReadTextFileLines(path, now));
        EXPECT_EQ(now, written);
        EXPECT_DOUBLE_EQ(CertificateTotal, 69800.0);
        EXPECT_EQ(CertificateDate, (TCertificateDate{5, 8, 2026}));
    }

    // A write that fails leaves the old file and the earlier values, and says so.
    DialogHook::ClearMessages();
    c.Total = QStringLiteral("1.000,00");
    c.Date = QStringLiteral("07/09/2026");
    // The write fails after 40 bytes, and the earlier file is left whole, as the read below
    // checks.
    SetAtomicSaveFailureAfterBytes(40);
    EXPECT_FALSE(SavePaymentCertificate(c, path, false, QStringLiteral("Euro "), book.AmountCode));
    // Turned off at once so the file can be read back.
    SetAtomicSaveFailureAfterBytes(-1);
    ASSERT_EQ(CertificateErrors().size(), 1);
    EXPECT_TRUE(CertificateErrors()[0].startsWith("Impossibile scrivere il certificato"));
    QStringList now;
    ASSERT_TRUE(ReadTextFileLines(path, now));
    EXPECT_EQ(now, written);
    EXPECT_DOUBLE_EQ(CertificateTotal, 69800.0);
}

// The figures of the certificate on paper, wherever the text puts them in a justified line: the
// instalment (the certifying paragraph) and the contract, awarded and net amounts (the recitals)
// print as one word, their groups one plain space apart on one line, with one, two and three
// thousands groups.
TEST_F(PaymentCertificateTest, FiguresPrintAsOneWordInTheJustifiedParagraphs)
{
    // Space as the thousands separator, so each figure holds plain spaces that a justified line
    // could stretch or break at.
    SpaceThousandsSeparator = true;
    DefaultWorksData();
    TRecSAL& s = SalRecords[1];
    s.SGG = 30, s.SMM = 4, s.SAA = 2026;
    s.EGG = 5, s.EMM = 5, s.EAA = 2026;
    WorksContractData.CertificateShowsVat = false;
    // With no rounding and no VAT, the instalment, the awarded sum and the net amount all equal
    // the one figure checked below.
    WorksContractData.CertificateRoundingStep = 0;
    const QString certifies = QStringLiteral("a termine dell'art. 12 del capitolato speciale d'appalto");
    struct Printed
    {
        QString figure;
        int shift;
        int pages;
    };
    std::vector<Printed> printed;
    ReportsPdf pdf(programFolder.FilePath(QStringLiteral("certificati.pdf")));
    // Three amounts with one, two and three thousands groups. Each gets 0 to 80 padding letters
    // added to the certifying text, so the figures fall at every position in the justified lines:
    // 3 × 81 = 243 reports in one PDF.
    for (const double amount : {1234.0, 220670.0, 1234567.0}) {
        for (int shift = 0; shift <= 80; ++shift) {
            s.TotSAL2 = amount;
            ContractDeed.Importo = amount;
            WorksContractData.CertifiesText =
                shift == 0 ? certifies : certifies + QLatin1Char(' ') + QString(shift, QLatin1Char('x'));
            TCertificateBook book = Book();
            const TPaymentCertificate c = ComposePaymentCertificate(1, book);
            const QString path = programFolder.FilePath(QStringLiteral("CpagstLa.dat"));
            // The report reads the certificate from this saved file, not from c.
            ASSERT_TRUE(SavePaymentCertificate(c, path, false, book.Currency, book.AmountCode));
            ReportType = 32;
            SetDefaultReportSettings();
            AccountingReportContext context = CurrentAccountingReportContext(false);
            context.SalNumber = 1;
            AccountingReportEngine e(32, ReportSettings, context);
            AccountingReportSource src = CurrentAccountingReportSource();
            src.SalNumber = 1;
            src.CertificateFile = path;
            RecordingCanvas layout(794, 1123);
            BuildAccountingReport(e, layout, src);
            pdf.OpenReport();
            ASSERT_TRUE(DrawAccountingReportPdf(e, QString(), true));
            // Each report is kept in print order with its page count, so the PDF's pages can be
            // split back per report.
            printed.push_back({FormatNumber(book.AmountCode, false, amount), shift, e.PageCount()});
        }
    }
    const QStringList pages = pdf.Close();
    qsizetype next = 0;
    for (const Printed& p : printed) {
        SCOPED_TRACE(testing::Message() << p.figure.toStdString() << ", shifted by " << p.shift);
        const QString text = pages.mid(next, p.pages).join(QLatin1Char('\n'));
        next += p.pages;
        // Every figure after "Euro", however the lines run.
        const QRegularExpression afterEuro(QStringLiteral("Euro\\s+(\\d{1,3}(?:\\s+\\d{3})*,\\d\\d)"));
        QStringList figures;
        for (auto m = afterEuro.globalMatch(text); m.hasNext();)
            figures << m.next().captured(1);
        EXPECT_EQ(figures.size(), figures.count(p.figure)) << text.toStdString();
        // The lookahead stops a longer number from passing as the figure.
        for (const char* before : {"rata\\s+di\\s+Euro\\s+", "somma\\s+di\\s+Euro\\s+", "netto\\s+a\\s+Euro\\s+"})
            EXPECT_TRUE(text.contains(QRegularExpression(
                QString::fromLatin1(before) + QRegularExpression::escape(p.figure) + QStringLiteral("(?!\\d)"))))
                << before << "\n"
                << text.toStdString();
    }
    // The closed PDF's page list holds one more entry than the reports' pages together.
    EXPECT_EQ(pages.size(), next + 1);
}

class PaymentCertificateWindowTest : public PaymentCertificateTest
{
protected:
    // The fixture's data are written to the book's file and the globals are then reset, so what
    // the window shows can come only from reading that file.
    void SetUp() override
    {
        PaymentCertificateTest::SetUp();
        CurrentBookPath = programFolder.FilePath(QStringLiteral("scuola"));
        ASSERT_TRUE(WriteWorksDataFile());
        DefaultWorksData(); // the window reads the book's file
        ReportType = 32;
        CurrentSalNumber = 2;
        PriceColumnIndex = 0;
        PriceCurrencyNames[0] = QStringLiteral("Euro");
    }
    // EXPECT_NE records the failure; callers still check for nullptr themselves, since a helper
    // returning a value cannot end the test.
    static TForm28* Form(QDialog* dialog)
    {
        auto* form = qobject_cast<TForm28*>(dialog);
        EXPECT_NE(form, nullptr);
        return form;
    }
    QString CertificatePath() const { return programFolder.FilePath(QStringLiteral("CpagstLa.dat")); }
};

TEST_F(PaymentCertificateWindowTest, OkWritesTheEditedCertificateForItsReport)
{
    // The action runs while the modal window is open, so its first checks see the window as
    // composed, before any edit.
    DialogHook::QueueModalAction([](QDialog* dialog) {
        TForm28* form = Form(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle().left(27), "Certificato di Pagamento - ");
        EXPECT_EQ(form->Label5->text(), "al SAL n. 2 per i lavori fino al 31/07/2026");
        EXPECT_EQ(form->Edit6->text(), "69.800,00");
        EXPECT_EQ(form->StringGrid1->Cells(0, 0), "Descrizione");
        EXPECT_EQ(form->StringGrid1->Cells(2, 15), "76.780,00");
        EXPECT_EQ(form->RadioGroup1->ItemIndex(), 2);
        // Expressions in cells are allowed only while the window is open; after it closes they are
        // checked off again.
        EXPECT_TRUE(AllowExpressions);
        // The user's own touches: a partial typed plainly and a "+" copying the cell above.
        form->StringGrid1->SetCurrentCell(1, 4);
        form->StringGrid1->SetCells(1, 4, QStringLiteral("1234,5"));
        QTest::keyClick(form->StringGrid1, Qt::Key_Return);
        EXPECT_EQ(form->StringGrid1->Cells(1, 4), "1.234,50");
        // Row 16 lies past the last filled row, 15; "+" there copies the description above it.
        form->StringGrid1->SetCurrentCell(0, 16);
        form->StringGrid1->SetCells(0, 16, QStringLiteral("+"));
        QTest::keyClick(form->StringGrid1, Qt::Key_Tab);
        EXPECT_EQ(form->StringGrid1->Cells(0, 16), "Totale I.V.A. compresa Euro ");
        // Signature role 1; the written file holds it on the line after the date.
        form->RadioGroup1->SetItemIndex(1);
        form->BitBtn1n->click();
    });
    EXPECT_TRUE(ShowPaymentCertificateForm());
    EXPECT_FALSE(AllowExpressions);
    EXPECT_DOUBLE_EQ(CertificateTotal, 69800.0);
    EXPECT_EQ(CertificateDate, (TCertificateDate{5, 8, 2026}));
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(CertificatePath(), lines));
    EXPECT_EQ(lines[0], "Comune di Lugo");
    EXPECT_TRUE(lines.contains("CERTIFICATO N. 2 per il pagamento della Seconda rata di Euro 69.800,00"));
    EXPECT_TRUE(lines.contains("1.234,50"));
    const qsizetype dateLine = lines.indexOf("05/08/2026");
    ASSERT_GT(dateLine, 0);
    EXPECT_EQ(lines[dateLine + 1], "1");
    // The table runs to row 16, the copied description.
    const qsizetype tableStart = lines.indexOf("FINE##lista##@", lines.indexOf("FINE##lista##@") + 1) + 1;
    EXPECT_EQ(lines.indexOf("FINE##lista##@", tableStart) - tableStart, 16 * 3);
}

// A partial typed into the certificate's table and left however the hand leaves it is what Enter
// makes of it in the certificate written: "+" takes the partial above, a formula its result.
TEST_F(PaymentCertificateWindowTest, APartialLeftWithoutEnterIsWrittenAsWithEnter)
{
    const struct
    {
        const char* typed;
        const char* written;
    } texts[] = {{"+", "1.234,50"}, {"2*10,25", "20,50"}};
    for (const auto& t : texts) {
        // Every way the helper can leave a cell. The cell is read back before OK only when it is
        // not left by the command.
        for (CellLeaving how : EveryCellLeaving) {
            SCOPED_TRACE(std::string(t.typed) + ", left by " + CellLeavingName(how));
            DialogHook::ClearMessages();
            QString shown;
            DialogHook::QueueModalAction([&](QDialog* dialog) {
                TForm28* form = Form(dialog);
                ASSERT_NE(form, nullptr);
                TypeInCellAndLeave(form->StringGrid1, 1, 4, QStringLiteral("1234,5"), CellLeaving::Enter, 0, nullptr);
                TypeInCellAndLeave(form->StringGrid1, 1, 5, QString::fromLatin1(t.typed), how, 6, form->Label5);
                if (how != CellLeaving::ByTheCommand)
                    shown = form->StringGrid1->Cells(1, 5);
                PressAt(form->BitBtn1n, form->BitBtn1n->rect().center()); // "OK"
            });
            EXPECT_TRUE(ShowPaymentCertificateForm());
            if (how != CellLeaving::ByTheCommand) {
                EXPECT_EQ(shown, QString::fromLatin1(t.written));
            }
            QStringList lines;
            ASSERT_TRUE(ReadTextFileLines(CertificatePath(), lines));
            const qsizetype tableStart = lines.indexOf("FINE##lista##@", lines.indexOf("FINE##lista##@") + 1) + 1;
            ASSERT_GT(tableStart, 0);
            // Row r's cells start (r − 1) × 3 lines past the table start, and column 1 is one line
            // further.
            EXPECT_EQ(lines.value(tableStart + 3 * 3 + 1), "1.234,50"); // row 4's partial
            EXPECT_EQ(lines.value(tableStart + 4 * 3 + 1), QString::fromLatin1(t.written));
            EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();
        }
    }
}

// The window handed a book that is not the current one: the statement, the deeds and the rounding
// are that book's, read from its own file; the current book's data stay as they are.
TEST_F(PaymentCertificateWindowTest, AnotherBookComposesFromItsOwnFileAndCode)
{
    // The fixture's data are read back from the current book's file and written as a second book's
    // file. The current book's file is then rewritten with defaults, so only the other file holds
    // statements.
    WorksDataState otherData;
    ASSERT_TRUE(ReadWorksDataFile(CurrentBookPath, otherData));
    LineDocument other(false);
    other.path = programFolder.FilePath(QStringLiteral("altro"));
    other.amountCode = 1; // whole units
    other.safetyApart = true;
    ASSERT_TRUE(WriteWorksDataFile(other.path, otherData));
    DefaultWorksData(otherData);
    ASSERT_TRUE(WriteWorksDataFile()); // the current book's file: no statements
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm28* form = Form(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Certificato di Pagamento - " + DisplayPath(other.path));
        // Amount code 1 shows 69.800 with no decimals, and 1234,6 becomes 1.235.
        EXPECT_EQ(form->Edit6->text(), "69.800");
        form->StringGrid1->SetCurrentCell(1, 4);
        form->StringGrid1->SetCells(1, 4, QStringLiteral("1234,6"));
        QTest::keyClick(form->StringGrid1, Qt::Key_Return);
        EXPECT_EQ(form->StringGrid1->Cells(1, 4), "1.235");
        form->BitBtn1n->click();
    });
    EXPECT_TRUE(ShowPaymentCertificateForm(other, otherData));
    // The total is 69,800 from the other file, while the current book's globals keep no statement
    // and a percent of 0.
    EXPECT_DOUBLE_EQ(CertificateTotal, 69800.0);
    EXPECT_DOUBLE_EQ(otherData.SalRecords[2].TotSAL2, 150000);
    EXPECT_EQ(SalRecords[2].TotSAL2, 0);
    EXPECT_EQ(WorksContractData.AuctionVariationPercent, 0);
}

TEST_F(PaymentCertificateWindowTest, InvalidDateKeepsTheWindowOpen)
{
    bool stillOpen = false;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm28* form = Form(dialog);
        ASSERT_NE(form, nullptr);
        // 31 February does not exist, so OK reports a bad date and keeps the window open; cancel
        // then closes it without writing a file.
        form->Edit2->setText(QStringLiteral("31/02/2026"));
        DialogHook::ClearMessages();
        form->BitBtn1n->click();
        stillOpen = form->isVisible();
        EXPECT_EQ(CertificateErrors(), QStringList{"Data certificato errata"});
        form->BitBtn2n->click();
    });
    EXPECT_FALSE(ShowPaymentCertificateForm());
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(QFile::exists(CertificatePath()));
    EXPECT_EQ(CertificateTotal, 0);
}

TEST_F(PaymentCertificateWindowTest, WithoutAStatementNothingOpens)
{
    // With statement 0, nothing opens and no message is shown.
    CurrentSalNumber = 0;
    DialogHook::ClearMessages();
    EXPECT_FALSE(ShowPaymentCertificateForm());
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

// A statement not yet printed in definitive form has no amounts: the user is told what to print
// first, and no certificate of zero is composed.
TEST_F(PaymentCertificateWindowTest, AStatementNotPrintedDefinitivelyComposesNothing)
{
    // Statement 3 has a certificate total in SetUp but no amounts, so a notice is shown and
    // nothing is composed.
    CurrentSalNumber = 3;
    DialogHook::ClearMessages();
    EXPECT_FALSE(ShowPaymentCertificateForm());
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages()[0].kind, "notice");
    EXPECT_TRUE(DialogHook::Messages()[0].text.startsWith(
        QString::fromUtf8("Il SAL n. 3 non è ancora stato stampato in forma definitiva")));
    EXPECT_TRUE(DialogHook::Messages()[0].text.contains("\"Stampa definitiva\""));
    EXPECT_FALSE(QFile::exists(CertificatePath()));
    EXPECT_EQ(CertificateTotal, 0);
}

TEST_F(PaymentCertificateWindowTest, TodayButtonAndDateNormalisation)
{
    DialogHook::QueueModalAction([](QDialog* dialog) {
        TForm28* form = Form(dialog);
        ASSERT_NE(form, nullptr);
        // The today button fills in the date. A short dashed date is normalised on Enter, and a
        // bare total is formatted on Tab.
        form->JvXPButton1->click();
        EXPECT_EQ(form->Edit2->text(), CurrentDateText());
        form->Edit2->setText(QStringLiteral("6-9-26"));
        QTest::keyClick(form->Edit2, Qt::Key_Return);
        EXPECT_EQ(form->Edit2->text(), "06/09/2026");
        form->Edit6->setText(QStringLiteral("70000"));
        QTest::keyClick(form->Edit6, Qt::Key_Tab);
        EXPECT_EQ(form->Edit6->text(), "70.000,00");
        form->BitBtn1n->click();
    });
    EXPECT_TRUE(ShowPaymentCertificateForm());
    EXPECT_DOUBLE_EQ(CertificateTotal, 70000.0);
    EXPECT_EQ(CertificateDate, (TCertificateDate{6, 9, 2026}));
}

TEST_F(PaymentCertificateWindowTest, DoublePressOnAMemoEditsItInTheNotepad)
{
    QString seen;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm28* form = Form(dialog);
        ASSERT_NE(form, nullptr);
        // A second action is queued for the notepad that the double click opens; it runs before
        // the double click returns.
        DialogHook::QueueModalAction([&](QDialog* notepad) {
            auto* pad = qobject_cast<TForm33*>(notepad);
            ASSERT_NE(pad, nullptr);
            seen = pad->Memo1->toPlainText();
            pad->Memo1->setPlainText(QStringLiteral("Gli operai sono assicurati.\nSeconda riga"));
            pad->BitBtn2n->click();
        });
        QTest::mouseDClick(form->Memo4->viewport(), Qt::LeftButton);
        EXPECT_EQ(form->Memo4->toPlainText(), "Gli operai sono assicurati.\nSeconda riga");
        // Cancelling the certificate window makes the call return false, though the notepad's text
        // was already put into the memo.
        form->BitBtn2n->click();
    });
    EXPECT_FALSE(ShowPaymentCertificateForm());
    EXPECT_TRUE(seen.startsWith("Gli operai dell'impresa sono assicurati presso l'I.N.A.I.L. di Ravenna"));
}

} // namespace
