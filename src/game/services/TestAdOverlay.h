#pragma once
// The visible test advertisement: while the local ad service has an advertisement on screen, a dark
// full-screen panel covers the whole game (and takes every touch) with the title "测试广告", the seconds
// left until the advertisement counts as watched, and a close button "关闭". Closing before the end
// grants nothing; a tap elsewhere on the panel counts as a click on the advertisement. The game's sound
// is muted while it shows.
#include "engine/render/Text.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {
class World;
}

class TestAdOverlay : public engine::ComponentOf<TestAdOverlay> {
  public:
    /// Shown exactly while an advertisement is on screen.
    engine::Handle<engine::Node> panel;
    engine::Handle<engine::Text> countdown;
    engine::Handle<engine::Node> closeButton;

    /// Builds the overlay (its own screen canvas, drawn above every other one) under `parent`.
    static TestAdOverlay* Create(engine::World& world, engine::Node* parent);

    /// Above the transition overlay and every panel of the game.
    static constexpr int kSortingOrder = 30000;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Refresh();

    int shownSeconds = -1;
    bool shownEarned = false;
    bool mutedSound = false;
};

/// A press target of the overlay: the close button, or the panel itself (a click on the advertisement).
class TestAdButton : public engine::ComponentOf<TestAdButton>, public engine::IPointerHandler {
  public:
    enum class Action { Close, Click };
    Action action = Action::Close;

    void OnPointerClick(const engine::PointerEvent& event) override;
};
