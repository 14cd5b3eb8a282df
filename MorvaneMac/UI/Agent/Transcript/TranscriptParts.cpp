/*
 * Supplies the text widgets of a transcript: wrapped labels, long text split over a column of
 * labels, a box that cuts its child to a height, a fold button and a label for inline Markdown.
 * Much of it exists to keep the measuring of wrapped text cheap. Long text is cut into chunks, of
 * which the first are filled at once and the rest one by one from an idle handler. Markdown is
 * parsed into runs, and the byte lengths of those runs later place both the styles and the links
 * under the pointer. A link that passes the check in open() goes to one opener shared by the whole
 * process, or to the desktop if none is set.
 */
#include "MorvaneMac/UI/Agent/Transcript/TranscriptParts.h"

#include <algorithm>
#include <cmath>

#include <pango/pango.h>

#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneKit/Platform/AppResources.h"
#include "MorvaneMac/App/MacLaunch.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

void loadTranscriptStyle() { PadAppearance::installSheet("transcript.css"); }

// The label is managed, so the container it is added to takes it over. The width floor is worked
// out for the text given here; a caller that changes the text of a wrapping label later has to
// call keepNarrowestCheap again.
Gtk::Label* transcriptLabel(const std::string& text, std::initializer_list<const char*> classes, bool wrap) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    for (const char* c : classes) label->add_css_class(c);
    label->set_xalign(0);
    if (wrap) {
        label->set_wrap(true);
        label->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
        keepNarrowestCheap(*label);
    }
    return label;
}

// Gives a label with a long line a fixed width request of 20 characters, and clears that request
// otherwise. Characters are counted per line, not over the whole text: two lines of 15 leave it at
// -1, a single line of 21 sets 20, and one of exactly 20 still leaves -1.
void keepNarrowestCheap(Gtk::Label& label) {
    constexpr int narrowest = 20;
    const char* text = gtk_label_get_text(label.gobj());
    int run = 0;
    bool longLine = false;
    for (const char* p = text; *p && !longLine; p = g_utf8_next_char(p)) {
        run = *p == '\n' ? 0 : run + 1;
        longLine = run > narrowest;
    }
    const int chars = longLine ? narrowest : -1;
    // Set only on a change, so that repeated calls with streamed text do not touch the property
    // needlessly.
    if (label.get_width_chars() != chars) label.set_width_chars(chars);
}

// ----- Chunked label

MorvaneChunkedLabel::MorvaneChunkedLabel(const char* identifier, std::initializer_list<const char*> classes, bool fills)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), identifier_(identifier), classes_(classes.begin(), classes.end()), fills_(fills) {}

// Ends the idle filling, so that fillNext is not called for a widget that is going away.
MorvaneChunkedLabel::~MorvaneChunkedLabel() { filling_.disconnect(); }

