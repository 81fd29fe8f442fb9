#pragma once
// Fields of a form body or a query string ("a=1&b=two"), percent-decoded. A name given
// twice keeps its first value.
#include <map>
#include <string>
#include <string_view>

namespace lanesmith::server {

class FormData {
public:
    static FormData Parse(std::string_view text);
    // The field's value, empty when absent.
    const std::string& Get(const std::string& name) const;
    bool Has(const std::string& name) const { return fields_.count(name) > 0; }

private:
    std::map<std::string, std::string> fields_;
};

}  // namespace lanesmith::server
