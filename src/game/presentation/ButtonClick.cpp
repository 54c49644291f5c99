/*
 * Plays a button's click sound and keeps its component single on a node.
 */
#include "game/presentation/ButtonClick.h"

#include "engine/io/Log.h"
#include "engine/scene/Node.h"

void ButtonClick::Awake() {
    if (node()->GetComponent<ButtonClick>() != this) {
        engine::Log::Warning("node \"" + node()->Name() +
                             "\" has two ButtonClick components; the second is removed");
        Destroy();
    }
}

void ButtonClick::OnPointerClick(const engine::PointerEvent&) {
    // A duplicate marked for removal can still receive a click; without this check the sound would
    // play twice.
    if (IsDestroyRequested()) return;
    SoundManager* sound = SoundManager::instance();
    if (!sound) return;
    if (sfxClip)
        sound->PlaySfx(sfxClip);
    else
        sound->PlayBtnClick();
}
