#pragma once
// The one set of rules for reading data that comes from outside the program (saves, level records,
// preferences, settings, event logs, scripts, skeletons, sound patches, content tables):
//  - only a regular file is read, and only when it is no larger than a bound that suits its format,
//    checked before reading (a FIFO, a device or a 2 GiB file is refused, never read until memory runs out);
//  - JSON is parsed without letting any exception out;
//  - a number is taken only when the field's type holds it exactly and it lies in the field's range;
//  - a fault is told as "<file>: <place>: <fault>".
// The engine, the stand-ins and the game all use it; it depends on nothing of theirs.
//
// A reader of a new data file typically does:
//     std::string error;
//     auto root = base::ReadJsonFile(path, base::kTableBytes, &error);   // file, bound, parse
//     if (!root) { log(error); return; }
//     bool ok = base::Guarded(path.string(), &error, [&] {
//         int price = base::ReadInt<int>(root->at("price"), "price", 0, 1'000'000);
//         ...                                   // every Read* throws base::DataFault on a bad value
//     });
#include <cstdint>
#include <exception>
#include <filesystem>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace base {

// Size bounds, far above any real file of the kind and far below the memory of a phone.
inline constexpr std::size_t kSaveBytes = 1u << 20; ///< the player's record (a real one is ~1 KB)
inline constexpr std::size_t kSettingsBytes = 1u
                                              << 20;  ///< prefs.json, sdk.json, remote config, notifications
inline constexpr std::size_t kLevelBytes = 4u << 20;  ///< one level record
inline constexpr std::size_t kTableBytes = 4u << 20;  ///< content tables under assets/data
inline constexpr std::size_t kScriptBytes = 4u << 20; ///< input scripts and scenario files
inline constexpr std::size_t kSkeletonBytes = 32u << 20;  ///< one skeleton with its animations
inline constexpr std::size_t kSoundPatchBytes = 1u << 20; ///< one synthesizer patch

/// Why a file could not be read.
enum class ReadFailure {
    None,
    Missing,    ///< no such file (often the normal first start)
    NotRegular, ///< a folder, device, FIFO or socket in its place
    TooLarge,   ///< larger than the format's bound: its content cannot be a real file of the kind
    Unreadable, ///< permissions or an I/O error: the content may be perfectly good
};

/// The whole of a regular file of at most `maxBytes`. Never blocks on a FIFO. On failure returns nothing,
/// sets `error` to "<path>: <fault>" and `failure` to the reason.
std::optional<std::string> ReadFileBounded(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string* error = nullptr, ReadFailure* failure = nullptr);

/// A fault in a value: where it is (a key path such as "rowDatas[2].slotDatas[0].damage") and what is wrong.
struct DataFault : std::exception {
    DataFault(std::string at, std::string fault) : where(std::move(at)), what_(std::move(fault)) {}
    const char* what() const noexcept override { return what_.c_str(); }
    std::string where;
    std::string what_;
};

[[noreturn]] void Refuse(std::string where, std::string what);

/// "where.key" (or "key" at the top) and "where[i]".
std::string Child(std::string_view where, std::string_view key);
std::string Item(std::string_view where, std::size_t index);

/// A short description of a JSON value for messages ("a string", "the fraction 0.5", "42").
std::string Describe(const nlohmann::json& value);

/// Parses JSON. Throws DataFault (never nlohmann's own exceptions); the message keeps the line, column
/// and reason but not the text being read, which may be a secret.
nlohmann::json ParseJson(std::string_view text);

/// Runs `body`, turning any fault it throws into false and "<file>: <where>: <what>" in `error`.
/// Nothing escapes, not even an allocation failure.
template <class Body> bool Guarded(std::string_view file, std::string* error, Body&& body) noexcept;

/// The integer in `value` when `T` holds it exactly and it lies in [min, max]; else throws DataFault.
/// Fractions, 2^64-1 read as -1 and numbers beyond 64 bits are all refused.
template <class T>
T ReadInt(const nlohmann::json& value, std::string_view where, T min = std::numeric_limits<T>::min(),
          T max = std::numeric_limits<T>::max());
