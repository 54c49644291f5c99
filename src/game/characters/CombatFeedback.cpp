#include "game/characters/CombatFeedback.h"

#include "engine/anim/SkeletonAnimation.h"
#include "game/board/Tower.h"

namespace CombatFeedback {

void PlayKillEffect(engine::Vec3 position) {
    const Tower* tower = Tower::instance();
    if (!tower) return;
    engine::Node* effect = tower->killEffect.get();
    if (!effect) return;
    effect->SetWorldPosition(position + engine::Vec3{0, tower->scaleRatio, 0});
    effect->SetActive(true);
    if (auto* animation = effect->GetComponent<engine::SkeletonAnimation>())
        animation->SetAnimation(1, "animation", false);
}

} // namespace CombatFeedback
