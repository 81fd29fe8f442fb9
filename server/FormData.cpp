/*
 * Decodes form bodies and query strings into a map from name to value. Parse cuts the text at '&'
 * and '=' first and decodes the pieces afterwards, so an encoded separator stays part of its
 * value: "a=1%262" gives a the value "1&2".
 */
#include "FormData.h"

namespace lanesmith::server {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            // An incomplete or invalid escape is kept as it stands, so "100%" stays "100%".
            out += c;
        }
    }
    return out;
}

FormData FormData::Parse(std::string_view text) {
    FormData form;
    while (!text.empty()) {
        const auto end = text.find('&');
        const std::string_view pair = text.substr(0, end);
        const auto eq = pair.find('=');
        const std::string name = PercentDecode(pair.substr(0, eq));
        const std::string value =
            eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
        // emplace leaves an existing entry alone, which is what keeps the first value. A pair
        // without a name, such as "=1", is dropped.
        if (!name.empty()) form.fields_.emplace(name, value);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return form;
}

const std::string& FormData::Get(const std::string& name) const {
    // Static, so that the returned reference outlives the call.
    static const std::string empty;
    const auto it = fields_.find(name);
    return it == fields_.end() ? empty : it->second;
}

}  // namespace lanesmith::server
