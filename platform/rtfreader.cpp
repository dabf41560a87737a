#include "platform/rtfreader.h"

#include "platform/cp1252.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <vector>

namespace {

// RTF lengths are twips; the document lays out in pixels at 96 dpi (1440 twips per inch).
// Lengths beyond the largest page (22 inches) only come from damaged files, and would keep
// the layout busy for minutes.
constexpr int kMaxTwips = 22 * 1440;
qreal TwipsToPixels(int twips)
{
    return std::clamp(twips, -kMaxTwips, kMaxTwips) / 15.0;
}

constexpr int kMaxWordLength = 32;
constexpr int kMaxParameterDigits = 10;
constexpr int kMaxTabStops = 64;
constexpr int kMaxTableColumns = 64;
constexpr int kMaxFonts = 4096;
constexpr int kMaxColours = 4096;

enum class Destination {
    Normal,      // text goes into the document
    Skip,        // text is dropped
    FontTable,   // font entries
    ColourTable, // colour entries
    FontEntry,   // inside one "{\fN ...;}" entry of the font table
    Picture,     // "\pict" data
    Object,      // embedded object: only its "\result" is shown
};

enum class PictureKind { Other, Png, Jpeg };

struct FontEntry
{
    QString name;
    int codePage = 0; // 0: the document's
};

struct ParagraphState
{
    QTextBlockFormat format;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    bool inTable = false;
};

struct GroupState
{
    Destination destination = Destination::Normal;
    QTextCharFormat charFormat;
    int fontCodePage = 0;
    ParagraphState paragraph;
    int unicodeSkip = 1;
    // Set on the group that opened a verbatim capture: offset of its "{", or of the word that made
    // it one to keep when the group showed text before it (captureFromWord).
    qsizetype captureStart = -1;
    bool captureFromWord = false;
    int captureFirstPosition = 0; // character position where the captured group began
    // Inside a capture: the nesting depth of the captured group.
    int captureDepth = 0;
    // What the captured group inherited, which shapes the text it shows.
    QTextCharFormat captureFormat;
    ParagraphState captureParagraph;
    int captureCodePage = 0;
    int captureUnicodeSkip = 1;
    qsizetype groupStart = 0;
    // Character position when the group opened: text the group showed before it turned out to
    // be one to keep is part of what it holds.
    int groupFirstPosition = 0;
    bool insideCapture = false;
    // Inside a group kept verbatim, or the one that opened it.
    bool Kept() const { return insideCapture || captureStart >= 0; }
    bool starSeen = false; // "\*" opened this group and no word followed yet
    bool dropped = false;  // a group inside it lay past the nesting limit and was skipped
    bool firstWord = true; // no control word read yet in this group
};

struct Picture
{
    PictureKind kind = PictureKind::Other;
    int goalWidth = 0;  // twips
    int goalHeight = 0; // twips
    int scaleX = 100;
    int scaleY = 100;
    QByteArray data;
    int pendingNibble = -1;
};

struct RowDefinition
{
    std::vector<int> cellRight; // twips
    int left = 0;
    int gap = 0;
    bool borders = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};

QString CodePageName(int codePage)
{
    switch (codePage) {
    case 437:
        return QStringLiteral("IBM437");
    case 850:
        return QStringLiteral("IBM850");
    case 874:
        return QStringLiteral("windows-874");
    case 932:
        return QStringLiteral("Shift_JIS");
    case 936:
        return QStringLiteral("GBK");
    case 949:
        return QStringLiteral("windows-949");
    case 950:
        return QStringLiteral("Big5");
    case 10000:
        return QStringLiteral("macintosh");
    case 65001:
        return QStringLiteral("UTF-8");
    default:
        break;
    }
    if (codePage >= 1250 && codePage <= 1258)
        return QStringLiteral("windows-%1").arg(codePage);
    return QString();
}

int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0; // ANSI, default, symbol: the document's code page
    }
}

QString DecodeBytes(const QByteArray& bytes, int codePage)
{
    if (codePage != 1252 && codePage != 0) {
        const QString name = CodePageName(codePage);
        if (!name.isEmpty()) {
            QStringDecoder decoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
            if (decoder.isValid()) {
                QString text = decoder.decode(bytes);
                if (!decoder.hasError())
                    return text;
            }
        }
    }
    return FromCp1252(bytes);
}

bool IsKnownDestination(const QByteArray& word)
{
    static const QList<QByteArray> known = {"fonttbl", "colortbl",   "stylesheet", "info",       "pict",
                                            "object",  "result",     "shppict",    "nonshppict", "fldrslt",
                                            "header",  "headerl",    "headerr",    "headerf",    "footer",
                                            "footerl", "footerr",    "footerf",    "footnote",   "xe",
                                            "tc",      "txe",        "rxe",        "listtable",  "listoverridetable",
                                            "revtbl",  "pntext",     "listtext",   "field",      "shp",
                                            "shprslt", "annotation", "atnid",      "atnauthor",  "comment"};
    return known.contains(word);
}

class RtfParser
{
public:
    RtfParser(const QByteArray& input, QTextDocument& document) : in_(input), doc_(document), cursor_(&document) {}

    void Run();

private:
    // Tokens
    void OpenGroup();
    void CloseGroup();
    void ControlWord(const QByteArray& word, bool hasParameter, int parameter);
    void ControlSymbol(char symbol);
    void TextByte(char byte);
    void HexByte(int byte);
    void BinaryData(qsizetype length);

    // Output
    void AppendText(const QString& text);
    void AppendByte(char byte);
    void Flush();
    void PrepareContent();
    void PlaceContent();
    void EndParagraph();
    void EndCell();
    void EndRow();
    void LeaveTable();
    void InsertPicture(Destination parent);
    void ApplyBlockFormat();
    void SetFont(int index);
    QTextCharFormat DefaultCharFormat() const;
    bool SkipFallback();
    void SkipStarredGroup();
    void BeginCapture(GroupState& s);
    void CaptureFromWord(GroupState& s);
    void ContentMoved(int from);
    void AppendColumns(int count);
    void PutWaitingPageBreak(QTextCursor& at);
    void Seal() { sealedKept_ = kept_.size(); }
    // The cursor stands in a cell whose paragraph its cell mark already ended and formatted.
    bool CellEnded() const { return table_ != nullptr && (rowEnded_ || tableColumn_ >= table_->columns()); }
    bool ShownSinceOpen(const GroupState& s) const;
    void KeepGroup(const GroupState& group, const QByteArray& rtf);
    void AppendFontNameByte(char byte);
    QString TakeFontName();
    int FontEntryCodePage() const;

    GroupState& State() { return stack_.back(); }

    const QByteArray& in_;
    qsizetype pos_ = 0;
    QTextDocument& doc_;
    QTextCursor cursor_;
    std::vector<GroupState> stack_;
    int overflowDepth_ = 0;
    bool finished_ = false;

