#pragma once
// The scenario's commands, as spire-sim reads them from its arguments or from a script file.
#include <optional>
#include <string>
#include <vector>

/// One scenario command.
struct ScenarioCommand {
    enum class Kind { Drag, Wait, State };
    Kind kind = Kind::State;
    int block = 0;            ///< drag: index of the block in the board's block list
    std::vector<int> heights; ///< drag: the height indices to draw it at, in turn (at least one)
    float seconds = 0;        ///< wait: game seconds
    std::string where;        ///< where it was written ("argument 3", "moves.txt:4"), for messages
};

/// Parses commands written as separate words: `drag 0 11 state wait 1.5`. A drag takes every whole number
/// that follows it as a height. On a fault returns nothing and sets `error` naming the word and the fault.
std::optional<std::vector<ScenarioCommand>> ParseScenarioWords(const std::vector<std::string>& words,
                                                               std::string& error);
/// Parses a script: one command per line; blank lines and text after '#' are ignored. `source` names the
/// script in messages.
std::optional<std::vector<ScenarioCommand>>
ParseScenarioScript(const std::string& text, const std::string& source, std::string& error);
