#pragma once
// Small file helpers shared by the stand-ins (the engine's own helpers are out of reach of this library).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

/// Replaces `path` with `text` through a temporary file in the same folder and a rename, so a crash
/// mid-write leaves the previous file whole. False with `error` (naming the path) on failure.
bool WriteTextFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* error);

/// The whole file, or empty with `error` (naming the path and the fault). `missing` tells a file that
/// does not exist apart from one that cannot be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error,
                                        bool* missing = nullptr);

/// Appends `text` to `path`, creating it. False with `error` on failure.
bool AppendToFile(const std::filesystem::path& path, std::string_view text, std::string* error);

} // namespace sdk
