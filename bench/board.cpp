// The board's costs on a 40-block level: a full layout, a replay refresh that renews nothing, and
// MoveDone with the path searches of one turn. Also reports whether laying out a level no larger
// than any before it made new blocks or occupants (the goal is none).
#include "BenchGame.h"
#include "game/board/Slot.h"
#include "game/characters/SlotObjectPool.h"
#include "game/presentation/SoundManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Eight rows of five blocks, all at height 12 so that every block touches its diagonal neighbours: the
// hero's reach is the whole board. Monsters, items, traps and empty blocks are mixed through it.
LevelData FortyBlocks(int variant) {
    const EObject kinds[] = {EObject::Empty,  EObject::Monster, EObject::Sword, EObject::Empty,
                             EObject::Trap,   EObject::Fruit,   EObject::Empty, EObject::Monster,
                             EObject::Shield, EObject::Empty};
    LevelData level;
    int n = 0;
    for (int row = 0; row < 8; ++row) {
        RowData r;
        for (int k = 0; k < 5; ++k, ++n) {
            SlotData s;
            s.X = row % 2 + 2 * k;
            s.startYOffset = 12 - (row + 10);
            s.characterType = n == 0 ? EObject::Player : kinds[(n + variant) % 10];
            s.damage = s.characterType == EObject::Player ? 50 : 1 + n % 7;
            r.slotDatas.push_back(s);
        }
        level.rowDatas.push_back(r);
    }
    return level;
}

// The game on its board, with what these benchmarks need of it.
struct Game : BenchGame {
    // Every MoveDone plays the match sound. In play it has ended long before the next turn and its voice
    // is free again; these loops run no frames, so the sounds are stopped outside the timing, or each turn
    // would find every voice busy and make a new one.
    static void EndEffectSounds() {
        SoundManager* sound = SoundManager::instance();
        if (!sound) return;
        for (const auto& voice : sound->asPool)
            if (engine::AudioSource* v = voice.get(); v && v != sound->bgSource.get()) v->Stop();
    }
    std::size_t Made() const {
        std::size_t n = tower->slotPool.size();
        for (const auto& pool : tower->slotObjPools)
            n += pool->Made();
        return n;
    }
};

void BM_FullLayout40(benchmark::State& state) {
    Game game;
    const LevelData levels[2] = {FortyBlocks(0), FortyBlocks(3)};
    game.tower->SetData(levels[0], 100);
    game.tower->SetData(levels[1], 101);
    const std::size_t made = game.Made();
    int i = 0;
    for (auto _ : state) {
        // A different record each time, so every call is a full layout.
        game.tower->SetData(levels[i & 1], 100 + (i & 1));
        ++i;
    }
    state.counters["new_objects"] = static_cast<double>(game.Made() - made);
    state.counters["blocks"] = static_cast<double>(game.tower->slots.size());
}
BENCHMARK(BM_FullLayout40)->Unit(benchmark::kMicrosecond);

void BM_ReplayRefreshNothingChanged40(benchmark::State& state) {
    Game game;
    const LevelData level = FortyBlocks(0);
    game.tower->SetData(level, 100);
    for (int f = 0; f < 600; ++f)
        game.world->Frame(); // risen and ready
    const std::size_t made = game.Made();
    for (auto _ : state)
        game.tower->SetData(level, 100); // the same record: the refresh routine
    state.counters["new_objects"] = static_cast<double>(game.Made() - made);
}
BENCHMARK(BM_ReplayRefreshNothingChanged40)->Unit(benchmark::kMicrosecond);

// What a turn computes: the real MoveDone (the targets touching the hero's group, their order, the start
// of the turn routine, which turns the targets toward the hero) and then every pass's search as the turn
// routine runs it, until no target is left or none can be reached. Between passes the board changes as in
// play: the target's block empties and the hero stands in the block before it, which opens further
// paths. Those changes and the stopped turn routine are undone outside the timing.
void BM_TurnSearches40(benchmark::State& state) {
    Game game;
    Tower* tower = game.tower;
    tower->SetData(FortyBlocks(0), 100);
    for (int f = 0; f < 600; ++f)
        game.world->Frame();
    Slot* const start = tower->playerSlot;
    struct Change {
        Slot* slot;
        engine::Handle<SlotObject> before;
    };
    std::vector<Change> undo;
    undo.reserve(64);
    std::size_t found = 0, targets = 0;
    for (auto _ : state) {
        tower->MoveDone();
        targets = tower->surfaceTargets.size();
        found = 0;
        while (Slot* target = tower->FindReachableTarget()) {
            ++found;
            Slot* hero = tower->playerSlot;
            undo.push_back({target, target->currentObj});
            target->currentObj = nullptr;
            if (tower->path.size() >= 2) {
                Slot* next = tower->path[tower->path.size() - 2];
                undo.push_back({hero, hero->currentObj});
                undo.push_back({next, next->currentObj});
                next->currentObj = hero->currentObj;
                hero->currentObj = nullptr;
                tower->SetPlayerSlot(next);
            }
            tower->RemovePlayerNeighBor(target);
        }
        state.PauseTiming();
        for (auto c = undo.rbegin(); c != undo.rend(); ++c)
            c->slot->currentObj = c->before;
        undo.clear();
        tower->SetPlayerSlot(start);
        tower->StopAllRoutines();
        tower->Lock(false);
        Game::EndEffectSounds();
        state.ResumeTiming();
    }
    state.counters["targets"] = static_cast<double>(targets);
    state.counters["paths"] = static_cast<double>(found);
}
BENCHMARK(BM_TurnSearches40)->Unit(benchmark::kMicrosecond);

// The real MoveDone (targets, order, the turn's first step) on the same board, for comparison.
void BM_MoveDone40(benchmark::State& state) {
    Game game;
    Tower* tower = game.tower;
    tower->SetData(FortyBlocks(0), 100);
    for (int f = 0; f < 600; ++f)
        game.world->Frame();
    for (auto _ : state) {
        tower->MoveDone();
        state.PauseTiming();
        tower->StopAllRoutines();
        tower->Lock(false);
        Game::EndEffectSounds();
        state.ResumeTiming();
    }
    state.counters["targets"] = static_cast<double>(tower->surfaceTargets.size());
}
BENCHMARK(BM_MoveDone40)->Unit(benchmark::kMicrosecond);

} // namespace
