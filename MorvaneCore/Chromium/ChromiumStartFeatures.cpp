/*
 * Works out the engine's start features and locale, and reads its accepted languages. For
 * features, `major` reads a version string, `macOSMajor` lets an environment variable replace the
 * number, and `enabled` turns it into feature names. For the locale, `pick` filters the pack names
 * and leaves the ranking to `preferredLocalizations`. For languages, `codesOfPreferencesFile`
 * finds the stored list, `codes` splits it, and `summary` joins the English names that `name`
 * finds. Nothing is kept between calls.
 */
#include "MorvaneCore/Chromium/ChromiumStartFeatures.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

// An optional sign, then ASCII digits only, within 64 bits.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    // Only one sign is removed, so "+-5" fails the digit check. A plus is not put back, because
    // `from_chars` does not accept one.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Parsed with its sign so that the most negative value fits.
    std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    // A number beyond 64 bits is reported as an error and gives nothing, not a clipped value.
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) return std::nullopt;
    return value;
}

std::string tagKey(std::string_view tag) {
    // "en_GB" and "en-gb" both become "en-gb". Keys serve for comparison only; the results keep
    // the candidates' own spelling.
    std::string key = Text::asciiLowercased(tag);
    std::replace(key.begin(), key.end(), '_', '-');
    return key;
}

// Without a hyphen `find` returns `npos`, and `substr` then gives the whole key.
std::string languageOf(const std::string& key) { return key.substr(0, key.find('-')); }

}  // namespace

std::vector<std::string> ChromiumStartFeatures::enabled(std::int64_t macOSMajor) {
    if (macOSMajor < 27) return {};
    return {std::string(occlusionShutoff)};
}

std::int64_t ChromiumStartFeatures::macOSMajor(const std::map<std::string, std::string>& environment, std::int64_t actual) {
    auto value = environment.find(std::string(overrideVariable));
    if (value == environment.end()) return actual;
    // An override such as "27.1" or an empty one is no whole number, so `actual` stands.
    return wholeNumber(value->second).value_or(actual);
}

