#include "engine/anim/SkeletonAnimation.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/board/LevelData.h"
#include "game/core/GameManager.h"
#include "game/core/Logo.h"
#include "game/core/ScreenShape.h"
#include "game/presentation/OnOffSetting.h"
#include "game/presentation/PanelMotion.h"
#include "game/presentation/Setting.h"
#include "game/scenes/GameAudio.h"
#include "game/scenes/GamePanels.h"
#include "game/scenes/SceneEntry.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/Scenes.h"
#include "game/services/ServiceHub.h"

#include <string>

using engine::Color;
using engine::Vec2;

namespace {

constexpr Color kSky{0.56f, 0.80f, 0.95f, 1};
constexpr Color kInk{0.16f, 0.18f, 0.25f, 1};

float ScaleRatioOf(engine::World& world) {
    if (const GameManager* manager = GameManager::instance()) return manager->scaleRatio;
    const engine::RenderSystem* render = engine::RenderSystem::For(&world);
    return render ? static_cast<float>(render->NativeHeight()) / static_cast<float>(render->NativeWidth())
                  : screen_shape::kReferenceAspect;
}

// The fight button: the player's level when the board can play its record. Without one (none left, or
// one the loader rejects) every level is cleared: the player stays home and is told so, rather than being
// sent to a board that could lay out nothing.
void Fight(engine::Node* allLevelsClear) {
    GameManager* manager = GameManager::instance();
    if (!manager) return;
    if (!LevelRecordExists(manager->playerData.CurrentLevelId())) {
        engine::Log::Info("het level");
        if (allLevelsClear) allLevelsClear->SetActive(true);
        return;
    }
    if (ChangeScene* overlay = manager->changeScene.get()) overlay->Change(kGameScene);
}

// One row of the settings panel: a caption and a round switch whose green light shows while it is on.
void SwitchRow(engine::World& world, engine::Node* window, const char* name, const char* caption,
               ESetting which, float y) {
    engine::Node* row =
        scenekit::MakeElement(world, std::string(name) + "Row", window, {0.5f, 0.5f}, {0, y}, {700, 140});
    engine::Node* captionNode = scenekit::MakeElement(world, "Caption", row, {0, 0.5f}, {200, 0}, {360, 120});
    captionNode->AddComponent<engine::Text>()->text = caption;
    captionNode->GetComponent<engine::Text>()->fontSize = 56;
    captionNode->GetComponent<engine::Text>()->color = kInk;

    engine::Button* button = scenekit::MakeButton(world, name, row, {1, 0.5f}, {-100, 0}, {130, 130},
                                                  "ui/button_round", "", 0, {});
    engine::Node* light = scenekit::MakeElement(world, "On", button->node(), {0.5f, 0.5f}, {0, 0}, {70, 70});
    scenekit::AddImage(light, "ui/circle", Color{0.35f, 0.85f, 0.25f, 1}, false);
    auto* control = button->node()->AddComponent<OnOffSetting>();
    control->setting = which;
    control->onObj = light;
    engine::Handle<OnOffSetting> handle(control);
    button->onClick.Add([handle] {
        if (handle) handle->_click();
    });
}

} // namespace

