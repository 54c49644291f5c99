/*
 * Decides whether a level can be won, finds a line of moves that wins it and measures how hard it
 * is, by playing moves on a Model from the level's start. Solve runs a breadth-first search first
 * and reads the minimum, the shortest lines and the dead ends from its graph. If that search stops
 * at a limit without a win, a best-first search may still find some line. Winnable levels can then
 * go to a simulated player. All searches take their moves from MovesFrom, so a verdict holds for
 * the moves its options allow. ReachableOverlap searches block heights alone, without playing
 * turns.
 */
#include "game/levels/Solver.h"

#include "game/characters/SlotObjectNumbers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <queue>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace levels {

const char* ProofName(Proof p) {
    switch (p) {
    case Proof::Unknown:
        return "unknown";
    case Proof::Winnable:
        return "winnable";
    case Proof::Unwinnable:
        return "unwinnable";
    }
    // Reached only by a value that no case names. The switch has no default, so compilers can warn
    // when a new enumerator is left out.
    return "unknown";
}

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is changed, so the difference is never
// negative.
double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One byte per height, so each must fit in a char, as the 8-bit heights of BoardState do. Keys
// that are compared come from one level and have equal length, so no separator is needed.
std::string HeightsKey(const std::vector<int>& heights) {
    return std::string(heights.begin(), heights.end());
}

// Occupants still in the way of a win: monsters, and a princess not yet freed.
int Remaining(const Level& level, const BoardState& s) {
    int n = 0;
    for (std::size_t i = 0; i < s.present.size(); ++i) {
        if (!s.present[i]) continue;
        const EObject kind = level.blocks()[i].record.characterType;
        // The condition adds 0 or 1. Other occupants are not counted: the number only ranks states
        // in BestFirst, while a win is read from the state's outcome.
        n += kind == EObject::Monster || (kind == EObject::RescueTarget && !s.princessFreed);
    }
    return n;
}

} // namespace

// Tries the drags block by block and keeps one for each distinct set of heights that results. The
// list is never empty while onlyBlock, if set, names a block of the level, because the first move
// offered is always kept.
std::vector<Move> MovesFrom(Model& model, const Level& level, const BoardState& state,
                            const SolveOptions& options) {
    std::vector<Move> moves;
    std::unordered_set<std::string> seen;
    const int n = static_cast<int>(level.blocks().size());
    const int highest = level.highestY();
    auto offer = [&](Move m) {
        // Moves that leave the same heights play the same turn: one of them stands for all.
        std::vector<int> after = model.HeightsAfterDrag(state, m);
        // The first move to reach a set of heights is the one kept, so a block's simple drags have
        // to be offered before its two-leg ones.
        if (seen.insert(HeightsKey(after)).second) moves.push_back(std::move(m));
    };
    for (int b = 0; b < n; ++b) {
        if (options.onlyBlock && *options.onlyBlock != b) continue;
        // NOLINTNEXTLINE(bugprone-signed-char-misuse): heights are small integers
        const int now = state.heights[static_cast<std::size_t>(b)];
        // Staying in place is offered before the block's real drags, so a drag that ends with
        // nothing changed is dropped in its favour.
        offer({b, {now}});
        for (int h = 10; h <= highest; ++h)
            if (h != now) offer({b, {h}});
        if (!options.twoLegs) continue;
        // The second leg always turns back. With the block at 12 and a highest of 14, a first leg
        // to 14 is followed by 10 to 13, and one to 11 by 12 to 14. Going further the same way is
        // not offered.
        for (int first = 10; first <= highest; ++first) {
            if (first == now) continue;
            if (first > now)
                for (int second = 10; second < first; ++second)
                    offer({b, {first, second}});
            else
                for (int second = first + 1; second <= highest; ++second)
                    offer({b, {first, second}});
        }
    }
    return moves;
}

