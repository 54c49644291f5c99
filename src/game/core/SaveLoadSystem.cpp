/*
 * Carries the player's record between memory and its file: encoded and atomically replaced on the
 * way out, decoded and range-checked on the way in. While a world exists, Save hands the bytes to
 * that world's writer, so the reading side flushes the pending write for its path first.
 * LoadOrRecover splits failed reads in two: a file that could not be read stays where it is and
 * the session stops saving, while other failures move the file aside so that a new one can be
 * started. Failed writes are counted in one process-wide atomic.
 */
#include "game/core/SaveLoadSystem.h"

#include "base/OutsideData.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Log.h"
#include "engine/scene/World.h"
#include "game/core/NrbfCodec.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// A read sees the latest record even while its write still waits on the world's writer.
void FlushPendingWrite(const std::filesystem::path& path) {
    if (engine::World* world = engine::World::Current()) world->saves().Flush(path);
}

// With an empty directory, PathFor would yield a relative path that resolves against the working
// directory, so Save and Clear stop here first.
bool HaveDataDirectory(const char* operation) {
    if (!engine::DataDirectory::Path().empty()) return true;
    engine::Log::Error(std::string(operation) + ": no data directory is in use");
    return false;
}

// The cast matters because isdigit is undefined for negative char values. Empty text is refused,
// so a suffix that ends in a bare dash does not pass as a counter.
bool AllDigits(std::string_view s) {
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    return !s.empty() && std::all_of(s.begin(), s.end(), digit);
}

// Order of a set-aside file: its time stamp, then the counter added when two fell in the same second.
// Empty for names that we did not make, which are never touched.
std::optional<std::pair<std::string, long>> DamagedOrder(std::string_view suffix) {
    // The length test comes first so that the index and both substr calls stay inside the text.
    if (suffix.size() < 15 || !AllDigits(suffix.substr(0, 8)) || suffix[8] != '-' ||
        !AllDigits(suffix.substr(9, 6)))
        return std::nullopt;
    // A name without a counter ranks as 1, because SetAside starts its numbered names at 2.
    long counter = 1;
    if (suffix.size() > 15) {
        const std::string_view rest = suffix.substr(15);
        // Ten characters are the dash and at most nine digits, so the largest counter is
        // 999999999, which fits a 32-bit long and keeps stol from throwing.
        if (rest[0] != '-' || !AllDigits(rest.substr(1)) || rest.size() > 10) return std::nullopt;
        counter = std::stol(std::string(rest.substr(1)));
    }
    // The stamp has a fixed width with the year first, so comparing it as text follows the clock.
    // The counter is compared as a number, because as text "-10" would sort before "-9".
    return std::make_pair(std::string(suffix.substr(0, 15)), counter);
}

std::string TimeStamp(std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

void SetAside(const std::filesystem::path& path, std::chrono::system_clock::time_point now) {
    namespace fs = std::filesystem;
    const std::string prefix = path.filename().string() + ".damaged-";
    const std::string stamp = TimeStamp(now);
    std::error_code ec;
    fs::path target = path.parent_path() / (prefix + stamp);
    // A rename can silently replace an existing file, so a free name is looked for first: the
    // second file of the same second gets "-2", the next "-3".
    for (int n = 2; fs::exists(target, ec) && n < 1000; ++n)
        target = path.parent_path() / (prefix + stamp + "-" + std::to_string(n));
    fs::rename(path, target, ec);
    // When the move fails, the older copies are not pruned either.
    if (ec) {
        engine::Log::Error("cannot move the damaged save " + path.string() + " aside: " + ec.message());
        return;
    }
    engine::Log::Warning("the damaged save was kept as " + target.string());

    std::vector<std::pair<std::pair<std::string, long>, fs::path>> damaged;
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // The prefix contains the save's own file name, so the damaged files of other keys are
        // neither counted nor deleted.
        if (!name.starts_with(prefix)) continue;
        if (auto order = DamagedOrder(std::string_view(name).substr(prefix.size())))
            damaged.emplace_back(std::move(*order), entry.path());
    }
    std::sort(damaged.begin(), damaged.end());
    // The list is sorted oldest first. With five files and three kept, i + 3 < 5 holds for 0 and
    // 1, so the two oldest go. Subtracting from the unsigned size instead would wrap when fewer
    // than three exist.
    for (std::size_t i = 0; i + SaveLoadSystem::KeptDamagedFiles < damaged.size(); ++i) {
        fs::remove_all(damaged[i].second, ec);
        if (ec) engine::Log::Warning("cannot delete the old damaged save " + damaged[i].second.string());
    }
}

} // namespace

std::filesystem::path SaveLoadSystem::PathFor(std::string_view key, std::string_view folder) {
    std::filesystem::path path = engine::DataDirectory::Path();
    if (!folder.empty()) path /= std::string(folder);
    return path / (std::string(key) + ".tvt");
}

