#pragma once
// A debug key for trying the advertisement path by hand: F9 (in the window, or `key f9` in a script)
// asks the ad bridge for a rewarded advertisement whose continuation logs "reward granted".
#include "engine/scene/Component.h"

#include <string>

class RewardedAdDebugKey : public engine::ComponentOf<RewardedAdDebugKey> {
  public:
    std::string key = "f9";

  protected:
    void Update() override;
};
