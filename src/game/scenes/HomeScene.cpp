#include "engine/anim/SkeletonAnimation.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/board/LevelData.h"
#include "game/core/GameManager.h"
#include "game/core/Logo.h"
#include "game/core/ScreenShape.h"
#include "game/meta/CoinFlyPool.h"
#include "game/meta/CoinUI.h"
#include "game/meta/Home.h"
#include "game/meta/PlayerDecor.h"
#include "game/meta/ShopCatalogue.h"
#include "game/presentation/OnOffSetting.h"
#include "game/presentation/PanelMotion.h"
#include "game/presentation/Setting.h"
#include "game/scenes/GameAudio.h"
#include "game/scenes/GamePanels.h"
#include "game/scenes/SceneEntry.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/ShopPanels.h"
#include "game/services/ServiceHub.h"

#include <algorithm>
#include <string>
#include <vector>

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

/// Pictures of one decor category, item 0 first (the plain starting piece).
std::vector<std::string> Pictures(const char* stem, int count, const char* suffix = "") {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out.push_back(std::string("room/") + stem + std::to_string(i) + suffix);
    return out;
}
constexpr int kItemsPerCategory = 5;

engine::SpriteRenderer* RoomPiece(engine::World& world, engine::Node* room, const char* name, Vec2 at,
                                  float scale, int sortingOrder) {
    engine::Node* node = world.CreateNode(name, room);
    node->SetLocalPosition({at.x, at.y, 0});
    node->SetLocalScale({scale, scale, 1});
    auto* sprite = node->AddComponent<engine::SpriteRenderer>();
    sprite->sortingOrder = sortingOrder;
    return sprite;
}

/// A round button of the home screen with its caption and a notification dot ("Dot", hidden). It stays
/// greyed out until it opens its panel (Opens).
engine::Button* HomeButton(engine::World& world, engine::Node* ui, const char* name, const char* caption,
                           Vec2 anchor, Vec2 at) {
    engine::Button* button =
        scenekit::MakeButton(world, name, ui, anchor, at, {190, 190}, "ui/button_round", caption, 40, {});
    button->interactable = false;
    engine::Node* dot = scenekit::MakeElement(world, "Dot", button->node(), {1, 1}, {-28, -28}, {54, 54});
    scenekit::AddImage(dot, "ui/circle", Color{0.93f, 0.22f, 0.2f, 1}, false);
    dot->SetActive(false);
    return button;
}

