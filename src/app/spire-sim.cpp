// spire-sim: plays a level headless with scripted moves and prints the game's state as JSON lines; with
// --batch, plays one scenario a line of a file in one process and prints one JSON result a line.
#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"
#include "game/core/SaveLoadSystem.h"
#include "game/scenario/Scenario.h"
#include "game/scenes/GameAudio.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns words from the command line or from a batch line into a played scenario and an exit
// status. ParseArguments sorts the words into a Run and, for the command line only,
// ProcessOptions; Commands then makes scenario commands from the Run's words or its script, and
// these run in order against a started Scenario. With --batch the same steps repeat for each line,
// beginning from a copy of the command line's Run, and a line that reports a fault does not stop
// the later ones. Commands are parsed before Scenario::Start, so a malformed list costs no game
// start.
constexpr const char* kUsage =
    "usage: spire-sim [options] [COMMAND ...]\n"
    "       spire-sim --batch FILE [options]\n"
    "Plays a level of the game headless (frames of 1/60 s, seeded) and runs the commands in order.\n"
    "\n"
    "options:\n"
    "  --level N         play level N of the assets\n"
    "  --level-file PATH play this level record (as level N with --level N, else as level 5)\n"
    "  --script FILE     read the commands from FILE, one per line ('#' starts a comment)\n"
    "  --seed S          seed of the game's random numbers (default 1)\n"
    "  --data-dir DIR    the data directory (save, preferences, event logs); default: a fresh\n"
    "                    temporary one, removed afterwards\n"
    "  --instant-rise    the board stands in place at once instead of rising block by block\n"
    "  --with-sound      synthesize the game's sounds (they are silent otherwise: nothing plays them)\n"
    "  --batch FILE      one scenario a line of FILE: its options and commands as words (\"...\" quotes\n"
    "                    a word with spaces, '#' starts a comment); the options given with --batch\n"
    "                    apply to every line. Prints one JSON line a scenario:\n"
    "                    {\"line\":N,\"status\":0,\"outcome\":\"won\",\"states\":[...]} (\"error\" on a "
    "fault)\n"
    "  --verbose         show the game's log on stderr\n"
    "  --help            show this text\n"
    "\n"
    "commands:\n"
    "  drag INDEX HEIGHT [HEIGHT ...]  drag block INDEX until it is drawn at each height in turn,\n"
    "                                  release it and run until the turn is over\n"
    "  wait SECONDS                    run the game for SECONDS\n"
    "  state                           print the state as one line of JSON\n"
    "\n"
    "exit status: 0 done; 1 a command could not be carried out or a save point failed to write (with\n"
    "--batch: some scenario failed);\n"
    "2 a bad option, command or level file (with --batch: a batch file that cannot be read)\n";

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "spire-sim: %s\n", message.c_str());
    return status;
}

// Accepts the text only when from_chars consumes all of it: 12 passes, while 12x stops at the x
// with p short of end. Empty text, a leading plus or space and a value too big for T fail as well,
// and for an unsigned T so does a minus sign, which is how --seed -1 is refused.
template <class T> bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

/// One scenario as its words give it: how to start the game and what to play.
struct Run {
    ScenarioOptions options;
    std::optional<std::string> script;
    // Whatever ParseArguments did not take as an option or an option's value, in the order given,
    // so options may stand between command words.
    std::vector<std::string> words;
};

/// Options that hold for the whole process rather than one scenario.
struct ProcessOptions {
    bool help = false;
    bool verbose = false;
    bool withSound = false;
    std::optional<std::string> batch;
};

