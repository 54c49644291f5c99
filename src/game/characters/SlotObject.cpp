/*
 * Holds the numbers of whatever stands in a block and keeps its labels in step with them. SetData
 * starts an occupant's life by storing the numbers and activating its node, and Disable ends it by
 * hiding the node. In between, changes to power and shield go through SlotObjectNumbers and mark
 * statusChanged. Poses and attacks do nothing here and are left to the kinds.
 */
#include "game/characters/SlotObject.h"

#include "engine/scene/Node.h"
#include "game/board/BoardFace.h"
#include "game/board/Slot.h"
#include "game/characters/SlotObjectNumbers.h"
#include "game/presentation/SoundManager.h"

long long SlotObject::strength() const {
    // The sum is a long long because a large power and a large shield together could overflow an
    // int.
    return SlotObjectNumbers::Strength(damage, shield);
}

bool SlotObject::IsLive() const {
    return node() && node()->ActiveSelf();
}

void SlotObject::OnPointerDown(const engine::PointerEvent& e) {
    if (Slot* slot = currentSlot.get()) slot->OnPointerDown(e);
}

void SlotObject::OnDrag(const engine::PointerEvent& e) {
    if (Slot* slot = currentSlot.get()) slot->OnDrag(e);
}

void SlotObject::OnPointerUp(const engine::PointerEvent& e) {
    if (Slot* slot = currentSlot.get()) slot->OnPointerUp(e);
}

void SlotObject::SetData(int newDamage, float newBonusRatio, int newShield) {
    damage = newDamage;
    bonusRatio = newBonusRatio;
    shield = newShield;
    if (engine::TextMesh* label = damageText.get()) {
        label->text = SlotObjectNumbers::DamageLabel(damage, bonusRatio);
        label->node()->SetActive(true);
    }
    ShowShield();
    node()->SetActive(true);
    statusChanged = false;
}

void SlotObject::ShowShield() {
    if (engine::TextMesh* label = shieldText.get()) {
        label->text = SlotObjectNumbers::ShieldLabel(shield);
        label->node()->SetActive(shield > 0);
    }
}

void SlotObject::SetSlot(Slot* slot) {
    currentSlot = slot;
    // Leaving a block only forgets it; the node keeps its parent and position.
    if (!slot) return;
    node()->SetParent(slot->node(), false);
    const float standing = BoardFace::Current().Space().layout.offsetY;
    node()->SetLocalPosition({0, -standing, 0});
}

int SlotObject::AddDamage(int amount) {
    statusChanged = true;
    // The rule updates the power in place, which is why the label can be written from it on the
    // next line.
    const int applied = SlotObjectNumbers::ApplyDamage(damage, shield, amount);
    if (engine::TextMesh* label = damageText.get()) label->text = std::to_string(damage);
    // A dormant object cannot run routines; its label is hidden anyway.
    if (IsActiveAndEnabled()) StartRoutine(UpdateDamageText());
    return applied;
}

void SlotObject::AddShield(int amount) {
    statusChanged = true;
    shield = SlotObjectNumbers::ApplyShield(shield, amount);
    ShowShield();
}

int SlotObject::Wounded(int amount) {
    // A virtual call, so a kind that overrides AddDamage gets its own reaction here too.
    return AddDamage(amount);
}

void SlotObject::Stop() {
    if (engine::TextMesh* label = damageText.get()) label->node()->SetLocalScale({1, 1, 1});
}

void SlotObject::Look(bool) {}
void SlotObject::Idle() {}
void SlotObject::Walk() {}
float SlotObject::Attack(SlotObject*, bool) {
    return 0;
}

void SlotObject::GetKill() {
    // A trap lying in the block is not marked as changed.
    if (canKill) statusChanged = true;
}

void SlotObject::Disable() {
    // Puts the label back to normal size before the node is hidden, since SetData does not reset
    // the scale when the object is used again.
    Stop();
    node()->SetActive(false);
}

void SlotObject::Laugh(float delay) {
    if (SoundManager* sound = SoundManager::instance()) sound->PlayRndSfx(delay, victoryClips);
}

engine::Routine SlotObject::UpdateDamageText() {
    engine::Handle<engine::TextMesh> label = damageText;
    for (float target : {1.5f, 1.0f}) {
        // The label is looked up again each frame, so the pulse ends quietly if it has gone.
        while (engine::TextMesh* text = label.get()) {
            engine::Node* n = text->node();
            float scale = n->LocalScale().x;
            // Exact comparison works because MoveTowards stops on the target itself. From 1 to 1.5
            // at 5 units a second takes about 0.1 s, and the way back as long again.
            if (scale == target) break;
            float step = 5 * world()->clock().DeltaTime();
            scale = engine::MoveTowards(scale, target, step);
            n->SetLocalScale({scale, scale, scale});
            co_await engine::NextFrame();
        }
    }
}
