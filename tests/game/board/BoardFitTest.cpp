// Every shipped level laid out on the phone shapes players hold (3:4 up to 9:21): each block and each
// occupant with its numbers lies inside the screen, clear of the buttons and the level title, and no
// block covers a neighbour's occupant.
#include "game/board/BoardScene.h"

#include "engine/io/Resources.h"
#include "engine/render/Picture.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/SlotObject.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool Empty() const { return x1 < x0; }
    void Add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    bool Overlaps(const Box& o, float allowance = 0) const {
        return x0 + allowance < o.x1 && o.x0 + allowance < x1 && y0 + allowance < o.y1 &&
               o.y0 + allowance < y1;
    }
    bool Inside(float w, float h) const { return x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h; }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x0 << ", " << b.y0 << ") to (" << b.x1 << ", " << b.y1 << ")";
}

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

/// The part of a picture that is not transparent, as fractions of its width and height from the top left.
Box OpaqueFraction(const engine::Picture& picture) {
    Box b;
    SDL_Surface* s = picture.Surface();
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3] > 16) {
                b.Add(static_cast<float>(x) / static_cast<float>(s->w),
                      static_cast<float>(y) / static_cast<float>(s->h));
                b.Add(static_cast<float>(x + 1) / static_cast<float>(s->w),
                      static_cast<float>(y + 1) / static_cast<float>(s->h));
            }
    return b;
}

/// Where the visible part of a block's picture is drawn (its picture is an upright quad).
Box VisibleBlock(const engine::DrawList& list, const Slot& slot) {
    const engine::Node* node = slot.spriteRenderer->node();
    for (const engine::DrawItem& item : list.items) {
        if (item.node != node || !(item.flags & engine::DrawItem::HasCorners) || !item.picture) continue;
        Box quad;
        for (int i = 0; i < 4; ++i)
            quad.Add(item.corners[2 * i], item.corners[2 * i + 1]);
        const Box f = OpaqueFraction(*item.picture);
        const float w = quad.x1 - quad.x0, h = quad.y1 - quad.y0;
        return {quad.x0 + f.x0 * w, quad.y0 + f.y0 * h, quad.x0 + f.x1 * w, quad.y0 + f.y1 * h};
    }
    return {};
}

/// One thing drawn: where, and when in the frame (later covers earlier).
struct Drawn {
    Box box;
    std::size_t position = 0;
};

/// Everything drawn for a node and below it (pictures, skeletons, numbers), from the drawn vertices.
std::vector<Drawn> DrawnParts(const engine::DrawList& list, const engine::Node* node) {
    std::vector<Drawn> parts;
    for (std::size_t k = 0; k < list.order.size(); ++k) {
        const engine::DrawItem& item = list.items[list.order[k]];
        if (!item.node || !(item.node == node || item.node->IsChildOf(node)) || item.indexCount == 0)
            continue;
        Drawn d{{}, k};
        for (std::uint32_t v = 0; v < item.vertexCount; ++v) {
            const SDL_Vertex& vx = list.vertices[item.firstVertex + v];
            if (vx.color.a > 0) d.box.Add(vx.position.x, vx.position.y);
        }
        if (!d.box.Empty()) parts.push_back(d);
    }
    return parts;
}

Box DrawnBox(const engine::DrawList& list, const engine::Node* node) {
    Box b;
    for (const Drawn& d : DrawnParts(list, node)) {
        b.Add(d.box.x0, d.box.y0);
        b.Add(d.box.x1, d.box.y1);
    }
    return b;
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
    } shapes[] = {{"3:4", 1440}, {"9:16", 1920}, {"9:19.5", 2340}, {"9:21", 2520}};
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
