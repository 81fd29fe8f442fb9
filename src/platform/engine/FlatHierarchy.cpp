/*
 * Keeps entries in depth-first order and their components in the same order, so that a subtree and
 * its components are each one contiguous range. Update compares the world's revisions with its own
 * and then does as little as it can: nothing, Reorder for the parents whose children changed
 * places, or Rebuild through the recursive Add. Reorder and Add both preserve the contiguity that
 * skipping by `end` relies on.
 */
#include "platform/engine/FlatHierarchy.h"

#include <algorithm>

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
    // Each parent is searched for afresh, since reordering one can shift the entries of another to
    // new indices.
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
    const auto end = static_cast<std::size_t>(parent.end);
    if (index + 1 == end) return true;
    // The parent's part of the list is a block per kept child, each the child's subtree.
    // Put the blocks in the order of the parent's children now; nothing inside a block
    // changes but where it starts.
    const std::vector<Object*>& children = parent.object->children();
    // Children without an entry get no block, so places may have gaps, such as 0, 2 and 5; only
    // their relative order counts.
    blocks_.clear();
    for (std::size_t at = index + 1; at < end; at = static_cast<std::size_t>(entries_[at].end)) {
        const auto place = std::find(children.begin(), children.end(), entries_[at].object);
        if (place == children.end()) return false;
        blocks_.push_back({place - children.begin(), at});
    }
    if (std::is_sorted(blocks_.begin(), blocks_.end())) return true;
    std::sort(blocks_.begin(), blocks_.end());

    const std::uint32_t firstComponent = entries_[index + 1].firstComponent;
    // Components lie in entry order, so a block's end where the next entry's begin, or at the end
    // of the array.
    auto componentsAt = [this](std::size_t at) {
        return at < entries_.size() ? entries_[at].firstComponent
                                    : static_cast<std::uint32_t>(components_.size());
    };
    movedEntries_.clear();
    movedComponents_.clear();
    for (const auto& [sibling, start] : blocks_) {
        const auto blockEnd = static_cast<std::size_t>(entries_[start].end);
        // With the parent at 0 and the blocks [1,3) and [3,4) swapped, the second goes first with
        // shift 1 - 3 = -2, then the first with 2 - 1 = +1, so its `end` becomes 4.
        const int shift =
            static_cast<int>(index + 1 + movedEntries_.size()) - static_cast<int>(start);
        const auto componentShift =
            static_cast<std::int64_t>(firstComponent + movedComponents_.size()) -
            static_cast<std::int64_t>(entries_[start].firstComponent);
        for (std::size_t at = start; at < blockEnd; ++at) {
            Entry moved = entries_[at];
            // The top entry of a block keeps its parent, which stays at `index`; deeper ones point
            // into the block and move with it.
            if (moved.parent != static_cast<int>(index)) moved.parent += shift;
            moved.end += shift;
            moved.firstComponent = static_cast<std::uint32_t>(
                static_cast<std::int64_t>(moved.firstComponent) + componentShift);
            movedEntries_.push_back(moved);
        }
        movedComponents_.insert(movedComponents_.end(),
                                components_.begin() + entries_[start].firstComponent,
                                components_.begin() + componentsAt(blockEnd));
    }
    // Blocks only changed places, so the copied range has the same length and later entries keep
    // their indices.
    std::copy(movedEntries_.begin(), movedEntries_.end(),
              entries_.begin() + static_cast<std::ptrdiff_t>(index + 1));
    std::copy(movedComponents_.begin(), movedComponents_.end(),
              components_.begin() + firstComponent);
    return true;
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
    // Entered before its children so that `index` is valid as their parent; `end` stays 0 until
    // the subtree is complete.
    entries_.push_back({&object, parent, 0, firstComponent,
                        static_cast<std::uint32_t>(components_.size()) - firstComponent});
    // The call to Add stands before `||`, or a first wanted child would keep its later siblings
    // from being listed.
    for (const Object* child : object.children()) wanted = Add(*child, index) || wanted;
    if (!wanted) {  // nothing below needs it: take it back out
        // Unwanted children have already taken themselves out, so only this object's own entry and
        // components remain to drop.
        entries_.resize(static_cast<std::size_t>(index));
        components_.resize(firstComponent);
        return false;
    }
    entries_[static_cast<std::size_t>(index)].end = static_cast<int>(entries_.size());
    return true;
}

}  // namespace lanesmith::engine
