/*
 * Binds a toggle to one sound manager switch. Awake copies the stored switch into the toggle, and
 * later changes travel the other way through _valueChanged. Both finish by rewriting the label
 * from the toggle itself.
 */
#include "game/presentation/SettingToggle.h"

#include "engine/scene/Node.h"
#include "game/presentation/SoundManager.h"

void SettingToggle::Awake() {
    toggle = node()->GetComponent<engine::Toggle>();
    SoundManager* sound = SoundManager::instance();
    if (toggle && sound) {
        bool on = true;
        switch (eSetting) {
        case ESetting::music:
            on = sound->music();
            break;
        case ESetting::sfx:
            on = sound->sfx();
            break;
        case ESetting::vibration:
            on = sound->vibration();
            break;
        }
        // Set without notifying, so that loading the stored state does not come back through
        // _valueChanged as if the player had changed it.
        toggle->SetIsOnWithoutNotify(on);
    }
    WriteStatus();
}

void SettingToggle::_valueChanged() {
    engine::Toggle* t = toggle.get();
    SoundManager* sound = SoundManager::instance();
    if (t && sound) {
        switch (eSetting) {
        case ESetting::music:
            sound->SetMusic(t->IsOn());
            break;
        case ESetting::sfx:
            sound->SetSfx(t->IsOn());
            break;
        case ESetting::vibration:
            sound->SetVibration(t->IsOn());
            break;
        }
    }
    WriteStatus();
}

void SettingToggle::WriteStatus() {
    engine::Text* label = statusText.get();
    engine::Toggle* t = toggle.get();
    // The label stays as it was when either the label or the toggle is missing.
    if (label && t) label->text = t->IsOn() ? "On" : "Off";
}
