/*
 * Checks how a level record becomes rows of block slots, first from JSON text in memory and then
 * from files under the resource roots. A usable record comes back as a level whose absent fields
 * hold defaults; a faulty one comes back empty, with a message that goes both to the caller and to
 * the log. The loading tests rest on the same parser, so a broken file answers like a missing one
 * but leaves a log entry. The resource roots are shared by the whole process, which is why the
 * file fixture sets them and clears them again.
 */
#include "game/board/LevelData.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

// About the least a record can hold: a first row that is not empty and exactly one Player block
// (type 1).
const char* kHeroOnly = R"({"rowDatas":[{"slotDatas":[{"characterType":1}]}]})";

TEST(LevelData, ResourcePathHasNoLeadingZeros) {
    // The path has no extension, while the files the fixture writes end in .json.
    EXPECT_EQ(LevelResourcePath(0), "LevelData/LevelData 0");
    EXPECT_EQ(LevelResourcePath(12), "LevelData/LevelData 12");
}

TEST(LevelData, ReadsEveryFieldAndDefaultsTheAbsentOnes) {
    auto level = ParseLevelData(R"({"rowDatas":[
        {"slotDatas":[{"X":-2,"startYOffset":-1,"characterType":1,"Id":0,"damage":7,"bonusRatio":0,"shield":2},
                      {"X":3,"characterType":4,"bonusRatio":0.3}]},
        {"slotDatas":[]},
        {"slotDatas":[{}]}]})",
                                "test");
    // Stops here on failure, because the lines below dereference the level.
    ASSERT_TRUE(level);
    ASSERT_EQ(level->rowDatas.size(), 3u);
    const auto& hero = level->rowDatas[0].slotDatas[0];
    EXPECT_EQ(hero.X, -2);
    EXPECT_EQ(hero.startYOffset, -1);
    EXPECT_EQ(hero.characterType, EObject::Player);
    EXPECT_EQ(hero.damage, 7);
    EXPECT_EQ(hero.shield, 2);
    const auto& fruit = level->rowDatas[0].slotDatas[1];
    EXPECT_EQ(fruit.X, 3);
    EXPECT_EQ(fruit.startYOffset, 0);
    EXPECT_EQ(fruit.characterType, EObject::Fruit);
    EXPECT_FLOAT_EQ(fruit.bonusRatio, 0.3f);
    EXPECT_EQ(fruit.damage, 0);
    // An empty row after the first is legal and keeps its place, so the third row is still found
    // at index 2.
    EXPECT_TRUE(level->rowDatas[1].slotDatas.empty());
    const auto& blank = level->rowDatas[2].slotDatas[0];
    // An empty object is still a block: type 0 is Monster, so leaving out characterType yields
    // one.
    EXPECT_EQ(blank.characterType, EObject::Monster);
    EXPECT_EQ(blank.X, 0);
    EXPECT_EQ(blank.Id, 0);
}

