#pragma once
// The rate-the-game panel. Every finished level counts towards a prompt: the eighth count of a run, then
// every tenth after it, asks the player for one to five stars unless a top rating was already given. Four
// or five stars open the app's store page and are remembered for good; fewer only thank the player, and
// the prompt comes back later in the run.
#include "engine/input/Button.h"
#include "engine/scene/Component.h"

#include <functional>
#include <string>
#include <vector>

class RateGame : public engine::ComponentOf<RateGame> {
  public:
    /// Preference key: 1 once the player gave a top rating (absent reads as not rated).
    static constexpr const char* RatedKey = "rate_game";

    /// The store page opened for a top rating (the checked store link of the deployment settings).
    std::string appUrl;
    /// The confirm button: pressable only once a star was chosen.
    engine::Handle<engine::Button> rateBtn;
    /// The stars, numbered from 0; star i is lit exactly when i ≤ ratePoint.
    std::vector<engine::Handle<engine::Toggle>> toggles;
    engine::Handle<engine::Node> ratePanel;   ///< the question view
    engine::Handle<engine::Node> thanksPanel; ///< the thank-you view
    /// Calls of CheckRate counted towards the next prompt; starts at 0 in every run.
    int playCount = 0;
    /// Opens a link with the system's handler. By default OpenWithSystem.
    std::function<bool(const std::string&)> openUrl;

    /// Whether the player gave a top rating, as stored under RatedKey.
    bool rated() const;
    void SetRated(bool value);
    /// The chosen star index; -1 before the panel was first shown.
    int ratePoint() const { return _ratePoint; }
    /// Stores a new choice and lights the stars up to it; the same choice again changes nothing.
    void SetRatePoint(int value);

    /// Counts one finished level and shows the prompt when it is due.
    void CheckRate();
    /// A star was tapped: it becomes the choice and the confirm button takes presses.
    void _Rate(int point);
    /// The confirm button: three stars or fewer (index 3 or less) thank the player, more open the store.
    void _Rate();
    /// Remembers the top rating, hides the panel and opens the store page.
    void _OpenRate();

  protected:
    void Awake() override;
    /// Each time the panel shows: confirm disabled, the first star lit, and the thank-you view straight
    /// away for a player who already rated.
    void OnEnable() override;

  private:
    void thankYou();
    void LightStars();

    int _ratePoint = -1;
};
