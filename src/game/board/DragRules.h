#pragma once
// What a drag does to the carried groups as the dragged block crosses whole heights. Written over any
// block type S offering `currentYId`, `anchoredYId`, `dragYId`, `oldDragYId`, `aboveNeighbors` and
// `belowNeighbors` (vectors of S*), so the scene's blocks, plain test boards and the level solver's
// boards all move by the same rules. Nothing here draws, glows or sounds: the caller does that from
// what a crossing reports.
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

/// What one run of crossings did. The caller keeps one and hands it to every Cross, so that a drag's
/// frames reuse its lists.
template <class S> struct Crossing {
    std::vector<S*> joined;  ///< blocks that joined the group in the direction of movement, in order
    std::vector<S*> dropped; ///< blocks settled on their resting height on the way (now at anchoredYId)
    /// The group in the direction of movement has another size than before (the match sound plays then).
    bool groupChanged = false;
    std::vector<S*> scratch; ///< the group before each crossing

    void Clear() {
        joined.clear();
        dropped.clear();
        groupChanged = false;
    }
};

/// The drag starts: the block is drawn at its resting height and both groups are gathered.
template <class S> void Gather(const std::vector<S*>& slots, S& s) {
    s.dragYId = s.oldDragYId = static_cast<float>(s.anchoredYId);
    Neighbors::Rebuild(slots, s, s.aboveNeighbors, Neighbors::Collection::Above);
    Neighbors::Rebuild(slots, s, s.belowNeighbors, Neighbors::Collection::Below);
}

namespace detail {

template <class S> void DropResting(std::vector<S*>& group, int height, std::vector<S*>& dropped) {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < group.size(); ++k) {
        S* b = group[k];
        if (b->anchoredYId == height) {
            b->currentYId = b->anchoredYId = height;
            b->dragYId = b->oldDragYId = static_cast<float>(height);
            dropped.push_back(b);
        } else {
            group[kept++] = b;
        }
    }
    group.resize(kept);
}

template <class S>
void RebuildNoting(const std::vector<S*>& slots, S& s, std::vector<S*>& group, Neighbors::Collection which,
                   Crossing<S>& out) {
    out.scratch.assign(group.begin(), group.end());
    Neighbors::Rebuild(slots, s, group, which);
    for (S* b : group)
        if (!Neighbors::Holds(out.scratch, b)) out.joined.push_back(b);
}

} // namespace detail

/// Runs the crossings between `s.oldDragYId` and `s.dragYId` (already clamped) and reports them in `out`
/// (cleared first). Does not move `oldDragYId` on: the caller does that after drawing the group.
template <class S> void Cross(const std::vector<S*>& slots, S& s, Crossing<S>& out) {
    out.Clear();
    const int now = BoardGeometry::HeightFloor(s.dragYId);
    const int old = BoardGeometry::HeightFloor(s.oldDragYId);
    if (now > old) {
        const std::size_t before = s.aboveNeighbors.size();
        for (int i = old + 1; i <= now; ++i) {
            s.currentYId = i;
            for (S* b : s.aboveNeighbors)
                b->currentYId = i;
            detail::RebuildNoting(slots, s, s.aboveNeighbors, Neighbors::Collection::Above, out);
            for (S* b : s.aboveNeighbors)
                b->currentYId = i;
            detail::DropResting(s.belowNeighbors, i, out.dropped);
        }
        out.groupChanged = s.aboveNeighbors.size() != before;
    } else if (now < old) {
        const std::size_t before = s.belowNeighbors.size();
        // Going down the crossings run from `old` to now + 1: after a step down the height used for
        // touching is one above the floor of the drawn height.
        for (int i = old; i > now; --i) {
            s.currentYId = i;
            for (S* b : s.belowNeighbors)
                b->currentYId = i;
            detail::RebuildNoting(slots, s, s.belowNeighbors, Neighbors::Collection::Below, out);
            detail::DropResting(s.aboveNeighbors, i, out.dropped);
        }
        out.groupChanged = s.belowNeighbors.size() != before;
    }
}

/// The pointer asks for height `h`: the block is drawn there, clamped into the board, and the crossings
/// on the way are run. The groups are then drawn at the same height.
template <class S> void MoveTo(const std::vector<S*>& slots, S& s, float h, int highestY, Crossing<S>& out) {
    s.dragYId = BoardGeometry::ClampDragHeight(h, highestY);
    Cross(slots, s, out);
    s.oldDragYId = s.dragYId;
    for (auto* group : {&s.aboveNeighbors, &s.belowNeighbors})
        for (S* b : *group)
            b->dragYId = s.dragYId;
}

/// The release: the block and both groups settle on the nearest whole height (halves to the even one),
/// which is returned. A press that never became a drag carried nothing, so its groups are emptied first.
template <class S> int Release(S& s, bool dragged) {
    if (!dragged) {
        s.aboveNeighbors.clear();
        s.belowNeighbors.clear();
    }
    const int settled = BoardGeometry::RoundHalfToEven(s.dragYId);
    s.currentYId = s.anchoredYId = settled;
    for (auto* group : {&s.aboveNeighbors, &s.belowNeighbors})
        for (S* b : *group)
            b->currentYId = b->anchoredYId = settled;
    return settled;
}

} // namespace DragRules
