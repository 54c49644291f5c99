// Frame cost of a home-like scene, headless: the update plus building the draw list (what a frame costs
// the CPU in the window, where the GPU rasterizes), rasterizing with the software renderer reported
// apart; and the time from start to the first drawn frame, in process and for the real executable.
#include "AllocationCounter.h"
#include "engine/app/App.h"
#include "engine/input/Button.h"
#include "engine/input/Input.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RectTransform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareTarget.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/World.h"
#include "game/scenes/Scenes.h"
#include "game/services/ServiceHub.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace engine;

// The home screen's make-up: a room of pictures, a hero, a title, and an interface of buttons, labels,
// a coin counter and badges; some labels change every frame like a counting coin display.
void BuildHomeLike(World& w) {
    Node* cam = w.CreateNode("Main Camera");
    cam->SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 9.6f * 2340 / 1920;
    const char* art[] = {"ui/white", "ui/panel", "ui/circle", "ui/button_round"};
    for (int i = 0; i < 24; ++i) {
        Node* n = w.CreateNode("room " + std::to_string(i));
        const int column = i % 6, row = i / 6;
        n->SetLocalPosition({-4.f + static_cast<float>(column) * 1.6f, -6.f + static_cast<float>(row) * 3.f,
                             static_cast<float>(i % 3)});
        n->SetLocalScale({1.5f, 1.5f, 1});
        auto* s = n->AddComponent<SpriteRenderer>();
        s->SetSprite(art[i % 4]);
        s->sortingOrder = i % 5;
    }
    Node* title = w.CreateNode("Title");
    title->SetLocalPosition({0, 7, 0});
    title->AddComponent<TextMesh>()->text = "关卡 12";
    Node* sparks = w.CreateNode("Sparks");
    auto* burst = sparks->AddComponent<ParticleBurst>();
    burst->SetPicture("ui/circle");
    burst->count = 30;
    burst->lifetime = 1e6f; // stays alive through the run

    Node* canvas = w.CreateNode("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->mode = CanvasMode::Camera;
    for (int i = 0; i < 12; ++i) {
        Node* b = w.CreateNode("Button " + std::to_string(i), canvas);
        auto* rt = b->AddComponent<RectTransform>();
        const int pair = i / 2;
        rt->SetAnchor({i % 2 ? 1.f : 0.f, 0.2f + 0.06f * static_cast<float>(pair)});
        rt->sizeDelta = {300, 110};
        b->AddComponent<Image>()->SetSprite(i % 3 ? "ui/button" : "ui/button_orange");
        b->AddComponent<Button>();
        Node* label = w.CreateNode("Label", b);
        label->AddComponent<RectTransform>()->Stretch();
        label->AddComponent<Text>()->text = i % 2 ? "装饰" : "每日奖励";
        Node* badge = w.CreateNode("Badge", b);
        auto* brt = badge->AddComponent<RectTransform>();
        brt->SetAnchor({1, 1});
        brt->sizeDelta = {40, 40};
        badge->AddComponent<Image>()->SetSprite("ui/circle");
    }
    Node* coins = w.CreateNode("Coins", canvas);
    auto* crt = coins->AddComponent<RectTransform>();
    crt->SetAnchor({0.5f, 1});
    crt->sizeDelta = {400, 100};
    coins->AddComponent<Text>()->text = "12.500";
}

struct Headless {
    World world{World::Options{1.0f / 60.0f, 1, {}}};
    RenderSystem rs{world};
    Input input{world, rs};
    SoftwareTarget target;
    Headless() {
        Log::SetQuiet(true);
        std::string error;
        if (!rs.fonts().Open(error)) std::abort();
        rs.SetNativeScreen(1080, 2340, 415);
        BuildHomeLike(world);
        world.FindNode("Sparks")->GetComponent<ParticleBurst>()->Play();
        world.Frame();
        DrawList warm;
        rs.Collect(warm, false); // texts rasterized once, as the first frame of the scene does
        if (!target.Resize(rs.Width(), rs.Height(), error)) std::abort();
    }
};

void BM_HomeFrameUpdateAndDrawList(benchmark::State& state) {
    Headless h;
    DrawList list;
    h.world.Frame();
    h.rs.Collect(list, false);
    long before = gAllocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        h.world.Frame();
        h.rs.Collect(list, false);
        benchmark::DoNotOptimize(list.order.data());
        ++frames;
    }
    state.counters["items"] = static_cast<double>(list.order.size());
    state.counters["allocsPerFrame"] = static_cast<double>(gAllocations.load() - before) /
                                       static_cast<double>(std::max<std::int64_t>(frames, 1));
}
BENCHMARK(BM_HomeFrameUpdateAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_HomeFrameUpdateOnly(benchmark::State& state) {
    Headless h;
    for (auto _ : state)
        h.world.Frame();
}
BENCHMARK(BM_HomeFrameUpdateOnly)->Unit(benchmark::kMicrosecond);

void BM_HomeFrameSoftwareRaster(benchmark::State& state) {
    Headless h;
    DrawList list;
    h.rs.Collect(list, false);
    RenderDevice& device = *h.target.Device();
    for (auto _ : state) {
        device.ResetStats();
        list.Submit(device);
        SDL_RenderFlush(device.Sdl());
    }
    state.counters["drawCalls"] = device.DrawCalls();
}
BENCHMARK(BM_HomeFrameSoftwareRaster)->Unit(benchmark::kMillisecond);

// The game's own home screen with its services, once the start-up overlay has cleared.
void BM_GameHomeFrameUpdateAndDrawList(benchmark::State& state) {
    Log::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "spire-bench-home";
    LaunchOptions options;
    options.headless = true;
    options.frames = 1 << 30;
    options.dataDir = dir;
    options.screen = ScreenSize{1080, 2340};
    options.seed = 1;
    std::string error;
    // As the game starts: the service stand-ins beside the world, then the scenes.
    auto app = App::Create(
        options, [](World& w) { RegisterGameScenes(w); }, error,
        [&options](World& w) -> std::shared_ptr<void> { return ServiceHub::Start(w, options); });
    if (!app) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 4 * 60; ++i)
        app->Step();
    if (app->world().scenes().ActiveSceneIndex() != kHomeScene) {
        state.SkipWithError("the home scene did not load");
        return;
    }
    DrawList list;
    for (auto _ : state) {
        app->Step();
        app->render().Collect(list, false);
        benchmark::DoNotOptimize(list.order.data());
    }
    state.counters["items"] = static_cast<double>(list.order.size());
    app.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameHomeFrameUpdateAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_StartToFirstFrameInProcess(benchmark::State& state) {
    Log::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "spire-bench-render";
    LaunchOptions options;
    options.headless = true;
    options.frames = 1;
    options.dataDir = dir;
    for (auto _ : state) {
        std::string error;
        auto app = App::Create(
            options, [](World& w) { w.scenes().RegisterBuilder(0, BuildHomeLike); }, error);
        if (!app) {
            state.SkipWithError(error.c_str());
            break;
        }
        app->Step();
        benchmark::DoNotOptimize(app->DrawHeadless(error));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToFirstFrameInProcess)->Unit(benchmark::kMillisecond)->Iterations(20);

// The real executable, from exec to exit after its first frame: headless (the frame drawn by a
// screenshot) and in a window. The window runs on the X server of DISPLAY when there is one (the
// benchmark's label says which), otherwise on SDL's dummy video driver, which makes no renderer and so
// measures less. In a window the game writes the steady clock's time of its first presented frame to the
// file in SPIRE_FIRST_FRAME_FILE: "first_frame_ms" is the median time from exec to that frame,
// "exit_ms" the median time to the process's end. The sound driver is the machine's own (a missing
// device is part of what a start pays), unless SDL_AUDIODRIVER says otherwise.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void RunSpire(benchmark::State& state, bool window) {
    auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "spire";
    if (!std::filesystem::exists(bin)) {
        state.SkipWithError("spire is not built next to the benchmark");
        return;
    }
    const char* display = std::getenv("DISPLAY");
    const bool realX = window && display && *display;
    if (window)
        state.SetLabel(realX ? std::string("X server ") + display : "dummy video driver (no DISPLAY)");
    auto dir = std::filesystem::temp_directory_path() / ("spire-bench-exec-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto script = dir / "first.txt";
    auto stamp = dir / "first-frame";
    std::string shot = (dir / "first.png").string();
    std::FILE* f = std::fopen(script.c_str(), "w");
    std::fprintf(f, "screenshot %s\nquit\n", shot.c_str());
    std::fclose(f);
    std::vector<double> firstFrame, exitTime;
    for (auto _ : state) {
        std::filesystem::remove(stamp);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            if (window) {
                if (!realX) setenv("SDL_VIDEODRIVER", "dummy", 1);
                setenv("SPIRE_FIRST_FRAME_FILE", stamp.c_str(), 1);
                execl(bin.c_str(), "spire", "--frames", "1", "--data-dir", dir.c_str(), (char*)nullptr);
            } else {
                execl(bin.c_str(), "spire", "--headless", "--script", script.c_str(), "--data-dir",
                      dir.c_str(), (char*)nullptr);
            }
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("spire failed");
            break;
        }
        exitTime.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (window) {
            std::FILE* in = std::fopen(stamp.c_str(), "r");
            long long ns = 0;
            if (!in || std::fscanf(in, "%lld", &ns) != 1) {
                if (in) std::fclose(in);
                state.SkipWithError("spire wrote no time of its first frame");
                break;
            }
            std::fclose(in);
            const auto at = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
            firstFrame.push_back(std::chrono::duration<double, std::milli>(at - start).count());
        }
    }
    state.counters["exit_ms"] = Median(exitTime);
    if (window) state.counters["first_frame_ms"] = Median(firstFrame);
    std::filesystem::remove_all(dir);
}
void BM_ProcessStartToFirstFrameHeadless(benchmark::State& state) {
    RunSpire(state, false);
}
void BM_ProcessStartToFirstFrameWindow(benchmark::State& state) {
    RunSpire(state, true);
}
BENCHMARK(BM_ProcessStartToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_ProcessStartToFirstFrameWindow)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
