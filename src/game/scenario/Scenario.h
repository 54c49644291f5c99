#pragma once
// A scripted run of the real game, headless: it boots, passes the home screen, opens the game scene on one
// level and plays moves through the real pointer path, one frame of exactly 1/60 s at a time with a seeded
// random generator, so the same scenario always plays out the same way. Level designers and tests use it
// (through the spire-sim tool or directly) to check that a level plays as intended.
//
// Moves: a drag presses a block where it can be touched, moves the pointer until the block is drawn at
// each given height index in turn, releases it, and runs the game until the turn is over (the board takes
// drags again, or the level was won or lost). On the first level the turn pauses the game for an
// explanation; the scenario presses its button, as a player would, and the turn goes on.
#include "engine/scene/Math.h"
#include "game/scenario/ScenarioScript.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HeadlessGame;
class ScratchFolder;
class ServiceHub;
class Slot;
class Tower;

namespace engine {
class World;
} // namespace engine

struct ScenarioOptions {
    /// The level number to play. Without it: the level of `levelFile` is played as level 5, and without a
    /// level file the player's current level (from the save in the data directory) is played.
    std::optional<int> level;
    /// A level record to play instead of the authored one.
    std::optional<std::filesystem::path> levelFile;
    std::uint64_t seed = 1;
    /// The data directory (save, preferences, event files). Without one the run uses a fresh temporary
    /// folder, removed afterwards: a scenario never touches the player's own save by accident.
    std::optional<std::filesystem::path> dataDir;
    /// The board stands in place as soon as it is laid out instead of rising block by block (the rise
    /// lasts 1/8 s per block): what a checker of many or large levels wants. Off, the run is a player's.
    bool instantRise = false;
    /// The phone's screen height for its 1080-pixel width (1920: 9:16).
    int screenHeight = 1920;
};

/// The level number a level file plays as when no level is given.
inline constexpr int kScenarioLevelFileNumber = 5;

class Scenario {
  public:
    /// Boots the game and runs until the level's board takes drags. Null on a fault (a bad level file, a
    /// level without a record, a data directory that cannot be made, a board that never became playable),
    /// with `error` naming it.
    static std::unique_ptr<Scenario> Start(const ScenarioOptions& options, std::string& error);
    ~Scenario();
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    /// Plays one move; false with `error` when it cannot be made (no such block, a height outside the
    /// board, the level is over, the tutorial allows another block, the block cannot be touched, or the
    /// turn never ends).
    bool Drag(int block, const std::vector<int>& heights, std::string& error);
    /// Runs the game for this many seconds of frames (a paused game stays paused).
    void Wait(float seconds);
    /// The board, the hero, the player's record and every analytics and attribution call so far.
    nlohmann::ordered_json State() const;
    /// "playing", "won" or "lost".
    std::string Outcome() const;
    /// Draws the present frame as the screen shows it and saves it as PNG.
    bool SavePicture(const std::filesystem::path& path, std::string& error);
    /// What the board as drawn now hides or cuts off on this screen (see BoardFit); empty when it all shows.
    std::vector<std::string> FitFaults();
    /// Runs one command; `state` lines go to `out`.
    bool Run(const ScenarioCommand& command, std::ostream& out, std::string& error);

    engine::World& world() { return *world_; }
    Tower* tower() const;

  private:
    struct Events;
    Scenario();
    bool Boot(const ScenarioOptions& options, std::string& error);
    void Frame();
    std::optional<engine::Vec2> PressPoint(Slot* s);
    bool MoveBlockTo(Slot* s, float height, std::string& error);
    bool FinishTurn(std::string& error);
    bool PressOkWhenPaused();
    void Tap(engine::Vec2 at);

    std::unique_ptr<ScratchFolder> dataFolder_; // the temporary data directory, when none was given
    std::filesystem::path previousDataDir_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<HeadlessGame> game_;
    std::unique_ptr<ServiceHub> hub_;
    std::unique_ptr<Events> events_;
    engine::Vec2 pointer_;
};
