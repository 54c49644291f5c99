#pragma once
// The white transition overlay through which every scene change goes. At start-up it fades the logo and the
// white background in, then loads the home screen; the home title's Logo later glides the overlay logo onto
// the title and clears the overlay (Idle). Every later change turns the screen white (Change), loads the
// scene, and 0.4 s after the load fades back out over 0.5 s. While the background catches the pointer the
// scene beneath gets no touches.
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/scene/Component.h"
#include "engine/time/Tween.h"

#include <functional>

class ChangeScene : public engine::ComponentOf<ChangeScene> {
  public:
    /// The overlay's logo picture.
    engine::Handle<engine::Image> logo;
    /// The full-screen white background; it blocks input while it catches pointer events.
    engine::Handle<engine::Image> bg;
    /// The overlay's canvas; the game manager gives it each loaded scene's main camera.
    engine::Handle<engine::Canvas> canvas;
    /// The last two animations that a later call may cancel.
    engine::Tween tween, tween2;
    /// The target colour of the fades: white, alpha 0 unless a fade in is being built.
    engine::Color color{1, 1, 1, 0};
    /// True from Open until the next scene load.
    bool firstLoad = false;

    /// Start-up: logo in (0.5 to 1.0 s), background to opaque white (0.25 to 1.25 s), then scene 1.
    void Open();
    /// Changes to scene `id` through white: input is blocked at once, the load follows 0.5 s later.
    void Change(int id);
    /// Called by the home title: the logo glides to height `y` (overlay units, see LogoHeight) over 1 s,
    /// then the background clears (1.0 to 1.5 s); at its end the logo hides, input is free again and
    /// `callback` runs.
    void Idle(float y, std::function<void()> callback = {});

    /// The overlay logo's height in overlay units: 0 is the middle of the screen, and one unit is
    /// 100 × (16/9) ÷ scaleRatio render pixels. The title hands its world height over as
    /// y × scaleRatio ÷ (16/9), so this unit puts the overlay logo exactly over the title whatever the
    /// screen's shape.
    float LogoHeight() const;
    void SetLogoHeight(float y);

    /// The white background covers the screen and catches the pointer: the scene beneath takes no touch.
    bool InputBlocked() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnSceneLoaded(int index);
    float PixelsPerUnit() const;

    std::uint64_t sceneLoadedId = 0;
};
