// The synthesizer: note names, envelopes, patch validation, and what rendered clips sound like.
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/Synth.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/io/Log.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

using namespace engine;

namespace {

// Frequency of a steady wave from its rising zero crossings over [from, to) seconds.
float MeasuredFrequency(const std::vector<float>& s, float from, float to, int rate = kSynthSampleRate) {
    const auto a = static_cast<std::size_t>(from * static_cast<float>(rate)),
               b = static_cast<std::size_t>(to * static_cast<float>(rate));
    // Sample indices of the first and last rising crossing in the window.
    std::size_t first = 0, last = 0;
    int crossings = 0;
    // Starts one past the window's first sample because each step looks at the previous one. A
    // window reaching beyond the clip is cut at its end.
    for (std::size_t i = a + 1; i < b && i < s.size(); ++i) {
        // A sample of exactly 0 counts as the upper side, so a wave that touches 0 on its way up
        // is counted once.
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    // One crossing gives no full period, and first would equal last in the division below.
    if (crossings < 2) return 0.0f;
    // n crossings enclose n - 1 periods. Crossings at samples 100, 150 and 200 at a rate of 1000
    // give 2 * 1000 / 100 = 20 Hz.
    return static_cast<float>(crossings - 1) * static_cast<float>(rate) / static_cast<float>(last - first);
}

/// The index of the sample `seconds` into a clip.
std::size_t Sample(float seconds) {
    return static_cast<std::size_t>(seconds * kSynthSampleRate);
}

// The largest absolute value in [from, to), cut at the clip's end. An empty range gives 0.
float Peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float peak = 0.0f;
    for (std::size_t i = from; i < to && i < s.size(); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

// A patch that does not parse fails the test with the parser's message, then a default Patch
// stands in so that the caller can go on without an empty optional.
Patch MustParse(const char* json) {
    std::string error;
    auto p = ParsePatch(json, "test", &error);
    EXPECT_TRUE(p.has_value()) << error;
    return p.value_or(Patch{});
}

} // namespace

TEST(Synth, NoteNames) {
    struct Case {
        const char* name;
        std::optional<int> midi;
    };
    // Octave n starts at 12 * (n + 1): C4 is 60, F#3 is 48 + 6 = 54, Bb5 is 72 + 10 = 82. The
    // refused names have an unknown letter, no octave, a lower-case letter, a two-digit octave or
    // an unknown accidental.
    const Case cases[] = {
        {"A4", 69},           {"C4", 60},           {"F#3", 54},           {"Bb5", 82},
        {"C0", 12},           {"B8", 119},          {"H4", std::nullopt},  {"C", std::nullopt},
        {"C#", std::nullopt}, {"c4", std::nullopt}, {"C10", std::nullopt}, {"Cx4", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseNoteName(c.name), c.midi) << c.name;
    EXPECT_FLOAT_EQ(MidiToFrequency(69), 440.0f);
    // Nine semitones below A4: 440 * 2^(-9/12).
    EXPECT_NEAR(MidiToFrequency(60), 261.63f, 0.01f);
}

TEST(Synth, EnvelopeShape) {
    // Attack, decay, sustain level and release. The gate in the cases is the time at which the
    // note is let go.
    const Envelope env{0.1f, 0.2f, 0.5f, 0.4f};
    struct Case {
        float t, gate, level;
    };
    // The segments are straight lines. At 0.2 the decay is halfway from 1 to 0.5, giving 0.75. At
    // 1.2 the release has run 0.2 of its 0.4 seconds, giving 0.25. In the last case the release
    // starts from 0.5 at 0.05, so at 0.25 it is again halfway down.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f},
        {0.05f, 1.0f, 0.5f},
        {0.1f, 1.0f, 1.0f},
        {0.2f, 1.0f, 0.75f},
        {0.5f, 1.0f, 0.5f},
        {1.2f, 1.0f, 0.25f},
        {1.4f, 1.0f, 0.0f},
        {2.0f, 1.0f, 0.0f},
        // released during the attack: the release starts from the level reached, not from sustain
        {0.05f, 0.05f, 0.5f},
        {0.25f, 0.05f, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(env.LevelAt(c.t, c.gate), c.level, 1e-5f) << c.t << " " << c.gate;
}

TEST(Synth, MalformedPatchesNameTheField) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // 1e300 fits a double but not a float, so the range check names the field, while 1e400 does
    // not even fit a double and fails as JSON. Steps are counted from 0, which makes "Q4" step 2.
    // A "-" prolongs the note before it and is refused at the start or after a rest, and "|" is
    // not a step.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"tones": []})", "patch.type"},
        // Beyond float range: used to be converted (undefined) before the range check.
        {R"({"type": "effect", "tones": [{"wave": "sine", "freq": 1e300}]})", "patch.tones[0].freq"},
        {R"({"type": "effect", "tones": [{"wave": "sine", "freq": 1e400}]})", "not valid JSON"},
        {R"({"type": "effect"})", "patch.tones"},
        {R"({"type": "effect", "tones": [{"wave": "sine", "freq": 440, "volum": 0.4}]})",
         "unknown key \"volum\""},
        {R"({"type": "effect", "tones": [{"wave": "hum"}]})", "patch.tones[0].wave"},
        {R"({"type": "effect", "tones": [{"freq": -3}]})", "patch.tones[0].freq must be between"},
        {R"({"type": "effect", "tones": [{"sustain": 2}]})", "patch.tones[0].sustain"},
        {R"({"type": "effect", "tones": [{"sweep": "cubic"}]})", "patch.tones[0].sweep"},
        {R"({"type": "music", "tracks": [{"notes": "C4 - Q4"}]})", "unknown step \"Q4\" at step 2"},
        {R"({"type": "music", "tracks": [{"notes": "- C4"}]})", "holds no note"},
        {R"({"type": "music", "tracks": [{"notes": ". - C4"}]})", "holds no note"},
        {R"({"type": "music", "tracks": [{"notes": "| |"}]})", "has no steps"},
        {R"({"type": "music", "tracks": [{"notes": "C4 D4 E4 F4"}, {"notes": "C3 . ."}]})",
         "patch.tracks[1].notes 3 steps do not divide the loop of 4"},
        {R"({"type": "music", "tones": [], "tracks": [{"notes": "C4"}]})", "not tones"},
        {R"({"type": "effect", "tempo": 100, "tones": [{}]})", "not tracks or tempo"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so text left by an earlier case cannot satisfy the checks.
        std::string error;
        EXPECT_FALSE(ParsePatch(c.json, "bad.json", &error).has_value()) << c.json;
        // The name handed to ParsePatch has to appear in the message, so that a reader knows which
        // file is wrong.
        EXPECT_NE(error.find("bad.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(Synth, ToneLengthPitchAndSweep) {
    // Sounds from 0.1, is let go at 0.6 and has faded out at 0.8, which is the clip length checked
    // below.
    const Patch steady = MustParse(R"({"type": "effect", "tones": [
        {"wave": "sine", "freq": 440, "start": 0.1, "duration": 0.5, "release": 0.2, "volume": 0.5}]})");
    const auto s = RenderPatch(steady);
    EXPECT_EQ(s.size(), static_cast<std::size_t>(std::ceil(0.8f * kSynthSampleRate)));
    EXPECT_EQ(Peak(s, 0, static_cast<std::size_t>(0.099f * kSynthSampleRate)), 0.0f) << "silent before start";
    // Measured well between the start and the release, where the peak equals the tone's volume.
    EXPECT_NEAR(Peak(s, Sample(0.2f), Sample(0.5f)), 0.5f, 0.01f);
    // The window ends where the release begins.
    EXPECT_NEAR(MeasuredFrequency(s, 0.2f, 0.6f), 440.0f, 2.0f);

    const Patch sweep = MustParse(R"({"type": "effect", "tones": [
        {"wave": "square", "freq": 800, "freqEnd": 200, "duration": 1.0, "release": 0.0}]})");
    const auto w = RenderPatch(sweep);
    // The windows have width, so the pitch moves within them: from 800 down to about 746 in the
    // first 0.05 seconds, and from about 214 to 200 in the last. The tolerances cover that.
    // Halfway the pitch is sqrt(800 * 200) = 400, where a linear sweep would be at 500.
    const float early = MeasuredFrequency(w, 0.0f, 0.05f), late = MeasuredFrequency(w, 0.95f, 1.0f);
    EXPECT_NEAR(early, 800.0f, 40.0f);
    EXPECT_NEAR(late, 200.0f, 15.0f);
    // exponential: halfway through the sweep sits at the geometric mean
    EXPECT_NEAR(MeasuredFrequency(w, 0.48f, 0.52f), 400.0f, 20.0f);
}

TEST(Synth, TuneLoopsWithoutSeam) {
    // Four steps of 0.25 s; the last note's long release must wrap into the start of the loop.
    const Patch tune = MustParse(R"({"type": "music", "tempo": 120, "stepsPerBeat": 2, "tracks": [
        {"wave": "sine", "volume": 0.5, "release": 0.2, "legato": 1.0, "notes": ". . . A4"},
        {"wave": "sine", "volume": 0.5, "legato": 0.5, "notes": "C4 ."}]})");
    // 120 beats a minute are 0.5 seconds a beat, with two steps in each.
    EXPECT_FLOAT_EQ(tune.StepSeconds(), 0.25f);
    // The longest track sets the loop, and the track of two steps is played twice to fill it.
    EXPECT_EQ(tune.LoopSteps(), 4);
    const auto s = RenderPatch(tune);
    // Exactly 4 * 0.25 = 1 second: the release of the last note must not lengthen the clip, or the
    // loop would have a gap. Asserted because samples are indexed directly below.
    ASSERT_EQ(s.size(), static_cast<std::size_t>(kSynthSampleRate));
    // The short C4 track repeats: it sounds at step 0 and step 2.
    EXPECT_GT(Peak(s, Sample(0.55f), Sample(0.7f)), 0.3f);
    // Between the second C4's release and the A4, silence.
    EXPECT_EQ(Peak(s, static_cast<std::size_t>(0.66f * kSynthSampleRate),
                   static_cast<std::size_t>(0.74f * kSynthSampleRate)),
              0.0f);
    // The A4's release (0.2 s) falls in the first 0.2 s of the clip, beside the first C4.
    const Patch onlyC = MustParse(R"({"type": "music", "tempo": 120, "stepsPerBeat": 2, "tracks": [
        {"wave": "sine", "volume": 0.5, "legato": 0.5, "notes": "C4 . C4 ."}]})");
    // The same C4 track written out in full and without the A4, so a difference between the two
    // clips at the start can come only from the wrapped tail.
    const auto c = RenderPatch(onlyC);
    float diff = 0.0f;
    // Stays inside the 0.2 seconds of the release, before the tail has died away.
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.15f * kSynthSampleRate); ++i) {
        diff = std::max(diff, std::fabs(s[i] - c[i]));
    }
    EXPECT_GT(diff, 0.05f) << "the tail of the last note is missing from the loop start";
}

