// The in-app review request and the social SDK's start-up and its pausing of the game.
#include "engine/io/Log.h"
#include "game/services/FacebookManager.h"
#include "game/services/ServiceTestSupport.h"

#include <gtest/gtest.h>

namespace {

using svctest::Rig;
using svctest::Settings;

// Needs a ReviewClient under the services node, since the result is dereferenced at once. The
// reference is good only as long as the rig lives.
KIVO::ReviewClient& Review(Rig& rig) {
    return *rig.services->GetComponentInChildren<KIVO::ReviewClient>();
}

TEST(ReviewSocialTest, AReviewRequestLaunchesTheDialogOnlyWhereTheStoreServiceExists) {
    for (bool available : {true, false}) {
        SCOPED_TRACE(available ? "store service present" : "no store service");
        sdk::SdkSettings settings = Settings();
        settings.reviewServiceAvailable = available;
        Rig rig(settings);
        rig.Boot();
        KIVO::ReviewClient& client = Review(rig);
        client.StartRequestReview();
        rig.world.Step(); // the ticket's answer
        // The ticket's answer is held between the request and the end of the dialog, and stays
        // empty where there is no store service.
        EXPECT_EQ(client.playReviewInfo.has_value(), available);
        rig.world.Step(2); // the dialog flow ends
        // Empty in both cases: with the service because the finished flow clears it, without it
        // because it was never filled.
        EXPECT_FALSE(client.playReviewInfo.has_value());
        EXPECT_EQ(rig.Local().review.LaunchedDialogs().size(), available ? 1u : 0u);
    }
}

TEST(ReviewSocialTest, RateGameRequestsRunSideBySide) {
    Rig rig;
    rig.Boot();
    rig.Bridge().RateGame();
    // Asked for before any step has run, so the first request is still waiting. Two dialogs in the
    // end mean that the second neither replaced nor was refused because of the first.
    rig.Bridge().RateGame();
    rig.world.Step(3);
    EXPECT_EQ(rig.Local().review.LaunchedDialogs().size(), 2u);
}

TEST(ReviewSocialTest, ShowingTheGameAgainLeavesTheTimeScaleAtOne) {
    for (float before : {1.0f, 0.0f}) { // 0: the tutorial had paused the game
        SCOPED_TRACE(before);
        Rig rig;
        rig.Boot();
        rig.world.Step(2);
        rig.world.clock().SetTimeScale(before);
        // The change of visibility is given one step to reach the game clock, here and when the
        // game is shown again.
        rig.Local().social.SimulateVisibility(false);
        rig.world.Step();
        EXPECT_EQ(rig.world.clock().TimeScale(), 0.0f);
        rig.world.Step(30);
        EXPECT_EQ(rig.world.clock().DeltaTime(), 0.0f) << "the game's clock stands while hidden";
        rig.Local().social.SimulateVisibility(true);
        rig.world.Step();
        // The earlier scale is not restored: a game that stood at 0 before it was hidden also
        // comes back at 1.
        EXPECT_EQ(rig.world.clock().TimeScale(), 1.0f);
    }
}

TEST(ReviewSocialTest, TheSocialSdkRecordsTheActivationOrLogsItsFailure) {
    for (bool initialises : {true, false}) {
        SCOPED_TRACE(initialises);
        sdk::SdkSettings settings = Settings();
        settings.socialInitialises = initialises;
        Rig rig(settings);
        engine::LogCapture log;
        rig.Boot();
        rig.world.Step(2);
        EXPECT_EQ(rig.Local().social.Activations(), initialises ? 1 : 0);
        EXPECT_EQ(log.Contains("Failed to Initialize the Facebook SDK"), !initialises);
        // A manager that starts once the SDK is up records an activation straight away.
        rig.services->AddComponent<KIVO::FacebookManager>();
        rig.world.Step();
        // With the SDK up, the first manager's activation and the new one's make 2. Where
        // initialising failed, the later manager adds none either.
        EXPECT_EQ(rig.Local().social.Activations(), initialises ? 2 : 0);
    }
}

} // namespace
