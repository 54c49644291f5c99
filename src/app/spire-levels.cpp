// spire-levels: the level designer's tool. Proves levels winnable and measures them with the rules model,
// replays every winning line in the real game, keeps the catalogue of the shipped levels, draws levels
// as the game shows them and generates candidates.
#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/PictureSheet.h"
#include "engine/render/Text.h"
#include "game/board/BoardFit.h"
#include "game/board/LevelData.h"
#include "game/board/Tower.h"
#include "game/board/Tutorial.h"
#include "game/levels/Catalogue.h"
#include "game/levels/GameCheck.h"
#include "game/levels/LevelGen.h"
#include "game/levels/Solver.h"
#include "game/scenario/Scenario.h"
#include "game/scenario/ScenarioScript.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// main prints this text to standard output and exits with 0 when help is asked for, and with 2
// when no command is given. The option defaults it quotes are set in the commands themselves, so a
// change there needs one here too.
const char* kUsage =
    "usage: spire-levels COMMAND [options]\n"
    "\n"
    "commands:\n"
    "  check [FILE...|--all]   load, validate and solve each level, check that its board shows whole on\n"
    "                          every phone shape (3:4 to 9:21), replay its winning line in the real game\n"
    "                          and compare it with the catalogue (--all, or no FILE: every shipped\n"
    "                          level, and the rules of the whole set: moves and difficulty curve)\n"
    "  solve FILE              solve one level record and print its figures and winning line\n"
    "  stats [--markdown] [--svg PATH]\n"
    "                          the table of every shipped level's figures, from the catalogue (--svg:\n"
    "                          also the plot of minimum and expected moves by level)\n"
    "  record [N...]           solve shipped levels (all without N) and write their figures into the\n"
    "                          catalogue (--chapter NAME sets the chapter of the levels named)\n"
    "  render FILE -o PNG      the level's board as the game draws it at the start\n"
    "  sheet -o PNG            a contact sheet of every shipped level with its number and figures\n"
    "  gen [options] -o DIR    generate candidates and keep those that pass every check of `check`\n"
    "                          but the catalogue's (options below)\n"
    "  compare [--boards N] [--moves N] [--seed S]\n"
    "                          play random moves on random boards in the model and in the real game and\n"
    "                          compare them after every move\n"
    "\n"
    "options:\n"
    "  --level N               the level number a FILE plays as (tutorial levels allow one block)\n"
    "  --catalogue PATH        the catalogue (default: the assets' LevelData/catalogue.json)\n"
    "  --jobs N                solve this many levels at once (default: the machine's cores)\n"
    "gen options:\n"
    "  --kinds K,K...          occupant kinds besides monsters (Sword, Fruit, Trap, ... or numbers)\n"
    "  --require K,K...        kinds every kept candidate must hold\n"
    "  --rows R --columns C    board size (defaults 3 and 4)\n"
    "  --blocks A-B            blocks on the board (default 5-7), one per column, each column's row one\n"
    "                          above or below its neighbour's (--grid: any places of a rows x columns grid)\n"
    "  --occupants K           occupants besides the hero (default 3)\n"
    "  --moves LO-HI           keep candidates whose proven minimum lies in this band (default 2-3)\n"
    "  --count N --seed S      candidates to keep, and the first seed (defaults 5 and 1)\n";

// Returns the code it is given, so a command can print its message and leave in one statement. The
// callers pass 2 for a command line they cannot use and 1 for work that failed.
int Fail(int code, const std::string& message) {
    std::cerr << "spire-levels: " << message << "\n";
    return code;
}

/// The asset folder the shipped levels come from: the first of the game's asset folders that holds level
/// 0 (in a build tree the source assets, in an install the installed ones).
fs::path AssetsRoot() {
    // The search runs once, on the first call, and later calls reuse its answer. An empty path
    // means no folder holds level 0; main refuses to run a command in that case, so the functions
    // below can join onto the root without a check.
    static const fs::path root = [] {
        for (const fs::path& r : engine::Resources::Roots())
            if (fs::exists(r / (LevelResourcePath(0) + ".json"))) return r;
        return fs::path();
    }();
    return root;
}

fs::path LevelPath(int n) {
    return AssetsRoot() / (LevelResourcePath(n) + ".json");
}

// Read from a default Tutorial, so the tool follows the game's own setting. It is the highest
// tutorial level number and not a count: callers compare level numbers with it using <= or >.
int TutorialLevels() {
    return Tutorial{}.maxTutLevelId;
}

// The command line after the command word, sorted by shape only. Each command picks out the
// options it knows and does not look at the others, so an option meant for another command passes
// without a message.
struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::vector<std::string> flags;
    bool Has(const std::string& f) const { return std::find(flags.begin(), flags.end(), f) != flags.end(); }
    std::optional<std::string> Get(const std::string& k) const {
        auto it = values.find(k);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
};

// Options that take the next word as their value, whatever that word looks like: after "-o --all"
// the value of -o is "--all" and the flag is not set. An option missing from both this list and
// kFlags is refused by Parse.
const std::vector<std::string> kValued = {"--level",   "--catalogue", "--jobs",      "--kinds",   "--rows",
                                          "--columns", "--blocks",    "--occupants", "--moves",   "--count",
                                          "--seed",    "--require",   "-o",          "--chapter", "--boards",
                                          "--cols",    "--svg"};

const std::vector<std::string> kFlags = {"--all", "--markdown", "--grid"};

// Declared ahead because Parse checks numbers with it and stands above its definition.
bool ToInt(const std::string& s, int& out);

