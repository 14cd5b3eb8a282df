#pragma once
#include <gtkmm.h>

#include "MorvaneCore/Page/MobilePageSecurity.h"
#include "MorvaneCore/Style/StyleColor.h"

namespace morvane {

// The face of the security indicator: a lock tile, a "Not secure" pill, a "Dangerous" pill,
// or nothing at all.
class PadSecurityBadge : public Gtk::Box {
public:
    PadSecurityBadge(MobilePageSecurity security, const StyleColor& ink, bool dark);

    static StyleColor amber() { return StyleColor::hex(0x9A5B00); }
    static StyleColor red() { return StyleColor::hex(0xD92D20); }
    static StyleColor dangerRed() { return StyleColor::hex(0xD93A40); }
    // The CSS colour text of a colour, for the views that style themselves.
    // Styles one widget alone (its children inherit the colour).
    static void paint(Gtk::Widget& widget, const std::string& declarations);

private:
    Gtk::Box* pill(const char* symbol, const char* text, const std::string& foreground, const std::string& background);
};

}  // namespace morvane
