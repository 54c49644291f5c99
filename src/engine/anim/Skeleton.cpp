/*
 * Holds the pose of one character and turns it into draw items. The constructor points each bone
 * and slot at its entry in the shared data, so an index means the same bone or slot in both.
 * Posing changes local bone values and slot contents; UpdateWorldTransform has to run after that
 * and before BuildDrawList, which reads the stored world transforms as they stand. Attachments are
 * looked up through GetAttachment, so the order of skin first, default skin second holds for the
 * setup pose, skin changes and game calls alike.
 */
#include "engine/anim/Skeleton.h"

#include "engine/io/Log.h"

#include <cmath>
#include <string>

namespace engine {

namespace {
constexpr float DegToRad = 3.14159265358979323846f / 180.0f;
constexpr Color Tint(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
} // namespace

void Bone::SetToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

Transform2D Bone::LocalTransform() const {
    // The x axis turns by rotation + shearX, the y axis by rotation + 90 + shearY; each is then scaled.
    const float rx = (rotation + shearX) * DegToRad;
    // With no rotation or shear this is 90 degrees, which puts the y axis along (0, scaleY). A
    // shearY of 10 leans that axis alone, to 100 degrees, while rotation turns both.
    const float ry = (rotation + 90.0f + shearY) * DegToRad;
    return {std::cos(rx) * scaleX, std::sin(rx) * scaleX, std::cos(ry) * scaleY, std::sin(ry) * scaleY, x, y};
}

void SkeletonDrawItem::Corners(Vec2 out[4]) const {
    const float hw = 0.5f * width, hh = 0.5f * height;
    const Vec2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i)
        transform.Apply(local[i].x, local[i].y, out[i].x, out[i].y);
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> skeletonData) : data(std::move(skeletonData)) {
    bones.resize(data->bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i)
        bones[i].data = &data->bones[i];
    slots.resize(data->slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i)
        slots[i].data = &data->slots[i];
    SetToSetupPose();
    // Needs the local pose set just before; it makes every bone's world usable before the first
    // animation step.
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    for (Bone& bone : bones)
        if (bone.data->name == name) return &bone;
    return nullptr;
}
const Bone* Skeleton::FindBone(std::string_view name) const {
    // The search itself changes nothing in the skeleton, so both overloads can share one loop.
    return const_cast<Skeleton*>(this)->FindBone(name);
}

Slot* Skeleton::FindSlot(std::string_view name) {
    for (Slot& slot : slots)
        if (slot.data->name == name) return &slot;
    return nullptr;
}
const Slot* Skeleton::FindSlot(std::string_view name) const {
    return const_cast<Skeleton*>(this)->FindSlot(name);
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& bone : bones)
        bone.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        slot.color = slot.data->color;
        // Emptied first because SetAttachment leaves the slot alone when no skin has the name;
        // otherwise a failed lookup would keep the old picture.
        slot.attachment = nullptr;
        slot.attachmentName = -1;
        if (slot.data->attachmentName >= 0) SetAttachment(int(i), slot.data->attachmentName);
    }
}

bool Skeleton::SetSkin(std::string_view name) {
    const Skin* next = data->FindSkin(name);
    if (!next) {
        Log::Error(data->source + ": no skin named \"" + std::string(name) + "\"");
        return false;
    }
    // Has to be read before skin is replaced, as the loop below treats the first skin differently.
    const bool hadSkin = skin != nullptr;
    skin = next;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        int nameId = slot.attachmentName;
        // Setup attachments found only in a named skin could not be shown until now, so the first
        // skin fills them in. On later changes an empty slot stays empty, which keeps a slot that
        // was cleared on purpose from filling again.
        if (nameId < 0 && !hadSkin) nameId = slot.data->attachmentName;
        if (nameId < 0) continue;
        if (const RegionAttachment* found = GetAttachment(int(i), nameId)) {
            slot.attachment = found;
            slot.attachmentName = nameId;
        }
    }
    return true;
}

const RegionAttachment* Skeleton::GetAttachment(int slot, int nameId) const {
    if (skin)
        if (const RegionAttachment* found = skin->Find(slot, nameId)) return found;
    return data->defaultSkin ? data->defaultSkin->Find(slot, nameId) : nullptr;
}

bool Skeleton::SetAttachment(int slot, int nameId) {
    Slot& target = slots[std::size_t(slot)];
    if (nameId < 0) {
        target.attachment = nullptr;
        target.attachmentName = -1;
        return true;
    }
    // Looked up before the slot is touched, so a failure leaves both the pointer and its name id
    // as they were.
    const RegionAttachment* found = GetAttachment(slot, nameId);
    if (!found) return false;
    target.attachment = found;
    target.attachmentName = nameId;
    return true;
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
    const SlotData* slot = data->FindSlot(slotName);
    if (!slot) {
        Log::Error(data->source + ": no slot named \"" + std::string(slotName) + "\"");
        return false;
    }
    if (attachmentName.empty()) return SetAttachment(slot->index, -1);
    const int nameId = data->FindAttachmentName(attachmentName);
    // The order of the tests matters: an unknown name gives -1, which SetAttachment would take as
    // a request to empty the slot and report as success.
    if (nameId < 0 || !SetAttachment(slot->index, nameId)) {
        Log::Error(data->source + ": slot \"" + std::string(slotName) + "\" has no attachment \"" +
                   std::string(attachmentName) + "\" in skin \"" +
                   (skin ? skin->Name() : std::string("default")) + "\" or the default skin");
        return false;
    }
    return true;
}

void Skeleton::UpdateWorldTransform() {
    const Transform2D root = Transform2D::Translate(x, y) * Transform2D::Scale(scaleX, scaleY);
    for (Bone& bone : bones) {
        const int parent = bone.data->parent;
        // One pass is enough because a parent's index is lower than its child's, so its world is
        // already up to date. With the skeleton at x = 100 and scaleX = -1, a root bone at x = 5
        // lands at 100 - 5 = 95.
        bone.world = (parent < 0 ? root : bones[std::size_t(parent)].world) * bone.LocalTransform();
    }
}

void Skeleton::BuildDrawList(std::vector<SkeletonDrawItem>& out, const Transform2D& toTarget) const {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Slot& slot = slots[i];
        if (!slot.attachment) continue;
        const RegionAttachment& region = *slot.attachment;
        const Color tint = Tint(Tint(color, slot.color), region.color);
        if (tint.a <= 0.0f) continue;
        const Bone& bone = bones[std::size_t(slot.data->bone)];
        // The product works from right to left: picture to bone, bone to skeleton, skeleton to
        // target. The item points at the attachment's own picture string, so it must not outlive
        // the skeleton data.
        out.push_back({&region.picture, toTarget * bone.world * region.offset, region.width, region.height,
                       tint, slot.data->blend, int(i)});
    }
}

} // namespace engine
