#pragma once
#include <gdkmm/rgba.h>
#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "MorvaneMac/Browser/MacLinkFlash.h"

namespace morvane {

// The copy-link confirmation the toolbar shows in place of the address: a green check,
// "Link copied", a rule and the short address (with the key cap when there is room), or
// "No link to copy" when nothing could be copied.
class PadLinkFlashLabel : public Gtk::Box {
public:
    PadLinkFlashLabel(const MacLinkFlash& flash, const Gdk::RGBA& ink, bool dark, bool showsKey);

    // The confirmation's green for the appearance.
    static Gdk::RGBA green(bool dark);
    Gtk::Label& title() { return title_; }
    Gtk::Label& address() { return address_; }
    Gtk::Label& keyCap() { return keyCap_; }

private:
    Gtk::Image symbol_;
    Gtk::Label title_;
    Gtk::Box rule_;
    Gtk::Label address_;
    Gtk::Box space_;
    Gtk::Label keyCap_;
};

// The sideways shake of the address: 6 × sin(value × 6π) points, so a sweep from n to n + 1
// swings three times and comes back to rest exactly where it was.
namespace PadShake {
double offset(double animatableData);
}

}  // namespace morvane
