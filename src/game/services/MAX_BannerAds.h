#pragma once
// Owns the bottom banner ad unit. The banner is created with the SDK and stays hidden: the game plays
// without banners, and a request to hide it is passed on.
#include "engine/scene/Component.h"
#include "sdk/AdMediation.h"

#include <string>

namespace KIVO {

class MAX_BannerAds : public engine::ComponentOf<MAX_BannerAds> {
  public:
    /// The banner ad unit (16 lowercase hexadecimal digits); empty: the one of the sdk settings.
    std::string bannerAdUnitId;

    /// Registers the banner's revenue handler and creates the banner at the bottom centre with a
    /// fully transparent background.
    void InitializeBannerAds();
    void HideBanner();

  protected:
    void Awake() override;

  private:
    bool created = false;
};

} // namespace KIVO
