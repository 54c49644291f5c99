// The board's turn: after each release the hero's targets are collected and ordered, and he is sent to
// them one after another along paths through empty blocks.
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
    Neighbors::Rebuild(slots, *playerSlot, surfaceTargets, Neighbors::Collection::All);
    surfaceMonsterCount = TargetOrder::KeepOccupants(surfaceTargets);
    if (SlotObject* she = princess.get(); she && IgnorePrincess()) std::erase(surfaceTargets, she->currentSlot.get());
    if (surfaceTargets.empty()) {
        if (Tutorial* guide = tutorial.get()) guide->DoIt(false);
        return;
    }
    sortingNeighbor();
    setWait(false);
}

int Tower::CountMonsters() const { return TargetOrder::CountMonsters(slots); }

bool Tower::IgnorePrincess() const { return TargetOrder::IgnorePrincess(slots, surfaceMonsterCount); }

void Tower::sortingNeighbor() {
    TargetOrder::Sort(surfaceTargets);
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(matchClip);
    StartRoutine(attack());
}

void Tower::EnemiesLooking() {
    const Player* hero = player.get();
    if (!hero) return;
    const float heroX = hero->node()->WorldPosition().x;
    for (Slot* s : surfaceTargets)
        if (SlotObject* obj = s->currentObj.get(); obj && obj != hero)
            obj->Look(heroX < obj->node()->WorldPosition().x);
}

void Tower::RemovePlayerNeighBor(Slot* slot) { std::erase(surfaceTargets, slot); }

void Tower::UpdateTarget(Slot* slot) { playerTarget = slot; }

void Tower::ActiveCauHon() { cauHon = true; }

engine::Routine Tower::attack() {
    Lock(true);
    playerTarget = nullptr;
    EnemiesLooking();
    cauHon = false;
    while (!surfaceTargets.empty()) {
        co_await WaitT(kTargetPause);
        if (Tutorial* guide = tutorial.get()) guide->Done();
        bool found = false;
        for (Slot* target : surfaceTargets) {
            if (playerSlot && PathSearch::FindTurnPath(slots, *target, path, *playerSlot, visited_)) {
                found = true;
                break;
            }
        }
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
