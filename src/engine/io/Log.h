#pragma once
// The game's diagnostic log: every line goes to stderr and, once a data directory is known, to
// "spire.log" in it. Safe to call from any thread. Failures are never shown to the player; they end here.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
  public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    /// Appends every later line to this file too (opened for append; an empty path closes it).
    /// False when the file cannot be opened (the lines then go to stderr only).
    static bool SetFile(const std::filesystem::path& path);
    /// SetFile with "spire.log" in the data directory (DataDirectory::Use must have succeeded). Runs append
    /// to it; once it has grown past kLogFileLimit bytes it becomes "spire.log.1" (replacing an older one)
    /// and a new file starts, so the log never fills a player's storage.
    static bool UseDataDirectory();
    static constexpr std::uintmax_t kLogFileLimit = 1024 * 1024;
    /// Silences stderr (the file and the listener still receive every line). Used by tests and tools.
    static void SetQuiet(bool quiet);

    /// A listener sees every line after it is written; tests use it to check what was reported.
    using Listener = std::function<void(LogLevel, std::string_view)>;
    static void SetListener(Listener listener);
};

/// Collects the lines logged while it lives (stderr stays quiet meanwhile). For tests.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// All captured lines joined with newlines.
    std::string Text() const;
    bool Contains(std::string_view fragment) const;

  private:
    struct State;
    State* state;
};

} // namespace engine
