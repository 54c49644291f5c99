#include "game/characters/Princess.h"

#include "engine/scene/Node.h"
#include "game/presentation/SoundManager.h"

void Princess::SetData(int d, float r, int s) {
    // Stored as minus its magnitude whatever sign the record gives.
    SlotObject::SetData(d < 0 ? d : -d, r, s);
    unlocked = false;
}

void Princess::GetKill() {
    SlotObject::GetKill();
    if (engine::TextMesh* label = damageText.get()) label->node()->SetActive(false);
    if (SoundManager* sound = SoundManager::instance()) sound->PlayRndSfx(dieClips);
    unlocked = true;
}

void Princess::PrincessCall() {
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(heyClip);
}

void Princess::BeHappy() {
    if (IsActiveAndEnabled()) StartRoutine(beehappy());
}

void Princess::PrincessLook(bool right) {
    if (engine::Node* picture = art.get()) picture->SetLocalScale({right ? 1.0f : -1.0f, 1, 1});
}

engine::Routine Princess::beehappy() {
    co_await engine::Wait(0.5f);
    co_await engine::Wait(0.3f);
    PrincessCall();
}
