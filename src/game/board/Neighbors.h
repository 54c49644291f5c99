#pragma once
// The touching relation between blocks and the three collections built on it. Two blocks touch when
// they stand at the same height index, their row numbers differ by exactly 1 and their columns by at
// most 1. Written over any block type S that offers `originPositionID` (column, row number) and
// `currentYId`, so the rules run on the scene's blocks and on plain test boards alike.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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
template <class S>
void CollectSide(const std::vector<S*>& slots, const S& from, bool above, std::vector<S*>& collected) {
    for (int dx : {-1, 1}) {
        S* found = Find(slots, from.originPositionID.x + dx, from.currentYId, from.originPositionID.y, above,
                        &collected);
        if (found && !Holds(collected, found)) {
            collected.push_back(found);
            CollectSide(slots, *found, above, collected);
        }
    }
}

} // namespace detail

/// Appends the blocks that move with `from` when it is dragged down. `collected` already holds the blocks
/// to ignore (callers put `from` in first and take it out afterwards).
template <class S>
void CollectBelow(const std::vector<S*>& slots, const S& from, std::vector<S*>& collected) {
    detail::CollectSide(slots, from, false, collected);
}

/// Appends the blocks that move with `from` when it is dragged up.
template <class S>
void CollectAbove(const std::vector<S*>& slots, const S& from, std::vector<S*>& collected) {
    detail::CollectSide(slots, from, true, collected);
}

/// Appends every block connected to `from` through touching blocks, the same column included: the hero's
/// reach. Probes: left, right, same column one row lower, then left, right, same column one row higher.
template <class S> void CollectAll(const std::vector<S*>& slots, const S& from, std::vector<S*>& collected) {
    static constexpr struct {
        int dx;
        bool above;
    } kProbes[] = {{-1, false}, {1, false}, {0, false}, {-1, true}, {1, true}, {0, true}};
    for (auto probe : kProbes) {
        S* found = Find(slots, from.originPositionID.x + probe.dx, from.currentYId, from.originPositionID.y,
                        probe.above, &collected);
        if (found && !Holds(collected, found)) {
            collected.push_back(found);
            CollectAll(slots, *found, collected);
        }
    }
}

