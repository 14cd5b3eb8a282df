#include "MorvaneMac/UI/Find/PadFindBar.h"

#include <tuple>

#include <gtkmm/cssprovider.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/stylecontext.h>

#include "MorvaneCore/Find/MobileFind.h"
#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneKit/Platform/AppResources.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"

namespace morvane {

namespace {

void installStyle() { PadAppearance::installSheet("find-bar.css"); }

}  // namespace

PadFindBar::PadFindBar(PadFind& find, AskAgent askAgent)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), find_(find), askAgent_(std::move(askAgent)) {
    installStyle();
    set_name("pad-find-bar");
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Find", -1);
    set_size_request(static_cast<int>(MobileFind::width), -1);
    set_overflow(Gtk::Overflow::HIDDEN);

    fieldRow_.add_css_class("pad-find-row");
    fieldRow_.set_size_request(-1, static_cast<int>(MobileFind::fieldHeight));
    glass_.set_from_icon_name("system-search-symbolic");
    glass_.set_opacity(0.5);
    field_.set_name("pad-find-field");
    field_.set_placeholder_text(MobileFind::placeholder);
    field_.set_hexpand(true);
    field_.set_input_hints(Gtk::InputHints::NO_SPELLCHECK | Gtk::InputHints::NO_EMOJI);
    count_.set_name("pad-find-count");
    count_.set_ellipsize(Pango::EllipsizeMode::NONE);
    count_.set_wrap(false);
    for (auto [button, icon, text] : {std::tuple{&previous_, "go-up-symbolic", "Previous Match"},
                                      std::tuple{&next_, "go-down-symbolic", "Next Match"}}) {
        button->set_icon_name(icon);
        button->set_tooltip_text(text);
        gtk_accessible_update_property(GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text, -1);
        button->set_has_frame(false);
        button->add_css_class("pad-find-step");
        steps_.append(*button);
    }
    done_.set_label("Done");
    done_.add_css_class("pad-find-done");
    done_.set_has_frame(false);
    fieldRow_.append(glass_);
    fieldRow_.append(field_);
    fieldRow_.append(count_);
    fieldRow_.append(steps_);
    fieldRow_.append(done_);
    append(fieldRow_);

    line_.add_css_class("pad-find-line");
    orb_.set_text("\u25CF");
    offerTitle_.set_text(MobileFind::offerTitle);
    offerTitle_.set_single_line_mode(true);
    offerTitle_.set_hexpand(true);
    offerTitle_.set_xalign(0);
    offerTitle_.set_margin_end(6);
    keyCap_.set_text(PlatformWords::chord("\u21A9"));
    keyCap_.add_css_class("pad-find-key");
    offerContent_.append(orb_);
    offerContent_.append(offerTitle_);
    offerContent_.append(keyCap_);
    offer_.set_child(offerContent_);
    offer_.set_has_frame(false);
    offer_.add_css_class("pad-find-offer");
    offer_.set_size_request(-1, static_cast<int>(MobileFind::offerHeight));
    offerRow_.append(line_);
    offerRow_.append(offer_);
    append(offerRow_);

    field_.signal_changed().connect([this] {
        if (editing_) return;
        find_.setQuery(field_.get_text());
    });
    // Return goes to the next match and keeps the keyboard in the field.
    field_.signal_activate().connect([this] { find_.search(+1); });
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) { return onKey(key, static_cast<GdkModifierType>(state)); },
        false);
    field_.add_controller(keys);
    previous_.signal_clicked().connect([this] { find_.search(-1); });
    next_.signal_clicked().connect([this] { find_.search(+1); });
    done_.signal_clicked().connect([this] { find_.close(); });
    offer_.signal_clicked().connect([this] {
        if (askAgent_) askAgent_(find_.query());
    });

    state_ = observeChanges(
        [this] { return std::tuple{find_.query(), find_.current(), find_.total()}; },
        [this](const std::tuple<std::string, int, int>&) { redraw(); });
    // Each open request, and the first showing, puts the keyboard in the field.
    focus_ = observeChanges([this] { return find_.focusRequests(); }, [this](int) { field_.grab_focus(); });
}

void PadFindBar::redraw() {
    const std::string& query = find_.query();
    if (field_.get_text().raw() != query) {
        editing_ = true;
        field_.set_text(query);
        field_.set_position(-1);
        editing_ = false;
    }
    auto label = MobileFind::countLabel(query, find_.current(), find_.total());
    count_.set_visible(label.has_value());
    count_.set_text(label.value_or(""));
    previous_.set_sensitive(find_.total() > 0);
    next_.set_sensitive(find_.total() > 0);
    offerRow_.set_visible(MobileFind::offersAgent(query));
}

bool PadFindBar::onKey(guint key, GdkModifierType state) {
    bool shift = state & GDK_SHIFT_MASK;
    bool control = state & GDK_CONTROL_MASK;
    if (key == GDK_KEY_Escape) {
        find_.close();
        return true;
    }
    if (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter) {
        if (control) {
            if (offerRow_.get_visible() && askAgent_) askAgent_(find_.query());
            return true;
        }
        if (shift) {
            find_.search(-1);
            return true;
        }
    }
    return false;
}

}  // namespace morvane
