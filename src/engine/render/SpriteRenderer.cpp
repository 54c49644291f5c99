/*
 * Draws a picture as one textured quad in the node's space. LocalBounds sizes that quad, and both
 * Collect and WorldBounds build on it.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/Pictures.h"
#include "engine/render/PointerTarget.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

void SpriteRenderer::SetSprite(std::string_view path) {
    sprite = Pictures::Get(path);
}

Rect SpriteRenderer::LocalBounds() const {
    if (!sprite || pixelsPerUnit <= 0) return {};
    float w = static_cast<float>(sprite->Width()) / pixelsPerUnit,
          h = static_cast<float>(sprite->Height()) / pixelsPerUnit;
    // With the pivot at (0.5, 0.5), a 240 x 120 picture at 100 pixels per unit gives x -1.2, y
    // -0.6, width 2.4, height 1.2.
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Rect SpriteRenderer::WorldBounds() const {
    Rect local = LocalBounds();
    if (!node()) return local;
    Mat4 m = node()->LocalToWorld();
    if (local.width == 0 && local.height == 0) {
        Vec3 p = m.TransformPoint({});
        return {p.x, p.y, 0, 0};
    }
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Under rotation any corner can become an extreme, so all four are transformed; the first one
    // seeds the minimum and maximum.
    const Vec2 corners[4] = {local.Min(), {local.XMax(), local.y}, local.Max(), {local.x, local.YMax()}};
    for (int i = 0; i < 4; ++i) {
        Vec3 p = m.TransformPoint({corners[i].x, corners[i].y, 0});
        if (i == 0 || p.x < minX) minX = p.x;
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.x > maxX) maxX = p.x;
        if (i == 0 || p.y > maxY) maxY = p.y;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void SpriteRenderer::Collect(DrawCollector& out) const {
    if (!sprite) return;
    Rect r = LocalBounds();
    // Flipping swaps texture coordinates only, so the rectangle, and with it the bounds, stays
    // put.
    float u0 = flipX ? 1.f : 0.f, u1 = 1.f - u0;
    float v0 = flipY ? 1.f : 0.f, v1 = 1.f - v0;
    out.Quad(sprite.get(), out.NodeToPixels(), r.x, r.y, r.XMax(), r.YMax(), u0, v0, u1, v1, color);
    // Must follow Quad, since the mark applies to the last item added.
    if (out.ForHitTest())
        if (Node* handler = NearestPointerHandler(node())) out.MarkLastAsTarget(handler, false, false);
}

} // namespace engine
