#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// When a little window opens, what loads in it, whether it may stay non-activating, where its
// page is handed, and what it reloads when its profile changes. Modifier flags are the
// platform's event bits: shift 0x20000, control 0x40000, option 0x80000, command 0x100000.

namespace LittleWindowTrigger {
// Command and option alone (other bits ignored), a click at most 2 s old, an http(s) page.
bool opens(std::string_view address, std::uint64_t clickModifiers, double clickAge, bool enabled);
}

namespace LittleWindowLinks {
bool loadsInWindow(std::string_view address, bool shiftClick, bool newTab);
}

namespace LittleWindowActivation {
enum class Space { desktop, fullScreen, unknown };
Space space(const std::vector<std::int32_t>& types);
inline bool staysNonActivating(Space on) { return on != Space::desktop; }
}  // namespace LittleWindowActivation

// The space one little window's page goes to: the one picked, else one handed in at the start
// while nothing is picked, else the last used.
class LittleWindowTarget {
public:
    struct BrowserWindow {
        UUID id;
        std::optional<UUID> profile;
        bool hasPlayingVideo = false;
    };

    LittleWindowTarget(std::optional<UUID> requested = std::nullopt, std::optional<UUID> remembered = std::nullopt)
        : picked_(requested), remembered_(requested ? std::nullopt : remembered) {}

    void pick(UUID space) {
        picked_ = space;
        remembered_.reset();
    }
    void forget(const std::function<bool(UUID)>& exists);
    UUID space(UUID lastUsed) const { return picked_.value_or(remembered_.value_or(lastUsed)); }
    const std::optional<UUID>& picked() const { return picked_; }

    // Another window of the same profile when the last used one is playing a video.
    static std::optional<UUID> alternativeWindow(UUID lastUsed, const std::optional<UUID>& profile, const std::vector<BrowserWindow>& windows);

    bool operator==(const LittleWindowTarget&) const = default;

private:
    std::optional<UUID> picked_;
    std::optional<UUID> remembered_;
};

namespace LittleProfileChange {
std::string address(const std::optional<std::string>& opened, std::string_view shown, bool wentOn);
}

}  // namespace morvane
