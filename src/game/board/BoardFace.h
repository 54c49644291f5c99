#pragma once
// What the blocks, the occupants and the tutorial need of the board, and nothing more: the board's space,
// its blocks and its hero, whether it takes input, the turn's callbacks the hero makes as he walks and
// fights, and the strikes. The board (Tower) implements it; blocks and characters include this face
// instead of the board's class, so the call circle between the board and the hero stays as narrow as the
// turn needs.
#include "game/board/BoardGeometry.h"
#include "game/board/LevelData.h"

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
}
class Player;
class Slot;
class SlotObject;
class Tutorial;

/// The board's space, in board units: the layout numbers, the vertical base of the layout, the height of
/// one height step, the scale of the board node that fits the level's width, and the highest height index.
/// Blocks are handed it when they are set up; `scale` is known only once every block stands.
struct BoardSpace {
    BoardLayout layout;
    float base = BoardGeometry::TowerOffsetY(BoardLayout{});
    float step = BoardGeometry::UnitHeight(BoardLayout{});
    float scale = 1.0f;
    int highest = BoardGeometry::HighestY(1);
};

class BoardFace {
  public:
    /// The board of the loaded scene. Where there is none (the home room's hero, an occupant tried on its
    /// own) it is a resting board: the default space, no blocks and no hero, never locked or finished,
    /// whose callbacks do nothing.
    static BoardFace& Current();

    virtual BoardSpace Space() const = 0;
    /// The level's blocks, row by row from the bottom.
    virtual const std::vector<Slot*>& Blocks() const = 0;
    /// The block at `index` of Blocks(), or none.
    virtual Slot* GetSlot(int index) const = 0;
    virtual Player* Hero() const = 0;
    /// Number of the level on the board (0 for the first).
    virtual int LevelId() const = 0;
    /// Blocks refuse new drags.
    virtual bool Locked() const = 0;
    /// A level is being laid out, or is won or lost.
    virtual bool Finished() const = 0;
    /// Whether the tutorial lets this block be dragged.
    virtual bool CheckTutorial(Slot* slot) const = 0;
    virtual Tutorial* GetTutorial() const = 0;
    /// The sound a monster makes as it dies.
    virtual const std::shared_ptr<const engine::AudioClip>& KillEffectClip() const = 0;

    /// An occupant of this kind and variant from the board's supply; none when it has none.
    virtual SlotObject* GetSlotObj(EObject type, int id) = 0;
    /// A block renewed on a replay found the hero in it again.
    virtual void SetPlayerSlot(Slot* slot) = 0;

    // ---- the turn: a release, then the hero's callbacks as he goes -------------------------------------
    virtual void MoveDone() = 0;
    virtual void WaitEnd() = 0;
    virtual void UpdateTarget(Slot* slot) = 0;
    virtual void RemovePlayerNeighBor(Slot* slot) = 0;
    virtual void ActiveCauHon() = 0;
    virtual void EnemiesLooking() = 0;
    virtual void UpdatePlayerSlot() = 0;
    virtual void Lost() = 0;
    /// Lifts a fighter out of its block in front of every block, keeping where it stands. A block is
    /// drawn as one group with its occupant, so a blow reaching into a nearer neighbour would be hidden
    /// behind it.
    virtual void StandInFront(SlotObject* fighter) = 0;
    /// Puts the fighters back into their blocks. With `all` false only those still standing in a block
    /// go back: a fighter that is dying stays in front until it is gone. With `all` true every one goes
    /// back, into the block it stands in or, once fallen, the block it fought from.
    virtual void BackIntoBlocks(bool all) = 0;

    // ---- strikes: an effect on the struck occupant ------------------------------------------------------
    virtual void ArrowHit(SlotObject* target) = 0;
    virtual void FireBallStrike(SlotObject* target) = 0;
    virtual void LightningStrike(SlotObject* target) = 0;
    virtual void PoisonStrike(SlotObject* target) = 0;

  protected:
    BoardFace() = default;
    ~BoardFace() = default;
    BoardFace(const BoardFace&) = default;
    BoardFace& operator=(const BoardFace&) = default;
};
