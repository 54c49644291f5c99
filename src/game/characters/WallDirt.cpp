/*
 * Ends a wall's fight in one of two ways: Attack records the outcome and hides the number if it
 * won, GetKill takes the wall off the board.
 */
#include "game/characters/WallDirt.h"

#include "engine/scene/Node.h"
#include "game/board/Slot.h"
#include "game/presentation/SoundManager.h"

namespace {

void PlayRandom(const std::vector<SlotObject::Clip>& clips) {
    if (SoundManager* sound = SoundManager::instance()) sound->PlayRndSfx(clips);
}

} // namespace

float WallDirt::Attack(SlotObject* hero, bool win) {
    player = hero;
    winPlayer = win;
    if (win) {
        if (engine::TextMesh* label = damageText.get()) label->node()->SetActive(false);
        PlayRandom(dieClips);
    }
    return 0;
}

void WallDirt::GetKill() {
    SlotObject::GetKill();
    // The slot is emptied only if it still holds this wall, so another occupant is not cleared by
    // mistake.
    if (Slot* slot = currentSlot.get(); slot && slot->currentObj.get() == this) slot->SetObject(nullptr);
    currentSlot = nullptr;
    PlayRandom(dieClips);
    if (engine::TextMesh* label = damageText.get()) label->node()->SetActive(false);
    node()->SetActive(false);
}