// Reads options and command words into `run` (and, when `process` is given, the process's own options).
// False with `error` on a bad option.
bool ParseArguments(const std::vector<std::string>& args, Run& run, ProcessOptions* process,
                    std::string& error) {
    // A repeated option overwrites its earlier value. In a batch this lets a line override the
    // defaults already held in run: with --seed 1 beside --batch and --seed 7 on the line, the
    // line plays with seed 7.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the option's value and moves i past it, so the loop does not read
        // it again. The word is taken whatever it looks like: in --level --seed the value is
        // --seed, which ParseNumber then refuses. At the end of args it returns false and leaves
        // out untouched.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        auto found = [](const std::string& v) { return v.empty() ? "" : ", found \"" + v + "\""; };
        std::string v;
        // The tests on process keep whole-process options out of batch lines, where --verbose
        // falls through to the unknown option error. There -h, with its single dash, passes as a
        // command word.
        if (process && (a == "--help" || a == "-h")) {
            process->help = true;
        } else if (process && a == "--verbose") {
            process->verbose = true;
        } else if (process && a == "--with-sound") {
            process->withSound = true;
        } else if (process && a == "--batch") {
            if (!value(v)) return error = "--batch needs a FILE", false;
            process->batch = v;
        } else if (a == "--instant-rise") {
            run.options.instantRise = true;
        } else if (a == "--level") {
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 0)
                return error = "--level needs a level number (0 or more)" + found(v), false;
            run.options.level = n;
        } else if (a == "--level-file") {
            if (!value(v)) return error = "--level-file needs a PATH", false;
            run.options.levelFile = v;
        } else if (a == "--script") {
            if (!value(v)) return error = "--script needs a FILE", false;
            run.script = v;
        } else if (a == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v) || !ParseNumber(v, seed))
                return error = "--seed needs a whole number (0 or more)" + found(v), false;
            run.options.seed = seed;
        } else if (a == "--data-dir") {
            if (!value(v)) return error = "--data-dir needs a DIR", false;
            run.options.dataDir = v;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            return error = "unknown option " + a + (process ? " (see --help)" : " in a batch line"), false;
        } else {
            run.words.push_back(a);
        }
    }
    return true;
}

std::optional<std::vector<ScenarioCommand>> Commands(const Run& run, std::string& error) {
    if (!run.script) return ParseScenarioWords(run.words, error);
    if (!run.words.empty()) {
        error = "give the commands either as arguments or with --script, not both";
        return std::nullopt;
    }
    auto text = engine::ReadTextFile(*run.script, &error, base::kScriptBytes);
    if (!text) {
        error = "script " + *run.script + ": cannot be read: " + error;
        return std::nullopt;
    }
    return ParseScenarioScript(*text, *run.script, error);
}

// The words of a batch line: separated by spaces, "..." keeps spaces inside a word (\" and \\ inside
// quotes stand for the character), '#' outside quotes ends the line. False with `error` on an open quote.
bool SplitLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
    std::string word;
    // inWord is kept apart from word being empty so that "" yields an empty word: the opening
    // quote sets inWord without adding a character.
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // A backslash escapes only a quote or another backslash; before anything else it is an
            // ordinary character, so "a\n" gives a, a backslash and n.
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                word += line[++i];
            else if (c == '"')
                quoted = false;
            else
                word += c;
        } else if (c == '"') {
            // A quote may open in the middle of a word, and closing it does not end the word: ab"c
            // d"e becomes the single word abc de.
            quoted = inWord = true;
        } else if (c == '#') {
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // Runs of separators add no empty words, because inWord is false from the second one
            // on. Counting the carriage return as a separator keeps it out of the last word of a
            // CRLF line.
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return error = "a quote is not closed", false;
    if (inWord) words.push_back(std::move(word));
    return true;
}