    int codePage_ = 1252;
    int defaultFont_ = 0;
    QHash<int, FontEntry> fonts_;
    int fontEntryIndex_ = -1;
    // The name of the font entry being read: what \u gave, then bytes still to decode.
    QString fontNameText_;
    QByteArray fontNameBytes_;
    QList<QColor> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSet_ = false;

    // Pending text of one run, all in one character format.
    QString pendingText_;
    QByteArray pendingBytes_;
    int pendingCodePage_ = 0;
    QTextCharFormat pendingFormat_;
    int skipRemaining_ = 0;

    bool blockHasContent_ = false;
    bool lastWasParagraphEnd_ = false;
    bool pageBreakBefore_ = false;

    Picture picture_;
    int pictureCount_ = 0;

    RowDefinition rowDefinition_;
    QTextTable* table_ = nullptr;
    int tableRow_ = 0;
    int tableColumn_ = 0;
    bool rowEnded_ = false;

    QVariantList kept_;
    std::vector<qsizetype> keptOffsets_; // where each kept group starts in the input
    qsizetype sealedKept_ = 0;           // kept groups before a cell or row end stay where they are
    qsizetype wordStart_ = 0;            // offset of the control word being read
    QVariantList fontList_;              // the font table as kept groups carry it
    bool fontsChanged_ = true;
};

QTextCharFormat RtfParser::DefaultCharFormat() const
{
    QTextCharFormat format;
    format.setFontPointSize(12);
    const auto it = fonts_.constFind(defaultFont_);
    if (it != fonts_.constEnd() && !it->name.isEmpty())
        format.setFontFamilies(QStringList{it->name});
    return format;
}

void RtfParser::Run()
{
    stack_.reserve(2 * RtfMaxGroupDepth);
    const qsizetype size = in_.size();
    while (pos_ < size && !finished_) {
        const char c = in_.at(pos_);
        if (c == '{') {
            ++pos_;
            OpenGroup();
        } else if (c == '}') {
            ++pos_;
            CloseGroup();
        } else if (c == '\\') {
            wordStart_ = pos_;
            ++pos_;
            if (pos_ >= size)
                break;
            const char next = in_.at(pos_);
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                QByteArray word;
                while (pos_ < size) {
                    const char w = in_.at(pos_);
                    if (!((w >= 'a' && w <= 'z') || (w >= 'A' && w <= 'Z')))
                        break;
                    if (word.size() < kMaxWordLength)
                        word.append(w);
                    ++pos_;
                }
                bool negative = false;
                bool hasParameter = false;
                qint64 value = 0;
                int digits = 0;
                if (pos_ < size && in_.at(pos_) == '-' && pos_ + 1 < size && in_.at(pos_ + 1) >= '0' &&
                    in_.at(pos_ + 1) <= '9') {
                    negative = true;
                    ++pos_;
                }
                while (pos_ < size && in_.at(pos_) >= '0' && in_.at(pos_) <= '9') {
                    hasParameter = true;
                    if (digits < kMaxParameterDigits) {
                        value = value * 10 + (in_.at(pos_) - '0');
                        ++digits;
                    }
                    ++pos_;
                }
                if (pos_ < size && in_.at(pos_) == ' ')
                    ++pos_;
                if (negative)
                    value = -value;
                value = std::clamp<qint64>(value, -2147483647LL, 2147483647LL);
                if (overflowDepth_ == 0)
                    ControlWord(word, hasParameter, static_cast<int>(value));
                else if (word == "bin" && value > 0)
                    pos_ += std::min<qint64>(value, size - pos_); // its bytes may hold braces
            } else if (next == '\'') {
                ++pos_;
                int byte = 0;
                int got = 0;
                while (got < 2 && pos_ < size) {
                    const char hc = in_.at(pos_);
                    int nibble = -1;
                    if (hc >= '0' && hc <= '9')
                        nibble = hc - '0';
                    else if (hc >= 'a' && hc <= 'f')
                        nibble = hc - 'a' + 10;
                    else if (hc >= 'A' && hc <= 'F')
                        nibble = hc - 'A' + 10;
                    if (nibble < 0)
                        break;
                    byte = byte * 16 + nibble;
                    ++got;
                    ++pos_;
                }
                if (overflowDepth_ == 0 && got > 0)
                    HexByte(byte);
            } else {
                ++pos_;
                if (overflowDepth_ == 0)
                    ControlSymbol(next);
            }
        } else {
            ++pos_;
            if (overflowDepth_ == 0 && c != '\r' && c != '\n')
                TextByte(c);
        }
    }
    // A file cut short keeps its last run, a picture it was reading and the groups it was capturing.
    Flush();
    for (size_t k = 1; k < stack_.size(); ++k)
        if (stack_[k].destination == Destination::Picture) {
            InsertPicture(stack_[k - 1].destination);
            break;
        }
    if (!stack_.empty() && !CellEnded())
        ApplyBlockFormat();
    for (const GroupState& open : stack_)
        if (open.captureStart >= 0)
            KeepGroup(open, in_.mid(open.captureStart));
    // Groups after the last row of a table at the end of the file stand after the table.
    if (table_ != nullptr && rowEnded_) {
        const int from = cursor_.position();
        LeaveTable();
        ContentMoved(from);
    }
    // A file cut short in a cell: a page break still waiting goes to the cell's open paragraph,
    // which its cell mark ends when written back.
    if (table_ != nullptr && pageBreakBefore_) {
        PutWaitingPageBreak(cursor_);
    }
    // A final paragraph mark leaves an empty block that no writer meant as a line of its own,
    // unless the mark is part of what a kept group shows.
    const int end = cursor_.position();
    const bool keptAtEnd = std::any_of(kept_.cbegin(), kept_.cend(), [end](const QVariant& group) {
        const QVariantMap map = group.toMap();
        return map.value(QStringLiteral("start")).toInt() < end && map.value(QStringLiteral("position")).toInt() >= end;
    });
    if (lastWasParagraphEnd_ && table_ == nullptr && !keptAtEnd) {
        const QTextBlock last = doc_.lastBlock();
        const QTextBlock previous = last.previous();
        if (last.length() <= 1 && previous.isValid() && QTextCursor(previous).currentTable() == nullptr) {
            QTextCursor c(last);
            c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            pageBreakBefore_ = false;
        }
    }
    // A page break still waiting belongs to the last paragraph, as it does when that paragraph is
    // written back and read again, unless that is the empty one after a table, never written.
    if (pageBreakBefore_ && table_ == nullptr) {
        const QTextBlock last = doc_.lastBlock();
        const QTextBlock previous = last.previous();
        if (!(last.length() <= 1 && previous.isValid() && QTextCursor(previous).currentTable() != nullptr)) {
            QTextCursor c(last);
            PutWaitingPageBreak(c);
        }
    }
    if (!kept_.isEmpty())
        doc_.setProperty(RtfKeptGroupsProperty, kept_);
}

