/*
 * Turns pointer taps and two held keys into level switches. Update reads the input once a frame
 * and passes it to Tap and Key, which call nextLevel or prevLevel; these move the player's record
 * first and then have the tower load the level it points to.
 */
#include "game/board/ChangeLevel.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/board/Tower.h"
#include "game/core/GameManager.h"

namespace KIVO {
namespace {
/// Taps closer together than this, on the same half, make a series.
constexpr float kQuickTap = 0.3f;
/// The series length that switches the level; it then stays one short, so each further tap switches.
constexpr int kSwitchCombo = 4;
/// A level key held this long switches once every frame.
constexpr float kHoldRepeat = 0.3f;
} // namespace

void ChangeLevel::Update() {
    const engine::Input* input = engine::Input::For(world());
    if (!input) return;
    const float now = static_cast<float>(world()->clock().Time());
    if (input->GetPointerDown()) {
        const engine::Vec2 at = input->PointerDownPosition();
        float worldX = at.x;
        if (const engine::Camera* camera = engine::Camera::Main(world()))
            worldX = camera->ScreenToWorldPoint({at.x, at.y, 0}).x;
        Tap(worldX, now);
    }
    Key("a", now, &ChangeLevel::prevLevel);
    Key("d", now, &ChangeLevel::nextLevel);
}

// The gap is measured from the previous tap, not from the start of the series. A slow tap, or one
// on the other half, starts a new series at 1.
void ChangeLevel::Tap(float worldX, float now) {
    const bool right = worldX > 0;
    if (now - lastTouchTime < kQuickTap && right == touchRight) {
        combo += 1;
        if (combo == kSwitchCombo) {
            if (touchRight)
                nextLevel();
            else
                prevLevel();
            // Taps 1 to 3 count up and the fourth switches; falling back to 3 lets the fifth reach
            // 4 again. Left at 4, the count would pass the equality test.
            combo = kSwitchCombo - 1;
        }
    } else {
        combo = 1;
        touchRight = right;
    }
    lastTouchTime = now;
}

// Both keys share holdTime, so pressing one restarts the hold wait of the other. Input is not
// checked here because Update has already returned when there is none.
void ChangeLevel::Key(const char* name, float now, void (ChangeLevel::*change)()) {
    const engine::Input* input = engine::Input::For(world());
    if (input->GetKeyDown(name)) {
        holdTime = now;
        (this->*change)();
    } else if (input->GetKey(name) && now > holdTime + kHoldRepeat) {
        (this->*change)();
    }
}

void ChangeLevel::nextLevel() {
    PlayerData* record = GameManager::Record();
    Tower* tower = Tower::instance();
    if (!record || !tower) return;
    record->FinishCurrentLevel(true);
    // The record has already moved on, so this asks about the new level; if there is none, the
    // step is taken back and the board stays as it is.
    if (tower->HasLevelLeft())
        tower->LoadCurrentLevel(false);
    else
        record->PrevCurrentLevel();
}

void ChangeLevel::prevLevel() {
    PlayerData* record = GameManager::Record();
    Tower* tower = Tower::instance();
    if (!record || !tower) return;
    record->PrevCurrentLevel();
    tower->LoadCurrentLevel(false);
}

} // namespace KIVO
