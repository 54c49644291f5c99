#pragma once
// The arrow's ballistic arc as plain numbers (world units, seconds): planned flight time, launch
// velocity that brings it to the target's height plus one board scale after that time, and the
// per-frame step that tells when it has come close enough to strike.
#include "engine/scene/Math.h"

struct ArrowFlight {
    /// Vertical acceleration, units per second squared.
    float acceleration = -12;
    /// +1 when the arrow flies toward larger x, -1 toward smaller x.
    float moveDir = 1;
    float duration = 0;
    engine::Vec3 position;
    engine::Vec3 velocity;
    engine::Vec3 direction;
    float dirToEnemy = 1;
    /// Angle in degrees of the picture's x axis: along the velocity it flew this frame with.
    float heading = 0;

    /// Stores the planned flight time, a tenth of a second per unit of distance in the x-y plane, and
    /// returns it plus 0.1 s: how long the shooter waits for the arrow.
    float GetDuration(engine::Vec2 from, engine::Vec2 to);

    /// Aims from `from` at a target standing at `target`, with the stored duration. `scaleRatio` is the
    /// board's scale: the arc ends that far above the target.
    void Launch(engine::Vec3 from, engine::Vec3 target, float scaleRatio);

    /// Moves the arrow on by `dt` seconds toward a target now at x = `targetX`. True when it strikes:
    /// once it is within half a board scale of the target's x, seen from its own side.
    bool Step(float dt, float targetX, float scaleRatio);
};
