/*
 * Lists the items of the job's data, each with its data key and cover code, and computes the
 * values that are not typed. Lookups scan the table in order by either number and return the first
 * match or null. ComputedJobFigure reads a JobDataView's works data: ranges of keys are handled
 * first, then single keys in a switch. ComputedJobFigureLabel gives fixed captions for some of the
 * same keys, and ComputedDataKeyOfCoverCode turns a cover code into one of them.
 */
#include "attachments/jobdataitems.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "economy/economyservices.h"

#include <algorithm>

namespace {

// A null Edit marks a computed value. Keys and cover codes are paired here: key 406 goes with
// cover code 221, which ComputedDataKeyOfCoverCode turns back into 406.
constexpr JobDataItem Items[] = {
    {102, 102, "Labeld02", "Editd02"}, {103, 103, "Labeld03", "Editd03"}, {104, 104, "Labeld04", "Editd04"},
    {105, 105, "Labeld05", "Editd05"}, {106, 106, "Labeld06", "Editd06"}, {107, 107, "Labeld07", "Editd07"},
    {108, 108, "Labeld08", "Editd08"}, {109, 109, "Labeld09", "Editd09"}, {110, 110, "Labeld09b", "Editd09b"},
    {111, 111, "Labeld10", "Editd10"}, {112, 112, "Labeld11", "Editd11"}, {113, 113, "Labeld12", "Editd12"},
    {114, 114, "Labeld16", "Editd16"}, {115, 115, "Labeld17", "Editd17"}, {116, 116, "Labeld13", "Editd13"},
    {117, 117, "Labeld14", "Editd14"}, {118, 118, "Labeld15", "Editd15"}, {202, 202, "Labeld31", nullptr},
    {203, 203, "Labeld32", nullptr}, {204, 204, "Labeld33", nullptr}, {205, 205, "Labeld36", nullptr},
    {206, 206, "Labeld35", nullptr}, {207, 207, "Labeld34", nullptr}, {208, 208, "Labeld37", nullptr},
    {401, 216, "Labeld40", "Editd40"}, {402, 217, "Labeld41", "Editd41"}, {403, 218, "Labeld45", "Editd45"},
    {404, 219, "Labeld42", "Editd42"}, {405, 220, "Labeld43", "Editd43"}, {406, 221, "Labeld42b", nullptr},
    {407, 222, "Labeld38", nullptr}, {408, 223, "Labeld39", nullptr}, {409, 224, "Labeld44", "Editd44"},
    {410, 225, "Labeld46", "Editd46"}, {411, 226, "Labeld43b", "Editd43b"}, {501, 301, "Labeld61", "Editd61"},
    {502, 302, "Labeld63", "Editd63"}, {503, 303, "Labeld62", "Editd62"}, {504, 304, "Labeld65", "Editd65"},
    {505, 305, "Labeld67", "Editd67"}, {506, 306, "Labeld68", "Editd68"}, {508, 308, "Labeld64", "Editd64"},
    {509, 309, "Labeld66", "Editd66"}, {608, 408, "Labeld92", nullptr}, {609, 409, "Labeld89", nullptr},
    {610, 410, "Labeld90", nullptr}, {611, 411, "Labeld91", nullptr}, {612, 412, "Labeld93", "Editd93"},
    {613, 413, "Labeld94", nullptr}, {614, 414, "Labeld95", "Editd95"}, {617, 417, "Labeld80", "Editd80"},
    {618, 418, "Labeld81", "Editd81"}, {619, 419, "Labeld82", "Editd82"}, {620, 420, "Labeld83", "Editd83"},
    {621, 421, "Labeld84", "Editd84"}, {622, 422, "Labeld85", "Editd85"}, {623, 423, "Labeld86", "Editd86"},
    {624, 424, "Labeld87", "Editd87"}, {625, 425, "Labeld88", "Editd88"},
};

} // namespace

std::span<const JobDataItem> JobDataItems()
{
    return Items;
}

const JobDataItem* JobDataItemOfKey(int dataKey)
{
    for (const JobDataItem& item : Items)
        if (item.DataKey == dataKey)
            return &item;
    return nullptr;
}

