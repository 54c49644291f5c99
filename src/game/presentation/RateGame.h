#pragma once
// The rate-the-game panel's prompt rhythm: every finished level counts, and the eighth count of a run
// (then every tenth after that) shows the prompt unless the player already gave a top rating. This
// form decides when to ask and shows the question view; the star toggles, the confirm button and the
// store link come with the panel's own controls.
#include "engine/scene/Component.h"

class RateGame : public engine::ComponentOf<RateGame> {
  public:
    /// Preference key: 1 once the player gave a top rating (absent reads as not rated).
    static constexpr const char* RatedKey = "rate_game";

    engine::Handle<engine::Node> ratePanel;   ///< the question view
    engine::Handle<engine::Node> thanksPanel; ///< the thank-you view
    /// Calls of CheckRate counted towards the next prompt; starts at 0 in every run.
    int playCount = 0;

    bool rated() const;
    void SetRated(bool value);
    int ratePoint() const { return ratePoint_; }

    /// Counts one finished level and shows the prompt when it is due.
    void CheckRate();

  private:
    int ratePoint_ = -1;
};
