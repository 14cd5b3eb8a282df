#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"

namespace morvane {

// The composer's draft as the cards see it. Reading `text` under observation tracks it, so a
// card redraws as the user types; `focus` gives the composer the keyboard.
struct AgentCardDraft {
    std::function<std::string()> text;
    std::function<void(std::string)> setText;
    std::function<void()> focus;
};

// A card's observation, running only while the card is in a window. GTK may keep a card alive
// after its window or panel is gone; out of a window it reads nothing of what built it (the
// draft, the callbacks), and taken back into one it starts again from the state as it is.
// Declare it after everything `start` uses, so it stops first.
class AgentCardObservation {
public:
    AgentCardObservation(Gtk::Widget& card, std::function<ObservationHandle()> start, std::function<void()> stopped = {});
    ~AgentCardObservation();
    AgentCardObservation(const AgentCardObservation&) = delete;
    AgentCardObservation& operator=(const AgentCardObservation&) = delete;

    // Runs `act` on a later turn of the main loop, if the card is still observing by then.
    void later(std::function<void()> act);

private:
    void placed();

    Gtk::Widget& card_;
    std::function<ObservationHandle()> start_;
    std::function<void()> stopped_;
    ObservationToken token_;
    bool observing_ = false;
    sigc::connection rootChanged_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A scroller as tall as what it holds, up to a share of its window's height: what it holds
// scrolls only past that. A window short of room squeezes it to no less than a floor. Scrolled
// back to its start with `toStart`, as a new card shows.
class AgentCardScroller : public Gtk::ScrolledWindow {
public:
    // Up to `share` of the window's height, or `atLeast` pixels where that is more, and never
    // past `atMost`; squeezed to no less than `atLeast`.
    AgentCardScroller(double share, int atLeast, int atMost = std::numeric_limits<int>::max());
    void toStart();
    int cap() const;

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;

private:
    void follow();
    double share_;
    int atLeast_, atMost_;
    int windowHeight_ = 0;
    sigc::connection layout_;
};

namespace AgentCardKit {
// Loads the cards' style sheet once per display.
void installStyle();
// The widget's name and accessible label, by which tests and assistive tools find it.
void identify(Gtk::Widget& widget, std::string_view name, std::string_view label);
void label(Gtk::Widget& widget, std::string_view label);
// The icon standing in for one of the platform symbols the cards name.
std::string iconName(std::string_view symbol);
// A 30 × 30 rounded badge holding a symbol; `style` is "accent" or "warn".
Gtk::Widget* badge(std::string_view symbol, std::string_view style);
void centre(Gtk::Box& badge, Gtk::Image& symbol);
// Plain buttons: "filled" (ink with card-coloured text), "outlined", or "quiet".
void styleButton(Gtk::Button& button, std::string_view look, int height);
// A card's title (two lines at most) over its one-line subtitle, centred beside the badge.
void titles(Gtk::Box& box, Gtk::Label& title, Gtk::Label& subtitle);
// What a card lays out of a long text: at most `characters` code points (fewer of a long run
// without spaces, which costs more to wrap) in at most `lines` lines, with "…" where it was cut.
// Each combining mark counts, and a character is never cut: one that does not fit whole is left
// out. Laying out much more on the main thread would hold the window for seconds before the
// card's first frame.
std::string laidOut(std::string_view text, std::size_t characters, std::size_t lines);
// The text in pieces that each cost at most `cost` to lay out, counted as `laidOut` counts:
// together they are the text. A piece ends at a line break of its own, or else at the last
// space that keeps it within its cost, or at the last character that does (inside a character
// only where that one alone costs more).
std::vector<std::string_view> pieces(std::string_view text, std::size_t cost);
}  // namespace AgentCardKit

// A long text shown whole, selectable and copied as it is, in a view that lays out what it holds
// a piece at a time: the first pieces at once, the rest a few on each frame after, so
// however long the text the card's first frame comes at once and the window keeps answering. A
// piece that is not a line of the text's own is set on a line of its own; a copy leaves those
// line ends out.
class AgentCardText : public Gtk::TextView {
public:
    AgentCardText();
    ~AgentCardText() override;
    void setText(std::string text);
    // The whole text, as given.
    const std::string& text() const { return text_; }
    // Whether every piece is in the view.
    bool complete() const { return next_ >= pieces_.size(); }
    // What a copy of the buffer's characters from `start` to `end` (offsets) gives.
    std::string copied(int start, int end) const;

private:
    void add(std::size_t count);
    void copy();

    std::string text_;
    std::vector<std::string_view> pieces_;
    std::size_t next_ = 0;
    std::vector<int> breaks_;  // offsets of the line ends set between pieces, in order
    int length_ = 0;           // characters in the buffer
    bool adding_ = false;  // a tick adds the rest
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace morvane
