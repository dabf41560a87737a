#include "attachments/coveritems.h"

#include "attachments/covermodel.h"
#include "attachments/jobdataitems.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/gridtools.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"

QStringList CoverContractingBodyLines;
QStringList CoverWorksDescriptionLines;
QString CoverTitle = QStringLiteral("Titolo Elaborato");

namespace {

QStringList ReflowedCopy(const QStringList& lines, int maxChars)
{
    int longest = 0;
    for (const QString& line : lines)
        longest = qMax(longest, int(line.size()));
    if (maxChars > 0 && maxChars < longest)
        return ReflowLines(lines, maxChars);
    return lines;
}

QString LineOf(const QStringList& lines, int n)
{
    return n >= 1 && n <= lines.size() ? lines.at(n - 1) : QString();
}

QString Amount(double x, FormatCode code)
{
    return x == 0 ? QString() : FormatNumber(code, false, x);
}

// The label of the items whose label is fixed; empty for the others.
QString FixedLabel(int code)
{
    switch (code) {
    case 101:
        return QStringLiteral("Titolo Elaborato");
    case 149:
        return QStringLiteral("Totale numero di pagine");
    case 201:
        return QStringLiteral("Contratto");
    case 213:
        return QStringLiteral("Totale Lavoro in Economia");
    case 214:
        return QStringLiteral("Lavoro in Economia Dal");
    case 215:
        return QStringLiteral("Lavoro in Economia Al");
    case 307:
        return QStringLiteral("Data Odierna");
    case 401:
        return QStringLiteral("SAL Numero");
    case 402:
        return QStringLiteral("SAL Data");
    case 403:
        return QStringLiteral("SAL Importo");
    case 404:
        return QStringLiteral("Data Certificato");
    case 405:
        return QStringLiteral("Importo Certificato");
    case 406:
        return QStringLiteral("N. Libretto");
    case 407:
        return QStringLiteral("SAL Sicurezza");
    case 415:
        return QStringLiteral("SAL % Manodopera");
    case 416:
        return QStringLiteral("SAL % Manod. Imp.");
    case 426:
        return QStringLiteral("La Firma");
    case 427:
        return QStringLiteral("Firma");
    }
    if (code >= 209 && code <= 212)
        return QStringLiteral("Atto di sottomissione");
    if (code >= 310 && code <= 324)
        return QStringLiteral("Altra data ") + QString::number(code - 309);
    return QString();
}

QString ComputedValue(int code)
{
    const TWorksDataFields& f = WorksDataFields;
    const TWorksContractData& c = WorksContractData;
    if (code == 101)
        return CoverTitle;
    if (code == 119)
        return LineOf(CoverContractingBodyLines, 1);
    if (code >= 120 && code <= 133)
        return LineOf(CoverContractingBodyLines, code - 118);
    if (code == 134)
        return LineOf(CoverWorksDescriptionLines, 1);
    if (code >= 135 && code <= 148)
        return LineOf(CoverWorksDescriptionLines, code - 133);
    if (code == 149)
        return ReportPageCount == 0 ? QString() : QString::number(ReportPageCount);
    if (code >= 209 && code <= 212)
        return DeedText(QStringLiteral("Atto di sottomissione"), SubmissionDeeds[code - 208]);
    if (code >= 310 && code <= 324) {
        const int row = code - 309;
        if (row >= f.OtherDates.RowCount())
            return QString();
        QString text = f.OtherDates.Cells(1, row);
        if (IsNotBlank(f.OtherDates.Cells(2, row)))
            text += QStringLiteral(" il ") + f.OtherDates.Cells(2, row);
        return text;
    }
    const TRecSAL& sal = SalRecords[qBound(1, CurrentSalNumber, SalCount)];
    switch (code) {
    case 201:
        return DeedText(QStringLiteral("Contratto"), ContractDeed);
    case 202:
        return ContractDeed.NumRep;
    case 203:
        return ContractDeed.Data;
    case 204:
        return Amount(ContractDeed.Importo, BookAmountCode);
    case 205:
        return ContractDeed.RegNum;
    case 206:
        return ContractDeed.RegData;
    case 207:
        return ContractDeed.RegLuogo;
    case 208:
        return ContractDeed.Serie;
    case 213:
        return EconomyListSummary[0];
    case 214:
        return EconomyListSummary[1];
    case 215:
        return EconomyListSummary[2];
    case 221:
        return Amount(c.AdvancePayment, BookAmountCode);
    case 222:
        return Amount(c.AuctionVariationPercent, PercentCode);
    case 223:
        return Amount(c.VatPercent, PercentCode);
    case 307:
        return TodayText();
    case 401:
        return QString::number(CurrentSalNumber);
    case 402:
        return FormatDate(sal.SGG, sal.SMM, sal.SAA);
    case 403:
        return Amount(sal.TotSAL2, BookAmountCode);
    case 404:
        return FormatDate(sal.EGG, sal.EMM, sal.EAA);
    case 405:
        return Amount(sal.TOTCPG, BookAmountCode);
    case 406:
        return sal.NumLibr == 0 ? QString() : QString::number(sal.NumLibr);
    case 407:
        return Amount(sal.TotSic2, BookAmountCode);
    case 408:
        return c.InailPolicyPlace;
    case 409:
        return c.InailPolicyNumber;
    case 410:
        return c.InailPolicyDate;
    case 411:
        return c.InailPolicyStart;
    case 413:
        return c.CertifiesText;
    case 415:
        return Amount(sal.PercMan, PercentCode);
    case 416:
        return Amount(sal.PercManImpr, PercentCode);
    case 426:
    case 427: {
        QString text;
        SignatureText(code == 426, text);
        return text;
    }
    }
    return QString();
}

} // namespace

