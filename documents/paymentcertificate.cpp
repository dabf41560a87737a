/*
 * Composes a payment certificate from one SAL record of a works book and its contract data, then
 * turns it into text lines for printing. ComposePaymentCertificate fills the heading, a table of
 * amounts built row by row, the recitals of the contract and submission deeds, the certifying text
 * and the insurance note, and can hand back the computed amounts. PaymentCertificateLines writes
 * these sections in a fixed order with an end marker after each list. SavePaymentCertificate
 * checks the total and date before writing and, only when the file is written, records them in
 * CertificateTotal and CertificateDate.
 */
#include "documents/paymentcertificate.h"

#include "core/amountwords.h"
#include "core/dates.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "platform/textfile.h"

#include <cmath>

// Set only by a successful SavePaymentCertificate.
double CertificateTotal = 0;
TCertificateDate CertificateDate;
UpwardCall<QString()> CertificateTextFile;

namespace {

// Written after each variable-length section; the title, date and signature role are single values
// and have none.
const QString EndOfList = QStringLiteral("FINE##lista##@");

// Zero amounts come out blank, so text-only rows show empty amount cells.
QString Amount(double x, int code)
{
    return FormatNumber(code, true, x);
}

// Fills the certificate's table from row 1 up to CertificateTableRows, one row per Add; ClearRest
// blanks whatever follows the last row added.
class TableFiller
{
public:
    TableFiller(TPaymentCertificate& certificate, int amountCode) : certificate_(certificate), code_(amountCode) {}
    // AddCertificateRow: a row past the last one is dropped.
    void Add(const QString& text, double partial = 0, double total = 0)
    {
        if (row_ > CertificateTableRows)
            return;
        // Each row holds the text, a partial amount and a total, a zero in either showing blank.
        certificate_.Table[size_t(row_)] = {text, Amount(partial, code_), Amount(total, code_)};
        ++row_;
    }
    void ClearRest()
    {
        for (; row_ <= CertificateTableRows; ++row_)
            certificate_.Table[size_t(row_)] = {};
    }

private:
    TPaymentCertificate& certificate_;
    int code_;
    int row_ = 1;
};

// Missing fields show as dots; the register number and series appear only when present. The
// contract and the submission deeds differ only in the opening and the words before the
// registration date.
QString DeedRecital(const QString& opening, const QString& registeredOn, const RContratti& deed, const QString& amount,
                    const QString& currency)
{
    return opening + TextOrDots(deed.Data) + QStringLiteral(" rep. n. ") + TextOrDots(deed.NumRep) +
           QStringLiteral(" registrato a ") + TextOrDots(deed.RegLuogo) + registeredOn + TextOrDots(deed.RegData) +
           PrependIfNotBlank(QStringLiteral(" al n. "), deed.RegNum) +
           PrependIfNotBlank(QStringLiteral(" serie "), deed.Serie) + QStringLiteral(" di ") + currency +
           TextOrDots(amount) + QLatin1Char(';');
}

// The memo's lines up to its last non-blank one; the first line always.
void WriteMemoBlock(TextFileWriter& writer, const QStringList& lines)
{
    // An empty list gives last -1 and writes nothing.
    qsizetype last = lines.size() - 1;
    while (last > 0 && IsBlank(lines[last]))
        --last;
    for (qsizetype i = 0; i <= last; ++i)
        writer.WriteLine(TrimPrintable(lines[i]));
}

// Row 1 is always kept; above it a row counts when its text or its total is not blank, the partial
// column being ignored.
int LastTableRow(const TPaymentCertificate& certificate)
{
    for (int row = CertificateTableRows; row >= 2; --row) {
        const auto& cells = certificate.Table[size_t(row)];
        if (!IsBlank(cells[0] + cells[2]))
            return row;
    }
    return 1;
}

} // namespace

// The credit is cut down to a whole multiple of the step, never rounded up: with two decimals,
// 123456.78 cut to 1000 is 12345678 units over 100000, truncated to 123 steps, giving 123000.00. A
// step rounding to zero returns the credit unchanged; negative credits are cut toward zero.
double CutCreditToStep(double credit, double step, FormatCode code)
{
    // In whole units of the amount's last decimal: a binary quotient such as 123457 / 1 may come
    // out a hair below the integer and lose a whole step when cut.
    const double scale = PowerOfTen(DecimalCount(code));
    const long long units = std::llround(RoundByFormatCode(code, credit) * scale);
    const long long stepUnits = std::llround(RoundByFormatCode(code, step) * scale);
    if (stepUnits == 0)
        return credit;
    return double(units / stepUnits * stepUnits) / scale;
}

