// What rendering the sound patches costs at load time: one short effect, one looping tune, and the whole
// shipped set as the game loads it at start-up.
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/Synth.h"
#include "engine/io/AtomicFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Times the rendering of sound patches into samples, one at a time or as a folder. RenderOne reads
// and parses its patch before the timed loop, so only RenderPatch is measured there. The folder
// benchmark instead times everything LoadFolder does.
const std::filesystem::path kPatches = std::filesystem::path(SPIRE_SOURCE_ASSETS) / "audio";

void RenderOne(benchmark::State& state, const char* name) {
    const auto text = engine::ReadTextFile(kPatches / (std::string(name) + ".json"));
    // A file that cannot be read reaches the parser as empty text, so the optional is never
    // dereferenced while empty.
    const auto patch = engine::ParsePatch(text.value_or(""), name);
    if (!patch) {
        state.SkipWithError("patch missing");
        return;
    }
    std::size_t samples = 0;
    for (auto _ : state) {
        auto pcm = engine::RenderPatch(*patch);
        samples = pcm.size();
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["seconds_of_sound"] = static_cast<double>(samples) / engine::kSynthSampleRate;
}

void BM_RenderButtonClick(benchmark::State& state) {
    RenderOne(state, "button_click");
}
void BM_RenderWin(benchmark::State& state) {
    RenderOne(state, "win");
}
void BM_RenderHomeTune(benchmark::State& state) {
    RenderOne(state, "music_home");
}
void BM_RenderTowerTune(benchmark::State& state) {
    RenderOne(state, "music_tower");
}

void BM_LoadShippedSet(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh library per pass keeps earlier loads from shortening later ones; its
        // construction and destruction are timed too.
        engine::AudioLibrary library;
        benchmark::DoNotOptimize(library.LoadFolder(kPatches));
    }
}

} // namespace

BENCHMARK(BM_RenderButtonClick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderWin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderHomeTune)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTowerTune)->Unit(benchmark::kMillisecond);
// Wall time includes waiting on files, which CPU time would leave out.
BENCHMARK(BM_LoadShippedSet)->Unit(benchmark::kMillisecond)->UseRealTime();
