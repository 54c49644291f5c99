// The desktop shell on SDL's dummy video driver: the native screen and render size, focus loss and
// minimising pausing the whole game (and releasing a press), F11, closing the window.
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/GameWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Records each pointer callback as a string, so that a test comparing the whole list can tell a
// bare release ("up") from a completed tap ("click").
class Pressable : public ComponentOf<Pressable>, public IPointerHandler {
  public:
    // Must be set before the first pointer event, as the handlers dereference it without a check.
    std::shared_ptr<std::vector<std::string>> log;
    void OnPointerDown(const PointerEvent&) override { log->push_back("down"); }
    void OnPointerUp(const PointerEvent&) override { log->push_back("up"); }
    void OnPointerClick(const PointerEvent&) override { log->push_back("click"); }
};

// Runs a whole App over a temporary data directory, with a scene 0 that holds one camera and one
// pressable block. Members are destroyed in reverse order: app goes before data, so the directory
// object outlives the app using it, and the event list stays alive through the shared pointers
// held by the builder and the block.
struct Shell {
    spire_test::TempDataDirectory data;
    std::unique_ptr<App> app;
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();

    explicit Shell(std::optional<ScreenSize> screen = std::nullopt) {
        // Both drivers have to be chosen before App::Create, because SDL reads these variables
        // when it initialises; the 1 replaces a value already set in the environment.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        LaunchOptions options;
        options.dataDir = data.Path();
        options.screen = screen;
        options.seed = 1;
        std::string error;
        // Copying the pointer keeps `this` out of the lambdas and lets the list live as long as
        // the builder that holds it.
        auto events = this->log;
        app = App::Create(
            options,
            [events](World& w) {
                w.scenes().RegisterBuilder(0, [events](World& world) {
                    world.CreateNode("camera")->AddComponent<Camera>();
                    Node* block = world.CreateNode("block"); // covers the middle of the render
                    block->AddComponent<SpriteRenderer>()->sprite =
                        Picture::Solid(400, 400, 0xffffffffu, "block");
                    block->AddComponent<Pressable>()->log = events;
                });
            },
            error);
        // ASSERT_TRUE can't be used in a constructor, since it returns from the function. Each
        // test therefore has to assert s.app itself before using it.
        EXPECT_TRUE(app) << error;
    }
    // Only queues the event. SDL copies the struct, so the local may go out of scope, and the app
    // reacts in its next Step.
    static void Push(std::uint8_t windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }
};

TEST(RenderWindow, TheWindowIsTheNativeScreenUnlessAPhoneIsGiven) {
    {
        // The braces end the first app, and its window, before the phone app is created, so the
        // two never exist together.
        Shell s;
        ASSERT_TRUE(s.app);
        GameWindow* w = s.app->window();
        ASSERT_TRUE(w);
        RenderSystem& rs = s.app->render();
        EXPECT_EQ(rs.NativeWidth(), w->StartPixelWidth());
        EXPECT_EQ(rs.NativeHeight(), w->StartPixelHeight());
        EXPECT_GT(rs.NativeHeight(), rs.NativeWidth()); // portrait
        EXPECT_EQ(rs.Width(), 1080);
        // The render width is fixed at 1080 and the height follows the screen's proportions, cut
        // to a whole number.
        EXPECT_EQ(rs.Height(), static_cast<int>(1080.0 * rs.NativeHeight() / rs.NativeWidth()));
    }
    Shell phone(ScreenSize{720, 1280});
    ASSERT_TRUE(phone.app);
    EXPECT_EQ(phone.app->render().NativeWidth(), 720);
    EXPECT_EQ(phone.app->render().NativeHeight(), 1280);
    // 1080 * 1280 / 720 = 1920.
    EXPECT_EQ(phone.app->render().Height(), 1920);
    GameWindow* w = phone.app->window();
    // Only the proportions are compared, about 1.778, because the window's own pixel size needn't
    // be 720 by 1280.
    EXPECT_NEAR(static_cast<double>(w->StartPixelHeight()) / w->StartPixelWidth(), 1280.0 / 720.0, 0.01);
}

