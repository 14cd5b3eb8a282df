#pragma once
#include <string_view>

namespace morvane::MobileFolders {

inline constexpr std::string_view newFolderName = "New folder";

}  // namespace morvane::MobileFolders