// Splits the text into chunks of up to chunkLines lines and gives each one a label, reusing the
// labels already there. Empty text still yields one empty chunk and so one label, which is why the
// early return also asks for labels: the first call must build even when the text is empty.
void MorvaneChunkedLabel::setText(std::string_view text) {
    if (text == text_ && !labels_.empty()) return;
    text_ = text;
    // Chunks are offsets into text_, so the view is taken from the stored copy and not from the
    // argument, which may be gone when fillNext runs.
    const std::string_view all = text_;
    chunks_.clear();
    for (std::size_t start = 0;;) {
        std::size_t end = start, newline = std::string_view::npos;
        for (int line = 0; line < chunkLines; ++line) {
            newline = all.find('\n', end);
            if (newline == std::string_view::npos) break;
            end = newline + 1;
        }
        // The last chunk takes all that remains, a final newline included. If chunkLines were 2,
        // "a\nb\nc" would give "a\nb" and "c", while "a\nb\n" would stay one chunk because nothing
        // follows its second newline.
        if (newline == std::string_view::npos || end >= all.size()) {
            chunks_.emplace_back(start, all.size() - start);
            break;
        }
        chunks_.emplace_back(start, newline - start);  // the newline between two labels is their boundary
        start = end;
    }
    while (labels_.size() > chunks_.size()) {
        remove(*labels_.back());
        labels_.pop_back();
    }
    // Indexes queued for the previous text may no longer match a chunk or a label, so the old
    // queue goes before a new one is built.
    filling_.disconnect();
    waiting_.clear();
    // A text of few chunks is filled completely now; only above filledAtOnceUpTo is the filling
    // spread out, with chunksAtOnce labels filled first.
    const std::size_t atOnce = chunks_.size() > filledAtOnceUpTo ? chunksAtOnce : chunks_.size();
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        if (i == labels_.size()) {
            Gtk::Label* label = nullptr;
            if (fills_) {
                auto* inline_ = Gtk::make_managed<MorvaneInlineLabel>();
                inline_->setFills(true);
                label = inline_;
            } else {
                label = Gtk::make_managed<Gtk::Label>();
            }
            for (const auto& c : classes_) label->add_css_class(c);
            label->set_xalign(0);
            label->set_wrap(true);
            label->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
            label->set_selectable(true);
            label->set_hexpand(fills_);
            PadDraw::identify(*label, identifier_);
            append(*label);
            labels_.push_back(label);
        }
        const std::string_view chunk = all.substr(chunks_[i].first, chunks_[i].second);
        // A label that already shows its chunk is kept as it is, wherever it stands. When text
        // only grows at its end, the earlier labels therefore do not go blank and wait again.
        if (i < atOnce || std::string_view(gtk_label_get_text(labels_[i]->gobj())) == chunk) {
            fill(i);
            continue;
        }
        // Empty until its turn, at the height of its lines unwrapped.
        labels_[i]->set_text("");
        int lineHeight = 0;
        labels_[i]->create_pango_layout("X")->get_pixel_size(lineHeight, lineHeight);
        const auto lines = 1 + std::count(chunk.begin(), chunk.end(), '\n');
        // Reserves the height so that the column does not start out collapsed and grow with each
        // filled label. A chunk with 3 newlines has 4 lines, so at 17 pixels a line it holds 68
        // pixels; lines that wrap make the real label taller.
        labels_[i]->set_size_request(-1, int(lines) * lineHeight);
        waiting_.push_back(i);
    }
    if (!waiting_.empty()) filling_ = Glib::signal_idle().connect(sigc::mem_fun(*this, &MorvaneChunkedLabel::fillNext));
}

// Lifts the reserved height before comparing texts, since a label whose text is already right may
// still carry a placeholder's size request. Labels that fill the column skip the width floor.
void MorvaneChunkedLabel::fill(std::size_t index) {
    Gtk::Label& label = *labels_[index];
    label.set_size_request(-1, -1);
    const std::string_view chunk = std::string_view(text_).substr(chunks_[index].first, chunks_[index].second);
    if (std::string_view(gtk_label_get_text(label.gobj())) == chunk) return;
    label.set_text(std::string(chunk));
    if (!fills_) keepNarrowestCheap(label);
}

// Fills one waiting label per idle call, in order from the top. Returning false removes the idle
// source, so it ends by itself with the last label.
bool MorvaneChunkedLabel::fillNext() {
    if (waiting_.empty()) return false;
    const std::size_t index = waiting_.front();
    waiting_.erase(waiting_.begin());
    fill(index);
    // Laid out now for the column's width, the label costs the next frame nothing.
    if (const int width = get_width(); width > 0) {
        int minimum = 0, natural = 0, b1 = 0, b2 = 0;
        labels_[index]->measure(Gtk::Orientation::VERTICAL, width, minimum, natural, b1, b2);
    }
    return !waiting_.empty();
}

// ----- Clip box

MorvaneClipBox::MorvaneClipBox() : Glib::ObjectBase("MorvaneClipBox") {
    set_overflow(Gtk::Overflow::HIDDEN);
    // A managed box is disposed by GTK before its C++ side goes: the child leaves then.
    signal_destroy().connect([this] { release(); });
}

MorvaneClipBox::~MorvaneClipBox() { release(); }

// Runs from the destroy signal and again from the destructor; clearing the pointer makes the
// second call do nothing.
void MorvaneClipBox::release() {
    if (child_) child_->unparent();
    child_ = nullptr;
}

// Only a plain pointer to the child is kept, so a child that is a member of another object must
// outlive this box or be released first. A previous child is unparented before the new one takes
// its place.
void MorvaneClipBox::setChild(Gtk::Widget& child) {
    if (child_) child_->unparent();
    child_ = &child;
    child.set_parent(*this);
}

// A negative limit means no cap. With bottom set, a child taller than the box shows its end
// instead of its beginning.
void MorvaneClipBox::setLimit(double limit, bool bottom) {
    if (limit == limit_ && bottom == bottom_) return;
    limit_ = limit;
    bottom_ = bottom;
    queue_resize();
}

// The share is the part of the box's height that the fade covers, counted from the lower edge;
// zero or less draws none. It does not affect the size, so a redraw is enough.
void MorvaneClipBox::setFade(double share, DynamicColor ground) {
    share_ = share;
    ground_ = ground;
    queue_draw();
}

