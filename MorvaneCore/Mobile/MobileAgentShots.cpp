/*
 * Stateless rules for screenshots: what a step shows, where its picture is kept and how large it
 * is.
 */
#include "MorvaneCore/Mobile/MobileAgentShots.h"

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
    // Written as negated tests so that NaN is caught too; returning here keeps zero out of the
    // division.
    if (!(viewport.width > 0) || !(viewport.height > 0)) return {};
    // With a limit of 1280, 2560 by 1440 scales by 0.5 to 1280 by 720, while 800 by 600 stays as
    // it is.
    double scale = std::min(maxDimension / std::max(viewport.width, viewport.height), 1.0);
    return {std::round(viewport.width * scale), std::round(viewport.height * scale)};
}

}  // namespace morvane::MobileAgentShots
