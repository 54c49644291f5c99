#pragma once
// The coin counter of the home screen and its panels: the balance with thousands separated by full stops,
// and a pulse of the coin icon whenever the balance changes.
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Component.h"
#include "engine/time/Tween.h"
#include "game/core/Notification.h"

#include <cstdint>

class CoinUI : public engine::ComponentOf<CoinUI> {
  public:
    engine::Handle<engine::Text> coinText;
    /// The coin icon; flying coins land on its world position.
    engine::Handle<engine::Image> coinImg;
    engine::Tween tween;

    /// Shows the player's balance and pulses the icon.
    void getCoin();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Routine listenWhenReady();
    std::uint64_t listener = 0;
};
