#include "platform/figuretext.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

constexpr char16_t WordJoiner = 0x2060;
constexpr char16_t ZeroWidthJoiner = 0x200D;
constexpr char16_t NoBreakSpace = 0x00A0;

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// What stands for the space of a figure in one font: a joiner widened by an absolute letter spacing
// to one space of the font, or, without one, a no-break space as it is.
struct FigureJoiner
{
    QChar character;
    bool widened = false;
    qreal spacing = 0;
};

// The absolute letter spacing that widens `joiner` to one space of the font. Qt scales such a
// spacing by the device's resolution over its default one in whole steps, so it is measured on the
// device rather than worked out.
qreal SpaceAsLetterSpacing(const QFont& font, QChar joiner, const QPaintDevice* device)
{
    constexpr qreal probe = 100;
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, probe);
    QTextLayout layout(QString(joiner), spaced, device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal widened = line.isValid() ? line.naturalTextWidth() : 0;
    const qreal space =
        (device ? QFontMetricsF(font, device) : QFontMetricsF(font)).horizontalAdvance(QLatin1Char(' '));
    return widened > 0 ? space * probe / widened : space;
}

// A character the font lacks is drawn in another font, and its line takes that font's height: the
// joiner is one the font itself has. The word joiner is the one meant for it; the zero width joiner,
// which the Liberation faces have and the word joiner not, binds to the digit before it and so keeps
// the groups together as well. A font with neither has the no-break space, which keeps the figure on
// one line, though justification may widen it.
FigureJoiner JoinerFor(const QFont& font, const QPaintDevice* device)
{
    const QRawFont own = QRawFont::fromFont(font);
    for (const char16_t candidate : {WordJoiner, ZeroWidthJoiner}) {
        if (own.isValid() && own.supportsCharacter(QChar(candidate)))
            return {QChar(candidate), true, SpaceAsLetterSpacing(font, QChar(candidate), device)};
    }
    return {QChar(NoBreakSpace), false, 0};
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
    QHash<QString, FigureJoiner> joiners; // by the font's key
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
            auto found = joiners.constFind(key);
            if (found == joiners.constEnd())
                found = joiners.insert(key, JoinerFor(font, device));
            if (found->widened) {
                format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                format.setFontLetterSpacing(found->spacing);
            }
            cursor.insertText(QString(found->character), format);
        }
    }
    cursor.endEditBlock();
}
