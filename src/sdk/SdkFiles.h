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

using base::AppendToFile;
using base::ReadTextFile;

} // namespace sdk
