#include "MorvaneMac/UI/Tasks/MacTaskPill.h"

#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Tasks/MacTaskStyle.h"

namespace morvane {

MacTaskPill::MacTaskPill() : Gtk::Box(Gtk::Orientation::HORIZONTAL, 5) {
    add_css_class("pad-task-pill");
    set_valign(Gtk::Align::CENTER);
    dot_.add_css_class("pad-task-pill-dot");
    dot_.set_valign(Gtk::Align::CENTER);
    dot_.set_size_request(5, 5);
    append(dot_);
    text_.set_single_line_mode(true);
    text_.set_name("pad-task-status-text");
    append(text_);
    PadDraw::identify(*this, "pad-task-status", "");
    set_visible(false);
}

void MacTaskPill::show(const std::optional<MobileTaskPage::Pill>& pill) {
    set_visible(pill.has_value());
    if (!pill) return;
    if (text_.get_text().raw() != pill->text) {
        text_.set_text(pill->text);
        PadDraw::label(*this, pill->text);
    }
    if (tone_ != pill->tone) {
        if (tone_) remove_css_class(MacTaskStyle::toneClass(*tone_));
        tone_ = pill->tone;
        add_css_class(MacTaskStyle::toneClass(*tone_));
    }
}

}  // namespace morvane