TEST(Synth, NoiseIsRepeatableBySeed) {
    const char* a =
        R"({"type": "effect", "tones": [{"wave": "noise", "freq": 8000, "duration": 0.1, "seed": 3}]})";
    const char* b =
        R"({"type": "effect", "tones": [{"wave": "noise", "freq": 8000, "duration": 0.1, "seed": 4}]})";
    // Compares the floats exactly, from two separate parses: the noise must depend on the patch
    // alone and not on how often something was rendered before.
    EXPECT_EQ(RenderPatch(MustParse(a)), RenderPatch(MustParse(a)));
    EXPECT_NE(RenderPatch(MustParse(a)), RenderPatch(MustParse(b)));
}

TEST(Synth, ShippedPatchesLoadAndDoNotClip) {
    AudioLibrary library;
    std::vector<std::string> errors;
    const int loaded = library.LoadFolder(std::filesystem::path(SPIRE_SOURCE_ASSETS) / "audio", &errors);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // A run without a sound device gets the same clips, silent and exactly as long.
    AudioLibrary silent(false);
    EXPECT_EQ(silent.LoadFolder(std::filesystem::path(SPIRE_SOURCE_ASSETS) / "audio"), loaded);
    EXPECT_EQ(silent.Names(), library.Names());
    // The names the scenes play.
    for (const char* name :
         {"button_click", "block_tap", "block_slide", "block_match", "target_match", "hit", "coin", "step_1",
          "step_2", "win", "lose", "music_home", "music_tower", "music_egypt"}) {
        EXPECT_TRUE(library.Has(name)) << name;
    }
    // Would fail if two files ended up under one name.
    EXPECT_EQ(loaded, static_cast<int>(library.Names().size()));
    for (const std::string& name : library.Names()) {
        const auto clip = library.Get(name);
        const auto& pcm = clip->Samples();
        ASSERT_FALSE(pcm.empty()) << name;
        const auto quiet = silent.Get(name);
        EXPECT_TRUE(quiet->Samples().empty()) << name;
        // The frame count is kept although there are no samples, so the clip length, and with it
        // the timing of voices, does not depend on a sound device.
        EXPECT_EQ(quiet->Frames(), pcm.size()) << name;
        std::size_t full = 0;
        int peak = 0;
        for (std::int16_t v : pcm) {
            // Widened to int first, because 32768 does not fit in 16 bits.
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            if (std::abs(static_cast<int>(v)) >= 32767) ++full;
        }
        EXPECT_GT(peak, 3000) << name << " is nearly silent";
        // Up to a thousandth of the samples may touch full scale: a clip of 50000 samples passes
        // with 50 of them and fails with 51.
        EXPECT_LT(full, pcm.size() / 1000 + 1) << name << " clips";
        EXPECT_LT(clip->Length(), name.starts_with("music_") ? 40.0f : 3.0f) << name;
    }
}

