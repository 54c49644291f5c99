#include "game/board/Tower.h"

#include "engine/io/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/board/LevelEditor.h"
#include "game/board/LevelOutcomeRules.h"
#include "game/board/Neighbors.h"
#include "game/board/Slot.h"
#include "game/board/Tutorial.h"
#include "game/characters/Player.h"
#include "game/characters/SlotObject.h"
#include "game/characters/SlotObjectPool.h"
#include "game/core/GameManager.h"
#include "game/core/ScreenShape.h"
#include "game/presentation/SoundManager.h"
#include "game/services/BridgeController.h"
#include "game/services/FirebaseManager.h"

#include <limits>

namespace {

constexpr float kStartDelay = 0.125f;
/// Renewals of a replay start this far apart, and the last one needs this much longer to finish.
constexpr float kRenewSpacing = 0.124f;
constexpr float kRenewTail = 2.276f;

// Gives null for an index outside the list, so a style without a picture or colour falls back at
// the caller. The pointer holds only while the list is unchanged.
template <class T> const T* At(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(index)]
                                                               : nullptr;
}

/// The board where a scene has none: the default space, nothing on it, and callbacks that do nothing, so
/// an occupant shown outside a level (the home room's hero) behaves as it would on an idle board.
class RestingBoard final : public BoardFace {
  public:
    BoardSpace Space() const override { return {}; }
    const std::vector<Slot*>& Blocks() const override { return none_; }
    Slot* GetSlot(int) const override { return nullptr; }
    Player* Hero() const override { return nullptr; }
    int LevelId() const override { return 0; }
    bool Locked() const override { return false; }
    bool Finished() const override { return false; }
    bool CheckTutorial(Slot*) const override { return false; }
    Tutorial* GetTutorial() const override { return nullptr; }
    const Tower::Clip& KillEffectClip() const override { return silence_; }
    SlotObject* GetSlotObj(EObject, int) override { return nullptr; }
    void SetPlayerSlot(Slot*) override {}
    void MoveDone() override {}
    void WaitEnd() override {}
    void UpdateTarget(Slot*) override {}
    void RemovePlayerNeighBor(Slot*) override {}
    void ActiveCauHon() override {}
    void EnemiesLooking() override {}
    void UpdatePlayerSlot() override {}
    void Lost() override {}
    void StandInFront(SlotObject*) override {}
    void BackIntoBlocks(bool) override {}
    void ArrowHit(SlotObject*) override {}
    void FireBallStrike(SlotObject*) override {}
    void LightningStrike(SlotObject*) override {}
    void PoisonStrike(SlotObject*) override {}

  private:
    // Blocks and KillEffectClip return references, so the empty list and the empty clip must live
    // as long as the board itself.
    std::vector<Slot*> none_;
    Tower::Clip silence_;
};

} // namespace

// The scene's board wins whenever there is one; the resting board is built at the first call that
// finds none and is shared from then on. Ask again rather than keep the reference, which would go
// on naming the resting board after a Tower appears.
BoardFace& BoardFace::Current() {
    if (Tower* board = Tower::instance()) return *board;
    static RestingBoard resting;
    return resting;
}

Player* Tower::Hero() const {
    return player.get();
}

Tutorial* Tower::GetTutorial() const {
    return tutorial.get();
}

// ---- creation and start
// -----------------------------------------------------------------------------------------

void Tower::Awake() {
    GameManager* manager = GameManager::instance();
    if (!manager) {
        // Without the manager there is no resolution or scale to set up from, so scene 0 is loaded
        // instead and the rest is skipped.
        world()->scenes().LoadScene(0);
        return;
    }
    if (engine::Camera* camera = engine::Camera::Main(world()))
        camera->orthographicSize = screen_shape::CameraSize(manager->scaleRatio);
    for (const auto& canvas : worldSpaceCanvas)
        if (engine::RectTransform* rect = canvas.get())
            rect->sizeDelta = {static_cast<float>(manager->resolution.width),
                               static_cast<float>(manager->resolution.height)};
    // With the level makers' loader in the scene, the board shows only what the loader gives it.
    if (!LevelEditor::instance()) StartRoutine(startgame());
}

void Tower::Start() {
    // The facade answers banner requests by showing nothing; the request is still the board's to make.
    if (showBanner)
        if (KIVO::BridgeController* ads = KIVO::BridgeController::instance()) ads->ShowBannerAds();
}

