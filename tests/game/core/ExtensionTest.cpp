/*
 * Pins down the Extension helpers that format numbers, read lists and enum names from text,
 * intersect segments and search or reorder lists. Most tests run a table of inputs and expected
 * results, with the ends of the 32-bit range among them. Text that cannot be parsed yields an
 * empty optional, a missing key yields a null pointer, and segments that do not cross leave the
 * output point alone. Float lists are also written to text and read back, which ties the formatter
 * to the parser.
 */
#include "game/core/Extension.h"
#include "game/core/EDecor.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

// The sign does not count towards a group: -999 stays undivided, while -2500 becomes -2.500. Min
// is listed because its magnitude does not fit in 32 bits, so simply negating it would overflow.
TEST(ExtensionTest, AddDotGroupsThousandsWithFullStops) {
    const struct {
        std::int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1.000"},
        {12500, "12.500"},
        {999999, "999.999"},
        {1234567, "1.234.567"},
        {-999, "-999"},
        {-2500, "-2.500"},
        {Max, "2.147.483.647"},
        {Min, "-2.147.483.648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Extension::AddDot(c.value), c.text) << c.value;
}

// The length counts digits without the sign, so -7 at length 4 becomes -0007, five characters. It
// is a minimum: longer numbers are never cut, and a length of 0 or below adds nothing. Max has ten
// digits, so length 12 adds two zeros.
TEST(ExtensionTest, ConvertToSttFillsZerosBetweenSignAndDigits) {
    const struct {
        std::int32_t number, length;
        const char* text;
    } cases[] = {
        {7, 4, "0007"},  {12345, 4, "12345"}, {-7, 4, "-0007"},        {5, 3, "005"},
        {120, 3, "120"}, {0, 3, "000"},       {1000, 3, "1000"},       {-3, 3, "-003"},
        {42, 0, "42"},   {42, -5, "42"},      {Min, 3, "-2147483648"}, {Max, 12, "002147483647"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Extension::ConvertToStt(c.number, c.length), c.text) << c.number << " / " << c.length;
    EXPECT_EQ(Extension::ConvertToStt(7), "0007");
}

TEST(ExtensionTest, InsideExcludesLowerAndIncludesUpperBound) {
    EXPECT_FALSE(Extension::Inside(1.0f, 1.0f, 2.0f));
    EXPECT_TRUE(Extension::Inside(1.5f, 1.0f, 2.0f));
    EXPECT_TRUE(Extension::Inside(2.0f, 1.0f, 2.0f));
    EXPECT_FALSE(Extension::Inside(2.5f, 1.0f, 2.0f));
}

// A type of the test's own, which shows that LineIntersection accepts points it does not know,
// here with x and y fields.
struct Point {
    float x = 0, y = 0;
};

// Collinear segments count as not crossing even where they overlap, since they share no single
// point. In the sixth case the lines meet at (1.5, 1.5), past the first segment's end at (1, 1);
// in the last they meet at (5, 5), past both.
TEST(ExtensionTest, LineIntersectionOfSegments) {
    const struct {
        Point p1, p2, p3, p4;
        bool crosses;
        Point at;
    } cases[] = {
        {{0, 0}, {4, 4}, {0, 4}, {4, 0}, true, {2, 2}},  // an X
        {{0, 0}, {4, 0}, {1, -1}, {1, 3}, true, {1, 0}}, // perpendicular
        {{0, 0}, {4, 0}, {4, 0}, {4, 5}, true, {4, 0}},  // touching at an end
        {{0, 0}, {4, 0}, {0, 1}, {4, 1}, false, {}},     // parallel
        {{0, 0}, {4, 0}, {2, 0}, {6, 0}, false, {}},     // collinear, overlapping
        {{0, 0}, {1, 1}, {3, 0}, {0, 3}, false, {}},     // lines cross beyond the first segment
        {{0, 0}, {4, 4}, {5, 0}, {5, 1}, false, {}},     // lines cross beyond both segments
    };
    for (const auto& c : cases) {
        // A marker no case produces, so a write on the failure path would show.
        Point at{-99, -99};
        EXPECT_EQ(Extension::LineIntersection(c.p1, c.p2, c.p3, c.p4, at), c.crosses);
        if (c.crosses) {
            EXPECT_FLOAT_EQ(at.x, c.at.x);
            EXPECT_FLOAT_EQ(at.y, c.at.y);
        } else {
            EXPECT_EQ(at.x, -99); // untouched
        }
    }
}

// Quotes may enclose the whole list or single numbers, and spaces around a number and a leading
// plus are accepted.
TEST(ExtensionTest, NumberListsFromText) {
    EXPECT_EQ(Extension::ToIntegerArray("\"1,2,3\""), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Extension::ToIntegerArray(" 4 , -5,+6"), (std::vector<std::int32_t>{4, -5, 6}));
    EXPECT_EQ(Extension::ToIntegerArray("2147483647,-2147483648"), (std::vector<std::int32_t>{Max, Min}));
    EXPECT_EQ(Extension::ToFloatArray("\"0.5\",\"-2\",1e3"), (std::vector<float>{0.5f, -2.0f, 1000.0f}));
    // One bad item rejects the whole list. 2147483648 is one past Max and is refused instead of
    // wrapping, and 1.5 is not cut to 1.
    for (const char* bad : {"", "1,,2", "1,", "x", "1.5", "2147483648", "3 4"})
        EXPECT_FALSE(Extension::ToIntegerArray(bad).has_value()) << bad;
    for (const char* bad : {"", "1.5,abc", "1..2"})
        EXPECT_FALSE(Extension::ToFloatArray(bad).has_value()) << bad;
}

TEST(ExtensionTest, NumbersToStringJoinsWithCommas) {
    const std::vector<std::int32_t> ints{1, -20, 300};
    EXPECT_EQ(Extension::NumbersToString(ints), "1,-20,300");
    EXPECT_EQ(Extension::NumbersToString(std::vector<std::int32_t>{}), "");
    const std::vector<float> floats{0.5f, 0.1f, -3.0f};
    const std::string text = Extension::NumbersToString(floats);
    EXPECT_EQ(text, "0.5,0.1,-3");
    // 0.1 has no exact float, but its short text reads back as the same float, so exact comparison
    // works. An empty list would not survive this trip, because the parser rejects empty text.
    EXPECT_EQ(Extension::ToFloatArray(text), floats);
}

TEST(ExtensionTest, GetFindsTheFirstPairWithThatKey) {
    const std::vector<Pair<int, float>> pairs{{1, 0.5f}, {2, 1.5f}, {1, 9.0f}};
    const Pair<int, float>* found = Extension::Get(pairs, 1);
    ASSERT_NE(found, nullptr);
    // Compares addresses: the result points into the caller's vector, so it is valid only while
    // that vector keeps its elements in place. The later pair with key 1 is never reached.
    EXPECT_EQ(found, &pairs[0]);
    EXPECT_EQ(Extension::Get(pairs, 2), &pairs[1]);
    EXPECT_EQ(Extension::Get(pairs, 3), nullptr);
    EXPECT_EQ((Pair<int, float>{}), (Pair<int, float>{0, 0.0f}));
}

TEST(ExtensionTest, ListHelpers) {
    const std::vector<int> list{1, 2, 3};
    EXPECT_EQ(Extension::ToReverseArray(list), (std::vector<int>{3, 2, 1}));
    // Swap works in place and so needs a copy, while ToReverseArray returns a new list.
    std::vector<int> swapped = list;
    Extension::Swap(swapped, 0, 2);
    EXPECT_EQ(swapped, (std::vector<int>{3, 2, 1}));
}

// Only whole names match: WALL is not taken for WALL_HANGING, and WALLS finds nothing.
TEST(ExtensionTest, ParseEnumIgnoresLetterCase) {
    EXPECT_EQ(Extension::ParseEnum("wall_hanging", EDecorNames), EDecor::WALL_HANGING);
    EXPECT_EQ(Extension::ParseEnum("Player", EDecorNames), EDecor::PLAYER);
    EXPECT_EQ(Extension::ParseEnum("WALL", EDecorNames), EDecor::WALL);
    EXPECT_FALSE(Extension::ParseEnum("WALLS", EDecorNames).has_value());
    EXPECT_FALSE(Extension::ParseEnum("", EDecorNames).has_value());
}

} // namespace
