#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/RawEnum.h"

// The onboarding pages: their order, texts and buttons, the device drawing that illustrates
// them and the scale that makes a page fit. Titles mark emphasised words with asterisks.
namespace morvane::MobileOnboarding {

enum class Step { welcome, meet, browseForMe, pinch, icon, blocking, defaultBrowser };

struct Card {
    std::string title;
    std::string detail;
    std::string symbol;
    bool operator==(const Card&) const = default;
};

struct Mock {
    enum class Shape { phone, duoClosed, duoOpen };
    Shape shape = Shape::phone;
    Size size;
    Size logicalSize;  // the screen the drawing stands for, scaled to the drawing
    double columnWidth = 0;
    double keyWidth = 0;
    double keyHeight = 0;
    bool operator==(const Mock&) const = default;
};

inline constexpr std::string_view welcomeTitle = "Get what you want *twice* as fast.";
inline constexpr std::string_view meetTitle = "Meet your new favorite browser";
inline constexpr std::string_view browseTitle = "Let Morvane *search* and *summarize for you*";
inline constexpr std::string_view browseTryIt = "Try it!";
inline constexpr std::string_view pinchTitle = "*Pinch* to summarize any web page";
inline constexpr std::string_view iconTitle = "Pick an icon for your *home screen*";
inline constexpr std::string_view blockingTitle = "Get what you need, without the noise";
inline constexpr std::string_view blockingSwitch = "Block Ads and Trackers";
inline constexpr std::string_view defaultBrowserTitle = "Never see another ad.";
inline constexpr std::string_view defaultBrowserBody =
    "Make sure links from messages and other apps also open in Morvane, with adblock, every time.";
inline constexpr std::string_view defaultBrowserSkip = "Skip";
inline constexpr std::string_view howToTitle = "How to change your default browser";
inline constexpr std::string_view howToBody = "Set Morvane as your default to automatically open links from other apps.";
inline constexpr std::string_view howToOpen = "Open Morvane in Settings";
inline constexpr std::string_view howToLater = "Maybe later";

inline constexpr std::array<std::string_view, 5> sampleQueries{"things to do in paris", "vegetarian dinner ideas", "who are the beatles",
                                                               "risotto vs paella", "romantic shakespearean reply"};
inline constexpr std::array<std::string_view, 3> defaultBrowserSteps{
    "1. Open Morvane in Settings", "2. Tap on \u201CDefault Browser App\u201D", "3. Select Morvane"};

// The four selling points of the meet page.
std::span<const Card> cards();

// The two pages that try the AI features only when they can be used.
std::vector<Step> steps(bool canUseAI);
std::string_view buttonTitle(Step);
// The try-it pages offer Skip until the user has tried them, then Next.
bool showsNext(Step, bool tried);
bool showsSkip(Step, bool tried);
bool isVivid(Step);
// The text without its emphasis marks.
std::string plain(std::string_view text);

// A phone unless the window is squarer than 1.6 and has a safe-area inset on one side only.
Mock mock(Size window, double safeLeft, double safeRight);
// The scale (0 to 1) of the page's scalable part; without a reserved bottom the page may first
// run into the safe areas.
double fitScale(double available, double topInset, double bottomInset, double heading, double scalable, double topPadding,
                double spacing, double bottomReserved);

}  // namespace morvane::MobileOnboarding

namespace morvane {
template <> struct RawNames<MobileOnboarding::Step> {
    static constexpr std::array<std::string_view, 7> names{"welcome", "meet", "browseForMe", "pinch", "icon", "blocking", "defaultBrowser"};
};
template <> struct RawNames<MobileOnboarding::Mock::Shape> {
    static constexpr std::array<std::string_view, 3> names{"phone", "duoClosed", "duoOpen"};
};
}  // namespace morvane
