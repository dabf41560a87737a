/*
 * Turns a QTextDocument into RTF bytes. Each block becomes a paragraph, and each fragment a group
 * with its font index, size in half-points and bold, italic or underline. The font table is
 * collected during the walk and written in front of the body afterwards. The document's default
 * family is registered first, so it is \f0, which matches \deff0.
 */
#include "reports/simplertf.h"

#include "platform/cp1252.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>

namespace {

void AppendEscaped(QByteArray& out, const QString& text)
{
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == '\n') {
            out += "\\line ";
        } else if (u >= 32 && u < 128) {
            out += char(u);
        } else if (u >= 128 && IsCp1252Representable(QString(ch))) {
            out += "\\'" + QByteArray::number(uchar(CharToCp1252(ch)), 16).rightJustified(2, '0');
        } else if (u >= 32) {
            out += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
        }
    }
}

} // namespace

QByteArray WriteSimpleRtf(const QTextDocument& document)
{
    QStringList fonts;
    // Unseen families are appended, so indices follow first appearance.
    auto fontIndex = [&fonts](const QString& family) {
        qsizetype i = fonts.indexOf(family);
        if (i < 0) {
            fonts << family;
            i = fonts.size() - 1;
        }
        return int(i);
    };
    const QFont base = document.defaultFont();
    fontIndex(base.family());

    QByteArray body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // \par goes between blocks, never after the last.
        if (block != document.begin())
            body += "\\par\n";
        body += "\\pard\\plain ";
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            const QFont font = f.font();
            const QString family = font.family().isEmpty() ? base.family() : font.family();
            // Falls back to the document's default size, then 10 points. Example: 10.5 pt is
            // written as \fs21.
            double size = font.pointSizeF();
            if (size <= 0)
                size = base.pointSizeF() > 0 ? base.pointSizeF() : 10;
            body += "{\\f" + QByteArray::number(fontIndex(family)) + "\\fs" +
                    QByteArray::number(int(std::lround(size * 2)));
            if (font.bold())
                body += "\\b";
            if (font.italic())
                body += "\\i";
            if (font.underline())
                body += "\\ul";
            body += ' ';
            AppendEscaped(body, fragment.text());
            body += '}';
        }
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil ";
        AppendEscaped(out, fonts.at(i));
        out += ";}";
    }
    out += "}\n" + body + "}\n";
    return out;
}
