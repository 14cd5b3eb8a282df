/*
 * Holds the rules that turn a stored space theme into the one to draw, along with the built-in
 * themes and the JSON form. A theme whose appearance is "auto" may carry a second set of values
 * for dark mode; resolved picks one half and returns a copy with a definite appearance, leaving
 * the stored theme as it was. Decoding fills defaults for absent fields and is stricter about the
 * main values than about the optional dark half and wheel. Encoding goes through toJson, which
 * fixes the key order.
 */
#include "MorvaneCore/Spaces/SpaceTheme.h"

#include <algorithm>

#include "MorvaneCore/Style/HexColor.h"

namespace morvane {

std::string_view rawValue(SpaceThemeWheel wheel) {
    return wheel == SpaceThemeWheel::analogous ? "analogous" : "complimentary";
}

std::optional<SpaceThemeWheel> spaceThemeWheelFromRaw(std::string_view raw) {
    if (raw == "analogous") return SpaceThemeWheel::analogous;
    if (raw == "complimentary") return SpaceThemeWheel::complimentary;
    return std::nullopt;
}

// Copies the whole light theme first, so its key and wheel survive; the dark theme contributes
// only the six values of a variant, and its own key and wheel are dropped.
SpaceTheme SpaceTheme::following(const SpaceTheme& light, const SpaceTheme& dark) {
    SpaceTheme out = light;
    out.appearance = "auto";
    out.dark = Variant{dark.colors, dark.intensity, dark.noise, dark.vibrant, dark.accent, dark.solid};
    return out;
}

bool SpaceTheme::isDark() const {
    // The appearance is believed only when there is no key or an empty one. A theme with picked
    // key colours is judged by its first drawn colour instead, even if its appearance says "dark".
    if ((appearance == "dark" || appearance == "light") && (!key || key->empty())) return appearance == "dark";
    if (colors.empty()) return false;
    auto l = HexColor::luminance(colors.front());
    // A colour that yields no luminance counts as not dark.
    return l && *l < 0.45;
}

bool SpaceTheme::isLight(std::string_view appearance, bool systemDark, std::optional<bool> forcedDark) {
    // A forced choice outranks the theme's own appearance, which in turn outranks the system
    // setting. Any text other than "light" or "dark" follows the system.
    if (forcedDark) return !*forcedDark;
    if (appearance == "light") return true;
    if (appearance == "dark") return false;
    return !systemDark;
}

bool SpaceTheme::usesLightMaterial(bool systemDark, std::optional<bool> forcedDark) const {
    return isLight(appearance, systemDark, forcedDark);
}

SpaceTheme SpaceTheme::resolved(bool systemDark) const {
    if (appearance != "auto") return *this;
    SpaceTheme out = *this;
    // The dark half replaces all six drawn values. The variant has no key of its own, so the
    // theme's key stays, and isDark on the result therefore looks at the dark half's first colour.
    if (dark && systemDark) {
        out.colors = dark->colors;
        out.intensity = dark->intensity;
        out.noise = dark->noise;
        out.vibrant = dark->vibrant;
        out.accent = dark->accent;
        out.solid = dark->solid;
        out.appearance = "dark";
        // Clearing the variant leaves a plain single-appearance theme, so resolving the result
        // again returns it unchanged.
        out.dark.reset();
        out.wheel.reset();
        return out;
    }
    // In light mode the theme's own values already are the light half, so only the appearance and
    // the variant change; unlike the dark branch, the wheel is kept.
    if (dark) {
        out.appearance = "light";
        out.dark.reset();
        return out;
    }
    // Without a dark half the system setting plays no part: appearance is still "auto" here, so
    // isDark goes by the first colour. A theme starting with a dark colour comes out "dark" even
    // on a light system.
    out.appearance = isDark() ? "dark" : "light";
    return out;
}

// Maps intensity linearly to an opacity from 0.19 to 0.74; 0.5 gives 0.465, and values outside 0
// to 1 are clamped first.
double SpaceTheme::solidAlpha(double intensity) { return 0.19 + 0.55 * std::clamp(intensity, 0.0, 1.0); }

const std::vector<SpaceTheme>& SpaceTheme::presets() {
    static const std::vector<SpaceTheme> presets = [] {
        auto make = [](std::string a, std::string b, double intensity, double noise, std::string appearance) {
            SpaceTheme t;
            t.colors = {std::move(a), std::move(b)};
            t.intensity = intensity;
            t.noise = noise;
            t.appearance = std::move(appearance);
            return t;
        };
        return std::vector<SpaceTheme>{
            make("#1C242B", "#3A3660", 0.85, 0.18, "dark"), make("#1C1712", "#2E2620", 0.9, 0.22, "dark"),
            make("#181818", "#262626", 0.9, 0.12, "dark"),  make("#0F2420", "#2F6F5E", 0.75, 0.18, "dark"),
            make("#2A1A14", "#A2481D", 0.7, 0.2, "dark"),   make("#2A2310", "#7A5C0F", 0.75, 0.2, "dark"),
            make("#241C3A", "#6944AE", 0.75, 0.18, "dark"), make("#F8D558", "#A4F554", 0.45, 0.25, "light"),
            make("#C7CAFF", "#FFE5E5", 0.5, 0.1, "light"),  make("#F4F1EA", "#E6DCC8", 0.6, 0.15, "light"),
        };
    }();
    return presets;
}

const SpaceTheme& SpaceTheme::incognito() {
    static const SpaceTheme theme = [] {
        SpaceTheme t;
        t.colors = {"#141318", "#2B2638"};
        t.intensity = 0.9;
        t.noise = 0.14;
        t.appearance = "dark";
        return t;
    }();
    return theme;
}

namespace {

// A present value of the wrong type fails; missing or null gives the default.
template <class T>
T field(const Json& j, const char* name, T fallback) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return fallback;
    auto value = jsonDecode<T>(*it);
    if (!value) throw JsonDecodingError(std::string("The theme's ") + name + " has the wrong type.");
    return *value;
}

template <class T>
T required(const Json& j, const char* name) {
    auto it = j.find(name);
    // Unlike field, null is treated as missing and throws, because a variant without colours or
    // intensity cannot be drawn from defaults.
    if (it == j.end() || it->is_null()) throw JsonDecodingError(std::string("The variant has no ") + name + ".");
    auto value = jsonDecode<T>(*it);
    if (!value) throw JsonDecodingError(std::string("The variant's ") + name + " has the wrong type.");
    return *value;
}

}  // namespace