namespace {

// Nodes refer to each other by position in their vector, which stays valid when the vector grows.
// Only Search fills the successors; BestFirst needs just the parent links.
struct Node {
    BoardState state;
    int parent = -1;
    Move move;
    int depth = 0;
    std::vector<int> next; // successors, distinct
};

// Breadth first to `limitDepth`; fills `nodes` and answers the minimum (0 when none within the limits).
struct Exact {
    std::vector<Node> nodes;
    std::unordered_map<std::string, int> index;
    int firstWin = -1;
    bool complete = true; // not stopped by the state limit
    bool cut = false;     // some state was left unexpanded at the depth limit
};

// The depth limit is lowered in place once a win is found, so the caller must pass a copy of its
// option. The two flags gather what every tried move showed, including moves that lead to states
// already known.
Exact Search(Model& model, const Level& level, const SolveOptions& o, int& depthLimit, bool& trapOffPath,
             bool& overlap) {
    Exact e;
    Node root;
    root.state = level.Start();
    e.index.emplace(root.state.Key(), 0);
    e.nodes.push_back(std::move(root));
    std::size_t head = 0;
    while (head < e.nodes.size()) {
        const int at = static_cast<int>(head++);
        if (e.nodes[static_cast<std::size_t>(at)].state.outcome != Outcome::Playing) continue;
        // A node at the limit keeps an empty successor list, and the cut flag stops Solve from
        // reading a search without a win as proof that there is none.
        if (e.nodes[static_cast<std::size_t>(at)].depth >= depthLimit) {
            e.cut = true;
            continue;
        }
        // A copy, because adding children below may move the vector's storage and would leave a
        // reference dangling.
        const BoardState from = e.nodes[static_cast<std::size_t>(at)].state;
        const int depth = e.nodes[static_cast<std::size_t>(at)].depth;
        for (Move& m : MovesFrom(model, level, from, o)) {
            MoveReport report;
            BoardState to = model.Apply(from, m, &report);
            trapOffPath = trapOffPath || report.trapOffPath;
            overlap = overlap || report.overlap;
            if (to == from) continue;
            // The number stored is the position the child will take, so a fresh entry must be
            // followed by exactly one push before the next emplace.
            auto [it, fresh] = e.index.emplace(to.Key(), static_cast<int>(e.nodes.size()));
            // This reference is valid only until the child is pushed, so the edge is recorded
            // first. Edges to known states are kept too, as the counts in Solve need them.
            std::vector<int>& next = e.nodes[static_cast<std::size_t>(at)].next;
            if (std::find(next.begin(), next.end(), it->second) == next.end()) next.push_back(it->second);
            if (!fresh) continue;
            Node child;
            child.state = std::move(to);
            child.parent = at;
            child.move = std::move(m);
            child.depth = depth + 1;
            const bool won = child.state.outcome == Outcome::Won;
            e.nodes.push_back(std::move(child));
            if (won && e.firstWin < 0) {
                // States come out in order of depth, so the first win found is at the minimum.
                // With a win at depth 3 and a slack of 2, states at depth 5 are no longer
                // expanded.
                e.firstWin = static_cast<int>(e.nodes.size()) - 1;
                // Look a little further, to tell dead ends among the first moves.
                depthLimit = std::min(depthLimit, depth + 1 + o.slack);
            }
            // Checked after the win test, so a win that is also the last state allowed is still
            // recorded.
            if (e.nodes.size() >= o.maxStates) {
                e.complete = false;
                return e;
            }
        }
    }
    return e;
}

// Walks the parent links from the given node to the root, whose parent is -1, then turns the moves
// into playing order. The root itself gives an empty line.
std::vector<Move> LineTo(const std::vector<Node>& nodes, int at) {
    std::vector<Move> line;
    for (int k = at; nodes[static_cast<std::size_t>(k)].parent >= 0;
         k = nodes[static_cast<std::size_t>(k)].parent)
        line.push_back(nodes[static_cast<std::size_t>(k)].move);
    std::reverse(line.begin(), line.end());
    return line;
}

// Best first: fewer occupants in the way, then fewer moves.
bool BestFirst(Model& model, const Level& level, const SolveOptions& o, SolveResult& r) {
    struct Item {
        int remaining, depth, node;
        // The priority queue hands out its largest item, so the comparison is reversed: 1
        // remaining at depth 5 comes before 2 remaining at depth 1.
        bool operator<(const Item& b) const {
            return remaining != b.remaining ? remaining > b.remaining : depth > b.depth;
        }
    };
    std::vector<Node> nodes;
    std::unordered_set<std::string> seen;
    std::priority_queue<Item> open;
    Node root;
    root.state = level.Start();
    seen.insert(root.state.Key());
    nodes.push_back(std::move(root));
    open.push({Remaining(level, nodes[0].state), 0, 0});
    while (!open.empty()) {
        const Item item = open.top();
        open.pop();
        const BoardState from = nodes[static_cast<std::size_t>(item.node)].state;
        for (Move& m : MovesFrom(model, level, from, o)) {
            MoveReport report;
            BoardState to = model.Apply(from, m, &report);
            r.trapOffPath = r.trapOffPath || report.trapOffPath;
            r.overlap = r.overlap || report.overlap;
            // Lost states are dropped here and a win returns below, so no finished state is queued
            // as a child. Moves that change nothing fall out as already seen.
            if (to.outcome == Outcome::Lost || !seen.insert(to.Key()).second) continue;
            Node child;
            child.state = std::move(to);
            child.parent = item.node;
            child.move = std::move(m);
            child.depth = item.depth + 1;
            nodes.push_back(std::move(child));
            const int id = static_cast<int>(nodes.size()) - 1;
            if (nodes.back().state.outcome == Outcome::Won) {
                r.line = LineTo(nodes, id);
                // The length of the line found, which need not be the minimum, since the order
                // favours fewer occupants over fewer moves.
                r.minMoves = static_cast<int>(r.line.size());
                r.states += nodes.size();
                return true;
            }
            open.push({Remaining(level, nodes.back().state), item.depth + 1, id});
            if (nodes.size() >= o.maxBestFirstStates) {
                r.states += nodes.size();
                // False means only that no line was found. It is returned at the limit and also
                // when the queue runs dry, so the caller must not take it as proof.
                return false;
            }
        }
    }
    r.states += nodes.size();
    return false;
}

// The simulated player's view of a move: the targets it brings into reach, and how many of them the hero
// can beat as he stands now. Items count as welcome; opponents at least as strong as the hero as threats.
double Appeal(Model& model, const Level& level, const BoardState& s, const Move& m) {
    // Each target is weighed against the hero's strength before the turn, not after earlier
    // fights. One item and one weaker opponent give 1 + 2 = 3; an opponent of equal strength costs
    // 3.
    const std::vector<int> targets = model.TargetsAfterDrag(s, m);
    const long long hero = SlotObjectNumbers::Strength(s.heroDamage, s.heroShield);
    double score = 0;
    for (int t : targets) {
        const SlotData& r = level.blocks()[static_cast<std::size_t>(t)].record;
        if (!FightsBack(r.characterType)) {
            score += 1;
            continue;
        }
        const long long them = SlotObjectNumbers::Strength(s.powers[static_cast<std::size_t>(t)], r.shield);
        score += them < hero ? 2 : -3;
    }
    return score;
}

// Plays random games in which a move's weight is the exponential of its appeal. A score of 3
// weighs about 20 and a move with no targets weighs 1, so poor moves stay possible but rare. The
// generator is seeded from the options, so a run can be repeated.
void SimulatedPlayer(Model& model, const Level& level, const SolveOptions& o, SolveResult& r) {
    std::mt19937 random(o.seed);
    long long totalMoves = 0;
    int attempts = 0, wins = 0, games = 0;
    for (int g = 0; g < o.playerGames; ++g) {
        int moves = 0;
        bool won = false;
        // A player who cannot win gives up after this many attempts; his moves still count.
        for (int attempt = 0; attempt < 20 && !won; ++attempt) {
            ++attempts;
            BoardState s = level.Start();
            for (int k = 0; k < o.playerMoveCap && s.outcome == Outcome::Playing; ++k) {
                std::vector<Move> options = MovesFrom(model, level, s, SolveOptions{o.onlyBlock, false});
                std::vector<double> weights;
                weights.reserve(options.size());
                for (const Move& m : options)
                    weights.push_back(std::exp(Appeal(model, level, s, m)));
                std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());
                s = model.Apply(s, options[choose(random)]);
                ++moves;
            }
            // Reaching the move cap while still playing counts as a failed attempt, like a loss.
            won = s.outcome == Outcome::Won;
            wins += won;
        }
        totalMoves += moves;
        ++games;
    }
    // Moves are averaged over games, wins over attempts. If one game is won on the third attempt
    // after 14 moves in all and another on the first after 4, this gives 9 moves and a rate of 2 /
    // 4 = 0.5.
    r.expectedMoves = games ? static_cast<double>(totalMoves) / games : 0;
    r.winRate = attempts ? static_cast<double>(wins) / attempts : 0;
}

} // namespace

