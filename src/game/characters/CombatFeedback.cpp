/*
 * Keeps one program-wide set of weak node handles and looks the wanted component up on each call,
 * so callers get null instead of a stale pointer once a scene is gone.
 */
#include "game/characters/CombatFeedback.h"

#include "engine/anim/SkeletonAnimation.h"
#include "game/board/BoardFace.h"
#include "game/characters/DamageFlyText.h"
#include "game/characters/LevelItemFly.h"
#include "game/characters/MuiTen.h"
#include "game/characters/WoundedText.h"

namespace CombatFeedback {

namespace {
// Built on first use, so Register works however early it is called.
Carriers& Slots() {
    static Carriers carriers;
    return carriers;
}
} // namespace

void Register(const Carriers& carriers) {
    // All five handles are replaced together: one left empty clears the former one.
    Slots() = carriers;
}

const Carriers& Registered() {
    return Slots();
}

DamageFlyText* FlyingNumber() {
    return Find<DamageFlyText>(Slots().flyingNumber);
}

WoundedText* WoundedNumber() {
    return Find<WoundedText>(Slots().woundedNumber);
}

LevelItemFly* FlyingItem() {
    return Find<LevelItemFly>(Slots().flyingItem);
}

MuiTen* Arrow() {
    return Find<MuiTen>(Slots().arrow);
}

void PlayKillEffect(engine::Vec3 position) {
    engine::Node* effect = Slots().killEffect.get();
    if (!effect) return;
    effect->SetWorldPosition(position + engine::Vec3{0, BoardFace::Current().Space().scale, 0});
    effect->SetActive(true);
    if (auto* animation = effect->GetComponent<engine::SkeletonAnimation>())
        animation->SetAnimation(1, "animation", false);
}

} // namespace CombatFeedback