const JobDataItem* JobDataItemOfCoverCode(int coverCode)
{
    for (const JobDataItem& item : Items)
        if (item.CoverCode == coverCode)
            return &item;
    return nullptr;
}

JobDataView CurrentJobData()
{
    return {CurrentBookDocument(), CurrentWorksData()};
}

// works_ is declared before view_, so it already exists when view_ binds *works_ here; swapping
// the two members would bind the view to an object not yet made.
JobFromFile::JobFromFile(const LineDocument& document, const QString& worksDocumentPath)
    : works_(std::make_unique<WorksDataState>()), view_{document, *works_}
{
    // No document, or one without its file: the defaults, never another job's data.
    ReadWorksDataFile(worksDocumentPath, *works_);
}

JobFromFile::~JobFromFile() = default;

CurrentBookJobFromFile::CurrentBookJobFromFile() : JobFromFile(CurrentBookDocument(), CurrentBookDocument().path) {}

bool ComputedJobFigure(const JobDataView& job, int dataKey, int salNumber, JobFigure& figure)
{
    // Each lambda fills figure and returns true, so every handled case ends in a single return;
    // the default returns false and leaves figure as it was.
    const auto text = [&figure](const QString& value) {
        figure = {JobFigure::Kind::Text, value, 0};
        return true;
    };
    const auto amount = [&figure](double value) {
        figure = {JobFigure::Kind::Amount, QString(), value};
        return true;
    };
    const auto percent = [&figure](double value) {
        figure = {JobFigure::Kind::Percent, QString(), value};
        return true;
    };
    const WorksDataState& works = job.Works;
    const RContratti& deed = works.ContractDeed;
    const TWorksContractData& contract = works.WorksContractData;
    // Keys 209..212 read SubmissionDeeds[1..4]: key 210 gives deed 2.
    if (dataKey >= 209 && dataKey <= 212)
        return text(DeedText(QStringLiteral("Atto di sottomissione"), works.SubmissionDeeds[dataKey - 208]));
    // Keys 701..715 read rows 1..15 of the other-dates grid: the text in column 1, followed by "
    // il " and column 2 when column 2 is not blank, so "X" and "Y" give "X il Y". A row past the
    // grid, or a grid with fewer than three columns, gives empty text and still returns true.
    if (dataKey >= 701 && dataKey <= 715) {
        const int row = dataKey - 700;
        const GridData& grid = works.WorksDataFields.OtherDates;
        QString value;
        if (row < grid.RowCount() && grid.ColCount() > 2) {
            value = grid.Cells(1, row);
            if (IsNotBlank(grid.Cells(2, row)))
                value += QStringLiteral(" il ") + grid.Cells(2, row);
        }
        return text(value);
    }
    // The summary of the list read last, when it is a list of this job: another job's is no figure of it.
    if (dataKey >= 831 && dataKey <= 833)
        return text(EconomyListSummaryBook == job.Document.path ? EconomyListSummary[dataKey - 831] : QString());
    // The statement number is clamped: 0 reads statement 1, and anything above SalCount reads the
    // last.
    const TRecSAL& sal = works.SalRecords[std::clamp(salNumber, 1, SalCount)];
    switch (dataKey) {
    case 201:
        return text(DeedText(QStringLiteral("Contratto"), deed));
    case 202:
        return text(deed.NumRep);
    case 203:
        return text(deed.Data);
    case 204:
        return amount(deed.Importo);
    case 205:
        return text(deed.RegNum);
    case 206:
        return text(deed.RegData);
    case 207:
        return text(deed.RegLuogo);
    case 208:
        return text(deed.Serie);
    case 406:
        return amount(contract.AdvancePayment);
    case 407:
        return percent(contract.AuctionVariationPercent);
    case 408:
        return percent(contract.VatPercent);
    case 507:
        return text(TodayText());
    case 601:
        return text(QString::number(salNumber));
    case 602:
        return text(FormatDate(sal.SGG, sal.SMM, sal.SAA));
    case 603:
        return amount(sal.TotSAL2);
    case 604:
        return text(FormatDate(sal.EGG, sal.EMM, sal.EAA));
    case 605:
        return amount(sal.TOTCPG);
    case 606:
        // A book number of 0 prints nothing rather than "0".
        return text(sal.NumLibr == 0 ? QString() : QString::number(sal.NumLibr));
    case 607:
        return amount(sal.TotSic2);
    case 608:
        return text(contract.InailPolicyPlace);
    case 609:
        return text(contract.InailPolicyNumber);
    case 610:
        return text(contract.InailPolicyDate);
    case 611:
        return text(contract.InailPolicyStart);
    case 613:
        return text(contract.CertifiesText);
    case 615:
        return percent(sal.PercMan);
    case 616:
        return percent(sal.PercManImpr);
    case 626:
    case 627:
        // 626 and 627 differ only in the flag passed to SignatureText, which is true for 626.
        return text(SignatureText(job.Works, dataKey == 626));
    default:
        return false;
    }
}

