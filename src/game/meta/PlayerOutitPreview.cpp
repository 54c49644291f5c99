#include "game/meta/PlayerOutitPreview.h"

#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/meta/PlayerDecor.h"

void PlayerOutitPreview::LoadSkin() {
    Dress("idle");
    Smile();
}

void PlayerOutitPreview::RefreshSkin() {
    Dress("win");
    Smile();
}

void PlayerOutitPreview::Dress(const char* animation) {
    engine::SkeletonAnimation* figure = skeleton.get();
    const GameManager* manager = GameManager::instance();
    if (!figure || !manager) return;
    figure->SetSkin(manager->GetCurrentSkin());
    figure->SetAnimation(0, animation, true);
}

void PlayerOutitPreview::Smile() {
    if (smiling) StopRoutine(smiling);
    if (IsActiveAndEnabled()) smiling = StartRoutine(smile());
}

// The preview smiles a little longer than the room's hero, then settles back into idling before the
// smile goes, so a cheer for a new outfit ends calmly.
engine::Routine PlayerOutitPreview::smile() {
    if (engine::SkeletonAnimation* figure = skeleton.get())
        figure->SetAttachment(PlayerDecor::MouthSlot, PlayerDecor::SmileAttachment);
    co_await engine::Wait(world()->random().Range(1.2f, 1.5f));
    if (engine::SkeletonAnimation* figure = skeleton.get()) figure->SetAnimation(0, "idle", true);
    co_await engine::Wait(0.5f);
    if (engine::SkeletonAnimation* figure = skeleton.get()) figure->SetAttachment(PlayerDecor::MouthSlot, "");
}
