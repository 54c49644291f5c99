// The two sides of a fight are drawn in front of the blocks around them, from the walk to the last blow,
// through a defeat and through the rescue's close-up: no block is drawn over any part of the hero or of
// the occupant he fights.
#include "game/board/BoardScene.h"
#include "game/board/DrawnBoxes.h"

#include "game/characters/Player.h"
#include "game/characters/SlotObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using board_test::BoardScene;
using board_test::Drawn;

struct Fight {
    const char* what;
    const char* record;
    int block;     ///< the block the move drags
    float steps;   ///< by how many height steps
    int opponent;  ///< the block of the occupant he fights
    float seconds; ///< how long the fight and what follows it are watched
};

// The hero walks one block first, so that he fights from the very edge of his block, next to his
// opponent's; a nearer block is drawn over a farther one and all it holds.
const Fight kFights[] = {
    {"a monster in the row below, its block in front",
     R"({"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 6},
                                     {"X": 2, "characterType": 0, "damage": 4}]},
                      {"slotDatas": [{"X": 1, "characterType": 7}]}]})",
     2, -0.9f, 1, 4},
    {"a monster in the row above, the hero's block in front",
     R"({"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 6}]},
                      {"slotDatas": [{"X": 1, "characterType": 7, "startYOffset": -1}]},
                      {"slotDatas": [{"X": 2, "characterType": 0, "damage": 4, "startYOffset": -1}]}]})",
     2, -0.9f, 2, 4},
    {"a lost fight and the defeat over it",
     R"({"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 1},
                                     {"X": 2, "characterType": 0, "damage": 4}]},
                      {"slotDatas": [{"X": 1, "characterType": 7}]}]})",
     2, -0.9f, 1, 4},
    {"the princess and the rescue's close-up",
     R"({"rowDatas": [{"slotDatas": [{"X": 1, "characterType": 8, "damage": -2}]},
                      {"slotDatas": [{"X": 0, "characterType": 1, "damage": 4}]}]})",
     1, -0.9f, 0, 6},
};

/// Expects no block picture drawn after a part of `fighter` and over it, in the same camera's picture;
/// false when one was.
bool ExpectNothingCovers(const engine::DrawList& list, const Tower& tower, const SlotObject& fighter,
                         const char* who, float t) {
    // Rims of neighbouring blocks may meet what stands in them by a few pixels.
    constexpr float kRim = 6;
    const std::vector<Drawn> parts = board_test::DrawnParts(list, fighter.node());
    bool clear = true;
    for (std::size_t i = 0; i < tower.slots.size(); ++i)
        for (const Drawn& block : board_test::DrawnBlock(list, *tower.slots[i]))
            for (const Drawn& part : parts) {
                const bool later =
                    block.position > part.position &&
                    board_test::PassOf(list, block.position) == board_test::PassOf(list, part.position);
                const bool covered = later && block.box.Overlaps(part.box, kRim);
                clear = clear && !covered;
                EXPECT_FALSE(covered) << "at " << t << " s block " << i << " at " << block.box
                                      << " covers the " << who << "'s part at " << part.box;
            }
    return clear;
}

TEST(FightInFront, NoBlockCoversTheHeroOrHisOpponentWhileTheyFight) {
    for (const Fight& fight : kFights) {
        SCOPED_TRACE(fight.what);
        BoardScene scene(0, fight.record);
        std::string error;
        ASSERT_TRUE(scene.render.fonts().Open(error)) << error;
        ASSERT_TRUE(scene.RunUntilReady(10));
        Tower* tower = scene.tower();
        const Player* hero = tower->player.get();
        engine::Handle<SlotObject> opponent(scene.Block(fight.opponent)->currentObj.get());
        ASSERT_TRUE(opponent);
        board_test::DragBlock(scene, fight.block, fight.steps);
        // The fight was really played: the hero met his opponent.
        ASSERT_TRUE(scene.world.RunUntil([&] { return hero->enemyObj.get() == opponent.get(); }, 5));
        const float frame = scene.world.clock().DeltaTime();
        for (float t = 0; t < fight.seconds; t += 3 * frame) {
            scene.world.RunFor(3 * frame);
            engine::DrawList list;
            scene.render.Collect(list, false);
            bool clear = ExpectNothingCovers(list, *tower, *hero, "hero", t);
            if (const SlotObject* other = opponent.get(); other && other->node()->ActiveInHierarchy())
                clear = ExpectNothingCovers(list, *tower, *other, "opponent", t) && clear;
            if (!clear) break; // one frame says it; the next ones would repeat it
        }
    }
}

} // namespace
