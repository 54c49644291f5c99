/*
 * Tints the power numbers of the board's fighting occupants anew each frame, deciding each colour
 * with CombatRules::HeroWins, the rule Player::moving settles a fight by, so a label follows a
 * change in either side's numbers.
 */
#include "game/characters/FightColors.h"

#include "engine/render/Text.h"
#include "game/board/BoardFace.h"
#include "game/board/Slot.h"
#include "game/characters/CombatRules.h"
#include "game/characters/Player.h"
#include "game/characters/SlotObject.h"

std::optional<engine::Color> FightColors::NumberColor(const SlotObject& occupant, int heroDamage,
                                                      int heroShield) {
    if (!occupant.fightBack) return std::nullopt;
    const bool wins = CombatRules::HeroWins({heroDamage, heroShield, true},
                                            {occupant.damage, occupant.shield, occupant.fightBack});
    return wins ? kBeatable : kTooStrong;
}

void FightColors::Update() {
    const BoardFace& board = BoardFace::Current();
    const Player* hero = board.Hero();
    if (!hero) return;
    for (const Slot* slot : board.Blocks()) {
        const SlotObject* occupant = slot ? slot->currentObj.get() : nullptr;
        // The hero fights back too, so without this skip his own number would be tinted like an
        // opponent's.
        if (!occupant || occupant == hero) continue;
        engine::TextMesh* label = occupant->damageText.get();
        if (!label) continue;
        if (auto color = NumberColor(*occupant, hero->damage, hero->shield))
            label->color = color->WithAlpha(label->color.a); // a fading number keeps fading
    }
}