/// Makes a home button open `panel` (which appears with its motion).
void Opens(engine::Button* button, engine::Node* panel) {
    button->interactable = true;
    button->onClick.Add([p = engine::Handle<engine::Node>(panel)] {
        if (p) p->SetActive(true);
    });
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

// Scene 1, the home screen: the player's room (wall, wall hanging, chair, two statues) with the hero in
// it, the title, the coin counter, the level label and the fight button, the settings, and the buttons of
// the decor, outfit and daily bonus panels.
void BuildHomeScene(engine::World& world) {
    const auto audio = GameAudio();
    const float scaleRatio = ScaleRatioOf(world);

    engine::Node* cameraNode = world.CreateNode("HomeCamera");
    auto* camera = cameraNode->AddComponent<engine::Camera>();
    camera->backgroundColor = kSky;
    // 10.8 world units across on every screen shape.
    camera->orthographicSize = screen_shape::CameraSize(scaleRatio);
    cameraNode->SetLocalPosition({0, 0, -10});

    engine::Node* homeNode = world.CreateNode("Home");
    auto* home = homeNode->AddComponent<Home>();
    home->musicClips = audio->GetAll({"music_home"});
    home->wallSpites = Pictures("wall_", kItemsPerCategory);
    home->chairSprites = Pictures("chair_", kItemsPerCategory);
    home->wallHangingSprites = Pictures("hanging_", kItemsPerCategory);
    home->statueSprite = Pictures("statue_", kItemsPerCategory, "_a");
    home->statue1Sprites = Pictures("statue_", kItemsPerCategory, "_b");

    // The room, in world units: the wall picture (with its floor, whose edge is at y -3.6) fills the
    // tallest phone; the furniture stands on the floor, the hero in front of it.
    engine::Node* room = world.CreateNode("Room");
    // On shorter screens the room stands a little higher, clear of the level label and the fight button.
    room->SetLocalPosition({0, std::max(0.0f, 0.8f - (scaleRatio * 5.4f - 9.6f)), 0});
    home->wallSR = RoomPiece(world, room, "Wall", {0, 0}, 1, -20);
    home->wallHanging = RoomPiece(world, room, "WallHanging", {0, 0.9f}, 1.15f, -15);
    home->statue1SR = RoomPiece(world, room, "Statue1", {-4.05f, -2.15f}, 0.85f, -12);
    home->statue2SR = RoomPiece(world, room, "Statue2", {4.05f, -2.15f}, 0.85f, -12);
    home->chairSR = RoomPiece(world, room, "Chair", {-1.8f, -2.1f}, 1.1f, -11);

    engine::Node* heroNode = world.CreateNode("PlayerDecor", room);
    heroNode->SetLocalPosition({1.35f, -4.7f, 0});
    heroNode->SetLocalScale({2.1f, 2.1f, 1});
    auto* heroFigure = heroNode->AddComponent<engine::SkeletonAnimation>();
    heroFigure->Load("skeletons/hero", scenekit::Skeletons());
    heroFigure->sortingOrder = -5;
    auto* decor = heroNode->AddComponent<PlayerDecor>();
    decor->skeleton = heroFigure;
    home->playerDecor = decor;

    engine::Node* title = world.CreateNode("Title");
    title->SetLocalPosition({0, 5.0f, 0});
    auto* titleSkeleton = title->AddComponent<engine::SkeletonAnimation>();
    titleSkeleton->Load("skeletons/title", scenekit::Skeletons()); // still until the overlay hands over
    title->AddComponent<Logo>()->skeleton = titleSkeleton;

    engine::Canvas* canvas = scenekit::MakeCanvas(world, "HomeCanvas", 0);
    engine::Node* ui = canvas->node();

    // The coin counter, top left.
    CoinUI* coinUI = scenekit::MakeCoinCounter(world, ui, {0, 1}, {230, -110});
    home->coinUI = coinUI;

    // The level label sits on a soft dark band, so it reads on every floor.
    engine::Node* levelBand = scenekit::MakeElement(world, "LevelBand", ui, {0.5f, 0}, {0, 525}, {380, 96});
    scenekit::AddImage(levelBand, "ui/panel", Color{0.1f, 0.08f, 0.12f, 0.55f}, false);
    engine::Node* levelNode = scenekit::MakeElement(world, "LevelText", ui, {0.5f, 0}, {0, 525}, {700, 110});
    auto* levelText = levelNode->AddComponent<engine::Text>();
    levelText->fontSize = 68;
    levelText->color = Color::White();
    const GameManager* manager = GameManager::instance();
    levelText->text = "关卡 " + std::to_string((manager ? manager->playerData.CurrentLevelId() : 0) + 1);
    home->levelText = levelText;

    // The save file could not be read at start (a permission, a failing disk): it is kept as it is and
    // nothing is saved in this run, which the player must know before playing on. It sits on a dark band
    // above the level label, so it reads on every floor.
    if (manager && !manager->playerData.CanSave()) {
        engine::Node* band =
            scenekit::MakeElement(world, "SaveWarningBand", ui, {0.5f, 0}, {0, 650}, {1000, 80});
        scenekit::AddImage(band, "ui/panel", Color{0.1f, 0.08f, 0.12f, 0.7f}, false);
        engine::Node* warning =
            scenekit::MakeElement(world, "SaveWarning", ui, {0.5f, 0}, {0, 650}, {1000, 80});
        auto* warningText = warning->AddComponent<engine::Text>();
        warningText->text = "无法读取存档，本次游戏进度不会保存";
        warningText->fontSize = 44;
        warningText->color = Color{1.0f, 0.55f, 0.45f, 1};
    }

    engine::Handle<Home> homeHandle(home);
    engine::Button* fight = scenekit::MakeButton(world, "FightButton", ui, {0.5f, 0}, {0, 350}, {460, 164},
                                                 "ui/button", "战斗", 72, [homeHandle] {
                                                     if (homeHandle) homeHandle->_Fight();
                                                 });
    motion::AddPulse(fight->node(), 1.05f, 0.8f);

    // The buttons of the decor, outfit and daily bonus panels.
    engine::Button* decorButton = HomeButton(world, ui, "DecorButton", "装饰", {0, 0}, {150, 420});
    engine::Button* outfitButton = HomeButton(world, ui, "OutfitButton", "服装", {1, 0}, {-150, 420});
    engine::Button* bonusButton = HomeButton(world, ui, "DailyBonusButton", "签到", {0, 1}, {140, -300});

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

    engine::Canvas* panels = scenekit::MakeCanvas(world, "HomePanelCanvas", 20);
    // The shop and the daily bonus come with their catalogue; without it (logged) their buttons stay
    // greyed out and the rest of the home screen works as before.
    if (const auto shop = ShopCatalogue::Load()) {
        DecorUI* decorPanel = BuildDecorPanel(world, panels->node(), *home, *shop, *audio,
                                              decorButton->node()->FindChild("Dot"));
        DecorUI* outfitPanel =
            BuildOutfitPanel(world, panels->node(), *shop, *audio, outfitButton->node()->FindChild("Dot"));
        DailyBonus* bonusPanel =
            BuildDailyBonusPanel(world, panels->node(), *shop, *audio, bonusButton->node()->FindChild("Dot"));
        home->upgradeUI = decorPanel;
        home->outfitUI = outfitPanel;
        home->dailyBonus = bonusPanel;
        Opens(decorButton, decorPanel->node());
        Opens(outfitButton, outfitPanel->node());
        Opens(bonusButton, bonusPanel->node());
    }
    home->allLevelsClearPanel = BuildAllLevelsClearPanel(world, panels->node());

    // Coins fly over every panel, to the counter's icon.
    engine::Canvas* coinCanvas = scenekit::MakeCanvas(world, "CoinCanvas", 40);
    engine::Node* coinTemplate = world.CreateTemplate("CoinFly");
    coinTemplate->AddComponent<engine::RectTransform>()->sizeDelta = {90, 90};
    scenekit::AddImage(coinTemplate, "ui/coin", Color::White(), false);
    coinTemplate->AddComponent<CoinFly>()->arriveClip = audio->Get("coin");
    engine::Node* poolNode = scenekit::MakeStretched(world, "CoinFlyPool", coinCanvas->node());
    auto* pool = poolNode->AddComponent<CoinFlyPool>();
    pool->coinTemplate = coinTemplate->GetComponent<CoinFly>();
}
