#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Browser/MacBrowser.h"

#include "MorvaneCore/Page/MobileCopyLink.h"

namespace morvane {

void MacBrowser::copyLink(const Glib::RefPtr<Gdk::Clipboard>& clipboard) {
    std::optional<std::string> link;
    auto selected = tabs_->get().selectedTab();
    if (selected && !FileTabAddress::isFileTab(selected->url)) {
        std::optional<std::string> live;
        if (auto shownPage = page(selected->id)) live = liveAddress(selected->id);
        link = live ? live : std::optional(selected->url);
    }
    MacLinkFlash flash{UUID::random(), false, ""};
    if (auto copyable = MobileCopyLink::copyable(link)) {
        if (clipboard) clipboard->set_text(*copyable);
        flash.copied = true;
        flash.text = MobileCopyLink::shown(*copyable);
    } else {
        linkShakes_.modify([](long& shakes) { ++shakes; });
    }
    linkFlash_.set(flash);
    notify();
    std::weak_ptr<MacBrowser> weak = weak_from_this();
    UUID id = flash.id;
    Glib::signal_timeout().connect_once([weak, id] {
        auto browser = weak.lock();
        if (!browser || !browser->linkFlash_.peek() || browser->linkFlash_.peek()->id != id) return;
        browser->linkFlash_.set(std::nullopt);
        browser->notify();
    }, unsigned(MobileCopyLink::flashSeconds * 1000));
}

}  // namespace morvane