TEST(LevelData, RejectsMalformedRecordsNamingFileAndFault) {
    struct Case {
        const char* json;
        // A fragment that must occur in the message, not the whole message.
        const char* fault;
    };
    // Where a block's field is at fault, the record still holds exactly one Player, so the player
    // count cannot be what rejects it. The big numbers probe narrowing: 4294967296 is 2^32 and
    // would become 0 in 32 bits, and 18446744073709551615 would become -1 if taken as signed, both
    // within range if checked too late. 1e39 fits a double but not a float; 1e400 fits neither, so
    // it already fails as JSON.
    const Case cases[] = {
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1}]}])", "not valid JSON"},
        {"", "not valid JSON"},
        {R"([1,2])", "expected an object"},
        {R"({"rowDatas":{}})", "rowDatas: expected an array"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1,"X":"3"}]}]})",
         "slotDatas[0].X: expected an integer"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1,"X":2.5}]}]})",
         "slotDatas[0].X: expected an integer"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1,"damage":true}]}]})",
         "damage: expected an integer"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1,"shield":null}]}]})",
         "shield: expected an integer"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1,"Id":4294967296}]}]})",
         "Id: 4294967296 is outside -1000000..1000000"},
        // Beyond the ranges a level may hold: each of these used to overflow on the board or in a fight.
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1,"startYOffset":2147483647}]}]})",
         "startYOffset: 2147483647 is outside -1000..1000"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1},{"damage":-2147483648}]}]})",
         "slotDatas[1].damage: -2147483648 is outside"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1,"X":18446744073709551615}]}]})",
         "X: 18446744073709551615 is outside"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1,"shield":-1}]}]})",
         "shield: -1 is outside 0..1000000"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1,"damage":1e400}]}]})",
         "not valid JSON: number overflow"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1},{"characterType":14}]}]})",
         "slotDatas[1].characterType: 14 is outside 0..13"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1},{"characterType":-1}]}]})", "-1 is outside 0..13"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1,"bonusRatio":"0.5"}]}]})",
         "bonusRatio: expected a number"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1,"bonusRatio":1e39}]}]})",
         "bonusRatio: 1e+39 is outside"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1}]},{"slotDatas":[7]}]})",
         "rowDatas[1].slotDatas[0]: expected an object"},
        {R"({})", "the record has no rows"},
        {R"({"rowDatas":[]})", "the record has no rows"},
        {R"({"rowDatas":[{"slotDatas":[]},{"slotDatas":[{"characterType":1}]}]})",
         "the first row has no blocks"},
        {R"({"rowDatas":[{}]})", "the first row has no blocks"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":0}]}]})", "exactly one Player block, found 0"},
        {R"({"rowDatas":[{"slotDatas":[{"characterType":1}]},{"slotDatas":[{"characterType":1}]}]})",
         "exactly one Player block, found 2"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so that a message logged by an earlier case cannot
        // satisfy the check below.
        engine::LogCapture log;
        std::string error;
        EXPECT_FALSE(ParseLevelData(c.json, "levels/LevelData 9.json", &error)) << c.json;
        EXPECT_NE(error.find("levels/LevelData 9.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << "wanted '" << c.fault << "' in: " << error;
        // The log must contain the very text handed to the caller.
        EXPECT_TRUE(log.Contains(error)) << log.Text();
    }
}

TEST(LevelData, UnknownFieldsAreReportedButDoNotRejectTheRecord) {
    engine::LogCapture log;
    // The key is misspelt on purpose: damage then counts as absent and keeps its default of 0, and
    // only the log tells of the typo.
    auto level =
        ParseLevelData(R"({"rowDatas":[{"slotDatas":[{"characterType":1,"damge":3}]}]})", "typo.json");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->rowDatas[0].slotDatas[0].damage, 0);
    EXPECT_TRUE(log.Contains("typo.json: rowDatas[0].slotDatas[0].damge: unknown field")) << log.Text();
}

// Gives each test its own temporary resource root with a LevelData folder, and takes both away
// afterwards.
class LevelFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // The random number keeps test runs on the same machine from sharing a folder.
        root = std::filesystem::temp_directory_path() / ("spire-levels-" + std::to_string(rd()));
        std::filesystem::create_directories(root / "LevelData");
        engine::Resources::SetRoots({root});
    }
    void TearDown() override {
        // Clears the roots before the folder goes, so that later tests in this process do not look
        // for levels in a deleted place.
        engine::Resources::SetRoots({});
        std::filesystem::remove_all(root);
    }
    void Write(int n, const char* text) {
        // A failed assertion here only leaves this helper; the calling test runs on.
        ASSERT_TRUE(engine::WriteFileAtomically(
            root / "LevelData" / ("LevelData " + std::to_string(n) + ".json"), text));
    }
    std::filesystem::path root;
};

TEST_F(LevelFiles, MissingRecordIsAnOrdinaryAnswerAndMalformedOneCountsAsAbsent) {
    Write(0, kHeroOnly);
    Write(1, kHeroOnly);
    Write(2, "{ not json");
    // Captures from here on, with level 2 left for last: the log must still be empty after the
    // missing levels and the negative number have been asked for.
    engine::LogCapture log;
    EXPECT_TRUE(LoadLevelData(0));
    EXPECT_TRUE(LevelRecordExists(1));
    EXPECT_FALSE(LoadLevelData(3));
    EXPECT_FALSE(LevelRecordExists(3));
    EXPECT_FALSE(LevelRecordExists(-1));
    EXPECT_EQ(log.Text(), "") << "a missing level is not an error";
    // The file is there, but existence means a record that parses, so this call reads it and logs
    // the fault.
    EXPECT_FALSE(LevelRecordExists(2));
    EXPECT_TRUE(log.Contains("LevelData 2.json: not valid JSON")) << log.Text();
}

// Runs without the fixture, so the levels come from the roots in force outside it.
TEST(LevelData, AuthoredFirstLevelsLoad) {
    engine::LogCapture log;
    for (int n = 0; n <= 4; ++n) {
        auto level = LoadLevelData(n);
        ASSERT_TRUE(level) << "level " << n << ": " << log.Text();
        std::size_t blocks = 0;
        for (const auto& row : level->rowDatas)
            blocks += row.slotDatas.size();
        // In the tutorial levels (0 and 1) only block n moves, so they need at least n + 1 blocks.
        if (n <= 1) {
            EXPECT_GT(blocks, static_cast<std::size_t>(n)) << "level " << n;
        }
    }
    // Since unknown fields are logged without rejecting a record, an empty log also shows that
    // these levels have no misspelt keys.
    EXPECT_EQ(log.Text(), "");
}

} // namespace
