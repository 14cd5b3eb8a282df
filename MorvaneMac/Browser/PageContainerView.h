#pragma once
#include <vector>

#include <gtkmm/widget.h>
#include <webkit/webkit.h>

namespace morvane {

// Mounts the pages' web views in the page card: the front page on top, the pages the agent
// works in behind it. It never creates, loads or closes a web view; it only adds, orders and
// removes them, and does no widget work at all while the wanted list stays the same.
class PageContainerView : public Gtk::Widget {
public:
    PageContainerView();
    ~PageContainerView() override;

    // `behind` bottom first, then `front` on top; a view listed twice keeps its first place.
    void show(WebKitWebView* front, const std::vector<WebKitWebView*>& behind);
    // The mounted views, bottom to top.
    std::vector<WebKitWebView*> shown() const;
    // How many views were mounted, unmounted or re-ordered so far (for tests and benchmarks).
    long widgetWork() const { return widgetWork_; }

private:
    void release();
    // Each view is held until the next update, so a page released meanwhile leaves no
    // dangling entry behind.
    std::vector<WebKitWebView*> shown_;
    long widgetWork_ = 0;
};

}  // namespace morvane
