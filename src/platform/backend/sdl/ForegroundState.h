#pragma once
// Whether the game window is in the foreground, from the three ways a desktop or phone
// takes it away: the window minimised, the window without keyboard focus (another window
// in front), the application sent to the background. The game is paused while any of
// them holds; each change that crosses that line is one Pause or Resume event.
#include <optional>

#include "platform/engine/Input.h"

namespace lanesmith::engine {

class ForegroundState {
public:
    enum class Reason { Minimised, Unfocused, Background };

    // Records that `reason` now holds (or no longer does); returns the event to raise.
    std::optional<InputEventType> Set(Reason reason, bool holds) {
        const bool before = paused();
        bool& flag = reason == Reason::Minimised   ? minimised_
                     : reason == Reason::Unfocused ? unfocused_
                                                   : background_;
        flag = holds;
        if (paused() == before) return std::nullopt;
        return paused() ? InputEventType::Pause : InputEventType::Resume;
    }

    bool paused() const { return minimised_ || unfocused_ || background_; }

private:
    bool minimised_ = false;
    bool unfocused_ = false;
    bool background_ = false;
};

}  // namespace lanesmith::engine
