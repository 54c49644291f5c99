#pragma once
// The player's persistent data directory: saves, preferences, logs and event files live there.
// On Linux `~/.local/share/spire/` (XDG_DATA_HOME respected), or the folder given by `--data-dir` or
// SPIRE_DATA_DIR. Set once at start-up, before any file in it is touched.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class DataDirectory {
  public:
    /// Chooses the folder: `explicitDir` when given, else SPIRE_DATA_DIR, else the per-user default.
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& explicitDir);
    /// Makes `dir` the data directory, creating it when missing. False (with `error`) when it cannot be made.
    static bool Use(const std::filesystem::path& dir, std::string* error = nullptr);
    /// Removes what writes interrupted by a crash or a kill left in the folder (temporary files of our own
    /// atomic writes only), logging each. Called at start, before anything writes there.
    static void RemoveInterruptedWrites();
    /// The folder in use. Empty until `Use` succeeded.
    static const std::filesystem::path& Path();
};

} // namespace engine
