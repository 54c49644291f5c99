// spire-sim: plays a level headless with scripted moves and prints the game's state as JSON lines.
#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"
#include "game/scenario/Scenario.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: spire-sim [options] [COMMAND ...]\n"
    "Plays a level of the game headless (frames of 1/60 s, seeded) and runs the commands in order.\n"
    "\n"
    "options:\n"
    "  --level N         play level N of the assets\n"
    "  --level-file PATH play this level record (as level N with --level N, else as level 5)\n"
    "  --script FILE     read the commands from FILE, one per line ('#' starts a comment)\n"
    "  --seed S          seed of the game's random numbers (default 1)\n"
    "  --data-dir DIR    the data directory (save, preferences, event logs); default: a fresh\n"
    "                    temporary one, removed afterwards\n"
    "  --verbose         show the game's log on stderr\n"
    "  --help            show this text\n"
    "\n"
    "commands:\n"
    "  drag INDEX HEIGHT [HEIGHT ...]  drag block INDEX until it is drawn at each height in turn,\n"
    "                                  release it and run until the turn is over\n"
    "  wait SECONDS                    run the game for SECONDS\n"
    "  state                           print the state as one line of JSON\n"
    "\n"
    "exit status: 0 done; 1 a command could not be carried out; 2 a bad option, command or level file\n";

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "spire-sim: %s\n", message.c_str());
    return status;
}

template <class T> bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ScenarioOptions options;
    std::optional<std::string> script;
    std::vector<std::string> words;
    bool verbose = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--level") {
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 0)
                return Fail(2, "--level needs a level number (0 or more)" +
                                   (v.empty() ? "" : ", found \"" + v + "\""));
            options.level = n;
        } else if (a == "--level-file") {
            if (!value(v)) return Fail(2, "--level-file needs a PATH");
            options.levelFile = v;
        } else if (a == "--script") {
            if (!value(v)) return Fail(2, "--script needs a FILE");
            script = v;
        } else if (a == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v) || !ParseNumber(v, seed))
                return Fail(2, "--seed needs a whole number (0 or more)" +
                                   (v.empty() ? "" : ", found \"" + v + "\""));
            options.seed = seed;
        } else if (a == "--data-dir") {
            if (!value(v)) return Fail(2, "--data-dir needs a DIR");
            options.dataDir = v;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            return Fail(2, "unknown option " + a + " (see --help)");
        } else {
            words.push_back(a);
        }
    }

    std::string error;
    std::optional<std::vector<ScenarioCommand>> commands;
    if (script) {
        if (!words.empty())
            return Fail(2, "give the commands either as arguments or with --script, not both");
        auto text = engine::ReadTextFile(*script, &error);
        if (!text) return Fail(2, "script " + *script + ": cannot be read: " + error);
        commands = ParseScenarioScript(*text, *script, error);
    } else {
        commands = ParseScenarioWords(words, error);
    }
    if (!commands) return Fail(2, error);

    // The game's diagnostics go to spire.log in the data directory; stdout carries only the state lines.
    if (!verbose) engine::Log::SetQuiet(true);
    auto scenario = Scenario::Start(options, error);
    if (!scenario) return Fail(2, error);
    for (const ScenarioCommand& c : *commands) {
        if (!scenario->Run(c, std::cout, error)) {
            std::cout.flush();
            return Fail(1, error);
        }
    }
    std::cout.flush();
    return 0;
}
