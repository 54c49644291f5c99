// The shop's content and rules without a scene: the shipped catalogue checks out and keeps its promise (a
// player who wins every level and watches no advertisement can afford something new every few levels),
// a malformed catalogue is refused with the fault named, and a purchase moves exactly the price.
#include "game/meta/DecorRules.h"
#include "game/meta/ShopCatalogue.h"

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "game/core/SaveLoadSystem.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The category is cast to an index, so the order must follow the enumerators. There are four
// entries, for the room's categories only; EDecor::PLAYER has no stem here.
const char* kStem[] = {"wall_", "chair_", "statue_", "hanging_"}; // by EDecor value

// A failed load is reported with its message and an empty catalogue is returned. EXPECT is used
// because ASSERT can only leave functions that return nothing.
ShopCatalogue Shipped() {
    std::string error;
    auto catalogue = ShopCatalogue::Load(&error);
    EXPECT_TRUE(catalogue.has_value()) << error;
    return catalogue.value_or(ShopCatalogue{});
}

// Only coins and level are set; everything else keeps the defaults of a new record, so nothing has
// been bought beyond the starting pieces.
PlayerData RecordWith(std::int32_t coin, std::int32_t level) {
    PlayerData::Values v;
    v.coin = coin;
    v.currentLevelId = level;
    return PlayerData(v);
}

} // namespace

TEST(ShopCatalogue, ShippedItemsHaveTheirPicturesAndSkinsAndTheBonusWeekRises) {
    const ShopCatalogue shop = Shipped();
    for (EDecor category : {EDecor::WALL, EDecor::CHAIR, EDecor::STATUE, EDecor::WALL_HANGING}) {
        const auto items = shop.Category(category);
        EXPECT_GE(items.size(), 5u);
        for (const ShopItem& item : items) {
            // Chair 1 gives "room/chair_1" and statue 1 gives "room/statue_1_a", as a statue is
            // drawn from more than one picture and the first of them stands for it.
            const std::string stem = std::string("room/") + kStem[static_cast<int>(category)] +
                                     std::to_string(item.id) + (category == EDecor::STATUE ? "_a" : "");
            EXPECT_TRUE(engine::Resources::FindArt(stem)) << stem;
            // Walls need a second picture, because their tile shows a thumbnail of its own.
            if (category == EDecor::WALL) {
                EXPECT_TRUE(engine::Resources::FindArt(stem + "_thumb")) << "its tile";
            }
        }
    }
    EXPECT_GE(shop.outfits.size(), 6u);
    // Skins and outfits run in parallel: an outfit's id is the index of its skin name, so both
    // lists must have the same length and outfit 0 must be the default skin.
    EXPECT_EQ(shop.skins.size(), shop.outfits.size());
    EXPECT_EQ(shop.skins.front(), "default");
    // Every outfit is a skin of the hero's skeleton.
    const auto hero = engine::Resources::ReadText("skeletons/hero", ".json");
    ASSERT_TRUE(hero.has_value());
    const nlohmann::json skeleton = nlohmann::json::parse(*hero);
    std::vector<std::string> skeletonSkins;
    for (const auto& skin : skeleton.at("skins"))
        skeletonSkins.push_back(skin["name"].get<std::string>());
    // A skin name missing from the skeleton would be found only when a player puts the outfit on,
    // so each name is looked up in the hero's data here.
    for (const std::string& skin : shop.skins)
        EXPECT_NE(std::find(skeletonSkins.begin(), skeletonSkins.end(), skin), skeletonSkins.end()) << skin;
    EXPECT_TRUE(shop.outfits[static_cast<std::size_t>(shop.bonusOutfit)].bonusOnly);
    // Sorting alone would accept equal neighbours, even seven equal days. The strict comparison of
    // the last two days below is what makes the seventh larger than all the others.
    EXPECT_TRUE(std::is_sorted(shop.bonusCoins.begin(), shop.bonusCoins.end()));
    EXPECT_EQ(*std::max_element(shop.bonusCoins.begin(), shop.bonusCoins.end()), shop.bonusCoins[6]);
    EXPECT_LT(shop.bonusCoins[5], shop.bonusCoins[6]) << "the seventh day is the largest";
}

