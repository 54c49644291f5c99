// Every shipped level laid out on the phone shapes players hold (3:4 up to 9:21): each block and each
// occupant with its numbers lies inside the screen, clear of the buttons and the level title, and no
// block covers a neighbour's occupant. The same question guards the level designer's checker, so a board
// it passes is one this test passes.
#include "game/board/BoardScene.h"

#include "engine/io/Resources.h"
#include "game/board/BoardFit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

/// Level numbers of every record shipped in the asset folders.
std::vector<int> ShippedLevels() {
    std::set<int> levels;
    for (const auto& root : engine::Resources::Roots()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(root / "LevelData", ec)) {
            const std::string name = entry.path().filename().string();
            int n = -1;
            if (std::sscanf(name.c_str(), "LevelData %d.json", &n) == 1 && n >= 0) levels.insert(n);
        }
    }
    return {levels.begin(), levels.end()};
}

std::string Lines(const std::vector<std::string>& faults) {
    std::string out;
    for (const auto& f : faults)
        out += "\n  " + f;
    return out;
}

bool Mentions(const std::vector<std::string>& faults, const std::string& what) {
    for (const auto& f : faults)
        if (f.find(what) != std::string::npos) return true;
    return false;
}

TEST(BoardFit, EveryShippedLevelFitsEveryPhoneShapeWithNothingHidden) {
    const std::vector<int> levels = ShippedLevels();
    ASSERT_FALSE(levels.empty());
    for (const auto& shape : BoardFit::kPhoneShapes) {
        SCOPED_TRACE(shape.name);
        board_test::BoardScene scene(levels.front(), nullptr, shape.height);
        for (int level : levels) {
            if (level != scene.tower()->currentLevelId) {
                GameManager* manager = GameManager::instance();
                PlayerData::Values values = manager->playerData.GetValues();
                values.currentLevelId = level;
                manager->playerData = PlayerData(values);
                scene.tower()->LoadCurrentLevel(false);
                ASSERT_TRUE(scene.RunUntilReady(15));
            }
            const auto faults = scene.game.BoardFitFaults();
            EXPECT_TRUE(faults.empty()) << "level record " << level << Lines(faults);
        }
    }
}

// The same five columns in two walks of rows, and seven columns ending high on the right. A block in a
// higher row stands a little to the right of its column, so where the rows step down from one column to
// the next the lower block is drawn over the higher one's occupant; a monster standing high in the last
// column reaches past the screen's right edge.
TEST(BoardFit, FindsOccupantsCoveredByANeighbourOrCutByTheEdge) {
    const struct {
        const char* what;
        const char* record;
        const char* fault; ///< what the faults mention, or null for none
    } cases[] = {
        {"rows stepping down under the first monster", R"({"rowDatas": [
            {"slotDatas": [{"X": 2, "characterType": 1, "damage": 7}]},
            {"slotDatas": [{"X": 1, "startYOffset": 1, "characterType": 7},
                           {"X": 3, "characterType": 0, "damage": 2, "shield": 1}]},
            {"slotDatas": [{"X": 0, "startYOffset": -1, "characterType": 0, "damage": 10},
                           {"X": 4, "characterType": 0, "damage": 8}]}]})",
         "covers its occupant's part"},
        {"the same columns, rows stepping up from the first monster", R"({"rowDatas": [
            {"slotDatas": [{"X": 0, "startYOffset": 1, "characterType": 0, "damage": 10}]},
            {"slotDatas": [{"X": 1, "startYOffset": 1, "characterType": 7},
                           {"X": 3, "characterType": 0, "damage": 2, "shield": 1}]},
            {"slotDatas": [{"X": 2, "startYOffset": -2, "characterType": 1, "damage": 7},
                           {"X": 4, "characterType": 0, "damage": 8}]}]})",
         nullptr},
        {"a monster high in the seventh column", R"({"rowDatas": [
            {"slotDatas": [{"X": 0, "startYOffset": 1, "characterType": 1, "damage": 7}]},
            {"slotDatas": [{"X": 1, "startYOffset": -1, "characterType": 9, "damage": 9}, {"X": 3, "characterType": 7},
                           {"X": 5, "characterType": 10, "damage": 6}]},
            {"slotDatas": [{"X": 2, "startYOffset": -1, "characterType": 9, "damage": 7},
                           {"X": 4, "startYOffset": -2, "characterType": 7},
                           {"X": 6, "characterType": 0, "damage": 3, "shield": 1}]}]})",
         "its occupant at"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        board_test::BoardScene scene(0, c.record);
        ASSERT_TRUE(scene.tower());
        const auto faults = scene.game.BoardFitFaults();
        if (c.fault)
            EXPECT_TRUE(Mentions(faults, c.fault)) << Lines(faults);
        else
            EXPECT_TRUE(faults.empty()) << Lines(faults);
    }
}

} // namespace
