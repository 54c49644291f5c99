/*
 * Shared building blocks for the scenes: readable world labels, overlay canvases, and interface
 * elements from plain rectangles up to whole buttons and the coin counter. The larger helpers are
 * composed of the smaller ones, with MakeElement or MakeStretched placing a node and AddImage or
 * AddLabel filling it. Each builder returns a raw pointer to what it made, for the caller to wire
 * up further.
 */
#include "game/scenes/SceneKit.h"

#include "game/meta/CoinUI.h"
#include "game/presentation/ButtonClick.h"

#include <algorithm>

namespace scenekit {

// Created on the first call and kept until the program ends, so skeletons loaded through it in
// different scenes share one cache.
engine::SkeletonDataCache& Skeletons() {
    static engine::SkeletonDataCache cache;
    return cache;
}

void ReadableOnAnyBackground(engine::TextStyle& label) {
    // A dark rim of about 6 % of the size and a soft shadow below: numbers read on the lightest tower
    // style as on the darkest.
    label.outlineWidth = std::max(2.0f, static_cast<float>(label.fontSize) * 0.06f);
    label.outlineColor = engine::Color{0.08f, 0.06f, 0.1f, 1};
    // Both effects follow the font size: 56 gives a rim of 3.36 and a shadow about 5.4 lower. From
    // size 33 down the minimum rim of 2 applies, with the shadow 3.2 lower.
    label.shadowOffset = {0, -label.outlineWidth * 1.6f};
    label.shadowColor = engine::Color{0, 0, 0, 0.45f};
}

engine::TextMesh* AddWorldLabel(engine::World& world, engine::Node* parent, std::string name, engine::Vec3 at,
                                int fontSize, engine::Color color) {
    engine::Node* node = world.CreateNode(std::move(name), parent);
    node->SetLocalPosition(at);
    auto* label = node->AddComponent<engine::TextMesh>();
    label->fontSize = fontSize;
    label->color = color;
    label->sortingOrder = 2;
    // Comes after the font size is set, because the rim width is computed from it.
    ReadableOnAnyBackground(*label);
    return label;
}

engine::Canvas* MakeCanvas(engine::World& world, std::string name, int sortingOrder, engine::Node* parent) {
    engine::Node* node = world.CreateNode(std::move(name), parent);
    node->AddComponent<engine::RectTransform>();
    auto* canvas = node->AddComponent<engine::Canvas>();
    canvas->mode = engine::CanvasMode::ScreenOverlay;
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

engine::Node* MakeElement(engine::World& world, std::string name, engine::Node* parent, engine::Vec2 anchor,
                          engine::Vec2 position, engine::Vec2 size) {
    engine::Node* node = world.CreateNode(std::move(name), parent);
    auto* rect = node->AddComponent<engine::RectTransform>();
    rect->SetAnchor(anchor);
    rect->sizeDelta = size;
    // The position is an offset from the anchor: with anchor {1, 1}, {-40, -40} lies left of and
    // below the parent's top right corner.
    rect->SetAnchoredPosition(position);
    return node;
}

engine::Node* MakeStretched(engine::World& world, std::string name, engine::Node* parent) {
    engine::Node* node = world.CreateNode(std::move(name), parent);
    node->AddComponent<engine::RectTransform>()->Stretch();
    return node;
}

engine::Image* AddImage(engine::Node* node, std::string_view picture, engine::Color color,
                        bool catchesPointer) {
    auto* image = node->AddComponent<engine::Image>();
    // An empty name leaves the sprite unset, which is how the full-screen shades get a plain tint.
    if (!picture.empty()) image->SetSprite(picture);
    image->color = color;
    image->raycastTarget = catchesPointer;
    return image;
}

engine::Text* AddLabel(engine::World& world, engine::Node* parent, std::string text, int fontSize,
                       engine::Color color) {
    // Stretched over the parent, so the text area takes the parent's size and needs none of its
    // own.
    engine::Node* node = MakeStretched(world, "Label", parent);
    auto* label = node->AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

engine::Button* MakeButton(engine::World& world, std::string name, engine::Node* parent, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size, std::string_view picture,
                           std::string label, int fontSize, std::function<void()> onClick) {
    engine::Node* node = MakeElement(world, std::move(name), parent, anchor, position, size);
    AddImage(node, picture);
    // The click sounds before the button acts, so a button that hides its own panel still clicks.
    node->AddComponent<ButtonClick>();
    auto* button = node->AddComponent<engine::Button>();
    // An empty callback adds no listener, so a caller can pass {} and attach its own later, as the
    // home screen's buttons do. Likewise an empty label creates no text node, and the font size
    // then has no effect.
    if (onClick) button->onClick.Add(std::move(onClick));
    if (!label.empty()) AddLabel(world, node, std::move(label), fontSize);
    return button;
}

CoinUI* MakeCoinCounter(engine::World& world, engine::Node* parent, engine::Vec2 anchor,
                        engine::Vec2 position) {
    engine::Node* counter = MakeElement(world, "CoinCounter", parent, anchor, position, {340, 110});
    // Neither the band nor the icon catches the pointer, so the counter's pictures don't block
    // what is under them.
    AddImage(counter, "ui/panel", engine::Color{1, 1, 1, 0.9f}, false);
    engine::Node* icon = MakeElement(world, "CoinIcon", counter, {0, 0.5f}, {50, 0}, {100, 100});
    auto* coinUI = counter->AddComponent<CoinUI>();
    coinUI->coinImg = AddImage(icon, "ui/coin", engine::Color::White(), false);
    engine::Node* textNode = MakeElement(world, "CoinText", counter, {0.5f, 0.5f}, {40, 0}, {240, 100});
    auto* text = textNode->AddComponent<engine::Text>();
    text->fontSize = 56;
    text->color = engine::Color{0.16f, 0.18f, 0.25f, 1};
    coinUI->coinText = text;
    return coinUI;
}

} // namespace scenekit
