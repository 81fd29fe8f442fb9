#pragma once
// The tutorials already shown to this player, in the order they were shown.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lanesmith {

class UserTutorial {
public:
    UserTutorial() = default;
    UserTutorial(const UserTutorial&) = delete;
    UserTutorial& operator=(const UserTutorial&) = delete;

    bool DidShowTutorial(std::string_view key) const;
    // Appends `key` unless it is in the list already.
    void AddShowedTutorial(std::string_view key);

    const std::vector<std::string>& Tutorials() const { return tutorials_; }
    void SetTutorials(std::vector<std::string> tutorials) { tutorials_ = std::move(tutorials); }

    bool operator==(const UserTutorial& other) const { return tutorials_ == other.tutorials_; }

private:
    std::vector<std::string> tutorials_;
};

}  // namespace lanesmith
