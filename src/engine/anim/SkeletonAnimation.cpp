/*
 * Plays a skeleton at a scene node. While enabled, a hook in the world's Animation stage calls
 * Advance, which updates the state, applies it to the skeleton and computes the bone transforms
 * that Collect later turns into quads. SetSkeletonData makes and drops the skeleton and state
 * together, so a forwarding call need only test the one it uses. Listeners run inside the update
 * and may swap the data there, so the objects in use are then parked until that update has
 * returned.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/Pictures.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

// The hook members are not copied and start empty, so the copy registers its own hook when it is
// enabled.
SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : ComponentOf<SkeletonAnimation, Renderable>(other), scale(other.scale), timeScale(other.timeScale),
      useUnscaledTime(other.useUnscaledTime) {
    if (!other.data_) return;
    SetSkeletonData(other.data_);
    // The skin comes before the attachments because SetAttachment searches through it; in the
    // other order, names found only in that skin would fail.
    if (const Skin* skin = other.skeleton_->GetSkin()) skeleton_->SetSkin(skin->Name());
    const auto from = other.skeleton_->Slots();
    // Indexes match because both skeletons use the same data. An empty slot passes -1, which also
    // clears what the setup pose put there.
    for (std::size_t i = 0; i < from.size(); ++i)
        skeleton_->SetAttachment(int(i), from[i].attachmentName);
    skeleton_->color = other.skeleton_->color;
}

SkeletonAnimation::~SkeletonAnimation() {
    // The hook's callback captures this component, so it must not stay registered after the
    // component is gone.
    if (hookWorld_) hookWorld_->RemoveStageHook(hook_);
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    // The keys are addresses of strings inside the old data. Once that is freed, a new string
    // could get the same address and would find the wrong picture.
    pictures_.clear();
    // Destroying the state here would pull it from under the Update call still running on it. A
    // second swap in the same step finds the parking place taken and just replaces the newer pair.
    if (advancing_ && !retiredState_) {
        retiredState_ = std::move(state_);
        retiredSkeleton_ = std::move(skeleton_);
    }
    if (!data_) {
        state_.reset();
        skeleton_.reset();
        return;
    }
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
}

bool SkeletonAnimation::Load(std::string_view resourcePath, SkeletonDataCache& cache) {
    const auto file = Resources::Find(resourcePath, ".json");
    if (!file) {
        Log::Error("skeleton '" + std::string(resourcePath) + "' not found (looked for " +
                   std::string(resourcePath) + ".json in the asset folders)");
        SetSkeletonData(nullptr);
        return false;
    }
    // Kept in a local so it can still be tested after the call; a null result removes the old
    // skeleton and state as well.
    auto data = cache.Get(*file);
    SetSkeletonData(data);
    return data != nullptr;
}

namespace {
void NoSkeleton(const char* call) {
    Log::Error(std::string("SkeletonAnimation::") + call + " on a character without skeleton data");
}
} // namespace

TrackEntryHandle SkeletonAnimation::SetAnimation(int track, std::string_view name, bool loop) {
    if (!state_) {
        NoSkeleton("SetAnimation");
        return {};
    }
    return state_->SetAnimation(track, name, loop);
}

void SkeletonAnimation::ClearTrack(int track) {
    if (state_) state_->ClearTrack(track);
}

void SkeletonAnimation::ClearTracks() {
    if (state_) state_->ClearTracks();
}

float SkeletonAnimation::AnimationDuration(std::string_view name) const {
    if (!data_) {
        NoSkeleton("AnimationDuration");
        return 0.0f;
    }
    if (const Animation* animation = data_->FindAnimation(name)) return animation->duration;
    Log::Error(data_->source + ": no animation named \"" + std::string(name) + "\"");
    return 0.0f;
}

bool SkeletonAnimation::HasAnimation(std::string_view name) const {
    return data_ && data_->FindAnimation(name) != nullptr;
}

bool SkeletonAnimation::SetSkin(std::string_view name) {
    if (!skeleton_) {
        NoSkeleton("SetSkin");
        return false;
    }
    return skeleton_->SetSkin(name);
}

bool SkeletonAnimation::SetAttachment(std::string_view slot, std::string_view attachment) {
    if (!skeleton_) {
        NoSkeleton("SetAttachment");
        return false;
    }
    return skeleton_->SetAttachment(slot, attachment);
}

// Listeners live in the current state, so setting new skeleton data drops them and they must be
// added again.
AnimationState::ListenerId SkeletonAnimation::AddListener(AnimationListener listener) {
    if (!state_) {
        NoSkeleton("AddListener");
        return 0;
    }
    return state_->AddListener(std::move(listener));
}

void SkeletonAnimation::RemoveListener(AnimationState::ListenerId id) {
    if (state_) state_->RemoveListener(id);
}

void SkeletonAnimation::Advance(float delta) {
    if (!state_) return;
    {
        // Its destructor runs however the block is left, even by an exception from a listener, so
        // the flag cannot stay set and the parked objects go only once Update is over.
        struct Done {
            SkeletonAnimation& self;
            ~Done() {
                self.advancing_ = false;
                self.retiredState_.reset();
                self.retiredSkeleton_.reset();
            }
        } done{*this};
        advancing_ = true;
        // A delta of 0.016 at timeScale 2 advances by 0.032; at -1 it advances by 0, so Update
        // still runs but no time passes.
        state_->Update(delta * (timeScale > 0.0f ? timeScale : 0.0f));
    }
    // A listener may have replaced the skeleton data (or removed it) while the callbacks ran: the new
    // state has not advanced, and is posed as it stands.
    if (!state_) return;
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

void SkeletonAnimation::OnEnable() {
    World* w = world();
    // A set hookWorld_ means a hook is already in place; a second one would advance the character
    // twice a frame.
    if (!w || hookWorld_) return;
    hookWorld_ = w;
    hook_ = w->AddStageHook(FrameStage::Animation, [this] {
        const Clock& clock = hookWorld_->clock();
        Advance(useUnscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime());
    });
}

void SkeletonAnimation::OnDisable() {
    if (hookWorld_) hookWorld_->RemoveStageHook(hook_);
    // Cleared so that OnEnable can hook in again and the destructor does not remove the same hook
    // twice.
    hookWorld_ = nullptr;
    hook_ = 0;
}

Vec3 SkeletonAnimation::BoneWorldPosition(std::string_view bone) const {
    Vec3 local;
    // Uses the transforms of the last UpdateWorldTransform, so later changes to the local pose do
    // not show. At scale 0.01 a bone at tx = 150 is 1.5 node units from the node's origin.
    if (const Bone* b = skeleton_ ? skeleton_->FindBone(bone) : nullptr)
        local = {b->world.tx * scale, b->world.ty * scale, 0.0f};
    return node() ? node()->TransformPoint(local) : local;
}

Transform2D SkeletonAnimation::SkeletonToWorld() const {
    Transform2D nodeToWorld;
    if (node()) {
        const Mat4 m = node()->LocalToWorld();
        // Mapping the origin and the two unit axes gives the columns of the flat transform; z is
        // dropped. An unturned, unscaled node at (3, 2) gives axes (1, 0) and (0, 1) with offset
        // (3, 2).
        const Vec3 o = m.TransformPoint({}), ex = m.TransformVector({1, 0, 0}),
                   ey = m.TransformVector({0, 1, 0});
        nodeToWorld = {ex.x, ex.y, ey.x, ey.y, o.x, o.y};
    }
    return nodeToWorld * Transform2D::Scale(scale, scale);
}

void SkeletonAnimation::BuildDrawList(std::vector<SkeletonDrawItem>& out) const {
    if (skeleton_) skeleton_->BuildDrawList(out, SkeletonToWorld());
}

void SkeletonAnimation::Collect(DrawCollector& out) const {
    if (!skeleton_) return;
    items_.clear();
    skeleton_->BuildDrawList(items_, out.NodeToPixels() * Transform2D::Scale(scale, scale));
    for (const SkeletonDrawItem& item : items_) {
        // The entry stays in the map even when its picture is null, so a failed lookup is not
        // repeated on every draw.
        auto [it, added] = pictures_.try_emplace(item.picture);
        if (added) it->second = Pictures::Get(*item.picture); // a missing picture is logged once and skipped
        if (!it->second) continue;
        const float hw = 0.5f * item.width, hh = 0.5f * item.height;
        // Blend modes other than normal are drawn as normal: the renderer has no per-quad blend yet.
        out.Quad(it->second.get(), item.transform, -hw, -hh, hw, hh, 0, 0, 1, 1, item.color);
    }
}

} // namespace engine
