#pragma once
#include <optional>
#include <string>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Spaces/SpaceDock.h"
#include "MorvaneCore/Spaces/SpaceIcon.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"

namespace morvane {

// What the user has entered on the new-space page so far.
struct SpaceCreationDraft {
    std::string title;
    SpaceIcon icon;
    SpaceTheme theme;
    bool themeChosen = false;
    std::optional<UUID> profile;  // none: the default profile
    std::optional<std::string> searchEngine;

    SpaceCreationDraft(SpaceTheme theme, std::optional<UUID> profile) : theme(std::move(theme)), profile(profile) {}

    bool canCreate() const;
    // Trimmed, at most 60 characters.
    std::string createdTitle() const;
    // A dot until a theme is chosen and an icon picked, then the icon.
    SpaceDockMark dockMark() const;
    bool operator==(const SpaceCreationDraft&) const = default;
};

}  // namespace morvane
