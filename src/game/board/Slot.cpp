/*
 * Runs one block of the board: it is filled from a record, rises into place, is dragged along with
 * touching blocks, snaps to a whole height, and can be lowered, emptied and refilled. The
 * neighbour searches read the whole-number currentYId, while dragYId and position drive what is
 * drawn, so a block can count as settled while it still moves. Rise, snap and descent share one
 * tween handle, and the sliding sound takes its volume from the speed of the motion. SetData has
 * to come first, since it stores the space and record the other steps compute from.
 */
#include "game/board/Slot.h"

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/board/DragRules.h"
#include "game/board/Neighbors.h"
#include "game/board/PathSearch.h"
#include "game/board/Tutorial.h"
#include "game/characters/Player.h"
#include "game/characters/Princess.h"
#include "game/characters/SlotObject.h"
#include "game/core/GameManager.h"
#include "game/core/ScreenShape.h"
#include "game/presentation/SoundManager.h"

#include <cmath>

namespace {

constexpr float kRiseSeconds = 0.9f;
constexpr float kSnapSeconds = 0.5f;
constexpr float kGlowSeconds = 0.25f;
/// Pointer travel (world units) below which a press has not yet become a drag.
constexpr float kDragThreshold = 0.1f;

void PlaySfx(const Slot::Clip& clip) {
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(clip);
}

} // namespace

// ---- set-up and life
// ----------------------------------------------------------------------------------------

void Slot::SetData(const BoardSpace& space, const SlotData& data, int Y,
                   std::shared_ptr<engine::Picture> towerSprite, std::shared_ptr<engine::Picture> glowSprite,
                   engine::Color color, int stt) {
    space_ = space;
    aboveNeighbors.clear();
    belowNeighbors.clear();
    glowColor = color;
    node()->SetActive(true);
    slotData = data;
    if (engine::SpriteRenderer* picture = spriteRenderer.get()) picture->sprite = std::move(towerSprite);
    if (engine::SpriteRenderer* glow = glowSR.get()) {
        glow->sprite = std::move(glowSprite);
        glow->color = color.WithAlpha(0);
    }
    // Row and height are separate ids: with Y 7 and startYOffset -2 the block keeps row 7 but
    // starts at height 5. Touching blocks need equal heights and adjacent rows.
    originPositionID = {data.X, Y};
    anchoredYId = currentYId = Y + data.startYOffset;
    dragYId = oldDragYId = oldDYId = static_cast<float>(anchoredYId);
    // Has to follow the sprite and id assignments above, because the rest position depends on the
    // new picture's width, the column and the row.
    ComputeRestPosition();
    position = originPosition;

    BoardFace& board = BoardFace::Current();
    if (data.characterType == EObject::Player)
        originObj = static_cast<SlotObject*>(board.Hero());
    else
        originObj = board.GetSlotObj(data.characterType, data.Id);
    PlaceOccupantFromRecord();

    if (engine::AudioSource* voice = dragAS.get()) voice->SetLoop(true);
    Silence(false);
    // Puts the node at its entry point while `position` keeps the rest position, which is the
    // target Open moves it to.
    Prepare();
    Open(stt);
}

void Slot::ComputeRestPosition() {
    BoardPoint rest =
        BoardGeometry::RestPosition(space_.layout, space_.base, space_.step, HalfWidth(), originPositionID.x,
                                    originPositionID.y, slotData.startYOffset);
    pivotY = BoardGeometry::PivotY(space_.layout, originPositionID.x, originPositionID.y);
    originPosition = {rest.x, rest.y, rest.z};
}

// The record's object ends up either in currentObj or in `trap`, depending on canKill. A record
// without an object changes neither.
void Slot::PlaceOccupantFromRecord() {
    SlotObject* obj = originObj.get();
    if (!obj) return;
    obj->SetData(slotData.damage, slotData.bonusRatio, slotData.shield);
    if (obj->canKill) {
        currentObj = obj;
        SetObject(obj);
    } else {
        trap = obj;
        obj->SetSlot(this);
    }
}

float Slot::HalfWidth() const {
    const engine::SpriteRenderer* picture = spriteRenderer.get();
    return picture ? picture->LocalBounds().width / 2 : 0.0f;
}

float Slot::YAtHeight(float h) const {
    return BoardGeometry::YAtHeight(originPosition.y, h, originPositionID.y, slotData.startYOffset,
                                    space_.step);
}

void Slot::Prepare() {
    BoardPoint entry =
        BoardGeometry::EntryPosition(space_.layout, {position.x, position.y, position.z}, originPositionID.y);
    node()->SetLocalPosition({entry.x, entry.y, entry.z});
}