// Sorts the words in one pass, then checks the few numbers that several commands rely on. On
// failure it returns nothing and leaves the reason in error, which main reports with exit code 2.
std::optional<Args> Parse(const std::vector<std::string>& words, std::string& error) {
    Args a;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (std::find(kValued.begin(), kValued.end(), w) != kValued.end()) {
            if (i + 1 == words.size()) {
                error = w + " needs a value";
                return std::nullopt;
            }
            // Stepping i here keeps the value from being read again as a word of its own, so a
            // value may start with a dash. An option given twice keeps its last value: "--jobs 2
            // --jobs 4" leaves 4.
            a.values[w] = words[++i];
        } else if (std::find(kFlags.begin(), kFlags.end(), w) != kFlags.end()) {
            // Reached only by words that are neither a known option nor an option's value. A lone
            // "-" is too short for the unknown option test below and counts as positional.
            a.flags.push_back(w);
        } else if (w.size() > 1 && w[0] == '-') {
            error = "unknown option " + w + " (see spire-levels --help)";
            return std::nullopt;
        } else {
            a.positional.push_back(w);
        }
    }
    // Counts that must be whole and positive; the other numbers are checked by the command that reads them.
    if (auto v = a.Get("--level")) {
        int n = 0;
        if (!ToInt(*v, n) || n < 0) {
            error = "--level needs a level number (0 or more)";
            return std::nullopt;
        }
    }
    // Checked here so that Jobs and Sheet can convert these two without testing the result again.
    for (const char* key : {"--jobs", "--cols"})
        if (auto v = a.Get(key)) {
            int n = 0;
            if (!ToInt(*v, n) || n < 1) {
                error = std::string(key) + " needs a number of 1 or more";
                return std::nullopt;
            }
        }
    return a;
}

// The number must fill the whole string: "12" passes, while "", " 12", "+12" and "12a" fail. Do
// not count on out after a failure: "12a" has already stored 12, whereas a number too large for
// int leaves it unchanged.
bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Reads "5-7" as 5 and 7, and a single "4" as both ends. "7-5" fails because the ends are
// reversed, and "-3" because the text before its dash is empty. lo may already have changed when
// it fails, so callers must give up on false.
bool Range(const std::string& s, int& lo, int& hi) {
    const auto dash = s.find('-');
    if (dash == std::string::npos) return ToInt(s, lo) && ToInt(s, hi);
    return ToInt(s.substr(0, dash), lo) && ToInt(s.substr(dash + 1), hi) && lo <= hi;
}

// Takes either the number of a kind, 0 to 13, or its exact name with the same capitals. Both
// bounds must grow with EObject when a kind is added, or the new kind cannot be named on the
// command line.
std::optional<EObject> KindNamed(const std::string& name) {
    int v = 0;
    if (ToInt(name, v) && v >= 0 && v <= 13) return static_cast<EObject>(v);
    for (int k = 0; k <= 13; ++k)
        if (EObjectName(static_cast<EObject>(k)) == name) return static_cast<EObject>(k);
    return std::nullopt;
}

// Splits at commas without trimming, so "Sword, Trap" looks up " Trap" with its space. An empty
// list gives no kinds and no error, and one comma at the end is ignored. The first unknown word
// rejects the whole list.
std::optional<std::vector<EObject>> Kinds(const std::string& list, std::string& error) {
    std::vector<EObject> kinds;
    std::stringstream in(list);
    for (std::string word; std::getline(in, word, ',');) {
        auto k = KindNamed(word);
        if (!k) {
            error = "unknown kind \"" + word + "\"";
            return std::nullopt;
        }
        kinds.push_back(*k);
    }
    return kinds;
}

/// A level to work on: its record, where it came from and the number it plays as.
struct Subject {
    std::string name;
    // Decides whether the tutorial's one-block rule applies (OptionsFor) and which level number
    // the game is given (PlayOptions). Without it the level is solved with no block restriction.
    std::optional<int> number;
    // Set only by Shipped. It makes PlayOptions start the level by number instead of by file, and
    // makes Check compare it with the catalogue.
    bool shipped = false;
    // Kept beside the parsed data because the game reads the record from disk itself when a level
    // that is not shipped is played.
    fs::path file;
    LevelData data;
};

// The pattern is tied to the end of the name only: "LevelData 12.json" and "old LevelData 12.json"
// both give 12, while "LevelData 12 copy.json" gives no number.
std::optional<int> NumberInName(const fs::path& file) {
    static const std::regex pattern(R"(LevelData (\d+)\.json$)");
    std::smatch m;
    const std::string name = file.filename().string();
    if (std::regex_search(name, m, pattern)) return std::stoi(m[1]);
    return std::nullopt;
}

// Reads and parses one record without solving or starting anything. A number passed in wins over
// the one in the file name, so --level can make any file play as a chosen level.
std::optional<Subject> Load(const fs::path& file, std::optional<int> number, std::string& error) {
    std::string why;
    auto text = engine::ReadTextFile(file, &why);
    if (!text) {
        error = file.string() + ": cannot be read: " + why;
        return std::nullopt;
    }
    auto data = ParseLevelData(*text, file.string(), &error);
    if (!data) return std::nullopt;
    Subject s;
    s.name = file.string();
    s.file = file;
    s.number = number ? number : NumberInName(file);
    s.data = *data;
    return s;
}

// Counts up from 0 and stops at the first number without a file. Shipped records must therefore be
// numbered without gaps: if 7 were missing, 8 and later would not be checked, drawn or recorded.
std::vector<int> ShippedLevels() {
    std::vector<int> out;
    for (int n = 0; fs::exists(LevelPath(n)); ++n)
        out.push_back(n);
    return out;
}

std::optional<Subject> Shipped(int n, std::string& error) {
    auto s = Load(LevelPath(n), n, error);
    if (!s) return std::nullopt;
    s->name = "level " + std::to_string(n);
    s->shipped = true;
    return s;
}

