/*
 * Builds the rate prompt as one node tree: a canvas, a dimming panel and a window that holds two
 * views stretched over the same area. Star and confirm clicks go to the RateGame on the panel,
 * while the OK and close buttons go to the ClosePanel made for the same panel. RateGame is handed
 * the toggles, the confirm button and both views before the panel is hidden and the component
 * returned.
 */
#include "game/scenes/RatePanel.h"

#include "engine/input/Button.h"
#include "game/presentation/PanelMotion.h"
#include "game/presentation/RateGame.h"
#include "game/scenes/SceneKit.h"

#include <string>

using engine::Color;
using engine::Node;

namespace {

/// Above the end-of-level panels (a prompt follows a won level), under the scene-change white.
constexpr int kRateSortingOrder = 900;
constexpr int kStars = 5;
const Color kDim{0, 0, 0, 0.55f};
const Color kInk = Color::FromBytes(110, 62, 24);

void AddText(engine::World& world, Node* parent, const char* name, engine::Vec2 at, engine::Vec2 size,
             std::string text, int fontSize, Color color = kInk) {
    // Anchored to the middle of the parent's top edge, so a negative y in `at` moves the text down
    // into the window.
    Node* node = scenekit::MakeElement(world, name, parent, {0.5f, 1}, at, size);
    auto* label = node->AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = color;
}

} // namespace

RateGame* BuildRatePanel(engine::World& world, Node* parent) {
    engine::Canvas* canvas = scenekit::MakeCanvas(world, "RateCanvas", kRateSortingOrder, parent);
    Node* panel = scenekit::MakeStretched(world, "RatePanel", canvas->node());
    // No picture, just the dim colour; it catches the pointer, so taps beside the window don't
    // reach what lies beneath.
    scenekit::AddImage(panel, "", kDim, true);
    Node* window = scenekit::MakeElement(world, "RatePanelWindow", panel, {0.5f, 0.5f}, {0, 0}, {860, 760});
    scenekit::AddImage(window, "ui/panel");
    // The shade fades and the window pops in as every panel of the game does, and they close alike.
    ClosePanel* closer = motion::MakeClosable(panel, window);
    auto* rate = panel->AddComponent<RateGame>();
    const engine::Handle<RateGame> handle(rate);
    const engine::Handle<ClosePanel> close(closer);

    Node* question = scenekit::MakeStretched(world, "RateQuestion", window);
    AddText(world, question, "RateHeading", {0, -95}, {700, 110}, "喜欢这个游戏吗？", 64, Color::White());
    AddText(world, question, "RateHint", {0, -250}, {760, 90}, "给我们打个分吧", 52);
    for (int i = 0; i < kStars; ++i) {
        // Offsets run from (0 - 2) * 150 = -300 to (4 - 2) * 150 = 300, which centres the row; the
        // 2 is the middle index of five stars and has to change with kStars.
        Node* star = scenekit::MakeElement(world, "Star" + std::to_string(i), question, {0.5f, 0.5f},
                                           {static_cast<float>((i - 2) * 150), 0}, {130, 130});
        scenekit::AddImage(star, "ui/star_empty");
        Node* lit = scenekit::MakeStretched(world, "Lit", star);
        // Covers the whole star, so it leaves the pointer to the star node, which carries the
        // toggle.
        scenekit::AddImage(lit, "ui/star", Color::White(), false);
        auto* toggle = star->AddComponent<engine::Toggle>();
        toggle->graphic = lit;
        toggle->SetIsOnWithoutNotify(false);
        // The new on/off value is ignored: a change either way reports the star's index.
        toggle->onValueChanged.Add([handle, i](bool) {
            if (RateGame* r = handle.get()) r->_Rate(i);
        });
        // Added in loop order, so position i in the list is the star that reports i.
        rate->toggles.emplace_back(toggle);
    }
    rate->rateBtn = scenekit::MakeButton(world, "RateConfirmButton", question, {0.5f, 0}, {0, 150},
                                         {380, 140}, "ui/button", "评分", 60, [handle] {
                                             if (RateGame* r = handle.get()) r->_Rate();
                                         });

    Node* thanks = scenekit::MakeStretched(world, "RateThanks", window);
    AddText(world, thanks, "ThanksHeading", {0, -95}, {700, 110}, "谢谢！", 64, Color::White());
    AddText(world, thanks, "ThanksHint", {0, -300}, {760, 200}, "感谢你的评价，\n祝你早日救出公主！", 52);
    // The thank-you view is closed by the player, as every panel is.
    scenekit::MakeButton(world, "RateThanksOk", thanks, {0.5f, 0}, {0, 150}, {380, 140}, "ui/button", "确定",
                         60, [close] {
                             if (ClosePanel* c = close.get()) c->_close();
                         });
    // A player who does not want to rate now closes the prompt; it comes back ten levels later.
    scenekit::MakeButton(world, "RateCloseButton", window, {1, 1}, {-40, -40}, {110, 110}, "ui/close", "", 0,
                         [close] {
                             if (ClosePanel* c = close.get()) c->_close();
                         });

    rate->ratePanel = question;
    rate->thanksPanel = thanks;
    thanks->SetActive(false);
    panel->SetActive(false);
    return rate;
}
