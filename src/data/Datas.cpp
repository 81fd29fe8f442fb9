/*
 * Keeps the tables in one static registry and loads each as it is added.
 */
#include "data/Datas.h"

#include <utility>

namespace lanesmith {

Datas& Datas::Instance() {
    static Datas instance;
    return instance;
}

void Datas::Init() {
    Instance();
}

void Datas::Add(std::unique_ptr<BaseDataDictionary> table) {
    // Taken before the move, which leaves `table` null.
    BaseDataDictionary* added = table.get();
    Instance().dicts.push_back(std::move(table));
    added->Init();
}

void Datas::Reset() {
    Instance().dicts.clear();
}

}  // namespace lanesmith
