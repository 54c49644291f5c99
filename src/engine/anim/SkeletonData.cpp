/*
 * Answers lookups by name or key in one character's shared setup. Attachment names are first
 * turned into small ids, which a Skin combines with the slot to form its key. An id therefore only
 * has meaning with the SkeletonData that gave it out.
 */
#include "engine/anim/SkeletonData.h"

namespace engine {

const RegionAttachment* Skin::Find(int slot, int nameId) const {
    // Slot and id each fill one half of the 64-bit key, so no two pairs collide.
    const auto it = attachments.find(Key(slot, nameId));
    return it == attachments.end() ? nullptr : &it->second;
}

void Skin::Add(int slot, int nameId, RegionAttachment attachment) {
    // Adding the same slot and id again overwrites the attachment in place, so the last one wins
    // and earlier pointers see its contents.
    attachments.insert_or_assign(Key(slot, nameId), std::move(attachment));
}

namespace {
// The first match wins if names repeat. The result points into the vector itself, so growing the
// vector can invalidate it.
template <class T> const T* FindByName(const std::vector<T>& items, std::string_view name) {
    for (const T& item : items)
        if (item.name == name) return &item;
    return nullptr;
}
template <class T>
const T* FindOwnedByName(const std::vector<std::unique_ptr<T>>& items, std::string_view name) {
    for (const auto& item : items)
        if (item->name == name) return item.get();
    return nullptr;
}
} // namespace

const BoneData* SkeletonData::FindBone(std::string_view name) const {
    return FindByName(bones, name);
}
const SlotData* SkeletonData::FindSlot(std::string_view name) const {
    return FindByName(slots, name);
}
const EventData* SkeletonData::FindEvent(std::string_view name) const {
    return FindOwnedByName(events, name);
}
const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    return FindOwnedByName(animations, name);
}

const Skin* SkeletonData::FindSkin(std::string_view name) const {
    for (const auto& skin : skins)
        if (skin->Name() == name) return skin.get();
    return nullptr;
}

int SkeletonData::FindAttachmentName(std::string_view name) const {
    const auto it = nameIds.find(name);
    return it == nameIds.end() ? -1 : it->second;
}

int SkeletonData::InternAttachmentName(std::string_view name) {
    if (const int id = FindAttachmentName(name); id >= 0) return id;
    // The next id is the current size, so ids double as indexes: with three names stored, a new
    // one gets 3. The list and the map must grow together to keep this true.
    const int id = int(attachmentNames.size());
    attachmentNames.emplace_back(name);
    nameIds.emplace(std::string(name), id);
    return id;
}

} // namespace engine
