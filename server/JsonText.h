#pragma once
// Writing the few JSON shapes the server sends. Numbers use "." and the shortest form that
// reads back to the same double, whatever the locale.
#include <string>
#include <string_view>
#include <vector>

#include "Store.h"

namespace lanesmith::server {

std::string JsonString(std::string_view text);
std::string JsonNumber(double value);
// {"state":S,"msg":"…"}: the reply of every orvo route.
std::string StateMessage(int state, std::string_view msg);
// {"error":"…"}
std::string ErrorBody(std::string_view msg);
// A query result: an array of records, members in wire order, absent members left out.
std::string RecordsJson(const std::vector<LeaderRecord>& records);

}  // namespace lanesmith::server
