/*
 * Turns script text into a list of typed commands, or into one error that names the source and
 * line. LoadScript reads a file and hands its text to ParseScript, which goes line by line: it
 * cuts the comment, splits off the command name, looks that up in kShapes and fills either the
 * text or the numbers of a ScriptCommand as the row says. Limits that the table cannot express are
 * checked last.
 */
#include "engine/input/Script.h"

#include "engine/io/AtomicFile.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {
namespace {

// '\r' counts as blank because getline cuts at '\n' only, so text with CRLF line ends leaves a
// '\r' at the end of the line.
std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// strtof stops at the first character it cannot use, so the whole word must have been consumed:
// "12px" stops at 'p' and is refused. The finite check turns away "nan", "inf" and overflow such
// as "1e999". On failure `out` is left alone.
bool ParseNumber(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(word.c_str(), &end);
    if (end != word.c_str() + word.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

struct Shape {
    const char* name;
    ScriptCommand::Kind kind;
    int numbers;    ///< how many numbers follow the name
    bool takesText; ///< the rest of the line is one text argument
    const char* usage;
};

// ParseScript fills cmd.numbers by the count given here, so no row may ask for more than the five
// that ScriptCommand holds; drag uses them all.
constexpr Shape kShapes[] = {
    {"wait", ScriptCommand::Kind::Wait, 1, false, "wait SECONDS"},
    {"tap", ScriptCommand::Kind::Tap, 2, false, "tap X Y"},
    {"drag", ScriptCommand::Kind::Drag, 5, false, "drag X1 Y1 X2 Y2 SECONDS"},
    {"tap-node", ScriptCommand::Kind::TapNode, 0, true, "tap-node NAME"},
    {"key", ScriptCommand::Kind::Key, 0, true, "key NAME"},
    {"screenshot", ScriptCommand::Kind::Screenshot, 0, true, "screenshot PATH"},
    {"expect-node", ScriptCommand::Kind::ExpectNode, 0, true, "expect-node NAME"},
    {"expect-scene", ScriptCommand::Kind::ExpectScene, 1, false, "expect-scene INDEX"},
    {"quit", ScriptCommand::Kind::Quit, 0, false, "quit"},
};

} // namespace

std::optional<Script> ParseScript(const std::string& text, const std::string& source, std::string& error) {
    Script script;
    script.source = source;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so messages match the line an editor
        // shows.
        ++lineNo;
        auto fail = [&](const std::string& what) {
            error = source + ":" + std::to_string(lineNo) + ": " + what;
            return std::nullopt;
        };
        // The cut is made wherever '#' stands, so a node name or path cannot contain one.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::string line = Trim(raw);
        if (line.empty()) continue;

        auto split = line.find_first_of(" \t");
        std::string name = line.substr(0, split);
        // A bare "quit" has no blank to split at: the name is then the whole line and the rest is
        // empty.
        std::string rest = split == std::string::npos ? std::string() : Trim(line.substr(split));

        const Shape* shape = nullptr;
        for (const Shape& s : kShapes)
            if (name == s.name) shape = &s;
        if (!shape) return fail("unknown command '" + name + "'");

        ScriptCommand cmd;
        cmd.kind = shape->kind;
        cmd.line = lineNo;
        if (shape->takesText) {
            if (rest.empty()) return fail("expected " + std::string(shape->usage));
            cmd.text = rest;
        } else {
            std::istringstream words(rest);
            std::vector<std::string> args;
            for (std::string w; words >> w;)
                args.push_back(w);
            // Too many words fail as well as too few: "quit now" has one where none is allowed.
            if (static_cast<int>(args.size()) != shape->numbers)
                return fail("expected " + std::string(shape->usage));
            for (int k = 0; k < shape->numbers; ++k)
                if (!ParseNumber(args[k], cmd.numbers[k]))
                    return fail("'" + args[k] + "' is not a number (expected " + shape->usage + ")");
        }
        switch (cmd.kind) {
        case ScriptCommand::Kind::Wait:
            if (cmd.numbers[0] < 0) return fail("wait needs a time of at least 0 seconds");
            break;
        case ScriptCommand::Kind::Drag:
            if (cmd.numbers[4] < 0) return fail("drag needs a time of at least 0 seconds");
            break;
        case ScriptCommand::Kind::ExpectScene:
            // Checked here so that the runner's conversion to an integer always holds the number.
            if (cmd.numbers[0] < 0 || cmd.numbers[0] > kMaxSceneIndex ||
                cmd.numbers[0] != std::floor(cmd.numbers[0]))
                return fail("expect-scene needs a build index (a whole number from 0 to " +
                            std::to_string(kMaxSceneIndex) + ")");
            break;
        default:
            break;
        }
        script.commands.push_back(std::move(cmd));
    }
    return script;
}

// The path becomes the source label, so parse errors name the file.
std::optional<Script> LoadScript(const std::filesystem::path& path, std::string& error) {
    auto text = ReadTextFile(path, &error, base::kScriptBytes);
    if (!text) return std::nullopt;
    return ParseScript(*text, path.string(), error);
}

} // namespace engine
