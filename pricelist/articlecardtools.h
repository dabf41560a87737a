#pragma once
// The description tools of the article card: the short description made from the full one, a
// word replaced everywhere in the full description, the counts of lines and characters, and the
// full-description editing the bulk modification and the import use.
#include <QString>
#include <QStringList>

class QPlainTextEdit;
struct TDescriptionPieceNode;

// The short description's lines made from the full description's lines with the head and tail
// budgets; `cut` tells whether the text had to be cut (the memo is then re-joined).
QStringList ShortDescriptionLines(const QStringList& fullLines, int headChars, int tailChars, bool& cut);

// The lines joined with nothing between them, every occurrence of `find` replaced; the search
// goes on behind each inserted replacement, so a replacement holding the text still ends. The
// number of replacements (0 leaves `text` empty).
int ReplaceInDescriptionLines(const QStringList& lines, const QString& find, const QString& replacement, QString& text);

// "n rig  m car", each part empty when its number is 0.
QString DescriptionCountsText(const QStringList& lines);

// The lines of a description list, each read whole.
QStringList DescriptionLines(const TDescriptionPieceNode* head);
// Rebuilds a list from lines: trailing blank lines dropped, each line cut into 41-character pieces
// with the last marking the line end (no length cut).
void SetDescriptionFromLines(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, QStringList lines);

// The memo forms used by the card.
QStringList MemoTextLines(const QPlainTextEdit* memo);
void MakeShortDescription(const QPlainTextEdit* fullMemo, QPlainTextEdit* shortMemo);
bool ReplaceInFullDescription(QPlainTextEdit* fullMemo, const QString& find, const QString& replacement);

// `CurrentArticle`'s full description edited through the card's full-description memo: with
// `replace` every `find` becomes `replacement`, without it " " + find is added as a last line.
// The article is not saved. Whether a replace found `find` (an addition always changes the text).
bool EditFullDescriptionText(const QString& find, const QString& replacement, bool replace);