void RtfParser::OpenGroup()
{
    if (overflowDepth_ > 0) {
        ++overflowDepth_;
        return;
    }
    Flush();
    if (stack_.empty()) {
        GroupState first;
        first.groupStart = pos_ - 1;
        first.charFormat = DefaultCharFormat();
        stack_.push_back(first);
        return;
    }
    SkipStarredGroup();
    // Inside a kept group the depth counts from that group as if it stood where a writer puts
    // it, at depth 2, so that it reads back alike.
    const int depth = static_cast<int>(stack_.size());
    if (State().captureDepth > 0 ? depth - State().captureDepth + 2 >= RtfMaxGroupDepth : depth >= RtfMaxGroupDepth) {
        State().dropped = true;
        ++overflowDepth_;
        return;
    }
    GroupState next = State();
    next.groupStart = pos_ - 1;
    next.groupFirstPosition = cursor_.position();
    next.captureStart = -1;
    next.insideCapture = State().Kept();
    next.starSeen = false;
    next.dropped = false;
    next.firstWord = true;
    if (next.destination == Destination::FontTable)
        next.destination = Destination::FontEntry;
    stack_.push_back(next);
    skipRemaining_ = 0;
}

void RtfParser::CloseGroup()
{
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return;
    }
    if (stack_.empty()) {
        finished_ = true;
        return;
    }
    Flush();
    const GroupState& closing = stack_.back();
    const Destination parent = stack_.size() >= 2 ? stack_[stack_.size() - 2].destination : Destination::Skip;
    if (closing.destination == Destination::Picture && parent != Destination::Picture)
        InsertPicture(parent);
    if (stack_.size() == 1 && !lastWasParagraphEnd_ && !CellEnded())
        ApplyBlockFormat();
    if (closing.destination == Destination::FontEntry && parent == Destination::FontTable && fontEntryIndex_ >= 0) {
        // An entry without its ";" still names its font.
        if (!fonts_.contains(fontEntryIndex_) || fonts_[fontEntryIndex_].name.isEmpty()) {
            QString name = TakeFontName();
            if (!name.isEmpty() && fonts_.size() < kMaxFonts)
                fonts_[fontEntryIndex_].name = name;
        }
        fontEntryIndex_ = -1;
        TakeFontName();
    }
    if (closing.captureStart >= 0)
        KeepGroup(closing, in_.mid(closing.captureStart, pos_ - closing.captureStart));
    const Destination closedDestination = closing.destination;
    if (closing.dropped && stack_.size() >= 2)
        stack_[stack_.size() - 2].dropped = true;
    if (closedDestination == Destination::FontTable || closedDestination == Destination::FontEntry)
        fontsChanged_ = true;
    stack_.pop_back();
    skipRemaining_ = 0;
    if (stack_.empty()) {
        finished_ = true;
        return;
    }
    // The default font becomes known only once the font table is read. Fonts in the document's
    // code page take the one the header names: a code page word later in a damaged file does not
    // change what their text means, nor what the kept groups record of them.
    if (closedDestination == Destination::FontTable) {
        for (FontEntry& entry : fonts_)
            if (entry.codePage == 0)
                entry.codePage = codePage_;
        fontsChanged_ = true;
        const auto font = fonts_.constFind(defaultFont_);
        if (font != fonts_.constEnd()) {
            for (GroupState& s : stack_) {
                if (!s.charFormat.hasProperty(QTextFormat::FontFamilies) && !font->name.isEmpty())
                    s.charFormat.setFontFamilies(QStringList{font->name});
                if (s.fontCodePage == 0)
                    s.fontCodePage = font->codePage;
            }
            if (!font->name.isEmpty())
                doc_.setDefaultFont(QFont(font->name, 12));
        }
    }
}

// "\*" must be followed by a control word; a group where something else follows is an
// unknown destination all the same: skipped, and kept whole.
void RtfParser::SkipStarredGroup()
{
    GroupState& s = State();
    if (!s.starSeen || !s.firstWord)
        return;
    s.starSeen = false;
    s.firstWord = false;
    if (ShownSinceOpen(s))
        return;
    BeginCapture(s);
    s.destination = Destination::Skip;
}

// "\*" marks a destination only at the start of a group: a group that already showed text
// (and perhaps began paragraphs or a table) is read on as it began.
bool RtfParser::ShownSinceOpen(const GroupState& s) const
{
    // A group that lost a part past the nesting limit could not be written back as it was read.
    return s.dropped || s.groupFirstPosition != cursor_.position() || !pendingText_.isEmpty() ||
           !pendingBytes_.isEmpty();
}

void RtfParser::BeginCapture(GroupState& s)
{
    if (s.insideCapture || s.destination != Destination::Normal)
        return;
    s.captureStart = s.groupStart;
    s.captureFirstPosition = s.groupFirstPosition;
    s.captureDepth = static_cast<int>(stack_.size());
    s.captureFormat = s.charFormat;
    s.captureParagraph = s.paragraph;
    s.captureCodePage = s.fontCodePage != 0 ? s.fontCodePage : codePage_;
    s.captureUnicodeSkip = s.unicodeSkip;
}

// A group that showed text before "\object" (a damaged file) keeps that text as text of its own;
// the object is kept from its word on, as if it had opened the group.
void RtfParser::CaptureFromWord(GroupState& s)
{
    Flush();
    BeginCapture(s);
    if (s.captureStart < 0)
        return;
    s.captureStart = wordStart_;
    s.captureFromWord = true;
    s.captureFirstPosition = cursor_.position();
}

// Content that goes elsewhere than where the cursor stood (into a table being made, a new row
// or cell, or after a table) takes along the groups that stood at that place and showed
// nothing yet, so that they are written where that content is.
void RtfParser::ContentMoved(int from)
{
    const int to = cursor_.position();
    if (to == from)
        return;
    for (GroupState& s : stack_) {
        if (s.groupFirstPosition == from)
            s.groupFirstPosition = to;
        if (s.captureStart >= 0 && s.captureFirstPosition == from)
            s.captureFirstPosition = to;
    }
    for (qsizetype i = sealedKept_; i < kept_.size(); ++i) {
        QVariantMap group = kept_.at(i).toMap();
        if (group.value(QStringLiteral("position")).toInt() == from &&
            group.value(QStringLiteral("start")).toInt() == from) {
            group.insert(QStringLiteral("position"), to);
            group.insert(QStringLiteral("start"), to);
            kept_[i] = group;
        }
    }
}

