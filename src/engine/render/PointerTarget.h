#pragma once
// Which node a press on an object reaches: the object's own node or its nearest parent that carries an
// enabled component implementing IPointerHandler (as interface toolkits bubble events up).
namespace engine {

class IPointerHandler;
class Node;

/// `node` or its nearest ancestor with an active, enabled pointer handler; null when none.
Node* NearestPointerHandler(Node* node);
/// Calls `fn` for every active, enabled pointer handler on `node`, in the order they were added.
template <class F> void ForEachPointerHandler(Node* node, F&& fn);

} // namespace engine

#include "engine/scene/Node.h"

namespace engine {

template <class F> void ForEachPointerHandler(Node* node, F&& fn) {
    if (!node) return;
    for (Component* c : node->Components()) {
        auto* h = dynamic_cast<IPointerHandler*>(c);
        if (h && c->IsActiveAndEnabled()) fn(*h);
    }
}

} // namespace engine
