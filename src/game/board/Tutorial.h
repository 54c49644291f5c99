#pragma once
// The first levels' guide. For now only the part the board's drag rule needs: which block may move in a
// tutorial level. The overlay (pointing hand, hints, the first level's explanation) comes with the
// tutorial itself; until then its hooks change nothing.
#include "engine/scene/Component.h"

class Tutorial : public engine::ComponentOf<Tutorial> {
public:
    /// The last zero-based level number that has a tutorial.
    int maxTutLevelId = 1;

    /// The index, in the board's block list, of the only block that may be dragged in tutorial level `level`.
    int CheckMovableSlot(int level) const { return level; }

    /// Called when a level is ready.
    void OpenAnim(int level);
    /// True when a block is pressed, false when a release found no target.
    void DoIt(bool value);
    /// Called by the turn each time it is about to search paths.
    void Done();
};
