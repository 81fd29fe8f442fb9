/*
 * Walks the arguments from left to right, looks each up in the table of declared options and runs
 * the callback stored there. Flag and Value fill that table, so they must be called before Parse.
 * Parse stops at the first error and returns it as text; the callbacks of earlier arguments have
 * already run by then.
 */
#include "platform/engine/CommandLine.h"

#include <algorithm>

namespace lanesmith::engine {

void CommandLine::Flag(std::vector<std::string> names, std::function<void()> set) {
    options_.push_back({std::move(names), {}, std::move(set), {}, Shown::Value});
}

void CommandLine::Value(std::string name, std::string expects, TakeValue take, Shown shown) {
    options_.push_back({{std::move(name)}, std::move(expects), {}, std::move(take), shown});
}

const CommandLine::Option* CommandLine::Find(const std::string& name) const {
    // When two options declare the same name, the one declared first is found.
    for (const Option& option : options_)
        if (std::find(option.names.begin(), option.names.end(), name) != option.names.end())
            return &option;
    return nullptr;
}

std::string CommandLine::Parse(const std::vector<std::string>& args) const {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only an argument starting with "--" is split, at its first equals sign: "--frames=10"
        // gives "--frames" and "10", while "-h=1" is looked up whole, since substr with npos keeps
        // everything.
        const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const Option* option = Find(name);
        if (!option) return "unknown option \"" + name + "\" (see --help)";
        if (!option->take) {
            if (equals != std::string::npos) return name + ": takes no value";
            option->set();
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else {
            // "--frames --assets DIR" means the value was forgotten, not that it is "--assets".
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return name + ": the value is missing (expects " + option->expects + ")";
            value = args[++i];
        }
        if (!option->take(value)) {
            std::string error = name + ": expects " + option->expects;
            if (option->shown == Shown::Value) error += ", not \"" + value + "\"";
            return error;
        }
    }
    return {};
}

}  // namespace lanesmith::engine
