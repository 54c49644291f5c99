// Start-up and scene flow through the real scene builders: the overlay's timeline, the scene loads, the
// input blocking during changes, the screen ratios, and a second game manager giving way to the first.
#include "game/core/GameManager.h"
#include "game/core/Logo.h"
#include "game/core/SaveLoadSystem.h"
#include "game/presentation/SoundManager.h"
#include "game/scenes/Scenes.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/input/Button.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RectTransform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Text.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

using spire_test::TestWorld;

namespace {

// The game as the shell starts it, headless: a world, its renderer and input, the three scenes, scene 0.
struct Game {
    explicit Game(int nativeWidth = 1080, int nativeHeight = 1920,
                  const std::function<void()>& beforeBoot = {}) {
        render.SetNativeScreen(nativeWidth, nativeHeight, 420);
        RegisterGameScenes(world);
        if (beforeBoot) beforeBoot();
        world.scenes().LoadSceneNow(kBootScene);
    }
    GameManager* manager() { return GameManager::instance(); }
    ChangeScene* overlay() { return manager()->changeScene.get(); }
    float BgAlpha() { return overlay()->bg->GetColor().a; }
    float LogoAlpha() { return overlay()->logo->GetColor().a; }
    bool InputBlocked() { return overlay()->InputBlocked(); }
    /// Frames until `t` seconds after boot (frame n ends at n/60 s).
    void RunTo(float t) {
        while (static_cast<float>(frames) < t * 60.0f - 0.5f) {
            world.Step(1);
            ++frames;
        }
    }
    void Tap(const char* nodeName) {
        engine::Node* node = FindActive(nodeName);
        ASSERT_NE(node, nullptr) << nodeName;
        const auto centre = render.ScreenCentreOf(node);
        ASSERT_TRUE(centre.has_value()) << nodeName;
        input.PointerDown(0, *centre, true);
        Step();
        input.PointerUp(0, *centre);
        Step();
    }
    void Step(int n = 1) {
        world.Step(n);
        frames += n;
    }
    engine::Node* FindActive(const std::string& name) {
        for (engine::Node* root : world.Roots()) {
            if (engine::Node* n = Find(root, name)) return n;
        }
        return nullptr;
    }
    static engine::Node* Find(engine::Node* node, const std::string& name) {
        if (!node->ActiveInHierarchy()) return nullptr;
        if (node->Name() == name) return node;
        for (engine::Node* child : node->Children())
            if (engine::Node* n = Find(child, name)) return n;
        return nullptr;
    }

    TestWorld world;
    engine::RenderSystem render{world};
    engine::Input input{world, render};
    int frames = 0;
};

} // namespace

