/*
 * Keeps `on`, the indicator and the sound manager's stored switch in step. Showing the control
 * loads the stored state into `on`; a click flips `on` first and then writes it back. Both paths
 * end in ShowState.
 */
#include "game/presentation/OnOffSetting.h"

#include "game/presentation/SoundManager.h"

void OnOffSetting::OnEnable() {
    if (SoundManager* sound = SoundManager::instance()) {
        switch (setting) {
        case ESetting::SOUND:
            on = sound->sfx();
            break;
        case ESetting::MUSIC:
            on = sound->music();
            break;
        case ESetting::HAPTIC:
            on = sound->vibration();
            break;
        case ESetting::NOTIFI:
            break; // keeps its previous value
        }
    }
    ShowState();
}

void OnOffSetting::_click() {
    on = !on;
    // Without a sound manager nothing is stored; `on` and the indicator still flip.
    if (SoundManager* sound = SoundManager::instance()) {
        switch (setting) {
        case ESetting::SOUND:
            sound->SetSfx(on);
            break;
        case ESetting::MUSIC:
            sound->SetMusic(on);
            break;
        case ESetting::HAPTIC:
            sound->SetVibration(on);
            break;
        case ESetting::NOTIFI:
            break;
        }
    }
    ShowState();
}

void OnOffSetting::ShowState() {
    if (engine::Node* indicator = onObj.get()) indicator->SetActive(on);
}
