// Headless frames drawn by the software renderer and read back pixel by pixel: sprites where the camera
// puts them, mirroring, colour and group alpha, canvas pictures, Chinese text, the real art pipeline.
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/Pictures.h"
#include "engine/render/RectTransform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareTarget.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// A 216 x 384 render seen by a camera of size 1.92: 100 pixels per world unit, the origin at (108, 192).
struct Frame {
    // world comes first because rs is built from it; members are destroyed in reverse order, so rs
    // goes before the world it refers to.
    spire_test::TestWorld world;
    RenderSystem rs{world};
    SoftwareTarget target;
    Camera* camera = nullptr;

    Frame() {
        // The orthographic size is half the visible height, so 384 / (2 x 1.92) gives 100 pixels
        // per unit.
        rs.SetResolution(216, 384);
        Node* cam = world.CreateNode("camera");
        cam->SetLocalPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 1.92f;
        // A known background lets the tests tell untouched pixels from drawn ones.
        camera->backgroundColor = Color::Black();
    }
    // Renders one frame into target, sized to the render system's resolution. A failed ASSERT here
    // returns from Draw only, so the calling test carries on with its own checks.
    void Draw() {
        std::string error;
        ASSERT_TRUE(target.Resize(rs.Width(), rs.Height(), error)) << error;
        rs.Render(*target.Device());
    }
    SpriteRenderer* Sprite(std::shared_ptr<Picture> picture, Vec3 position, Color color = Color::White()) {
        Node* n = world.CreateNode("sprite");
        n->SetLocalPosition(position);
        auto* s = n->AddComponent<SpriteRenderer>();
        s->sprite = std::move(picture);
        s->color = color;
        return s;
    }
};

