/*
 * Turns text into a list of scenario commands, either from separate words or from a script. Both
 * entry points feed one word parser, which walks the words with a single index and lets each
 * command consume its own arguments. They differ in how a message names the place: by the word
 * itself, or by script name and line number. The first fault ends the parse with `error` set, and
 * the commands read before it are dropped.
 */
#include "game/scenario/ScenarioScript.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <system_error>

namespace {

// The whole word must be the number: "11" passes, "11a", "+3" and an out-of-range value fail,
// while "-3" passes, so callers check the sign themselves.
bool ParseInt(const std::string& word, int& out) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && p == end;
}

bool ParseSeconds(const std::string& word, float& out) {
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an older value would
    // refuse a good number.
    errno = 0;
    const double v = std::strtod(word.c_str(), &end);
    // The end check refuses a tail, as in "1.5s"; the finite check is needed because strtod also
    // reads "inf" and "nan", and nan < 0 is false.
    if (word.empty() || end != word.c_str() + word.size() || errno != 0 || !std::isfinite(v) || v < 0)
        return false;
    out = static_cast<float>(v);
    return true;
}

// Reads commands from `words`; `whereOf(i)` names word i in messages.
template <class WhereOf>
std::optional<std::vector<ScenarioCommand>> ParseWords(const std::vector<std::string>& words, WhereOf whereOf,
                                                       std::string& error) {
    std::vector<ScenarioCommand> commands;
    std::size_t i = 0;
    while (i < words.size()) {
        ScenarioCommand c;
        c.where = whereOf(i);
        const std::string& word = words[i++];
        if (word == "state") {
            c.kind = ScenarioCommand::Kind::State;
        } else if (word == "wait") {
            c.kind = ScenarioCommand::Kind::Wait;
            if (i == words.size()) {
                error = c.where + ": wait needs SECONDS";
                return std::nullopt;
            }
            if (!ParseSeconds(words[i], c.seconds)) {
                error = whereOf(i) + ": wait: \"" + words[i] + "\" is not a number of seconds (0 or more)";
                return std::nullopt;
            }
            ++i;
        } else if (word == "drag") {
            c.kind = ScenarioCommand::Kind::Drag;
            if (i == words.size() || !ParseInt(words[i], c.block) || c.block < 0) {
                error = c.where + ": drag needs a block index (0 or more), then one or more heights" +
                        (i < words.size() ? ", found \"" + words[i] + "\"" : "");
                return std::nullopt;
            }
            ++i;
            int h = 0;
            // Heights run until the first word that is not an integer, which stays unread as the
            // next command: "drag 0 11 state" gives block 0, heights {11}, then state.
            while (i < words.size() && ParseInt(words[i], h)) {
                c.heights.push_back(h);
                ++i;
            }
            if (c.heights.empty()) {
                error = c.where + ": drag " + std::to_string(c.block) + " needs at least one height" +
                        (i < words.size() ? ", found \"" + words[i] + "\"" : "");
                return std::nullopt;
            }
        } else {
            error = c.where + ": unknown command \"" + word + "\" (commands: drag, wait, state)";
            return std::nullopt;
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

} // namespace

std::optional<std::vector<ScenarioCommand>> ParseScenarioWords(const std::vector<std::string>& words,
                                                               std::string& error) {
    return ParseWords(
        words, [&](std::size_t i) { return "argument \"" + (i < words.size() ? words[i] : "") + "\""; },
        error);
}

std::optional<std::vector<ScenarioCommand>>
ParseScenarioScript(const std::string& text, const std::string& source, std::string& error) {
    std::vector<ScenarioCommand> all;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank lines are skipped, so messages match the line numbers an editor
        // shows.
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        // Without this skip a blank or comment-only line would yield zero commands and be refused
        // below.
        if (words.empty()) continue;
        std::string where = source + ":" + std::to_string(number);
        auto commands = ParseWords(
            words, [&](std::size_t) { return where; }, error);
        if (!commands) return std::nullopt;
        if (commands->size() != 1) {
            error = where + ": one command per line";
            return std::nullopt;
        }
        all.push_back(std::move(commands->front()));
    }
    return all;
}
