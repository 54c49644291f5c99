/*
 * Plays the same random drags in the running game and in the rules model and stops at the first
 * state where they disagree. CompareRandomPlay writes the record out with LevelJson, starts a
 * Scenario on it, and builds the Level from the space SpaceOf reads off that game's tower. After
 * each move both states go through a Comparable overload into one JSON shape, and FirstDifference
 * walks the two together. Game and model each carry on from their own last state, so a difference
 * would spread to later moves if play continued.
 */
#include "game/levels/GameCheck.h"

#include "engine/io/AtomicFile.h"
#include "game/board/Slot.h"
#include "game/board/Tower.h"
#include "game/scenario/Scenario.h"

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace levels {

// The first block's half width is used for the whole board. A tower without slots keeps the
// default width, since `front()` on an empty vector is undefined.
BoardSpace SpaceOf(const Tower& tower) {
    BoardSpace space;
    space.layout = tower.Layout();
    space.unitHeight = tower.unitHeight;
    space.towerOffsetY = tower.towerOffsetY;
    if (!tower.slots.empty()) space.halfWidth = tower.slots.front()->HalfWidth();
    return space;
}

// X and characterType are written for each block; the other fields are skipped at zero, so reading
// the text back relies on zero being their default.
std::string LevelJson(const LevelData& data) {
    std::ostringstream out;
    out << "{\n  \"rowDatas\": [\n";
    for (std::size_t r = 0; r < data.rowDatas.size(); ++r) {
        out << "    { \"slotDatas\": [";
        const auto& row = data.rowDatas[r].slotDatas;
        for (std::size_t k = 0; k < row.size(); ++k) {
            const SlotData& d = row[k];
            nlohmann::ordered_json j;
            j["X"] = d.X;
            if (d.startYOffset != 0) j["startYOffset"] = d.startYOffset;
            j["characterType"] = static_cast<int>(d.characterType);
            if (d.Id != 0) j["Id"] = d.Id;
            if (d.damage != 0) j["damage"] = d.damage;
            // Six decimals are printed and parsed again to get a short number: 0.3f comes out as
            // 0.3, where widening the float to double directly would write 0.30000001192092896.
            if (d.bonusRatio != 0)
                j["bonusRatio"] = nlohmann::ordered_json::parse(std::to_string(d.bonusRatio));
            if (d.shield != 0) j["shield"] = d.shield;
            out << (k ? ", " : " ") << j.dump();
        }
        out << " ] }" << (r + 1 < data.rowDatas.size() ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
    return out.str();
}

namespace {

// Narrows a printed occupant or trap to the three compared fields. Null stays null, which is how
// an empty place is told from one holding something with zero power.
nlohmann::ordered_json Thing(const nlohmann::ordered_json& o) {
    if (o.is_null()) return nullptr;
    nlohmann::ordered_json j;
    j["type"] = o["type"];
    j["damage"] = o["damage"];
    j["shield"] = o["shield"];
    return j;
}

nlohmann::ordered_json Thing(EObject kind, int damage, int shield) {
    nlohmann::ordered_json j;
    j["type"] = std::string(EObjectName(kind));
    j["damage"] = damage;
    j["shield"] = shield;
    return j;
}

// Descends through both values in step and fills `out` once; a filled `out` makes the remaining
// calls return at once, so the first difference is the one kept. Objects are matched by key, so
// field order does not matter, and the keys walked are those of `a`, the game's side.
void Diff(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b, const std::string& at,
          std::string& out) {
    if (!out.empty()) return;
    if (a.is_object() && b.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) {
                out = at + "." + it.key() + ": missing in the model";
                return;
            }
            Diff(it.value(), b[it.key()], at + "." + it.key(), out);
        }
        return;
    }
    if (a.is_array() && b.is_array()) {
        // Sizes are compared first, so `b[i]` below stays in range.
        if (a.size() != b.size()) {
            out = at + ": " + std::to_string(a.size()) + " blocks != " + std::to_string(b.size());
            return;
        }
        for (std::size_t i = 0; i < a.size(); ++i)
            Diff(a[i], b[i], at + "[" + std::to_string(i) + "]", out);
        return;
    }
    // Reached by plain values and by values of different kinds, such as null against an object. A
    // result reads like "state.slots[3].height: game 12 != model 13".
    if (a != b) out = at + ": game " + a.dump() + " != model " + b.dump();
}

} // namespace

nlohmann::ordered_json Comparable(const nlohmann::ordered_json& sim) {
    nlohmann::ordered_json j;
    j["outcome"] = sim["outcome"];
    const auto& hero = sim["hero"];
    j["hero"] = {{"damage", hero["damage"]},
                 {"shield", hero["shield"]},
                 {"arrow", hero["arrow"]},
                 {"slot", hero["slot"]}};
    auto slots = nlohmann::ordered_json::array();
    for (const auto& s : sim["slots"])
        slots.push_back(
            {{"height", s["height"]}, {"occupant", Thing(s["occupant"])}, {"trap", Thing(s["trap"])}});
    j["slots"] = std::move(slots);
    return j;
}

// Must yield the same keys as the overload above, with blocks in the same order, because Diff
// pairs blocks by index.
nlohmann::ordered_json Comparable(const Level& level, const BoardState& s) {
    nlohmann::ordered_json j;
    j["outcome"] = OutcomeName(s.outcome);
    j["hero"] = {
        {"damage", s.heroDamage}, {"shield", s.heroShield}, {"arrow", s.heroArrow}, {"slot", s.heroBlock}};
    auto slots = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < level.blocks().size(); ++i) {
        const SlotData& r = level.blocks()[i].record;
        nlohmann::ordered_json occupant = nullptr, trap = nullptr;
        // The hero is shown from his own numbers, as he is never marked in `present`. The trap is
        // worked out separately, so a hero standing on a trap block shows both.
        if (static_cast<int>(i) == s.heroBlock)
            occupant = Thing(EObject::Player, s.heroDamage, s.heroShield);
        else if (s.present[i] && IsOccupantKind(r.characterType))
            occupant = Thing(r.characterType, s.powers[i], r.shield);
        if (s.present[i] && IsTrapKind(r.characterType)) trap = Thing(r.characterType, s.powers[i], r.shield);
        slots.push_back({{"height", s.heights[i]}, {"occupant", occupant}, {"trap", trap}});
    }
    j["slots"] = std::move(slots);
    return j;
}

