/*
 * Checks the short-lived pictures that accompany a fight: a number flying to its target, a wound
 * number rising, and an item flying to the hand. Each starts on an inactive node, is switched on
 * by its start call, advances with the world's frames and hides itself at the end. The two that
 * fly also report their landing through a callback, which must run once for a finished flight and
 * not at all for one replaced or stopped.
 */
#include "game/characters/DamageFlyText.h"
#include "game/characters/LevelItemFly.h"
#include "game/characters/WoundedText.h"

#include "engine/render/RectTransform.h"
#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

// Holds a world with one hidden number in it. The label is assigned by hand because the component
// reads it through its text field.
struct FlyingNumber {
    spire_test::TestWorld world;
    DamageFlyText* fly = nullptr;
    FlyingNumber() {
        engine::Node* n = world.CreateNode("damageFlyText");
        fly = n->AddComponent<DamageFlyText>();
        fly->text = n->AddComponent<engine::Text>();
        n->SetActive(false);
    }
};

TEST(DamageFlyText, LandsAfterHalfASecondThenHides) {
    FlyingNumber f;
    int landed = 0;
    f.fly->Fly({0, 0, 0}, {2, 4, 0}, "7", engine::Color::Red(), 40, [&] { ++landed; });
    EXPECT_TRUE(f.fly->node()->ActiveSelf());
    EXPECT_EQ(f.fly->text->text, "7");
    EXPECT_EQ(f.fly->text->fontSize, 4) << "a tenth of the source label's size";
    EXPECT_EQ(f.fly->text->color, engine::Color::Red());
    f.world.Step(15);
    EXPECT_NEAR(f.fly->node()->WorldPosition().y, 4 * 0.0625f, 1e-3f)
        << "in-quart: a sixteenth of the way at half time";
    // At 60 frames a second, half a second is 30 frames: after 15 + 14 the number is still in the
    // air, and the next frame lands it.
    f.world.Step(14);
    EXPECT_EQ(landed, 0);
    f.world.Step(1);
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(f.fly->node()->WorldPosition(), (Vec3{2, 4, 0}));
    EXPECT_FALSE(f.fly->node()->ActiveSelf());
    f.world.Step(60);
    EXPECT_EQ(landed, 1);
}

TEST(DamageFlyText, ANewFlightOrStopMeansTheOldNumberNeverLands) {
    FlyingNumber f;
    int first = 0, second = 0;
    f.fly->Fly({0, 0, 0}, {1, 1, 0}, "3", engine::Color::White(), 40, [&] { ++first; });
    f.world.Step(10);
    f.fly->Fly({0, 0, 0}, {1, 1, 0}, "5", engine::Color::White(), 40, [&] { ++second; });
    // A full second outlasts both flights, so a callback left over from the first would have shown
    // up by now.
    f.world.RunFor(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    f.fly->Fly({0, 0, 0}, {1, 1, 0}, "5", engine::Color::White(), 40, [&] { ++second; });
    f.fly->Stop();
    f.world.RunFor(1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(f.fly->node()->ActiveSelf());
}

TEST(DamageFlyText, ACallbackThatFliesAgainKeepsTheNewNumberInView) {
    FlyingNumber f;
    int chained = 0;
    f.fly->Fly({0, 0, 0}, {1, 0, 0}, "1", engine::Color::White(), 40, [&] {
        // The callback starts a flight on the node that is just landing. Hiding the node after the
        // callback instead of before it would switch the new number off, which the check at half a
        // second would catch.
        f.fly->Fly({1, 0, 0}, {2, 0, 0}, "2", engine::Color::White(), 40, [&] { ++chained; });
    });
    f.world.RunFor(0.5f);
    EXPECT_TRUE(f.fly->node()->ActiveSelf());
    f.world.RunFor(0.5f);
    EXPECT_EQ(chained, 1);
}

TEST(WoundedText, RisesAlongItsCurveThenHides) {
    spire_test::TestWorld world;
    engine::Node* n = world.CreateNode("wounded");
    auto* w = n->AddComponent<WoundedText>();
    w->text = n->AddComponent<engine::Text>();
    w->moveAmount = 2;
    w->moveSpeed = 2; // half a second
    w->moveAC = engine::AnimationCurve::Linear(0, 0, 1, 1);
    n->SetActive(false);

    w->View({1, 1, 0}, -3);
    EXPECT_EQ(w->text->text, "-3");
    EXPECT_TRUE(n->ActiveSelf());
    // 15 frames are 0.25 s, and at a speed of 2 a second that is progress 0.5. The linear curve
    // passes it on unchanged, so y is 1 + 2 x 0.5 = 2.
    world.Step(15);
    EXPECT_NEAR(w->Progress(), 0.5f, 1e-4f);
    EXPECT_NEAR(n->WorldPosition().y, 1 + 2 * 0.5f, 1e-4f);
    world.Step(15);
    EXPECT_TRUE(n->ActiveSelf()) << "the frame that reaches the top still shows it";
    EXPECT_NEAR(n->WorldPosition().y, 3, 1e-3f);
    world.Step(1);
    EXPECT_FALSE(n->ActiveSelf());

    w->View({0, 0, 0}, 4); // a new View restarts it
    EXPECT_EQ(w->Progress(), 0);
    EXPECT_TRUE(n->ActiveSelf());
}

TEST(LevelItemFly, FliesToTheHandWithASwellAndCallsBackOnce) {
    spire_test::TestWorld world;
    engine::Node* n = world.CreateNode("levelItemFly");
    auto* fly = n->AddComponent<LevelItemFly>();
    fly->itemImage = n->AddComponent<engine::Image>();
    n->SetActive(false);

    int landed = 0;
    fly->Fly(engine::Picture::Solid(30, 20, 0xffffffff, "item"), {0, 0, 0}, {0, 3, 0}, [&] { ++landed; });
    auto* rect = n->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->sizeDelta, (engine::Vec2{30, 20})) << "shown at its native size";
    world.Step(6);
    EXPECT_NEAR(n->LocalScale().x, 1.4f, 1e-4f) << "4 scale units a second: 1.4 after 0.1 s";
    // The swell takes 0.1 s up and 0.1 s down, so the item is back at scale 1 after 12 of its 30
    // frames and flies the rest at normal size.
    world.Step(6);
    EXPECT_NEAR(n->LocalScale().x, 1.0f, 1e-4f);
    world.Step(18);
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(n->ActiveSelf());

    // A picture replaced in flight, or stopped, never calls back.
    int replaced = 0, stopped = 0;
    fly->Fly(nullptr, {0, 0, 0}, {0, 3, 0}, [&] { ++replaced; });
    world.Step(10);
    fly->Fly(nullptr, {0, 0, 0}, {0, 3, 0}, [&] { ++landed; });
    world.RunFor(1);
    fly->Fly(nullptr, {0, 0, 0}, {0, 3, 0}, [&] { ++stopped; });
    world.Step(10);
    fly->Stop();
    world.RunFor(1);
    EXPECT_EQ(replaced, 0);
    // One landing comes from the first flight and one from the flight that replaced another; a
    // null picture does not keep a flight from finishing.
    EXPECT_EQ(landed, 2);
    EXPECT_EQ(stopped, 0);
    EXPECT_FALSE(n->ActiveSelf());
}

} // namespace
