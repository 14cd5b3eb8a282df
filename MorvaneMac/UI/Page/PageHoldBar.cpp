#include "MorvaneMac/UI/Page/PageHoldBar.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "MorvaneCore/Page/PageSendShape.h"
#include "MorvaneMac/UI/Agent/Cards/AgentCardKit.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"

namespace morvane {

namespace {

constexpr std::size_t namedAtMost = 6;
// What the bar lays out of its words, in characters and lines: all of what a few stopped sends
// say, and never so much that laying it out holds the window (a page's own words go into it).
constexpr std::size_t wordsAtMost = 1200, wordsLinesAtMost = 12;
// Buttons stand beside the words only while the words keep this width; gaps between the parts.
constexpr int wordsAtLeast = 360;
constexpr int gap = 8;

// "a POST to shop.example/order with …; and 2 more" from the gate's lines.
std::string stoppedList(const std::vector<std::string>& lines) {
    std::string out;
    std::size_t named = 0;
    for (const auto& line : lines) {
        if (named == namedAtMost) break;
        auto shape = PageSendShape::parse(line);
        out += (named++ ? "; " : "") + (shape ? shape->described() : std::string("a send Morvane could not read"));
    }
    if (lines.size() > named) out += "; and " + std::to_string(lines.size() - named) + " more";
    return out;
}

Gtk::Button& button(const char* name, const char* title, std::function<void()> pressed) {
    auto* b = Gtk::make_managed<Gtk::Button>(title);
    b->set_name(name);
    b->set_valign(Gtk::Align::CENTER);
    b->signal_clicked().connect(std::move(pressed));
    return *b;
}

// "the form button "Place order" submits and …" from what the agent's steps were refused.
std::string notSentList(const std::vector<std::string>& refused) {
    std::string out;
    for (std::size_t i = 0; i < refused.size(); ++i)
        out += (i == 0 ? "" : i + 1 == refused.size() ? " and " : ", ") + refused[i];
    return out;
}

}  // namespace

std::string PageHoldBar::sentence(const PageSendHold::Look& look) {
    // What the agent was refused is said first: its answer may have claimed it went.
    const std::string notSent =
        look.notSent.empty() ? std::string()
                             : "Morvane did not send " + notSentList(look.notSent) +
                                   ": the agent's step needs your approval for that. It goes only once you allow it "
                                   "on the agent's card, or when you press its button yourself. ";
    if (look.stops.empty()) {
        if (!notSent.empty()) return notSent + "A click or key of yours in the page, or a scroll, ends the hold.";
        return "Morvane holds what this page sends for the agent's steps: a send that would change something is "
               "cancelled, not kept for later. A click or key of yours in the page, or a scroll, ends the hold.";
    }
    return notSent + stopped(look);
}

std::string PageHoldBar::stopped(const PageSendHold::Look& look) {
    const std::string list = stoppedList(look.stops);
    if (look.keeping)
        return "Morvane stopped this page from sending, for the agent's steps: " + list +
               ". Those were cancelled, and Morvane never sends them again. The page is yours: what you do here "
               "goes, and the page sends one of those again only when you press or type in it yourself.";
    return "Morvane stopped this page from sending, for the agent's steps: " + list +
           ". Those were cancelled, not kept; if the page tries them again, that is cancelled too. A click or key of "
           "yours in the page takes it back.";
}

PageHoldBar::PageHoldBar(std::function<WebKitWebView*()> shownView)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8), shownView_(std::move(shownView)) {
    PadAppearance::installSheet("hold-bar.css");
    // Laid out by the bar itself (`arrange`), not as a row.
    set_layout_manager({});
    set_name("pad-hold-bar");
    add_css_class("pad-hold-row");
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Held page", -1);
    // Rebuilt on a later turn: the change may come from inside one of this bar's own buttons.
    watcher_ = PageSendHold::watch([this] {
        if (pending_) return;
        pending_ = true;
        Glib::signal_idle().connect_once(sigc::track_obj(
            [this] {
                pending_ = false;
                update();
            },
            *this));
    });
    update();
}

PageHoldBar::~PageHoldBar() { PageSendHold::unwatch(watcher_); }

