#pragma once
// The command line of the game and its tools, parsed into plain values. Parsing never exits or prints:
// the caller decides what to do with `--help`, `--version` and errors.
#include "engine/time/WallClock.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// A phone screen in pixels, portrait or not, as given by `--screen WIDTHxHEIGHT`.
struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};

struct LaunchOptions {
    bool help = false;
    bool version = false;
    /// No window and no sound device; the clock steps a fixed 1/60 s as fast as it can.
    bool headless = false;
    std::optional<std::filesystem::path> dataDir;
    /// Input-and-check script played from the first frame.
    std::optional<std::filesystem::path> script;
    /// Quit after this many stepped frames (at least 1).
    std::optional<std::int64_t> frames;
    /// The phone screen to emulate; it sets the native screen size and the window's aspect.
    std::optional<ScreenSize> screen;
    /// Seed of the engine's random generator; absent means "seed from the clock".
    std::optional<std::uint64_t> seed;
    /// The local date and time the game's calendar clock starts at (it then runs on).
    std::optional<LocalDateTime> now;
    /// Configuration of the local SDK stand-ins, passed through untouched.
    std::optional<std::filesystem::path> sdkConfig;

    // ---- the makers' tools --------------------------------------------------------------------------
    /// The level makers' and video makers' tools in the game scene (a player's run never has them).
    bool creative = false;
    /// With `creative`: the level record the board shows instead of the player's level, reloaded
    /// whenever the file changes. Its contents are checked by the game where it is read.
    std::optional<std::filesystem::path> levelFile;
};

/// Parses argv[1..]. On a fault returns false and sets `error` to a one-line message naming the option.
bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out, std::string& error);

/// Parses "1080x2340" (also "1080X2340"); both sides must be whole numbers from 1 to 16384.
std::optional<ScreenSize> ParseScreenSize(const std::string& text);

/// The text printed by `--help`.
std::string LaunchOptionsUsage(const std::string& program);

} // namespace engine
