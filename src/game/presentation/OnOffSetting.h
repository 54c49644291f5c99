#pragma once
// A switch control of the settings panel: a button whose indicator object shows while its switch is on.
// Each time the control is shown it reads the switch again; a click flips it.
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

/// The switches an OnOffSetting can show.
enum class ESetting { SOUND = 0, MUSIC = 1, HAPTIC = 2, NOTIFI = 3 };

class OnOffSetting : public engine::ComponentOf<OnOffSetting> {
  public:
    ESetting setting = ESetting::SOUND;
    /// Shown exactly while the switch reads on.
    engine::Handle<engine::Node> onObj;
    bool on = false;

    /// Bound to the control's button: flips the switch and the indicator. The notifications switch has no
    /// stored value behind this control: only its indicator flips.
    void _click();

  protected:
    void OnEnable() override;

  private:
    void ShowState();
};
