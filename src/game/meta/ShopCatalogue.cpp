#include "game/meta/ShopCatalogue.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "game/core/Extension.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <limits>
#include <set>

namespace {

using Json = nlohmann::json;

// Thrown inside the parser only; Parse turns it into the logged message.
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

const Json& Object(const Json& value, const std::string& where,
                   std::initializer_list<std::string_view> known) {
    if (!value.is_object()) throw Fault{where, "expected an object, found " + Describe(value)};
    // A misspelt key would silently leave a price at its default, so every key must be known.
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool isKnown = false;
        for (std::string_view k : known)
            isKnown = isKnown || it.key() == k;
        if (!isKnown) throw Fault{where + "." + it.key(), "unknown field"};
    }
    return value;
}

const Json& Array(const Json& value, const std::string& where) {
    if (!value.is_array()) throw Fault{where, "expected an array, found " + Describe(value)};
    if (value.empty()) throw Fault{where, "is empty"};
    return value;
}

const Json& Field(const Json& object, const char* name, const std::string& where) {
    auto it = object.find(name);
    if (it == object.end()) throw Fault{where + "." + name, "missing"};
    return *it;
}

std::int32_t Integer(const Json& value, const std::string& where, std::int64_t low, std::int64_t high) {
    // Booleans and fractions are not amounts; nlohmann keeps them apart from integers.
    if (!value.is_number_integer()) throw Fault{where, "expected a whole number, found " + Describe(value)};
    // Numbers past the signed range arrive unsigned; anything that large is out of range anyway.
    const bool huge =
        value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (huge || value.get<std::int64_t>() < low || value.get<std::int64_t>() > high)
        throw Fault{where, value.dump() + " is outside " + std::to_string(low) + ".." + std::to_string(high)};
    return static_cast<std::int32_t>(value.get<std::int64_t>());
}

ShopItem SoldItem(const Json& value, EDecor category, std::int32_t id, const std::string& where) {
    ShopItem item;
    item.category = category;
    item.id = id;
    item.price = Integer(Field(value, "price", where), where + ".price", 0, ShopCatalogue::kMaxPrice);
    item.unlockLevel = Integer(Field(value, "unlockLevel", where), where + ".unlockLevel", 0,
                               ShopCatalogue::kMaxUnlockLevel);
    // The record of a first start owns nothing and uses item 0 of every category: it must be the free,
    // always unlocked starting piece.
    if (id == 0 && (item.price != 0 || item.unlockLevel != 0))
        throw Fault{where, "item 0 is the starting piece: its price and unlockLevel must be 0"};
    return item;
}

void ReadDecor(const Json& root, ShopCatalogue& out) {
    const Json& categories = Array(Field(root, "decor", "the catalogue"), "decor");
    std::set<EDecor> seen;
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const std::string where = "decor[" + std::to_string(c) + "]";
        const Json& entry = Object(categories[c], where, {"category", "items"});
        const Json& name = Field(entry, "category", where);
        if (!name.is_string()) throw Fault{where + ".category", "expected a name, found " + Describe(name)};
        const auto category = Extension::ParseEnum(name.get<std::string>(), EDecorNames);
        if (!category || *category == EDecor::PLAYER)
            throw Fault{where + ".category",
                        "'" + name.get<std::string>() + "' is not one of WALL, CHAIR, STATUE, WALL_HANGING"};
        if (!seen.insert(*category).second)
            throw Fault{where + ".category", "'" + name.get<std::string>() + "' is listed twice"};
        const Json& items = Array(Field(entry, "items", where), where + ".items");
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string itemWhere = where + ".items[" + std::to_string(i) + "]";
            out.decor.push_back(SoldItem(Object(items[i], itemWhere, {"price", "unlockLevel"}), *category,
                                         static_cast<std::int32_t>(i), itemWhere));
        }
    }
    if (seen.size() != 4)
        throw Fault{"decor", "expected the four categories WALL, CHAIR, STATUE, WALL_HANGING"};
}

