// What a scripted scenario costs, as spire-sim plays it: booting to the level's first playable frame,
// and a whole five-move level (boot, five drags through the pointer, each turn to its end, the victory).
// Every frame is 1/60 s of game time; the figures are how fast a machine simulates them.
#include "engine/io/Log.h"
#include "engine/scene/World.h"
#include "game/scenario/Scenario.h"
#include "game/board/Tower.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A staircase of five monsters of power 1 to 5, each one row up and one column right, all resting one step
// above the hero's height: lowering each in turn lets the hero beat it and step into its block, and the
// fifth leaves the board without monsters.
constexpr const char* kFiveMoveLevel = R"({"rowDatas": [
  {"slotDatas": [{"X": 0, "characterType": 1, "damage": 10}]},
  {"slotDatas": [{"X": 1, "characterType": 0, "damage": 1}]},
  {"slotDatas": [{"X": 2, "startYOffset": -1, "characterType": 0, "damage": 2}]},
  {"slotDatas": [{"X": 3, "startYOffset": -2, "characterType": 0, "damage": 3}]},
  {"slotDatas": [{"X": 4, "startYOffset": -3, "characterType": 0, "damage": 4}]},
  {"slotDatas": [{"X": 5, "startYOffset": -4, "characterType": 0, "damage": 5}]}
]})";

class LevelFile {
  public:
    LevelFile()
        : path(std::filesystem::temp_directory_path() /
               ("spire-bench-sim-" + std::to_string(::getpid()) + ".json")) {
        std::ofstream(path) << kFiveMoveLevel;
    }
    ~LevelFile() { std::filesystem::remove(path); }
    std::filesystem::path path;
};

ScenarioOptions Options(const LevelFile& file) {
    ScenarioOptions options;
    options.levelFile = file.path;
    return options;
}

void BM_SimStartToPlayable(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    LevelFile file;
    for (auto _ : state) {
        std::string error;
        auto scenario = Scenario::Start(Options(file), error);
        if (!scenario) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(scenario->tower());
    }
}
BENCHMARK(BM_SimStartToPlayable)->Unit(benchmark::kMillisecond);

void BM_SimFiveMoveLevel(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    LevelFile file;
    double frames = 0;
    for (auto _ : state) {
        std::string error;
        auto scenario = Scenario::Start(Options(file), error);
        bool ok = scenario != nullptr;
        for (int block = 1; ok && block <= 5; ++block)
            ok = scenario->Drag(block, {10}, error);
        if (!ok || scenario->Outcome() != "won") {
            state.SkipWithError(ok ? "the five moves did not win the level" : error.c_str());
            return;
        }
        frames = static_cast<double>(scenario->world().clock().FrameCount());
    }
    // Frames of 1/60 s one run steps through, boot included.
    state.counters["frames"] = frames;
    state.counters["game_s"] = frames / 60;
}
BENCHMARK(BM_SimFiveMoveLevel)->Unit(benchmark::kMillisecond);

} // namespace