/// The touching blocks of every block of a board whose heights stand still, as during a turn (the board
/// is locked), found once so that the reach and the hero's path searches read one table entry per probe
/// instead of walking the board. `Refresh` rebuilds it whenever the block list, or any block's column,
/// row, rest x or height, changed since it was built (blocks are reused from level to level). Each entry is
/// the first block in board order that the board lookup would give. When two blocks share a column, row and
/// height, a lookup that skips one of them must find the other, which a table of first matches cannot tell:
/// `Usable` is false then and callers walk the board instead. It also keeps one mark per block, for searches
/// that must not enter a block twice.
///
/// Building it takes time in proportion to the block count: blocks are bucketed by their column, row and
/// height, so each probe looks at the few blocks of one bucket instead of at the whole board, and a block's
/// place in the board order is found by its address in a table of its own. Once the board's size has been
/// seen, refreshing allocates nothing.
template <class S> class Index {
  public:
    static constexpr int kNone = -1;

    void Refresh(const std::vector<S*>& slots) {
        if (Current(slots)) return;
        const std::size_t n = slots.size();
        slots_ = slots;
        heights_.resize(n);
        columns_.resize(n);
        rows_.resize(n);
        restX_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            heights_[i] = slots[i]->currentYId;
            columns_[i] = slots[i]->originPositionID.x;
            rows_[i] = slots[i]->originPositionID.y;
            restX_[i] = slots[i]->originPosition.x;
        }
        // Buckets of a power-of-two count of at least twice the blocks; each chain lists its blocks in
        // board order (they are put in from the last one), so the first exact match is the board lookup's.
        std::size_t buckets = 16;
        while (buckets < 2 * n)
            buckets *= 2;
        mask_ = buckets - 1;
        bucketHead_.assign(buckets, kNone);
        nextInBucket_.assign(n, kNone);
        for (std::size_t i = n; i-- > 0;) {
            int& head = bucketHead_[Bucket(columns_[i], rows_[i], heights_[i])];
            nextInBucket_[i] = head;
            head = static_cast<int>(i);
        }
        touching_.assign(n, {kNone, kNone, kNone, kNone, kNone, kNone});
        usable_ = true;
        for (std::size_t i = 0; i < n; ++i) {
            for (int dx = -1; dx <= 1; ++dx)
                for (bool above : {false, true}) {
                    const int column = columns_[i] + dx, row = rows_[i] + (above ? 1 : -1);
                    const int height = heights_[i];
                    int found = kNone;
                    for (int j = bucketHead_[Bucket(column, row, height)]; j != kNone;
                         j = nextInBucket_[static_cast<std::size_t>(j)]) {
                        const auto J = static_cast<std::size_t>(j);
                        if (columns_[J] != column || rows_[J] != row || heights_[J] != height) continue;
                        if (found == kNone) {
                            found = j;
                            continue;
                        }
                        usable_ = false; // a second block in the same column, row and height
                        break;
                    }
                    touching_[i][ProbeOf(dx, above)] = found;
                }
        }
        // The address table: open addressing over twice as many places as blocks.
        places_.assign(buckets, Place{});
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t at = PlaceOf(slots[i]);
            while (places_[at].slot && places_[at].slot != slots[i])
                at = (at + 1) & mask_;
            // A block listed twice keeps its first place, as a walk of the list finds it.
            if (!places_[at].slot) places_[at] = {slots[i], static_cast<int>(i)};
        }
        marks_.assign(n, 0);
        mark_ = 0;
    }

    /// False when the table cannot stand in for the board lookup (see above).
    bool Usable() const { return usable_; }
    std::size_t Size() const { return slots_.size(); }
    S* At(int i) const { return slots_[static_cast<std::size_t>(i)]; }
    /// Place of `s` in the board order, or kNone.
    int IndexOf(const S* s) const {
        if (places_.empty() || !s) return kNone;
        for (std::size_t at = PlaceOf(s);; at = (at + 1) & mask_) {
            if (places_[at].slot == s) return places_[at].index;
            if (!places_[at].slot) return kNone;
        }
    }
    /// Row number and rest x of block `i` as they were at the last refresh (they are checked there).
    int Row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
    float RestX(int i) const { return restX_[static_cast<std::size_t>(i)]; }
    /// The block touching block `i` in column offset `dx` (-1, 0, 1), one row higher (`above`) or lower.
    int Touching(int i, int dx, bool above) const {
        return touching_[static_cast<std::size_t>(i)][ProbeOf(dx, above)];
    }

    /// Starts a new set of marks: every block reads unmarked.
    void ClearMarks() {
        if (++mark_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0u);
            mark_ = 1;
        }
    }
    bool Marked(int i) const { return marks_[static_cast<std::size_t>(i)] == mark_; }
    void Mark(int i) { marks_[static_cast<std::size_t>(i)] = mark_; }

  private:
    struct Place {
        const S* slot = nullptr;
        int index = kNone;
    };

    static std::size_t ProbeOf(int dx, bool above) {
        const int probe = (dx + 1) + (above ? 3 : 0);
        return static_cast<std::size_t>(probe);
    }
    // Multiplicative hashing: the high bits of the product spread neighbouring columns, rows and heights
    // over the table.
    std::size_t Bucket(int column, int row, int height) const {
        const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(column)) << 42) ^
                                  (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 21) ^
                                  static_cast<std::uint64_t>(static_cast<std::uint32_t>(height));
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }
    std::size_t PlaceOf(const S* s) const {
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(s));
        return static_cast<std::size_t>(((address >> 3) * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }
    bool Current(const std::vector<S*>& slots) const {
        if (slots.size() != slots_.size() || marks_.size() != slots.size()) return false;
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i] != slots_[i] || slots[i]->currentYId != heights_[i] ||
                slots[i]->originPositionID.x != columns_[i] || slots[i]->originPositionID.y != rows_[i] ||
                slots[i]->originPosition.x != restX_[i])
                return false;
        return true;
    }

    std::vector<S*> slots_;
    std::vector<int> heights_, columns_, rows_;
    std::vector<float> restX_;
    std::vector<std::array<int, 6>> touching_;
    std::vector<int> bucketHead_, nextInBucket_;
    std::vector<Place> places_;
    std::size_t mask_ = 0;
    std::vector<unsigned> marks_;
    unsigned mark_ = 0;
    bool usable_ = false;
};

namespace detail {

template <class S> void CollectAllIndexed(Index<S>& index, int from, std::vector<S*>& collected) {
    static constexpr struct {
        int dx;
        bool above;
    } kProbes[] = {{-1, false}, {1, false}, {0, false}, {-1, true}, {1, true}, {0, true}};
    for (auto probe : kProbes) {
        const int found = index.Touching(from, probe.dx, probe.above);
        if (found == Index<S>::kNone || index.Marked(found)) continue;
        index.Mark(found);
        collected.push_back(index.At(found));
        CollectAllIndexed(index, found, collected);
    }
}

} // namespace detail

/// CollectAll through an index refreshed for `slots`: the same blocks in the same order.
template <class S>
void CollectAll(Index<S>& index, const std::vector<S*>& slots, const S& from, std::vector<S*>& collected) {
    index.Refresh(slots);
    const int start = index.IndexOf(&from);
    if (!index.Usable() || start == Index<S>::kNone) {
        CollectAll(slots, from, collected);
        return;
    }
    index.ClearMarks();
    for (const S* s : collected)
        if (int i = index.IndexOf(s); i != Index<S>::kNone) index.Mark(i);
    detail::CollectAllIndexed(index, start, collected);
}

enum class Collection { Above, Below, All };

/// Rebuilds `into` as the given collection of `from`, with `from` itself left out.
template <class S>
void Rebuild(const std::vector<S*>& slots, S& from, std::vector<S*>& into, Collection which) {
    into.clear();
    into.push_back(&from);
    switch (which) {
    case Collection::Above:
        CollectAbove(slots, from, into);
        break;
    case Collection::Below:
        CollectBelow(slots, from, into);
        break;
    case Collection::All:
        CollectAll(slots, from, into);
        break;
    }
    into.erase(into.begin());
}

} // namespace Neighbors
