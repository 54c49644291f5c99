#include "game/services/MAX_BannerAds.h"

#include "game/services/AdAnalytics.h"
#include "game/services/ServiceHub.h"

namespace KIVO {

void MAX_BannerAds::Awake() {
    if (bannerAdUnitId.empty())
        if (ServiceHub* hub = ServiceHub::Current()) bannerAdUnitId = hub->Settings().bannerAdUnitId;
}

void MAX_BannerAds::InitializeBannerAds() {
    ServiceHub* hub = ServiceHub::Current();
    if (!hub) return;
    sdk::AdEvents events;
    // A banner that ever paid would be measured like every other impression.
    events.revenuePaid = [](const sdk::AdInfo& ad) { LogAdImpression(ad); };
    sdk::AdMediation& ads = hub->Ads();
    ads.SetEvents(sdk::AdFormat::Banner, std::move(events));
    ads.CreateBanner(bannerAdUnitId, sdk::BannerPosition::BottomCenter);
    ads.SetBannerBackgroundColor(bannerAdUnitId, 0x00000000);
    created = true;
}

void MAX_BannerAds::HideBanner() {
    // Before the SDK made the banner there is nothing on screen to hide.
    if (!created) return;
    if (ServiceHub* hub = ServiceHub::Current()) hub->Ads().HideBanner(bannerAdUnitId);
}

} // namespace KIVO
