/*
 * Walks from a node to the root; one enabled group that is not interactable refuses interaction.
 */
#include "engine/render/Canvas.h"

#include "engine/scene/Node.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const Node* node) {
    for (const Node* n = node; n; n = n->Parent())
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->interactable) return false;
    return true;
}

} // namespace engine