void from_json(const Json& j, SpaceTheme::Variant& v) {
    if (!j.is_object()) throw JsonDecodingError("A theme variant must be an object.");
    v.colors = required<std::vector<std::string>>(j, "colors");
    v.intensity = required<double>(j, "intensity");
    v.noise = field<double>(j, "noise", 0);
    v.vibrant = field<bool>(j, "vibrant", false);
    v.accent = field<std::optional<std::string>>(j, "accent", std::nullopt);
    v.solid = field<bool>(j, "solid", false);
}

void from_json(const Json& j, SpaceTheme& t) {
    if (!j.is_object()) throw JsonDecodingError("A theme must be an object.");
    t.colors = field<std::vector<std::string>>(j, "colors", {"#1C242B", "#3A3660"});
    t.intensity = field<double>(j, "intensity", 0.8);
    t.noise = field<double>(j, "noise", 0.15);
    t.appearance = field<std::string>(j, "appearance", "auto");
    t.vibrant = field<bool>(j, "vibrant", false);
    t.accent = field<std::optional<std::string>>(j, "accent", std::nullopt);
    t.solid = field<bool>(j, "solid", false);
    t.key = field<std::optional<std::vector<std::string>>>(j, "key", std::nullopt);
    // Cleared first because the target may already hold a variant, which would otherwise survive
    // when the JSON has none.
    t.dark.reset();
    if (auto it = j.find("dark"); it != j.end() && !it->is_null()) {
        try {
            t.dark = it->get<SpaceTheme::Variant>();
        } catch (const std::exception&) {
            t.dark.reset();
        }
    }
    t.wheel.reset();
    if (auto it = j.find("wheel"); it != j.end() && it->is_string()) t.wheel = spaceThemeWheelFromRaw(it->get_ref<const std::string&>());
}

OrderedJson toOrderedJson(const SpaceTheme::Variant& v) {
    OrderedJson j;
    j["colors"] = v.colors;
    j["intensity"] = v.intensity;
    j["noise"] = v.noise;
    j["vibrant"] = v.vibrant;
    // An absent accent is left out rather than written as null; decoding reads both the same way.
    if (v.accent) j["accent"] = *v.accent;
    j["solid"] = v.solid;
    return j;
}

OrderedJson SpaceTheme::toJson() const {
    OrderedJson j;
    j["colors"] = colors;
    j["intensity"] = intensity;
    j["noise"] = noise;
    j["appearance"] = appearance;
    j["vibrant"] = vibrant;
    if (accent) j["accent"] = *accent;
    j["solid"] = solid;
    if (dark) j["dark"] = toOrderedJson(*dark);
    if (key) j["key"] = *key;
    if (wheel) j["wheel"] = std::string(rawValue(*wheel));
    return j;
}

// The ordered and the plain JSON are different types, so the value crosses over as text. Both
// directions of field naming thus stay defined in one place, toOrderedJson.
void to_json(Json& j, const SpaceTheme::Variant& v) { j = Json::parse(toOrderedJson(v).dump()); }
void to_json(Json& j, const SpaceTheme& t) { j = Json::parse(t.toJson().dump()); }

}  // namespace morvane
