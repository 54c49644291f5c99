#pragma once
// What the home and game scenes do first when they start: without a game manager (the scene was opened
// directly, as in a development run) they go to the boot scene at once, which runs the normal start-up;
// otherwise they start their background music.
#include "engine/scene/Component.h"
#include "game/presentation/SoundManager.h"

#include <vector>

class SceneEntry : public engine::ComponentOf<SceneEntry> {
  public:
    /// The scene's music list; empty leaves the music to someone else (the board picks its own).
    std::vector<AudioClipRef> music;

  protected:
    void Start() override;
};