engine::Routine Tower::startgame() {
    co_await WaitT(kStartDelay);
    // Kept as the last step, because SetData stops the board's routines on the way.
    LoadCurrentLevel(false);
}

engine::Routine Tower::WaitT(float seconds) {
    // The countdown lives in the member t, so only one wait may run at a time; two would both
    // subtract from it and end early. Zero or less returns without giving up a frame, and a longer
    // wait can overrun by part of a frame.
    t = seconds;
    while (t > 0) {
        co_await engine::NextFrame();
        t -= world()->clock().DeltaTime();
    }
}

// ---- loading
// ---------------------------------------------------------------------------------------------------

void Tower::LoadCurrentLevel(bool replay) {
    const PlayerData* record = GameManager::Record();
    currentLevelId = record ? record->CurrentLevelId() : 0;
    auto level = LoadLevelData(currentLevelId);
    if (!level) {
        engine::Log::Error("board: no playable record for level " + std::to_string(currentLevelId));
        return;
    }
    // A replay keeps the style already on the board, as reloadSlots does not go through
    // ApplyStyle.
    if (!replay) towerId = world()->random().Range(0, static_cast<int>(towerSprites.size()));
    SetData(*level, currentLevelId);
    setWait(true);
    if (engine::Node* base = castle.get()) {
        // Runs after SetData, which fills levelData and, on a fresh layout, towerOffsetY. The
        // level must have a block in its first row, whose column places the castle.
        BoardPoint p =
            BoardGeometry::CastlePosition(Layout(), towerOffsetY, levelData->rowDatas[0].slotDatas[0].X);
        base->SetLocalPosition({p.x, p.y, base->LocalPosition().z});
    }
}

void Tower::SetData(const LevelData& data, int levelId) {
    finished = true;
    // A waitColumns or reloadSlots left from an earlier load would otherwise reach Ready and open
    // the board in the middle of the new set-up.
    StopAllRoutines();
    victoryPanelPending_ = false;
    // The last fight's sides (kept in front through a defeat or the rescue) go back before their
    // blocks are cleared or renewed, so that they leave and come back with them.
    BackIntoBlocks(true);
    // The end-of-level framing lasts until the board is laid out again.
    if (engine::Camera* framing = playerCamera.get()) framing->node()->SetActive(false);
    // Level ids count from 0 and the label from 1, so id 0 is shown as 1.
    if (engine::Text* label = levelText.get()) label->text = "关卡 " + std::to_string(levelId + 1);
    // Worked out before loadSlots, which needs it to place the board node, and kept for later
    // levels once it is not 0.
    if (unitHeight == 0) unitHeight = rowOffset - offsetY;
    // The makers' loader always gets a fresh layout: an edited record must never be half renewed.
    if (!levelData || boardLevelId_ != levelId || *levelData != data || LevelEditor::instance()) {
        // Stored before the call, since loadSlots reads its rows from levelData; both values are
        // also what the next SetData compares against to choose a renewal.
        levelData = data;
        boardLevelId_ = levelId;
        loadSlots();
    } else {
        StartRoutine(reloadSlots());
    }
    // Style 0 plays the egyptClips and every other style the musicClips. The music is restarted
    // only when this choice changes, so going from style 1 to 3 lets it play on.
    musicStyle = towerId != 0 ? 1 : 0;
    if (musicStyle != lastMusicStyle) {
        lastMusicStyle = musicStyle;
        if (SoundManager* sound = SoundManager::instance())
            sound->PlayBGMusics(musicStyle == 1 ? musicClips : egyptClips);
    }
}

// A block is free while its own node is inactive. The caller must have the block shown before
// asking again, or the same one is handed out twice. The supply grows only when no block is free,
// and the result is null only when there is no template to copy either.
Slot* Tower::NextFreeSlot() {
    for (Slot* s : slotPool)
        if (!s->node()->ActiveSelf()) return s;
    const Slot* original = slotTemplate.get();
    if (!original) return nullptr;
    Slot* copy = world()->Instantiate(*original, node());
    slotPool.push_back(copy);
    return copy;
}

