// The decor and outfit panels on the home screen, driven through the pointer: a purchase with exactly the
// price, a refused one, putting on and taking off, the unlock by level, the free coins of a watched (and of
// an unwatched) advertisement, the dots. After each scenario the save file, read back by the save tool,
// agrees with the record and the screen.
#include "game/board/Tower.h"
#include "game/characters/Player.h"
#include "game/meta/DecorUI.h"
#include "game/meta/HomeGame.h"
#include "game/meta/ShopCatalogue.h"
#include "game/services/BridgeController.h"

#include "engine/input/Button.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using spire_test::HomeGame;

namespace {

engine::LocalDateTime Day1() {
    return {2026, 3, 1, 10, 0};
}

// A missing node counts as not shown, so results of FindChild can be passed in directly. An active
// node under a hidden parent is not shown either.
bool Shown(engine::Node* node) {
    return node && node->ActiveInHierarchy();
}

/// A tile's visible state as text: "locked" / "buy" / "buy (short)" / "use" / "in use".
std::string TileState(engine::Node* tile) {
    // The first element shown decides, and the lock is asked before the buttons. A tile that shows
    // none of them, like that of the bonus outfit, ends as "none".
    if (Shown(tile->FindChild("Lock"))) return "locked";
    if (Shown(tile->FindChild("RemoveButton"))) return "in use";
    if (Shown(tile->FindChild("UseButton"))) return "use";
    if (Shown(tile->FindChild("BuyButton")))
        return tile->FindChild("BuyButton")->GetComponent<engine::Button>()->interactable ? "buy"
                                                                                          : "buy (short)";
    return "none";
}

// Cuts a picture's name down to its stem: "x/room/chair_1.png" becomes "room/chair_1". A holder
// without a sprite gives an empty string, and a name without "room/" comes back whole.
std::string Picture(const engine::Handle<engine::SpriteRenderer>& holder) {
    const std::string name = holder && holder->sprite ? holder->sprite->Name() : std::string();
    const auto at = name.find("room/");
    return at == std::string::npos ? name : name.substr(at, name.rfind('.') - at);
}

// Adds the shop's gestures to the home screen fixture. The tests act through these taps and then
// compare three things: the tiles, the record in memory and the save file.
struct Shop : HomeGame {
    using HomeGame::HomeGame;
    engine::Node* Tile(const std::string& name) { return Find(name); }
    // The half second lets the panel finish opening before its tiles are read or pressed.
    void Open(const char* button) {
        Tap(button);
        world.RunFor(0.5f);
    }
    // The button is looked up inside the tile, since all tiles use the same button names and a
    // search by name alone could hit another item's.
    void Press(const std::string& tile, const char* button) { Tap(Find(tile)->FindChild(button)); }
    // Compares the file as the save tool reads it with the whole record, so a field that changed
    // in memory but was not written shows up as well.
    void ExpectSavedAsTheRecord() {
        world.RunFor(0.1f);
        EXPECT_EQ(SavedByTheSaveTool(), RecordAsJson());
    }
};

PlayerData::Values Record(std::int32_t coin, std::int32_t level) {
    PlayerData::Values v;
    v.coin = coin;
    v.currentLevelId = level;
    return v;
}

} // namespace

TEST(Shop, APurchaseWithExactlyThePriceEquipsItSavesAndLogsTheSpend) {
    Shop game(Day1(), Record(300, 7)); // chair 1: 300 coins, unlocked after 3 levels; hanging 1: 350
    game.Open("DecorButton");
    EXPECT_EQ(TileState(game.Tile("Decor_CHAIR_1")), "buy");
    EXPECT_EQ(TileState(game.Tile("Decor_CHAIR_0")), "in use") << "the plain stool is owned and used";
    // The greyed-out button comes from the price: the hanging costs 350 and the player has 300. A
    // locked tile would have reported "locked" instead.
    EXPECT_EQ(TileState(game.Tile("Decor_WALL_HANGING_1")), "buy (short)") << "350 is more than 300";

    game.Press("Decor_CHAIR_1", "BuyButton");
    EXPECT_EQ(game.record().Coin(), 0);
    EXPECT_TRUE(game.record().WasItBought(EDecor::CHAIR, 1));
    // Buying also puts the item to use, with no second press. That is why the plain stool's tile
    // falls back to "use" below.
    EXPECT_EQ(game.record().Chair(), 1);
    EXPECT_EQ(TileState(game.Tile("Decor_CHAIR_1")), "in use");
    EXPECT_EQ(TileState(game.Tile("Decor_CHAIR_0")), "use");
    EXPECT_EQ(Picture(Home::instance()->chairSR), "room/chair_1") << "the room shows it at once";
    // The panel's own counter has to follow the purchase while it stays open; nothing here closes
    // or reopens it.
    EXPECT_EQ(game.Find("DecorPanel")
                  ->FindChild("CoinCounter")
                  ->FindChild("CoinText")
                  ->GetComponent<engine::Text>()
                  ->text,
              "0");
    const auto spent = game.Events("spend_virtual_currency");
    ASSERT_EQ(spent.size(), 1u);
    // The whole parameter list is compared, so order, types and the item's name are all fixed. The
    // 300 is the price paid, not the balance left.
    EXPECT_EQ(spent[0],
              nlohmann::json::parse(R"([{"name": "virtual_currency_name", "type": "string", "value": "coin"},
                                                  {"name": "value", "type": "int", "value": 300},
                                                  {"name": "item_name", "type": "string", "value": "decor_1"}])"));
    game.ExpectSavedAsTheRecord();
}

