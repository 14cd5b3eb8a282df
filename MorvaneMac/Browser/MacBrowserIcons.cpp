#include <gtkmm/icontheme.h>

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacFavicons.h"
#include "MorvaneMac/Browser/MacFileIcons.h"

namespace morvane {

namespace {
// Made once per process and kept.
Glib::RefPtr<Gdk::Paintable> settingsIcon() {
    static Glib::RefPtr<Gdk::Paintable> icon = [] {
        Glib::RefPtr<Gdk::Paintable> made;
        if (auto display = Gdk::Display::get_default())
            made = Gtk::IconTheme::get_for_display(display)->lookup_icon("emblem-system-symbolic", 16);
        return made;
    }();
    return icon;
}
}  // namespace

Glib::RefPtr<Gdk::Paintable> MacBrowser::icon(const MacTab& tab) {
    (void)faviconRevision_.get();  // an observed read: a new favicon redraws the asker
    if (MacSettings::isSettings(tab.url)) return settingsIcon();
    if (FileTabAddress::isFileTab(tab.url)) return fileTabIcon(tab.title);
    std::string address = !tab.url.empty() ? tab.url : tab.home.value_or("");
    auto& favicons = MacFavicons::shared();
    if (auto texture = favicons.icon(address)) return texture;
    // A live page fetches its own icon when it finishes loading.
    if (!pages_.contains(tab.id)) favicons.fetchFromHomePage(address);
    return nullptr;
}

}  // namespace morvane
