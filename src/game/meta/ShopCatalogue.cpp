/*
 * Turns the catalogue's JSON text into a checked ShopCatalogue, or into nothing and one logged
 * message. Load finds the file and hands its text to Parse, which runs the three section readers
 * inside base::Guarded. A failed check calls base::Refuse, and the code after it counts on that
 * call not returning. ReadDailyBonus must come after ReadOutfits, because it checks its outfit
 * number against the list built there. Ids are never read from the file: each is the item's place
 * in its array.
 */
#include "game/meta/ShopCatalogue.h"

#include "base/OutsideData.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "game/core/Extension.h"

#include <initializer_list>
#include <set>

namespace {

using Json = nlohmann::json;

// Gives back the same reference it was given, so a check can wrap an argument in place. Refuses
// the first key that is not in `known`; whether a known key is present is left to Field.
const Json& Object(const Json& value, const std::string& where,
                   std::initializer_list<std::string_view> known) {
    base::ReadObject(value, where);
    // A misspelt key would silently leave a price at its default, so every key must be known.
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool isKnown = false;
        for (std::string_view k : known)
            isKnown = isKnown || it.key() == k;
        if (!isKnown) base::Refuse(base::Child(where, it.key()), "unknown field");
    }
    return value;
}

// Readers rely on the list having an element: with no outfits, the upper bound for the bonus
// outfit would be -1.
const Json& NonEmptyArray(const Json& value, const std::string& where) {
    base::ReadArray(value, where);
    if (value.empty()) base::Refuse(where, "is empty");
    return value;
}

// The reference points into the parsed document, so it is valid only while Parse's `root` lives;
// whatever is kept must be copied out.
const Json& Field(const Json& object, const char* name, const std::string& where) {
    const Json* member = base::Member(object, name);
    if (!member) base::Refuse(base::Child(where, name), "missing");
    return *member;
}

// For a required number: a missing key is refused by Field before the range is looked at.
std::int32_t Integer(const Json& object, const char* name, const std::string& where, std::int32_t low,
                     std::int32_t high) {
    return base::ReadInt<std::int32_t>(Field(object, name, where), base::Child(where, name), low, high);
}

// Builds an item that is on sale, so bonusOnly keeps its default of false. Decor and outfits share
// it, and with it the rule for item 0.
ShopItem SoldItem(const Json& value, EDecor category, std::int32_t id, const std::string& where) {
    ShopItem item;
    item.category = category;
    item.id = id;
    item.price = Integer(value, "price", where, 0, ShopCatalogue::kMaxPrice);
    item.unlockLevel = Integer(value, "unlockLevel", where, 0, ShopCatalogue::kMaxUnlockLevel);
    // The record of a first start owns nothing and uses item 0 of every category: it must be the free,
    // always unlocked starting piece.
    if (id == 0 && (item.price != 0 || item.unlockLevel != 0))
        base::Refuse(where, "item 0 is the starting piece: its price and unlockLevel must be 0");
    return item;
}

// Appends the items category by category in file order. Ids start again at 0 in each category: the
// third item of the second category gets id 2, whatever its index in `decor`.
void ReadDecor(const Json& root, ShopCatalogue& out) {
    const Json& categories = NonEmptyArray(Field(root, "decor", ""), "decor");
    std::set<EDecor> seen;
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const std::string where = base::Item("decor", c);
        const Json& entry = Object(categories[c], where, {"category", "items"});
        const std::string& name =
            base::ReadText(Field(entry, "category", where), base::Child(where, "category"));
        // PLAYER is a valid EDecor value, but its items are the outfits, which have a section of
        // their own.
        const auto category = Extension::ParseEnum(name, EDecorNames);
        if (!category || *category == EDecor::PLAYER)
            base::Refuse(base::Child(where, "category"),
                         "'" + name + "' is not one of WALL, CHAIR, STATUE, WALL_HANGING");
        // A category listed twice would number its items from 0 twice, and two items would share
        // one category and id.
        if (!seen.insert(*category).second)
            base::Refuse(base::Child(where, "category"), "'" + name + "' is listed twice");
        const std::string itemsWhere = base::Child(where, "items");
        const Json& items = NonEmptyArray(Field(entry, "items", where), itemsWhere);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string itemWhere = base::Item(itemsWhere, i);
            out.decor.push_back(SoldItem(Object(items[i], itemWhere, {"price", "unlockLevel"}), *category,
                                         static_cast<std::int32_t>(i), itemWhere));
        }
    }
    // Repeats and PLAYER were refused above, so four entries in the set mean that no category was
    // left out.
    if (seen.size() != 4)
        base::Refuse("decor", "expected the four categories WALL, CHAIR, STATUE, WALL_HANGING");
}

