/*
 * Builds a DefinitivePrintBook from a measurement document's works data and the current globals.
 * After a completed definitive print, it writes print flags and totals into the chosen SAL record,
 * or gives each marked line its book page and number or its register row. It then saves through
 * the book's callbacks.
 */
#include "reports/definitiveprint.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/settings.h"
#include "documents/documentstate.h"
#include "documents/measurementlines.h"
#include "reports/accountingreportbuilders.h"
#include "reports/accountingreportengine.h"

#include <algorithm>

DefinitivePrintBook DefinitivePrintBookOf(LineDocument& document)
{
    WorksDataState& works = *document.works;
    // Sal binds by reference to works.SalRecords, so everything written through the book lands in
    // the document's own works data.
    DefinitivePrintBook book{works.SalRecords, 1, false, false, 0, {}, {}, {}};
    // Kept within 1..SalCount, e.g. a CurrentSalNumber of 0 gives 1.
    book.SalNumber = std::clamp(CurrentSalNumber, 1, SalCount);
    book.DefinitivePrint = DefinitivePrint;
    book.PrintAllSalItems = PrintAllSalItems;
    book.CertificateAmount = CertificateTotal;
    book.CertificateDate = CertificateDate;
    // Both lambdas capture the document and works by reference, which is why the document must
    // outlive the book.
    book.SaveBook = [&document] { return SaveMeasurementBook(document); };
    book.SaveWorksData = [&document, &works] { return WriteWorksDataFile(document.path, works); };
    return book;
}

bool RecordDefinitivePrint(const AccountingReportEngine& engine, AccountingReportSource& source,
                           DefinitivePrintBook& book, bool jobCompleted)
{
    if (!book.DefinitivePrint || !jobCompleted)
        return false;
    // Clamped again because a caller may have changed book.SalNumber after DefinitivePrintBookOf.
    const int n = std::clamp(book.SalNumber, 1, SalCount);
    TRecSAL& sal = book.Sal[size_t(n)];
    const int t = engine.ReportType();
    switch (t) {
    case 31:
        sal.StampatoDsal = true;
        // With n above 1 and PrintAllSalItems unset, the total accumulates, e.g. the previous
        // record's TotSAL2 of 100 plus a RunningTotal of 40 gives 140; otherwise it is the running
        // total alone.
        sal.TotSAL2 = (book.PrintAllSalItems || n <= 1) ? engine.RunningTotal
                                                        : book.Sal[size_t(n - 1)].TotSAL2 + engine.RunningTotal;
        sal.TotSic2 = engine.SafetyTotal;
        // Labour as a percentage of the running total, e.g. 25 of 200 gives 12.5; a zero running
        // total gives 0 instead of dividing by zero.
        sal.PercMan = engine.RunningTotal == 0 ? 0 : engine.LabourTotal * 100 / engine.RunningTotal;
        // A book with no save callback counts as saved.
        return !book.SaveWorksData || book.SaveWorksData();
    case 32: {
        const TCertificateDate& d = book.CertificateDate;
        // A date failing IsDateInRange, or with year 0, leaves the record untouched.
        if (!IsDateInRange(d.Day, d.Month, d.Year) || d.Year == 0) {
            ReportError(QStringLiteral("Data certificato errata: la stampa definitiva non è stata registrata"));
            return false;
        }
        sal.StampatoCpag = true;
        sal.TOTCPG = book.CertificateAmount;
        sal.EGG = d.Day;
        sal.EMM = d.Month;
        sal.EAA = d.Year;
        return !book.SaveWorksData || book.SaveWorksData();
    }
    case 34:
    case 36:
    case 37:
    case 38:
    case 45:
        return false;
    default:
        break;
    }
    // Every other report type, including 33, stamps the printed lines.
    if (t == 33)
        sal.StampatoRcon = true;
    else
        sal.StampatoLmis = true;
    for (const DefinitiveLineMark& mark : source.DefinitiveMarks) {
        if (!mark.Line)
            continue;
        if (mark.Book) {
            mark.Line->BookPage = mark.BookPage;
            mark.Line->BookNumber = mark.BookNumber;
        } else {
            mark.Line->RegisterRow = mark.RegisterRow;
        }
    }
    // Cleared so that a later call does not stamp the same lines again.
    source.DefinitiveMarks.clear();
    return !book.SaveBook || book.SaveBook();
}
