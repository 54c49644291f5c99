#pragma once
// The player's whole persistent progress: coins, the level to play next, the outfit and room decorations in
// use, and what has been bought. The game manager owns the one live record; SaveLoadSystem stores it.
#include "game/core/EDecor.h"
#include "game/core/Notification.h"

#include <cstdint>
#include <utility>
#include <vector>

class PlayerData {
  public:
    /// The twelve stored members, in their order in the save file. A default-constructed set is the fresh
    /// record of a first start: every number 0 (item 0 of each category in use) and nothing owned.
    struct Values {
        std::int32_t coin = 0;           // never negative through AddCoin
        std::int32_t currentLevelId = 0; // zero-based; the player sees this number plus 1
        std::int32_t currentSkin = 0;    // index into the game manager's skin names
        std::int32_t wall = 0;
        std::int32_t chair = 0;
        std::int32_t wallHanging = 0;
        std::int32_t statue = 0;
        std::vector<std::int32_t> boughtSkins; // ids in the order acquired, no repeats
        std::vector<std::int32_t> boughtWalls;
        std::vector<std::int32_t> boughtChairs;
        std::vector<std::int32_t> boughtWallHangings;
        std::vector<std::int32_t> boughtStatues;

        bool operator==(const Values&) const = default;
    };

    /// The highest level number a record may hold. Far beyond any level the game ships, and far enough from
    /// the end of the integer range that the number shown (plus 1) and every level computed from it stay
    /// exact. A save beyond it holds nonsense and is refused.
    static constexpr std::int32_t kMaxLevelId = 1'000'000;
    /// Checks a stored record: a `currentLevelId` outside 0..kMaxLevelId is refused (false, `fault` says
    /// why); a negative coin count, which no real save holds, is repaired to 0 with a warning in the log.
    static bool CheckRanges(Values& values, std::string* fault = nullptr);

    /// The key under which the game stores the record.
    static constexpr const char* SaveKey = "player_data";

    PlayerData() = default;
    /// A record holding exactly these members (loading, tools).
    explicit PlayerData(Values members) : values(std::move(members)) {}

    // Everyone reads the members; only the operations below and loading change them.
    std::int32_t Coin() const { return values.coin; }
    std::int32_t CurrentLevelId() const { return values.currentLevelId; }
    std::int32_t CurrentSkin() const { return values.currentSkin; }
    std::int32_t Wall() const { return values.wall; }
    std::int32_t Chair() const { return values.chair; }
    std::int32_t WallHanging() const { return values.wallHanging; }
    std::int32_t Statue() const { return values.statue; }
    const std::vector<std::int32_t>& BoughtSkins() const { return values.boughtSkins; }
    const std::vector<std::int32_t>& BoughtWalls() const { return values.boughtWalls; }
    const std::vector<std::int32_t>& BoughtChairs() const { return values.boughtChairs; }
    const std::vector<std::int32_t>& BoughtWallHangings() const { return values.boughtWallHangings; }
    const std::vector<std::int32_t>& BoughtStatues() const { return values.boughtStatues; }
    const Values& GetValues() const { return values; }

    /// Adds `amount` (negative to spend) in 32-bit wrap-around arithmetic. A result below 0 (an overspend, or
    /// a sum that wraps past the largest value) is refused: false, nothing changed, nobody notified, nothing
    /// saved. Otherwise stores the balance, notifies the coin listeners, saves when `save` is set, and
    /// returns true (also when that save fails: the balance has changed).
    bool AddCoin(std::int32_t amount, bool save = false);
    /// Moves on to the next level (held at kMaxLevelId).
    void FinishCurrentLevel(bool save = true);
    /// Steps back one level and saves; at level 0 does nothing at all.
    void PrevCurrentLevel();
    /// Adds `itemId` to the category's owned list unless it is there already, then saves either way.
    void BuyDecor(EDecor category, std::int32_t itemId);
    bool WasItBought(EDecor category, std::int32_t itemId) const;
    bool WasItUsed(EDecor category, std::int32_t itemId) const;
    /// Puts `itemId` in use for the category (no ownership check: the shop decides what is free).
    void UseDecor(EDecor category, std::int32_t itemId, bool save = false);
    /// Writes the record under `SaveKey`. False when the write failed (logged; the old file stays), and
    /// always false for a record kept in memory only.
    bool Save() const;
    /// Never writes this record: the save file on disk could not be read and must not be replaced.
    void KeepInMemoryOnly() { memoryOnly = true; }
    /// Whether save points write this record (false after KeepInMemoryOnly).
    bool CanSave() const { return !memoryOnly; }

    /// The notification that AddCoin calls after each change; set by the game manager when it takes the
    /// record, null until then. Not part of the stored record.
    void SetCoinChangedNotification(Notification<>* notification) { coinChanged = notification; }

  private:
    Values values;
    Notification<>* coinChanged = nullptr;
    bool memoryOnly = false;
};
