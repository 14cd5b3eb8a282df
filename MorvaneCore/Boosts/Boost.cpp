/*
 * Matches a page's address to the boosts for its site, turns a boost into CSS or into tint
 * coefficients, and converts boosts to and from JSON. A tint has two routes: stylesheet
 * approximates it with CSS filters, or leaves it out when engineTints is set, so that the numbers
 * from tint can be used instead. Both routes read hue and strength, but darkHue reaches only the
 * second.
 */
#include "MorvaneCore/Boosts/Boost.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "MorvaneCore/Boosts/BoostZap.h"
#include "MorvaneCore/Foundation/PublicSuffix.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

// printf's "%.Ng" in the C locale whatever the process locale is.
std::string general(double value, int precision) {
    char digits[64];
    auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, precision).ptr;
    return std::string(digits, end);
}

// Three significant digits, not three decimals: 322.4 becomes "322" and 1.2345 becomes "1.23".
std::string g3(double value) { return general(value, 3); }

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// Inverting pictures a second time roughly cancels the inversion of the whole page, so photos keep
// close to their own colours.
constexpr std::string_view pictureRule = "img, video, picture, canvas, iframe, svg image { filter: invert(1) hue-rotate(180deg) !important; }";

}  // namespace

Boost::Boost(UUID id_, std::string_view host_, std::string name_) : id(id_), host(siteHost(host_)), name(std::move(name_)) {}

std::string Boost::siteHost(std::string_view host) {
    std::string out = Text::lowercased(host);
    if (out.starts_with("www.")) out.erase(0, 4);
    return out;
}

std::vector<Boost> Boost::onSite(std::string_view url, const std::vector<Boost>& boosts) {
    auto parsed = URL::parse(url);
    if (!parsed) return {};
    auto host = parsed->host();
    if (!host) return {};
    const std::string page = siteHost(*host);
    std::vector<Boost> out;
    // With the host "example.com", "news.example.com" matches because a dot precedes the suffix,
    // while "badexample.com" does not. The strict size test keeps the index of that dot from
    // wrapping below zero.
    for (const Boost& boost : boosts) {
        // A public suffix ("co.uk", "github.io") names no one site: it does not reach the sites under it.
        bool matches = page == boost.host || (page.size() > boost.host.size() && page.ends_with(boost.host) &&
                                              page[page.size() - boost.host.size() - 1] == '.' && !isPublicSuffix(boost.host));
        if (matches) out.push_back(boost);
    }
    return out;
}

std::vector<Boost> Boost::applying(std::string_view url, const std::vector<Boost>& boosts) {
    std::vector<Boost> out = onSite(url, boosts);
    std::erase_if(out, [](const Boost& b) { return !b.enabled; });
    return out;
}

std::string_view Boost::title(TextCase textCase) {
    switch (textCase) {
        case TextCase::none: return "As Is";
        case TextCase::upper: return "UPPERCASE";
        case TextCase::lower: return "lowercase";
        case TextCase::capitalize: return "Title Case";
    }
    return "As Is";
}

bool Boost::colorsUntouched() const {
    // Hue is not compared, since it changes nothing while strength is 0. Exact comparison works
    // because 0.125 and 50 have exact binary forms.
    return strength == 0 && darkHue == 0.125 && !invert && contrast == 50 && brightness == 50 && saturation == 50;
}

std::optional<Boost::Colorize> Boost::tint() const {
    // Written as a negation so that a NaN strength also gives no tint.
    if (!(strength > 0)) return std::nullopt;
    double s = std::min(strength, 1.0);
    // At strength 1, k is 0.5: black is lifted to lightness 0.2 and white lands at 0.2 + 0.7 =
    // 0.9. The kept share of saturation is 0.5 at any strength, so even a faint tint halves the
    // page's own saturation before adding k.
    double k = 0.5 * std::pow(s, 1.2);
    return Colorize{hue, darkHue, k, 0.5, 0.4 * k, 1 - 0.6 * k};
}

