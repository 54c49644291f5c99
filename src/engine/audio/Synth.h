#pragma once
// The small synthesizer that turns sound patches into clips at load time. We ship no recorded sound:
// every effect is a few enveloped oscillator tones, every tune a set of note patterns that loops.
//
// A patch is a JSON object. An effect:
//   {"type": "effect", "gain": 0.8,
//    "tones": [{"wave": "square", "freq": 900, "freqEnd": 450, "sweep": "exp", "start": 0, "duration": 0.05,
//               "attack": 0.002, "decay": 0.03, "sustain": 0.4, "release": 0.03, "volume": 0.6}]}
// A looping tune (each token of "notes" is one step: a note such as C4, F#3 or Bb5, "x" for the
// instrument's own pitch, "." a rest, "-" holding the previous note one more step; "|" only groups bars):
//   {"type": "music", "tempo": 110, "stepsPerBeat": 2,
//    "tracks": [{"wave": "triangle", "volume": 0.3, "release": 0.1, "notes": "C4 E4 G4 - | A4 . G4 ."}]}
// A track takes the same sound keys as a tone (wave, duty, attack, decay, sustain, release, volume, lowpass,
// vibratoRate, vibratoDepth, seed) plus "pitch" (what "x" plays), "bend" (pitch multiplier over each note)
// and "legato" (share of a step the note is held). An effect with "loop": true wraps its tails like a tune.
// Times are seconds, frequencies hertz, levels 0..1. Unknown keys are errors, so a typo never silently
// changes a sound. Noise is repeatable: each tone and track draws from its own seeded generator.
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// Attack, decay and release in seconds; sustain is the level held after the decay, 0..1.
struct Envelope {
    float attack = 0.002f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.02f;

    /// Level at `t` seconds after the note began, for a note held (gate open) for `gate` seconds.
    float LevelAt(float t, float gate) const;
    /// Time from the start of the note to the end of its release.
    float Length(float gate) const { return gate + release; }
};

/// What an oscillator voice sounds like; shared by effect tones and tune tracks.
struct Voicing {
    Wave wave = Wave::Sine;
    float duty = 0.5f; ///< square waves: fraction of the period spent high
    Envelope envelope;
    float volume = 0.5f;
    float lowpass = 0.0f;      ///< one-pole low-pass cut-off in Hz; 0 leaves the sound unfiltered
    float vibratoRate = 0.0f;  ///< Hz
    float vibratoDepth = 0.0f; ///< fraction of the frequency, e.g. 0.01 for one percent
    std::uint32_t seed = 1;    ///< noise generator seed
};

/// One tone of an effect: a gate of `duration` seconds starting at `start`, its pitch moving from
/// `frequency` to `frequencyEnd` over the gate (linearly or exponentially).
struct Tone {
    Voicing voicing;
    float start = 0.0f;
    float duration = 0.1f;
    float frequency = 440.0f;
    float frequencyEnd = 440.0f;
    bool exponentialSweep = true;
};

/// One note of a pattern: `midi` pitch (69 = A4) held for `steps` steps from step `at`.
struct Note {
    int at = 0;
    int steps = 1;
    int midi = 69;
};

/// One instrument line of a tune. `pitch` is what an "x" token plays; `bend` multiplies the pitch over
/// each note (0.25 makes a falling drum thump); `legato` is the share of a step the gate stays open.
struct Track {
    Voicing voicing;
    std::vector<Note> notes;
    int length = 0; ///< steps in one pass of the pattern
    float pitch = 110.0f;
    float bend = 1.0f;
    float legato = 0.9f;
};

struct Patch {
    enum class Kind { Effect, Music };
    Kind kind = Kind::Effect;
    float gain = 1.0f;
    /// Effects that a voice loops (a sliding sound) wrap their tails into the start, as tunes do.
    bool loop = false;
    std::vector<Tone> tones;
    float tempo = 120.0f; ///< beats per minute
    int stepsPerBeat = 2;
    std::vector<Track> tracks;

    /// Seconds of one step of a tune.
    float StepSeconds() const { return 60.0f / (tempo * static_cast<float>(stepsPerBeat)); }
    /// Steps in one loop of a tune: the longest track (every other track repeats to fill it).
    int LoopSteps() const;
};

/// Reads a patch. On a fault returns nothing and, when `error` is given, names `source` and the field.
std::optional<Patch> ParsePatch(std::string_view json, std::string_view source, std::string* error = nullptr);

/// The MIDI number of a note name such as "C4", "F#3" or "Bb5" (A4 = 69); nothing for anything else.
std::optional<int> ParseNoteName(std::string_view name);
float MidiToFrequency(int midi);

constexpr int kSynthSampleRate = 44100;

/// Frames a patch renders to: an effect until its last release ends, a tune (or looping effect) one loop.
std::size_t PatchFrames(const Patch& patch, int sampleRate = kSynthSampleRate);

/// Mixes a patch to mono floats in -1..1. An effect lasts until its last release ends; a tune (or a looping
/// effect) lasts exactly one loop, with every tail that passes the end folded back into the start, so the
/// clip repeats without a seam.
std::vector<float> RenderPatch(const Patch& patch, int sampleRate = kSynthSampleRate);

/// Renders and converts to a clip.
std::shared_ptr<const AudioClip> RenderClip(const Patch& patch, std::string name,
                                            int sampleRate = kSynthSampleRate);
/// The clip the patch would render to, as long, without synthesizing it (runs that play no sound).
std::shared_ptr<const AudioClip> SilentClip(const Patch& patch, std::string name,
                                            int sampleRate = kSynthSampleRate);

} // namespace engine
