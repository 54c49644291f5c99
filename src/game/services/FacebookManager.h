#pragma once
// Starts the social SDK with the game and records the app activation. While the SDK covers the game
// with its own interface the game is paused (time scale 0); when it uncovers the game, time runs again.
#include "engine/scene/Component.h"

namespace KIVO {

class FacebookManager : public engine::ComponentOf<FacebookManager> {
  protected:
    void Start() override;

  private:
    void InitCallback();
    void OnHideUnity(bool gameShown);
};

} // namespace KIVO
