#pragma once
// Writing the few JSON shapes the server sends. Numbers use "." and the shortest form that
// reads back to the same double, whatever the locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanesmith::server {

struct LeaderRecord;

std::string JsonString(std::string_view text);
std::string JsonNumber(double value);

// One JSON object, member by member in the order added: every reply object is built so.
class JsonObject {
public:
    JsonObject& Add(std::string_view name, std::string_view text);
    JsonObject& Add(std::string_view name, const char* text) {
        return Add(name, std::string_view(text));
    }
    JsonObject& Add(std::string_view name, double number);
    JsonObject& Add(std::string_view name, std::int64_t number);
    JsonObject& Add(std::string_view name, int number) {
        return Add(name, static_cast<std::int64_t>(number));
    }
    JsonObject& Add(std::string_view name, bool value);
    std::string Text() const { return text_ + "}"; }

private:
    JsonObject& Raw(std::string_view name, std::string_view json);
    std::string text_ = "{";
};

// {"state":S,"msg":"…"}: the reply of every orvo route.
std::string StateMessage(int state, std::string_view msg);
// {"error":"…"}
std::string ErrorBody(std::string_view msg);
// A query result: an array of records, members in wire order, absent members left out.
std::string RecordsJson(const std::vector<LeaderRecord>& records);

}  // namespace lanesmith::server
