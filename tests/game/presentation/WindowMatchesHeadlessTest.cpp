// One picture whatever draws it: the same moments of the game drawn by the window's render path (the
// off-screen frame of a GameWindow, on every renderer SDL can open here without a display: OpenGL and
// OpenGL ES through EGL, and software) and by the headless renderer of screenshots, compared pixel by
// pixel. A new drawing feature is covered by adding a moment to the table.
#include "game/meta/OutcomeScene.h"

#include "engine/render/GameWindow.h"
#include "engine/render/SoftwareTarget.h"
#include "game/board/LevelData.h"
#include "game/core/ChangeScene.h"
#include "game/scenes/BoardSceneBuilder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using outcome_test::OutcomeScene;

/// The GL drivers keep some start-up allocations until the process ends, and are unloaded before the
/// leak checker could name them: what they allocate while this lives is not ours to report.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
#endif
};

/// Every window renderer that opens without a display, each on its own window.
class WindowPaths {
  public:
    WindowPaths() {
        [[maybe_unused]] DriverAllocations drivers;
        // The offscreen video driver gives the GL renderers a context through EGL; without EGL the dummy
        // driver still gives the software one.
        for (const char* driver : {"offscreen", "dummy"}) {
            SDL_setenv("SDL_VIDEODRIVER", driver, 1);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) break;
        }
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        for (const char* renderer : {"opengl", "opengles2", "software"}) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer);
            std::string error;
            auto window = engine::GameWindow::Open({}, error);
            SDL_RendererInfo info{};
            if (!window || SDL_GetRendererInfo(window->Device().Sdl(), &info) != 0) continue;
            // SDL falls back to another renderer when the asked one fails: keep each renderer once.
            if (std::find(names.begin(), names.end(), info.name) != names.end()) continue;
            names.emplace_back(info.name);
            windows.push_back(std::move(window));
        }
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    }
    ~WindowPaths() {
        [[maybe_unused]] DriverAllocations drivers;
        windows.clear();
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    WindowPaths(const WindowPaths&) = delete;
    WindowPaths& operator=(const WindowPaths&) = delete;

    std::vector<std::string> names;
    std::vector<std::unique_ptr<engine::GameWindow>> windows;
};

using Frame = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Frame DrawHeadless(engine::RenderSystem& render, engine::SoftwareTarget& target) {
    std::string error;
    EXPECT_TRUE(target.Resize(render.Width(), render.Height(), error)) << error;
    render.Render(*target.Device());
    return {SDL_ConvertSurfaceFormat(target.Surface(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface};
}

Frame DrawInWindow(engine::RenderSystem& render, engine::GameWindow& window) {
    [[maybe_unused]] DriverAllocations drivers;
    std::string error;
    EXPECT_TRUE(window.BeginFrame(render.Width(), render.Height(), error)) << error;
    render.Render(window.Device());
    return {window.ReadFrame(), &SDL_FreeSurface};
}

/// How far two frames differ: renderers sample scaled pictures differently (nearest or linear), so
/// edges of pictures differ by a pixel; what a player sees is compared over 16 x 16 cells of the mean
/// colour, and the worst cell is reported.
struct Difference {
    int worst = 0; ///< largest difference of a cell's mean red, green or blue (0..255)
    int x = 0, y = 0;
};

Difference Compare(SDL_Surface* a, SDL_Surface* b) {
    Difference d;
    if (a->w != b->w || a->h != b->h) return {255, -1, -1};
    constexpr int kCell = 16;
    for (int cy = 0; cy + kCell <= a->h; cy += kCell)
        for (int cx = 0; cx + kCell <= a->w; cx += kCell) {
            int sum[2][3] = {};
            for (int y = cy; y < cy + kCell; ++y)
                for (int x = cx; x < cx + kCell; ++x)
                    for (int s = 0; s < 2; ++s) {
                        SDL_Surface* f = s ? b : a;
                        const auto* p = static_cast<const Uint8*>(f->pixels) + y * f->pitch + x * 4;
                        for (int c = 0; c < 3; ++c)
                            sum[s][c] += p[c];
                    }
            for (int c = 0; c < 3; ++c) {
                int diff = std::abs(sum[0][c] - sum[1][c]) / (kCell * kCell);
                if (diff > d.worst) d = {diff, cx, cy};
            }
        }
    return d;
}

int TranslucentPixels(SDL_Surface* rgba) {
    int n = 0;
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            n += static_cast<const Uint8*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3] != 255;
    return n;
}

/// A hero of 4 below the princess: raising his block frees her.
constexpr char kRescueRecord[] = R"({"rowDatas": [
    {"slotDatas": [{"X": 0, "characterType": 1, "damage": 4}]},
    {"slotDatas": [{"X": 1, "characterType": 8, "damage": -2}]}]})";