// n indexes SalRecords from 1, and records 1 to n-1 are the earlier certificates. The auction
// percent is rounded in place in the book's data; amounts may be null.
TPaymentCertificate ComposePaymentCertificate(int n, TCertificateBook& book, TCertificateAmounts* amounts)
{
    TPaymentCertificate c;
    TCertificateAmounts a;
    const TRecSAL& s = book.Data.SalRecords[size_t(n)];
    TWorksContractData& data = book.Data.WorksContractData;
    const QString& cur = book.Currency;

    c.StatementText = QStringLiteral("al SAL n. ") + QString::number(n) + QStringLiteral(" per i lavori fino al ") +
                      FormatDate(s.SGG, s.SMM, s.SAA);

    const TWorksDataFields& fields = book.Data.WorksDataFields;
    c.Heading << fields.Value(QStringLiteral("Editd80"))
              << QStringLiteral("Provincia di ") + TextOrDots(fields.Value(QStringLiteral("Editd81")))
              << QStringLiteral(" ") << QStringLiteral("OGGETTO:") << fields.Memod18;
    const QString client = fields.Value(QStringLiteral("Editd09b"));
    if (!IsBlank(client))
        c.Heading << QStringLiteral("COMMITTENTE:  ") + TextOrDots(client);
    c.Heading << QStringLiteral("IMPRESA:  ") + TextOrDots(fields.Value(QStringLiteral("Editd11")));

    c.Number = QString::number(n);
    c.Date = FormatDate(s.EGG, s.EMM, s.EAA);
    c.Ordinal = OrdinalFeminine(n);

    TableFiller table(c, book.AmountCode);
    table.Add(QString());
    data.AuctionVariationPercent = RoundByFormatCode(PercentCode, data.AuctionVariationPercent);
    // With safety apart, the safety share stays out of the auction variation: total 100000, safety
    // 5000 and a percent of -10 give -9500 on 95000, so works of 90500.
    const double subjectToAuction = book.SafetyApart && IsNonZero(s.TotSic2) ? s.TotSAL2 - s.TotSic2 : s.TotSAL2;
    a.Works = s.TotSAL2 + RoundByFormatCode(book.AmountCode, subjectToAuction * data.AuctionVariationPercent / 100);
    table.Add(QStringLiteral("Per lavori e somministrazioni"), a.Works);
    a.Sum = a.Works;
    // Each of the 12 sums flagged in SommeOk is added to the works here; the unflagged ones are
    // deducted below.
    for (int i = 1; i <= 12; ++i) {
        if (s.SommeOk[size_t(i)] && IsNonZero(s.SommeRit[size_t(i)])) {
            table.Add(s.DescSommeRit[size_t(i)], s.SommeRit[size_t(i)]);
            a.Sum += s.SommeRit[size_t(i)];
        }
    }
    table.Add(QStringLiteral("Sommano ") + cur, 0, a.Sum);
    table.Add(QString());

    // The TOTCPG of every earlier record joins the deductions.
    for (int k = 1; k < n; ++k)
        a.Previous += book.Data.SalRecords[size_t(k)].TOTCPG;
    a.Deductions = a.Previous;
    for (int i = 1; i <= 12; ++i)
        if (!s.SommeOk[size_t(i)] && IsNonZero(s.SommeRit[size_t(i)]))
            a.Deductions += s.SommeRit[size_t(i)];
    // The deduction block and its heading appear only when something is deducted.
    if (IsNonZero(a.Deductions)) {
        table.Add(QStringLiteral("DA CUI DETRAENDO"));
        for (int i = 1; i <= 12; ++i)
            if (!s.SommeOk[size_t(i)] && IsNonZero(s.SommeRit[size_t(i)]))
                table.Add(s.DescSommeRit[size_t(i)], s.SommeRit[size_t(i)]);
        if (IsNonZero(a.Previous))
            table.Add(QStringLiteral("L'ammontare dei certificati precedenti"), a.Previous);
        table.Add(QStringLiteral("Totale delle detrazioni ") + cur, 0, a.Deductions);
    }

    a.Unrounded = a.Sum - a.Deductions;
    a.Credit = a.Unrounded;
    table.Add(QString());
    table.Add(QStringLiteral("RISULTA IL CREDITO DELL'IMPRESA in ") + cur, 0, a.Credit);

    QString stepText;
    RoundAndFormatNumber(data.CertificateRoundingStep, book.AmountCode, true, stepText);
    const double step = data.CertificateRoundingStep;
    // A final SAL is never cut to the step; the row above keeps the uncut credit, and the cut one
    // shows only when the data asks for it.
    if (IsNonZero(step) && !book.FinalSal) {
        a.Credit = CutCreditToStep(a.Credit, step, book.AmountCode);
        if (data.CertificateShowsRounding)
            table.Add(QStringLiteral("Arrotondato (a ") + stepText + QStringLiteral(") ") + cur, 0, a.Credit);
    }

    QString vatText;
    RoundAndFormatNumber(data.VatPercent, PercentCode, true, vatText);
    // VAT always goes into the amounts, but its rows show only when enabled and the percent is not
    // zero.
    a.Vat = RoundByFormatCode(book.AmountCode, a.Credit * data.VatPercent / 100);
    if (data.CertificateShowsVat && IsNonZero(data.VatPercent)) {
        table.Add(QStringLiteral("I.V.A. al ") + vatText + QLatin1Char('%'), 0, a.Vat);
        table.Add(QStringLiteral("Totale I.V.A. compresa ") + cur, 0, a.Credit + a.Vat);
    }
    table.ClearRest();

    c.Recitals << QStringLiteral("Il sottoscritto ") + TextOrDots(SignatureText(data, false));
    QString amountText;
    RoundAndFormatNumber(book.Data.ContractDeed.Importo, book.AmountCode, true, amountText);
    c.Recitals << DeedRecital(QStringLiteral("VISTO il Contratto in data "), QStringLiteral(" il "),
                              book.Data.ContractDeed, amountText, cur);
    // The awarded sum is the contract amount plus each submission deed whose NumRep or Data is
    // filled.
    double awarded = book.Data.ContractDeed.Importo;
    for (int k = 1; k <= 4; ++k) {
        RContratti& deed = book.Data.SubmissionDeeds[size_t(k)];
        if (IsBlank(deed.NumRep + deed.Data))
            continue;
        RoundAndFormatNumber(deed.Importo, book.AmountCode, true, amountText);
        c.Recitals << DeedRecital(QStringLiteral("l'Atto di sottomissione in data "), QStringLiteral(" in data "), deed,
                                  amountText, cur);
        awarded += deed.Importo;
    }
    c.Recitals << QStringLiteral("con il quale fu affidato alla predetta Impresa l'esecuzione dei lavori sopraindicati "
                                 "per l'aggiudicata somma di ") +
                      cur + TextOrDots(Amount(awarded, book.AmountCode)) + QLatin1Char(';');
    c.Recitals << QStringLiteral(
                      "RISULTANDO dalla contabilita' sino ad oggi che l'ammontare dei lavori eseguiti e delle "
                      "spese fatte ascende al netto a ") +
                      cur + TextOrDots(Amount(a.Sum, book.AmountCode)) + QStringLiteral(" e cioe':");

    QString words;
    // Words and figures both use the credit after the step cut.
    AmountInWords(book.AmountCode, DecimalsInWordsStyle, words, a.Credit);
    c.Certifying << QStringLiteral("C E R T I F I C A") << QStringLiteral(" ")
                 << QStringLiteral("che ") + data.CertifiesText +
                        QStringLiteral(", si puo' pagare all'impresa la rata di ") + cur +
                        TextOrDots(FormatNumber(book.AmountCode, false, RoundByFormatCode(book.AmountCode, a.Credit))) +
                        QStringLiteral(" (dicosi ") + cur + words + QStringLiteral(");");
    // Guarantee retentions are mentioned only when this SAL has some, with the word for further
    // ones when any earlier SAL had them too.
    if (IsNonZero(s.RITGAR)) {
        bool earlier = false;
        for (int k = 1; k < n; ++k)
            earlier = earlier || IsNonZero(book.Data.SalRecords[size_t(k)].RITGAR);
        c.Certifying << QStringLiteral("cui si aggiungono ") + cur + Amount(s.RITGAR, book.AmountCode) +
                            QStringLiteral(" corrispondenti alle ") +
                            (earlier ? QStringLiteral("ulteriori ") : QString()) +
                            QStringLiteral("ritenute di garanzia, coperte da fideiussione o polizza N. ") +
                            TextOrDots(s.Polizza) + QStringLiteral(" in data ") +
                            TextOrDots(FormatDate(s.PGG, s.PMM, s.PAA)) + QLatin1Char('.');
    }

    c.Insurance << QStringLiteral("Gli operai dell'impresa sono assicurati presso l'I.N.A.I.L. di ") +
                       TextOrDots(data.InailPolicyPlace) + QStringLiteral(" con polizza N. ") +
                       TextOrDots(data.InailPolicyNumber) + QStringLiteral(" in data ") +
                       TextOrDots(data.InailPolicyDate) + QStringLiteral(" con decorrenza ") +
                       TextOrDots(data.InailPolicyStart) + QLatin1Char('.');

    // Folded into 0 to 2 also for negative indexes: -1 becomes 2, 4 becomes 1.
    c.SignatureRole = ((data.SignatureRoleIndex % 3) + 3) % 3;
    // Formatted blank-if-zero; SavePaymentCertificate parses this text back.
    c.Total = Amount(a.Credit, book.AmountCode);
    if (amounts)
        *amounts = a;
    return c;
}

