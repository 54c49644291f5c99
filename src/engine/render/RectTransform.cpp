/*
 * Keeps an element's size and position in step with its parent's rectangle. Place adds only the
 * change of the anchor point since the last layout, so movement made in between survives, and the
 * anchored position is read and written against that same stored anchor.
 */
#include "engine/render/RectTransform.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
Vec2 AnchorPoint(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 parentSize, Vec2 parentPivotOffset) {
    // The pivot-weighted point of the anchor rectangle, relative to the parent's pivot.
    Vec2 lo{anchorMin.x * parentSize.x, anchorMin.y * parentSize.y};
    Vec2 hi{anchorMax.x * parentSize.x, anchorMax.y * parentSize.y};
    return Vec2{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y} - parentPivotOffset;
}
} // namespace

void RectTransform::Place(Vec2 parentSize, Vec2 parentPivotOffset) {
    size_ = {sizeDelta.x + (anchorMax.x - anchorMin.x) * parentSize.x,
             sizeDelta.y + (anchorMax.y - anchorMin.y) * parentSize.y};
    Vec2 anchor = AnchorPoint(anchorMin, anchorMax, pivot, parentSize, parentPivotOffset);
    if (!laidOut_ || !(anchor == appliedAnchor_)) {
        Vec3 p = node()->LocalPosition();
        // When the anchor goes from x 540 to 600, a node at 550 moves to 610, still 10 away from
        // it.
        Vec2 shift = laidOut_ ? anchor - appliedAnchor_ : anchor;
        node()->SetLocalPosition({p.x + shift.x, p.y + shift.y, p.z});
        appliedAnchor_ = anchor;
    }
    laidOut_ = true;
}

Vec2 RectTransform::AnchoredPosition() const {
    Vec3 p = node() ? node()->LocalPosition() : Vec3{};
    return laidOut_ ? Vec2{p.x, p.y} - appliedAnchor_ : Vec2{p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 a) {
    if (!node()) return;
    Vec3 p = node()->LocalPosition();
    // Before the first layout the bare offset is stored, and Place adds the anchor later.
    Vec2 v = laidOut_ ? a + appliedAnchor_ : a;
    node()->SetLocalPosition({v.x, v.y, p.z});
}

} // namespace engine
