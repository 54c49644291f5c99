#pragma once
// Small file helpers shared by the stand-ins: the whole-file read, the append and the atomic write are the
// base library's, as the engine's are.
#include "base/AtomicFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

/// Replaces `path` with `text` through a temporary file in the same folder and a rename, so a crash
/// mid-write leaves the previous file whole. False with `error` (naming the path) on failure.
inline bool WriteTextFileAtomically(const std::filesystem::path& path, std::string_view text,
                                    std::string* error) {
    return base::WriteFileAtomically(path, text, error);
}

/// The whole regular file of at most `maxBytes`, or empty with `error` (naming the path and the fault).
/// `missing` tells a file that does not exist apart from one that cannot be read.
inline std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes,
                                               std::string* error, bool* missing = nullptr) {
    base::ReadFailure failure = base::ReadFailure::None;
    auto text = base::ReadFileBounded(path, maxBytes, error, &failure);
    if (missing) *missing = failure == base::ReadFailure::Missing;
    return text;
}

using base::AppendToFile;

} // namespace sdk
