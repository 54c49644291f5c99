/*
 * Writes files through POSIX calls and hands reads to ReadFileBounded. WriteFileAtomically builds
 * the new content in a temporary file beside the target and renames it into place only after the
 * writes and the close have succeeded, while AppendToFile writes straight to the target. Both send
 * their bytes through WriteAll and, once successful, end with PersistDataDirectory. The
 * flushToDisk flag is the one state shared between calls.
 */
#include "base/AtomicFile.h"

#include "base/OutsideData.h"
#include "base/StorageSync.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

std::atomic<bool> flushToDisk{true};

// Takes the error number as an argument because errno may have changed by the time the message is
// built.
void SetError(std::string* error, const std::filesystem::path& path, const char* what, int err) {
    if (error) *error = path.string() + ": " + what + ": " + std::strerror(err);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // write may take fewer bytes than asked: of 10 it may accept 4, and the loop goes on with
        // the remaining 6.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool AppendToFile(const std::filesystem::path& path, std::string_view text, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) {
        SetError(error, path, "cannot open for appending", errno);
        return false;
    }
    bool ok = WriteAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // Saved before close can overwrite it; a close error counts only when the writes went well.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) SetError(error, path, "append failed", err);
    PersistDataDirectory();
    return ok;
}

void SetFlushToDisk(bool on) {
    flushToDisk = on;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data,
                         std::string* error) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::string tmpl = base::TemporaryTemplateFor(path);
    // mkstemp puts the real name into tmpl, which the later unlink and rename rely on. It creates
    // the file with mode 0600, hence the change to 0644 before the rename.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        SetError(error, path, "cannot create a temporary file", errno);
        return false;
    }
    auto fail = [&](const char* what) {
        int err = errno;
        ::close(fd);
        ::unlink(tmpl.c_str());
        SetError(error, path, what, err);
        return false;
    };
    if (!WriteAll(fd, data.data(), data.size())) return fail("write failed");
    // Read once, so a concurrent SetFlushToDisk cannot make the file sync and the folder sync
    // disagree.
    const bool flush = flushToDisk;
    if (flush && ::fsync(fd) != 0) return fail("flush to disk failed");
    ::fchmod(fd, 0644);
    // A failed close is not sent through fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmpl.c_str());
        SetError(error, path, "close failed", err);
        return false;
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmpl.c_str());
        SetError(error, path, "rename failed", err);
        return false;
    }
    // Make the rename itself durable.
    int dirfd = flush ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY) : -1;
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    PersistDataDirectory();
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* error) {
    return WriteFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        error);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path, std::string* error,
                                                       std::size_t maxBytes, ReadFailure* failure) {
    auto text = ReadFileBounded(path, maxBytes, error, failure);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error,
                                        std::size_t maxBytes, ReadFailure* failure) {
    return ReadFileBounded(path, maxBytes, error, failure);
}

} // namespace base
