/*
 * Builds the analytics texts of a level and places the camera for its end.
 */
#include "game/board/LevelOutcomeRules.h"

#include "game/core/Extension.h"

namespace LevelOutcomeRules {

std::string LevelText(int levelId) {
    return Extension::ConvertToStt(levelId, 3);
}

std::optional<std::string> CheckpointEvent(int levelId) {
    // Level 20 gives "checkpoint_002" and level 25 nothing; 0 is also a multiple of ten, so the
    // lower bound keeps it out.
    if (levelId < 1 || levelId % 10 != 0) return std::nullopt;
    return "checkpoint_" + Extension::ConvertToStt(levelId / 10, 3);
}

engine::Vec3 VictoryFraming(bool cauHon, engine::Vec3 playerSlot, engine::Vec3 target, engine::Vec3 hero) {
    if (cauHon) return (playerSlot + target) * 0.5f + engine::Vec3{0, 0.25f, -10};
    return hero + engine::Vec3{0, 1.5f, -10};
}

engine::Vec3 LostFraming(engine::Vec3 playerSlot, engine::Vec3 target) {
    return (playerSlot + target) * 0.5f + engine::Vec3{0, 0.25f, -10};
}

} // namespace LevelOutcomeRules
