/*
 * Builds JSON as text by appending to strings, with no document tree in between. Names and string
 * values go through one escaping routine, and the typed Add overloads turn their value into JSON
 * text and hand it to Raw, which places the commas. The message and record builders sit on top of
 * that.
 */
#include "JsonText.h"

#include <charconv>
#include <cstdio>

#include "Store.h"

namespace lanesmith::server {

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    // Unsigned matters here: as a signed char, a UTF-8 byte from 0x80 up would be negative, pass
    // the c < 0x20 test and be escaped. This way it is copied unchanged.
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

// Without a precision, to_chars gives the shortest text that reads back as the same double,
// whatever the locale: 0.1 stays 0.1.
std::string JsonNumber(double value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "0";
}

// The value is inserted unescaped, so it must already be valid JSON.
JsonObject& JsonObject::Raw(std::string_view name, std::string_view json) {
    if (text_.size() > 1) text_ += ',';
    text_ += JsonString(name);
    text_ += ':';
    text_ += json;
    return *this;
}

JsonObject& JsonObject::Add(std::string_view name, std::string_view text) {
    return Raw(name, JsonString(text));
}
JsonObject& JsonObject::Add(std::string_view name, double number) {
    return Raw(name, JsonNumber(number));
}
JsonObject& JsonObject::Add(std::string_view name, std::int64_t number) {
    return Raw(name, std::to_string(number));
}
JsonObject& JsonObject::Add(std::string_view name, bool value) {
    return Raw(name, value ? "true" : "false");
}

std::string StateMessage(int state, std::string_view msg) {
    return JsonObject().Add("state", state).Add("msg", msg).Text();
}

std::string ErrorBody(std::string_view msg) {
    return JsonObject().Add("error", msg).Text();
}

std::string RecordsJson(const std::vector<LeaderRecord>& records) {
    std::string out = "[";
    for (const LeaderRecord& record : records) {
        if (out.size() > 1) out += ',';
        JsonObject object;
        object.Add("uid", record.uid.text());
        // A missing name or score leaves its key out instead of writing null.
        if (record.name) object.Add("name", *record.name);
        for (Field field : kScoreFields)
            if (const auto& score = record.scores[ScoreIndex(field)])
                object.Add(FieldName(field), *score);
        out += object.Text();
    }
    return out + "]";
}

}  // namespace lanesmith::server
