#include "game/characters/ArrowFlight.h"

#include <cmath>

namespace {

float SignOrPlus(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

float HeadingOf(engine::Vec3 v) {
    return std::atan2(v.y, v.x) * engine::kRadToDeg;
}

} // namespace

float ArrowFlight::GetDuration(engine::Vec2 from, engine::Vec2 to) {
    duration = engine::Distance(from, to) * 0.1f;
    return duration + 0.1f;
}

void ArrowFlight::Launch(engine::Vec3 from, engine::Vec3 target, float scaleRatio) {
    position = from;
    direction = target - from;
    moveDir = SignOrPlus(direction.x);
    const float t = duration;
    if (!(t > 0)) {
        // Shot from where the target stands: no arc to fly. The first step strikes, since the target is
        // within reach; a velocity divided by zero would only carry the arrow off to infinity.
        velocity = {};
        heading = moveDir > 0 ? 0.0f : 180.0f;
        return;
    }
    velocity.x = direction.x / t;
    velocity.z = direction.z / t;
    velocity.y = (target.y + scaleRatio - from.y - 0.5f * acceleration * t * t) / t;
    heading = HeadingOf(velocity);
}

bool ArrowFlight::Step(float dt, float targetX, float scaleRatio) {
    position += velocity * dt;
    heading = HeadingOf(velocity);
    velocity.y += acceleration * dt;
    dirToEnemy = SignOrPlus((targetX - position.x) - moveDir * 0.5f * scaleRatio);
    return dirToEnemy != moveDir;
}