TEST(GameManager, StartUpTimeline) {
    Game game;
    EXPECT_EQ(game.world.scenes().ActiveSceneIndex(), kBootScene);
    ASSERT_NE(game.manager(), nullptr);
    EXPECT_TRUE(game.manager()->node()->IsDontDestroyOnLoad());
    EXPECT_EQ(game.world.clock().TargetFrameRate(), 60);

    // Logo fades in over 0.5..1.0 s, the white background over 0.25..1.25 s, both linear.
    struct Sample {
        float t, logo, bg;
    };
    const Sample samples[] = {{0.1f, 0.0f, 0.0f},  {0.25f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.25f},
                              {0.75f, 0.5f, 0.5f}, {1.0f, 1.0f, 0.75f}, {1.2f, 1.0f, 0.95f}};
    for (const Sample& s : samples) {
        game.RunTo(s.t);
        EXPECT_NEAR(game.LogoAlpha(), s.logo, 0.02f) << "logo at " << s.t;
        EXPECT_NEAR(game.BgAlpha(), s.bg, 0.02f) << "background at " << s.t;
        EXPECT_EQ(game.world.scenes().ActiveSceneIndex(), kBootScene) << s.t;
        EXPECT_TRUE(game.InputBlocked()) << s.t;
    }
    // The home screen loads at 1.25 s, under the still opaque overlay; the manager's hook gave the
    // overlay the home camera and the overlay only cleared its first-load flag.
    game.RunTo(1.23f);
    EXPECT_EQ(game.world.scenes().ActiveSceneIndex(), kBootScene);
    game.RunTo(1.27f);
    ASSERT_EQ(game.world.scenes().ActiveSceneIndex(), kHomeScene);
    EXPECT_FALSE(game.overlay()->firstLoad);
    EXPECT_FLOAT_EQ(game.BgAlpha(), 1.0f);
    engine::Node* homeCamera = game.FindActive("HomeCamera");
    ASSERT_NE(homeCamera, nullptr);
    EXPECT_EQ(game.overlay()->canvas->camera.get(), homeCamera->GetComponent<engine::Camera>());
    EXPECT_EQ(game.FindActive("BootCamera"), nullptr) << "the boot scene's own nodes are gone";

    // The title hands over: the logo glides for 1 s, the white clears over 1.0..1.5 s after the home start,
    // then the overlay logo hides, input is free and the title's loop plays.
    const float homeStart = static_cast<float>(game.frames) / 60.0f;
    game.RunTo(homeStart + 0.5f);
    EXPECT_NEAR(game.BgAlpha(), 1.0f, 1e-4f);
    EXPECT_TRUE(game.InputBlocked());
    game.RunTo(homeStart + 1.25f);
    EXPECT_NEAR(game.BgAlpha(), 0.5f, 0.04f);
    EXPECT_TRUE(game.InputBlocked());
    game.RunTo(homeStart + 1.55f);
    EXPECT_FLOAT_EQ(game.BgAlpha(), 0.0f);
    EXPECT_FALSE(game.InputBlocked());
    EXPECT_FALSE(game.overlay()->logo->node()->ActiveSelf());
    auto* title = game.FindActive("Title")->GetComponent<engine::SkeletonAnimation>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->state(), nullptr);
    const engine::TrackEntryHandle track = title->state()->GetCurrent(0);
    EXPECT_EQ(track.AnimationName(), "animation_fight");
    EXPECT_TRUE(track.Loop());
}

TEST(GameManager, ChangeBlocksInputUntilNineTenthsAfterTheLoad) {
    Game game;
    game.RunTo(3.0f);
    ASSERT_EQ(game.world.scenes().ActiveSceneIndex(), kHomeScene);
    ASSERT_FALSE(game.InputBlocked());

    game.overlay()->Change(kGameScene);
    EXPECT_TRUE(game.InputBlocked()) << "the old scene is shielded at once";
    EXPECT_FLOAT_EQ(game.BgAlpha(), 0.0f);
    const int changeFrame = game.frames;
    game.Step(29);
    EXPECT_EQ(game.world.scenes().ActiveSceneIndex(), kHomeScene);
    EXPECT_NEAR(game.BgAlpha(), 29.0f / 30.0f, 0.02f);
    game.Step(2);
    ASSERT_EQ(game.world.scenes().ActiveSceneIndex(), kGameScene);
    const int loadFrame = game.frames - 1; // loaded at the end of the 30th or 31st frame
    EXPECT_LE(loadFrame - changeFrame, 31);

    // Taps on the new scene do nothing until 0.9 s after its load.
    engine::Node* home = game.FindActive("HomeButton");
    ASSERT_NE(home, nullptr);
    int clicks = 0;
    home->GetComponent<engine::Button>()->onClick.Add([&] { ++clicks; });
    game.RunTo((static_cast<float>(loadFrame) + 0.4f * 60.0f) / 60.0f);
    EXPECT_NEAR(game.BgAlpha(), 1.0f, 0.04f) << "white for 0.4 s after the load";
    game.RunTo((static_cast<float>(loadFrame) + 0.82f * 60.0f) / 60.0f);
    game.Tap("HomeButton");
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(game.InputBlocked());
    game.RunTo((static_cast<float>(loadFrame) + 0.95f * 60.0f) / 60.0f);
    EXPECT_FALSE(game.InputBlocked());
    EXPECT_FLOAT_EQ(game.BgAlpha(), 0.0f);
    game.Tap("HomeButton");
    EXPECT_EQ(clicks, 1);

    // And back home through the same overlay.
    game.Step(40);
    EXPECT_EQ(game.world.scenes().ActiveSceneIndex(), kHomeScene);
    EXPECT_TRUE(game.InputBlocked());
    game.Step(60);
    EXPECT_FALSE(game.InputBlocked());
}

