/*
 * Writes a QTextDocument out as RTF bytes and puts the groups the reader kept back beside the text
 * they stood at. Writer loads the kept groups once in its constructor: it seeds the font and
 * colour tables from their contexts, sorts the groups by the place they are written, and notes the
 * text ranges a group reproduces itself. Run then walks the root frame, its nested frames and its
 * tables into body_, emitting each due group as the walk passes its position. Only afterwards does
 * it build the header, because fonts and colours are numbered while the body is written.
 * WriteRtfSelection, WriteRtfFile and EscapeRtfText are thin entry points over the same writers.
 */
#include "platform/rtfwriter.h"

#include "platform/atomicsave.h"
#include "platform/cp1252.h"
#include "platform/rtfreader.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// The reader's limit on lengths: 22 inches in twips.
constexpr int kMaxWrittenTwips = 22 * 1440;
// Width given to a table column that has no fixed width constraint: one inch.
constexpr int kDefaultCellTwips = 1440;

// Fifteen twips to a pixel (1440 twips an inch at 96 pixels an inch), rounded and clamped to plus
// or minus kMaxWrittenTwips; NaN and infinities give 0. Example: 10.4 px gives 156, and 3000 px
// gives 45000, which is clamped to 31680.
int PixelsToTwips(qreal pixels)
{
    if (!std::isfinite(pixels))
        return 0;
    return static_cast<int>(std::lround(std::clamp<qreal>(pixels * 15.0, -kMaxWrittenTwips, kMaxWrittenTwips)));
}

QByteArray Number(qint64 value)
{
    return QByteArray::number(value);
}

// Writes the byte as an RTF hex escape with lowercase digits: 0xE9 becomes \'e9.
void AppendHex(QByteArray& out, unsigned char byte)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\'";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

// One UTF-16 unit of a run's text; `lineBreakAsPar` writes LF and CR as paragraph ends.
void AppendCharacter(QByteArray& out, char16_t u, bool lineBreakAsPar, bool windows1252 = true)
{
    // The branch order matters: the three RTF specials are escaped first, and the tab, break and
    // special space characters are matched before the generic control-character case, which would
    // otherwise write them as hex bytes. Without lineBreakAsPar, LF and CR reach that case and go
    // out as \'0a and \'0d.
    if (u == '\\' || u == '{' || u == '}') {
        out += '\\';
        out += char(u);
    } else if (u == '\t') {
        out += "\\tab ";
    } else if (u == 0x2028) {
        out += "\\line ";
    } else if (lineBreakAsPar && (u == '\n' || u == '\r' || u == 0x2029)) {
        out += "\\par ";
    } else if (u == 0x00A0) {
        out += "\\~";
    } else if (u == 0x00AD) {
        out += "\\-";
    } else if (u == 0x2011) {
        out += "\\_";
    } else if (u >= 32 && u < 127) {
        out += char(u);
    } else if (u < 32 || u == 127) {
        AppendHex(out, static_cast<unsigned char>(u));
    } else if (windows1252 && IsCp1252Representable(QString(QChar(u)))) {
        AppendHex(out, static_cast<unsigned char>(CharToCp1252(QChar(u))));
    } else {
        out += "\\u" + Number(static_cast<int16_t>(u)) + '?';
    }
}

// One kept group from the reader, with where it goes and, when it shows text, the state that text
// was read in.
struct KeptGroup
{
    // Character position the group stood at; the group is written here unless emitAtStart is set.
    int position = 0;
    // Start of the text an embedded object shows; the constructor keeps it at most equal to
    // position. The range start..position is text that the group's own bytes reproduce, so the
    // body skips it.
    int start = 0;
    QByteArray rtf;
    // A group that shows text is written in the format and code page it stood in.
    bool showsText = false;
    QTextCharFormat format;
    int codePage = 0;
    int unicodeSkip = 1;
    QTextBlockFormat paragraph;
    bool inTable = false;
    int nextTab = QTextOption::LeftTab; // a tab kind named for the next tab stop

    // One that shows text goes where its text begins, in that paragraph's format, so that
    // paragraph marks it shows end that paragraph; where its text began a table, after it.
    bool emitAtStart = false;
    // Position the group is written at; the constructor sorts by this value and EmitKept compares
    // against it.
    int EmitAt() const { return emitAtStart ? start : position; }
};

// The written file's code page; a font in it needs no code page of its own.
constexpr int kFileCodePage = 1252;

// Maps the file's own code page 1252 to 0, the value meaning no \cpg is written for a font; other
// code pages pass through unchanged.
int FontCodePage(int codePage)
{
    return codePage == kFileCodePage ? 0 : codePage;
}