// On a tutorial level the only block the player may move has the level's own number, so level 2 is
// solved with block 2 alone. Solving without this could find a line that the game refuses.
levels::SolveOptions OptionsFor(const Subject& s) {
    levels::SolveOptions o;
    if (s.number && *s.number <= TutorialLevels()) o.onlyBlock = *s.number;
    return o;
}

/// The board's space as the game lays it out, read once from a real board.
std::optional<levels::BoardSpace> GameSpace(std::string& error) {
    // Starts a whole game on level 0 just to measure its board, so commands call this once and
    // share the result. The space is returned by value and outlives the game, which ends with this
    // function.
    ScenarioOptions options;
    options.level = 0;
    auto game = Scenario::Start(options, error);
    if (!game || !game->tower()) return std::nullopt;
    return levels::SpaceOf(*game->tower());
}

// A shipped level is started by number alone, a file by its path plus its number when one is
// known. Replay, FitProblems and RenderSubject all start from here, so they play a level under the
// same conditions.
ScenarioOptions PlayOptions(const Subject& s) {
    ScenarioOptions o;
    if (s.shipped) {
        o.level = s.number;
    } else {
        o.levelFile = s.file;
        if (s.number) o.level = s.number;
    }
    return o;
}

/// Plays `line` in the real game, comparing each move with the model. Empty when it wins as recorded.
std::string Replay(const Subject& s, const levels::Level& level, const std::vector<std::string>& line) {
    // The game and the model start from the same level and take each drag in step, so the first
    // move on which they disagree is the one named in the answer.
    std::string why;
    auto game = Scenario::Start(PlayOptions(s), why);
    if (!game) return "the game did not start the level: " + why;
    levels::Model model(level);
    levels::BoardState state = level.Start();
    for (std::size_t k = 0; k < line.size(); ++k) {
        std::vector<std::string> words;
        std::stringstream in(line[k]);
        for (std::string w; in >> w;)
            words.push_back(w);
        // A recorded line is stored as scenario commands, so it is read back by the same parser as
        // a script. Each entry has to be exactly one drag, because anything else has no
        // counterpart among the model's moves.
        auto commands = ParseScenarioWords(words, why);
        const std::string which = "move " + std::to_string(k + 1) + " (" + line[k] + ")";
        if (!commands || commands->size() != 1 || commands->front().kind != ScenarioCommand::Kind::Drag)
            return which + " is not one drag";
        const ScenarioCommand& c = commands->front();
        // Tested before each drag, so a line that goes on after the level is already won or lost
        // is reported as too long instead of failing inside the drag.
        if (game->Outcome() != "playing") return "the level ended before " + which;
        if (!game->Drag(c.block, c.heights, why)) return which + ": " + why;
        // The model moves only after the game has accepted the drag, so both states compared below
        // stand after the same number of moves.
        state = model.Apply(state, levels::Move{c.block, c.heights});
        const std::string d =
            levels::FirstDifference(levels::Comparable(game->State()), levels::Comparable(level, state));
        // Once the model counts the level as lost, differences in what is left on the board are
        // let pass. The outcome tests before the next move and after the loop then judge the line
        // by the game's own result.
        if (!d.empty() && state.outcome != levels::Outcome::Lost)
            return which + ": the model differs from the game: " + d;
    }
    if (game->Outcome() != "won") return "the line ends with the level " + game->Outcome();
    return {};
}

/// What the board hides or cuts off at the start on each phone shape the game supports, at most a few
/// faults per shape; empty when it shows whole everywhere.
std::vector<std::string> FitProblems(const Subject& s) {
    std::vector<std::string> problems;
    // Each shape gets a game of its own, since the screen height is an option of the start. A
    // level that will not start on one shape is noted as a problem there and the other shapes are
    // still tried.
    for (const auto& shape : BoardFit::kPhoneShapes) {
        ScenarioOptions o = PlayOptions(s);
        // The board as a player sees it after its rise: the instant stand-in draws the blocks in another
        // order, so it cannot judge what covers what.
        o.screenHeight = shape.height;
        std::string why;
        auto game = Scenario::Start(o, why);
        if (!game) {
            problems.push_back(std::string("at ") + shape.name +
                               ": the game did not start the level: " + why);
            continue;
        }
        const std::vector<std::string> faults = game->FitFaults();
        constexpr std::size_t kShown = 3;
        // Long lists are cut short: five faults on one shape give three lines and then "and 2
        // more".
        for (std::size_t k = 0; k < std::min(faults.size(), kShown); ++k)
            problems.push_back(std::string("does not fit ") + shape.name + ": " + faults[k]);
        if (faults.size() > kShown)
            problems.push_back(std::string("does not fit ") + shape.name + ": and " +
                               std::to_string(faults.size() - kShown) + " more");
    }
    return problems;
}

// One line of figures for the terminal. Move counts and rates appear only for a proven win, and
// "at most" replaces "minimum" when the search was not exact. The stream is local, so its number
// format does not leak into std::cout.
std::string Figures(const levels::SolveResult& r) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(2);
    o << levels::ProofName(r.proof);
    if (r.proof == levels::Proof::Winnable)
        o << ", " << (r.exact ? "minimum " : "at most ") << r.minMoves << " moves, " << r.shortestLines
          << " shortest lines, dead ends " << r.deadEnds << " of " << r.firstMoves << ", player "
          << r.expectedMoves << " moves, wins " << r.winRate;
    o << " (" << r.states << " states, " << std::setprecision(3) << r.seconds << " s)";
    if (!r.note.empty()) o << " [" << r.note << "]";
    return o.str();
}

fs::path CataloguePath(const Args& a) {
    if (auto p = a.Get("--catalogue")) return *p;
    return AssetsRoot() / "LevelData" / "catalogue.json";
}

int Jobs(const Args& a) {
    // hardware_concurrency may return 0 when the number of cores is unknown, hence the lower bound
    // of 1.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (auto j = a.Get("--jobs")) ToInt(*j, jobs);
    return std::max(1, jobs);
}