void Tower::ApplyStyle() {
    // Style 4 shows its castle picture untinted; the others are darkened to 74 percent.
    const engine::Color castleColor =
        towerId == 4 ? engine::Color::White() : engine::Color{0.74f, 0.74f, 0.74f, 1};
    const PictureRef* castlePicture = At(castleSprites, towerId);
    for (const auto& tower : castleTowers)
        if (engine::SpriteRenderer* picture = tower.get()) {
            picture->sprite = castlePicture ? *castlePicture : nullptr;
            picture->color = castleColor;
        }
    if (engine::SpriteRenderer* background = bg.get()) {
        const PictureRef* picture = At(bgSprites, towerId);
        background->sprite = picture ? *picture : nullptr;
    }
}

void Tower::loadSlots() {
    finished = true;
    // Clearing hides the old blocks, which makes them free for NextFreeSlot below, so it must come
    // before the layout loop.
    for (Slot* s : slots)
        s->Clear();
    slots.clear();
    // Both point into the level just cleared, and the loop sets them only if the new record holds
    // such an occupant.
    princess = nullptr;
    playerSlot = nullptr;
    towerOffsetY = BoardGeometry::TowerOffsetY(Layout());
    // Started at the opposite extremes so that the first block sets both. They end as the leftmost
    // and rightmost rest positions, from which the board's scale and place follow.
    float least = std::numeric_limits<float>::max();
    float greatest = std::numeric_limits<float>::lowest();

    ApplyStyle();
    const PictureRef* towerPicture = At(towerSprites, towerId);
    const PictureRef* glowPicture = At(towerGlowSprites, towerId);
    const engine::Color* glow = At(glowColors, towerId);

    const auto& rows = levelData->rowDatas;
    highestY = BoardGeometry::HighestY(rows.size());
    const BoardSpace space = Space();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < rows[i].slotDatas.size(); ++j) {
            const SlotData& record = rows[i].slotDatas[j];
            Slot* slot = NextFreeSlot();
            if (!slot) {
                engine::Log::Error("board: the scene gives no block template; the level cannot be laid out");
                return;
            }
            slot->SetData(space, record, static_cast<int>(i) + BoardGeometry::kFirstRowNumber,
                          towerPicture ? *towerPicture : nullptr, glowPicture ? *glowPicture : nullptr,
                          glow ? *glow : engine::Color::White(),
                          BoardGeometry::EntryOrder(rows.size(), i, j));
            // Read after the block's SetData, which puts the occupant in place.
            if (record.characterType == EObject::RescueTarget) princess = slot->currentObj;
            if (record.characterType == EObject::Player) playerSlot = slot;
            slot->node()->SetName("slot " + std::to_string(i) + " " + std::to_string(j));
            slots.push_back(slot);
            least = std::min(least, slot->originPosition.x);
            greatest = std::max(greatest, slot->originPosition.x);
        }
    }

    scaleRatio = BoardGeometry::ScaleRatio(least, greatest);
    const BoardPoint place =
        BoardGeometry::BoardNodePosition(scaleRatio, least, greatest, unitHeight, rows.size());
    const engine::Vec3 scale{scaleRatio, scaleRatio, scaleRatio};
    node()->SetLocalScale(scale);
    node()->SetLocalPosition({place.x, place.y, node()->LocalPosition().z});
    if (engine::Node* others = othersParent.get()) others->SetLocalScale(scale);
    if (!slotObjPools.empty())
        if (SlotObjectPool* first = slotObjPools.front().get())
            if (engine::Node* parent = first->node()->Parent()) {
                // The occupants' pools get the board's own scale and position, so that what they
                // hold lines up with the blocks.
                parent->SetLocalScale(scale);
                parent->SetLocalPosition(node()->LocalPosition());
            }
    // Each call makes its block the first child, so the last block laid out ends up in front of
    // the others in the child order. That is why it waits until all blocks exist.
    for (Slot* s : slots)
        s->SetSorting();
    WallInFront(true);
    const GameManager* manager = GameManager::instance();
    const bool instant = manager && manager->instantRise;
    // Finishes the rises at once; the wait below is then 0 to match.
    if (instant)
        for (Slot* s : slots)
            s->positionTween.Complete();
    StartRoutine(waitColumns(instant ? 0.0f : BoardGeometry::ReadySeconds(slots.size())));
    LogLevelStart();
}

engine::Routine Tower::waitColumns(float seconds) {
    co_await WaitT(seconds);
    WallInFront(false);
    // The guide opens before Ready, while the board is still closed to play.
    if (Tutorial* guide = tutorial.get()) guide->OpenAnim(currentLevelId);
    Ready();
    // Holds the moment play began, not a duration. This and the fail count are reset only on a
    // fresh layout, so fails add up over replays.
    timePlayed = static_cast<float>(world()->clock().Time());
    failCount = 0;
}

