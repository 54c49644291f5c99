// The board's turn: after each release the hero's targets are collected and ordered, and he is sent to
// them one after another along paths through empty blocks, and the two sides of a fight stand in front of
// the blocks while it plays.
#include "game/board/BoardFrame.h"
#include "game/board/PathSearch.h"
#include "game/board/Slot.h"
#include "game/board/TargetOrder.h"
#include "game/board/Tower.h"
#include "game/board/Tutorial.h"
#include "game/characters/Player.h"
#include "game/characters/SlotObject.h"
#include "game/presentation/SoundManager.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace {
constexpr float kTargetPause = 0.4f;
}

void Tower::MoveDone() {
    if (!playerSlot) return;
    // The heights stand still from here to the end of the turn (the board is locked while it runs), so
    // the touching blocks are found once, for the reach and for every pass's searches.
    const SlotObject* she = princess.get();
    surfaceMonsterCount = TargetOrder::CollectTargets(boardIndex_, slots, *playerSlot,
                                                      she ? she->currentSlot.get() : nullptr, surfaceTargets);
    if (surfaceTargets.empty()) {
        if (Tutorial* guide = tutorial.get()) guide->DoIt(false);
        return;
    }
    sortingNeighbor();
    setWait(false);
}

int Tower::CountMonsters() const {
    return TargetOrder::CountMonsters(slots);
}

bool Tower::IgnorePrincess() const {
    return TargetOrder::IgnorePrincess(slots, surfaceMonsterCount);
}

void Tower::sortingNeighbor() {
    TargetOrder::Sort(surfaceTargets);
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(matchClip);
    StartRoutine(attack());
}

void Tower::EnemiesLooking() {
    const Player* hero = player.get();
    if (!hero) return;
    const float heroX = hero->node()->WorldPosition().x;
    // The hero calls this on every step of his walk: the board's shared transforms are built once.
    const BoardFrame frame(node());
    for (Slot* s : surfaceTargets)
        if (SlotObject* obj = s->currentObj.get(); obj && obj != hero)
            obj->Look(heroX < frame.WorldPosition(*obj->node()).x);
}

void Tower::RemovePlayerNeighBor(Slot* slot) {
    std::erase(surfaceTargets, slot);
}

void Tower::UpdateTarget(Slot* slot) {
    playerTarget = slot;
}

void Tower::ActiveCauHon() {
    cauHon = true;
}

Slot* Tower::FindReachableTarget() {
    path.clear();
    if (!playerSlot) return nullptr;
    return PathSearch::FirstReachable(boardIndex_, slots, surfaceTargets, path, *playerSlot, visited_);
}

engine::Routine Tower::attack() {
    Lock(true);
    playerTarget = nullptr;
    EnemiesLooking();
    cauHon = false;
    while (!surfaceTargets.empty()) {
        co_await WaitT(kTargetPause);
        if (Tutorial* guide = tutorial.get()) guide->Done();
        const bool found = FindReachableTarget() != nullptr;
        Player* hero = player.get();
        if (found && hero) {
            setWait(true);
            hero->Move(path);
            co_await engine::WaitWhile([this] { return wait; });
        } else {
            surfaceTargets.clear();
        }
    }
    if (Player* hero = player.get(); hero && playerTarget) {
        hero->AfterFloorClear(playerTarget, cauHon);
        setWait(true);
        co_await engine::WaitWhile([this] { return wait; });
    }
    if (checkWin())
        Victory(cauHon);
    else
        Lock(false);
}

void Tower::StandInFront(SlotObject* fighter) {
    engine::Node* stage = fightStage.get();
    if (!stage || !fighter) return;
    for (const InFront& f : inFront_)
        if (f.fighter.get() == fighter) return;
    inFront_.push_back({fighter, fighter->currentSlot});
    fighter->node()->SetParent(stage, true);
}

void Tower::BackIntoBlocks(bool all) {
    std::erase_if(inFront_, [all](const InFront& f) {
        SlotObject* fighter = f.fighter.get();
        if (!fighter) return true;
        Slot* block = fighter->currentSlot.get();
        if (!block && !all) return false;
        if (!block) block = f.from.get();
        if (block) fighter->node()->SetParent(block->node(), true);
        return true;
    });
}
