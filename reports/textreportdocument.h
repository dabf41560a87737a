#pragma once
#include "reports/textgridreport.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

class QTextDocument;

// The document the text report writes into: the report's fixed-width lines and the status line
// of its last table. The text preview window shows and edits this document; the report writes
// it without that window, so the text mode runs and is tested on its own.
class TextReportDocument : public QObject
{
    Q_OBJECT
public:
    explicit TextReportDocument(QObject* parent = nullptr);

    QTextDocument* Document() const { return document_; }
    QString PlainText() const;
    // Adds lines at the end of the text; Clear empties it and its status line.
    void AppendLines(const QStringList& lines);
    void Clear();

    // The font the report is written in (its size from the text report settings).
    QFont ReportFont{QStringLiteral("Courier New"), 9};

    const QString& StatusText() const { return statusText_; }
    bool StatusWarns() const { return statusWarns_; }
    void SetStatus(const QString& text, bool warns);

signals:
    void reportBegun();
    void statusChanged();

private:
    QTextDocument* document_ = nullptr;
    bool hasLines_ = false;
    QString statusText_;
    bool statusWarns_ = false;
};

// The document of the run.
TextReportDocument& TextReport();

// The text report pieces writing into that document.
void BeginTextReport();
void WriteTextReportLine(const QString& text);
void WriteGridAsText(const GridData& grid, int firstColumn, int lastColumn, int firstRow, int lastRow, int ruleRow,
                     const GridTextColumns& textColumns, QString& columnMask, const GridReportFit& fit = {});
