#pragma once
// Builds the first levels' guide under the board: the pointing hand, the hint line, one highlight per
// tutorial level, the two power panels with the arrow between them and the button that closes the first
// level's explanation. Everything starts hidden; the board opens it when a tutorial level is ready.
//
// Node names tests and scripts look for: "Tutorial" (the guide), and under it "Hand", "Hint", "Mask N",
// "Power1", "Power2", "Arrow" and "OkButton".
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

class Tutorial;

Tutorial* BuildTutorial(engine::World& world, engine::Node* parent);
