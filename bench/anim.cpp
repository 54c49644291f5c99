// Cost of the skeletal animation step for a full board: 30 heroes each advanced, posed and turned into
// draw items per frame, as the Animation stage and the draw-list build do.
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonJson.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace engine;

// Measures one frame of skeletal animation for thirty characters that share one loaded
// SkeletonData, while each keeps its own pose and playback state. Setup spreads them over five
// skins and clips. A timed pass then advances each state, applies it to the skeleton, updates the
// world transforms and appends to one shared draw list, in that order.
struct Character {
    Skeleton skeleton;
    AnimationState state;
    explicit Character(const std::shared_ptr<const SkeletonData>& data) : skeleton(data), state(data) {}
};

std::shared_ptr<const SkeletonData> Hero() {
    static const auto data =
        SkeletonJson::Load(std::filesystem::path(SPIRE_SOURCE_ASSETS) / "skeletons" / "hero.json");
    return data;
}

void BM_UpdateApply30(benchmark::State& bench) {
    const auto data = Hero();
    if (!data) {
        bench.SkipWithError("assets/skeletons/hero.json did not load");
        return;
    }
    const char* animations[] = {"idle", "walk", "walk_sword", "attack_sword3", "win"};
    std::vector<std::unique_ptr<Character>> characters;
    for (int i = 0; i < 30; ++i) {
        auto c = std::make_unique<Character>(data);
        // Skin and clip both follow i % 5, so character 7 wears skin3 and plays walk_sword.
        c->skeleton.SetSkin("skin" + std::to_string(1 + i % 5));
        c->state.SetAnimation(1, animations[i % 5], true);
        c->state.Update(0.037f * float(i)); // different phases
        characters.push_back(std::move(c));
    }
    std::vector<SkeletonDrawItem> items;
    items.reserve(30 * data->slots.size());
    // Listeners are attached after the phase offsets above, so callbacks raised by those updates
    // are not counted.
    int events = 0;
    for (auto& c : characters)
        c->state.AddListener([&events](const AnimationStateEvent&) { ++events; });
    for (auto _ : bench) {
        items.clear();
        for (auto& c : characters) {
            c->state.Update(1.0f / 60.0f);
            c->state.Apply(c->skeleton);
            c->skeleton.UpdateWorldTransform();
            c->skeleton.BuildDrawList(items);
        }
        benchmark::DoNotOptimize(items.data());
    }
    bench.counters["draw_items"] = double(items.size());
    // The event count runs over all passes and needs dividing, while items is cleared each pass
    // and holds just the last frame.
    bench.counters["callbacks_per_frame"] = double(events) / double(bench.iterations());
}
BENCHMARK(BM_UpdateApply30)->Unit(benchmark::kMicrosecond);

} // namespace
