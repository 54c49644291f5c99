#pragma once
// The authored record of one level: rows of blocks, bottom row first, and what stands in each block.
// Stored as one JSON file per level; the loader checks every field where the file enters the game.
#include "game/board/EObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What a level record may hold. The loader refuses a record beyond these, so that no sum the board or a
/// fight makes from them (heights, strengths, a power grown over a whole level) comes near the ends of a
/// 32-bit integer. Real levels stay far inside: columns -1..3, offsets of a few steps, powers below 100.
struct LevelRanges {
    static constexpr int kColumn = 1000;       ///< X in -kColumn..kColumn
    static constexpr int kOffset = 1000;       ///< startYOffset in -kOffset..kOffset steps
    static constexpr int kId = 1'000'000;      ///< Id in -kId..kId
    static constexpr int kPower = 1'000'000;   ///< damage in -kPower..kPower, shield in 0..kPower
    static constexpr float kRatio = 100.0f;    ///< bonusRatio in -kRatio..kRatio (10 000 %)
    static constexpr std::size_t kRows = 1000; ///< rows of one level
    static constexpr std::size_t kBlocksPerRow = 1000;
};

/// One block and its occupant. A default record has every field zero.
struct SlotData {
    int X = 0;            ///< column; neighbours are columns X-1, X, X+1
    int startYOffset = 0; ///< starting height in steps, relative to the block's row
    EObject characterType = EObject::Monster;
    int Id = 0;           ///< variant of the occupant within its kind
    int damage = 0;       ///< power number; 0 means bonusRatio applies
    float bonusRatio = 0; ///< percentage effect as a fraction (0.25 is 25 %)
    int shield = 0;
    friend bool operator==(const SlotData&, const SlotData&) = default;
};

/// One horizontal row of blocks, in layout order.
struct RowData {
    std::vector<SlotData> slotDatas;
    friend bool operator==(const RowData&, const RowData&) = default;
};

/// One level. A loaded record always has at least one row, a non-empty first row and exactly one hero.
struct LevelData {
    std::vector<RowData> rowDatas;
    friend bool operator==(const LevelData&, const LevelData&) = default;
};

/// "LevelData/LevelData " followed by the zero-based level number, without leading zeros.
std::string LevelResourcePath(int levelNumber);

/// Parses and checks a record. On a fault logs an error naming `source` and the fault, and returns
/// nothing: a malformed record counts as absent. `error`, when given, receives the same text.
std::optional<LevelData> ParseLevelData(std::string_view json, std::string_view source,
                                        std::string* error = nullptr);

/// Reads the record of `levelNumber` (the resource LevelResourcePath(n) + ".json"). A missing record is an
/// ordinary answer (the game has no such level) and logs nothing; a malformed one logs an error.
std::optional<LevelData> LoadLevelData(int levelNumber);
/// Whether level `levelNumber` can be played: its record exists and loads.
bool LevelRecordExists(int levelNumber);
