/*
 * Plays one move of the game on plain data, without a scene, so that states can be computed and
 * compared cheaply. Level holds what never changes during play, BoardState what does, and Model
 * keeps a reusable working board of linked blocks. Model::Apply loads a state onto that board,
 * runs the drag, copies the new heights back and hands over to Turn, which walks the hero from
 * target to target, setting off traps and fights on the way. Drag, target, path and combat
 * decisions come from the rule headers included here; this code supplies the data and the order of
 * the calls.
 */
#include "game/levels/RulesModel.h"

#include "engine/time/Ease.h"
#include "game/board/DragRules.h"
#include "game/board/LevelOutcomeRules.h"
#include "game/board/Neighbors.h"
#include "game/board/PathSearch.h"
#include "game/board/TargetOrder.h"
#include "game/characters/CombatRules.h"
#include "game/characters/SlotObjectNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace levels {

namespace {

// One step of the simulated clock. Traps are checked once per frame of a walk, so changing it
// moves the points where they are measured.
constexpr float kFrame = 1.0f / 60.0f;

} // namespace

const char* OutcomeName(Outcome o) {
    switch (o) {
    case Outcome::Playing:
        return "playing";
    case Outcome::Won:
        return "won";
    case Outcome::Lost:
        return "lost";
    }
    // Reached only by a value outside the enum; the switch covers the named ones.
    return "playing";
}

// Splits a visit in two: kinds listed here are fought and can be shot with the arrow, the others
// are picked up. Walls and the princess belong here although they strike no blow.
bool FightsBack(EObject kind) {
    return kind == EObject::Monster || kind == EObject::Wall || kind == EObject::RescueTarget;
}

// These kinds sit in a block's `trap` place instead of `currentObj`, so they act on the hero as he
// passes and are not visited as opponents or pickups.
bool IsTrapKind(EObject kind) {
    return kind == EObject::Trap || kind == EObject::Healer;
}

bool IsOccupantKind(EObject kind) {
    return kind != EObject::Empty && kind != EObject::Player && !IsTrapKind(kind);
}

// The princess and the thorn trap cost the hero power, so their number is made negative whichever
// way the record writes it: 4 and -4 both give -4. Other kinds keep their sign.
int StartingPower(const SlotData& r) {
    if (r.characterType == EObject::RescueTarget || r.characterType == EObject::Trap)
        return r.damage < 0 ? r.damage : -r.damage;
    return r.damage;
}

