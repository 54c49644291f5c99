#pragma once
// The game's sound clips, rendered once per run from the patches in assets/audio/ and shared by every
// scene that plays them.
#include "engine/audio/AudioLibrary.h"

#include <memory>

/// The clip library, loaded on first use (patch faults are logged and those clips left out).
std::shared_ptr<const engine::AudioLibrary> GameAudio();

/// Whether the clips are synthesized, for a run that plays them on a sound device. Without it (headless
/// runs, tests, tools) they are silent: the same names and lengths, so voices time them alike, without
/// the synthesis that would cost such a run most of its start. Call before the first GameAudio(); turning
/// it on starts the rendering at once on a worker thread (where the platform has threads).
void SynthesizeGameAudio(bool on);