// `stt` only sets the delay of the rise, so blocks given different numbers can start one after
// another.
void Slot::Open(int stt) {
    // Taken before the tween starts, so the first FollowRise measures from the entry point and not
    // from a height left by an earlier motion.
    previousHeight_ = node()->WorldPosition().y;
    if (engine::AudioSource* voice = dragAS.get(); voice && SfxOn()) {
        voice->SetLoop(true);
        voice->Play();
    }
    positionTween = engine::TweenLocalPosition(*node(), position, kRiseSeconds)
                        .SetDelay(BoardGeometry::EntryDelay(stt))
                        .SetEase(engine::Ease::OutBack)
                        .OnStart([this] {
                            // Facing is chosen when the delay is over, from where the hero stands
                            // then. The hero himself gets true at a negative x; any other occupant
                            // gets true when the hero's x is below its own.
                            SlotObject* obj = currentObj.get();
                            const Player* hero = BoardFace::Current().Hero();
                            if (!obj || !hero) return;
                            const float heroX = hero->node()->WorldPosition().x;
                            if (obj == hero)
                                obj->Look(heroX < 0);
                            else
                                obj->Look(heroX < obj->node()->WorldPosition().x);
                        })
                        .OnUpdate([this] { FollowRise(); })
                        .OnComplete([this] {
                            Silence(false);
                            if (auto* she = dynamic_cast<Princess*>(currentObj.get())) she->PrincessCall();
                        });
}

// Disables and releases both the occupant and the trap. With `active` true the node stays on, as
// Renew needs, because the same block rises again.
void Slot::Clear(bool active) {
    // Ended first, so that a running rise or snap does not go on moving a block that has been
    // emptied.
    positionTween.Kill();
    if (SlotObject* obj = currentObj.get()) {
        obj->Disable();
        currentObj = nullptr;
    }
    if (SlotObject* obj = trap.get()) {
        obj->Disable();
        trap = nullptr;
    }
    if (!active) node()->SetActive(false);
}

void Slot::SetSorting() {
    node()->SetAsFirstSibling();
    if (SlotObject* obj = currentObj.get()) obj->node()->SetAsFirstSibling();
}

// Links block and object both ways. Null empties the block without telling the former occupant.
void Slot::SetObject(SlotObject* obj) {
    currentObj = obj;
    if (obj) obj->SetSlot(this);
}

void Slot::Destroy() {
    if (SlotObject* obj = currentObj.get()) obj->GetKill();
}

void Slot::Stop() {
    if (SlotObject* obj = currentObj.get()) obj->Stop();
}

bool Slot::StatusChanged() const {
    if (currentYId != originPositionID.y + slotData.startYOffset) return true;
    // On a trap block originObj is the trap and not currentObj, so comparing the two there would
    // report a change on an untouched block.
    if (!trap && currentObj != originObj) return true;
    const SlotObject* obj = currentObj.get();
    return obj && obj->statusChanged;
}

void Slot::Renew() {
    StartRoutine(RenewRoutine());
}

engine::Routine Slot::RenewRoutine() {
    previousHeight_ = node()->WorldPosition().y;
    // Set before the tween is built, because its completion clears the flag and lets the routine
    // go on to empty the block.
    waiting_ = true;
    const float rowOffset = space_.layout.rowOffset;
    // The distance grows with the row's distance from 7: row 3 goes to position.y + 4 * rowOffset,
    // while row 7 ends at its own position.y.
    positionTween = engine::TweenLocalAxis(
                        *node(), engine::Axis::Y,
                        position.y - rowOffset * static_cast<float>(originPositionID.y - 7), kRiseSeconds)
                        .SetEase(engine::Ease::InBack)
                        .OnUpdate([this] { FollowRise(); })
                        .OnComplete([this] {
                            Silence(false);
                            waiting_ = false;
                        });
    co_await engine::WaitWhile([this] { return waiting_; });

    Clear(true);
    aboveNeighbors.clear();
    belowNeighbors.clear();
    anchoredYId = currentYId = originPositionID.y + slotData.startYOffset;
    dragYId = oldDragYId = oldDYId = static_cast<float>(anchoredYId);
    // ComputeRestPosition overwrites all of originPosition, so the z is saved and put back to keep
    // the block at its present depth.
    const float z = originPosition.z;
    ComputeRestPosition();
    originPosition.z = z;
    position = originPosition;
    PlaceOccupantFromRecord();
    BoardFace& board = BoardFace::Current();
    // The block whose record holds the hero becomes the player's block again, wherever he stood
    // before the renewal.
    if (originObj && originObj.get() == board.Hero()) board.SetPlayerSlot(this);

    co_await engine::Wait(0.6f);
    // Prepare is not repeated: the rise starts from where the descent left the node.
    Open(0);
}

