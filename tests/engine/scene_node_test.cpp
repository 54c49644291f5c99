// The node tree: transforms through parents, re-parenting, sibling order, lookup, activity, copies.
#include "core_probe.h"
#include "support/TestWorld.h"

#include "engine/io/Log.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

using engine::Handle;
using engine::Node;
using engine::Vec3;
using spire_test::EventLog;
using spire_test::Probe;
using spire_test::TestWorld;

namespace {
// Compares each axis with an absolute tolerance of 1e-4, because rotations go through trigonometry
// and seldom land on exact floats. The text in what is printed on failure, to tell apart several
// checks in one test.
void ExpectNear(Vec3 a, Vec3 b, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
// Lists the names in the order Children() yields them, so one comparison with a literal vector
// checks both membership and sibling order.
std::vector<std::string> Names(const Node* n) {
    std::vector<std::string> out;
    for (Node* c : n->Children())
        out.push_back(c->Name());
    return out;
}
} // namespace

// Each row places one child under one parent and gives the world position worked out by hand. The
// parent's own position has to be added last: turning after moving would give other results in the
// third row.
TEST(Node, WorldPositionAppliesParentsScaleRotationAndPosition) {
    // The third row traced: the local point (1, 0, 0) scaled by 2 is (2, 0, 0), turned 90 degrees
    // about z it is (0, 2, 0), and moved by the parent's (1, 0, 0) it is (1, 2, 0).
    struct Case {
        Vec3 parentPos, parentEuler, parentScale, childLocal, expectedWorld;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}},
        {{10, 5, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 0}, {11, 7, 0}},
        {{1, 0, 0}, {0, 0, 90}, {2, 2, 1}, {1, 0, 0}, {1, 2, 0}},
        {{0, 0, 0}, {0, 0, 180}, {1, 3, 1}, {0, 1, 0}, {0, -3, 0}},
        {{0, 0, 0}, {0, 0, 0}, {1, -1, 1}, {2, 2, 0}, {2, -2, 0}},
        {{0, 0, 0}, {0, 180, 0}, {1, 1, 1}, {2, 1, 0}, {-2, 1, 0}},
    };
    for (const Case& c : cases) {
        TestWorld w;
        Node* p = w.CreateNode("p");
        p->SetLocalPosition(c.parentPos);
        p->SetLocalEulerAngles(c.parentEuler);
        p->SetLocalScale(c.parentScale);
        Node* child = w.CreateNode("c", p);
        child->SetLocalPosition(c.childLocal);
        ExpectNear(child->WorldPosition(), c.expectedWorld);
        // The setter has to undo the parent's transform to find the local position. In the row
        // with a y scale of -1 the local y becomes -6 to reach 6. No row has a zero scale, which
        // could not be undone.
        child->SetWorldPosition({5, 6, 0});
        ExpectNear(child->WorldPosition(), {5, 6, 0}, "set back");
    }
}

// Moves one node from a to b keeping its world placement, then back to a keeping its local values,
// then out to the roots. The parents differ in position, rotation and scale, so a part left out of
// the conversion shows up.
TEST(Node, ReparentingKeepsTheWorldPlacementUnlessAskedNotTo) {
    TestWorld w;
    Node* a = w.CreateNode("a");
    a->SetLocalPosition({3, -2, 0});
    a->SetLocalEulerAngles({0, 0, 30});
    a->SetLocalScale({2, 2, 1});
    Node* b = w.CreateNode("b");
    b->SetLocalPosition({-4, 1, 0});
    b->SetLocalEulerAngles({0, 0, -45});
    b->SetLocalScale({0.5f, 0.5f, 1});
    Node* n = w.CreateNode("n", a);
    n->SetLocalPosition({1, 1, 0});
    n->SetLocalEulerAngles({0, 0, 10});
    // Taken while n is still under a. These are the values the move to b has to preserve.
    Vec3 world = n->WorldPosition();
    Vec3 scale = n->LossyScale();
    float worldZ = n->WorldEulerAngles().z;

    n->SetParent(b, true);
    EXPECT_EQ(n->Parent(), b);
    ExpectNear(n->WorldPosition(), world, "kept position");
    ExpectNear(n->LossyScale(), scale, "kept scale");
    EXPECT_NEAR(engine::DeltaAngle(n->WorldEulerAngles().z, worldZ), 0.0f, 1e-3f);
    // All rotations are about z, so the angles simply add. The world angle is 10 + 30 = 40, and
    // under a parent at -45 the local angle has to be 40 + 45 = 85.
    EXPECT_NEAR(n->LocalEulerAngles().z, 10 + 30 + 45, 1e-3f);

    // This position is relative to b. Passing false keeps the same numbers and reads them relative
    // to a, so the node may jump in the world.
    Vec3 local = n->LocalPosition();
    n->SetParent(a, false);
    ExpectNear(n->LocalPosition(), local, "kept local");

    // With no parent the local and world spaces are the same. The node joins the end of the root
    // list, behind a and b.
    n->SetParent(nullptr, true);
    EXPECT_EQ(w.Roots().back(), n);
    ExpectNear(n->LocalPosition(), n->WorldPosition());
}

