#include "game/characters/MuiTen.h"

#include "engine/scene/Node.h"
#include "game/board/BoardFace.h"
#include "game/characters/SlotObject.h"
#include "game/presentation/SoundManager.h"

#include <cstdlib>

namespace {

float BoardScale() {
    return BoardFace::Current().Space().scale;
}

} // namespace

float MuiTen::getDuration(engine::Vec2 from, engine::Vec2 to) {
    return flight.GetDuration(from, to);
}

void MuiTen::SetData(engine::Vec3 position, SlotObject* aim, int wound) {
    target = aim;
    // Taken wide so that the most negative number has a magnitude too.
    damage = static_cast<int>(-std::llabs(static_cast<long long>(wound)));
    node()->SetWorldPosition(position);
    const engine::Vec3 at = aim ? aim->node()->WorldPosition() : position;
    flight.Launch(position, at, BoardScale());
    // Mirrored top to bottom when flying toward smaller x, so that it stays upright once turned.
    node()->SetLocalScale({1, flight.moveDir > 0 ? 1.0f : -1.0f, 1});
    TurnAlongVelocity();
    node()->SetActive(true);
}

void MuiTen::Update() {
    SlotObject* aim = target.get();
    if (!aim) {
        // What it flew at is gone from the scene: nothing is left to strike.
        node()->SetActive(false);
        return;
    }
    const float scale = BoardScale();
    const bool strikes = flight.Step(world()->clock().DeltaTime(), aim->node()->WorldPosition().x, scale);
    node()->SetWorldPosition(flight.position);
    TurnAlongVelocity();
    if (!strikes) return;
    aim->Wounded(damage);
    BoardFace::Current().ArrowHit(aim);
    if (SoundManager* sound = SoundManager::instance()) sound->PlayRndSfx(hitClips);
    node()->SetActive(false);
}

// The arrow's own node turns, the node that carries the top-to-bottom mirror: turning a child under the
// mirror instead would point it below the arc whenever it flies toward smaller x.
void MuiTen::TurnAlongVelocity() {
    node()->SetLocalEulerAngles({0, 0, flight.heading});
}
