#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

// What "Restore Last Closed Tab" brings back: the newest of a closed pinned tab, the last
// closed Peek, an archived tab and the last removed favorite.
namespace morvane::ReopenClosedTab {

using Date = std::chrono::system_clock::time_point;

struct PaneState {
    UUID id;
    std::optional<std::string> url, title;
    bool operator==(const PaneState&) const = default;
};

struct ClosedPinnedTab {
    UUID id;
    std::optional<std::string> url, title;
    std::vector<PaneState> paneStates;
    Date closedAt;
    bool operator==(const ClosedPinnedTab&) const = default;
};

struct ClosedPeek {
    std::string url;
    std::optional<UUID> tabID;  // the tab it was opened from
    Date closedAt;
    bool operator==(const ClosedPeek&) const = default;
};

struct ArchivedTab {
    UUID id;
    Date archivedAt;
    bool operator==(const ArchivedTab&) const = default;
};

struct RemovedFavorite {
    UUID id;
    Date removedAt;
    bool operator==(const RemovedFavorite&) const = default;
};

struct Pinned {
    UUID id;
    std::optional<std::string> url, title;
    std::vector<PaneState> paneStates;
    bool operator==(const Pinned&) const = default;
};
struct Peek {
    std::string url;
    std::optional<UUID> tabID;
    bool operator==(const Peek&) const = default;
};
struct Archived {
    UUID id;
    bool operator==(const Archived&) const = default;
};
struct Favorite {
    UUID id;
    bool operator==(const Favorite&) const = default;
};
using Restoration = std::variant<Pinned, Peek, Archived, Favorite>;
std::optional<UUID> tabID(const Restoration& restoration);

struct Decision {
    Restoration restoration;
    std::vector<ClosedPinnedTab> remainingPinned;
    std::optional<ClosedPeek> remainingPeek;
    bool operator==(const Decision&) const = default;
};

using TabTest = std::function<bool(const UUID&)>;

// Only the first eligible entry of each list competes. Without a space test every entry
// counts as in the current space. Nothing when there is nothing to bring back.
std::optional<Decision> next(const std::vector<ClosedPinnedTab>& closedPinned, const std::optional<ClosedPeek>& closedPeek,
                             const std::vector<ArchivedTab>& archived, const TabTest& isPinnedTabAvailable,
                             const TabTest& isTabSelected, const TabTest& isInCurrentSpace,
                             const std::optional<RemovedFavorite>& removedFavorite);

}  // namespace morvane::ReopenClosedTab