// Packs the state into raw bytes, so equal keys mean equal play for boards of one level. The
// weapon fields are left out because no rule here reads them back. The bytes follow the machine's
// own integer layout and may include zeros, so the key is not printable text.
std::string BoardState::Key() const {
    std::string k;
    // Up to six bytes a block with a four-byte int: height, flags and power. The fixed fields at
    // the end take 18 of the 24 added.
    k.reserve(heights.size() * 6 + 24);
    auto put = [&k](int v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (std::size_t i = 0; i < heights.size(); ++i) {
        k.push_back(static_cast<char>(heights[i]));
        // Bit 0 is presence and bit 1 the acted flag, so a present trap that has acted gives 3.
        // Presence also tells whether a power follows, which keeps keys of different states from
        // running together.
        k.push_back(static_cast<char>(present[i] | (acted[i] << 1)));
        if (present[i]) put(powers[i]);
    }
    put(heroBlock);
    put(heroDamage);
    put(heroShield);
    put(heroArrow);
    k.push_back(static_cast<char>(princessFreed));
    k.push_back(static_cast<char>(outcome));
    return k;
}

// Block 2 taken to 12 and then back to 10 reads "drag 2 12 10".
std::string Move::Command() const {
    std::string s = "drag " + std::to_string(block);
    for (int h : heights)
        s += " " + std::to_string(h);
    return s;
}

// ---- the fixed level -------------------------------------------------------------------------------------

Level::Level(const LevelData& data, const BoardSpace& space) : space_(space) {
    // Blocks are numbered row by row in record order, and that index is used for heights, powers,
    // moves and targets alike. Changing the order would break the match with states printed by the
    // game.
    highestY_ = BoardGeometry::HighestY(data.rowDatas.size());
    for (std::size_t r = 0; r < data.rowDatas.size(); ++r) {
        const int row = static_cast<int>(r) + BoardGeometry::kFirstRowNumber;
        for (const SlotData& d : data.rowDatas[r].slotDatas) {
            Block b;
            b.record = d;
            b.grid = {d.X, row};
            // If rows are numbered from 10, the record's third row (r = 2) with an offset of -1
            // starts at height 11.
            b.startHeight = row + d.startYOffset;
            b.rest = BoardGeometry::RestPosition(space.layout, space.towerOffsetY, space.unitHeight,
                                                 space.halfWidth, d.X, row, d.startYOffset);
            const int index = static_cast<int>(blocks_.size());
            // The first hero and the first princess count; the index stays -1 when the record has
            // none.
            if (d.characterType == EObject::Player && hero_ < 0) hero_ = index;
            if (d.characterType == EObject::RescueTarget && princess_ < 0) princess_ = index;
            blocks_.push_back(b);
        }
    }
}

// Only y depends on the height; a block keeps its column's x from the rest position.
BoardPoint Level::At(int i, int h) const {
    const Block& b = blocks_[static_cast<std::size_t>(i)];
    BoardPoint p = b.rest;
    p.y = BoardGeometry::YAtHeight(b.rest.y, static_cast<float>(h), b.grid.y, b.record.startYOffset,
                                   space_.unitHeight);
    return p;
}

BoardState Level::Start() const {
    BoardState s;
    const std::size_t n = blocks_.size();
    // Heights are stored in eight signed bits, so they must stay within -128 to 127.
    s.heights.resize(n);
    s.present.assign(n, 0);
    s.powers.assign(n, 0);
    s.acted.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const SlotData& r = blocks_[i].record;
        s.heights[i] = static_cast<std::int8_t>(blocks_[i].startHeight);
        // The hero is not marked present: his block and numbers have fields of their own, filled
        // in below. Without a hero those keep their defaults and the block is -1.
        if (r.characterType != EObject::Empty && r.characterType != EObject::Player) {
            s.present[i] = 1;
            s.powers[i] = StartingPower(r);
        }
    }
    s.heroBlock = hero_;
    if (hero_ >= 0) {
        const SlotData& h = blocks_[static_cast<std::size_t>(hero_)].record;
        s.heroDamage = h.damage;
        s.heroShield = h.shield;
    }
    return s;
}

// ---- the working board
// -------------------------------------------------------------------------------------

namespace {

/// What stands in a block, with the fields the target order and the path search read.
struct Occupant {
    EObject characterType = EObject::Empty;
    int Id = 0;
    bool fightBack = false;
    bool canKill = true;
    int damage = 0;
    float bonusRatio = 0;
    int shield = 0;
};

// The working copy of one block. The drag, target and path templates are instantiated on this type
// and reach its fields by name, so a renamed field has to be renamed there too.
struct Block {
    int index = 0;
    GridPoint originPositionID;
    BoardPoint originPosition;
    int currentYId = 0;
    int anchoredYId = 0;
    float dragYId = 0;
    float oldDragYId = 0;
    std::vector<Block*> aboveNeighbors;
    std::vector<Block*> belowNeighbors;
    SlotData slotData;
    Occupant* currentObj = nullptr;
    Occupant* trap = nullptr;
};

} // namespace

// Kept between calls to spare allocations, which also means each call overwrites the last one's
// board: one Model must not be used from two threads at once.
struct Model::Work {
    std::vector<Block> blocks;
    std::vector<Block*> slots;
    std::vector<Occupant> occupants; // per block: its record's occupant
    Occupant hero;
    DragRules::Crossing<Block> crossing;
    Neighbors::Index<Block> index;
    std::vector<Block*> targets, path;
    std::vector<const Block*> visited;
};

Model::Model(const Level& level) : level_(level), work_(new Work) {
    const auto& blocks = level.blocks();
    // Sized once before any address is taken. `slots`, the neighbour lists and the occupant
    // pointers all point into these two vectors, so they must not grow later.
    work_->blocks.resize(blocks.size());
    work_->occupants.resize(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Block& b = work_->blocks[i];
        b.index = static_cast<int>(i);
        b.originPositionID = blocks[i].grid;
        b.originPosition = blocks[i].rest;
        b.slotData = blocks[i].record;
        Occupant& o = work_->occupants[i];
        o.characterType = blocks[i].record.characterType;
        o.Id = blocks[i].record.Id;
        o.fightBack = FightsBack(o.characterType);
        // Decides where LoadState puts the occupant: true goes to `currentObj`, false to `trap`.
        o.canKill = !IsTrapKind(o.characterType);
        o.bonusRatio = blocks[i].record.bonusRatio;
        o.shield = blocks[i].record.shield;
        work_->slots.push_back(&b);
    }
    work_->hero.characterType = EObject::Player;
    work_->hero.fightBack = true;
}

