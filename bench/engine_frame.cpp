// One frame's cost with many running tweens or waiting routines, and the heap allocations per frame
// (expected 0 in steady state).
#include "AllocationCounter.h"
#include "engine/scene/World.h"
#include "engine/time/Routine.h"
#include "engine/time/Tween.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Measures World::Frame while many tweens or routines stay alive, and counts the heap allocations
// those frames make. Each benchmark fills a world with nodes carrying the empty Mover component,
// then hands it to RunFrames. That runs one untimed frame, reads the shared gAllocations counter,
// times the remaining frames and reports the difference per frame.
struct Mover : engine::ComponentOf<Mover> {};

void RunFrames(benchmark::State& state, engine::World& world) {
    world.Frame(0); // warm up: first advances, records settled
    // Read after the warm-up, so allocations from building the world and from its first frame stay
    // out of the result.
    long before = gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        world.Frame(0);
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames));
}

void BM_FrameWithRunningTweens(benchmark::State& state) {
    engine::World world(engine::World::Options{1.0f / 60, 1, {}});
    int n = static_cast<int>(state.range(0));
    // The four cases take equal shares: 2500 tweens each for 10000 nodes.
    for (int i = 0; i < n; ++i) {
        engine::Node* node = world.CreateNode("n");
        node->AddComponent<Mover>();
        // Long enough never to finish while measured; a mix of the common kinds and eases.
        switch (i % 4) {
        case 0:
            engine::TweenLocalPosition(*node, {5, 5, 0}, 1e6f).SetEase(engine::Ease::OutBack);
            break;
        case 1:
            engine::TweenScale(*node, 2.0f, 1e6f).SetEase(engine::Ease::InOutCubic);
            break;
        case 2:
            engine::TweenLocalAxis(*node, engine::Axis::Y, 3, 1e6f).SetEase(engine::Ease::InOutSine);
            break;
        case 3:
            engine::TweenLocalRotation(*node, {0, 0, 90}, 1e6f).SetEase(engine::Ease::Linear).OnUpdate([] {});
            break;
        }
    }
    RunFrames(state, world);
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

engine::Routine LongWait() {
    co_await engine::Wait(1e9f);
}

// Does nothing between waits, so the time measured is that of resuming and suspending again.
engine::Routine EveryFrame() {
    for (;;)
        co_await engine::NextFrame();
}

engine::Routine PolledFlag(const bool* flag) {
    co_await engine::WaitUntil([flag] { return *flag; });
}

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    engine::World world(engine::World::Options{1.0f / 60, 1, {}});
    int n = static_cast<int>(state.range(0));
    // Static because the routines keep its address: a plain local declared after the world would
    // be destroyed before it. Nothing sets it, so the polled condition stays false.
    static bool never = false;
    for (int i = 0; i < n; ++i) {
        auto* owner = world.CreateNode("n")->AddComponent<Mover>();
        // Even indices sleep on a timer and odd ones poll the flag, 5000 of each for 10000
        // routines.
        if (i % 2 == 0)
            owner->StartRoutine(LongWait());
        else
            owner->StartRoutine(PolledFlag(&never));
    }
    RunFrames(state, world);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutinesResumingEveryFrame(benchmark::State& state) {
    engine::World world(engine::World::Options{1.0f / 60, 1, {}});
    int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        world.CreateNode("n")->AddComponent<Mover>()->StartRoutine(EveryFrame());
    // Every routine resumes in each frame, so a single allocation per resume would show as about
    // 10000 allocs/frame.
    RunFrames(state, world);
}
BENCHMARK(BM_FrameWithRoutinesResumingEveryFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
