/*
 * Pins down the exact texts made from numbers, flags and secrets, the rounding and int conversion
 * helpers, and the repeatability and bounds of the seeded random source. The number tests sit on
 * ties, signs and limits, where the helpers differ from one another. The random test shares one
 * global sequence, so it reseeds before comparing.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/format.h"
#include "platform/core/random.h"

using namespace platform;

TEST(Format, NumberTexts) {
    struct Case {
        float v;
        const char* f0;
        const char* text;
        const char* oneDecimal;
    };
    // Ties go away from zero: 12.5 gives 13 and 0.25 gives 0.3. A result of zero loses its minus
    // sign in formatF0, and formatOneDecimal drops a trailing ".0".
    for (Case c : {Case{0.6666667f, "1", "0.6666667", "0.7"}, Case{12.5f, "13", "12.5", "12.5"},
                   Case{1.0f, "1", "1", "1"}, Case{1280.0001f, "1280", "1280.0001", "1280"},
                   Case{-2.5f, "-3", "-2.5", "-2.5"}, Case{0.25f, "0", "0.25", "0.3"},
                   Case{-0.2f, "0", "-0.2", "-0.2"}, Case{2048.0f, "2048", "2048", "2048"}}) {
        EXPECT_EQ(formatF0(c.v), c.f0) << c.v;
        EXPECT_EQ(formatFloat(c.v), c.text) << c.v;
        EXPECT_EQ(formatOneDecimal(c.v), c.oneDecimal) << c.v;
    }
    // Plain digits from 0.0001 up to below 1E+15, scientific outside.
    for (auto [v, text] :
         {std::pair{100000.0f, "100000"}, std::pair{1e6f, "1000000"}, std::pair{0.0001f, "0.0001"},
          std::pair{0.00001f, "1E-05"}, std::pair{0.000001f, "1E-06"}, std::pair{1e15f, "1E+15"},
          std::pair{1.5e20f, "1.5E+20"}, std::pair{16777216.0f, "16777216"}, std::pair{-0.0f, "-0"},
          std::pair{123456.7f, "123456.7"}})
        EXPECT_EQ(formatFloat(v), text) << v;
    EXPECT_EQ(formatBool(true), "True");
    EXPECT_EQ(formatBool(false), "False");
    // Here ties go to the even neighbour, unlike in formatF0: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(roundNearest(2.5f), 2.0f);
    EXPECT_EQ(roundNearest(3.5f), 4.0f);
    EXPECT_EQ(truncateToInt(-2.7f), -2);
    EXPECT_EQ(truncateToInt(9.99f), 9);
    // A stored 1e38 or infinity (the defeat's penalty line) saturates instead of overflowing.
    EXPECT_EQ(truncateToInt(1e38f), 2147483647);
    EXPECT_EQ(truncateToInt(-std::numeric_limits<float>::infinity()), -2147483647 - 1);
    EXPECT_EQ(truncateToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Format, SecretsShowTheirFirstFourCharactersOnly) {
    // The count is in characters, not UTF-8 bytes, and a secret of four or fewer shows only the
    // ellipsis.
    for (auto [secret, shown] :
         {std::pair{"506640a52f6c3610", "5066\u2026"}, std::pair{"abcd", "\u2026"}, std::pair{"", ""},
          std::pair{"\u00e9\u00e9\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9\u00e9\u2026"}})
        EXPECT_EQ(maskSecret(secret), shown) << secret;
}

TEST(Random, SeededSequenceRepeatsAndStaysInside) {
    Random::seed(42);
    float a = Random::value();
    Vec2 d = Random::insideUnitCircle();
    Random::seed(42);
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::insideUnitCircle(), d);
    for (int i = 0; i < 1000; ++i) {
        Vec2 c = Random::insideUnitCircle();
        Vec3 s = Random::insideUnitSphere();
        EXPECT_LE(c.x * c.x + c.y * c.y, 1.0f);
        EXPECT_LE(glm::dot(s, s), 1.0f);
        float r = Random::range(2.0f, 3.0f);
        EXPECT_GE(r, 2.0f);
        EXPECT_LE(r, 3.0f);
        // The int range leaves out its upper end; the float range may reach it.
        int n = Random::range(0, 3);
        EXPECT_TRUE(n >= 0 && n < 3);
    }
}
