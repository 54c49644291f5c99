#pragma once
// The click sound of a button: on a click on its node, plays its own clip when it has one, else the
// sound manager's default click. At most one per node (a second one removes itself).
#include "engine/scene/Component.h"
#include "game/presentation/SoundManager.h"

class ButtonClick : public engine::ComponentOf<ButtonClick>, public engine::IPointerHandler {
  public:
    /// Optional; empty plays the default click.
    AudioClipRef sfxClip;

    void OnPointerClick(const engine::PointerEvent& event) override;

  protected:
    void Awake() override;
};
