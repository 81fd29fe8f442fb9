#pragma once
// Creates the four balance tables when its object starts, in this order: monsters, maps,
// weapons, achievements. Each table loads its text asset inside Datas::Add, so all four are
// ready when Start returns. A missing, malformed or empty table stops the loading there
// with a DataTableError (already logged): that table keeps the rows read before the bad
// line and the tables after it are not created. The game does not go on without its
// tables: the error leaves Start, and the application stops with its message.
#include "platform/engine/Component.h"

namespace lanesmith {

class DataLoader : public engine::Component {
public:
    // What Start does; callable without a scene (benchmarks, tools).
    static void LoadTables();

protected:
    void Start() override;
};

}  // namespace lanesmith
