/*
 * Decides between the dark and light look and keeps one application-wide style provider loaded
 * with the matching sheet. The desktop's colour scheme, the GTK dark preference and the theme's
 * own background each can make it dark, and a change in the watched settings runs refresh() again.
 * A changed look reloads the sheet and then emits changed_, until force() fixes the choice.
 * installSheet() adds further sheets on top of this, each once.
 */
#include "MorvaneMac/UI/PadLook/PadAppearance.h"

#include <set>
#include <string>

#include <gtkmm.h>

#include "MorvaneKit/Platform/AppResources.h"

#include "MorvaneMac/UI/PadLook/PadStyleSheet.h"

namespace morvane {

namespace {

// The GTK theme's own lightness, so a dark theme (GTK_THEME=Adwaita:dark, a dark theme name, the
// dark preference) gives the dark look and never dark ink on its dark grounds.
bool themeIsDark() {
    GtkWidget* probe = gtk_label_new(nullptr);
    // Takes ownership of the floating reference, so the unref below frees the probe.
    g_object_ref_sink(probe);
    GtkStyleContext* context = gtk_widget_get_style_context(probe);
    GdkRGBA ground{};
    bool found = gtk_style_context_lookup_color(context, "window_bg_color", &ground) ||
                 gtk_style_context_lookup_color(context, "theme_bg_color", &ground);
    g_object_unref(probe);
    // Weighted brightness of the background: a grey of 0.2 counts as dark, 0.98 as light. A theme
    // that defines neither colour counts as light.
    return found && 0.2126 * ground.red + 0.7152 * ground.green + 0.0722 * ground.blue < 0.5;
}

}  // namespace

struct PadAppearance::Private {
    Glib::RefPtr<Gio::Settings> desktop;
    Glib::RefPtr<Gtk::CssProvider> css;
};

PadAppearance& PadAppearance::shared() {
    // It is never deleted, so the signal handlers that capture `this` stay valid.
    static PadAppearance* appearance = new PadAppearance();  // lives as long as the display
    return *appearance;
}

PadAppearance::PadAppearance() : private_(new Private) {
    // The desktop's colour scheme, when its schema is installed.
    if (auto* source = g_settings_schema_source_get_default()) {
        // Looked up first because creating Gio::Settings for a schema that is not installed aborts
        // the program.
        if (auto* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE)) {
            if (g_settings_schema_has_key(schema, "color-scheme")) {
                private_->desktop = Gio::Settings::create("org.gnome.desktop.interface");
                private_->desktop->signal_changed("color-scheme").connect([this](const Glib::ustring&) { refresh(); });
            }
            g_settings_schema_unref(schema);
        }
    }
    if (auto settings = Gtk::Settings::get_default()) {
        settings->property_gtk_application_prefer_dark_theme().signal_changed().connect([this] { refresh(); });
        settings->property_gtk_theme_name().signal_changed().connect([this] { refresh(); });
    }
    refresh();
    install();
}

bool PadAppearance::animations() const {
    auto settings = Gtk::Settings::get_default();
    return !settings || settings->property_gtk_enable_animations().get_value();
}

void PadAppearance::force(bool dark) {
    // Set even when the look already matches, since it also stops refresh() from following the
    // desktop later.
    forced_ = true;
    if (dark_ == dark) return;
    dark_ = dark;
    install();
    changed_.emit();
}

void PadAppearance::refresh() {
    if (forced_) return;
    bool dark = false;
    if (private_->desktop) dark = private_->desktop->get_string("color-scheme") == "prefer-dark";
    if (auto settings = Gtk::Settings::get_default()) {
        if (settings->property_gtk_application_prefer_dark_theme().get_value()) dark = true;
    }
    // The probe label needs a display, so this is checked first.
    if (Gdk::Display::get_default() && themeIsDark()) dark = true;
    // Without a provider the sheet is installed even if the look has not changed.
    if (dark == dark_ && private_->css) return;
    dark_ = dark;
    install();
    changed_.emit();
}

void PadAppearance::install() {
    auto display = Gdk::Display::get_default();
    if (!display) return;
    if (!private_->css) {
        private_->css = Gtk::CssProvider::create();
        // Added once; later loads replace its contents. The extra 1 lets its rules win over the
        // sheets from installSheet().
        Gtk::StyleContext::add_provider_for_display(display, private_->css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    }
    private_->css->load_from_data(PadStyleSheet::text(dark_));
}

void PadAppearance::installSheet(const char* resource) {
    static std::set<std::string> installed;
    auto display = Gdk::Display::get_default();
    // With no display the name is not recorded, so a later call can still install it.
    if (!display || !installed.insert(resource).second) return;
    shared();  // defines the named colours the sheets paint with
    auto provider = Gtk::CssProvider::create();
    if (auto css = bundledResource(resource)) provider->load_from_data(*css);
    Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace morvane