TEST(Synth, LibraryReportsBadFilesAndKeepsTheRest) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("spire-synth-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the folder is loaded.
        std::ofstream(dir / "good.json")
            << R"({"type": "effect", "tones": [{"freq": 500, "duration": 0.1}]})";
        std::ofstream(dir / "broken.json") << R"({"type": "effect", "tones": [{"freq": "high"}]})";
        std::ofstream(dir / "notes.txt") << "not a patch";
    }
    AudioLibrary library;
    std::vector<std::string> errors;
    EXPECT_EQ(library.LoadFolder(dir, &errors), 1);
    // One error for three files: the text file is passed over without a complaint. Asserted
    // because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("patch.tones[0].freq"), std::string::npos) << errors[0];
    EXPECT_TRUE(library.Has("good"));
    {
        // Asking for an unknown clip gives null and a log line, and the capture keeps that line
        // for the check.
        LogCapture log;
        EXPECT_EQ(library.Get("missing"), nullptr);
        EXPECT_TRUE(log.Contains("no sound clip named \"missing\""));
    }
    std::filesystem::remove_all(dir);
}

TEST(Synth, WavImageReadsBackThroughSdl) {
    // Includes both ends of the 16-bit range, where a wrong conversion would wrap or clamp.
    const AudioClip clip("blip", {0, 1000, -1000, 32767, -32768}, 22050);
    const auto wav = clip.ToWav();
    SDL_AudioSpec wavFormat;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 has SDL close the reader itself. The reader works directly on the memory of wav, which
    // must stay alive until the call returns.
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &wavFormat,
                             &buffer, &length),
              nullptr)
        << SDL_GetError();
    EXPECT_EQ(wavFormat.freq, 22050);
    EXPECT_EQ(wavFormat.channels, 1);
    EXPECT_EQ(wavFormat.format, AUDIO_S16LSB);
    // Five samples of two bytes each. Asserted because the samples are indexed below.
    ASSERT_EQ(length, 10u);
    const auto* samples = reinterpret_cast<const std::int16_t*>(buffer);
    EXPECT_EQ(samples[3], 32767);
    EXPECT_EQ(samples[4], -32768);
    // SDL allocated this buffer, so SDL has to release it.
    SDL_FreeWAV(buffer);
}
