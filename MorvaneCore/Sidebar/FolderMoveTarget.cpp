/*
 * Lists the folders that an item can be pinned into by walking each space's pinned tree with an
 * explicit stack. One set of visited folders spans all spaces in a call, so the order of spaces
 * decides where a repeated folder appears.
 */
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
    // Depth first without recursion. A synced document may list a folder inside itself or under
    // two parents: each folder is walked once, where it is first met.
    std::unordered_set<UUID> walked;
    struct Frame {
        std::vector<SidebarItem> children;
        std::size_t next = 0;
        std::vector<std::string> path;
    };
    for (const Space& space : spaces) {
        std::vector<Frame> stack;
        stack.push_back({children(space.pinnedContainerID), 0, {space.title().empty() ? "Space" : space.title()}});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.children.size()) {
                stack.pop_back();
                continue;
            }
            const SidebarItem& item = frame.children[frame.next++];
            // Skipping here also drops the subtree, since its children are never pushed.
            if (!item.isFolder() || item.isLiveFolder() || item.tabGroup.value_or(false)) continue;
            if (!walked.insert(item.id).second) continue;
            auto below = frame.path;
            below.push_back(item.displayTitle());
            out.push_back({item.id, space.id, below});
            // frame and item point into the stack, which this push may reallocate, so neither may
            // be used after it. A folder at level 64 is listed but not opened.
            if (stack.size() < maxDepth) stack.push_back({children(item.id), 0, std::move(below)});
        }
    }
    return out;
}

std::vector<FolderMoveTarget> FolderMoveTarget::menu(const Space& space, const Children& children) { return all({space}, children); }

}  // namespace morvane
