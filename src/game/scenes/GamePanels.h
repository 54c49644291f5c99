#pragma once
// The end-of-level pieces of the game scene: the victory and defeat panels, the all-levels-cleared
// notice, the camera that frames the hero when a level ends (with the victory confetti) and the strike
// effects, all handed to the board.
//
// Node names tests and scripts look for: "VictoryPanel" with "CoinText", "RewardButton" (its "RewardText"),
// "NextButton", "VictoryHomeButton"; "LostPanel" with "LostReplayButton", "LostSkipButton";
// "AllLevelsClearPanel" with "AllLevelsClearClose"; "PlayerCamera".
#include "engine/render/Camera.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

class LostUI;
class Tower;
class VictoryUI;

struct GamePanels {
    VictoryUI* victory = nullptr;
    LostUI* lost = nullptr;
    engine::Node* allLevelsClear = nullptr;
    engine::Camera* playerCamera = nullptr;
    engine::ParticleBurst* arrowHit = nullptr;
    engine::ParticleBurst* fireBall = nullptr;
    engine::ParticleBurst* lightning = nullptr;
    engine::ParticleBurst* poison = nullptr;
};

/// Builds the panels (hidden) on their own canvas above the board's and the game screen's.
GamePanels BuildGamePanels(engine::World& world);

/// The notice that every level has been played (hidden), on `canvas`; the game and the home screen
/// each have one.
engine::Node* BuildAllLevelsClearPanel(engine::World& world, engine::Node* canvas);

/// Gives the board its panels, framing camera and strike effects.
void AttachGamePanels(Tower& tower, const GamePanels& panels);
