#pragma once
#include <gtkmm/box.h>
#include <gtkmm/eventcontrollermotion.h>
#include <webkit/webkit.h>

namespace morvane {

class PageHoldBar;

// The hold bar over the top of the pages. The room kept above the pages follows the bar's height
// only while the pointer is not on the page itself, so what the bar says growing or shrinking
// never moves the page under the user's pointer: a bar that grew meanwhile lies over the page's
// top lines until the pointer leaves the page (onto the bar, or out), and a bar that shrank is
// drawn down to the page's top, so no blank band is left. Another tab's page, never under the
// pointer before, takes its place below the bar at once.
class PageHoldLayer : public Gtk::Box {
public:
    // Takes both as its children; the bar is drawn, and takes clicks, over the pages.
    PageHoldLayer(Gtk::Widget& pages, PageHoldBar& bar);
    // The height kept above the pages now.
    int room() const { return room_; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    int barHeight(int width) const;
    // Whether the pointer, last seen `y` down the layer, is on the page and not on the bar.
    bool onPage(double y) const;
    void pointerAt(double y);
    void pointerNow();
    // The pages, while they are still this layer's: the card may let them go first.
    Gtk::Widget* pages() const;
    PageHoldBar& bar_;
    Glib::RefPtr<Gtk::EventControllerMotion> pointer_;
    int room_ = 0;
    int wanted_ = 0;  // the bar's own height at the last allocation
    int barDrawn_ = 0;  // the height the bar was given, 0 while hidden
    double pointerY_ = -1;
    WebKitWebView* roomFor_ = nullptr;
};

}  // namespace morvane
