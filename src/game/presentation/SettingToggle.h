#pragma once
// A toggle of the settings panel bound to one switch of the sound manager: it shows the stored state
// when the panel is made, and stores every change the player makes.
#include "engine/input/Button.h"
#include "engine/render/Text.h"
#include "engine/scene/Component.h"

class SettingToggle : public engine::ComponentOf<SettingToggle> {
  public:
    enum class ESetting { music = 0, sfx = 1, vibration = 2 };

    ESetting eSetting = ESetting::music;
    /// Optional label that reads "On" or "Off".
    engine::Handle<engine::Text> statusText;
    /// The toggle on the same node, found when the component is created.
    engine::Handle<engine::Toggle> toggle;

    /// Bound to the toggle's change: stores the toggle's state in the switch, then rewrites the label.
    void _valueChanged();

  protected:
    void Awake() override;

  private:
    void WriteStatus();
};
