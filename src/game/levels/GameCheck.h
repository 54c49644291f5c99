#pragma once
// Where the rules model meets the real game: the board's space read from a laid-out board, a level record
// written back as the game reads it, and the model's state in the shape spire-sim prints, so the two can
// be compared field by field after every move.
#include "game/levels/RulesModel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>
#include <string>

class Tower;

namespace levels {

/// The space of the board on the scene (layout numbers, step height, base, block width).
BoardSpace SpaceOf(const Tower& tower);

/// A level record as JSON text the loader reads back to the same record; fields at their default are
/// left out, one row per line.
std::string LevelJson(const LevelData& data);

/// The compared part of a state as spire-sim prints it: the outcome, the hero's numbers and block, and
/// each block's height, occupant and trap (kind, power, shield).
nlohmann::ordered_json Comparable(const nlohmann::ordered_json& simState);
/// The model's state in the same shape.
nlohmann::ordered_json Comparable(const Level& level, const BoardState& state);

/// The first field where two comparable states differ ("slots[3].height: 12 != 13"), empty when equal.
std::string FirstDifference(const nlohmann::ordered_json& game, const nlohmann::ordered_json& model);

/// The model and the real game (through the scenario runner) playing the same random moves on one level,
/// compared after every move. Moves are one-leg or two-leg drags and presses without moving.
struct Comparison {
    int moves = 0;     ///< moves played and compared
    std::string fault; ///< the first difference or failure, naming the move; empty when all matched
};
Comparison CompareRandomPlay(const LevelData& level, std::uint32_t seed, int moves);

/// A random move on a board of `blocks` blocks and heights 10 to `highestY`: a press without moving,
/// a drag to one height, or (about one in three) a drag that goes one way and then back the other.
Move RandomMove(int blocks, int highestY, int heightNow, int block, std::mt19937& random);

} // namespace levels
