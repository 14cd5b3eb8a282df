/*
 * Turns the window theme in a space's JSON into a SpaceTheme. The entry point picks either a light
 * and dark pair or one single variant; variantTheme then tries a plain colour, a gradient and last
 * the window's mid tone. The small lookup helpers accept null and answer with null or nothing on a
 * missing key or wrong type, so calls chain without checks in between.
 */
#include "MorvaneCore/Import/ZodThemeImport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MorvaneCore/Style/HexColor.h"
#include "MorvaneCore/Style/RGB.h"

namespace morvane::ZodThemeImport {

namespace {

// The result points into the caller's JSON and is valid only while that stays alive and unchanged.
const Json* member(const Json* object, const char* key) {
    if (!object || !object->is_object()) return nullptr;
    auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}

// Every step, the last included, must be an object: a path that ends at a number or an array gives
// null.
const Json* objectAt(const Json* object, std::initializer_list<const char*> path) {
    const Json* at = object;
    for (const char* key : path) {
        at = member(at, key);
        if (!at || !at->is_object()) return nullptr;
    }
    return at;
}

std::optional<double> number(const Json* object, const char* key) {
    const Json* v = member(object, key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

// A missing or non-numeric channel counts as 0, and 1.2 is cut to 1.
double component(const Json& colour, const char* key) { return std::clamp(number(&colour, key).value_or(0), 0.0, 1.0); }

RGB colourOf(const Json& colour) { return {component(colour, "red"), component(colour, "green"), component(colour, "blue")}; }

std::string hexOf(const RGB& c) { return HexColor::hex(c.r, c.g, c.b); }

SpaceTheme make(std::vector<std::string> colors, double intensity, double noise, std::string appearance, bool vibrant,
                std::string accent, bool solid) {
    SpaceTheme t;
    t.colors = std::move(colors);
    t.intensity = intensity;
    t.noise = noise;
    t.appearance = std::move(appearance);
    t.vibrant = vibrant;
    t.accent = std::move(accent);
    t.solid = solid;
    return t;
}

bool isArrayOfObjects(const Json* v) {
    // An empty array passes too, so a caller that needs an element has to test for that itself.
    return v && v->is_array() && std::all_of(v->begin(), v->end(), [](const Json& e) { return e.is_object(); });
}

std::optional<SpaceTheme> single(const Json* fill, const std::string& appearance) {
    const Json* body = objectAt(fill, {"blendedSingleColor", "_0"});
    const Json* colour = objectAt(body, {"color"});
    // A missing body makes colour null as well, so this one test covers both.
    if (!colour) return std::nullopt;
    auto hex = hexOf(colourOf(*colour));
    const Json* modifiers = objectAt(body, {"modifiers"});
    return make({hex}, number(modifiers, "intensityFactor").value_or(1.0), number(modifiers, "noiseFactor").value_or(0),
                appearance, false, hex, true);
}

std::optional<SpaceTheme> gradient(const Json* fill, const std::string& appearance, bool vibrant) {
    const Json* body = objectAt(fill, {"blendedGradient", "_0"});
    const Json* baseList = member(body, "baseColors");
    if (!body || !isArrayOfObjects(baseList) || baseList->empty()) return std::nullopt;
    std::vector<RGB> base;
    for (const auto& c : *baseList) base.push_back(colourOf(c));
    struct Overlay {
        RGB colour;
        std::optional<double> alpha;  // as stored, before clamping
    };
    std::vector<Overlay> overlays;
    if (const Json* list = member(body, "overlayColors"); isArrayOfObjects(list))
        for (const auto& c : *list) overlays.push_back({colourOf(c), number(&c, "alpha")});

    const RGB& b0 = base.front();
    const RGB& b1 = base.size() > 1 ? base[1] : base.front();
    std::vector<RGB> colours;
    // Two colours come out even from a single base colour, which then serves for both. An overlay
    // with alpha 0.5 is mixed in at 0.5 * 0.85 = 0.425; overlays after the second are not used
    // here.
    for (std::size_t index : {0u, 1u}) {
        RGB value = base[std::min(index, base.size() - 1)];
        if (index == 0) value = value.mixed(b1, 0.1);
        if (index < overlays.size()) {
            double alpha = std::clamp(overlays[index].alpha.value_or(0), 0.0, 1.0);
            value = value.mixed(overlays[index].colour, alpha * 0.85);
        }
        colours.push_back(value);
    }
    const Json* modifiers = objectAt(body, {"modifiers"});
    double intensity = number(modifiers, "intensityFactor").value_or(0.5);
    // Replaces both colours computed above. The last overlay with a stored alpha above 0 supplies
    // the second one; without such an overlay b1 does.
    if (vibrant && appearance != "dark") {
        RGB o = b1;
        for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
            if (it->alpha && *it->alpha > 0) {
                o = it->colour;
                break;
            }
        colours = {b0.mixed(b1, 0.15).mixed(RGB::white(), 0.3), b0.mixed(o, 0.3).mixed(RGB::white(), 0.2)};
    }
    std::vector<std::string> hexes;
    for (const auto& c : colours) hexes.push_back(hexOf(c));
    if (appearance == "dark" && !vibrant) {
        for (std::size_t i = 0; i < hexes.size(); ++i) {
            const RGB& c = colours[i];
            // Dimmed from the colour's bytes, to whole bytes again.
            auto dim = [](double channel, double lift) { return std::round(std::round(channel * 255) * 0.27 + lift) / 255; };
            // A red of 1.0 becomes 255 * 0.27 + 43 = 111.85, rounded to 112, while black comes out
            // as 43, 38, 50 rather than staying black.
            hexes[i] = HexColor::hex(dim(c.r, 43), dim(c.g, 38), dim(c.b, 50));
        }
        // Overrides the stored intensity factor, for dark themes that are not vibrant.
        intensity = 1.0;
    }
    double noise = modifiers ? number(modifiers, "noiseFactor").value_or(0.15) : 0.15;
    // The accent is the first base colour as read, neither mixed nor dimmed.
    return make(std::move(hexes), intensity, noise, appearance, vibrant, hexOf(b0), false);
}

std::optional<SpaceTheme> variantTheme(const Json& variant, std::string appearance, const Json* windowTheme) {
    // A stored appearance wins over the caller's, and has to be settled first because gradient
    // chooses its colours by it.
    if (const Json* replaced = member(&variant, "contentOverBackgroundAppearance"); replaced && replaced->is_string())
        appearance = replaced->get<std::string>();
    const Json* flag = member(&variant, "isVibrant");
    bool vibrant = flag && flag->is_boolean() && flag->get<bool>();
    if (const Json* fill = objectAt(&variant, {"style", "color", "_0"})) {
        if (auto t = single(fill, appearance)) return t;
        if (auto t = gradient(fill, appearance, vibrant)) return t;
    }
    // Reached when the style is missing or fits neither form.
    if (const Json* midTone = objectAt(windowTheme, {"primaryColorPalette", "midTone"})) {
        auto hex = hexOf(colourOf(*midTone));
        return make({hex}, 1.0, 0, appearance, false, hex, true);
    }
    return std::nullopt;
}

}  // namespace

std::optional<SpaceTheme> theme(const Json& space) {
    const Json* windowTheme = objectAt(&space, {"customInfo", "windowTheme"});
    const Json* background = objectAt(windowTheme, {"background"});
    if (!background) return std::nullopt;
    // Once this object exists the single form is not tried, even if neither variant gives a theme.
    if (const Json* both = objectAt(background, {"appearanceBased"})) {
        const Json* lightVariant = objectAt(both, {"light"});
        const Json* darkVariant = objectAt(both, {"dark"});
        auto light = lightVariant ? variantTheme(*lightVariant, "light", windowTheme) : std::nullopt;
        auto dark = darkVariant ? variantTheme(*darkVariant, "dark", windowTheme) : std::nullopt;
        if (light && dark) return SpaceTheme::following(*light, *dark);
        // One variant alone is returned as it is, with its own appearance; if both failed, the
        // result is empty.
        return light ? light : dark;
    }
    if (const Json* one = objectAt(background, {"single", "_0"})) {
        auto t = variantTheme(*one, "auto", windowTheme);
        // "auto" can only be settled once the colours are known. Until then gradient treats it as
        // not dark, so a theme that becomes dark here has not been dimmed.
        if (t && t->appearance == "auto") t->appearance = t->isDark() ? "dark" : "light";
        return t;
    }
    return std::nullopt;
}

}  // namespace morvane::ZodThemeImport