// The price curve: 100 coins a level won, no advertisement, buying the first new thing the balance
// covers. Nothing is ever out of reach for long, and everything on sale is bought by the hundredth level.
TEST(ShopCatalogue, AWinEveryLevelAffordsSomethingNewEveryFewLevels) {
    const ShopCatalogue shop = Shipped();
    // Everything that coins can buy goes into one list, decor first and then outfits. The bonus
    // outfit is left out because no balance can ever buy it.
    std::vector<ShopItem> forSale = shop.decor;
    for (const ShopItem& outfit : shop.outfits)
        if (!outfit.bonusOnly) forSale.push_back(outfit);
    PlayerData record;
    int lastPurchase = 0;
    int longestWait = 0;
    int purchases = 0;
    for (int level = 1; level <= 100; ++level) {
        // The coins are added and the level finished before any shopping, so a level's pay and the
        // unlock it brings both count for that same level.
        record.AddCoin(100);
        record.FinishCurrentLevel(false);
        // Shopping goes on until a whole pass over the list buys nothing. Each purchase breaks off
        // the pass and starts again from the top, because the balance has changed and the state of
        // every item must be read afresh.
        for (bool bought = true; bought;) {
            bought = false;
            for (const ShopItem& item : forSale) {
                const auto state = decor_rules::StateOf(record, item);
                // The order of the conditions matters: payment is tried only for unlocked items
                // not yet owned, and Pay itself returns false when the coins do not reach, which
                // leaves the item for a later level.
                if (state.unlocked && !state.bought && decor_rules::Pay(record, item)) {
                    // The wait is the distance in levels between purchases: buying at level 4 and
                    // next at level 9 counts 5, two purchases at one level count 0. As
                    // lastPurchase starts at 0, the wait for the very first purchase is included.
                    longestWait = std::max(longestWait, level - lastPurchase);
                    lastPurchase = level;
                    ++purchases;
                    bought = true;
                    break;
                }
            }
        }
    }
    // Item 0 of each category, and of the outfits, is owned from the start. The loop never buys
    // it, so it is taken off the expected number of purchases.
    const auto free = static_cast<int>(
        std::count_if(forSale.begin(), forSale.end(), [](const ShopItem& i) { return i.id == 0; }));
    EXPECT_EQ(purchases, static_cast<int>(forSale.size()) - free) << "everything on sale is bought";
    // The two bounds hold the prices from both sides: lower prices or earlier unlocks can push the
    // longest wait below 3, higher ones above 8.
    EXPECT_LE(longestWait, 8);
    EXPECT_GE(longestWait, 3) << "not everything at once";
}

