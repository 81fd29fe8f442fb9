#include "platform/engine/FlatHierarchy.h"

#include "platform/engine/Object.h"
#include "platform/engine/World.h"

namespace lanesmith::engine {

void FlatHierarchy::Update(const World& world) {
    if (revision_ != world.hierarchyRevision() ||
        !world.ReorderedSince(orderRevision_, reordered_)) {
        Rebuild(world);
        return;
    }
    orderRevision_ = world.orderRevision();
    for (const Object* parent : reordered_) {
        if (!parent) {  // the roots themselves
            Rebuild(world);
            return;
        }
        // A parent not in the list has nothing kept below it.
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].object == parent) {
                if (!Reorder(i)) {
                    Rebuild(world);
                    return;
                }
                break;
            }
    }
}

void FlatHierarchy::Prefetch(std::size_t index) const {
    if (index >= entries_.size()) return;
    const Entry& entry = entries_[index];
    __builtin_prefetch(entry.object);
    __builtin_prefetch(&entry.object->transform());
    for (const Component* c : ComponentsOf(entry)) __builtin_prefetch(c);
}

void FlatHierarchy::Rebuild(const World& world) {
    revision_ = world.hierarchyRevision();
    orderRevision_ = world.orderRevision();
    ++rebuilds_;
    entries_.clear();
    components_.clear();
    for (const Object* root : world.roots()) Add(*root, -1);
}

bool FlatHierarchy::Reorder(std::size_t index) {
    const Entry parent = entries_[index];
    const auto first = index + 1, end = static_cast<std::size_t>(parent.end);
    if (first == end) return true;
    // Set the rest of the list aside, lay the children out again at their place, and put
    // the rest back: the same objects make a part of the same length.
    const std::uint32_t firstComponent = entries_[first].firstComponent;
    const std::uint32_t endComponent = end < entries_.size()
                                           ? entries_[end].firstComponent
                                           : static_cast<std::uint32_t>(components_.size());
    tailEntries_.assign(entries_.begin() + static_cast<std::ptrdiff_t>(end), entries_.end());
    tailComponents_.assign(components_.begin() + endComponent, components_.end());
    entries_.resize(first);
    components_.resize(firstComponent);
    for (const Object* child : parent.object->children()) Add(*child, static_cast<int>(index));
    const bool same = entries_.size() == end && components_.size() == endComponent;
    entries_.insert(entries_.end(), tailEntries_.begin(), tailEntries_.end());
    components_.insert(components_.end(), tailComponents_.begin(), tailComponents_.end());
    return same;
}

bool FlatHierarchy::Add(const Object& object, int parent) {
    if (object.IsDestroyed()) return false;
    const int index = static_cast<int>(entries_.size());
    const auto firstComponent = static_cast<std::uint32_t>(components_.size());
    bool wanted = false;
    for (const auto& owned : object.components()) {
        const std::uint32_t roles = owned->roles();
        if (roles & kept_) components_.push_back(owned.get());
        wanted = wanted || (roles & wanted_);
    }
    entries_.push_back({&object, parent, 0, firstComponent,
                        static_cast<std::uint32_t>(components_.size()) - firstComponent});
    for (const Object* child : object.children()) wanted = Add(*child, index) || wanted;
    if (!wanted) {  // nothing below needs it: take it back out
        entries_.resize(static_cast<std::size_t>(index));
        components_.resize(firstComponent);
        return false;
    }
    entries_[static_cast<std::size_t>(index)].end = static_cast<int>(entries_.size());
    return true;
}

}  // namespace lanesmith::engine
