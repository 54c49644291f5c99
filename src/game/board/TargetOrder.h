#pragma once
// The order in which the hero visits his targets, and which occupants are targets at all.
#include "game/board/EObject.h"
#include "game/board/Neighbors.h"

#include <cstddef>
#include <vector>

/// What the order reads of one target: its occupant's present numbers and its block's record.
struct TargetFacts {
    EObject kind = EObject::Monster; ///< the occupant's kind
    bool fightBack = false;
    int damage = 0;       ///< the occupant's present power
    float bonusRatio = 0; ///< the occupant's ratio
    int recordDamage = 0; ///< the block record's power
    float recordBonusRatio = 0;
};

namespace TargetOrder {

/// Negative: a comes first; positive: b comes first; 0: either. The princess is always last, items come
/// before fights, and among fights the weaker or cheaper opponent first.
int Compare(const TargetFacts& a, const TargetFacts& b);

/// Facts of a block type S with `currentObj` (kind, fightBack, damage, bonusRatio) and `slotData`.
template <class S> TargetFacts FactsOf(const S& s) {
    TargetFacts f;
    f.kind = s.currentObj->characterType;
    f.fightBack = s.currentObj->fightBack;
    f.damage = s.currentObj->damage;
    f.bonusRatio = s.currentObj->bonusRatio;
    f.recordDamage = s.slotData.damage;
    f.recordBonusRatio = s.slotData.bonusRatio;
    return f;
}

/// Sorts targets by Compare. Insertion sort: the comparison is not a strict order in every mix of cases,
/// and this sort stays in bounds and deterministic whatever it answers; target lists are short.
template <class S> void Sort(std::vector<S*>& targets) {
    for (std::size_t i = 1; i < targets.size(); ++i) {
        S* item = targets[i];
        const TargetFacts facts = FactsOf(*item);
        std::size_t j = i;
        while (j > 0 && Compare(facts, FactsOf(*targets[j - 1])) < 0) {
            targets[j] = targets[j - 1];
            --j;
        }
        targets[j] = item;
    }
}

/// Monsters standing anywhere on the board.
template <class S> int CountMonsters(const std::vector<S*>& slots) {
    int n = 0;
    for (const S* s : slots)
        n += s->currentObj && s->currentObj->characterType == EObject::Monster;
    return n;
}

/// Keeps the blocks whose occupant stands in them (empty and trap blocks go), in order. Returns the
/// monsters among them.
template <class S> int KeepOccupants(std::vector<S*>& targets) {
    int monsters = 0;
    std::size_t kept = 0;
    for (S* s : targets) {
        if (!s->currentObj || !s->currentObj->canKill) continue;
        monsters += s->currentObj->characterType == EObject::Monster;
        targets[kept++] = s;
    }
    targets.resize(kept);
    return monsters;
}

/// The princess waits while a monster stands outside the hero's reach: true when the board holds more
/// monsters than the `reachedMonsters` among the targets.
template <class S> bool IgnorePrincess(const std::vector<S*>& slots, int reachedMonsters) {
    return CountMonsters(slots) != reachedMonsters;
}

namespace detail {
/// What both target collections do once the reach is in `targets`.
template <class S>
int KeepTargets(const std::vector<S*>& slots, const S* princessSlot, std::vector<S*>& targets) {
    const int monsters = KeepOccupants(targets);
    if (princessSlot && IgnorePrincess(slots, monsters)) std::erase(targets, princessSlot);
    return monsters;
}
} // namespace detail

/// The hero's targets after a move: every occupant connected to his block that is not a trap, in reach
/// order, without the princess (`princessSlot`, may be empty) while she must wait. Returns the monsters
/// among the targets.
template <class S>
int CollectTargets(const std::vector<S*>& slots, S& playerSlot, const S* princessSlot,
                   std::vector<S*>& targets) {
    Neighbors::Rebuild(slots, playerSlot, targets, Neighbors::Collection::All);
    return detail::KeepTargets(slots, princessSlot, targets);
}

/// The same targets through the turn's index of touching blocks (refreshed here for `slots` when it must
/// be), which the turn's path searches then read too.
template <class S>
int CollectTargets(Neighbors::Index<S>& index, const std::vector<S*>& slots, S& playerSlot,
                   const S* princessSlot, std::vector<S*>& targets) {
    targets.clear();
    targets.push_back(&playerSlot);
    Neighbors::CollectAll(index, slots, playerSlot, targets);
    targets.erase(targets.begin());
    return detail::KeepTargets(slots, princessSlot, targets);
}

} // namespace TargetOrder
