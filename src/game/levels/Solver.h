#pragma once
// Proves levels winnable and measures them, over the rules model. Small boards are searched exactly,
// breadth first with a table of the states seen, which gives the minimum number of moves, the number of
// shortest lines and the share of first moves that lead nowhere; larger ones best first, preferring states
// with fewer occupants left, which proves them winnable without a minimum. Limits on states and time make
// the search answer "unknown" rather than anything it has not proven.
//
// A simulated player then plays the level as a person would: he sees which occupants a move brings into
// the hero's reach and whether each is weaker than the hero now, chooses among moves by a softmax over
// that view, and starts again after a loss. His average number of moves to a win is the level's
// difficulty figure.
#include "game/levels/RulesModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace levels {

struct SolveOptions {
    /// Only this block may be dragged (the tutorial levels), or any block.
    std::optional<int> onlyBlock;
    /// Moves that go one way and then back the other within one press.
    bool twoLegs = true;
    /// The exact search looks this many moves past the minimum to tell dead-end first moves.
    int slack = 2;
    /// The exact search gives up beyond this depth or these many states, and then searches best first.
    int maxDepth = 8;
    std::size_t maxStates = 400000;
    std::size_t maxBestFirstStates = 200000;
    /// Whether a board the exact search cannot finish is searched best first.
    bool bestFirst = true;
    /// Games the simulated player plays, and the moves he makes in one attempt before starting again.
    int playerGames = 200;
    int playerMoveCap = 30;
    std::uint32_t seed = 1;
};

enum class Proof { Unknown, Winnable, Unwinnable };
const char* ProofName(Proof p);

struct SolveResult {
    Proof proof = Proof::Unknown;
    bool exact = false;              ///< the minimum is proven (breadth first), else `minMoves` is a bound
    int minMoves = 0;                ///< the minimum, or the length of the line found
    std::vector<Move> line;          ///< a winning line
    std::uint64_t shortestLines = 0; ///< distinct shortest lines (counted by the states they pass)
    double deadEnds = 0;             ///< share of distinct first moves from which no win is found
    int firstMoves = 0;              ///< distinct first moves (by the state they lead to)
    double expectedMoves = 0;        ///< the simulated player's average moves to a win
    double winRate = 0;              ///< his share of attempts that end in a win
    std::size_t states = 0;          ///< states the searches visited
    double seconds = 0;              ///< time the searches took
    bool trapOffPath = false;        ///< some explored move let a trap act off the hero's path
    bool overlap = false;            ///< some reachable heights put two blocks of a column at one height
    std::string note;                ///< why the answer is unknown, when it is
};

/// Every distinct move of `level`'s blocks from a state (one-leg drags to every other height, a press
/// without moving, and two-leg drags when asked). Moves to the same heights are kept once.
std::vector<Move> MovesFrom(Model& model, const Level& level, const BoardState& state,
                            const SolveOptions& options);

/// Solves the level and runs the simulated player.
SolveResult Solve(const Level& level, const SolveOptions& options);

/// Whether some reachable arrangement of heights puts two blocks of one column at the same height
/// (heights change only by drags, so this search ignores the occupants): true or false, nothing when
/// more than `maxStates` arrangements are reachable.
std::optional<bool> ReachableOverlap(const Level& level, const SolveOptions& options,
                                     std::size_t maxStates = 300000);

} // namespace levels
