#pragma once
// The home screen's title: when it starts it hands the start-up overlay over to itself. The overlay logo
// glides onto the title, the white clears, and then the title's own "animation_fight" loop begins.
// Belongs to the home scenes only: in the boot scene it would cancel the overlay's load of the home screen.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/scene/Component.h"
#include "game/core/ScreenShape.h"

class Logo : public engine::ComponentOf<Logo> {
  public:
    /// The title's skeletal animation; the loop starts on track 0 once the overlay cleared.
    engine::Handle<engine::SkeletonAnimation> skeleton;

    /// The height the overlay logo glides to for a title at world height `worldY`.
    static float OverlayHeight(float worldY, float scaleRatio) {
        return worldY * scaleRatio / screen_shape::kReferenceAspect;
    }

  protected:
    void Start() override;
};
