#pragma once
// Builds the hero of the game scene and his arrow: the node tree (mirrored body with the skeleton, the
// hand and bow-tip points that follow their bones, the power, shield and arrow labels, the effects) and
// every setting of the Player component (sounds, looks, animations).
//
// Node names: "Hero" (the Player), under it "Body/Skeleton", "Power", "Shield", "Arrow", "Hand",
// "ArrowPoint"; "PlayerSubspace" (the step carrier) under `carrierParent`; "Arrow" (MuiTen) under the
// arrow's parent.
#include "engine/audio/AudioLibrary.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/characters/MuiTen.h"

class Player;

/// The hero under `parent` (board units, like every occupant). His carrier goes under `carrierParent`,
/// the node that holds the blocks, so that it can be drawn right after the block he settles in.
Player* BuildHero(engine::World& world, engine::Node* parent, engine::Node* carrierParent,
                  const engine::AudioLibrary& audio);

/// The board's arrow under `parent` (a node in board units), dormant until shot.
MuiTen* BuildArrow(engine::World& world, engine::Node* parent, const engine::AudioLibrary& audio);