TEST(Shop, ARefusedPurchaseMovesNothingAndLogsNothing) {
    // Level 3 is just enough to unlock chair 1 and 299 is one coin below its price, so the price
    // is the only reason to refuse.
    Shop game(Day1(), Record(299, 3));
    // Taken before the panel opens, so a save caused by merely opening it would be noticed as
    // well.
    const nlohmann::json before = game.SavedByTheSaveTool();
    game.Open("DecorButton");
    EXPECT_EQ(TileState(game.Tile("Decor_CHAIR_1")), "buy (short)");
    game.Press("Decor_CHAIR_1", "BuyButton"); // greyed out: the press does nothing
    // The panel's own rule refuses too, whoever asks.
    DecorItemUI* chair = game.Tile("Decor_CHAIR_1")->GetComponent<DecorItemUI>();
    // The greyed-out button is passed by on purpose: the panel's purchase method and the tile's
    // own handler are called directly, and both must refuse on their own.
    EXPECT_FALSE(Home::instance()->upgradeUI->BuyDecorItem(*chair));
    chair->_Buy();
    EXPECT_EQ(game.record().Coin(), 299);
    EXPECT_FALSE(game.record().WasItBought(EDecor::CHAIR, 1));
    EXPECT_EQ(game.record().Chair(), 0);
    EXPECT_EQ(TileState(game.Tile("Decor_CHAIR_1")), "buy (short)");
    EXPECT_TRUE(game.Events("spend_virtual_currency").empty());
    // The two comparisons complement each other: the file equals its earlier state, and the record
    // in memory still equals the file.
    EXPECT_EQ(game.SavedByTheSaveTool(), before) << "the file is untouched";
    EXPECT_EQ(game.SavedByTheSaveTool(), game.RecordAsJson());
}

TEST(Shop, UsingAnItemTakesOffTheCategorysOtherAndRemovingFallsBackToTheStartingPiece) {
    // Both statues are already owned and there are no coins, so the test moves items in and out of
    // use without any purchase taking part.
    PlayerData::Values v = Record(0, 50);
    v.boughtStatues = {1, 2};
    v.statue = 1;
    Shop game(Day1(), v);
    game.Open("DecorButton");
    EXPECT_EQ(TileState(game.Tile("Decor_STATUE_1")), "in use");
    EXPECT_EQ(TileState(game.Tile("Decor_STATUE_2")), "use");

    game.Press("Decor_STATUE_2", "UseButton");
    EXPECT_EQ(game.record().Statue(), 2);
    EXPECT_EQ(TileState(game.Tile("Decor_STATUE_1")), "use");
    EXPECT_EQ(TileState(game.Tile("Decor_STATUE_2")), "in use");
    // A statue stands in the room as a pair with two pictures, "_a" and "_b". Both must change
    // together, or the room would show halves of two different statues.
    EXPECT_EQ(Picture(Home::instance()->statue1SR), "room/statue_2_a");
    EXPECT_EQ(Picture(Home::instance()->statue2SR), "room/statue_2_b");
    game.ExpectSavedAsTheRecord();

    game.Press("Decor_STATUE_2", "RemoveButton");
    // Removing does not leave the category empty: 0 is the starting piece, which goes back into
    // use and into the room.
    EXPECT_EQ(game.record().Statue(), 0);
    EXPECT_EQ(TileState(game.Tile("Decor_STATUE_2")), "use");
    EXPECT_EQ(TileState(game.Tile("Decor_STATUE_0")), "in use");
    EXPECT_EQ(Picture(Home::instance()->statue1SR), "room/statue_0_a");
    game.ExpectSavedAsTheRecord();
}