void RtfParser::KeepGroup(const GroupState& group, const QByteArray& captured)
{
    const QByteArray rtf = group.captureFromWord ? "{" + captured : captured;
    // Groups kept inside it before it turned out to be one to keep go with it.
    while (!keptOffsets_.empty() && keptOffsets_.back() > group.captureStart) {
        keptOffsets_.pop_back();
        kept_.removeLast();
    }
    sealedKept_ = std::min(sealedKept_, kept_.size());
    keptOffsets_.push_back(group.captureStart);
    QVariantMap kept;
    kept.insert(QStringLiteral("position"), cursor_.position());
    kept.insert(QStringLiteral("start"), group.captureFirstPosition);
    kept.insert(QStringLiteral("rtf"), rtf);
    // An object that shows nothing because "\uc" skipped its text depends on that count as well.
    const bool skippedByCount = group.destination == Destination::Object && group.captureUnicodeSkip != 1;
    if (group.captureFirstPosition < cursor_.position() || skippedByCount) {
        // The text it shows depends on where it stood and on the file's tables.
        QVariantMap context;
        context.insert(QStringLiteral("format"), QVariant::fromValue<QTextFormat>(group.captureFormat));
        context.insert(QStringLiteral("codePage"), group.captureCodePage);
        context.insert(QStringLiteral("uc"), group.captureUnicodeSkip);
        QTextBlockFormat paragraph = group.captureParagraph.format;
        if (!group.captureParagraph.tabs.isEmpty())
            paragraph.setTabPositions(group.captureParagraph.tabs);
        context.insert(QStringLiteral("paragraph"), QVariant::fromValue<QTextFormat>(paragraph));
        context.insert(QStringLiteral("inTable"), group.captureParagraph.inTable);
        context.insert(QStringLiteral("nextTab"), static_cast<int>(group.captureParagraph.nextTabType));
        context.insert(QStringLiteral("defaultFont"), defaultFont_);
        if (fontsChanged_) {
            fontList_.clear();
            QList<int> indexes = fonts_.keys();
            std::sort(indexes.begin(), indexes.end());
            for (int index : indexes) {
                const FontEntry& font = fonts_[index];
                QVariantMap entry;
                entry.insert(QStringLiteral("index"), index);
                entry.insert(QStringLiteral("name"), font.name);
                entry.insert(QStringLiteral("codePage"), font.codePage != 0 ? font.codePage : codePage_);
                fontList_.append(entry);
            }
            fontsChanged_ = false;
        }
        context.insert(QStringLiteral("fonts"), fontList_);
        QVariantList colours;
        for (const QColor& colour : colours_)
            colours.append(colour);
        context.insert(QStringLiteral("colours"), colours);
        kept.insert(QStringLiteral("context"), context);
    }
    kept_.append(kept);
}

bool RtfParser::SkipFallback()
{
    if (skipRemaining_ > 0) {
        --skipRemaining_;
        return true;
    }
    return false;
}

void RtfParser::TextByte(char byte)
{
    if (stack_.empty())
        return;
    SkipStarredGroup();
    GroupState& s = State();
    switch (s.destination) {
    case Destination::Normal:
        if (SkipFallback())
            return;
        AppendByte(byte);
        return;
    case Destination::FontEntry:
    case Destination::FontTable:
        if (SkipFallback())
            return;
        if (byte == ';') {
            const QString name = TakeFontName();
            if (fontEntryIndex_ >= 0 && fonts_.size() < kMaxFonts)
                fonts_[fontEntryIndex_].name = name;
        } else {
            AppendFontNameByte(byte);
        }
        return;
    case Destination::ColourTable:
        if (byte == ';') {
            if (colours_.size() < kMaxColours)
                colours_.append(colourSet_ ? QColor(red_, green_, blue_) : QColor());
            red_ = green_ = blue_ = 0;
            colourSet_ = false;
        }
        return;
    case Destination::Picture: {
        int nibble = -1;
        if (byte >= '0' && byte <= '9')
            nibble = byte - '0';
        else if (byte >= 'a' && byte <= 'f')
            nibble = byte - 'a' + 10;
        else if (byte >= 'A' && byte <= 'F')
            nibble = byte - 'A' + 10;
        if (nibble < 0 || picture_.kind == PictureKind::Other)
            return;
        if (picture_.pendingNibble < 0) {
            picture_.pendingNibble = nibble;
        } else {
            picture_.data.append(static_cast<char>(picture_.pendingNibble * 16 + nibble));
            picture_.pendingNibble = -1;
        }
        return;
    }
    case Destination::Skip:
    case Destination::Object:
        return;
    }
}

void RtfParser::HexByte(int byte)
{
    if (stack_.empty())
        return;
    SkipStarredGroup();
    const Destination d = State().destination;
    if (d == Destination::Normal) {
        if (SkipFallback())
            return;
        AppendByte(static_cast<char>(byte));
    } else if (d == Destination::FontEntry || d == Destination::FontTable) {
        if (!SkipFallback())
            AppendFontNameByte(static_cast<char>(byte));
    }
}

// At most 256 characters of a name are kept. Its bytes are in the font's own code page.
void RtfParser::AppendFontNameByte(char byte)
{
    if (fontNameText_.size() + fontNameBytes_.size() < 256)
        fontNameBytes_.append(byte);
}

int RtfParser::FontEntryCodePage() const
{
    const auto font = fonts_.constFind(fontEntryIndex_);
    return font != fonts_.constEnd() && font->codePage != 0 ? font->codePage : codePage_;
}

QString RtfParser::TakeFontName()
{
    const QString name = std::exchange(fontNameText_, QString()) +
                         DecodeBytes(std::exchange(fontNameBytes_, QByteArray()), FontEntryCodePage());
    return name.trimmed();
}

void RtfParser::BinaryData(qsizetype length)
{
    length = std::clamp<qsizetype>(length, 0, in_.size() - pos_);
    if (!stack_.empty() && State().destination == Destination::Picture && picture_.kind != PictureKind::Other)
        picture_.data.append(in_.mid(pos_, length));
    pos_ += length;
}

void RtfParser::AppendByte(char byte)
{
    const GroupState& s = State();
    // Inside a kept group, text in no font of its own is in the code page the group began in:
    // written back, the group begins in a font of that code page.
    const bool kept = s.Kept();
    const int codePage = s.fontCodePage != 0 ? s.fontCodePage : kept ? s.captureCodePage : codePage_;
    if (!pendingBytes_.isEmpty() && codePage != pendingCodePage_)
        pendingText_ += DecodeBytes(std::exchange(pendingBytes_, QByteArray()), pendingCodePage_);
    if (pendingText_.isEmpty() && pendingBytes_.isEmpty())
        pendingFormat_ = s.charFormat;
    pendingCodePage_ = codePage;
    pendingBytes_.append(byte);
}

void RtfParser::AppendText(const QString& text)
{
    if (!pendingBytes_.isEmpty())
        pendingText_ += DecodeBytes(std::exchange(pendingBytes_, QByteArray()), pendingCodePage_);
    if (pendingText_.isEmpty())
        pendingFormat_ = State().charFormat;
    pendingText_ += text;
}

void RtfParser::Flush()
{
    if (!pendingBytes_.isEmpty())
        pendingText_ += DecodeBytes(std::exchange(pendingBytes_, QByteArray()), pendingCodePage_);
    // Characters the document takes as paragraph breaks end paragraphs as marks do, so that the
    // paragraph they end gets its format and a waiting page break.
    static const auto isBreak = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
               c == QChar(0xFDD0) || c == QChar(0xFDD1);
    };
    const QString text = std::exchange(pendingText_, QString());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype at = std::find_if(text.cbegin() + from, text.cend(), isBreak) - text.cbegin();
        if (at > from) {
            PrepareContent();
            cursor_.insertText(text.mid(from, at - from), pendingFormat_);
            blockHasContent_ = true;
            lastWasParagraphEnd_ = false;
        }
        if (at == text.size())
            break;
        EndParagraph();
        from = at + 1;
    }
}

