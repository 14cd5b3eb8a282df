#include "MorvaneMac/UI/Page/PageHoldBar.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "MorvaneCore/Page/PageSendShape.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"

namespace morvane {

namespace {

constexpr std::size_t namedAtMost = 6;

// "a POST to shop.example/order with …; and 2 more" from the gate's lines.
std::string stoppedList(const std::vector<std::string>& lines) {
    std::string out;
    std::size_t named = 0;
    for (const auto& line : lines) {
        if (named == namedAtMost) break;
        auto shape = PageSendShape::parse(line);
        out += (named++ ? "; " : "") + (shape ? shape->described() : std::string("a send Morvane could not read"));
    }
    if (lines.size() > named) out += "; and " + std::to_string(lines.size() - named) + " more";
    return out;
}

Gtk::Button& button(const char* name, const char* title, std::function<void()> pressed) {
    auto* b = Gtk::make_managed<Gtk::Button>(title);
    b->set_name(name);
    b->set_valign(Gtk::Align::CENTER);
    b->signal_clicked().connect(std::move(pressed));
    return *b;
}

}  // namespace

std::string PageHoldBar::sentence(const PageSendHold::Look& look) {
    if (look.stops.empty())
        return "Morvane holds what this page sends for the agent's steps: a send that would change something is "
               "cancelled, not kept for later. A click or key of yours in the page, or a scroll, ends the hold.";
    const std::string list = stoppedList(look.stops);
    if (look.keeping && look.kept)
        return "Morvane keeps stopping what this page sends on its own; it tried to send " + list +
               " for the agent. What you do here goes. Let Go lets the page send on its own again, its tries of "
               "these too.";
    if (look.keeping)
        return "This page is still trying to send what Morvane stopped for the agent: " + list +
               ". Those were cancelled, and nothing the page sends on its own goes until you choose; what you do "
               "here goes. Let Go lets the page send on its own again, its tries of these too.";
    return "Morvane stopped this page from sending, for the agent's steps: " + list +
           ". Those were cancelled, not kept; if the page tries them again, that is cancelled too. Let Go lets the "
           "page send again, its tries of these too.";
}

PageHoldBar::PageHoldBar(std::function<WebKitWebView*()> shownView)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8), shownView_(std::move(shownView)) {
    PadAppearance::installSheet("hold-bar.css");
    set_name("pad-hold-bar");
    add_css_class("pad-hold-row");
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Held page", -1);
    // Rebuilt on a later turn: the change may come from inside one of this bar's own buttons.
    watcher_ = PageSendHold::watch([this] {
        if (pending_) return;
        pending_ = true;
        Glib::signal_idle().connect_once(sigc::track_obj(
            [this] {
                pending_ = false;
                update();
            },
            *this));
    });
    update();
}

PageHoldBar::~PageHoldBar() { PageSendHold::unwatch(watcher_); }

void PageHoldBar::update() {
    WebKitWebView* view = shownView_ ? shownView_() : nullptr;
    Look look{view, view ? PageSendHold::look(view) : std::nullopt};
    // Built again only when what it says changes, so a press on it is never lost to a rebuild.
    if (shown_ && *shown_ == look) return;
    shown_ = look;
    while (Gtk::Widget* child = get_first_child()) remove(*child);
    text_.clear();
    if (look.hold) {
        text_ = sentence(*look.hold);
        auto* label = Gtk::make_managed<Gtk::Label>(text_);
        label->set_name("pad-hold-text");
        label->add_css_class("pad-hold-text");
        label->set_xalign(0);
        label->set_hexpand(true);
        label->set_wrap(true);
        append(*label);
        // A press acts on the view it was drawn for, and only while that view is still the one
        // shown: a closed tab's view may be gone before the bar is drawn again.
        auto onShown = [this, view](void (*act)(WebKitWebView*)) {
            return [this, view, act] {
                if (shownView_ && shownView_() == view) act(view);
            };
        };
        if (!look.hold->stops.empty() && !(look.hold->keeping && look.hold->kept))
            append(button("pad-hold-keep", "Keep Stopped", onShown(&PageSendHold::keepStopped)));
        auto& letGo = button("pad-hold-let-go", look.hold->stops.empty() ? "End Hold" : "Let Go",
                             onShown(&PageSendHold::letGo));
        if (!look.hold->stops.empty())
            letGo.set_tooltip_text("The page may send again what it tries of these, and all else it sends");
        append(letGo);
    }
    set_visible(look.hold.has_value());
}

}  // namespace morvane
