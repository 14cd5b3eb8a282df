#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// One site's restyling: a tint or inversion, contrast, brightness and saturation, a font, text
// scale and case, hidden elements, and the user's own CSS and script. Nothing is clamped here.
struct Boost {
    enum class TextCase { none, upper, lower, capitalize };

    // The tint in the form an engine that draws it itself takes.
    struct Colorize {
        double hue = 0, darkHue = 0, saturationAdded = 0, saturationKept = 0, lightnessAtBlack = 0, lightnessScale = 0;
        bool operator==(const Colorize&) const = default;

        struct RGB {
            double r = 0, g = 0, b = 0;
        };
        RGB apply(double r, double g, double b) const;
        // The six fields, "%.6g" each, joined by ",".
        std::string engineString() const;
    };

    static constexpr std::array<std::string_view, 20> fonts{
        "-apple-system", "ui-rounded",   "ui-serif",    "ui-monospace",        "Helvetica Neue", "Avenir Next",     "Futura",
        "Gill Sans",     "Optima",       "Georgia",     "Palatino",            "Baskerville",    "Didot",           "American Typewriter",
        "Menlo",         "Snell Roundhand", "Copperplate", "Chalkboard SE",    "Rockwell",       "Marker Felt"};

    UUID id;
    std::string host;
    std::string name;
    bool enabled = true;
    double hue = 0;
    double strength = 0;
    double darkHue = 0.125;
    bool invert = false;
    double contrast = 50;
    double brightness = 50;
    double saturation = 50;
    std::optional<std::int64_t> font;
    double textScale = 1.0;
    TextCase textCase = TextCase::none;
    std::vector<std::string> zapped;
    std::string css;
    std::string js;

    Boost(UUID id, std::string_view host, std::string name);
    bool operator==(const Boost&) const = default;

    // Lower case, one leading "www." dropped; nothing else.
    static std::string siteHost(std::string_view host);
    // The list's boosts for the page's site, enabled or not, in list order.
    static std::vector<Boost> onSite(std::string_view url, const std::vector<Boost>& boosts);
    static std::vector<Boost> applying(std::string_view url, const std::vector<Boost>& boosts);
    static bool engineDrawsTint(bool chromiumEngine, bool webKitPage) { return chromiumEngine && !webKitPage; }
    static std::string_view title(TextCase textCase);

    bool colorsUntouched() const;
    std::optional<Colorize> tint() const;
    // The page's style sheet; with `engineTints` the tint is left to the engine.
    std::string stylesheet(bool engineTints = false) const;

    // Appends a selector to `zapped` once; selectors come from pages, so only plain ones are
    // kept (a brace or at-rule would escape the hiding rule).
    void zap(std::string_view selector);
    void unzap(std::string_view selector);
};

template <>
struct RawNames<Boost::TextCase> {
    static constexpr std::array<std::string_view, 4> names{"none", "upper", "lower", "capitalize"};
};

// Keys in field order, "font" only when set.
OrderedJson encodeBoost(const Boost& boost);
// Fails as a whole, naming the key, on a missing required key or a value of the wrong type.
std::expected<Boost, std::string> decodeBoost(const Json& j);

}  // namespace morvane
