// The order a frame is drawn in: sorting order, depth, sorting groups that order a whole subtree,
// canvases in hierarchy order, overlays over every camera.
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct Scene {
    spire_test::TestWorld world;
    RenderSystem rs{world};
    std::shared_ptr<Picture> picture = Picture::Solid(10, 10, 0xffffffffu, "square");

    Scene() {
        Node* cam = world.CreateNode("camera");
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>();
    }
    SpriteRenderer* Sprite(const std::string& name, int order, float z = 0, Node* parent = nullptr) {
        Node* n = world.CreateNode(name, parent);
        n->SetLocalPosition({0, 0, z});
        auto* s = n->AddComponent<SpriteRenderer>();
        s->sprite = picture;
        s->sortingOrder = order;
        return s;
    }
    Node* Group(const std::string& name, int order, float z = 0) {
        Node* n = world.CreateNode(name);
        n->SetLocalPosition({0, 0, z});
        n->AddComponent<SortingGroup>()->sortingOrder = order;
        return n;
    }
    Node* Ui(const std::string& name, Node* parent) {
        Node* n = world.CreateNode(name, parent);
        n->AddComponent<RectTransform>();
        n->AddComponent<Image>();
        return n;
    }
    Node* CanvasRoot(const std::string& name, CanvasMode mode, int order) {
        Node* n = world.CreateNode(name);
        n->AddComponent<RectTransform>();
        auto* c = n->AddComponent<Canvas>();
        c->mode = mode;
        c->sortingOrder = order;
        return n;
    }
    std::string Order() {
        DrawList list;
        rs.Collect(list, false);
        std::string out;
        for (std::uint32_t i : list.order) {
            if (!out.empty()) out += ' ';
            out += list.items[i].node->Name();
        }
        return out;
    }
};

TEST(RenderOrder, SortsByOrderThenFartherFirstThenSceneOrder) {
    Scene s;
    s.Sprite("a", 0);
    s.Sprite("b", -1);
    s.Sprite("c", 0, 5); // same order as a, but farther from the camera: drawn before it
    s.Sprite("d", 2);
    s.Sprite("e", 0); // ties keep scene order
    EXPECT_EQ(s.Order(), "b c a e d");
}

TEST(RenderOrder, SortingGroupOrdersItsSubtreeAsOneUnit) {
    Scene s;
    Node* low = s.Group("low", 0);
    s.Sprite("low.top", 100, 0, low); // a high order inside a low group stays below the group's rivals
    s.Sprite("low.bottom", -100, 0, low);
    s.Sprite("loose", 1);
    Node* high = s.Group("high", 2);
    s.Sprite("high.x", -50, 0, high);
    EXPECT_EQ(s.Order(), "low.bottom low.top loose high.x");

    // The board's refresh raises one row's group over the others by its order alone.
    low->GetComponent<SortingGroup>()->sortingOrder = 3;
    EXPECT_EQ(s.Order(), "loose high.x low.bottom low.top");
    // A disabled group no longer groups: its sprites sort with everything else.
    low->GetComponent<SortingGroup>()->SetEnabled(false);
    EXPECT_EQ(s.Order(), "low.bottom loose high.x low.top");
}

TEST(RenderOrder, CanvasesDrawInHierarchyOrderAndOverlaysLast) {
    Scene s;
    Node* overlay = s.CanvasRoot("overlay", CanvasMode::ScreenOverlay, 0);
    Node* panel = s.Ui("panel", overlay);
    s.Ui("panel.button", panel);
    s.Ui("after", overlay);
    Node* hud = s.CanvasRoot("hud", CanvasMode::Camera, 1);
    s.Ui("hud.label", hud);
    s.Sprite("sprite.0", 0);
    s.Sprite("sprite.5", 5);
    // The camera canvas sorts among the sprites by its order; the overlay comes after the world.
    EXPECT_EQ(s.Order(), "sprite.0 hud.label sprite.5 panel panel.button after");

    panel->SetAsLastSibling();
    EXPECT_EQ(s.Order(), "sprite.0 hud.label sprite.5 after panel panel.button");
    panel->SetActive(false);
    EXPECT_EQ(s.Order(), "sprite.0 hud.label sprite.5 after");
}

TEST(RenderOrder, CamerasDrawByDepthEachClearingAsAsked) {
    Scene s;
    Node* second = s.world.CreateNode("second camera");
    auto* cam2 = second->AddComponent<Camera>();
    cam2->depth = 1;
    cam2->clear = false;
    cam2->isMain = false;
    s.Sprite("x", 0);
    DrawList list;
    s.rs.Collect(list, false);
    ASSERT_EQ(list.passes.size(), 3u); // two cameras, then the overlays
    EXPECT_TRUE(list.passes[0].clear);
    EXPECT_FALSE(list.passes[1].clear);
    EXPECT_FALSE(list.passes[2].clear);
    EXPECT_EQ(list.passes[0].count, 1u);
    EXPECT_EQ(list.passes[1].count, 1u); // every camera draws the world
}

} // namespace
} // namespace engine
