#pragma once
// Local social SDK: initialisation succeeds or fails as the settings say, activations are counted and
// logged, and tests or a debug key can make it hide and show the game. Main thread only.
#include "sdk/SdkContext.h"
#include "sdk/SdkSettings.h"
#include "sdk/Social.h"

#include <memory>

namespace sdk {

class LocalSocial final : public Social {
  public:
    LocalSocial(Context context, const SdkSettings& settings);

    bool IsInitialized() const override;
    void Initialize(std::function<void()> onInitialized,
                    std::function<void(bool gameShown)> onVisibilityChanged) override;
    void ActivateApp() override;

    /// As if the SDK covered (false) or uncovered (true) the game: the visibility handler is posted.
    void SimulateVisibility(bool gameShown);
    int Activations() const;

  private:
    struct Impl;
    std::shared_ptr<Impl> impl;
};

} // namespace sdk
