#pragma once
// What every SDK stand-in is given by the game: the main-thread executor that delivers its callbacks,
// a logger, the data directory for its files and a wall clock. The stand-ins know nothing of the engine,
// so the game adapts its own queue, log and clock to these plain function types.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace sdk {

using Task = std::function<void()>;
/// Runs a task later on the game's main thread. Must be callable from any thread.
using Executor = std::function<void(Task)>;

/// Levels of the injected logger, in the same order as the game's own log levels.
enum class LogLevel : int { Info = 0, Warning = 1, Error = 2 };
/// Receives one diagnostic line. The remote configuration calls it from the main thread only.
using Logger = std::function<void(int level, std::string_view message)>;

/// Milliseconds since 1970-01-01 UTC. Called on the main thread only.
using WallClock = std::function<std::int64_t()>;

struct Context {
    Executor mainThread;                 ///< empty: callbacks run inline (only sensible in tools)
    Logger logger;                       ///< empty: lines are dropped
    std::filesystem::path dataDirectory; ///< where the stand-ins keep their files
    WallClock clock;                     ///< empty: the system clock

    void Post(Task task) const;
    void Log(LogLevel level, std::string_view message) const;
    std::int64_t NowMillis() const;
};

} // namespace sdk
