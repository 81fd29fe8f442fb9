#pragma once
// A read-only view of a JSON configuration asset (tuning.json, settings.json ...). A
// missing key or a value of the wrong kind throws ConfigError naming the full path, e.g.
// "tuning.json: BlockController.comboMark is missing", so start-up stops with a clear
// message.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lanesmith::engine {

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Config {
public:
    Config();
    static Config Parse(std::string_view text, std::string sourceName);

    bool Has(std::string_view key) const;
    Config Child(std::string_view key) const;
    float Float(std::string_view key) const;
    double Double(std::string_view key) const;
    int Int(std::string_view key) const;
    bool Bool(std::string_view key) const;
    std::string String(std::string_view key) const;
    std::vector<std::string> Strings(std::string_view key) const;
    std::vector<float> Floats(std::string_view key) const;
    std::vector<Config> Array(std::string_view key) const;
    // Keys of an object, in file order.
    std::vector<std::string> Keys() const;
    // Calls `visit` for every number below this node, in file order, with its full path
    // ("tuning.json: BlockController.laneX[1]") and the name of the key that holds it
    // ("laneX"; for a number in an array, the array's key).
    using NumberVisitor =
        std::function<void(const std::string& path, std::string_view key, double value)>;
    void ForEachNumber(const NumberVisitor& visit) const;
    const std::string& path() const { return path_; }

private:
    // `node_` points into the JSON tree owned by `root_` (types hidden from the game).
    Config(std::shared_ptr<const void> root, const void* node, std::string path);
    const void* Get(std::string_view key) const;
    std::shared_ptr<const void> root_;
    const void* node_ = nullptr;
    std::string path_;
};

}  // namespace lanesmith::engine
