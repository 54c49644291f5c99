#include "game/meta/PlayerDecor.h"

#include "engine/scene/World.h"
#include "game/core/GameManager.h"

void PlayerDecor::LoadSkin() {
    Dress("idle");
    Smile();
}

void PlayerDecor::RefreshSkin() {
    Dress("win");
    Smile();
}

void PlayerDecor::Dress(const char* animation) {
    engine::SkeletonAnimation* figure = skeleton.get();
    const GameManager* manager = GameManager::instance();
    if (!figure || !manager) return;
    figure->SetSkin(manager->GetCurrentSkin());
    figure->SetAnimation(0, animation, true);
}

// One smile at a time: the room dresses the hero twice as it starts (its decor, then the hero), and a
// second smile would be cut short by the first one's end.
void PlayerDecor::Smile() {
    if (smiling) StopRoutine(smiling);
    if (IsActiveAndEnabled()) smiling = StartRoutine(smile());
}

engine::Routine PlayerDecor::smile() {
    if (engine::SkeletonAnimation* figure = skeleton.get()) figure->SetAttachment(MouthSlot, SmileAttachment);
    co_await engine::Wait(world()->random().Range(0.7f, 1.5f));
    if (engine::SkeletonAnimation* figure = skeleton.get()) figure->SetAttachment(MouthSlot, "");
}
