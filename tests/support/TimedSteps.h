#pragma once
// The scripted steps of a window tour: each runs `wait` game seconds after the one before it (and,
// when it has a condition, not before that holds), one step a frame, so a slow frame delays a tour
// but never runs a step and the check of what it did together.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class TimedSteps {
public:
    /// The first step runs at game time `firstAt`, whatever its own wait.
    void StartAt(float firstAt) { due_ = firstAt; }
    void Add(float wait, std::function<void()> run, std::function<bool()> until = {}) {
        steps_.push_back({wait, std::move(run), std::move(until)});
    }
    /// Runs the step that is due at game time `now`, if any; called once a frame.
    void Tick(float now) {
        if (next_ >= steps_.size() || now < due_) return;
        if (steps_[next_].until && !steps_[next_].until()) return;
        steps_[next_++].run();
        if (next_ < steps_.size()) due_ = now + steps_[next_].wait;
    }

private:
    struct Step {
        float wait;                    // game seconds after the previous step
        std::function<void()> run;
        std::function<bool()> until;   // the step also waits for this, when set
    };
    std::vector<Step> steps_;
    size_t next_ = 0;
    float due_ = 0.0f;
};
