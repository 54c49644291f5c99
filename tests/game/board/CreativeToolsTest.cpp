// The makers' tools of a creative run: the level switcher driven by tap series and held keys, the
// interface switch driven by four fingers and key U, the level editor's hold over the board, and a level
// file followed live on the board.
#include "game/board/BoardScene.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"
#include "engine/render/Canvas.h"
#include "game/board/ChangeLevel.h"
#include "game/board/LevelEditor.h"
#include "game/board/UIOnOff.h"
#include "game/core/SaveLoadSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using board_test::BoardScene;

namespace {

/// Levels 0 .. this one are the game's own.
int LastShippedLevel() {
    int last = 0;
    while (LevelRecordExists(last + 1))
        ++last;
    return last;
}
const CreativeOptions kCreative{true, std::nullopt};

/// A creative run at `level`, its record saved as a player's would be.
void SaveStart() {
    ASSERT_TRUE(GameManager::instance()->playerData.Save());
}

int PlayerLevel() {
    return GameManager::instance()->playerData.CurrentLevelId();
}
int SavedLevel() {
    return SaveLoadSystem::LoadOrRecover(PlayerData::SaveKey, {}, std::chrono::system_clock::now())
        .CurrentLevelId();
}
/// The level on the board: its label, and its record is the game's record of that number.
void ExpectBoardShows(BoardScene& s, int level) {
    EXPECT_EQ(s.tower()->levelText->text, "关卡 " + std::to_string(level + 1));
    EXPECT_EQ(s.tower()->levelData, LoadLevelData(level));
}

// A tap on a bare part of the screen, on the left or right half, `gap` seconds after the last one.
struct Tap {
    char half; ///< 'L' or 'R'
    float gap;
};

void TapAt(BoardScene& s, const Tap& tap) {
    s.world.RunFor(tap.gap);
    // Near the bottom, beside the castle: nothing there takes the pointer, so only the switcher sees it.
    const engine::Vec2 at{tap.half == 'R' ? 1000.0f : 80.0f, 1880.0f};
    EXPECT_EQ(s.render.HitTest(at).handler, nullptr) << "the tap would reach an object";
    s.input.PointerDown(1, at, true);
    s.world.Step();
    s.input.PointerUp(1, at);
    s.world.Step();
}

} // namespace

