#pragma once
// Whether a board as drawn shows everything a player needs: every block and every occupant with its
// numbers inside the screen, clear of the buttons and the level title, no block drawn over a neighbour's
// occupant, and the castle wall and the background covering the rest of the screen. The level tests and
// the level designer's checker both ask this one question, on the phone shapes players hold. Below it,
// where things of the board are drawn in a frame's draw list and when (a block's opaque picture, every
// part drawn for an occupant), which the tests of what covers what use as well.
#include "engine/render/DrawList.h"
#include "engine/render/Picture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Node.h"
#include "game/board/Slot.h"

#include <SDL.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

class Tower;

namespace engine {
class RenderSystem;
class World;
} // namespace engine

namespace BoardFit {

/// A phone's screen, 1080 pixels wide.
struct PhoneShape {
    const char* name;
    int height;
};
inline constexpr int kScreenWidth = 1080;
/// From the squarest tablet-like screen to the tallest phone the game supports.
inline constexpr PhoneShape kPhoneShapes[] = {
    {"3:4", 1440}, {"9:16", 1920}, {"9:19.5", 2340}, {"9:20", 2400}, {"9:21", 2520}};

/// What is hidden or cut on the board as it is drawn now, one sentence per fault naming the block (its
/// index in the board's blocks) and where it is drawn; empty when everything shows. Opens the render's
/// fonts when they are not open, so the numbers count (a fault when they cannot be opened).
std::vector<std::string> Faults(const engine::World& world, engine::RenderSystem& render, const Tower& tower);

// ---- where things are drawn -------------------------------------------------------------------------------

/// A rectangle in render pixels.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool Empty() const { return x1 < x0; }
    void Add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    /// Whether the boxes share more than `allowance` pixels in each direction.
    bool Overlaps(const Box& o, float allowance = 0) const {
        return x0 + allowance < o.x1 && o.x0 + allowance < x1 && y0 + allowance < o.y1 &&
               o.y0 + allowance < y1;
    }
    bool Inside(float w, float h) const { return x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h; }
};

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x0 << ", " << b.y0 << ") to (" << b.x1 << ", " << b.y1 << ")";
}

/// The part of a picture that is not transparent, as fractions of its width and height from the top left.
inline Box OpaqueFraction(const engine::Picture& picture) {
    Box b;
    SDL_Surface* s = picture.Surface();
    if (!s) return b;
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

/// Where the visible part of an upright picture quad is drawn.
inline Box VisiblePart(const engine::DrawItem& item) {
    Box quad;
    for (int i = 0; i < 4; ++i)
        quad.Add(item.corners[2 * i], item.corners[2 * i + 1]);
    const Box f = OpaqueFraction(*item.picture);
    if (f.Empty()) return {};
    const float w = quad.x1 - quad.x0, h = quad.y1 - quad.y0;
    return {quad.x0 + f.x0 * w, quad.y0 + f.y0 * h, quad.x0 + f.x1 * w, quad.y0 + f.y1 * h};
}

/// Where the visible part of the node's upright picture is drawn first in the frame; empty when it is
/// not drawn.
inline Box VisiblePicture(const engine::DrawList& list, const engine::Node* node) {
    for (const engine::DrawItem& item : list.items)
        if (item.node == node && (item.flags & engine::DrawItem::HasCorners) && item.picture)
            return VisiblePart(item);
    return {};
}

inline Box VisibleBlock(const engine::DrawList& list, const Slot& slot) {
    return VisiblePicture(list, slot.spriteRenderer->node());
}

/// One thing drawn: where, and when in the frame (later covers earlier).
struct Drawn {
    Box box;
    std::size_t position = 0;
};

/// Everything drawn for a node and below it (pictures, skeletons, numbers), from the drawn vertices.
inline std::vector<Drawn> DrawnParts(const engine::DrawList& list, const engine::Node* node) {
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

inline Box DrawnBox(const engine::DrawList& list, const engine::Node* node) {
    Box b;
    for (const Drawn& d : DrawnParts(list, node)) {
        b.Add(d.box.x0, d.box.y0);
        b.Add(d.box.x1, d.box.y1);
    }
    return b;
}

/// Every time the block's picture is drawn in the frame (once per camera that sees it), with the
/// visible part of the picture.
inline std::vector<Drawn> DrawnBlock(const engine::DrawList& list, const Slot& slot) {
    std::vector<Drawn> out;
    const engine::Node* node = slot.spriteRenderer->node();
    for (std::size_t k = 0; k < list.order.size(); ++k) {
        const engine::DrawItem& item = list.items[list.order[k]];
        if (item.node == node && (item.flags & engine::DrawItem::HasCorners) && item.picture)
            out.push_back({VisiblePart(item), k});
    }
    return out;
}

/// The camera pass a position of the drawing order belongs to.
inline std::size_t PassOf(const engine::DrawList& list, std::size_t position) {
    for (std::size_t p = 0; p < list.passes.size(); ++p)
        if (position >= list.passes[p].first && position < list.passes[p].first + list.passes[p].count)
            return p;
    return list.passes.size();
}

} // namespace BoardFit
