/*
 * Either requests the boot scene or plays the scene's own music; the early return keeps the two
 * apart.
 */
#include "game/scenes/SceneEntry.h"

#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/scenes/Scenes.h"

void SceneEntry::Start() {
    if (!GameManager::instance()) {
        world()->scenes().LoadScene(kBootScene);
        return;
    }
    if (music.empty()) return;
    if (SoundManager* sound = SoundManager::instance()) sound->PlayBGMusics(music);
}
