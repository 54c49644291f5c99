/*
 * Deactivates its own node from within the enable callback.
 */
#include "game/core/IgnoreBackground.h"

#include "engine/scene/Node.h"

void IgnoreBackground::OnEnable() {
    node()->SetActive(false);
}