// Plays every scenario of a batch file; each result goes out as soon as it is known.
int PlayBatch(const std::string& file, const Run& defaults) {
    std::string error;
    const auto text = engine::ReadTextFile(file, &error, base::kScriptBytes);
    if (!text) return Fail(2, "batch " + file + ": cannot be read: " + error);
    std::istringstream lines(*text);
    std::string line;
    int number = 0;
    bool allDone = true;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the file.
        ++number;
        std::vector<std::string> words;
        nlohmann::ordered_json result;
        result["line"] = number;
        // ordered_json keeps insertion order, so this placeholder holds status in second place and
        // finish only replaces its value.
        result["status"] = 0;
        auto finish = [&](int status, const std::string& why) {
            result["status"] = status;
            if (!why.empty()) result["error"] = why;
            std::cout << result.dump() << '\n';
            // Flushing each result keeps it on stdout even if a later scenario ends the process.
            std::cout.flush();
            allDone = allDone && status == 0;
        };
        const std::string where = file + ":" + std::to_string(number) + ": ";
        if (!SplitLine(line, words, error)) {
            finish(2, where + error);
            continue;
        }
        if (words.empty()) continue;
        Run run = defaults;
        if (!ParseArguments(words, run, nullptr, error)) {
            finish(2, where + error);
            continue;
        }
        const auto commands = Commands(run, error);
        if (!commands) {
            finish(2, where + error);
            continue;
        }
        auto scenario = Scenario::Start(run.options, error);
        if (!scenario) {
            finish(2, where + error);
            continue;
        }
        auto states = nlohmann::ordered_json::array();
        std::string failure;
        // The count is not reset between scenarios, so only a rise while this line's commands run
        // is charged to it: 2 before and 3 after fails the line, 2 and 2 does not.
        const int failedSavesBefore = SaveLoadSystem::FailedSaves();
        for (const ScenarioCommand& c : *commands) {
            // States are collected into the result instead of being printed, so stdout keeps to
            // one JSON line a scenario; whatever Run writes goes to a stream that is dropped.
            if (c.kind == ScenarioCommand::Kind::State) {
                states.push_back(scenario->State());
            } else if (std::ostringstream unused; !scenario->Run(c, unused, error)) {
                // The remaining commands are skipped, but the outcome and the states gathered so
                // far are still reported beside the error.
                failure = error;
                break;
            }
        }
        result["outcome"] = scenario->Outcome();
        result["states"] = std::move(states);
        // A scenario whose progress was not stored did not do what it reports.
        if (failure.empty() && SaveLoadSystem::FailedSaves() > failedSavesBefore)
            failure = "a save point failed to write the save file (see spire.log)";
        finish(failure.empty() ? 0 : 1, failure);
    }
    return allDone ? 0 : 1;
}

} // namespace

static int Main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    Run run;
    ProcessOptions process;
    std::string error;
    // All arguments are parsed before --help is acted on, so a bad option beside --help still ends
    // with status 2.
    if (!ParseArguments(args, run, &process, error)) return Fail(2, error);
    if (process.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The game's diagnostics go to spire.log in the data directory; stdout carries only the state lines.
    if (!process.verbose) engine::Log::SetQuiet(true);
    SynthesizeGameAudio(process.withSound);

    if (process.batch) {
        // This also means PlayBatch gets defaults without words or a script, so a line's own
        // commands or --script never clash with inherited ones.
        if (!run.words.empty() || run.script)
            return Fail(2, "with --batch the commands come from the batch file, not from arguments");
        return PlayBatch(*process.batch, run);
    }
    const auto commands = Commands(run, error);
    if (!commands) return Fail(2, error);
    auto scenario = Scenario::Start(run.options, error);
    if (!scenario) return Fail(2, error);
    for (const ScenarioCommand& c : *commands) {
        if (!scenario->Run(c, std::cout, error)) {
            std::cout.flush();
            return Fail(1, error);
        }
    }
    std::cout.flush();
    // A run whose progress was not stored did not do what it reports.
    if (const int failed = SaveLoadSystem::FailedSaves())
        return Fail(1,
                    std::to_string(failed) + " save point(s) failed to write the save file (see spire.log)");
    return 0;
}

// A fault no step expected (memory or the file system giving out) still ends the tool with a message and
// a failing status rather than an abort.
int main(int argc, char** argv) {
    // An exception that gets this far ends a whole batch, not just its line; the results already
    // flushed remain.
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        return Fail(1, std::string("stopped: ") + e.what());
    } catch (...) {
        return Fail(1, "stopped by an unknown fault");
    }
}
