// Save points in a world that writes its saves in the background, as the game in a window does: the frame
// goes on at once, the record reaches the disk after its wait in frame time, reads always see the latest
// record, a failed write is logged and keeps the old file, and nothing waiting is lost at the world's end.
#include "engine/io/Log.h"
#include "game/core/NrbfCodec.h"
#include "game/core/SaveLoadSystem.h"

#include "game/core/RecordTestSupport.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

/// The record as the file holds it now, read without the flush that the game's own reads do.
std::optional<PlayerData::Values> OnDisk(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return NrbfCodec::Read(bytes);
}

PlayerData WithLevel(int level, int coins) {
    PlayerData::Values values;
    values.currentLevelId = level;
    values.coin = coins;
    return PlayerData(values);
}

struct BackgroundWorld : spire_test::TestWorld {
    BackgroundWorld() { saves().SetBackground(true); }
    fs::path SaveFile() const { return DataDir() / "player_data.tvt"; }
};

TEST(BackgroundSave, TheRecordReachesTheDiskAfterItsWaitAndReadsSeeTheLatest) {
    BackgroundWorld world;
    ASSERT_TRUE(WithLevel(3, 10).Save());
    ASSERT_TRUE(WithLevel(4, 110).Save());
    EXPECT_FALSE(OnDisk(world.SaveFile()).has_value()) << "the save point does not wait for the disk";
    world.RunFor(engine::SaveWriter::kSettleSeconds + 0.1f);
    world.saves().Drain(); // waits for the worker without hurrying anything
    const auto stored = OnDisk(world.SaveFile());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->currentLevelId, 4);
    EXPECT_EQ(stored->coin, 110);
    EXPECT_EQ(world.saves().WritesDone(), 1u) << "the two save points were written once";

    // A read finds the record that still waits.
    ASSERT_TRUE(WithLevel(5, 120).Save());
    EXPECT_EQ(OnDisk(world.SaveFile())->currentLevelId, 4);
    const auto loaded = SaveLoadSystem::Load(PlayerData::SaveKey);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->CurrentLevelId(), 5);
    EXPECT_EQ(SaveLoadSystem::ReadRecordFile(world.SaveFile())->currentLevelId, 5);

    ASSERT_TRUE(SaveLoadSystem::Save(WithLevel(1, 0), "slot", "profiles/a"));
    EXPECT_TRUE(SaveLoadSystem::HasKey("slot", "profiles/a")) << "a file still waiting exists for the game";
}

TEST(BackgroundSave, AFailedWriteIsLoggedAndLeavesWhatWasThere) {
    BackgroundWorld world;
    fs::create_directories(world.SaveFile() / "inside");
    engine::LogCapture log;
    EXPECT_TRUE(WithLevel(2, 0).Save()) << "the write is only asked for here";
    world.saves().Flush();
    EXPECT_TRUE(log.Contains("cannot save: " + world.SaveFile().string())) << log.Text();
    EXPECT_TRUE(fs::is_directory(world.SaveFile() / "inside"));
}

TEST(BackgroundSave, WhatWaitsIsWrittenWhenTheWorldEndsAndNothingComesBackAfterAClear) {
    spire_test::TempDataDirectory dir;
    const fs::path file = dir.Path() / "player_data.tvt";
    {
        engine::World::Options options;
        options.backgroundSaves = true;
        engine::World world(options);
        ASSERT_TRUE(WithLevel(7, 70).Save());
        ASSERT_TRUE(SaveLoadSystem::Save(WithLevel(1, 0), "gone"));
        SaveLoadSystem::Clear();
        ASSERT_TRUE(WithLevel(8, 80).Save());
    }
    const auto stored = OnDisk(file);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->currentLevelId, 8);
    EXPECT_FALSE(fs::exists(dir.Path() / "gone.tvt"));
}

} // namespace