void PageHoldBar::update() {
    WebKitWebView* view = shownView_ ? shownView_() : nullptr;
    Look look{view, view ? PageSendHold::look(view) : std::nullopt};
    // Dismissed, the bar says no more of a page the user took back.
    if (look.hold && look.hold->keeping && look.hold->dismissed) look.hold.reset();
    // Built again only when what it says changes, so a press on it is never lost to a rebuild.
    if (shown_ && *shown_ == look) return;
    shown_ = look;
    while (Gtk::Widget* child = get_first_child()) remove(*child);
    text_.clear();
    if (look.hold) {
        text_ = AgentCardKit::laidOut(sentence(*look.hold), wordsAtMost, wordsLinesAtMost);
        auto* label = Gtk::make_managed<Gtk::Label>(text_);
        label->set_name("pad-hold-text");
        label->add_css_class("pad-hold-text");
        label->set_xalign(0);
        label->set_hexpand(true);
        label->set_wrap(true);
        append(*label);
        // A press acts on the view it was drawn for, and only while that view is still the one
        // shown: a closed tab's view may be gone before the bar is drawn again.
        auto onShown = [this, view](void (*act)(WebKitWebView*)) {
            return [this, view, act] {
                if (shownView_ && shownView_() == view) act(view);
            };
        };
        if (look.hold->stops.empty())
            append(button("pad-hold-let-go", "End Hold", onShown(&PageSendHold::letGo)));
        else
            append(button("pad-hold-dismiss", "Dismiss", onShown(&PageSendHold::dismiss)));
    }
    set_visible(look.hold.has_value());
}

Gtk::SizeRequestMode PageHoldBar::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH; }

int PageHoldBar::arrange(int width, std::vector<Gtk::Allocation>* placed) const {
    const Gtk::Widget* words = get_first_child();
    if (!words) return 0;
    struct Size { int width, height; };
    std::vector<Size> buttons;
    int row = 0, tallest = 0;
    for (const Gtk::Widget* b = words->get_next_sibling(); b; b = b->get_next_sibling()) {
        if (!b->get_visible()) continue;
        int minimum = 0, natural = 0, ignored = 0;
        b->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
        int height = 0;
        b->measure(Gtk::Orientation::VERTICAL, natural, minimum, height, ignored, ignored);
        buttons.push_back({natural, height});
        row += (row ? gap : 0) + natural;
        tallest = std::max(tallest, height);
    }
    auto wordsHeight = [&](int w) {
        int minimum = 0, natural = 0, ignored = 0;
        words->measure(Gtk::Orientation::VERTICAL, std::max(w, 1), minimum, natural, ignored, ignored);
        return natural;
    };
    auto place = [&](int x, int y, int w, int h) {
        if (placed) placed->push_back(Gtk::Allocation(x, y, w, h));
    };
    const bool beside = buttons.empty() || width - row - gap >= wordsAtLeast;
    if (beside) {
        const int wordsWidth = buttons.empty() ? width : width - row - gap;
        const int textHeight = wordsHeight(wordsWidth);
        const int height = std::max(textHeight, tallest);
        place(0, (height - textHeight) / 2, wordsWidth, textHeight);
        int x = wordsWidth + gap;
        for (const auto& b : buttons) {
            place(x, (height - b.height) / 2, b.width, b.height);
            x += b.width + gap;
        }
        return height;
    }
    // Narrow: the words over the buttons, which wrap to as many lines as they need.
    const int textHeight = wordsHeight(width);
    place(0, 0, width, textHeight);
    int x = 0, y = textHeight + gap, line = 0;
    for (const auto& b : buttons) {
        if (x > 0 && x + b.width > width) {
            x = 0;
            y += line + gap;
            line = 0;
        }
        place(x, y, std::min(b.width, width), b.height);
        x += b.width + gap;
        line = std::max(line, b.height);
    }
    return y + line;
}

void PageHoldBar::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                                int& naturalBaseline) const {
    minimumBaseline = naturalBaseline = -1;
    minimum = natural = 0;
    const Gtk::Widget* words = get_first_child();
    if (!words) return;
    int ignored = 0, wordsMinimum = 0, wordsNatural = 0;
    words->measure(Gtk::Orientation::HORIZONTAL, -1, wordsMinimum, wordsNatural, ignored, ignored);
    int widest = 0, row = 0;
    for (const Gtk::Widget* b = words->get_next_sibling(); b; b = b->get_next_sibling()) {
        if (!b->get_visible()) continue;
        int bMinimum = 0, bNatural = 0;
        b->measure(Gtk::Orientation::HORIZONTAL, -1, bMinimum, bNatural, ignored, ignored);
        widest = std::max(widest, bNatural);
        row += (row ? gap : 0) + bNatural;
    }
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        minimum = std::max(wordsMinimum, widest);
        natural = std::max(minimum, wordsNatural + (row ? gap + row : 0));
        return;
    }
    minimum = natural = arrange(forSize < 0 ? std::max(wordsNatural + (row ? gap + row : 0), 1) : forSize, nullptr);
}

void PageHoldBar::size_allocate_vfunc(int width, int, int) {
    std::vector<Gtk::Allocation> placed;
    arrange(width, &placed);
    std::size_t i = 0;
    for (Gtk::Widget* child = get_first_child(); child && i < placed.size(); child = child->get_next_sibling()) {
        if (child != get_first_child() && !child->get_visible()) continue;
        child->size_allocate(placed[i++], -1);
    }
}

}  // namespace morvane
