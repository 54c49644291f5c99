// A victory's save points (the level step when the level is won, the panel's 100 coins when it opens, after
// the princess's scene when she was rescued) reach the disk as one write when saves are written in the
// background, and the file then holds both.
#include "game/meta/OutcomeScene.h"

#include <gtest/gtest.h>

namespace {

/// A hero of 10 below the princess: raising the hero's block rescues her.
constexpr char kRescueRecord[] = R"({"rowDatas": [
    {"slotDatas": [{"X": 0, "characterType": 1, "damage": 10}]},
    {"slotDatas": [{"X": 1, "characterType": 8, "damage": 2}]}]})";

TEST(VictorySave, AVictoryWritesTheSaveOnceInTheBackgroundAndTwiceWithoutIt) {
    const struct {
        const char* what;
        const char* record;
        bool background;
        std::uint64_t writes;
    } cases[] = {
        {"monster, at once", outcome_test::kWinRecord, false, 2},
        {"monster, in the background", outcome_test::kWinRecord, true, 1},
        {"princess, at once", kRescueRecord, false, 2},
        {"princess, in the background", kRescueRecord, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        outcome_test::OutcomeScene game(0, c.record);
        game.world().saves().SetBackground(c.background);
        const int coins = game.record().Coin();
        const int level = game.record().CurrentLevelId();
        const std::uint64_t before = game.world().saves().WritesDone();
        ASSERT_TRUE(game.PlayTheMove());
        ASSERT_TRUE(game.world().RunUntil([&] { return game.victory()->node()->ActiveSelf(); }, 5));
        game.world().RunFor(engine::SaveWriter::kSettleSeconds + 0.5f);
        game.world().saves().Drain();
        EXPECT_EQ(game.world().saves().WritesDone() - before, c.writes);
        const PlayerData::Values saved = outcome_test::Saved();
        EXPECT_EQ(saved.currentLevelId, level + 1);
        EXPECT_EQ(saved.coin, coins + 100);
    }
}

} // namespace