TEST(ShopCatalogue, AMalformedCatalogueIsRefusedWithItsFaultNamed) {
    // The smallest catalogue that still covers the rules: all four categories with their free
    // piece, one priced item, one outfit for sale, one bonus outfit and seven days of coins. Every
    // case below spoils exactly one place in it.
    const std::string good = R"({"decor": [
        {"category": "WALL", "items": [{"price": 0, "unlockLevel": 0}, {"price": 300, "unlockLevel": 4}]},
        {"category": "CHAIR", "items": [{"price": 0, "unlockLevel": 0}]},
        {"category": "STATUE", "items": [{"price": 0, "unlockLevel": 0}]},
        {"category": "WALL_HANGING", "items": [{"price": 0, "unlockLevel": 0}]}],
      "outfits": [{"skin": "default", "price": 0, "unlockLevel": 0}, {"skin": "crown", "dailyBonus": true}],
      "dailyBonus": {"coins": [1, 2, 3, 4, 5, 6, 7], "outfit": 1}})";
    std::string error;
    const auto parsed = ShopCatalogue::Parse(good, "good.json", &error);
    ASSERT_TRUE(parsed.has_value()) << error;
    // An item's id is not written in the file but is its position in the category: the second wall
    // entry becomes item 1, with price 300 and unlock level 4.
    EXPECT_EQ(parsed->Category(EDecor::WALL)[1], (ShopItem{EDecor::WALL, 1, 300, 4, false}));
    EXPECT_EQ(parsed->skins, (std::vector<std::string>{"default", "crown"}));

    const struct {
        const char* what;
        std::string from, to; // the edit of the good catalogue
        // A fragment of the expected message, chosen so that it names the place or the value at
        // fault and not merely that parsing failed.
        const char* fault;
    } cases[] = {
        {"a negative price", R"("price": 300)", R"("price": -300)",
         "decor[0].items[1].price: -300 is outside"},
        {"a price past every integer", R"("price": 300)", R"("price": 18446744073709551615)",
         "18446744073709551615 is outside"},
        {"a fractional price", R"("price": 300)", R"("price": 300.5)",
         "expected an integer, found the fraction"},
        {"a price as text", R"("price": 300)", R"("price": "300")", "expected an integer, found a string"},
        {"a misspelt key", R"("price": 300)", R"("prize": 300)", "decor[0].items[1].prize: unknown field"},
        {"a priced starting piece", R"({"price": 0, "unlockLevel": 0}, {"price": 300)",
         R"({"price": 5, "unlockLevel": 0}, {"price": 300)", "item 0 is the starting piece"},
        {"an unlock beyond any level", R"("unlockLevel": 4)", R"("unlockLevel": 99999)",
         "unlockLevel: 99999"},
        {"a category twice", R"("category": "CHAIR")", R"("category": "WALL")", "'WALL' is listed twice"},
        {"an unknown category", R"("category": "CHAIR")", R"("category": "SOFA")", "'SOFA' is not one of"},
        {"six bonus days", R"([1, 2, 3, 4, 5, 6, 7])", R"([1, 2, 3, 4, 5, 6])", "expected 7 amounts"},
        {"a bonus day of nothing", R"([1, 2, 3)", R"([0, 2, 3)", "dailyBonus.coins[0]: 0 is outside 1.."},
        {"the bonus outfit on sale", R"("outfit": 1)", R"("outfit": 0)", "outfit 0 is on sale"},
        {"a bonus outfit with a price", R"("dailyBonus": true})", R"("dailyBonus": true, "price": 9})",
         "never sold"},
        {"an outfit out of range", R"("outfit": 1)", R"("outfit": 2)",
         "dailyBonus.outfit: 2 is outside 0..1"},
        {"not JSON", R"("outfit": 1}})", R"("outfit": 1})", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string json = good;
        // Only the first match is edited. That is why the starting piece's edit also includes the
        // beginning of the 300-coin item: it ties the change to the wall category.
        const auto at = json.find(c.from);
        // If the good catalogue is reworded and an edit no longer matches, the case stops here;
        // otherwise an unchanged, valid catalogue would be parsed.
        ASSERT_NE(at, std::string::npos);
        json.replace(at, c.from.size(), c.to);
        // A new capture for each case, set up before parsing, so a line logged by an earlier case
        // cannot satisfy the check at the end.
        engine::LogCapture log;
        error.clear();
        EXPECT_FALSE(ShopCatalogue::Parse(json, "bad.json", &error).has_value());
        // The message begins with the file name passed to Parse, which tells a reader which
        // catalogue is broken.
        EXPECT_NE(error.find("shop catalogue bad.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(error)) << "logged as well";
    }
}

TEST(DecorRules, ItemStatesFollowTheRecordWithTheStartingPieceOwned) {
    spire_test::TestWorld world; // owning writes the save file
    const ShopItem chair{EDecor::CHAIR, 2, 300, 5, false};
    const ShopItem plain{EDecor::CHAIR, 0, 0, 0, false};
    const struct {
        const char* what;
        std::int32_t coin, level;
        bool owned, inUse;
        // The four flags are unlocked, bought, used and affordable. Affordable looks at the price
        // alone, so the first row is locked and affordable at once.
        decor_rules::ItemState state;
    } cases[] = {
        {"locked one level short", 300, 4, false, false, {false, false, false, true}},
        {"unlocked at its level", 299, 5, false, false, {true, false, false, false}},
        {"affordable with exactly the price", 300, 5, false, false, {true, false, false, true}},
        {"owned", 0, 9, true, false, {true, true, false, false}},
        {"owned and in use", 0, 9, true, true, {true, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData record = RecordWith(c.coin, c.level);
        // Ownership is granted directly here, without Pay, which is how the rows with 0 coins can
        // own the chair.
        if (c.owned) record.BuyDecor(EDecor::CHAIR, 2);
        if (c.inUse) record.UseDecor(EDecor::CHAIR, 2);
        EXPECT_EQ(decor_rules::StateOf(record, chair), c.state);
        EXPECT_EQ(decor_rules::StateOf(record, plain).bought, true)
            << "the plain chair is owned from the start";
        // One piece is in use per category: the plain chair is used exactly as long as chair 2 is
        // not.
        EXPECT_EQ(decor_rules::StateOf(record, plain).used, !c.inUse);
        // The plain chair is owned and can never count as something to buy, so the answer depends
        // on chair 2 alone. Only the row with 300 coins at level 5 gives true; 299 coins or level
        // 4 do not.
        EXPECT_EQ(decor_rules::SomethingToBuy(record, std::vector{plain, chair}),
                  c.state.unlocked && !c.state.bought && c.state.affordable);
    }
    // With price 0 and unlock level 0 the outfit would pass every other condition, so the
    // bonus-only flag is the one thing that keeps it from counting.
    const ShopItem crown{EDecor::PLAYER, 5, 0, 0, true};
    EXPECT_FALSE(decor_rules::SomethingToBuy(RecordWith(9999, 99), std::vector{crown}))
        << "a bonus-only outfit never lights the dot";
}

TEST(DecorRules, APurchaseTakesExactlyThePriceOrNothingAtAll) {
    spire_test::TestWorld world; // a fresh data directory for the save file
    const ShopItem hanging{EDecor::WALL_HANGING, 3, 450, 0, false};
    {
        // One coin short of 450, the closest refusal there is. Balance, purchases and save file
        // must all be as they were.
        PlayerData record = RecordWith(449, 0);
        EXPECT_FALSE(decor_rules::Pay(record, hanging));
        EXPECT_EQ(record.Coin(), 449);
        EXPECT_TRUE(record.BoughtWallHangings().empty());
        // The missing key means something only because the world begins with an empty data
        // directory and nothing has been saved before this point.
        EXPECT_FALSE(SaveLoadSystem::HasKey(PlayerData::SaveKey)) << "a refused purchase writes nothing";
    }
    PlayerData record = RecordWith(450, 0);
    // A balance equal to the price is enough and leaves 0.
    EXPECT_TRUE(decor_rules::Pay(record, hanging));
    EXPECT_EQ(record.Coin(), 0);
    EXPECT_EQ(record.BoughtWallHangings(), (std::vector<std::int32_t>{3}));
    const auto saved = SaveLoadSystem::Load(PlayerData::SaveKey);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->GetValues(), record.GetValues()) << "the purchase is saved with the spend";

    // The balance is ample and the price is 0, so this refusal can only come from the outfit being
    // bonus-only.
    PlayerData rich = RecordWith(5000, 0);
    EXPECT_FALSE(decor_rules::Pay(rich, ShopItem{EDecor::PLAYER, 5, 0, 0, true})) << "never on sale";
    EXPECT_EQ(rich.Coin(), 5000);
    EXPECT_TRUE(rich.BoughtSkins().empty());
}
