// Every shipped level laid out on the phone shapes players hold (3:4 up to 9:21): each block and each
// occupant with its numbers lies inside the screen, clear of the buttons and the level title, no block
// covers a neighbour's occupant, and the castle wall and the background leave no part of the screen empty.
#include "game/board/BoardScene.h"
#include "game/board/DrawnBoxes.h"

#include "engine/io/Resources.h"
#include "game/characters/SlotObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using board_test::Box;
using board_test::Drawn;
using board_test::DrawnBox;
using board_test::DrawnParts;
using board_test::VisibleBlock;

/// Level numbers of every record shipped in the asset folders.
std::vector<int> ShippedLevels() {
    std::set<int> levels;
    for (const auto& root : engine::Resources::Roots()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(root / "LevelData", ec)) {
            const std::string name = entry.path().filename().string();
            int n = -1;
            if (std::sscanf(name.c_str(), "LevelData %d.json", &n) == 1 && n >= 0) levels.insert(n);
        }
    }
    return {levels.begin(), levels.end()};
}

/// When the block's picture is drawn in the frame.
std::size_t BlockPosition(const engine::DrawList& list, const Slot& slot) {
    for (std::size_t k = 0; k < list.order.size(); ++k)
        if (list.items[list.order[k]].node == slot.spriteRenderer->node()) return k;
    return 0;
}

TEST(BoardFit, EveryShippedLevelFitsEveryPhoneShapeWithNothingHidden) {
    const std::vector<int> levels = ShippedLevels();
    ASSERT_FALSE(levels.empty());
    const struct {
        const char* shape;
        int height; // for a screen 1080 wide
    } shapes[] = {{"3:4", 1440}, {"9:16", 1920}, {"9:19.5", 2340}, {"9:20", 2400}, {"9:21", 2520}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.shape);
        board_test::BoardScene scene(levels.front(), nullptr, shape.height);
        std::string error;
        ASSERT_TRUE(scene.render.fonts().Open(error)) << error;
        for (int level : levels) {
            SCOPED_TRACE("level " + std::to_string(level + 1));
            if (level != scene.tower()->currentLevelId) {
                GameManager* manager = GameManager::instance();
                PlayerData::Values values = manager->playerData.GetValues();
                values.currentLevelId = level;
                manager->playerData = PlayerData(values);
                scene.tower()->LoadCurrentLevel(false);
                ASSERT_TRUE(scene.RunUntilReady(15));
            }
            engine::DrawList list;
            scene.render.Collect(list, false);
            const auto w = static_cast<float>(scene.render.Width());
            const auto h = static_cast<float>(scene.render.Height());
            std::vector<std::pair<std::string, Box>> buttons;
            for (const char* name : {"GameCanvas/HomeButton", "GameCanvas/SkipButton",
                                     "BoardCanvas/ReplayButton", "BoardCanvas/LevelText"})
                if (const engine::Node* n = scene.world.FindNode(name))
                    buttons.emplace_back(name, DrawnBox(list, n));
            ASSERT_EQ(buttons.size(), 4u);

            // Under the board the castle wall fills the screen from side to side down to the bottom,
            // and the background everything else: no strip of empty screen anywhere.
            Box wall;
            for (const auto& piece : scene.tower()->castleTowers) {
                const Box b = board_test::VisiblePicture(list, piece->node());
                if (!b.Empty()) wall.Add(b.x0, b.y0), wall.Add(b.x1, b.y1);
            }
            EXPECT_TRUE(wall.x0 <= 0 && wall.x1 >= w && wall.y1 >= h)
                << "the castle wall covers only " << wall;
            const Box background = DrawnBox(list, scene.tower()->bg->node());
            EXPECT_TRUE(background.x0 <= 0 && background.y0 <= 0 && background.x1 >= w && background.y1 >= h)
                << "the background covers only " << background;

            const auto& slots = scene.tower()->slots;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                SCOPED_TRACE("block " + std::to_string(i));
                const Box block = VisibleBlock(list, *slots[i]);
                ASSERT_FALSE(block.Empty());
                EXPECT_TRUE(block.Inside(w, h)) << "the block at " << block << " is cut by the screen's edge";
                for (const auto& [name, box] : buttons)
                    EXPECT_FALSE(block.Overlaps(box)) << "the block at " << block << " runs into " << name;
                const SlotObject* occupant = slots[i]->currentObj.get();
                if (!occupant) continue;
                const Box drawn = DrawnBox(list, occupant->node());
                ASSERT_FALSE(drawn.Empty());
                EXPECT_TRUE(drawn.Inside(w, h))
                    << "the occupant at " << drawn << " is cut by the screen's edge";
                for (const auto& [name, box] : buttons)
                    EXPECT_FALSE(drawn.Overlaps(box)) << "the occupant at " << drawn << " is under " << name;
                // Rims of neighbours may meet; a block drawn over a neighbour's occupant hides it.
                constexpr float kRim = 6;
                for (std::size_t j = 0; j < slots.size(); ++j) {
                    if (j == i) continue;
                    const Box other = VisibleBlock(list, *slots[j]);
                    const std::size_t when = BlockPosition(list, *slots[j]);
                    for (const Drawn& part : DrawnParts(list, occupant->node()))
                        EXPECT_FALSE(part.position < when && other.Overlaps(part.box, kRim))
                            << "block " << j << " at " << other << " covers the occupant's part at "
                            << part.box;
                }
            }
        }
    }
}

} // namespace
