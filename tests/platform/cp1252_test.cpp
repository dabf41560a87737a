/*
 * Checks the mapping between single bytes and characters of the Windows-1252 code page: each byte
 * maps to a character that maps back to it, chosen bytes give known code points, characters
 * outside the table encode as '?', and block-wise decoding into new or reused strings matches the
 * byte-by-byte mapping.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteRoundTrips)
{
    // All 256 byte values are tried, so the way back must undo the way in over the whole byte
    // range.
    for (int b = 0; b < 256; ++b) {
        const QChar ch = Cp1252ToChar(static_cast<unsigned char>(b));
        EXPECT_EQ(static_cast<unsigned char>(CharToCp1252(ch)), b) << "byte " << b;
    }
}

TEST(Cp1252, KnownCharacters)
{
    struct Case
    {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {{0x80, 0x20AC}, {0x92, 0x2019}, {0x96, 0x2013}, {0xE0, 0x00E0},
                 {0xE8, 0x00E8}, {0xB0, 0x00B0}, {0x9F, 0x0178}, {0x41, 0x0041}};
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToChar(c.byte).unicode(), c.unicode);
        EXPECT_EQ(static_cast<unsigned char>(CharToCp1252(QChar(c.unicode))), c.byte);
    }
}

TEST(Cp1252, UnrepresentableBecomesQuestionMark)
{
    EXPECT_EQ(ToCp1252(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
    EXPECT_FALSE(IsCp1252Representable(QStringLiteral("\u4e2d")));
    EXPECT_TRUE(IsCp1252Representable(QStringLiteral("Contabilità € 5°")));
    EXPECT_EQ(FromCp1252(ToCp1252(QStringLiteral("Contabilità € 5°"))), QStringLiteral("Contabilità € 5°"));
}

// Texts are widened in blocks of sixteen and eight bytes with a tail byte by byte: every length
// and every place of a byte of the table's range must give the character of the byte.
TEST(Cp1252, TextsDecodeAsTheirBytesAtEveryLengthAndPlace)
{
    QByteArray bytes;
    // 37 is odd, so the first 256 values of (i * 37 + 11) % 256 hold each byte once, e.g. i = 0
    // gives 11 and i = 1 gives 48.
    for (int i = 0; i < 300; ++i)
        bytes += char((i * 37 + 11) % 256);
    // Kept across iterations, so each assignment lands on a string that still holds the previous,
    // longer or shorter, result.
    QString reused;
    // The furthest byte read is 39 + 59 = 98, well inside the 300, and lengths up to 60 mix
    // several sixteen- and eight-byte blocks with every tail.
    for (int at = 0; at < 40; ++at) {
        for (int length = 0; length <= 60; ++length) {
            QString expected;
            for (int i = 0; i < length; ++i)
                expected += Cp1252ToChar(static_cast<unsigned char>(bytes[at + i]));
            ASSERT_EQ(FromCp1252(bytes.constData() + at, length), expected) << at << " " << length;
            AssignFromCp1252(reused, bytes.constData() + at, length);
            ASSERT_EQ(reused, expected) << at << " " << length;
        }
    }
}

TEST(Cp1252, DecodingIntoATextLeavesItsCopiesAsTheyWere)
{
    QString text = FromCp1252("prima", 5);
    // The copy shares its data with text under Qt's implicit sharing, so the assignment must
    // detach before writing.
    const QString copy = text;
    AssignFromCp1252(text, "\x80 dopo", 6);
    EXPECT_EQ(text, QString::fromUtf8("€ dopo"));
    EXPECT_EQ(copy, "prima");
    // A zero length must leave the string empty, not holding its old text.
    AssignFromCp1252(text, "", 0);
    EXPECT_TRUE(text.isEmpty());
}
