#pragma once
// The game headless as a player reaches its board: the boot scene, the home screen, then the game scene on
// the player's level, one frame of exactly 1/60 s at a time on a phone-shaped screen. spire-sim's scenarios,
// the tests that play the real board and the benchmarks all open the game through it, so they all see the
// same game a player sees.
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "game/scenes/CreativeTools.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Tower;

/// A fresh folder under the system's temporary directory, removed with everything in it.
class ScratchFolder {
  public:
    /// Null, with `error` naming the temporary directory, when no folder can be made there.
    static std::unique_ptr<ScratchFolder> Make(const char* prefix, std::string& error);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    explicit ScratchFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

/// The native screen the game runs on. By default a phone about 2.6 inches wide, as the game's shell
/// assumes for a 1080-pixel screen.
struct HeadlessScreen {
    int width = 1080;
    int height = 1920;
    float dpi = 1080 / 2.6f;
};

class HeadlessGame {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    /// Over a world the caller made, whose data directory is already in use. Nothing runs yet.
    explicit HeadlessGame(engine::World& world, HeadlessScreen screen = {});
    /// Puts back the asset folders as they were before AddLevelRecord.
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    /// Makes `record` (a level's JSON) the record of level `level`, in a temporary asset folder searched
    /// before the game's own. False with `error` when it cannot be written.
    bool AddLevelRecord(int level, const std::string& record, std::string& error);
    /// Registers the game's scenes and loads the boot scene, which makes the game manager and reads the
    /// player's record; with `creative`, the game scene has the makers' tools. False with `error` when no
    /// game manager came of it.
    bool Boot(std::string& error, const CreativeOptions& creative = {});
    /// Replaces the player's record by one at level `level`, everything else kept. After Boot.
    void SetPlayerLevel(int level);
    /// Runs until the home screen takes touches (at most `maxHomeSeconds`), changes to the game scene as
    /// the fight button does, and runs until its board takes drags (at most `maxBoardSeconds` more than
    /// the board's own rise). False
    /// with `error` when either never happens.
    bool OpenBoard(float maxHomeSeconds, float maxBoardSeconds, std::string& error);

    /// The game scene's board, or null outside it.
    Tower* board() const;
    /// The board takes drags: the game scene is on, the level neither over nor in a turn, and no scene
    /// change covers it.
    bool BoardReady() const;
    /// A scene change covers the screen and takes every touch.
    bool InputBlocked() const;

    /// What the board as drawn now hides or cuts off on this screen (see BoardFit); empty when it all
    /// shows.
    std::vector<std::string> BoardFitFaults();

    /// One frame of kFrame seconds.
    void Frame();
    /// Runs frames until `done()` holds, at most `maxSeconds` of them; whether it came to hold.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds);
    /// Runs as many frames as fit in `seconds`, rounded to the nearest count.
    void RunFor(float seconds);

    engine::World& world;
    engine::RenderSystem render;
    engine::Input input;

  private:
    std::unique_ptr<ScratchFolder> levelFolder_; // the asset folder holding added level records
    std::vector<std::filesystem::path> previousRoots_;
};
