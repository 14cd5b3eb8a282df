#pragma once

namespace morvane {

// A damped spring towards a target, stepped by frame time: the motion of the window's
// showing and hiding. Response is the undamped period in seconds; damping fraction 1 is critical.
class Spring {
public:
    struct Parameters {
        double response = 0.25;
        double dampingFraction = 0.85;
        bool operator==(const Parameters&) const = default;
    };
    static constexpr Parameters panels{0.25, 0.85};   // sidebar and agent panel
    static constexpr Parameters library{0.46, 0.92};
    static constexpr Parameters reset{0.5, 0.85};     // clearing Today, resetting the panel width

    explicit Spring(double value = 0, Parameters parameters = panels) : value_(value), target_(value), parameters_(parameters) {}

    void setTarget(double target) { target_ = target; }
    // Jumps to the value with no motion (reduced motion, or no animation asked).
    void snap(double value);
    // Advances by dt seconds; returns true while still moving.
    bool step(double dt);
    bool settled() const;

    double value() const { return value_; }
    double velocity() const { return velocity_; }
    double target() const { return target_; }
    void setParameters(Parameters parameters) { parameters_ = parameters; }

private:
    double value_;
    double velocity_ = 0;
    double target_;
    Parameters parameters_;
};

}  // namespace morvane
