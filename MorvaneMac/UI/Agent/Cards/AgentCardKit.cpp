#include "MorvaneMac/UI/Agent/Cards/AgentCardKit.h"

#include <algorithm>
#include <map>

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneKit/Platform/AppResources.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"

namespace morvane {

AgentCardObservation::AgentCardObservation(Gtk::Widget& card, std::function<ObservationHandle()> start, std::function<void()> stopped)
    : card_(card), start_(std::move(start)), stopped_(std::move(stopped)) {
    rootChanged_ = card_.property_root().signal_changed().connect([this] { placed(); });
    placed();
}

AgentCardObservation::~AgentCardObservation() {
    *alive_ = false;
    rootChanged_.disconnect();
    token_.cancel();
}

void AgentCardObservation::placed() {
    const bool inWindow = card_.get_root() != nullptr;
    if (inWindow == observing_) return;
    observing_ = inWindow;
    if (inWindow) {
        token_ = start_();
        return;
    }
    token_.cancel();
    if (stopped_) stopped_();
}

void AgentCardObservation::later(std::function<void()> act) {
    Glib::signal_idle().connect_once([this, alive = alive_, act = std::move(act)] {
        if (*alive && observing_) act();
    });
}

AgentCardScroller::AgentCardScroller(double share, int atLeast, int atMost)
    : share_(share), atLeast_(atLeast), atMost_(atMost) {
    set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    set_propagate_natural_height(true);
    signal_realize().connect([this] { follow(); });
    signal_unrealize().connect([this] { layout_.disconnect(); });
}

void AgentCardScroller::follow() {
    layout_.disconnect();
    auto* native = get_native();
    auto surface = native ? native->get_surface() : Glib::RefPtr<Gdk::Surface>();
    if (!surface) return;
    windowHeight_ = surface->get_height();
    // The window's height is what the share is of: a new height measures the scroller again.
    layout_ = surface->signal_layout().connect([this](int, int height) {
        if (height == windowHeight_) return;
        const int before = cap();
        windowHeight_ = height;
        if (cap() != before) queue_resize();
    });
    queue_resize();
}

int AgentCardScroller::cap() const { return std::min(atMost_, std::max(atLeast_, int(windowHeight_ * share_))); }

void AgentCardScroller::toStart() {
    if (auto adjustment = get_vadjustment()) adjustment->set_value(adjustment->get_lower());
}

void AgentCardScroller::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                      int& minimumBaseline, int& naturalBaseline) const {
    Gtk::ScrolledWindow::measure_vfunc(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
    if (orientation != Gtk::Orientation::VERTICAL) return;
    // The scroller reads what it holds at its widest, where it takes the fewest lines. That is
    // already past the cap, or else what it holds is read again at the width it is given: laying
    // long text out at every width asked of it would cost seconds.
    const Gtk::Widget* child = get_child();
    // A viewport reads its own child at no particular width either: that child is what is read.
    if (auto* viewport = dynamic_cast<const Gtk::Viewport*>(child)) child = viewport->get_child();
    if (child && forSize >= 0 && natural < cap()) {
        int childMinimum = 0, childNatural = 0, ignored = 0;
        child->measure(Gtk::Orientation::VERTICAL, forSize, childMinimum, childNatural, ignored, ignored);
        natural = childNatural;
    }
    // Whole up to the cap; where the window is short of room, never squeezed below `atLeast` into
    // a sliver, nor padded out to the scrollbar's length when it is short.
    natural = std::min(natural, cap());
    minimum = std::min(natural, atLeast_);
}

}  // namespace morvane

namespace morvane::AgentCardKit {

void installStyle() { PadAppearance::installSheet("agent-cards.css"); }

namespace {

// A long run with no space in it is wrapped a character at a time, which costs several times
// as much as words do: past its first few characters, each counts four times.
constexpr std::size_t runFreely = 24, runWeight = 4;

std::size_t afterCodePoint(std::string_view text, std::size_t at) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}

// The start of the character (grapheme) that the code point at `at` belongs to.
std::size_t characterStart(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    // Whether a character ends at `at` depends on the code point after it, and only on that.
    const std::size_t look = afterCodePoint(text, at);
    return Text::graphemePrefixWithinBytes(text.substr(0, look), at).size();
}

// Text as given where it is valid UTF-8; else with what is not replaced, kept in `owned`.
std::string_view valid(std::string_view text, std::string& owned) {
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return text;
    gchar* made = g_utf8_make_valid(text.data(), gssize(text.size()));
    owned = made;
    g_free(made);
    return owned;
}

}  // namespace

