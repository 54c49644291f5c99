// One frame of a busy turn, without rendering: the hero takes a sword (its number and picture fly to
// him), walks three blocks to a monster, fights it (both attack animations, the flying number) and settles
// into its block, while a dozen monsters out of his reach idle. Also counts the heap allocations of
// those frames once the level runs (the goal is none).
#include "AllocationCounter.h"
#include "BenchGame.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

namespace {

SlotData Block(int x, int yOffset, EObject kind, int damage, int id = 0) {
    SlotData s;
    s.X = x;
    s.startYOffset = yOffset;
    s.characterType = kind;
    s.damage = damage;
    s.Id = id;
    return s;
}

// Rows 0 and 1 at height 10: the hero, a sword beside him and a path of three empty blocks to a monster.
// Rows 2 and 3 stand at heights 12 and 13, touching nothing: twelve monsters that only idle.
LevelData BusyTurn() {
    LevelData level;
    level.rowDatas.resize(4);
    auto& row0 = level.rowDatas[0].slotDatas;
    row0 = {Block(0, 0, EObject::Player, 20), Block(2, 0, EObject::Empty, 0),
            Block(4, 0, EObject::Monster, 5)};
    level.rowDatas[1].slotDatas = {Block(-1, -1, EObject::Sword, 3), Block(1, -1, EObject::Empty, 0),
                                   Block(3, -1, EObject::Empty, 0)};
    for (int k = 0; k < 6; ++k) {
        level.rowDatas[2].slotDatas.push_back(Block(2 * k - 4, 0, EObject::Monster, 30 + k, k % 3));
        level.rowDatas[3].slotDatas.push_back(Block(2 * k - 3, 0, EObject::Monster, 40 + k, (k + 1) % 3));
    }
    return level;
}

// The game on its board for a player past the tutorial's levels (their first turns wait for the player to
// read).
struct Game : BenchGame {
    Game() : BenchGame(50) {}
    /// Lays the level out afresh (alternating level numbers, so that it is a full layout), waits until
    /// it is playable and starts the turn as a release would.
    void StartTurn(const LevelData& level) {
        tower->SetData(level, 100 + (layouts++ & 1));
        for (int f = 0; f < 1200 && (tower->finished || tower->locked); ++f)
            world->Frame();
        tower->MoveDone();
    }
    bool TurnOver() const { return tower->finished || !tower->locked; }

    int layouts = 0;
};

void BM_BusyTurnFrame(benchmark::State& state) {
    Game game;
    const LevelData level = BusyTurn();
    // A first turn played through, so that every pool, label and cache the turn uses exists.
    game.StartTurn(level);
    long turnFrames = 0;
    while (!game.TurnOver()) {
        game.world->Frame();
        ++turnFrames;
    }
    game.StartTurn(level);
    long allocations = 0, frames = 0, turns = 0;
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        game.world->Frame();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
        if (game.TurnOver()) {
            state.PauseTiming();
            ++turns;
            game.StartTurn(level);
            state.ResumeTiming();
        }
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.counters["frames/turn"] = static_cast<double>(turnFrames);
    state.counters["turns"] = static_cast<double>(turns);
}
BENCHMARK(BM_BusyTurnFrame)->Unit(benchmark::kMicrosecond);

} // namespace
