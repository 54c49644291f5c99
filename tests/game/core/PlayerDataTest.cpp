/*
 * Runs the player's record against a temporary data directory and compares three things: the
 * values in memory, the values read back from the save file, and the calls made to the coin
 * listener. The tests cover coin changes, level steps, decor purchases and use, and the first
 * start. Several of them treat the presence or absence of the file as the evidence that a call did
 * or did not save.
 */
#include "game/core/PlayerData.h"
#include "engine/io/Log.h"
#include "game/core/SaveLoadSystem.h"

#include "game/core/RecordTestSupport.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>

namespace {

constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

// Reads the file from disk again on each call, so the result shows what was really saved and not
// what the record holds in memory. It is empty when no file has been written.
std::optional<PlayerData::Values> Stored(const spire_test::TempDataDirectory& dir) {
    return SaveLoadSystem::ReadRecordFile(SaveFileIn(dir));
}

PlayerData WithCoins(std::int32_t coins) {
    PlayerData::Values v;
    v.coin = coins;
    return PlayerData(v);
}

TEST(PlayerDataTest, AddCoinRefusesResultsBelowZero) {
    const struct {
        std::int32_t start, amount;
        bool accepted;
        std::int32_t after;
    } cases[] = {
        {500, -500, true, 0},    // spending exactly what is owned
        {499, -500, false, 499}, // one coin short
        {0, 0, true, 0},           {0, 100, true, 100},
        {Max - 10, 10, true, Max}, {Max - 10, 11, false, Max - 10}, // would wrap past the largest value
        {Max, Max, false, Max},    {5, Min, false, 5},
        {Max, Min, false, Max}, // -1
        {0, -1, false, 0},
    };
    for (const auto& c : cases) {
        // Each case gets its own directory, as a file left by an accepted case would make a later
        // refusal look as if it had saved.
        spire_test::TempDataDirectory dir;
        PlayerData data = WithCoins(c.start);
        Notification<> coinChanged;
        int notified = 0;
        coinChanged.Add([&] { ++notified; });
        data.SetCoinChangedNotification(&coinChanged);

        EXPECT_EQ(data.AddCoin(c.amount, true), c.accepted) << c.start << " + " << c.amount;
        EXPECT_EQ(data.Coin(), c.after);
        // An accepted change of 0 still counts as a change: the case {0, 0} expects one
        // notification and a written file.
        EXPECT_EQ(notified, c.accepted ? 1 : 0);
        std::optional<PlayerData::Values> stored = Stored(dir);
        ASSERT_EQ(stored.has_value(), c.accepted) << "a refused change writes nothing";
        // Refused cases end here with an empty optional, which must not be dereferenced.
        if (stored) {
            EXPECT_EQ(stored->coin, c.after);
        }
    }
}

TEST(PlayerDataTest, AddCoinStoresThenNotifiesThenSaves) {
    spire_test::TempDataDirectory dir;
    PlayerData data = WithCoins(10);
    // Puts a balance of 10 on disk first. The listener dereferences Stored, so a file has to exist
    // by then, and the old value in it is what proves the order: memory already says 15 while the
    // file still says 10.
    ASSERT_TRUE(data.Save());
    Notification<> coinChanged;
    // Starts at -1, a balance the record refuses to reach, so a listener that is never called
    // cannot pass by accident.
    std::int32_t seenBalance = -1, seenInFile = -1;
    coinChanged.Add([&] {
        seenBalance = data.Coin();
        seenInFile = Stored(dir)->coin;
    });
    data.SetCoinChangedNotification(&coinChanged);
    ASSERT_TRUE(data.AddCoin(5, true));
    EXPECT_EQ(seenBalance, 15);
    EXPECT_EQ(seenInFile, 10);
    EXPECT_EQ(Stored(dir)->coin, 15);
}

TEST(PlayerDataTest, AddCoinWithoutSaveOrListenerWritesNothing) {
    spire_test::TempDataDirectory dir;
    PlayerData data;
    // Without the second argument AddCoin changes only the memory, and a record with no
    // notification set must cope with that too.
    EXPECT_TRUE(data.AddCoin(300));
    EXPECT_EQ(data.Coin(), 300);
    EXPECT_FALSE(std::filesystem::exists(SaveFileIn(dir)));
}

TEST(PlayerDataTest, LevelSteps) {
    spire_test::TempDataDirectory dir;
    PlayerData data;
    data.PrevCurrentLevel();
    EXPECT_EQ(data.CurrentLevelId(), 0);
    EXPECT_FALSE(std::filesystem::exists(SaveFileIn(dir))) << "stepping back at level 0 writes nothing";

    // Passing false advances the level in memory only, while the default also saves. The counter
    // therefore goes 0, 1 (no file), 2 (saved), and the step back stores 1.
    data.FinishCurrentLevel(false);
    EXPECT_EQ(data.CurrentLevelId(), 1);
    EXPECT_FALSE(std::filesystem::exists(SaveFileIn(dir)));
    data.FinishCurrentLevel();
    EXPECT_EQ(Stored(dir)->currentLevelId, 2);
    data.PrevCurrentLevel();
    EXPECT_EQ(data.CurrentLevelId(), 1);
    EXPECT_EQ(Stored(dir)->currentLevelId, 1);

    // Starts at the largest value, where adding one would overflow a signed integer.
    PlayerData::Values last;
    last.currentLevelId = Max;
    PlayerData atEnd(last);
    atEnd.FinishCurrentLevel(false);
    EXPECT_EQ(atEnd.CurrentLevelId(), Max) << "the counter never wraps to a negative level";
}

TEST(PlayerDataTest, EachCategoryWorksOnItsOwnMembers) {
    const struct {
        EDecor category;
        // Pointers to members let one loop body check every category. Since whole Values are
        // compared, a category that writes to another one's member fails as well.
        std::int32_t PlayerData::Values::*inUse;
        std::vector<std::int32_t> PlayerData::Values::*owned;
    } cases[] = {
        {EDecor::WALL, &PlayerData::Values::wall, &PlayerData::Values::boughtWalls},
        {EDecor::CHAIR, &PlayerData::Values::chair, &PlayerData::Values::boughtChairs},
        {EDecor::STATUE, &PlayerData::Values::statue, &PlayerData::Values::boughtStatues},
        {EDecor::WALL_HANGING, &PlayerData::Values::wallHanging, &PlayerData::Values::boughtWallHangings},
        {EDecor::PLAYER, &PlayerData::Values::currentSkin, &PlayerData::Values::boughtSkins},
    };
    for (const auto& c : cases) {
        spire_test::TempDataDirectory dir;
        PlayerData data;
        data.BuyDecor(c.category, 3);
        data.BuyDecor(c.category, 1);
        PlayerData::Values expected;
        // The list keeps the order of purchase, 3 before 1; sorting it would break the comparison.
        expected.*c.owned = {3, 1};
        EXPECT_EQ(data.GetValues(), expected) << static_cast<int>(c.category);
        EXPECT_EQ(Stored(dir), expected);
        EXPECT_TRUE(data.WasItBought(c.category, 1));
        EXPECT_FALSE(data.WasItBought(c.category, 2));

        // Item 0 counts as in use in a new record although it was never bought.
        EXPECT_TRUE(data.WasItUsed(c.category, 0));
        data.UseDecor(c.category, 7);
        expected.*c.inUse = 7;
        EXPECT_EQ(data.GetValues(), expected);
        // The file still holds both purchases from above but not item 7, so it differs from the
        // expected values in the item in use alone.
        EXPECT_NE(Stored(dir), expected) << "UseDecor without the flag does not save";
        EXPECT_TRUE(data.WasItUsed(c.category, 7));
        EXPECT_FALSE(data.WasItUsed(c.category, 0));
        data.UseDecor(c.category, 2, true); // not owned: the shop decides, the record just records
        expected.*c.inUse = 2;
        EXPECT_EQ(Stored(dir), expected);
    }
}

TEST(PlayerDataTest, BuyingAnOwnedItemAddsNothingButStillSaves) {
    spire_test::TempDataDirectory dir;
    PlayerData data;
    data.BuyDecor(EDecor::CHAIR, 4);
    // Deleting the file between the two purchases makes its return the proof that the second call
    // saved, although the list did not grow.
    std::filesystem::remove(SaveFileIn(dir));
    data.BuyDecor(EDecor::CHAIR, 4);
    EXPECT_EQ(data.BoughtChairs(), std::vector<std::int32_t>{4});
    ASSERT_TRUE(std::filesystem::exists(SaveFileIn(dir)));
    EXPECT_EQ(Stored(dir)->boughtChairs, std::vector<std::int32_t>{4});
}

TEST(PlayerDataTest, UnknownCategoryChangesAndWritesNothing) {
    spire_test::TempDataDirectory dir;
    engine::LogCapture log;
    PlayerData data;
    // None of the categories in the table above has this value.
    const auto bogus = static_cast<EDecor>(9);
    data.BuyDecor(bogus, 1);
    data.UseDecor(bogus, 1, true);
    EXPECT_FALSE(data.WasItBought(bogus, 1));
    // Item 0 is in use in the real categories of a new record, so false here shows that the
    // unknown one is not mapped to any of them.
    EXPECT_FALSE(data.WasItUsed(bogus, 0));
    EXPECT_EQ(data.GetValues(), PlayerData::Values{});
    EXPECT_FALSE(std::filesystem::exists(SaveFileIn(dir)));
    EXPECT_TRUE(log.Contains("unknown decor category 9"));
}

TEST(PlayerDataTest, FirstStartIsAFreshRecordWithoutAFile) {
    spire_test::TempDataDirectory dir;
    engine::LogCapture log;
    PlayerData data = SaveLoadSystem::LoadOrRecover();
    EXPECT_EQ(data.GetValues(), PlayerData::Values{});
    EXPECT_EQ(data.Coin(), 0);
    EXPECT_EQ(data.CurrentLevelId(), 0);
    EXPECT_TRUE(data.BoughtSkins().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "nothing is written before the first save point";
    // A missing file is the normal case on a first start, so it must not be logged as a fault.
    EXPECT_EQ(log.Text(), "");
}

} // namespace
