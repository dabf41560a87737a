#pragma once
#include <QString>

class QPaintDevice;
class QTextDocument;

// Figures on paper. A figure written with a space between its thousands ("220 670,00") is one
// word: a line is never broken there, and justification never widens that space, or the groups
// read as two numbers.

// True when the character at `at` is a space between two digit groups of a figure: one to three
// digits before it, exactly three after it.
bool IsFigureSpace(const QString& text, qsizetype at);

// Prepares a copy of a rich text for paper: the space inside every figure becomes a joiner of its
// font as wide as that space, which Qt's layout neither breaks at nor widens (it widens every
// Unicode space, the no-break ones included). `device` is where the copy is laid out (none: the
// default resolution). The text is changed, so never apply this to a document that is edited or
// saved.
void KeepFiguresWhole(QTextDocument& document, const QPaintDevice* device);
