#include "platform/figuretext.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

constexpr char16_t WordJoiner = 0x2060;

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The absolute letter spacing that widens a word joiner to one space of the font. Qt scales such
// a spacing by the device's resolution over its default one in whole steps, so it is measured on
// the device rather than worked out.
qreal SpaceAsLetterSpacing(const QFont& font, const QPaintDevice* device)
{
    constexpr qreal probe = 100;
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, probe);
    QTextLayout layout(QString(QChar(WordJoiner)), spaced, device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal widened = line.isValid() ? line.naturalTextWidth() : 0;
    const qreal space =
        (device ? QFontMetricsF(font, device) : QFontMetricsF(font)).horizontalAdvance(QLatin1Char(' '));
    return widened > 0 ? space * probe / widened : space;
}

} // namespace

bool IsFigureSpace(const QString& text, qsizetype at)
{
    if (at < 1 || at + 3 >= text.size() || text[at] != QLatin1Char(' '))
        return false;
    qsizetype before = 0;
    while (before < 4 && before < at && IsAsciiDigit(text[at - 1 - before]))
        ++before;
    if (before < 1 || before > 3)
        return false;
    for (qsizetype k = 1; k <= 3; ++k)
        if (!IsAsciiDigit(text[at + k]))
            return false;
    return at + 4 == text.size() || !IsAsciiDigit(text[at + 4]);
}

void KeepFiguresWhole(QTextDocument& document, const QPaintDevice* device)
{
    QHash<QString, qreal> spacings; // by the font's key
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // One character replaces another, so the positions found in the text stay right.
        const QString text = block.text();
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (!IsFigureSpace(text, i))
                continue;
            cursor.setPosition(block.position() + int(i));
            cursor.setPosition(block.position() + int(i) + 1, QTextCursor::KeepAnchor);
            QTextCharFormat format = cursor.charFormat();
            const QFont font = format.font().resolve(document.defaultFont());
            const QString key = font.key();
            auto found = spacings.constFind(key);
            if (found == spacings.constEnd())
                found = spacings.insert(key, SpaceAsLetterSpacing(font, device));
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(*found);
            cursor.insertText(QString(QChar(WordJoiner)), format);
        }
    }
    cursor.endEditBlock();
}
