#pragma once
// When each frame of a window may begin, at a target rate the display does not pace. Frame
// starts keep to a grid one period apart, so a frame that ran long or woke late is made up
// by a shorter wait before the next: the frames average the period exactly, and a late
// wake-up never pushes every later frame back. A frame more than a whole period behind the
// grid starts a new grid where it stands (a stall is not caught up with a burst). Times
// are seconds on the caller's clock.
namespace lanesmith::engine {

class FramePacer {
public:
    // The moment the frame asking at `now` should begin: `now` itself when it is due.
    double StartOf(double now, double period) {
        next_ = started_ && now - (next_ + period) <= period ? next_ + period : now;
        started_ = true;
        return next_ > now ? next_ : now;
    }

private:
    bool started_ = false;
    double next_ = 0;  // the grid's moment for the frame asked about last
};

}  // namespace lanesmith::engine
