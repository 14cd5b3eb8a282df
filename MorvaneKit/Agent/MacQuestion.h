#pragma once
#include <string>
#include <vector>

namespace morvane {

// A question the agent puts to the user; `multiple` lets more than one option be picked.
struct MacQuestion {
    std::string question;
    std::vector<std::string> options;
    bool multiple = false;

    bool operator==(const MacQuestion&) const = default;
};

}  // namespace morvane
