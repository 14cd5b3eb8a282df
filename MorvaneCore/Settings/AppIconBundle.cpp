/*
 * Answers questions about the application's icon from values passed in, without touching the
 * bundle itself.
 */
#include "MorvaneCore/Settings/AppIconBundle.h"

namespace morvane::AppIconBundle {

Change change(bool bundleHasFinderIcon) { return bundleHasFinderIcon ? Change::takeOff : Change::none; }

bool hasFinderIcon(const std::optional<std::vector<std::uint8_t>>& finderInfo, bool iconFile) {
    return finderInfo.has_value() || iconFile;
}

// Byte 8 is the high byte of the flags, so 0x04 there is 0x0400 in the whole value. Data shorter
// than ten bytes lacks the full field and counts as no icon.
bool hasCustomIcon(const std::vector<std::uint8_t>& finderInfo) { return finderInfo.size() >= 10 && (finderInfo[8] & 0x04); }

std::optional<std::string> dockImage(std::string_view picked, std::string_view defaultID, bool bundleIconStale) {
    if (picked == defaultID && !bundleIconStale) return std::nullopt;
    return std::string(picked);
}

bool setsApplicationIcon(bool giving, bool gaveBefore) { return giving || gaveBefore; }

std::string previewName(std::string_view id, std::string_view defaultID, int macOSMajor) {
    if (id == defaultID && macOSMajor > 25) return "segments-glass";
    return std::string(id);
}

}  // namespace morvane::AppIconBundle
