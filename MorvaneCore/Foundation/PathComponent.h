#pragma once
#include <string_view>

namespace morvane {

// A name that is exactly one path component, so joining it never leaves its folder.
inline bool isSinglePathComponent(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace morvane
