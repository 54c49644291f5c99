/*
 * Applies the game's changes to the player's record and passes it to SaveLoadSystem at save
 * points. The decoration operations first turn a category into a pointer to the matching member,
 * then read or write through it, so the mapping lives in two switches. Changes are made in memory
 * before the save, and a failed save does not undo them. CheckRanges guards the other direction:
 * it judges a record that was just read, before play uses it.
 */
#include "game/core/PlayerData.h"

#include "engine/io/Log.h"
#include "game/core/SaveLoadSystem.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// The member pair a category works on (const or not, following the record).
template <class V> auto ItemInUse(V& values, EDecor category) -> decltype(&values.wall) {
    switch (category) {
    case EDecor::WALL:
        return &values.wall;
    case EDecor::CHAIR:
        return &values.chair;
    case EDecor::STATUE:
        return &values.statue;
    case EDecor::WALL_HANGING:
        return &values.wallHanging;
    case EDecor::PLAYER:
        return &values.currentSkin;
    }
    // Reached when the value matches none of the cases, for example a number cast to EDecor.
    // Callers must test for null before they use the pointer.
    return nullptr;
}

// The list counterpart of ItemInUse: a new category needs a case in both switches.
template <class V> auto Owned(V& values, EDecor category) -> decltype(&values.boughtWalls) {
    switch (category) {
    case EDecor::WALL:
        return &values.boughtWalls;
    case EDecor::CHAIR:
        return &values.boughtChairs;
    case EDecor::STATUE:
        return &values.boughtStatues;
    case EDecor::WALL_HANGING:
        return &values.boughtWallHangings;
    case EDecor::PLAYER:
        return &values.boughtSkins;
    }
    return nullptr;
}

std::string UnknownCategory(const char* operation, EDecor category) {
    return std::string(operation) + ": unknown decor category " + std::to_string(static_cast<int>(category));
}

} // namespace

bool PlayerData::AddCoin(std::int32_t amount, bool save) {
    // Two's-complement sum, so that an overflowing reward shows up as a negative balance and is refused.
    const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(values.coin) +
                                               static_cast<std::uint32_t>(amount));
    // With 50 coins, an amount of -80 gives -30 and is refused; with 2147483647 coins, adding 1
    // wraps to -2147483648 and is refused as well. One test covers both because the balance before
    // the sum is not negative.
    if (sum < 0) return false;
    values.coin = sum;
    // Runs after the new balance is stored, so a listener that reads Coin() sees it, and before
    // the save.
    if (coinChanged) coinChanged->Invoke();
    if (save) Save();
    return true;
}

void PlayerData::FinishCurrentLevel(bool save) {
    // The last level is found by looking for its asset; the counter itself only has to stay valid.
    if (values.currentLevelId < kMaxLevelId) ++values.currentLevelId;
    if (save) Save();
}

void PlayerData::PrevCurrentLevel() {
    // Going below 0 would produce a record that CheckRanges refuses on the next load.
    if (values.currentLevelId <= 0) return;
    --values.currentLevelId;
    Save();
}

void PlayerData::BuyDecor(EDecor category, std::int32_t itemId) {
    std::vector<std::int32_t>* owned = Owned(values, category);
    if (!owned) {
        engine::Log::Error(UnknownCategory("BuyDecor", category));
        return;
    }
    // With {3, 7} owned, buying 3 leaves the list alone and buying 5 makes it {3, 7, 5}.
    if (std::find(owned->begin(), owned->end(), itemId) == owned->end()) owned->push_back(itemId);
    Save();
}

bool PlayerData::WasItBought(EDecor category, std::int32_t itemId) const {
    const std::vector<std::int32_t>* owned = Owned(values, category);
    // An unknown category counts as not bought, and unlike in BuyDecor nothing is logged.
    return owned && std::find(owned->begin(), owned->end(), itemId) != owned->end();
}

bool PlayerData::WasItUsed(EDecor category, std::int32_t itemId) const {
    const std::int32_t* inUse = ItemInUse(values, category);
    return inUse && *inUse == itemId;
}

void PlayerData::UseDecor(EDecor category, std::int32_t itemId, bool save) {
    std::int32_t* inUse = ItemInUse(values, category);
    if (!inUse) {
        engine::Log::Error(UnknownCategory("UseDecor", category));
        return;
    }
    *inUse = itemId;
    if (save) Save();
}

bool PlayerData::CheckRanges(Values& values, std::string* fault) {
    if (values.currentLevelId < 0 || values.currentLevelId > kMaxLevelId) {
        if (fault)
            *fault = "currentLevelId " + std::to_string(values.currentLevelId) + " is outside 0.." +
                     std::to_string(kMaxLevelId);
        // Leaves before the coin repair, so a refused record comes back unmodified.
        return false;
    }
    if (values.coin < 0) {
        // Left as it is, every later reward would be refused without a word.
        engine::Log::Warning("the saved coin count " + std::to_string(values.coin) +
                             " is negative; it is now 0");
        values.coin = 0;
    }
    return true;
}

bool PlayerData::Save() const {
    // Stops before any file access, yet counts as a failed save, so FailedSaves also reports
    // progress that was never written.
    if (memoryOnly) {
        engine::Log::Warning("progress is not saved: the save file could not be read at start");
        SaveLoadSystem::CountFailedSave();
        return false;
    }
    return SaveLoadSystem::Save(*this, SaveKey);
}
