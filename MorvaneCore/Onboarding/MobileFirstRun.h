#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

// The tablet's first-run walk: whether to show it, its pages, its buttons and its texts.
namespace morvane::MobileFirstRun {

enum class Step { welcome, connect, makeItYours };
enum class Decision { show, hide, hideForGood };
// How the agent acts on pages.
enum class Mode { askFirst, auto_ };

struct Feature {
    std::string title;
    std::string detail;
    std::string symbol;
    bool operator==(const Feature&) const = default;
};

struct Provider {
    std::string id;  // a provider identifier's raw text
    std::string name;
    std::string models;
    bool operator==(const Provider&) const = default;
};

inline constexpr std::string_view doneKey = "morvane.firstRunDone";
// Files in the data folder whose presence shows the program has run before.
inline constexpr std::array<std::string_view, 3> dataFiles{"pad-sidebar.json", "pad-state.json", "pad-settings.json"};
inline constexpr Mode initialMode = Mode::askFirst;

inline constexpr std::string_view welcomeTitle = "Welcome to Morvane";
inline constexpr std::string_view welcomeSubtitle = "A browser that can also do the browsing for you.";
inline constexpr std::string_view connectTitle = "Connect a model";
inline constexpr std::string_view connectSubtitle =
    "Morvane runs on your own key and you pay the provider directly. Pick one to start.";
inline constexpr std::string_view skipForNow = "Skip for now";
inline constexpr std::string_view yoursTitle = "Make it yours";
inline constexpr std::string_view yoursSubtitle = "All of this can be changed later in Settings.";
inline constexpr std::string_view defaultBrowserTitle = "Default browser";
inline constexpr std::string_view modesHeading = "When the agent acts";

const std::string& connectNote();
const std::string& defaultBrowserDetail();
std::span<const Feature> features();
std::span<const Provider> providers();

std::string_view title(Mode);
std::string_view detail(Mode);

// The first rule that matches decides: an explicit answer, then test data or a finished run,
// then signs of an earlier install.
Decision decide(std::optional<std::string_view> asked, bool testData, bool done, bool hadData, bool keysMigrated);
// Names compare exactly, as the folder lists them.
bool hadData(std::span<const std::string> files);
std::optional<Step> next(Step after);
int dot(Step);
// Only the connect page holds the walk back, until a key is stored.
bool canContinue(Step, bool hasKey);
std::string_view buttonTitle(Step);

}  // namespace morvane::MobileFirstRun

namespace morvane {
template <> struct RawNames<MobileFirstRun::Step> {
    static constexpr std::array<std::string_view, 3> names{"welcome", "connect", "makeItYours"};
};
template <> struct RawNames<MobileFirstRun::Mode> {
    static constexpr std::array<std::string_view, 2> names{"askFirst", "auto"};
};
}  // namespace morvane
