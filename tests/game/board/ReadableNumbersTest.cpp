// Every number on the board and the level title read on every tower style: each glyph's colour against
// what lies right around it on screen (its rim, or the background where it has none) measures at least
// 4.5 : 1, the contrast asked of normal text. Measured on rendered frames, with the real art and colours.
#include "game/board/BoardScene.h"
#include "game/board/DrawnBoxes.h"

#include "engine/render/SoftwareTarget.h"
#include "engine/render/Text.h"
#include "game/characters/SlotObject.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using board_test::Box;

/// A hero with a shield, a monster he can beat, one too strong, a sword and a shield to take: every
/// colour a number takes (the hero's, beatable, too strong, an item's, a shield's).
constexpr char kEveryNumber[] = R"({"rowDatas": [
    {"slotDatas": [{"X": 0, "characterType": 1, "damage": 10, "shield": 3}]},
    {"slotDatas": [{"X": -1, "characterType": 0, "damage": 20}, {"X": 1, "characterType": 0, "damage": 5}]},
    {"slotDatas": [{"X": 0, "characterType": 2, "damage": 3}]},
    {"slotDatas": [{"X": 1, "characterType": 11, "shield": 2}]}]})";

constexpr int kTowerStyles = 5;

using Frame = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Frame Draw(board_test::BoardScene& scene) {
    engine::SoftwareTarget target;
    std::string error;
    EXPECT_TRUE(target.Resize(scene.render.Width(), scene.render.Height(), error)) << error;
    scene.render.Render(*target.Device());
    return {SDL_ConvertSurfaceFormat(target.Surface(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface};
}

const Uint8* Pixel(const SDL_Surface* f, int x, int y) {
    return static_cast<const Uint8*>(f->pixels) + y * f->pitch + x * 4;
}

/// Relative luminance of an sRGB pixel (0 black to 1 white).
double Luminance(const Uint8* p) {
    auto linear = [](Uint8 c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

/// One label, as a glyph-colour setter for the coverage frames and its plain style back.
struct Label {
    std::string name;
    engine::Node* node = nullptr;
    engine::TextStyle* style = nullptr;
    engine::IHasColor* colored = nullptr;
    engine::TextStyle saved;
    engine::Color savedColor;
};

/// Draws the labels of `set` plain (no rim, no shadow) in black and then in white: where the two frames
/// differ is where each glyph covers the screen, and by how much, whatever lies behind it.
std::pair<Frame, Frame> Coverage(board_test::BoardScene& scene, std::vector<Label*>& set) {
    for (Label* l : set) {
        l->saved = *l->style;
        l->savedColor = l->colored->GetColor();
        l->style->outlineWidth = 0;
        l->style->shadowColor = engine::Color::Clear();
        l->colored->SetColor(engine::Color{0, 0, 0, 1});
    }
    Frame black = Draw(scene);
    for (Label* l : set)
        l->colored->SetColor(engine::Color::White());
    Frame white = Draw(scene);
    for (Label* l : set) {
        *l->style = l->saved;
        l->colored->SetColor(l->savedColor);
    }
    return {std::move(black), std::move(white)};
}

/// The contrast of the label's glyphs in `shown` against the pixels right around them: the glyphs'
/// middles (fully covered) against a ring one to two pixels outside their edges.
double GlyphContrast(const SDL_Surface* shown, const SDL_Surface* black, const SDL_Surface* white,
                     const Box& box) {
    const int x0 = std::max(0, static_cast<int>(box.x0) - 4), y0 = std::max(0, static_cast<int>(box.y0) - 4);
    const int x1 = std::min(shown->w, static_cast<int>(box.x1) + 4);
    const int y1 = std::min(shown->h, static_cast<int>(box.y1) + 4);
    auto cover = [&](int x, int y) { return (Pixel(white, x, y)[1] - Pixel(black, x, y)[1]) / 255.0; };
    std::vector<double> glyph, around;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double c = cover(x, y);
            if (c >= 0.9) {
                glyph.push_back(Luminance(Pixel(shown, x, y)));
                continue;
            }
            if (c > 0.05) continue; // a glyph's soft edge
            bool nearGlyph = false;
            for (int dy = -2; dy <= 2 && !nearGlyph; ++dy)
                for (int dx = -2; dx <= 2 && !nearGlyph; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    nearGlyph = nx >= x0 && ny >= y0 && nx < x1 && ny < y1 && cover(nx, ny) >= 0.5;
                }
            if (nearGlyph) around.push_back(Luminance(Pixel(shown, x, y)));
        }
    if (glyph.empty() || around.empty()) return 0;
    return Contrast(Median(glyph), Median(around));
}

TEST(ReadableNumbers, EveryNumberAndTheTitleStandOutOnEveryTowerStyle) {
    board_test::BoardScene scene(0, kEveryNumber);
    std::string error;
    ASSERT_TRUE(scene.render.fonts().Open(error)) << error;
    for (int style = 0; style < kTowerStyles; ++style) {
        SCOPED_TRACE("tower style " + std::to_string(style));
        // Each style on a level of its own, so that the board lays it out afresh in that style.
        ASSERT_TRUE(scene.game.AddLevelRecord(board_test::kTestLevel + 1 + style, kEveryNumber, error))
            << error;
        scene.game.SetPlayerLevel(board_test::kTestLevel + 1 + style);
        scene.tower()->towerId = style;
        scene.tower()->LoadCurrentLevel(true);
        ASSERT_TRUE(scene.RunUntilReady(10));

        // The numbers in one set, the shields (which stand beside them) in another.
        std::vector<Label> labels;
        for (const Slot* slot : scene.tower()->slots) {
            const SlotObject* obj = slot->currentObj.get();
            if (!obj) continue;
            for (engine::TextMesh* t : {obj->damageText.get(), obj->shieldText.get()})
                if (t && t->node()->ActiveInHierarchy() && !t->text.empty())
                    labels.push_back({std::string(EObjectName(obj->characterType)) + " " + t->node()->Name() +
                                          " \"" + t->text + "\"",
                                      t->node(), t, t});
        }
        engine::Text* title = scene.tower()->levelText.get();
        ASSERT_NE(title, nullptr);
        labels.push_back({"the level title", title->node(), title, title});
        ASSERT_EQ(labels.size(), 7u); // six numbers (the hero has two) and the title
        std::vector<Label*> sets[2];
        for (Label& l : labels)
            sets[l.node->Name() == "Shield" ? 1 : 0].push_back(&l);

        Frame shown = Draw(scene);
        engine::DrawList list;
        scene.render.Collect(list, false);
        for (auto& set : sets) {
            auto [black, white] = Coverage(scene, set);
            for (const Label* l : set) {
                const double contrast =
                    GlyphContrast(shown.get(), black.get(), white.get(), board_test::DrawnBox(list, l->node));
                EXPECT_GE(contrast, 4.5) << l->name;
                RecordProperty("style " + std::to_string(style) + ": " + l->name, std::to_string(contrast));
            }
        }
    }
}

} // namespace
