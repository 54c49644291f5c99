#include "game/board/LevelEditor.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"
#include "game/board/Tower.h"
#include "game/core/GameManager.h"

void LevelEditor::Start() {
    const PlayerData* record = GameManager::Record();
    levelId = record ? record->CurrentLevelId() : 0;
    if (loadOnStart) loadLevel();
}

std::string LevelEditor::loadLevel() {
    std::optional<LevelData> level;
    if (levelFile) {
        std::string error;
        const auto text = engine::ReadTextFile(*levelFile, &error);
        if (!text) {
            error = "level record " + levelFile->string() + ": cannot be read: " + error;
            engine::Log::Error(error);
            return error;
        }
        level = ParseLevelData(*text, levelFile->string(), &error);
        if (!level) return error; // logged by the parser with the file and the fault
    } else {
        level = LoadLevelData(levelId);
        currentEditLevelData = level;
        if (!level) {
            levelId -= 1;
            return {};
        }
    }
    currentEditLevelData = level;
    // The castle base stays where it is: only the board's own loading places it under a new level.
    if (Tower* board = tower.get()) board->SetData(*currentEditLevelData, levelId);
    return {};
}
