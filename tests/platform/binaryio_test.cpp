/*
 * Checks the little-endian field readers and writers against hand-written bytes. It also covers
 * the length-prefixed code-page strings with their padding and truncation, reads and writes that
 * fall outside the buffer, and the code-page encoder against a character-by-character reference.
 */
#include "platform/binaryio.h"

#include "platform/cp1252.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

TEST(BinaryIo, FieldsAreLittleEndianAtTheirOffsets)
{
    QByteArray record(32, '\0');
    PutInt32(record, 0, -2);
    PutInt16(record, 4, 0x1234);
    PutDouble(record, 6, 1.5);
    PutSingle(record, 14, -2.0f);
    PutUInt8(record, 18, 0xAB);
    // 1.5 is the double 0x3FF8000000000000 and -2.0f the single 0xC0000000, low bytes first; 13
    // zeros fill the record to 32 bytes.
    const QByteArray expected = Bytes("fe ff ff ff  34 12  00 00 00 00 00 00 f8 3f  00 00 00 c0  ab  00*13");
    EXPECT_EQ(FirstDifference(record, expected), "");
    EXPECT_EQ(GetInt32(record, 0), -2);
    EXPECT_EQ(GetInt16(record, 4), 0x1234);
    EXPECT_EQ(GetDouble(record, 6), 1.5);
    EXPECT_EQ(GetSingle(record, 14), -2.0f);
    EXPECT_EQ(GetUInt8(record, 18), 0xAB);
}

TEST(BinaryIo, ShortStringsAreWrittenAtFullWidth)
{
    QByteArray record(12, '\x55');
    PutShortString(record, 1, 8, QStringLiteral("città"));
    // The field is a length byte at offset 1, then eight character bytes: five of text and three
    // zeros; the 0x55 bytes on either side stay as they were.
    EXPECT_EQ(FirstDifference(record, Bytes("55 05 'citt' e0 00 00 00 55 55")), "");
    EXPECT_EQ(GetShortString(record, 1, 8), QStringLiteral("città"));

    PutShortString(record, 1, 4, QStringLiteral("troppo lungo"));
    EXPECT_EQ(GetShortString(record, 1, 4), QStringLiteral("trop"));
}

TEST(BinaryIo, CorruptLengthsAndShortBuffersNeverReadOutside)
{
    QByteArray record = Bytes("ff 'abcdef'");
    EXPECT_EQ(GetShortString(record, 0, 3), QStringLiteral("abc"));      // clamped to the field
    EXPECT_EQ(GetShortString(record, 0, 200), QStringLiteral("abcdef")); // clamped to the buffer
    // Four bytes from offset 5 would run past the seven-byte buffer, so the read gives zero.
    EXPECT_EQ(GetInt32(record, 5), 0);
    EXPECT_EQ(GetDouble(record, -1), 0.0);
    EXPECT_EQ(GetShortString(record, 50, 4), QString());
    PutInt32(record, 5, 7); // outside: ignored
    EXPECT_EQ(record.size(), 7);
}

// Texts are narrowed eight ASCII characters at a time with the rest one by one: every length, and
// every place of a character outside ASCII, must give the code page's byte of each character.
TEST(BinaryIo, TextsEncodeAsTheirCharactersAtEveryLengthAndPlace)
{
    const QString others = QString::fromUtf8("€àè°’–Ÿ\u00A0\u4e2d\u0080");
    for (int length = 0; length <= 40; ++length)
        for (int at = -1; at < length; ++at)
            for (const QChar other : others) {
                QString text;
                for (int i = 0; i < length; ++i)
                    text += i == at ? other : QChar(u'!' + (i * 7) % 90);
                QByteArray expected;
                for (const QChar ch : text)
                    expected += CharToCp1252(ch);
                // Filled with 0x7f beforehand, so any byte the encoder leaves unwritten shows as a
                // difference.
                QByteArray out(length, '\x7f');
                EncodeCp1252(text, length, out.data());
                ASSERT_EQ(out, expected) << length << " " << at;
                // With no non-ASCII place the text does not depend on the other character, so one
                // pass is enough.
                if (at < 0)
                    break;
            }
}