std::string laidOut(std::string_view given, std::size_t characters, std::size_t lines) {
    std::string owned;
    const std::string_view text = valid(given, owned);
    std::size_t at = 0, spent = 0, run = 0, breaks = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\n' && ++breaks == lines) break;
        run = (c == ' ' || c == '\n' || c == '\t') ? 0 : run + 1;
        // Each code point counts, a combining mark as much as a letter.
        spent += run > runFreely ? runWeight : 1;
        if (spent > characters) break;
        at = afterCodePoint(text, at);
    }
    if (at >= text.size()) return std::string(text);
    // Never within a character: one that does not fit whole is left out.
    return std::string(text.substr(0, characterStart(text, at))) + "\u2026";
}

std::vector<std::string_view> pieces(std::string_view text, std::size_t cost) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t at = start, spent = 0, run = 0, afterSpace = 0;
        bool ownLine = false;
        while (at < text.size()) {
            const char c = text[at];
            if (c == '\n') {
                ++at;
                ownLine = true;
                break;
            }
            run = (c == ' ' || c == '\t') ? 0 : run + 1;
            const std::size_t weight = run > runFreely ? runWeight : 1;
            if (at > start && spent + weight > cost) break;
            spent += weight;
            at = afterCodePoint(text, at);
            if (c == ' ' || c == '\t') afterSpace = at;
        }
        std::size_t end = at;
        if (!ownLine && at < text.size()) {
            if (afterSpace > start) end = afterSpace;
            else if (const std::size_t whole = start + characterStart(text.substr(start), at - start); whole > start) end = whole;
        }
        out.push_back(text.substr(start, end - start));
        start = end;
    }
    return out;
}

void label(Gtk::Widget& widget, std::string_view text) {
    const std::string owned(text);
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, owned.c_str(), -1);
}

void identify(Gtk::Widget& widget, std::string_view name, std::string_view text) {
    widget.set_name(std::string(name));
    label(widget, text);
}

std::string iconName(std::string_view symbol) {
    static const std::map<std::string_view, std::string_view> icons{
        {"checkmark.shield.fill", "security-high-symbolic"},
        {"curlybraces", "format-text-plaintext-symbolic"},
        {"gauge.with.dots.needle.67percent", "dialog-information-symbolic"},
        {"questionmark.bubble.fill", "dialog-question-symbolic"},
        {"checkmark", "object-select-symbolic"},
        {"wifi.slash", "network-offline-symbolic"},
        {"icloud.slash", "network-error-symbolic"},
        {"pause.circle", "media-playback-pause-symbolic"},
        {"key.slash", "dialog-password-symbolic"},
        {"creditcard.trianglebadge.exclamationmark", "dialog-warning-symbolic"},
        {"hourglass", "alarm-symbolic"},
        {"circle.dashed.inset.filled", "content-loading-symbolic"},
        {"exclamationmark.triangle", "dialog-warning-symbolic"},
        {"arrow.up", "go-up-symbolic"},
        {"pencil", "document-edit-symbolic"},
        {"xmark", "window-close-symbolic"},
    };
    auto it = icons.find(symbol);
    return std::string(it == icons.end() ? "image-missing-symbolic" : it->second);
}

Gtk::Widget* badge(std::string_view symbol, std::string_view style) {
    auto* box = Gtk::make_managed<Gtk::Box>();
    box->add_css_class("morvane-card-badge");
    box->add_css_class(std::string(style));
    box->set_size_request(30, 30);
    auto* image = Gtk::make_managed<Gtk::Image>();
    image->set_from_icon_name(iconName(symbol));
    centre(*box, *image);
    box->append(*image);
    return box;
}

void centre(Gtk::Box& badge, Gtk::Image& symbol) {
    // Fixed at 30 × 30: nothing inside may make the card around it stretch.
    badge.set_hexpand(false);
    badge.set_vexpand(false);
    badge.set_valign(Gtk::Align::START);
    badge.set_halign(Gtk::Align::START);
    symbol.set_size_request(30, 30);
    symbol.set_halign(Gtk::Align::CENTER);
    symbol.set_valign(Gtk::Align::CENTER);
}

void styleButton(Gtk::Button& button, std::string_view look, int height) {
    button.add_css_class("morvane-card-button");
    button.add_css_class(std::string(look));
    button.set_size_request(-1, height);
    button.set_has_frame(false);
}

