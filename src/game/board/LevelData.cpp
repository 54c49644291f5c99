#include "game/board/LevelData.h"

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

// Thrown inside the parser only; ParseLevelData turns it into the logged message.
struct Fault {
    std::string where;
    std::string what;
};

std::string Describe(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_float:
        return "the fraction " + value.dump();
    default:
        return value.dump();
    }
}

int ReadInt(const Json& value, const std::string& where) {
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            throw Fault{where, value.dump() + " does not fit a 32-bit integer"};
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            throw Fault{where, value.dump() + " does not fit a 32-bit integer"};
        return static_cast<int>(v);
    }
    throw Fault{where, "expected an integer, found " + Describe(value)};
}

float ReadFloat(const Json& value, const std::string& where) {
    if (!value.is_number()) throw Fault{where, "expected a number, found " + Describe(value)};
    // The game keeps ratios in single precision; a value beyond its range would become infinite.
    auto v = static_cast<float>(value.get<double>());
    if (!std::isfinite(v)) throw Fault{where, "expected a finite number, found " + value.dump()};
    return v;
}

const Json& ReadArray(const Json& value, const std::string& where) {
    if (!value.is_array()) throw Fault{where, "expected an array, found " + Describe(value)};
    return value;
}

void CheckObject(const Json& value, const std::string& where) {
    if (!value.is_object()) throw Fault{where, "expected an object, found " + Describe(value)};
}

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

SlotData ReadSlot(const Json& value, std::string_view source, const std::string& where) {
    CheckObject(value, where);
    WarnUnknownKeys(value, {"X", "startYOffset", "characterType", "Id", "damage", "bonusRatio", "shield"},
                    source, where);
    SlotData slot;
    auto field = [&](const char* name) -> const Json* {
        auto it = value.find(name);
        return it == value.end() ? nullptr : &*it;
    };
    if (auto* v = field("X")) slot.X = ReadInt(*v, where + ".X");
    if (auto* v = field("startYOffset")) slot.startYOffset = ReadInt(*v, where + ".startYOffset");
    if (auto* v = field("characterType")) {
        int kind = ReadInt(*v, where + ".characterType");
        if (kind < kFirstEObject || kind > kLastEObject)
            throw Fault{where + ".characterType", std::to_string(kind) + " is outside 0..13"};
        slot.characterType = static_cast<EObject>(kind);
    }
    if (auto* v = field("Id")) slot.Id = ReadInt(*v, where + ".Id");
    if (auto* v = field("damage")) slot.damage = ReadInt(*v, where + ".damage");
    if (auto* v = field("bonusRatio")) slot.bonusRatio = ReadFloat(*v, where + ".bonusRatio");
    if (auto* v = field("shield")) slot.shield = ReadInt(*v, where + ".shield");
    return slot;
}

LevelData ReadLevel(const Json& root, std::string_view source) {
    CheckObject(root, "the record");
    WarnUnknownKeys(root, {"rowDatas"}, source, "");
    LevelData level;
    auto rows = root.find("rowDatas");
    if (rows == root.end()) throw Fault{"rowDatas", "the record has no rows"};
    ReadArray(*rows, "rowDatas");
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const Json& rowJson = (*rows)[i];
        std::string rowWhere = "rowDatas[" + std::to_string(i) + "]";
        CheckObject(rowJson, rowWhere);
        WarnUnknownKeys(rowJson, {"slotDatas"}, source, rowWhere);
        RowData row;
        if (auto slots = rowJson.find("slotDatas"); slots != rowJson.end()) {
            ReadArray(*slots, rowWhere + ".slotDatas");
            row.slotDatas.reserve(slots->size());
            for (std::size_t j = 0; j < slots->size(); ++j)
                row.slotDatas.push_back(
                    ReadSlot((*slots)[j], source, rowWhere + ".slotDatas[" + std::to_string(j) + "]"));
        }
        level.rowDatas.push_back(std::move(row));
    }
    if (level.rowDatas.empty()) throw Fault{"rowDatas", "the record has no rows"};
    // The castle base is placed from the first block of the first row.
    if (level.rowDatas.front().slotDatas.empty()) throw Fault{"rowDatas[0]", "the first row has no blocks"};
    int heroes = 0;
    for (const auto& row : level.rowDatas)
        for (const auto& slot : row.slotDatas)
            heroes += slot.characterType == EObject::Player;
    if (heroes != 1)
        throw Fault{"rowDatas", "expected exactly one Player block, found " + std::to_string(heroes)};
    return level;
}

} // namespace

std::optional<LevelData> ParseLevelData(std::string_view json, std::string_view source, std::string* error) {
    std::string message;
    try {
        return ReadLevel(Json::parse(json), source);
    } catch (const Json::parse_error& e) {
        message = std::string("not valid JSON: ") + e.what();
    } catch (const Fault& fault) {
        message = fault.where + ": " + fault.what;
    }
    std::string text = "level record " + std::string(source) + ": " + message;
    engine::Log::Error(text);
    if (error) *error = std::move(text);
    return std::nullopt;
}

std::optional<LevelData> LoadLevelData(int levelNumber) {
    if (levelNumber < 0) return std::nullopt;
    const std::string path = LevelResourcePath(levelNumber);
    auto file = engine::Resources::Find(path, ".json");
    if (!file) return std::nullopt;
    std::string error;
    auto text = engine::ReadTextFile(*file, &error);
    if (!text) {
        engine::Log::Error("level record " + file->string() + ": " + error);
        return std::nullopt;
    }
    return ParseLevelData(*text, file->string());
}

bool LevelRecordExists(int levelNumber) {
    // A record that cannot be laid out counts as absent, so callers never start a level that fails to load.
    return LoadLevelData(levelNumber).has_value();
}
