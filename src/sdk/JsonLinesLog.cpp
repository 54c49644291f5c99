/*
 * Appends numbered JSON records, one per line, to a file and carries the numbering on across runs.
 * Opening reads the end of the existing file for the last number and for an unfinished line;
 * Append then numbers, serialises, rotates if needed, writes and tells the listener. The
 * descriptor, size, last number and newline flag belong together, so the constructor and the
 * public methods take the mutex, while Open and Rotate expect it to be held already. If the file
 * cannot be opened, numbering and the listener go on without it.
 */
#include "sdk/JsonLinesLog.h"

#include "base/OutsideData.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdk {
namespace {

// Only the end of the file is read: the history may be long, the last number is all we need.
constexpr std::int64_t kTailBytes = 65536;

struct Tail {
    std::int64_t lastSeq = 0;
    bool needsNewline = false;
    bool outOfRange = false;
};

// Walks the lines backwards and stops at the first that parses as an object with an integer "seq",
// so a last line cut short falls back to the one before it. If none is found the number stays 0
// and the next record gets 1.
Tail ReadTail(int fd, std::int64_t size) {
    Tail t;
    if (size <= 0) return t;
    const std::int64_t start = size > kTailBytes ? size - kTailBytes : 0;
    std::string tail(static_cast<std::size_t>(size - start), '\0');
    const ssize_t got = ::pread(fd, tail.data(), tail.size(), start);
    if (got <= 0) return t;
    tail.resize(static_cast<std::size_t>(got));
    t.needsNewline = tail.back() != '\n';
    std::size_t end = tail.size();
    while (end > 0) {
        std::size_t begin = tail.rfind('\n', end - 1);
        // In "A\nB\n" the first pass finds the empty piece after the last newline, which does not
        // parse; the second has `end` 3 and `begin` 2 and yields "B".
        begin = begin == std::string::npos ? 0 : begin + 1;
        nlohmann::json parsed;
        if (base::Guarded(
                "", nullptr,
                [&] { parsed = base::ParseJson(std::string_view(tail).substr(begin, end - begin)); }) &&
            parsed.is_object() && parsed.contains("seq") && parsed["seq"].is_number_integer()) {
            if (auto seq = base::ExactInt<std::int64_t>(parsed["seq"], 0, JsonLinesLog::kMaxSeq))
                t.lastSeq = *seq;
            else
                t.outOfRange = true;
            return t;
        }
        if (begin == 0) return t;
        end = begin - 1;
    }
    return t;
}

} // namespace

JsonLinesLog::JsonLinesLog(std::filesystem::path f, Logger l, std::int64_t rotate)
    : file(std::move(f)), logger(std::move(l)), rotateBytes(rotate) {
    std::lock_guard lock(mutex);
    if (!Open()) return;
    const Tail tail = ReadTail(fd, size);
    if (tail.outOfRange) {
        Rotate("its last \"seq\" is outside 0.." + std::to_string(kMaxSeq));
        return;
    }
    lastSeq = tail.lastSeq;
    needsNewline = tail.needsNewline;
}

JsonLinesLog::~JsonLinesLog() {
    if (fd >= 0) ::close(fd);
}

bool JsonLinesLog::Open() {
    // Read access serves ReadTail and Lines, which use the same descriptor; O_APPEND puts each
    // write at the end of the file whatever was read before.
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
        // Set after the close, which may change errno itself, so that the message below names the
        // right cause.
        errno = EINVAL;
    }
    if (fd < 0) {
        if (!reportedFailure && logger)
            logger(static_cast<int>(LogLevel::Error),
                   "sdk: cannot record events: " + file.string() + ": " +
                       (errno == EINVAL ? "not a regular file" : std::strerror(errno)));
        reportedFailure = true;
        return false;
    }
    // What the file already holds lies before `runStart`, which keeps earlier runs out of Lines.
    size = runStart = info.st_size;
    return true;
}

// Moves the file to the same name with ".1" added, replacing an older one there, and opens the
// path anew. An empty `why` means a rotation for size: it is silent and the numbering continues.
// With a reason it is logged and the next record is number 1.
void JsonLinesLog::Rotate(const std::string& why) {
    if (fd >= 0) ::close(fd);
    fd = -1;
    std::error_code ec;
    std::filesystem::path aside = file;
    aside += ".1";
    std::filesystem::rename(file, aside, ec);
    if (!why.empty() && logger)
        logger(static_cast<int>(LogLevel::Warning), "sdk: " + file.string() + " " + why + "; kept it as " +
                                                        aside.string() + ", numbering starts again");
    if (!why.empty()) lastSeq = 0;
    needsNewline = false;
    Open();
    runStart = 0;
}

std::int64_t JsonLinesLog::Append(const nlohmann::ordered_json& fields) {
    std::lock_guard lock(mutex);
    // Checked before the increment, so no record is numbered above kMaxSeq.
    if (lastSeq >= kMaxSeq) Rotate("reached the last number");
    nlohmann::ordered_json record;
    record["seq"] = ++lastSeq;
    for (const auto& [key, value] : fields.items())
        record[key] = value;
    // Invalid UTF-8 in a name is written with replacement characters rather than dropping the line.
    std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The size is checked before writing, so a file may pass the limit by its last line: with a
    // limit of 100, a file of 99 bytes still takes a line of 50 and the next call rotates.
    if (fd >= 0 && size >= rotateBytes) Rotate("");
    if (fd >= 0) {
        const std::string text = (needsNewline ? "\n" : "") + line + "\n";
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            // A write may take only part of the text or be interrupted by a signal; the loop goes
            // on from `done` until all is out or an error stops it.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        size += static_cast<std::int64_t>(done);
        if (done == text.size()) {
            needsNewline = false;
        } else {
            needsNewline = true; // what was written of the line is cut short
            if (!reportedFailure && logger)
                logger(static_cast<int>(LogLevel::Error),
                       "sdk: cannot record events: " + file.string() + ": " + std::strerror(errno));
            reportedFailure = true;
        }
    }
    // Called with the lock held, and also when the line did not reach the file.
    if (listener) listener(line);
    return lastSeq;
}

// Returns the lines this run has added to the current file; those moved aside by a rotation are no
// longer included.
std::vector<std::string> JsonLinesLog::Lines() const {
    std::lock_guard lock(mutex);
    std::vector<std::string> lines;
    if (fd < 0 || size <= runStart) return lines;
    std::string text(static_cast<std::size_t>(size - runStart), '\0');
    const ssize_t got = ::pread(fd, text.data(), text.size(), runStart);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        // Skips the empty piece left when a newline was written first to end an unfinished line.
        if (end > begin) lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

void JsonLinesLog::SetListener(Listener l) {
    std::lock_guard lock(mutex);
    listener = std::move(l);
}

} // namespace sdk
