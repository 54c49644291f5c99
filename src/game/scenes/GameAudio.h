#pragma once
// The game's sound clips, rendered once per run from the patches in assets/audio/ and shared by every
// scene that plays them.
#include "engine/audio/AudioLibrary.h"

#include <memory>

/// The clip library, loaded on first use (patch faults are logged and those clips left out).
std::shared_ptr<const engine::AudioLibrary> GameAudio();