/// Solves every subject, `jobs` at a time (each level has its own model), keeping their order.
std::vector<levels::SolveResult> SolveAll(const std::vector<Subject>& subjects,
                                          const levels::BoardSpace& space, int jobs) {
    // Sized before any thread starts, so each worker writes only to its own elements. The vector
    // does not grow or move meanwhile, and no lock is needed.
    std::vector<levels::SolveResult> results(subjects.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each index to exactly one worker, so a slow level holds up
        // one thread while the others take the rest. Every worker leaves once it draws an index
        // past the end.
        for (std::size_t i; (i = next++) < subjects.size();) {
            const levels::Level level(subjects[i].data, space);
            results[i] = levels::Solve(level, OptionsFor(subjects[i]));
        }
    };
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread works as well: 4 jobs mean three new threads plus
    // this one, and 1 job starts none.
    for (int j = 1; j < jobs; ++j)
        threads.emplace_back(work);
    work();
    for (auto& t : threads)
        t.join();
    return results;
}

// With --all, or without files, this is the whole shipped set, and any files named beside --all
// are ignored. One record that fails to load fails the call, so a command does not start on part
// of its input.
std::optional<std::vector<Subject>> Subjects(const Args& a, std::string& error) {
    std::vector<Subject> out;
    if (a.Has("--all") || a.positional.empty()) {
        for (int n : ShippedLevels()) {
            auto s = Shipped(n, error);
            if (!s) return std::nullopt;
            out.push_back(std::move(*s));
        }
        return out;
    }
    std::optional<int> number;
    if (auto l = a.Get("--level")) {
        int v = 0;
        if (!ToInt(*l, v) || v < 0) {
            error = "--level needs a level number (0 or more)";
            return std::nullopt;
        }
        // Applies to every file named, since one --level is shared by the whole command line.
        number = v;
    }
    for (const std::string& p : a.positional) {
        auto s = Load(p, number, error);
        if (!s) return std::nullopt;
        out.push_back(std::move(*s));
    }
    return out;
}

// ---- check ---------------------------------------------------------------------------------------------

