#pragma once
// The authored record of one level: rows of blocks, bottom row first, and what stands in each block.
// Stored as one JSON file per level; the loader checks every field where the file enters the game.
#include "game/board/EObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
