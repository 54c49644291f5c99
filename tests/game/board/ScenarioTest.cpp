// Scenarios as level designers write them: commands read from words and script lines (with the faults
// named where they were written), moves refused without touching the board, and a run that leaves the
// player's data directory as it found it.
#include "game/scenario/Scenario.h"

#include "engine/io/DataDirectory.h"
#include "engine/io/Log.h"
#include "engine/scene/World.h"
#include "game/board/Slot.h"
#include "game/board/Tower.h"
#include "game/board/Tutorial.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Kind = ScenarioCommand::Kind;

// Cuts the text at spaces, so a test can write a command line as one string. Runs of spaces give
// no empty words.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        // After the last word find returns npos, the largest size_t, so min picks the text's size.
        // For "drag 0 11" the pieces run 0 to 4, 5 to 6 and 7 to 9; then at is 10 and the loop
        // ends.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

TEST(ScenarioCommands, WordsBecomeCommands) {
    std::string error;
    // A drag has no end mark: it takes whole numbers as heights until a word that is not one, so
    // "drag 2 10 12 13 wait 1.5" is block 2 with three heights, then a wait.
    auto commands = ParseScenarioWords(Words("state drag 0 11 drag 2 10 12 13 wait 1.5 state wait 0"), error);
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(commands->size(), 6u);
    const auto& c = *commands;
    EXPECT_EQ(c[0].kind, Kind::State);
    EXPECT_EQ(c[1].kind, Kind::Drag);
    EXPECT_EQ(c[1].block, 0);
    EXPECT_EQ(c[1].heights, std::vector<int>{11});
    EXPECT_EQ(c[2].block, 2);
    EXPECT_EQ(c[2].heights, (std::vector<int>{10, 12, 13}));
    EXPECT_EQ(c[3].kind, Kind::Wait);
    EXPECT_FLOAT_EQ(c[3].seconds, 1.5f);
    EXPECT_EQ(c[4].kind, Kind::State);
    EXPECT_FLOAT_EQ(c[5].seconds, 0);
}

