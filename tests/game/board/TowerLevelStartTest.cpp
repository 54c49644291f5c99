// The analytics report that a level was laid out: its number with at least three digits and the coins
// the player holds. A replay of the same level renews only what changed and reports nothing.
#include "game/meta/OutcomeScene.h"

#include <gtest/gtest.h>

namespace {

using outcome_test::Json;
using Scene = outcome_test::OutcomeScene;

std::vector<Json> LevelStarts(const Scene& game) {
    std::vector<Json> out;
    for (const auto& e : game.Analytics())
        if (e.value("name", "") == "level_start") out.push_back(e);
    return out;
}

TEST(TowerLevelStart, EveryFullLayoutReportsTheLevelAndTheCoins) {
    Scene game(0, outcome_test::kWinRecord);
    ASSERT_TRUE(game.record().AddCoin(1250));
    const int coins = game.record().Coin();
    struct Case {
        int level;
        const char* text;
    };
    std::vector<Json> expected;
    for (Case c : {Case{4, "004"}, Case{12, "012"}, Case{1234, "1234"}}) {
        game.PlayRecordAs(c.level, outcome_test::kWinRecord);
        expected.push_back(
            Scene::Event("level_start", {Scene::Text("level", c.text), Scene::Int("current_gold", coins)}));
        EXPECT_EQ(LevelStarts(game), expected) << c.level;
    }
    game.tower()->LoadCurrentLevel(true);
    game.world().RunFor(3);
    EXPECT_EQ(LevelStarts(game), expected) << "a replay is no new start";
}

} // namespace
