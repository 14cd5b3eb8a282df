#include "MorvaneCore/Foundation/ReadDeadline.h"

namespace morvane {

namespace {
thread_local std::chrono::steady_clock::time_point deadline;
thread_local bool deadlineSet = false;
}

ReadDeadline::Scope::Scope(std::chrono::milliseconds limit) : saved_(deadline), savedSet_(deadlineSet) {
    deadline = std::chrono::steady_clock::now() + limit;
    deadlineSet = true;
}

ReadDeadline::Scope::~Scope() {
    deadline = saved_;
    deadlineSet = savedSet_;
}

bool ReadDeadline::passed() { return deadlineSet && std::chrono::steady_clock::now() >= deadline; }

}  // namespace morvane
