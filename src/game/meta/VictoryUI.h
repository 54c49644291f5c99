#pragma once
// The panel that ends a won level: credits the level's 100 coins at once, offers 300 to 400 more for a
// rewarded advertisement, plays the celebration, and leads to the next level or home.
#include "engine/audio/AudioClip.h"
#include "engine/input/Button.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Text.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

class VictoryUI : public engine::ComponentOf<VictoryUI> {
  public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    Clip victoryClip;
    std::vector<Clip> confettiClips;
    std::vector<engine::Handle<engine::ParticleBurst>> victoryPSs; ///< the confetti
    engine::Handle<engine::Text> coinText;    ///< what this victory pays: "+100", "+447" after the bonus
    engine::Handle<engine::Text> rewardText;  ///< the bonus on offer: "+347"
    engine::Handle<engine::Button> rewardBtn; ///< watch an advertisement for the bonus
    int coin = 0;                             ///< the base reward of this victory (always 100)
    int reward = 0;                           ///< the bonus for the rewarded advertisement, 300 to 400
    bool goHome = false;                      ///< the next button leads home instead of to the next level

    /// Pays the base reward, draws the bonus, shows the panel and starts the celebration. With
    /// `forceHome` the next button leads home.
    void Show(bool forceHome);
    /// The reward button: the bonus, only once the advertisement was watched to the end.
    void _GetReward();
    /// The next button: the next level, or home when none is left or `goHome` is set.
    void _NextLevel();
    /// The home button.
    void _Home();

  private:
    engine::Routine celebrate();
};
