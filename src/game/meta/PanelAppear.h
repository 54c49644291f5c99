#pragma once
// The pop of an end-of-level panel each time it is shown: it grows from `startScale` to full size with
// a slight overshoot while it fades in over the first half of the pop. Runs on real time, so it plays
// on while the game is paused.
#include "engine/render/Canvas.h"
#include "engine/scene/Component.h"

class PanelAppear : public engine::ComponentOf<PanelAppear> {
  public:
    float duration = 0.35f; ///< seconds
    float startScale = 0.6f;
    /// The alpha group of the panel; none: the pop only scales.
    engine::Handle<engine::CanvasGroup> canvasGroup;

  protected:
    void OnEnable() override;
};
