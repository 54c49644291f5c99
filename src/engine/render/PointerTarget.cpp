/*
 * Climbs from a node through its parents to the first one with a usable pointer handler.
 */
#include "engine/render/PointerTarget.h"

namespace engine {

Node* NearestPointerHandler(Node* node) {
    for (Node* n = node; n; n = n->Parent()) {
        bool found = false;
        ForEachPointerHandler(n, [&](IPointerHandler&) { found = true; });
        if (found) return n;
    }
    return nullptr;
}

} // namespace engine