// The first level's explanation stops the game clock; a player who leaves then must still get home.
TEST(GameManager, ChangeCompletesWhileTheGameClockIsStopped) {
    Game game;
    game.RunTo(3.0f);
    ASSERT_EQ(game.world.scenes().ActiveSceneIndex(), kHomeScene);
    game.world.clock().SetTimeScale(0);
    game.overlay()->Change(kGameScene);
    game.Step(32);
    EXPECT_EQ(game.world.scenes().ActiveSceneIndex(), kGameScene);
    game.Step(60);
    EXPECT_FALSE(game.InputBlocked());
    EXPECT_FLOAT_EQ(game.BgAlpha(), 0.0f);
}

TEST(GameManager, ScreenRatiosAndRenderSize) {
    struct Case {
        int w, h;
        float scaleRatio, heightRatio;
        GameManager::Resolution resolution;
    };
    const Case cases[] = {{1080, 2340, 2340.0f / 1080.0f, 2340.0f / 1920.0f, {1080, 2340}},
                          {720, 1280, 1280.0f / 720.0f, 1280.0f / 1920.0f, {1080, 1920}},
                          {1080, 2400, 2400.0f / 1080.0f, 2400.0f / 1920.0f, {1080, 2400}},
                          {1440, 3200, 3200.0f / 1440.0f, 3200.0f / 1920.0f, {1080, 2400}}};
    for (const Case& c : cases) {
        Game game(c.w, c.h);
        GameManager* m = game.manager();
        ASSERT_NE(m, nullptr);
        EXPECT_FLOAT_EQ(m->scaleRatio, c.scaleRatio) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(m->heightRatio, c.heightRatio) << c.w << "x" << c.h;
        EXPECT_EQ(m->resolution, c.resolution) << c.w << "x" << c.h;
        EXPECT_EQ(game.render.Width(), c.resolution.width);
        EXPECT_EQ(game.render.Height(), c.resolution.height);
        EXPECT_TRUE(game.render.FullScreenRequested());
    }
}

TEST(GameManager, SecondManagerRemovesItself) {
    Game game;
    game.RunTo(3.0f);
    GameManager* first = game.manager();
    ASSERT_TRUE(first->playerData.AddCoin(250));
    SoundManager* sound = SoundManager::instance();

    // The boot scene loaded again brings a second manager, overlay and sound manager with it.
    game.world.scenes().LoadScene(kBootScene);
    game.Step(2);
    EXPECT_EQ(game.world.FindAll<GameManager>(true).size(), 1u);
    EXPECT_EQ(game.world.FindAll<SoundManager>(true).size(), 1u);
    EXPECT_EQ(game.world.FindAll<ChangeScene>(true).size(), 1u);
    EXPECT_EQ(GameManager::instance(), first);
    EXPECT_EQ(SoundManager::instance(), sound);
    EXPECT_EQ(first->playerData.Coin(), 250) << "the first manager and its record stay in charge";
}

