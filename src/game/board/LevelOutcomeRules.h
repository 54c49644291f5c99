#pragma once
// When a level is won, and what a victory or a defeat reports, as plain functions: the board applies
// them with its scene objects and services.
#include "engine/scene/Math.h"

#include <optional>
#include <string>

/// What the win check reads of one block.
enum class WinFact { Nothing, Monster, LockedPrincess, FreedPrincess };

namespace LevelOutcomeRules {

/// Blocks in board order: the first princess decides (won once she is freed), a monster before her loses,
/// and a board without either is won. `factOf` gives the WinFact of one element.
template <class Range, class FactOf> bool CheckWin(const Range& slots, FactOf factOf) {
    for (const auto& s : slots) {
        switch (factOf(s)) {
        case WinFact::LockedPrincess:
            return false;
        case WinFact::FreedPrincess:
            return true;
        case WinFact::Monster:
            return false;
        case WinFact::Nothing:
            break;
        }
    }
    return true;
}

/// Level numbers in analytics: at least three digits with leading zeros ("005").
std::string LevelText(int levelId);

/// "checkpoint_001" for winning level number 10, one every ten levels; none for level 0 and the others.
std::optional<std::string> CheckpointEvent(int levelId);

/// The victory panel sends the player home after the fifth victory since the game scene opened.
inline bool ForceHome(int levelStreak) {
    return levelStreak == 4;
}

/// The first three levels report the tutorial's completion to attribution.
inline bool ReportsTutorialCompletion(int levelId) {
    return levelId <= 2;
}

/// Half-height of the camera that frames the hero at the end of a level.
inline float FramingSize(float scaleRatio) {
    return 2 * scaleRatio;
}
/// Where that camera stands at a victory: between the hero's block and his last target when he reached
/// the princess, otherwise above the hero.
engine::Vec3 VictoryFraming(bool cauHon, engine::Vec3 playerSlot, engine::Vec3 target, engine::Vec3 hero);
/// At a defeat: between the hero's block and the block he went for.
engine::Vec3 LostFraming(engine::Vec3 playerSlot, engine::Vec3 target);

} // namespace LevelOutcomeRules
