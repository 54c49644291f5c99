// The settings panel and its controls, the button click sound, the drag threshold by screen density and
// the network check behind the store link.
#include "game/core/GameManager.h"
#include "game/core/IgnoreBackground.h"
#include "game/presentation/AdaptingEventSystemDragThreshold.h"
#include "game/presentation/ButtonClick.h"
#include "game/presentation/OnOffSetting.h"
#include "game/presentation/Setting.h"
#include "game/presentation/SettingToggle.h"
#include "game/presentation/SoundManager.h"
#include "game/scenes/SceneKit.h"

#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using spire_test::TestWorld;

namespace {

// The 100 silent samples at 100 per second last one second, so a voice that got this clip is still
// busy when a test looks at it in the same frame. Clips are compared by pointer: two calls with
// the same name give two different clips.
AudioClipRef Clip(const char* name) {
    return std::make_shared<const engine::AudioClip>(name, std::vector<std::int16_t>(100, 0), 100);
}

// A scene with a sound manager, a game manager at a chosen level, and whatever `extra` adds.
struct Panel {
    // The builder runs inside LoadSceneNow and fills `manager` and `sound` through `this`, so both
    // are null before that call and the Panel must stay where it was built. `extra` usually
    // captures the test's locals by reference and sets them during the same call.
    Panel(TestWorld& w, int level, const std::function<void(engine::World&)>& extra) : world(w) {
        w.scenes().RegisterBuilder(0, [this, level, extra](engine::World& scene) {
            engine::Node* root = scene.CreateNode("GameManager");
            manager = root->AddComponent<GameManager>();
            engine::Node* soundNode = scene.CreateNode("Sound", root);
            engine::Node* voice = scene.CreateNode("Voice", soundNode);
            sound = soundNode->AddComponent<SoundManager>();
            sound->originAS = voice->AddComponent<engine::AudioSource>();
            sound->btnClickClip = Clip("click");
            if (extra) extra(scene);
            (void)level;
        });
        w.scenes().LoadSceneNow(0);
        // The level can be set only here, because the manager exists once the scene is loaded.
        // Whatever `extra` creates is therefore built before the chosen level is in place.
        manager->ReplaceRecord(PlayerData(PlayerData::Values{0, level}));
    }
    TestWorld& world;
    GameManager* manager = nullptr;
    SoundManager* sound = nullptr;
};

} // namespace

// Level 0 must leave the panel shut, while 1 and 7 open it. Each level gets its own world, so no
// record or panel state carries over.
TEST(Setting, OpensOnlyAfterTheFirstLevel) {
    for (int level : {0, 1, 7}) {
        TestWorld world;
        Setting* setting = nullptr;
        Panel panel(world, level, [&](engine::World& w) {
            engine::Node* node = w.CreateNode("SettingsPanel");
            setting = node->AddComponent<Setting>();
            // The panel starts switched off, so ActiveSelf afterwards shows whether _open did
            // anything; a panel already active would pass levels 1 and 7 without it.
            node->SetActive(false);
        });
        setting->_open();
        EXPECT_EQ(setting->node()->ActiveSelf(), level != 0) << "level " << level;
    }
}

TEST(Setting, RateOpensTheStorePageOnlyWithANetwork) {
    TestWorld world;
    Setting* setting = nullptr;
    Panel panel(world, 2, [&](engine::World& w) {
        setting = w.CreateNode("SettingsPanel")->AddComponent<Setting>();
        setting->packageId = "org.example.tower";
    });
    EXPECT_EQ(setting->linkGame, "market://details?id=org.example.tower");
    std::vector<std::string> opened;
    bool online = false;
    // Both hooks are replaced, so the test depends on no real connection and opens no store.
    // `online` is captured by reference: changing it below alters the answer for the next _Rate
    // without a new hook.
    setting->isReachable = [&] { return online; };
    setting->openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    setting->_Rate();
    EXPECT_TRUE(opened.empty());
    online = true;
    setting->_Rate();
    // Exactly one entry is expected after two calls, so the offline attempt is dropped and not
    // kept to be opened once the network returns.
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=org.example.tower"});
}