// A kept group as the reader captured it is one balanced group, unless the file was cut short
// inside it: the missing braces are added, so the group never swallows what follows it.
QByteArray BalancedGroup(const QByteArray& rtf)
{
    // Scans tokens rather than bytes, so escaped braces, control words with their numbers and \bin
    // data do not count toward the depth. Example: "{\*\x{a}b" ends at depth 1 and becomes
    // "{\*\x{a}b\n}", while "{a}{b}" is cut after its first closing brace.
    int depth = 0;
    qsizetype i = 0;
    qsizetype end = rtf.size(); // where a group cut short is closed
    const qsizetype size = rtf.size();
    while (i < size) {
        const char c = rtf.at(i);
        if (c == '\\') {
            const qsizetype wordStart = i;
            ++i;
            if (i >= size) {
                end = wordStart; // a lone backslash would escape the first closing brace
                break;
            }
            const char next = rtf.at(i);
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                QByteArray word;
                while (i < size && ((rtf.at(i) >= 'a' && rtf.at(i) <= 'z') || (rtf.at(i) >= 'A' && rtf.at(i) <= 'Z'))) {
                    // Only the first 32 letters are kept for the comparison with "bin"; longer
                    // words are still consumed whole.
                    if (word.size() < 32)
                        word += rtf.at(i);
                    ++i;
                }
                bool negative = false;
                // A minus counts as part of the parameter only when a digit follows it.
                if (i + 1 < size && rtf.at(i) == '-' && rtf.at(i + 1) >= '0' && rtf.at(i + 1) <= '9') {
                    negative = true;
                    ++i;
                }
                qint64 value = 0;
                int digits = 0;
                while (i < size && rtf.at(i) >= '0' && rtf.at(i) <= '9') {
                    // At most ten digits accumulate, so the value stays far inside qint64; further
                    // digits are consumed but ignored.
                    if (digits < 10) {
                        value = value * 10 + (rtf.at(i) - '0');
                        ++digits;
                    }
                    ++i;
                }
                // The single space that delimits a control word belongs to it, so the byte count
                // of \bin starts right after that space.
                if (i < size && rtf.at(i) == ' ')
                    ++i;
                // \bin N is followed by N raw bytes, which may include braces; they are stepped
                // over without being counted.
                if (word == "bin" && !negative) {
                    // Binary data cut short would swallow the braces that close the group.
                    if (value > size - i) {
                        end = wordStart;
                        break;
                    }
                    i += value;
                }
            } else {
                ++i;
            }
            continue;
        }
        ++i;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // The first brace that brings the depth back to zero closes the group, and anything
            // after it is dropped.
            if (--depth <= 0)
                return rtf.left(i);
        }
    }
    QByteArray whole = rtf.left(end);
    whole += "\n"; // a control word cut short must not run into the braces
    whole += QByteArray(std::max(depth, 1), '}');
    return whole;
}