void MorvaneClipBox::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                                   int& naturalBaseline) const {
    minimum = natural = 0;
    minimumBaseline = naturalBaseline = -1;
    if (!child_ || !child_->get_visible()) return;
    int childMin = 0, childNat = 0, b1 = 0, b2 = 0;
    // A width for a given height makes a wrapping label search for it, laying its text out
    // a dozen times; the width the child wants on its own serves here.
    child_->measure(orientation, orientation == Gtk::Orientation::HORIZONTAL ? -1 : forSize, childMin, childNat, b1, b2);
    if (orientation == Gtk::Orientation::HORIZONTAL || limit_ < 0) {
        minimum = childMin;
        natural = childNat;
        if (orientation == Gtk::Orientation::VERTICAL) {
            minimumBaseline = b1;
            naturalBaseline = b2;
        }
        return;
    }
    // The cap is rounded up and never stretches a short child: with a limit of 120.5, a child of
    // 300 pixels gets 121 and one of 80 keeps 80. The minimum is held to the natural height,
    // because GTK requires that it not exceed it.
    const int cap = static_cast<int>(std::ceil(limit_));
    natural = std::min(childNat, cap);
    minimum = std::min(childMin, natural);
}

void MorvaneClipBox::size_allocate_vfunc(int width, int height, int baseline) {
    if (!child_ || !child_->get_visible()) return;
    int childMin = 0, childNat = 0, b1 = 0, b2 = 0;
    child_->measure(Gtk::Orientation::VERTICAL, width, childMin, childNat, b1, b2);
    // The child gets its full natural height even when the box is shorter, and the hidden overflow
    // cuts off the rest. For a box of 100 and a child of 300, the bottom mode places the child at
    // y = -200, so its last 100 pixels show.
    const int childHeight = std::max(childNat, height);
    Gtk::Allocation allocation(0, bottom_ ? height - childHeight : 0, width, childHeight);
    child_->size_allocate(allocation, limit_ < 0 ? baseline : -1);
}

void MorvaneClipBox::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    if (child_) snapshot_child(*child_, snapshot);
    // The fade is added after the child and so lies over it. In a box 200 pixels high, a share of
    // 0.25 covers y from 150 to 200.
    if (share_ <= 0) return;
    const float w = static_cast<float>(get_width()), h = static_cast<float>(get_height());
    const float band = static_cast<float>(h * share_);
    const GdkRGBA ground = PadDraw::rgba(ground_.resolve(PadAppearance::shared().dark()));
    // The clear end keeps the ground's own colour and differs only in alpha, so that no other tint
    // appears along the band.
    GdkRGBA clear = ground;
    clear.alpha = 0;
    const GskColorStop stops[] = {{0, clear}, {1, ground}};
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, h - band, w, band);
    graphene_point_t from = GRAPHENE_POINT_INIT(0, h - band), to = GRAPHENE_POINT_INIT(0, h);
    gtk_snapshot_append_linear_gradient(snapshot->gobj(), &bounds, &from, &to, stops, 2);
}

// ----- Fold control

MorvaneFoldControl::MorvaneFoldControl() {
    add_css_class("morvane-plain");
    text_.add_css_class("morvane-fold-label");
    text_.set_name("morvane-fold-text");
    chevron_.add_css_class("morvane-fold-chevron");
    row_.append(text_);
    row_.append(chevron_);
    row_.set_size_request(-1, 20);
    row_.set_valign(Gtk::Align::CENTER);
    set_child(row_);
    set_halign(Gtk::Align::START);
    set_name("morvane-fold-control");
}

// Only displays the state it is given; the control does not flip its own arrow when clicked. The
// bubble class is removed as well as added, so one control can be moved between both looks.
void MorvaneFoldControl::set(const std::string& label, bool up, bool onBubble) {
    text_.set_text(label);
    PadDraw::setSymbol(chevron_, up ? "chevron.up" : "chevron.down", 9);
    if (onBubble)
        add_css_class("morvane-on-bubble");
    else
        remove_css_class("morvane-on-bubble");
    PadDraw::label(*this, label);
}

// ----- Inline label

namespace {

// A function-local static is built on first use, so setting the opener does not depend on the
// order in which globals are initialised.
MorvaneInlineLabel::Opener& opener() {
    static MorvaneInlineLabel::Opener o;
    return o;
}

}  // namespace

