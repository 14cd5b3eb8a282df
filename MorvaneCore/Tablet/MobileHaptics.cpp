#include "MorvaneCore/Tablet/MobileHaptics.h"

#include <cmath>

#include "MorvaneCore/Tablet/MobileSwipe.h"

namespace morvane {

namespace MobilePressHaptics {

const Names& barButtons() {
    static const Names names{"bar-tabs", "bar-search", "bar-menu", "bar-spaces", "bar-settings"};
    return names;
}

const Names& selectionButtons() {
    static const Names names = [] {
        Names all = barButtons();
        all.insert("menu-host");
        return all;
    }();
    return names;
}

const Names& pressButtons() {
    static const Names names{"menu-tile-findOnPage",       "menu-tile-share",     "menu-row-displayOptions",
                             "menu-row-translate",         "menu-row-readerMode", "menu-row-requestDesktopSite",
                             "menu-row-siteSettings",      "menu-zoom-in",        "menu-zoom-out",
                             "menu-zoom-value",            "menu-reload-without-blockers"};
    return names;
}

const Names& pressAndReleaseButtons() {
    static const Names names{"menu-tile-pin", "menu-tile-summarize"};
    return names;
}

const Names& releaseButtons() {
    static const Names names{"menu-back", "menu-forward", "menu-reload", "menu-copy-link"};
    return names;
}

std::optional<Policy> policy(std::string_view control) {
    if (pressAndReleaseButtons().contains(control)) return Policy::pressAndRelease;
    if (releaseButtons().contains(control)) return Policy::release;
    if (selectionButtons().contains(control)) return Policy::selection;
    if (pressButtons().contains(control)) return Policy::press;
    return std::nullopt;
}

std::optional<Tick> tick(std::string_view control, Edge edge) {
    const auto p = policy(control);
    if (!p) return std::nullopt;
    switch (*p) {
    case Policy::pressAndRelease: return edge == Edge::up ? Tick::release : Tick::press;
    case Policy::release: if (edge == Edge::up) return Tick::release; break;
    case Policy::selection: if (edge == Edge::down) return Tick::selection; break;
    case Policy::press: if (edge == Edge::down) return Tick::press; break;
    }
    return std::nullopt;
}

}  // namespace MobilePressHaptics

double MobilePullHaptics::intensity(int index) {
    const double share = index / 52.0;
    return 0.15 + 0.75 * share * share;
}

std::optional<MobilePullHaptics::Tick> MobilePullHaptics::tick(double pull) {
    if (!std::isfinite(pull)) return std::nullopt;
    if (pull < firstTick) {
        // Gone back under the first step: one faint tick, and the next pull starts afresh.
        if (pull < firstTick - 1 && last_) {
            last_.reset();
            return Tick{faintest, false};
        }
        return std::nullopt;
    }
    const double raw = std::floor((pull - firstTick) / step);
    const int index = raw >= count - 1 ? count - 1 : int(raw);
    if (last_) {
        if (index == *last_) return std::nullopt;
        if (index < *last_ && !(pull < firstTick + step * *last_ - 1)) return std::nullopt;
    }
    last_ = index;
    return Tick{intensity(index), raw >= count - 1};
}

std::optional<MobilePullHaptics::Tick> MobilePullHaptics::tickOnRelease(double pull) {
    if (!(pull >= MobileSwipe::pullToRefreshDistance) || last_ == count - 1) return std::nullopt;
    last_ = count - 1;
    return Tick{strongest, true};
}

}  // namespace morvane
