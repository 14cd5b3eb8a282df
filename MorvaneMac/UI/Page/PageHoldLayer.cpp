#include "MorvaneMac/UI/Page/PageHoldLayer.h"

#include <algorithm>

#include "MorvaneMac/UI/Page/PageHoldBar.h"

namespace morvane {

PageHoldLayer::PageHoldLayer(Gtk::Widget& pages, PageHoldBar& bar)
    : Gtk::Box(Gtk::Orientation::VERTICAL), bar_(bar) {
    set_layout_manager({});
    // The pages first and the bar after: children are drawn and picked in that order, so the bar
    // lies over the pages. Keys still reach the bar first, since the focus goes by place.
    append(pages);
    append(bar_);
    pointer_ = Gtk::EventControllerMotion::create();
    pointer_->signal_enter().connect([this](double, double y) { pointerAt(y); });
    pointer_->signal_motion().connect([this](double, double y) { pointerAt(y); });
    pointer_->property_contains_pointer().signal_changed().connect([this] {
        if (!pointer_->contains_pointer()) queue_allocate();
    });
    add_controller(pointer_);
}

Gtk::SizeRequestMode PageHoldLayer::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH; }

Gtk::Widget* PageHoldLayer::pages() const {
    auto* first = const_cast<Gtk::Widget*>(get_first_child());
    return first == &bar_ ? nullptr : first;
}

int PageHoldLayer::barHeight(int width) const {
    if (!bar_.get_visible()) return 0;
    int minimum = 0, natural = 0, ignored = 0;
    bar_.measure(Gtk::Orientation::VERTICAL, width, minimum, natural, ignored, ignored);
    return natural;
}

void PageHoldLayer::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                  int& minimumBaseline, int& naturalBaseline) const {
    minimumBaseline = naturalBaseline = -1;
    minimum = natural = 0;
    int ignored = 0;
    if (auto* p = pages()) p->measure(orientation, forSize, minimum, natural, ignored, ignored);
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        if (!bar_.get_visible()) return;
        int barMinimum = 0, barNatural = 0;
        bar_.measure(orientation, -1, barMinimum, barNatural, ignored, ignored);
        minimum = std::max(minimum, barMinimum);
        natural = std::max(natural, barNatural);
        return;
    }
    // Asks for the room the bar wants, whatever room it has now.
    int width = forSize;
    if (width < 0) {
        int barMinimum = 0;
        bar_.measure(Gtk::Orientation::HORIZONTAL, -1, barMinimum, width, ignored, ignored);
    }
    const int bar = barHeight(width);
    minimum += bar;
    natural += bar;
}

bool PageHoldLayer::onPage(double y) const {
    return pointer_->contains_pointer() && y >= std::max(room_, barDrawn_);
}

void PageHoldLayer::pointerAt(double y) {
    const bool wasOnPage = onPage(pointerY_);
    pointerY_ = y;
    // Off the page, onto the bar lying over it or the bar's room, the page takes its place.
    if (wasOnPage && !onPage(y) && room_ != wanted_) queue_allocate();
}

void PageHoldLayer::pointerNow() {
    // Where the pointer is now, as the display has it: the page may keep its motion to itself.
    auto* native = get_native();
    auto surface = native ? native->get_surface() : Glib::RefPtr<Gdk::Surface>();
    auto seat = surface ? surface->get_display()->get_default_seat() : Glib::RefPtr<Gdk::Seat>();
    auto device = seat ? seat->get_pointer() : Glib::RefPtr<Gdk::Device>();
    double surfaceX = 0, surfaceY = 0, shiftX = 0, shiftY = 0, x = 0, y = 0;
    Gdk::ModifierType mask{};
    if (!device || !surface->get_device_position(device, surfaceX, surfaceY, mask)) return;
    native->get_surface_transform(shiftX, shiftY);
    if (dynamic_cast<Gtk::Widget*>(native)->translate_coordinates(*this, surfaceX - shiftX, surfaceY - shiftY, x, y)) pointerY_ = y;
}

void PageHoldLayer::size_allocate_vfunc(int width, int height, int) {
    if (pointer_->contains_pointer()) pointerNow();
    const int bar = barHeight(width);
    wanted_ = bar;
    if (!onPage(pointerY_) || bar_.drawnFor() != roomFor_) {
        room_ = bar;
        roomFor_ = bar_.drawnFor();
    }
    if (auto* p = pages()) {
        int pagesMinimum = 0, ignored = 0;
        p->measure(Gtk::Orientation::VERTICAL, width, pagesMinimum, ignored, ignored, ignored);
        p->size_allocate(Gtk::Allocation(0, room_, width, std::max(height - room_, pagesMinimum)), -1);
    }
    // A bar that shrank is drawn down to the page, its words at its top.
    barDrawn_ = bar_.get_visible() ? std::max(bar, room_) : 0;
    // While it lies over the page's top it has an edge of its own.
    if (bar_.get_visible()) {
        if (bar > room_) bar_.add_css_class("pad-hold-over");
        else bar_.remove_css_class("pad-hold-over");
        bar_.size_allocate(Gtk::Allocation(0, 0, width, barDrawn_), -1);
    }
}

}  // namespace morvane
