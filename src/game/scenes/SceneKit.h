#pragma once
// Small helpers the scene builders share to make interface elements: canvases, pictures, labels and
// buttons that click with the game's click sound.
#include "engine/anim/SkeletonDataCache.h"
#include "engine/input/Button.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/render/Text.h"
#include "engine/scene/World.h"

#include <functional>
#include <string>
#include <string_view>

class CoinUI;

namespace scenekit {

/// Characters and board pictures are authored in world units and stand in board units: 100 to a world unit.
constexpr float kArtScale = 100;

/// The game's skeleton files, each loaded once for every scene that shows it.
engine::SkeletonDataCache& Skeletons();

/// Gives a label the dark rim and soft shadow of the game's numbers and titles.
void ReadableOnAnyBackground(engine::TextStyle& label);

/// A world-space label `at` in `parent`, drawn over the pictures around it.
engine::TextMesh* AddWorldLabel(engine::World& world, engine::Node* parent, std::string name, engine::Vec3 at,
                                int fontSize, engine::Color color);

/// A screen-overlay canvas root drawn in `sortingOrder` among the others.
engine::Canvas* MakeCanvas(engine::World& world, std::string name, int sortingOrder,
                           engine::Node* parent = nullptr);

/// An interface node anchored at `anchor` of its parent (0,0 bottom left .. 1,1 top right), its pivot
/// `position` canvas pixels from there, `size` pixels large.
engine::Node* MakeElement(engine::World& world, std::string name, engine::Node* parent, engine::Vec2 anchor,
                          engine::Vec2 position, engine::Vec2 size);
/// An element filling its parent.
engine::Node* MakeStretched(engine::World& world, std::string name, engine::Node* parent);

/// A picture on `node` (an empty path fills with the colour).
engine::Image* AddImage(engine::Node* node, std::string_view picture,
                        engine::Color color = engine::Color::White(), bool catchesPointer = true);
/// A label filling `parent`.
engine::Text* AddLabel(engine::World& world, engine::Node* parent, std::string text, int fontSize,
                       engine::Color color = engine::Color::White());

/// A button with its picture, an optional label, the click sound and `onClick`.
engine::Button* MakeButton(engine::World& world, std::string name, engine::Node* parent, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size, std::string_view picture,
                           std::string label, int fontSize, std::function<void()> onClick);

/// A coin counter (a "CoinCounter" plate with "CoinIcon" and "CoinText") anchored at `anchor` of `parent`.
CoinUI* MakeCoinCounter(engine::World& world, engine::Node* parent, engine::Vec2 anchor,
                        engine::Vec2 position);

} // namespace scenekit
