#pragma once
// The game headless, opened on the game scene with the real board, for tests that play the board through
// the pointer path: boot, home, then the game scene for the player's level (an authored one, or a record
// written for the test).
#include "base/AtomicFile.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/board/Slot.h"
#include "game/board/Tower.h"
#include "game/board/Tutorial.h"
#include "game/core/GameManager.h"
#include "game/scenario/HeadlessGame.h"
#include "game/scenes/Scenes.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace board_test {

/// The level number under which a test's own record is played.
inline constexpr int kTestLevel = 900;

class BoardScene {
  public:
    /// Plays `level`; with `record` (level JSON), plays that record as level kTestLevel instead. The
    /// phone's screen is 1080 wide and `screenHeight` tall. With `creative`, the game scene has the makers'
    /// tools.
    explicit BoardScene(int level, const char* record = nullptr, int screenHeight = 1920,
                        const CreativeOptions& creative = {}) {
        std::string error;
        if (record) {
            EXPECT_TRUE(game.AddLevelRecord(kTestLevel, record, error)) << error;
            level = kTestLevel;
        } else if (const auto fixtures = std::filesystem::path(SPIRE_FIXTURES) / "levels";
                   std::filesystem::exists(fixtures / (LevelResourcePath(level) + ".json"))) {
            // The board tests were written against these small records, kept here as they were when the
            // shipped levels were replaced by the chapters; they play under their own numbers, all of
            // them, so a test that goes from one to another finds them all.
            for (const auto& entry : std::filesystem::directory_iterator(fixtures / "LevelData")) {
                int n = -1;
                if (std::sscanf(entry.path().filename().string().c_str(), "LevelData %d.json", &n) != 1)
                    continue;
                const auto kept = base::ReadTextFile(entry.path(), &error);
                EXPECT_TRUE(kept.has_value()) << error;
                EXPECT_TRUE(game.AddLevelRecord(n, kept.value_or(""), error)) << error;
            }
        }
        render.SetNativeScreen(1080, screenHeight, 420);
        EXPECT_TRUE(game.Boot(error, creative)) << error;
        game.SetPlayerLevel(level);
        EXPECT_TRUE(game.OpenBoard(5, 10, error)) << error;
    }
    BoardScene(const BoardScene&) = delete;
    BoardScene& operator=(const BoardScene&) = delete;

    Tower* tower() const { return game.board(); }
    Slot* Block(int index) const { return tower()->GetSlot(index); }

    bool InputBlocked() const { return game.InputBlocked(); }
    /// Runs until the board takes drags (and no transition shields it).
    bool RunUntilReady(float maxSeconds) {
        return world.RunUntil([&] { return game.BoardReady(); }, maxSeconds);
    }

    /// Where the block's picture is drawn, in render pixels.
    engine::Vec2 CentreOf(Slot* s) { return CentreOf(s->spriteRenderer->node()); }
    /// Where the node (or what lies below it) is drawn, in render pixels.
    engine::Vec2 CentreOf(engine::Node* node) {
        auto centre = render.ScreenCentreOf(node);
        EXPECT_TRUE(centre.has_value());
        return centre.value_or(engine::Vec2{});
    }

    /// The button that closes the first level's paused explanation, while it shows; else null.
    engine::Node* TutorialOkShown() const {
        const Tutorial* guide = tower() ? tower()->tutorial.get() : nullptr;
        const engine::Button* ok = guide ? guide->okBtn.get() : nullptr;
        return ok && ok->node()->ActiveInHierarchy() ? ok->node() : nullptr;
    }

    // The pointer, one frame per event.
    void Press(engine::Vec2 at) {
        pointer = at;
        input.PointerDown(0, at, true);
        world.Step();
    }
    void MoveBy(float dy) {
        pointer.y += dy;
        input.PointerMove(0, pointer);
        world.Step();
    }
    void MoveTo(float y) { MoveBy(y - pointer.y); }
    void Release() {
        input.PointerUp(0, pointer);
        world.Step();
    }
    /// A press and release on the spot, as a player taps a button.
    void Tap(engine::Vec2 at) {
        Press(at);
        Release();
    }

    spire_test::TestWorld world;
    HeadlessGame game{world, {1080, 1920, 420}};
    engine::RenderSystem& render = game.render;
    engine::Input& input = game.input;
    engine::Vec2 pointer;
};

/// Drags block `index` by `steps` height steps through the pointer and releases it.
inline void DragBlock(BoardScene& scene, int index, float steps) {
    Slot* s = scene.Block(index);
    ASSERT_NE(s, nullptr) << index;
    const GameManager* manager = GameManager::instance();
    const float pixelsPerUnit = engine::Camera::Main(&scene.world)->PixelsPerUnit(scene.render.Height());
    const float pixelsPerStep =
        scene.tower()->unitHeight / 100 * manager->scaleRatio / manager->heightRatio * pixelsPerUnit;
    scene.Press(scene.CentreOf(s));
    const float start = scene.pointer.y;
    scene.MoveBy(steps > 0 ? -12.0f : 12.0f);
    for (int k = 1; k <= 4; ++k)
        scene.MoveTo(start - steps * pixelsPerStep * static_cast<float>(k) / 4);
    scene.Release();
}

} // namespace board_test
