#pragma once
#include <string>

namespace morvane {

// A browser tab attached to a user message: the chip's label, the one-line description of the
// tab sent to the model, and the tab's display title.
struct MacTabChip {
    std::string label;
    std::string context;
    std::string title;

    bool operator==(const MacTabChip&) const = default;
};

}  // namespace morvane
