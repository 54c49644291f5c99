/*
 * Sends each log line to stderr, an optional file and an optional listener, all held in one
 * process-wide Sinks guarded by its mutex. Info, Warning and Error go through Write, which is also
 * how this code reports its own trouble. The mutex is not recursive, so nothing may log or call a
 * setter while holding it. LogCapture is built on the same listener and quiet switch.
 */
#include "engine/io/Log.h"

#include "engine/io/DataDirectory.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Sinks {
    std::mutex mutex;
    std::ofstream file;
    bool quiet = false;
    Log::Listener listener;
};

Sinks& sinks() {
    static Sinks s;
    return s;
}

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

} // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    Listener listener;
    {
        Sinks& s = sinks();
        std::lock_guard lock(s.mutex);
        if (!s.quiet) {
            // A string_view need not end in a null character, hence the explicit length.
            std::fprintf(stderr, "spire %s: %.*s\n", LevelName(level), static_cast<int>(message.size()),
                         message.data());
        }
        if (s.file.is_open()) {
            s.file << LevelName(level) << ": " << message << '\n';
            // Flushed line by line, so that lines already logged are not left in the stream's
            // buffer if the process dies.
            s.file.flush();
        }
        // Copied under the lock but called after it is released, so a listener may itself log or
        // replace the listener without deadlock.
        listener = s.listener;
    }
    if (listener) listener(level, message);
}

bool Log::SetFile(const std::filesystem::path& path) {
    bool ok = true;
    {
        Sinks& s = sinks();
        std::lock_guard lock(s.mutex);
        if (s.file.is_open()) s.file.close();
        if (!path.empty()) {
            s.file.open(path, std::ios::app);
            ok = s.file.is_open();
        }
    }
    // Warning locks the same mutex, so it has to wait until the block above has ended.
    if (!ok) Warning("cannot open the log file " + path.string() + "; logging to stderr only");
    return ok;
}

bool Log::UseDataDirectory() {
    if (DataDirectory::Path().empty()) {
        Warning("no data directory yet: the log file cannot be opened");
        return false;
    }
    const std::filesystem::path path = DataDirectory::Path() / "spire.log";
    std::error_code ec;
    // For a missing file file_size returns the largest uintmax_t and sets ec; without the !ec test
    // a first run would try to rename a file that is not there.
    if (std::filesystem::file_size(path, ec) > kLogFileLimit && !ec) {
        std::filesystem::rename(path, DataDirectory::Path() / "spire.log.1", ec);
        if (ec) Warning("cannot move the full log " + path.string() + " aside: " + ec.message());
    }
    return SetFile(path);
}

void Log::SetQuiet(bool quiet) {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

void Log::SetListener(Listener listener) {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    s.listener = std::move(listener);
}

struct LogCapture::State {
    std::mutex mutex;
    std::vector<std::string> lines;
    bool wasQuiet = false;
};

// There is one listener slot, so a capture replaces whatever listener was set. The quiet flag is
// read and set in its own block because SetListener takes the same lock.
LogCapture::LogCapture() : state(new State) {
    {
        Sinks& s = sinks();
        std::lock_guard lock(s.mutex);
        state->wasQuiet = s.quiet;
        s.quiet = true;
    }
    State* st = state;
    Log::SetListener([st](LogLevel, std::string_view line) {
        std::lock_guard lock(st->mutex);
        st->lines.emplace_back(line);
    });
}

LogCapture::~LogCapture() {
    // The listener holds a raw pointer to the state, so it must be removed before the state is
    // deleted.
    Log::SetListener(nullptr);
    Log::SetQuiet(state->wasQuiet);
    delete state;
}

std::string LogCapture::Text() const {
    std::lock_guard lock(state->mutex);
    std::string all;
    for (const auto& l : state->lines) {
        all += l;
        all += '\n';
    }
    return all;
}

// Searches the joined text, so a fragment may span lines if it contains the newline.
bool LogCapture::Contains(std::string_view fragment) const {
    return Text().find(fragment) != std::string::npos;
}

} // namespace engine
