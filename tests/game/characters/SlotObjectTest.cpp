// Occupants as components: the labels their numbers show, the shield-aware changes with the label pulse,
// turning dormant, and pools that hand dormant copies out again before they make new ones.
#include "game/characters/SlotObject.h"
#include "game/characters/SlotObjectPool.h"

#include "engine/render/Text.h"
#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

// Puts one SlotObject with its two label nodes into a test world and reads back what those labels
// show. The labels are children of the occupant's own node, so a copy of that node can bring its
// own pair.
struct Occupant {
    explicit Occupant(spire_test::TestWorld& world, engine::Node* parent = nullptr) {
        engine::Node* node = world.CreateNode("occupant", parent);
        obj = node->AddComponent<SlotObject>();
        obj->damageText = world.CreateNode("power", node)->AddComponent<engine::TextMesh>();
        obj->shieldText = world.CreateNode("shield", node)->AddComponent<engine::TextMesh>();
    }
    std::string Power() const { return obj->damageText->text; }
    std::string Shield() const { return obj->shieldText->text; }
    // Reads the label node's own flag, so the answer does not depend on whether the occupant
    // itself is active.
    bool ShieldShown() const { return obj->shieldText->node()->ActiveSelf(); }
    float PulseScale() const { return obj->damageText->node()->LocalScale().x; }
    SlotObject* obj;
};

TEST(SlotObject, SetDataWritesTheLabelsAndMakesTheObjectLive) {
    spire_test::TestWorld world;
    Occupant o(world);
    // Starts dormant, so the first SetData has to wake the object for IsLive to hold.
    o.obj->node()->SetActive(false);
    struct Case {
        int damage;
        float ratio;
        int shield;
        const char* power;
        bool shieldShown;
    };
    for (Case c :
         {Case{0, 0, 0, "0%", false}, Case{0, 0.3f, 0, "+30%", false}, Case{0, -0.25f, 0, "-25%", false},
          Case{5, 0, 2, "5", true}, Case{-4, 0.5f, 0, "-4", false}}) {
        o.obj->AddDamage(1); // a change, so SetData has something to clear
        o.obj->SetData(c.damage, c.ratio, c.shield);
        EXPECT_EQ(o.Power(), c.power);
        EXPECT_EQ(o.ShieldShown(), c.shieldShown) << c.power;
        EXPECT_TRUE(o.obj->IsLive());
        EXPECT_FALSE(o.obj->statusChanged);
    }
    // The last case had shield 0: its label is hidden, yet the text was still written.
    EXPECT_EQ(o.Shield(), "+0");
}

TEST(SlotObject, ChangesUpdateLabelsAndPulseThePowerLabel) {
    spire_test::TestWorld world;
    Occupant o(world);
    o.obj->SetData(10, 0, 5);
    // Shield 5 takes 5 of the 7, so -2 is applied and returned, and 10 becomes 8.
    EXPECT_EQ(o.obj->AddDamage(-7), -2);
    EXPECT_EQ(o.obj->damage, 8);
    EXPECT_EQ(o.obj->shield, 5) << "the shield absorbs without wearing";
    EXPECT_EQ(o.Power(), "8");
    EXPECT_TRUE(o.obj->statusChanged);
    // Strength adds the shield to the damage: 8 + 5 = 13.
    EXPECT_EQ(o.obj->strength(), 13);

    // Up to 1.5 and back at 5 scale units a second: 0.1 s each way.
    float highest = o.PulseScale();
    // Six frames of 1/60 s cover the 0.1 s climb. The highest value is kept because the label may
    // already be shrinking by the last frame.
    for (int frame = 0; frame < 6; ++frame) {
        world.Step();
        highest = std::max(highest, o.PulseScale());
    }
    EXPECT_FLOAT_EQ(highest, 1.5f);
    world.RunFor(0.15f);
    EXPECT_FLOAT_EQ(o.PulseScale(), 1.0f);

    o.obj->AddDamage(-3); // fully absorbed, and still a pulse
    EXPECT_EQ(o.obj->damage, 8);
    world.Step(3);
    EXPECT_GT(o.PulseScale(), 1.0f);
    // Stop puts the scale back at once; no world step runs before the check.
    o.obj->Stop();
    EXPECT_FLOAT_EQ(o.PulseScale(), 1.0f);

    // 5 - 10 is held at 0, and a shield of 0 hides its label.
    o.obj->AddShield(-10);
    EXPECT_EQ(o.obj->shield, 0);
    EXPECT_FALSE(o.ShieldShown());
    o.obj->AddShield(3);
    EXPECT_EQ(o.Shield(), "+3");
    EXPECT_TRUE(o.ShieldShown());
}

TEST(SlotObject, TwoPulsesMoveTheScaleInTheSameFrames) {
    spire_test::TestWorld world;
    Occupant o(world);
    o.obj->SetData(5, 0, 0);
    world.Step();
    o.obj->AddDamage(1);
    o.obj->AddDamage(1);
    world.Step();
    // Each pulse moves the label by 5 x 1/60 when it starts and again in the next frame.
    EXPECT_NEAR(o.PulseScale(), 1 + 4 * 5.0f / 60, 1e-4f);
}

TEST(SlotObjectPool, HandsOutDormantCopiesBeforeMakingNewOnes) {
    spire_test::TestWorld world;
    engine::Node* poolNode = world.CreateNode("pool");
    auto* pool = poolNode->AddComponent<SlotObjectPool>();
    Occupant origin(world, poolNode);
    origin.obj->characterType = EObject::Fruit;
    origin.obj->node()->SetActive(false);
    pool->originSlotObj = origin.obj;

    SlotObject* first = pool->GetSlotObj();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, origin.obj) << "the template itself is never handed out";
    EXPECT_EQ(first->node()->Parent(), poolNode);
    EXPECT_EQ(first->characterType, EObject::Fruit);
    EXPECT_FALSE(first->IsLive()) << "a copy starts dormant like its template";
    // Asking does not reserve a copy. It stays available until SetData makes it live, which is why
    // each copy below gets its data before the next request.
    EXPECT_EQ(pool->GetSlotObj(), first) << "still dormant: handed out again";

    first->SetData(1, 0, 0);
    SlotObject* second = pool->GetSlotObj();
    second->SetData(2, 0, 0);
    SlotObject* third = pool->GetSlotObj();
    third->SetData(3, 0, 0);
    EXPECT_EQ(pool->Made(), 3u);
    // Disabled in the reverse of the order they were made, which shows that age in the pool
    // decides and not the time of release.
    second->Disable();
    first->Disable();
    EXPECT_EQ(pool->GetSlotObj(), first) << "the oldest dormant copy first";
    EXPECT_EQ(pool->Made(), 3u);
    // The copy's labels are its own, not the template's.
    EXPECT_TRUE(first->damageText->node()->IsChildOf(first->node()));
}

} // namespace