Model::~Model() {
    delete work_;
}

namespace {

// Puts a state onto the working board.
void LoadState(std::vector<Block>& blocks, std::vector<Occupant>& occupants, Occupant& hero,
               const BoardState& s) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Block& b = blocks[i];
        const int height = s.heights[i]; // NOLINT(bugprone-signed-char-misuse): heights are small integers
        b.currentYId = b.anchoredYId = height;
        // Present and previous drag heights start out equal, so no movement is left over from the
        // move played before.
        b.dragYId = b.oldDragYId = static_cast<float>(height);
        b.aboveNeighbors.clear();
        b.belowNeighbors.clear();
        b.currentObj = b.trap = nullptr;
        Occupant& o = occupants[i];
        o.damage = s.powers[i];
        if (s.present[i]) (o.canKill ? b.currentObj : b.trap) = &o;
    }
    hero.damage = s.heroDamage;
    hero.shield = s.heroShield;
    // Comes after the loop, which has just cleared each `currentObj`; placed earlier, the hero
    // would be wiped from his block.
    if (s.heroBlock >= 0) blocks[static_cast<std::size_t>(s.heroBlock)].currentObj = &hero;
}

// The drag and release of `move` on the working board.
void Drag(std::vector<Block*>& slots, Block& s, const std::vector<int>& heights, int highestY,
          DragRules::Crossing<Block>& crossing) {
    // Turns true at the first height that differs from the present one. A press lists only the
    // block's own height, so it stays false and Release is told that nothing was dragged.
    bool dragging = false;
    for (int h : heights) {
        const float to = static_cast<float>(h);
        if (to == s.dragYId) continue;
        if (!dragging) {
            // The pointer's first travel starts the drag a little way towards where it goes, so the
            // first crossing runs at the resting height and leaves the group behind there.
            DragRules::Gather(slots, s);
            s.oldDragYId =
                DragRules::StartingPreviousHeight(to > s.dragYId ? 0.05f : -0.05f, 100, s.anchoredYId);
            dragging = true;
        }
        DragRules::MoveTo(slots, s, to, highestY, crossing);
    }
    DragRules::Release(s, dragging);
}

} // namespace

// Runs the drag alone, with no turn after it, and leaves the given state unchanged. The result is
// indexed by block.
std::vector<int> Model::HeightsAfterDrag(const BoardState& state, const Move& move) {
    Work& w = *work_;
    LoadState(w.blocks, w.occupants, w.hero, state);
    Drag(w.slots, w.blocks[static_cast<std::size_t>(move.block)], move.heights, level_.highestY(),
         w.crossing);
    std::vector<int> out;
    for (const Block& b : w.blocks)
        out.push_back(b.currentYId);
    return out;
}

// Gives the sorted order in which targets are considered, not the visits made: the turn may pass
// over one it cannot reach yet. Without a hero the list is empty.
std::vector<int> Model::TargetsAfterDrag(const BoardState& state, const Move& move) {
    Work& w = *work_;
    LoadState(w.blocks, w.occupants, w.hero, state);
    Drag(w.slots, w.blocks[static_cast<std::size_t>(move.block)], move.heights, level_.highestY(),
         w.crossing);
    std::vector<int> out;
    if (state.heroBlock < 0) return out;
    const int p = level_.princessBlock();
    const Block* princess = p >= 0 && state.present[static_cast<std::size_t>(p)]
                                ? &w.blocks[static_cast<std::size_t>(p)]
                                : nullptr;
    TargetOrder::CollectTargets(w.slots, w.blocks[static_cast<std::size_t>(state.heroBlock)], princess,
                                w.targets);
    TargetOrder::Sort(w.targets);
    for (const Block* b : w.targets)
        out.push_back(b->index);
    return out;
}

// Two blocks overlap when they share a column and a height. Starting j at i + 1 tests each pair
// once, so 6 blocks take 15 tests.
bool Model::HasOverlap(const BoardState& state) const {
    const auto& blocks = level_.blocks();
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t j = i + 1; j < blocks.size(); ++j)
            if (blocks[i].grid.x == blocks[j].grid.x && state.heights[i] == state.heights[j]) return true;
    return false;
}

namespace {

/// The turn, played on the working board from the release on.
class Turn {
  public:
    Turn(const Level& level, Model::Work& w, BoardState& s, MoveReport& report)
        : level_(level), w_(w), s_(s), report_(report) {}

