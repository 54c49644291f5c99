#pragma once
// Analytics shared by the ad controllers: the paid impression and the placement parameter.
#include "sdk/AdMediation.h"

#include <optional>
#include <string>

namespace KIVO {

/// "ad_impression" with "ad_platform", "ad_source", "ad_unit_name", "ad_format", "value" and
/// "currency", in that order.
void LogAdImpression(const sdk::AdInfo& ad);

/// The placement an advertisement was shown with, or none: the game shows every advertisement
/// without one, and the analytics call then carries no parameter.
std::optional<std::string> PlacementOf(const sdk::AdInfo& ad);

} // namespace KIVO
