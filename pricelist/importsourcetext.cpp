/*
 * Reads a text file for import: it detects its encoding, splits it into lines where the editor
 * would break them, and records the byte range of each line with the line end that closed it. The
 * constructor decodes the lines once; EditorText gives them to the editor joined by LF, and
 * SetShownLines records what the editor shows. BytesFor turns edited lines back into bytes: an
 * unedited text returns the file's own bytes, and an edit reuses the original bytes and line ends
 * of the unchanged lines before and after it. New or changed lines are encoded in the file's
 * encoding and joined with its most frequent line end.
 */
#include "pricelist/importsourcetext.h"

#include "platform/cp1252.h"

#include <QStringDecoder>
#include <algorithm>

namespace {

const QByteArray Utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

bool IsAscii(const QByteArray& bytes)
{
    // An all-ASCII file counts as cp1252, so any non-ASCII text later added to it is written in
    // cp1252.
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The length of the UTF-8 character that starts at `i`, with its code in `code`; 0 when the bytes
// there start none (a stray byte, a cut, overlong or surrogate form).
int Utf8CharAt(const unsigned char* d, qsizetype size, qsizetype i, char32_t& code)
{
    const unsigned char lead = d[i];
    int length = 0;
    char32_t least = 0;
    // The lead byte fixes the length and the smallest code allowed for it; C0, C1 and leads above
    // F4 are refused. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, length 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > size)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((d[i + k] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (d[i + k] & 0x3F);
    }
    // Overlong forms (E0 80 80 decodes to 0, below 0x800), codes past 0x10FFFF and surrogates all
    // give 0.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

QString DecodeUtf8WithStrayBytes(const char* data, qsizetype size)
{
    const auto* d = reinterpret_cast<const unsigned char*>(data);
    QString text;
    // Each byte yields at most one UTF-16 unit, and a 4-byte character yields two, so size is an
    // upper bound.
    text.reserve(size);
    for (qsizetype i = 0; i < size;) {
        char32_t code = 0;
        const int length = d[i] < 0x80 ? 0 : Utf8CharAt(d, size, i, code);
        if (d[i] < 0x80) {
            text += QChar(d[i]);
            ++i;
        } else if (length > 0) {
            text.append(QStringView(QChar::fromUcs4(code)));
            i += length;
        } else {
            // A byte that starts no valid character becomes its cp1252 character alone, and
            // decoding resumes at the next byte, so a file with the mark may mix in cp1252 bytes.
            text += Cp1252ToChar(d[i]);
            ++i;
        }
    }
    return text;
}

// The length of what ends a line of the editor at `i`, 0 when nothing does: a line end, and in a
// UTF-8 text the paragraph separator and the two characters the editor takes as frame marks.
qsizetype EditorBreakAt(const char* d, qsizetype size, qsizetype i, bool utf8)
{
    // CR LF counts as one break of 2 bytes, and a lone CR or LF as 1.
    if (d[i] == '\r')
        return i + 1 < size && d[i + 1] == '\n' ? 2 : 1;
    if (d[i] == '\n')
        return 1;
    // The three-byte marks count only in UTF-8 text; bytes below E2 cannot start any of them.
    if (!utf8 || i + 3 > size || static_cast<unsigned char>(d[i]) < 0xE2)
        return 0;
    const QByteArray three(d + i, 3);
    return three == "\xE2\x80\xA9" || three == "\xEF\xB7\x90" || three == "\xEF\xB7\x91" ? 3 : 0;
}

} // namespace

ImportTextEncoding ImportTextEncodingOf(const QByteArray& bytes)
{
    // A leading mark decides at once, without checking the rest of the bytes.
    if (bytes.startsWith(Utf8Mark))
        return ImportTextEncoding::Utf8WithMark;
    if (IsAscii(bytes))
        return ImportTextEncoding::Cp1252;
    // A stateless decoder run over the whole file: a single invalid sequence anywhere sends the
    // file to cp1252. The decoded text is unused; only hasError matters. Empty input is all ASCII
    // and already returned cp1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = utf8.decode(bytes);
    return utf8.hasError() ? ImportTextEncoding::Cp1252 : ImportTextEncoding::Utf8;
}

QString DecodeImportBytes(const char* data, qsizetype size, ImportTextEncoding encoding)
{
    switch (encoding) {
    case ImportTextEncoding::Utf8:
        // Plain UTF-8 was found free of errors by ImportTextEncodingOf, so the standard decoder
        // fits; marked files go through the tolerant decoder, since they were never checked.
        return QString::fromUtf8(data, size);
    case ImportTextEncoding::Utf8WithMark:
        return DecodeUtf8WithStrayBytes(data, size);
    case ImportTextEncoding::Cp1252:
        break;
    }
    return FromCp1252(QByteArray::fromRawData(data, size));
}

QByteArray EncodeImportText(const QString& text, ImportTextEncoding encoding)
{
    return encoding == ImportTextEncoding::Cp1252 ? ToCp1252(text) : text.toUtf8();
}

// CR, LF and CR LF each end one line, and a final line end adds no empty line: "a\r\n" gives
// ["a"], "a\n\nb" gives ["a", "", "b"], empty text gives no lines.
QStringList SplitImportLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

ImportSourceText::ImportSourceText() : ImportSourceText(QByteArray()) {}

ImportSourceText::ImportSourceText(const QByteArray& bytes) : bytes_(bytes), encoding_(ImportTextEncodingOf(bytes))
{
    const char* d = bytes_.constData();
    const qsizetype size = bytes_.size();
    // The mark is skipped, so no line contains it; BytesFor puts it back.
    const qsizetype begin = encoding_ == ImportTextEncoding::Utf8WithMark ? Utf8Mark.size() : 0;
    const bool utf8 = encoding_ != ImportTextEncoding::Cp1252;
    int crLf = 0, lf = 0, cr = 0;
    qsizetype start = begin;
    for (qsizetype i = begin; i < size;) {
        const qsizetype length = EditorBreakAt(d, size, i, utf8);
        if (length == 0) {
            ++i;
            continue;
        }
        // Only CR and LF ends are counted for the line-end choice; the editor's marks are not.
        if (d[i] == '\r')
            ++(length == 2 ? crLf : cr);
        else if (d[i] == '\n')
            ++lf;
        pieces_.append({start, i, i + length});
        i += length;
        start = i;
    }
    // The last piece is always added, even when empty, so a text ending in a break has one more
    // line, an empty one: "a\n" gives ["a", ""].
    pieces_.append({start, size, size});
    lines_.reserve(pieces_.size());
    for (const Piece& piece : pieces_)
        lines_ << DecodeImportBytes(d + piece.Start, piece.ContentEnd - piece.Start, encoding_);
    // The most frequent line end; CR LF, the program's own, when there is none or a tie.
    if (lf > crLf && lf >= cr)
        lineEnd_ = "\n";
    else if (cr > crLf && cr > lf)
        lineEnd_ = "\r";
    finalLineEnd_ = lineEnd_;
    // A text ending in a break keeps that break's own bytes as its final line end, which may be
    // one of the editor's marks.
    if (pieces_.size() > 1 && pieces_.constLast().Start == size) {
        const Piece& before = pieces_.at(pieces_.size() - 2);
        finalLineEnd_ = bytes_.mid(before.ContentEnd, before.End - before.ContentEnd);
    } else {
        // A file with no text yet ends as the program's text files do.
        endsWithLineEnd_ = size == begin;
    }
    shown_ = lines_;
}

QString ImportSourceText::EditorText() const
{
    // Every break, including CR LF and the editor's marks, becomes LF for the editor.
    return lines_.join(QLatin1Char('\n'));
}

void ImportSourceText::SetShownLines(const QStringList& shown)
{
    shown_ = shown;
    // True only when the editor shows exactly the file's lines; only then does BytesFor match
    // lines by position against the file.
    matched_ = shown == lines_;
}

QByteArray ImportSourceText::BytesFor(const QStringList& lines) const
{
    // Lines identical to the ones last shown return the file's bytes untouched, mark and line ends
    // included.
    if (lines == shown_)
        return bytes_;
    QByteArray out = encoding_ == ImportTextEncoding::Utf8WithMark ? Utf8Mark : QByteArray();
    const qsizetype n = lines_.size();
    const qsizetype m = lines.size();
    // The lines before and after the edit are the file's own.
    qsizetype before = 0;
    qsizetype after = 0;
    if (matched_) {
        const qsizetype common = std::min(n, m);
        while (before < common && lines.at(before) == lines_.at(before))
            ++before;
        // The suffix stops where the prefix ends, so the two never overlap: [a, a] edited to [a]
        // gives before 1 and after 0.
        while (after < common - before && lines.at(m - 1 - after) == lines_.at(n - 1 - after))
            ++after;
    }
    // Example: the file [a, b, c] edited to [a, x, c] gives before 1 and after 1; "a" keeps its
    // own bytes and break, "x" is encoded and followed by lineEnd_, and "c" is copied from piece n
    // - m + 2 = 2.
    for (qsizetype k = 0; k < m; ++k) {
        const bool last = k == m - 1;
        if (k < before || k >= m - after) {
            const Piece& piece = pieces_.at(k < before ? k : n - m + k);
            out.append(bytes_.constData() + piece.Start, piece.ContentEnd - piece.Start);
            // An unchanged line keeps its own break; one that had none, the file's last line now
            // followed by others, takes lineEnd_. The output's last line gets no break in this
            // loop.
            if (!last && piece.End > piece.ContentEnd)
                out.append(bytes_.constData() + piece.ContentEnd, piece.End - piece.ContentEnd);
            else if (!last)
                out += lineEnd_;
        } else {
            out += EncodeImportText(lines.at(k), encoding_);
            if (!last)
                out += lineEnd_;
        }
    }
    // The final line end is added only when the text should end with one and the last line has
    // text.
    if (endsWithLineEnd_ && m > 0 && !lines.constLast().isEmpty())
        out += finalLineEnd_;
    return out;
}
