/*
 * Declares the values and functions that turn keyboard and button input into page, scroll and zoom
 * changes for a PDF viewer. A key chord maps to an Action, and the Action with the current page
 * index and count then gives a page number or, for the arrows, a Move. Zoom is worked out apart
 * from this, from a fit scale that depends on the chosen Layout. The functions take their state as
 * arguments, so the caller holds the index, scale and layout.
 */
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Shortcuts/MobileShortcuts.h"

namespace morvane::PDFViewer {

inline constexpr std::string_view pageDown = "pagedown", pageUp = "pageup";
inline constexpr double zoomStep = 1.25;
inline constexpr double sidebarWidth = 120;
// The settings value key of the chosen layout.
inline constexpr std::string_view layoutKey = "pdfLayout";

std::string pageLabel(long index, long count);  // "3 of 12"
std::string pageAccessibilityLabel(long index, long count);  // "Page 3 of 12"

// The page indicator: shown while held, and for a moment after the page changes.
struct Indicator {
    static constexpr std::chrono::milliseconds hold{1500};
    long count = 0;
    // Empty until the first call of moved; a later call replaces the time, so the latest page
    // change counts.
    std::optional<Date> movedAt;
    bool held = false;

    // Explicit, so a bare page count does not turn into an Indicator by accident.
    explicit Indicator(long count = 0) : count(count) {}
    void moved(Date at) { movedAt = at; }
    bool isVisible(Date now) const;
    std::optional<Date> fadesAt() const;
    // Compares count, movedAt and held; the static hold time takes no part.
    bool operator==(const Indicator&) const = default;
};

enum class Action { nextPage, previousPage, firstPage, lastPage, goToPage, zoomIn, zoomOut, zoomToFit, find, down, up, toggleLayout };
std::string_view rawValue(Action action);
std::optional<Action> actionFromRaw(std::string_view raw);
const std::vector<Action>& allActions();

enum class Edge { top, bottom };
// Only the fields named for the kind carry meaning. The factories set the others to their
// defaults, so the defaulted comparison works: two results of scroll(-40) are equal because both
// have page 0 and edge top.
struct Move {
    enum class Kind { scroll, turn, stay };
    Kind kind = Kind::stay;
    double distance = 0;  // scroll: points, negative is up
    long page = 0;        // turn
    Edge edge = Edge::top;
    static Move scroll(double d) { return {Kind::scroll, d, 0, Edge::top}; }
    static Move turn(long page, Edge edge) { return {Kind::turn, 0, page, edge}; }
    // Equal to a default-constructed Move.
    static Move stay() { return {}; }
    bool operator==(const Move&) const = default;
};

enum class Layout { fitWidth, fitPage };
std::string_view rawValue(Layout layout);
std::optional<Layout> layoutFromRaw(std::string_view raw);
std::string_view title(Layout layout);
std::string_view symbol(Layout layout);
Layout toggled(Layout layout);
// The argument only selects this overload; both layouts get the same label.
inline std::string_view accessibilityLabel(Layout) { return "Page Layout"; }
std::string accessibilityHint(Layout layout);

enum class SidebarTab { thumbnails, contents };
std::string_view rawValue(SidebarTab tab);

using Chord = MobileShortcuts::Chord;
const std::vector<std::pair<Chord, Action>>& keys();
std::optional<Action> action(const Chord& chord);
// A key without modifiers belongs to a focused text field.
bool yieldsToText(const Chord& chord);
std::vector<Chord> windowChords(const std::vector<MobileShortcuts::Shortcut>& shortcuts, bool viewerFinds);
std::vector<std::pair<Chord, Action>> keys(const std::vector<MobileShortcuts::Shortcut>& leaving);

std::optional<long> page(Action after, long index, long count);
double arrowStep(double visibleHeight);
Move arrow(Action action, long index, long count, double pageTop, double pageBottom, double visibleTop, double visibleBottom);

double fitScale(Layout layout, double pageWidth, double pageHeight, double width, double height, double margin);
double maximumScale(double fit);
double zoomIn(double scale, double fit);
double zoomOut(double scale, double fit);

std::optional<long> goTo(std::string_view text, long count);
std::vector<SidebarTab> sidebarTabs(long outlineEntries);

}  // namespace morvane::PDFViewer