std::optional<std::int64_t> ChromiumStartFeatures::major(std::string_view productVersion) {
    std::size_t start = 0;
    while (start < productVersion.size() && productVersion[start] == '.') ++start;
    // Leading dots were skipped, so ".26.1" still gives 26; an empty string or one of dots alone
    // gives nothing.
    if (start == productVersion.size()) return std::nullopt;
    const auto end = productVersion.find('.', start);
    return wholeNumber(productVersion.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::vector<std::string> ChromiumLocale::preferredLocalizations(const std::vector<std::string>& candidates,
                                                                const std::vector<std::string>& preferences) {
    for (const auto& preference : preferences) {
        const std::string wanted = tagKey(preference);
        const std::string language = languageOf(wanted);
        // A preference that is empty or starts with a separator names no language to compare.
        if (language.empty()) continue;
        // Each list keeps the candidates' order. For "pt-BR", the candidates "pt-PT", "pt",
        // "pt-BR" come back as "pt-BR", "pt", "pt-PT".
        std::vector<std::string> exact, bare, sameLanguage;
        for (const auto& candidate : candidates) {
            const std::string key = tagKey(candidate);
            if (key == wanted) exact.push_back(candidate);
            else if (key == language) bare.push_back(candidate);
            else if (languageOf(key) == language) sameLanguage.push_back(candidate);
        }
        std::vector<std::string> ranked = std::move(exact);
        ranked.insert(ranked.end(), bare.begin(), bare.end());
        ranked.insert(ranked.end(), sameLanguage.begin(), sameLanguage.end());
        // A loose match for an earlier preference beats an exact one for a later: with "fr-CA"
        // then "en-US", the candidates "en-US" and "fr" give only "fr".
        if (!ranked.empty()) return ranked;
    }
    return {};
}

std::optional<std::string> ChromiumLocale::pick(const std::vector<std::string>& available,
                                                const std::vector<std::string>& preferredLanguages) {
    std::vector<std::string> kept;
    for (const auto& name : available) {
        // These names must go before the ranking: "de_FEMININE" has the language "de" and could
        // otherwise be picked as a German pack.
        if (name == "Base" || name.ends_with("_FEMININE") || name.ends_with("_MASCULINE") || name.ends_with("_NEUTER"))
            continue;
        std::string hyphened = name;
        std::replace(hyphened.begin(), hyphened.end(), '_', '-');
        kept.push_back(std::move(hyphened));
    }
    if (kept.empty()) return std::nullopt;
    const auto matches = preferredLocalizations(kept, preferredLanguages);
    if (matches.empty()) return std::nullopt;
    // Only a bare "en" gains a region; any other match is returned as its hyphenated pack name.
    if (matches.front() == "en") return "en-US";
    return matches.front();
}

std::vector<std::string> BrowserLanguages::codes(std::string_view raw) {
    std::string text = Text::trimmingWhitespaceAndNewlines(raw);
    // A value that starts with a quote is read as a JSON string, so "\"en-US,de\"" is unwrapped
    // first. If it does not decode to a string, the list is empty.
    if (text.starts_with('"')) {
        Json decoded = parseJson(text).value_or(Json(Json::value_t::discarded));
        if (!decoded.is_string()) return {};
        text = decoded.get<std::string>();
    }
    std::vector<std::string> out;
    std::vector<std::string> seen;
    std::size_t start = 0;
    // `<=` lets an empty piece after a final comma have its turn. After the last piece `start` is
    // `size() + 1`, which ends the loop.
    while (start <= text.size()) {
        auto comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::string piece = Text::trimmingWhitespace(std::string_view(text).substr(start, comma - start));
        start = comma + 1;
        if (piece.empty()) continue;
        bool clean = true;
        // A piece may hold letters and numbers of any script, hyphens and underscores. One other
        // character or malformed UTF-8 drops the whole piece, so "en;q=0.9" is left out, not
        // shortened to "en".
        for (std::int32_t at = 0, length = static_cast<std::int32_t>(piece.size()); at < length && clean;) {
            UChar32 c;
            U8_NEXT(piece.data(), at, length, c);
            const auto category = U_GET_GC_MASK(c);
            clean = c >= 0 && (c == '-' || c == '_' || (category & (U_GC_L_MASK | U_GC_N_MASK)));
        }
        if (!clean) continue;
        // Duplicates are found without regard to case, and the first spelling and place win:
        // "en-US,EN-us,de" gives "en-US" and "de".
        std::string folded = Text::lowercased(piece);
        if (std::find(seen.begin(), seen.end(), folded) != seen.end()) continue;
        seen.push_back(std::move(folded));
        out.push_back(std::move(piece));
    }
    return out;
}

std::optional<std::vector<std::string>> BrowserLanguages::codesOfPreferencesFile(std::string_view bytes) {
    Json file = parseJson(bytes).value_or(Json(Json::value_t::discarded));
    if (!file.is_object()) return std::nullopt;
    auto intl = file.find("intl");
    // Each level is checked for its type before it is read, since `get` throws on a value of the
    // wrong type.
    if (intl == file.end() || !intl->is_object()) return std::nullopt;
    auto accepted = intl->find("accept_languages");
    if (accepted == intl->end() || !accepted->is_string()) return std::nullopt;
    auto list = codes(accepted->get<std::string>());
    if (list.empty()) return std::nullopt;
    return list;
}

std::string BrowserLanguages::name(const std::string& code) {
    std::string tag = code;
    std::replace(tag.begin(), tag.end(), '_', '-');
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    // A tag that ICU cannot parse, or one without a language, is shown as it was stored.
    if (U_FAILURE(status) || locale.isBogus() || !*locale.getLanguage()) return code;
    const icu::Locale english("en_US");
    // The language is looked up alone first, because the full display name may add a region and
    // would then no longer equal the bare code.
    icu::UnicodeString language;
    locale.getDisplayLanguage(english, language);
    std::string languageName;
    language.toUTF8String(languageName);
    // ICU echoes a language it has no name for.
    if (languageName == locale.getLanguage()) return code;
    icu::UnicodeString display;
    locale.getDisplayName(english, display);
    std::string out;
    display.toUTF8String(out);
    return out;
}

std::string BrowserLanguages::summary(const std::vector<std::string>& codes) {
    std::string out;
    for (const auto& code : codes) {
        if (!out.empty()) out += ", ";
        // `name` falls back to the code, so an unknown language still appears in its place in the
        // list.
        out += name(code);
    }
    return out;
}

}  // namespace morvane
