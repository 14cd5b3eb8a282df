/*
 * Makes the decisions of a PDF viewer from plain values: page labels, indicator timing, key
 * chords, page turns, scales and typed page numbers. Page indexes count from 0 in the code and
 * from 1 in text. A chord is looked up in the key table to give an action, and page or arrow then
 * turns that action into a target or a move. A missing result or a stay means that the view does
 * not change.
 */
#include "MorvaneCore/FileTabs/MobilePDFViewer.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::PDFViewer {

namespace {
namespace M = MobileShortcuts::Modifiers;
}

std::string pageLabel(long index, long count) {
    if (count < 1) return "";
    // An index outside the document is pulled to its nearest end: with 10 pages, -2 reads "1 of
    // 10" and 12 reads "10 of 10".
    long number = (index < 1 ? 0 : std::min(index, count - 1)) + 1;
    return std::to_string(number) + " of " + std::to_string(count);
}

std::string pageAccessibilityLabel(long index, long count) { return count < 1 ? "" : "Page " + pageLabel(index, count); }

bool Indicator::isVisible(Date now) const {
    // The order matters: a single page hides the indicator even while it is held, and holding
    // outranks the time since the last move.
    if (count <= 1) return false;
    if (held) return true;
    if (!movedAt) return false;
    return now - *movedAt < hold;
}

std::optional<Date> Indicator::fadesAt() const {
    // A time is given only where the answer of isVisible depends on the clock; in these cases
    // waiting changes nothing.
    if (count <= 1 || held || !movedAt) return std::nullopt;
    return *movedAt + std::chrono::duration_cast<Date::duration>(hold);
}

const std::vector<Action>& allActions() {
    using A = Action;
    static const std::vector<Action> all{A::nextPage, A::previousPage, A::firstPage, A::lastPage, A::goToPage, A::zoomIn,
                                         A::zoomOut, A::zoomToFit, A::find, A::down, A::up, A::toggleLayout};
    return all;
}

std::string_view rawValue(Action action) {
    static constexpr std::string_view names[] = {"nextPage", "previousPage", "firstPage", "lastPage", "goToPage", "zoomIn",
                                                 "zoomOut", "zoomToFit", "find", "down", "up", "toggleLayout"};
    // The enum value is the index, so the names must stand in the order in which Action declares
    // its values. A new action needs an entry here and in allActions, or actionFromRaw cannot find
    // it.
    return names[int(action)];
}

std::optional<Action> actionFromRaw(std::string_view raw) {
    for (Action a : allActions())
        if (rawValue(a) == raw) return a;
    return std::nullopt;
}

std::string_view rawValue(Layout layout) { return layout == Layout::fitWidth ? "fitWidth" : "fitPage"; }
std::optional<Layout> layoutFromRaw(std::string_view raw) {
    if (raw == "fitWidth") return Layout::fitWidth;
    if (raw == "fitPage") return Layout::fitPage;
    return std::nullopt;
}
std::string_view title(Layout layout) { return layout == Layout::fitWidth ? "Fit to Width" : "Fit to Page"; }
std::string_view symbol(Layout layout) { return layout == Layout::fitWidth ? "arrow.left.and.right.square" : "arrow.up.and.down.square"; }
Layout toggled(Layout layout) { return layout == Layout::fitWidth ? Layout::fitPage : Layout::fitWidth; }
std::string accessibilityHint(Layout layout) { return "Switches to " + std::string(title(toggled(layout))); }
std::string_view rawValue(SidebarTab tab) { return tab == SidebarTab::thumbnails ? "Thumbnails" : "Contents"; }

const std::vector<std::pair<Chord, Action>>& keys() {
    using A = Action;
    // The search takes the first equal chord, so a chord listed twice would reach only its first
    // action. One action may have several chords, as nextPage does with right arrow, option-down
    // and page down.
    static const std::vector<std::pair<Chord, Action>> table{
        {{"\u2192", 0}, A::nextPage},           {{"\u2190", 0}, A::previousPage},      {{"\u2193", 0}, A::down},
        {{"\u2191", 0}, A::up},                 {{"\u2193", M::option}, A::nextPage},  {{"\u2191", M::option}, A::previousPage},
        {{"pagedown", 0}, A::nextPage},         {{"pageup", 0}, A::previousPage},      {{"\\", M::control}, A::toggleLayout},
        {{"\u2191", M::command}, A::firstPage}, {{"\u2193", M::command}, A::lastPage}, {{"g", M::command | M::option}, A::goToPage},
        {{"+", M::command}, A::zoomIn},         {{"=", M::command}, A::zoomIn},        {{"-", M::command}, A::zoomOut},
        {{"0", M::command}, A::zoomToFit},      {{"f", M::command}, A::find},
    };
    return table;
}

std::optional<Action> action(const Chord& chord) {
    for (const auto& [c, a] : keys())
        if (c == chord) return a;
    return std::nullopt;
}

// In the table above, this covers the bare arrows and the page keys; any modifier makes it false.
bool yieldsToText(const Chord& chord) { return chord.modifiers == 0; }

