#pragma once
#include <QString>
#include <QStringList>

// Runs a checking tool (qpdf, pdftotext, ...) and gives its standard output; exitCode receives
// its exit code.
QString RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr);
