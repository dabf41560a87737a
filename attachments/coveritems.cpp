/*
 * Turns numeric cover item codes into their label or value text for a job. The two multi-line job
 * texts are reflowed once into CoverContractingBodyLines and CoverWorksDescriptionLines, and their
 * lines then serve codes 119 to 148. A CoverJobScope pins a job view for its lifetime and restores
 * the previous one when destroyed, so scopes can nest. A CoverJob made while a job is pinned uses
 * that job; otherwise it constructs its own in file_. The overloads that take no job build such a
 * CoverJob and pass on its view.
 */
#include "attachments/coveritems.h"

#include "attachments/covermodel.h"
#include "attachments/jobdataitems.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/gridtools.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"

QStringList CoverContractingBodyLines;
QStringList CoverWorksDescriptionLines;
QString CoverTitle = QStringLiteral("Titolo Elaborato");

namespace {

// The job pinned by the innermost live CoverJobScope, or null if none is pinned.
const JobDataView* ScopedJob = nullptr;

QStringList ReflowedCopy(const QStringList& lines, int maxChars)
{
    // Reflows only when the limit is positive and shorter than the longest line. Lines of 30 and
    // 50 characters are reflowed at a limit of 40, but copied unchanged at 60 or at 0.
    int longest = 0;
    for (const QString& line : lines)
        longest = qMax(longest, int(line.size()));
    if (maxChars > 0 && maxChars < longest)
        return ReflowLines(lines, maxChars);
    return lines;
}

QString LineOf(const QStringList& lines, int n)
{
    // n counts from 1; 0 or any number past the last line gives empty text.
    return n >= 1 && n <= lines.size() ? lines.at(n - 1) : QString();
}

QString Amount(double x, FormatCode code)
{
    // Zero is shown as empty text rather than formatted.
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
    case 213:
        return QStringLiteral("Totale Lavoro in Economia");
    case 214:
        return QStringLiteral("Lavoro in Economia Dal");
    case 215:
        return QStringLiteral("Lavoro in Economia Al");
    }
    // Any other code takes the label of the computed job figure that it maps to.
    return ComputedJobFigureLabel(ComputedDataKeyOfCoverCode(code));
}

QString ComputedValue(const JobDataView& job, int code)
{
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
    // A page count of zero shows as empty text, not as 0.
    if (code == 149)
        return ReportPageCount == 0 ? QString() : QString::number(ReportPageCount);
    JobFigure figure;
    // Figures are computed for CurrentSalNumber, and a code with no figure gives empty text.
    if (!ComputedJobFigure(job, ComputedDataKeyOfCoverCode(code), CurrentSalNumber, figure))
        return QString();
    switch (figure.Type) {
    case JobFigure::Kind::Amount:
        return Amount(figure.Number, job.Document.amountCode);
    case JobFigure::Kind::Percent:
        return Amount(figure.Number, PercentCode);
    case JobFigure::Kind::Text:
        break;
    }
    return figure.Text;
}

} // namespace

CoverJobScope::CoverJobScope(const JobDataView& job) : job_(job), outer_(ScopedJob)
{
    ScopedJob = &job_;
}

CoverJobScope::~CoverJobScope()
{
    ScopedJob = outer_;
}

CoverJob::CoverJob() : scoped_(ScopedJob)
{
    if (!scoped_)
        file_.emplace();
}

void PrepareCoverMultiLineTexts(int maxChars)
{
    CoverJob job;
    PrepareCoverMultiLineTexts(job.View(), maxChars);
}

void PrepareCoverMultiLineTexts(const JobDataView& job, int maxChars)
{
    CoverContractingBodyLines = ReflowedCopy(job.Works.WorksDataFields.Memod01, maxChars);
    CoverWorksDescriptionLines = ReflowedCopy(job.Works.WorksDataFields.Memod18, maxChars);
}

void CoverItemText(int code, bool wantLabel, QString& text)
{
    CoverJob job;
    CoverItemText(job.View(), code, wantLabel, text);
}

void CoverItemText(const JobDataView& job, int code, bool wantLabel, QString& text)
{
    // An out-of-range SAL number is replaced in the global itself with the job's last dated one,
    // before any text is made.
    if (CurrentSalNumber < 1 || CurrentSalNumber > SalCount)
        CurrentSalNumber = LastDatedSalNumber(job.Works);
    text.clear();
    const TWorksDataFields& f = job.Works.WorksDataFields;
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
        // Codes 501 to 560 are rows 0 to 59 of the custom fields, with column 0 the label and
        // column 1 the value. Rows past the table's end leave the text empty.
        if (row < f.CustomFields.RowCount())
            text = f.CustomFields.Cells(wantLabel ? 0 : 1, row);
        return;
    }
    // For labels, the first line of each multi-line text has its own caption and the lines after
    // it get a ditto mark. Items edited in the works data use their caption, and every other code
    // gets a fixed or computed label.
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
    // Items edited in the works data read their stored field, and every other code is computed.
    if (item && item->Edit)
        text = f.Value(QLatin1String(item->Edit));
    else
        text = ComputedValue(job, code);
}

QString CoverItemText(int code, bool wantLabel)
{
    QString text;
    CoverItemText(code, wantLabel, text);
    return text;
}

CoverAlignment CoverItemDefaultAlignment(int code)
{
    // Only the codes listed here are right-aligned.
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
    // A cover model with its own header uses its own texts; otherwise the studio's header lines
    // are used.
    text = CoverModel.OwnHeader ? CoverModel.HeaderTexts[n - 1] : StudioHeaderLines[n - 1];
}

void ExpandHeaderTags(const QString& text, QString& result)
{
    result = text;
    // Returns early, with the text unchanged, when no tag is present.
    if (!text.contains(QStringLiteral("[RigaInd")))
        return;
    for (int n = 1; n <= CoverHeaderCount; ++n) {
        const QString tag = QStringLiteral("[RigaInd") + QString::number(n) + QLatin1Char(']');
        // Only the first occurrence of each tag, from [RigaInd1] to [RigaIndN], is replaced. The
        // replacement always comes from the studio header lines, whatever the cover model's own
        // header setting.
        const qsizetype at = result.indexOf(tag);
        if (at >= 0)
            result.replace(at, tag.size(), StudioHeaderLines[n - 1]);
    }
}
