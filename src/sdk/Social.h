#pragma once
// The social SDK as the game uses it at start-up: initialise it (with a completion and a handler told
// whether the SDK's own interface hides the game), and record an app activation.
#include <functional>

namespace sdk {

class Social {
  public:
    virtual ~Social() = default;
    virtual bool IsInitialized() const = 0;
    /// `onInitialized` runs on the main thread when initialisation ends (check IsInitialized);
    /// `onVisibilityChanged(gameShown)` runs on the main thread whenever the SDK hides or shows the game.
    virtual void Initialize(std::function<void()> onInitialized,
                            std::function<void(bool gameShown)> onVisibilityChanged) = 0;
    virtual void ActivateApp() = 0;
};

} // namespace sdk
