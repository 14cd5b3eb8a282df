#include "MorvaneMac/UI/Agent/AgentMenuButton.h"

#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

AgentMenuButton::AgentMenuButton(MacPopover::Placement placement, Rows rows) : rows_(std::move(rows)) {
    add_css_class("pad-plain");
    // A click leaves the keyboard where it was: in the composer.
    set_focus_on_click(false);
    presenter_ = std::make_unique<PadPopoverPresenter>(*this, placement, [this] { return content(); }, [this] { close(); });
    signal_clicked().connect([this] { open_ ? close() : open(); });
}

AgentMenuButton::~AgentMenuButton() { presenter_.reset(); }

void AgentMenuButton::open() {
    open_ = true;
    presenter_->update(true);
}

void AgentMenuButton::close() {
    open_ = false;
    presenter_->update(false);
}

Gtk::Widget* AgentMenuButton::content() {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    box->add_css_class("morvane-menu");
    for (auto& row : rows_ ? rows_() : std::vector<AgentMenuRow>{}) {
        switch (row.kind) {
            case AgentMenuRow::Kind::separator: {
                auto* line = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
                line->add_css_class("morvane-menu-separator");
                box->append(*line);
                break;
            }
            case AgentMenuRow::Kind::heading: {
                auto* heading = Gtk::make_managed<Gtk::Label>(row.title);
                heading->set_xalign(0);
                heading->add_css_class("morvane-menu-heading");
                box->append(*heading);
                break;
            }
            case AgentMenuRow::Kind::item: {
                auto* button = Gtk::make_managed<Gtk::Button>();
                button->add_css_class("morvane-menu-row");
                auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
                if (row.checked) {
                    auto* check = PadDraw::symbolImage("checkmark", 12);
                    check->set_opacity(*row.checked ? 1 : 0);
                    line->append(*check);
                }
                if (!row.symbol.empty()) line->append(*PadDraw::symbolImage(row.symbol, 14));
                auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
                auto* title = Gtk::make_managed<Gtk::Label>(row.title);
                title->set_xalign(0);
                texts->append(*title);
                if (!row.subtitle.empty()) {
                    auto* second = Gtk::make_managed<Gtk::Label>(row.subtitle);
                    second->set_xalign(0);
                    second->add_css_class("morvane-menu-subtitle");
                    texts->append(*second);
                }
                line->append(*texts);
                if (!row.hint.empty()) {
                    texts->set_hexpand(true);
                    auto* hint = Gtk::make_managed<Gtk::Label>(row.hint);
                    hint->add_css_class("morvane-menu-hint");
                    hint->set_margin_start(16);
                    line->append(*hint);
                }
                button->set_child(*line);
                if (!row.identifier.empty()) button->set_name(row.identifier);
                std::string accessible = row.title;
                if (row.checked && *row.checked) accessible += ", chosen";
                PadDraw::label(*button, accessible);
                button->signal_clicked().connect([this, action = row.action] {
                    close();
                    // After the menu is down, so the action may rebuild whatever it likes.
                    if (action) Glib::signal_idle().connect_once(action);
                });
                box->append(*button);
                break;
            }
        }
    }
    return box;
}

}  // namespace morvane