// Replaces the opener for all inline labels at once; an empty function brings back opening through
// the desktop.
void MorvaneInlineLabel::setOpener(Opener o) { opener() = std::move(o); }

// The check comes before the choice of opener, so a link that opensLink refuses does nothing, even
// with a custom opener set.
void MorvaneInlineLabel::open(const std::string& url) {
    if (!MarkdownInline::opensLink(url)) return;
    if (opener()) {
        opener()(url);
        return;
    }
    MacLaunch::openURI(url);
}

MorvaneInlineLabel::MorvaneInlineLabel(double lineSpacing) : Glib::ObjectBase("MorvaneInlineLabel"), lineSpacing_(lineSpacing) {
    set_xalign(0);
    set_wrap(true);
    set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    set_selectable(true);
    // A click, a middle click or a Ctrl+click on a link opens it. Before the label's own gesture,
    // which takes the press for selecting and would leave this one nothing.
    auto click = Gtk::GestureClick::create();
    // Zero makes the gesture hear every button, where the default is the primary one alone; the
    // press handler then picks primary and middle.
    click->set_button(0);
    click->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    click->signal_pressed().connect([this, gesture = click.get()](int presses, double x, double y) {
        const guint button = gesture->get_current_button();
        pressedLink_ = (button == GDK_BUTTON_PRIMARY || button == GDK_BUTTON_MIDDLE) && presses == 1 ? linkAt(x, y) : std::nullopt;
        // A press on a link is this gesture's; elsewhere the label selects as it does.
        gesture->set_state(pressedLink_ ? Gtk::EventSequenceState::CLAIMED : Gtk::EventSequenceState::DENIED);
    });
    click->signal_released().connect([this](int presses, double x, double y) {
        // A press on a link never starts a selection (it is this gesture's), so what the label
        // has selected from before does not hold the link back.
        auto pressed = std::exchange(pressedLink_, std::nullopt);
        if (presses != 1 || !pressed) return;
        // Opens only when the release lands on the same link as the press, so dragging off a link
        // cancels it. As pressed holds a value here, equality also means that url holds one.
        if (auto url = linkAt(x, y); url == pressed) open(*url);
    });
    add_controller(click);
    // Over a link, the label's menu also offers to open it and to copy its address.
    auto links = Gio::SimpleActionGroup::create();
    links->add_action("open", [this] {
        if (!menuLink_.empty()) open(menuLink_);
    });
    links->add_action("copy", [this] {
        if (!menuLink_.empty()) get_clipboard()->set_text(menuLink_);
    });
    insert_action_group("answer-link", links);  // the label's own "link." actions serve markup links only
    auto menuPress = Gtk::GestureClick::create();
    menuPress->set_button(GDK_BUTTON_SECONDARY);
    menuPress->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    // Runs in the capture phase, so the extra menu is in place before the label itself handles the
    // press and shows its menu. The gesture does not claim the press, which therefore still
    // reaches the label.
    menuPress->signal_pressed().connect([this](int, double x, double y) {
        auto url = linkAt(x, y);
        std::string link = url && MarkdownInline::opensLink(*url) ? *url : "";
        // The menu already matches this link, or the lack of one, so it is not rebuilt.
        if (link == menuLink_) return;
        menuLink_ = link;
        if (link.empty()) {
            set_extra_menu({});
            return;
        }
        auto menu = Gio::Menu::create();
        menu->append("Open Link", "answer-link.open");
        menu->append("Copy Link", "answer-link.copy");
        set_extra_menu(menu);
    });
    add_controller(menuPress);
    // Colours are resolved into the attribute list when it is built, so a change of appearance
    // needs a new list.
    appearance_ = PadAppearance::shared().changed().connect([this] { applyAttributes(); });
}

// Parses the source and shows its plain text. The runs have to be replaced before the text and the
// attributes, because applyAttributes and linkAt both treat the label's text as the runs' texts
// joined end to end.
void MorvaneInlineLabel::setMarkdown(std::string_view source) {
    if (source == source_ && !runs_.empty()) return;
    source_ = std::string(source);
    runs_ = MarkdownInline::parse(source);
    set_text(MarkdownInline::plain(runs_));
    keepNarrowestCheap(*this);
    applyAttributes();
}

// A filling label asks for no width of its own and takes what its column gives it, which changes
// its measurements and so needs a resize.
void MorvaneInlineLabel::setFills(bool fills) {
    if (fills == fills_) return;
    fills_ = fills;
    queue_resize();
}

