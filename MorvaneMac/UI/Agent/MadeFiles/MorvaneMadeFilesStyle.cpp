#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFilesStyle.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include "MorvaneKit/Platform/AppResources.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"

namespace morvane::MadeFilesStyle {

void install() {
    static bool installed = false;
    auto display = Gdk::Display::get_default();
    if (installed || !display) return;
    installed = true;
    PadAppearance::shared();  // defines the named colours the sheet paints with
    auto provider = Gtk::CssProvider::create();
    if (auto css = bundledResource("made-files.css")) provider->load_from_data(*css);
    Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace morvane::MadeFilesStyle
