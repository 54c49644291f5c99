/*
 * Reads sound patches from JSON and renders them to PCM. ParsePatch checks a text and builds a
 * Patch, or reports the first fault; the renderers rely on the limits checked there, such as seeds
 * above 0 and track lengths that divide the loop. RenderPatch mixes every note into one float
 * buffer through AddNote, which joins oscillator, lowpass and envelope, and RenderClip converts
 * the result to 16 bits. SilentClip takes only the length from PatchFrames, the same function that
 * sizes the rendered buffer, so both kinds of clip last equally long.
 */
#include "engine/audio/Synth.h"

#include "base/OutsideData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>

namespace engine {

// Gives the loudness `t` seconds into a note whose key is let go at `gate`. The release fades from
// the level reached at the gate, so a note cut off during its attack does not jump: with attack
// 0.1, gate 0.05 and release 0.2, the level is 0.5 at the gate and 0.25 at t = 0.15.
float Envelope::LevelAt(float t, float gate) const {
    const auto held = [this](float u) {
        if (u < 0.0f) return 0.0f;
        // An attack of 0 fails this test, so the division never meets a zero; the decay below
        // works the same way.
        if (u < attack) return u / attack;
        u -= attack;
        if (u < decay) return 1.0f - (1.0f - sustain) * (u / decay);
        return sustain;
    };
    if (t < gate) return held(t);
    if (release <= 0.0f) return 0.0f;
    const float after = t - gate;
    if (after >= release) return 0.0f;
    return held(gate) * (1.0f - after / release);
}

// The longest track sets the loop; shorter ones repeat inside it.
int Patch::LoopSteps() const {
    int steps = 0;
    for (const Track& t : tracks)
        steps = std::max(steps, t.length);
    return steps;
}

float MidiToFrequency(int midi) {
    // Note 69 is 440 Hz and every 12 semitones double it, so 81 gives 880 Hz.
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// Reads a letter, an optional # or b, and one octave digit from 0 to 8. "A4" gives (4 + 1) * 12 +
// 9 = 69 and "Bb3" gives 4 * 12 + 10 = 58. The lowest result is 11 ("Cb0"), which leaves -1 free
// to mark a step without a note name.
std::optional<int> ParseNoteName(std::string_view name) {
    if (name.size() < 2) return std::nullopt;
    static constexpr int kOffsets[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kOffsets[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    // Exactly one character must remain. The length is tested first, so "C#" is refused before
    // name[i] could read past its end.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
    const int octave = name[i] - '0';
    return (octave + 1) * 12 + semitone;
}

namespace {

using nlohmann::json;

// A fault found while reading a patch; caught at the top and turned into the error text.
struct PatchFault {
    // A path into the patch, such as "patch.tones[2].freq"; ParsePatch puts it in front of `what`.
    std::string where;
    std::string what;
};

// The keys ParseVoicing reads, shared by tones and tracks. A new voicing setting has to be listed
// here too, or CheckKeys refuses it as unknown.
constexpr const char* kVoicingKeys[] = {"wave",        "duty",         "attack", "decay",
                                        "sustain",     "release",      "volume", "lowpass",
                                        "vibratoRate", "vibratoDepth", "seed"};

// Runs before the values are read, because a misspelled key would otherwise go unnoticed and its
// setting would quietly take the default.
void CheckKeys(const json& object, const std::string& where, std::initializer_list<const char*> allowed,
               bool voicing) {
    if (!object.is_object()) throw PatchFault{where, "must be an object"};
    std::set<std::string> known(allowed.begin(), allowed.end());
    if (voicing) known.insert(std::begin(kVoicingKeys), std::end(kVoicingKeys));
    for (const auto& [key, value] : object.items()) {
        if (!known.count(key)) throw PatchFault{where, "unknown key \"" + key + "\""};
    }
}

float Number(const json& object, const std::string& where, const char* key, float fallback, float low,
             float high) {
    const auto it = object.find(key);
    // The fallback is returned without a range check, so callers have to pass a sensible one.
    if (it == object.end()) return fallback;
    if (!it->is_number()) throw PatchFault{where + "." + key, "must be a number"};
    // Compared as a double: a value beyond float range must not be converted before it is refused.
    const double v = it->get<double>();
    // Phrased as "not inside" so that a NaN, which fails both comparisons, is refused as well.
    if (!(v >= low && v <= high)) {
        std::ostringstream range;
        range << "must be between " << low << " and " << high;
        throw PatchFault{where + "." + key, range.str()};
    }
    return static_cast<float>(v);
}

Wave ParseWave(const json& object, const std::string& where) {
    const auto it = object.find("wave");
    if (it == object.end()) return Wave::Sine;
    if (!it->is_string()) throw PatchFault{where + ".wave", "must be a text"};
    const std::string name = it->get<std::string>();
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "triangle") return Wave::Triangle;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    throw PatchFault{where + ".wave", "unknown wave \"" + name + "\" (sine, square, triangle, saw, noise)"};
}

Voicing ParseVoicing(const json& o, const std::string& where, std::uint32_t defaultSeed) {
    Voicing v;
    v.wave = ParseWave(o, where);
    v.duty = Number(o, where, "duty", 0.5f, 0.01f, 0.99f);
    v.envelope.attack = Number(o, where, "attack", v.envelope.attack, 0.0f, 10.0f);
    v.envelope.decay = Number(o, where, "decay", v.envelope.decay, 0.0f, 10.0f);
    v.envelope.sustain = Number(o, where, "sustain", v.envelope.sustain, 0.0f, 1.0f);
    v.envelope.release = Number(o, where, "release", v.envelope.release, 0.0f, 10.0f);
    v.volume = Number(o, where, "volume", v.volume, 0.0f, 1.0f);
    v.lowpass = Number(o, where, "lowpass", 0.0f, 0.0f, 20000.0f);
    v.vibratoRate = Number(o, where, "vibratoRate", 0.0f, 0.0f, 50.0f);
    v.vibratoDepth = Number(o, where, "vibratoDepth", 0.0f, 0.0f, 0.5f);
    // The lower limit of 1 keeps the noise generator off state 0, where it would stay forever.
    // Whole numbers up to 1e6 pass through a float exactly; a fraction is cut off.
    v.seed =
        static_cast<std::uint32_t>(Number(o, where, "seed", static_cast<float>(defaultSeed), 1.0f, 1e6f));
    return v;
}

Tone ParseTone(const json& o, const std::string& where, std::uint32_t index) {
    CheckKeys(o, where, {"start", "duration", "freq", "freqEnd", "sweep"}, true);
    Tone t;
    // The default seed comes from the position in the list, so two noise tones without a seed of
    // their own do not sound identical.
    t.voicing = ParseVoicing(o, where, index + 1);
    t.start = Number(o, where, "start", 0.0f, 0.0f, 30.0f);
    t.duration = Number(o, where, "duration", t.duration, 0.0f, 30.0f);
    t.frequency = Number(o, where, "freq", t.frequency, 1.0f, 20000.0f);
    // Falls back to the frequency read just before, which means no sweep, so `freq` has to be read
    // first.
    t.frequencyEnd = Number(o, where, "freqEnd", t.frequency, 1.0f, 20000.0f);
    if (const auto it = o.find("sweep"); it != o.end()) {
        if (*it == "exp")
            t.exponentialSweep = true;
        else if (*it == "linear")
            t.exponentialSweep = false;
        else
            throw PatchFault{where + ".sweep", "must be \"exp\" or \"linear\""};
    }
    return t;
}

// Turns the step text into notes with a start step, a length in steps and a pitch. "C4 - . | x"
// gives note 60 at step 0 lasting 2 steps and an unpitched note at step 3, four steps in all,
// since the bar line takes no time.
Track ParseTrack(const json& o, const std::string& where, std::uint32_t index) {
    CheckKeys(o, where, {"notes", "pitch", "bend", "legato"}, true);
    Track t;
    t.voicing = ParseVoicing(o, where, index + 1);
    t.pitch = Number(o, where, "pitch", t.pitch, 1.0f, 20000.0f);
    t.bend = Number(o, where, "bend", 1.0f, 0.01f, 100.0f);
    t.legato = Number(o, where, "legato", t.legato, 0.05f, 1.0f);
    const auto it = o.find("notes");
    if (it == o.end() || !it->is_string()) throw PatchFault{where + ".notes", "must be a text of steps"};
    std::istringstream tokens(it->get<std::string>());
    std::string token;
    int step = 0;
    bool canHold = false;
    while (tokens >> token) {
        if (token == "|") continue;
        if (token == ".") {
            canHold = false;
        } else if (token == "-") {
            // Besides refusing a hold after a rest, this guards back() below against an empty
            // list.
            if (!canHold) {
                throw PatchFault{where + ".notes",
                                 "\"-\" at step " + std::to_string(step) + " holds no note"};
            }
            ++t.notes.back().steps;
        } else if (token == "x") {
            t.notes.push_back({step, 1, -1});
            canHold = true;
        } else if (const auto midi = ParseNoteName(token)) {
            t.notes.push_back({step, 1, *midi});
            canHold = true;
        } else {
            throw PatchFault{where + ".notes",
                             "unknown step \"" + token + "\" at step " + std::to_string(step)};
        }
        ++step;
    }
    // LoopSteps and the passes in RenderPatch divide by track lengths or build on them, so a
    // length of 0 must not get through.
    if (step == 0) throw PatchFault{where + ".notes", "has no steps"};
    t.length = step;
    return t;
}

Patch ParsePatchJson(const json& root) {
    CheckKeys(root, "patch", {"type", "gain", "loop", "tones", "tempo", "stepsPerBeat", "tracks"}, false);
    Patch p;
    const auto type = root.find("type");
    if (type == root.end() || !type->is_string())
        throw PatchFault{"patch.type", "must be \"effect\" or \"music\""};
    if (*type == "effect")
        p.kind = Patch::Kind::Effect;
    else if (*type == "music")
        p.kind = Patch::Kind::Music;
    else
        throw PatchFault{"patch.type", "must be \"effect\" or \"music\""};
    p.gain = Number(root, "patch", "gain", 1.0f, 0.0f, 4.0f);
    if (const auto it = root.find("loop"); it != root.end()) {
        if (!it->is_boolean()) throw PatchFault{"patch.loop", "must be true or false"};
        p.loop = it->get<bool>();
    }
    // CheckKeys above accepts the keys of both kinds, so each kind refuses the other's here.
    if (p.kind == Patch::Kind::Effect) {
        if (root.contains("tracks") || root.contains("tempo") || root.contains("stepsPerBeat")) {
            throw PatchFault{"patch", "an effect has \"tones\", not tracks or tempo"};
        }
        const auto tones = root.find("tones");
        if (tones == root.end() || !tones->is_array() || tones->empty()) {
            throw PatchFault{"patch.tones", "must be a non-empty list"};
        }
        for (std::size_t i = 0; i < tones->size(); ++i) {
            p.tones.push_back(ParseTone((*tones)[i], "patch.tones[" + std::to_string(i) + "]",
                                        static_cast<std::uint32_t>(i)));
        }
        return p;
    }
    if (root.contains("tones")) throw PatchFault{"patch", "a tune has \"tracks\", not tones"};
    // A tune loops whatever "loop" says.
    p.loop = true;
    p.tempo = Number(root, "patch", "tempo", p.tempo, 20.0f, 400.0f);
    // A fraction is cut off: 2.5 steps per beat become 2.
    p.stepsPerBeat = static_cast<int>(Number(root, "patch", "stepsPerBeat", 2.0f, 1.0f, 16.0f));
    const auto tracks = root.find("tracks");
    if (tracks == root.end() || !tracks->is_array() || tracks->empty()) {
        throw PatchFault{"patch.tracks", "must be a non-empty list"};
    }
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        p.tracks.push_back(ParseTrack((*tracks)[i], "patch.tracks[" + std::to_string(i) + "]",
                                      static_cast<std::uint32_t>(i)));
    }
    // Can be checked only once every track is parsed, as the longest one sets the loop.
    // RenderPatch repeats a track loop / length times, so a remainder would leave the end of the
    // loop without it: in a loop of 16, a track of 8 fits and one of 12 is refused.
    const int loop = p.LoopSteps();
    for (std::size_t i = 0; i < p.tracks.size(); ++i) {
        if (loop % p.tracks[i].length != 0) {
            throw PatchFault{"patch.tracks[" + std::to_string(i) + "].notes",
                             std::to_string(p.tracks[i].length) + " steps do not divide the loop of " +
                                 std::to_string(loop)};
        }
    }
    return p;
}

// Small repeatable noise source (xorshift32); seeds are never 0.
struct Noise {
    std::uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Scales the 32-bit state to -1..1; a state of 2147483648 gives 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Returns one sample between -1 and 1 for a phase from 0 up to 1. `held` keeps the current noise
// level between calls, and `wrapped` says that a new period has just begun.
float Oscillate(Wave wave, float phase, float duty, Noise& noise, float& held, bool wrapped) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(2.0f * std::numbers::pi_v<float> * phase);
    case Wave::Square:
        // `duty` is the share of the period spent high: 0.25 gives a quarter high and three
        // quarters low.
        return phase < duty ? 1.0f : -1.0f;
    case Wave::Triangle:
        // Falls from 1 at phase 0 to -1 at 0.5 and rises back.
        return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Wave::Saw:
        return 2.0f * phase - 1.0f;
    case Wave::Noise:
        // A new random level each period: the frequency sets how bright the noise is.
        if (wrapped) held = noise.Next();
        return held;
    }
    return 0.0f;
}

// Adds one enveloped note into `out` starting at sample `first`; samples past the end wrap to the start
// when `wrap` is set (looping clips) and are dropped otherwise.
void AddNote(std::vector<float>& out, bool wrap, int sampleRate, const Voicing& v, std::size_t first,
             float gate, float f0, float f1, bool exponential, Noise& noise) {
    const float length = v.envelope.Length(gate);
    const auto count = static_cast<std::size_t>(std::ceil(length * static_cast<float>(sampleRate)));
    const float dt = 1.0f / static_cast<float>(sampleRate);
    // Smoothing factor of a one-pole lowpass. At 44100 Hz a cutoff of 1000 Hz gives about 0.13, so
    // each sample moves 13 % of the way to the raw wave; 1 lets the wave through unfiltered.
    const float alpha =
        v.lowpass > 0.0f ? 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * v.lowpass * dt) : 1.0f;
    float phase = 0.0f;
    // The generator is passed by reference, so successive notes of a track continue its sequence
    // instead of repeating the same noise.
    float held = noise.Next();
    float filtered = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) * dt;
        // The sweep ends with the gate and the release keeps the final frequency. A gate of 0
        // starts there directly, which avoids dividing by it.
        const float sweepAt = gate > 0.0f ? std::min(t / gate, 1.0f) : 1.0f;
        float f = f0;
        // Halfway from 400 to 100 Hz the exponential sweep is at 200 and the linear one at 250.
        // The ratio needs positive frequencies, which the parser's lower limits give.
        if (f1 != f0) f = exponential ? f0 * std::pow(f1 / f0, sweepAt) : f0 + (f1 - f0) * sweepAt;
        if (v.vibratoRate > 0.0f) {
            // The depth is a fraction of the frequency: 0.02 at 440 Hz swings 8.8 Hz either way.
            f *= 1.0f + v.vibratoDepth * std::sin(2.0f * std::numbers::pi_v<float> * v.vibratoRate * t);
        }
        // The phase is summed sample by sample, not computed from `t`, so a changing frequency
        // bends the wave without jumps. `wrapped` has to be taken before the whole periods are
        // removed.
        phase += f * dt;
        const bool wrapped = phase >= 1.0f;
        phase -= std::floor(phase);
        const float raw = Oscillate(v.wave, phase, v.duty, noise, held, wrapped);
        filtered += alpha * (raw - filtered);
        const float s = filtered * v.envelope.LevelAt(t, gate) * v.volume;
        std::size_t at = first + i;
        if (at >= out.size()) {
            // In a loop of 1000 samples, position 1010 lands on 10, so the tail of a late note
            // sounds under the start of the next pass. The test for an empty buffer keeps the
            // modulo from dividing by zero.
            if (!wrap || out.empty()) continue;
            at %= out.size();
        }
        out[at] += s;
    }
}

} // namespace

