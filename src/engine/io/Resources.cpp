/*
 * Finds resource files by trying a name under a list of asset folders. Find does the lookup, and
 * ReadText and FindArt go through it, so the check on the path holds for them too. The folder list
 * comes from Roots: the one given to SetRoots if it is not empty, otherwise defaults worked out
 * from the executable's place. The override sits behind a mutex and is handed out as a copy.
 */
#include "engine/io/Resources.h"

#include "engine/io/AtomicFile.h"

#include <mutex>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct RootState {
    std::mutex mutex;
    std::vector<fs::path> overridden;
};

RootState& State() {
    static RootState s;
    return s;
}

fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : exe.parent_path();
}

// Compares whole path components, so "ui/../x" is refused while "a..b" passes as an ordinary name.
bool IsSafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    fs::path p(path);
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::vector<fs::path> DefaultRoots() {
    std::vector<fs::path> roots;
    std::error_code ec;
    fs::path exeDir = ExecutableDir();
    if (!exeDir.empty()) {
        std::vector<fs::path> candidates;
#ifdef SPIRE_INSTALLED_ASSETS
        candidates.push_back(exeDir / SPIRE_INSTALLED_ASSETS);
#endif
        candidates.push_back(exeDir / ".." / "assets");
        candidates.push_back(exeDir / "assets");
        // The error_code form does not throw, so a missing folder just drops out. Normalizing
        // works on the text alone: "/opt/bin/../assets" becomes "/opt/assets".
        for (const fs::path& candidate : candidates)
            if (fs::is_directory(candidate, ec)) roots.push_back(candidate.lexically_normal());
    }
#ifdef SPIRE_SOURCE_ASSETS
    fs::path source = SPIRE_SOURCE_ASSETS;
    if (fs::is_directory(source, ec)) roots.push_back(source);
#endif
    return roots;
}

} // namespace

std::vector<fs::path> Resources::Roots() {
    {
        std::lock_guard lock(State().mutex);
        if (!State().overridden.empty()) return State().overridden;
    }
    // Built on the first call that finds no override and then kept for the process, so a folder
    // created later is not picked up.
    static const std::vector<fs::path> defaults = DefaultRoots();
    return defaults;
}

void Resources::SetRoots(std::vector<fs::path> roots) {
    std::lock_guard lock(State().mutex);
    State().overridden = std::move(roots);
}

std::optional<fs::path> Resources::Find(std::string_view path, std::string_view extension) {
    if (!IsSafeRelative(path)) return std::nullopt;
    std::string name(path);
    // Appended as text, so a dot in the name survives: "v1.2" with ".json" gives "v1.2.json".
    name += extension;
    std::error_code ec;
    for (const fs::path& root : Roots()) {
        fs::path candidate = root / name;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadText(std::string_view path, std::string_view extension,
                                               std::string* error) {
    auto file = Find(path, extension);
    if (!file) {
        if (error) *error = "resource \"" + std::string(path) + std::string(extension) + "\" not found";
        return std::nullopt;
    }
    return ReadTextFile(*file, error);
}

std::optional<fs::path> Resources::FindArt(std::string_view path) {
    return Find("art/" + std::string(path), ".png");
}

} // namespace engine