void PrepareCoverMultiLineTexts(int maxChars)
{
    CoverContractingBodyLines = ReflowedCopy(WorksDataFields.Memod01, maxChars);
    CoverWorksDescriptionLines = ReflowedCopy(WorksDataFields.Memod18, maxChars);
}

void CoverItemText(int code, bool wantLabel, QString& text)
{
    if (CurrentSalNumber < 1 || CurrentSalNumber > SalCount)
        CurrentSalNumber = LastDatedSalNumber();
    text.clear();
    const TWorksDataFields& f = WorksDataFields;
    if (code >= 601 && code <= 608) {
        CoverHeaderLine(code - 600, text);
        return;
    }
    if (code >= 1001 && code <= 1000 + CoverConstantCount) {
        text = CoverModel.ConstantTexts[code - 1001];
        return;
    }
    if (code >= 501 && code <= 560) {
        const int row = code - 501;
        if (row < f.CustomFields.RowCount())
            text = f.CustomFields.Cells(wantLabel ? 0 : 1, row);
        return;
    }
    if (wantLabel) {
        if (code == 119)
            text = f.Caption(QStringLiteral("Labeld01"));
        else if (code == 134)
            text = f.Caption(QStringLiteral("Labeld18"));
        else if ((code >= 120 && code <= 133) || (code >= 135 && code <= 148))
            text = QStringLiteral("\"");
        else if (const JobDataItem* item = JobDataItemOfCoverCode(code))
            text = f.Caption(QLatin1String(item->Label));
        else
            text = FixedLabel(code);
        return;
    }
    const JobDataItem* item = JobDataItemOfCoverCode(code);
    if (item && item->Edit)
        text = f.Value(QLatin1String(item->Edit));
    else
        text = ComputedValue(code);
}

QString CoverItemText(int code, bool wantLabel)
{
    QString text;
    CoverItemText(code, wantLabel, text);
    return text;
}

CoverAlignment CoverItemDefaultAlignment(int code)
{
    switch (code) {
    case 205:
    case 222:
    case 223:
    case 224:
    case 401:
    case 403:
    case 405:
    case 406:
    case 407:
    case 415:
    case 416:
        return CoverAlignment::Right;
    }
    return CoverAlignment::Left;
}

void CoverHeaderLine(int n, QString& text)
{
    text.clear();
    if (n < 1 || n > CoverHeaderCount)
        return;
    text = CoverModel.OwnHeader ? CoverModel.HeaderTexts[n - 1] : StudioHeaderLines[n - 1];
}

void ExpandHeaderTags(const QString& text, QString& result)
{
    result = text;
    if (!text.contains(QStringLiteral("[RigaInd")))
        return;
    for (int n = 1; n <= CoverHeaderCount; ++n) {
        const QString tag = QStringLiteral("[RigaInd") + QString::number(n) + QLatin1Char(']');
        const qsizetype at = result.indexOf(tag);
        if (at >= 0)
            result.replace(at, tag.size(), StudioHeaderLines[n - 1]);
    }
}

QString DeedText(const QString& prefix, const RContratti& deed)
{
    if (IsBlank(deed.NumRep + deed.Data))
        return QString();
    QString text = prefix + QStringLiteral(" N. ") + deed.NumRep + QStringLiteral(" del ") + deed.Data +
                   QStringLiteral(" registrato a ") + deed.RegLuogo + QStringLiteral(" il ") + deed.RegData;
    if (IsNotBlank(deed.RegNum))
        text += QStringLiteral(" N. ") + deed.RegNum;
    if (IsNotBlank(deed.Serie))
        text += QStringLiteral(" serie ") + deed.Serie;
    return text;
}
