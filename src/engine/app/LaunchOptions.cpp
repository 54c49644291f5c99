/*
 * Walks the argument list from left to right, storing each recognised option and stopping at the
 * first fault. An argument is split into name and value, then an if-chain picks the branch, which
 * draws its value through `takeValue` or sets a bool through `flag`. Numbers go through
 * `ParseWhole`, directly or by way of `ParseScreenSize`. The rule that ties two options together
 * waits until the whole list has been read.
 */
#include "engine/app/LaunchOptions.h"

#include <charconv>

namespace engine {
namespace {

// Accepts the text only if the number uses up all of it: "12x" stops before `end` and gives
// nullopt. `from_chars` also refuses leading spaces and a '+', reports a value too large for T
// through `ec`, and takes a '-' only for signed types.
template <typename T> std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

} // namespace

// Splits at the first x, so "1080x2340" gives "1080" and "2340". In "10x20x30" the height part is
// "20x30", which `ParseWhole` refuses, as it does the empty width of "x720".
std::optional<ScreenSize> ParseScreenSize(const std::string& text) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    auto w = ParseWhole<int>(text.substr(0, x));
    auto h = ParseWhole<int>(text.substr(x + 1));
    constexpr int kLargest = 16384;
    if (!w || !h || *w < 1 || *h < 1 || *w > kLargest || *h > kLargest) return std::nullopt;
    return ScreenSize{*w, *h};
}

// Fields are written as the loop goes and nothing is rolled back: after a false return `out` still
// holds the options read before the fault. A repeated option overwrites the earlier value, and
// options not given keep what the caller had in `out`.
bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options that take a value accept both "--name value" and "--name=value".
        std::string name = a, value;
        bool hasValue = false;
        // The split is at the first '=', so a value may hold more of them: "--data-dir=a=b" gives
        // "a=b". Arguments without the leading "--" stay whole, which makes "-h=1" an unknown
        // option.
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            hasValue = true;
        }
        // An attached value wins, even an empty one. Otherwise the next argument is taken whatever
        // it looks like, so "--script --headless" names a file "--headless". Advancing the
        // captured `i` keeps the loop from reading that argument again as an option.
        auto takeValue = [&](std::string& v) {
            if (hasValue) {
                v = value;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        // Refuses "--headless=0" instead of ignoring the value, which would turn the option on.
        auto flag = [&](bool& target) {
            if (hasValue) {
                error = name + " takes no value";
                return false;
            }
            target = true;
            return true;
        };

        std::string v;
        if (name == "--help" || name == "-h") {
            if (!flag(out.help)) return false;
        } else if (name == "--version") {
            if (!flag(out.version)) return false;
        } else if (name == "--headless") {
            if (!flag(out.headless)) return false;
        } else if (name == "--data-dir") {
            if (!takeValue(v)) return false;
            // Reached by "--data-dir=" or by an empty argument after the name; `takeValue` lets
            // both through.
            if (v.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            out.dataDir = v;
        } else if (name == "--script") {
            if (!takeValue(v)) return false;
            if (v.empty()) {
                error = "--script needs a file";
                return false;
            }
            out.script = v;
        } else if (name == "--sdk-config") {
            if (!takeValue(v)) return false;
            if (v.empty()) {
                error = "--sdk-config needs a file";
                return false;
            }
            out.sdkConfig = v;
        } else if (name == "--frames") {
            if (!takeValue(v)) return false;
            auto n = ParseWhole<std::int64_t>(v);
            if (!n || *n < 1) {
                error = "--frames needs a whole number of at least 1, not '" + v + "'";
                return false;
            }
            out.frames = *n;
        } else if (name == "--screen") {
            if (!takeValue(v)) return false;
            auto s = ParseScreenSize(v);
            if (!s) {
                error = "--screen needs WIDTHxHEIGHT in pixels (for example 1080x2340), not '" + v + "'";
                return false;
            }
            out.screen = *s;
        } else if (name == "--now") {
            if (!takeValue(v)) return false;
            auto t = ParseLocalDateTime(v.c_str());
            if (!t) {
                error = "--now needs a local date and time YYYY-MM-DDTHH:MM (for example 2026-12-24T09:30), "
                        "not '" +
                        v + "'";
                return false;
            }
            out.now = *t;
        } else if (name == "--seed") {
            if (!takeValue(v)) return false;
            // Unsigned parsing refuses "-1" but allows 0 and the full 64-bit range.
            auto s = ParseWhole<std::uint64_t>(v);
            if (!s) {
                error = "--seed needs a whole number, not '" + v + "'";
                return false;
            }
            out.seed = *s;
        } else if (name == "--creative") {
            if (!flag(out.creative)) return false;
        } else if (name == "--level-file") {
            if (!takeValue(v)) return false;
            if (v.empty()) {
                error = "--level-file needs a file";
                return false;
            }
            out.levelFile = v;
        } else {
            // Shows the argument as typed, including any "=value"; stray words without dashes end
            // here too.
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    // The file is shown by the creative tools' level editor; a player's run has no editor to show it.
    if (out.levelFile && !out.creative) {
        // Tested after the loop so that "--level-file" may come before "--creative".
        error = "--level-file needs --creative";
        return false;
    }
    return true;
}

// The list is plain text, not derived from the parser, so a new or renamed option must be changed
// in both places.
std::string LaunchOptionsUsage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --help               this text\n"
           "  --version            print the version\n"
           "  --data-dir DIR       folder of saves, preferences and the log (also SPIRE_DATA_DIR)\n"
           "  --screen WxH         phone screen to emulate, e.g. 1080x2340 or 720x1280;\n"
           "                       sets the native screen size and the window's aspect\n"
           "  --headless           no window, no sound device; fixed 1/60 s steps as fast as possible\n"
           "  --script FILE        play a script of input and checks (see README)\n"
           "  --frames N           quit after N frames\n"
           "  --seed S             seed of the random generator (repeatable runs)\n"
           "  --now YYYY-MM-DDTHH:MM  local date and time the game's calendar starts at\n"
           "                       (days of the home screen and the daily bonus)\n"
           "  --sdk-config FILE    settings of the local ad, analytics and other service stand-ins\n"
           "                       (default: sdk.json in the data directory; see README)\n"
           "  --creative           the makers' tools in the game scene: four quick taps on a\n"
           "                       half of the screen or keys A and D switch levels (held: repeat),\n"
           "                       four fingers or key U hide and show the interface\n"
           "  --level-file FILE    with --creative: show this level record on the board and\n"
           "                       reload it whenever the file changes\n"
           "In the window: F11 toggles full screen.\n";
}

} // namespace engine
