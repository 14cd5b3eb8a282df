/*
 * Builds sidebar documents by hand for tests. Containers come from space(), and tab(), folder(),
 * liveFolder() and split() hang items below a parent through add(), which sets both the item's
 * parentID and the parent's list of children. A parent must exist before its children are added.
 */
#pragma once
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane::test {

// A desktop sidebar built by hand: spaces with their three containers, items put under any parent.
struct SidebarFixture {
    SidebarDocument d;
    // The date given to what is built next; a test that needs older items sets it first.
    Date at{};

    // Takes the first space and the items from a fresh document and appends them here. The
    // returned reference holds until the next call, which may move the spaces.
    Space& space(std::string title, std::optional<UUID> standaloneWindow = std::nullopt) {
        auto fresh = SidebarDocument::fresh(at);
        fresh.spaces[0].setTitle(title);
        fresh.spaces[0].standaloneWindowID = standaloneWindow;
        d.spaces.push_back(fresh.spaces[0]);
        d.spaceOrder.push_back(fresh.spaces[0].id);
        for (auto& item : fresh.items) d.items.push_back(item);
        return d.spaces.back();
    }
    UUID add(SidebarItem item, const UUID& parent) {
        item.parentID = parent;
        item.createdAt = at;
        // This comes before the push into d.items, which could move the items and end the
        // reference. An unknown parent throws here, before the document has changed. The parameter
        // hides the method, hence this->.
        this->item(parent).children.push_back(item.id);
        d.items.push_back(item);
        return item.id;
    }
    UUID tab(const UUID& parent, std::string url = "https://example.com/", std::string title = "Page") {
        return add(SidebarItem::tab(std::move(url), std::move(title), std::nullopt, at), parent);
    }
    // The title is set after creation so that a folder with no title can be made as well.
    UUID folder(const UUID& parent, std::optional<std::string> title = "F") {
        auto folder = SidebarItem::folder("", std::nullopt, at);
        folder.title = std::move(title);
        return add(folder, parent);
    }
    UUID liveFolder(const UUID& parent) {
        auto folder = SidebarItem::folder("Live", std::nullopt, at);
        folder.liveFolder = LiveFolderData{};
        return add(folder, parent);
    }
    UUID split(const UUID& parent) { return add(SidebarItem::split(std::nullopt, at), parent); }
    // Finds the first item when an id is repeated. The reference may dangle once another item is
    // added.
    SidebarItem& item(const UUID& id) {
        auto it = std::ranges::find(d.items, id, &SidebarItem::id);
        if (it == d.items.end()) throw std::runtime_error("no item " + id.string());
        return *it;
    }
};

}  // namespace morvane::test
