#pragma once
// Builds the tower board of the game scene under its "Board" node: the board itself with its block
// template, one occupant template and pool per kind and variant, the hero, the castle base, the
// background, the tutorial and the level label with the replay button.
//
// Node names tests and scripts look for: "Tower" (the board node), "LevelText", "ReplayButton", and
// "slot I J" for block J of row index I once a level is laid out.
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

void BuildBoard(engine::World& world, engine::Node* board);