TEST(GameManager, LoadsTheSavedRecordAndCarriesTheCoinNotification) {
    PlayerData::Values saved;
    saved.coin = 1234;
    saved.currentLevelId = 3;
    saved.currentSkin = 2;
    Game game(1080, 1920, [&] { ASSERT_TRUE(SaveLoadSystem::Save(PlayerData(saved), PlayerData::SaveKey)); });
    GameManager* m = game.manager();
    EXPECT_EQ(m->playerData.GetValues(), saved);
    EXPECT_EQ(m->GetCurrentSkin(), "skin2");
    int notified = 0;
    m->onCoinChanged.Add([&] { ++notified; });
    EXPECT_TRUE(m->playerData.AddCoin(-34));
    EXPECT_FALSE(m->playerData.AddCoin(-5000));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(m->playerData.Coin(), 1200);
}

TEST(GameManager, FreshRecordWithoutSaveFile) {
    Game game;
    EXPECT_EQ(game.manager()->playerData.GetValues(), PlayerData::Values{});
    EXPECT_FALSE(SaveLoadSystem::HasKey(PlayerData::SaveKey)) << "nothing is written until a save point";
}

TEST(GameManager, SpanCountsLocalTimeFrom2022) {
    using std::chrono::hours;
    using std::chrono::milliseconds;
    struct Case {
        int y, mo, d, h, mi, s;
        milliseconds span;
    };
    const Case cases[] = {{2022, 1, 1, 0, 0, 0, milliseconds(0)},
                          {2022, 1, 2, 12, 0, 0, hours(36)},
                          {2023, 1, 1, 0, 0, 0, hours(24 * 365)},
                          {2024, 3, 1, 0, 0, 1, hours(24 * (365 + 365 + 60)) + milliseconds(1000)},
                          {2021, 12, 31, 23, 0, 0, hours(-1)}};
    for (const Case& c : cases) {
        EXPECT_EQ(GameManager::SpanOf(c.y, c.mo, c.d, c.h, c.mi, c.s), c.span)
            << c.y << "-" << c.mo << "-" << c.d;
    }
    // The live value reads the injected date in local time.
    Game game;
    tm local{};
    local.tm_year = 2025 - 1900;
    local.tm_mon = 5;
    local.tm_mday = 15;
    local.tm_hour = 8;
    local.tm_isdst = -1;
    const time_t at = mktime(&local);
    game.manager()->now = [at] { return std::chrono::system_clock::from_time_t(at); };
    EXPECT_EQ(game.manager()->span(), GameManager::SpanOf(2025, 6, 15, 8, 0, 0));
}

TEST(GameManager, HomeOrGameWithoutManagerGoesToBoot) {
    for (int scene : {kHomeScene, kGameScene}) {
        TestWorld world;
        engine::RenderSystem render(world);
        RegisterGameScenes(world);
        world.scenes().LoadSceneNow(scene);
        world.Step(2);
        EXPECT_EQ(world.scenes().ActiveSceneIndex(), kBootScene) << scene;
        EXPECT_NE(GameManager::instance(), nullptr) << scene;
    }
}

// Back home, the title's hand-over runs again until 1.5 s after the home start, while input is free from
// 0.9 s on. A fight tapped in between still gets the whole change: white before the load, white for 0.4 s
// after it, and no touch on the game scene until 0.9 s after its load.
TEST(GameManager, ChangeSoonAfterComingHomeKeepsItsWhiteAndItsBlock) {
    Game game;
    const auto changeTo = [&game](int scene) {
        game.overlay()->Change(scene);
        for (int i = 0; i < 40; ++i) {
            game.Step(1);
            if (game.world.scenes().ActiveSceneIndex() == scene) return game.frames;
        }
        ADD_FAILURE() << "scene " << scene << " never loaded";
        return game.frames;
    };
    game.RunTo(3.0f);
    changeTo(kGameScene);
    game.Step(120);
    const int homeLoad = changeTo(kHomeScene);
    game.RunTo((static_cast<float>(homeLoad) + 0.95f * 60.0f) / 60.0f);
    ASSERT_FALSE(game.InputBlocked());

    const int gameLoad = changeTo(kGameScene);
    EXPECT_TRUE(game.InputBlocked());
    game.RunTo((static_cast<float>(gameLoad) + 0.3f * 60.0f) / 60.0f);
    EXPECT_NEAR(game.BgAlpha(), 1.0f, 1e-4f) << "still white 0.3 s after the load";
    EXPECT_TRUE(game.InputBlocked());
    game.RunTo((static_cast<float>(gameLoad) + 0.85f * 60.0f) / 60.0f);
    EXPECT_TRUE(game.InputBlocked());
    game.RunTo((static_cast<float>(gameLoad) + 0.95f * 60.0f) / 60.0f);
    EXPECT_FALSE(game.InputBlocked());
    EXPECT_FLOAT_EQ(game.BgAlpha(), 0.0f);
}

