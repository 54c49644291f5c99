// One frame of a busy turn, without rendering: the hero takes a sword (its number and picture fly to
// him), walks three blocks to a monster, fights it (both attack animations, the flying number) and settles
// into its block, while a dozen monsters out of his reach idle. Also counts the heap allocations of
// those frames once the level runs (the goal is none).
#include "engine/io/DataDirectory.h"
#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "game/board/BoardSceneBuilder.h"
#include "game/board/Tower.h"
#include "game/core/GameManager.h"
#include "game/scenes/Scenes.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

namespace {
std::atomic<long> gAllocations{0};
}

// Counting every heap allocation: the replacement pair below is malloc/free underneath, which the
// compiler cannot see through once they are replaced, hence the silenced warning.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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

// The game headless on its game scene, as a player reaches it.
struct Game {
    Game() {
        std::string dir = (std::filesystem::temp_directory_path() / "spire-bench-XXXXXX").string();
        if (!::mkdtemp(dir.data())) std::abort();
        data = dir;
        engine::Log::SetQuiet(true);
        engine::DataDirectory::Use(data);
        world = std::make_unique<engine::World>(engine::World::Options{1.0f / 60.0f, 1, {}});
        render = std::make_unique<engine::RenderSystem>(*world);
        RegisterGameScenes(*world, BuildBoard);
        world->scenes().LoadSceneNow(kBootScene);
        for (int i = 0; i < 200; ++i)
            world->Frame();
        // A player past the tutorial's levels: their first turns wait for the player to read.
        GameManager* manager = GameManager::instance();
        PlayerData::Values values = manager->playerData.GetValues();
        values.currentLevelId = 50;
        manager->playerData = PlayerData(values);
        manager->playerData.SetCoinChangedNotification(&manager->onCoinChanged);
        manager->changeScene->Change(kGameScene);
        for (int i = 0; i < 200; ++i)
            world->Frame();
        tower = Tower::instance();
    }
    ~Game() {
        render.reset();
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    /// Lays the level out afresh (alternating level numbers, so that it is a full layout), waits until
    /// it is playable and starts the turn as a release would.
    void StartTurn(const LevelData& level) {
        tower->SetData(level, 100 + (layouts++ & 1));
        for (int f = 0; f < 1200 && (tower->finished || tower->locked); ++f)
            world->Frame();
        tower->MoveDone();
    }
    bool TurnOver() const { return tower->finished || !tower->locked; }

    std::filesystem::path data;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::RenderSystem> render;
    Tower* tower = nullptr;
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
