#pragma once
// The hero figure in the outfit panel, showing the outfit in use: it cheers when a new one is put on and
// smiles a moment before going back to idling.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/scene/Component.h"

class PlayerOutitPreview : public engine::ComponentOf<PlayerOutitPreview> {
  public:
    engine::Handle<engine::SkeletonAnimation> skeleton;

    /// Dresses the figure in the current outfit, idles and smiles.
    void LoadSkin();
    /// Dresses the figure in the current outfit, cheers and smiles anew.
    void RefreshSkin();

  private:
    void Dress(const char* animation);
    void Smile();
    engine::Routine smile();
    engine::RoutineHandle smiling;
};
