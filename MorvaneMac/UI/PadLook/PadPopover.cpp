#include "MorvaneMac/UI/PadLook/PadPopover.h"

#include <algorithm>
#include <cmath>

namespace morvane {

PadPopoverPresenter::PadPopoverPresenter(Gtk::Widget& anchor, MacPopover::Placement placement, Content content,
                                         std::function<void()> dismiss)
    : anchor_(anchor), placement_(placement), content_(std::move(content)), dismiss_(std::move(dismiss)) {
    popover_.set_has_arrow(false);
    popover_.set_autohide(true);
    popover_.set_halign(Gtk::Align::START);
    popover_.set_position(Gtk::PositionType::BOTTOM);
    popover_.add_css_class("pad-popover");
    popover_.set_parent(anchor_);
    // GTK disposes a managed anchor before this presenter goes: the card leaves with it.
    anchorGone_ = anchor_.signal_destroy().connect([this] {
        closing_ = true;
        pending_.disconnect();
        if (popover_.gobj() && popover_.get_parent()) popover_.unparent();
    });
    // Escape, a click outside (the anchor included: the click goes no further) all end here.
    popover_.signal_closed().connect([this] {
        shown_ = false;
        if (!closing_ && dismiss_) dismiss_();
    });
}

PadPopoverPresenter::~PadPopoverPresenter() {
    pending_.disconnect();
    anchorGone_.disconnect();
    closing_ = true;
    // The card may be gone already, with the anchor it hung from.
    if (popover_.gobj() && popover_.get_parent()) popover_.unparent();
}

void PadPopoverPresenter::useLayeredShadows(std::optional<int> cardRadius) {
    popover_.add_css_class("pad-popover-layered");
    if (!cardRadius) return;
    auto* contents = popover_.get_first_child();
    if (!contents) return;
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data("* { background: none; border: none; padding: 0; border-radius: " + std::to_string(*cardRadius) + "px; }");
    contents->get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

void PadPopoverPresenter::update(bool presented) {
    presented_ = presented;
    if (!presented) {
        tearDown();
        return;
    }
    if (shown_) {
        if (auto* child = content_ ? content_() : nullptr) popover_.set_child(*child);
        return;
    }
    if (pending_.connected()) return;
    pending_ = Glib::signal_idle().connect([this] {
        present();
        return false;
    });
}

MacPopover::Rect PadPopoverPresenter::cardInAnchor(MacPopover::Rect anchor, MacPopover::Size size, const MacPopover::Placement& placement,
                                                   MacPopover::Size window) {
    // The geometry works with y upwards, as screens count.
    const MacPopover::Rect up{anchor.x, window.height - anchor.maxY(), anchor.width, anchor.height};
    const auto card = MacPopover::panelFrame(up, size, placement, {0, 0, window.width, window.height});
    const double top = window.height - card.maxY();
    return {card.x - anchor.x, top - anchor.y, card.width, card.height};
}

void PadPopoverPresenter::present() {
    if (!presented_ || shown_) return;
    auto* root = anchor_.get_root();
    auto* window = root ? dynamic_cast<Gtk::Window*>(root) : nullptr;
    // An anchor made just now shows its card once it is on screen.
    if (!window || !anchor_.get_mapped()) {
        pending_ = anchor_.signal_map().connect([this] {
            pending_.disconnect();
            present();
        });
        return;
    }
    if (auto* child = content_ ? content_() : nullptr) popover_.set_child(*child);
    graphene_rect_t bounds;
    if (!gtk_widget_compute_bounds(anchor_.gobj(), GTK_WIDGET(window->gobj()), &bounds)) return;
    shown_ = true;
    // The card holds the pointer and keys while it shows: another program taking them ends that
    // hold, which closes it as a click outside does. The window itself reads as inactive while
    // the card holds the keys, so its activity says nothing here.
    popover_.popup();
    // A hidden card measures as nothing: it is measured shown, then placed before it is drawn.
    // GTK places the card without its shadow, so the card is measured without it too.
    Gtk::Widget* shown = popover_.get_first_child();
    if (!shown) shown = &popover_;
    int minimumHeight = 0, naturalHeight = 0, minimumWidth = 0, naturalWidth = 0;
    shown->measure(Gtk::Orientation::HORIZONTAL, -1, minimumWidth, naturalWidth, minimumHeight, naturalHeight);
    int baselineA = 0, baselineB = 0;
    shown->measure(Gtk::Orientation::VERTICAL, naturalWidth, minimumHeight, naturalHeight, baselineA, baselineB);
    const auto card = cardInAnchor({bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height},
                                   {double(naturalWidth), double(naturalHeight)}, placement_,
                                   {double(window->get_width()), double(window->get_height())});
    // The card's top-left corner hangs from the bottom-left corner of a one-point rectangle. GTK
    // keeps that rectangle inside the anchor, so a card reaching past the anchor gets the rest
    // as an offset.
    const int x = int(std::lround(card.x)), y = int(std::lround(card.y)) - 1;
    const int inX = std::clamp(x, 0, std::max(0, anchor_.get_width() - 1)), inY = std::clamp(y, 0, std::max(0, anchor_.get_height() - 1));
    popover_.set_pointing_to(Gdk::Rectangle(inX, inY, 1, 1));
    popover_.set_offset(x - inX, y - inY);
}

void PadPopoverPresenter::tearDown() {
    pending_.disconnect();
    if (!shown_) return;
    closing_ = true;
    popover_.popdown();
    closing_ = false;
    shown_ = false;
}

}  // namespace morvane
