#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The part of an artifact the user picked, which an ask to the agent is about.
struct ArtifactSelection {
    struct Text {
        std::int64_t location = 0, length = 0;  // UTF-16 code units
        bool operator==(const Text&) const = default;
    };
    struct Cells {
        std::pair<std::int64_t, std::int64_t> rows, columns;  // closed ranges
        bool operator==(const Cells&) const = default;
    };
    struct Slide {
        std::int64_t index = 0;
        std::optional<std::string> box;
        bool operator==(const Slide&) const = default;
    };
    struct Element {
        std::string selector;
        bool operator==(const Element&) const = default;
    };
    using Part = std::variant<Text, Cells, Slide, Element>;

    Part part;
    std::string label;
    std::string excerpt;
    bool operator==(const ArtifactSelection&) const = default;
};

// The agent's last change to an open artifact: the changed lines of the new text.
struct ArtifactChange {
    using Range = std::pair<std::int64_t, std::int64_t>;  // half-open, 0-based lines

    UUID fileID;
    std::int64_t from = 0, to = 0;
    std::vector<Range> lines;  // ascending, disjoint
    std::optional<std::string> summary;

    bool touches(std::int64_t line) const {
        for (auto [lo, hi] : lines)
            if (lo <= line && line < hi) return true;
        return false;
    }
    bool touches(Range range) const {
        if (range.first >= range.second) return false;
        for (auto [lo, hi] : lines)
            if (lo < hi && lo < range.second && range.first < hi) return true;
        return false;
    }
    bool operator==(const ArtifactChange&) const = default;
};

}  // namespace morvane
