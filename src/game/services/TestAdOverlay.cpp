/*
 * Mirrors the state of the local ad service onto a panel and the sound device. Create builds the
 * canvas, panel, labels and close button; from then on Refresh, run on waking and every frame,
 * reads the service's screen state, switches the panel, mutes or restores the sound and rewrites
 * the countdown. Presses go the other way: TestAdButton calls Close or Click on the service, and
 * the overlay follows at its next refresh, so it never hides itself directly.
 */
#include "game/services/TestAdOverlay.h"

#include "engine/audio/AudioDevice.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/scene/World.h"
#include "game/presentation/PanelMotion.h"
#include "game/services/ServiceHub.h"

#include <cmath>
#include <string>

namespace {

engine::RectTransform* AddRect(engine::Node* node, engine::Vec2 anchor, engine::Vec2 size) {
    auto* rect = node->AddComponent<engine::RectTransform>();
    rect->SetAnchor(anchor);
    rect->sizeDelta = size;
    return rect;
}

engine::Text* AddLabel(engine::Node* node, std::string text, int fontSize) {
    auto* label = node->AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->wrap = false;
    return label;
}

// Reads the hub's local service even when the game's ad calls are routed elsewhere, since only the
// local one has a screen to mirror.
sdk::LocalAdMediation* LocalAds() {
    ServiceHub* hub = ServiceHub::Current();
    return hub ? &hub->Local().ads : nullptr;
}

} // namespace

TestAdOverlay* TestAdOverlay::Create(engine::World& world, engine::Node* parent) {
    engine::Node* root = world.CreateNode("TestAdOverlay", parent);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->mode = engine::CanvasMode::ScreenOverlay;
    canvas->sortingOrder = kSortingOrder;

    engine::Node* panel = world.CreateNode("TestAdPanel", root);
    panel->AddComponent<engine::RectTransform>()->Stretch();
    panel->AddComponent<engine::Image>()->color = engine::Color(0.05f, 0.05f, 0.08f, 1);
    panel->AddComponent<TestAdButton>()->action = TestAdButton::Action::Click;

    engine::Node* title = world.CreateNode("TestAdTitle", panel);
    AddRect(title, {0.5f, 0.6f}, {1000, 180});
    AddLabel(title, "测试广告", 110);

    engine::Node* seconds = world.CreateNode("TestAdCountdown", panel);
    AddRect(seconds, {0.5f, 0.5f}, {1000, 140});
    engine::Text* countdown = AddLabel(seconds, "", 80);

    engine::Node* close = world.CreateNode("TestAdClose", panel);
    engine::RectTransform* closeRect = AddRect(close, {1, 1}, {260, 120});
    // Anchor and pivot are both the top right corner, so the offset is the margin: the 260 wide
    // button spans from 300 to 40 units left of the screen's right edge.
    closeRect->pivot = {1, 1};
    closeRect->SetAnchoredPosition({-40, -80});
    close->AddComponent<engine::Image>()->color = engine::Color(0.85f, 0.25f, 0.2f, 1);
    close->AddComponent<TestAdButton>()->action = TestAdButton::Action::Close;
    engine::Node* closeLabel = world.CreateNode("TestAdCloseLabel", close);
    closeLabel->AddComponent<engine::RectTransform>()->Stretch();
    AddLabel(closeLabel, "关闭", 56);

    // The advertisement fades in over the game, its title popping after it.
    motion::AddFade(panel, 0.2f);
    motion::AddPop(title, 0.1f);

    auto* overlay = root->AddComponent<TestAdOverlay>();
    overlay->panel = panel;
    overlay->countdown = countdown;
    overlay->closeButton = close;
    // Only the panel is switched off. The overlay sits on the root above it, so its Update still
    // runs and can switch the panel on.
    panel->SetActive(false);
    return overlay;
}

void TestAdOverlay::Awake() {
    Refresh();
}

void TestAdOverlay::Update() {
    Refresh();
}

void TestAdOverlay::OnDestroy() {
    // An overlay that goes while its advertisement shows does not leave the game silent.
    if (!mutedSound) return;
    // Needed because no later Refresh will come to lift the mute; `mutedSound` tells whether this
    // overlay was the one that set it.
    if (engine::AudioDevice* sound = engine::AudioDevice::Current()) sound->SetMuted(false);
    mutedSound = false;
}

void TestAdOverlay::Refresh() {
    const sdk::LocalAdMediation* ads = LocalAds();
    const bool onScreen = ads && ads->Screen().onScreen;
    engine::Node* panelNode = panel.get();
    if (!panelNode) return;
    if (panelNode->ActiveSelf() != onScreen) panelNode->SetActive(onScreen);
    // As on phones, the game is quiet under an advertisement and is heard again when it closes.
    if (onScreen != mutedSound) {
        // Reached only when the state changes, so the device is set once at each end of an
        // advertisement and not every frame.
        if (engine::AudioDevice* sound = engine::AudioDevice::Current()) sound->SetMuted(onScreen);
        mutedSound = onScreen;
    }
    if (!onScreen) {
        // Forgets the last countdown value, so the next advertisement writes its label even if it
        // starts at the second where the previous one stopped.
        shownSeconds = -1;
        return;
    }
    const sdk::TestAdScreen& screen = ads->Screen();
    // Rounded up so that a started second still counts: 4.2 shows 5 and 0.3 shows 1, and the ended
    // text waits until nothing is left.
    const int seconds = static_cast<int>(std::ceil(screen.secondsRemaining));
    // The label changes text only when the whole seconds do.
    if (seconds == shownSeconds && screen.rewardEarned == shownEarned) return;
    shownSeconds = seconds;
    shownEarned = screen.rewardEarned;
    if (engine::Text* label = countdown.get()) {
        // An earned reward takes precedence over any seconds still remaining.
        if (screen.rewardEarned)
            label->text = "奖励已获得";
        else if (seconds > 0)
            label->text = std::to_string(seconds) + " 秒";
        else
            label->text = "广告已结束";
    }
}

void TestAdButton::OnPointerClick(const engine::PointerEvent&) {
    ServiceHub* hub = ServiceHub::Current();
    if (!hub) return;
    if (action == Action::Close)
        hub->Local().ads.Close();
    else
        hub->Local().ads.Click();
}
