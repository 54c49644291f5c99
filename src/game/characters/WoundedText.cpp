/*
 * View resets the progress and wakes the node; Update then raises it until progress reaches 1.
 */
#include "game/characters/WoundedText.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

#include <string>

void WoundedText::View(engine::Vec3 position, int value) {
    if (engine::Text* label = text.get()) label->text = std::to_string(value);
    from = position;
    node()->SetWorldPosition(position);
    t = 0;
    node()->SetActive(true);
}

void WoundedText::Update() {
    if (t < 1) {
        t += world()->clock().DeltaTime() * moveSpeed;
        // Measured from the fixed start, so steps don't add up; the node hides one update after
        // `t` reaches 1.
        node()->SetWorldPosition(from + engine::Vec3{0, 1, 0} * (moveAC.Evaluate(t) * moveAmount));
    } else {
        node()->SetActive(false);
    }
}
