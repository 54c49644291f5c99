// How panels and decorations appear, close and pulse: the appear's alpha and events on real time (so they
// play on while the game is paused), the move channel starting from wherever the element stands, the
// panel close that waits in game time for its longest child, and the pulse that stands still in a pause.
#include "game/presentation/ClosePanel.h"
#include "game/presentation/LoopAnim.h"
#include "game/presentation/SpriteAppear.h"
#include "game/presentation/UIAppear.h"

#include "engine/render/RectTransform.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using spire_test::TestWorld;

namespace {

// One frame. Checks around a deadline stop a few frames short of it and then step past it, so
// rounding in the summed time can't flip them.
constexpr float kFrame = TestWorld::kStep;

// The start value is where the appear begins; for a move it is an offset from the element's
// position. The default Back eases run past their end values on the way, so tests that need an
// exact halfway value pass Linear or Unset.
AppearAnim Channel(EAppearType type, engine::Vec3 start, engine::Ease ease = engine::Ease::OutBack,
                   engine::Ease closeEase = engine::Ease::InBack) {
    AppearAnim anim;
    anim.appearType = type;
    anim.startValue = start;
    anim.ease = ease;
    anim.closeEase = closeEase;
    return anim;
}

/// A hidden element with its own alpha group.
UIAppear* Element(TestWorld& world, const char* name, engine::Node* parent = nullptr) {
    engine::Node* node = world.CreateNode(name, parent);
    // Hidden before the component is added, so a test can set the fields first and start the
    // appear by showing the node.
    node->SetActive(false);
    auto* appear = node->AddComponent<UIAppear>();
    appear->canvasGroup = node->AddComponent<engine::CanvasGroup>();
    return appear;
}

float AlphaOf(const UIAppear* e) {
    return e->canvasGroup->alpha;
}

} // namespace

// The fade takes half of the duration: with 0.5 s the element is opaque at 0.25 s, while the scale
// runs on to 0.5 s. The second pass stops game time and expects the same result frame for frame.
TEST(UIAppear, AFadingElementIsOpaqueAfterHalfItsAppearAndFinishesAtItsEndEvenWhilePaused) {
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        TestWorld world;
        world.clock().SetTimeScale(timeScale);
        world.Step();
        UIAppear* e = Element(world, "Panel");
        e->fading = true;
        e->duration = 0.5f;
        e->anims = {Channel(EAppearType::scale, {0.5f, 0.5f, 1})};
        int started = 0, finished = 0;
        e->onStartEvt.Add([&] { ++started; });
        e->onFinishEvt.Add([&] { ++finished; });

        e->node()->SetActive(true);
        // The start values are applied inside SetActive, before any frame runs, so the element is
        // never drawn at its full size first.
        EXPECT_EQ(AlphaOf(e), 0);
        EXPECT_EQ(started, 1) << "no delay: the tweens start at once";
        EXPECT_EQ(e->node()->LocalScale().x, 0.5f);
        world.Step();
        EXPECT_GT(AlphaOf(e), 0);
        EXPECT_LT(AlphaOf(e), 0.1f);
        world.Step(13); // 14 frames: just under 0.25 s
        EXPECT_LT(AlphaOf(e), 1);
        world.Step(2);
        EXPECT_FLOAT_EQ(AlphaOf(e), 1);
        EXPECT_EQ(finished, 0);
        // 16 frames have run so far. This brings the total to 28, about 0.47 s, and the three
        // steps after it cross 0.5 s.
        world.RunFor(0.25f - 3 * kFrame);
        EXPECT_EQ(finished, 0);
        world.Step(3);
        EXPECT_EQ(finished, 1);
        EXPECT_FLOAT_EQ(e->node()->LocalScale().x, 1);
    }
}

// Without fading, alpha is a switch: 0 through the delay, then 1 at once while the rotation still
// plays. The starting angle of 90 is already set during the delay.
TEST(UIAppear, ANonFadingElementStaysInvisibleThroughItsDelayThenShowsWhole) {
    TestWorld world;
    UIAppear* e = Element(world, "Badge");
    e->appearDelay = 1;
    e->anims = {Channel(EAppearType::rotate, {0, 0, 90})};
    bool called = false;
    // Appear activates the hidden node itself. The callback is due after the 1 s delay, the
    // animation and a further 0.2 s.
    e->Appear([&] { called = true; }, 0.2f);
    EXPECT_TRUE(e->node()->ActiveSelf());
    world.RunFor(1 - 2 * kFrame);
    EXPECT_EQ(AlphaOf(e), 0);
    EXPECT_FLOAT_EQ(e->node()->LocalEulerAngles().z, 90);
    world.Step(3);
    EXPECT_EQ(AlphaOf(e), 1);
    EXPECT_GT(e->node()->LocalEulerAngles().z, 0) << "still turning into place";
    world.RunFor(0.5f);
    EXPECT_NEAR(e->node()->LocalEulerAngles().z, 0, 1e-3);
    EXPECT_FALSE(called) << "the callback waits its own delay after the appear";
    world.RunFor(0.2f + kFrame);
    EXPECT_TRUE(called);
}

