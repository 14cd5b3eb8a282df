#pragma once
#include <functional>
#include <optional>

#include <gtkmm.h>

#include "MorvaneCore/Style/MacPopover.h"

namespace morvane {

// Shows a card under an anchoring control while its owner's flag says so, as a child surface
// of the window: placed by the popover geometry inside the window, closed by Escape, a click
// outside it or on the anchor, and another program taking the keys. Each of those calls `dismiss`,
// which sets the owner's flag back; the next update then takes the card down.
class PadPopoverPresenter {
public:
    // A fresh managed widget for the card's content, asked for each time it is shown or updated.
    using Content = std::function<Gtk::Widget*()>;
    PadPopoverPresenter(Gtk::Widget& anchor, MacPopover::Placement placement, Content content, std::function<void()> dismiss);
    ~PadPopoverPresenter();
    PadPopoverPresenter(const PadPopoverPresenter&) = delete;
    PadPopoverPresenter& operator=(const PadPopoverPresenter&) = delete;

    // Follows the owner's flag: showing waits for a later turn of the main loop, so it never
    // runs inside an update; a card that shows gets fresh content and keeps its place.
    void update(bool presented);
    bool isShown() const { return shown_; }
    // The tablet popover's two shadow layers in place of the theme's shadow, in the appearance's
    // strength. Content that draws its own rounded card gives its corner radius: the popover then
    // draws no ground, frame or padding of its own, and the shadow follows the card's corners.
    void useLayeredShadows(std::optional<int> cardRadius = std::nullopt);
    Gtk::Popover& popover() { return popover_; }
    // The card's place in the anchor's coordinates (y downwards) for a card of `size` under an
    // anchor of `anchorSize` at `anchorOrigin` in a window of `windowSize`.
    static MacPopover::Rect cardInAnchor(MacPopover::Rect anchorInWindow, MacPopover::Size size, const MacPopover::Placement& placement,
                                         MacPopover::Size windowSize);

private:
    void present();
    void tearDown();

    Gtk::Widget& anchor_;
    MacPopover::Placement placement_;
    Content content_;
    std::function<void()> dismiss_;
    Gtk::Popover popover_;
    bool presented_ = false;
    bool shown_ = false;
    bool closing_ = false;
    sigc::connection pending_;
    sigc::connection anchorGone_;
};

}  // namespace morvane