// Turns the exceptions thrown while parsing into one line, such as "coin: patch.gain must be
// between 0 and 4". PatchFault does not derive from std::exception and needs its own handler.
std::optional<Patch> ParsePatch(std::string_view text, std::string_view source, std::string* error) {
    try {
        return ParsePatchJson(base::ParseJson(text));
    } catch (const PatchFault& f) {
        if (error) *error = std::string(source) + ": " + f.where + " " + f.what;
    } catch (const base::DataFault& f) {
        if (error) *error = std::string(source) + ": " + f.what_;
    } catch (const std::exception& e) {
        if (error) *error = std::string(source) + ": " + e.what();
    }
    return std::nullopt;
}

std::size_t PatchFrames(const Patch& patch, int sampleRate) {
    const float rate = static_cast<float>(sampleRate);
    if (patch.kind == Patch::Kind::Effect) {
        float end = 0.0f;
        // An effect lasts until its last tone has faded, which need not be the last in the list.
        for (const Tone& t : patch.tones)
            end = std::max(end, t.start + t.voicing.envelope.Length(t.duration));
        return static_cast<std::size_t>(std::ceil(end * rate));
    }
    // A tune is exactly its steps long, with no room for release tails because those wrap: 32
    // steps of 0.25 s at 44100 Hz make 352800 frames.
    return static_cast<std::size_t>(
        std::lround(static_cast<float>(patch.LoopSteps()) * patch.StepSeconds() * rate));
}

