/*
 * Builds the texts that ask a model for a shorter tab title and decides which part of its reply,
 * if any, is used. `instructionsFor` and `prompt` make the request, and `decodeAnswer` reads the
 * reply into two texts that `candidates` cleans and filters. Once those have been given widths,
 * `select` picks one for the space available. `canApply` compares the tab's present state with the
 * state given as original. The functions share no mutable state.
 */
#include "MorvaneCore/PageAI/TidyTitles.h"
#include "MorvaneCore/Foundation/Json.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::TidyTitles {

// The two names in the schema at the end must stay the same as the keys `decodeAnswer` looks up,
// or every reply is rejected.
const std::string_view instructions =
    "You are a perfect editor, summarizer and translator.\n"
    "I am bookmarking a tab in my browser.\n"
    "- Remove the name of the site, if it's not the only thing there.\n"
    "- Remove other SEO cruft\n"
    "- Don't make the title too general. As specific as possible without going over the word count.\n"
    "- If the page is about a proper noun (personal site, restaurant homepage, brand homepage), the new title should "
    "always include the proper noun along with context. For example, \"Individualized Eng Expectations - Ilve "
    "Korvan\" would translate to \"Ilve's Eng Expectations\", and \"Zod by rad Ivedudi Vodozuv: Monetization "
    "Strategy\" would translate to \"Zod Monetization\".\n"
    "- Remove words that describe the 'kind of page' (video, recipe, guide, etc)\n"
    "- Err on the side of keeping the subject, main verb, and direct object. Remove other parts of speech.\n"
    "Return a response using JSON, according to this schema:\n"
    "    filtered: string // The title translated and filtered to remove the cruft. No word limit.\n"
    "    rewritten: string // The title rewritten in 1-3 words";

namespace {

bool trimmedAroundTitles(char32_t c) {
    return Text::isWhitespaceOrNewline(c) || c == U'"' || c == U'\'' || c == 0x201C || c == 0x201D || c == 0x2018 ||
           c == 0x2019 || c == 0x00AB || c == 0x00BB || c == U'`';
}

}  // namespace

std::optional<Answer> decodeAnswer(std::string_view reply) {
    // A reply that does not parse becomes a discarded value, which is not an object, so the check
    // below covers it along with arrays and plain values.
    nlohmann::json parsed = parseJson(reply).value_or(Json(Json::value_t::discarded));
    if (!parsed.is_object()) return std::nullopt;
    auto filtered = parsed.find("filtered");
    auto rewritten = parsed.find("rewritten");
    if (filtered == parsed.end() || !filtered->is_string() || rewritten == parsed.end() || !rewritten->is_string())
        return std::nullopt;
    return Answer{filtered->get<std::string>(), rewritten->get<std::string>()};
}

std::string instructionsFor(std::string_view language) {
    return std::string(instructions) + "\nWrite responses (but not JSON keys) in " + responseLanguage(language) + ".";
}

std::string responseLanguage(std::string_view language) {
    // The name goes into the instructions, so it is held to one short phrase; an empty result
    // falls back to English.
    std::string name = clip(Text::joinedWords(language), 64, 256);
    return name.empty() ? "English" : name;
}

std::string host(std::string_view url) {
    auto parsed = URL::parse(url);
    if (!parsed) return "";
    auto h = parsed->host();
    if (!h) return "";
    std::string lower = Text::lowercased(*h);
    return lower.starts_with("www.") ? lower.substr(4) : lower;
}

// One visible character can consist of many scalars, so the character limit alone does not bound
// the size. The byte limit is applied second, and both hold for the result.
std::string clip(std::string_view text, std::size_t characters, std::size_t bytes) {
    return Text::graphemePrefixWithinBytes(Text::graphemePrefix(text, characters), bytes);
}

