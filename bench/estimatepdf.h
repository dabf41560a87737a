#pragma once
// The estimate of a list of lines built and written as a PDF file: the bill report's benchmark
// measures it, the accounting one prints it beside the book of the same lines. Its articles are
// either generated with a short description of two pieces, or those of a regional-shaped list
// (regionallist.h), whose descriptions run to thousands of characters.
#include "documents/measurementlines.h"
#include "platform/canvas.h"
#include "regionallist.h"
#include "reports/billreportbuilders.h"
#include "reports/reportsettings.h"

// An article of two description pieces, as the generated lines name it.
inline BillArticleInfo GeneratedArticle(int number)
{
    BillArticleInfo a;
    a.Found = true;
    a.ItemNumber = number;
    a.Unit = QStringLiteral("m2");
    a.Pieces.emplace_back(QStringLiteral("Lavorazione numero %1 con descrizione").arg(number), false);
    a.Pieces.emplace_back(QStringLiteral(" di media lunghezza su due righe"), true);
    return a;
}

// The article `number` of the regional-shaped list, with its full description.
inline BillArticleInfo RegionalArticle(int number)
{
    BillArticleInfo a;
    a.Found = true;
    a.ItemNumber = number;
    a.ItemCode = RegionalCode(number);
    a.Unit = QStringLiteral("m2");
    a.Pieces = RegionalPieces(RegionalDescription(number));
    return a;
}

using EstimateArticles = BillArticleInfo (*)(int number);

// The pages written, or -1 when the PDF could not be written.
inline int PrintEstimatePdf(MeasurementLineList& list, const QString& path,
                            EstimateArticles articles = GeneratedArticle)
{
    ReportType = 0;
    SetDefaultReportSettings();
    TReportSettings settings = ReportSettings;
    settings.ReportOptions.fill(false);
    settings.ReportOptions[2] = settings.ReportOptions[5] = settings.ReportOptions[9] = true;
    BillReportEngine engine(0, settings, BillReportContext());
    RecordingCanvas layout(794, 1123);
    BillReportSource source;
    source.Lines = list.Head;
    source.LinesTail = list.Tail;
    source.LookUp = [articles](int number, const QString&, bool) { return articles(number); };
    BuildBillReport(engine, layout, source);
    if (!DrawBillReportPdf(engine, path))
        return -1;
    return engine.PageCount();
}
