// spire-save: shows a save file as JSON and writes one from JSON, with the same encoding and atomic write
// as the game. For support, tests and level-testing set-ups.
#include "base/OutsideData.h"
#include "game/core/PlayerData.h"
#include "game/core/SaveLoadSystem.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace {

// The member counts and exit statuses promised here are kept by hand: a change to Members, Fault
// or Main needs the matching change in this text.
constexpr const char* Usage = R"(usage: spire-save dump FILE
       spire-save write FILE < record.json

dump   prints the player's record stored in FILE as JSON: the seven numbers and the five owned lists,
       in the order the file stores them.
write  reads such a JSON object on standard input and replaces FILE with it, atomically, exactly as the
       game saves. Members left out take their first-start value (0, empty list); unknown members,
       numbers that are not 32-bit integers and lists that hold anything but such numbers are refused.

Exit status: 0 on success, 1 when the file or the JSON is faulty or the write fails, 2 on wrong usage.
)";

// Ties a JSON member name to a field of the record. Exactly one of `number` and `list` is set:
// Dump and ParseRecord test `number` and, when it is null, use `list` without a further check.
struct Member {
    const char* name;
    std::int32_t PlayerData::Values::*number;
    std::vector<std::int32_t> PlayerData::Values::*list;
};

using V = PlayerData::Values;
// One table drives both directions, so a field without a row would be left out by dump and refused
// by write. Row order is the order dump prints. The array size must match the rows: a spare
// element would have a null name, which ParseRecord compares with each key.
const std::array<Member, 12> Members = {{
    {"coin", &V::coin, nullptr},
    {"currentLevelId", &V::currentLevelId, nullptr},
    {"currentSkin", &V::currentSkin, nullptr},
    {"wall", &V::wall, nullptr},
    {"chair", &V::chair, nullptr},
    {"wallHanging", &V::wallHanging, nullptr},
    {"statue", &V::statue, nullptr},
    {"boughtSkins", nullptr, &V::boughtSkins},
    {"boughtWalls", nullptr, &V::boughtWalls},
    {"boughtChairs", nullptr, &V::boughtChairs},
    {"boughtWallHangings", nullptr, &V::boughtWallHangings},
    {"boughtStatues", nullptr, &V::boughtStatues},
}};

// Returns the failure status so that callers can report and leave in one statement. Messages go to
// stderr, which keeps stdout for the JSON alone.
int Fault(const std::string& message) {
    std::fprintf(stderr, "spire-save: %s\n", message.c_str());
    return 1;
}

int Dump(const char* file) {
    std::string error;
    std::optional<PlayerData::Values> record = SaveLoadSystem::ReadRecordFile(file, &error);
    if (!record) return Fault(error);
    // The ordered variant keeps insertion order; plain `json` would sort the keys and print
    // "boughtChairs" before "coin".
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const Member& m : Members) {
        if (m.number)
            out[m.name] = (*record).*m.number;
        else
            out[m.name] = (*record).*m.list;
    }
    std::cout << out.dump(2) << '\n';
    return 0;
}

std::optional<std::int32_t> AsInt32(const nlohmann::json& value) {
    return base::ExactInt<std::int32_t>(value);
}

// Parses and checks the JSON record; on a fault returns empty and describes it in `error`.
std::optional<PlayerData::Values> ParseRecord(const std::string& text, std::string& error) {
    // A parsed JSON object holds one value per key, so a repeated member can no longer be seen
    // once parsing is over. The callback therefore notes it while the keys go by.
    std::string duplicate;
    std::set<std::string> topKeys;
    nlohmann::json::parser_callback_t watchKeys = [&](int depth, nlohmann::json::parse_event_t event,
                                                      nlohmann::json& parsed) {
        // Depth 1 means keys of the outermost object. For {"coin":1,"coin":2} the second insert
        // fails and "coin" is noted; testing `duplicate.empty()` first keeps the earliest repeat.
        // Keys nested deeper are ignored here, since an object is refused later as a member's
        // value.
        if (event == nlohmann::json::parse_event_t::key && depth == 1 && duplicate.empty() &&
            !topKeys.insert(parsed.get<std::string>()).second)
            duplicate = parsed.get<std::string>();
        // Returning false would drop the element from the parsed result.
        return true;
    };
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text, watchKeys);
    } catch (const nlohmann::json::exception& e) {
        error = std::string("invalid JSON: ") + e.what();
        return std::nullopt;
    }
    // Must precede the loop: items() also walks arrays, with indices as keys, so [5] would be
    // reported as an unknown member "0".
    if (!json.is_object()) {
        error = "expected a JSON object with the record's members";
        return std::nullopt;
    }
    if (!duplicate.empty()) {
        error = "member \"" + duplicate + "\" is given twice";
        return std::nullopt;
    }
    // Members missing from the JSON keep their value from this default construction, so {} is a
    // valid record.
    PlayerData::Values record;
    for (const auto& [key, value] : json.items()) {
        const Member* member = nullptr;
        for (const Member& m : Members)
            if (key == m.name) member = &m;
        if (!member) {
            error = "unknown member \"" + key + "\"";
            return std::nullopt;
        }
        if (member->number) {
            std::optional<std::int32_t> n = AsInt32(value);
            if (!n) {
                error = "member \"" + key + "\" must be a 32-bit integer, not " + value.dump();
                return std::nullopt;
            }
            record.*member->number = *n;
            continue;
        }
        // Needed before size() is used: a null has size 0 and would otherwise pass as an empty
        // list.
        if (!value.is_array()) {
            error = "member \"" + key + "\" must be a list of 32-bit integers, not " + value.dump();
            return std::nullopt;
        }
        std::vector<std::int32_t>& list = record.*member->list;
        for (std::size_t i = 0; i < value.size(); ++i) {
            std::optional<std::int32_t> n = AsInt32(value[i]);
            if (!n) {
                // Positions count from zero: [3, "x"] is refused at item 1.
                error = "item " + std::to_string(i) + " of \"" + key + "\" must be a 32-bit integer, not " +
                        value[i].dump();
                return std::nullopt;
            }
            list.push_back(*n);
        }
    }
    return record;
}

int Write(const char* file) {
    const std::string text(std::istreambuf_iterator<char>(std::cin), {});
    if (std::cin.bad()) return Fault("cannot read standard input");
    std::string error;
    std::optional<PlayerData::Values> record = ParseRecord(text, error);
    if (!record) return Fault(std::string("standard input (record for ") + file + "): " + error);
    // Reached only with a fully checked record, so faulty JSON leaves FILE untouched.
    if (!SaveLoadSystem::WriteRecordFile(file, *record, &error)) return Fault(error);
    return 0;
}

} // namespace

static int Main(int argc, char** argv) {
    // Requested help goes to stdout with status 0, while the same text after wrong usage goes to
    // stderr with status 2.
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    // The argc test comes first, so argv[2] exists whenever it is used.
    if (argc == 3 && !std::strcmp(argv[1], "dump")) return Dump(argv[2]);
    if (argc == 3 && !std::strcmp(argv[1], "write")) return Write(argv[2]);
    std::fputs(Usage, stderr);
    return 2;
}

// A fault no step expected (memory or the file system giving out) still ends the tool with a message and
// a failing status rather than an abort.
int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        return Fault(std::string("stopped: ") + e.what());
    } catch (...) {
        return Fault("stopped by an unknown fault");
    }
}