int Check(const Args& a) {
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    auto subjects = Subjects(a, error);
    if (!subjects) return Fail(1, error);
    auto space = GameSpace(error);
    if (!space) return Fail(1, "the game's board did not start: " + error);
    auto catalogue = levels::LoadCatalogue(CataloguePath(a), error);
    if (!catalogue) return Fail(1, error);
    // The same condition by which Subjects picks the shipped set. The rules between neighbouring
    // levels further down need that complete, ordered list and make no sense for a handful of
    // files.
    const bool whole = a.Has("--all") || a.positional.empty();
    const auto results = SolveAll(*subjects, *space, Jobs(a));
    int faults = 0;
    std::vector<levels::CatalogueEntry> entries;
    for (std::size_t i = 0; i < subjects->size(); ++i) {
        const Subject& s = (*subjects)[i];
        const levels::SolveResult& r = results[i];
        const levels::Level level(s.data, *space);
        std::vector<std::string> problems;
        if (r.proof != levels::Proof::Winnable) problems.emplace_back("not proven winnable");
        if (r.trapOffPath)
            problems.emplace_back("a trap acts on a walk that does not pass through its block");
        // Has three answers: true when blocks can overlap, false when it is ruled out, and empty
        // when the search gave up. Giving up counts as a problem too, because nothing was ruled
        // out.
        const auto overlap = levels::ReachableOverlap(level, OptionsFor(s));
        if (!overlap)
            problems.emplace_back("too many arrangements to rule out blocks standing on each other");
        else if (*overlap)
            problems.emplace_back("a block can come to stand on another of its column at its height");
        const levels::CatalogueEntry* recorded = s.shipped && s.number ? catalogue->Find(*s.number) : nullptr;
        // Takes the chapter over from the record, since a chapter cannot be worked out from the
        // level itself. Levels without a number get -1, which no shipped level has.
        const levels::CatalogueEntry now =
            levels::EntryOf(s.number.value_or(-1), recorded ? recorded->chapter : "", s.data, r);
        entries.push_back(now);
        if (s.shipped && !recorded) problems.emplace_back("not in the catalogue");
        if (recorded)
            for (const std::string& m : levels::Mismatches(*recorded, now))
                problems.push_back("catalogue: " + m);
        for (std::string& p : FitProblems(s))
            problems.push_back(std::move(p));
        // The catalogue's own line is replayed when there is one, so the line that is kept gets
        // tested and not merely the one just found. A level without a record falls back on the
        // fresh line.
        const std::vector<std::string>& line = recorded ? recorded->line : now.line;
        // A recorded level is replayed even if the solver failed to prove it this time, which
        // shows whether its old line still wins. With neither a proof nor a record there is no
        // winning line to play.
        if (r.proof == levels::Proof::Winnable || recorded) {
            const std::string replay = Replay(s, level, line);
            if (!replay.empty()) problems.push_back("in the game: " + replay);
        }
        std::cout << s.name << ": " << (problems.empty() ? "ok" : "FAULT") << ", " << Figures(r) << "\n";
        for (const std::string& p : problems)
            std::cout << "  " << p << "\n";
        // Adds 1 for the level however many problems it has. The rules of the whole set add to the
        // same counter below, so a level can be counted again there.
        faults += !problems.empty();
    }
    if (whole) {
        // The rules of the whole set: after the tutorial no level is won in one move, the simulated player's
        // moves never grow by more than half from one level to the next within a chapter, and they drop
        // where a chapter begins.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            if (e.level > TutorialLevels() && e.minMoves < 2) {
                std::cout << "level " << e.level << ": FAULT, won in one move after the tutorial\n";
                ++faults;
            }
            // The tutorial levels keep their own roles; the curve starts after them.
            if (i == 0 || e.level <= TutorialLevels()) continue;
            // Chapters are compared through the catalogue while the moves come from the fresh
            // results, so the curve is judged on what the levels are now. A level missing from the
            // catalogue counts as opening a chapter.
            const levels::CatalogueEntry* rec = catalogue->Find(e.level);
            const levels::CatalogueEntry* prev = catalogue->Find(entries[i - 1].level);
            const bool opens = !rec || !prev || prev->chapter != rec->chapter;
            // A new chapter starts easier than the last one ended (the tutorial's levels have their roles).
            if (opens && entries[i - 1].level > TutorialLevels() &&
                e.expectedMoves >= entries[i - 1].expectedMoves) {
                std::cout << "level " << e.level
                          << ": FAULT, it opens its chapter but the simulated player needs "
                          << e.expectedMoves << " moves, not fewer than level " << entries[i - 1].level
                          << "'s " << entries[i - 1].expectedMoves << "\n";
                ++faults;
            }
            // After a level of 4.0 expected moves, 6.0 is still allowed and 6.1 is a fault. The
            // tiny addition keeps rounding in the multiplication from failing a level that lies
            // exactly on the limit.
            if (!opens && e.expectedMoves > 1.5 * entries[i - 1].expectedMoves + 1e-9) {
                std::cout << "level " << e.level << ": FAULT, the simulated player needs " << e.expectedMoves
                          << " moves, more than 1.5 times level " << entries[i - 1].level << "'s "
                          << entries[i - 1].expectedMoves << "\n";
                ++faults;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << subjects->size() << " levels checked in " << std::fixed << std::setprecision(1) << seconds
              << " s, " << faults << " with faults\n";
    return faults ? 1 : 0;
}

// ---- solve, stats, record --------------------------------------------------------------------------------

int SolveOne(const Args& a) {
    if (a.positional.size() != 1) return Fail(2, "solve needs one FILE");
    std::string error;
    auto subjects = Subjects(a, error);
    if (!subjects) return Fail(1, error);
    auto space = GameSpace(error);
    if (!space) return Fail(1, "the game's board did not start: " + error);
    const Subject& s = subjects->front();
    const levels::Level level(s.data, *space);
    const levels::SolveResult r = levels::Solve(level, OptionsFor(s));
    std::cout << s.name << ": " << Figures(r) << "\n";
    // Printed in the form that Replay parses.
    for (const levels::Move& m : r.line)
        std::cout << "  " << m.Command() << "\n";
    // Anything short of a proven win gives 1, including a search that ended without an answer, so
    // scripts can test the exit code.
    return r.proof == levels::Proof::Winnable ? 0 : 1;
}

/// The curve of the catalogue as a picture: the proven minimum and the simulated player's expected moves by
/// level, with the chapters marked.
std::string CurveSvg(const levels::Catalogue& c) {
    constexpr double kW = 1400, kH = 520, kLeft = 60, kRight = 1380, kTop = 40, kBottom = 460;
    // Starts at 1 so that y below never divides by zero, even when the catalogue is empty or all
    // its figures are 0.
    double most = 1;
    for (const auto& e : c.levels)
        most = std::max({most, e.expectedMoves, static_cast<double>(e.minMoves)});
    // At least 1, so a catalogue of one level does not divide by zero. For an empty one the
    // unsigned subtraction wraps to a huge number, but then no point is placed.
    const double steps = static_cast<double>(std::max<std::size_t>(1, c.levels.size() - 1));
    auto x = [&](std::size_t i) { return kLeft + (kRight - kLeft) * static_cast<double>(i) / steps; };
    // SVG heights grow downwards, so values are subtracted from the bottom edge: 0 lands on 460
    // and the largest value on 40.
    auto y = [&](double v) { return kBottom - (kBottom - kTop) * v / most; };
    std::ostringstream o;
    o << std::fixed << std::setprecision(1);
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kW << "\" height=\"" << kH
      << "\" font-family=\"sans-serif\" font-size=\"13\">\n<rect width=\"" << kW << "\" height=\"" << kH
      << "\" fill=\"white\"/>\n";
    // Drawn before the curves, because SVG paints in document order and the chapter lines should
    // lie beneath them. Labels of chapters that start at an odd position sit 12 units higher than
    // the others, so close neighbours overlap less.
    for (std::size_t i = 0; i < c.levels.size(); ++i)
        if (i == 0 || c.levels[i].chapter != c.levels[i - 1].chapter) {
            // Moves the line half a step to the left, between the last level of one chapter and
            // the first of the next. With three levels a step is 660, so a chapter opening at the
            // third gets its line at 1380 - 330 = 1050.
            const double at = x(i) - (i ? (x(1) - x(0)) / 2 : 0);
            o << "<line x1=\"" << at << "\" y1=\"" << kTop << "\" x2=\"" << at << "\" y2=\"" << kBottom
              << "\" stroke=\"#ccc\"/>\n<text x=\"" << at + 3 << "\" y=\""
              << kBottom + 32 - 12 * static_cast<double>(i % 2) << "\" fill=\"#555\" font-size=\"11\">"
              << c.levels[i].chapter << "</text>\n";
        }
    for (int v = 0; v <= static_cast<int>(most); v += 5)
        o << "<text x=\"" << kLeft - 8 << "\" y=\"" << y(v) + 4 << "\" text-anchor=\"end\">" << v
          << "</text>\n";
    const struct {
        const char* colour;
        const char* label;
        bool expected;
    } lines[] = {{"#d9534f", "simulated player: expected moves to a win", true},
                 {"#337ab7", "proven minimum moves", false}};
    for (const auto& line : lines) {
        o << "<polyline points=\"";
        for (std::size_t i = 0; i < c.levels.size(); ++i)
            o << (i ? " " : "") << x(i) << ","
              << y(line.expected ? c.levels[i].expectedMoves : c.levels[i].minMoves);
        o << "\" fill=\"none\" stroke=\"" << line.colour << "\" stroke-width=\"2\"/>\n";
    }
    for (std::size_t i = 0; i < c.levels.size(); i += 5)
        o << "<text x=\"" << x(i) << "\" y=\"" << kBottom + 16 << "\" text-anchor=\"middle\">"
          << c.levels[i].level + 1 << "</text>\n";
    o << "<text x=\"" << kW / 2 << "\" y=\"" << kH - 8
      << "\" text-anchor=\"middle\">level (as the player sees its number)</text>\n";
    // Lists the two curves in reverse order of the array, so the proven minimum stands on top in
    // the legend although it is drawn last.
    for (std::size_t k = 0; k < 2; ++k)
        o << "<rect x=\"70\" y=\"" << 45 + 17 * k << "\" width=\"12\" height=\"3\" fill=\""
          << lines[1 - k].colour << "\"/><text x=\"88\" y=\"" << 50 + 17 * k << "\">" << lines[1 - k].label
          << "</text>\n";
    o << "</svg>\n";
    return o.str();
}

// Works from the catalogue alone, with no solving and no game started, so the figures are as old
// as the last recording. Check is the command that compares them with the levels.
int Stats(const Args& a) {
    std::string error;
    auto catalogue = levels::LoadCatalogue(CataloguePath(a), error);
    if (!catalogue) return Fail(1, error);
    const bool md = a.Has("--markdown");
    if (md)
        std::cout
            << "| level | chapter | blocks | kinds | min moves | shortest lines | dead ends | player moves "
               "| player wins |\n|---:|---|---:|---|---:|---:|---:|---:|---:|\n";
    else
        std::cout << "level  chapter                   blocks  min  lines  dead  player  wins  kinds\n";
    for (const auto& e : catalogue->levels) {
        std::string kinds;
        for (const auto& k : e.kinds)
            kinds += (kinds.empty() ? "" : ",") + k;
        // A new stream for each row keeps the alignment and precision set here from carrying over
        // to the next row or to std::cout.
        std::ostringstream o;
        o << std::fixed << std::setprecision(2);
        if (md)
            o << "| " << e.level << " | " << e.chapter << " | " << e.blocks << " | " << kinds << " | "
              << e.minMoves << " | " << e.shortestLines << " | " << e.deadEnds << " | " << e.expectedMoves
              << " | " << e.winRate << " |";
        else
            o << std::setw(5) << e.level << "  " << std::left << std::setw(24) << e.chapter << std::right
              << std::setw(8) << e.blocks << std::setw(5) << e.minMoves << std::setw(7) << e.shortestLines
              << std::setw(6) << e.deadEnds << std::setw(8) << e.expectedMoves << std::setw(6) << e.winRate
              << "  " << kinds;
        std::cout << o.str() << "\n";
    }
    // Written after the table, so a plot that cannot be saved still leaves the table printed, with
    // exit code 1.
    if (auto svg = a.Get("--svg"))
        if (!engine::WriteFileAtomically(*svg, CurveSvg(*catalogue), &error)) return Fail(1, error);
    return 0;
}

// Changes the catalogue in memory and saves it once at the end. If loading a level or starting the
// board fails on the way, the file on disk keeps its old contents.
int Record(const Args& a) {
    std::string error;
    auto catalogue = levels::LoadCatalogue(CataloguePath(a), error);
    if (!catalogue) return Fail(1, error);
    std::vector<int> numbers;
    if (a.Has("--all") || a.positional.empty()) {
        numbers = ShippedLevels();
    } else {
        for (const auto& p : a.positional) {
            int n = 0;
            if (!ToInt(p, n) || !fs::exists(LevelPath(n))) return Fail(2, "no shipped level " + p);
            numbers.push_back(n);
        }
    }
    auto space = GameSpace(error);
    if (!space) return Fail(1, "the game's board did not start: " + error);
    std::vector<Subject> subjects;
    for (int n : numbers) {
        auto s = Shipped(n, error);
        if (!s) return Fail(1, error);
        subjects.push_back(std::move(*s));
    }
    const auto results = SolveAll(subjects, *space, Jobs(a));
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const int n = *subjects[i].number;
        const levels::CatalogueEntry* old = catalogue->Find(n);
        // Copied before the erase below, which removes the entry that old points to. A level
        // recorded for the first time has an empty chapter unless --chapter names one.
        std::string chapter = old ? old->chapter : "";
        if (auto c = a.Get("--chapter")) chapter = *c;
        levels::CatalogueEntry e = levels::EntryOf(n, chapter, subjects[i].data, results[i]);
        // Removing the old entry first keeps one entry per level, even when the same number is
        // named twice. The new one goes to the end, which is why the list is sorted before it is
        // saved.
        std::erase_if(catalogue->levels, [n](const levels::CatalogueEntry& x) { return x.level == n; });
        catalogue->levels.push_back(std::move(e));
        std::cout << subjects[i].name << ": " << Figures(results[i]) << "\n";
    }
    // Entries of levels that are no longer shipped go.
    const auto shipped = ShippedLevels();
    std::erase_if(catalogue->levels, [&](const levels::CatalogueEntry& x) {
        return std::find(shipped.begin(), shipped.end(), x.level) == shipped.end();
    });
    std::sort(catalogue->levels.begin(), catalogue->levels.end(),
              [](const auto& x, const auto& y) { return x.level < y.level; });
    if (!levels::SaveCatalogue(CataloguePath(a), *catalogue, error)) return Fail(1, error);
    return 0;
}

