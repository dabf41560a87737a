#include "pricelist/articlecardtools.h"

#include "core/gridtools.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "pricelist/articlecard.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/pricelistfiles.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <climits>
#include <vector>

QStringList ShortDescriptionLines(const QStringList& fullLines, int headChars, int tailChars, bool& cut)
{
    QStringList result;
    cut = false;
    qint64 total = 0;
    for (const QString& line : fullLines)
        total += line.size();
    qint64 budget = total <= qint64(headChars) + tailChars ? LLONG_MAX : headChars;
    int i = 0;
    for (; i < fullLines.size(); ++i) {
        if (fullLines[i].size() >= budget)
            break;
        result.append(fullLines[i]);
        budget -= fullLines[i].size();
    }
    if (i >= fullLines.size())
        return result;
    cut = true;
    QString cutLine = fullLines[i];
    QString remaining = cutLine;
    QString head;
    TakeLineOfWidth(remaining, int(std::min<qint64>(budget, INT_MAX)), head);
    const QString rest = cutLine.mid(head.size()).left(255);
    head += QStringLiteral(" [...] ");
    if (tailChars < 3) {
        result.append(head);
        return result;
    }
    QString tail = rest + QLatin1Char(' ');
    for (int j = i + 1; j < fullLines.size(); ++j) {
        const QString& line = fullLines[j];
        if (line.size() + tail.size() > 250)
            tail.remove(0, line.size() + tail.size() - 251);
        tail += QLatin1Char(' ') + line;
    }
    if (tail.size() > tailChars)
        tail = tail.right(tailChars + 1);
    const qsizetype blank = tail.indexOf(QLatin1Char(' '));
    if (blank >= 0 && blank + 1 < tail.size() / 2)
        tail.remove(0, blank + 1);
    if (head.size() + tail.size() <= 250) {
        result.append(head + tail);
    } else {
        result.append(head);
        result.append(tail);
    }
    return result;
}

int ReplaceInDescriptionLines(const QStringList& lines, const QString& find, const QString& replacement, QString& text)
{
    text.clear();
    if (find.isEmpty())
        return 0;
    QString joined = lines.join(QString());
    int count = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = joined.indexOf(find, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        joined.replace(at, find.size(), replacement);
        from = at + replacement.size();
        ++count;
    }
    if (count > 0)
        text = joined;
    return count;
}

QString DescriptionCountsText(const QStringList& lines)
{
    int chars = 0;
    for (const QString& line : lines)
        chars += int(line.size());
    const int count = int(lines.size());
    return FormatIntegerBlankIfZero(count) + (count ? QStringLiteral(" rig") : QString()) + QStringLiteral("  ") +
           FormatIntegerBlankIfZero(chars) + (chars ? QStringLiteral(" car") : QString());
}

QStringList DescriptionLines(const TDescriptionPieceNode* head)
{
    QStringList lines;
    const TDescriptionPieceNode* node = head;
    QString line;
    while (node) {
        ReadDescriptionLine(node, NoValue, line);
        lines.append(line);
    }
    return lines;
}

void SetDescriptionFromLines(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, QStringList lines)
{
    while (!lines.isEmpty() && TrimBlanks(lines.last()).isEmpty())
        lines.removeLast();
    FreeDescriptionChain(head);
    tail = nullptr;
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            AppendDescriptionPiece(head, tail, QString(), true);
            continue;
        }
        for (qsizetype at = 0; at < line.size(); at += DescriptionCutChars) {
            const bool last = at + DescriptionCutChars >= line.size();
            AppendDescriptionPiece(head, tail, line.mid(at, DescriptionCutChars), last);
        }
    }
}

QStringList MemoTextLines(const QPlainTextEdit* memo)
{
    return MemoLines(memo->toPlainText());
}

void MakeShortDescription(const QPlainTextEdit* fullMemo, QPlainTextEdit* shortMemo)
{
    bool cut = false;
    const QStringList lines =
        ShortDescriptionLines(MemoTextLines(fullMemo), ShortDescHeadChars, ShortDescTailChars, cut);
    ReplaceMemoText(shortMemo, lines.join(QLatin1Char('\n')));
    if (cut)
        JoinMemoLines(shortMemo);
}

bool ReplaceInFullDescription(QPlainTextEdit* fullMemo, const QString& find, const QString& replacement)
{
    QString text;
    if (ReplaceInDescriptionLines(MemoTextLines(fullMemo), find, replacement, text) == 0)
        return false;
    ReplaceMemoText(fullMemo, text);
    return true;
}

namespace {

// The characters AsMemoText changes.
bool IsMemoSpecial(QChar c)
{
    const char16_t ch = c.unicode();
    return ch == u'\r' || ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator || ch == 0xFDD0 ||
           ch == 0xFDD1 || ch == QChar::Nbsp;
}

// The text a plain-text memo gives back after it was given `text`: CR LF, a lone CR and the
// paragraph and frame marks start a new line, a line separator reads as a line break and a
// no-break space as a space. The bulk edits work on this text without a widget, so that they
// store what the card's memo would have.
QString AsMemoText(const QString& text)
{
    const qsizetype first = std::find_if(text.cbegin(), text.cend(), IsMemoSpecial) - text.cbegin();
    if (first == text.size())
        return text;
    QString out = text.left(first);
    out.reserve(text.size());
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        switch (ch) {
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QLatin1Char('\n');
            break;
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // a frame's start and end
        case 0xFDD1:
            out += QLatin1Char('\n');
            break;
        case QChar::Nbsp:
            out += QLatin1Char(' ');
            break;
        default:
            out += QChar(ch);
        }
    }
    return out;
}

