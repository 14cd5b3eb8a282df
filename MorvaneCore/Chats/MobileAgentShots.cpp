#include "MorvaneCore/Chats/MobileAgentShots.h"

#include <algorithm>
#include <cmath>

namespace morvane::MobileAgentShots {

Case stepCase(Phase phase, const std::optional<std::string>& file, bool fileExists) {
    switch (phase) {
        case Phase::running: return Case::taking;
        case Phase::failed: return Case::failed;
        case Phase::done: break;
    }
    return file && fileExists ? Case::shown : Case::notKept;
}

std::string fileName(UUID shot) { return shot.string() + "." + std::string(fileExtension); }

std::string relativePath(UUID shot) { return std::string(folderName) + "/" + fileName(shot); }

Size pixelSize(Size viewport, double maxDimension) {
    if (!(viewport.width > 0) || !(viewport.height > 0)) return {};
    double scale = std::min(maxDimension / std::max(viewport.width, viewport.height), 1.0);
    return {std::round(viewport.width * scale), std::round(viewport.height * scale)};
}

Size placeholder(std::optional<Size> viewport) {
    const Size box{200, 128};
    if (!viewport || !(viewport->width > 0) || !(viewport->height > 0)) return box;
    const Size kept = pixelSize(*viewport, maxDimension);
    const double s = std::min(box.width / kept.width, box.height / kept.height);
    return {std::round(kept.width * s), std::round(kept.height * s)};
}

Size thumbnail(Size shot) {
    if (!(shot.width > 0) || !(shot.height > 0)) return {200, 128};
    const double s = std::min(128 / shot.height, 200 / shot.width);
    return {std::round(shot.width * s), std::round(shot.height * s)};
}

std::vector<MenuItem> menu(bool tabOpen) {
    std::vector<MenuItem> items{MenuItem::copy, MenuItem::saveToPhotos, MenuItem::share};
    if (tabOpen) items.push_back(MenuItem::showTab);
    return items;
}

std::string displayHost(std::string_view host) { return std::string(host.starts_with("www.") ? host.substr(4) : host); }

std::string suggestedFileName(const std::optional<std::string>& host) {
    return (host ? displayHost(*host) : std::string("Screenshot")) + " screenshot.jpg";
}

std::optional<UUID> Pager::current() const {
    if (index < 0 || index >= static_cast<std::int64_t>(shots.size())) return std::nullopt;
    return shots[static_cast<std::size_t>(index)];
}

std::string Pager::label() const { return std::to_string(index + 1) + " of " + std::to_string(shots.size()); }

double pulseOpacity(double t) {
    const double phase = std::fmod(t, 1.2) / 1.2;
    return 0.04 + 0.04 * (0.5 - 0.5 * std::cos(2 * M_PI * phase));
}

}  // namespace morvane::MobileAgentShots
