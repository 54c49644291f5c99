#pragma once
// The catalogue of the shipped levels (assets/LevelData/catalogue.json, beside the level records, which
// keep their own format): per level its chapter, the kinds it uses, and what the solver proved and
// measured. The level checker fails when a level's figures no longer match it, so a rule change that
// alters a level shows at once.
#include "game/levels/Solver.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace levels {

struct CatalogueEntry {
    int level = 0;
    std::string chapter;
    std::vector<std::string> kinds; ///< occupant kinds on the board, by name, in kind order
    std::string proof = "unknown";
    bool exact = false;
    int minMoves = 0;
    std::vector<std::string> line; ///< spire-sim commands that win the level
    std::uint64_t shortestLines = 0;
    double deadEnds = 0;
    double expectedMoves = 0;
    double winRate = 0;
    int blocks = 0;
    int rows = 0;
};

struct Catalogue {
    std::vector<CatalogueEntry> levels;
    const CatalogueEntry* Find(int level) const;
};

/// Reads the catalogue; a fault names the file and what is wrong. A missing file is an empty catalogue.
std::optional<Catalogue> LoadCatalogue(const std::filesystem::path& path, std::string& error);
/// Writes it (atomically), one level per line.
bool SaveCatalogue(const std::filesystem::path& path, const Catalogue& catalogue, std::string& error);

/// The entry the solver's result gives for a level (the chapter is the designer's and is copied in).
CatalogueEntry EntryOf(int level, const std::string& chapter, const LevelData& data, const SolveResult& r);

/// Where a recorded entry and a fresh one differ ("minMoves 3 != 4"); empty when they agree. The figures
/// are compared as recorded, to three decimals.
std::vector<std::string> Mismatches(const CatalogueEntry& recorded, const CatalogueEntry& now);

/// Figures rounded as the catalogue keeps them.
double Rounded(double v);

} // namespace levels
