#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <webkit/webkit.h>

#include "MorvaneKit/Browser/PageSendHold.h"

namespace morvane {

// The bar between the toolbar and the page while Morvane holds what the shown page sends for the
// agent's steps (in Ask first mode, during a run and after it): that it is held, and each send it
// stopped with its values, until the user dismisses it. Hidden while no hold is on the page;
// redrawn whenever a hold changes.
class PageHoldBar : public Gtk::Box {
public:
    // `shownView` gives the web view of the page shown now, if any.
    explicit PageHoldBar(std::function<WebKitWebView*()> shownView);
    ~PageHoldBar() override;
    void update();
    // What the bar says, as it is shown (a bounded start of a long sentence); empty while hidden.
    std::string text() const { return text_; }
    // The view the bar was last drawn for.
    WebKitWebView* drawnFor() const { return shown_ ? shown_->view : nullptr; }

    // What the bar says of a hold that looks so.
    static std::string sentence(const PageSendHold::Look& look);

protected:
    // The words, then the buttons: beside the words where the words keep a good width, else
    // below them, as many to a line as fit.
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    // What the bar says of what the gate stopped.
    static std::string stopped(const PageSendHold::Look& look);
    int arrange(int width, std::vector<Gtk::Allocation>* placed) const;
    struct Look {
        WebKitWebView* view = nullptr;
        std::optional<PageSendHold::Look> hold;
        bool operator==(const Look&) const = default;
    };
    std::function<WebKitWebView*()> shownView_;
    std::optional<Look> shown_;
    std::string text_;
    std::size_t watcher_ = 0;
    bool pending_ = false;
};

}  // namespace morvane