// While `play` is true lower rows get the higher order, row 3 getting 17 and row 7 getting 13;
// otherwise the order returns to 0.
void Slot::RenewOrder(bool play) {
    if (engine::SortingGroup* group = sortingGroup.get())
        group->sortingOrder = play ? 20 - originPositionID.y : 0;
}

// ---- neighbours
// ------------------------------------------------------------------------------------------------

namespace {
const std::vector<Slot*>& BoardSlots() {
    return BoardFace::Current().Blocks();
}
} // namespace

void Slot::GetBelowNeighbors(std::vector<Slot*>& collected) {
    Neighbors::CollectBelow(BoardSlots(), *this, collected);
}

void Slot::GetAboveNeigbors(std::vector<Slot*>& collected) {
    Neighbors::CollectAbove(BoardSlots(), *this, collected);
}

// Put this block in `collected` beforehand. The search goes both up and down the rows, so a
// neighbour would otherwise find this block and list it too; the one-way searches above cannot
// come back.
void Slot::GetAllNeighbors(std::vector<Slot*>& collected) {
    Neighbors::CollectAll(BoardSlots(), *this, collected);
}

// Appends the path from the block next to the player's up to this one, and leaves `found` as it
// was when there is none. This block itself is not tested for being passable.
bool Slot::GetPath(std::vector<Slot*>& found, Slot* playerSlot, Slot* call, bool dodgeTrap) {
    if (!playerSlot) return false;
    std::vector<const Slot*> visited{this};
    if (call) visited.push_back(call);
    return PathSearch::detail::Search(BoardSlots(), *this, found, *playerSlot, call, dodgeTrap, visited);
}

// ---- dragging
// ----------------------------------------------------------------------------------------------------

bool Slot::SfxOn() const {
    // A stored 0 means sound on, and a missing key reads as 0, so effects play until the setting
    // is changed.
    return world()->prefs().GetInt(SoundManager::SfxKey, 0) == 0;
}

float Slot::PointerHeight(const engine::PointerEvent& e) const {
    if (const engine::Camera* camera = engine::Camera::Main(world()))
        return camera->ScreenToWorldPoint({e.position.x, e.position.y, 0}).y;
    // Without a camera pixels are scaled and flipped: y 250 gives -2.5. Callers use only the
    // difference between two results, so the origin does not matter.
    return -e.position.y / 100;
}

void Slot::OnPointerDown(const engine::PointerEvent& e) {
    BoardFace& board = BoardFace::Current();
    // Decided once per press. OnDrag and OnPointerUp only read it, so a refused press stays
    // refused until the pointer goes down again.
    canDrag = !board.Locked() && board.CheckTutorial(this);
    if (!canDrag) return;
    if (Tutorial* tutorial = board.GetTutorial()) tutorial->DoIt(true);
    startDragY = PointerHeight(e);
    openGlow();
}

void Slot::OnDrag(const engine::PointerEvent& e) {
    if (!canDrag) return;
    const std::vector<Slot*>& blocks = BoardFace::Current().Blocks();
    const float d = PointerHeight(e) - startDragY;
    if (!draging) {
        if (std::fabs(d) <= kDragThreshold) return;
        PlaySfx(tapClip);
        draging = true;
        if (engine::AudioSource* voice = dragAS.get(); voice && SfxOn()) {
            voice->SetLoop(true);
            voice->Play();
        }
        // A snap still running writes dragYId and position on each update and would pull against
        // the pointer; the gathered blocks' tweens are ended below for the same reason.
        positionTween.Kill();
        DragRules::Gather(blocks, *this);
        for (auto* group : {&aboveNeighbors, &belowNeighbors})
            for (Slot* b : *group) {
                b->positionTween.Kill();
                b->openGlow();
            }
        oldDragYId = DragRules::StartingPreviousHeight(d, space_.step, anchoredYId);
        return;
    }
    const GameManager* manager = GameManager::instance();
    // A missing manager or a ratio that is not positive falls back to the reference aspect, and to
    // 1 for the height, so no zero scale reaches the drag rules.
    const float screenRatio =
        manager && manager->scaleRatio > 0 ? manager->scaleRatio : screen_shape::kReferenceAspect;
    const float heightRatio = manager && manager->heightRatio > 0 ? manager->heightRatio : 1.0f;
    DragRules::MoveTo(blocks, *this,
                      DragRules::PointerHeight(d, space_.step, screenRatio, heightRatio, anchoredYId),
                      space_.highest, crossing_);
    // The rules moved the heights; the look follows: dropped blocks settle where they stopped, blocks
    // that joined glow, and the whole group is drawn at the dragged height.
    for (Slot* b : crossing_.dropped)
        b->StopDrag(b->anchoredYId, true);
    for (Slot* b : crossing_.joined)
        b->openGlow();
    if (crossing_.groupChanged) PlaySfx(surfaceMatchClip);
    // This block moves first because drag clamps its dragYId; the group then gets the clamped
    // height and stays level with it.
    drag(dragYId);
    for (auto* group : {&aboveNeighbors, &belowNeighbors})
        for (Slot* b : *group)
            b->drag(dragYId);
}

