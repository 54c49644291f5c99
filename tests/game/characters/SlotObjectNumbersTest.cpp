#include "game/characters/SlotObjectNumbers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace SlotObjectNumbers;

TEST(SlotObjectNumbers, LabelTexts) {
    struct Case {
        int damage;
        float ratio;
        const char* label;
    };
    for (auto c : {Case{0, 0, "0%"}, Case{0, 0.3f, "+30%"}, Case{0, -0.25f, "-25%"}, Case{0, 0.25f, "+25%"},
                   Case{0, -0.5f, "-50%"}, Case{0, 1.0f, "+100%"}, Case{0, 0.999f, "+99%"},
                   Case{5, 0.5f, "5"}, Case{-7, 0, "-7"}})
        EXPECT_EQ(DamageLabel(c.damage, c.ratio), c.label) << c.damage << " " << c.ratio;
    EXPECT_EQ(ShieldLabel(2), "+2");
    EXPECT_EQ(ShieldLabel(0), "+0");
}

TEST(SlotObjectNumbers, DamageArithmeticWithShield) {
    struct Case {
        int damage, shield, amount;
        int damageAfter, applied;
    };
    const Case cases[] = {
        {10, 5, -3, 10, 0},  // the shield absorbs all of it
        {10, 5, -7, 8, -2},  // part of it
        {3, 0, -10, 0, -10}, // a wound stops at 0
        {-5, 0, 3, -8, 3},   // a gain grows the magnitude of a negative number
        {-5, 0, -10, 0, -10}, {-5, 4, -2, -5, 0},
        {7, 2, 3, 10, 3},                                      // the shield plays no part in a gain
        {0, 0, 4, 4, 4},      {INT_MAX - 1, 0, 5, INT_MAX, 5}, // held at the end of the range
    };
    for (const auto& c : cases) {
        int damage = c.damage;
        EXPECT_EQ(ApplyDamage(damage, c.shield, c.amount), c.applied)
            << c.damage << " " << c.shield << " " << c.amount;
        EXPECT_EQ(damage, c.damageAfter) << c.damage << " " << c.shield << " " << c.amount;
    }
}

TEST(SlotObjectNumbers, ShieldStrengthAndPercentages) {
    EXPECT_EQ(ApplyShield(3, -10), 0);
    EXPECT_EQ(ApplyShield(3, 2), 5);
    EXPECT_EQ(Strength(-5, 2), 7);
    EXPECT_EQ(Strength(10, 0), 10);
    EXPECT_EQ(PercentOf(0.5f, 7), 3);
    EXPECT_EQ(PercentOf(0.5f, 9), 4);
    EXPECT_EQ(PercentOf(-0.5f, 7), -3) << "truncated toward zero";
    EXPECT_EQ(PercentOf(1e30f, 7), INT_MAX);
}

} // namespace