// The part of a line that TrimBlanks keeps on its right.
QStringView RightTrimmed(QStringView line)
{
    while (!line.isEmpty() && IsBlankChar(line.back()))
        line.chop(1);
    return line;
}

// A replace in `CurrentArticle`'s full description as the general path below makes it, when neither
// the description nor the replacement holds a line break or a character the memo would change:
// then the memo's text is the lines joined by line breaks, and the replace and the flowing work
// straight on the pieces' text. False, with nothing changed, when the general path is needed. A
// bulk replace makes this for every article, so the texts keep their storage from one to the next.
bool ReplaceInPlainFullDescription(const QString& find, const QString& replacement, bool& found)
{
    static QString joined;    // the lines without their breaks, as the replace searches them
    static QString replaced;  // `joined` after the replace
    static QString paragraph; // the paragraph being flowed
    static std::vector<qsizetype> breaks;
    // A description as long as a book leaves no storage that large behind.
    constexpr qsizetype keptCapacity = 1 << 16;
    for (QString* text : {&joined, &replaced, &paragraph})
        if (text->capacity() > keptCapacity)
            *text = QString();
    joined.resize(0);
    breaks.clear();
    // The lines as DescriptionLines reads them: a piece that ends its line ends it, unless it is
    // the last.
    for (const TDescriptionPieceNode* node = CurrentArticle.FullHead; node; node = node->Next) {
        joined += node->Text;
        if (node->LineEnd && node->Next)
            breaks.push_back(joined.size());
    }
    // A line break inside a text would start a line of the memo too. Nearly every character is
    // printable ASCII, which one comparison clears.
    const auto breaksLine = [](QChar c) {
        const char16_t ch = c.unicode();
        return (ch < 0x20 || ch > 0x7E) && (ch == u'\n' || IsMemoSpecial(c));
    };
    if (std::any_of(joined.cbegin(), joined.cend(), breaksLine) ||
        std::any_of(replacement.cbegin(), replacement.cend(), breaksLine))
        return false;

    // ReplaceInDescriptionLines over the memo's lines: a match leaves them as one line.
    const QString* text = &joined;
    qsizetype at = find.isEmpty() ? -1 : joined.indexOf(find);
    found = at >= 0;
    if (found) {
        replaced.resize(0);
        qsizetype from = 0;
        for (; at >= 0; at = joined.indexOf(find, from)) {
            replaced.append(QStringView(joined).mid(from, at - from)).append(replacement);
            from = at + find.size();
        }
        replaced.append(QStringView(joined).mid(from));
        text = &replaced;
        breaks.clear();
    }

    // ReflowLines with no width, then SetDescriptionFromLines: lines flow into a paragraph until
    // a blank line or a line whose paragraph ends a sentence, and each paragraph is stored as one
    // line of pieces.
    FreeDescriptionChain(CurrentArticle.FullHead);
    CurrentArticle.FullTail = nullptr;
    paragraph.resize(0);
    const auto store = [&] {
        for (qsizetype cut = 0; cut < paragraph.size(); cut += DescriptionCutChars)
            AppendDescriptionPiece(CurrentArticle.FullHead, CurrentArticle.FullTail,
                                   QStringView(paragraph).mid(cut, DescriptionCutChars),
                                   cut + DescriptionCutChars >= paragraph.size());
        paragraph.resize(0);
    };
    qsizetype start = 0;
    for (size_t b = 0; b <= breaks.size(); ++b) {
        const qsizetype end = b < breaks.size() ? breaks[b] : text->size();
        const QStringView line = RightTrimmed(QStringView(*text).mid(start, end - start));
        start = end;
        if (line.isEmpty()) {
            if (!paragraph.isEmpty())
                store();
            continue;
        }
        if (paragraph.isEmpty()) {
            qsizetype first = 0;
            while (IsBlankChar(line[first]))
                ++first;
            paragraph.append(line.mid(first));
        } else {
            paragraph.append(QLatin1Char(' ')).append(line);
        }
        const char16_t last = paragraph.back().unicode();
        if (last == u'!' || last == u'.' || last == u':' || last == u';' || last == u'?')
            store();
    }
    if (!paragraph.isEmpty())
        store();
    return true;
}

} // namespace

bool EditFullDescriptionText(const QString& find, const QString& replacement, bool replace)
{
    bool found = true;
    if (replace && ReplaceInPlainFullDescription(find, replacement, found))
        return found;
    QString text = AsMemoText(DescriptionLines(CurrentArticle.FullHead).join(QLatin1Char('\n')));
    if (replace) {
        QString replaced;
        found = ReplaceInDescriptionLines(MemoLines(text), find, replacement, replaced) > 0;
        if (found)
            text = AsMemoText(replaced);
    } else {
        // An empty memo takes the line as its first; any other gets it as a new last line.
        const QString line = AsMemoText(QLatin1Char(' ') + find);
        text = text.isEmpty() ? line : text + QLatin1Char('\n') + line;
    }
    text = AsMemoText(ReflowLines(text.split(QLatin1Char('\n')), NoValue).join(QLatin1Char('\n')));
    SetDescriptionFromLines(CurrentArticle.FullHead, CurrentArticle.FullTail, MemoLines(text));
    return found;
}
