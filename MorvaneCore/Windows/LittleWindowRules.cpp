#include "MorvaneCore/Windows/LittleWindowRules.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {
constexpr std::uint64_t modifierMask = 0x1E0000, commandAndOption = 0x180000;

bool isPage(std::string_view address) {
    auto url = URL::parse(address);
    return url && (url->hasScheme("http") || url->hasScheme("https")) && url->host();
}
}  // namespace

namespace LittleWindowTrigger {
bool opens(std::string_view address, std::uint64_t clickModifiers, double clickAge, bool enabled) {
    return enabled && (clickModifiers & modifierMask) == commandAndOption && clickAge >= 0 && clickAge <= 2 && isPage(address);
}
}  // namespace LittleWindowTrigger

namespace LittleWindowLinks {
bool loadsInWindow(std::string_view address, bool shiftClick, bool newTab) {
    if (shiftClick) return true;
    if (!newTab) return false;
    auto url = URL::parse(address);
    return url && (url->hasScheme("http") || url->hasScheme("https") || url->hasScheme("file"));
}
}  // namespace LittleWindowLinks

namespace LittleWindowActivation {
Space space(const std::vector<std::int32_t>& types) {
    if (types.size() != 1) return Space::unknown;
    if (types[0] == 0) return Space::desktop;
    if (types[0] == 4) return Space::fullScreen;
    return Space::unknown;
}
}  // namespace LittleWindowActivation

void LittleWindowTarget::forget(const std::function<bool(UUID)>& exists) {
    if (picked_ && !exists(*picked_)) picked_.reset();
    if (remembered_ && !exists(*remembered_)) remembered_.reset();
}

std::optional<UUID> LittleWindowTarget::alternativeWindow(UUID lastUsed, const std::optional<UUID>& profile,
                                                          const std::vector<BrowserWindow>& windows) {
    const bool busy = std::any_of(windows.begin(), windows.end(), [&](const BrowserWindow& w) { return w.id == lastUsed && w.hasPlayingVideo; });
    if (!busy) return std::nullopt;
    auto other = std::find_if(windows.begin(), windows.end(), [&](const BrowserWindow& w) { return w.profile == profile && !w.hasPlayingVideo; });
    return other == windows.end() ? std::nullopt : std::optional(other->id);
}

namespace LittleProfileChange {
std::string address(const std::optional<std::string>& opened, std::string_view shown, bool wentOn) {
    if (!wentOn && opened && !opened->empty() && *opened != "about:blank") return *opened;
    if (shown.empty() || shown == "about:blank") return "about:blank";
    return std::string(shown);
}
}  // namespace LittleProfileChange

}  // namespace morvane
