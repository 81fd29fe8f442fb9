#pragma once
// The process-wide registry of the loaded balance tables, in the order they were added.
// Every reader reaches a table through Get<T>(), e.g. Datas::Get<WeaponDataDictionary>().
// Main thread only.
#include <memory>
#include <vector>

#include "data/BaseDataDictionary.h"

namespace lanesmith {

class Datas {
public:
    Datas(const Datas&) = delete;
    Datas& operator=(const Datas&) = delete;

    // The registry, created on first access.
    static Datas& Instance();
    // Makes sure the registry exists.
    static void Init();
    // Appends `table`, then calls its Init() at once. A table whose Init throws stays
    // registered with the rows it read; the exception reaches the caller.
    static void Add(std::unique_ptr<BaseDataDictionary> table);
    // The first table that is a T (or derives from it); null when none.
    template <class T>
    static T* Get() {
        for (auto& table : Instance().dicts)
            if (auto* found = dynamic_cast<T*>(table.get())) return found;
        return nullptr;
    }
    // Drops every table. For tests, which load tables of their own.
    static void Reset();

    const std::vector<std::unique_ptr<BaseDataDictionary>>& Dicts() const { return dicts; }

private:
    Datas() = default;

    std::vector<std::unique_ptr<BaseDataDictionary>> dicts;
};

}  // namespace lanesmith
