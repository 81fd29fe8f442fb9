/*
 * Splits the text at each '&' and every pair at its first '=', and only then decodes, so an
 * encoded "%26" or "%3D" stays part of a value.
 */
#include "FormData.h"

#include "PercentDecode.h"

namespace lanesmith::server {

FormData FormData::Parse(std::string_view text) {
    FormData form;
    while (!text.empty()) {
        const auto end = text.find('&');
        const std::string_view pair = text.substr(0, end);
        const auto eq = pair.find('=');
        const std::string name = PercentDecode(pair.substr(0, eq));
        const std::string value =
            eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
        // emplace() leaves an existing field alone, which keeps the first value.
        if (!name.empty()) form.fields_.emplace(name, value);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return form;
}

const std::string& FormData::Get(const std::string& name) const {
    // Static, because the returned reference must outlive the call.
    static const std::string empty;
    const auto it = fields_.find(name);
    return it == fields_.end() ? empty : it->second;
}

}  // namespace lanesmith::server