TEST(ScenarioCommands, FaultsNameTheWordAndWhatIsWrong) {
    const struct {
        const char* words;
        const char* message;
    } cases[] = {
        {"jump", "argument \"jump\": unknown command \"jump\""},
        {"drag", "drag needs a block index"},
        {"drag -1 11", "drag needs a block index (0 or more), then one or more heights, found \"-1\""},
        {"drag 1", "drag 1 needs at least one height"},
        {"drag 1 state", "drag 1 needs at least one height, found \"state\""},
        {"drag 1 11.5", "drag 1 needs at least one height, found \"11.5\""},
        {"wait", "wait needs SECONDS"},
        {"wait -2", "argument \"-2\": wait: \"-2\" is not a number of seconds"},
        {"wait 2s", "wait: \"2s\" is not a number of seconds"},
        {"state drag 0 11 stat", "unknown command \"stat\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseScenarioWords(Words(c.words), error)) << c.words;
        // The message is looked for anywhere in the error, so a case may quote only a part: two
        // cases spell out the "argument" prefix and the others leave it out.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.words << " said: " << error;
    }
}

TEST(ScenarioCommands, ScriptsHoldOneCommandPerLineWithComments) {
    std::string error;
    auto commands = ParseScenarioScript("# the first move\n\ndrag 0 11  # up\n   \nwait 0.5\nstate\n",
                                        "moves.txt", error);
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(commands->size(), 3u);
    EXPECT_EQ((*commands)[0].heights, std::vector<int>{11});
    EXPECT_EQ((*commands)[0].where, "moves.txt:3");
    EXPECT_EQ((*commands)[2].where, "moves.txt:6");

    EXPECT_FALSE(ParseScenarioScript("state\ndrag 0 11 state\n", "moves.txt", error));
    EXPECT_EQ(error, "moves.txt:2: one command per line");
    EXPECT_FALSE(ParseScenarioScript("state\n\nfly 3\n", "moves.txt", error));
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(error.rfind("moves.txt:3: unknown command \"fly\"", 0), 0u) << error;
}

// Level 1 is a tutorial level: only its block 1 moves. Every refused move leaves the board untouched, and
// the scenario can still make the move it allows.
TEST(ScenarioPlay, RefusedMovesLeaveTheBoardAsItWas) {
    engine::LogCapture quiet;
    std::string error;
    ScenarioOptions options;
    options.level = 1;
    auto scenario = Scenario::Start(options, error);
    ASSERT_TRUE(scenario) << error;
    // Taken once, before the loop: the refusals all act on the same scenario, so a change left by
    // an early one would also show in later comparisons.
    const auto before = scenario->State();
    // Block 3 is one past the last index. In {10, 13} the first height is valid, so the whole list
    // has to be checked before the block moves. Block 0's height 11 is in range, which leaves the
    // tutorial rule to refuse it.
    const struct {
        int block;
        std::vector<int> heights;
        const char* message;
    } refused[] = {
        {3, {10}, "drag 3: the board has 3 blocks (0 to 2)"},
        {1, {9}, "drag 1: height 9 is outside the board (10 to 12)"},
        {1, {10, 13}, "drag 1: height 13 is outside the board (10 to 12)"},
        {0, {11}, "drag 0: this tutorial level lets only block 1 move"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(scenario->Drag(r.block, r.heights, error)) << r.message;
        EXPECT_EQ(error, r.message);
        EXPECT_EQ(scenario->State(), before) << r.message;
    }
    // Drag returns only after the turn it set off, so the height and the lock can be read without
    // running the world.
    ASSERT_TRUE(scenario->Drag(1, {10}, error)) << error;
    EXPECT_EQ(scenario->tower()->slots[1]->currentYId, 10);
    EXPECT_FALSE(scenario->tower()->locked) << "the turn ran to its end";
}

// The first level's first turn stops the game clock for an explanation; the move goes on once the
// scenario pressed its button (nothing else restarts the clock), and the level is won.
TEST(ScenarioPlay, FirstLevelGoesOnPastThePausedExplanation) {
    engine::LogCapture quiet;
    std::string error;
    ScenarioOptions options;
    options.level = 0;
    auto scenario = Scenario::Start(options, error);
    ASSERT_TRUE(scenario) << error;
    ASSERT_EQ(scenario->tower()->tutorial->playing, 1) << "the tutorial is open";
    // Drag has to press the explanation's button itself, as the test never touches it.
    ASSERT_TRUE(scenario->Drag(0, {11}, error)) << error;
    EXPECT_EQ(scenario->world().clock().TimeScale(), 1);
    EXPECT_EQ(scenario->tower()->tutorial->playing, 0) << "the explanation was closed";
    EXPECT_FALSE(scenario->tower()->tutorial->okBtn->node()->ActiveInHierarchy());
    EXPECT_EQ(scenario->Outcome(), "won");
}

TEST(ScenarioPlay, RunWithoutDataDirectoryLeavesNoFolderAndRestoresThePreviousOne) {
    engine::LogCapture quiet;
    spire_test::TempDataDirectory own; // the folder a caller had in use
    const std::filesystem::path previous = engine::DataDirectory::Path();
    std::filesystem::path used;
    {
        std::string error;
        ScenarioOptions options;
        options.level = 2;
        auto scenario = Scenario::Start(options, error);
        ASSERT_TRUE(scenario) << error;
        used = engine::DataDirectory::Path();
        EXPECT_NE(used, previous);
        EXPECT_TRUE(std::filesystem::is_directory(used));
    }
    // The closing brace above destroyed the scenario, and that is when its folder goes and the
    // previous path returns; inside the block this check would come too early.
    EXPECT_FALSE(std::filesystem::exists(used));
    EXPECT_EQ(engine::DataDirectory::Path(), previous);
}

} // namespace
