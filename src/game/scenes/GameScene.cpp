#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/board/Tower.h"
#include "game/core/GameManager.h"
#include "game/core/ScreenShape.h"
#include "game/scenes/GameAudio.h"
#include "game/scenes/GamePanels.h"
#include "game/scenes/SceneEntry.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/Scenes.h"

#include <algorithm>

using engine::Color;

namespace {
constexpr Color kStone{0.16f, 0.20f, 0.30f, 1};

/// On screens shorter than 9:16 the board would reach up into the top bar while room is left under it:
/// the camera looks a little higher, so the board sits lower, between the buttons and the bottom edge.
/// From 9:16 up the board stays centred.
float BoardCameraLift(float scaleRatio) {
    constexpr float kLiftPerRatio = 5.0f; // world units of lift per unit of height-to-width ratio
    return std::max(0.0f, screen_shape::kReferenceAspect - scaleRatio) * kLiftPerRatio;
}
} // namespace

// Scene 2, the game: the board (built by `board` under the "Board" node), the end-of-level panels, the
// skip button and the way back home; in a creative run also the makers' tools.
void BuildGameScene(engine::World& world, BoardBuilder board, const CreativeOptions& creative) {
    const auto audio = GameAudio();
    const GameManager* manager = GameManager::instance();
    const float scaleRatio = manager ? manager->scaleRatio : screen_shape::kReferenceAspect;

    engine::Node* cameraNode = world.CreateNode("GameCamera");
    auto* camera = cameraNode->AddComponent<engine::Camera>();
    camera->backgroundColor = kStone;
    camera->orthographicSize = screen_shape::CameraSize(scaleRatio);
    cameraNode->SetLocalPosition({0, BoardCameraLift(scaleRatio), -10});

    engine::Node* entry = world.CreateNode("GameEntry");
    auto* start = entry->AddComponent<SceneEntry>();

    engine::Node* boardNode = world.CreateNode("Board");
    const GamePanels panels = BuildGamePanels(world);
    Tower* tower = nullptr;
    if (board) {
        board(world, boardNode);
        // The board waits a moment before its first level, so its panels can be handed over here.
        tower = boardNode->GetComponentInChildren<Tower>();
        if (tower) AttachGamePanels(*tower, panels);
    } else {
        // Without a board the scene plays the first board music set itself.
        start->music = audio->GetAll({"music_egypt"});
    }

    engine::Canvas* canvas = scenekit::MakeCanvas(world, "GameCanvas", 10);
    scenekit::MakeButton(world, "HomeButton", canvas->node(), {0, 1}, {120, -110}, {190, 150},
                         "ui/button_orange", "主页", 48, [board_ = engine::Handle<Tower>(tower)] {
                             // While a won level's princess scene plays, home waits for the victory panel,
                             // which pays the level.
                             if (const Tower* t = board_.get(); t && t->VictoryPanelPending()) return;
                             GameManager* gm = GameManager::instance();
                             if (gm && gm->changeScene) gm->changeScene->Change(kHomeScene);
                         });
    if (tower) {
        scenekit::MakeButton(world, "SkipButton", canvas->node(), {1, 1}, {-120, -280}, {150, 150},
                             "ui/button_round", "跳过", 40, [board_ = engine::Handle<Tower>(tower)] {
                                 if (Tower* t = board_.get()) t->_SkipLevel();
                             });
    }
    if (creative.enabled && tower) {
        auto canvasOf = [&world](const char* name) {
            engine::Node* n = world.FindNode(name);
            return n ? n->GetComponent<engine::Canvas>() : nullptr;
        };
        AddCreativeTools(world, *tower, creative, {canvasOf("BoardCanvas"), canvas, canvasOf("PanelCanvas")});
    }
}
