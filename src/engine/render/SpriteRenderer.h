#pragma once
// A picture in the world at its node, `pixelsPerUnit` picture pixels to a world unit (100: a 240-pixel
// block is 2.4 units wide), centred on `pivot`. A negative node scale mirrors it, as do flipX / flipY.
// When the node or one of its parents has a pointer handler, the sprite's rectangle is where presses
// reach that handler.
#include "engine/render/Picture.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Math.h"
#include "engine/scene/Tweenable.h"

#include <memory>
#include <string_view>

namespace engine {

class SpriteRenderer : public ComponentOf<SpriteRenderer, Renderable>, public IHasColor {
  public:
    std::shared_ptr<Picture> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    /// The point of the picture at the node's origin: (0, 0) bottom left, (1, 1) top right.
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    /// Loads the picture by resource path ("ui/button"); a missing one leaves the sprite empty.
    void SetSprite(std::string_view path);

    /// The picture's rectangle in the node's own space (world units before the node's transform).
    Rect LocalBounds() const;
    /// The axis-aligned world rectangle the sprite covers (empty at the node's position without picture).
    Rect WorldBounds() const;

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    void Collect(DrawCollector& out) const override;
};

/// Draws a whole subtree as one unit: all renderers below sort among themselves, and the group sorts
/// against its siblings by its own `sortingOrder` and its node's depth.
class SortingGroup : public ComponentOf<SortingGroup> {
  public:
    int sortingOrder = 0;
};

} // namespace engine
