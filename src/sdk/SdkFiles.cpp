#include "sdk/SdkFiles.h"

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
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool WriteTextFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* error) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::string tmpl = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        SetError(error, path, "cannot create a temporary file", errno);
        return false;
    }
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmpl.c_str());
        SetError(error, path, "write failed", err);
        return false;
    }
    ::fchmod(fd, 0644);
    if (::close(fd) != 0 || ::rename(tmpl.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmpl.c_str());
        SetError(error, path, "cannot replace the file", err);
        return false;
    }
    // Make the rename itself durable.
    int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return true;
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error,
                                        bool* missing) {
    if (missing) *missing = false;
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        if (missing) *missing = errno == ENOENT;
        SetError(error, path, "cannot open", errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            SetError(error, path, "read failed", err);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

bool AppendToFile(const std::filesystem::path& path, std::string_view text, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) {
        SetError(error, path, "cannot open for appending", errno);
        return false;
    }
    bool ok = WriteAll(fd, text);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) SetError(error, path, "append failed", err);
    return ok;
}

} // namespace sdk