/// How much a cell may differ (of 255) where the software renderer magnifies pictures by the nearest
/// pixel and the others filter: at the edges of art drawn larger than its picture, up to 33 measured (a
/// monster's outline on the board, the defeat's close-up). A layer drawn opaque or missing, a wrong
/// colour or order differ by 100 and more.
constexpr int kTolerance = 40;
/// The rescue's close-up draws the hero about six times his picture's size: 63 measured at his eye.
constexpr int kCloseUpTolerance = 72;

struct Moment {
    const char* what;
    const char* record; ///< a level record to play, or null for the first level
    std::function<void(OutcomeScene&)> reach;
    int tolerance = kTolerance;
};

void PlayAndWait(OutcomeScene& game, float seconds) {
    ASSERT_TRUE(game.PlayTheMove());
    game.world().RunFor(seconds);
}

/// Draws the frame headless and in every window path and expects the same picture within `tolerance`.
void ExpectTheSamePictureEverywhere(WindowPaths& paths, engine::RenderSystem& render,
                                    const std::filesystem::path& dataDir, int tolerance = kTolerance) {
    engine::SoftwareTarget target;
    Frame headless = DrawHeadless(render, target);
    ASSERT_TRUE(headless);
    // A screenshot is as opaque as the screen it shows, however many translucent layers it holds.
    std::string error;
    const auto shot = dataDir / "shot.png";
    ASSERT_TRUE(target.SavePng(shot, error)) << error;
    auto saved = engine::Picture::LoadPng(shot.string(), error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(TranslucentPixels(saved->Surface()), 0);
    for (std::size_t i = 0; i < paths.windows.size(); ++i) {
        SCOPED_TRACE(paths.names[i]);
        Frame window = DrawInWindow(render, *paths.windows[i]);
        ASSERT_TRUE(window) << SDL_GetError();
        Difference d = Compare(headless.get(), window.get());
        EXPECT_LE(d.worst, tolerance) << "the cell at (" << d.x << ", " << d.y << ") differs by " << d.worst;
    }
}

TEST(WindowMatchesHeadless, EveryMomentLooksTheSameInTheWindowAndInScreenshots) {
    WindowPaths paths;
    ASSERT_FALSE(paths.windows.empty()) << "no window renderer opens here: " << SDL_GetError();
    std::string compared;
    for (const auto& n : paths.names)
        compared += " " + n;
    RecordProperty("renderers", compared);
    std::printf("window renderers compared with the headless one:%s\n", compared.c_str());

    const Moment moments[] = {
        {"the first level's explanation over the board", nullptr, [](OutcomeScene&) {}},
        {"a fight", outcome_test::kWinRecord,
         [](OutcomeScene& g) {
             g.DragBlock(0, 0.9f);
             g.world().RunUntil([&] { return g.tower()->locked; }, 1);
             g.world().RunFor(0.5f);
         }},
        {"the victory panel with its confetti", outcome_test::kWinRecord,
         [](OutcomeScene& g) { PlayAndWait(g, 1.5f); }},
        {"the defeat panel over the fight", outcome_test::kLoseRecord,
         [](OutcomeScene& g) { PlayAndWait(g, 1.5f); }},
        {"a scene change at its mid-point", outcome_test::kWinRecord,
         [](OutcomeScene& g) {
             PlayAndWait(g, 1.0f);
             GameManager::instance()->changeScene->Change(kHomeScene);
             g.world().RunFor(0.25f);
         }},
        {"the test advertisement over the victory panel", outcome_test::kWinRecord,
         [](OutcomeScene& g) {
             PlayAndWait(g, 1.0f);
             ASSERT_TRUE(g.world().RunUntil([&] { return g.RewardedReady(); }, 5));
             g.Tap(std::string(outcome_test::kVictoryWindow) + "RewardButton");
             g.world().RunFor(0.3f);
         }},
        {"the home screen", outcome_test::kWinRecord,
         [](OutcomeScene& g) {
             GameManager::instance()->changeScene->Change(kHomeScene);
             ASSERT_TRUE(g.world().RunUntil(
                 [&] {
                     return g.world().scenes().ActiveSceneIndex() == kHomeScene && !g.scene.InputBlocked();
                 },
                 5));
             g.world().RunFor(0.5f);
         }},
        {"the rescue's close-up", kRescueRecord, [](OutcomeScene& g) { PlayAndWait(g, 0.5f); },
         kCloseUpTolerance},
        {"the settings panel at home", outcome_test::kWinRecord,
         [](OutcomeScene& g) {
             GameManager::instance()->changeScene->Change(kHomeScene);
             ASSERT_TRUE(g.world().RunUntil(
                 [&] {
                     return g.world().scenes().ActiveSceneIndex() == kHomeScene && !g.scene.InputBlocked();
                 },
                 5));
             g.Tap("HomeCanvas/SettingsButton");
             g.world().RunFor(1.0f);
         }},
        {"the outfit panel at home, its figures drawn inside the panel", outcome_test::kWinRecord,
         [](OutcomeScene& g) {
             GameManager::instance()->changeScene->Change(kHomeScene);
             ASSERT_TRUE(g.world().RunUntil(
                 [&] {
                     return g.world().scenes().ActiveSceneIndex() == kHomeScene && !g.scene.InputBlocked();
                 },
                 5));
             g.Tap("HomeCanvas/OutfitButton");
             g.world().RunFor(1.0f);
         }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        OutcomeScene game(1, m.record);
        std::string error;
        ASSERT_TRUE(game.scene.render.fonts().Open(error)) << error;
        m.reach(game);
        ExpectTheSamePictureEverywhere(paths, game.scene.render, game.world().DataDir(), m.tolerance);
    }

    // Each level's start, every tower style among them, on one board: a level after the other, laid out
    // afresh in the style given to it.
    {
        OutcomeScene game(0);
        std::string error;
        ASSERT_TRUE(game.scene.render.fonts().Open(error)) << error;
        Tower* tower = game.tower();
        constexpr int kStyles = 5;
        for (int level = 0; level < kStyles && LoadLevelData(level); ++level) {
            SCOPED_TRACE("the start of level " + std::to_string(level + 1) + " in tower style " +
                         std::to_string(level));
            tower->towerId = level;
            // Another level first: the same record again would only renew what changed.
            game.SetPlayerLevel(LoadLevelData(level + 1) ? level + 1 : level - 1);
            tower->LoadCurrentLevel(true);
            game.SetPlayerLevel(level);
            tower->LoadCurrentLevel(true);
            ASSERT_TRUE(game.scene.RunUntilReady(10));
            ExpectTheSamePictureEverywhere(paths, game.scene.render, game.world().DataDir());
        }
    }

    // The start-up: the white screen with the game's name, before the home screen.
    {
        SCOPED_TRACE("the start-up screen");
        spire_test::TestWorld world;
        engine::RenderSystem render(world);
        render.SetNativeScreen(1080, 1920, 420);
        std::string error;
        ASSERT_TRUE(render.fonts().Open(error)) << error;
        RegisterGameScenes(world, BuildBoard);
        world.scenes().LoadSceneNow(kBootScene);
        world.RunFor(0.6f);
        ExpectTheSamePictureEverywhere(paths, render, world.DataDir());
    }
}

} // namespace

namespace {

TEST(WindowMatchesHeadless, TheFirstFrameIsTheWhiteStartUpScreen) {
    spire_test::TestWorld world;
    engine::RenderSystem render(world);
    render.SetNativeScreen(1080, 1920, 420);
    RegisterGameScenes(world, BuildBoard);
    world.scenes().LoadSceneNow(kBootScene);
    world.Step();
    engine::SoftwareTarget target;
    Frame frame = DrawHeadless(render, target);
    ASSERT_TRUE(frame);
    int dark = 0;
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x) {
            const auto* p = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + x * 4;
            dark += p[0] < 250 || p[1] < 250 || p[2] < 250;
        }
    EXPECT_EQ(dark, 0);
}

} // namespace