// ---- pictures --------------------------------------------------------------------------------------------

bool RenderSubject(const Subject& s, const fs::path& out, const std::string& label, std::string& error) {
    // Starts the level, optionally replaces the text that shows its number, and saves the picture.
    // The label has to be set between the start and the drawing; an empty one leaves the game's
    // own text in place.
    auto game = Scenario::Start(PlayOptions(s), error);
    if (!game) return false;
    if (!label.empty())
        if (Tower* t = game->tower())
            if (engine::Text* text = t->levelText.get()) text->text = label;
    return game->SavePicture(out, error);
}

int Render(const Args& a) {
    auto out = a.Get("-o");
    if (a.positional.size() != 1 || !out) return Fail(2, "render needs one FILE and -o PNG");
    std::string error;
    auto subjects = Subjects(a, error);
    if (!subjects) return Fail(1, error);
    if (!RenderSubject(subjects->front(), *out, "", error)) return Fail(1, error);
    std::cout << *out << "\n";
    return 0;
}

int Sheet(const Args& a) {
    auto out = a.Get("-o");
    if (!out) return Fail(2, "sheet needs -o PNG");
    std::string error;
    auto catalogue = levels::LoadCatalogue(CataloguePath(a), error);
    if (!catalogue) return Fail(1, error);
    int columns = 10;
    if (auto c = a.Get("--cols")) ToInt(*c, columns); // checked when the options were read
    std::vector<fs::path> pictures;
    // The process number in the name keeps two sheets made at the same time from overwriting each
    // other's pictures.
    const fs::path scratch = fs::temp_directory_path() / ("spire-sheet-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    for (int n : ShippedLevels()) {
        auto s = Shipped(n, error);
        if (!s) return Fail(1, error);
        std::ostringstream label;
        label << std::fixed << std::setprecision(1) << "关卡 " << (n + 1);
        // Adds the proven minimum and the expected moves when the level is recorded: level 4 with
        // 2 and 3.46 is labelled with number 5, then "2 / 3.5".
        if (const auto* e = catalogue->Find(n)) label << "  " << e->minMoves << " / " << e->expectedMoves;
        const fs::path png = scratch / ("level-" + std::to_string(n) + ".png");
        if (!RenderSubject(*s, png, label.str(), error)) return Fail(1, s->name + ": " + error);
        pictures.push_back(png);
    }
    const bool ok = engine::SavePictureSheet(pictures, columns, 216, *out, error);
    // Only after the sheet is made, since that reads the single pictures from here, and before the
    // result is tested, so the folder goes whether or not the sheet was saved.
    fs::remove_all(scratch);
    if (!ok) return Fail(1, error);
    std::cout << *out << " (" << pictures.size() << " levels)\n";
    return 0;
}