TEST(Node, SiblingOrder) {
    TestWorld w;
    Node* p = w.CreateNode("p");
    for (const char* name : {"a", "b", "c", "d"})
        w.CreateNode(name, p);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"a", "b", "c", "d"}));
    p->FindChild("c")->SetAsFirstSibling();
    EXPECT_EQ(Names(p), (std::vector<std::string>{"c", "a", "b", "d"}));
    // The index counts after the node has been taken out: {c, a, b, d} without c is {a, b, d}, and
    // inserting at 2 gives {a, b, c, d}. Counting before the removal would put c in front of b.
    p->FindChild("c")->SetSiblingIndex(2);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"a", "b", "c", "d"}));
    // An index past the end is clamped, so the node becomes the last sibling.
    p->FindChild("a")->SetSiblingIndex(99);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"b", "c", "d", "a"}));
    EXPECT_EQ(p->FindChild("d")->SiblingIndex(), 2);
    Node* other = w.CreateNode("e");
    // The node was a root until now. Appending it must also take it off the root list, which the
    // count of one root at the end confirms.
    p->AppendChild(other);
    EXPECT_EQ(Names(p).back(), "e");
    // Appending a node that is already a child moves it to the end instead of listing it twice, so
    // there are still five names.
    p->AppendChild(p->FindChild("b"));
    EXPECT_EQ(Names(p), (std::vector<std::string>{"c", "d", "a", "e", "b"}));
    EXPECT_EQ(w.Roots().size(), 1u);
}

// A path given to a node starts below that node, while a path given to the world starts with the
// name of a root. An inactive node on the way does not stop either search.
TEST(Node, FindChildWalksPathsThroughInactiveNodes) {
    TestWorld w;
    Node* root = w.CreateNode("Canvas");
    Node* panel = w.CreateNode("Panel", root);
    Node* button = w.CreateNode("Button", panel);
    panel->SetActive(false);
    EXPECT_EQ(root->FindChild("Panel/Button"), button);
    // A single name is matched against direct children only. Button is a grandchild, so it is
    // found by its full path and not by its name alone.
    EXPECT_EQ(root->FindChild("Button"), nullptr);
    EXPECT_EQ(root->FindChild("Panel/Nothing"), nullptr);
    EXPECT_EQ(w.FindNode("Canvas/Panel/Button"), button);
    // The button's own flag stays true. It is inactive in the hierarchy only because its parent is
    // off, and the two queries keep these states apart.
    EXPECT_FALSE(button->ActiveInHierarchy());
    EXPECT_TRUE(button->ActiveSelf());
}

// Putting a under its own child would close a loop that no root leads to. The call has to leave
// both parent links as they were and log a message naming the node.
TEST(Node, ParentingUnderOwnDescendantIsRefused) {
    TestWorld w;
    Node* a = w.CreateNode("a");
    Node* b = w.CreateNode("b", a);
    engine::LogCapture capture;
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
    EXPECT_TRUE(capture.Contains("'a'"));
}

