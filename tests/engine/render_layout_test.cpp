// Interface layout: anchors, pivots and stretching in canvas pixels, following the render size.
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Ui {
    spire_test::TestWorld world;
    RenderSystem rs{world};
    Node* canvas;
    Ui() {
        canvas = world.CreateNode("canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    Node* Element(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size, Vec2 position,
                  Node* parent = nullptr) {
        Node* n = world.CreateNode("element", parent ? parent : canvas);
        auto* rt = n->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->sizeDelta = size;
        n->SetLocalPosition({position.x, position.y, 0});
        n->AddComponent<Image>();
        return n;
    }
    // The element's rectangle in render pixels: left, top, right, bottom.
    Rect Pixels(Node* n) {
        DrawList list;
        rs.Collect(list, true);
        for (const DrawItem& item : list.items)
            if (item.node == n) return {item.corners[0], item.corners[1], item.corners[4], item.corners[5]};
        ADD_FAILURE() << "element not drawn";
        return {};
    }
};

void ExpectRect(Rect got, Rect want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;   // right edge
    EXPECT_NEAR(got.height, want.height, 1e-3) << what; // bottom edge
}

TEST(RenderLayout, AnchorsPlaceElementsAndFollowTheRenderSize) {
    Ui ui;
    ui.rs.SetResolution(1080, 1920);
    Node* topLeft = ui.Element({0, 1}, {0, 1}, {0, 1}, {200, 100}, {20, -20});
    Node* centre = ui.Element({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0});
    Node* bottomBar = ui.Element({0, 0}, {1, 0}, {0.5f, 0}, {-40, 150}, {0, 10});
    Node* full = ui.Element({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ExpectRect(ui.Pixels(topLeft), {20, 20, 220, 120}, "top-left");
    ExpectRect(ui.Pixels(centre), {490, 910, 590, 1010}, "centre");
    ExpectRect(ui.Pixels(bottomBar), {20, 1760, 1060, 1910}, "bottom bar");
    ExpectRect(ui.Pixels(full), {0, 0, 1080, 1920}, "stretched");

    // A taller phone: edges stay with their anchors.
    ui.rs.SetResolution(1080, 2340);
    ExpectRect(ui.Pixels(topLeft), {20, 20, 220, 120}, "top-left, tall");
    ExpectRect(ui.Pixels(centre), {490, 1120, 590, 1220}, "centre, tall");
    ExpectRect(ui.Pixels(bottomBar), {20, 2180, 1060, 2330}, "bottom bar, tall");
    ExpectRect(ui.Pixels(full), {0, 0, 1080, 2340}, "stretched, tall");

    // Node positions are the laid-out ones, so moving an element by its local position moves what is
    // drawn, and its anchored position reads back as set.
    auto* rt = topLeft->GetComponent<RectTransform>();
    EXPECT_EQ(rt->AnchoredPosition(), Vec2(20, -20));
    rt->SetAnchoredPosition({40, -40});
    ExpectRect(ui.Pixels(topLeft), {40, 40, 240, 140}, "moved");
}

TEST(RenderLayout, ChildrenLayOutInsideTheirParentAndNativeSizeComesFromThePicture) {
    Ui ui;
    ui.rs.SetResolution(1080, 1920);
    Node* panel = ui.Element({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 800}, {0, 0});
    Node* corner = ui.Element({1, 1}, {1, 1}, {1, 1}, {50, 50}, {0, 0}, panel);
    ExpectRect(ui.Pixels(corner), {790, 560, 840, 610}, "close button in the panel's corner");
    panel->SetLocalPosition({100, 0, 0});
    ExpectRect(ui.Pixels(corner), {890, 560, 940, 610}, "moves with the panel");

    auto* image = corner->GetComponent<Image>();
    image->sprite = Picture::Solid(120, 80, 0xffffffffu, "picture");
    image->SetNativeSize();
    ExpectRect(ui.Pixels(corner), {820, 560, 940, 640}, "native size");
}

TEST(RenderLayout, WorldCanvasesSitInTheWorldAndScriptsFindNodeCentres) {
    Ui ui;
    ui.rs.SetResolution(1080, 1920);
    Node* cam = ui.world.CreateNode("camera");
    cam->SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>(); // 100 pixels per unit
    Node* board = ui.world.CreateNode("board canvas");
    board->SetLocalPosition({1, -2, 0});
    board->SetLocalScale({0.01f, 0.01f, 1}); // a canvas pixel is a hundredth of a unit
    auto* brt = board->AddComponent<RectTransform>();
    brt->sizeDelta = {1080, 1920};
    board->AddComponent<Canvas>()->mode = CanvasMode::World;
    Node* label = ui.Element({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0}, board);
    // The element spans one canvas pixel per screen pixel here, centred on world (1, -2).
    ExpectRect(ui.Pixels(label), {590, 1110, 690, 1210}, "world canvas element");

    auto centre = ui.rs.ScreenCentreOf(label);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 640, 1e-3);
    EXPECT_NEAR(centre->y, 1160, 1e-3);
    // A node that draws nothing itself: the centre of what its children draw.
    Node* group = ui.world.CreateNode("group", ui.canvas);
    ui.Element({0, 1}, {0, 1}, {0, 1}, {100, 100}, {0, 0}, group);
    centre = ui.rs.ScreenCentreOf(group);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 50, 1e-3);
    EXPECT_NEAR(centre->y, 50, 1e-3);
    // Nothing drawn at all: where the main camera sees the node.
    Node* empty = ui.world.CreateNode("empty");
    empty->SetLocalPosition({-2, 1, 0});
    centre = ui.rs.ScreenCentreOf(empty);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 340, 1e-3);
    EXPECT_NEAR(centre->y, 860, 1e-3);
    empty->SetActive(false);
    EXPECT_FALSE(ui.rs.ScreenCentreOf(empty));
}

} // namespace
} // namespace engine
