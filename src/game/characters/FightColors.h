#pragma once
// Colours the power numbers on the board so that a fight reads before it happens: a monster, wall or
// guard the hero can beat now shows its number in a light mint, one too strong in a deeper coral, and the
// colours follow his power as it changes. The two differ in brightness as well as hue, for players who
// cannot tell red from green. The hero's own number keeps his gold; items keep their white.
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

#include <optional>

class SlotObject;

class FightColors : public engine::ComponentOf<FightColors> {
  public:
    static constexpr engine::Color kBeatable{0.62f, 1.0f, 0.72f, 1};
    static constexpr engine::Color kTooStrong{1.0f, 0.42f, 0.36f, 1};

    /// The colour of an occupant's number against a hero of that power and shield; empty for occupants
    /// that do not fight back (their numbers keep their own colour).
    static std::optional<engine::Color> NumberColor(const SlotObject& occupant, int heroDamage,
                                                    int heroShield);

  protected:
    void Update() override;
};
