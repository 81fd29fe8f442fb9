#include "Store.h"

#include <chrono>

#include "RedisStore.h"
#include "SqliteStore.h"

namespace lanesmith::server {

UnixMillis NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<Store> OpenStore(const std::string& spec) {
    if (spec.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteStore>(spec.substr(7));
    if (spec.rfind("redis://", 0) == 0) return std::make_unique<RedisStore>(spec);
    throw StoreError("unknown store " + spec.substr(0, spec.find(':')) +
                     " (expected sqlite:PATH or redis://HOST:PORT)");
}

}  // namespace lanesmith::server