// The title is quoted in backticks, so its own are turned into apostrophes to keep it from ending
// the quotation early: "Use `git`" is sent as "Use 'git'". Control characters and line breaks
// become spaces. An address without a host leaves the site part empty.
std::string prompt(std::string_view title, std::string_view url, bool compact) {
    std::string rewritten;
    Text::forEachScalar(title, [&](char32_t c, std::string_view bytes) {
        if (c == U'`')
            rewritten += '\'';
        else if (Text::isControl(c) || Text::isLineBreak(c))
            rewritten += ' ';
        else
            rewritten += bytes;
    });
    std::string clipped = compact ? clip(Text::joinedWords(rewritten), 100, 400) : clip(Text::joinedWords(rewritten), 200, 800);
    return "The title is `" + clipped + "` (site: " + clip(host(url), 253, 1024) + ")";
}

bool fitsContext(long long inputTokens, long long contextSize) {
    // The reserve is subtracted from the context size, after checking that it is large enough,
    // instead of being added to the input, where a huge count could overflow. An input that
    // exactly fills the remainder still fits.
    return inputTokens >= 0 && contextSize >= contextReserve && inputTokens <= contextSize - contextReserve;
}

// Only the first attempt, number 0, can lead to another, so an overflow that persists cannot loop.
bool shouldRetry(int attempt, bool contextOverflow, bool cancelled) { return attempt == 0 && contextOverflow && !cancelled; }

std::optional<std::string> clean(std::string_view text) {
    bool controls = false;
    Text::forEachScalar(text, [&](char32_t c, std::string_view) {
        // Tabs and line breaks count as whitespace and are tolerated; one other control character
        // rejects the whole text.
        if (Text::isControl(c) && !Text::isWhitespaceOrNewline(c)) controls = true;
    });
    if (controls) return std::nullopt;
    std::string cleaned = Text::joinedWords(Text::trimmingScalars(text, &trimmedAroundTitles));
    if (cleaned.empty() || Text::graphemeCount(cleaned) > maximumTitleCharacters) return std::nullopt;
    return cleaned;
}

std::vector<std::string> candidates(const Answer& answer) {
    std::vector<std::string> texts{answer.filtered};
    // A rewritten title longer than the filtered one is left out, as it would not save space. With
    // 10 characters against 14 only the filtered text is offered; with equal lengths both are.
    if (!(Text::graphemeCount(answer.filtered) < Text::graphemeCount(answer.rewritten))) texts.push_back(answer.rewritten);
    std::vector<std::string> out;
    for (const std::string& text : texts)
        if (auto title = clean(text)) out.push_back(*title);
    return out;
}

// Takes the widest title that fits, or the narrowest when none does. For widths 180 and 90, a
// space of 200 gives 180, 120 gives 90, and 60 also gives 90. On equal widths the earlier title
// stays.
std::optional<std::string> select(const std::vector<Measured>& titles, double availableWidth, std::string_view shown) {
    // A negative, infinite or NaN width counts as 0. Nothing fits then, so the narrowest title is
    // chosen.
    double usable = availableWidth >= 0 && std::isfinite(availableWidth) ? availableWidth : 0;
    const Measured* narrowest = nullptr;
    const Measured* widestFitting = nullptr;
    for (const Measured& m : titles) {
        if (!std::isfinite(m.width) || !(m.width > 0)) continue;
        if (!narrowest || m.width < narrowest->width) narrowest = &m;
        if (m.width <= usable && (!widestFitting || m.width > widestFitting->width)) widestFitting = &m;
    }
    const Measured* chosen = widestFitting ? widestFitting : narrowest;
    if (!chosen) return std::nullopt;
    // The shown title is cleaned like the candidates before comparing, so a difference only in
    // outer quotes or letter case does not count as a new title. If cleaning rejects it, the raw
    // text is compared.
    std::string shownClean = clean(shown).value_or(std::string(shown));
    if (Text::lowercased(chosen->title) == Text::lowercased(shownClean)) return std::nullopt;
    return chosen->title;
}

bool canApply(bool enabled, bool pinned, const std::optional<std::string>& customTitle,
              const std::optional<std::string>& shown, std::string_view originalShown,
              const std::optional<std::string>& homeURL, std::string_view originalHomeURL) {
    // A custom title blocks the change, and so does a shown title or home address that is missing
    // or differs from the original. Presence is tested before each value is read.
    return enabled && pinned && !customTitle && shown && *shown == originalShown && homeURL && *homeURL == originalHomeURL;
}

}  // namespace morvane::TidyTitles
