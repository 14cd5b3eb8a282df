#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::AppIconBundle {

// What to do with the icon stored on the application bundle when the user picks one.
enum class Change { takeOff, none };

Change change(bool bundleHasFinderIcon);
// Any FinderInfo value read from the bundle, or an icon file in it.
bool hasFinderIcon(const std::optional<std::vector<std::uint8_t>>& finderInfo, bool iconFile);
// The has-custom-icon bit of the big-endian Finder flags (bytes 8 and 9).
bool hasCustomIcon(const std::vector<std::uint8_t>& finderInfo);
// None when the bundle's own icon already shows the picked one.
std::optional<std::string> dockImage(std::string_view picked, std::string_view defaultID, bool bundleIconStale);
bool setsApplicationIcon(bool giving, bool gaveBefore);
std::string previewName(std::string_view id, std::string_view defaultID, int macOSMajor);

}  // namespace morvane::AppIconBundle
