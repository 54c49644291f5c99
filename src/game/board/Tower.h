#pragma once
// The board of the game scene: loads the player's current level, lays it out as blocks that rise into
// place with their occupants, picks a tower style and its music, shows the level number, and runs the
// turns (the hero's targets, their order and his paths). Owns the blocks, the hero's block, the princess
// and the flags that say whether input is allowed. Reached through Tower::instance() by the scenes and
// panels; blocks and characters see it only through its BoardFace.
//
// Units: the board node's space is in board units (100 per world unit); its parent converts them to world
// units and the board node itself is scaled by `scaleRatio` to fit the level's width.
#include "engine/audio/AudioClip.h"
#include "engine/input/Button.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Picture.h"
#include "engine/render/RectTransform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "game/board/BoardFace.h"
#include "game/board/BoardGeometry.h"
#include "game/board/LevelData.h"
#include "game/board/Neighbors.h"
#include "game/core/Singleton.h"

#include <memory>
#include <optional>
#include <vector>

class LostUI;
class Player;
class Slot;
class SlotObject;
class SlotObjectPool;
class Tutorial;
class VictoryUI;

class Tower : public engine::ComponentOf<Tower>, public Singleton<Tower>, public BoardFace {
  public:
    using Clip = std::shared_ptr<const engine::AudioClip>;
    using PictureRef = std::shared_ptr<engine::Picture>;

    // ---- scene settings --------------------------------------------------------------------------------
    bool showBanner = false;
    Clip killEffectClip; ///< used by monsters when they die
    Clip matchClip;      ///< the hero's targets were found
    /// The replay button of the game screen: it takes presses only while `wait` and `finished` are false.
    engine::Handle<engine::Button> replayBtn;
    std::vector<Clip> lightningClips, poisonStrikeClips, fireBallClips;
    std::vector<Clip> musicClips;                    ///< music of the styles other than 0
    std::vector<Clip> egyptClips;                    ///< music of style 0
    float columnGap = BoardLayout{}.columnGap;       ///< downward slope per column, board units
    float columeOffset = BoardLayout{}.columeOffset; ///< rightward shift per row
    float offsetY =
        BoardLayout{}.offsetY; ///< stagger offset; also how deep occupants stand below their block's origin
    float rowOffset = BoardLayout{}.rowOffset; ///< height of a row
    /// One entry per tower style.
    std::vector<PictureRef> towerSprites, towerGlowSprites, bgSprites, castleSprites;
    std::vector<engine::Color> glowColors;
    engine::Handle<Slot> slotTemplate;
    engine::Handle<engine::SpriteRenderer> bg;
    std::vector<engine::Handle<engine::SpriteRenderer>> castleTowers;
    engine::Handle<engine::Node> castle;
    engine::Handle<engine::Text> levelText;
    /// The hero's subspace and the parent of the effect carriers, which is scaled with the board (the
    /// carriers themselves are registered with the combat feedback by the scene builder).
    engine::Handle<engine::Node> playerSubspace, othersParent;
    /// Where the hero and his opponent stand while they fight: a node beside the blocks and outside their
    /// draw groups, so that both are drawn in front of every block.
    engine::Handle<engine::Node> fightStage;
    engine::Handle<Tutorial> tutorial;
    /// Strike effects, placed on the struck occupant and played.
    engine::Handle<engine::ParticleBurst> arrowHitPS, fireBallPS, lightningPS, poisonPS;
    /// Frames the hero at the end of a level: a second camera drawn over the board's, shown from the
    /// victory or defeat until the next layout.
    engine::Handle<engine::Camera> playerCamera;
    engine::Handle<VictoryUI> victoryUI;
    engine::Handle<LostUI> lostUI;
    /// Shown when the player asks to skip past the last level there is.
    engine::Handle<engine::Node> allLevelsClearPanel;
    std::vector<engine::Handle<engine::RectTransform>> worldSpaceCanvas;
    /// One pool per occupant template; the first pool's parent is placed and scaled with the board.
    std::vector<engine::Handle<SlotObjectPool>> slotObjPools;

    // ---- board state --------------------------------------------------------------------------------------
    float unitHeight = 0;   ///< height of one height step; rowOffset - offsetY once a level is set
    float towerOffsetY = 0; ///< vertical base of the layout
    std::optional<LevelData> levelData;
    int highestY = 0;         ///< number of rows + 9
    bool locked = false;      ///< blocks refuse new drags
    bool finished = false;    ///< a level is being laid out, or is won or lost
    std::vector<Slot*> slots; ///< the level's blocks, row by row from the bottom, each row in record order
    Slot* playerSlot = nullptr;
    engine::Handle<Player> player;
    engine::Handle<SlotObject> princess;
    std::vector<Slot*> surfaceTargets; ///< the hero's current targets
    float scaleRatio = 0;
    int currentLevelId = 0;
    bool wait = false;    ///< the hero acts or a level loads
    float timePlayed = 0; ///< game clock when the level became playable
    int failCount = 0;
    int levelStreak = 0;
    int musicStyle = 0;
    int lastMusicStyle = -1;
    int towerId = 0; ///< tower style of the level on the board
    int surfaceMonsterCount = 0;
    std::vector<Slot*> path;
    float t = 0; ///< countdown shared by the board's routines
    Slot* playerTarget = nullptr;
    bool cauHon = false;         ///< the hero has reached the princess in this turn
    std::vector<Slot*> slotPool; ///< every block ever made; never shrinks

