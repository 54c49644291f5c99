#pragma once
// The panel that ends a lost level: the defeat sound, and a replay or a skip to the next level.
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

#include <memory>

class LostUI : public engine::ComponentOf<LostUI> {
  public:
    std::shared_ptr<const engine::AudioClip> loseClip;

    /// The replay button: the board replays its level; the panel hides.
    void _Replay();
    /// The skip button: the level is counted as done and saved, then the next one starts. On the last
    /// level there is nothing to skip to: the board's all-levels-cleared panel shows instead.
    void _SkipLevel();

  protected:
    void OnEnable() override;
};