// Puts the cursor where the next content of the current paragraph goes: into the table cell
// when the paragraph lies in a table, after the table when it does not.
void RtfParser::PrepareContent()
{
    // Where the cursor stood, shifted as the places recorded there are when cells are added.
    QTextCursor from(cursor_);
    from.setKeepPositionOnInsert(true);
    PlaceContent();
    ContentMoved(from.position());
}

void RtfParser::PlaceContent()
{
    const bool inTable = !stack_.empty() && State().paragraph.inTable;
    if (!inTable) {
        LeaveTable();
        return;
    }
    if (table_ == nullptr) {
        const int columns = std::clamp(static_cast<int>(rowDefinition_.cellRight.size()), 1, kMaxTableColumns);
        QTextTableFormat format;
        format.setBorder(rowDefinition_.borders ? 1 : 0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellSpacing(0);
        format.setCellPadding(TwipsToPixels(rowDefinition_.gap));
        format.setAlignment(rowDefinition_.alignment);
        if (rowDefinition_.left > 0)
            format.setLeftMargin(TwipsToPixels(rowDefinition_.left));
        QList<QTextLength> widths;
        int previous = rowDefinition_.left;
        for (int right : rowDefinition_.cellRight) {
            if (widths.size() >= columns)
                break;
            widths.append(QTextLength(QTextLength::FixedLength, TwipsToPixels(std::max(right - previous, 0))));
            previous = right;
        }
        if (widths.size() == columns)
            format.setColumnWidthConstraints(widths);
        if (blockHasContent_) {
            ApplyBlockFormat();
            cursor_.insertBlock();
        }
        table_ = cursor_.insertTable(1, columns, format);
        tableRow_ = 0;
        tableColumn_ = 0;
        rowEnded_ = false;
        blockHasContent_ = false;
        return;
    }
    if (rowEnded_) {
        if (table_->rows() < 100000) {
            table_->appendRows(1);
            ++tableRow_;
        }
        tableColumn_ = 0;
        rowEnded_ = false;
        const int wanted = std::min(static_cast<int>(rowDefinition_.cellRight.size()), kMaxTableColumns);
        if (wanted > table_->columns())
            AppendColumns(wanted - table_->columns());
        cursor_ = table_->cellAt(tableRow_, 0).firstCursorPosition();
        blockHasContent_ = false;
    }
    if (tableColumn_ >= table_->columns()) {
        if (table_->columns() < kMaxTableColumns)
            AppendColumns(1);
        tableColumn_ = std::min(tableColumn_, table_->columns() - 1);
        cursor_ = table_->cellAt(tableRow_, tableColumn_).lastCursorPosition();
    }
}

// Cells added to the rows go in front of the rows after them: the places recorded there move along.
void RtfParser::AppendColumns(int count)
{
    std::vector<QTextCursor> marks;
    auto track = [&](int position) {
        QTextCursor mark(&doc_);
        mark.setPosition(position);
        mark.setKeepPositionOnInsert(true); // what stood at a cell's end stays in that cell
        marks.push_back(mark);
    };
    for (const QVariant& entry : std::as_const(kept_)) {
        const QVariantMap group = entry.toMap();
        track(group.value(QStringLiteral("position")).toInt());
        track(group.value(QStringLiteral("start")).toInt());
    }
    for (const GroupState& s : stack_) {
        track(s.groupFirstPosition);
        track(s.captureFirstPosition);
    }
    table_->appendColumns(count);
    size_t next = 0;
    for (QVariant& entry : kept_) {
        QVariantMap group = entry.toMap();
        group.insert(QStringLiteral("position"), marks[next++].position());
        group.insert(QStringLiteral("start"), marks[next++].position());
        entry = group;
    }
    for (GroupState& s : stack_) {
        s.groupFirstPosition = marks[next++].position();
        s.captureFirstPosition = marks[next++].position();
    }
}

// The waiting page break goes to the paragraph at the cursor, keeping its format.
void RtfParser::PutWaitingPageBreak(QTextCursor& at)
{
    QTextBlockFormat format = at.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    at.setBlockFormat(format);
    pageBreakBefore_ = false;
}

void RtfParser::LeaveTable()
{
    if (table_ == nullptr)
        return;
    // A page break still waiting came in the table, whose paragraph ended without its cell mark:
    // it stays with that paragraph, where a cell mark would have put it.
    if (pageBreakBefore_) {
        PutWaitingPageBreak(cursor_);
    }
    cursor_ = table_->lastCursorPosition();
    cursor_.movePosition(QTextCursor::NextBlock);
    table_ = nullptr;
    blockHasContent_ = !cursor_.block().text().isEmpty();
}

void RtfParser::ApplyBlockFormat()
{
    if (stack_.empty())
        return;
    const ParagraphState& p = State().paragraph;
    QTextBlockFormat format = p.format;
    if (!p.tabs.isEmpty())
        format.setTabPositions(p.tabs);
    // A waiting page break goes to the next paragraph the document itself ends: written back, a
    // kept group restores the paragraph format it inherited, which holds no waiting break.
    const bool kept = State().Kept();
    if (pageBreakBefore_ && !kept) {
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        pageBreakBefore_ = false;
    }
    cursor_.setBlockFormat(format);
    if (!blockHasContent_)
        cursor_.setBlockCharFormat(State().charFormat);
}

void RtfParser::EndParagraph()
{
    Flush();
    PrepareContent();
    ApplyBlockFormat();
    cursor_.insertBlock();
    blockHasContent_ = false;
    lastWasParagraphEnd_ = true;
}

void RtfParser::EndCell()
{
    Flush();
    if (!State().paragraph.inTable) {
        // A cell mark outside any table row: a tab keeps the cells' texts apart.
        AppendText(QStringLiteral("\t"));
        return;
    }
    PrepareContent();
    ApplyBlockFormat();
    Seal();
    ++tableColumn_;
    if (tableColumn_ >= table_->columns() && table_->columns() >= kMaxTableColumns) {
        tableColumn_ = table_->columns() - 1;
        return;
    }
    if (tableColumn_ < table_->columns())
        cursor_ = table_->cellAt(tableRow_, tableColumn_).firstCursorPosition();
    blockHasContent_ = false;
    lastWasParagraphEnd_ = false;
}

void RtfParser::EndRow()
{
    Flush();
    if (table_ == nullptr)
        return;
    // A row ended without its cell's mark ends that cell's paragraph, as the mark written back will.
    if (!CellEnded())
        ApplyBlockFormat();
    Seal();
    rowEnded_ = true;
    lastWasParagraphEnd_ = false;
}

// `parent`: the destination of the group around the picture's.
void RtfParser::InsertPicture(Destination parent)
{
    Picture picture = std::exchange(picture_, Picture());
    if (picture.kind == PictureKind::Other || picture.data.isEmpty() || stack_.size() < 2)
        return;
    QBuffer buffer(&picture.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, picture.kind == PictureKind::Png ? "png" : "jpeg");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > RtfMaxPictureSide || size.height() > RtfMaxPictureSide)
        return;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return;
    const QString name = QStringLiteral("rtfpicture:%1").arg(++pictureCount_);
    doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    const qreal width = picture.goalWidth > 0 ? TwipsToPixels(picture.goalWidth) : image.width();
    const qreal height = picture.goalHeight > 0 ? TwipsToPixels(picture.goalHeight) : image.height();
    const qreal largest = TwipsToPixels(kMaxTwips);
    format.setWidth(std::min(width * std::clamp(picture.scaleX, 1, 1000) / 100.0, largest));
    format.setHeight(std::min(height * std::clamp(picture.scaleY, 1, 1000) / 100.0, largest));
    format.setProperty(RtfProperty::PictureData, picture.data);
    format.setProperty(RtfProperty::PictureType,
                       picture.kind == PictureKind::Png ? QStringLiteral("png") : QStringLiteral("jpeg"));
    if (parent != Destination::Normal)
        return;
    PrepareContent();
    cursor_.insertImage(format);
    blockHasContent_ = true;
    lastWasParagraphEnd_ = false;
}

