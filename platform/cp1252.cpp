/*
 * Converts between Windows-1252 bytes and UTF-16 texts. Decoding looks each byte up in kToUtf16,
 * which is built at compile time from kHighControls, with a vector path that widens whole runs and
 * patches only 0x80..0x9F. Encoding goes through ByteOf, which passes most codes straight through
 * and looks the rest up in a reverse map. The sort order and the representability check rest on
 * ByteOf too.
 */
#include "platform/cp1252.h"

#include <array>
#include <bit>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The characters of bytes 0x80 to 0x9F in byte order: entry i belongs to byte 0x80 + i.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Every byte's character, so decoding a text is one look-up a byte.
constexpr std::array<char16_t, 256> kToUtf16 = [] {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b);
    return table;
}();

const std::unordered_map<char16_t, unsigned char>& ReverseHighTable()
{
    // Built once, on the first look-up of a character outside the direct ranges.
    static const auto table = [] {
        std::unordered_map<char16_t, unsigned char> map;
        for (int i = 0; i < 32; ++i)
            map.emplace(kHighControls[i], static_cast<unsigned char>(0x80 + i));
        return map;
    }();
    return table;
}

int ByteOf(QChar ch)
{
    const char16_t u = ch.unicode();
    // These codes are their own byte. Any other character, U+0080..U+009F included, has a byte
    // only if it is in the table, and gets -1 otherwise.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    const auto& table = ReverseHighTable();
    const auto it = table.find(u);
    return it == table.end() ? -1 : it->second;
}

} // namespace

QChar Cp1252ToChar(unsigned char byte)
{
    return QChar(kToUtf16[byte]);
}

char CharToCp1252(QChar ch)
{
    const int b = ByteOf(ch);
    return static_cast<char>(b < 0 ? '?' : b);
}

namespace {

// Bytes below 0x80 and from 0xA0 up are the same codes in UTF-16, so texts are widened sixteen or
// eight bytes at a time and only the bytes 0x80..0x9F go through the table.
void DecodeCp1252(char16_t* out, const unsigned char* in, qsizetype length)
{
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    // A byte in 0x80..0x9F is the only kind whose top three bits are 100: 0x9F & 0xE0 gives 0x80,
    // while 0xA0 & 0xE0 gives 0xA0.
    const __m128i topBits = _mm_set1_epi8(static_cast<char>(0xE0));
    const __m128i highControls = _mm_set1_epi8(static_cast<char>(0x80));
    const auto patch = [&](unsigned special, qsizetype at) {
        // Visits the set bits lowest first, clearing each in turn: a mask of 0b101 patches
        // positions at and at + 2.
        for (; special; special &= special - 1) {
            const qsizetype k = at + std::countr_zero(special);
            out[k] = kToUtf16[in[k]];
        }
    };
    for (; i + 16 <= length; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        // Interleaving with zero bytes widens each byte to a 16-bit unit. Both halves are stored
        // before the patch overwrites the marked units.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
        patch(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, topBits), highControls))), i);
    }
    if (i + 8 <= length) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        // Only the eight loaded bytes count, so the mask keeps its low eight bits.
        patch(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, topBits), highControls))) & 0xFFu, i);
        i += 8;
    }
#endif
    for (; i < length; ++i)
        out[i] = kToUtf16[in[i]];
}

} // namespace

QString FromCp1252(const char* data, int length)
{
    QString text(length, Qt::Uninitialized);
    DecodeCp1252(reinterpret_cast<char16_t*>(text.data()), reinterpret_cast<const unsigned char*>(data), length);
    return text;
}

void AssignFromCp1252(QString& text, const char* data, int length)
{
    if (length <= 0) {
        // A null text stays null; any other is emptied.
        if (!text.isNull())
            text.resize(0);
        return;
    }
    text.resize(length);
    DecodeCp1252(reinterpret_cast<char16_t*>(text.data()), reinterpret_cast<const unsigned char*>(data), length);
}

QString FromCp1252(const QByteArray& bytes)
{
    return FromCp1252(bytes.constData(), static_cast<int>(bytes.size()));
}

QByteArray ToCp1252(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    // One byte per UTF-16 unit, so a surrogate pair becomes two '?'.
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = CharToCp1252(text.at(i));
    return bytes;
}

bool IsCp1252Representable(const QString& text)
{
    for (QChar ch : text)
        if (ByteOf(ch) < 0)
            return false;
    return true;
}

bool Cp1252Less(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const auto x = static_cast<unsigned char>(CharToCp1252(a[i]));
        const auto y = static_cast<unsigned char>(CharToCp1252(b[i]));
        // Two characters the code page cannot hold both read '?': they keep their own order.
        return x != y ? x < y : a[i] < b[i];
    }
    // On a common start the shorter text sorts first, and equal texts are not less.
    return a.size() < b.size();
}
