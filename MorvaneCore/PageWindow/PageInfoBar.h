#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// A bar the engine shows above a page, with its buttons.
struct PageInfoBar {
    static constexpr double height = 40;
    std::int64_t id = 0;
    std::string message;
    std::optional<std::string> ok, cancel, link;
    bool closeable = true;
    bool operator==(const PageInfoBar&) const = default;

    // From the engine's object: none without a numeric "id" or a non-empty "message".
    static std::optional<PageInfoBar> from(const Json& values);
    static double inset(const std::vector<PageInfoBar>& bars) { return static_cast<double>(bars.size()) * height; }
};

}  // namespace morvane
