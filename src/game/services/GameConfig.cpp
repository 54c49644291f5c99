/*
 * Reads and writes two integers in the preferences of the current world. Without a world, reads
 * give the built-in default and writes are lost with a warning, so a setter called before a world
 * exists has no lasting effect.
 */
#include "game/services/GameConfig.h"

#include "engine/io/Log.h"
#include "engine/scene/World.h"

namespace {

int Read(const std::string& key, int fallback) {
    engine::World* world = engine::World::Current();
    return world ? world->prefs().GetInt(key, fallback) : fallback;
}

void Write(const std::string& key, int value) {
    if (engine::World* world = engine::World::Current()) {
        world->prefs().SetInt(key, value);
        return;
    }
    engine::Log::Warning("game config: no world, " + key + " = " + std::to_string(value) + " is not stored");
}

} // namespace

int GameConfig::LevelShowInters() {
    return Read(levelShowInterKey, kDefaultLevelShowInters);
}
void GameConfig::SetLevelShowInters(int value) {
    Write(levelShowInterKey, value);
}
int GameConfig::IntersDelay() {
    return Read(interDelayKey, kDefaultIntersDelay);
}
void GameConfig::SetIntersDelay(int value) {
    Write(interDelayKey, value);
}
