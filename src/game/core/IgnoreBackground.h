#pragma once
// Marks a picture that a scene holds only as a layout aid: whenever its node is enabled it switches the
// node off again at once, so it never shows in the game.
#include "engine/scene/Component.h"

class IgnoreBackground : public engine::ComponentOf<IgnoreBackground> {
  protected:
    void OnEnable() override;
};