TEST(Node, MovingUnderAnInactiveParentDisablesAndBackEnables) {
    // Declared before the world and so destroyed after it, because the probe is given the address
    // of this log.
    EventLog log;
    TestWorld w;
    Node* off = w.CreateNode("off");
    off->SetActive(false);
    Node* n = w.CreateNode("n");
    n->AddComponent<Probe>(&log, "n");
    n->SetParent(off);
    n->SetParent(nullptr);
    // The first two entries come from adding the component to an active node. Moving under the
    // inactive parent disables it and moving out enables it again, though SetActive is not called
    // on n. Awake is not repeated.
    EXPECT_EQ(log, (EventLog{"Awake n", "OnEnable n", "OnDisable n", "OnEnable n"}));
}

TEST(Node, ComponentQueriesInChildren) {
    TestWorld w;
    Node* root = w.CreateNode("root");
    Node* a = w.CreateNode("a", root);
    Node* b = w.CreateNode("b", root);
    Node* b1 = w.CreateNode("b1", b);
    auto* pa = a->AddComponent<Probe>();
    auto* pb1 = b1->AddComponent<Probe>();
    a->SetActive(false);
    // The inactive node a is skipped, so the search goes on into b and finds the probe on b1.
    // Passing true includes inactive nodes, and a then comes first in tree order.
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), pb1);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), pa);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true), (std::vector<Probe*>{pa, pb1}));
    // The upward search begins at the node itself, so b1 finds its own probe.
    EXPECT_EQ(b1->GetComponentInParent<Probe>(), pb1);
    // GetComponent looks at the one node only. The probes further down do not count.
    EXPECT_EQ(root->GetComponent<Probe>(), nullptr);
}

namespace {
// A second base besides the component chain: finding it moves the pointer to another part of the object.
struct Tinted {
    virtual ~Tinted() = default;
    int tint = 0;
};
// A shared base between Component and the two concrete shapes. It is never added to a node itself,
// only asked for.
struct Shape : engine::Component {};
struct Circle : engine::ComponentOf<Circle, Shape> {};
struct Square : engine::ComponentOf<Square, Shape>, Tinted {};
} // namespace

// Queries by a base class, an interface or the class itself give the first match in adding order, each
// time they are asked (later answers come from what the first ones found).
TEST(Node, ComponentQueriesFindBasesAndInterfaces) {
    TestWorld w;
    Node* both = w.CreateNode("both");
    Node* round = w.CreateNode("round");
    auto* circle = both->AddComponent<Circle>();
    auto* square = both->AddComponent<Square>();
    square->tint = 7;
    auto* lone = round->AddComponent<Circle>();
    // The second pass repeats the same questions, so an answer that was remembered has to equal
    // the one that was searched for. The trace tells which pass failed.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(both->GetComponent<Shape>(), circle);
        EXPECT_EQ(both->GetComponent<Square>(), square);
        // The cast moves the pointer to the Tinted part of the square, and the query must return
        // that same address. Reading tint through a pointer left at the start of the object would
        // read other memory. ASSERT guards the dereference on the next line.
        ASSERT_EQ(both->GetComponent<Tinted>(), static_cast<Tinted*>(square));
        EXPECT_EQ(both->GetComponent<Tinted>()->tint, 7);
        EXPECT_EQ(both->GetComponents<Shape>(), (std::vector<Shape*>{circle, square}));
        EXPECT_EQ(round->GetComponent<Shape>(), lone);
        // The same question has just succeeded on the other node. A hit there must not leak into
        // this one, which holds a Circle alone.
        EXPECT_EQ(round->GetComponent<Tinted>(), nullptr);
        EXPECT_EQ(round->GetComponent<Square>(), nullptr);
        EXPECT_EQ(both->GetComponent<engine::Component>(), circle);
    }
}

namespace {
// Keeps references into its own template and out of it, as prefab fields do.
struct Linker : engine::ComponentOf<Linker> {
    // The handles are not mentioned in RemapReferences, yet the copy's handles are expected to
    // point into the copy.
    Handle<Node> child;
    Handle<Probe> probe;
    Handle<Node> outside;
    std::vector<Handle<Node>> list;
    Node* raw = nullptr;
    int value = 0;
    int awakes = 0;
    // Stores what raw held when Awake ran. Looking at raw after Instantiate could not show whether
    // it was redirected before or after Awake.
    Node* rawSeenInAwake = nullptr;
    // A plain pointer has to be redirected by the component itself. Without this line the copy's
    // raw would still point at the template's Body.
    void RemapReferences(const engine::RefMap& map) override { raw = map.Find(raw); }
    void Awake() override {
        ++awakes;
        rawSeenInAwake = raw;
    }
};
} // namespace

