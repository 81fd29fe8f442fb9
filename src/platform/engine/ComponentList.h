#pragma once
// A list of components in creation order that can be changed while it is walked, the way
// the frame loop needs it: a component added during a walk is visited in that walk only if
// it comes after the walk's position (as if the walk had gone over every component), one
// removed during a walk is skipped at once and its slot freed after the walk, and nothing
// created after the walk began is visited. Changes cost a binary search and a move of the
// entries after the slot; walks cost one step per listed component.
#include <cstdint>
#include <vector>

namespace lanesmith::engine {

class Component;

class ComponentList {
public:
    // `order` is the component's creation number; the list is kept sorted by it.
    void Add(Component* component, std::uint64_t order);
    void Remove(Component* component, std::uint64_t order);
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

    // Calls visit(component) for every listed component created before `limit`.
    template <class Visit>
    void Walk(std::uint64_t limit, Visit&& visit) {
        walking_ = true;
        for (cursor_ = 0; cursor_ < entries_.size(); ++cursor_) {
            const Entry entry = entries_[cursor_];
            if (entry.component && entry.order < limit) visit(entry.component);
        }
        walking_ = false;
        if (holes_) Compact();
    }

private:
    struct Entry {
        std::uint64_t order;
        Component* component;  // null: removed during a walk
    };
    std::vector<Entry>::iterator Find(std::uint64_t order);
    void Compact();

    std::vector<Entry> entries_;
    std::size_t cursor_ = 0;
    bool walking_ = false;
    bool holes_ = false;
};

}  // namespace lanesmith::engine
