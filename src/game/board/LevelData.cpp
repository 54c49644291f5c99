/*
 * Finds, reads and checks level records, turning JSON into LevelData. LoadLevelData fetches the
 * text and hands it to ParseLevelData, which runs ReadLevel under a guard; ReadLevel goes through
 * the rows and calls ReadSlot for the blocks. A fault found on the way down ends the whole parse,
 * so callers get a complete level or nothing. Unknown fields merely cause a warning.
 */
#include "game/board/LevelData.h"

#include "base/OutsideData.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

std::string LevelResourcePath(int levelNumber) {
    return "LevelData/LevelData " + std::to_string(levelNumber);
}

namespace {

using Json = nlohmann::json;

using base::Refuse;

int ReadInt(const Json& value, const std::string& where, int min, int max) {
    return base::ReadInt<int>(value, where, min, max);
}

void CheckObject(const Json& value, const std::string& where) {
    base::ReadObject(value, where);
}

// A misspelt optional field, such as "Damage" for "damage", is not refused: the block keeps its
// default and this warning is the one sign of it. An empty `where` means the record itself, so no
// dot is put before the key.
void WarnUnknownKeys(const Json& object, std::initializer_list<std::string_view> known,
                     std::string_view source, const std::string& where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool isKnown = false;
        for (auto k : known)
            isKnown = isKnown || it.key() == k;
        if (!isKnown)
            engine::Log::Warning(std::string(source) + ": " + where + (where.empty() ? "" : ".") + it.key() +
                                 ": unknown field, ignored");
    }
}

// Fields are optional: one that is absent keeps the default from SlotData, so an empty object is a
// Monster in column 0 with zero power. `where` grows into a full path such as
// "rowDatas[2].slotDatas[0].X", which places a fault exactly.
SlotData ReadSlot(const Json& value, std::string_view source, const std::string& where) {
    CheckObject(value, where);
    WarnUnknownKeys(value, {"X", "startYOffset", "characterType", "Id", "damage", "bonusRatio", "shield"},
                    source, where);
    SlotData slot;
    // Returns a pointer into `value`, so it is good for as long as the parsed JSON lives.
    auto field = [&](const char* name) -> const Json* {
        auto it = value.find(name);
        return it == value.end() ? nullptr : &*it;
    };
    using R = LevelRanges;
    if (auto* v = field("X")) slot.X = ReadInt(*v, where + ".X", -R::kColumn, R::kColumn);
    if (auto* v = field("startYOffset"))
        slot.startYOffset = ReadInt(*v, where + ".startYOffset", -R::kOffset, R::kOffset);
    // The range is checked on the plain number before the cast, so a loaded block holds one of the
    // named kinds. A new kind must also raise kLastEObject, or records using it are refused.
    if (auto* v = field("characterType"))
        slot.characterType =
            static_cast<EObject>(ReadInt(*v, where + ".characterType", kFirstEObject, kLastEObject));
    if (auto* v = field("Id")) slot.Id = ReadInt(*v, where + ".Id", -R::kId, R::kId);
    if (auto* v = field("damage")) slot.damage = ReadInt(*v, where + ".damage", -R::kPower, R::kPower);
    if (auto* v = field("bonusRatio"))
        slot.bonusRatio = base::ReadFloat(*v, where + ".bonusRatio", -R::kRatio, R::kRatio);
    if (auto* v = field("shield")) slot.shield = ReadInt(*v, where + ".shield", 0, R::kPower);
    return slot;
}

LevelData ReadLevel(const Json& root, std::string_view source) {
    CheckObject(root, "the record");
    WarnUnknownKeys(root, {"rowDatas"}, source, "");
    LevelData level;
    auto rows = root.find("rowDatas");
    // Refuse has to leave the function here, since the next step dereferences `rows`.
    if (rows == root.end()) Refuse("rowDatas", "the record has no rows");
    base::ReadArray(*rows, "rowDatas");
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const Json& rowJson = (*rows)[i];
        std::string rowWhere = "rowDatas[" + std::to_string(i) + "]";
        CheckObject(rowJson, rowWhere);
        WarnUnknownKeys(rowJson, {"slotDatas"}, source, rowWhere);
        RowData row;
        // A row without slotDatas is kept as an empty row, so the rows above it keep their index
        // and with it their row number.
        if (auto slots = rowJson.find("slotDatas"); slots != rowJson.end()) {
            base::ReadArray(*slots, rowWhere + ".slotDatas");
            // Checked before the reserve, so an oversized list is turned down before memory is set
            // aside or a block is read.
            if (slots->size() > LevelRanges::kBlocksPerRow)
                Refuse(rowWhere + ".slotDatas", std::to_string(slots->size()) + " blocks, more than " +
                                                    std::to_string(LevelRanges::kBlocksPerRow));
            row.slotDatas.reserve(slots->size());
            for (std::size_t j = 0; j < slots->size(); ++j)
                row.slotDatas.push_back(
                    ReadSlot((*slots)[j], source, rowWhere + ".slotDatas[" + std::to_string(j) + "]"));
        }
        level.rowDatas.push_back(std::move(row));
    }
    if (level.rowDatas.empty()) Refuse("rowDatas", "the record has no rows");
    // The castle base is placed from the first block of the first row.
    if (level.rowDatas.front().slotDatas.empty()) Refuse("rowDatas[0]", "the first row has no blocks");
    // The hero can stand in any row, so the count is taken once all rows are read. Both zero and
    // two heroes are refused.
    int heroes = 0;
    for (const auto& row : level.rowDatas)
        for (const auto& slot : row.slotDatas)
            heroes += slot.characterType == EObject::Player;
    if (heroes != 1) Refuse("rowDatas", "expected exactly one Player block, found " + std::to_string(heroes));
    return level;
}

} // namespace

// Faults raised inside the lambda come out as text in `fault`, with `level` left for the success
// path alone.
std::optional<LevelData> ParseLevelData(std::string_view json, std::string_view source, std::string* error) {
    std::optional<LevelData> level;
    std::string fault;
    if (base::Guarded("level record " + std::string(source), &fault,
                      [&] { level = ReadLevel(base::ParseJson(json), source); }))
        return level;
    // Logging comes before the move, which may leave `fault` empty.
    engine::Log::Error(fault);
    if (error) *error = std::move(fault);
    return std::nullopt;
}

// Three outcomes give nothing: a negative number or a missing file quietly, a file that cannot be
// read with an error logged here, and a malformed one with the error logged by ParseLevelData.
std::optional<LevelData> LoadLevelData(int levelNumber) {
    if (levelNumber < 0) return std::nullopt;
    const std::string path = LevelResourcePath(levelNumber);
    auto file = engine::Resources::Find(path, ".json");
    if (!file) return std::nullopt;
    std::string error;
    // base::kLevelBytes is passed as the size limit for the read.
    auto text = engine::ReadTextFile(*file, &error, base::kLevelBytes);
    if (!text) {
        engine::Log::Error("level record " + file->string() + ": " + error);
        return std::nullopt;
    }
    return ParseLevelData(*text, file->string());
}

// This reads and parses the whole record on each call and keeps no result, so it costs as much as
// loading, and a malformed record logs its error again each time.
bool LevelRecordExists(int levelNumber) {
    // A record that cannot be laid out counts as absent, so callers never start a level that fails to load.
    return LoadLevelData(levelNumber).has_value();
}