TEST(Shop, AnItemUnlocksWhenThePlayerReachesItsLevel) {
    const struct {
        std::int32_t level;
        const char* state;
    } cases[] = {{2, "locked"}, {3, "buy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // 1000 coins cover the chair at either level, so the level is the only difference between
        // the two cases.
        Shop game(Day1(), Record(1000, c.level));
        game.Open("DecorButton");
        engine::Node* tile = game.Tile("Decor_CHAIR_1");
        EXPECT_EQ(TileState(tile), c.state);
        // The label is read at both levels, though at level 3 the lock is hidden. It names the
        // level that unlocks the item, not the player's own.
        EXPECT_EQ(tile->FindChild("Lock")->FindChild("LevelText")->GetComponent<engine::Text>()->text,
                  "关卡 3");
        // At level 2 the dot stays off in spite of 1000 coins, because being able to pay is not
        // enough: the item must be unlocked as well.
        EXPECT_EQ(Shown(game.Find("DecorButton")->FindChild("Dot")), c.level >= 3)
            << "the dot: something new and affordable";
    }
}

TEST(Shop, AnOutfitIsWornInTheRoomThePreviewAndOnTheBoardAndTheBonusOutfitIsNeverSold) {
    // The bonus outfit's number and the skin names are taken from the shipped catalogue, so
    // reordering its bonus entry does not need a change here.
    const ShopCatalogue shop = *ShopCatalogue::Load();
    PlayerData::Values v = Record(0, 40);
    v.boughtSkins = {2};
    Shop game(Day1(), v);
    game.Open("OutfitButton");
    EXPECT_EQ(TileState(game.Tile("Outfit_2")), "use");
    EXPECT_EQ(TileState(game.Tile("Outfit_1")), "buy (short)");
    const std::string bonus = "Outfit_" + std::to_string(shop.bonusOutfit);
    // The bonus outfit shows neither lock nor button, only its note, so there is nothing on the
    // tile that could start a purchase.
    EXPECT_EQ(TileState(game.Tile(bonus)), "none");
    EXPECT_TRUE(Shown(game.Tile(bonus)->FindChild("BonusNote")));

    game.Press("Outfit_2", "UseButton");
    EXPECT_EQ(game.record().CurrentSkin(), 2);
    engine::SkeletonAnimation* preview =
        game.Find("OutfitPreview")->GetComponent<engine::SkeletonAnimation>();
    EXPECT_EQ(preview->skeleton()->GetSkin()->Name(), shop.skins[2]);
    EXPECT_EQ(preview->state()->GetCurrent(0).AnimationName(), "win") << "the preview cheers";
    // The hero in the room has a skeleton of its own, apart from the preview's, so a change of
    // outfit must reach both.
    engine::Skeleton* roomHero = Home::instance()->playerDecor->skeleton->skeleton();
    EXPECT_EQ(roomHero->GetSkin()->Name(), shop.skins[2]);
    // Reads the slot anew at each call, because a change of skin can put another attachment there.
    // A picture stored once would still name the old cape.
    auto cape = [&] { return roomHero->FindSlot("cape")->attachment->picture; };
    EXPECT_TRUE(cape().ends_with("cape_knight"));
    game.ExpectSavedAsTheRecord();

    game.Press("Outfit_2", "RemoveButton");
    EXPECT_EQ(game.record().CurrentSkin(), 0);
    EXPECT_EQ(TileState(game.Tile("Outfit_0")), "in use");
    EXPECT_FALSE(cape().ends_with("cape_knight")) << "the plain outfit takes the cape off";
    // Put on again so that the board check at the end looks for a skin other than the default,
    // which the hero would wear anyway.
    game.Press("Outfit_2", "UseButton");

    game.Tap("OutfitPanelClose");
    game.world.RunFor(0.5f);
    // Back to a level the game ships, to see the hero on the board.
    PlayerData::Values atFirstLevel = game.record().GetValues();
    // Only the level is changed. The other values are copied from the current record, so the
    // outfit just put on goes along into the new one.
    atFirstLevel.currentLevelId = 0;
    GameManager::instance()->ReplaceRecord(PlayerData(atFirstLevel));
    game.Tap("FightButton");
    ASSERT_TRUE(game.world.RunUntil([&] { return game.world.scenes().ActiveSceneIndex() == kGameScene; }, 3));
    game.world.RunFor(2);
    const Tower* tower = game.world.FindFirst<Tower>();
    ASSERT_NE(tower, nullptr);
    const Player* hero = tower->player.get();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->skeleton->skeleton()->GetSkin()->Name(), shop.skins[2])
        << "the board's hero wears it too";
}

