#pragma once
// A capture tool: hides every interface canvas of the scene for a clean picture of the board, and shows
// them again. Putting a fourth finger down toggles (so lifting one and putting it back toggles again), as
// does key U.
#include "engine/render/Canvas.h"
#include "engine/scene/Component.h"

#include <vector>

namespace KIVO {

class UIOnOff : public engine::ComponentOf<UIOnOff> {
  public:
    /// The name its object carries in a scene.
    static constexpr const char* kObjectName = "Creative - UI On Off";

    /// The interface canvases to hide and show (scene setting).
    std::vector<engine::Handle<engine::Canvas>> canvases;
    /// One transparency group per canvas, given at start.
    std::vector<engine::Handle<engine::CanvasGroup>> canvasGroups;
    float alpha = 0;        ///< the transparency applied: 1 shown, 0 hidden
    int lastTouchCount = 0; ///< touches seen in the previous frame

    bool on() const { return on_; }
    /// Shows (true) or hides the canvases; the state it already has changes nothing.
    void SetOn(bool value);

  protected:
    void Start() override;
    void Update() override;

  private:
    bool on_ = false;
};

} // namespace KIVO