// With Ease::Unset the channel's own curve shapes the motion, and the curve's whole time span is
// fitted to the duration.
TEST(UIAppear, AnUnsetEaseFollowsTheChannelsCurve) {
    const struct {
        const char* what;
        engine::AnimationCurve curve;
        // Progress expected 0.25 s into 0.5 s. The two-unit line is read at its time 1 and gives
        // 0.5, so the scale is 0.2 + 0.8 * 0.5 = 0.6; the constant curve leaves it at 0.2.
        float fractionAtHalf;
    } cases[] = {
        {"linear over two time units", engine::AnimationCurve::Linear(0, 0, 2, 1), 0.5f},
        {"held at the start", engine::AnimationCurve::Constant(0, 1, 0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Frames of 0.05 s make the five steps below land on the halfway point.
        TestWorld world(1, 0.05f);
        UIAppear* e = Element(world, "Panel");
        e->duration = 0.5f;
        AppearAnim anim = Channel(EAppearType::scale, {0.2f, 0.2f, 1}, engine::Ease::Unset);
        anim.appearAC = c.curve;
        e->anims = {anim};
        e->node()->SetActive(true);
        world.Step(5);
        EXPECT_NEAR(e->node()->LocalScale().x, 0.2f + 0.8f * c.fractionAtHalf, 1e-4);
    }
}

// The move's offset is added to the position at the start: 20 - 100 = -80, which then runs up to
// 20. The close runs back down to -80 and leaves the element there.
TEST(UIAppear, AMoveStartsFromWhereTheElementStandsSoAFinishedCloseDrifts) {
    TestWorld world;
    UIAppear* e = Element(world, "Ribbon");
    e->node()->SetLocalPosition({10, 20, 0});
    e->duration = 0.3f;
    e->closeDuration = 0.2f;
    e->anims = {Channel(EAppearType::move, {0, -100, 0})};
    e->node()->SetActive(true);
    EXPECT_FLOAT_EQ(e->node()->LocalPosition().y, -80);
    world.RunFor(0.4f);
    EXPECT_FLOAT_EQ(e->node()->LocalPosition().y, 20);

    bool closed = false;
    e->Close([&] { closed = true; });
    world.RunFor(0.3f);
    EXPECT_TRUE(closed);
    EXPECT_EQ(AlphaOf(e), 0) << "a non-fading element vanishes as its close begins";
    EXPECT_TRUE(e->node()->ActiveSelf()) << "closed without disable: still active";
    EXPECT_FLOAT_EQ(e->node()->LocalPosition().y, -80);

    e->Appear();
    // The offset is applied to the place where the close ended, -80 - 100 = -180, but the target
    // is still the first resting place, so the element returns to 20.
    EXPECT_FLOAT_EQ(e->node()->LocalPosition().y, -180);
    world.RunFor(0.4f);
    EXPECT_FLOAT_EQ(e->node()->LocalPosition().y, 20);
    EXPECT_FLOAT_EQ(e->node()->LocalPosition().x, 10);
}

TEST(UIAppear, AnInterfaceElementMovesIntoItsLaidOutPlace) {
    TestWorld world;
    engine::RenderSystem render(world);
    engine::Node* canvas = world.CreateNode("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    world.Step();
    UIAppear* e = Element(world, "Window", canvas);
    auto* rect = e->node()->AddComponent<engine::RectTransform>();
    rect->SetAnchor({0.5f, 1});
    rect->SetAnchoredPosition({0, -200});
    e->duration = 0.3f;
    e->anims = {Channel(EAppearType::move, {0, 300, 0})};
    e->node()->SetActive(true);
    world.RunFor(0.5f);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, -200);
    // The anchor is the top edge, half the screen height above the canvas centre, and the element
    // hangs 200 below it.
    EXPECT_FLOAT_EQ(e->node()->LocalPosition().y, static_cast<float>(render.Height()) / 2.0f - 200);
}

// Hiding stops the tweens where they are. Close on a hidden element also drops its callback, so a
// caller must not wait for it; ClosePanel::Close differs and calls back at once.
TEST(UIAppear, HidingFreezesTheElementAndCloseOnAHiddenOneDoesNothing) {
    TestWorld world;
    UIAppear* e = Element(world, "Panel");
    e->fading = true;
    e->closeDuration = 0.2f;
    e->anims = {Channel(EAppearType::scale, {0, 0, 1}, engine::Ease::Linear)};
    e->node()->SetActive(true);
    world.RunFor(0.1f);
    e->node()->SetActive(false);
    const float scale = e->node()->LocalScale().x;
    const float alpha = AlphaOf(e);
    world.RunFor(0.5f);
    EXPECT_EQ(e->node()->LocalScale().x, scale);
    EXPECT_EQ(AlphaOf(e), alpha);
    EXPECT_GT(scale, 0);
    EXPECT_LT(scale, 1);

    bool called = false;
    e->Close([&] { called = true; }, true);
    world.RunFor(0.5f);
    EXPECT_FALSE(called);
    EXPECT_FALSE(e->node()->ActiveSelf());
}

// Unlike the appear, whose fade ends at half its duration, the close fades across the whole of
// closeDuration.
TEST(UIAppear, AFadingCloseFadesOverItsDurationAndCanHideTheElement) {
    TestWorld world;
    UIAppear* e = Element(world, "Panel");
    e->fading = true;
    e->duration = 0.2f;
    e->closeDuration = 0.3f;
    e->anims = {Channel(EAppearType::scale, {0.5f, 0.5f, 1}, engine::Ease::OutBack, engine::Ease::Linear)};
    e->node()->SetActive(true);
    world.RunFor(0.3f);
    int closed = 0;
    e->Close([&] { ++closed; }, true, 0.1f);
    world.RunFor(0.1f);
    EXPECT_EQ(AlphaOf(e), 1) << "the close waits its delay";
    world.RunFor(0.15f);
    // 0.25 s after the call is 0.15 s into the 0.3 s close, so alpha is at half and the scale
    // halfway from 1 to 0.5. The tolerances leave room for about one frame.
    EXPECT_NEAR(AlphaOf(e), 0.5f, 0.06f);
    EXPECT_NEAR(e->node()->LocalScale().x, 0.75f, 0.03f);
    world.RunFor(0.15f + kFrame);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(AlphaOf(e), 0);
    EXPECT_FALSE(e->node()->ActiveSelf());
}

// The component finds the SpriteRenderer on its own node. Opacity again comes at half the
// duration, so 0.1 s of 0.4 s gives an alpha of 0.5.
TEST(SpriteAppear, FadesTheSpriteDrawnWhite) {
    TestWorld world;
    engine::Node* node = world.CreateNode("Statue");
    node->SetActive(false);
    auto* sprite = node->AddComponent<engine::SpriteRenderer>();
    sprite->color = {1, 0, 0, 1};
    auto* appear = node->AddComponent<SpriteAppear>();
    appear->fading = true;
    appear->duration = 0.4f;
    node->SetActive(true);
    EXPECT_EQ(appear->spriteRenderer.get(), sprite);
    EXPECT_EQ(sprite->color.a, 0);
    world.RunFor(0.1f);
    EXPECT_NEAR(sprite->color.a, 0.5f, 0.05f);
    world.RunFor(0.4f);
    EXPECT_EQ(sprite->color.a, 1);
    EXPECT_EQ(sprite->color.g, 1) << "a tint set beforehand is replaced by white";
}

namespace {

// A panel with two registered children whose closes last 0.3 s and 0.6 s. The event handlers hold
// this, so a Panel must stay where it was built: don't copy or move it.
struct Panel {
    explicit Panel(TestWorld& world) {
        engine::Node* node = world.CreateNode("Panel");
        close = node->AddComponent<ClosePanel>();
        for (float seconds : {0.3f, 0.6f}) {
            UIAppear* child = Element(world, "Child", node);
            child->closeDuration = seconds;
            child->fading = true;
            child->duration = 0.1f;
            child->node()->SetActive(true);
            close->UpdateUIAppear(child);
            children.push_back(child);
        }
        close->onStartCloseEvt.Add([this] { order.emplace_back("start"); });
        // Records whether the node is still active at the moment of the event, so the order check
        // also proves that the panel is hidden before onCloseEvt fires.
        close->onCloseEvt.Add(
            [this] { order.emplace_back(close->node()->ActiveSelf() ? "close" : "close hidden"); });
    }
    ClosePanel* close = nullptr;
    std::vector<UIAppear*> children;
    std::vector<std::string> order;
};

} // namespace

TEST(ClosePanel, WaitsInGameTimeForItsLongestChildThenHidesAndReports) {
    TestWorld world;
    Panel panel(world);
    // Lets the children's 0.1 s appears finish before the close begins.
    world.RunFor(0.2f);
    panel.close->Close([&] { panel.order.emplace_back("callback"); });
    EXPECT_EQ(panel.order, std::vector<std::string>{"start"});
    world.RunFor(0.6f - 2 * kFrame);
    EXPECT_TRUE(panel.close->node()->ActiveSelf());
    EXPECT_EQ(AlphaOf(panel.children[0]), 0) << "the shorter child has closed";
    world.Step(3);
    EXPECT_FALSE(panel.close->node()->ActiveSelf());
    EXPECT_EQ(panel.order, (std::vector<std::string>{"start", "close hidden", "callback"}));
}

// The panel's wait and the children's fades run on different clocks. Two paused seconds finish the
// fades but take nothing off the wait, so the 0.6 s still has to pass afterwards.
TEST(ClosePanel, AClosingPanelStaysOpenWhileTheGameIsPaused) {
    TestWorld world;
    Panel panel(world);
    world.RunFor(0.2f);
    world.clock().SetTimeScale(0);
    panel.close->_close();
    world.RunFor(2);
    EXPECT_TRUE(panel.close->node()->ActiveSelf());
    EXPECT_EQ(AlphaOf(panel.children[1]), 0) << "the children's closes run on real time";
    world.clock().SetTimeScale(1);
    world.RunFor(0.6f + kFrame);
    EXPECT_FALSE(panel.close->node()->ActiveSelf());
}

TEST(ClosePanel, AHiddenPanelCallsBackAtOnceAndShowingItAgainReplaysEveryAppear) {
    TestWorld world;
    Panel panel(world);
    int opened = 0;
    panel.close->onOpenEvt.Add([&] { ++opened; });
    panel.close->node()->SetActive(false);
    bool called = false;
    panel.close->Close([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(panel.order.empty()) << "no events for a panel that was not open";

    // Hiding one child on its own makes sure that ActiveAll activates the children too, and not
    // just the panel above them.
    panel.children[0]->node()->SetActive(false);
    panel.close->ActiveAll();
    EXPECT_EQ(opened, 1);
    for (UIAppear* child : panel.children) {
        EXPECT_TRUE(child->node()->ActiveSelf());
        EXPECT_EQ(AlphaOf(child), 0) << "each child starts its appear";
    }
    // Passing false takes the child out of the list again, leaving one of the two.
    panel.close->UpdateUIAppear(panel.children[1], false);
    EXPECT_EQ(panel.close->uIAppears.size(), 1u);
}

// A pulse has two legs, 0.5 s each by default: up from 1 to 1.1, then back. The scale of 3 set
// beforehand is overwritten by the loop's own start value.
TEST(LoopAnim, PulsesInGameTimeAndStandsStillWhilePaused) {
    TestWorld world(1, 0.05f);
    engine::Node* node = world.CreateNode("Ribbon");
    node->SetActive(false);
    auto* loop = node->AddComponent<LoopAnim>();
    loop->from = 1;
    loop->to = 1.1f;
    loop->startEase = loop->endEase = engine::Ease::Linear;
    node->SetLocalScale({3, 3, 3});
    node->SetActive(true);
    EXPECT_EQ(node->LocalScale().x, 1);
    world.RunFor(0.25f);
    EXPECT_NEAR(node->LocalScale().x, 1.05f, 1e-4);
    world.RunFor(0.25f);
    EXPECT_NEAR(node->LocalScale().x, 1.1f, 1e-4);
    world.RunFor(0.5f + 0.05f);
    // 1.05 s have passed, 0.05 s into the second pulse: 1 + 0.1 * 0.05 / 0.5 = 1.01, which the
    // tolerance just admits.
    EXPECT_NEAR(node->LocalScale().x, 1.0f, 0.011f) << "back near the start, one frame into the next pulse";

    world.clock().SetTimeScale(0);
    world.Step();
    // Read one frame after the time scale changed, so the comparison covers only frames that ran
    // wholly paused.
    const float paused = node->LocalScale().x;
    world.RunFor(1);
    EXPECT_EQ(node->LocalScale().x, paused);

    world.clock().SetTimeScale(1);
    node->SetActive(false);
    node->SetActive(true);
    EXPECT_EQ(node->LocalScale().x, 1) << "shown again: restarts from its start";
    world.RunFor(0.25f);
    EXPECT_NEAR(node->LocalScale().x, 1.05f, 1e-4);
}
