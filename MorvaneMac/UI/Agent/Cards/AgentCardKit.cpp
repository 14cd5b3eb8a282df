#include "MorvaneMac/UI/Agent/Cards/AgentCardKit.h"

#include <algorithm>
#include <map>

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneKit/Platform/AppResources.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"

namespace morvane {

AgentCardObservation::AgentCardObservation(Gtk::Widget& card, std::function<ObservationHandle()> start, std::function<void()> stopped)
    : card_(card), start_(std::move(start)), stopped_(std::move(stopped)) {
    rootChanged_ = card_.property_root().signal_changed().connect([this] { placed(); });
    placed();
}

AgentCardObservation::~AgentCardObservation() {
    *alive_ = false;
    rootChanged_.disconnect();
    token_.cancel();
}

void AgentCardObservation::placed() {
    const bool inWindow = card_.get_root() != nullptr;
    if (inWindow == observing_) return;
    observing_ = inWindow;
    if (inWindow) {
        token_ = start_();
        return;
    }
    token_.cancel();
    if (stopped_) stopped_();
}

void AgentCardObservation::later(std::function<void()> act) {
    Glib::signal_idle().connect_once([this, alive = alive_, act = std::move(act)] {
        if (*alive && observing_) act();
    });
}

AgentCardScroller::AgentCardScroller(double share, int atLeast, int atMost)
    : share_(share), atLeast_(atLeast), atMost_(atMost) {
    set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    set_propagate_natural_height(true);
    signal_realize().connect([this] { follow(); });
    signal_unrealize().connect([this] { layout_.disconnect(); });
}

void AgentCardScroller::follow() {
    layout_.disconnect();
    auto* native = get_native();
    auto surface = native ? native->get_surface() : Glib::RefPtr<Gdk::Surface>();
    if (!surface) return;
    windowHeight_ = surface->get_height();
    // The window's height is what the share is of: a new height measures the scroller again.
    layout_ = surface->signal_layout().connect([this](int, int height) {
        if (height == windowHeight_) return;
        const int before = cap();
        windowHeight_ = height;
        if (cap() != before) queue_resize();
    });
    queue_resize();
}

int AgentCardScroller::cap() const { return std::min(atMost_, std::max(atLeast_, int(windowHeight_ * share_))); }

void AgentCardScroller::toStart() {
    if (auto adjustment = get_vadjustment()) adjustment->set_value(adjustment->get_lower());
}

void AgentCardScroller::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                      int& minimumBaseline, int& naturalBaseline) const {
    Gtk::ScrolledWindow::measure_vfunc(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
    if (orientation != Gtk::Orientation::VERTICAL) return;
    // The scroller reads what it holds at its widest, where it takes the fewest lines. That is
    // already past the cap, or else what it holds is read again at the width it is given: laying
    // long text out at every width asked of it would cost seconds.
    const Gtk::Widget* child = get_child();
    // A viewport reads its own child at no particular width either: that child is what is read.
    if (auto* viewport = dynamic_cast<const Gtk::Viewport*>(child)) child = viewport->get_child();
    if (child && forSize >= 0 && natural < cap()) {
        int childMinimum = 0, childNatural = 0, ignored = 0;
        child->measure(Gtk::Orientation::VERTICAL, forSize, childMinimum, childNatural, ignored, ignored);
        natural = childNatural;
    }
    // Whole up to the cap; where the window is short of room, never squeezed below `atLeast` into
    // a sliver, nor padded out to the scrollbar's length when it is short.
    natural = std::min(natural, cap());
    minimum = std::min(natural, atLeast_);
}

}  // namespace morvane

