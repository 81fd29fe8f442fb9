// Writing and reading the player record as the save does it, with every tracking key set.
#include <benchmark/benchmark.h>

#include <string>

#include "player/Serializer_UserStats.h"
#include "player/TrackingKeys.h"

namespace lanesmith {
namespace {

UserStats FullRecord() {
    UserStats stats = UserStats::Default();
    stats.Progress().SetWeaponProgress(7, 12);
    stats.Wallet().SetGold(123456789.25);
    double value = 1.5;
    for (std::string_view key : TrackingKeys::All) {
        stats.Tracking().SetValue(key, value);
        value = value * 7.3 + 0.125;
    }
    stats.Buff().AddStack(200, 3);
    stats.Extra().SetNextVideoAdsTime(5400.5);
    stats.Extra().SetPoisonUtils(1718000000000);
    for (const char* key : {"intro_gameplay", "intro_forge", "intro_shop", "intro_leaderboard"})
        stats.Tutorial().AddShowedTutorial(key);
    return stats;
}

void BM_SerializeRecord(benchmark::State& state) {
    const Serializer_UserStats codec;
    const UserStats stats = FullRecord();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = codec.Serialize(stats);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_SerializeRecord);

void BM_DeserializeRecord(benchmark::State& state) {
    const Serializer_UserStats codec;
    const std::string text = codec.Serialize(FullRecord());
    for (auto _ : state) {
        UserStats stats = codec.Deserialize(text);
        benchmark::DoNotOptimize(stats);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DeserializeRecord);

}  // namespace
}  // namespace lanesmith

BENCHMARK_MAIN();
