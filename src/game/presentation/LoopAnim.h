#pragma once
// Pulses an element's uniform scale between `from` and `to` for as long as it is shown, on game time
// (the pulse stands still while the game is paused).
#include "engine/scene/Component.h"
#include "engine/time/AnimationCurve.h"
#include "engine/time/Ease.h"
#include "engine/time/Tween.h"

class LoopAnim : public engine::ComponentOf<LoopAnim> {
  public:
    float from = 1;
    float to = 1.1f;
    float startDuration = 0.5f;
    float endDuration = 0.5f;
    /// Unset plays the matching curve.
    engine::Ease startEase = engine::Ease::Unset;
    engine::Ease endEase = engine::Ease::Unset;
    engine::AnimationCurve startAC;
    engine::AnimationCurve endAC;
    engine::Tween tween;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Routine pulse();
    engine::Tween ScaleTo(float scale, float duration, engine::Ease ease,
                          const engine::AnimationCurve& curve);
};
