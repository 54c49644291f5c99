/*
 * Keeps the per-level catalogue as JSON text, builds an entry from a solver result and lists how
 * two entries differ. EntryOf turns a level record and its SolveResult into a CatalogueEntry,
 * SaveCatalogue writes such entries out, and LoadCatalogue reads them back for Find and Mismatches
 * to work on. Building, saving and comparing all pass the measured figures through Rounded, so a
 * stored entry and a fresh one meet at the same precision.
 */
#include "game/levels/Catalogue.h"

#include "engine/io/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace levels {

// Goes to the nearest thousandth: 0.12367 becomes 123.67, then 124, then 0.124.
double Rounded(double v) {
    return std::round(v * 1000) / 1000;
}

// The first entry with that number wins; null when there is none. The pointer leads into `levels`,
// so adding or removing entries can leave it dangling.
const CatalogueEntry* Catalogue::Find(int level) const {
    for (const CatalogueEntry& e : levels)
        if (e.level == level) return &e;
    return nullptr;
}

std::optional<Catalogue> LoadCatalogue(const std::filesystem::path& path, std::string& error) {
    Catalogue c;
    std::ifstream in(path);
    // A file that cannot be opened, for whatever reason, gives an empty catalogue and leaves
    // `error` untouched.
    if (!in) return c;
    std::stringstream text;
    text << in.rdbuf();
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    // The order of the tests matters: `j["levels"]` on a const value may be read only once the key
    // is known to exist.
    if (j.is_discarded() || !j.is_object() || !j.contains("levels") || !j["levels"].is_array()) {
        error = path.string() + ": not a catalogue (a JSON object with a \"levels\" array)";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < j["levels"].size(); ++i) {
        const auto& l = j["levels"][i];
        try {
            CatalogueEntry e;
            // `at` throws on a missing field, so level, proof, minMoves and line are required;
            // `value` falls back to a default but still throws on a wrong type. One bad entry
            // rejects the whole file.
            e.level = l.at("level").get<int>();
            e.chapter = l.value("chapter", "");
            e.kinds = l.value("kinds", std::vector<std::string>{});
            e.proof = l.at("proof").get<std::string>();
            e.exact = l.value("exact", false);
            e.minMoves = l.at("minMoves").get<int>();
            e.line = l.at("line").get<std::vector<std::string>>();
            e.shortestLines = l.value("shortestLines", std::uint64_t{0});
            e.deadEnds = l.value("deadEnds", 0.0);
            e.expectedMoves = l.value("expectedMoves", 0.0);
            e.winRate = l.value("winRate", 0.0);
            e.blocks = l.value("blocks", 0);
            e.rows = l.value("rows", 0);
            c.levels.push_back(std::move(e));
        } catch (const nlohmann::json::exception& fault) {
            error = path.string() + ": level entry " + std::to_string(i) + ": " + fault.what();
            return std::nullopt;
        }
    }
    return c;
}

bool SaveCatalogue(const std::filesystem::path& path, const Catalogue& c, std::string& error) {
    std::ostringstream out;
    out << "{\n  \"levels\": [\n";
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        const CatalogueEntry& e = c.levels[i];
        nlohmann::ordered_json j;
        j["level"] = e.level;
        j["chapter"] = e.chapter;
        j["kinds"] = e.kinds;
        j["blocks"] = e.blocks;
        j["rows"] = e.rows;
        j["proof"] = e.proof;
        j["exact"] = e.exact;
        j["minMoves"] = e.minMoves;
        j["line"] = e.line;
        j["shortestLines"] = e.shortestLines;
        j["deadEnds"] = Rounded(e.deadEnds);
        j["expectedMoves"] = Rounded(e.expectedMoves);
        j["winRate"] = Rounded(e.winRate);
        // Each entry is dumped on one line with its fields in the order set above; a comma follows
        // all but the last.
        out << "    " << j.dump() << (i + 1 < c.levels.size() ? ",\n" : "\n");
    }
    out << "  ]\n}\n";
    return engine::WriteFileAtomically(path, out.str(), &error);
}

CatalogueEntry EntryOf(int level, const std::string& chapter, const LevelData& data, const SolveResult& r) {
    CatalogueEntry e;
    e.level = level;
    e.chapter = chapter;
    // The set drops repeated kinds and sorts them by enum value, so the same board gives the same
    // list whatever the order of its blocks.
    std::set<int> kinds;
    for (const RowData& row : data.rowDatas)
        for (const SlotData& d : row.slotDatas) {
            ++e.blocks;
            if (d.characterType != EObject::Empty && d.characterType != EObject::Player)
                kinds.insert(static_cast<int>(d.characterType));
        }
    for (int k : kinds)
        e.kinds.emplace_back(EObjectName(static_cast<EObject>(k)));
    e.rows = static_cast<int>(data.rowDatas.size());
    e.proof = ProofName(r.proof);
    e.exact = r.exact;
    e.minMoves = r.minMoves;
    for (const Move& m : r.line)
        e.line.push_back(m.Command());
    e.shortestLines = r.shortestLines;
    e.deadEnds = Rounded(r.deadEnds);
    e.expectedMoves = Rounded(r.expectedMoves);
    e.winRate = Rounded(r.winRate);
    return e;
}

std::vector<std::string> Mismatches(const CatalogueEntry& a, const CatalogueEntry& b) {
    std::vector<std::string> out;
    auto num = [&](const char* what, double x, double y) {
        // Rounded figures are either equal or about 0.001 apart, so half a step separates the two
        // cases despite floating-point noise: 0.1234 and 0.1231 agree, 0.1234 and 0.1236 are
        // reported.
        if (std::abs(Rounded(x) - Rounded(y)) > 0.0005) {
            std::ostringstream s;
            s << what << " " << x << " recorded, " << y << " now";
            out.push_back(s.str());
        }
    };
    if (a.proof != b.proof) out.push_back("proof " + a.proof + " recorded, " + b.proof + " now");
    if (a.exact != b.exact) out.push_back(std::string("exact ") + (a.exact ? "true" : "false") + " recorded");
    num("minMoves", a.minMoves, b.minMoves);
    num("shortestLines", static_cast<double>(a.shortestLines), static_cast<double>(b.shortestLines));
    num("deadEnds", a.deadEnds, b.deadEnds);
    num("expectedMoves", a.expectedMoves, b.expectedMoves);
    num("winRate", a.winRate, b.winRate);
    if (a.kinds != b.kinds) out.emplace_back("kinds differ from the record's");
    if (a.blocks != b.blocks || a.rows != b.rows) out.emplace_back("board size differs from the record's");
    return out;
}

} // namespace levels
