#pragma once
// Stores the player's record as one file, "<key>.tvt", in the persistent data directory (or a folder in it),
// and reads it back. Writes are atomic: a failed or interrupted save leaves the previous file as it was.
#include "base/OutsideData.h"
#include "game/core/PlayerData.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class SaveLoadSystem {
  public:
    /// Damaged saves set aside at start-up that are kept; older ones are deleted.
    static constexpr int KeptDamagedFiles = 3;

    /// data directory / [folder /] key ".tvt"
    static std::filesystem::path PathFor(std::string_view key, std::string_view folder = {});

    /// Whether the save file for key and folder exists (a directory in its place does not count).
    static bool HasKey(std::string_view key, std::string_view folder = {});

    /// Creates the folder when needed and replaces the file with the record. False, with the fault logged,
    /// when anything fails; the previous file is then untouched. When the world writes saves in the
    /// background the record is handed to its writer (joined with later ones, written off the frame) and
    /// true is returned at once; a later failure is logged the same way. Reads here flush that write first.
    static bool Save(const PlayerData& record, std::string_view key, std::string_view folder = {});

    /// The stored record. Empty when the file is missing (logged as "save file not found in <path>") or
    /// cannot be read (logged with the fault and its byte offset; also put in `error` when given).
    static std::optional<PlayerData> Load(std::string_view key, std::string_view folder = {},
                                          std::string* error = nullptr);

    /// What start-up uses: the stored record; a fresh one, kept in memory only, when there is no file; when
    /// the file cannot be read for a reason other than its content (permissions, an I/O error, something
    /// that is not a regular file in its place), the reason is logged, the file is left untouched and the
    /// fresh record returned never saves (PlayerData::CanSave is false); and when its content is damaged
    /// (or holds values no real save holds), the fault is logged, the file is moved aside as
    /// "<key>.tvt.damaged-YYYYMMDD-HHMMSS" (local time `now`; only the newest few such files are kept) and
    /// a fresh record is returned, so the next save point starts a new file.
    static PlayerData
    LoadOrRecover(std::string_view key = PlayerData::SaveKey, std::string_view folder = {},
                  std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

    /// How many save points of this process failed to write (a write that failed, or a record kept in
    /// memory only). Tools such as spire-sim turn a failure into their exit status. Any thread.
    static int FailedSaves();
    static void CountFailedSave();

    /// Deletes every file and folder in the data directory, then every key of the running world's
    /// preferences store.
    static void Clear();

    /// The file-level halves of Save and Load, for tools that work on a given path.
    static bool WriteRecordFile(const std::filesystem::path& path, const PlayerData::Values& record,
                                std::string* error = nullptr);
    /// Reading refuses a file above base::kSaveBytes and a record outside PlayerData::CheckRanges;
    /// `failure` tells a file that could not be read at all from one whose content was refused (None).
    static std::optional<PlayerData::Values> ReadRecordFile(const std::filesystem::path& path,
                                                            std::string* error = nullptr,
                                                            base::ReadFailure* failure = nullptr);
};
