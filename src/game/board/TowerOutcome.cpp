// How a level ends on the board. This first form decides the win, raises and saves the level on a victory
// and moves on to the next level, and replays the level after a defeat; the victory and defeat panels,
// the camera framing and the outcome's reports come with the level outcome itself.
#include "game/board/LevelOutcomeRules.h"
#include "game/board/Slot.h"
#include "game/board/Tower.h"
#include "game/characters/Player.h"
#include "game/characters/Princess.h"
#include "game/core/GameManager.h"

#include "engine/scene/Node.h"

namespace {
/// How long the board shows the end of a level before it moves on.
constexpr float kEndPause = 1.5f;
} // namespace

bool Tower::checkWin() const {
    return LevelOutcomeRules::CheckWin(slots, [](const Slot* s) {
        const SlotObject* obj = s->currentObj.get();
        if (!obj) return WinFact::Nothing;
        if (obj->characterType == EObject::RescueTarget) {
            const auto* she = dynamic_cast<const Princess*>(obj);
            return she && she->unlocked ? WinFact::FreedPrincess : WinFact::LockedPrincess;
        }
        return obj->characterType == EObject::Monster ? WinFact::Monster : WinFact::Nothing;
    });
}

void Tower::Victory(bool) {
    finished = true;
    setWait(false);
    StopAllRoutines();
    if (GameManager* manager = GameManager::instance()) manager->playerData.FinishCurrentLevel(true);
    StartRoutine(afterVictory());
}

engine::Routine Tower::afterVictory() {
    co_await WaitT(kEndPause);
    if (HasLevelLeft()) {
        LoadCurrentLevel(false);
    } else if (engine::Node* panel = allLevelsClearPanel.get()) {
        panel->SetActive(true);
    }
}

void Tower::Lost() {
    finished = true;
    setWait(false);
    StopAllRoutines();
    if (playerSlot)
        if (SlotObject* hero = playerSlot->currentObj.get()) hero->GetKill();
    StartRoutine(afterLoss());
}

engine::Routine Tower::afterLoss() {
    co_await WaitT(kEndPause);
    _Replay();
}

void Tower::_Replay() {
    if (wait) return;
    if (Player* hero = player.get()) hero->Stop();
    LoadCurrentLevel(true);
    failCount += 1;
}

bool Tower::HasLevelLeft() const {
    const GameManager* manager = GameManager::instance();
    return manager && LevelRecordExists(manager->playerData.CurrentLevelId());
}
