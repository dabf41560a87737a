#pragma once
// The payment certificate of a progress statement: its text composed from the works data (the
// heading, the recitals of the deeds, the table of amounts, the certifying paragraph with the
// amount in words and the insurance sentence) and the text file the certificate report prints.
#include "core/numberformat.h"
#include "core/upwardcall.h"
#include "documents/worksdata.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

struct TCertificateDate
{
    uint16_t Day = 0, Month = 0, Year = 0;
    bool operator==(const TCertificateDate&) const = default;
};

// Total and date of the last certificate composed and written, which the definitive print
// stores into the statement.
extern double CertificateTotal;
extern TCertificateDate CertificateDate;

inline constexpr int CertificateTableRows = 30; // rows 1..30 below the title row

// The works data a certificate is composed from. Composing rounds the auction percentage, the
// VAT percentage, the rounding step and the deed amounts in place, as the window shows them.
struct LineDocument;

struct TCertificateBook
{
    WorksDataState& Data;
    bool SafetyApart = false; // the book keeps the safety costs apart from the auction variation
    bool FinalSal = false;
    QString Currency;    // the currency name followed by a blank, or empty
    int AmountCode = 12; // the book's rounding of amounts
};

// The texts of the certificate window, as composed or as edited by the user.
struct TPaymentCertificate
{
    QStringList Heading;                                                // Memo1
    QString Number;                                                     // Edit1
    QString Date;                                                       // Edit2
    QString Ordinal;                                                    // Edit3
    QString StatementText;                                              // Label5
    QString Total;                                                      // Edit6
    QStringList Recitals;                                               // Memo2
    std::array<std::array<QString, 3>, CertificateTableRows + 1> Table; // rows 1..30: description, partial, total
    QStringList Certifying;                                             // Memo3
    QStringList Insurance;                                              // Memo4
    int SignatureRole = 2;                                              // RadioGroup1
};

// The amounts behind a composed certificate.
struct TCertificateAmounts
{
    double Works = 0;      // the statement's works after the auction variation
    double Sum = 0;        // works plus additions
    double Previous = 0;   // certificates of the earlier statements
    double Deductions = 0; // withholdings plus previous certificates
    double Credit = 0;     // what is paid: sum - deductions, cut to the step unless final
    double Unrounded = 0;  // sum - deductions
    double Vat = 0;
};

// The credit cut toward zero to a multiple of the step, both taken at the decimals of the amount
// code; a step that rounds to nothing leaves the credit as it is.
double CutCreditToStep(double credit, double step, FormatCode code);

// Composes the certificate of statement n (1..50).
TPaymentCertificate ComposePaymentCertificate(int n, TCertificateBook& book, TCertificateAmounts* amounts = nullptr);

// The lines of the certificate text file.
QStringList PaymentCertificateLines(const TPaymentCertificate& certificate, bool finalSal, const QString& currency);

// Checks the total (read by the book's amount code) and the date (each invalid one is reported
// by name), then writes the file atomically; only then do CertificateTotal and CertificateDate
// take the new values. False when a value is invalid or the file could not be written (the user
// has been told).
bool SavePaymentCertificate(const TPaymentCertificate& certificate, const QString& path, bool finalSal,
                            const QString& currency, int amountCode);

// The notes file of the report in hand in the program folder; with the certificate report
// "CpagstLa.dat". The reports name it.
extern UpwardCall<QString()> CertificateTextFile;

// A book's own: its safety flag, price column and amount code, with the works data given.
TCertificateBook CertificateBookOf(LineDocument& book, WorksDataState& data);
// The book of the program: the records of the current measurement book and its settings.
TCertificateBook CurrentCertificateBook();