void titles(Gtk::Box& box, Gtk::Label& title, Gtk::Label& subtitle) {
    title.add_css_class("morvane-card-title");
    title.set_xalign(0);
    title.set_wrap(true);
    title.set_lines(2);
    title.set_ellipsize(Pango::EllipsizeMode::END);
    subtitle.add_css_class("morvane-card-subtitle");
    subtitle.set_xalign(0);
    subtitle.set_ellipsize(Pango::EllipsizeMode::END);
    box.set_valign(Gtk::Align::CENTER);
    box.set_hexpand(true);
    box.append(title);
    box.append(subtitle);
}

}  // namespace morvane::AgentCardKit

namespace morvane {

namespace {
// What one piece may cost to lay out, and how many pieces are laid out before the first frame and
// on each later turn: a turn stays within a few milliseconds, and the first frame shows more than
// the box holds.
constexpr std::size_t pieceCost = 2000, firstPieces = 3, turnPieces = 6;
}  // namespace

AgentCardText::AgentCardText() {
    set_editable(false);
    set_cursor_visible(false);
    set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
    set_accepts_tab(false);
    add_css_class("morvane-card-text");
    // Before the view's own copy, which would take the line ends set between pieces along.
    g_signal_connect(gobj(), "copy-clipboard", G_CALLBACK(+[](GtkTextView* view, gpointer self) {
                         static_cast<AgentCardText*>(self)->copy();
                         g_signal_stop_emission_by_name(view, "copy-clipboard");
                     }),
                     this);
}

AgentCardText::~AgentCardText() { *alive_ = false; }

void AgentCardText::setText(std::string text) {
    if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
        gchar* made = g_utf8_make_valid(text.data(), gssize(text.size()));
        text = made;
        g_free(made);
    }
    if (text == text_ && !pieces_.empty()) return;
    text_ = std::move(text);
    pieces_ = AgentCardKit::pieces(text_, pieceCost);
    next_ = 0;
    breaks_.clear();
    length_ = 0;
    get_buffer()->set_text("");
    add(firstPieces);
    if (complete() || adding_) return;
    // A turn a frame: what came is laid out and drawn before more comes, and a window busy
    // drawing never keeps the rest away. One tick serves every text set meanwhile; it is never
    // removed, only let end, as the view it was added to may be gone before this object is.
    struct Tick {
        AgentCardText* view;
        std::shared_ptr<bool> alive;
    };
    adding_ = true;
    gtk_widget_add_tick_callback(
        GTK_WIDGET(gobj()),
        +[](GtkWidget*, GdkFrameClock*, gpointer data) -> gboolean {
            auto* tick = static_cast<Tick*>(data);
            if (!*tick->alive) return G_SOURCE_REMOVE;
            tick->view->add(turnPieces);
            if (!tick->view->complete()) return G_SOURCE_CONTINUE;
            tick->view->adding_ = false;
            return G_SOURCE_REMOVE;
        },
        new Tick{this, alive_}, +[](gpointer data) { delete static_cast<Tick*>(data); });
}

void AgentCardText::add(std::size_t count) {
    std::string more;
    for (const std::size_t last = std::min(pieces_.size(), next_ + count); next_ < last;) {
        const std::string_view piece = pieces_[next_++];
        more.append(piece);
        length_ += int(g_utf8_strlen(piece.data(), gssize(piece.size())));
        if (next_ < pieces_.size() && !piece.ends_with('\n')) {
            breaks_.push_back(length_);
            more.push_back('\n');
            ++length_;
        }
    }
    auto buffer = get_buffer();
    buffer->insert(buffer->end(), more);
}

std::string AgentCardText::copied(int start, int end) const {
    auto buffer = get_buffer();
    const std::string shown = buffer->get_text(buffer->get_iter_at_offset(start), buffer->get_iter_at_offset(end), true);
    std::string out;
    out.reserve(shown.size());
    auto skip = std::lower_bound(breaks_.begin(), breaks_.end(), start);
    int offset = start;
    for (std::size_t at = 0; at < shown.size(); ++offset) {
        std::size_t next = at + 1;
        while (next < shown.size() && (static_cast<unsigned char>(shown[next]) & 0xC0) == 0x80) ++next;
        if (skip != breaks_.end() && *skip == offset) ++skip;
        else out.append(shown, at, next - at);
        at = next;
    }
    return out;
}

void AgentCardText::copy() {
    Gtk::TextIter from, to;
    if (!get_buffer()->get_selection_bounds(from, to)) return;
    get_clipboard()->set_text(copied(from.get_offset(), to.get_offset()));
}

}  // namespace morvane
