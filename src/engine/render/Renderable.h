#pragma once
// The base of components that draw in the world: sprites, world texts, particle bursts, skeletons.
// While a frame's draw list is built, every active and enabled renderable gets Collect and adds its
// geometry through the DrawCollector. Everything one renderable adds is sorted as one unit by
// (sortingOrder, then depth: farther from the camera first, then scene order), inside the nearest
// enclosing SortingGroup, if any.
#include "engine/render/DrawCollector.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderable : public Component {
  public:
    /// Higher orders draw later (on top). Compared only among renderables of the same sorting scope.
    int sortingOrder = 0;

    /// Adds this frame's geometry. Called with the collector positioned at this component's node.
    virtual void Collect(DrawCollector& out) const = 0;

  protected:
    Renderable() = default;
    Renderable(const Renderable&) = default;
};

} // namespace engine
