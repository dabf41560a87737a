/*
 * Builds the text report in one application-wide document. BeginTextReport checks the settings,
 * empties the document and sets its default font to the report font at the configured size.
 * WriteTextReportLine and WriteGridAsText then append lines from the shared writer, and the grid
 * path also records the writer's status text. SetStatus emits statusChanged only when the text or
 * the warning flag actually changes.
 */
#include "reports/textreportdocument.h"

#include "core/settings.h"
#include "platform/griddata.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

TextReportDocument::TextReportDocument(QObject* parent) : QObject(parent), document_(new QTextDocument(this)) {}

QString TextReportDocument::PlainText() const
{
    return document_->toPlainText();
}

void TextReportDocument::AppendLines(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    QTextCursor cursor(document_);
    cursor.movePosition(QTextCursor::End);
    // The first line goes into the empty first paragraph; each further one starts a new one.
    const bool fresh = document_->isEmpty() && !hasLines_;
    cursor.insertText((fresh ? QString() : QStringLiteral("\n")) + lines.join(QLatin1Char('\n')));
    hasLines_ = true;
}

void TextReportDocument::Clear()
{
    document_->clear();
    hasLines_ = false;
    SetStatus(QString(), false);
}

void TextReportDocument::SetStatus(const QString& text, bool warns)
{
    // An unchanged status emits nothing, so clearing an already cleared report sends no
    // statusChanged.
    if (text == statusText_ && warns == statusWarns_)
        return;
    statusText_ = text;
    statusWarns_ = warns;
    emit statusChanged();
}

TextReportDocument& TextReport()
{
    // Owned by the application, so it goes before the fonts and the text layout do.
    static QPointer<TextReportDocument> report;
    // The QPointer turns null if the application deletes the document, so the next call makes a
    // new one instead of returning a dangling reference.
    if (!report)
        report = new TextReportDocument(QCoreApplication::instance());
    return *report;
}

void BeginTextReport()
{
    TTextReportSettings& settings = TextReportSettings;
    CheckTextReportSettings(settings);
    TextReportDocument& report = TextReport();
    report.Clear();
    QFont font = report.ReportFont;
    font.setPointSize(settings.FontSize);
    report.Document()->setDefaultFont(font);
    emit report.reportBegun();
}

void WriteTextReportLine(const QString& text)
{
    TextReport().AppendLines({TextReportState().WriteLine(text)});
}

void WriteGridAsText(const GridData& grid, int firstColumn, int lastColumn, int firstRow, int lastRow, int ruleRow,
                     const GridTextColumns& textColumns, QString& columnMask, const GridReportFit& fit)
{
    Q_UNUSED(firstColumn);
    Q_UNUSED(lastColumn);
    TextReportDocument& report = TextReport();
    // The writer gets the size BeginTextReport set, rounded to whole points.
    const int fontSize = qRound(report.Document()->defaultFont().pointSizeF());
    TextReportWriter& writer = TextReportState();
    const QStringList lines = writer.WriteGrid(GridToRowsText(grid), firstRow, lastRow, ruleRow, textColumns,
                                               columnMask, TextReportSettings, fontSize, fit);
    // Empty output leaves both the text and the previous table's status as they were.
    if (lines.isEmpty())
        return;
    report.AppendLines(lines);
    report.SetStatus(writer.StatusText(), writer.StatusWarns());
}
