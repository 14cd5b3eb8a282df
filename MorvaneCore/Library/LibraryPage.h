#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane {

// The desktop edition's library: its pages, the archive and downloads filters, the swipe that
// reveals it out of the sidebar, its widths and its keys. Pure rules its front end drives.

enum class LibraryPage { media, downloads, easels, spaces, boosts, archive };

namespace LibraryPages {
inline constexpr LibraryPage all[] = {LibraryPage::media,  LibraryPage::downloads, LibraryPage::easels,
                                      LibraryPage::spaces, LibraryPage::boosts,    LibraryPage::archive};
std::string_view rawValue(LibraryPage page);
std::optional<LibraryPage> fromRaw(std::string_view raw);
std::string_view title(LibraryPage page);
std::string_view symbol(LibraryPage page);
std::string_view searchPrompt(LibraryPage page);
std::vector<LibraryPage> offered(bool incognito);
LibraryPage shown(LibraryPage page, bool incognito);
}  // namespace LibraryPages

struct ArchiveFilter {
    enum class Closed { automatic, manual };
    struct LittleWindow {
        auto operator<=>(const LittleWindow&) const = default;
    };
    using Place = std::variant<UUID, LittleWindow>;  // a space, or the little window

    std::set<Closed> closed;
    std::set<Place> places;

    bool isEmpty() const { return closed.empty() && places.empty(); }
    bool shows(const ArchivedItem& item) const;
    bool operator==(const ArchiveFilter&) const = default;
};

struct DownloadFilter {
    std::set<std::string> profiles;
    bool isEmpty() const { return profiles.empty(); }
    bool shows(const std::optional<std::string>& profile) const;
    bool operator==(const DownloadFilter&) const = default;
};

namespace LibrarySwipe {

inline constexpr double response = 0.205;
inline constexpr double omega = 30.649684425266276;
inline constexpr double flickSpeed = 0.8;
inline constexpr double contentFadeStart = 0.05, contentFadeEnd = 0.575;

enum class Pages { spacesAndLibrary, libraryOnly, none };
enum class ButtonSidebar { docked, hidden, none };
struct ButtonMotion {
    enum class Kind { slide, slideFromHidden, show, close };
    Kind kind = Kind::show;
    double to = 0;  // the reveal a slide ends at
    bool operator==(const ButtonMotion&) const = default;
};
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

std::optional<double> reveal(double from, double travel, double width, std::optional<double> toward);
double travelPastSpace(double from, double travel, double width);
double sidebarWidth(double reveal, double base, double library);
double libraryX(double reveal, double base, double library);
double railStretch(double reveal, double base, double library);
double contentScale(double reveal);
double contentAlpha(double reveal);
Point contentAnchor(double library, double height);
Point contentPoint(Point point, double reveal, Point anchor);
int detentPage(double reveal);
Pages pages(bool incognito, bool blank, bool swipeOff);
bool startsFromHiddenSidebar(bool floatingShown, bool onFirstSpace);
double floatingRetreat(double reveal, double library);
double pageEdgeFromHidden(double reveal, double library, double inset);

ButtonMotion buttonMotion(bool opening, ButtonSidebar sidebar, bool swiping);
double target(double reveal, double velocity);
// Samples are (seconds, horizontal points) in time order; the result is reveals per second.
double velocity(const std::vector<std::pair<double, double>>& samples, double width);
double settle(double from, double velocity, double to, double at);
double settleVelocity(double from, double velocity, double to, double at);
bool isSettled(double from, double velocity, double to, double at, double width);

}  // namespace LibrarySwipe

// A clock for one animation whose zero is fixed at its first frame, at most a frame late.
struct SettleClock {
    double started = 0;
    std::optional<double> origin;

    explicit SettleClock(double startedAt) : started(startedAt) {}
    double elapsed(double atFrame, double interval);
    double elapsed(double now) const;
    bool operator==(const SettleClock&) const = default;
};

namespace LibraryWidth {
inline constexpr double standard = 417, rail = 113, pageRoom = 56, pageMinimum = 509, minimum = 320;
double sidebar(std::optional<double> spacesCards, double window);
double page(double window, double library, std::optional<double> tabSidebar, double inset);
}  // namespace LibraryWidth

namespace LibraryShortcut {
enum class Step { show, close };
template <class Page>
Step step(const std::optional<Page>& requested, const std::optional<Page>& shown) {
    if (!shown) return Step::show;
    if (!requested || *requested == *shown) return Step::close;
    return Step::show;
}
}  // namespace LibraryShortcut

namespace LibraryEscape {
// Modifier bits as the key event gives them: Shift, Control, Option, Command.
inline constexpr std::uint64_t heldModifiers = 0x1E0000;
bool leaves(std::uint16_t keyCode, std::uint64_t modifiers, bool isRepeat, bool libraryShown, bool editingText);
}  // namespace LibraryEscape

}  // namespace morvane
