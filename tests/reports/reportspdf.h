#pragma once
// One PDF that holds many reports one after the other, read back once as the text of its pages.
#include "reports/pdfbox.h"
#include "support/tools.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class ReportsPdf
{
public:
    explicit ReportsPdf(const QString& path) : path_(path)
    {
        PdfBoxUnit().FileName = path;
        PdfBoxUnit().Landscape = false;
        EXPECT_TRUE(PdfBoxUnit().BeginDoc());
    }
    // The page a report starts on.
    void OpenReport()
    {
        if (reports_++ > 0) {
            EXPECT_TRUE(PdfBoxUnit().NewPage());
        }
    }
    // The text of every page (pdftotext -layout).
    QStringList Close()
    {
        EXPECT_TRUE(PdfBoxUnit().EndDoc());
        return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path_, QStringLiteral("-")})
            .split(QChar('\f'));
    }

private:
    QString path_;
    int reports_ = 0;
};
