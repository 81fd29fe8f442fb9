// Parsing the four shipped balance tables, one benchmark per table.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "data/AchievementDataDictionary.h"
#include "data/MapDataDictionary.h"
#include "data/MonsterDataDictionary.h"
#include "data/WeaponDataDictionary.h"
#include "platform/engine/Resources.h"

namespace lanesmith {
namespace {

// Picks the assets directory before loading: one that is already set wins, then the
// LANESMITH_ASSETS variable, then the compiled-in path where that macro is defined. A table that
// cannot be loaded comes back as an empty string.
std::string ShippedText(std::string_view path) {
    if (engine::Resources::AssetsDir().empty()) {
        const char* dir = std::getenv("LANESMITH_ASSETS");
#ifdef LANESMITH_TEST_ASSETS
        if (!dir) dir = LANESMITH_TEST_ASSETS;
#endif
        if (dir) engine::Resources::SetAssetsDir(dir);
    }
    std::optional<std::string> text = engine::Resources::LoadText(path);
    return text ? *text : std::string();
}

// Table must offer ResourcePath, InitWithContent and Datas. The text is read once, ahead of the
// timed loop, so file access stays out of the figure and the same table object parses it again in
// each iteration.
template <class Table>
void BM_ParseShippedTable(benchmark::State& state) {
    Table table;
    const std::string text = ShippedText(table.ResourcePath());
    if (text.empty()) {
        state.SkipWithError("table asset not found; set LANESMITH_ASSETS");
        return;
    }
    for (auto _ : state) {
        table.InitWithContent(text);
        benchmark::DoNotOptimize(table.Datas().data());
    }
    // Each iteration parses the whole text, so 1,000 iterations over 2,000 bytes are reported as
    // 2,000,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["rows"] = static_cast<double>(table.Datas().size());
}

BENCHMARK_TEMPLATE(BM_ParseShippedTable, WeaponDataDictionary);
BENCHMARK_TEMPLATE(BM_ParseShippedTable, MonsterDataDictionary);
BENCHMARK_TEMPLATE(BM_ParseShippedTable, MapDataDictionary);
BENCHMARK_TEMPLATE(BM_ParseShippedTable, AchievementDataDictionary);

}  // namespace
}  // namespace lanesmith

BENCHMARK_MAIN();
