#pragma once
// The hero's path from a target back to his own block, through blocks that hold nothing (or only a trap
// when traps may be crossed). Written over any block type S offering `originPositionID`, `originPosition`
// (rest position), `currentYId`, `currentObj` and `trap` (pointers, empty when none).
#include "game/board/Neighbors.h"

#include <type_traits>
#include <vector>

namespace PathSearch {

/// A block the hero may walk through.
template <class S> bool Passable(const S& s, bool dodgeTrap) {
    return (s.trap && !dodgeTrap) || (!s.currentObj && !s.trap);
}

namespace detail {

// Depth first from `s` towards `player`, trying the column towards the hero first and the row towards him
// first. `visited` holds every block entered in this search: without it, empty blocks that form a closed
// ring at one height would send the search round the ring forever. A board without such a ring never
// reaches a block twice, so there the visited list changes nothing.
template <class S>
bool Search(const std::vector<S*>& slots, S& s, std::vector<S*>& path, const S& player,
            std::type_identity_t<const S*> call, bool dodgeTrap, std::vector<const S*>& visited) {
    const bool heroLeft = player.originPosition.x < s.originPosition.x;
    const int nearColumn = s.originPositionID.x + (heroLeft ? -1 : 1);
    const int farColumn = s.originPositionID.x + (heroLeft ? 1 : -1);
    const bool belowFirst = player.originPositionID.y < s.originPositionID.y;
    const struct {
        int column;
        bool above;
    } candidates[] = {{nearColumn, !belowFirst},
                      {nearColumn, belowFirst},
                      {farColumn, !belowFirst},
                      {farColumn, belowFirst}};
    for (auto k : candidates) {
        S* c = Neighbors::Find<S>(slots, k.column, s.currentYId, s.originPositionID.y, k.above, nullptr);
        if (!c) continue;
        if (c == &player) {
            path.push_back(&s);
            return true;
        }
        if (c == call) continue;
        if (Neighbors::Holds(visited, c)) continue;
        if (!Passable(*c, dodgeTrap)) continue;
        visited.push_back(c);
        if (Search(slots, *c, path, player, &s, dodgeTrap, visited)) {
            path.push_back(&s);
            return true;
        }
    }
    return false;
}

// The same search over an index of the board: candidate blocks come from its table and the blocks
// entered are its marks. Visits the candidates in the same order, so it returns the same path.
template <class S>
bool SearchIndexed(Neighbors::Index<S>& index, int s, std::vector<S*>& path, int player, int call,
                   bool dodgeTrap) {
    const bool heroLeft = index.RestX(player) < index.RestX(s);
    const int near = heroLeft ? -1 : 1;
    const bool belowFirst = index.Row(player) < index.Row(s);
    const struct {
        int dx;
        bool above;
    } candidates[] = {{near, !belowFirst}, {near, belowFirst}, {-near, !belowFirst}, {-near, belowFirst}};
    for (auto k : candidates) {
        const int c = index.Touching(s, k.dx, k.above);
        if (c == Neighbors::Index<S>::kNone) continue;
        if (c == player) {
            path.push_back(index.At(s));
            return true;
        }
        if (c == call || index.Marked(c) || !Passable(*index.At(c), dodgeTrap)) continue;
        index.Mark(c);
        if (SearchIndexed(index, c, path, player, s, dodgeTrap)) {
            path.push_back(index.At(s));
            return true;
        }
    }
    return false;
}

} // namespace detail

/// Searches from `target` to `player`. On success appends the path to `path`, ordered from the block next
/// to the hero to the target, and returns true; otherwise leaves `path` unchanged. `visited` is scratch
/// space (cleared here) so that a turn's searches reuse one allocation.
template <class S>
bool GetPath(const std::vector<S*>& slots, S& target, std::vector<S*>& path, const S& player, bool dodgeTrap,
             std::vector<const S*>& visited) {
    visited.clear();
    visited.push_back(&target);
    const auto before = path.size();
    if (detail::Search(slots, target, path, player, nullptr, dodgeTrap, visited)) return true;
    path.resize(before);
    return false;
}

/// The turn's search for one target: a path that avoids traps when there is one, else one across traps.
template <class S>
bool FindTurnPath(const std::vector<S*>& slots, S& target, std::vector<S*>& path, const S& player,
                  std::vector<const S*>& visited) {
    path.clear();
    if (GetPath(slots, target, path, player, true, visited)) return true;
    path.clear();
    return GetPath(slots, target, path, player, false, visited);
}

namespace detail {

// GetPath over an index already refreshed for the board, from block `start` to block `hero`.
template <class S>
bool GetPathIndexed(Neighbors::Index<S>& index, int start, std::vector<S*>& path, int hero, bool dodgeTrap) {
    index.ClearMarks();
    index.Mark(start);
    const auto before = path.size();
    if (SearchIndexed(index, start, path, hero, Neighbors::Index<S>::kNone, dodgeTrap)) return true;
    path.resize(before);
    return false;
}

} // namespace detail

/// GetPath through an index refreshed for `slots`: the same answer and the same path.
template <class S>
bool GetPath(Neighbors::Index<S>& index, const std::vector<S*>& slots, S& target, std::vector<S*>& path,
             const S& player, bool dodgeTrap, std::vector<const S*>& visited) {
    index.Refresh(slots);
    const int start = index.IndexOf(&target);
    const int hero = index.IndexOf(&player);
    if (!index.Usable() || start == Neighbors::Index<S>::kNone || hero == Neighbors::Index<S>::kNone)
        return GetPath(slots, target, path, player, dodgeTrap, visited);
    return detail::GetPathIndexed(index, start, path, hero, dodgeTrap);
}

/// One pass of the turn: the first of `targets`, in their order, that the hero can reach, with its path
/// in `path` (trap-free when there is one); none, with `path` empty, when no target is reachable.
/// `visited` is scratch space for boards the index cannot serve.
template <class S>
S* FirstReachable(Neighbors::Index<S>& index, const std::vector<S*>& slots, const std::vector<S*>& targets,
                  std::vector<S*>& path, const S& player, std::vector<const S*>& visited) {
    index.Refresh(slots);
    const int hero = index.IndexOf(&player);
    for (S* target : targets) {
        const int start = index.IndexOf(target);
        const bool indexed =
            index.Usable() && start != Neighbors::Index<S>::kNone && hero != Neighbors::Index<S>::kNone;
        for (bool dodgeTrap : {true, false}) {
            path.clear();
            if (indexed ? detail::GetPathIndexed(index, start, path, hero, dodgeTrap)
                        : GetPath(slots, *target, path, player, dodgeTrap, visited))
                return target;
        }
    }
    path.clear();
    return nullptr;
}

} // namespace PathSearch
