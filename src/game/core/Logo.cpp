/*
 * Asks the overlay to idle, and passes it the title's animation start.
 */
#include "game/core/Logo.h"

#include "engine/scene/Node.h"
#include "game/core/GameManager.h"

void Logo::Start() {
    GameManager* manager = GameManager::instance();
    if (!manager) return;
    ChangeScene* overlay = manager->changeScene.get();
    if (!overlay) return;
    // The lambda copies the handle, not `this`, and tests it when called.
    engine::Handle<engine::SkeletonAnimation> title = skeleton;
    overlay->Idle(OverlayHeight(node()->WorldPosition().y, manager->scaleRatio), [title] {
        if (title) title->SetAnimation(0, "animation_fight", true);
    });
}
