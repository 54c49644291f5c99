/*
 * Turns the hero's distance into a single strike per approach, with the handle, distance and flag
 * held by the calling trap.
 */
#include "game/characters/TrapContact.h"

#include "engine/scene/Node.h"
#include "game/board/BoardFace.h"
#include "game/characters/CombatRules.h"
#include "game/characters/Player.h"

SlotObject* TrapContact(SlotObject& trap, engine::Handle<SlotObject>& player, float& dist, bool& acted) {
    const BoardFace& board = BoardFace::Current();
    // Looked up again each frame while the handle is empty, since the board may have no hero yet.
    if (!player) player = static_cast<SlotObject*>(board.Hero());
    SlotObject* hero = player.get();
    // Only while a turn plays: the hero passing by while blocks rise or after the level's end is safe.
    if (!hero || !board.Locked() || board.Finished()) return nullptr;
    const engine::Vec3 offset = hero->node()->WorldPosition() - trap.node()->WorldPosition();
    dist = engine::Vec2{offset.x, offset.y}.Length();
    // Outside a turn this is not reached, so `acted` keeps its value and the trap cannot re-arm
    // then.
    switch (CombatRules::TrapCheck(acted, dist, board.Space().scale)) {
    case CombatRules::TrapAction::Rearm:
        acted = false;
        return nullptr;
    case CombatRules::TrapAction::Act:
        acted = true;
        return hero;
    case CombatRules::TrapAction::Nothing:
        return nullptr;
    }
    return nullptr;
}
