#include "game/board/Tutorial.h"

#include "game/board/BoardFace.h"
#include "game/board/Slot.h"
#include "game/characters/Player.h"
#include "game/characters/SlotObject.h"
#include "game/core/GameManager.h"

namespace {

constexpr int kHandTrack = 0;
/// Where the hint line stands, in world units.
constexpr engine::Vec3 kHintAt{0, -3, 0};
/// The first level's explanation: each step waits this long (real seconds) after the previous one.
constexpr float kPanelPause = 0.5f;
constexpr float kVerdictPause = 1.0f;

void Show(engine::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

engine::Node* NodeOf(engine::Component* c) {
    return c ? c->node() : nullptr;
}
engine::Node* PanelOf(engine::TextMesh* text) {
    return text ? text->node()->Parent() : nullptr;
}

/// The player's current level; the board's level when no player record is loaded (a lone board).
int PlayerLevel() {
    if (const GameManager* manager = GameManager::instance()) return manager->playerData.CurrentLevelId();
    return BoardFace::Current().LevelId();
}

} // namespace

void Tutorial::Start() {
    if (engine::TextMesh* t = damage1Text.get()) t->sortingOrder = 2;
    if (engine::TextMesh* t = damage2Text.get()) t->sortingOrder = 2;
}

void Tutorial::OnDestroy() {
    // Leaving the scene in the middle of the first level's explanation must not leave the game paused.
    if (playing == kExplaining)
        if (engine::World* w = world()) w->clock().SetTimeScale(1);
}

void Tutorial::OpenAnim(int level) {
    if (level > maxTutLevelId) {
        playing = kClosed;
        node()->SetActive(false);
        return;
    }
    Show(PanelOf(damage1Text.get()), false);
    Show(PanelOf(damage2Text.get()), false);
    Show(arrowObj.get(), false);
    Show(NodeOf(okBtn.get()), false);
    Show(NodeOf(contentText.get()), false);
    // A highlight left on by an earlier tutorial (closed with its object hidden) must not show beside this
    // one.
    Show(mask.get(), false);
    mask = level >= 0 && level < static_cast<int>(masks.size()) ? masks[static_cast<std::size_t>(level)]
                                                                : nullptr;
    Show(mask.get(), false);

    playing = kGuiding;
    node()->SetActive(true);
    Show(NodeOf(skeleton.get()), true);
    doing = false;

    const BoardFace& board = BoardFace::Current();
    Slot* block = board.GetSlot(level);
    if (block) node()->SetWorldPosition(block->node()->WorldPosition());
    Show(mask.get(), true);

    engine::TextMesh* hint = contentText.get();
    switch (level) {
    case 0:
        if (engine::Node* m = mask.get(); m && block) {
            // Just behind the first block: that block is drawn over the highlight, the rest of the board
            // under it.
            const engine::Vec3 at = m->WorldPosition();
            m->SetWorldPosition({at.x, at.y, block->node()->WorldPosition().z + board.Space().scale * 0.5f});
        }
        currentAnim = vuotLen;
        if (hint) hint->text = "拖动方块让英雄进攻";
        if (engine::Button* ok = okBtn.get())
            if (engine::Node* holder = ok->node()->Parent()) holder->SetWorldPosition({0, 0, 0});
        break;
    case 1:
        currentAnim = vuotXuong;
        if (hint) hint->text = "也可以拖动任何其他块";
        break;
    case 2:
        currentAnim = vuotXuong;
        if (hint) hint->text = "生命值较低的敌人会自动首先被击中";
        break;
    default:
        // A scene that raises maxTutLevelId past the written hints still guides the drag, without a hint.
        currentAnim = vuotXuong;
        hint = nullptr;
        break;
    }
    if (hint) {
        hint->node()->SetActive(true);
        hint->node()->SetWorldPosition(kHintAt);
    }
    PlayHand();
}

void Tutorial::PlayHand() {
    if (engine::SkeletonAnimation* hand = skeleton.get()) hand->SetAnimation(kHandTrack, currentAnim, true);
}

void Tutorial::DoIt(bool value) {
    if (playing == kClosed || doing == value) return;
    doing = value;
    engine::SkeletonAnimation* hand = skeleton.get();
    if (value) {
        if (hand) hand->ClearTrack(kHandTrack);
        Show(NodeOf(hand), false);
    } else {
        PlayHand();
        Show(NodeOf(hand), true);
    }
}

void Tutorial::Done() {
    if (playing == kClosed) return;
    engine::SkeletonAnimation* hand = skeleton.get();
    if (playing == kExplaining || PlayerLevel() != 0) {
        playing = kClosed;
        if (hand) hand->ClearTrack(kHandTrack);
        node()->SetActive(false);
        return;
    }
    // The first turn of the first level: the game stops while the explanation plays on real time.
    playing = kExplaining;
    world()->clock().SetTimeScale(0);
    if (hand) hand->ClearTrack(kHandTrack);
    Show(NodeOf(hand), false);
    if (engine::TextMesh* hint = contentText.get()) hint->text.clear();

    const BoardFace& board = BoardFace::Current();
    const Player* hero = board.Hero();
    const Slot* enemyBlock = board.GetSlot(1);
    const SlotObject* enemy = enemyBlock ? enemyBlock->currentObj.get() : nullptr;
    auto copy = [](engine::TextMesh* from, engine::TextMesh* to) {
        if (!from || !to) return;
        if (engine::Node* panel = PanelOf(to)) panel->SetWorldPosition(from->node()->WorldPosition());
        to->text = from->text;
    };
    copy(hero ? hero->damageText.get() : nullptr, damage1Text.get());
    copy(enemy ? enemy->damageText.get() : nullptr, damage2Text.get());
    StartRoutine(explain());
}

engine::Routine Tutorial::explain() {
    engine::Node* first = PanelOf(damage1Text.get());
    engine::Node* second = PanelOf(damage2Text.get());
    co_await engine::WaitRealtime(kPanelPause);
    Show(first, true);
    co_await engine::WaitRealtime(kPanelPause);
    if (engine::Node* arrow = arrowObj.get(); arrow && first && second) {
        // Midway between the two powers; the scene points the arrow from the hero's towards the enemy's.
        const engine::Vec3 a = first->WorldPosition();
        const engine::Vec3 b = second->WorldPosition();
        arrow->SetWorldPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
        arrow->SetActive(true);
    }
    co_await engine::WaitRealtime(kPanelPause);
    Show(second, true);
    co_await engine::WaitRealtime(kVerdictPause);
    if (engine::TextMesh* hint = contentText.get()) hint->text = "英雄 > 敌人 => 击杀";
    co_await engine::WaitRealtime(kVerdictPause);
    Show(NodeOf(okBtn.get()), true);
}

void Tutorial::_Ok() {
    world()->clock().SetTimeScale(1);
    Show(mask.get(), false);
    Done();
}