TEST(RenderWindow, LosingFocusOrMinimisingPausesTheGameAndReleasesThePress) {
    Shell s;
    ASSERT_TRUE(s.app);
    std::vector<bool> pauses;
    s.app->onPause.Add([&](bool paused) { pauses.push_back(paused); });
    ASSERT_TRUE(s.app->Step());
    RenderSystem& rs = s.app->render();
    // The position is in render pixels, so x is 540 for the width of 1080. The block covers that
    // point and receives the press.
    s.app->input().PointerDown(
        0, {static_cast<float>(rs.Width()) / 2.f, static_cast<float>(rs.Height()) / 2.f}, false);
    ASSERT_TRUE(s.app->Step());
    EXPECT_EQ(*s.log, (std::vector<std::string>{"down"}));

    auto frames = s.app->world().clock().FrameCount();
    Shell::Push(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(s.app->Step());
    // A second step shows that the pause lasts beyond the step that received the event.
    ASSERT_TRUE(s.app->Step());
    EXPECT_TRUE(s.app->IsPaused());
    EXPECT_EQ(s.app->world().clock().FrameCount(), frames) << "no frame runs in the background";

    Shell::Push(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(s.app->Step());
    EXPECT_FALSE(s.app->IsPaused());
    // The step that handles the regained focus also runs a frame, and just one: the time spent
    // paused isn't caught up.
    EXPECT_EQ(s.app->world().clock().FrameCount(), frames + 1);
    // The press was released, without a click, when the game went to the background.
    EXPECT_EQ(*s.log, (std::vector<std::string>{"down", "up"}));

    Shell::Push(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(s.app->Step());
    EXPECT_TRUE(s.app->IsPaused());
    Shell::Push(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(s.app->Step());
    EXPECT_FALSE(s.app->IsPaused());
    // A browser page sent to the background is hidden rather than minimised.
    Shell::Push(SDL_WINDOWEVENT_HIDDEN);
    ASSERT_TRUE(s.app->Step());
    EXPECT_TRUE(s.app->IsPaused());
    Shell::Push(SDL_WINDOWEVENT_SHOWN);
    ASSERT_TRUE(s.app->Step());
    EXPECT_FALSE(s.app->IsPaused());
    // Three trips to the background give three pairs. The extra step taken while paused adds no
    // entry, so a change of state is reported once.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST(RenderWindow, TheNodeDescriptionPointsWhereAPressFindsTheNode) {
    Shell s(ScreenSize{720, 1280});
    ASSERT_TRUE(s.app);
    ASSERT_TRUE(s.app->Step());
    auto block = nlohmann::json::parse(s.app->DescribeNode("block"));
    EXPECT_EQ(block["scene"], 0);
    EXPECT_EQ(block["paused"], false);
    ASSERT_EQ(block["found"], true);
    int winW = 0, winH = 0;
    // The description gives x and y in SDL window coordinates, not render pixels, so they are
    // compared with the window's size rather than with rs.Width().
    SDL_GetWindowSize(SDL_GetWindowFromID(s.app->window()->Id()), &winW, &winH);
    EXPECT_NEAR(block["x"].get<float>(), static_cast<float>(winW) / 2.f, 1.f);
    EXPECT_NEAR(block["y"].get<float>(), static_cast<float>(winH) / 2.f, 1.f);
    // An unknown name still yields valid JSON, with "found" set to false.
    EXPECT_EQ(nlohmann::json::parse(s.app->DescribeNode("no such node"))["found"], false);

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    // Cutting the fraction moves the point by less than one unit, which is harmless in the middle
    // of a large block.
    press.button.x = static_cast<int>(block["x"].get<float>());
    press.button.y = static_cast<int>(block["y"].get<float>());
    // This press goes through SDL's queue and the window mapping, unlike a direct PointerDown
    // call, so it checks that the described point really leads to the node.
    SDL_PushEvent(&press);
    ASSERT_TRUE(s.app->Step());
    EXPECT_EQ(*s.log, (std::vector<std::string>{"down"}));
}

TEST(RenderWindow, F11TogglesFullScreenAndClosingQuits) {
    Shell s;
    ASSERT_TRUE(s.app);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    // Queued here but handled only in the Step below, so the size read in between is still that of
    // the ordinary window.
    SDL_PushEvent(&key);
    int startW = 0, startH = 0;
    SDL_Window* sdlWindow = SDL_GetWindowFromID(s.app->window()->Id());
    SDL_GetWindowSize(sdlWindow, &startW, &startH);
    ASSERT_TRUE(s.app->Step());
    EXPECT_TRUE(s.app->window()->IsFullScreen());
    // The toggle doesn't swallow the key: game code sees F11 go down in the same frame.
    EXPECT_TRUE(s.app->input().GetKeyDown("f11"));
    // The window itself covers the display, so the picture and the taps are laid out for what it has.
    SDL_Rect display{};
    SDL_GetDisplayBounds(0, &display);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow, &w, &h);
    EXPECT_EQ(w, display.w);
    EXPECT_EQ(h, display.h);
    RenderSystem& rs = s.app->render();
    // The middle of the window must map to the middle of the render, whatever margins the
    // display's shape leaves. The tolerance of 2 allows for rounding.
    Vec2 centre = s.app->window()->WindowToRender(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f);
    EXPECT_NEAR(centre.x, static_cast<float>(rs.Width()) / 2.0f, 2);
    EXPECT_NEAR(centre.y, static_cast<float>(rs.Height()) / 2.0f, 2);
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    // The same struct serves for release and second press, with only its type changed. Both reach
    // the app in one Step and must toggle once, back to the window.
    key.type = SDL_KEYDOWN;
    SDL_PushEvent(&key);
    ASSERT_TRUE(s.app->Step());
    EXPECT_FALSE(s.app->window()->IsFullScreen());
    SDL_GetWindowSize(sdlWindow, &w, &h);
    EXPECT_EQ(w, startW) << "back to the window it was";
    EXPECT_EQ(h, startH);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(s.app->Step());
    // After the quit, Run must return with exit code 0 instead of entering its loop.
    EXPECT_EQ(s.app->Run(), 0);
}

} // namespace
} // namespace engine
