/*
 * Tests the shared text report behind TextReport(). Settings are reset and a font size set, then
 * BeginTextReport starts a document. Lines and a grid are written through free functions, and the
 * test checks the document's font, plain text, status text and warning flag, and that
 * statusChanged fired. A second BeginTextReport must start from an empty document, and Clear must
 * empty it.
 */
#include "core/settings.h"
#include "platform/griddata.h"
#include "reports/textreportdocument.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

TEST(TextReportDocument, TheTextModeWritesItsDocumentWithoutThePreview)
{
    // Resetting the global settings first keeps other tests' values out, so the font size of 11
    // checked below can only come from this line.
    TextReportSettings = TTextReportSettings();
    TextReportSettings.FontSize = 11;
    GridData grid(2, 3);
    grid.SetRows(0, {"Codice", "Importo"});
    grid.SetRows(1, {"A.01", "12,50"});
    grid.SetRows(2, {"B.02", "7,00"});
    QString mask = "SS";
    int statusChanges = 0;
    // The lambda captures the counter by reference, so the connection must be dropped before the
    // counter goes out of scope; it is dropped right after the writes.
    const auto connection =
        QObject::connect(&TextReport(), &TextReportDocument::statusChanged, [&statusChanges] { ++statusChanges; });

    BeginTextReport();
    // BeginTextReport must take the size from the settings and the family from the report's own
    // font.
    EXPECT_EQ(TextReport().Document()->defaultFont().pointSize(), 11);
    EXPECT_EQ(TextReport().Document()->defaultFont().family(), TextReport().ReportFont.family());
    WriteTextReportLine("Titolo");
    WriteTextReportLine(QString());
    WriteGridAsText(grid, 0, 1, 1, 2, 0, GridTextColumns().set(0), mask);
    QObject::disconnect(connection);

    const QStringList lines = TextReport().PlainText().split('\n');
    // Checking the size first keeps the index below from running past the list; the title, the
    // blank line and the grid lines make at least five.
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[0].contains("Titolo"));
    EXPECT_TRUE(TextReport().PlainText().contains("A.01"));
    EXPECT_TRUE(TextReport().PlainText().contains("7,00"));
    EXPECT_TRUE(TextReport().StatusText().startsWith("Larghezza stampa car. "));
    EXPECT_FALSE(TextReport().StatusWarns());
    // At least once rather than an exact count, since each write may announce its own status.
    EXPECT_GE(statusChanges, 1);

    // A new report starts from an empty document.
    BeginTextReport();
    // The text from the first report must not come through into this one.
    WriteTextReportLine("Solo");
    EXPECT_EQ(TextReport().PlainText().trimmed(), "Solo");
    // Clear is checked after a write, so it has something to remove.
    TextReport().Clear();
    EXPECT_TRUE(TextReport().Document()->isEmpty());
}

} // namespace