// Builds one RTF file from one document. A Writer is used once, through Run, since body_ and the
// emission cursor nextKept_ only move forward.
class Writer
{
public:
    // Collects the kept groups and the tables their text refers to. Fonts keep the index they had
    // in the file they came from, and the first group naming an index wins. The colour table is
    // taken whole from the first group that has one, so the \fN and \cfN inside the kept bytes
    // still name the same entries.
    explicit Writer(const QTextDocument& document) : doc_(document)
    {
        std::optional<int> defaultIndex;
        const QVariantList groups = RtfKeptGroups(document);
        for (const QVariant& entry : groups) {
            const QVariantMap map = entry.toMap();
            KeptGroup group;
            group.position = map.value(QStringLiteral("position")).toInt();
            group.start =
                map.contains(QStringLiteral("start")) ? map.value(QStringLiteral("start")).toInt() : group.position;
            // An object's shown text cannot end after the object, so a start past position is
            // pulled back to it.
            group.start = std::min(group.start, group.position);
            group.rtf = map.value(QStringLiteral("rtf")).toByteArray();
            // Bytes that do not open a group are dropped; BalancedGroup relies on the leading
            // brace.
            if (!group.rtf.startsWith('{'))
                continue;
            const QVariantMap context = map.value(QStringLiteral("context")).toMap();
            if (!context.isEmpty()) {
                // Its text refers to the fonts and colours by their places in the file it came
                // from: they are written at the same places.
                group.showsText = true;
                group.format = context.value(QStringLiteral("format")).value<QTextFormat>().toCharFormat();
                group.codePage = FontCodePage(context.value(QStringLiteral("codePage")).toInt());
                group.unicodeSkip = context.value(QStringLiteral("uc"), 1).toInt();
                group.paragraph = context.value(QStringLiteral("paragraph")).value<QTextFormat>().toBlockFormat();
                group.inTable = context.value(QStringLiteral("inTable")).toBool();
                group.nextTab = context.value(QStringLiteral("nextTab"), int(QTextOption::LeftTab)).toInt();
                for (const QVariant& font : context.value(QStringLiteral("fonts")).toList()) {
                    const QVariantMap f = font.toMap();
                    const int index = f.value(QStringLiteral("index")).toInt();
                    if (index >= 0)
                        fonts_.try_emplace(index, FontName(f.value(QStringLiteral("name")).toString()),
                                           FontCodePage(f.value(QStringLiteral("codePage")).toInt()));
                }
                const QVariantList colours = context.value(QStringLiteral("colours")).toList();
                if (colours_.isEmpty())
                    for (const QVariant& colour : colours)
                        colours_.append(colour.value<QColor>());
                // The first group that carries a default font decides \deff for the whole file.
                if (!defaultIndex && context.contains(QStringLiteral("defaultFont")))
                    defaultIndex = context.value(QStringLiteral("defaultFont")).toInt();
                NoteFontNumbers(group.rtf);
            }
            if (group.showsText) {
                // Tests whether start and position lie in the same frame. When the shown text
                // began a table, start lies in the table's frame, and the group then goes at
                // position, after the table. Both positions are clamped to the last valid cursor
                // position, characterCount() - 1.
                QTextCursor at(const_cast<QTextDocument*>(&document));
                at.setPosition(std::clamp(group.start, 0, std::max(document.characterCount() - 1, 0)));
                QTextFrame* startFrame = at.currentFrame();
                at.setPosition(std::clamp(group.position, 0, std::max(document.characterCount() - 1, 0)));
                group.emitAtStart = startFrame == at.currentFrame();
            }
            kept_.push_back(group);
        }
        // When no group supplied a colour table, entry 0 is the automatic colour; ColourIndex
        // never hands out index 0.
        if (colours_.isEmpty())
            colours_.append(QColor()); // "\cf0": the automatic colour
        // \plain inside a kept group means the default font of the file it came from.
        if (defaultIndex && *defaultIndex >= 0) {
            defaultFont_ = *defaultIndex;
            // When the kept default index names no font in the tables, that number stays
            // unassigned. Text writing \plain inside a kept group then keeps naming no font,
            // rather than one the writer adds.
            keepDefaultFree_ = fonts_.count(defaultFont_) == 0;
        } else {
            // Otherwise the document's default family becomes a font entry and the \deff.
            defaultFont_ = FontIndex(DefaultFamily());
        }
        // The sort is stable, so groups at the same place keep the reader's order.
        std::stable_sort(kept_.begin(), kept_.end(),
                         [](const KeptGroup& a, const KeptGroup& b) { return a.EmitAt() < b.EmitAt(); });
        // Only groups with shown text add a skip range; each range is half open, with start
        // included.
        for (const KeptGroup& group : kept_)
            if (group.start < group.position)
                skips_.emplace_back(group.start, group.position);
    }