SolveResult Solve(const Level& level, const SolveOptions& o) {
    const auto start = Clock::now();
    SolveResult r;
    Model model(level);
    if (level.heroBlock() < 0) {
        r.proof = Proof::Unwinnable;
        r.note = "the level has no hero";
        return r;
    }
    // A local copy, since Search lowers it; the notes below still quote the limit that was asked
    // for.
    int depthLimit = o.maxDepth;
    Exact e = Search(model, level, o, depthLimit, r.trapOffPath, r.overlap);
    r.states = e.nodes.size();
    if (e.firstWin >= 0) {
        r.proof = Proof::Winnable;
        r.exact = true;
        r.line = LineTo(e.nodes, e.firstWin);
        r.minMoves = static_cast<int>(r.line.size());
        // Shortest lines, counted over the states they pass: paths from the start to a win at the minimum.
        std::vector<std::uint64_t> ways(e.nodes.size(), 0);
        ways[0] = 1;
        // Nodes are stored in order of depth, so a node's count is complete before it is passed
        // on. Edges that do not go exactly one level deeper cannot lie on a shortest line and are
        // skipped.
        for (std::size_t k = 0; k < e.nodes.size(); ++k)
            for (int next : e.nodes[k].next)
                if (e.nodes[static_cast<std::size_t>(next)].depth == e.nodes[k].depth + 1)
                    ways[static_cast<std::size_t>(next)] += ways[k];
        for (std::size_t k = 0; k < e.nodes.size(); ++k)
            if (e.nodes[k].depth == r.minMoves && e.nodes[k].state.outcome == Outcome::Won)
                r.shortestLines += ways[k];
        // Which explored states reach a win within the explored graph (to the minimum plus the slack).
        std::vector<char> alive(e.nodes.size(), 0);
        for (std::size_t k = 0; k < e.nodes.size(); ++k)
            alive[k] = e.nodes[k].state.outcome == Outcome::Won;
        // Marks spread from wins back to the states that lead to them. Successors mostly have
        // higher numbers, so going backwards settles much in one pass, but edges to earlier states
        // make repeated passes necessary.
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t k = e.nodes.size(); k-- > 0;) {
                if (alive[k]) continue;
                for (int next : e.nodes[k].next)
                    if (alive[static_cast<std::size_t>(next)]) {
                        alive[k] = 1;
                        changed = true;
                        break;
                    }
            }
        }
        const std::vector<int>& first = e.nodes[0].next;
        // Counts distinct states after one move, not moves: moves with the same result count once
        // and those that change nothing are left out.
        r.firstMoves = static_cast<int>(first.size());
        int dead = 0;
        for (int k : first)
            dead += !alive[static_cast<std::size_t>(k)];
        // The share of those states with no win in the explored graph: 1 of 4 gives 0.25. A win
        // that lies only beyond the depth limit is not seen.
        r.deadEnds = first.empty() ? 0 : static_cast<double>(dead) / static_cast<double>(first.size());
    } else if (e.complete && !e.cut) {
        // Every state the level can reach was seen, and none is won.
        r.proof = Proof::Unwinnable;
    } else if (!o.bestFirst) {
        r.note =
            e.complete ? "no win within " + std::to_string(o.maxDepth) + " moves" : "state limit reached";
    } else if (e.complete) {
        // Nothing within the depth limit: try to prove it winnable at all.
        if (BestFirst(model, level, o, r)) {
            r.proof = Proof::Winnable;
            r.note = "no win within " + std::to_string(o.maxDepth) + " moves; best-first line";
        } else {
            r.note = "no win within " + std::to_string(o.maxDepth) + " moves or the best-first limit";
        }
    } else {
        if (BestFirst(model, level, o, r)) {
            r.proof = Proof::Winnable;
            r.note = "state limit reached; best-first line, not a proven minimum";
        } else {
            r.note = "state limits reached";
        }
    }
    if (r.proof == Proof::Winnable && o.playerGames > 0) SimulatedPlayer(model, level, o, r);
    r.seconds = Since(start);
    return r;
}

