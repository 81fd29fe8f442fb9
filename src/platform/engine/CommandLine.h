#pragma once
// The one reader of long options, for the game and for its server. Each program declares
// its options; the reader walks the arguments in order and takes a value as the next
// argument (`--frames 10`) or after an equals sign (`--frames=10`). A value that is missing
// (the end of the line, or the next argument is itself an option) is reported as missing,
// never taken from the next option.
#include <charconv>
#include <functional>
#include <string>
#include <vector>

namespace lanesmith::engine {

class CommandLine {
public:
    // Takes the text of a value; false when the value is not one the option accepts.
    using TakeValue = std::function<bool(const std::string& value)>;

    // An option without a value; `names` are its spellings ("--help", "-h").
    void Flag(std::vector<std::string> names, std::function<void()> set);
    // An option with one value; `expects` says what it accepts, for the error message
    // ("a positive whole number"). A value that may hold a password is `Secret`: a refusal
    // does not repeat it.
    enum class Shown { Value, Secret };
    void Value(std::string name, std::string expects, TakeValue take, Shown shown = Shown::Value);

    // Reads `args` (without the program's name) in order; the first error, or an empty
    // text when every argument was understood. A later option overrides an earlier one.
    std::string Parse(const std::vector<std::string>& args) const;

    // A whole number in [low, high], digits only (a leading "-" when negative); `out` is
    // left alone when the text is not one.
    template <class Int>
    static bool ReadWholeNumber(const std::string& text, Int& out, Int low, Int high) {
        Int value{};
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
            return false;
        out = value;
        return true;
    }

private:
    struct Option {
        std::vector<std::string> names;
        std::string expects;  // empty for a flag
        std::function<void()> set;
        TakeValue take;
        Shown shown = Shown::Value;
    };
    const Option* Find(const std::string& name) const;

    std::vector<Option> options_;
};

}  // namespace lanesmith::engine