// The title's hand-over glides the overlay logo with an in-out-cubic ease for 1 s and sets it down exactly
// over the title, whatever the screen's shape.
TEST(GameManager, OverlayLogoGlidesOntoTheTitle) {
    for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}, std::pair{720, 1600}}) {
        Game game(w, h);
        // Centre the logo picture on its anchor, so the picture's centre is the point that glides.
        game.overlay()->logo->node()->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
        while (game.world.scenes().ActiveSceneIndex() != kHomeScene)
            game.Step(1);
        engine::Node* title = game.FindActive("Title");
        ASSERT_NE(title, nullptr);
        const float target = Logo::OverlayHeight(title->WorldPosition().y, game.manager()->scaleRatio);
        ASSERT_GT(target, 0.1f);
        // The glide begins in the title's first frame.
        int start = game.frames;
        while (game.overlay()->LogoHeight() == 0.0f && game.frames < start + 5)
            game.Step(1);
        start = game.frames - 1;
        struct Sample {
            float t, fraction;
        };
        for (const Sample& s : {Sample{0.1f, 0.004f}, Sample{0.25f, 0.0625f}, Sample{0.5f, 0.5f},
                                Sample{0.9f, 0.996f}, Sample{1.05f, 1.0f}}) {
            game.RunTo((static_cast<float>(start) + s.t * 60.0f) / 60.0f);
            EXPECT_NEAR(game.overlay()->LogoHeight() / target, s.fraction, 0.01f)
                << w << "x" << h << " at " << s.t;
        }
        const auto logoCentre = game.render.ScreenCentreOf(game.overlay()->logo->node());
        ASSERT_TRUE(logoCentre.has_value());
        const engine::Vec3 titleOnScreen = game.render.MainCamera()->WorldToScreenPoint(
            title->WorldPosition(), game.render.Width(), game.render.Height());
        EXPECT_NEAR(logoCentre->x, titleOnScreen.x, 1.0f) << w << "x" << h;
        EXPECT_NEAR(logoCentre->y, titleOnScreen.y, 1.0f) << w << "x" << h;
    }
}

TEST(GameManager, TheHomeScreenSaysWhenProgressCannotBeSaved) {
    // A folder in place of the save stands for any save that cannot be read for a reason other than its
    // content: it stays as it is, and the home screen tells the player in one line.
    for (const bool unreadable : {false, true}) {
        Game game(1080, 1920, [&] {
            if (unreadable) std::filesystem::create_directory(SaveLoadSystem::PathFor(PlayerData::SaveKey));
        });
        game.RunTo(3.0f);
        engine::Node* warning = game.FindActive("SaveWarning");
        EXPECT_EQ(warning != nullptr, unreadable);
        EXPECT_EQ(game.manager()->playerData.CanSave(), !unreadable);
        if (warning) {
            EXPECT_EQ(warning->GetComponent<engine::Text>()->text, "无法读取存档，本次游戏进度不会保存");
        }
        EXPECT_EQ(std::filesystem::is_directory(SaveLoadSystem::PathFor(PlayerData::SaveKey)), unreadable);
    }
}