// Needs `highestY` of at least 10, as a distribution's lower bound must not exceed its upper one.
// The number of draws varies with the move, so an added draw changes all later moves of a seed.
Move RandomMove(int blocks, int highestY, int heightNow, int block, std::mt19937& random) {
    (void)blocks;
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Move m;
    m.block = block;
    const int kind = pick(0, 9);
    // A press holds the block where it stands, which the scripted pointer can do only within the heights a
    // drag reaches.
    if (kind == 0 && heightNow <= highestY) {
        m.heights = {heightNow};
        return m;
    }
    int first = pick(10, highestY);
    // A drag to the present height would be no drag, so it shifts up by one, or from the top down
    // to 10. The heights can still be equal when 10 is the only one, and the move becomes a press.
    if (first == heightNow) first = first == highestY ? 10 : first + 1;
    if (first == heightNow) {
        m.heights = {heightNow};
        return m;
    }
    m.heights = {first};
    // Back the other way, past or short of where it started. A block may start above the highest height a
    // drag reaches (a record may stand it there); from the top of the drag there is no way further up.
    const bool room = first > heightNow ? first > 10 : first < highestY;
    if (kind <= 3 && room) {
        // From 12 up to 14, the second height is drawn from 10 to 13, so the drag may end above,
        // at or below its start.
        const int second = first > heightNow ? pick(10, first - 1) : pick(first + 1, highestY);
        if (second != first) m.heights.push_back(second);
    }
    return m;
}

Comparison CompareRandomPlay(const LevelData& data, std::uint32_t seed, int moves) {
    Comparison out;
    // Process id and seed in the name keep parallel runs from overwriting each other's file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("spire-compare-" + std::to_string(::getpid()) + "-" + std::to_string(seed) + ".json");
    std::string why;
    if (!engine::WriteFileAtomically(file, LevelJson(data), &why)) {
        out.fault = "cannot write " + file.string() + ": " + why;
        return out;
    }
    ScenarioOptions options;
    options.levelFile = file;
    options.seed = seed;
    auto game = Scenario::Start(options, why);
    // Removed whether or not the start succeeded, so the early return below leaves no file behind.
    std::filesystem::remove(file);
    if (!game) {
        out.fault = "the game did not start the level: " + why;
        return out;
    }
    const Level level(data, SpaceOf(*game->tower()));
    Model model(level);
    BoardState state = level.Start();
    std::mt19937 random(seed);
    const int n = static_cast<int>(level.blocks().size());
    // Compared before any move, so a fault in loading or layout is not blamed on the first drag.
    std::string difference = FirstDifference(Comparable(game->State()), Comparable(level, state));
    if (!difference.empty()) {
        out.fault = "at the start: " + difference;
        return out;
    }
    for (int k = 0; k < moves && state.outcome == Outcome::Playing; ++k) {
        const int block = std::uniform_int_distribution<int>(0, n - 1)(random);
        const Move move =
            RandomMove(n, level.highestY(), state.heights[static_cast<std::size_t>(block)], block, random);
        if (!game->Drag(move.block, move.heights, why)) {
            // A block the pointer cannot reach ends the comparison of this board without a fault; the
            // level tools check their own lines in the game for that.
            break;
        }
        state = model.Apply(state, move);
        // Counted before the comparison, so the total includes a move that then shows a
        // difference.
        ++out.moves;
        auto seen = Comparable(game->State());
        auto expected = Comparable(level, state);
        if (state.outcome == Outcome::Lost) {
            // A lost level ends in the middle of the last fight or walk: the numbers then are the death
            // scene's; the outcome and the heights are what counts.
            for (auto* j : {&seen, &expected}) {
                j->erase("hero");
                for (auto& s : (*j)["slots"])
                    s.erase("occupant"), s.erase("trap");
            }
        }
        difference = FirstDifference(seen, expected);
        if (!difference.empty()) {
            out.fault = "after move " + std::to_string(k + 1) + " (" + move.Command() + "): " + difference;
            return out;
        }
    }
    return out;
}

std::string FirstDifference(const nlohmann::ordered_json& game, const nlohmann::ordered_json& model) {
    std::string out;
    Diff(game, model, "state", out);
    return out;
}

} // namespace levels
