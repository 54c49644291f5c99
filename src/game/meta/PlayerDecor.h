#pragma once
// The hero standing in the home room, in the player's outfit, idling and now and then smiling.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/scene/Component.h"

class PlayerDecor : public engine::ComponentOf<PlayerDecor> {
  public:
    /// The slot that holds the hero's mouth, and the smiling mouth shown in it.
    static constexpr const char* MouthSlot = "nvc/s10/miengcuoi";
    static constexpr const char* SmileAttachment = "nvc/s1/miengcuoi";

    engine::Handle<engine::SkeletonAnimation> skeleton;

    /// Dresses the hero in the current outfit, idles and smiles.
    void LoadSkin();
    /// Dresses the hero in the current outfit, cheers and smiles anew.
    void RefreshSkin();

  private:
    void Dress(const char* animation);
    void Smile();
    engine::Routine smile();
    engine::RoutineHandle smiling;
};
