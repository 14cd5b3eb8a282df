#include "MorvaneMac/UI/Tasks/MacTaskRow.h"

#include <fmt/format.h>

#include "MorvaneCore/Style/PadSymbols.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Tasks/MacTaskStyle.h"

namespace morvane {

MacTaskRow::MacTaskRow(std::shared_ptr<MacBrowser> browser, Facts facts, bool dark, std::function<void()> toggleFold)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 9), browser_(std::move(browser)), facts_(std::move(facts)) {
    PadDraw::identify(*this, "pad-task-row", facts_.title.c_str());
    add_css_class("pad-task-row");
    if (facts_.selected) {
        add_css_class("selected");
        gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_SELECTED, TRUE, -1);
    }
    set_size_request(-1, 46);

    auto* orb = Gtk::make_managed<MorvaneOrb>(18, false, facts_.running);
    orb->set_size_request(18, 18);
    orb->set_valign(Gtk::Align::CENTER);
    append(*orb);

    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
    texts->set_valign(Gtk::Align::CENTER);
    texts->set_hexpand(true);
    auto* title = Gtk::make_managed<Gtk::Label>(facts_.title);
    title->set_xalign(0);
    title->set_single_line_mode(true);
    title->set_ellipsize(Pango::EllipsizeMode::END);
    title->add_css_class("pad-task-row-title");
    title->set_name("pad-task-row-title");
    texts->append(*title);
    auto* status = Gtk::make_managed<Gtk::Label>(facts_.line.text);
    status->set_xalign(0);
    status->set_single_line_mode(true);
    status->set_ellipsize(Pango::EllipsizeMode::END);
    status->add_css_class("pad-task-row-status");
    status->add_css_class(MacTaskStyle::toneClass(facts_.line.tone));
    status->set_name("pad-task-row-status");
    texts->append(*status);
    append(*texts);

    std::weak_ptr<MacBrowser> weak = browser_;
    const UUID tab = facts_.tab.id;
    if (facts_.reopen) {
        reopen_ = Gtk::make_managed<Gtk::Button>("Reopen");
        reopen_->add_css_class("pad-task-reopen");
        reopen_->set_name("pad-task-reopen");
        reopen_->set_valign(Gtk::Align::CENTER);
        reopen_->signal_clicked().connect([weak, tab] {
            if (auto b = weak.lock()) b->reopenFinished(tab);
        });
        append(*reopen_);
    }
    if (!facts_.unfolded && !facts_.foldedPages.empty()) {
        auto* pages = Gtk::make_managed<Gtk::Button>();
        pages->add_css_class("pad-task-pages");
        auto* icons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
        for (const auto& page : facts_.foldedPages) {
            auto paintable = browser_->icon(page);
            Gtk::Image* icon = paintable ? Gtk::make_managed<Gtk::Image>(paintable) : PadDraw::symbolImage("globe", 9);
            icon->set_pixel_size(14);
            icon->add_css_class("pad-task-page-icon");
            if (!paintable) icon->add_css_class(MacTaskStyle::inkClass(55));
            icons->append(*icon);
        }
        pages->set_child(*icons);
        const auto n = facts_.foldedPages.size();
        PadDraw::identify(*pages, "pad-task-pages", fmt::format("{} page{}", n, n == 1 ? "" : "s").c_str());
        pages->signal_clicked().connect([toggleFold] {
            if (toggleFold) toggleFold();
        });
        append(*pages);
    }
    close_ = Gtk::make_managed<Gtk::Button>();
    close_->add_css_class("pad-task-close");
    close_->set_child(*PadDraw::symbolImage("xmark", 11));
    close_->set_valign(Gtk::Align::CENTER);
    PadDraw::identify(*close_, "pad-task-close", "Close Task");
    close_->signal_clicked().connect([weak, tab] {
        if (auto b = weak.lock()) b->close(tab);
    });
    append(*close_);
    hover(false);

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) { hover(true); });
    motion->signal_leave().connect([this] { hover(false); });
    add_controller(motion);
    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([weak, tab](int, double, double) {
        // After the click: the selection rebuilds the sidebar.
        Glib::signal_idle().connect_once([weak, tab] {
            if (auto b = weak.lock()) b->select(tab);
        });
    });
    add_controller(click);

    auto actions = Gio::SimpleActionGroup::create();
    actions->add_action("close", [weak, tab] {
        if (auto b = weak.lock()) b->close(tab);
    });
    insert_action_group("taskrow", actions);
    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    secondary->signal_pressed().connect([this](int, double x, double y) {
        if (!menu_) {
            auto model = Gio::Menu::create();
            auto item = Gio::MenuItem::create("Close Task", "taskrow.close");
            if (auto icon = PadSymbols::icon("xmark")) item->set_icon(Gio::ThemedIcon::create(std::string(*icon)));
            model->append_item(item);
            menu_ = std::make_unique<Gtk::PopoverMenu>(model);
            menu_->set_parent(*this);
            menu_->set_has_arrow(false);
        }
        menu_->set_pointing_to(Gdk::Rectangle(int(x), int(y), 1, 1));
        menu_->popup();
    });
    add_controller(secondary);
    (void)dark;
}

MacTaskRow::~MacTaskRow() {
    if (menu_ && menu_->get_parent()) menu_->unparent();
}

void MacTaskRow::hover(bool inside) {
    hovering_ = inside;
    if (inside) add_css_class("hovering");
    else remove_css_class("hovering");
    // "Reopen" stays under the pointer, beside the close button: hidden when reached, it could
    // never be pressed.
    close_->set_visible(inside || facts_.selected);
}

}  // namespace morvane
