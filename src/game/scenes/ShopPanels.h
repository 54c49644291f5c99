#pragma once
// The builders of the home screen's decor, outfit and daily bonus panels: shaded windows that pop in,
// their item grids and day buttons, each panel's coin counter, and the bindings of their buttons.
#include "engine/audio/AudioLibrary.h"
#include "engine/scene/World.h"
#include "game/meta/ShopCatalogue.h"

class DailyBonus;
class DecorUI;
class Home;

/// The decor panel (walls, chairs, statues, wall hangings of `shop`) under `canvas`, hidden; its dot is
/// `dot`. Pictures come from the home screen's lists.
DecorUI* BuildDecorPanel(engine::World& world, engine::Node* canvas, const Home& home,
                         const ShopCatalogue& shop, const engine::AudioLibrary& audio, engine::Node* dot);
/// The outfit panel with its preview figure, hidden.
DecorUI* BuildOutfitPanel(engine::World& world, engine::Node* canvas, const ShopCatalogue& shop,
                          const engine::AudioLibrary& audio, engine::Node* dot);
/// The daily bonus panel with the week of `shop`, hidden.
DailyBonus* BuildDailyBonusPanel(engine::World& world, engine::Node* canvas, const ShopCatalogue& shop,
                                 const engine::AudioLibrary& audio, engine::Node* dot);