std::vector<float> RenderPatch(const Patch& patch, int sampleRate) {
    const float rate = static_cast<float>(sampleRate);
    std::vector<float> out;
    if (patch.kind == Patch::Kind::Effect) {
        out.assign(PatchFrames(patch, sampleRate), 0.0f);
        for (const Tone& t : patch.tones) {
            // Started afresh from the seed for each tone, so the same patch always renders to the
            // same samples.
            Noise noise{t.voicing.seed};
            AddNote(out, patch.loop, sampleRate, t.voicing,
                    static_cast<std::size_t>(std::lround(t.start * rate)), t.duration, t.frequency,
                    t.frequencyEnd, t.exponentialSweep, noise);
        }
    } else {
        const float step = patch.StepSeconds();
        const int loopSteps = patch.LoopSteps();
        out.assign(PatchFrames(patch, sampleRate), 0.0f);
        for (const Track& track : patch.tracks) {
            // Made once per track, outside the passes, so noise goes on varying when a short track
            // repeats.
            Noise noise{track.voicing.seed};
            for (int pass = 0; pass < loopSteps / track.length; ++pass) {
                for (const Note& n : track.notes) {
                    // In the second pass of an 8-step track, its note at step 2 lands on step 10.
                    const int at = pass * track.length + n.at;
                    const float f0 = n.midi < 0 ? track.pitch : MidiToFrequency(n.midi);
                    // Only the last step of a note is shortened by `legato`: 3 steps at 0.8 sound
                    // for 2.8 steps.
                    const float gate = (static_cast<float>(n.steps) - 1.0f + track.legato) * step;
                    // The start is computed from the step number each time, so rounding to whole
                    // samples does not add up over the tune. A bend of 1 makes both frequencies
                    // equal, which AddNote treats as no sweep.
                    AddNote(out, true, sampleRate, track.voicing,
                            static_cast<std::size_t>(std::lround(static_cast<float>(at) * step * rate)), gate,
                            f0, f0 * track.bend, true, noise);
                }
            }
        }
    }
    // The gain applies to the finished sum. The clamp then guarantees the range RenderClip relies
    // on.
    for (float& s : out)
        s = std::clamp(s * patch.gain, -1.0f, 1.0f);
    return out;
}

std::shared_ptr<const AudioClip> RenderClip(const Patch& patch, std::string name, int sampleRate) {
    const std::vector<float> mix = RenderPatch(patch, sampleRate);
    std::vector<std::int16_t> pcm(mix.size());
    // Scaling by 32767 maps -1..1 to -32767..32767, which fits 16 bits without overflow.
    std::transform(mix.begin(), mix.end(), pcm.begin(),
                   [](float s) { return static_cast<std::int16_t>(std::lround(s * 32767.0f)); });
    return std::make_shared<const AudioClip>(std::move(name), std::move(pcm), sampleRate);
}

std::shared_ptr<const AudioClip> SilentClip(const Patch& patch, std::string name, int sampleRate) {
    return std::make_shared<const AudioClip>(std::move(name), PatchFrames(patch, sampleRate), sampleRate);
}

} // namespace engine
