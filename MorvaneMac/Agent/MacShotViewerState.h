#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Chats/MacShotViewer.h"
#include "MorvaneCore/Chats/MobileAgentShots.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// One opening of the screenshot viewer: the turn's shown screenshots, where the pager stands,
// the thumbnail's frame it grew from (all zero when unknown), and whether it is closing.
struct MacShotViewerState {
    struct Shot {
        UUID stepID;
        std::filesystem::path url;
        MobileAgentShots::Size pixelSize;
        std::string title, detail, accessibility;
        std::optional<UUID> tab;
        bool operator==(const Shot&) const = default;
    };

    UUID id = UUID::random();
    std::vector<Shot> shots;
    MobileAgentShots::Pager pager;
    MacShotViewer::Rect origin;
    bool closing = false;

    // The shot the pager stands on, or the first.
    const Shot& current() const {
        const auto at = pager.current();
        for (const auto& shot : shots)
            if (at && shot.stepID == *at) return shot;
        return shots.front();
    }
    bool operator==(const MacShotViewerState&) const = default;
};

}  // namespace morvane
