/*
 * Appends text to a file through POSIX calls, creating the file if needed, and reports the first
 * error with its path.
 */
#include "sdk/SdkFiles.h"

#include "base/StorageSync.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdk {
namespace {

void SetError(std::string* error, const std::filesystem::path& path, const char* what, int err) {
    if (error) *error = path.string() + ": " + what + ": " + std::strerror(err);
}

bool WriteAll(int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t size = text.size();
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the text: if 4 of 10 bytes go out, the next round sends
        // the other 6.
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
    bool ok = WriteAll(fd, text);
    // Saved before close, which may overwrite errno. A close error counts only when the writes
    // succeeded, so it does not hide an earlier one.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) SetError(error, path, "append failed", err);
    base::PersistDataDirectory();
    return ok;
}

} // namespace sdk
