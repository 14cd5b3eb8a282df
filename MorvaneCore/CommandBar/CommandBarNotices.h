#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Search/SiteSearch.h"
#include "MorvaneCore/Style/RGB.h"

namespace morvane {

// The paste-and-go command: paste while typing, else go to the clipboard as one line.
namespace PasteAndGo {

struct Outcome {
    enum class Kind { open, paste, nothing };
    Kind kind = Kind::nothing;
    std::string line;  // for open
    bool operator==(const Outcome&) const = default;
};

inline constexpr std::size_t longestLine = 2048;  // characters
// The text's words joined by single spaces; none when nothing is left or the line is too long.
std::optional<std::string> line(const std::optional<std::string>& text);
Outcome outcome(bool typing, const std::optional<std::string>& clipboard);

}  // namespace PasteAndGo

// The notice about search suggestions: a badge, or once opened a banner in one row's place.
namespace SearchSuggestionsNotice {

inline constexpr double bannerHeight = 60;

bool showsBadge(bool suggestionsOn, bool dismissed, bool bannerShown, bool scoped, bool offersSite);
bool showsBanner(bool suggestionsOn, bool dismissed, bool bannerShown);
int rowsListed(int rows, int maxRows, bool banner);
int rowPlaces(int rows, bool banner);
// The notice button's colours from the bar's selection colour.
RGB buttonFill(const RGB& selection);
RGB buttonOutline(const RGB& selection);

}  // namespace SearchSuggestionsNotice

// Asking ChatGPT from the command bar, once the user switches it on.
namespace ChatGPTCommandBar {

inline constexpr std::string_view ask = "Ask ChatGPT";
inline constexpr std::string_view placeholder = "Send a Message\u2026";
inline constexpr std::string_view actionID = "newChatGPTMessage";
inline constexpr std::string_view actionName = "New ChatGPT Message";
inline constexpr std::string_view settingsTitle = "ChatGPT in the Command Bar";

enum class Opening { scopedToChatGPT, plainBar };

const SiteSearch& site();
std::string settingsDetail(const std::optional<std::string>& shortcut);
std::vector<SiteSearch> sites(bool enabled);
bool offersAskRow(std::string_view query, bool enabled, bool looksLikeURL);
std::size_t askRowIndex(std::size_t rowCount);
Opening newMessage(bool enabled);

}  // namespace ChatGPTCommandBar

// The tint of a command bar scoped to a site: the site's (or the space's) hue at a fixed
// saturation and lightness.
namespace ScopedSearchFill {

inline constexpr double saturation = 0.36;
inline constexpr double darkLightness = 0.215;
inline constexpr double lightSaturation = 0.55;
inline constexpr double lightLightness = 0.92;

// None when not wanted, or for a grey or nearly grey colour.
std::optional<RGB> fill(bool enabled, const std::optional<std::string>& siteColor, const RGB& space, bool dark);
RGB rgb(double h, double s, double l);

}  // namespace ScopedSearchFill

}  // namespace morvane