// ---- gen -------------------------------------------------------------------------------------------------

bool Holds(const LevelData& data, EObject kind) {
    for (const auto& row : data.rowDatas)
        for (const auto& d : row.slotDatas)
            if (d.characterType == kind) return true;
    return false;
}

// Draws random levels and puts them through tests ordered roughly from cheap to dear: required
// kinds, quick search, overlap, full solve, and last the board shown by the real game on each
// phone shape. The first failed test ends a candidate and its reason is counted.
int Gen(const Args& a) {
    auto dir = a.Get("-o");
    if (!dir) return Fail(2, "gen needs -o DIR");
    std::string error;
    levels::GenOptions g;
    g.minBlocks = 5;
    g.maxBlocks = 7;
    g.staggered = !a.Has("--grid");
    int lo = 2, hi = 3, count = 5, seed = 1;
    std::vector<EObject> required;
    if (auto k = a.Get("--kinds")) {
        auto kinds = Kinds(*k, error);
        if (!kinds) return Fail(2, error);
        g.kinds = *kinds;
    }
    if (auto k = a.Get("--require")) {
        auto kinds = Kinds(*k, error);
        if (!kinds) return Fail(2, error);
        required = *kinds;
    }
    if (auto v = a.Get("--rows"); v && !ToInt(*v, g.rows)) return Fail(2, "--rows needs a number");
    if (auto v = a.Get("--columns"); v && !ToInt(*v, g.columns)) return Fail(2, "--columns needs a number");
    if (auto v = a.Get("--occupants"); v && !ToInt(*v, g.occupants))
        return Fail(2, "--occupants needs a number");
    if (auto v = a.Get("--blocks"); v && !Range(*v, g.minBlocks, g.maxBlocks))
        return Fail(2, "--blocks needs A-B");
    if (auto v = a.Get("--moves"); v && !Range(*v, lo, hi)) return Fail(2, "--moves needs LO-HI");
    if (auto v = a.Get("--count"); v && !ToInt(*v, count)) return Fail(2, "--count needs a number");
    if (auto v = a.Get("--seed"); v && !ToInt(*v, seed)) return Fail(2, "--seed needs a number");
    auto space = GameSpace(error);
    if (!space) return Fail(1, "the game's board did not start: " + error);
    fs::create_directories(*dir);
    int kept = 0, tried = 0;
    std::map<std::string, int> thrown; // why candidates were thrown away
    // Gives up after 400 tries per level wanted, so options that nothing can satisfy still come to
    // an end: --count 5 stops at 2000 tries.
    for (; kept < count && tried < count * 400; ++tried) {
        // A new generator for each try, so a candidate depends only on its own seed and the
        // options. With --seed 10 the fourth try uses 13, and starting again at 13 draws the same
        // level first.
        std::mt19937 random(static_cast<std::uint32_t>(seed + tried));
        const LevelData data = levels::RandomLevel(g, random);
        auto throwAway = [&](const char* why) { ++thrown[why]; };
        if (!std::all_of(required.begin(), required.end(), [&](EObject k) { return Holds(data, k); })) {
            throwAway("without a required kind");
            continue;
        }
        const levels::Level level(data, *space);
        // A quick exact search first: most candidates are thrown away, so they cost little.
        levels::SolveOptions o;
        o.playerGames = 0;
        o.bestFirst = false;
        // A search no deeper than the upper end of --moves is enough, because a level that needs
        // more is unwanted anyway.
        o.maxDepth = hi;
        o.slack = 0;
        o.maxStates = 60000;
        const levels::SolveResult quick = levels::Solve(level, o);
        if (quick.proof != levels::Proof::Winnable) {
            // Only a real proof is counted as unwinnable. Running out of depth or states proves
            // nothing, so those candidates go under the other reason.
            throwAway(quick.proof == levels::Proof::Unwinnable ? "unwinnable" : "not won within the band");
            continue;
        }
        if (quick.minMoves < lo) {
            throwAway("won in fewer moves");
            continue;
        }
        // Accepts only a definite "no overlap". An empty answer, when there were too many
        // arrangements to look through, differs from false as well and throws the candidate away.
        if (levels::ReachableOverlap(level, o) != std::optional<bool>(false)) {
            throwAway("blocks can come to stand on each other");
            continue;
        }
        // The quick search left out the simulated player, so the survivors are solved again with
        // the default options to get the figures printed below.
        const levels::SolveResult r = levels::Solve(level, levels::SolveOptions{});
        if (r.trapOffPath) {
            throwAway("a trap acts off the path");
            continue;
        }
        const fs::path file = fs::path(*dir) / ("candidate-" + std::to_string(seed + tried) + ".json");
        // Has to be written before the fit test, because the game loads a candidate from its file.
        // Candidates that fail that test are deleted again.
        if (!engine::WriteFileAtomically(file, levels::LevelJson(data), &error)) return Fail(1, error);
        Subject candidate;
        candidate.name = file.string();
        candidate.file = file;
        candidate.data = data;
        if (!FitProblems(candidate).empty()) {
            fs::remove(file);
            throwAway("does not fit every phone shape");
            continue;
        }
        std::cout << file.string() << ": " << Figures(r) << "\n";
        ++kept;
    }
    // The summary goes to standard error and the kept files to standard output, so the list can be
    // piped on without it.
    std::cerr << kept << " kept of " << tried << " tried";
    for (const auto& [why, n] : thrown)
        std::cerr << "; " << n << " " << why;
    std::cerr << "\n";
    // Fewer levels than asked for counts as failure, although those that were kept stay in the
    // folder.
    return kept == count ? 0 : 1;
}

