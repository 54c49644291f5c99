// The level solver over the rules model: the whole measurement of one shipped level (exact search with
// two-leg drags, dead ends, shortest lines and the simulated player's 200 games), the exact search alone,
// and every shipped level in turn with the states of the largest and the median search as counters.
#include "game/levels/Solver.h"
#include "game/board/LevelData.h"
#include "game/levels/GameCheck.h"
#include "game/scenario/Scenario.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <vector>

namespace {

/// The board's space as the game lays it out, read once from a real board.
const levels::BoardSpace& Space() {
    static const levels::BoardSpace space = [] {
        ScenarioOptions options;
        options.level = 0;
        options.instantRise = true;
        std::string error;
        auto game = Scenario::Start(options, error);
        if (!game || !game->tower()) {
            std::cerr << "bench_solver: the game's board did not start: " << error << "\n";
            std::exit(1);
        }
        return levels::SpaceOf(*game->tower());
    }();
    return space;
}

levels::Level Shipped(int n) {
    auto data = LoadLevelData(n);
    if (!data) {
        std::cerr << "bench_solver: no shipped level " << n << "\n";
        std::exit(1);
    }
    return levels::Level(*data, Space());
}

void Report(benchmark::State& state, const levels::SolveResult& r) {
    state.counters["states"] = static_cast<double>(r.states);
    state.counters["minMoves"] = r.minMoves;
    if (r.proof != levels::Proof::Winnable) state.SkipWithError("the level is not proven winnable");
}

// Level 2 (five blocks, the first chapter), 30 (seven blocks: thorns and a sword), 50 (walls and thorns)
// and 96 (the largest search of the set: four moves, the last chapter).
void BM_SolveLevel(benchmark::State& state) {
    const levels::Level level = Shipped(static_cast<int>(state.range(0)));
    levels::SolveResult r;
    for (auto _ : state)
        benchmark::DoNotOptimize(r = levels::Solve(level, levels::SolveOptions{}));
    Report(state, r);
}
BENCHMARK(BM_SolveLevel)->Arg(2)->Arg(30)->Arg(50)->Arg(96)->Unit(benchmark::kMillisecond);

void BM_ExactSearchOnly(benchmark::State& state) {
    const levels::Level level = Shipped(static_cast<int>(state.range(0)));
    levels::SolveOptions options;
    options.playerGames = 0;
    levels::SolveResult r;
    for (auto _ : state)
        benchmark::DoNotOptimize(r = levels::Solve(level, options));
    Report(state, r);
}
BENCHMARK(BM_ExactSearchOnly)->Arg(2)->Arg(30)->Arg(50)->Arg(96)->Unit(benchmark::kMillisecond);

void BM_EveryShippedLevel(benchmark::State& state) {
    std::vector<levels::Level> all;
    for (int n = 0; LevelRecordExists(n); ++n)
        all.push_back(Shipped(n));
    std::vector<double> states;
    for (auto _ : state) {
        states.clear();
        for (const levels::Level& level : all)
            states.push_back(static_cast<double>(levels::Solve(level, levels::SolveOptions{}).states));
    }
    std::sort(states.begin(), states.end());
    state.counters["levels"] = static_cast<double>(all.size());
    state.counters["largest"] = states.back();
    state.counters["median"] = states[states.size() / 2];
}
BENCHMARK(BM_EveryShippedLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