/// The integer when it is exact and in range; nothing otherwise (for readers that skip a bad value).
template <class T>
std::optional<T> ExactInt(const nlohmann::json& value, T min = std::numeric_limits<T>::min(),
                          T max = std::numeric_limits<T>::max()) noexcept;
/// A finite number in [min, max] (integers included); else throws DataFault.
double ReadDouble(const nlohmann::json& value, std::string_view where,
                  double min = -std::numeric_limits<double>::max(),
                  double max = std::numeric_limits<double>::max());
/// As ReadDouble, for a single-precision field: a value beyond float range is refused, never made infinite.
float ReadFloat(const nlohmann::json& value, std::string_view where,
                float min = -std::numeric_limits<float>::max(),
                float max = std::numeric_limits<float>::max());
const std::string& ReadText(const nlohmann::json& value, std::string_view where);
bool ReadBool(const nlohmann::json& value, std::string_view where);
const nlohmann::json& ReadObject(const nlohmann::json& value, std::string_view where);
const nlohmann::json& ReadArray(const nlohmann::json& value, std::string_view where);
/// The member `key` of an object, or null when absent.
const nlohmann::json* Member(const nlohmann::json& object, std::string_view key);

/// ReadFileBounded, then ParseJson. On failure `error` names the file and the fault.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string* error = nullptr, ReadFailure* failure = nullptr);

/// The mkstemp template of an atomic write of `path`: ".<name>.tmp-XXXXXX" in the same folder. Every atomic
/// writer of ours uses it, so that what an interrupted write leaves behind can be told from anything else.
std::string TemporaryTemplateFor(const std::filesystem::path& path);
/// Whether `name` is a temporary file of ours: "." + a name + ".tmp-" + six letters or digits.
bool IsTemporaryName(std::string_view name);
/// Removes the temporary files that interrupted writes left in `folder` (regular files of our name pattern
/// only, never anything else, never in sub-folders). Returns the names removed.
std::vector<std::string> RemoveInterruptedWrites(const std::filesystem::path& folder);

// ---------------------------------------------------------------------------------------------------------

template <class Body> bool Guarded(std::string_view file, std::string* error, Body&& body) noexcept {
    auto tell = [&](std::string_view where, std::string_view what) noexcept {
        if (!error) return;
        try {
            *error = std::string(file);
            if (!where.empty()) *error += ": " + std::string(where);
            *error += ": " + std::string(what);
        } catch (...) {
            error->clear();
        }
    };
    try {
        body();
        return true;
    } catch (const DataFault& f) {
        tell(f.where, f.what_);
    } catch (const std::bad_alloc&) {
        tell({}, "too large to hold in memory");
    } catch (const std::exception& e) {
        tell({}, e.what());
    } catch (...) {
        tell({}, "unreadable");
    }
    return false;
}

template <class T> std::optional<T> ExactInt(const nlohmann::json& value, T min, T max) noexcept {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (value.is_number_unsigned()) {
        const std::uint64_t v = *value.get_ptr<const nlohmann::json::number_unsigned_t*>();
        if (min > 0 && v < static_cast<std::uint64_t>(min)) return std::nullopt;
        if (max < 0 || v > static_cast<std::uint64_t>(max)) return std::nullopt;
        return static_cast<T>(v);
    }
    if (value.is_number_integer()) {
        const std::int64_t v = *value.get_ptr<const nlohmann::json::number_integer_t*>();
        if constexpr (std::is_unsigned_v<T>) {
            if (v < 0 || static_cast<std::uint64_t>(v) < min || static_cast<std::uint64_t>(v) > max)
                return std::nullopt;
        } else {
            if (v < static_cast<std::int64_t>(min) || v > static_cast<std::int64_t>(max)) return std::nullopt;
        }
        return static_cast<T>(v);
    }
    return std::nullopt;
}

template <class T> T ReadInt(const nlohmann::json& value, std::string_view where, T min, T max) {
    if (auto v = ExactInt<T>(value, min, max)) return *v;
    if (!value.is_number_integer())
        Refuse(std::string(where), "expected an integer, found " + Describe(value));
    Refuse(std::string(where),
           value.dump() + " is outside " + std::to_string(min) + ".." + std::to_string(max));
}

} // namespace base
