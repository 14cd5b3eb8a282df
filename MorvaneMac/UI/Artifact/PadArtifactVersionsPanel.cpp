/*
 * Lays out a scrolling list with a button for each version, above two buttons that act on
 * versions. The rows and flags are read once, in the constructor, so a changed list or a new shown
 * version needs a new panel. Clicks leave through the Actions callbacks, each tested before it is
 * called, and the panel itself keeps no selection.
 */
#include "MorvaneMac/UI/Artifact/PadArtifactVersionsPanel.h"

#include <ctime>

#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

// The cast is there because to_time_t() takes the system clock's own duration. The result is local
// time on a 24-hour clock without the date: five past nine in the evening gives "21:05".
// localtime_r fills the caller's struct, so no static buffer is shared between threads.
std::string PadArtifactVersionsPanel::shortTime(Date date) {
    auto seconds = std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(date));
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

PadArtifactVersionsPanel::PadArtifactVersionsPanel(const std::vector<ArtifactVersionRow>& rows, bool canShowChanges, bool canGoBack,
                                                   bool dark, Actions actions, Date now)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 10), actions_(std::move(actions)) {
    set_name("pad-artifact-versions-panel");
    add_css_class(dark ? "pad-versions-dark" : "pad-versions-light");
    set_size_request(320, -1);
    set_margin(12);
    heading_.set_text("Versions");
    heading_.set_xalign(0);
    heading_.set_margin_start(6);
    heading_.add_css_class("pad-versions-heading");
    append(heading_);

    for (const auto& row : rows) {
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->set_has_frame(false);
        button->set_name("pad-artifact-version-" + std::to_string(row.number));
        auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
        auto* mark = PadDraw::symbolImage(row.isYours ? "pencil" : "sparkles", 18);
        line->append(*Gtk::manage(mark));
        auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
        auto* title = Gtk::make_managed<Gtk::Label>(row.title);
        title->set_xalign(0);
        // A long title wraps onto a second line and is cut with an ellipsis after that, so one row
        // can't fill the panel.
        title->set_wrap(true);
        title->set_lines(2);
        title->set_ellipsize(Pango::EllipsizeMode::END);
        // `now` comes from the caller and is the same for each row, so all the details are worded
        // against one moment.
        auto* detail = Gtk::make_managed<Gtk::Label>(row.detail(now, &PadArtifactVersionsPanel::shortTime));
        detail->set_xalign(0);
        detail->set_single_line_mode(true);
        detail->set_opacity(0.5);
        texts->append(*title);
        texts->append(*detail);
        texts->set_hexpand(true);
        line->append(*texts);
        if (row.isShown) {
            line->append(*Gtk::manage(PadDraw::symbolImage("checkmark", 11)));
            button->add_css_class("pad-version-shown");
            // The checkmark and the style class are only visible, so the state is also given to
            // assistive tools. The -1 ends the variadic list and must stay last.
            gtk_accessible_update_state(GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_STATE_SELECTED, TRUE, -1);
        }
        button->set_child(*line);
        PadDraw::label(*button, row.title + ", " + row.detail(now, &PadArtifactVersionsPanel::shortTime));
        // The number is copied because `row` refers into the caller's vector, which may be gone by
        // the time of a click.
        std::int64_t number = row.number;
        button->signal_clicked().connect([this, number] {
            if (actions_.pick) actions_.pick(number);
        });
        list_.append(*button);
    }
    scroller_.set_child(list_);
    // The list never scrolls sideways. It takes its natural height up to 340: a list 200 high gets
    // 200, one 600 high gets 340 and scrolls.
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_propagate_natural_height(true);
    scroller_.set_max_content_height(340);
    append(scroller_);

    changes_.set_label("Show changes");
    changes_.set_name("pad-artifact-version-changes");
    changes_.set_sensitive(canShowChanges);
    changes_.set_hexpand(true);
    changes_.signal_clicked().connect([this] {
        if (actions_.showChanges) actions_.showChanges();
    });
    restore_.set_label("Go back to this one");
    restore_.set_name("pad-artifact-version-restore");
    restore_.set_sensitive(canGoBack);
    restore_.set_hexpand(true);
    restore_.signal_clicked().connect([this] {
        if (actions_.goBack) actions_.goBack();
    });
    buttons_.set_homogeneous(true);
    buttons_.append(changes_);
    buttons_.append(restore_);
    append(buttons_);
}

}  // namespace morvane
