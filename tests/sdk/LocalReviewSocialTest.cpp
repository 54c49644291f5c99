/*
 * Covers the review dialog, the social service and the bundle that holds all the services. A
 * review takes two steps, first a ticket and then a dialog opened with it, and both answers come
 * through the main-thread queue, as do the social callbacks. Switches in the settings choose
 * whether a service is there at all, so each failure path can be run without a real store or
 * network. The last test checks where the services keep their files when they share one context.
 */
#include "sdk/LocalReview.h"
#include "sdk/LocalServices.h"
#include "sdk/LocalSocial.h"
#include "sdk/SdkTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalReview, TicketThenDialogWhenTheStoreServiceIsThere) {
    sdktest::Harness h;
    sdk::LocalReview review(h.Context(), sdk::SdkSettings::Defaults());
    std::optional<sdk::ReviewTicketResult> got;
    review.RequestReviewTicket([&](const sdk::ReviewTicketResult& r) { got = r; });
    EXPECT_FALSE(got);
    h.executor.RunPending();
    ASSERT_TRUE(got);
    ASSERT_TRUE(got->ok);

    bool ended = false;
    // Both launches are made before the queue runs, so the ticket must be marked as used by the
    // call itself and not when the dialog ends.
    review.LaunchReviewDialog(got->ticket, [&] { ended = true; });
    review.LaunchReviewDialog(got->ticket, {}); // a ticket serves one dialog
    h.executor.RunPending();
    EXPECT_TRUE(ended);
    EXPECT_EQ(review.LaunchedDialogs(), std::vector<std::uint64_t>{got->ticket.id});
    EXPECT_TRUE(h.log.Has(sdk::LogLevel::Info, {"review dialog launched", std::to_string(got->ticket.id)}));
    EXPECT_TRUE(h.log.Has(sdk::LogLevel::Warning, {"already used"}));
}

TEST(LocalReview, NoTicketWithoutTheStoreService) {
    sdktest::Harness h;
    auto settings = sdk::SdkSettings::Defaults();
    settings.reviewServiceAvailable = false;
    sdk::LocalReview review(h.Context(), settings);
    std::optional<sdk::ReviewTicketResult> got;
    review.RequestReviewTicket([&](const sdk::ReviewTicketResult& r) { got = r; });
    h.executor.RunPending();
    ASSERT_TRUE(got);
    // The callback still comes when the service is missing, with ok false and a reason, so a
    // waiting caller is not left hanging.
    EXPECT_FALSE(got->ok);
    EXPECT_FALSE(got->error.empty());
    EXPECT_TRUE(review.LaunchedDialogs().empty());
}

TEST(LocalSocial, InitialisationActivationAndVisibility) {
    for (bool initialises : {true, false}) {
        SCOPED_TRACE(initialises);
        sdktest::Harness h;
        auto settings = sdk::SdkSettings::Defaults();
        settings.socialInitialises = initialises;
        sdk::LocalSocial social(h.Context(), settings);
        std::vector<std::string> seen;
        // One callback serves success and failure alike; it has to ask IsInitialized() which of
        // the two happened.
        social.Initialize([&] { seen.emplace_back(social.IsInitialized() ? "ready" : "failed"); },
                          [&](bool shown) { seen.emplace_back(shown ? "shown" : "hidden"); });
        EXPECT_TRUE(seen.empty());
        h.executor.RunPending();
        social.ActivateApp();
        social.SimulateVisibility(false);
        social.SimulateVisibility(true);
        // The one entry is the result of the initialisation; the two visibility changes are queued
        // until the next run.
        EXPECT_EQ(seen.size(), 1u) << "visibility is delivered on the main thread";
        h.executor.RunPending();
        EXPECT_EQ(seen, (std::vector<std::string>{initialises ? "ready" : "failed", "hidden", "shown"}));
        // An activation without a successful initialisation is not counted.
        EXPECT_EQ(social.Activations(), initialises ? 1 : 0);
    }
}

TEST(LocalServices, EveryStandInKeepsItsFilesInTheDataDirectory) {
    sdktest::Harness h;
    sdk::LocalServices services(h.Context(), sdk::SdkSettings::Defaults(), 1);
    // These calls make each service write once, so that its file exists when it is looked for
    // below. The vibrator keeps a list and logs instead.
    services.analytics.LogAppOpen();
    services.attribution.LogEvent("af_inters_api_called", {});
    services.notifications.RegisterChannel({"channel_id", "n", "d", sdk::NotificationImportance::Default});
    services.vibrator.Vibrate(40);
    for (const char* name : {"analytics.jsonl", "attribution.jsonl", "notifications.json"})
        EXPECT_TRUE(std::filesystem::exists(h.dir.path / name)) << name;
    // No file is named in the default settings, so the path falls back to the data directory.
    EXPECT_EQ(services.remoteConfig.File(), h.dir.path / "remote_config.json");
    EXPECT_EQ(services.vibrator.Vibrations(), std::vector<std::int64_t>{40});
    EXPECT_TRUE(h.log.Has(sdk::LogLevel::Info, {"vibrate 40 ms"}));
}

} // namespace