// Compares red, green and blue but not alpha. Callers pass 0 for solid colours and a small
// tolerance where blending rounds.
void ExpectColor(Rgba8 got, Rgba8 want, int tolerance, const char* where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// Left half green, right half blue: shows which way a picture faces.
std::shared_ptr<Picture> TwoHalves() {
    // RGBA32 names a byte order, red first in memory on every platform, and not a fixed packed
    // integer layout.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 20, 20}, right{20, 0, 20, 20};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    return Picture::FromSurface(s, "halves");
}

TEST(RenderPixels, SpriteLandsWhereTheCameraPutsIt) {
    Frame f;
    // Solid takes its colour as RGBA with red in the highest byte, so 0xff0000ff is opaque red.
    f.Sprite(Picture::Solid(40, 20, 0xff0000ffu, "red"), {0.5f, 1.0f, 0}); // centre at pixel (158, 92)
    f.Draw();
    ExpectColor(f.target.PixelAt(158, 92), {255, 0, 0, 255}, 0, "centre");
    // The 40 x 20 picture centred on (158, 92) covers x 138 to 178 and y 82 to 102, so this point
    // lies just inside, while x 136 and y 104 below lie just outside.
    ExpectColor(f.target.PixelAt(140, 84), {255, 0, 0, 255}, 0, "inside near the top-left corner");
    ExpectColor(f.target.PixelAt(136, 92), {0, 0, 0, 255}, 0, "left of it");
    ExpectColor(f.target.PixelAt(158, 104), {0, 0, 0, 255}, 0, "below it");
    ExpectColor(f.target.PixelAt(108, 192), {0, 0, 0, 255}, 0, "the world origin is empty");

    // Moving the camera moves the picture the other way on screen.
    f.camera->node()->SetLocalPosition({0.5f, 1.0f, -10});
    f.Draw();
    // The camera now sits at the sprite's own position, so the sprite's centre falls on the middle
    // of the render, which was empty a frame ago.
    ExpectColor(f.target.PixelAt(108, 192), {255, 0, 0, 255}, 0, "after the camera moved onto it");
}

// A negative x scale and flipX each mirror the picture, and both together cancel out, as the
// fourth case shows.
TEST(RenderPixels, NegativeScaleAndFlipMirrorThePicture) {
    struct Case {
        float scaleX;
        bool flipX;
        Rgba8 left, right;
    } cases[] = {
        {1, false, {0, 255, 0, 255}, {0, 0, 255, 255}},
        {-1, false, {0, 0, 255, 255}, {0, 255, 0, 255}},
        {1, true, {0, 0, 255, 255}, {0, 255, 0, 255}},
        {-1, true, {0, 255, 0, 255}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        // A new frame for each case keeps the sprite of the case before out of the picture.
        Frame f;
        SpriteRenderer* s = f.Sprite(TwoHalves(), {0, 0, 0});
        s->node()->SetLocalScale({c.scaleX, 1, 1});
        s->flipX = c.flipX;
        f.Draw();
        // The picture is 40 pixels wide around x 108, so it spans 88 to 128; 98 and 118 are the
        // middles of its two halves.
        ExpectColor(f.target.PixelAt(98, 192), c.left, 0, "left half");
        ExpectColor(f.target.PixelAt(118, 192), c.right, 0, "right half");
    }
}

// Blends two half-transparent pictures over black: one gets its alpha from its own colour, the
// other from the group above it.
TEST(RenderPixels, ColourAlphaAndGroupAlphaBlend) {
    Frame f;
    auto white = Picture::Solid(20, 20, 0xffffffffu, "white");
    f.Sprite(white, {-0.5f, 0, 0}, Color(1, 1, 0, 0.5f)); // half-transparent yellow over black
    Node* canvasNode = f.world.CreateNode("canvas");
    canvasNode->AddComponent<RectTransform>();
    canvasNode->AddComponent<Canvas>();
    Node* panel = f.world.CreateNode("panel", canvasNode);
    // The group's alpha applies to what is drawn below it: the picture is opaque cyan itself, so
    // 255 x 0.5 leaves about 128 in green and blue. The panel has no RectTransform, yet the
    // picture still anchors to the canvas corner.
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Node* pic = f.world.CreateNode("picture", panel);
    auto* rt = pic->AddComponent<RectTransform>();
    rt->SetAnchor({0, 1}); // top-left corner of the render
    // With anchor and pivot both at the top-left, the 30 x 30 picture covers pixels 0 to 30 each
    // way, so (15, 15) is its middle and x 35 is beside it.
    rt->pivot = {0, 1};
    rt->sizeDelta = {30, 30};
    // No sprite is set, so the image draws as a plain rectangle of its colour.
    auto* image = pic->AddComponent<Image>();
    image->color = Color(0, 1, 1, 1);
    f.Draw();
    // The sprite at x -0.5 is centred on pixel 108 - 50 = 58.
    ExpectColor(f.target.PixelAt(58, 192), {128, 128, 0, 255}, 2, "sprite colour alpha");
    ExpectColor(f.target.PixelAt(15, 15), {0, 128, 128, 255}, 2, "group alpha on a canvas picture");
    ExpectColor(f.target.PixelAt(35, 15), {0, 0, 0, 255}, 0, "beside the picture");
}

// Checks where the glyphs land, then uses the count of rasterized texts to show which changes cost
// a new rasterization.
TEST(RenderPixels, ChineseTextIsDrawnOnlyWhenItChanges) {
    Frame f;
    std::string error;
    ASSERT_TRUE(f.rs.fonts().Open(error)) << error;
    Node* n = f.world.CreateNode("label");
    auto* text = n->AddComponent<TextMesh>();
    text->text = "关卡 12";
    text->fontSize = 40;
    f.Draw();
    int lit = 0, stray = 0;
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 216; ++x) {
            // Only pixels brighter than half count, so the faint edges of smoothed glyphs are
            // ignored.
            bool on = f.target.PixelAt(x, y).r > 128;
            // Row 192 is the world origin, and half of 40 pixels on either side gives 172 to 212.
            bool inBand = y >= 172 && y <= 212; // a 40-pixel line centred on the origin
            lit += on && inBand;
            stray += on && !inBand;
        }
    EXPECT_GT(lit, 200) << "glyphs drawn";
    EXPECT_EQ(stray, 0) << "nothing outside the text's line";

    // Read after the first draw, so the label's initial rasterization is already in the baseline.
    auto rendered = f.rs.texts().Rasterized();
    text->color = Color::Red(); // a colour change is applied when drawing
    f.Draw();
    f.Draw();
    EXPECT_EQ(f.rs.texts().Rasterized(), rendered);
    ExpectColor(f.target.PixelAt(0, 0), {0, 0, 0, 255}, 0, "background");
    text->text = "关卡 13";
    f.Draw();
    // Exactly one more: the new string is rasterized once, while the recoloured frames before it
    // added nothing.
    EXPECT_EQ(f.rs.texts().Rasterized(), rendered + 1);
}

TEST(RenderPixels, ArtComesFromTheSvgSourcesRasterizedAtBuildTime) {
    Frame f;
    auto white = Pictures::Get("ui/white");
    ASSERT_TRUE(white) << "assets/art/ui/white.svg rasterized into the build's assets";
    EXPECT_EQ(white->Width(), 64);
    EXPECT_FALSE(white->HasPixels()) << "the size comes from the file's header; pixels wait for a draw";
    // Compares the shared pointers, so a second load of the same file would fail even with equal
    // pixels.
    EXPECT_EQ(Pictures::Get("ui/white"), white) << "loaded once and shared";
    auto button = Pictures::Get("ui/button");
    ASSERT_TRUE(button);
    EXPECT_GT(button->Width(), button->Height());
    // The sprite's colour multiplies the picture's, so a white picture shows the tint itself.
    f.Sprite(white, {0, 0, 0}, Color(0, 0, 1, 1));
    f.Draw();
    ExpectColor(f.target.PixelAt(108, 192), {0, 0, 255, 255}, 0, "tinted white square");
    // The 64-pixel square centred on (108, 192) starts at 108 - 32 = 76 and 192 - 32 = 160, so x
    // 75 is the first column outside.
    ExpectColor(f.target.PixelAt(76, 160), {0, 0, 255, 255}, 0, "its top-left pixel");
    ExpectColor(f.target.PixelAt(75, 192), {0, 0, 0, 255}, 0, "left of it");
    EXPECT_FALSE(white->HasPixels()) << "the texture holds the pixels once it is made";

    // Another renderer (a screenshot's) reads the pixels back from the file.
    SoftwareTarget other;
    std::string error;
    ASSERT_TRUE(other.Resize(64, 64, error)) << error;
    // Drawing straight on the device goes around RenderSystem, so the test clears and flushes by
    // itself.
    other.Device()->Clear({0, 0, 0, 255});
    other.Device()->Quad(white.get(), {}, 0, 0, 64, 64, 0, 0, 1, 1, {255, 0, 0, 255});
    other.Device()->Flush();
    ExpectColor(other.PixelAt(32, 32), {255, 0, 0, 255}, 0, "drawn again by a second renderer");

    // The capture must exist before the lookup, or the message about the missing picture would go
    // unseen.
    LogCapture log;
    EXPECT_EQ(Pictures::Get("ui/no such picture"), nullptr);
    EXPECT_TRUE(log.Contains("ui/no such picture"));
}

// A round trip: the frame is saved, loaded as a picture, drawn onto a second target and compared
// there.
TEST(RenderPixels, PngOfTheFrameIsWritten) {
    Frame f;
    f.Sprite(Picture::Solid(10, 10, 0x00ff00ffu, "green"), {0, 0, 0});
    f.Draw();
    auto path = f.world.DataDir() / "shots" / "frame.png";
    std::string error;
    ASSERT_TRUE(f.target.SavePng(path, error)) << error;
    auto picture = Picture::LoadPng(path.string(), error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->Width(), 216);
    EXPECT_EQ(picture->Height(), 384);
    SoftwareTarget copy;
    ASSERT_TRUE(copy.Resize(216, 384, error));
    RenderDevice& d = *copy.Device();
    d.Clear({0, 0, 0, 255});
    // The picture is drawn at its own size with a white tint, so each pixel keeps its place and
    // colour and the original coordinates can be checked again.
    d.Quad(picture.get(), {}, 0, 0, 216, 384, 0, 0, 1, 1, {255, 255, 255, 255});
    d.Flush();
    ExpectColor(copy.PixelAt(108, 192), {0, 255, 0, 255}, 0, "read back from the file");
    ExpectColor(copy.PixelAt(10, 10), {0, 0, 0, 255}, 0, "background in the file");
}

// A file that is no readable PNG is named with its fault: at once when the header says so, at the first
// draw when only the pixels behind a sound header are broken; such a picture then draws nothing.
TEST(RenderPixels, BrokenPictureFilesAreNamedWithTheirFault) {
    // Nothing is drawn from this world; it lends its data directory for the files.
    spire_test::TestWorld world;
    const auto dir = world.DataDir() / "art";
    std::filesystem::create_directories(dir);
    SoftwareTarget shot;
    std::string error;
    ASSERT_TRUE(shot.Resize(16, 16, error)) << error;
    // An empty 16 x 16 frame gives a sound PNG, from which the damaged files below are made.
    ASSERT_TRUE(shot.SavePng(dir / "sound.png", error)) << error;
    std::string png;
    {
        std::ifstream in(dir / "sound.png", std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The signature and header chunk of a PNG take 33 bytes, so a cut at 60 keeps the header
    // whole, and the check makes sure that something really is cut off.
    ASSERT_GT(png.size(), 60u);
    std::string wide = png;
    // Byte 16 is the highest byte of the width: the 8-byte signature, the chunk's length and its
    // type come before it. The 16 stored there turns into 0x7f000010, or 2,130,706,448.
    wide[16] = 0x7f; // a width of over two billion pixels

    struct Case {
        const char* file;
        std::string bytes;
        const char* fault; // in the error at open; null: opens, and the draw logs it
    };
    // The 20 bytes of short.png end right after the width, so its header is incomplete, whereas
    // cut.png has a full header and lacks only pixel data.
    const Case cases[] = {
        {"missing.png", {}, "cannot open"},
        {"text.png", "not a picture at all, but long enough", "not a PNG"},
        {"short.png", png.substr(0, 20), "not a PNG"},
        {"wide.png", wide, "out of range"},
        {"cut.png", png.substr(0, 60), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = dir / c.file;
        // Empty bytes mean that no file is made, which is the missing case. The temporary stream
        // closes at the end of the statement, so the file is complete before it is opened.
        if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << c.bytes;
        // Cleared so that the text checked below can only come from this case.
        error.clear();
        auto picture = Picture::OpenPng(path.string(), error);
        if (c.fault) {
            EXPECT_EQ(picture, nullptr);
            EXPECT_NE(error.find(c.fault), std::string::npos) << error;
            EXPECT_NE(error.find(path.string()), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(picture) << error;
        // The size is already known from the intact header, although the pixels cannot be decoded.
        EXPECT_EQ(picture->Width(), 16);
        LogCapture log;
        // Sets the counter back so that DrawCalls speaks for this one quad alone.
        shot.Device()->ResetStats();
        shot.Device()->Quad(picture.get(), {}, 0, 0, 16, 16, 0, 0, 1, 1, {255, 255, 255, 255});
        // The flush comes before the count is read, so a quad still held in a batch would be
        // included.
        shot.Device()->Flush();
        EXPECT_EQ(shot.Device()->DrawCalls(), 0) << "a picture without pixels draws nothing";
        EXPECT_TRUE(log.Contains("cannot decode picture " + path.string())) << "named once, at the draw";
    }
}

} // namespace
// Draws the label white on white, then compares it with a plain white-on-black label to learn
// which rows the glyphs fill. Dark pixels outside those rows must come from a rim or a shadow.
TEST(RenderPixels, LabelsCarryARimAndAShadowOnlyWhenAsked) {
    const struct {
        const char* what;
        float outline;
        Vec2 shadow;
        bool darkAbove, darkBelow; // dark pixels above or below the glyphs' band
    } cases[] = {
        {"plain", 0, {0, 0}, false, false},
        {"rim", 3, {0, 0}, true, true},
        {"shadow", 0, {0, -6}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f;
        f.camera->backgroundColor = Color::White();
        std::string error;
        ASSERT_TRUE(f.rs.fonts().Open(error)) << error;
        auto* label = f.world.CreateNode("label")->AddComponent<TextMesh>();
        label->text = "88";
        label->fontSize = 60;
        label->outlineWidth = c.outline;
        label->shadowOffset = c.shadow;
        // The shadow gets a visible colour only in the case that offsets it. That offset of -6
        // points down, so darkness is expected below the glyphs and not above.
        label->shadowColor = Color(0, 0, 0, c.shadow.y != 0 ? 1.f : 0.f);
        f.Draw();
        // White glyphs on white: only a rim or a shadow shows. Where the glyphs' own rows are:
        int top = 384, bottom = 0, darkAbove = 0, darkBelow = 0;
        // A reference frame with the same text and size but neither rim nor shadow, so its bright
        // rows are the glyphs' own.
        Frame plain;
        plain.camera->backgroundColor = Color::Black();
        ASSERT_TRUE(plain.rs.fonts().Open(error)) << error;
        auto* same = plain.world.CreateNode("label")->AddComponent<TextMesh>();
        same->text = label->text;
        same->fontSize = label->fontSize;
        plain.Draw();
        for (int y = 0; y < 384; ++y)
            for (int x = 0; x < 216; ++x)
                if (plain.target.PixelAt(x, y).r > 128) top = std::min(top, y), bottom = std::max(bottom, y);
        // top starts at 384 and bottom at 0, so this fails when no bright pixel was found and the
        // band would mean nothing.
        ASSERT_LT(top, bottom) << "glyphs drawn";
        for (int y = 0; y < 384; ++y)
            for (int x = 0; x < 216; ++x)
                if (f.target.PixelAt(x, y).r < 100) {
                    // Each comparison adds 0 or 1, and dark pixels inside the band are left out of
                    // both counts, such as the part of a rim between the glyphs.
                    darkAbove += y < top;
                    darkBelow += y > bottom;
                }
        // Only presence is compared; the count is printed to help when it fails.
        EXPECT_EQ(darkAbove > 0, c.darkAbove) << darkAbove;
        EXPECT_EQ(darkBelow > 0, c.darkBelow) << darkBelow;
    }
}

} // namespace engine