std::vector<Chord> windowChords(const std::vector<MobileShortcuts::Shortcut>& shortcuts, bool viewerFinds) {
    std::vector<Chord> chords;
    for (const auto& s : shortcuts) {
        if (s.contextual || s.chord.key.empty()) continue;
        // Leaving the window's find out of the claimed chords lets the viewer keep its own find
        // key.
        if (viewerFinds && s.action == MobileShortcuts::Action::find) continue;
        chords.push_back(s.chord);
    }
    // These digits are claimed whatever shortcuts are passed in. Zero is left out, which keeps
    // command-0 free for zoomToFit.
    for (char digit = '1'; digit <= '9'; ++digit) {
        chords.push_back({std::string(1, digit), M::command});
        chords.push_back({std::string(1, digit), M::control});
    }
    return chords;
}

std::vector<std::pair<Chord, Action>> keys(const std::vector<MobileShortcuts::Shortcut>& leaving) {
    auto claimed = windowChords(leaving, true);
    std::vector<std::pair<Chord, Action>> left;
    // Removes single chords, not whole actions: if the window claims command and "+", zoomIn can
    // still be reached through "=".
    for (const auto& entry : keys())
        if (std::ranges::find(claimed, entry.first) == claimed.end()) left.push_back(entry);
    return left;
}

std::optional<long> page(Action after, long index, long count) {
    if (count < 1) return std::nullopt;
    long last = count - 1, target = 0;
    switch (after) {
        case Action::nextPage: target = std::min(index + 1, last); break;
        case Action::previousPage: target = std::max(index - 1, 0L); break;
        case Action::firstPage: target = 0; break;
        case Action::lastPage: target = last; break;
        default: return std::nullopt;
    }
    // A target equal to the current page gives nothing, so nextPage at index 4 of 5 pages does not
    // count as a move.
    return target == index ? std::nullopt : std::optional(target);
}

// A view 800 high moves by 200; below 160 the floor of 40 takes over, so a small view still
// advances.
double arrowStep(double visibleHeight) { return std::max(visibleHeight / 4, 40.0); }

// Scrolls within the page until its edge shows, then turns. With y growing downward, a page from 0
// to 1000 seen from 0 to 800 has 200 hidden below, so the first down scrolls 200 and the second
// turns to the top of the next page. Going up lands on the bottom of the previous page, so reading
// carries on without a jump.
Move arrow(Action action, long index, long count, double pageTop, double pageBottom, double visibleTop, double visibleBottom) {
    if (count < 1 || (action != Action::up && action != Action::down)) return Move::stay();
    double step = arrowStep(visibleBottom - visibleTop);
    if (action == Action::up) {
        double above = visibleTop - pageTop;
        // Half a unit of slack keeps a rounding remainder from costing a key press that moves
        // nothing visible.
        if (above > 0.5) return Move::scroll(-std::min(above, step));
        return index > 0 ? Move::turn(index - 1, Edge::bottom) : Move::stay();
    }
    double below = pageBottom - visibleBottom;
    if (below > 0.5) return Move::scroll(std::min(below, step));
    return index < count - 1 ? Move::turn(index + 1, Edge::top) : Move::stay();
}

double fitScale(Layout layout, double pageWidth, double pageHeight, double width, double height, double margin) {
    if (pageWidth <= 0 || pageHeight <= 0) return 0;
    // The floor at 0 prevents a negative scale when the margins exceed the view. A page of 600 by
    // 800 in a view of 1000 by 820 with margin 10 gives 980 / 600 = 1.63 by width and 1 by height,
    // so fitPage takes 1.
    double byWidth = std::max(width - 2 * margin, 0.0) / pageWidth;
    if (layout == Layout::fitWidth) return byWidth;
    return std::min(byWidth, std::max(height - 2 * margin, 0.0) / pageHeight);
}

// The limit grows with a large fit: a fit of 0.5 allows 5, a fit of 1.5 allows 7.5.
double maximumScale(double fit) { return std::max(5 * fit, 5.0); }
double zoomIn(double scale, double fit) { return std::min(scale * zoomStep, maximumScale(fit)); }
double zoomOut(double scale, double fit) {
    double out = scale / zoomStep;
    // The fit is the lower bound, and anything within one percent above it snaps to it, so
    // repeated steps end exactly on the fit despite rounding.
    return out < 1.01 * fit ? fit : out;
}

// Turns typed text into a page index. With 5 pages, "3" gives 2, "0" and "1" give 0, and "12"
// gives 4, while "+3", "-3" and "2.5" give nothing.
std::optional<long> goTo(std::string_view raw, long count) {
    std::string text = Text::trimmingWhitespaceAndNewlines(raw);
    if (count < 1 || text.empty()) return std::nullopt;
    std::string_view digits = text;
    bool negative = digits.starts_with('-');
    if (negative) digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    if (negative) return std::nullopt;
    long long number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Only digits are left at this point, so out of range can only mean too large, and it is
    // treated like any number past the end.
    if (error == std::errc::result_out_of_range) return count - 1;
    if (error != std::errc()) return std::nullopt;
    if (number < 2) return 0;
    // The smaller value is taken before narrowing to long, so the result fits because count does.
    return long(std::min<long long>(number, count)) - 1;
}

std::vector<SidebarTab> sidebarTabs(long outlineEntries) {
    if (outlineEntries >= 1) return {SidebarTab::thumbnails, SidebarTab::contents};
    return {SidebarTab::thumbnails};
}

}  // namespace morvane::PDFViewer