    // Must be called only once. The body is written first because FontIndex and ColourIndex fill
    // the tables as it is written; the header is assembled from those tables afterwards.
    QByteArray Run()
    {
        WriteFrameContent(doc_.rootFrame(), false);
        // Groups placed beyond the last written character, such as at the document's end, are
        // flushed after the body.
        EmitKept(std::numeric_limits<int>::max());

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff" + Number(defaultFont_) + "\\uc1\n{\\fonttbl";
        for (const auto& [index, font] : fonts_) {
            out += "{\\f" + Number(index) + "\\fnil\\fcharset0";
            // Only fonts outside code page 1252 name their own \cpg, and their names are then
            // written without 1252 bytes.
            if (font.second != 0)
                out += "\\cpg" + Number(font.second);
            out += ' ';
            AppendFontName(out, font.first, font.second == 0);
            out += ";}";
        }
        out += "}\n{\\colortbl";
        for (const QColor& colour : colours_) {
            // An invalid colour writes only its ';', which is the automatic-colour entry.
            if (colour.isValid())
                out += "\\red" + Number(colour.red()) + "\\green" + Number(colour.green()) + "\\blue" +
                       Number(colour.blue());
            out += ';';
        }
        out += "}\n";
        out += body_;
        out += "}\n";
        return out;
    }

private:
    // Falls back to Times New Roman when the default font names no family.
    QString DefaultFamily() const
    {
        const QString family = doc_.defaultFont().family().trimmed();
        return family.isEmpty() ? QStringLiteral("Times New Roman") : family;
    }

    // A name's bytes are read in the font's code page: where that is not the file's, characters
    // beyond ASCII go as Unicode.
    static void AppendFontName(QByteArray& out, const QString& name, bool windows1252)
    {
        for (QChar ch : name) {
            const char16_t u = ch.unicode();
            if (u >= 127 && !(windows1252 && IsCp1252Representable(QString(ch)))) {
                out += "\\u" + Number(static_cast<int16_t>(u)) + '?';
            } else if (u >= 127) {
                AppendHex(out, static_cast<unsigned char>(CharToCp1252(ch)));
            } else if (u < 32 && !windows1252) {
                // Code pages disagree on control characters.
                out += "\\u" + Number(u) + '?';
            } else if (u == ';' || u == '{' || u == '}' || u == '\\' || u < 32) {
                AppendHex(out, static_cast<unsigned char>(u));
            } else {
                out += char(u);
            }
        }
    }

    // A number the group names that was no font of its file must stay no font.
    void NoteFontNumbers(const QByteArray& rtf)
    {
        auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        for (qsizetype i = rtf.indexOf("\\f"); i >= 0; i = rtf.indexOf("\\f", i + 2)) {
            // Each "\f" followed by digits reserves that number, and a "\f" with none reserves 0,
            // since \f alone means \f0. A letter after "\f" means a different word, such as \fs or
            // \fonttbl. At most ten digits are read. Example: "{\*\x\f3 a\fs20}" reserves 3 only.
            qsizetype j = i + 2;
            if (j < rtf.size() && isLetter(rtf.at(j)))
                continue; // another word
            while (j < rtf.size() && j - i < 12 && rtf.at(j) >= '0' && rtf.at(j) <= '9')
                ++j;
            // Reserving a number too many (an escaped backslash before "f") costs nothing.
            namedByKept_.insert(j > i + 2 ? rtf.mid(i + 2, j - i - 2).toInt() : 0);
        }
    }

    // The reader keeps at most 256 bytes of a name, and trims it.
    static QString FontName(const QString& name) { return name.left(256).trimmed(); }

    // Looks for an entry with the same trimmed family and code page. Otherwise it takes the lowest
    // number that is unused, not named by a kept group, and not the kept default when that must
    // stay free. Example: with fonts 0 and 1 and kept groups naming 2, a new family gets 3.
    int FontIndex(QString family, int codePage = 0)
    {
        family = FontName(family);
        if (family.isEmpty())
            family = DefaultFamily();
        for (const auto& [index, font] : fonts_)
            if (font.first == family && font.second == codePage)
                return index;
        int free = 0;
        while (fonts_.count(free) != 0 || (keepDefaultFree_ && free == defaultFont_) || namedByKept_.count(free) != 0)
            ++free;
        fonts_.try_emplace(free, family, codePage);
        return free;
    }

    int ColourIndex(const QColor& colour)
    {
        // Drops alpha, which RTF colours lack, so colours that differ only in alpha share one
        // entry.
        const QColor plain(colour.red(), colour.green(), colour.blue());
        // The search starts at 1, so entry 0 (\cf0) is never reused; a colour not found is
        // appended. Example: with only the automatic entry present, red gets index 1, and any
        // later red also gets 1.
        for (qsizetype i = 1; i < colours_.size(); ++i)
            if (colours_.at(i).isValid() && colours_.at(i) == plain)
                return static_cast<int>(i);
        colours_.append(plain);
        return static_cast<int>(colours_.size()) - 1;
    }

    // Tells whether the character is text that a kept group's bytes reproduce; the ranges are
    // scanned one by one.
    bool Skipped(int position) const
    {
        for (const auto& [from, to] : skips_)
            if (position >= from && position < to)
                return true;
        return false;
    }

    // Writes every kept group that stands at or before the position.
    void EmitKept(int position)
    {
        // The groups are sorted by EmitAt, so this only advances nextKept_. Each group is written
        // at most once however often this is called, and Run's final call writes any that remain.
        while (nextKept_ < kept_.size() && kept_[nextKept_].EmitAt() <= position) {
            const KeptGroup& group = kept_[nextKept_];
            // A group that shows text is wrapped in a group of its own. WriteCharacterFormat opens
            // "{\plain..." with the inherited font in its code page, the paragraph format and tab
            // kind follow, and the '}' after the kept bytes closes the wrapper, so none of this
            // state leaks into the text that follows.
            if (group.showsText) {
                WriteCharacterFormat(group.format, group.codePage);
                // The paragraph marks it shows end paragraphs in the format it inherited.
                WriteParagraphFormat(group.paragraph, group.inTable);
                if (group.nextTab == QTextOption::RightTab)
                    body_ += "\\tqr ";
                else if (group.nextTab == QTextOption::CenterTab)
                    body_ += "\\tqc ";
                else if (group.nextTab == QTextOption::DelimiterTab)
                    body_ += "\\tqdec ";
                if (group.unicodeSkip != 1)
                    body_ += "\\uc" + Number(group.unicodeSkip) + ' ';
                // Groups that were cut off are closed here, so they cannot swallow the rest of the
                // body.
                body_ += BalancedGroup(group.rtf);
                body_ += '}';
            } else {
                body_ += BalancedGroup(group.rtf);
            }
            ++nextKept_;
        }
    }

    // Items are collected first so that neighbours can be inspected: whether the next or previous
    // item is a table decides how a paragraph is ended or skipped.
    void WriteFrameContent(QTextFrame* frame, bool inTable)
    {
        struct Item
        {
            QTextFrame* frame = nullptr;
            QTextBlock block;
        };
        std::vector<Item> items;
        for (auto it = frame->begin(); !it.atEnd(); ++it)
            items.push_back(Item{it.currentFrame(), it.currentBlock()});
        auto isTable = [&items](size_t i) {
            return i < items.size() && qobject_cast<QTextTable*>(items[i].frame) != nullptr;
        };
        // Paragraph marks go between the blocks of a frame; a table ends its own rows. The
        // reader puts a table into an empty paragraph of its own, which stays before the table:
        // such a paragraph is not written, and a paragraph with text before a table is ended.
        bool pendingParagraphEnd = false;
        QTextBlock lastBlock;
        for (size_t i = 0; i < items.size(); ++i) {
            if (QTextFrame* child = items[i].frame) {
                if (QTextTable* table = qobject_cast<QTextTable*>(child)) {
                    // A table ends its own rows with \row, so no paragraph mark is owed before the
                    // next item.
                    pendingParagraphEnd = false;
                    WriteTable(table);
                } else {
                    // A nested frame is separated from the preceding paragraph by a mark, and the
                    // next item is owed one after the frame.
                    if (pendingParagraphEnd)
                        body_ += "\\par\n";
                    WriteFrameContent(child, inTable);
                    pendingParagraphEnd = true;
                }
                // Cleared so that the final extra-mark check fires only when the frame ends in a
                // block.
                lastBlock = QTextBlock();
                continue;
            }
            const QTextBlock block = items[i].block;
            lastBlock = block;
            const bool beforeTable = isTable(i + 1);
            const bool afterTable = i > 0 && isTable(i - 1);
            // An empty paragraph closing the document after a table is the one the layout keeps
            // there; a paragraph mark for it would carry its format into the table's last cell.
            if (afterTable && i + 1 == items.size() && block.length() <= 1 && frame == doc_.rootFrame()) {
                lastBlock = QTextBlock();
                continue;
            }
            // The reader's empty paragraph in front of a table is not written, but groups standing
            // in it are still emitted before the table.
            if (beforeTable && block.length() <= 1 && !afterTable) {
                if (pendingParagraphEnd)
                    body_ += "\\par\n";
                pendingParagraphEnd = false;
                EmitKept(block.position() + block.length() - 1);
                continue;
            }
            // A mark at block.position() - 1 is the separator before this block; when a kept group
            // reproduces it, the group has already written it.
            if (pendingParagraphEnd && !Skipped(block.position() - 1))
                body_ += "\\par\n";
            WriteBlock(block, inTable);
            pendingParagraphEnd = true;
            // A paragraph with text right before a table is ended here, so the table does not
            // start inside it.
            if (beforeTable) {
                body_ += "\\par\n";
                pendingParagraphEnd = false;
            }
        }
        // The reader drops an empty last paragraph after a paragraph mark; one more mark keeps it.
        if (!inTable && frame == doc_.rootFrame() && lastBlock.isValid() && lastBlock.length() <= 1) {
            // The extra mark is written only when the block before is not in a table and nothing,
            // such as a frame, stands between the two. Example: "a" followed by an empty last
            // paragraph writes "a", \par, the empty paragraph, and one more \par.
            const QTextBlock previous = lastBlock.previous();
            if (previous.isValid() && QTextCursor(previous).currentTable() == nullptr &&
                previous.position() + previous.length() == lastBlock.position())
                body_ += "\\par\n";
        }
    }

    void WriteParagraphFormat(const QTextBlockFormat& format, bool inTable)
    {
        // \pard resets all paragraph properties first, so only the properties that are set need
        // writing; \intbl must be repeated on each paragraph of a cell.
        body_ += "\\pard";
        if (inTable)
            body_ += "\\intbl";
        if (format.hasProperty(QTextFormat::BlockAlignment)) {
            const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
            // Only the first matching kind is written; an alignment with no horizontal bit set
            // writes \ql.
            if (alignment & Qt::AlignJustify)
                body_ += "\\qj";
            else if (alignment & Qt::AlignHCenter)
                body_ += "\\qc";
            else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
                body_ += "\\qr";
            else
                body_ += "\\ql";
        }
        if (format.hasProperty(QTextFormat::BlockLeftMargin))
            body_ += "\\li" + Number(PixelsToTwips(format.leftMargin()));
        if (format.hasProperty(QTextFormat::BlockRightMargin))
            body_ += "\\ri" + Number(PixelsToTwips(format.rightMargin()));
        if (format.hasProperty(QTextFormat::TextIndent))
            body_ += "\\fi" + Number(PixelsToTwips(format.textIndent()));
        if (format.hasProperty(QTextFormat::BlockTopMargin))
            body_ += "\\sb" + Number(PixelsToTwips(format.topMargin()));
        if (format.hasProperty(QTextFormat::BlockBottomMargin))
            body_ += "\\sa" + Number(PixelsToTwips(format.bottomMargin()));
        if (format.hasProperty(QTextFormat::LineHeightType)) {
            const qreal height = format.lineHeight();
            // RTF \sl is measured in twips. A value of 0 means single spacing and a negative value
            // an exact height. A positive value with \slmult0 is a minimum height, and with
            // \slmult1 a multiple of 240 twips per line.
            switch (format.lineHeightType()) {
            case QTextBlockFormat::SingleHeight:
                body_ += "\\sl0";
                break;
            case QTextBlockFormat::FixedHeight: {
                const int twips = std::max(PixelsToTwips(height), 1);
                body_ += "\\sl-" + Number(twips);
                break;
            }
            case QTextBlockFormat::MinimumHeight: {
                const int twips = PixelsToTwips(height);
                if (twips > 0)
                    body_ += "\\sl" + Number(twips) + "\\slmult0";
                break;
            }
            case QTextBlockFormat::ProportionalHeight: {
                // Qt gives a proportional height in percent, and 240 twips is one line, so the
                // factor is 2.4: 150 percent gives \sl360\slmult1. Zero, negative and non-finite
                // values write nothing.
                const int twips = std::isfinite(height)
                                      ? static_cast<int>(std::lround(std::clamp<qreal>(height * 2.4, 0, kMaxWrittenTwips)))
                                      : 0;
                if (twips > 0)
                    body_ += "\\sl" + Number(twips) + "\\slmult1";
                break;
            }
            default:
                break;
            }
        }
        const QList<QTextOption::Tab> tabs = format.tabPositions();
        // Each stop's kind is written before its \tx position, and negative positions become 0.
        for (const QTextOption::Tab& tab : tabs) {
            if (tab.type == QTextOption::RightTab)
                body_ += "\\tqr";
            else if (tab.type == QTextOption::CenterTab)
                body_ += "\\tqc";
            else if (tab.type == QTextOption::DelimiterTab)
                body_ += "\\tqdec";
            body_ += "\\tx" + Number(std::max(PixelsToTwips(tab.position), 0));
        }
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            body_ += "\\pagebb";
        if (format.hasProperty(QTextFormat::LayoutDirection))
            body_ += format.layoutDirection() == Qt::RightToLeft ? "\\rtlpar" : "\\ltrpar";
        // The trailing space ends the last control word, so the first character of text is not
        // read as part of it.
        body_ += ' ';
    }

    // The control words of a run's format, from "{" on.
    QByteArray CharacterFormatWords(const QTextCharFormat& format)
    {
        // Writes into a fresh body_, restores the old one, and returns just the words; the fonts
        // and colours those words name are still entered in the tables.
        QByteArray saved = std::exchange(body_, QByteArray());
        WriteCharacterFormat(format);
        return std::exchange(body_, saved);
    }

    void WriteCharacterFormat(const QTextCharFormat& format, int codePage = 0)
    {
        // Opens a group that the caller must close; \plain resets the character state, so only the
        // properties that are set need writing.
        body_ += "{\\plain";
        QString family;
        // The first of the format's font families names the font. When there is none, the family
        // stays empty, and FontIndex turns it into the default family.
        const QVariant families = format.property(QTextFormat::FontFamilies);
        if (families.isValid() && !families.toStringList().isEmpty())
            family = families.toStringList().constFirst();
        body_ += "\\f" + Number(FontIndex(family, codePage));
        // The size is written in half-points clamped to 2..3276, taken from the format's size,
        // else the document default, else 12 points. Example: 11.3 pt gives \fs23.
        qreal size = format.fontPointSize();
        if (size <= 0)
            size = doc_.defaultFont().pointSizeF();
        if (size <= 0)
            size = 12;
        body_ += "\\fs" + Number(std::clamp<qint64>(std::lround(size * 2), 2, 3276));
        // DemiBold and heavier weights count as bold.
        if (format.fontWeight() >= QFont::DemiBold)
            body_ += "\\b";
        if (format.fontItalic())
            body_ += "\\i";
        if (format.fontStrikeOut())
            body_ += "\\strike";
        switch (format.underlineStyle()) {
        case QTextCharFormat::NoUnderline:
            break;
        case QTextCharFormat::DotLine:
            body_ += "\\uld";
            break;
        case QTextCharFormat::DashUnderline:
            body_ += "\\uldash";
            break;
        case QTextCharFormat::DashDotLine:
            body_ += "\\uldashd";
            break;
        case QTextCharFormat::DashDotDotLine:
            body_ += "\\uldashdd";
            break;
        case QTextCharFormat::WaveUnderline:
            body_ += "\\ulwave";
            break;
        default:
            body_ += "\\ul";
            break;
        }
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            body_ += "\\super";
        else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            body_ += "\\sub";
        if (format.fontCapitalization() == QFont::AllUppercase)
            body_ += "\\caps";
        else if (format.fontCapitalization() == QFont::SmallCaps)
            body_ += "\\scaps";
        // A colour is written only when a brush is set and it draws something.
        if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
            body_ += "\\cf" + Number(ColourIndex(format.foreground().color()));
        if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
            body_ += "\\highlight" + Number(ColourIndex(format.background().color()));
        // The reader's hidden and protected marks go back out as \v and \protect.
        if (format.property(RtfProperty::Hidden).toBool())
            body_ += "\\v";
        if (format.property(RtfProperty::Protected).toBool())
            body_ += "\\protect";
        body_ += ' ';
    }

    void WritePicture(const QTextImageFormat& format)
    {
        // The bytes the reader kept are written unchanged when they are PNG or JPEG.
        QByteArray data = format.property(RtfProperty::PictureData).toByteArray();
        QString type = format.property(RtfProperty::PictureType).toString();
        if (data.isEmpty() || (type != QLatin1String("png") && type != QLatin1String("jpeg"))) {
            // A picture that did not come from a file: stored as PNG.
            const QVariant resource = doc_.resource(QTextDocument::ImageResource, QUrl(format.name()));
            // Otherwise the picture is taken from the document's image resource under the format's
            // name and encoded as PNG. When there is no image or encoding fails, the picture is
            // left out entirely.
            QImage image = resource.value<QImage>();
            if (image.isNull())
                return;
            data.clear();
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "PNG"))
                return;
            type = QStringLiteral("png");
        }
        body_ += type == QLatin1String("png") ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
        if (format.hasProperty(QTextFormat::ImageWidth) && format.width() > 0)
            body_ += "\\picwgoal" + Number(std::max(PixelsToTwips(format.width()), 1));
        if (format.hasProperty(QTextFormat::ImageHeight) && format.height() > 0)
            body_ += "\\pichgoal" + Number(std::max(PixelsToTwips(format.height()), 1));
        body_ += '\n';
        // The hex is written in lines of 128 digits, 64 bytes each.
        const QByteArray hex = data.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            body_ += hex.mid(i, 128);
            body_ += '\n';
        }
        body_ += '}';
    }

    void WriteBlock(const QTextBlock& block, bool inTable)
    {
        // Groups left before this block, such as at a frame edge, are written before its \pard.
        EmitKeptBefore(block.position());
        WriteParagraphFormat(block.blockFormat(), inTable);
        // Runs whose formats write alike are one run: the reader would join them anyway.
        QByteArray open;
        // Closes the run group currently open, if any; `open` holds the words that opened it.
        auto close = [&] {
            if (!open.isEmpty())
                body_ += '}';
            open.clear();
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const QString text = fragment.text();
            const int start = fragment.position();
            // Known once a character is written: a run hidden under a kept group names no font.
            std::optional<QByteArray> words;
            // Goes character by character because a kept group can stand between any two
            // characters, and the text a group reproduces is skipped.
            for (qsizetype i = 0; i < text.size(); ++i) {
                const int position = start + static_cast<int>(i);
                // The open run is closed first, so the group is not written inside the run's
                // formatting.
                if (nextKept_ < kept_.size() && kept_[nextKept_].EmitAt() <= position) {
                    close();
                    EmitKept(position);
                }
                if (Skipped(position))
                    continue;
                // Each object replacement character that carries an image format writes the
                // picture instead of text.
                if (format.isImageFormat()) {
                    close();
                    WritePicture(format.toImageFormat());
                    continue;
                }
                // The words are computed only once a character is actually written, so a run
                // wholly hidden under a kept group adds no font or colour to the tables.
                if (!words)
                    words = CharacterFormatWords(format);
                // Neighbouring runs whose words are equal stay in one group.
                if (open != *words) {
                    close();
                    body_ += *words;
                    open = *words;
                }
                // LF and CR inside a run stay characters, written as hex bytes, and are not turned
                // into paragraph marks.
                AppendCharacter(body_, text.at(i).unicode(), false);
            }
        }
        close();
        // Groups at the block's last position, its paragraph separator, are written before the
        // mark that ends the block.
        EmitKept(block.position() + block.length() - 1);
    }

    // Groups left between the previous block and this one (frame edges) go first.
    void EmitKeptBefore(int position) { EmitKept(position - 1); }

    // Writes the table row by row, with one row definition that is built once and repeated before
    // every row.
    void WriteTable(QTextTable* table)
    {
        const QTextTableFormat format = table->format();
        const int columns = table->columns();
        QByteArray row = "\\trowd";
        // Cell padding becomes \trgaph, limited to one inch.
        const int gap = std::clamp(PixelsToTwips(format.cellPadding()), 0, 1440);
        row += "\\trgaph" + Number(gap);
        const int left = format.hasProperty(QTextFormat::FrameLeftMargin) ? PixelsToTwips(format.leftMargin()) : 0;
        if (left > 0)
            row += "\\trleft" + Number(left);
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter)
            row += "\\trqc";
        else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
            row += "\\trqr";
        const QList<QTextLength> widths = format.columnWidthConstraints();
        const bool borders = format.border() > 0;
        // \cellx values are right edges, so the widths accumulate from the row's left indent.
        // Example: with no indent, a first column fixed at 100 px and an unconstrained second
        // column, the row writes \cellx1500 and \cellx2940.
        qint64 right = left;
        for (int c = 0; c < columns; ++c) {
            int width = kDefaultCellTwips;
            if (c < widths.size() && widths.at(c).type() == QTextLength::FixedLength)
                width = std::max(PixelsToTwips(widths.at(c).rawValue()), 0);
            // Clamped to the int range.
            right = std::clamp<qint64>(right + width, -2147483647LL, 2147483647LL);
            if (borders)
                row += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";
            row += "\\cellx" + Number(right);
        }
        row += '\n';
        for (int r = 0; r < table->rows(); ++r) {
            body_ += row;
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // Inside a span, cellAt returns the spanning cell, whose row or column differ from
                // r and c. Those places write an empty cell, so each row keeps its count of cells.
                if (cell.row() != r || cell.column() != c) {
                    // A merged cell has no text of its own.
                    body_ += "\\pard\\intbl \\cell\n";
                    continue;
                }
                bool first = true;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    // Frames nested in a cell are skipped; only the cell's blocks are written.
                    if (it.currentFrame() != nullptr)
                        continue;
                    const QTextBlock block = it.currentBlock();
                    // A paragraph mark a kept group shows is written by the group.
                    if (!first && !Skipped(block.position() - 1))
                        body_ += "\\par\n";
                    first = false;
                    WriteBlock(block, true);
                }
                // A cell without blocks still needs a paragraph marked \intbl before \cell.
                if (first)
                    body_ += "\\pard\\intbl ";
                body_ += "\\cell\n";
            }
            body_ += "\\row\n";
        }
    }

    const QTextDocument& doc_;
    std::map<int, std::pair<QString, int>> fonts_; // index: name, code page (0: the file's)
    int defaultFont_ = -1;
    bool keepDefaultFree_ = false; // the default font names no font, as in the file read
    std::set<int> namedByKept_;    // font numbers a kept group's text names: they stay as they were
    QList<QColor> colours_;        // from "\\cf0" on
    QByteArray body_;
    // Kept in EmitAt order once the constructor has sorted it.
    std::vector<KeptGroup> kept_;
    // Index of the next group to write; it only grows.
    size_t nextKept_ = 0;
    // Half-open ranges [start, position) of text that kept groups reproduce.
    std::vector<std::pair<int, int>> skips_;
};

} // namespace

