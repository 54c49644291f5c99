// The master limiter at the end of the mix: a busy turn's sounds summed as the mixer sums them never
// reach full scale, and ordinary moments pass through untouched.
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/MasterLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Cue {
    const char* clip;
    float at;     ///< seconds into the turn
    float volume; ///< 0..1
};

/// Sums clips into interleaved stereo floats as the mixer does (each voice scaled by its volume, no clamp).
std::vector<float> Mix(const AudioLibrary& library, const std::vector<Cue>& cues, int rate, float seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * static_cast<float>(rate)) * 2, 0.0f);
    for (const Cue& cue : cues) {
        auto clip = library.Get(cue.clip);
        EXPECT_TRUE(clip) << cue.clip;
        if (!clip) continue;
        EXPECT_EQ(clip->SampleRate(), rate) << cue.clip;
        const auto start = static_cast<std::size_t>(cue.at * static_cast<float>(rate));
        const auto& samples = clip->Samples();
        for (std::size_t i = 0; i < samples.size() && (start + i) * 2 + 1 < out.size(); ++i) {
            const float s = static_cast<float>(samples[i]) / 32768.0f * cue.volume;
            out[(start + i) * 2] += s;
            out[(start + i) * 2 + 1] += s;
        }
    }
    return out;
}

int Clipped(const std::vector<float>& mix) {
    return static_cast<int>(
        std::count_if(mix.begin(), mix.end(), [](float s) { return std::fabs(s) >= 1.0f; }));
}

TEST(MasterLimiter, ABusyTurnsMixNeverClipsAndQuietMomentsPassUntouched) {
    AudioLibrary library;
    std::vector<std::string> errors;
    ASSERT_GT(library.LoadFolder(std::filesystem::path(SPIRE_SOURCE_ASSETS) / "audio", &errors), 0);
    const int rate = library.Get("hit")->SampleRate();

    // A level starting over the tune, the targets found, a walk, a blow that kills, and the victory with
    // its coins, as they overlap in a real turn.
    std::vector<Cue> busy = {
        {"music_tower", 0.0f, 0.6f}, {"block_match", 0.2f, 1}, {"target_match", 0.25f, 1},
        {"step_1", 0.5f, 1},         {"step_2", 0.7f, 1},      {"sword_slash", 0.9f, 1},
        {"punch", 0.95f, 1},         {"hit", 1.0f, 1},         {"monster_die", 1.05f, 1},
        {"kill", 1.05f, 1},          {"win", 1.3f, 1},         {"confetti", 1.35f, 1}};
    for (int i = 0; i < 6; ++i)
        busy.push_back({"coin", 1.5f + 0.08f * static_cast<float>(i), 1});
    std::vector<float> mix = Mix(library, busy, rate, 3.0f);
    ASSERT_GT(Clipped(mix), 0) << "the sounds of a busy turn sum past full scale";
    MasterLimiter limiter(rate);
    limiter.Process(mix.data(), mix.size() / 2, 2);
    EXPECT_EQ(Clipped(mix), 0);
    const float peak = std::fabs(*std::max_element(
        mix.begin(), mix.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
    EXPECT_LE(peak, limiter.Ceiling());

    // One click on its own is left exactly as it was.
    std::vector<float> quiet = Mix(library, {{"button_click", 0.0f, 0.5f}}, rate, 0.5f);
    const std::vector<float> before = quiet;
    MasterLimiter fresh(rate);
    fresh.Process(quiet.data(), quiet.size() / 2, 2);
    EXPECT_EQ(quiet, before);
    EXPECT_EQ(fresh.Gain(), 1.0f);
}

} // namespace
} // namespace engine