void RtfParser::SetFont(int index)
{
    GroupState& s = State();
    const auto it = fonts_.constFind(index);
    if (it == fonts_.constEnd())
        return;
    if (!it->name.isEmpty())
        s.charFormat.setFontFamilies(QStringList{it->name});
    s.fontCodePage = it->codePage;
}

void RtfParser::ControlSymbol(char symbol)
{
    if (stack_.empty())
        return;
    if (symbol != '*')
        SkipStarredGroup();
    GroupState& s = State();
    if (symbol == '*') {
        s.starSeen = true;
        return;
    }
    if (symbol == '{' || symbol == '}' || symbol == '\\') {
        TextByte(symbol);
        return;
    }
    if (s.destination != Destination::Normal)
        return;
    if (SkipFallback())
        return;
    switch (symbol) {
    case '~':
        AppendText(QString(QChar(0x00A0)));
        break;
    case '-':
        AppendText(QString(QChar(0x00AD)));
        break;
    case '_':
        AppendText(QString(QChar(0x2011)));
        break;
    case '\n':
    case '\r':
        EndParagraph();
        break;
    case '\t':
        AppendText(QStringLiteral("\t"));
        break;
    default:
        break;
    }
}

void RtfParser::ControlWord(const QByteArray& word, bool hasParameter, int parameter)
{
    if (stack_.empty())
        return;
    GroupState& s = State();
    const bool first = s.firstWord;
    s.firstWord = false;
    const bool on = !hasParameter || parameter != 0;

    if (word == "bin") {
        Flush();
        BinaryData(hasParameter ? parameter : 0);
        return;
    }

    // Destinations
    if (s.starSeen && first) {
        s.starSeen = false;
        if (!IsKnownDestination(word) && !ShownSinceOpen(s)) {
            BeginCapture(s);
            s.destination = Destination::Skip;
            return;
        }
    }
    if (first && IsKnownDestination(word)) {
        // Inside a skipped group everything is skipped, also what would change the tables;
        // the font and colour tables count only in the document's header.
        if (s.destination == Destination::Skip)
            return;
        if (s.destination == Destination::Object && word != "result") {
            s.destination = Destination::Skip;
            return;
        }
        if ((word == "fonttbl" || word == "colortbl") && stack_.size() != 2) {
            s.destination = Destination::Skip;
            return;
        }
        if (word == "fonttbl") {
            s.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            s.destination = Destination::ColourTable;
            colours_.clear();
        } else if (word == "pict") {
            s.destination = s.destination == Destination::Normal ? Destination::Picture : Destination::Skip;
            picture_ = Picture();
        } else if (word == "object") {
            if (ShownSinceOpen(s))
                CaptureFromWord(s);
            else
                BeginCapture(s);
            s.destination = s.destination == Destination::Normal ? Destination::Object : Destination::Skip;
        } else if (word == "result") {
            // Only an object's result is shown; elsewhere the word is ignored.
            if (stack_.size() >= 2 && stack_[stack_.size() - 2].destination == Destination::Object)
                s.destination = Destination::Normal;
        } else if (word == "shppict" || word == "fldrslt" || word == "field" || word == "shp" || word == "shprslt" ||
                   word == "listtext" || word == "pntext") {
            // Shown as the group around them is.
        } else {
            s.destination = Destination::Skip;
        }
        return;
    }

    switch (s.destination) {
    case Destination::FontTable:
    case Destination::FontEntry:
        if (word == "f") {
            fontEntryIndex_ = parameter;
            fontNameText_.clear();
            fontNameBytes_.clear();
            if (fonts_.size() < kMaxFonts)
                fonts_[fontEntryIndex_];
        } else if (word == "fcharset" && fontEntryIndex_ >= 0 && fonts_.contains(fontEntryIndex_)) {
            fonts_[fontEntryIndex_].codePage = CodePageOfCharset(parameter);
        } else if (word == "cpg" && fontEntryIndex_ >= 0 && fonts_.contains(fontEntryIndex_)) {
            fonts_[fontEntryIndex_].codePage = parameter;
        } else if (word == "u") {
            // A font name written in Unicode, with its fallback as in text.
            if (SkipFallback())
                return;
            if (fontNameText_.size() + fontNameBytes_.size() < 256) {
                fontNameText_ += DecodeBytes(std::exchange(fontNameBytes_, QByteArray()), FontEntryCodePage());
                fontNameText_ += QChar(static_cast<char16_t>(parameter));
            }
            skipRemaining_ = s.unicodeSkip;
        }
        return;
    case Destination::ColourTable:
        if (word == "red")
            red_ = std::clamp(parameter, 0, 255), colourSet_ = true;
        else if (word == "green")
            green_ = std::clamp(parameter, 0, 255), colourSet_ = true;
        else if (word == "blue")
            blue_ = std::clamp(parameter, 0, 255), colourSet_ = true;
        return;
    case Destination::Picture:
        if (word == "pngblip")
            picture_.kind = PictureKind::Png;
        else if (word == "jpegblip")
            picture_.kind = PictureKind::Jpeg;
        else if (word == "emfblip" || word == "wmetafile" || word == "macpict" || word == "dibitmap" ||
                 word == "wbitmap" || word == "pmmetafile")
            picture_.kind = PictureKind::Other;
        else if (word == "picwgoal")
            picture_.goalWidth = std::clamp(parameter, 0, kMaxTwips);
        else if (word == "pichgoal")
            picture_.goalHeight = std::clamp(parameter, 0, kMaxTwips);
        else if (word == "picscalex")
            picture_.scaleX = parameter;
        else if (word == "picscaley")
            picture_.scaleY = parameter;
        return;
    case Destination::Skip:
    case Destination::Object:
        return;
    case Destination::Normal:
        break;
    }

    // Document. Inside a kept group these words are damage, and ignored: they would reach past the
    // group, where the group written back could not reach.
    const bool keptHere = s.Kept();
    if (keptHere &&
        (word == "ansicpg" || word == "ansi" || word == "mac" || word == "pc" || word == "pca" || word == "deff"))
        return;
    if (word == "ansicpg") {
        fontsChanged_ = true;
        if (hasParameter && parameter > 0)
            codePage_ = parameter;
        return;
    }
    if (word == "ansi") {
        fontsChanged_ = true;
        codePage_ = 1252;
        return;
    }
    if (word == "mac") {
        fontsChanged_ = true;
        codePage_ = 10000;
        return;
    }
    if (word == "pc") {
        fontsChanged_ = true;
        codePage_ = 437;
        return;
    }
    if (word == "pca") {
        fontsChanged_ = true;
        codePage_ = 850;
        return;
    }
    if (word == "deff") {
        defaultFont_ = parameter;
        return;
    }
    if (word == "uc") {
        s.unicodeSkip = std::clamp(parameter, 0, 16);
        return;
    }
    if (word == "u") {
        if (SkipFallback())
            return;
        int code = parameter;
        if (code < 0)
            code += 65536;
        if (code >= 0 && code <= 0xFFFF && code != 0)
            AppendText(QString(QChar(static_cast<char16_t>(code))));
        skipRemaining_ = s.unicodeSkip;
        return;
    }

    // A control word in a fallback counts as one skipped character.
    if (SkipFallback())
        return;

    // Special characters
    struct Special
    {
        const char* word;
        char16_t ch;
    };
    static const Special specials[] = {
        {"tab", u'\t'},      {"line", 0x2028},    {"emdash", 0x2014},    {"endash", 0x2013},    {"bullet", 0x2022},
        {"lquote", 0x2018},  {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
        {"enspace", 0x2002}, {"qmspace", 0x2005}, {"zwj", 0x200D},       {"zwnj", 0x200C},      {"ltrmark", 0x200E},
        {"rtlmark", 0x200F}, {"nestcell", u'\t'},
    };
    for (const Special& sp : specials)
        if (word == sp.word) {
            AppendText(QString(QChar(sp.ch)));
            return;
        }

    if (word == "par" || word == "sect" || word == "nestrow") {
        EndParagraph();
        return;
    }
    if (word == "page") {
        EndParagraph();
        pageBreakBefore_ = true;
        return;
    }
    // What a kept group shows flows as paragraphs where the group stands: tables it would
    // begin or end there could not be written back around it.
    const bool kept = s.Kept();
    if (word == "cell") {
        if (!kept)
            EndCell();
        return;
    }
    if (word == "row") {
        if (!kept)
            EndRow();
        return;
    }

    // Character formats change the run: what was typed before keeps its own format.
    Flush();
    QTextCharFormat& cf = s.charFormat;
    if (word == "plain") {
        cf = DefaultCharFormat();
        s.fontCodePage = 0;
        SetFont(defaultFont_);
    } else if (word == "b") {
        cf.setFontWeight(on ? QFont::Bold : QFont::Normal);
    } else if (word == "i") {
        cf.setFontItalic(on);
    } else if (word == "strike" || word == "striked") {
        cf.setFontStrikeOut(on);
    } else if (word == "ul" || word == "ulw" || word == "uldb" || word == "ulth") {
        cf.setUnderlineStyle(on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
    } else if (word == "uld" || word == "ulthd") {
        cf.setUnderlineStyle(on ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline);
    } else if (word == "uldash" || word == "ulthdash") {
        cf.setUnderlineStyle(on ? QTextCharFormat::DashUnderline : QTextCharFormat::NoUnderline);
    } else if (word == "uldashd") {
        cf.setUnderlineStyle(on ? QTextCharFormat::DashDotLine : QTextCharFormat::NoUnderline);
    } else if (word == "uldashdd") {
        cf.setUnderlineStyle(on ? QTextCharFormat::DashDotDotLine : QTextCharFormat::NoUnderline);
    } else if (word == "ulwave" || word == "ulhwave" || word == "ululdbwave") {
        cf.setUnderlineStyle(on ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline);
    } else if (word == "ulnone") {
        cf.setUnderlineStyle(QTextCharFormat::NoUnderline);
    } else if (word == "fs") {
        if (hasParameter && parameter > 0)
            cf.setFontPointSize(std::clamp(parameter, 2, 3276) / 2.0);
    } else if (word == "f") {
        SetFont(parameter);
    } else if (word == "cf") {
        if (parameter > 0 && parameter < colours_.size() && colours_.at(parameter).isValid())
            cf.setForeground(colours_.at(parameter));
        else
            cf.clearForeground();
    } else if (word == "cb" || word == "highlight" || word == "chcbpat") {
        if (parameter > 0 && parameter < colours_.size() && colours_.at(parameter).isValid())
            cf.setBackground(colours_.at(parameter));
        else
            cf.clearBackground();
    } else if (word == "super") {
        cf.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
    } else if (word == "sub") {
        cf.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
    } else if (word == "up") {
        cf.setVerticalAlignment(parameter > 0 || !hasParameter ? QTextCharFormat::AlignSuperScript
                                                               : QTextCharFormat::AlignNormal);
    } else if (word == "dn") {
        cf.setVerticalAlignment(parameter > 0 || !hasParameter ? QTextCharFormat::AlignSubScript
                                                               : QTextCharFormat::AlignNormal);
    } else if (word == "nosupersub") {
        cf.setVerticalAlignment(QTextCharFormat::AlignNormal);
    } else if (word == "caps") {
        cf.setFontCapitalization(on ? QFont::AllUppercase : QFont::MixedCase);
    } else if (word == "scaps") {
        cf.setFontCapitalization(on ? QFont::SmallCaps : QFont::MixedCase);
    } else if (word == "v") {
        if (on)
            cf.setProperty(RtfProperty::Hidden, true);
        else
            cf.clearProperty(RtfProperty::Hidden);
    } else if (word == "protect") {
        if (on)
            cf.setProperty(RtfProperty::Protected, true);
        else
            cf.clearProperty(RtfProperty::Protected);
    }

    // Paragraph formats
    ParagraphState& p = s.paragraph;
    QTextBlockFormat& bf = p.format;
    if (word == "pard") {
        const bool inTable = p.inTable;
        p = ParagraphState();
        if (kept)
            p.inTable = inTable;
    } else if (word == "ql") {
        bf.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    } else if (word == "qr") {
        bf.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    } else if (word == "qc") {
        bf.setAlignment(Qt::AlignHCenter);
    } else if (word == "qj") {
        bf.setAlignment(Qt::AlignJustify);
    } else if (word == "li") {
        bf.setLeftMargin(TwipsToPixels(parameter));
    } else if (word == "ri") {
        bf.setRightMargin(TwipsToPixels(parameter));
    } else if (word == "fi") {
        bf.setTextIndent(TwipsToPixels(parameter));
    } else if (word == "sb") {
        bf.setTopMargin(TwipsToPixels(parameter));
    } else if (word == "sa") {
        bf.setBottomMargin(TwipsToPixels(parameter));
    } else if (word == "sl") {
        if (parameter == 0)
            bf.setLineHeight(100, QTextBlockFormat::SingleHeight);
        else if (parameter < 0)
            bf.setLineHeight(TwipsToPixels(-parameter), QTextBlockFormat::FixedHeight);
        else
            bf.setLineHeight(TwipsToPixels(parameter), QTextBlockFormat::MinimumHeight);
    } else if (word == "slmult") {
        if (on && bf.lineHeightType() == QTextBlockFormat::MinimumHeight)
            bf.setLineHeight(bf.lineHeight() * 15.0 / 240.0 * 100.0, QTextBlockFormat::ProportionalHeight);
    } else if (word == "tqr") {
        p.nextTabType = QTextOption::RightTab;
    } else if (word == "tqc") {
        p.nextTabType = QTextOption::CenterTab;
    } else if (word == "tqdec") {
        p.nextTabType = QTextOption::DelimiterTab;
    } else if (word == "tx" || word == "tb") {
        if (p.tabs.size() < kMaxTabStops) {
            QTextOption::Tab tab(TwipsToPixels(std::max(parameter, 0)), p.nextTabType);
            if (p.nextTabType == QTextOption::DelimiterTab)
                tab.delimiter = QLocale().decimalPoint().at(0);
            p.tabs.append(tab);
        }
        p.nextTabType = QTextOption::LeftTab;
    } else if (word == "intbl") {
        p.inTable = p.inTable || !kept;
    } else if (word == "itap") {
        if (!kept)
            p.inTable = parameter > 0;
    } else if (word == "pagebb") {
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    } else if (word == "keepn" || word == "keep") {
        // layout hints for printing only
    } else if (word == "rtlpar") {
        bf.setLayoutDirection(Qt::RightToLeft);
    } else if (word == "ltrpar") {
        bf.setLayoutDirection(Qt::LeftToRight);
    }

    // Table rows
    if (kept) {
        return;
    } else if (word == "trowd") {
        rowDefinition_ = RowDefinition();
    } else if (word == "cellx") {
        if (rowDefinition_.cellRight.size() < static_cast<size_t>(kMaxTableColumns))
            rowDefinition_.cellRight.push_back(parameter);
    } else if (word == "trleft") {
        rowDefinition_.left = parameter;
    } else if (word == "trgaph") {
        rowDefinition_.gap = std::clamp(parameter, 0, 1440);
    } else if (word == "trqc") {
        rowDefinition_.alignment = Qt::AlignHCenter;
    } else if (word == "trqr") {
        rowDefinition_.alignment = Qt::AlignRight;
    } else if (word.startsWith("clbrdr") || word.startsWith("trbrdr")) {
        rowDefinition_.borders = true;
    }
}

} // namespace

bool LooksLikeRtf(const QByteArray& bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() &&
           (bytes.at(i) == ' ' || bytes.at(i) == '\r' || bytes.at(i) == '\n' || bytes.at(i) == '\t'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

bool ReadRtf(const QByteArray& rtf, QTextDocument& document, QString* error)
{
    document.clear();
    document.setProperty(RtfKeptGroupsProperty, QVariant());
    if (!LooksLikeRtf(rtf)) {
        if (error)
            *error = QStringLiteral("Il file non è in formato RTF");
        return false;
    }
    const qsizetype start = rtf.indexOf('{');
    const QByteArray body = rtf.mid(start);
    // One edit block: the layout follows once at the end, not after every run; a freshly
    // read document has nothing to undo.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor block(&document);
    block.beginEditBlock();
    RtfParser parser(body, document);
    parser.Run();
    block.endEditBlock();
    document.setUndoRedoEnabled(undo);
    TrackRtfKeptGroups(document);
    if (error)
        error->clear();
    return true;
}

namespace {

// Cursors on the kept groups' places: the document moves them along with every edit.
class KeptGroupAnchors : public QObject
{
public:
    using QObject::QObject;
    QVariantList groups;                                      // the list the cursors belong to
    std::vector<std::pair<QTextCursor, QTextCursor>> cursors; // start, position
};

KeptGroupAnchors* AnchorsOf(const QTextDocument& document)
{
    for (QObject* child : document.children())
        if (auto* anchors = dynamic_cast<KeptGroupAnchors*>(child))
            return anchors;
    return nullptr;
}

} // namespace

void TrackRtfKeptGroups(QTextDocument& document)
{
    delete AnchorsOf(document);
    const QVariantList groups = document.property(RtfKeptGroupsProperty).toList();
    if (groups.isEmpty())
        return;
    auto* anchors = new KeptGroupAnchors(&document);
    anchors->groups = groups;
    const int last = std::max(document.characterCount() - 1, 0);
    for (const QVariant& entry : groups) {
        const QVariantMap group = entry.toMap();
        const int position = std::clamp(group.value(QStringLiteral("position")).toInt(), 0, last);
        const int start = std::clamp(group.value(QStringLiteral("start"), position).toInt(), 0, position);
        QTextCursor startCursor(&document);
        startCursor.setPosition(start);
        QTextCursor positionCursor(&document);
        positionCursor.setPosition(position);
        anchors->cursors.emplace_back(startCursor, positionCursor);
    }
}

QVariantList RtfKeptGroups(const QTextDocument& document)
{
    QVariantList groups = document.property(RtfKeptGroupsProperty).toList();
    const KeptGroupAnchors* anchors = AnchorsOf(document);
    if (anchors == nullptr || groups.size() != static_cast<qsizetype>(anchors->cursors.size()) ||
        groups != anchors->groups)
        return groups;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        QVariantMap group = groups.at(i).toMap();
        const auto& [start, position] = anchors->cursors[static_cast<size_t>(i)];
        group.insert(QStringLiteral("start"), std::min(start.position(), position.position()));
        group.insert(QStringLiteral("position"), position.position());
        groups[i] = group;
    }
    return groups;
}

bool ReadRtfFileBytes(const QString& path, QByteArray& bytes, QString* error)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Impossibile aprire il file %1").arg(path);
        return false;
    }
    if (file.size() > RtfMaxFileSize) {
        if (error)
            *error = QStringLiteral("Il file %1 è troppo grande").arg(path);
        return false;
    }
    bytes = file.read(RtfMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size() || bytes.size() > RtfMaxFileSize) {
        bytes.clear();
        if (error)
            *error = QStringLiteral("Impossibile leggere tutto il file %1").arg(path);
        return false;
    }
    return true;
}

bool ReadRtfFile(const QString& path, QTextDocument& document, QString* error)
{
    QByteArray bytes;
    if (!ReadRtfFileBytes(path, bytes, error)) {
        document.clear();
        return false;
    }
    return ReadRtf(bytes, document, error);
}
