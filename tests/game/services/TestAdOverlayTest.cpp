// The visible test advertisement, driven through the real pointer path: it covers the game while an
// advertisement is on screen, counts the seconds down, and only an advertisement watched to its end pays
// the reward; the close button hides it, a tap elsewhere on it is a click on the advertisement.
#include "game/services/TestAdOverlay.h"
#include "game/services/ServiceTestSupport.h"

#include "engine/audio/AudioDevice.h"
#include "engine/input/Input.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/render/RenderSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using svctest::Rig;

// Puts a rendered 1080x1920 screen and a pointer on top of a Rig, so a test can look nodes up by
// name and tap at pixels. It keeps a reference to the rig and searches below its services node,
// which is null until Boot, so build it after Boot and let it go before the rig.
struct Screen {
    explicit Screen(Rig& r) : rig(r), render(r.world), input(r.world, render) {
        render.SetNativeScreen(1080, 1920, 420);
    }

    // Every name but the panel's own is looked up beneath the panel: "TestAdClose" becomes
    // "TestAdOverlay/TestAdPanel/TestAdClose". PanelShown and Countdown use the result directly,
    // so the nodes they name have to exist.
    engine::Node* Find(const std::string& name) {
        const std::string panel = "TestAdOverlay/TestAdPanel";
        return rig.services->FindChild(name == "TestAdPanel" ? panel : panel + "/" + name);
    }
    bool PanelShown() { return Find("TestAdPanel")->ActiveInHierarchy(); }
    std::string Countdown() { return Find("TestAdCountdown")->GetComponent<engine::Text>()->text; }
    // Press and release each get a world step of their own, so one tap costs two steps of game
    // time. Tests that time a tap exactly have to allow for this.
    void Tap(engine::Vec2 pixel) {
        input.PointerDown(1, pixel, true);
        rig.world.Step();
        input.PointerUp(1, pixel);
        rig.world.Step();
    }
    // The assertion returns from this helper only; the calling test records the failure and runs
    // on without the tap.
    void TapNode(const std::string& name) {
        auto centre = render.ScreenCentreOf(Find(name));
        ASSERT_TRUE(centre.has_value()) << name;
        Tap(*centre);
    }

    // The order matters: members are initialised as declared, and input is built from render.
    Rig& rig;
    engine::RenderSystem render;
    engine::Input input;
};

TEST(TestAdOverlay, CountsDownAndPaysOnlyWhenWatchedToTheEnd) {
    const struct {
        const char* what;
        float closeAt;     // seconds after the request when the person taps the close button
        const char* label; // what the advertisement says just before the close
        int rewards;
    } cases[] = {
        {"closed after 2.5 s", 2.5f, "3 秒", 0},
        {"closed just before the end", 4.8f, "1 秒", 0},
        {"closed once the countdown is over", 6.0f, "奖励已获得", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(svctest::Settings(sdk::AdBehaviour::Interactive));
        rig.Boot();
        Screen screen(rig);
        // The test asks for no load itself; booting the service objects leads to one, which takes
        // the 0.5 s set by Settings.
        ASSERT_TRUE(rig.world.RunUntil(
            [&] {
                return rig.Local().ads.IsReady(sdk::AdFormat::Rewarded, rig.hub->Settings().rewardedAdUnitId);
            },
            5));
        EXPECT_FALSE(screen.PanelShown());

        int rewards = 0;
        rig.Bridge().ShowRewardedAds([&] { ++rewards; });
        // Handlers are delivered through the world's queue, so the panel is checked only after a
        // step. This step already counts towards closeAt.
        rig.world.Step();
        ASSERT_TRUE(screen.PanelShown());
        EXPECT_EQ(screen.Countdown(), "5 秒");
        rig.world.RunFor(1.5f);
        EXPECT_EQ(screen.Countdown(), "4 秒");

        // Two steps are taken off: the one right after the request and the press step inside Tap.
        // The release then falls at closeAt. For 2.5 s just over 2.5 of the 5 seconds remain at
        // the label check, and the label rounds up to 3.
        rig.world.RunFor(c.closeAt - 1.5f - 2 * rig.world.StepSeconds());
        EXPECT_EQ(rewards, c.rewards) << "the reward comes at the end of the countdown, not at the close";
        EXPECT_EQ(screen.Countdown(), c.label);
        screen.TapNode("TestAdClose");
        EXPECT_FALSE(screen.PanelShown());
        // Runs well past the 5 s countdown, so a reward paid late after an early close, or paid
        // twice, would show up here.
        rig.world.RunFor(8);
        EXPECT_EQ(rewards, c.rewards);
    }
}

TEST(TestAdOverlay, TheGameIsSilentWhileTheAdvertisementShows) {
    // SDL reads the driver name when audio is opened, so it has to be set before the device is
    // created.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::AudioDevice sound(true);
    if (sound.IsSilent()) GTEST_SKIP() << "no dummy audio driver here";
    Rig rig(svctest::Settings(sdk::AdBehaviour::Interactive));
    rig.Boot();
    Screen screen(rig);
    ASSERT_TRUE(rig.world.RunUntil(
        [&] {
            return rig.Local().ads.IsReady(sdk::AdFormat::Rewarded, rig.hub->Settings().rewardedAdUnitId);
        },
        5));
    EXPECT_FALSE(sound.IsMuted());
    rig.Bridge().ShowRewardedAds([] {});
    rig.world.Step();
    ASSERT_TRUE(screen.PanelShown());
    EXPECT_TRUE(sound.IsMuted());
    rig.world.RunFor(1);
    EXPECT_TRUE(sound.IsMuted());
    screen.TapNode("TestAdClose");
    EXPECT_FALSE(screen.PanelShown());
    EXPECT_FALSE(sound.IsMuted());
}

TEST(TestAdOverlay, TheAdvertisementTakesEveryTouchAndATapOnItIsAClick) {
    Rig rig(svctest::Settings(sdk::AdBehaviour::Interactive));
    rig.Boot();
    Screen screen(rig);
    int gameTaps = 0;
    struct Counter : engine::ComponentOf<Counter>, engine::IPointerHandler {
        int* taps = nullptr;
        void OnPointerClick(const engine::PointerEvent&) override { ++*taps; }
    };
    engine::Canvas* game = rig.world.CreateNode("GameCanvas")->AddComponent<engine::Canvas>();
    game->mode = engine::CanvasMode::ScreenOverlay;
    engine::Node* button = rig.world.CreateNode("GameButton", game->node());
    // Stretched over the whole canvas, the button lies under the centre pixel (540, 960) that is
    // tapped below.
    button->AddComponent<engine::RectTransform>()->Stretch();
    button->AddComponent<engine::Image>();
    button->AddComponent<Counter>()->taps = &gameTaps;

    ASSERT_TRUE(rig.world.RunUntil(
        [&] {
            return rig.Local().ads.IsReady(sdk::AdFormat::Rewarded, rig.hub->Settings().rewardedAdUnitId);
        },
        5));
    // This first tap proves that the button can be reached at this pixel. Without it, an unchanged
    // count under the advertisement would prove nothing.
    screen.Tap({540, 960});
    EXPECT_EQ(gameTaps, 1) << "without an advertisement the game gets the tap";

    rig.Bridge().ShowRewardedAds([] {});
    rig.world.Step();
    screen.Tap({540, 960});
    EXPECT_EQ(gameTaps, 1) << "the advertisement covers the game";
    EXPECT_EQ(svctest::Count(rig.AnalyticsNames(), "ads_reward_click"), 1);
}

} // namespace
