/*
 * Chooses, creates and remembers the one folder that holds the game's files. Resolve only computes
 * a path; Use creates the folder and stores it, and Path and RemoveInterruptedWrites work on what
 * Use stored.
 */
#include "engine/io/DataDirectory.h"

#include "base/OutsideData.h"
#include "engine/io/Log.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {
std::filesystem::path& current() {
    static std::filesystem::path p;
    return p;
}
} // namespace

std::filesystem::path DataDirectory::Resolve(const std::optional<std::filesystem::path>& explicitDir) {
    // An empty path or variable counts as not set, here and below. The first two sources are taken
    // as they are, while XDG_DATA_HOME=/data gives /data/spire.
    if (explicitDir && !explicitDir->empty()) return *explicitDir;
    if (const char* env = std::getenv("SPIRE_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "spire";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "spire";
    return std::filesystem::current_path() / "spire-data";
}

bool DataDirectory::Use(const std::filesystem::path& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        if (error) *error = dir.string() + ": cannot create the data directory: " + ec.message();
        return false;
    }
    // Made absolute so that a later change of working directory does not move it. A failed Use
    // leaves the earlier folder in place.
    current() = std::filesystem::absolute(dir);
    return true;
}

const std::filesystem::path& DataDirectory::Path() {
    return current();
}

} // namespace engine

namespace engine {

void DataDirectory::RemoveInterruptedWrites() {
    if (current().empty()) return;
    for (const std::string& name : base::RemoveInterruptedWrites(current()))
        Log::Info("removed " + name + ", left by a write that was interrupted");
}

} // namespace engine
