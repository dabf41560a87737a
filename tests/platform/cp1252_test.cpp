#include "platform/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteRoundTrips)
{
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
