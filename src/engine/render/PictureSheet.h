#pragma once
// Many pictures laid out in one: a grid of PNG files scaled down side by side, for looking at a whole
// set of screens at once (the level designer's contact sheet).
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Writes `pictures` as a grid of `columns`, each scaled to `cellWidth` pixels wide (keeping its shape),
/// on a dark background, in reading order. False with `error` naming the picture or file at fault.
bool SavePictureSheet(const std::vector<std::filesystem::path>& pictures, int columns, int cellWidth,
                      const std::filesystem::path& out, std::string& error);

} // namespace engine
