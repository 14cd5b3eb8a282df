#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

UUID MacBrowser::openFileTab(const FileTabAddress& address, const std::string& title) {
    UUID id = tabs_.openFileTab(address, title, UUID::random());
    tabsChanged();
    scheduleSave();
    return id;
}

void MacBrowser::showFileTab(UUID tab, const FileTabAddress& address) {
    tabs_.showFileTab(tab, address);
    tabsChanged();
    scheduleSave();
}

void MacBrowser::renameFileTabs(UUID file, const std::string& name) {
    tabs_.renameFileTabs(file, name);
    tabsChanged();
    scheduleSave();
}

void MacBrowser::closeFileTabs(UUID file) {
    auto ids = tabs_.fileTabs(file);
    if (ids.empty()) return;
    // Never back to the previous tab: the selection moves to a neighbour.
    for (auto id : ids) {
        tabs_.close(id, [](UUID) { return false; });
        tabsChanged();
    }
    scheduleSave();
}

}  // namespace morvane
