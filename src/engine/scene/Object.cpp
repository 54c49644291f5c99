/*
 * Gives each object a counted life block that its handles share, empties that block when the
 * object ends, and passes destroy requests to the owning world.
 */
#include "engine/scene/Object.h"

#include "engine/scene/World.h"

namespace engine {
namespace detail {

constinit thread_local CloneRecorder* tCloneRecorder = nullptr;

void RecordHandle(LifeBlock** slot) {
    tCloneRecorder->slots.insert(slot);
}
void ForgetHandle(LifeBlock** slot) {
    tCloneRecorder->slots.erase(slot);
}

} // namespace detail

Object::Object() : life_(new detail::LifeBlock{this, 1}) {}
Object::Object(const Object&) : Object() {}

Object::~Object() {
    Invalidate();
}

// The null check makes a second call do nothing.
void Object::Invalidate() {
    if (!life_) return;
    life_->object = nullptr;
    detail::Release(life_);
    life_ = nullptr;
}

void Object::Destroy() {
    if (World* w = OwningWorld()) w->Destroy(this);
}

} // namespace engine
