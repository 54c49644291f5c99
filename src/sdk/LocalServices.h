#pragma once
// All local stand-ins built from one context and one settings record, so the game's start-up has a
// single thing to make and a single thing to advance each frame.
#include "sdk/LocalAdMediation.h"
#include "sdk/LocalAnalytics.h"
#include "sdk/LocalAttribution.h"
#include "sdk/LocalNotifications.h"
#include "sdk/LocalRemoteConfig.h"
#include "sdk/LocalReview.h"
#include "sdk/LocalSocial.h"
#include "sdk/RecordingVibrator.h"

namespace sdk {

struct LocalServices {
    /// `seed` feeds the advertisement fill draws.
    LocalServices(const Context& context, const SdkSettings& chosen, std::uint32_t seed)
        : settings(chosen), ads(context, chosen, seed), analytics(context, chosen),
          remoteConfig(context, chosen), attribution(context), social(context, chosen),
          review(context, chosen), notifications(context), vibrator(context.logger) {}

    /// Call once per frame with the unscaled frame time.
    void Advance(double seconds) { ads.Advance(seconds); }

    SdkSettings settings;
    LocalAdMediation ads;
    LocalAnalytics analytics;
    LocalRemoteConfig remoteConfig;
    LocalAttribution attribution;
    LocalSocial social;
    LocalReview review;
    LocalNotifications notifications;
    RecordingVibrator vibrator;
};

} // namespace sdk
