/*
 * Reports an ad's impression to Firebase, with its revenue labelled as US dollars, and reads an
 * ad's placement.
 */
#include "game/services/AdAnalytics.h"

#include "game/services/FirebaseManager.h"

namespace KIVO {

void LogAdImpression(const sdk::AdInfo& ad) {
    FirebaseManager::LogEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                                {"ad_source", ad.networkName},
                                                {"ad_unit_name", ad.adUnitId},
                                                {"ad_format", std::string(sdk::AdFormatName(ad.format))},
                                                {"value", ad.revenue},
                                                {"currency", "USD"}});
}

// An empty placement comes back as nullopt, so callers can leave it out instead of handling an
// empty name.
std::optional<std::string> PlacementOf(const sdk::AdInfo& ad) {
    if (ad.placement.empty()) return std::nullopt;
    return ad.placement;
}

} // namespace KIVO
