#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Markdown/MarkdownInline.h"
#include "MorvaneCore/Style/StyleColor.h"

namespace morvane {

// The transcript's style sheet, loaded once per display.
void loadTranscriptStyle();

// A label with the given style classes; wraps when `wrap`.
Gtk::Label* transcriptLabel(const std::string& text, std::initializer_list<const char*> classes, bool wrap = false);

// A wrapping label finds its narrowest width by laying its whole text out that narrow: with
// none given, one character a line, which costs many times its real layout on a long text.
// A text with a line of more than twenty characters is given twenty; call after setting it.
void keepNarrowestCheap(Gtk::Label& label);

// Limits its child to `limit` points of height (no limit when negative), aligned to the top or
// the bottom and clipped; a fade can end the visible part, drawn in the ground's colour
// because this GTK has no masks. Its width is the one its child wants for no given height,
// so a wrapping label in a row of widgets is spared the search for a width to fit a height. A child that is a member of the same owner must be declared
// before the box, so the box lets it go before it is destroyed.
class MorvaneClipBox : public Gtk::Widget {
public:
    MorvaneClipBox();
    ~MorvaneClipBox() override;
    void setChild(Gtk::Widget& child);
    void setLimit(double limit, bool bottom);
    // The last `share` of the visible height fades into `ground`; 0 turns it off.
    void setFade(double share, DynamicColor ground);
    double limit() const { return limit_; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH; }
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void release();
    Gtk::Widget* child_ = nullptr;
    double limit_ = -1;
    bool bottom_ = false;
    double share_ = 0;
    DynamicColor ground_;
};

// A plain text that may be long (a script, a pasted log) as a column of wrapping labels of at
// most `chunkLines` lines each: Pango lays a text out in time that grows faster than its
// length, so two thousand lines in one label stall the window for seconds. Each label keeps
// its text while it stays the same, so a text growing at its end redoes its last label only.
// Selection stays within one label. With `fills`, the labels ask for no width of their own and
// take the column's (see `MorvaneInlineLabel::setFills`).
class MorvaneChunkedLabel : public Gtk::Box {
public:
    static constexpr int chunkLines = 100;
    // A text of more labels than this shows its first `chunksAtOnce` at once and fills the
    // others one per idle turn, each laid out there for the column's width: the frame that
    // first shows a long finished script lays out a few hundred lines, not all of them. A
    // label still waiting stands in at its lines' height.
    static constexpr std::size_t filledAtOnceUpTo = 4;
    static constexpr std::size_t chunksAtOnce = 2;
    // `identifier` names each label, as the layout report reads it; `classes` style them.
    MorvaneChunkedLabel(const char* identifier, std::initializer_list<const char*> classes, bool fills);
    ~MorvaneChunkedLabel() override;
    void setText(std::string_view text);
    const std::string& text() const { return text_; }
    std::size_t labelCount() const { return labels_.size(); }
    // Whether every label holds its part of the text.
    bool filled() const { return waiting_.empty(); }

private:
    void fill(std::size_t index);
    bool fillNext();
    const char* identifier_;
    std::vector<std::string> classes_;
    bool fills_;
    std::string text_;
    std::vector<std::pair<std::size_t, std::size_t>> chunks_;  // start and length in text_
    std::vector<Gtk::Label*> labels_;
    std::vector<std::size_t> waiting_;  // labels still to fill, first first
    sigc::connection filling_;
};

// "Show more" / "Show less" with its chevron.
class MorvaneFoldControl : public Gtk::Button {
public:
    MorvaneFoldControl();
    void set(const std::string& label, bool up, bool onBubble);
    std::string label() const { return text_.get_text(); }

private:
    Gtk::Box row_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Label text_;
    Gtk::Image chevron_;
};

// One run of inline Markdown as one label: styles as Pango attributes over the plain text
// (model text never becomes markup), links drawn and opened only for safe schemes.
class MorvaneInlineLabel : public Gtk::Label {
public:
    // Who opens a safe link; unset, the desktop's handler does.
    using Opener = std::function<void(const std::string& url)>;
    static void setOpener(Opener opener);
    static void open(const std::string& url);

    explicit MorvaneInlineLabel(double lineSpacing = 0);
    ~MorvaneInlineLabel() override { appearance_.disconnect(); }
    void setMarkdown(std::string_view source);
    // For a label that always takes the width its column gives: it asks for no width of its
    // own and lays its text out once, for the width it is given, where a plain wrapping label
    // lays it out for its narrowest and widest widths first.
    void setFills(bool fills);
    // The address under a point of the label, if a link is there.
    std::optional<std::string> linkAt(double x, double y);
    const std::string& source() const { return source_; }

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;

private:
    void applyAttributes();
    std::string source_;
    std::vector<MarkdownInline::Run> runs_;
    double lineSpacing_;
    bool fills_ = false;
    std::optional<std::string> pressedLink_;  // the link a click began on
    std::string menuLink_;                    // the link the menu was opened over
    sigc::connection appearance_;
};

}  // namespace morvane
