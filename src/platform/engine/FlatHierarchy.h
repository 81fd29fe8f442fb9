#pragma once
// A world's hierarchy flattened for the per-frame drawing walks: the objects in hierarchy
// order (depth first, a parent before its children), each with the index of its parent and
// of the end of its subtree, and the components of the kinds the walk reads. It is kept
// between frames and rebuilt only when what it lists changed: a component of a kind with
// role bits attached, or an object holding one destroyed or moved to another parent. When
// children were only brought to another sibling index, just their parent's part of the
// list is laid out again. Showing and hiding objects or enabling components changes
// nothing here: ForEachShown checks the first each frame, skipping a hidden object's
// subtree by its end index, and the walk itself the second.
//
// Only the objects that hold a component of a wanted kind, and their ancestors, are kept,
// so a walk for the world's sprites never visits the GUI and the other way round.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"

namespace lanesmith::engine {

class World;

class FlatHierarchy {
public:
    // How far ahead of the entry a walk is at to prefetch (see Prefetch).
    static constexpr std::size_t kPrefetchAhead = 4;

    struct Entry {
        const Object* object = nullptr;
        int parent = -1;  // the parent's entry, -1 for a root
        int end = 0;      // one past the last entry of this object's subtree
        std::uint32_t firstComponent = 0, componentCount = 0;
    };

    // `wanted`: the ComponentRole bits that make an object worth keeping; `kept`: those of
    // the components listed with each object (in the object's component order).
    FlatHierarchy(std::uint32_t wanted, std::uint32_t kept) : wanted_(wanted), kept_(kept) {}

    // Brings the list up to date with `world`; call before reading it in a frame.
    void Update(const World& world);
    const std::vector<Entry>& entries() const { return entries_; }
    std::span<Component* const> ComponentsOf(const Entry& entry) const {
        return {components_.data() + entry.firstComponent, entry.componentCount};
    }
    // Calls `visit(index, entry)` for every entry whose object is shown, parents first,
    // skipping the subtree of a hidden or destroyed object at once.
    template <class Visit>
    void ForEachShown(Visit&& visit) const {
        for (std::size_t i = 0; i < entries_.size();) {
            Prefetch(i + kPrefetchAhead);
            const Entry& entry = entries_[i];
            if (!entry.object->activeSelf() || entry.object->IsDestroyed()) {
                // What was fetched ahead lies in the skipped subtree: fetch past it.
                i = static_cast<std::size_t>(entry.end);
                for (std::size_t k = 0; k < kPrefetchAhead; ++k) Prefetch(i + k);
                continue;
            }
            visit(i, entry);
            ++i;
        }
    }
    // Asks the processor to fetch what the walk will read of the entry at `index` (if any):
    // a walk after a frame's sleep finds all of it out of the caches, and one miss at a time
    // would cost more than the walk's own work.
    void Prefetch(std::size_t index) const;
    // How many times the list was built (for tests and benchmarks).
    int rebuilds() const { return rebuilds_; }

private:
    void Rebuild(const World& world);
    // Puts the children's parts of the list under the entry at `index` in their object's
    // order of children; false if one of them is no longer its child (then only a rebuild
    // is right).
    bool Reorder(std::size_t index);
    // Appends `object`'s subtree; whether anything of it was kept.
    bool Add(const Object& object, int parent);

    std::uint32_t wanted_, kept_;
    // The world's revisions the list is up to date with.
    std::uint64_t revision_ = 0, orderRevision_ = 0;
    std::vector<const Object*> reordered_;
    // Working storage of Reorder: (place among the children, first entry) per block.
    std::vector<std::pair<std::ptrdiff_t, std::size_t>> blocks_;
    std::vector<Entry> movedEntries_;
    std::vector<Component*> movedComponents_;
    std::vector<Entry> entries_;
    std::vector<Component*> components_;
    int rebuilds_ = 0;
};

}  // namespace lanesmith::engine
