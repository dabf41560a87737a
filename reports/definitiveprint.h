#pragma once
// The definitive accounting print: once a printer or PDF job of a definitive print has
// completed, the statement records that the document was printed with its totals, the printed
// lines take their book page and number or register row, and the works files are saved.
#include "documents/paymentcertificate.h"

#include <array>
#include <functional>

class AccountingReportEngine;
struct AccountingReportSource;
struct LineDocument;

// The works data a definitive print writes and how it saves them.
struct DefinitivePrintBook
{
    std::array<TRecSAL, SalCount + 1>& Sal;
    int SalNumber = 1;
    bool DefinitivePrint = false;
    bool PrintAllSalItems = false;
    double CertificateAmount = 0;
    TCertificateDate CertificateDate;
    std::function<bool()> SaveBook;      // works data and lines
    std::function<bool()> SaveWorksData; // works data only
};
// Those of a measurement book with its works data, which must outlive the result.
DefinitivePrintBook DefinitivePrintBookOf(LineDocument& document);

// RecordDefinitivePrint: nothing unless the print is definitive and its job completed (a
// preview, a cancelled or a failed job record nothing). A certificate whose date is no valid
// date is not recorded and the user is told. True when something was recorded and saved.
bool RecordDefinitivePrint(const AccountingReportEngine& engine, AccountingReportSource& source,
                           DefinitivePrintBook& book, bool jobCompleted);