// Pushes to `outfits` and `skins` once each per entry, so one id indexes both. Moving an entry in
// the file changes the id of that outfit.
void ReadOutfits(const Json& root, ShopCatalogue& out) {
    const Json& outfits = NonEmptyArray(Field(root, "outfits", ""), "outfits");
    std::set<std::string> skins;
    for (std::size_t i = 0; i < outfits.size(); ++i) {
        const std::string where = base::Item("outfits", i);
        const Json& entry = Object(outfits[i], where, {"skin", "price", "unlockLevel", "dailyBonus"});
        const std::string& skin = base::ReadText(Field(entry, "skin", where), base::Child(where, "skin"));
        if (skin.empty())
            base::Refuse(base::Child(where, "skin"), "expected a skin name, found an empty text");
        if (!skins.insert(skin).second)
            base::Refuse(base::Child(where, "skin"), "'" + skin + "' is listed twice");
        // The flag is optional: leaving it out and writing false both make an outfit that is sold
        // and needs a price and an unlockLevel.
        bool bonusOnly = false;
        if (const Json* flag = base::Member(entry, "dailyBonus"))
            bonusOnly = base::ReadBool(*flag, base::Child(where, "dailyBonus"));
        const auto id = static_cast<std::int32_t>(i);
        ShopItem item;
        // A bonus outfit carries price 0 and unlockLevel 0, the same numbers as a free starting
        // piece. Only bonusOnly tells them apart, so code that offers outfits has to test it.
        if (bonusOnly) {
            if (entry.contains("price") || entry.contains("unlockLevel"))
                base::Refuse(where,
                             "an outfit of the daily bonus is never sold: it has no price or unlockLevel");
            if (id == 0) base::Refuse(where, "outfit 0 is the starting outfit, not a daily bonus");
            item = ShopItem{EDecor::PLAYER, id, 0, 0, true};
        } else {
            item = SoldItem(entry, EDecor::PLAYER, id, where);
        }
        out.outfits.push_back(item);
        out.skins.push_back(skin);
    }
}

// Needs `outfits` to be filled already, both for the range of the outfit number and for the
// bonusOnly marks.
void ReadDailyBonus(const Json& root, ShopCatalogue& out) {
    const Json& bonus = Object(Field(root, "dailyBonus", ""), "dailyBonus", {"coins", "outfit"});
    const Json& coins = NonEmptyArray(Field(bonus, "coins", "dailyBonus"), "dailyBonus.coins");
    // Must come before the loop, which writes to a fixed array of seven by the index of the JSON
    // list.
    if (coins.size() != out.bonusCoins.size())
        base::Refuse("dailyBonus.coins", "expected 7 amounts, found " + std::to_string(coins.size()));
    for (std::size_t d = 0; d < coins.size(); ++d)
        out.bonusCoins[d] = base::ReadInt<std::int32_t>(coins[d], base::Item("dailyBonus.coins", d), 1,
                                                        ShopCatalogue::kMaxPrice);
    // With 5 outfits the range is 0 to 4, which keeps the index into `outfits` below within the
    // list.
    out.bonusOutfit =
        Integer(bonus, "outfit", "dailyBonus", 0, static_cast<std::int32_t>(out.outfits.size()) - 1);
    if (!out.outfits[static_cast<std::size_t>(out.bonusOutfit)].bonusOnly)
        base::Refuse("dailyBonus.outfit", "outfit " + std::to_string(out.bonusOutfit) +
                                              " is on sale; the bonus gives an outfit marked \"dailyBonus\"");
    // The check above made sure the given outfit is marked; this one refuses any other marked
    // outfit, which could be neither bought nor won. Exactly one mark remains.
    for (const ShopItem& outfit : out.outfits)
        if (outfit.bonusOnly && outfit.id != out.bonusOutfit)
            base::Refuse(base::Item("outfits", static_cast<std::size_t>(outfit.id)),
                         "marked \"dailyBonus\" but the daily bonus gives outfit " +
                             std::to_string(out.bonusOutfit));
}

// The one way out for failures of Load and Parse. The text is logged before it is moved into
// `error`, since it is not usable afterwards.
std::optional<ShopCatalogue> Report(const std::string& message, std::string* error) {
    std::string text = "shop catalogue " + message;
    engine::Log::Error(text);
    if (error) *error = std::move(text);
    return std::nullopt;
}

} // namespace

// Returns copies, so changing them leaves the catalogue alone. For PLAYER the list includes the
// bonus-only outfit.
std::vector<ShopItem> ShopCatalogue::Category(EDecor category) const {
    std::vector<ShopItem> out;
    for (const ShopItem& item : category == EDecor::PLAYER ? outfits : decor)
        if (item.category == category) out.push_back(item);
    return out;
}

// A fault can leave `out` half filled; it is then dropped and never reaches the caller. `error` is
// written only on failure.
std::optional<ShopCatalogue> ShopCatalogue::Parse(std::string_view json, std::string_view source,
                                                  std::string* error) {
    ShopCatalogue out;
    std::string message;
    const bool ok = base::Guarded(source, &message, [&] {
        const Json root = base::ParseJson(json);
        Object(root, "", {"decor", "outfits", "dailyBonus"});
        ReadDecor(root, out);
        ReadOutfits(root, out);
        ReadDailyBonus(root, out);
    });
    if (!ok) return Report(message, error);
    return out;
}

// A missing file and a failed read are reported here; faults in the content are reported by Parse,
// so each failure is logged once.
std::optional<ShopCatalogue> ShopCatalogue::Load(std::string* error) {
    const auto file = engine::Resources::Find(ResourcePath, ".json");
    if (!file) return Report(std::string(ResourcePath) + ".json: not found in the asset folders", error);
    std::string message;
    const auto text = base::ReadFileBounded(*file, base::kTableBytes, &message);
    if (!text) return Report(message, error);
    return Parse(*text, file->string(), error);
}
