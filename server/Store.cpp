/*
 * Picks the store implementation from the prefix of the board address and supplies the server
 * clock's time.
 */
#include "Store.h"

#include <chrono>

#include "RedisStore.h"
#include "SqliteStore.h"

namespace lanesmith::server {

UnixMillis NowMillis() {
    return ServerClock::Current().NowMillis();
}

std::unique_ptr<Store> OpenStore(const std::string& board, const StoreSettings& settings) {
    // The prefix is 7 characters long, so "sqlite:/tmp/a.db" opens /tmp/a.db; Redis gets the whole
    // address.
    if (board.rfind("sqlite:", 0) == 0)
        return std::make_unique<SqliteStore>(board.substr(7), settings.sqliteSynchronousFull
                                                                  ? SqliteStore::Durability::Full
                                                                  : SqliteStore::Durability::Normal);
    if (board.rfind("redis://", 0) == 0) return std::make_unique<RedisStore>(board, settings);
    // Quotes only what precedes the first colon, or everything without one.
    throw StoreError("unknown store " + board.substr(0, board.find(':')) +
                     " (expected sqlite:PATH or redis://HOST:PORT)");
}

}  // namespace lanesmith::server
