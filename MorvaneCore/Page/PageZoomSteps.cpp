/*
 * Does the arithmetic of page zoom and takes apart the engine's menu labels. Zoom levels are
 * logarithmic, and next and label go through the level and factor conversions. In the menu half,
 * imageSearch uses argument to pull a name out of one label and puts it into another template.
 */
#include "MorvaneCore/Page/PageZoomSteps.h"

#include <cmath>
#include <vector>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace PageZoomSteps {

// Each level multiplies the size by 1.2: level 0 is 100%, 1 is 120% and -1 about 83%. The factor
// must be above zero.
double level(double factor) { return std::log(factor) / std::log(1.2); }
double factor(double level) { return std::pow(1.2, level); }

std::optional<double> next(double from, bool zoomIn) {
    std::optional<double> best;
    for (double f : presetFactors) {
        double l = level(f);
        // The 0.001 margin keeps a preset that differs from the current level only by rounding
        // from being its own next step. Past the last preset the result is none.
        if (zoomIn && l > from + 0.001 && (!best || l < *best)) best = l;
        if (!zoomIn && l < from - 0.001 && (!best || l > *best)) best = l;
    }
    return best;
}

std::string label(double level) {
    double percent = std::round(factor(level) * 100);  // halves away from zero
    // Casting a non-finite or too large double to long long is undefined, so those values stop
    // here.
    if (!std::isfinite(percent) || std::abs(percent) >= 9.2e18) return "?%";
    return std::to_string(static_cast<long long>(percent)) + "%";
}

}  // namespace PageZoomSteps

namespace PageMenuLabels {

// Drops a bracketed mnemonic whole, a single "&" alone, and halves a doubled one: "Save(&S)" gives
// "Save", "&Copy" gives "Copy", "R&&D" gives "R&D".
std::string withoutMnemonics(std::string_view label) {
    const std::vector<std::string> c = Text::graphemes(label);
    std::string out;
    for (std::size_t i = 0; i < c.size();) {
        if (c[i] == "(" && i + 3 < c.size() && c[i + 1] == "&" && c[i + 3] == ")") {
            i += 4;
        } else if (c[i] == "&") {
            if (i + 1 < c.size() && c[i + 1] == "&") out += "&", i += 2;
            else i += 1;
        } else {
            out += c[i++];
        }
    }
    return out;
}

std::optional<std::string> argument(std::string_view label, std::string_view templateText) {
    const std::string text = withoutMnemonics(label), pattern = withoutMnemonics(templateText);
    auto at = pattern.find("$1");
    if (at == std::string::npos || pattern.find("$1", at + 2) != std::string::npos) return std::nullopt;
    const std::string prefix = pattern.substr(0, at), suffix = pattern.substr(at + 2);
    // The length check stops prefix and suffix from sharing characters: with "a$1a", the text "a"
    // passes both other tests, and the length below would wrap around.
    if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix)) return std::nullopt;
    return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
}

std::optional<std::string> imageSearch(std::string_view lensLabel, std::string_view lensTemplate, std::string_view webTemplate) {
    if (webTemplate.find("$1") == std::string_view::npos) return std::nullopt;
    auto name = argument(lensLabel, lensTemplate);
    if (!name || name->empty()) return std::nullopt;
    std::string out;
    // Walks the template and not the result, so a "$1" inside the name is never expanded again.
    for (std::size_t i = 0; i < webTemplate.size();) {
        if (webTemplate.substr(i).starts_with("$1")) out += *name, i += 2;
        else out += webTemplate[i++];
    }
    return out;
}

}  // namespace PageMenuLabels

}  // namespace morvane