// Uses one Writer per call.
QByteArray WriteRtf(const QTextDocument& document)
{
    return Writer(document).Run();
}

QByteArray WriteRtfSelection(const QTextCursor& selection)
{
    // The selection is copied into a scratch document so it is written as a whole document.
    // Carrying the default font over keeps its size and family for runs that have none of their
    // own.
    QTextDocument part;
    if (selection.document() != nullptr)
        part.setDefaultFont(selection.document()->defaultFont());
    QTextCursor(&part).insertFragment(selection.selection());
    return WriteRtf(part);
}

// Writes the whole RTF through SaveFileAtomically and returns its result, passing `error` on.
bool WriteRtfFile(const QString& path, const QTextDocument& document, QString* error)
{
    return SaveFileAtomically(path, WriteRtf(document), error);
}

// Escapes plain text for RTF, with every line break becoming a paragraph mark.
QByteArray EscapeRtfText(const QString& text, bool windows1252)
{
    QByteArray out;
    // The text's size is a lower bound, since escapes only add bytes.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // Example: "a\r\nb" writes a\par b. A lone CR, LF, U+2029 or U+2028 also becomes \par,
        // unlike in document runs, where U+2028 is written as \line.
        if (u == '\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue; // CR LF is one break
        if (u == '\r' || u == '\n' || u == 0x2029 || u == 0x2028) {
            out += "\\par ";
            continue;
        }
        AppendCharacter(out, u, true, windows1252);
    }
    return out;
}
