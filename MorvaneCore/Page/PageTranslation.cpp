/*
 * Turns the engine's JSON report on a page's translation into a value, derives the bar's texts
 * from it, and can strip remembered translation choices from a profile's preferences file.
 * fromJson fills the fields, and the text methods read them without changing anything. The reset
 * is separate: resettingPreferencesFile works out the new bytes, and resetPreferences does the
 * reading and writing around it.
 */
#include "MorvaneCore/Page/PageTranslation.h"

#include <algorithm>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

std::optional<PageTranslation> PageTranslation::fromJson(std::string_view json) {
    auto j = parseJson(json);
    if (!j || !j->is_object()) return std::nullopt;
    const Json* url = jsonMember(*j, "url");
    if (!url) return std::nullopt;
    PageTranslation t;
    // Assigns only when the member exists and decodes as the field's type, so one bad member costs
    // its own default and not the whole report.
    auto read = [&]<class T>(std::string_view key, T& out) {
        if (const Json* m = jsonMember(*j, key))
            if (auto v = jsonDecode<T>(*m)) out = std::move(*v);
    };
    read("url", t.url), read("source", t.source), read("current", t.current), read("target", t.target);
    read("available", t.available), read("translated", t.translated), read("pending", t.pending), read("neverSite", t.neverSite);
    read("error", t.error), read("userGesture", t.userGesture), read("languages", t.languages);
    std::string step;
    read("step", step);
    // The step travels as its name, so it is read as text first and then matched against RawNames;
    // "offer" gives Step::offer.
    t.step = enumFromRaw<Step>(step);
    return t;
}

// neverSite holds back only a fresh offer. A page already translated, or with a translation
// pending, still counts, so its state stays reachable on such a site.
bool PageTranslation::offersTranslation() const {
    return translated || pending || ((available || step == Step::offer) && !neverSite);
}

std::optional<std::string> PageTranslation::urlLine(bool narrow) const {
    // Tested first because offersTranslation is also true for a translated page.
    if (translated) return "Translated";
    if (offersTranslation()) return narrow ? "Translate" : "Translation Available";
    return std::nullopt;
}

std::string PageTranslation::prompt() const {
    if (translated) return "Translated from " + name(source) + ".";
    return "Translate this page to " + name(translateTarget()) + "?";
}

std::optional<std::string> PageTranslation::toast() const {
    if (step == Step::error) return "Translation error (" + errorName(error) + ")";
    // Both must hold: the step alone does not prove that the page is now shown translated.
    if (step == Step::translated && translated) return "Translated to " + name(current);
    return std::nullopt;
}

std::vector<std::string> PageTranslation::otherLanguages() const {
    std::vector<std::pair<std::string, std::string>> named;
    for (const std::string& code : languages)
        if (code != current && code != "und") named.emplace_back(name(code), code);
    // Sorts by the shown name with the code carried along, since the codes' order can differ: "de"
    // is German and "es" is Spanish, yet "hr" (Croatian) comes before both. The stable sort keeps
    // codes with equal names in the reported order.
    std::ranges::stable_sort(named, [](const auto& a, const auto& b) { return Text::localizedStandardLess(a.first, b.first); });
    std::vector<std::string> out;
    for (auto& [n, code] : named) out.push_back(std::move(code));
    return out;
}

std::string PageTranslation::name(std::string_view code) {
    if (code.empty() || code == "und") return "Unknown";
    if (code == "zh-CN") return "Chinese (Simplified)";
    if (code == "zh-TW") return "Chinese (Traditional)";
    // Older codes are looked up under their present ones, and "tl" under "fil", so both spellings
    // of a language get one name.
    if (code == "iw") return name("he");
    if (code == "jw") return name("jv");
    if (code == "tl") return name("fil");
    const icu::Locale english("en_US");
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(std::string(code), status);
    // A code that is no valid language tag gets a second try as an ICU locale name. If ICU then
    // has no name to show, the code itself is returned, so a non-empty code never yields an empty
    // label.
    if (U_FAILURE(status) || locale.isBogus()) locale = icu::Locale::createFromName(std::string(code).c_str());
    icu::UnicodeString shown;
    locale.getDisplayName(english, shown);
    if (shown.isEmpty()) locale.getDisplayLanguage(english, shown);
    if (shown.isEmpty()) return std::string(code);
    std::string out;
    shown.toUTF8String(out);
    return out;
}

std::string PageTranslation::errorName(std::int64_t error) {
    static constexpr std::array<std::string_view, 10> names{"network",     "initialization", "unknown language", "unsupported language", "identical languages",
                                                            "translation", "timeout",        "script",           "bad origin",           "script load"};
    // Codes count from 1 and the table from 0: 7 reads names[6], "timeout". The check keeps 0, the
    // field's default, and larger codes out of the table.
    if (error < 1 || error > 10) return "unknown";
    return std::string(names[static_cast<std::size_t>(error - 1)]);
}

namespace TranslateReset {

std::optional<std::string> resettingPreferencesFile(std::string_view bytes) {
    auto j = parseOrderedJson(bytes);
    if (!j || !j->is_object()) return std::nullopt;
    bool changed = false;
    for (std::string_view key : preferences)
        if (j->contains(key)) j->erase(std::string(key)), changed = true;
    // Nothing removed means no new bytes, which spares the caller a needless rewrite of the file.
    if (!changed) return std::nullopt;
    try {
        return encodeJson(*j);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::expected<bool, std::string> resetPreferences(const std::filesystem::path& file, bool engineRunning) {
    // Checked before the file is read, so a refused reset touches nothing. After that, false means
    // that the file was left as it was, and an error carries the read's or write's own text.
    if (engineRunning) return std::unexpected("The translation choices can be reset only while that profile’s pages are closed.");
    auto bytes = readFile(file);
    if (!bytes) return std::unexpected(bytes.error());
    auto reset = resettingPreferencesFile(*bytes);
    if (!reset) return false;
    auto written = writeFileAtomically(file, *reset);
    if (!written) return std::unexpected(written.error());
    return true;
}

}  // namespace TranslateReset

}  // namespace morvane