// Takes channels from 0 to 1 through HSL and back, discarding the colour's own hue: only its
// lightness and saturation shape the result.
Boost::Colorize::RGB Boost::Colorize::apply(double r, double g, double b) const {
    double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    double L = (hi + lo) / 2;
    // Greys, black and white have no spread between channels; the test spares black and white a
    // division of 0 by 0.
    double S = hi - lo > 0 ? (hi - lo) / (1 - std::abs(2 * L - 1)) : 0;
    // Darker colours are turned further: with darkHue 0.125, black shifts by an eighth of a turn
    // and white not at all.
    double H = hue + (1 - L) * darkHue;
    double S2 = std::clamp(saturationAdded + S * saturationKept, 0.0, 1.0);
    double L2 = std::clamp(lightnessAtBlack + L * lightnessScale, 0.0, 1.0);
    double q = L2 < 0.5 ? L2 * (1 + S2) : L2 + S2 - L2 * S2;
    double p = 2 * L2 - q;
    auto channel = [&](double x) {
        // Hue is counted in turns, and taking the fraction wraps values below 0 or above 1, which
        // the thirds added and subtracted below readily produce.
        double t = x - std::floor(x);
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    return {channel(H + 1.0 / 3), channel(H), channel(H - 1.0 / 3)};
}

std::string Boost::Colorize::engineString() const {
    return joined({general(hue, 6), general(darkHue, 6), general(saturationAdded, 6), general(saturationKept, 6), general(lightnessAtBlack, 6),
                   general(lightnessScale, 6)},
                  ",");
}

std::string Boost::stylesheet(bool engineTints) const {
    // Gathered into a single declaration, because a second filter rule on html would replace the
    // first instead of adding to it.
    std::vector<std::string> filters;
    if (invert) filters.push_back("invert(1) hue-rotate(180deg)");
    if (strength > 0 && !engineTints) {
        // Filters run in the order listed, and sepia has to come first: rotating the hue of a pure
        // grey leaves it grey. Hue 0.5 with strength 0.5 gives sepia(0.5) hue-rotate(142deg)
        // saturate(2).
        filters.push_back("sepia(" + g3(strength) + ")");
        filters.push_back("hue-rotate(" + g3(hue * 360 - 38) + "deg)");
        filters.push_back("saturate(" + g3(strength * 2 + 1) + ")");
    }
    // 50 is neutral for these three settings and adds no filter; 75 gives a factor of 1.5 and 0
    // gives 0.
    if (contrast != 50) filters.push_back("contrast(" + g3(contrast / 50) + ")");
    if (brightness != 50) filters.push_back("brightness(" + g3(brightness / 50) + ")");
    if (saturation != 50) filters.push_back("saturate(" + g3(saturation / 50) + ")");

    std::vector<std::string> rules;
    if (!filters.empty()) {
        rules.push_back("html { filter: " + joined(filters, " ") + " !important; }");
        if (invert) rules.emplace_back(pictureRule);
    }
    // An index outside the table adds no rule. The index is what gets encoded, so reordering the
    // table would change the font of boosts already saved.
    if (font && *font >= 0 && *font < static_cast<std::int64_t>(fonts.size()))
        rules.push_back("body, body * { font-family: \"" + std::string(fonts[static_cast<std::size_t>(*font)]) + "\", sans-serif !important; }");
    if (textScale != 1) rules.push_back("html { zoom: " + g3(textScale) + " !important; }");
    switch (textCase) {
        case TextCase::none: break;
        case TextCase::upper: rules.emplace_back("body, body * { text-transform: uppercase !important; }"); break;
        case TextCase::lower: rules.emplace_back("body, body * { text-transform: lowercase !important; }"); break;
        case TextCase::capitalize: rules.emplace_back("body, body * { text-transform: capitalize !important; }"); break;
    }
    // One invalid selector makes CSS drop the whole rule, which would bring every hidden element
    // back.
    if (!zapped.empty()) rules.push_back(joined(zapped, ", ") + " { display: none !important; }");
    // The user's CSS goes last, so it wins over the rules above at equal specificity and
    // importance, and an unclosed brace in it cannot swallow them.
    if (!css.empty()) rules.push_back(css);
    return joined(rules, "\n");
}

OrderedJson encodeBoost(const Boost& b) {
    OrderedJson j = OrderedJson::object();
    j["id"] = b.id.string();
    j["host"] = b.host;
    j["name"] = b.name;
    j["enabled"] = b.enabled;
    j["hue"] = b.hue;
    j["strength"] = b.strength;
    j["darkHue"] = b.darkHue;
    j["invert"] = b.invert;
    j["contrast"] = b.contrast;
    j["brightness"] = b.brightness;
    j["saturation"] = b.saturation;
    if (b.font) j["font"] = *b.font;
    j["textScale"] = b.textScale;
    j["textCase"] = rawValue(b.textCase);
    j["zapped"] = b.zapped;
    j["css"] = b.css;
    j["js"] = b.js;
    return j;
}

std::expected<Boost, std::string> decodeBoost(const Json& j) {
    if (!j.is_object()) return std::unexpected("A boost is not a JSON object.");
    std::string failed;
    // After the first failure the remaining calls do nothing, so the error names the first bad key
    // in the order of the calls below.
    auto req = [&]<class T>(std::string_view key, T& out) {
        if (!failed.empty()) return;
        const Json* m = jsonMember(j, key);
        auto v = m ? jsonDecode<T>(*m) : std::nullopt;
        if (!v) failed = std::string(key);
        else out = std::move(*v);
    };
    // A missing key and a null both leave the target unset, but a present value of the wrong type
    // still fails the whole boost.
    auto opt = [&]<class T>(std::string_view key, std::optional<T>& out) {
        if (!failed.empty()) return;
        const Json* m = jsonMember(j, key);
        if (!m || m->is_null()) return;
        auto v = jsonDecode<T>(*m);
        if (!v) failed = std::string(key);
        else out = std::move(*v);
    };
    std::string id, host, name, textCase;
    Boost b(UUID(), "", "");
    req("id", id);
    req("host", host);
    req("name", name);
    req("enabled", b.enabled);
    req("hue", b.hue);
    req("strength", b.strength);
    std::optional<double> darkHue;
    opt("darkHue", darkHue);
    req("invert", b.invert);
    req("contrast", b.contrast);
    req("brightness", b.brightness);
    req("saturation", b.saturation);
    opt("font", b.font);
    req("textScale", b.textScale);
    req("textCase", textCase);
    req("zapped", b.zapped);
    req("css", b.css);
    req("js", b.js);
    if (!failed.empty()) return std::unexpected("The boost’s “" + failed + "” is missing or of the wrong type.");
    auto uuid = UUID::fromString(id);
    if (!uuid) return std::unexpected("The boost’s “id” is not a UUID.");
    auto kase = enumFromRaw<Boost::TextCase>(textCase);
    if (!kase) return std::unexpected("The boost’s “textCase” is not a text case.");
    b.id = *uuid;
    b.host = std::move(host);  // as stored: no normalising on reading
    b.name = std::move(name);
    // This fallback has to agree with the field's default and with colorsUntouched, or a boost
    // saved without the key would count as recoloured.
    b.darkHue = darkHue.value_or(0.125);
    b.textCase = *kase;
    return b;
}

// Duplicates are found by exact text, so two spellings of the same selector are both kept.
void Boost::zap(std::string_view selector) {
    if (!BoostZap::isPlainSelector(selector) || std::ranges::find(zapped, selector) != zapped.end()) return;
    zapped.emplace_back(selector);
}

void Boost::unzap(std::string_view selector) { std::erase(zapped, selector); }

}  // namespace morvane
