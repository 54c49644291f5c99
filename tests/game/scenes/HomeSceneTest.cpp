// The home screen's fight button asks the level loader whether the player's level can be played: a record
// the board would reject counts as no level at all, so the player stays home with the all-levels-cleared
// notice instead of reaching an empty board.
#include "game/board/LevelData.h"
#include "game/core/GameManager.h"
#include "game/scenario/HeadlessGame.h"
#include "game/scenes/Scenes.h"

#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A level number past the shipped ones, so only each case's record (or none) answers for it.
constexpr int kLevel = 900;

engine::Node* FindActive(engine::World& world, const char* path) {
    engine::Node* node = world.FindNode(path);
    return node && node->ActiveInHierarchy() ? node : nullptr;
}

} // namespace

TEST(HomeScene, FightOpensTheBoardOnlyForAPlayableRecord) {
    struct Case {
        const char* what;
        std::optional<std::string> record; // the player's level record; none: no file at all
        bool opensBoard;
    };
    const Case cases[] = {
        {"a playable record", R"({"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 3}]},
                                                {"slotDatas": [{"X": 1, "characterType": 0, "damage": 1}]}]})",
         true},
        {"a malformed record", R"({"rowDatas": 7})", false},
        {"a record that is not JSON", "{\"rowDatas\": [", false},
        {"no record", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spire_test::TestWorld world;
        HeadlessGame game(world);
        std::string error;
        if (c.record) {
            ASSERT_TRUE(game.AddLevelRecord(kLevel, *c.record, error)) << error;
        }
        ASSERT_TRUE(game.Boot(error)) << error;
        game.SetPlayerLevel(kLevel);
        ASSERT_TRUE(game.RunUntil(
            [&] { return world.scenes().ActiveSceneIndex() == kHomeScene && !game.InputBlocked(); }, 5));
        ASSERT_EQ(FindActive(world, "HomePanelCanvas/AllLevelsClearPanel"), nullptr)
            << "the notice starts hidden";

        engine::Node* fight = FindActive(world, "HomeCanvas/FightButton");
        ASSERT_NE(fight, nullptr);
        const auto at = game.render.ScreenCentreOf(fight);
        ASSERT_TRUE(at.has_value());
        game.input.PointerDown(0, *at, true);
        game.Frame();
        game.input.PointerUp(0, *at);
        game.Frame();
        game.RunFor(2);

        EXPECT_EQ(world.scenes().ActiveSceneIndex(), c.opensBoard ? kGameScene : kHomeScene);
        if (!c.opensBoard) {
            EXPECT_NE(FindActive(world, "HomePanelCanvas/AllLevelsClearPanel"), nullptr);
            EXPECT_FALSE(game.InputBlocked()) << "no scene change was started";
        }
    }
}
