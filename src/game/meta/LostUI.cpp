/*
 * Ends a lost level through the board: both buttons go through _Replay, which restarts the board
 * and hides the panel. A skip first moves the record on.
 */
#include "game/meta/LostUI.h"

#include "engine/scene/Node.h"
#include "game/board/LevelData.h"
#include "game/board/Tower.h"
#include "game/core/GameManager.h"
#include "game/presentation/SoundManager.h"

void LostUI::OnEnable() {
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(loseClip);
}

void LostUI::_Replay() {
    if (Tower* tower = Tower::instance()) tower->_Replay();
    node()->SetActive(false);
}

void LostUI::_SkipLevel() {
    GameManager* manager = GameManager::instance();
    if (!manager) return;
    PlayerData& record = manager->playerData;
    // Advancing past the last record would leave a board with no level to lay out.
    if (!LevelRecordExists(record.CurrentLevelId() + 1)) {
        if (Tower* tower = Tower::instance())
            if (engine::Node* panel = tower->allLevelsClearPanel.get()) panel->SetActive(true);
        return;
    }
    // The record must advance before _Replay, or the board would start the lost level again.
    record.FinishCurrentLevel(true);
    _Replay();
}
