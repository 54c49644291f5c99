/*
 * Reads files and JSON values within limits and turns faults into messages that tell their place.
 * ReadFileBounded loads the bytes, ParseJson builds the tree, and ReadJsonFile joins the two; the
 * Read functions for single values then check type and range. File faults come back as an empty
 * optional with error and failure filled in, while parse and value faults are thrown as DataFault
 * through Refuse and need Guarded or another handler around them. The last functions name,
 * recognise and remove the temporary files of atomic writes.
 */
#include "base/OutsideData.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

// Deeper nesting than this is no data file of ours; refusing it keeps every later recursive walk (copies,
// dumps, the readers themselves) far from the end of the stack.
constexpr int kMaxJsonDepth = 200;

std::optional<std::string> Fail(const std::filesystem::path& path, std::string_view what, ReadFailure why,
                                std::string* error, ReadFailure* failure) {
    if (error) *error = path.string() + ": " + std::string(what);
    if (failure) *failure = why;
    return std::nullopt;
}

} // namespace

std::optional<std::string> ReadFileBounded(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string* error, ReadFailure* failure) {
    if (failure) *failure = ReadFailure::None;
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        const bool missing = err == ENOENT || err == ENOTDIR;
        return Fail(path, std::string("cannot open: ") + std::strerror(err),
                    missing ? ReadFailure::Missing : ReadFailure::Unreadable, error, failure);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Examines the open descriptor rather than the path, so the file that passes the checks is the
    // one that is read, even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0)
        return Fail(path, std::string("cannot examine: ") + std::strerror(errno), ReadFailure::Unreadable,
                    error, failure);
    if (!S_ISREG(info.st_mode))
        return Fail(path, "not a regular file", ReadFailure::NotRegular, error, failure);
    const auto tooLarge = [&] {
        return Fail(path,
                    "larger than " + std::to_string(maxBytes) + " bytes, which no real file of its kind is",
                    ReadFailure::TooLarge, error, failure);
    };
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();
    std::string text;
    try {
        text.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return Fail(path, "not enough memory to read it", ReadFailure::Unreadable, error, failure);
    }
    std::size_t got = 0;
    // The file may grow while it is read: take at most one byte beyond the bound to notice that.
    for (;;) {
        // A full buffer does not prove the end of the file, so it grows and reading goes on until
        // read returns 0. With a bound of 10000, a 3000-byte file grows the buffer to 6000 and the
        // next read finds the end. If the file keeps growing, the buffer stops at 10001 bytes, and
        // filling it means too large.
        if (got == text.size()) {
            if (text.size() > maxBytes) return tooLarge();
            text.resize(std::min(maxBytes + 1, std::max<std::size_t>(text.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(path, std::string("read failed: ") + std::strerror(errno), ReadFailure::Unreadable,
                        error, failure);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return tooLarge();
    text.resize(got);
    return text;
}

void Refuse(std::string where, std::string what) {
    throw DataFault(std::move(where), std::move(what));
}

// Nested calls build a path from the top: Child of an empty place and rows gives rows, Item with
// index 2 gives rows[2], and Child with damage gives rows[2].damage.
std::string Child(std::string_view where, std::string_view key) {
    return where.empty() ? std::string(key) : std::string(where) + "." + std::string(key);
}

std::string Item(std::string_view where, std::size_t index) {
    return std::string(where) + "[" + std::to_string(index) + "]";
}

// Strings, arrays and objects are told by kind alone, so their content stays out of messages; an
// integer falls to the default case and shows its value.
std::string Describe(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "a boolean";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::array:
        return "an array";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::number_float:
        return "the fraction " + value.dump();
    default:
        return value.dump();
    }
}

nlohmann::json ParseJson(std::string_view text) {
    // Runs during the parse, so too deep a text is refused before the whole tree is built.
    // DataFault is not one of the library's exceptions and passes both handlers below unchanged.
    const nlohmann::json::parser_callback_t depthLimit = [](int depth, nlohmann::json::parse_event_t,
                                                            nlohmann::json&) {
        if (depth > kMaxJsonDepth)
            Refuse("", "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), depthLimit);
    } catch (const nlohmann::json::out_of_range& e) {
        // The parser's only range fault: a number beyond the range of a double, such as 1e400.
        std::string message = e.what();
        // Drops the library's bracketed prefix; the 2 skips the bracket and the space after it.
        const auto at = message.find("] ");
        Refuse("", "not valid JSON: " + (at == std::string::npos ? message : message.substr(at + 2)));
    } catch (const nlohmann::json::exception& e) {
        // The message ends with the text being read when the parser stopped, which may be a key or a
        // password cut short; the fault keeps where and why only.
        std::string message = e.what();
        if (const auto read = message.find("; last read:"); read != std::string::npos) message.erase(read);
        if (const auto at = message.find("] "); at != std::string::npos) message.erase(0, at + 2);
        Refuse("", "not valid JSON: " + message);
    }
}

double ReadDouble(const nlohmann::json& value, std::string_view where, double min, double max) {
    if (!value.is_number()) Refuse(std::string(where), "expected a number, found " + Describe(value));
    const double v = value.get<double>();
    if (!std::isfinite(v) || !(v >= min && v <= max))
        Refuse(std::string(where), value.dump() + " is outside " + nlohmann::json(min).dump() + ".." +
                                       nlohmann::json(max).dump());
    return v;
}

// The range is checked in double precision before narrowing: 1e39 is above the largest float,
// about 3.4e38, and fails there. A value in range may still be rounded by the cast.
float ReadFloat(const nlohmann::json& value, std::string_view where, float min, float max) {
    return static_cast<float>(ReadDouble(value, where, min, max));
}

const std::string& ReadText(const nlohmann::json& value, std::string_view where) {
    if (!value.is_string()) Refuse(std::string(where), "expected a text, found " + Describe(value));
    return value.get_ref<const std::string&>();
}

bool ReadBool(const nlohmann::json& value, std::string_view where) {
    if (!value.is_boolean()) Refuse(std::string(where), "expected true or false, found " + Describe(value));
    return value.get<bool>();
}

const nlohmann::json& ReadObject(const nlohmann::json& value, std::string_view where) {
    if (!value.is_object())
        Refuse(std::string(where.empty() ? "the top level" : where),
               "expected an object, found " + Describe(value));
    return value;
}

const nlohmann::json& ReadArray(const nlohmann::json& value, std::string_view where) {
    if (!value.is_array()) Refuse(std::string(where), "expected an array, found " + Describe(value));
    return value;
}

// A value that is not an object gives null just as a missing key does, while a key holding a JSON
// null gives a pointer to that null.
const nlohmann::json* Member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string* error, ReadFailure* failure) {
    auto text = ReadFileBounded(path, maxBytes, error, failure);
    if (!text) return std::nullopt;
    std::optional<nlohmann::json> root;
    // When parsing fails, failure stays None because the read itself succeeded, so a caller can
    // tell bad content from an unreadable file.
    if (!Guarded(path.string(), error, [&] { root = ParseJson(*text); })) return std::nullopt;
    return root;
}

// For save.json without a folder the result is ./.save.json.tmp-XXXXXX. IsTemporaryName must
// change together with this pattern.
std::string TemporaryTemplateFor(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
}

bool IsTemporaryName(std::string_view name) {
    constexpr std::string_view kTail = ".tmp-";
    constexpr std::size_t kRandom = 6;
    // The shortest match has 13 characters, as in .a.tmp-Ab12Cd: the dot, one character of the
    // name, 5 of the tail and 6 random ones.
    if (name.size() < 1 + 1 + kTail.size() + kRandom || name.front() != '.') return false;
    const std::string_view random = name.substr(name.size() - kRandom);
    for (char c : random)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return name.substr(name.size() - kRandom - kTail.size(), kTail.size()) == kTail;
}

std::vector<std::string> RemoveInterruptedWrites(const std::filesystem::path& folder) {
    std::vector<std::string> removed;
    std::error_code ec;
    // With ec given, a folder that cannot be opened yields no entries and so an empty list. The
    // file of a write still in progress matches the pattern too, so this must not run beside one
    // in the same folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        if (!IsTemporaryName(name) || !entry.is_regular_file(typeError)) continue;
        std::error_code removeError;
        if (std::filesystem::remove(entry.path(), removeError)) removed.push_back(name);
    }
    return removed;
}

} // namespace base
