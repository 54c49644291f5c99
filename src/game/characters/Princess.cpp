#include "game/characters/Princess.h"

#include "engine/scene/Node.h"
#include "game/board/Slot.h"
#include "game/presentation/SoundManager.h"

void Princess::SetData(int d, float r, int s) {
    SlotObject::SetData(d < 0 ? d : -d, r, s);
    if (engine::SkeletonAnimation* body = skeleton.get()) body->ClearTracks();
    Play(nhot);
    unlocked = false;
}

void Princess::SetSlot(Slot* slot) {
    SlotObject::SetSlot(slot);
    if (!slot) return;
    PrincessLook(slot->node()->WorldPosition().x > 0);
    // A block takes its occupant before it is put in its place and before the board centres itself on
    // the level, so where it stands now may be where it stood in the last level. Once this frame is over
    // her block stands in its column and she turns again.
    if (IsActiveAndEnabled()) StartRoutine(faceMiddle());
}

engine::Routine Princess::faceMiddle() {
    co_await engine::NextFrame();
    if (const Slot* slot = currentSlot.get()) PrincessLook(slot->node()->WorldPosition().x > 0);
}

void Princess::GetKill() {
    SlotObject::GetKill();
    if (engine::TextMesh* label = damageText.get()) label->node()->SetActive(false);
    Play(idle);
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
    if (engine::SkeletonAnimation* body = skeleton.get())
        if (engine::Node* flip = body->node()->Parent()) flip->SetLocalScale({right ? 1.0f : -1.0f, 1, 1});
}

void Princess::Play(const std::string& animation) {
    if (engine::SkeletonAnimation* body = skeleton.get()) body->SetAnimation(0, animation, true);
}

engine::Routine Princess::beehappy() {
    co_await engine::Wait(0.5f);
    Play(happy);
    co_await engine::Wait(0.3f);
    PrincessCall();
}
