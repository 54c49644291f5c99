#pragma once
// One day of the bonus week: its coins (or the outfit of the seventh day), the received mark, the today
// mark, and the button that claims it while today's mark shows.
#include "engine/audio/AudioClip.h"
#include "engine/input/Button.h"
#include "engine/render/Text.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>

enum class EBonus : std::int32_t {
    Coin = 0,
    Outfit = 1,
};

class DailyBonusBtn : public engine::ComponentOf<DailyBonusBtn> {
  public:
    std::shared_ptr<const engine::AudioClip> coinPour;
    EBonus bonusType = EBonus::Coin;
    /// The coins of the day, or for the outfit day the outfit id.
    std::int32_t value = 0;
    engine::Handle<engine::Text> bonusText;
    engine::Handle<engine::Node> receiveObj;
    engine::Handle<engine::Node> todayObj;
    engine::Handle<engine::Button> btn;

    /// Shows the received mark when `taken` and the today mark when `claimable`; the button is usable when
    /// either shows.
    void SetData(bool taken, bool claimable);
    /// The day button: claims today's reward while this is today's day and not yet received.
    void _click();
    /// Pays the day: coins as a shower to the home counter, or the outfit, owned and worn at once.
    void GetBonus();
};
