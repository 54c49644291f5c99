#pragma once
// A level played without a scene: a board state as a plain value, and one function that applies a move
// (a press, a drag through heights as the pointer makes it, the release) and plays the whole turn that
// follows. It is built from the rule functions the game itself runs (touching blocks, drag crossings,
// paths, target order, fight and pickup arithmetic, traps, the win check), so a level designer's tools can
// prove a level winnable and measure it in microseconds per move instead of seconds.
//
// Time is left out except where it changes numbers: the hero's walk is followed frame by frame only to
// see where spikes and healers reach him, since they act on his drawn distance, not on his path.
#include "game/board/BoardGeometry.h"
#include "game/board/EObject.h"
#include "game/board/LevelData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace levels {

/// The board's space as the game lays it out: the layout numbers, the step height, the vertical base and
/// half the block picture's width (world units), which sets the column spacing.
struct BoardSpace {
    BoardLayout layout;
    float unitHeight = BoardGeometry::UnitHeight(BoardLayout{});
    float towerOffsetY = BoardGeometry::TowerOffsetY(BoardLayout{});
    float halfWidth = 1.5f;
};

enum class Outcome : std::uint8_t { Playing, Won, Lost };
const char* OutcomeName(Outcome o);

/// Everything that can change during play. Occupants never move except the hero; a standing occupant
/// changes only its power (an arrow), and a freed princess stays in her block.
struct BoardState {
    std::vector<std::int8_t> heights;  ///< per block, its height index
    std::vector<std::uint8_t> present; ///< per block: its record's occupant (not the hero) still stands
    std::vector<int> powers;           ///< per block: that occupant's present power
    std::vector<std::uint8_t> acted;   ///< per block: its trap has acted and not yet re-armed
    int heroBlock = 0;
    int heroDamage = 0;
    int heroShield = 0;
    int heroArrow = 0;
    EObject weapon = EObject::Empty; ///< shown only: the weapon in hand changes no number
    int weaponId = 0;
    bool princessFreed = false;
    Outcome outcome = Outcome::Playing;

    /// The state as bytes, for state tables (the weapon is left out: it has no effect on play).
    std::string Key() const;
    friend bool operator==(const BoardState&, const BoardState&) = default;
};

/// One move: press block `block`, draw it at each height of `heights` in turn, release. A single height
/// equal to the block's own is a press and release without moving, which plays the turn again.
struct Move {
    int block = 0;
    std::vector<int> heights;
    /// As spire-sim writes it: "drag 3 12 14".
    std::string Command() const;
    friend bool operator==(const Move&, const Move&) = default;
};

/// What a move did beyond the state: facts a designer must know about a level.
struct MoveReport {
    /// A spike or healer acted on a walk that does not pass through its block (only its drawn place was
    /// near the hero's way): a player cannot see that coming.
    bool trapOffPath = false;
    /// A block came to stand on another block of its column at the same height (drawn over it).
    bool overlap = false;
    /// The release started a turn (some occupant touched the hero's group).
    bool turn = false;
};

/// The fixed part of a level: its blocks in board order and where they are drawn.
class Level {
  public:
    Level(const LevelData& data, const BoardSpace& space);

    struct Block {
        SlotData record;
        GridPoint grid;  ///< column and row number
        BoardPoint rest; ///< drawn place at the record's height
        int startHeight = 0;
    };
    const std::vector<Block>& blocks() const { return blocks_; }
    int highestY() const { return highestY_; }
    const BoardSpace& space() const { return space_; }
    /// Index of the block holding the hero, the princess (or -1).
    int heroBlock() const { return hero_; }
    int princessBlock() const { return princess_; }
    /// Where block `i` is drawn when it stands at height `h` (board units, the board's own space).
    BoardPoint At(int i, int h) const;

    /// The state when the level is laid out.
    BoardState Start() const;

  private:
    std::vector<Block> blocks_;
    BoardSpace space_;
    int highestY_ = 10;
    int hero_ = -1;
    int princess_ = -1;
};

/// The power an occupant of this record stands with when laid out (the princess and spikes keep their
/// number negative).
int StartingPower(const SlotData& record);
/// Occupants that fight back (monsters, walls, the princess), and kinds laid in a block's trap place.
bool FightsBack(EObject kind);
bool IsTrapKind(EObject kind);
/// Occupant kinds that stand in a block (not empty, not the hero, not a trap).
bool IsOccupantKind(EObject kind);

/// Applies `move` to `state` and plays the turn. `state` must be playing and the move within the board
/// (block index, heights from 10 to the highest); `report`, when given, receives what the move showed.
/// One Model serves one thread: it keeps a working board for speed.
class Model {
  public:
    explicit Model(const Level& level);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    BoardState Apply(const BoardState& state, const Move& move, MoveReport* report = nullptr);
    /// The heights every block would have after the drag and release alone (no turn).
    std::vector<int> HeightsAfterDrag(const BoardState& state, const Move& move);
    /// The blocks whose occupants would be the hero's targets after the drag and release of `move` alone
    /// (what a player sees come into reach before the turn plays), in the order he would visit them.
    std::vector<int> TargetsAfterDrag(const BoardState& state, const Move& move);
    /// Blocks standing on another block of their column at the same height in `state`.
    bool HasOverlap(const BoardState& state) const;

    struct Work; ///< the working board (scratch)

  private:
    const Level& level_;
    Work* work_;
};

} // namespace levels
