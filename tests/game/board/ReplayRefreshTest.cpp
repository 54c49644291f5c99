// A replay renews the blocks that changed: they drop behind the castle wall and rise from behind it
// again, each occupant and its numbers going with its block, also the two sides of a fight the hero
// lost (who stood in front of the blocks until then).
#include "game/board/BoardScene.h"
#include "game/board/DrawnBoxes.h"

#include "game/characters/Player.h"
#include "game/characters/SlotObject.h"
#include "game/meta/LostUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using board_test::BoardScene;
using board_test::Box;
using board_test::Drawn;

struct Replay {
    const char* what;
    const char* record;
    int block;   ///< the move before the replay: this block
    float steps; ///< by this many height steps
    bool lost;   ///< the move loses the level
};

// A monster out of every reach keeps the first level going after its turn.
const Replay kReplays[] = {
    {"after a won fight, a trap on the way and the hero's last step",
     R"({"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 6},
                                     {"X": 2, "characterType": 0, "damage": 4}]},
                      {"slotDatas": [{"X": 1, "characterType": 6, "damage": -1}]},
                      {"slotDatas": [{"X": 1, "characterType": 0, "damage": 50, "startYOffset": 1}]}]})",
     2, -0.9f, false},
    {"after a lost fight, from the defeat panel",
     R"({"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 1},
                                     {"X": 2, "characterType": 0, "damage": 4}]},
                      {"slotDatas": [{"X": 1, "characterType": 7}]}]})",
     2, -0.9f, true},
};

/// The castle wall as drawn, and when.
std::vector<Drawn> Wall(const engine::DrawList& list, const Tower& tower) {
    std::vector<Drawn> wall;
    for (const auto& piece : tower.castleTowers)
        for (const Drawn& d : board_test::DrawnParts(list, piece->node()))
            wall.push_back(d);
    return wall;
}

TEST(ReplayRefresh, RenewedBlocksDropAndRiseBehindTheWallWithWhatTheyHold) {
    for (const Replay& replay : kReplays) {
        SCOPED_TRACE(replay.what);
        BoardScene scene(0, replay.record);
        std::string error;
        ASSERT_TRUE(scene.render.fonts().Open(error)) << error;
        ASSERT_TRUE(scene.RunUntilReady(10));
        Tower* tower = scene.tower();
        board_test::DragBlock(scene, replay.block, replay.steps);
        // The turn played out: the board takes drags again, or the defeat panel offers the replay.
        ASSERT_TRUE(scene.world.RunUntil([&] { return tower->locked; }, 5));
        ASSERT_TRUE(scene.world.RunUntil(
            [&] {
                return replay.lost ? tower->lostUI->node()->ActiveInHierarchy() : scene.game.BoardReady();
            },
            15));
        tower->_Replay();
        const float frame = scene.world.clock().DeltaTime();
        int renewed = 0;
        for (float t = 0; t < 3.5f; t += 3 * frame) {
            scene.world.RunFor(3 * frame);
            if (scene.game.BoardReady()) break; // at rest the blocks stand on the wall, in front of it
            engine::DrawList list;
            scene.render.Collect(list, false);
            const std::vector<Drawn> wall = Wall(list, *tower);
            ASSERT_FALSE(wall.empty());
            bool clear = true;
            for (std::size_t i = 0; i < tower->slots.size(); ++i) {
                const Slot& slot = *tower->slots[i];
                std::vector<Drawn> parts = board_test::DrawnBlock(list, slot);
                const Box block = parts.empty() ? Box{} : parts.front().box;
                const SlotObject* occupant = slot.currentObj.get();
                const SlotObject* held = occupant ? occupant : slot.trap.get();
                // A renewed block takes the hero back before the block he last stood in is cleared: that
                // one still names him for a moment, but he is no longer its.
                const Slot* says = held ? held->currentSlot.get() : nullptr;
                if (says && says != &slot) held = nullptr;
                if (held) {
                    const std::vector<Drawn> own = board_test::DrawnParts(list, held->node());
                    parts.insert(parts.end(), own.begin(), own.end());
                    // The occupant and its numbers stand in its block, wherever the block is: the middle
                    // of all that is drawn of it inside the block's picture, or a little above it.
                    const Box drawn = board_test::DrawnBox(list, held->node());
                    const float mx = (drawn.x0 + drawn.x1) / 2, my = (drawn.y0 + drawn.y1) / 2;
                    const float above = (block.y1 - block.y0) / 2;
                    const bool inBlock = drawn.Empty() || (!block.Empty() && mx > block.x0 && mx < block.x1 &&
                                                           my > block.y0 - above && my < block.y1);
                    clear = clear && inBlock;
                    EXPECT_TRUE(inBlock)
                        << "at " << t << " s block " << i << "'s " << EObjectName(held->characterType)
                        << " drawn at " << drawn << " is away from its block at " << block;
                }
                renewed += !block.Empty() && block.y0 > static_cast<float>(scene.render.Height()) * 0.75f;
                for (const Drawn& part : parts)
                    for (const Drawn& w : wall) {
                        const bool over = part.position > w.position && part.box.Overlaps(w.box, 1);
                        clear = clear && !over;
                        EXPECT_FALSE(over) << "at " << t << " s block " << i << " draws its part at "
                                           << part.box << " over the castle wall";
                    }
            }
            if (!clear) break; // one frame says it; the next ones would repeat it
        }
        // The renewal was watched: blocks went down into the wall's part of the screen and the board
        // took drags again.
        EXPECT_GT(renewed, 0);
        EXPECT_TRUE(scene.game.BoardReady());
    }
}

} // namespace