TEST(Node, InstantiateCopiesTheTreeAndRedirectsReferencesIntoIt) {
    TestWorld w;
    Node* outside = w.CreateNode("outside");
    Node* templ = w.CreateTemplate("Enemy");
    templ->SetLocalPosition({1, 2, 3});
    Node* body = w.CreateNode("Body", templ);
    // Body is switched off so that the copy has to carry over the flag as well.
    body->SetActive(false);
    auto* probe = body->AddComponent<Probe>();
    probe->tag = "template";
    auto* linker = templ->AddComponent<Linker>();
    linker->child = body;
    linker->probe = probe;
    linker->outside = outside;
    // Covers the three places a reference can lead: a node inside the template, the template's
    // root itself and a node outside. The first two must be redirected and the third kept.
    linker->list = {Handle<Node>(body), Handle<Node>(templ), Handle<Node>(outside)};
    linker->raw = body;
    linker->value = 7;
    // Components in a template are not woken, and searches of the world do not find them.
    EXPECT_EQ(linker->awakes, 0);
    EXPECT_EQ(w.FindFirst<Linker>(), nullptr);

    Node* parent = w.CreateNode("parent");
    // Given a component, Instantiate copies the whole tree of its node and returns the matching
    // component of the copy.
    auto* copyLinker = w.Instantiate(*linker, parent);
    ASSERT_NE(copyLinker, nullptr);
    Node* copy = copyLinker->node();
    EXPECT_EQ(copy->Parent(), parent);
    EXPECT_EQ(copy->Name(), "Enemy");
    EXPECT_EQ(copy->LocalPosition(), (Vec3{1, 2, 3}));
    Node* copyBody = copy->FindChild("Body");
    ASSERT_NE(copyBody, nullptr);
    EXPECT_NE(copyBody, body);
    EXPECT_FALSE(copyBody->ActiveSelf());
    EXPECT_EQ(copyLinker->child.get(), copyBody);
    EXPECT_EQ(copyLinker->probe.get(), copyBody->GetComponent<Probe>());
    EXPECT_EQ(copyBody->GetComponent<Probe>()->tag, "template");
    EXPECT_EQ(copyLinker->outside.get(), outside);
    ASSERT_EQ(copyLinker->list.size(), 3u);
    EXPECT_EQ(copyLinker->list[0].get(), copyBody);
    EXPECT_EQ(copyLinker->list[1].get(), copy);
    EXPECT_EQ(copyLinker->list[2].get(), outside);
    EXPECT_EQ(copyLinker->raw, copyBody);
    EXPECT_EQ(copyLinker->rawSeenInAwake, copyBody); // references are in place before Awake
    EXPECT_EQ(copyLinker->value, 7);
    EXPECT_EQ(copyLinker->awakes, 1);
    // The template is untouched.
    EXPECT_EQ(linker->child.get(), body);
    EXPECT_EQ(linker->awakes, 0);
    // The template held a Linker first, but the search still finds only the copy.
    EXPECT_EQ(w.FindFirst<Linker>(), copyLinker);
}

TEST(Node, InstantiateOfASceneNodeCopiesItsCurrentState) {
    TestWorld w;
    Node* original = w.CreateNode("original");
    auto* p = original->AddComponent<Probe>();
    // Runs Start on the original, so the copy is made from a component that has already started.
    // The copy must not inherit that state: its own Start is due in the next frame.
    w.Step(1);
    EXPECT_TRUE(p->HasStarted());
    Node* copy = w.Instantiate(*original);
    auto* cp = copy->GetComponent<Probe>();
    EXPECT_FALSE(cp->HasStarted());
    w.Step(1);
    EXPECT_TRUE(cp->HasStarted());
    EXPECT_EQ(w.Roots().size(), 2u);
}