    void Play();

  private:
    Block& HeroBlock() { return w_.blocks[static_cast<std::size_t>(s_.heroBlock)]; }
    // Uses the height after the drag, so distances and walks follow the board as it was released.
    BoardPoint PlaceOf(const Block& b) const { return level_.At(b.index, b.currentYId); }
    // The hero's numbers live in the state; the working occupant mirrors them for the rules that read it.
    void SyncHero() {
        w_.hero.damage = s_.heroDamage;
        w_.hero.shield = s_.heroShield;
    }
    // A negative amount wounds and a positive one strengthens; power and shield are both passed by
    // reference and may change together.
    void AddDamage(int amount) {
        SlotObjectNumbers::ApplyDamage(s_.heroDamage, s_.heroShield, amount);
        SyncHero();
    }
    /// Every frame of the turn checks each trap against the hero's drawn place. `from` and `to` are the
    /// blocks of the walk's ends; a trap acting elsewhere is a trap off the path. False: the hero died.
    bool CheckTraps(BoardPoint at, int from, int to);
    /// The hero goes from where he is drawn to block `into` (not entering it). False: he died on the way.
    bool Step(Block& into, float seconds, engine::Ease ease);
    void Enter(Block& into);
    /// One target; false when the turn ends (the level is lost).
    bool Visit(Block& target, bool& checkShield);

