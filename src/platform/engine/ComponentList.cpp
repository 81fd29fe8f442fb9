/*
 * Keeps entries sorted by creation number, so that Find can search by halves and walks run in
 * creation order. During a walk, removal only empties the slot, since erasing would shift entries
 * under cursor_; Compact drops the holes afterwards.
 */
#include "platform/engine/ComponentList.h"

#include <algorithm>

namespace lanesmith::engine {

std::vector<ComponentList::Entry>::iterator ComponentList::Find(std::uint64_t order) {
    return std::lower_bound(entries_.begin(), entries_.end(), order,
                            [](const Entry& e, std::uint64_t o) { return e.order < o; });
}

void ComponentList::Add(Component* component, std::uint64_t order) {
    auto it = Find(order);
    if (it != entries_.end() && it->order == order) {
        it->component = component;  // removed earlier in this walk, back again
        return;
    }
    // Insertion may invalidate `it`, so the index is taken first. With cursor_ at 2, a new entry
    // at 1 pushes the visited one to 3; cursor_ must follow or it is visited twice.
    const auto index = static_cast<std::size_t>(it - entries_.begin());
    entries_.insert(it, Entry{order, component});
    // An entry slid in before the walk's position moves that position along with it.
    if (walking_ && index <= cursor_) ++cursor_;
}

void ComponentList::Remove(Component* component, std::uint64_t order) {
    auto it = Find(order);
    if (it == entries_.end() || it->order != order || it->component != component) return;
    if (walking_) {
        it->component = nullptr;
        holes_ = true;
    } else {
        entries_.erase(it);
    }
}

void ComponentList::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
    holes_ = false;
}

}  // namespace lanesmith::engine