TEST(CreativeTools, TapSeriesOnOneHalfSwitchTheLevel) {
    struct Case {
        const char* what;
        int start;
        std::vector<Tap> taps;
        int level;
    };
    const Case cases[] = {
        {"four quick taps on the right", 1, {{'R', 0.5f}, {'R', 0.1f}, {'R', 0.1f}, {'R', 0.1f}}, 2},
        {"a fifth quick tap switches again",
         1,
         {{'R', 0.5f}, {'R', 0.1f}, {'R', 0.1f}, {'R', 0.1f}, {'R', 0.1f}},
         3},
        {"three right and one left start a series on the left",
         2,
         {{'R', 0.5f}, {'R', 0.1f}, {'R', 0.1f}, {'L', 0.1f}},
         2},
        {"... which three more left taps finish",
         2,
         {{'R', 0.5f}, {'R', 0.1f}, {'R', 0.1f}, {'L', 0.1f}, {'L', 0.1f}, {'L', 0.1f}, {'L', 0.1f}},
         1},
        {"a slow tap starts a new series", 1, {{'R', 0.5f}, {'R', 0.1f}, {'R', 0.1f}, {'R', 0.35f}}, 1},
        {"four quick taps on the left", 1, {{'L', 0.5f}, {'L', 0.1f}, {'L', 0.1f}, {'L', 0.1f}}, 0},
        {"on the left at level 0 the level stays",
         0,
         {{'L', 0.5f}, {'L', 0.1f}, {'L', 0.1f}, {'L', 0.1f}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardScene s(c.start, nullptr, 1920, kCreative);
        SaveStart();
        for (const Tap& tap : c.taps)
            TapAt(s, tap);
        EXPECT_EQ(PlayerLevel(), c.level);
        EXPECT_EQ(SavedLevel(), c.level);
        ExpectBoardShows(s, c.level);
    }
}

TEST(CreativeTools, HeldLevelKeysSwitchAtOnceThenEveryFrameAfterAPause) {
    const int lastLevel = LastShippedLevel();
    BoardScene s(0, nullptr, 1920, kCreative);
    s.input.KeyDown("d");
    s.world.Step();
    EXPECT_EQ(PlayerLevel(), 1) << "the key switches in the frame it goes down";
    s.world.RunFor(0.25f);
    EXPECT_EQ(PlayerLevel(), 1) << "no repeat before 0.3 s";
    s.world.RunFor(0.07f);
    s.world.Step();
    EXPECT_GE(PlayerLevel(), 2);
    s.world.Step(lastLevel);
    EXPECT_EQ(PlayerLevel(), lastLevel) << "one level a frame, and the last level holds";
    EXPECT_EQ(SavedLevel(), lastLevel);
    ExpectBoardShows(s, lastLevel);
    s.input.KeyUp("d");
    s.world.Step();

    s.input.KeyDown("a");
    s.world.Step();
    EXPECT_EQ(PlayerLevel(), lastLevel - 1);
    // After the 0.3 s pause one level a frame, down to level 0, which holds.
    s.world.RunFor(0.35f + static_cast<float>(lastLevel) / 60);
    EXPECT_EQ(PlayerLevel(), 0);
    s.input.KeyUp("a");
    s.world.Step();
    ExpectBoardShows(s, 0);
}

TEST(CreativeTools, SwitchingPastTheEndsKeepsTheLevelAndLoadsItAgain) {
    const int lastLevel = LastShippedLevel();
    struct Case {
        int start;
        bool next;
    };
    for (const Case c : {Case{lastLevel, true}, Case{0, false}}) {
        SCOPED_TRACE(c.next ? "nextLevel on the last level" : "prevLevel on level 0");
        BoardScene s(c.start, nullptr, 1920, kCreative);
        SaveStart();
        auto* switcher = s.world.FindFirst<KIVO::ChangeLevel>();
        ASSERT_NE(switcher, nullptr);
        ASSERT_TRUE(s.RunUntilReady(5));
        c.next ? switcher->nextLevel() : switcher->prevLevel();
        EXPECT_EQ(PlayerLevel(), c.start);
        EXPECT_EQ(SavedLevel(), c.start);
        // Going back from level 0 lays level 0 out again; going on from the last level changes nothing.
        EXPECT_EQ(s.tower()->finished, !c.next);
        ExpectBoardShows(s, c.start);
    }
}

TEST(CreativeTools, FourFingersOrKeyUToggleTheInterfaceCanvases) {
    BoardScene s(1, nullptr, 1920, kCreative);
    auto* switcher = s.world.FindFirst<KIVO::UIOnOff>();
    ASSERT_NE(switcher, nullptr);
    std::vector<engine::CanvasGroup*> groups;
    for (const char* name : {"BoardCanvas", "GameCanvas", "PanelCanvas"}) {
        engine::Node* canvas = s.world.FindNode(name);
        ASSERT_NE(canvas, nullptr) << name;
        groups.push_back(canvas->GetComponent<engine::CanvasGroup>());
        ASSERT_NE(groups.back(), nullptr) << name;
    }
    auto expectShown = [&](bool shown, const char* when) {
        EXPECT_EQ(switcher->on(), shown) << when;
        for (engine::CanvasGroup* g : groups)
            EXPECT_EQ(g->alpha, shown ? 1.0f : 0.0f) << when;
    };
    expectShown(true, "at start");

    auto finger = [&](int id, bool down) {
        const engine::Vec2 at{100.0f + 200.0f * static_cast<float>(id), 1880.0f};
        down ? s.input.PointerDown(id, at, true) : s.input.PointerUp(id, at);
        s.world.Step();
    };
    for (int id = 1; id <= 3; ++id)
        finger(id, true);
    expectShown(true, "three fingers");
    finger(4, true);
    expectShown(false, "the fourth finger");
    s.world.Step(10);
    expectShown(false, "four fingers held");
    finger(4, false);
    expectShown(false, "one lifted");
    finger(4, true);
    expectShown(true, "put back");
    for (int id = 1; id <= 4; ++id)
        finger(id, false);
    expectShown(true, "all lifted");

    s.input.KeyDown("u");
    s.world.Step(3);
    expectShown(false, "key U");
    s.input.KeyUp("u");
    s.world.Step();
    s.input.KeyDown("u");
    s.world.Step();
    expectShown(true, "key U again");
}

TEST(CreativeTools, APlayerRunHasNoneOfThem) {
    BoardScene s(1);
    EXPECT_EQ(s.world.FindFirst<LevelEditor>(), nullptr);
    EXPECT_EQ(s.world.FindFirst<KIVO::ChangeLevel>(), nullptr);
    EXPECT_EQ(s.world.FindFirst<KIVO::UIOnOff>(), nullptr);
    s.input.KeyDown("d");
    s.world.Step(30);
    EXPECT_EQ(PlayerLevel(), 1);
}

TEST(CreativeTools, WithTheEditorTheBoardLaysTheSameRecordOutAfreshInsteadOfRenewingIt) {
    // Seconds from putting the record on the board again until it takes drags.
    auto secondsToReady = [](BoardScene& s) {
        const LevelData record = *s.tower()->levelData;
        s.tower()->SetData(record, 1);
        float seconds = 0;
        while (s.tower()->finished && seconds < 10) {
            s.world.Step();
            seconds += s.world.StepSeconds();
        }
        return seconds;
    };
    float renewed = 0, laidOut = 0, blocks = 0;
    {
        BoardScene player(1);
        renewed = secondsToReady(player);
    }
    {
        BoardScene creative(1, nullptr, 1920, kCreative);
        laidOut = secondsToReady(creative);
        blocks = static_cast<float>(creative.tower()->slots.size());
    }
    // A fresh layout rises in (blocks × 0.125 + 0.9 s); a renewal of unchanged blocks waits its 2.276 s tail.
    EXPECT_NEAR(laidOut, blocks * 0.125f + 0.9f, 0.05f);
    EXPECT_NEAR(renewed, 2.276f, 0.05f);
}

TEST(CreativeTools, ALevelFileIsFollowedLiveAndABrokenEditKeepsTheLastGoodLevel) {
    const auto file =
        std::filesystem::temp_directory_path() / ("spire-edit-" + std::to_string(::getpid()) + ".json");
    auto write = [&](const std::string& text) { ASSERT_TRUE(engine::WriteFileAtomically(file, text)); };
    const std::string first = R"({"rowDatas": [
        {"slotDatas": [{"X": 0, "characterType": 1, "damage": 10}]},
        {"slotDatas": [{"X": 1, "characterType": 0, "damage": 5}]}]})";
    const std::string edited = R"({"rowDatas": [
        {"slotDatas": [{"X": 0, "characterType": 1, "damage": 10}, {"X": 1, "characterType": 4, "damage": 3}]},
        {"slotDatas": [{"X": 1, "characterType": 0, "damage": 50}]}]})";
    write(first);
    BoardScene s(2, nullptr, 1920, CreativeOptions{true, file});
    auto expectBoard = [&](const std::string& record, const char* when) {
        EXPECT_EQ(s.tower()->levelData, ParseLevelData(record, "expected")) << when;
        // Shown as the player's level: the file stands in for that level's record.
        EXPECT_EQ(s.tower()->levelText->text, "关卡 3") << when;
    };
    engine::Node* message = s.world.FindNode("CreativeCanvas/LevelFileMessage");
    ASSERT_NE(message, nullptr);
    expectBoard(first, "at start");
    EXPECT_FALSE(message->ActiveSelf());

    write(edited);
    s.world.RunFor(1.0f);
    expectBoard(edited, "within a second of the edit");

    engine::LogCapture log;
    write(R"({"rowDatas": [ {"slotDatas": [{"X": 0, "characterType": 1, )");
    s.world.RunFor(1.0f);
    expectBoard(edited, "after a broken edit");
    EXPECT_TRUE(message->ActiveSelf());
    const std::string shown = message->GetComponentInChildren<engine::Text>()->text;
    EXPECT_NE(shown.find(file.string()), std::string::npos) << shown;
    EXPECT_TRUE(log.Contains(file.string())) << "the fault is logged with the file";

    std::filesystem::remove(file);
    s.world.RunFor(1.0f);
    expectBoard(edited, "with the file gone");
    EXPECT_NE(message->GetComponentInChildren<engine::Text>()->text.find("cannot be read"),
              std::string::npos);

    write(first);
    s.world.RunFor(1.0f);
    expectBoard(first, "after the fix");
    EXPECT_FALSE(message->ActiveSelf());
    std::filesystem::remove(file);
}
