#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

UUID MacBrowser::openFileTab(const FileTabAddress& address, const std::string& title) {
    UUID id = tabs_->modify([&](MacTabs& list) { return list.openFileTab(address, title, UUID::random()); });
    tabsChanged();
    scheduleSave();
    return id;
}

void MacBrowser::showFileTab(UUID tab, const FileTabAddress& address) {
    tabs_->modify([&](MacTabs& list) { return list.showFileTab(tab, address); });
    tabsChanged();
    scheduleSave();
}

void MacBrowser::renameFileTabs(UUID file, const std::string& name) {
    tabs_->modify([&](MacTabs& list) { return list.renameFileTabs(file, name); });
    tabsChanged();
    scheduleSave();
}

void MacBrowser::closeFileTabs(UUID file) {
    auto ids = tabs_->get().fileTabs(file);
    if (ids.empty()) return;
    // Never back to the previous tab: the selection moves to a neighbour.
    for (auto id : ids) {
        tabs_->modify([&](MacTabs& list) { return list.close(id, [](UUID) { return false; }); });
        tabsChanged();
    }
    scheduleSave();
}

}  // namespace morvane