// Sections go out as heading, title, recitals, table, certifying text, date, signature role,
// insurance.
QStringList PaymentCertificateLines(const TPaymentCertificate& c, bool finalSal, const QString& currency)
{
    TextFileWriter w;
    WriteMemoBlock(w, c.Heading);
    w.WriteLine(EndOfList);
    w.WriteLine(TrimPrintable(QStringLiteral("CERTIFICATO N. ") + c.Number + QStringLiteral(" per il pagamento del") +
                              c.Ordinal + (finalSal ? QStringLiteral(" ed ultima") : QString()) +
                              QStringLiteral(" rata di ") + currency + c.Total));
    WriteMemoBlock(w, c.Recitals);
    w.WriteLine(EndOfList);
    const int last = LastTableRow(c);
    // Three cells per row, only up to the last filled row, so trailing empty rows are not written.
    for (int row = 1; row <= last; ++row)
        for (const QString& cell : c.Table[size_t(row)])
            w.WriteLine(TrimPrintable(cell));
    w.WriteLine(EndOfList);
    WriteMemoBlock(w, c.Certifying);
    w.WriteLine(EndOfList);
    w.WriteLine(TrimPrintable(c.Date));
    w.WriteInt(c.SignatureRole);
    WriteMemoBlock(w, c.Insurance);
    w.WriteLine(EndOfList);
    return w.Lines();
}