QString ComputedJobFigureLabel(int dataKey)
{
    if (dataKey >= 209 && dataKey <= 212)
        return QStringLiteral("Atto di sottomissione");
    if (dataKey >= 701 && dataKey <= 715)
        return QStringLiteral("Altra data %1").arg(dataKey - 700);
    // Only some computed keys have a fixed caption: 202..208, 406..408, 608..611, 613 and 831..833
    // fall to the default and give empty text.
    switch (dataKey) {
    case 201:
        return QStringLiteral("Contratto");
    case 507:
        return QStringLiteral("Data Odierna");
    case 601:
        return QStringLiteral("SAL Numero");
    case 602:
        return QStringLiteral("SAL Data");
    case 603:
        return QStringLiteral("SAL Importo");
    case 604:
        return QStringLiteral("Data Certificato");
    case 605:
        return QStringLiteral("Importo Certificato");
    case 606:
        return QStringLiteral("N. Libretto");
    case 607:
        return QStringLiteral("SAL Sicurezza");
    case 615:
        return QStringLiteral("SAL % Manodopera");
    case 616:
        return QStringLiteral("SAL % Manod. Imp.");
    case 626:
        return QStringLiteral("La Firma");
    case 627:
        return QStringLiteral("Firma");
    default:
        return QString();
    }
}

int ComputedDataKeyOfCoverCode(int coverCode)
{
    // Cover codes map to data keys by range offsets: 213..215 to 831..833, 221..223 to 406..408,
    // 307 to 507, 310..324 to 701..715, 401..416 to 601..616, and 426 and 427 to 626 and 627.
    // Codes 201..212 keep their numbers, and anything else gives 0.
    if (coverCode >= 201 && coverCode <= 212)
        return coverCode;
    if (coverCode >= 213 && coverCode <= 215)
        return coverCode + 618;
    if (coverCode >= 221 && coverCode <= 223)
        return coverCode + 185;
    if (coverCode == 307)
        return 507;
    if (coverCode >= 310 && coverCode <= 324)
        return coverCode + 391;
    if ((coverCode >= 401 && coverCode <= 416) || coverCode == 426 || coverCode == 427)
        return coverCode + 200;
    return 0;
}

QString DeedText(const QString& prefix, const RContratti& deed)
{
    // NumRep and Data are joined before the blank test, so the deed prints when either one is set.
    if (IsBlank(deed.NumRep + deed.Data))
        return QString();
    // The place and date of registration are always appended, even when blank; number and series
    // are added only when not blank. Number 5, date D, place P and registration date R give
    // "Contratto N. 5 del D registrato a P il R".
    QString text = prefix + QStringLiteral(" N. ") + deed.NumRep + QStringLiteral(" del ") + deed.Data +
                   QStringLiteral(" registrato a ") + deed.RegLuogo + QStringLiteral(" il ") + deed.RegData;
    if (IsNotBlank(deed.RegNum))
        text += QStringLiteral(" N. ") + deed.RegNum;
    if (IsNotBlank(deed.Serie))
        text += QStringLiteral(" serie ") + deed.Serie;
    return text;
}