TEST(Shop, FreeCoinsComeOnlyAfterAWholeAdvertisementAndLandAsAShower) {
    const struct {
        const char* what;
        // The two behaviours take different routes: an interactive advertisement stays until the
        // test closes it, the other one ends by itself during the frame loop.
        std::optional<sdk::AdBehaviour> behaviour;
        bool paid;
    } cases[] = {{"watched to the end, then closed by the player", sdk::AdBehaviour::Interactive, true},
                 {"closed early", sdk::AdBehaviour::CloseEarly, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sdk::SdkSettings settings = sdk::SdkSettings::Defaults();
        settings.adBehaviour = c.behaviour;
        // 200 coins: nothing is affordable before the payout; outfit 1 (400) is after it.
        Shop game(Day1(), Record(200, 11), settings);
        EXPECT_FALSE(Shown(game.Find("OutfitButton")->FindChild("Dot")));
        game.Open("DecorButton");
        game.Tap("FreeCoinButton");
        if (c.behaviour == sdk::AdBehaviour::Interactive) {
            // The reward is earned once the countdown has run; the advertisement stays until closed.
            game.world.RunFor(7);
            EXPECT_EQ(game.record().Coin(), 200) << "nothing lands under the advertisement";
            ASSERT_TRUE(KIVO::BridgeController::instance()->RewardedAdShowing());
            game.Tap("TestAdClose");
        }
        // One entry for each frame in which the balance changed, holding the amount of that
        // change. The shower is compared coin by coin, so two coins landing in one frame would
        // merge into one entry and fail.
        std::vector<std::int32_t> landed;
        std::int32_t last = game.record().Coin();
        bool pouring = false;
        // 12 seconds at 60 frames each, enough for the five-second advertisement and the shower
        // after it.
        for (int frame = 0; frame < 60 * 12; ++frame) { // the advertisement lasts 5 s
            game.world.Step();
            if (game.record().Coin() != last) {
                landed.push_back(game.record().Coin() - last);
                last = game.record().Coin();
                // Looked at only when the first coin lands, the moment at which the advertisement
                // must be gone and the pouring sound must be running.
                if (landed.size() == 1) {
                    EXPECT_FALSE(KIVO::BridgeController::instance()->RewardedAdShowing())
                        << "the coins fly once the advertisement has closed";
                    const DecorUI* panel = Home::instance()->upgradeUI.get();
                    pouring =
                        panel->coinAS && panel->coinAS->IsPlaying() && panel->coinAS->clip == panel->coinPour;
                }
                // 200 + 500 = 700 means that the last coin has landed. Leaving at once matters for
                // the check that the dot is still off, since the loop would otherwise run on past
                // its refresh.
                if (last == 700) break;
            }
        }
        if (!c.paid) {
            // In this case the loop ran through all its frames, so an empty list means that no
            // coin came late either.
            EXPECT_TRUE(landed.empty());
            EXPECT_TRUE(game.Events("earn_virtual_currency").empty());
            EXPECT_EQ(game.SavedByTheSaveTool()["coin"], 200);
            continue;
        }
        // 27 x 17 = 459, and the last coin carries the remaining 41, so that the sum is exactly
        // 500.
        std::vector<std::int32_t> shower(27, 17);
        shower.push_back(41);
        EXPECT_EQ(landed, shower) << "500 as 27 coins of 17 and one of 41";
        const auto earned = game.Events("earn_virtual_currency");
        // The 28 landings are logged as a single event over the full 500, not one event per coin.
        ASSERT_EQ(earned.size(), 1u);
        EXPECT_EQ(earned[0][2]["value"], "freecoin");
        EXPECT_EQ(earned[0][1]["value"], 500);
        EXPECT_TRUE(pouring) << "the coin pour plays while the coins land";
        game.ExpectSavedAsTheRecord();
        EXPECT_EQ(game.SavedByTheSaveTool()["coin"], 700);
        // The dots are looked at again 1.6 s after the payout began (the shower takes about 1.2 s).
        EXPECT_FALSE(Shown(game.Find("OutfitButton")->FindChild("Dot")));
        // About 1.2 s have passed since the payout began; one more second goes beyond the refresh
        // at 1.6 s, and the dot then sees 700 coins against the outfit's 400.
        game.world.RunFor(1.0f);
        EXPECT_TRUE(Shown(game.Find("OutfitButton")->FindChild("Dot")));
    }
}
