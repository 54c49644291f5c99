#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "game/core/ChangeScene.h"
#include "game/core/GameManager.h"
#include "game/meta/ShopCatalogue.h"
#include "game/presentation/AdaptingEventSystemDragThreshold.h"
#include "game/presentation/MobileNotification.h"
#include "game/presentation/RateGame.h"
#include "game/presentation/SoundManager.h"
#include "game/scenes/GameAudio.h"
#include "game/scenes/RatePanel.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/Scenes.h"
#include "game/services/ServiceObjects.h"

using engine::Color;

namespace {
// White, as the start-up screen the overlay fades to: from the first frame the player sees the white
// start-up screen, not a dark window that turns white.
constexpr Color kBootBackground{1, 1, 1, 1};
} // namespace

// Scene 0: the persistent game manager with its overlay, the rating panel, the sound manager, the reminder
// and the service objects (ad bridge, analytics, review, social start-up, the test advertisement;
// children of the manager, so all of them survive every scene load, and a second boot scene removes its
// copies with its manager before any of them starts: the reminder is re-armed once per start of the
// game), and a camera that shows the start-up fade until the home screen brings its own.
void BuildBootScene(engine::World& world) {
    const auto audio = GameAudio();

    engine::Node* cameraNode = world.CreateNode("BootCamera");
    auto* camera = cameraNode->AddComponent<engine::Camera>();
    camera->backgroundColor = kBootBackground;

    engine::Node* root = world.CreateNode("GameManager");

    engine::Node* soundNode = world.CreateNode("SoundManager", root);
    engine::Node* voiceNode = world.CreateNode("Voice", soundNode);
    auto* voice = voiceNode->AddComponent<engine::AudioSource>();
    auto* sound = soundNode->AddComponent<SoundManager>();
    sound->originAS = voice;
    sound->btnClickClip = audio->Get("button_click");

    engine::Canvas* canvas = scenekit::MakeCanvas(world, "ChangeScene", 1000, root);
    engine::Node* bgNode = scenekit::MakeStretched(world, "OverlayBackground", canvas->node());
    engine::Image* bg = scenekit::AddImage(bgNode, "", Color{1, 1, 1, 0}, true);
    // The title as one picture; its pivot is the title's origin, so the logo's height is the title's.
    engine::Node* logoNode =
        scenekit::MakeElement(world, "OverlayLogo", canvas->node(), {0.5f, 0.5f}, {0, 0}, {420, 280});
    logoNode->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.25f};
    engine::Image* logo = scenekit::AddImage(logoNode, "flow/logo", Color{1, 1, 1, 0}, false);
    auto* change = canvas->node()->AddComponent<ChangeScene>();
    change->logo = logo;
    change->bg = bg;
    change->canvas = canvas;

    auto* manager = root->AddComponent<GameManager>();
    manager->changeScene = change;
    manager->rateGame = BuildRatePanel(world, root)->node();
    // The outfits' skin names come with the shop's catalogue; without it the hero keeps his plain outfit.
    if (auto catalogue = ShopCatalogue::Load())
        manager->skins = catalogue->skins;
    else
        manager->skins = {"default"};
    root->AddComponent<AdaptingEventSystemDragThreshold>();
    AddServiceObjects(world, root);
    world.CreateNode("MobileNotification", root)->AddComponent<MobileNotification>();
}
