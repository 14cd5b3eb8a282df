#pragma once
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarItem.h"
#include "MorvaneCore/Spaces/ProfileFavorites.h"

// Plans letting the spaces of each browser profile share one favourites container, and
// undoing it. Pure: the front end builds the inputs from its document and applies the plan.
namespace morvane::FavoritesSharing {

struct Entry {
    UUID id;
    std::optional<std::string> key;  // none: never a duplicate of anything
    bool operator==(const Entry&) const = default;
};

struct SpaceFavorites {
    UUID spaceID;
    std::optional<UUID> profileID;  // none for the default profile
    UUID containerID;
    std::vector<Entry> items;
    bool operator==(const SpaceFavorites&) const = default;
};

// An existing shared container with the favourites already in it.
struct ProfileList {
    ProfileFavorites list;
    std::vector<Entry> items;
    bool operator==(const ProfileList&) const = default;
};

struct Move {
    UUID item;
    UUID container;
    bool operator==(const Move&) const = default;
};

struct Plan {
    std::vector<ProfileFavorites> lists;
    std::vector<UUID> created;
    std::unordered_map<UUID, UUID> containers;  // space -> shared container
    std::vector<Move> moves;
    std::unordered_map<UUID, UUID> duplicates;  // favourite left behind -> the equal one that stays
    std::vector<UUID> dropped;
    bool operator==(const Plan&) const = default;
};

struct Split {
    UUID spaceID;
    UUID from;
    bool takes;  // the first space of its shared container takes it over
    bool operator==(const Split&) const = default;
};

// "tab <saved address>", or "split <the panes' saved addresses>"; none for anything else.
std::optional<std::string> key(const SidebarItem& item, const std::vector<SidebarItem>& children);
// `newID` is called once per shared container made, in the order of the spaces needing one.
Plan share(const std::vector<SpaceFavorites>& spaces, const std::vector<ProfileList>& lists, const std::function<UUID()>& newID);
std::vector<Split> unshare(const std::vector<SpaceFavorites>& spaces, const std::vector<ProfileFavorites>& lists);

}  // namespace morvane::FavoritesSharing