    // ---- loading and layout -------------------------------------------------------------------------------
    void LoadCurrentLevel(bool replay);
    /// Puts a record on the board. The same record again refreshes only the blocks that changed.
    void SetData(const LevelData& data, int levelId);
    void Ready();
    void Lock(bool value);
    void setWait(bool value);
    void WaitEnd() override;
    /// An occupant from the first pool whose template is of this kind and variant; none when no pool is.
    SlotObject* GetSlotObj(EObject type, int id) override;
    /// The block at `index` of `slots`, or none.
    Slot* GetSlot(int index) const override;
    /// The first block at height `currentY` in column `x` in the row above (`above`) or below `originY`
    /// that is not in `excepts`.
    Slot* GetSlot(int x, int currentY, int originY, bool above, const std::vector<Slot*>* excepts) const;
    void SetPlayerSlot(Slot* slot) override;
    void UpdatePlayerSlot() override;
    /// Whether the tutorial lets this block be dragged.
    bool CheckTutorial(Slot* slot) const override;
    BoardLayout Layout() const { return {columnGap, columeOffset, offsetY, rowOffset}; }
    BoardSpace Space() const override { return {Layout(), towerOffsetY, unitHeight, scaleRatio, highestY}; }
    const std::vector<Slot*>& Blocks() const override { return slots; }
    Player* Hero() const override;
    int LevelId() const override { return currentLevelId; }
    bool Locked() const override { return locked; }
    bool Finished() const override { return finished; }
    Tutorial* GetTutorial() const override;
    const Clip& KillEffectClip() const override { return killEffectClip; }
    /// True when the replay button takes presses.
    bool ReplayInteractable() const { return !wait && !finished; }
    /// True from a victory until its panel opens (the princess scene): the way home waits for the panel, so
    /// the level's payout is never left behind.
    bool VictoryPanelPending() const { return victoryPanelPending_; }

    // ---- the turn ---------------------------------------------------------------------------------------
    void MoveDone() override;
    /// One pass of the turn's search: the first target, in order, that the hero can reach from his block,
    /// with its path in `path`; none (and `path` empty) when no target can be reached.
    Slot* FindReachableTarget();
    bool IgnorePrincess() const;
    void sortingNeighbor();
    void EnemiesLooking() override;
    void RemovePlayerNeighBor(Slot* slot) override;
    void UpdateTarget(Slot* slot) override;
    void ActiveCauHon() override;
    void StandInFront(SlotObject* fighter) override;
    void BackIntoBlocks(bool all) override;

    // ---- the level's end ---------------------------------------------------------------------------------
    /// Won when no monster remains, or, with a princess, when she is freed before any remaining
    /// monster's block in board order.
    bool checkWin() const;
    /// Raises and saves the player's level, frames the hero, opens the victory panel and reports.
    void Victory(bool cauHon);
    /// Ends the level lost: frames the fight, opens the defeat panel and reports.
    void Lost() override;
    /// The replay button (ignored while `wait`): the same level again, its changed blocks renewed.
    void _Replay();
    /// The skip button: the next level after a rewarded advertisement; past the last level it shows
    /// allLevelsClearPanel instead.
    void _SkipLevel();
    /// Whether the record of the player's current level exists.
    bool HasLevelLeft() const;

    // ---- strikes: an effect on the struck occupant, the last three with one of their sounds -----------
    void ArrowHit(SlotObject* target) override;
    void FireBallStrike(SlotObject* target) override;
    void LightningStrike(SlotObject* target) override;
    void PoisonStrike(SlotObject* target) override;

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Routine startgame();
    engine::Routine waitColumns(float seconds);
    engine::Routine reloadSlots();
    engine::Routine attack();
    engine::Routine victoryPanel(bool withPrincess);
    engine::Routine WaitT(float seconds);
    void loadSlots();
    Slot* NextFreeSlot();
    void ApplyStyle();
    /// While blocks rise into place or a replay renews them, the castle wall is drawn over every block,
    /// so that they come out from behind it (and drop back behind it); at rest the blocks stand on it.
    void WallInFront(bool inFront);
    void PlaceBoardNodes();
    void LogLevelStart();
    int CountMonsters() const;
    void FrameEnd(engine::Vec3 at);
    void StopHeroAndFlights();

    std::vector<const Slot*> visited_; ///< scratch space of the path searches
    Neighbors::Index<Slot>
        boardIndex_;             ///< touching blocks, found once per turn for the reach and the searches
    std::vector<Slot*> refresh_; ///< scratch space of the replay refresh
    int boardLevelId_ = -1;      ///< level number of the record on the board
    bool victoryPanelPending_ = false; ///< a victory waits for its panel
    struct InFront {
        engine::Handle<SlotObject> fighter;
        engine::Handle<Slot> from; ///< the block it stood in when it stepped in front
    };
    std::vector<InFront> inFront_; ///< fighters on the fight stage
};
