#pragma once
// The live pose of one character made from shared SkeletonData: bone local and world transforms, slots
// with their current attachment and colour, and the outfit skin. Animations pose it through
// AnimationState::Apply; UpdateWorldTransform then turns the local pose into skeleton-space transforms.
#include "engine/anim/SkeletonData.h"
#include "engine/render/Transform2D.h"
#include "engine/scene/Math.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct Bone {
    const BoneData* data = nullptr;
    float x = 0.0f, y = 0.0f, rotation = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float shearX = 0.0f, shearY = 0.0f;
    /// Bone space to skeleton space, valid after UpdateWorldTransform.
    Transform2D world;

    void SetToSetupPose();
    /// The bone's own transform relative to its parent (rotation and shear in degrees).
    Transform2D LocalTransform() const;
};

struct Slot {
    const SlotData* data = nullptr;
    Color color;
    const RegionAttachment* attachment = nullptr; ///< May be null (the slot draws nothing).
    int attachmentName = -1;                      ///< Name id of `attachment`; -1 when empty.
};

/// What the renderer draws for one visible slot, back to front.
struct SkeletonDrawItem {
    const std::string* picture = nullptr; ///< Picture resource path (as Pictures::Get takes it); never null.
    /// Maps the picture's own space (centred, width x height units, y up) to the target space.
    Transform2D transform;
    float width = 0.0f, height = 0.0f;
    Color color; ///< Skeleton colour x slot colour x attachment colour.
    BlendMode blend = BlendMode::Normal;
    int slot = 0;

    /// The picture's corners in the target space: bottom-left, bottom-right, top-right, top-left.
    void Corners(Vec2 out[4]) const;
};

class Skeleton {
  public:
    /// `data` must not be null; the skeleton keeps it alive. Starts in the setup pose with no skin.
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *data; }
    const std::shared_ptr<const SkeletonData>& SharedData() const { return data; }

    std::span<Bone> Bones() { return bones; }
    std::span<const Bone> Bones() const { return bones; }
    std::span<Slot> Slots() { return slots; }
    std::span<const Slot> Slots() const { return slots; }

    /// Null when there is no bone or slot by that name.
    Bone* FindBone(std::string_view name);
    const Bone* FindBone(std::string_view name) const;
    Slot* FindSlot(std::string_view name);
    const Slot* FindSlot(std::string_view name) const;

    void SetToSetupPose();
    void SetBonesToSetupPose();
    /// Colours and attachments back to the setup values (attachments looked up through the skin).
    void SetSlotsToSetupPose();

    /// Dresses the skeleton in the skin of that name. Every slot showing an attachment switches to the
    /// one of the same name in the new skin or, failing that, in the default skin; a slot for which
    /// neither has that name keeps what it shows. With no skin before, empty slots take their setup
    /// attachment if it can be found. An unknown name is logged and changes nothing; returns false then.
    bool SetSkin(std::string_view name);
    /// May be null (no skin set: only the default skin's attachments are found).
    const Skin* GetSkin() const { return skin; }

    /// Shows the attachment `attachmentName` (looked up in the skin, then the default skin) in the slot,
    /// or empties the slot when `attachmentName` is empty. An unknown slot or attachment is logged and
    /// changes nothing; returns false then. An attachment key of a playing animation may change the
    /// slot again on the next Apply.
    bool SetAttachment(std::string_view slotName, std::string_view attachmentName);
    /// Empties the slot when `nameId` is -1. Returns false (slot unchanged) when no skin has it.
    bool SetAttachment(int slot, int nameId);
    /// Looks up through the skin, then the default skin. May be null.
    const RegionAttachment* GetAttachment(int slot, int nameId) const;

    /// Computes every bone's `world` from the local pose, parents first.
    void UpdateWorldTransform();

    /// Appends one item per slot that shows an attachment and is not fully transparent, in draw order,
    /// with transforms mapped through `toTarget` (skeleton space to the renderer's space).
    void BuildDrawList(std::vector<SkeletonDrawItem>& out, const Transform2D& toTarget = {}) const;

    /// Where the skeleton's root stands and how it is flipped or scaled; applied to the root bone.
    float x = 0.0f, y = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    Color color; ///< Tints the whole skeleton.

  private:
    std::shared_ptr<const SkeletonData> data;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    const Skin* skin = nullptr;
};

} // namespace engine
