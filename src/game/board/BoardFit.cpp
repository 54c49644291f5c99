/*
 * Checks a drawn frame for anything hidden, cut off or left uncovered and returns the findings as
 * text. It collects one draw list and measures everything in it: first the buttons, the castle
 * wall and the background, then each block with its occupant. Covering is judged from both place
 * and drawing order, since a later item hides an earlier one. Only fonts that fail to open end the
 * check early; other findings accumulate.
 */
#include "game/board/BoardFit.h"

#include "engine/render/DrawList.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "game/board/Slot.h"
#include "game/board/Tower.h"
#include "game/characters/SlotObject.h"

#include <SDL.h>

#include <algorithm>
#include <sstream>

namespace BoardFit {

namespace {

/// When the block's picture is drawn in the frame.
std::size_t BlockPosition(const engine::DrawList& list, const Slot& slot) {
    // The first match counts, so a block drawn several times reports its earliest position. An
    // undrawn block gives 0, before which nothing can have been drawn, so it never counts as
    // covering.
    for (std::size_t k = 0; k < list.order.size(); ++k)
        if (list.items[list.order[k]].node == slot.spriteRenderer->node()) return k;
    return 0;
}

} // namespace

std::vector<std::string> Faults(const engine::World& world, engine::RenderSystem& render,
                                const Tower& tower) {
    std::vector<std::string> faults;
    // Joins the parts behind the block's index, so boxes, names and numbers can be mixed in one
    // call.
    auto fault = [&](std::size_t block, auto&&... parts) {
        std::ostringstream o;
        o << "block " << block << ": ";
        (o << ... << parts);
        faults.push_back(o.str());
    };
    std::string error;
    // The fonts must be open before the frame is collected, or the occupants' numbers would be
    // missing from the measured boxes.
    if (!render.fonts().IsOpen() && !render.fonts().Open(error)) {
        faults.push_back("the numbers cannot be drawn: " + error);
        return faults;
    }
    engine::DrawList list;
    render.Collect(list, false);
    const auto w = static_cast<float>(render.Width());
    const auto h = static_cast<float>(render.Height());
    std::vector<std::pair<std::string, Box>> buttons;
    for (const char* name : {"GameCanvas/HomeButton", "GameCanvas/SkipButton", "BoardCanvas/ReplayButton",
                             "BoardCanvas/LevelText"})
        if (const engine::Node* n = world.FindNode(name)) buttons.emplace_back(name, DrawnBox(list, n));
    // Nodes that were not found were skipped above, so fewer than four entries means one is
    // absent.
    if (buttons.size() != 4)
        faults.emplace_back("the game scene's buttons and level title are not all shown");
    // Under the board the castle wall fills the screen from side to side down to the bottom, and the
    // background everything else: no strip of empty screen anywhere.
    Box wall;
    for (const auto& piece : tower.castleTowers)
        if (const engine::SpriteRenderer* picture = piece.get()) {
            const Box b = VisiblePicture(list, picture->node());
            // An empty box holds inverted extremes of 1e9 and -1e9; adding its corners would
            // stretch the wall over the whole screen and hide a gap.
            if (!b.Empty()) wall.Add(b.x0, b.y0), wall.Add(b.x1, b.y1);
        }
    // The top edge is left out because the background covers what is above the wall. With no piece
    // drawn, the wall stays empty and fails this test.
    if (!(wall.x0 <= 0 && wall.x1 >= w && wall.y1 >= h)) {
        std::ostringstream o;
        o << "the castle wall covers only " << wall;
        faults.push_back(o.str());
    }
    const engine::SpriteRenderer* back = tower.bg.get();
    const Box background = back ? DrawnBox(list, back->node()) : Box{};
    if (!(background.x0 <= 0 && background.y0 <= 0 && background.x1 >= w && background.y1 >= h)) {
        std::ostringstream o;
        o << "the background covers only " << background;
        faults.push_back(o.str());
    }

    const auto& slots = tower.slots;
    std::vector<Box> blocks;
    // Measured once up front, with the same indices as slots, because each block is compared with
    // every other one below.
    blocks.reserve(slots.size());
    for (const Slot* s : slots)
        blocks.push_back(VisibleBlock(list, *s));
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Box& block = blocks[i];
        if (block.Empty()) {
            fault(i, "is not drawn");
            continue;
        }
        if (!block.Inside(w, h)) fault(i, "at ", block, " is cut by the screen's edge");
        for (const auto& [name, box] : buttons)
            if (block.Overlaps(box)) fault(i, "at ", block, " runs into ", name);
        const SlotObject* occupant = slots[i]->currentObj.get();
        if (!occupant) continue;
        // The parts stay separate because each has its own drawing position; the joined box serves
        // only for the edge and button tests.
        const std::vector<Drawn> parts = DrawnParts(list, occupant->node());
        const Box drawn = DrawnBox(list, occupant->node());
        if (drawn.Empty()) {
            fault(i, "its occupant is not drawn");
            continue;
        }
        if (!drawn.Inside(w, h)) fault(i, "its occupant at ", drawn, " is cut by the screen's edge");
        for (const auto& [name, box] : buttons)
            if (drawn.Overlaps(box)) fault(i, "its occupant at ", drawn, " is under ", name);
        // Rims of neighbours may meet; a block drawn over a neighbour's occupant hides it.
        constexpr float kRim = 6;
        for (std::size_t j = 0; j < slots.size(); ++j) {
            if (j == i || blocks[j].Empty()) continue;
            const std::size_t when = BlockPosition(list, *slots[j]);
            // A part at position 12 under a block drawn at 15 is reported if they share more than
            // 6 pixels both across and down; a 5 pixel overlap passes. One covered part is enough,
            // so each neighbour is named at most once per occupant.
            for (const Drawn& part : parts)
                if (part.position < when && blocks[j].Overlaps(part.box, kRim)) {
                    fault(i, "block ", j, " at ", blocks[j], " covers its occupant's part at ", part.box);
                    break;
                }
        }
    }
    return faults;
}

} // namespace BoardFit
