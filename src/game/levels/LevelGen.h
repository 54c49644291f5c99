#pragma once
// Random level records for the designer's generate-and-test and for the model's comparison with the real
// game: a few rows of blocks with heights close together, one hero, and occupants of the given kinds with
// numbers around the hero's power.
#include "game/board/LevelData.h"

#include <cstdint>
#include <random>
#include <vector>

namespace levels {

struct GenOptions {
    int rows = 3;      ///< 1 to 6
    int columns = 4;   ///< columns 0 to columns - 1
    int minBlocks = 5; ///< blocks in all, at most rows x columns
    int maxBlocks = 8;
    std::vector<EObject> kinds; ///< occupant kinds to use besides monsters; empty: monsters only
    int occupants = 3;          ///< occupants besides the hero (the rest of the blocks are empty)
    bool monsters = true;       ///< at least one monster (a level without one is won at once)
    /// The shipped levels' layout: one block per column (`minBlocks` to `maxBlocks` columns), each column's
    /// row one above or below its left neighbour's, so neighbours can touch and no block can ever be
    /// drawn over another of its column. Otherwise blocks fill random places of the rows x columns grid.
    bool staggered = false;
};

/// One random record. Deterministic for a given generator state.
LevelData RandomLevel(const GenOptions& options, std::mt19937& random);

} // namespace levels