int Compare(const Args& a) {
    int boards = 50, moves = 8, seed = 1;
    if (auto v = a.Get("--boards"); v && !ToInt(*v, boards)) return Fail(2, "--boards needs a number");
    if (auto v = a.Get("--moves"); v && !ToInt(*v, moves)) return Fail(2, "--moves needs a number");
    if (auto v = a.Get("--seed"); v && !ToInt(*v, seed)) return Fail(2, "--seed needs a number");
    levels::GenOptions gen;
    gen.kinds = {EObject::Monster, EObject::Sword,  EObject::Axe,          EObject::Fruit,
                 EObject::Wall,    EObject::Trap,   EObject::RescueTarget, EObject::Healer,
                 EObject::Bow,     EObject::Shield, EObject::Glove,        EObject::Stick};
    int faults = 0, compared = 0;
    for (int b = 0; b < boards; ++b) {
        // One seed drives both the board and the moves played on it, so a fault can be repeated
        // alone: "--boards 1 --seed 17" with the same --moves plays the board reported as seed 17.
        const auto s = static_cast<std::uint32_t>(seed + b);
        std::mt19937 random(s);
        // Boards have 2 to 4 rows, 3 or 4 columns and 2 to 5 occupants. The smallest, 2 by 3,
        // still has room for 6 blocks, so the upper bound stays above the minimum of 4. Changing
        // the order of these draws changes the board behind every seed.
        gen.rows = 2 + static_cast<int>(random() % 3);
        gen.columns = 3 + static_cast<int>(random() % 2);
        gen.minBlocks = 4;
        gen.maxBlocks = gen.rows * gen.columns;
        gen.occupants = 2 + static_cast<int>(random() % 4);
        const LevelData level = levels::RandomLevel(gen, random);
        const levels::Comparison c = levels::CompareRandomPlay(level, s, moves);
        compared += c.moves;
        if (!c.fault.empty()) {
            ++faults;
            // Prints the whole record with the fault, so the board can be saved to a file and
            // looked at with the other commands.
            std::cout << "board of seed " << s << ": " << c.fault << "\n" << levels::LevelJson(level);
        }
    }
    std::cout << boards << " boards, " << compared << " moves compared, " << faults << " boards differ\n";
    return faults ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty() || words.front() == "--help" || words.front() == "-h") {
        std::cout << kUsage;
        return words.empty() ? 2 : 0;
    }
    engine::Log::SetQuiet(true);
    // Tested before any command runs, because LevelPath and the default catalogue path are built
    // on this folder.
    if (AssetsRoot().empty())
        return Fail(1, "no asset folder holds the level records (" + LevelResourcePath(0) + ".json)");
    const std::string command = words.front();
    // Removes the command word, so that Parse does not take it for the first file.
    words.erase(words.begin());
    std::string error;
    auto args = Parse(words, error);
    if (!args) return Fail(2, error);
    if (command == "check") return Check(*args);
    if (command == "solve") return SolveOne(*args);
    if (command == "stats") return Stats(*args);
    if (command == "record") return Record(*args);
    if (command == "render") return Render(*args);
    if (command == "sheet") return Sheet(*args);
    if (command == "gen") return Gen(*args);
    if (command == "compare") return Compare(*args);
    return Fail(2, "unknown command \"" + command + "\" (see spire-levels --help)");
}