namespace morvane::AgentCardKit {

void installStyle() { PadAppearance::installSheet("agent-cards.css"); }

std::string laidOut(std::string_view text, std::size_t characters, std::size_t lines) {
    // A long run with no space in it is wrapped a character at a time, which costs several times
    // as much as words do: past its first few characters, each counts four times.
    constexpr std::size_t runFreely = 24, runWeight = 4;
    std::size_t at = 0, spent = 0, run = 0, breaks = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\n' && ++breaks == lines) break;
        run = (c == ' ' || c == '\n' || c == '\t') ? 0 : run + 1;
        spent += run > runFreely ? runWeight : 1;
        if (spent > characters) break;
        // One code point: its lead byte and the continuation bytes after it.
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    if (at >= text.size()) return std::string(text);
    // Never within a character: the last one begun is kept whole.
    std::string shown = Text::graphemePrefix(text, Text::graphemeCount(text.substr(0, at)));
    if (shown.size() < text.size()) shown += "\u2026";
    return shown;
}

void label(Gtk::Widget& widget, std::string_view text) {
    const std::string owned(text);
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, owned.c_str(), -1);
}

void identify(Gtk::Widget& widget, std::string_view name, std::string_view text) {
    widget.set_name(std::string(name));
    label(widget, text);
}

std::string iconName(std::string_view symbol) {
    static const std::map<std::string_view, std::string_view> icons{
        {"checkmark.shield.fill", "security-high-symbolic"},
        {"curlybraces", "format-text-plaintext-symbolic"},
        {"gauge.with.dots.needle.67percent", "dialog-information-symbolic"},
        {"questionmark.bubble.fill", "dialog-question-symbolic"},
        {"checkmark", "object-select-symbolic"},
        {"wifi.slash", "network-offline-symbolic"},
        {"icloud.slash", "network-error-symbolic"},
        {"pause.circle", "media-playback-pause-symbolic"},
        {"key.slash", "dialog-password-symbolic"},
        {"creditcard.trianglebadge.exclamationmark", "dialog-warning-symbolic"},
        {"hourglass", "alarm-symbolic"},
        {"circle.dashed.inset.filled", "content-loading-symbolic"},
        {"exclamationmark.triangle", "dialog-warning-symbolic"},
        {"arrow.up", "go-up-symbolic"},
        {"pencil", "document-edit-symbolic"},
        {"xmark", "window-close-symbolic"},
    };
    auto it = icons.find(symbol);
    return std::string(it == icons.end() ? "image-missing-symbolic" : it->second);
}

Gtk::Widget* badge(std::string_view symbol, std::string_view style) {
    auto* box = Gtk::make_managed<Gtk::Box>();
    box->add_css_class("morvane-card-badge");
    box->add_css_class(std::string(style));
    box->set_size_request(30, 30);
    auto* image = Gtk::make_managed<Gtk::Image>();
    image->set_from_icon_name(iconName(symbol));
    centre(*box, *image);
    box->append(*image);
    return box;
}

void centre(Gtk::Box& badge, Gtk::Image& symbol) {
    // Fixed at 30 × 30: nothing inside may make the card around it stretch.
    badge.set_hexpand(false);
    badge.set_vexpand(false);
    badge.set_valign(Gtk::Align::START);
    badge.set_halign(Gtk::Align::START);
    symbol.set_size_request(30, 30);
    symbol.set_halign(Gtk::Align::CENTER);
    symbol.set_valign(Gtk::Align::CENTER);
}

void styleButton(Gtk::Button& button, std::string_view look, int height) {
    button.add_css_class("morvane-card-button");
    button.add_css_class(std::string(look));
    button.set_size_request(-1, height);
    button.set_has_frame(false);
}

void titles(Gtk::Box& box, Gtk::Label& title, Gtk::Label& subtitle) {
    title.add_css_class("morvane-card-title");
    title.set_xalign(0);
    title.set_wrap(true);
    title.set_lines(2);
    title.set_ellipsize(Pango::EllipsizeMode::END);
    subtitle.add_css_class("morvane-card-subtitle");
    subtitle.set_xalign(0);
    subtitle.set_ellipsize(Pango::EllipsizeMode::END);
    box.set_valign(Gtk::Align::CENTER);
    box.set_hexpand(true);
    box.append(title);
    box.append(subtitle);
}

}  // namespace morvane::AgentCardKit
