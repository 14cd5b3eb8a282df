#pragma once
#include <chrono>

namespace morvane {

// The time box of one attachment read, kept per thread so the readers' inner loops (inflating,
// XML, delimited rows) can give up without the time being passed through every call.
class ReadDeadline {
public:
    // Sets the box for this thread while alive; boxes nest, the inner one winning.
    class Scope {
    public:
        explicit Scope(std::chrono::milliseconds limit);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::chrono::steady_clock::time_point saved_;
        bool savedSet_;
    };

    // True once this thread's box has run out; always false outside a box.
    static bool passed();
};

}  // namespace morvane