bool SaveLoadSystem::HasKey(std::string_view key, std::string_view folder) {
    if (engine::DataDirectory::Path().empty()) return false;
    const std::filesystem::path path = PathFor(key, folder);
    // A first save may still be waiting in the writer; without the flush its file would be
    // reported as missing.
    FlushPendingWrite(path);
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool SaveLoadSystem::Save(const PlayerData& record, std::string_view key, std::string_view folder) {
    if (!HaveDataDirectory("save")) return false;
    if (!folder.empty()) {
        const std::filesystem::path dir = engine::DataDirectory::Path() / std::string(folder);
        std::error_code ec;
        // A folder that already exists is not an error here.
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            engine::Log::Error("cannot save: cannot create the folder " + dir.string() + ": " + ec.message());
            return false;
        }
    }
    const std::filesystem::path path = PathFor(key, folder);
    // Encoding finishes on the calling thread, so the writer holds its own bytes and later changes
    // to the record cannot mix into this write.
    std::vector<std::uint8_t> bytes = NrbfCodec::Write(record.GetValues());
    // Also called from the writer's thread: the log and the count are thread-safe.
    const auto failed = [](const std::string& error) {
        engine::Log::Error("cannot save: " + error);
        CountFailedSave();
    };
    // In a world the world's writer takes the record: at once, or joined with later ones and written off
    // the frame when the world writes in the background (true then means "asked for").
    if (engine::World* world = engine::World::Current())
        return world->saves().Write(path, std::move(bytes), failed);
    std::string error;
    // Without a world the write happens right here, and the result is its real outcome.
    if (engine::WriteFileAtomically(path, bytes, &error)) return true;
    failed(error);
    return false;
}

namespace {
// Atomic because the writer's thread may raise it while another thread reads it.
std::atomic<int> failedSaves{0};
}

int SaveLoadSystem::FailedSaves() {
    return failedSaves.load();
}

void SaveLoadSystem::CountFailedSave() {
    ++failedSaves;
}

std::optional<PlayerData> SaveLoadSystem::Load(std::string_view key, std::string_view folder,
                                               std::string* error) {
    const std::filesystem::path path = PathFor(key, folder);
    // HasKey is also false for an empty data directory or a directory in the file's place, so both
    // end with the same message.
    if (!HasKey(key, folder)) {
        const std::string message = "save file not found in " + path.string();
        engine::Log::Error(message);
        if (error) *error = message;
        return std::nullopt;
    }
    std::string fault;
    std::optional<PlayerData::Values> values = ReadRecordFile(path, &fault);
    if (!values) {
        engine::Log::Error("cannot load the save: " + fault);
        if (error) *error = fault;
        return std::nullopt;
    }
    return PlayerData(std::move(*values));
}

PlayerData SaveLoadSystem::LoadOrRecover(std::string_view key, std::string_view folder,
                                         std::chrono::system_clock::time_point now) {
    const std::filesystem::path path = PathFor(key, folder);
    // No file is the first start: the record stays in memory until the first save point writes it.
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone is not taken for a
    // first start. A status error such as a denied permission is not not_found either, and goes on
    // to the read below, which finds the reason.
    if (engine::DataDirectory::Path().empty() ||
        std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
        return PlayerData();
    std::string fault;
    base::ReadFailure failure = base::ReadFailure::None;
    if (std::optional<PlayerData::Values> values = ReadRecordFile(path, &fault, &failure))
        return PlayerData(std::move(*values));
    // Refused content leaves the failure at None, so it passes this test and reaches SetAside.
    if (failure == base::ReadFailure::Unreadable || failure == base::ReadFailure::NotRegular) {
        // The progress may be perfectly good behind a permission or a failing disk: never replace it.
        engine::Log::Error("the saved progress cannot be read (" + fault +
                           "); playing on from a fresh record that is not saved in this run");
        PlayerData fresh;
        fresh.KeepInMemoryOnly();
        return fresh;
    }
    engine::Log::Error("the saved progress cannot be read, starting from a fresh record: " + fault);
    // Must come before the fresh record is handed out, since its first save would replace the
    // damaged file.
    SetAside(path, now);
    return PlayerData();
}

void SaveLoadSystem::Clear() {
    if (!HaveDataDirectory("clear")) return;
    // Nothing written late may bring a deleted file back.
    if (engine::World* world = engine::World::Current()) world->saves().Flush();
    std::error_code ec;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(engine::DataDirectory::Path(), ec)) {
        // Kept apart from the listing's error, so one entry that cannot be deleted is logged and
        // the loop goes on to the next.
        std::error_code removeError;
        std::filesystem::remove_all(entry.path(), removeError);
        if (removeError)
            engine::Log::Error("cannot delete " + entry.path().string() + ": " + removeError.message());
    }
    if (ec) engine::Log::Error("cannot list the data directory: " + ec.message());
    if (engine::World* world = engine::World::Current()) world->prefs().DeleteAll();
}

// Writes at once, past the world's writer, and does not raise the failed-save count; the caller
// gets the fault in `error`.
bool SaveLoadSystem::WriteRecordFile(const std::filesystem::path& path, const PlayerData::Values& record,
                                     std::string* error) {
    return engine::WriteFileAtomically(path, NrbfCodec::Write(record), error);
}

std::optional<PlayerData::Values> SaveLoadSystem::ReadRecordFile(const std::filesystem::path& path,
                                                                 std::string* error,
                                                                 base::ReadFailure* failure) {
    FlushPendingWrite(path);
    base::ReadFailure why = base::ReadFailure::None;
    std::optional<std::vector<std::uint8_t>> bytes =
        engine::ReadWholeFile(path, error, base::kSaveBytes, &why);
    // Set from the file read alone, before decoding, so a later refusal by the codec or the range
    // check does not alter it.
    if (failure) *failure = why;
    if (!bytes) return std::nullopt;
    NrbfError fault;
    std::optional<PlayerData::Values> record = NrbfCodec::Read(*bytes, &fault);
    if (!record) {
        if (error) *error = path.string() + ": " + fault.Text();
        return std::nullopt;
    }
    std::string nonsense;
    // May also set a negative coin count to 0 in the record returned below; the file itself is not
    // rewritten.
    if (!PlayerData::CheckRanges(*record, &nonsense)) {
        if (error) *error = path.string() + ": " + nonsense;
        return std::nullopt;
    }
    return record;
}