void ReadOutfits(const Json& root, ShopCatalogue& out) {
    const Json& outfits = Array(Field(root, "outfits", "the catalogue"), "outfits");
    std::set<std::string> skins;
    for (std::size_t i = 0; i < outfits.size(); ++i) {
        const std::string where = "outfits[" + std::to_string(i) + "]";
        const Json& entry = Object(outfits[i], where, {"skin", "price", "unlockLevel", "dailyBonus"});
        const Json& skin = Field(entry, "skin", where);
        if (!skin.is_string() || skin.get<std::string>().empty())
            throw Fault{where + ".skin", "expected a skin name, found " + Describe(skin)};
        if (!skins.insert(skin.get<std::string>()).second)
            throw Fault{where + ".skin", "'" + skin.get<std::string>() + "' is listed twice"};
        bool bonusOnly = false;
        if (auto it = entry.find("dailyBonus"); it != entry.end()) {
            if (!it->is_boolean()) throw Fault{where + ".dailyBonus", "expected true or false"};
            bonusOnly = it->get<bool>();
        }
        const auto id = static_cast<std::int32_t>(i);
        ShopItem item;
        if (bonusOnly) {
            if (entry.contains("price") || entry.contains("unlockLevel"))
                throw Fault{where,
                            "an outfit of the daily bonus is never sold: it has no price or unlockLevel"};
            if (id == 0) throw Fault{where, "outfit 0 is the starting outfit, not a daily bonus"};
            item = ShopItem{EDecor::PLAYER, id, 0, 0, true};
        } else {
            item = SoldItem(entry, EDecor::PLAYER, id, where);
        }
        out.outfits.push_back(item);
        out.skins.push_back(skin.get<std::string>());
    }
}

void ReadDailyBonus(const Json& root, ShopCatalogue& out) {
    const Json& bonus = Object(Field(root, "dailyBonus", "the catalogue"), "dailyBonus", {"coins", "outfit"});
    const Json& coins = Array(Field(bonus, "coins", "dailyBonus"), "dailyBonus.coins");
    if (coins.size() != out.bonusCoins.size())
        throw Fault{"dailyBonus.coins", "expected 7 amounts, found " + std::to_string(coins.size())};
    for (std::size_t d = 0; d < coins.size(); ++d)
        out.bonusCoins[d] =
            Integer(coins[d], "dailyBonus.coins[" + std::to_string(d) + "]", 1, ShopCatalogue::kMaxPrice);
    out.bonusOutfit = Integer(Field(bonus, "outfit", "dailyBonus"), "dailyBonus.outfit", 0,
                              static_cast<std::int64_t>(out.outfits.size()) - 1);
    if (!out.outfits[static_cast<std::size_t>(out.bonusOutfit)].bonusOnly)
        throw Fault{"dailyBonus.outfit", "outfit " + std::to_string(out.bonusOutfit) +
                                             " is on sale; the bonus gives an outfit marked \"dailyBonus\""};
    for (const ShopItem& outfit : out.outfits)
        if (outfit.bonusOnly && outfit.id != out.bonusOutfit)
            throw Fault{"outfits[" + std::to_string(outfit.id) + "]",
                        "marked \"dailyBonus\" but the daily bonus gives outfit " +
                            std::to_string(out.bonusOutfit)};
}

} // namespace

std::vector<ShopItem> ShopCatalogue::Category(EDecor category) const {
    std::vector<ShopItem> out;
    for (const ShopItem& item : category == EDecor::PLAYER ? outfits : decor)
        if (item.category == category) out.push_back(item);
    return out;
}

std::optional<ShopCatalogue> ShopCatalogue::Parse(std::string_view json, std::string_view source,
                                                  std::string* error) {
    std::string message;
    try {
        const Json root = Json::parse(json);
        Object(root, "the catalogue", {"decor", "outfits", "dailyBonus"});
        ShopCatalogue out;
        ReadDecor(root, out);
        ReadOutfits(root, out);
        ReadDailyBonus(root, out);
        return out;
    } catch (const Json::parse_error& e) {
        message = std::string("not valid JSON: ") + e.what();
    } catch (const Fault& fault) {
        message = fault.where + ": " + fault.what;
    }
    std::string text = "shop catalogue " + std::string(source) + ": " + message;
    engine::Log::Error(text);
    if (error) *error = std::move(text);
    return std::nullopt;
}

std::optional<ShopCatalogue> ShopCatalogue::Load(std::string* error) {
    const auto file = engine::Resources::Find(ResourcePath, ".json");
    std::string message;
    if (!file) {
        message = std::string("shop catalogue ") + ResourcePath + ".json: not found in the asset folders";
    } else if (auto text = engine::ReadTextFile(*file, &message)) {
        return Parse(*text, file->string(), error);
    } else {
        message = "shop catalogue " + file->string() + ": " + message;
    }
    engine::Log::Error(message);
    if (error) *error = std::move(message);
    return std::nullopt;
}