engine::Routine Tower::reloadSlots() {
    Lock(true);
    WallInFront(true);
    refresh_.clear();
    for (Slot* s : slots) {
        s->RenewOrder(true);
        // Blocks still as they were set up are left alone; a changed one is stopped first so that
        // no running movement works against its renewal.
        if (s->StatusChanged()) {
            s->Stop();
            refresh_.push_back(s);
        }
    }
    // With three changed blocks the renewals start at 0, 0.124 and 0.248 s and the loop ends at
    // 0.372 s. The tail brings this to 2.648 s, which is 2.4 s after the last start, the length of
    // one renewal.
    for (Slot* s : refresh_) {
        s->Renew();
        co_await WaitT(kRenewSpacing);
    }
    co_await WaitT(kRenewTail);
    // Covers all blocks, not just the renewed ones, because the replay order was given to all of
    // them.
    for (Slot* s : slots)
        s->RenewOrder(false);
    WallInFront(false);
    Ready();
}

void Tower::WallInFront(bool inFront) {
    // Above the highest draw order a renewing block takes (that of the lowest row).
    const int over = 20 - BoardGeometry::kFirstRowNumber + 1;
    for (const auto& piece : castleTowers)
        if (engine::SpriteRenderer* picture = piece.get()) picture->sortingOrder = inFront ? over : 0;
}

// Called from loadSlots only, so a replay that renews the board logs no new start.
void Tower::LogLevelStart() {
    const PlayerData* record = GameManager::Record();
    KIVO::FirebaseManager::LogEvent("level_start", {{"level", LevelOutcomeRules::LevelText(currentLevelId)},
                                                    {"current_gold", record ? record->Coin() : 0}});
}

// ---- flags and lookups
// --------------------------------------------------------------------------------------------

void Tower::Ready() {
    // Leaves the wait flag alone, which WaitEnd clears separately.
    locked = false;
    finished = false;
}

void Tower::Lock(bool value) {
    locked = value;
}

void Tower::setWait(bool value) {
    wait = value;
    // The replay button takes presses exactly while nothing is loading, acting or over.
    if (engine::Button* button = replayBtn.get()) button->interactable = ReplayInteractable();
}

void Tower::WaitEnd() {
    setWait(false);
}

// Finds the first pool whose original has both this kind and this id, and takes an object from it;
// null when no pool matches.
SlotObject* Tower::GetSlotObj(EObject type, int id) {
    for (const auto& handle : slotObjPools) {
        SlotObjectPool* pool = handle.get();
        const SlotObject* origin = pool ? pool->originSlotObj.get() : nullptr;
        if (origin && origin->characterType == type && origin->Id == id) return pool->GetSlotObj();
    }
    return nullptr;
}

Slot* Tower::GetSlot(int index) const {
    return index >= 0 && index < static_cast<int>(slots.size()) ? slots[static_cast<std::size_t>(index)]
                                                                : nullptr;
}

Slot* Tower::GetSlot(int x, int currentY, int originY, bool above, const std::vector<Slot*>* excepts) const {
    return Neighbors::Find(slots, x, currentY, originY, above, excepts);
}

void Tower::SetPlayerSlot(Slot* slot) {
    playerSlot = slot;
}

void Tower::UpdatePlayerSlot() {
    // The hero's own block is the source here; without a hero the last known block stays.
    if (const Player* hero = player.get()) playerSlot = hero->currentSlot.get();
}

bool Tower::CheckTutorial(Slot* slot) const {
    const Tutorial* guide = tutorial.get();
    const int lastTutorialLevel = guide ? guide->maxTutLevelId : Tutorial{}.maxTutLevelId;
    // Past the last tutorial level every block may be moved; up to and including it, only the one
    // block named below.
    if (lastTutorialLevel < currentLevelId) return true;
    const PlayerData* record = GameManager::Record();
    const int level = record ? record->CurrentLevelId() : currentLevelId;
    // Without a guide the level id itself serves as the block index. An index outside the board
    // makes GetSlot return null, so no real block passes.
    const int movable = guide ? guide->CheckMovableSlot(level) : level;
    return GetSlot(movable) == slot;
}
