/*
 * Checks the Italian number-to-words routines. NumberToWords spells plain numbers, and
 * AmountInWords spells amounts whose decimal part is shaped by a format code and a style. The word
 * capitalization that keeps Roman numerals upper case is checked too.
 */
#include "core/amountwords.h"

#include <gtest/gtest.h>

namespace {

struct WordsCase
{
    double x;
    const char* expected;
};

TEST(AmountWords, NumberToWordsAcrossMagnitudes)
{
    // Venti and cento lose their final vowel before uno and otto (ventuno, ventotto, centuno,
    // centotto, centottanta), but cento keeps it before diciotto. Mille keeps its vowel, a single
    // million or billion reads un, and magnitudes of 1e12 or more give an empty string.
    const WordsCase cases[] = {
        {0, "zero"},
        {1, "uno"},
        {8, "otto"},
        {11, "undici"},
        {17, "diciassette"},
        {21, "ventuno"},
        {28, "ventotto"},
        {33, "trentatre"},
        {100, "cento"},
        {101, "centuno"},
        {108, "centotto"},
        {111, "centundici"},
        {118, "centodiciotto"},
        {180, "centottanta"},
        {999, "novecentonovantanove"},
        {1000, "mille"},
        {1001, "milleuno"},
        {1080, "milleottanta"},
        {2000, "duemila"},
        {2008, "duemilaotto"},
        {21000, "ventunomila"},
        {101000, "centunomila"},
        {123045, "centoventitremilaquarantacinque"},
        {1000000, "unmilione"},
        {1000001, "unmilioneuno"},
        {2500000, "duemilionicinquecentomila"},
        {2008000, "duemilioniottomila"},
        {21000000, "ventunomilioni"},
        {1000000000, "unmiliardo"},
        {1001001001, "unmiliardounmilionemilleuno"},
        {118000000000.0, "centodiciottomiliardi"},
        {999999999999.0,
         "novecentonovantanovemiliardinovecentonovantanovemilioninovecentonovantanovemilanovecentonovantanove"},
        {-35, "-trentacinque"},
        {-1000, "-mille"},
        {1e12, ""},
        {-1e12, ""},
    };
    for (const auto& c : cases) {
        // Starting from "old" shows the routine overwrites the text rather than appending, even
        // for out-of-range input.
        QString text = QStringLiteral("old");
        NumberToWords(text, c.x);
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.x;
    }
}

struct AmountCase
{
    FormatCode code;
    int style;
    double x;
    const char* expected;
};

TEST(AmountWords, AmountInWordsByCodeAndStyle)
{
    // Style 0 writes the decimals as digits after "/", 1 as words after ",", 2 as digits after
    // ",", and 3 as words after "/"; any other style acts as 0. In words each leading zero is
    // spelled, so 05 gives zerocinque.
    const AmountCase cases[] = {
        {12, 0, 1234.05, "milleduecentotrentaquattro/05"},
        {12, 1, 1234.05, "milleduecentotrentaquattro,zerocinque"},
        {12, 2, 1234.05, "milleduecentotrentaquattro,05"},
        {12, 3, 1234.05, "milleduecentotrentaquattro/zerocinque"},
        {12, 7, 1234.05, "milleduecentotrentaquattro/05"}, // unknown style behaves as 0
        {12, 0, 7, "sette"},
        {1, 0, 7.5, "sette"},
        {22, 1, 7.5, "sette,cinque"},
        {15, 0, 2.007, "due/007"},
        {15, 1, 2.007, "due,zerozerosette"},
        {12, 0, 5.996, "sei"},
        {12, 0, -5.996, "-sei"},
        {11, 0, 1.50, "uno/50"},
        {11, 3, 1.50, "uno/cinquanta"},
        {12, 0, 123000.45, "centoventitremila/45"},
        {12, 0, 3.004, "tre"}, // below half a cent
        {12, 0, 3.006, "tre/01"},
        {20, 0, 2.25, "due/25"},
        {24, 2, 1.0001, "uno,0001"},
        {27, 0, 1.000001, "uno/000001"},
        {0, 0, 9.99, "nove"}, // no decimals for whole-number codes
        {19, 0, 9.99, "nove"},
        {-2, 0, 9.99, "nove"},
        {12, 0, -12.3, "-dodici/30"},
        {12, 0, -0.5, "-zero/50"}, // the sign is kept when the whole part is zero
        {12, 3, -0.07, "-zero/zerosette"},
        {12, 0, -0.996, "-uno"},
        {12, 0, -0.004, "zero"},
    };
    // The amount is rounded to the code's decimals first. At two decimals 5.996 becomes 6.00 and
    // reads sei with no fraction, 3.004 rounds down to tre, and -0.004 rounds to zero and loses
    // its sign.
    for (const auto& c : cases) {
        QString text;
        AmountInWords(c.code, c.style, text, c.x);
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.code << " " << c.style << " " << c.x;
    }
}

TEST(AmountWords, CapitalizeKeepsRomanNumerals)
{
    EXPECT_EQ(CapitalizeWordsKeepRoman(QStringLiteral("via xx settembre")), QStringLiteral("Via XX Settembre"));
    EXPECT_EQ(CapitalizeWordsKeepRoman(QStringLiteral("l'ii.")), QStringLiteral("L'Ii."));
    EXPECT_EQ(CapitalizeWordsKeepRoman(QStringLiteral("CAPITOLO XIV - OPERE EDILI")),
              QStringLiteral("Capitolo XIV - Opere Edili"));
    EXPECT_EQ(CapitalizeWordsKeepRoman(QStringLiteral("viale vittorio emanuele iii, 4")),
              QStringLiteral("Viale Vittorio Emanuele III, 4"));
    EXPECT_EQ(CapitalizeWordsKeepRoman(QString()), QString());
    EXPECT_TRUE(IsRomanNumeral(QString()));
    EXPECT_TRUE(IsRomanNumeral(QStringLiteral("XIV")));
    EXPECT_FALSE(IsRomanNumeral(QStringLiteral("XL")));
    EXPECT_FALSE(IsRomanNumeral(QStringLiteral("ii")));
}

} // namespace