// HasDefaultRoute gets the text of the two Linux routing tables as arguments, so each network
// state can be written out here. A usable default route in either table is enough: the IPv6 case
// passes with an IPv4 table that holds only its header.
TEST(Setting, DefaultRouteDetection) {
    const std::string v4Header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // This row has an all-zero destination with prefix 00, as a default route has, but it belongs
    // to `lo`. The subnet and loopback cases include it and still expect false, so it must not
    // count as a network.
    const std::string v6Loopback =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo\n";
    struct Case {
        const char* name;
        std::string v4, v6;
        bool expected;
    };
    // The first and third IPv4 rows differ in the Flags column alone, 0003 against 0002, which is
    // what makes the third one down. The subnet row fails for another reason: its destination is
    // not all zeros.
    const Case cases[] = {
        {"ipv4 default route", v4Header + "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         v6Loopback, true},
        {"only a local subnet", v4Header + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         v6Loopback, false},
        {"default route that is down",
         v4Header + "eth0\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", "", false},
        {"loopback only", v4Header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", v6Loopback,
         false},
        {"ipv6 default route", v4Header,
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
         "fe800000000000000000000000000001 "
         "00000400 00000001 00000000 00000003 wlan0\n",
         true},
        {"nothing readable", "", "", false},
    };
    // Empty text for both tables gives false, so a device whose tables cannot be read counts as
    // offline.
    for (const Case& c : cases)
        EXPECT_EQ(HasDefaultRoute(c.v4, c.v6), c.expected) << c.name;
}

TEST(OnOffSetting, ShowsAndFlipsItsSwitch) {
    struct Case {
        ESetting setting;
        const char* key; // empty: no stored switch behind it
    };
    const Case cases[] = {{ESetting::SOUND, "sfx"},
                          {ESetting::MUSIC, "music"},
                          {ESetting::HAPTIC, "vibration"},
                          {ESetting::NOTIFI, ""}};
    for (const Case& c : cases) {
        TestWorld world;
        // The stored values are inverted: 1 is off and 0 is on. Starting from 1 matters because a
        // missing key reads as on, and the control would then begin lit.
        world.prefs().SetInt("sfx", 1);
        world.prefs().SetInt("music", 1);
        world.prefs().SetInt("vibration", 1);
        OnOffSetting* control = nullptr;
        engine::Node* light = nullptr;
        Panel panel(world, 1, [&](engine::World& w) {
            engine::Node* node = w.CreateNode("Switch");
            light = w.CreateNode("On", node);
            // The node is off before the component is added, so `setting` and `onObj` are filled
            // in before the control is first shown and picks its switch by them.
            node->SetActive(false);
            control = node->AddComponent<OnOffSetting>();
            control->setting = c.setting;
            control->onObj = light;
        });
        const bool stored = c.key[0] != '\0';
        control->node()->SetActive(true); // shown: reads the switch
        // NOTIFI expects false here too, although no value was stored for it: its indicator starts
        // dark whatever the sound manager would answer for that switch.
        EXPECT_EQ(control->on, false) << c.key;
        EXPECT_FALSE(light->ActiveSelf()) << c.key;
        control->_click();
        EXPECT_TRUE(control->on);
        EXPECT_TRUE(light->ActiveSelf());
        if (stored) {
            // The fallback of -1 keeps a missing key apart from a stored 0, which a fallback of 0
            // would hide.
            EXPECT_EQ(world.prefs().GetInt(c.key, -1), 0) << c.key;
        }
        control->_click();
        EXPECT_FALSE(light->ActiveSelf());
        if (stored) {
            EXPECT_EQ(world.prefs().GetInt(c.key, -1), 1) << c.key;
        } else {
            EXPECT_FALSE(world.prefs().HasKey("notifi")) << "the indicator flips, nothing is stored";
        }
    }
}

// The stored 1 is in place before the scene is built, so the toggle has to come up off with the
// text "Off". Nothing here assigns `toggle->toggle`; the component finds the engine Toggle on its
// node by itself.
TEST(SettingToggle, ReadsAtCreationAndStoresChanges) {
    TestWorld world;
    world.prefs().SetInt("sfx", 1);
    SettingToggle* toggle = nullptr;
    engine::Text* status = nullptr;
    Panel panel(world, 1, [&](engine::World& w) {
        engine::Node* node = w.CreateNode("SfxSwitch");
        auto* control = node->AddComponent<engine::Toggle>();
        status = w.CreateNode("Status", node)->AddComponent<engine::Text>();
        toggle = node->AddComponent<SettingToggle>();
        toggle->eSetting = SettingToggle::ESetting::sfx;
        toggle->statusText = status;
        // The lambda holds the test's pointer by reference and reads it at each change, so it
        // would also work if registered before the pointer was set.
        control->onValueChanged.Add([&toggle](bool) { toggle->_valueChanged(); });
    });
    EXPECT_FALSE(toggle->toggle->IsOn());
    EXPECT_EQ(status->text, "Off");
    // No frame is stepped after this: the listener runs inside SetIsOn, and the manager, the store
    // and the text have all followed when it returns.
    toggle->toggle->SetIsOn(true);
    EXPECT_TRUE(panel.sound->sfx());
    EXPECT_EQ(world.prefs().GetInt("sfx", -1), 0);
    EXPECT_EQ(status->text, "On");
}

TEST(ButtonClick, PlaysItsOwnClipOrTheDefaultClick) {
    TestWorld world;
    ButtonClick *plain = nullptr, *own = nullptr;
    const auto special = Clip("special");
    Panel panel(world, 1, [&](engine::World& w) {
        plain = w.CreateNode("Plain")->AddComponent<ButtonClick>();
        own = w.CreateNode("Own")->AddComponent<ButtonClick>();
        own->sfxClip = special;
    });
    plain->OnPointerClick({});
    EXPECT_EQ(panel.sound->asPool[0]->clip, panel.sound->btnClickClip);
    // No time passes between the clicks, so the first voice is still sounding and the second click
    // has to add another. That is why `special` is looked for at index 1.
    own->OnPointerClick({});
    ASSERT_EQ(panel.sound->asPool.size(), 2u);
    EXPECT_EQ(panel.sound->asPool[1]->clip, special);
    EXPECT_TRUE(panel.sound->asPool[1]->IsPlaying());

    // A second ButtonClick on the same node would click twice: it removes itself.
    ButtonClick* extra = plain->node()->AddComponent<ButtonClick>();
    // The count is taken only after a frame, so the duplicate need not be gone as soon as it is
    // added. The component that was there first is the one that must survive.
    world.Step(1);
    EXPECT_EQ(plain->node()->GetComponents<ButtonClick>().size(), 1u);
    EXPECT_EQ(plain->node()->GetComponent<ButtonClick>(), plain);
    (void)extra;
}

// The click handler switches off the panel that holds the button, and the sound must play all the
// same. No ButtonClick is added here, so the one that sounds comes with the button MakeButton
// builds.
TEST(ButtonClick, AButtonThatHidesItsOwnPanelStillClicks) {
    TestWorld world;
    engine::Node* shown = nullptr;
    Panel panel(world, 1, [&](engine::World& w) {
        engine::Canvas* canvas = scenekit::MakeCanvas(w, "Canvas", 0);
        shown = scenekit::MakeStretched(w, "SettingsPanel", canvas->node());
        scenekit::MakeButton(w, "Close", shown, {0.5f, 0.5f}, {0, 0}, {300, 300}, "ui/close", "", 0,
                             [&] { shown->SetActive(false); });
    });
    engine::RenderSystem render(world);
    render.SetNativeScreen(1080, 1920, 420);
    engine::Input input(world, render);
    world.Step();
    // The point (540, 960) is the middle of the 1080 by 1920 screen, where the anchor of 0.5, 0.5
    // puts the button. Releasing at the same point keeps this a click and not a drag.
    input.PointerDown(0, {540, 960}, true);
    world.Step();
    input.PointerUp(0, {540, 960});
    world.Step();
    EXPECT_FALSE(shown->ActiveSelf()) << "the button closed its panel";
    ASSERT_FALSE(panel.sound->asPool.empty());
    EXPECT_EQ(panel.sound->asPool[0]->clip, panel.sound->btnClickClip);
}

// The threshold is dpi * referenceDrag / referenceDpi, rounded to a whole pixel: 420 * 30 / 100 =
// 126. Halves go to the even side, so 2.5 gives 2 while 3.5 and 4.5 both give 4. A density of 0
// gives 0.
TEST(AdaptingEventSystemDragThreshold, ThresholdFollowsDensity) {
    struct Case {
        float dpi;
        float referenceDrag;
        int referenceDpi;
        int pixels;
    };
    const Case cases[] = {{420, 30, 100, 126},
                          {160, 30, 100, 48},
                          {100, 30, 100, 30},
                          // exact halves go to the even neighbour
                          {25, 10, 100, 2},
                          {35, 10, 100, 4},
                          {45, 10, 100, 4},
                          {0, 30, 100, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(AdaptingEventSystemDragThreshold::PixelDragFor(c.dpi, c.referenceDrag, c.referenceDpi),
                  c.pixels)
            << c.dpi << " dpi";
    }

    TestWorld world;
    engine::RenderSystem render(world);
    engine::Input input(world, render);
    // The density must be set before the scene loads, since the component reads it when created.
    // It keeps its default reference values here, and they give the same 126 as the first row.
    render.SetNativeScreen(1080, 2340, 420);
    world.scenes().RegisterBuilder(0, [](engine::World& w) {
        w.CreateNode("EventSystem")->AddComponent<AdaptingEventSystemDragThreshold>();
    });
    world.scenes().LoadSceneNow(0);
    EXPECT_EQ(input.dragThreshold, 126) << "set from the screen's density when created";

    // This component sits on no node and so has no event system. The call must log and leave the
    // threshold alone; at the same ratio 300 dpi would have changed it to 90.
    AdaptingEventSystemDragThreshold orphan;
    engine::LogCapture log;
    orphan.UpdatePixelDrag(300);
    EXPECT_TRUE(
        log.Contains("Trying to set pixel drag for adapting to screen dpi, but there is no event system "
                     "assigned to the script"));
    EXPECT_EQ(input.dragThreshold, 126);
}

TEST(IgnoreBackground, SwitchesItsNodeOffWheneverEnabled) {
    TestWorld world;
    engine::Node* guide = nullptr;
    world.scenes().RegisterBuilder(0, [&](engine::World& w) {
        guide = w.CreateNode("LayoutGuide");
        guide->AddComponent<IgnoreBackground>();
    });
    world.scenes().LoadSceneNow(0);
    EXPECT_FALSE(guide->ActiveSelf());
    // Loading has already switched the node off once. Switching it on again shows that the
    // component acts on each enabling and not only at creation.
    guide->SetActive(true);
    EXPECT_FALSE(guide->ActiveSelf());
}
