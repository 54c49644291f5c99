#pragma once
// One block of the tower: its picture and glow, one occupant and one trap, its column and row and its
// height index. Blocks rise into place, are dragged up and down by the player (carrying the blocks that
// rest on them or hang under them), are walked through by the hero and renew themselves on a replay.
// Blocks belong to the board's block supply for the life of the scene; they are hidden, never destroyed.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Picture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/time/Tween.h"
#include "game/board/BoardFace.h"
#include "game/board/BoardGeometry.h"
#include "game/board/DragRules.h"
#include "game/board/LevelData.h"

#include <memory>
#include <vector>

class SlotObject;

class Slot : public engine::ComponentOf<Slot>, public engine::IPointerHandler {
  public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    // ---- template settings ---------------------------------------------------------------------------
    Clip tapClip;                               ///< a drag starts
    Clip surfaceMatchClip;                      ///< the dragged group gained or lost blocks
    engine::Handle<engine::AudioSource> dragAS; ///< the looping sliding sound; its volume follows the speed
    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    engine::Handle<engine::SpriteRenderer> glowSR;
    engine::Handle<engine::SortingGroup> sortingGroup;

    // ---- state ----------------------------------------------------------------------------------------
    SlotData slotData;                     ///< the block's record; read-only outside Slot
    GridPoint originPositionID;            ///< column X and row number (row index + 10), fixed for the level
    engine::Handle<SlotObject> currentObj; ///< the occupant; changed only through SetObject
    engine::Handle<SlotObject> trap;
    engine::Handle<SlotObject> originObj; ///< what the record put here, to restore the block
    engine::Vec3 originPosition;          ///< rest position, board units
    engine::Vec3 position;                ///< target position of the node; only y changes after set-up
    float pivotY = 0;
    int anchoredYId = 0;  ///< height the block rests at when not dragged
    float dragYId = 0;    ///< height it is drawn at (fractional while dragging or snapping)
    float oldDragYId = 0; ///< dragYId at the previous drag step
    int currentYId = 0;   ///< height used for touching; a dragged block also writes it on its group
    std::vector<Slot*> aboveNeighbors; ///< carried when dragged up
    std::vector<Slot*> belowNeighbors; ///< carried when dragged down
    engine::Color glowColor;
    bool canDrag = false;
    bool draging = false;
    float startDragY = 0; ///< pointer height (world units) at the press
    float currentVolume = 0;
    float oldDYId = 0;
    engine::Tween positionTween;
    engine::Tween glowTween;

    // ---- set-up and life ------------------------------------------------------------------------------
    /// Sets the block up for a level in the board's `space`: row number `Y`, the style's pictures and glow
    /// colour, and its entry order `stt`, which delays its rise.
    void SetData(const BoardSpace& space, const SlotData& data, int Y,
                 std::shared_ptr<engine::Picture> towerSprite, std::shared_ptr<engine::Picture> glowSprite,
                 engine::Color glowColor, int stt);
    /// Puts the node at its entry position, under its rest place.
    void Prepare();
    /// Lets the block rise into place after 0.15 s per unit of `stt`.
    void Open(int stt);
    /// Empties the block (occupants go dormant); unless `active`, hides it, returning it to the supply.
    void Clear(bool active = false);
    /// Makes the node its parent's first child, and the occupant the first child within it.
    void SetSorting();
    void SetObject(SlotObject* obj);
    /// The occupant is killed (a fight was lost by it). Hides the engine's destruction request on
    /// purpose: blocks are never destroyed, only hidden.
    void Destroy();
    void Stop();
    /// True when the block differs from its set-up: moved, occupant changed, or occupant's numbers changed.
    bool StatusChanged() const;
    /// Drops away, is restored to its set-up and rises again (2.4 s in all).
    void Renew();
    /// During a replay's refresh lower rows are drawn over higher ones.
    void RenewOrder(bool play);

    // ---- neighbours -----------------------------------------------------------------------------------
    void GetBelowNeighbors(std::vector<Slot*>& collected);
    void GetAboveNeigbors(std::vector<Slot*>& collected);
    void GetAllNeighbors(std::vector<Slot*>& collected);
    /// Searches from this block (a target) to `playerSlot`; on success appends the path (from the block
    /// next to the hero to this one). `call` is the block the search came from, none at the top.
    bool GetPath(std::vector<Slot*>& path, Slot* playerSlot, Slot* call, bool dodgeTrap);

    // ---- dragging ---------------------------------------------------------------------------------------
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    /// Draws the block at height `h`, clamped into the board.
    void drag(float h);
    /// Ends carrying and settles at height `h`: at once when `instant`, else with a short snap.
    void StopDrag(int h, bool instant = false);
    void openGlow();
    void stopGlow();

    /// y of the node when drawn at height `h`.
    float YAtHeight(float h) const;
    /// Half the width of the block picture in world units (the column spacing follows from it).
    float HalfWidth() const;

  protected:
    void Update() override;

  private:
    engine::Routine RenewRoutine();
    void ComputeRestPosition();
    void PlaceOccupantFromRecord();
    /// The sliding sound follows a height change of `change` toward which the volume moves by `rate` × dt.
    void FollowVolume(float change, float rate);
    /// The sliding sound of a rise or a renewal, following how far the block moved since the last frame.
    void FollowRise();
    /// The sliding sound falls silent (and stops playing with `stop`).
    void Silence(bool stop);
    bool SfxOn() const;
    float PointerHeight(const engine::PointerEvent& e) const;

    BoardSpace space_; ///< the board's space as it was when the block was set up
    bool waiting_ = false;
    float previousHeight_ = 0;
    DragRules::Crossing<Slot> crossing_; ///< what the last drag step crossed; its lists are reused
};
