#pragma once
// The makers' tools of the game scene, present only in a creative run (`spire --creative`): the level
// editor that puts levels on the board (with `--level-file`, a file reloaded live), the level switcher
// and the interface switch.
//
// Node names tests and scripts look for: "LevelEditor", "Creative - Change Level Controller",
// "Creative - UI On Off", and "CreativeCanvas/LevelFileMessage" (shown while the level file fails to load).
#include "engine/render/Canvas.h"
#include "engine/scene/World.h"

#include <filesystem>
#include <optional>
#include <vector>

class Tower;

struct CreativeOptions {
    bool enabled = false;
    /// The level record the editor shows and follows instead of the player's level.
    std::optional<std::filesystem::path> levelFile;
};

/// Adds the tools beside `tower`; `interfaceCanvases` are the canvases the interface switch hides.
void AddCreativeTools(engine::World& world, Tower& tower, const CreativeOptions& options,
                      const std::vector<engine::Canvas*>& interfaceCanvases);
