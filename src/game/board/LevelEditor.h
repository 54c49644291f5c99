#pragma once
// The level makers' loader: puts any level record on the board, one of the game's own by number or a
// file being edited. While it is in the scene the board loads no level by itself and lays every record out
// from scratch, so what the board shows is always exactly the record that was loaded last.
#include "engine/scene/Component.h"
#include "game/board/LevelData.h"
#include "game/core/Singleton.h"

#include <filesystem>
#include <optional>
#include <string>

class Tower;

class LevelEditor : public engine::ComponentOf<LevelEditor>, public Singleton<LevelEditor> {
  public:
    engine::Handle<Tower> tower;
    /// The level number to load; the player's current level once the editor has started.
    int levelId = 0;
    /// The record last loaded.
    std::optional<LevelData> currentEditLevelData;
    /// When set, loadLevel reads this file instead of the game's record of `levelId` (shown as that level).
    std::optional<std::filesystem::path> levelFile;
    /// Put the level on the board when the editor starts, as its maker would ask for straight away.
    bool loadOnStart = false;

    /// Loads the record of `levelId` (or `levelFile`) and puts it on the board. A level number without a
    /// record steps `levelId` back by one. A file that cannot be read or checked leaves the board as it was
    /// and returns the fault (also logged); an empty text means the record is on the board.
    std::string loadLevel();

  protected:
    void Start() override;
};
