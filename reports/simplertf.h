#pragma once
#include <QByteArray>

class QTextDocument;

// A small RTF writer for the report's hand-over and saved files: paragraphs, fonts, sizes,
// bold, italic and underline, in Windows-1252 with \uN for other characters. The full RTF
// writer of the program will take its place.
QByteArray WriteSimpleRtf(const QTextDocument& document);