    const Level& level_;
    Model::Work& w_;
    BoardState& s_;
    MoveReport& report_;
    BoardPoint heroAt_;
    int playerTarget_ = -1;
    bool cauHon_ = false;
};

// Goes through the traps in block order, and each one works on the power the one before it left. A
// deadly thorn ends the loop at once, so later traps do not act.
bool Turn::CheckTraps(BoardPoint at, int from, int to) {
    for (Block& b : w_.blocks) {
        Occupant* trap = b.trap;
        if (!trap) continue;
        const BoardPoint p = PlaceOf(b);
        // Places 30 apart across and 40 apart in height are 50 board units apart, which goes into
        // the check as 0.5.
        const float dist = std::hypot(at.x - p.x, at.y - p.y);
        bool acted = s_.acted[static_cast<std::size_t>(b.index)] != 0;
        // The game measures world units against the board's scale; the board node carries that scale
        // and 100 board units make a world unit, so board units over 100 meet a scale of 1.
        switch (CombatRules::TrapCheck(acted, dist / 100, 1.0f)) {
        case CombatRules::TrapAction::Rearm:
            s_.acted[static_cast<std::size_t>(b.index)] = 0;
            break;
        case CombatRules::TrapAction::Act:
            // The flag is kept in the state, so it lasts through later frames and later moves
            // until a Rearm clears it.
            s_.acted[static_cast<std::size_t>(b.index)] = 1;
            if (b.index != from && b.index != to) report_.trapOffPath = true;
            if (trap->characterType == EObject::Trap) {
                // Depends on the hero's power at this moment, so it matters what earlier traps and
                // fights have done.
                AddDamage(CombatRules::ThornAmount(trap->damage, s_.heroDamage));
                if (s_.heroDamage <= 0) {
                    s_.outcome = Outcome::Lost;
                    return false;
                }
            } else {
                AddDamage(CombatRules::HealAmount(trap->damage, trap->bonusRatio, s_.heroDamage));
            }
            break;
        case CombatRules::TrapAction::Nothing:
            break;
        }
    }
    return true;
}

// The hero's block is still the one he leaves, since Enter follows only after a completed step;
// CheckTraps relies on that to know both ends of the walk.
bool Turn::Step(Block& into, float seconds, engine::Ease ease) {
    const BoardPoint from = heroAt_;
    const BoardPoint to = PlaceOf(into);
    // The small margin absorbs float error: 0.5 seconds should be 30 frames, but a quotient
    // slightly above 30 would round up to 31. A walk of 0.11 seconds is 6.6 frames and takes 7.
    const int frames = std::max(1, static_cast<int>(std::ceil(seconds / kFrame - 1e-3f)));
    for (int k = 1; k <= frames; ++k) {
        // Capped at the full time, so the last frame does not run past the end: for 0.11 seconds
        // the seventh frame counts as 0.11, not 0.117.
        const float elapsed = std::min(seconds, static_cast<float>(k) * kFrame);
        const float f = engine::EaseFraction(ease, elapsed, seconds);
        const BoardPoint at{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, 0};
        if (!CheckTraps(at, s_.heroBlock, into.index)) return false;
    }
    heroAt_ = to;
    return true;
}

// Clears the old block before filling the new one. In the other order, entering the block he
// already stands in would take the hero off the board.
void Turn::Enter(Block& into) {
    HeroBlock().currentObj = nullptr;
    s_.heroBlock = into.index;
    into.currentObj = &w_.hero;
}

// Deals with one target in a fixed order: arrow, walk, then fight or pickup. The hero is not put
// into the target's block here; he enters it on the way to a later target or in Play's final step.
bool Turn::Visit(Block& target, bool& checkShield) {
    checkShield = false;
    playerTarget_ = target.index;
    const std::vector<Block*> path = w_.path;
    Occupant* aim = target.currentObj;
    if (s_.heroArrow >= 1 && aim && aim->fightBack) {
        // The arrow opening: the carried arrow is shot before the hero sets out.
        const int wound = -std::abs(s_.heroArrow);
        s_.heroArrow = 0;
        SlotObjectNumbers::ApplyDamage(aim->damage, aim->shield, wound);
        s_.powers[static_cast<std::size_t>(target.index)] = aim->damage;
        if (aim->characterType == EObject::Monster && aim->damage <= 0) {
            target.currentObj = nullptr;
            s_.present[static_cast<std::size_t>(target.index)] = 0;
        }
        if (!target.currentObj || aim->damage == 0) {
            // The hero has not set out for this target. At -1 Play makes no final step, unless a
            // later visit sets a new target.
            playerTarget_ = -1;
            return true;
        }
    }
    const int n = static_cast<int>(path.size());
    // Leaves out the path's last block, so four blocks make three steps and the hero acts from the
    // third.
    for (int i = 0; i + 1 < n; ++i) {
        const CombatRules::StepTiming timing = CombatRules::StepFor(i, n);
        if (!Step(*path[static_cast<std::size_t>(i)], timing.seconds, timing.ease)) return false;
        Enter(*path[static_cast<std::size_t>(i)]);
    }
    Occupant* opponent = target.currentObj;
    if (!opponent) return true;
    SyncHero();
    const FighterNumbers hero{s_.heroDamage, s_.heroShield, true};
    const FighterNumbers them{opponent->damage, opponent->shield, opponent->fightBack};
    // Settled before any shield wears or power changes, so a lost fight leaves the hero's numbers
    // as they were when he arrived.
    if (!CombatRules::HeroWins(hero, them)) {
        s_.outcome = Outcome::Lost;
        return false;
    }
    const std::size_t at = static_cast<std::size_t>(target.index);
    if (opponent->fightBack) {
        auto wear = [&] {
            const CombatRules::ShieldWear w =
                CombatRules::WearShield(checkShield, s_.heroShield, opponent->damage);
            checkShield = w.checkShield;
            if (w.applied) s_.heroShield = w.shield;
        };
        // A monster's blow lands before the hero's and wears his shield first; walls and the princess
        // strike no blow, so his own blow wears it after paying.
        const bool monster = opponent->characterType == EObject::Monster;
        if (monster) wear();
        // Reads the shield after a monster's blow has worn it, so the order of these lines affects
        // the amount.
        const CombatRules::WinningBlow blow = CombatRules::HeroBlow({s_.heroDamage, s_.heroShield, true},
                                                                    opponent->damage, opponent->bonusRatio);
        if (blow.kind == CombatRules::WinningBlow::Kind::Lost) {
            s_.outcome = Outcome::Lost;
            return false;
        }
        AddDamage(blow.amount);
        if (!monster) wear();
        SyncHero();
        if (opponent->characterType == EObject::RescueTarget) {
            // The freed princess stays present in her block, because the win check has to find her
            // there; a beaten monster or wall is removed.
            s_.princessFreed = true;
            cauHon_ = true;
        } else {
            target.currentObj = nullptr;
            s_.present[at] = 0;
        }
        return true;
    }
    const CombatRules::Pickup gain =
        CombatRules::PickupOf(opponent->characterType, opponent->Id, opponent->damage, opponent->bonusRatio,
                              opponent->shield, s_.heroDamage);
    // The pickup table gives shield or power. Weapon and arrow are handled separately below, as
    // one pickup may set them as well.
    if (gain.gives == CombatRules::Pickup::Gives::Shield)
        s_.heroShield = SlotObjectNumbers::ApplyShield(s_.heroShield, gain.amount);
    else if (gain.gives == CombatRules::Pickup::Gives::Damage)
        AddDamage(gain.amount);
    if (gain.weaponId) {
        const CombatRules::WeaponLook look = CombatRules::LookOf(opponent->characterType, *gain.weaponId);
        // Records only how the hero looks; the power a weapon brings has already been added above.
        s_.weapon = look.weapon;
        s_.weaponId = *gain.weaponId;
    }
    // A new arrow replaces the carried one; the two are not added.
    if (gain.arrow) s_.heroArrow = *gain.arrow;
    SyncHero();
    target.currentObj = nullptr;
    s_.present[at] = 0;
    return true;
}

void Turn::Play() {
    Block& heroBlock = HeroBlock();
    const Block* princess =
        level_.princessBlock() >= 0 && s_.present[static_cast<std::size_t>(level_.princessBlock())]
            ? &w_.blocks[static_cast<std::size_t>(level_.princessBlock())]
            : nullptr;
    TargetOrder::CollectTargets(w_.slots, heroBlock, princess, w_.targets);
    // With no target there is no turn: traps are not checked and a win is not looked for, so the
    // drag changes only the heights.
    if (w_.targets.empty()) return;
    report_.turn = true;
    TargetOrder::Sort(w_.targets);
    heroAt_ = PlaceOf(heroBlock);
    // The board locks as the turn starts: traps measure the hero where he stands from the first frame.
    if (!CheckTraps(heroAt_, s_.heroBlock, s_.heroBlock)) return;
    bool checkShield = false;
    while (!w_.targets.empty()) {
        // Searches the whole remaining list again from the hero's new block, so a target passed
        // over earlier can be reached once the way has opened. The search also fills `w_.path`,
        // which Visit reads next.
        Block* target =
            PathSearch::FirstReachable(w_.index, w_.slots, w_.targets, w_.path, HeroBlock(), w_.visited);
        // Nothing left can be reached; the final step and the win check still follow.
        if (!target) break;
        if (!Visit(*target, checkShield)) return;
        // Each pass removes its target, even one that keeps an occupant, so the loop runs at most
        // once per target.
        std::erase(w_.targets, target);
    }
    // Skipped once the princess has been freed, so the hero stays beside her block instead of
    // taking her place in it.
    if (playerTarget_ >= 0 && !cauHon_) {
        // The final step into the last cleared block.
        Block& last = w_.blocks[static_cast<std::size_t>(playerTarget_)];
        if (!Step(last, CombatRules::kFinalStep.seconds, CombatRules::kFinalStep.ease)) return;
        Enter(last);
    }
    // Reached only by a hero who is still alive, as each death returns earlier. Walls and pickups
    // left on the board count as nothing, and traps are not looked at because they are not in
    // `currentObj`.
    const bool won = LevelOutcomeRules::CheckWin(w_.slots, [&](const Block* b) {
        const Occupant* o = b->currentObj;
        if (!o) return WinFact::Nothing;
        if (o->characterType == EObject::Monster) return WinFact::Monster;
        if (o->characterType == EObject::RescueTarget)
            return s_.princessFreed ? WinFact::FreedPrincess : WinFact::LockedPrincess;
        return WinFact::Nothing;
    });
    if (won) s_.outcome = Outcome::Won;
}

} // namespace

// Works on a copy, so the caller's state can be reused to try other moves. `move.block` must be a
// valid block index; it is not checked here.
BoardState Model::Apply(const BoardState& state, const Move& move, MoveReport* report) {
    MoveReport local;
    MoveReport& r = report ? *report : local;
    // Reset first, so a report object used for an earlier move carries nothing over.
    r = MoveReport{};
    Work& w = *work_;
    BoardState s = state;
    LoadState(w.blocks, w.occupants, w.hero, s);
    Drag(w.slots, w.blocks[static_cast<std::size_t>(move.block)], move.heights, level_.highestY(),
         w.crossing);
    // The dragged heights have to be in the state before the next line, since HasOverlap reads
    // them from there and not from the working board.
    for (std::size_t i = 0; i < w.blocks.size(); ++i)
        s.heights[i] = static_cast<std::int8_t>(w.blocks[i].currentYId);
    r.overlap = HasOverlap(s);
    // A board without a hero can still be dragged; it just has no turn.
    if (s.heroBlock < 0) return s;
    Turn(level_, w, s, r).Play();
    return s;
}

} // namespace levels