// Searches the height arrangements that drags alone can reach, with occupants and hero left as at
// the start. Answers true at the first overlap, false when all arrangements were tried, and
// nothing when the limit came first.
std::optional<bool> ReachableOverlap(const Level& level, const SolveOptions& options, std::size_t maxStates) {
    Model model(level);
    BoardState start = level.Start();
    if (model.HasOverlap(start)) return true;
    // Only blocks of one column can stand on each other; without two in a column it never happens.
    bool pair = false;
    for (std::size_t i = 0; i < level.blocks().size(); ++i)
        for (std::size_t j = i + 1; j < level.blocks().size(); ++j)
            pair = pair || level.blocks()[i].grid.x == level.blocks()[j].grid.x;
    if (!pair) return false;
    std::unordered_set<std::string> seen;
    std::vector<BoardState> queue{start};
    seen.insert(HeightsKey(std::vector<int>(start.heights.begin(), start.heights.end())));
    for (std::size_t head = 0; head < queue.size(); ++head) {
        // Copied because the queue grows inside the loop and may move its storage.
        const BoardState s = queue[head];
        for (const Move& m : MovesFrom(model, level, s, options)) {
            std::vector<int> after = model.HeightsAfterDrag(s, m);
            if (!seen.insert(HeightsKey(after)).second) continue;
            BoardState next = s;
            for (std::size_t i = 0; i < after.size(); ++i)
                next.heights[i] = static_cast<std::int8_t>(after[i]);
            // Tested before the limit, so an overlap in the last arrangement allowed still gives a
            // definite answer.
            if (model.HasOverlap(next)) return true;
            if (seen.size() >= maxStates) return std::nullopt;
            queue.push_back(std::move(next));
        }
    }
    return false;
}

} // namespace levels