void MorvaneInlineLabel::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                                       int& naturalBaseline) const {
    auto* label = const_cast<GtkLabel*>(gobj());
    // The shortcut holds only for wrapping text without ellipsis and, for heights, a known width;
    // the other cases are left to GTK's own measuring.
    if (!fills_ || !gtk_label_get_wrap(label) || gtk_label_get_ellipsize(label) != PANGO_ELLIPSIZE_NONE ||
        (orientation == Gtk::Orientation::VERTICAL && forSize < 0)) {
        Gtk::Label::measure_vfunc(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
        return;
    }
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        minimum = natural = 0;
        return;
    }
    // The label's own layout, set to the width it is measured for: the allocation that follows
    // gives it the same width, which Pango does not lay out again.
    PangoLayout* layout = gtk_label_get_layout(label);
    // Pango counts in units of 1/1024 pixel, so a width of 300 becomes 307200. Minimum and natural
    // height come out equal, as wrapped text at a fixed width has just one height.
    pango_layout_set_width(layout, forSize * PANGO_SCALE);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    minimum = natural = height;
    minimumBaseline = naturalBaseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
}

void MorvaneInlineLabel::applyAttributes() {
    const bool dark = PadAppearance::shared().dark();
    PangoAttrList* list = pango_attr_list_new();
    // Pango's indexes are byte offsets with an exclusive end, which is why run.text.size() fits
    // without counting characters. The list takes ownership of each attribute added.
    auto add = [&](PangoAttribute* a, std::size_t start, std::size_t end) {
        a->start_index = static_cast<guint>(start);
        a->end_index = static_cast<guint>(end);
        pango_attr_list_insert(list, a);
    };
    // Turns the extra spacing into a line height factor over 13.5: a spacing of 2.7 gives 1.2. The
    // end of G_MAXUINT stretches it over the whole text.
    if (lineSpacing_ > 0) add(pango_attr_line_height_new(1.0 + lineSpacing_ / 13.5), 0, G_MAXUINT);
    const auto link = MorvaneStyle::accentText.resolve(dark);
    const auto codeGround = MorvaneStyle::ink(0.07).resolve(dark);
    std::size_t at = 0;
    for (const auto& run : runs_) {
        // Offsets build up run by run: after a plain "Hi ", a bold "you" covers bytes 3 to 6. The
        // styles of one run add up, so a link can also be bold or code.
        const std::size_t end = at + run.text.size();
        if (run.bold) add(pango_attr_weight_new(PANGO_WEIGHT_SEMIBOLD), at, end);
        if (run.italic) add(pango_attr_style_new(PANGO_STYLE_ITALIC), at, end);
        if (run.strike) add(pango_attr_strikethrough_new(TRUE), at, end);
        if (run.code) {
            add(pango_attr_family_new("monospace"), at, end);
            add(pango_attr_scale_new(0.92), at, end);
            add(pango_attr_background_new(guint16(codeGround.r * 65535), guint16(codeGround.g * 65535), guint16(codeGround.b * 65535)), at, end);
            // Pango's background colour has no alpha channel, so the ground's transparency needs
            // an attribute of its own.
            add(pango_attr_background_alpha_new(guint16(codeGround.a * 65535)), at, end);
        }
        if (run.link) {
            add(pango_attr_foreground_new(guint16(link.r * 65535), guint16(link.g * 65535), guint16(link.b * 65535)), at, end);
            add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), at, end);
        }
        at = end;
    }
    gtk_label_set_attributes(gobj(), list);
    // The label holds its own reference by now; this drops the one from pango_attr_list_new.
    pango_attr_list_unref(list);
}

// Translates widget coordinates into the layout's and then into a byte index, which is looked up
// in the runs. Pango returns false for a point outside the text, so the blank space after a short
// line does not count as its last link.
std::optional<std::string> MorvaneInlineLabel::linkAt(double x, double y) {
    int ox = 0, oy = 0;
    get_layout_offsets(ox, oy);
    auto layout = get_layout();
    int index = 0, trailing = 0;
    if (!pango_layout_xy_to_index(layout->gobj(), int((x - ox) * PANGO_SCALE), int((y - oy) * PANGO_SCALE), &index, &trailing))
        return std::nullopt;
    std::size_t at = 0;
    for (const auto& run : runs_) {
        const std::size_t end = at + run.text.size();
        // With "See " followed by a linked "docs", indexes 4 to 7 return the link, while index 3
        // falls in a run without one and returns none.
        if (static_cast<std::size_t>(index) >= at && static_cast<std::size_t>(index) < end) return run.link;
        at = end;
    }
    return std::nullopt;
}

}  // namespace morvane
