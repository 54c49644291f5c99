#pragma once
// The touching relation between blocks and the three collections built on it. Two blocks touch when
// they stand at the same height index, their row numbers differ by exactly 1 and their columns by at
// most 1. Written over any block type S that offers `originPositionID` (column, row number) and
// `currentYId`, so the rules run on the scene's blocks and on plain test boards alike.
#include <algorithm>
#include <type_traits>
#include <vector>

namespace Neighbors {

template <class S> bool Holds(const std::vector<S*>& list, std::type_identity_t<const S*> s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

/// The board lookup: the first block of `slots` (board order) in column `x` at height `currentY` whose row
/// number is originY + 1 (`above`) or originY - 1, and that is not in `excepts` when that is given.
template <class S>
S* Find(const std::vector<S*>& slots, int x, int currentY, int originY, bool above,
        std::type_identity_t<const std::vector<S*>*> excepts) {
    const int row = above ? originY + 1 : originY - 1;
    for (S* s : slots) {
        if (s->currentYId != currentY || s->originPositionID.x != x || s->originPositionID.y != row) continue;
        if (excepts && Holds(*excepts, s)) continue;
        return s;
    }
    return nullptr;
}

namespace detail {

// Lower (or upper) contacts in the two side columns, depth first. The same column is never followed:
// a block directly under another one in its own column does not move with it.
template <class S> void CollectSide(const std::vector<S*>& slots, const S& from, bool above, std::vector<S*>& collected) {
    for (int dx : {-1, 1}) {
        S* found = Find(slots, from.originPositionID.x + dx, from.currentYId, from.originPositionID.y, above, &collected);
        if (found && !Holds(collected, found)) {
            collected.push_back(found);
            CollectSide(slots, *found, above, collected);
        }
    }
}

} // namespace detail

/// Appends the blocks that move with `from` when it is dragged down. `collected` already holds the blocks
/// to ignore (callers put `from` in first and take it out afterwards).
template <class S> void CollectBelow(const std::vector<S*>& slots, const S& from, std::vector<S*>& collected) {
    detail::CollectSide(slots, from, false, collected);
}

/// Appends the blocks that move with `from` when it is dragged up.
template <class S> void CollectAbove(const std::vector<S*>& slots, const S& from, std::vector<S*>& collected) {
    detail::CollectSide(slots, from, true, collected);
}

/// Appends every block connected to `from` through touching blocks, the same column included: the hero's
/// reach. Probes: left, right, same column one row lower, then left, right, same column one row higher.
template <class S> void CollectAll(const std::vector<S*>& slots, const S& from, std::vector<S*>& collected) {
    static constexpr struct { int dx; bool above; } kProbes[] = {{-1, false}, {1, false}, {0, false},
                                                                  {-1, true},  {1, true},  {0, true}};
    for (auto probe : kProbes) {
        S* found = Find(slots, from.originPositionID.x + probe.dx, from.currentYId, from.originPositionID.y,
                        probe.above, &collected);
        if (found && !Holds(collected, found)) {
            collected.push_back(found);
            CollectAll(slots, *found, collected);
        }
    }
}

enum class Collection { Above, Below, All };

/// Rebuilds `into` as the given collection of `from`, with `from` itself left out.
template <class S> void Rebuild(const std::vector<S*>& slots, S& from, std::vector<S*>& into, Collection which) {
    into.clear();
    into.push_back(&from);
    switch (which) {
    case Collection::Above: CollectAbove(slots, from, into); break;
    case Collection::Below: CollectBelow(slots, from, into); break;
    case Collection::All: CollectAll(slots, from, into); break;
    }
    into.erase(into.begin());
}

} // namespace Neighbors
