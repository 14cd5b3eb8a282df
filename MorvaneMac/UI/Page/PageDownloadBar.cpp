/*
 * Shows the downloads held for the shown page, with buttons to allow or refuse them, and a
 * closable row for each notice. Both a change signal and the owner's calls lead to update, which
 * gathers the current state into a Look, compares it with the last one drawn, and rebuilds the
 * rows only if they differ. The buttons change nothing here themselves: they pass the choice to
 * MacUserDownloads.
 */
#include "MorvaneMac/UI/Page/PageDownloadBar.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "MorvaneCore/Downloads/AutomaticDownloads.h"
#include "MorvaneMac/Browser/MacUserDownloads.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"

namespace morvane {

namespace {

Gtk::Label& textLabel(const char* name, const std::string& text) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_name(name);
    label->add_css_class("pad-download-text");
    label->set_xalign(0);
    label->set_hexpand(true);
    label->set_wrap(true);
    return *label;
}

Gtk::Button& button(const char* name, std::string_view title, std::function<void()> pressed) {
    auto* b = Gtk::make_managed<Gtk::Button>(std::string(title));
    b->set_name(name);
    b->set_valign(Gtk::Align::CENTER);
    b->signal_clicked().connect(std::move(pressed));
    return *b;
}

Gtk::Box& row() {
    auto* r = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    r->add_css_class("pad-download-row");
    return *r;
}

}  // namespace

PageDownloadBar::PageDownloadBar(std::function<WebKitWebView*()> shownView)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), shownView_(std::move(shownView)) {
    PadAppearance::installSheet("download-bar.css");
    set_name("pad-download-bar");
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Downloads", -1);
    // Rebuilt on a later turn: the change may come from inside one of this bar's own buttons.
    changed_ = MacUserDownloads::changed().connect(
        [this] { Glib::signal_idle().connect_once(sigc::mem_fun(*this, &PageDownloadBar::update)); });
    update();
}

// The signal is not owned by the bar, so it must stop calling in once the bar is gone.
PageDownloadBar::~PageDownloadBar() { changed_.disconnect(); }

// Cheap to call often, since an unchanged Look returns early. The first call finds shown_ empty
// and always goes on, which is what hides a bar with nothing to say.
void PageDownloadBar::update() {
    WebKitWebView* view = shownView_ ? shownView_() : nullptr;
    auto held = view ? MacUserDownloads::held(view) : std::nullopt;
    // Built again only when what it says changes, so a press on it is never lost to a rebuild.
    const std::vector<MacUserDownloads::Notice> notices = MacUserDownloads::notices(view);
    // The view is part of the comparison, so switching to another page rebuilds the rows even when
    // the words match. The buttons below capture that view and would otherwise act on the earlier
    // page.
    Look look{view, held ? std::optional(std::pair(held->host, held->names)) : std::nullopt, notices};
    if (shown_ && *shown_ == look) return;
    shown_ = std::move(look);
    while (Gtk::Widget* child = get_first_child()) remove(*child);
    if (held) {
        auto& r = row();
        r.append(textLabel("pad-download-held", AutomaticDownloads::heldMessage(held->host, held->names)));
        auto& allow = button("pad-download-allow", AutomaticDownloads::allowTitle, [view] { MacUserDownloads::allow(view); });
        allow.set_tooltip_text(std::string(AutomaticDownloads::allowTip));
        allow.add_css_class("suggested-action");
        // Refuse is appended before the allow button made above, which puts Allow at the row's
        // end.
        r.append(button("pad-download-refuse", AutomaticDownloads::refuseTitle, [view] { MacUserDownloads::refuse(view); }));
        r.append(allow);
        append(r);
    }
    for (const auto& notice : notices) {
        auto& r = row();
        r.append(textLabel("pad-download-notice", notice.text));
        // The id is copied into the handler because the list of notices ends with this call, while
        // the button lives on.
        auto& close = button("pad-download-notice-close", "", [id = notice.id] { MacUserDownloads::dismiss(id); });
        close.set_icon_name("window-close-symbolic");
        close.set_has_frame(false);
        close.set_tooltip_text("Close");
        // The button has an icon and no text, so a screen reader needs this label.
        gtk_accessible_update_property(GTK_ACCESSIBLE(close.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Close", -1);
        r.append(close);
        append(r);
    }
    // Any row at all makes the bar visible; with neither a held download nor a notice it takes no
    // space.
    set_visible(get_first_child() != nullptr);
}

}  // namespace morvane
