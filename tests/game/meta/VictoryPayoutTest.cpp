/*
 * Checks the victory reward for factors from 3 to 4, at both ends and at 2000 seeded random points
 * between them, and the coin text with its plus sign.
 */
#include "game/meta/VictoryPayout.h"

#include "engine/time/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(VictoryPayout, BonusStaysWithin300And400) {
    EXPECT_EQ(VictoryPayout::RewardFor(3.0f), 300);
    EXPECT_EQ(VictoryPayout::RewardFor(4.0f), 400);
    // The fraction of 347.9 is dropped, not rounded up to 348.
    EXPECT_EQ(VictoryPayout::RewardFor(3.479f), 347);
    engine::Random random(7);
    for (int i = 0; i < 2000; ++i) {
        const int r = VictoryPayout::RewardFor(random.Range(3.0f, 4.0f));
        ASSERT_GE(r, 300);
        ASSERT_LE(r, 400);
    }
    EXPECT_EQ(VictoryPayout::CoinText(VictoryPayout::kBaseCoins), "+100");
    EXPECT_EQ(VictoryPayout::CoinText(447), "+447");
}

} // namespace
