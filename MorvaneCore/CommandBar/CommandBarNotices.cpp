#include "MorvaneCore/CommandBar/CommandBarNotices.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Style/HexColor.h"

namespace morvane {

namespace PasteAndGo {

std::optional<std::string> line(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string joined = Text::joinedWords(*text);
    if (joined.empty() || Text::graphemeCount(joined) > longestLine) return std::nullopt;
    return joined;
}

Outcome outcome(bool typing, const std::optional<std::string>& clipboard) {
    if (typing) return {Outcome::Kind::paste, {}};
    if (auto one = line(clipboard)) return {Outcome::Kind::open, std::move(*one)};
    return {Outcome::Kind::nothing, {}};
}

}  // namespace PasteAndGo

namespace SearchSuggestionsNotice {

bool showsBadge(bool suggestionsOn, bool dismissed, bool bannerShown, bool scoped, bool offersSite) {
    return suggestionsOn && !dismissed && !bannerShown && !scoped && !offersSite;
}

bool showsBanner(bool suggestionsOn, bool dismissed, bool bannerShown) { return suggestionsOn && !dismissed && bannerShown; }

int rowsListed(int rows, int maxRows, bool banner) { return banner ? std::min(rows, std::max(maxRows - 1, 0)) : rows; }

int rowPlaces(int rows, bool banner) { return banner ? rows + 1 : rows; }

namespace {
// Darkened toward black by `dark`, then moved toward white by `light`.
RGB toned(const RGB& c, double dark, double light) {
    auto one = [&](double v) {
        const double m = v * dark;
        return m + (1 - m) * light;
    };
    return {one(c.r), one(c.g), one(c.b)};
}
}  // namespace

RGB buttonFill(const RGB& selection) { return toned(selection, 0.377, 0.094); }
RGB buttonOutline(const RGB& selection) { return toned(selection, 0.67, 0.25); }

}  // namespace SearchSuggestionsNotice

namespace ChatGPTCommandBar {

const SiteSearch& site() { return SiteSearch::chatGPT(); }

std::string settingsDetail(const std::optional<std::string>& shortcut) {
    if (!shortcut || shortcut->empty())
        return "Add ChatGPT to your Search suggestions, or start typing ChatGPT, hit Tab, to ask any question instantly.";
    return "Add ChatGPT to your Search suggestions, or press " + *shortcut + " to ask any question instantly.";
}

std::vector<SiteSearch> sites(bool enabled) {
    auto all = SiteSearch::all();
    if (enabled) all.push_back(site());
    return all;
}

bool offersAskRow(std::string_view query, bool enabled, bool looksLikeURL) {
    return enabled && !looksLikeURL && !Text::trimmingWhitespace(query).empty();
}

std::size_t askRowIndex(std::size_t rowCount) { return std::min<std::size_t>(rowCount, 2); }

Opening newMessage(bool enabled) { return enabled ? Opening::scopedToChatGPT : Opening::plainBar; }

}  // namespace ChatGPTCommandBar

namespace ScopedSearchFill {

std::optional<RGB> fill(bool enabled, const std::optional<std::string>& siteColor, const RGB& space, bool dark) {
    if (!enabled) return std::nullopt;
    RGB base = space;
    if (siteColor)
        if (auto c = HexColor::components(*siteColor)) base = {c->r, c->g, c->b};
    const double hi = std::max({base.r, base.g, base.b});
    const double lo = std::min({base.r, base.g, base.b});
    const double chroma = hi - lo;
    if (chroma <= 0.00001) return std::nullopt;
    if (chroma / (1 - std::abs(hi + lo - 1)) < 0.08) return std::nullopt;
    double sixths = 0;
    if (base.r == hi) sixths = std::fmod((base.g - base.b) / chroma, 6.0);
    else if (base.g == hi) sixths = (base.b - base.r) / chroma + 2;
    else sixths = (base.r - base.g) / chroma + 4;
    double hue = sixths / 6;
    if (hue < 0) hue += 1;
    return dark ? rgb(hue, saturation, darkLightness) : rgb(hue, lightSaturation, lightLightness);
}

RGB rgb(double h, double s, double l) {
    const double h6 = h * 6;
    const int sector = static_cast<int>(std::fmod(std::trunc(h6), 6.0));
    const double c = (1 - std::abs(2 * l - 1)) * s;
    const double x = c * (1 - std::abs(std::fmod(h6, 2.0) - 1));
    const double m = l - c / 2;
    RGB out;
    switch (sector) {
    case 0: out = {c, x, 0}; break;
    case 1: out = {x, c, 0}; break;
    case 2: out = {0, c, x}; break;
    case 3: out = {0, x, c}; break;
    case 4: out = {x, 0, c}; break;
    default: out = {c, 0, x}; break;
    }
    return {out.r + m, out.g + m, out.b + m};
}

}  // namespace ScopedSearchFill

}  // namespace morvane
