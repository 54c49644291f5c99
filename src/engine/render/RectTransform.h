#pragma once
// The rectangle of an interface element, in canvas pixels (y up), relative to its parent's rectangle.
// Anchors are fractions of the parent rectangle (0,0 bottom left .. 1,1 top right); with both anchors
// equal the size is `sizeDelta`, otherwise the element stretches with the parent by the anchor span plus
// `sizeDelta`. The node's local position is the pivot's offset from the anchor point (the anchored
// position) the first time the element is laid out; afterwards the node moves with its anchor point
// when the parent's size changes, so world positions always match what is drawn.
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {

class RectTransform : public ComponentOf<RectTransform> {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// The element's own reference point: (0.5, 0.5) the centre, (0, 1) the top-left corner.
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    /// Anchors at one point of the parent with a fixed size (the common case).
    void SetAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    /// Fills the parent exactly.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
    }

    /// Size in canvas pixels as of the last layout (sizeDelta before the first).
    Vec2 Size() const { return laidOut_ ? size_ : sizeDelta; }
    /// The rectangle in the node's own space (pivot at the origin).
    Rect LocalRect() const {
        Vec2 s = Size();
        return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
    }
    /// The pivot's offset from the anchor point.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);

  private:
    friend class RenderSystem;
    /// Called by the layout: the parent's size and the offset of its pivot from its bottom-left corner.
    void Place(Vec2 parentSize, Vec2 parentPivotOffset);

    Vec2 size_;
    Vec2 appliedAnchor_; // anchor point (in the parent's space) last added to the local position
    bool laidOut_ = false;
};

} // namespace engine
