#pragma once
// Base of every table row: the id read from the row's first column.

namespace lanesmith {

struct BaseData {
    int Id = 0;
};

}  // namespace lanesmith
