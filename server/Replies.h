#pragma once
// The reply shapes the routes share.
#include <string>
#include <string_view>

#include "HttpTypes.h"
#include "JsonText.h"

namespace lanesmith::server {

// A reply of the game's client routes: always HTTP 200, {"state":0|1,"msg":"…"}.
inline Reply Orvo(int state, std::string_view msg) {
    return Reply{200, "application/json", StateMessage(state, msg), std::nullopt};
}

inline Reply Error(int status, std::string_view msg) {
    return Reply{status, "application/json", ErrorBody(msg), std::nullopt};
}

inline Reply Json(std::string body) {
    return Reply{200, "application/json", std::move(body), std::nullopt};
}

// 64 lower-case hex digits, the only form a token takes on the wire.
inline bool IsTokenText(std::string_view token) {
    if (token.size() != 64) return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace lanesmith::server
