#pragma once
// Whole-file reads and writes, shared by the engine and the sdk stand-ins (the one copy both link, so a fix
// reaches every file the game and its stand-ins keep). A write goes to a temporary file in the same folder,
// is flushed to disk and renamed over the target, and the folder is flushed too, so a crash or a full disk
// mid-write never destroys the previous file.
#include "base/OutsideData.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

/// Replaces `path` with `data` atomically. On failure returns false, leaves any previous file as it was,
/// removes the temporary file and, when `error` is given, describes the fault (with the path).
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data,
                         std::string* error = nullptr);
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* error = nullptr);

/// Appends `text` to `path`, creating it (the event logs). False with `error` on failure.
bool AppendToFile(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

/// Whether writes are flushed to the disk before the rename and the rename after it (the default). A tool
/// that writes only into a temporary folder it removes afterwards turns this off: its writes stay atomic
/// for the process, and nobody needs them to survive a power cut.
void SetFlushToDisk(bool on);

/// Bound of a read that names none: for our own output files read back by tools and tests. Readers of
/// outside data pass the bound of their format (base/OutsideData.h).
inline constexpr std::size_t kAnyFileBytes = 64u << 20;

/// Reads a whole regular file of at most `maxBytes` (ReadFileBounded). Empty when it cannot be read;
/// `error` then names the path and the fault, and `failure` tells why (a file that does not exist apart
/// from one that cannot be read, one in the way that is not a file, one too large for its kind).
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                       std::string* error = nullptr,
                                                       std::size_t maxBytes = kAnyFileBytes,
                                                       ReadFailure* failure = nullptr);
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error = nullptr,
                                        std::size_t maxBytes = kAnyFileBytes, ReadFailure* failure = nullptr);

} // namespace base
