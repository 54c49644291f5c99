#pragma once
// The game's three scenes by build index: 0 boot (game manager, transition overlay, sound manager),
// 1 home screen, 2 game (the tower board). Each builder makes its scene's nodes; later features extend
// them here.
//
// Node names that scripts and tests tap or check:
//   home: "Title", "LevelText", "FightButton", "SettingsButton", "SettingsPanel", "MusicToggle", "SfxToggle",
//         "VibrationToggle", "RateButton", "CloseSettingsButton", "CoinCounter" ("CoinIcon", "CoinText"),
//         "Room" ("Wall", "WallHanging", "Chair", "Statue1", "Statue2", "PlayerDecor"), "DecorButton",
//         "OutfitButton", "DailyBonusButton" (each with its "Dot"), "AllLevelsClearPanel", "Home",
//         "CoinFlyPool"
//   game: "Board", "HomeButton"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/scenes/CreativeTools.h"

/// Builds the tower board under the game scene's "Board" node.
using BoardBuilder = void (*)(engine::World& world, engine::Node* board);

/// Registers the builders of scenes 0, 1 and 2. `board` fills the game scene's board; without one the
/// game scene shows only its way back home. `creative` adds the makers' tools to a game scene with a board.
void RegisterGameScenes(engine::World& world, BoardBuilder board = nullptr,
                        const CreativeOptions& creative = {});

// The builders one by one (tools and tests).
void BuildBootScene(engine::World& world);
void BuildHomeScene(engine::World& world);
void BuildGameScene(engine::World& world, BoardBuilder board, const CreativeOptions& creative = {});

/// Scene build indices.
enum SceneIndex : int { kBootScene = 0, kHomeScene = 1, kGameScene = 2 };
