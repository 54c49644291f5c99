// The rating prompt as the player meets it: the rhythm of prompts over finished levels, the stars and the
// confirm button tapped through the pointer, the thank-you view and the store page for a top rating.
#include "game/presentation/RateGame.h"
#include "game/scenes/RatePanel.h"

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using spire_test::TestWorld;

namespace {

// Ends with a slash because Find appends the rest of the path directly.
constexpr const char* kWindow = "Root/RateCanvas/RatePanel/RatePanelWindow/";

// The panel on a phone-sized screen, with the store link recorded instead of opened.
struct RateScene {
    RateScene() {
        render.SetNativeScreen(1080, 1920, 420);
        render.SetResolution(1080, 1920);
        // Each load of scene 0 runs this builder and points rate at the new panel. Fields set on
        // the old panel, such as openUrl, have to be set again after a reload.
        world.scenes().RegisterBuilder(0, [this](engine::World& w) {
            engine::Node* root = w.CreateNode("Root");
            rate = BuildRatePanel(w, root);
        });
        world.scenes().LoadSceneNow(0);
        rate->appUrl = "market://details?id=com.example.game";
        rate->openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }

    engine::Node* Find(const std::string& path) { return world.FindNode(kWindow + path); }
    // Presses and releases at the node's centre on screen, with a step after each so that the two
    // fall in separate frames. A failed ASSERT leaves only Tap, and the calling test carries on.
    void Tap(const std::string& path) {
        engine::Node* node = Find(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(node->ActiveInHierarchy()) << path << " is not shown";
        const auto at = render.ScreenCentreOf(node);
        ASSERT_TRUE(at.has_value()) << path;
        input.PointerDown(1, *at, true);
        world.Step();
        input.PointerUp(1, *at);
        world.Step();
    }

    bool Shown() const { return rate->node()->ActiveInHierarchy(); }
    bool Asking() const { return Shown() && rate->ratePanel->ActiveInHierarchy(); }
    bool Thanking() const { return Shown() && rate->thanksPanel->ActiveInHierarchy(); }
    // A star counts only if its toggle is on and its graphic is active, so a toggle whose picture
    // disagrees is not counted as lit.
    int LitStars() const {
        int lit = 0;
        for (const auto& star : rate->toggles)
            lit += star->IsOn() && star->graphic->ActiveSelf();
        return lit;
    }
    bool ConfirmPressable() const { return rate->rateBtn->IsInteractable(); }

    // The order of these members matters: they are built from top to bottom, and render needs
    // world, while input needs both.
    TestWorld world;
    engine::RenderSystem render{world};
    engine::Input input{world, render};
    RateGame* rate = nullptr;
    std::vector<std::string> opened;
};

enum class Do { CheckRate, TapStar, Confirm, TapThanksOk, TapClose };
enum class View { Hidden, Question, Thanks };

// One player action and what must be true after it. The defaults describe a hidden prompt with no
// rating and no store page opened.
struct Step {
    Do action;
    int times = 1; ///< CheckRate: calls in a row (each one but the last must show nothing); TapStar: the star
    View view = View::Hidden;
    int lit = -1; ///< lit stars while asking (-1: not checked)
    bool confirm = false;
    bool rated = false;
    // The total since the scene was made, not the number for this step, so steps after a top
    // rating must repeat the 1.
    int opened = 0;
};

// Runs the steps in order on one scene. The count of CheckRate calls carries on across steps, so
// failure messages give the call's place in the whole sequence.
void Play(RateScene& s, const std::vector<Step>& steps) {
    int calls = 0;
    for (std::size_t n = 0; n < steps.size(); ++n) {
        const Step& step = steps[n];
        switch (step.action) {
        case Do::CheckRate:
            for (int i = 0; i < step.times; ++i) {
                // Checks the result of the previous call before making the next. What the last
                // call shows is compared with step.view after the switch.
                if (i > 0) {
                    EXPECT_FALSE(s.Shown()) << "call " << calls << " showed the prompt";
                }
                s.rate->CheckRate();
                s.world.Step();
                ++calls;
            }
            break;
        case Do::TapStar:
            s.Tap("RateQuestion/Star" + std::to_string(step.times));
            break;
        case Do::Confirm:
            s.Tap("RateQuestion/RateConfirmButton");
            break;
        case Do::TapThanksOk:
            s.Tap("RateThanks/RateThanksOk");
            break;
        case Do::TapClose:
            s.Tap("RateCloseButton");
            break;
        }
        // Panels open and close with motion: let it play out.
        s.world.RunFor(0.5f);
        SCOPED_TRACE("step " + std::to_string(n) + " after call " + std::to_string(calls));
        EXPECT_EQ(s.Asking(), step.view == View::Question);
        EXPECT_EQ(s.Thanking(), step.view == View::Thanks);
        EXPECT_EQ(s.Shown(), step.view != View::Hidden);
        if (step.lit >= 0) {
            EXPECT_EQ(s.LitStars(), step.lit);
        }
        // The confirm button is compared only while the question is up, since steps with another
        // view leave confirm at its default.
        if (step.view == View::Question) {
            EXPECT_EQ(s.ConfirmPressable(), step.confirm);
        }
        EXPECT_EQ(s.rate->rated(), step.rated);
        // The fallback of -1 tells a key that was never written from a stored 0, so a lower rating
        // must leave no entry at all.
        EXPECT_EQ(s.world.prefs().GetInt(RateGame::RatedKey, -1), step.rated ? 1 : -1)
            << "rate_game is stored only for a top rating";
        EXPECT_EQ(static_cast<int>(s.opened.size()), step.opened);
    }
}

} // namespace

// Prompts come at calls 8, 18 and 28. Stars are numbered from 0, so Star2 lights three. Three or
// four stars lead to the thank-you view and a later prompt; all five open the store page, hide the
// panel and end the prompts, as the 40 further calls show.
TEST(RateGame, PromptsAtTheEighthFinishedLevelThenEveryTenthUntilATopRating) {
    RateScene s;
    Play(s, {
                {Do::CheckRate, 7},
                {Do::CheckRate, 1, View::Question, 1, false},
                {Do::TapStar, 2, View::Question, 3, true},
                {Do::Confirm, 1, View::Thanks},
                {Do::TapThanksOk},
                {Do::CheckRate, 9},
                {Do::CheckRate, 1, View::Question, 1, false}, // the 18th call
                {Do::TapStar, 3, View::Question, 4, true},
                {Do::Confirm, 1, View::Thanks},
                {Do::TapThanksOk},
                {Do::CheckRate, 10, View::Question, 1, false}, // the 28th call
                {Do::TapStar, 4, View::Question, 5, true},
                {Do::Confirm, 1, View::Hidden, -1, false, true, 1},
                {Do::CheckRate, 40, View::Hidden, -1, false, true, 1},
            });
    ASSERT_EQ(s.opened.size(), 1u);
    EXPECT_EQ(s.opened[0], "market://details?id=com.example.game");
}

// Closing counts like a low rating: after the prompt at call 8, nine calls stay silent and call 18
// prompts again.
TEST(RateGame, ClosingThePromptUnratedBringsItBackTenLevelsLater) {
    RateScene s;
    Play(s, {
                {Do::CheckRate, 8, View::Question, 1, false},
                {Do::TapClose},
                {Do::CheckRate, 9},
                {Do::CheckRate, 1, View::Question, 1, false},
            });
}

// The prompt opens with one star lit but the confirm button disabled. Tapping Star0 leaves the
// picture as it was and enables the button. A second tap on Star3 must not switch it off, and
// Star1 lowers the row to two.
TEST(RateGame, TappingTheChosenStarAgainKeepsTheStarsAsChosen) {
    RateScene s;
    Play(s, {
                {Do::CheckRate, 8, View::Question, 1, false},
                {Do::TapStar, 0, View::Question, 1, true},
                {Do::TapStar, 3, View::Question, 4, true},
                {Do::TapStar, 3, View::Question, 4, true},
                {Do::TapStar, 1, View::Question, 2, true},
            });
    // The point is the star's index from 0, so two lit stars give 1.
    EXPECT_EQ(s.rate->ratePoint(), 1);
}

// The rating is kept in the world's prefs, which outlive the scene, so loading the scene again
// stands for a later run.
TEST(RateGame, ATopRatingHoldsInLaterRunsAndThePanelShownWhileRatedThanks) {
    RateScene s;
    Play(s, {{Do::CheckRate, 8, View::Question, 1, false},
             {Do::TapStar, 4, View::Question, 5, true},
             {Do::Confirm, 1, View::Hidden, -1, false, true, 1}});
    // A later run reads the stored rating: its count starts again and still never prompts.
    s.world.scenes().LoadSceneNow(0);
    // The reload made a new panel, which doesn't have the recording callback from the constructor.
    s.rate->openUrl = [](const std::string&) { return true; };
    // 30 calls pass the 8th, 18th and 28th, where an unrated game would have prompted.
    for (int i = 0; i < 30; ++i)
        s.rate->CheckRate();
    EXPECT_FALSE(s.Shown());
    // Shown by anything else while rated, it goes straight to the thank-you view.
    s.rate->node()->SetActive(true);
    s.world.Step();
    EXPECT_TRUE(s.Thanking());
    EXPECT_FALSE(s.Asking());
    EXPECT_FALSE(s.rate->rateBtn->IsInteractable());
}

// The one star lit on opening is not a choice: without a tap, confirming neither leaves the
// question nor opens the store page.
TEST(RateGame, ConfirmDoesNothingBeforeAStarIsTapped) {
    RateScene s;
    s.rate->CheckRate();
    // With the call above this makes eight, the first prompt. No frame runs between them, so the
    // rhythm counts calls and not frames.
    for (int i = 0; i < 7; ++i)
        s.rate->CheckRate();
    s.world.RunFor(0.5f);
    s.Tap("RateQuestion/RateConfirmButton");
    EXPECT_TRUE(s.Asking());
    EXPECT_TRUE(s.opened.empty());
}