void Slot::OnPointerUp(const engine::PointerEvent&) {
    if (!canDrag) return;
    // A press that never became a drag carried nothing: the groups still listed are those of an earlier
    // drag, and other drags may have moved those blocks since. Snapping them here would make blocks the
    // player did not touch jump back.
    const int settled = DragRules::Release(*this, draging);
    // Comes after Release, which needs `draging` as it was during the press; StopDrag clears it.
    StopDrag(settled);
    for (Slot* b : aboveNeighbors)
        b->StopDrag(settled);
    for (Slot* b : belowNeighbors)
        b->StopDrag(settled);
    // The whole-number heights are already final here, although the snap is still being drawn for
    // up to half a second. It is called for an accepted press without a drag as well.
    BoardFace::Current().MoveDone();
}

void Slot::drag(float h) {
    dragYId = BoardGeometry::ClampDragHeight(h, space_.highest);
    position.y = YAtHeight(dragYId);
    node()->SetLocalPosition(position);
}

void Slot::StopDrag(int h, bool instant) {
    draging = false;
    stopGlow();
    // The ids take the final height at once in both cases; only the drawn height lags behind when
    // the stop is not instant.
    currentYId = anchoredYId = h;
    if (instant) {
        dragYId = oldDragYId = static_cast<float>(h);
        position.y = YAtHeight(dragYId);
        node()->SetLocalPosition(position);
        Silence(true);
        return;
    }
    positionTween.Kill();
    // The tween drives dragYId rather than the node, and its easing may carry it past `h` and
    // back. The ids are not touched by that overshoot.
    positionTween = engine::TweenFloat(
                        this, [this] { return dragYId; }, [this](float v) { dragYId = v; },
                        static_cast<float>(h), kSnapSeconds)
                        .SetEase(engine::Ease::OutBack)
                        .OnUpdate([this] {
                            oldDragYId = dragYId;
                            position.y = YAtHeight(dragYId);
                            node()->SetLocalPosition(position);
                            // The target volume is the height moved since the last update times
                            // 20: a step of 0.02 gives 0.4.
                            FollowVolume(std::fabs(dragYId - oldDYId) * 20, 4);
                            oldDYId = dragYId;
                        })
                        .OnComplete([this] { Silence(true); });
}

void Slot::openGlow() {
    // Ends the opposite fade first, since two tweens on one colour would fight over its alpha.
    glowTween.Kill();
    glowColor.a = 1;
    if (engine::SpriteRenderer* glow = glowSR.get())
        glowTween = engine::TweenColor(*glow, glowColor, kGlowSeconds);
}

void Slot::stopGlow() {
    glowTween.Kill();
    glowColor.a = 0;
    if (engine::SpriteRenderer* glow = glowSR.get())
        glowTween = engine::TweenColor(*glow, glowColor, kGlowSeconds);
}

void Slot::FollowRise() {
    const float height = node()->WorldPosition().y;
    FollowVolume(std::fabs(height - previousHeight_), 5);
    previousHeight_ = height;
}

// With `stop` false the voice plays on at volume 0, so FollowVolume can make it heard again
// without another Play.
void Slot::Silence(bool stop) {
    if (engine::AudioSource* voice = dragAS.get()) {
        voice->SetVolume(0);
        if (stop) voice->Stop();
    }
    // Reset together with the voice, or the next FollowVolume would jump back to the old loudness.
    currentVolume = 0;
}

void Slot::FollowVolume(float change, float rate) {
    // Limits the change per call: at rate 5 and a frame of 0.02 s the volume moves by at most 0.1,
    // which smooths jerky motion.
    currentVolume = engine::MoveTowards(currentVolume, change, rate * world()->clock().DeltaTime());
    if (engine::AudioSource* voice = dragAS.get()) voice->SetVolume(currentVolume);
}

// Works per frame and not per pointer event, so a block held still fades to silence. It stops once
// `draging` is cleared, leaving oldDYId to the snap's own update.
void Slot::Update() {
    if (!draging) return;
    FollowVolume(std::fabs(dragYId - oldDYId) * 20, 3);
    oldDYId = dragYId;
}
