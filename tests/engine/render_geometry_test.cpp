// Camera conversions between world units and render pixels, and the letterbox that fits the frame into
// a window of another shape.
#include "engine/render/Camera.h"
#include "engine/render/Letterbox.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RenderCamera, ConvertsBetweenWorldAndRenderPixels) {
    spire_test::TestWorld world;
    Node* n = world.CreateNode("cam");
    auto* cam = n->AddComponent<Camera>();
    struct Case {
        float size, camX, camY;
        int w, h;
        Vec3 worldPoint, screenPoint;
    } cases[] = {
        // 1080 x 1920 at size 9.6: 100 pixels per unit, the camera's centre at the middle of the render.
        {9.6f, 0, 0, 1080, 1920, {0, 0, 0}, {540, 960, 10}},
        {9.6f, 0, 0, 1080, 1920, {1, 2, 0}, {640, 760, 10}},
        {9.6f, 0, 0, 1080, 1920, {-5.4f, -9.6f, 0}, {0, 1920, 10}},
        // The board's camera on a 1080 x 2340 screen: size 5.4 x 2340/1080 shows 10.8 units across.
        {11.7f, 0, 0, 1080, 2340, {5.4f, 11.7f, 0}, {1080, 0, 10}},
        // A moved, zoomed-in camera (the end-of-level framing).
        {2.0f, 3, 1, 1080, 1920, {3, 1, 0}, {540, 960, 10}},
        {2.0f, 3, 1, 1080, 1920, {4, 1.5f, 0}, {1020, 720, 10}},
    };
    for (const Case& c : cases) {
        cam->orthographicSize = c.size;
        n->SetLocalPosition({c.camX, c.camY, -10});
        Vec3 s = cam->WorldToScreenPoint(c.worldPoint, c.w, c.h);
        EXPECT_NEAR(s.x, c.screenPoint.x, 1e-3) << c.size;
        EXPECT_NEAR(s.y, c.screenPoint.y, 1e-3) << c.size;
        EXPECT_NEAR(s.z, c.screenPoint.z, 1e-4);
        Vec3 back = cam->ScreenToWorldPoint(c.screenPoint, c.w, c.h);
        EXPECT_NEAR(back.x, c.worldPoint.x, 1e-4);
        EXPECT_NEAR(back.y, c.worldPoint.y, 1e-4);
        EXPECT_NEAR(back.z, 0, 1e-4); // z of a screen point is the distance in front of the camera
    }
}

TEST(RenderCamera, UsesTheRenderSizeOfItsWorldAndPrefersTheMainCamera) {
    spire_test::TestWorld world;
    RenderSystem rs(world);
    rs.SetResolution(1080, 2340);
    Node* side = world.CreateNode("side");
    auto* sideCam = side->AddComponent<Camera>();
    sideCam->isMain = false;
    Node* main = world.CreateNode("main");
    auto* mainCam = main->AddComponent<Camera>();
    mainCam->orthographicSize = 11.7f;
    world.Step();
    EXPECT_EQ(Camera::Main(&world), mainCam);
    Vec3 s = mainCam->WorldToScreenPoint({0, 11.7f, 0});
    EXPECT_NEAR(s.y, 0, 1e-3);
    EXPECT_NEAR(mainCam->ScreenToWorldPoint({1080, 2340, 0}).x, 5.4f, 1e-4);

    mainCam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(&world), sideCam); // no camera marked main is left: the first one serves
}

TEST(RenderLetterbox, FitsTheFrameKeepingItsShape) {
    struct Case {
        int cw, ch, ow, oh;
        PixelRect expected;
    } cases[] = {
        {1080, 1920, 1080, 1920, {0, 0, 1080, 1920}}, // same shape: no bars
        {1080, 1920, 540, 960, {0, 0, 540, 960}},
        {1080, 1920, 1000, 960, {230, 0, 540, 960}},   // wider window: bars left and right
        {1080, 1920, 540, 1200, {0, 120, 540, 960}},   // taller window: bars above and below
        {1080, 2340, 1920, 1080, {711, 0, 498, 1080}}, // full screen on a landscape monitor
        {1080, 1920, 0, 960, {0, 0, 0, 0}},            // minimised
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitLetterbox(c.cw, c.ch, c.ow, c.oh), c.expected) << c.ow << "x" << c.oh;
    }
}

TEST(RenderLetterbox, MapsWindowPixelsBackToRenderPixels) {
    PixelRect box = FitLetterbox(1080, 1920, 1000, 960); // frame at x 230..770, half size
    float x, y;
    OutputToContent(box, 1080, 1920, 230, 0, x, y);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
    OutputToContent(box, 1080, 1920, 500, 480, x, y);
    EXPECT_FLOAT_EQ(x, 540);
    EXPECT_FLOAT_EQ(y, 960);
    OutputToContent(box, 1080, 1920, 100, 480, x, y); // in the left bar: outside the frame
    EXPECT_LT(x, 0);
}

TEST(RenderLetterbox, RenderPixelsLandWhereTheWindowMapsThemBack) {
    struct Case {
        int ow, oh;
        float rx, ry;
    };
    const Case cases[] = {
        {1000, 960, 0, 0}, {1000, 960, 540, 960}, {540, 1200, 1080, 1920}, {1920, 1080, 100, 1700}};
    for (const Case& c : cases) {
        PixelRect box = FitLetterbox(1080, 1920, c.ow, c.oh);
        float ox, oy, bx, by;
        ContentToOutput(box, 1080, 1920, c.rx, c.ry, ox, oy);
        EXPECT_GE(ox, box.x);
        EXPECT_LE(ox, box.x + box.w);
        OutputToContent(box, 1080, 1920, ox, oy, bx, by);
        EXPECT_NEAR(bx, c.rx, 0.01f) << c.ow << "x" << c.oh;
        EXPECT_NEAR(by, c.ry, 0.01f) << c.ow << "x" << c.oh;
    }
    float ox, oy;
    ContentToOutput(FitLetterbox(1080, 1920, 1000, 960), 1080, 1920, 540, 960, ox, oy);
    EXPECT_FLOAT_EQ(ox, 500); // the frame's middle is the window's middle
    EXPECT_FLOAT_EQ(oy, 480);
}

} // namespace
} // namespace engine
