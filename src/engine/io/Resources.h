#pragma once
// Resources by path, e.g. "LevelData/LevelData 3" with extension ".json". A path is looked up in each
// asset folder in turn and the first folder holding the file wins:
//   1. the installed layout, <exe dir>/../share/games/spire/assets (SPIRE_INSTALLED_ASSETS: relative to
//      the executable, so a relocated install works),
//   2. <exe dir>/../assets and <exe dir>/assets (in a build tree <build>/assets holds the art rasterized at
//      build time),
//   3. the source assets folder (SPIRE_SOURCE_ASSETS; developer builds only, never in a package).
// Paths are relative and may not climb out of the folder ("..") .
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
  public:
    /// The file for `path` + `extension` (extension with its dot, or empty), or nothing.
    static std::optional<std::filesystem::path> Find(std::string_view path, std::string_view extension = "");
    /// The whole text of the resource, or nothing (missing or unreadable; `error` then says which).
    static std::optional<std::string> ReadText(std::string_view path, std::string_view extension = "",
                                               std::string* error = nullptr);
    /// A rasterized picture: "ui/coin" finds <assets>/art/ui/coin.png in a build or install folder.
    static std::optional<std::filesystem::path> FindArt(std::string_view path);

    /// The asset folders searched, in order (those that exist).
    static std::vector<std::filesystem::path> Roots();
    /// Replaces the searched folders (tests and tools); an empty list restores the default.
    static void SetRoots(std::vector<std::filesystem::path> roots);
};

} // namespace engine
