/*
 * Restarts the panel's scale and fade from their starting values each time it is enabled.
 */
#include "game/meta/PanelAppear.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/time/Ease.h"

void PanelAppear::OnEnable() {
    engine::TweenManager& tweens = world()->tweens();
    // Tweens left from an earlier showing would keep writing the same scale, so they go first.
    tweens.KillTweensOf(*node());
    node()->SetLocalScale({startScale, startScale, 1});
    tweens.LocalScale(*node(), {1, 1, 1}, duration).SetEase(engine::Ease::OutBack).SetUpdate(true);
    if (engine::CanvasGroup* group = canvasGroup.get()) {
        tweens.KillTweensOf(*group);
        group->alpha = 0;
        tweens.GroupAlphaOf(*group, *group, 1, duration / 2).SetEase(engine::Ease::Linear).SetUpdate(true);
    }
}
