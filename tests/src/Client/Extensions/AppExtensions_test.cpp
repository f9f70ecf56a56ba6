/*
 * Pins down how AppExtensions converts text, numbers and vectors into each other, and how its
 * range, nearness and letter-case helpers treat their limits. Input that cannot be converted
 * raises ConversionError, whereas empty text given to ToList or ToVec3 yields an empty optional.
 * The tests stand alone; only the check of nearness between objects starts a Player, since it
 * creates GameObjects.
 */
#include "Client/Extensions/AppExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"

namespace {

using Client::Extensions::AppExtensions;
using Client::Extensions::ConversionError;
using platform::math::Vector3;
using platform::math::Vector3Int;

// Blanks around the number and one leading sign are accepted; a second sign, a blank inside, a
// fraction or a hex prefix is not. 2147483648 is one past the largest int, so overflow raises
// instead of wrapping.
TEST(AppExtensionsTest, TextToIntegersParsesWholeNumbersOnly) {
    const std::pair<const char*, int> good[] = {
        {"42", 42}, {" -7 ", -7}, {"+3", 3}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
    };
    for (const auto& [text, value] : good) {
        EXPECT_EQ(AppExtensions::ToInt(text), value) << text;
    }
    for (const char* bad : {"", " ", "1.5", "12a", "0x10", "2147483648", "--1", "+-1", "1 2"}) {
        EXPECT_THROW(AppExtensions::ToInt(bad), ConversionError) << bad;
    }
    EXPECT_EQ(AppExtensions::ToUint("4294967295"), 4294967295u);
    EXPECT_THROW(AppExtensions::ToUint("-1"), ConversionError);
    EXPECT_EQ(AppExtensions::ToLong("-9223372036854775808"), INT64_MIN);
    EXPECT_THROW(AppExtensions::ToLong("9223372036854775808"), ConversionError);
}

TEST(AppExtensionsTest, NumbersToIntegersRoundHalvesToEven) {
    const std::pair<double, int> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {-2.6, -3},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(AppExtensions::ToInt(number), expected) << number;
    }
    // Rounding comes before the range check: 2147483647.4 rounds down to the largest int and fits,
    // while 2147483647.5 rounds to the even 2147483648 and raises.
    EXPECT_EQ(AppExtensions::ToInt(2147483647.4), 2147483647);
    for (const double bad :
         {2147483647.5, -2147483649.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(AppExtensions::ToInt(bad), ConversionError) << bad;
    }
    EXPECT_EQ(AppExtensions::ToUint(3.5), 4u);
    EXPECT_THROW(AppExtensions::ToUint(-1.0), ConversionError);
    EXPECT_EQ(AppExtensions::ToLong(1e15), 1000000000000000);
    EXPECT_THROW(AppExtensions::ToLong(1e19), ConversionError);
}

TEST(AppExtensionsTest, TextToFloat) {
    EXPECT_EQ(AppExtensions::ToFloat("1.25"), 1.25f);
    EXPECT_EQ(AppExtensions::ToFloat(" -2e3 "), -2000.0f);
    EXPECT_EQ(AppExtensions::ToFloat("+.5"), 0.5f);
    // A comma is no decimal point, the C suffix f is refused, and 1e999 raises instead of becoming
    // infinity.
    for (const char* bad : {"", "1,5", "abc", "1.5f", "1e999"}) {
        EXPECT_THROW(AppExtensions::ToFloat(bad), ConversionError) << bad;
    }
}

TEST(AppExtensionsTest, ToListConvertsEveryPart) {
    EXPECT_FALSE(AppExtensions::ToList<int>("", ',').has_value());
    EXPECT_EQ(*AppExtensions::ToList<int>("1,2,3", ','), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(*AppExtensions::ToList<float>("0.5|2", '|'), (std::vector<float>{0.5f, 2}));
    EXPECT_EQ(*AppExtensions::ToList<std::string>("a,,b", ','),
              (std::vector<std::string>{"a", "", "b"}));
    // The empty text between the two commas counts as a part: a string list keeps it as '', but no
    // integer can be made from it.
    EXPECT_THROW(AppExtensions::ToList<int>("1,,2", ','), ConversionError);
    EXPECT_THROW(AppExtensions::ToList<std::uint32_t>("1,-2", ','), ConversionError);
}

TEST(AppExtensionsTest, BetweenAndNearIncludeTheirBounds) {
    EXPECT_TRUE(AppExtensions::Between<std::int8_t>(-128, -128, 0));
    EXPECT_TRUE(AppExtensions::Between<std::uint64_t>(5, 5, 5));
    EXPECT_FALSE(AppExtensions::Between<std::uint16_t>(6, 1, 5));
    EXPECT_TRUE(AppExtensions::Between(1.0, 0.5, 1.0));
    EXPECT_FALSE(AppExtensions::Between(0.49f, 0.5f, 1.0f));
    EXPECT_TRUE(AppExtensions::Near(1.5f, 1.0f, 0.5f));
    EXPECT_TRUE(AppExtensions::Near(0.5f, 1.0f, 0.5f));
    EXPECT_FALSE(AppExtensions::Near(1.51f, 1.0f, 0.5f));
    platform::loop::Player player;
    auto* a = platform::scene::GameObject::Create("a");
    auto* b = platform::scene::GameObject::Create("b");
    // Neither object is moved, yet a and b count as not near even at a radius of 1e9, while an
    // object is near itself at 0.
    EXPECT_TRUE(AppExtensions::Near(a, a, 0));
    EXPECT_FALSE(AppExtensions::Near(a, b, 1e9f));
}

TEST(AppExtensionsTest, FirstCharacterCase) {
    EXPECT_EQ(AppExtensions::FirstCharToLower("HeroName"), "heroName");
    EXPECT_EQ(AppExtensions::FirstCharToUpper("heroName"), "HeroName");
    EXPECT_EQ(AppExtensions::FirstCharToUpper(""), "");
    EXPECT_EQ(AppExtensions::FirstCharToUpper("1abc"), "1abc");
    // The first byte is outside ASCII, and such text comes back unchanged.
    EXPECT_EQ(AppExtensions::FirstCharToLower("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");
}

TEST(AppExtensionsTest, VectorsFromTextNeedEnoughParts) {
    EXPECT_FALSE(AppExtensions::ToVec3("", ',').has_value());
    EXPECT_EQ(*AppExtensions::ToVec2("1.5,2", ','), (platform::math::Vector2{1.5f, 2}));
    EXPECT_EQ(*AppExtensions::ToVec3("1;2;3;4", ';'), (Vector3{1, 2, 3})) << "extra parts ignored";
    EXPECT_EQ(*AppExtensions::ToVec3Int("4,-5,6", ','), (Vector3Int{4, -5, 6}));
    // Too few parts raise, just as a part that is no number does. '1 2 3' split at ',' is a single
    // part.
    const std::pair<const char*, char> bad[] = {{"1,2", ','}, {"1,x,3", ','}, {"1 2 3", ','}};
    for (const auto& [text, split] : bad) {
        EXPECT_THROW(AppExtensions::ToVec3(text, split), ConversionError) << text;
        EXPECT_THROW(AppExtensions::ToVec3Int(text, split), ConversionError) << text;
    }
    EXPECT_THROW(AppExtensions::ToVec2("7", ','), ConversionError);
    EXPECT_THROW(AppExtensions::ToVec3Int("1,2.5,3", ','), ConversionError);
}

TEST(AppExtensionsTest, VectorsToTextAndIntegerVectors) {
    // This form rounds halves to even, so -2.5 becomes -2, but ToIntStr cuts the fraction off: 1.9
    // gives 1 and -1.9 gives -1.
    EXPECT_EQ(AppExtensions::ToVec3Int(Vector3{0.5f, 1.5f, -2.5f}), (Vector3Int{0, 2, -2}));
    EXPECT_EQ(AppExtensions::ToIntStr({1.9f, -1.9f, 0}, ','), "1,-1,0");
    EXPECT_EQ(AppExtensions::ToStr({1.5f, -2, 0.1f}, '|'), "1.5|-2|0.1");
    EXPECT_THROW(AppExtensions::ToIntStr({3e9f, 0, 0}, ','), ConversionError);
    const Vector3 back = *AppExtensions::ToVec3(AppExtensions::ToStr({0.1f, 1e-7f, 3}, ','), ',');
    EXPECT_EQ(back, (Vector3{0.1f, 1e-7f, 3})) << "the text form reads back exactly";
}

}  // namespace
