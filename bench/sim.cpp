// What a scripted scenario costs, as spire-sim plays it: booting to the level's first playable frame,
// a whole five-move level (boot, five drags through the pointer, each turn to its end, the victory), every
// shipped level won as a level checker plays it (one process, the board standing in place at once), and
// how the cost grows with the board: boards of 10 to 640 blocks, started and played for one move.
// Every frame is 1/60 s of game time; the figures are how fast a machine simulates them.
#include "engine/io/Log.h"
#include "engine/scene/World.h"
#include "game/board/Tower.h"
#include "game/scenario/Scenario.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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
    explicit LevelFile(const std::string& text = kFiveMoveLevel, const std::string& tag = "five")
        : path(std::filesystem::temp_directory_path() /
               ("spire-bench-sim-" + tag + "-" + std::to_string(::getpid()) + ".json")) {
        std::ofstream(path) << text;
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

// Each shipped level and a line that wins it.
struct Win {
    int level;
    std::vector<std::pair<int, int>> drags; // block, height
};
const Win kShippedWins[] = {
    {0, {{0, 11}}}, {1, {{1, 10}, {1, 12}}}, {2, {{0, 11}}}, {3, {{2, 10}}}, {4, {{4, 10}}},
};

// One level checked: started with the board in place at once, won through the pointer, in one process
// that checks level after level (pictures and sounds are loaded once, as in spire-sim --batch).
void BM_SimCheckShippedLevel(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    std::size_t n = 0;
    for (auto _ : state) {
        const Win& win = kShippedWins[n++ % std::size(kShippedWins)];
        ScenarioOptions options;
        options.level = win.level;
        options.instantRise = true;
        std::string error;
        auto scenario = Scenario::Start(options, error);
        bool ok = scenario != nullptr;
        for (auto [block, height] : win.drags)
            ok = ok && scenario->Drag(block, {height}, error);
        if (!ok || scenario->Outcome() != "won") {
            state.SkipWithError(ok ? "the winning line did not win" : error.c_str());
            return;
        }
    }
    state.counters["levels_per_s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimCheckShippedLevel)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A board of `blocks` blocks: rows of ten, the hero first and far stronger than every monster, monsters
// and swords in the other blocks, all at their row's height, so the hero's reach is his own row pair.
std::string BoardOf(int blocks) {
    std::string text = R"({"rowDatas": [)";
    for (int i = 0; i < blocks; ++i) {
        const int row = i / 10, k = i % 10;
        if (k == 0) text += std::string(row ? "]}," : "") + R"({"slotDatas": [)";
        const int kind = i == 0 ? 1 : (i % 3 == 1 ? 0 : 2);
        text += std::string(k ? "," : "") + R"({"X": )" + std::to_string(row % 2 + 2 * k) +
                R"(, "characterType": )" + std::to_string(kind) + R"(, "damage": )" +
                std::to_string(i == 0 ? 50 : 1 + i % 7) + "}";
    }
    return text + "]}]}";
}

// Start to playable and one move (the block above the hero lowered into his row) on a board of that
// size; `instant` 0 lets the board rise as a player sees it.
void BM_SimBoardOf(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const int blocks = static_cast<int>(state.range(0));
    LevelFile file(BoardOf(blocks), std::to_string(blocks));
    ScenarioOptions options = Options(file);
    options.instantRise = state.range(1) != 0;
    for (auto _ : state) {
        std::string error;
        auto scenario = Scenario::Start(options, error);
        if (!scenario || !scenario->Drag(blocks > 10 ? 10 : 1, {10}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["blocks"] = blocks;
}
BENCHMARK(BM_SimBoardOf)
    ->ArgsProduct({{10, 40, 160, 320, 640}, {1}})
    ->Args({160, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

} // namespace
