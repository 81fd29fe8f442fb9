// Writing and reading the player record as the save does it, with every tracking key set.
#include <benchmark/benchmark.h>

#include <string>

#include "frame/Managers.h"
#include "platform/engine/Object.h"
#include "player/Serializer_UserStats.h"
#include "player/TrackingKeys.h"
#include "player/UserManager.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

void FillRecord(UserStats& stats) {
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
}

UserStats FullRecord() {
    UserStats stats = UserStats::Default();
    FillRecord(stats);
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

// One whole save as the game makes it: the record's text, the container, Base64, and the
// crash-safe flush of the preference file to disk (fsyncs included).
void BM_FullSave(benchmark::State& state) {
    testing::EngineHarness harness;
    engine::Object* object = engine::Object::Create("managers");
    auto* managers = object->AddComponent<Managers>();
    auto* users = object->AddComponent<UserManager>();
    managers->managers = {users};
    managers->Init();
    FillRecord(users->Stats());
    for (auto _ : state) managers->SaveDataToLocal();
}
BENCHMARK(BM_FullSave)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lanesmith

BENCHMARK_MAIN();
