#pragma once
// What a drag does to the carried groups as the dragged block crosses whole heights. Written over any
// block type S offering `currentYId`, `anchoredYId`, `dragYId`, `oldDragYId`, `aboveNeighbors`,
// `belowNeighbors` (vectors of S*), `openGlow()` and `StopDrag(int height, bool instant)`.
//
// Dragged up, a block lifts the group resting on it (its above collection); blocks met on the way join
// that group; blocks of the other group whose resting height is passed are dropped there. Down likewise.
#include "game/board/BoardGeometry.h"
#include "game/board/Neighbors.h"

#include <cstddef>
#include <vector>

namespace DragRules {

/// Height the pointer asks for: its vertical travel `d` (world units) since the press, mapped through the
/// step height and the screen ratios, from the block's resting height.
inline float PointerHeight(float d, float unitHeight, float screenScaleRatio, float heightRatio,
                           int anchoredYId) {
    return d * 100 / unitHeight / screenScaleRatio * heightRatio + static_cast<float>(anchoredYId);
}

/// The previous height a drag starts from. While the first travel is under one step it sits on the far
/// side of the resting height, so the next step crosses the resting height and drops the group behind.
inline float StartingPreviousHeight(float d, float unitHeight, int anchoredYId) {
    return static_cast<float>(anchoredYId) - d * 100 / unitHeight;
}

namespace detail {

template <class S> void DropResting(std::vector<S*>& group, int height) {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < group.size(); ++k) {
        S* b = group[k];
        if (b->anchoredYId == height)
            b->StopDrag(height, true);
        else
            group[kept++] = b;
    }
    group.resize(kept);
}

} // namespace detail

/// Runs the crossings between `s.oldDragYId` and `s.dragYId` (already clamped). Returns true when the
/// group in the direction of movement gained or lost blocks (the match sound plays then). Does not move
/// `oldDragYId` on nor draw the group: the caller does both after this.
template <class S> bool Cross(const std::vector<S*>& slots, S& s) {
    const int now = BoardGeometry::HeightFloor(s.dragYId);
    const int old = BoardGeometry::HeightFloor(s.oldDragYId);
    if (now > old) {
        const std::size_t before = s.aboveNeighbors.size();
        for (int i = old + 1; i <= now; ++i) {
            s.currentYId = i;
            for (S* b : s.aboveNeighbors)
                b->currentYId = i;
            Neighbors::Rebuild(slots, s, s.aboveNeighbors, Neighbors::Collection::Above);
            for (S* b : s.aboveNeighbors) {
                b->currentYId = i;
                b->openGlow();
            }
            detail::DropResting(s.belowNeighbors, i);
        }
        return s.aboveNeighbors.size() != before;
    }
    if (now < old) {
        const std::size_t before = s.belowNeighbors.size();
        // Going down the crossings run from `old` to now + 1: after a step down the height used for
        // touching is one above the floor of the drawn height.
        for (int i = old; i > now; --i) {
            s.currentYId = i;
            for (S* b : s.belowNeighbors)
                b->currentYId = i;
            Neighbors::Rebuild(slots, s, s.belowNeighbors, Neighbors::Collection::Below);
            for (S* b : s.belowNeighbors)
                b->openGlow();
            detail::DropResting(s.aboveNeighbors, i);
        }
        return s.belowNeighbors.size() != before;
    }
    return false;
}

} // namespace DragRules