bool SavePaymentCertificate(const TPaymentCertificate& c, const QString& path, bool finalSal, const QString& currency,
                            int amountCode)
{
    // Both values are checked before anything is written, so a certificate never goes to print
    // with the total or the date of the one before.
    double total = 0;
    // Each check reports its own error, so both messages show when both values are wrong.
    const bool totalValid = TryParseReal(c.Total, amountCode, total);
    if (!totalValid)
        ReportError(QStringLiteral("Totale certificato errato"));
    int day = 0, month = 0, year = 0;
    // The date must be non-blank, parse and lie in the accepted range.
    const bool dateValid = !IsBlank(c.Date) && ParseDate(c.Date, day, month, year) && IsDateInRange(day, month, year);
    if (!dateValid)
        ReportError(QStringLiteral("Data certificato errata"));
    if (!totalValid || !dateValid)
        return false;

    QString error;
    if (!WriteTextFileLines(path, PaymentCertificateLines(c, finalSal, currency), &error)) {
        ReportError(QStringLiteral("Impossibile scrivere il certificato ") + path + PrependIfNotBlank(": ", error));
        return false;
    }
    // The globals change only once the file is written.
    CertificateTotal = total;
    CertificateDate = {uint16_t(day), uint16_t(month), uint16_t(year)};
    return true;
}

TCertificateBook CertificateBookOf(LineDocument& book, WorksDataState& data)
{
    // FinalSal is the program-wide flag; the currency follows the book's price column.
    return TCertificateBook{data, book.safetyApart, FinalSal, CurrencyOfPrice(book.priceColumn), book.amountCode};
}

TCertificateBook CurrentCertificateBook()
{
    return CertificateBookOf(CurrentBookDocument(), CurrentWorksData());
}
