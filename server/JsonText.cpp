/*
 * Builds JSON by appending to strings. Text values go through JsonString, which adds the
 * surrounding quotes itself, so callers pass bare text; scores go through JsonNumber.
 * StateMessage, ErrorBody and RecordsJson put the member names and punctuation around them.
 */
#include "JsonText.h"

#include <charconv>
#include <cstdio>

namespace lanesmith::server {

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    // Unsigned, because as negative signed values the bytes of UTF-8 text would count as below
    // 0x20 and be escaped; here they pass through unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string JsonNumber(double value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "0";
}

std::string StateMessage(int state, std::string_view msg) {
    return "{\"state\":" + std::to_string(state) + ",\"msg\":" + JsonString(msg) + "}";
}

std::string ErrorBody(std::string_view msg) {
    return "{\"error\":" + JsonString(msg) + "}";
}

std::string RecordsJson(const std::vector<LeaderRecord>& records) {
    std::string out = "[";
    for (const LeaderRecord& record : records) {
        // A size above 1 means a record already follows the bracket, so the first one gets no
        // comma and an empty list gives "[]".
        if (out.size() > 1) out += ',';
        out += "{\"uid\":" + JsonString(record.uid.text());
        if (record.name) out += ",\"name\":" + JsonString(*record.name);
        for (Field field : kScoreFields)
            if (const auto& score = record.scores[ScoreIndex(field)])
                out += ",\"" + std::string(FieldName(field)) + "\":" + JsonNumber(*score);
        out += '}';
    }
    return out + "]";
}

}  // namespace lanesmith::server
