#include "MorvaneCore/Sidebar/FolderMoveTarget.h"

#include <unordered_set>

namespace morvane {

std::string FolderMoveTarget::title() const {
    std::string out = "Pin to ";
    for (std::size_t i = 0; i < path.size(); ++i) out += (i ? " / " : "") + path[i];
    return out;
}

std::vector<FolderMoveTarget> FolderMoveTarget::all(const std::vector<Space>& spaces, const Children& children) {
    std::vector<FolderMoveTarget> out;
    // Depth first; a folder already on the way down is a cycle and is not walked again.
    std::unordered_set<UUID> onPath;
    std::function<void(const Space&, const UUID&, const std::vector<std::string>&)> walk =
        [&](const Space& space, const UUID& parent, const std::vector<std::string>& path) {
            for (const SidebarItem& item : children(parent)) {
                if (!item.isFolder() || item.isLiveFolder() || item.tabGroup.value_or(false)) continue;
                if (!onPath.insert(item.id).second) continue;
                auto below = path;
                below.push_back(item.displayTitle());
                out.push_back({item.id, space.id, below});
                walk(space, item.id, below);
                onPath.erase(item.id);
            }
        };
    for (const Space& space : spaces) walk(space, space.pinnedContainerID, {space.title().empty() ? "Space" : space.title()});
    return out;
}

std::vector<FolderMoveTarget> FolderMoveTarget::menu(const Space& space, const Children& children) { return all({space}, children); }

}  // namespace morvane