// Scene 1, the home screen: for now the title, the level label, the settings button with its panel, the
// fight button and the all-levels-cleared notice. The room, the hero and the shops join later.
void BuildHomeScene(engine::World& world) {
    const auto audio = GameAudio();
    const float scaleRatio = ScaleRatioOf(world);

    engine::Node* cameraNode = world.CreateNode("HomeCamera");
    auto* camera = cameraNode->AddComponent<engine::Camera>();
    camera->backgroundColor = kSky;
    // 10.8 world units across on every screen shape.
    camera->orthographicSize = screen_shape::CameraSize(scaleRatio);
    cameraNode->SetLocalPosition({0, 0, -10});

    engine::Node* entry = world.CreateNode("HomeEntry");
    entry->AddComponent<SceneEntry>()->music = audio->GetAll({"music_home"});

    engine::Node* title = world.CreateNode("Title");
    title->SetLocalPosition({0, 5.0f, 0});
    auto* titleSkeleton = title->AddComponent<engine::SkeletonAnimation>();
    titleSkeleton->Load("skeletons/title", scenekit::Skeletons()); // still until the overlay hands over
    title->AddComponent<Logo>()->skeleton = titleSkeleton;

    engine::Canvas* canvas = scenekit::MakeCanvas(world, "HomeCanvas", 0);
    engine::Node* ui = canvas->node();

    engine::Node* levelNode =
        scenekit::MakeElement(world, "LevelText", ui, {0.5f, 0.5f}, {0, -60}, {700, 120});
    auto* levelText = levelNode->AddComponent<engine::Text>();
    levelText->fontSize = 80;
    levelText->color = kInk;
    const GameManager* manager = GameManager::instance();
    levelText->text = "关卡 " + std::to_string((manager ? manager->playerData.CurrentLevelId() : 0) + 1);

    // The all-levels-cleared notice draws over the rest of the home screen, on a canvas of its own.
    engine::Canvas* notices = scenekit::MakeCanvas(world, "HomePanelCanvas", 20);
    engine::Handle<engine::Node> allLevelsClear(BuildAllLevelsClearPanel(world, notices->node()));
    scenekit::MakeButton(world, "FightButton", ui, {0.5f, 0}, {0, 380}, {460, 164}, "ui/button", "战斗", 72,
                         [allLevelsClear] { Fight(allLevelsClear.get()); });

    // The settings panel starts hidden; its Setting decides whether it may open.
    engine::Node* panel = scenekit::MakeStretched(world, "SettingsPanel", ui);
    scenekit::AddImage(panel, "", Color{0, 0, 0, 0.55f}, true);
    auto* setting = panel->AddComponent<Setting>();
    // The store page is the one of the package the deployment settings name.
    if (const ServiceHub* hub = ServiceHub::Current(); hub && !hub->Settings().storePackage.empty())
        setting->packageId = hub->Settings().storePackage;
    engine::Node* window =
        scenekit::MakeElement(world, "SettingsWindow", panel, {0.5f, 0.5f}, {0, 0}, {860, 900});
    scenekit::AddImage(window, "ui/panel");
    ClosePanel* closer = motion::MakeClosable(panel, window);
    engine::Node* heading = scenekit::MakeElement(world, "Heading", window, {0.5f, 1}, {0, -90}, {600, 110});
    auto* headingText = heading->AddComponent<engine::Text>();
    headingText->text = "设置";
    headingText->fontSize = 64;
    headingText->color = kInk;
    SwitchRow(world, window, "MusicToggle", "音乐", ESetting::MUSIC, 170);
    SwitchRow(world, window, "SfxToggle", "音效", ESetting::SOUND, 10);
    SwitchRow(world, window, "VibrationToggle", "震动", ESetting::HAPTIC, -150);
    engine::Handle<Setting> settingHandle(setting);
    scenekit::MakeButton(world, "RateButton", window, {0.5f, 0}, {0, 110}, {380, 130}, "ui/button_orange",
                         "评分", 56, [settingHandle] {
                             if (settingHandle) settingHandle->_Rate();
                         });
    scenekit::MakeButton(world, "CloseSettingsButton", window, {1, 1}, {-40, -40}, {110, 110}, "ui/close", "",
                         0, [close = engine::Handle<ClosePanel>(closer)] {
                             if (close) close->_close();
                         });
    panel->SetActive(false);

    engine::Button* open = scenekit::MakeButton(world, "SettingsButton", ui, {1, 1}, {-110, -110}, {150, 150},
                                                "ui/button_round", "设置", 40, [settingHandle] {
                                                    if (settingHandle) settingHandle->_open();
                                                });
    // Drawn under the open panel's shade, like the rest of the home screen.
    open->node()->SetSiblingIndex(panel->SiblingIndex());
}
