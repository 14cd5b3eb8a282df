#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtkmm/box.h>
#include <webkit/webkit.h>

#include "MorvaneMac/Browser/MacUserDownloads.h"

namespace morvane {

// The bar between the toolbar and the page: the shown page's downloads that wait for the user
// (the site and the files, Allow and Don't Allow), and the downloads that failed, each with a
// close button. Hidden while there is nothing to say; redrawn whenever the downloads change.
class PageDownloadBar : public Gtk::Box {
public:
    // `shownView` gives the web view of the page shown now, if any.
    explicit PageDownloadBar(std::function<WebKitWebView*()> shownView);
    ~PageDownloadBar() override;
    void update();

private:
    struct Look {
        WebKitWebView* view = nullptr;
        std::optional<std::pair<std::string, std::vector<std::string>>> held;
        std::vector<MacUserDownloads::Notice> notices;
        bool operator==(const Look&) const = default;
    };
    std::function<WebKitWebView*()> shownView_;
    std::optional<Look> shown_;
    sigc::connection changed_;
};

}  // namespace morvane
