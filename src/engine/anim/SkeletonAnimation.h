#pragma once
// A character drawn by skeletal animation: owns a Skeleton and its AnimationState, advances them in the
// world's Animation stage (after tweens) and draws the visible slots at its node.
//
// Each frame, while active and enabled: the state advances by the game's frame time (the real frame time
// with `useUnscaledTime`) times `timeScale`, which fires its callbacks (see AnimationState.h for when
// each one fires, for looping and one-shot animations); then the skeleton is posed and its world
// transforms computed. So callbacks run in frame step 6, after routines and tweens, and what they change
// (a new animation, an attachment) is in the picture drawn the same frame.
//
// Space: skeleton units times `scale` give the node's local units (0.01: 100 skeleton units per world
// unit, as pictures are drawn at 100 pixels per unit). A negative node scale mirrors the character.
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonDataCache.h"
#include "engine/render/Renderable.h"
#include "engine/scene/World.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Picture;

class SkeletonAnimation : public ComponentOf<SkeletonAnimation, Renderable> {
  public:
    /// Node units per skeleton unit.
    float scale = 0.01f;
    /// Playback speed of this character, on top of the state's and each entry's; negative counts as 0.
    float timeScale = 1.0f;
    /// Advance on real time (plays on while the game's time scale is 0).
    bool useUnscaledTime = false;

    SkeletonAnimation() = default;
    /// A copy (from a template) shares the data and takes the skin and the attachments shown, in the
    /// setup pose with nothing playing and no listeners: those belong to the original's owner.
    SkeletonAnimation(const SkeletonAnimation& other);
    SkeletonAnimation& operator=(const SkeletonAnimation&) = delete;
    ~SkeletonAnimation() override;

    /// Makes a fresh skeleton (setup pose, no skin) and animation state from `data` (null removes both).
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    /// Loads "skeletons/hero"-style resource paths (".json" added) through `cache`. False, with the
    /// fault logged, when the file is missing or invalid; the component then draws nothing.
    bool Load(std::string_view resourcePath, SkeletonDataCache& cache);

    bool HasSkeleton() const { return skeleton_ != nullptr; }
    /// Null until skeleton data is set.
    Skeleton* skeleton() { return skeleton_.get(); }
    const Skeleton* skeleton() const { return skeleton_.get(); }
    AnimationState* state() { return state_.get(); }
    const AnimationState* state() const { return state_.get(); }

    // The calls the game makes most, forwarded (each logs and does nothing without skeleton data).
    TrackEntryHandle SetAnimation(int track, std::string_view name, bool loop);
    void ClearTrack(int track);
    void ClearTracks();
    /// Seconds the named animation lasts at speed 1; 0, with an error logged, when there is none.
    float AnimationDuration(std::string_view name) const;
    bool HasAnimation(std::string_view name) const;
    bool SetSkin(std::string_view name);
    /// An empty `attachment` empties the slot.
    bool SetAttachment(std::string_view slot, std::string_view attachment);
    /// Listener for every callback of this character's state (see AnimationState::AddListener).
    AnimationState::ListenerId AddListener(AnimationListener listener);
    void RemoveListener(AnimationState::ListenerId id);

    /// What the frame step does: advance by `delta` seconds (already scaled by the game clock),
    /// times `timeScale`, then pose. Exposed for tools and tests that step a character alone.
    void Advance(float delta);

    /// The world position of a bone's origin (for things that fly to the hand, or leave from a bow
    /// tip). The node's position when there is no such bone.
    Vec3 BoneWorldPosition(std::string_view bone) const;
    /// The skeleton space to the node's world space, as the renderer places it.
    Transform2D SkeletonToWorld() const;
    /// Every visible slot back to front with its picture path, world transform and colour.
    void BuildDrawList(std::vector<SkeletonDrawItem>& out) const;

    void Collect(DrawCollector& out) const override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    // A listener may replace the data while the state delivers callbacks; the old state and skeleton
    // then live on here until Advance is done with them.
    bool advancing_ = false;
    std::unique_ptr<Skeleton> retiredSkeleton_;
    std::unique_ptr<AnimationState> retiredState_;
    World::HookId hook_ = 0;
    World* hookWorld_ = nullptr;
    mutable std::vector<SkeletonDrawItem> items_;                                       // reused by Collect
    mutable std::unordered_map<const std::string*, std::shared_ptr<Picture>> pictures_; // by attachment
};

} // namespace engine
