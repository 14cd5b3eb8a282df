/*
 * Builds the menu of places where a page can be pinned. menu() first checks the page and the
 * spaces, then one Builder serves every space: holding() looks for the page directly in a
 * container, and folders() walks the Pinned area to list its folders. isPinned() reads only the
 * finished rows, so it needs no document.
 */
#include "MorvaneCore/MobileSpaces/MobilePinMenu.h"

#include <algorithm>
#include <unordered_set>

#include "MorvaneCore/MobileSpaces/MobileSpaces.h"
#include "MorvaneCore/MobileSpaces/PhonePins.h"

namespace morvane {

namespace {

class Builder {
public:
    // The address is kept as a view, so its text must outlive the builder.
    Builder(std::string_view url, const SidebarDocument& document) : url_(url), items_(PhonePins::lookup(document)) {}

    // The first direct child that is a tab holding the page, by its saved or current address.
    std::optional<UUID> holding(const UUID& under) const {
        const SidebarItem* item = find(under);
        if (!item) return std::nullopt;
        // Looks one level down only, so a tab inside a nested folder is reported on that folder's
        // own row, not on the rows above it.
        for (const UUID& id : item->children) {
            const SidebarItem* child = find(id);
            const TabData* tab = child ? child->tab() : nullptr;
            if (tab && (tab->savedURL == url_ || tab->url == url_)) return id;
        }
        return std::nullopt;
    }

    std::vector<MobilePinMenu::FolderRow> folders(const UUID& pinned, const UUID& spaceID) {
        std::vector<MobilePinMenu::FolderRow> out;
        // Starts afresh for each space; the container itself is entered so that a loop back to it
        // is not walked again.
        walked_ = {pinned};
        walk(pinned, "", spaceID, 0, out);
        return out;
    }

private:
    // Each folder is walked once, so a synced document whose folders share or loop their
    // children cannot multiply the walk.
    void walk(const UUID& id, const std::string& path, const UUID& spaceID, int depth, std::vector<MobilePinMenu::FolderRow>& out) {
        // Bounds the recursion: the container is depth 0, so folders are listed down to 32 levels.
        if (depth > 31) return;
        const SidebarItem* item = find(id);
        if (!item) return;
        for (const UUID& childID : item->children) {
            const SidebarItem* child = find(childID);
            // A live folder is left out together with everything below it.
            if (!child || !child->isFolder() || child->isLiveFolder()) continue;
            const std::string name = child->title && !child->title->empty() ? *child->title : "Folder";
            // A folder "Drafts" inside "Work" becomes "Work › Drafts".
            std::string childPath = path.empty() ? name : path + " \u203A " + name;
            out.push_back({childID, spaceID, childPath, holding(childID)});
            // The row is added before this check, so a folder reached by two paths is listed under
            // both, but its subfolders only under the first.
            if (walked_.insert(childID).second) walk(childID, childPath, spaceID, depth + 1, out);
        }
    }

    const SidebarItem* find(const UUID& id) const {
        auto it = items_.find(id);
        return it == items_.end() ? nullptr : it->second;
    }

    std::string_view url_;
    PhonePins::Lookup items_;
    std::unordered_set<UUID> walked_;
};

}  // namespace

std::optional<MobilePinMenu> MobilePinMenu::menu(std::string_view url, const SidebarDocument& document) {
    if (!PhonePins::isPinnable(url)) return std::nullopt;
    const std::vector<const Space*> ordered = MobileSpaces::orderedSpaces(document);
    if (ordered.empty()) return std::nullopt;

    Builder builder(url, document);
    MobilePinMenu out;
    for (const Space* space : ordered) {
        out.spaces.push_back({space->id, space->title(), space->emoji, space->symbol, builder.holding(space->pinnedContainerID)});
        auto folders = builder.folders(space->pinnedContainerID, space->id);
        // The entry takes a copy of the space row just added, so that row must be pushed first.
        if (!folders.empty()) out.folders.push_back({out.spaces.back(), std::move(folders)});
    }
    return out;
}

bool MobilePinMenu::isPinned() const {
    return std::ranges::any_of(spaces, [](const SpaceRow& row) { return row.pinnedTab.has_value(); }) ||
           std::ranges::any_of(folders, [](const SpaceFolders& entry) {
               return std::ranges::any_of(entry.folders, [](const FolderRow& row) { return row.pinnedTab.has_value(); });
           });
}

}  // namespace morvane
