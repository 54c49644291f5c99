// The home room's frame on the CPU: the room, the hero, a shower of 28 coins in the air and two panels
// appearing, as update plus draw-list building, and the heap allocations per frame (the goal is none).
#include "game/meta/Home.h"
#include "AllocationCounter.h"
#include "engine/app/App.h"
#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/meta/CoinFlyPool.h"
#include "game/meta/DecorUI.h"
#include "game/scenes/Scenes.h"
#include "game/services/ServiceHub.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace engine;

namespace {

Node* FindNode(World& world, const std::string& root, const std::string& path) {
    for (Node* r : world.Roots())
        if (r->Name() == root) return r->FindChild(path);
    return nullptr;
}

/// One home frame in a steady loop: every 0.75 s (the length of a coin's flight) a new shower of 28 coins
/// leaves and the two panels are shown again, so the frame always has 28 coins in the air and panels
/// appearing.
void BM_HomeRoomWithCoinsAndPanels(benchmark::State& state) {
    Log::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "spire-bench-home-room";
    std::filesystem::remove_all(dir);
    LaunchOptions options;
    options.headless = true;
    options.frames = 1 << 30;
    options.dataDir = dir;
    options.screen = ScreenSize{1080, 2340};
    options.seed = 1;
    std::string error;
    auto app = App::Create(
        options, [](World& w) { RegisterGameScenes(w); }, error,
        [&options](World& w) -> std::shared_ptr<void> { return ServiceHub::Start(w, options); });
    if (!app) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 4 * 60; ++i)
        app->Step();
    World& world = app->world();
    Home* home = Home::instance();
    CoinFlyPool* pool = CoinFlyPool::instance();
    Node* settings = FindNode(world, "HomeCanvas", "SettingsPanel");
    Node* allClear = home ? home->allLevelsClearPanel.get() : nullptr;
    if (!home || !pool || !settings || !allClear) {
        state.SkipWithError("the home scene did not load");
        return;
    }
    const Vec3 to = home->coinUI->coinImg->node()->WorldPosition();
    auto wave = [&] {
        pool->AddCoin(28, {0, -300, 0}, to);
        for (Node* panel : {settings, allClear}) {
            panel->SetActive(false);
            panel->SetActive(true);
        }
    };
    // Two waves first, so the pool and every cache have grown to their steady size.
    for (int i = 0; i < 2 * 45; ++i) {
        if (i % 45 == 0) wave();
        app->Step();
    }
    DrawList list;
    long frames = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        if (frames % 45 == 0) wave();
        app->Step();
        app->render().Collect(list, false);
        benchmark::DoNotOptimize(list.order.data());
        ++frames;
    }
    const long allocations = gAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["items"] = static_cast<double>(list.order.size());
    int flying = 0;
    for (const auto& coin : pool->coins)
        flying += coin && coin->node()->ActiveSelf() ? 1 : 0;
    state.counters["coins_in_air"] = flying;
    app.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HomeRoomWithCoinsAndPanels)->Unit(benchmark::kMicrosecond);

/// The home frame with a shop panel open and settled: the decor panel's twenty tiles, or the outfit panel's
/// six standing figures and its idling preview, over the room; update and draw-list building, and the heap
/// allocations per frame once the panel has finished appearing (the goal is none).
void BM_HomeShopPanelOpen(benchmark::State& state) {
    Log::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "spire-bench-home-shop";
    std::filesystem::remove_all(dir);
    LaunchOptions options;
    options.headless = true;
    options.frames = 1 << 30;
    options.dataDir = dir;
    options.screen = ScreenSize{1080, 2340};
    options.seed = 1;
    std::string error;
    auto app = App::Create(
        options, [](World& w) { RegisterGameScenes(w); }, error,
        [&options](World& w) -> std::shared_ptr<void> { return ServiceHub::Start(w, options); });
    if (!app) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 4 * 60; ++i)
        app->Step();
    Home* home = Home::instance();
    DecorUI* panel = home ? (state.range(0) == 0 ? home->upgradeUI.get() : home->outfitUI.get()) : nullptr;
    if (!panel) {
        state.SkipWithError("the home scene has no shop panels");
        return;
    }
    panel->node()->SetActive(true);
    for (int i = 0; i < 60; ++i) // the panel pops in and every label is drawn once
        app->Step();
    DrawList list;
    long frames = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        app->Step();
        app->render().Collect(list, false);
        benchmark::DoNotOptimize(list.order.data());
        ++frames;
    }
    const long allocations = gAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["items"] = static_cast<double>(list.order.size());
    state.SetLabel(state.range(0) == 0 ? "decor panel" : "outfit panel");
    app.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HomeShopPanelOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
