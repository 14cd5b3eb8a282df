/*
 * Builds the message a model gets about a web page and turns its answer into a card. fitted clips
 * each part, measures the message without its body and gives the body the remaining bytes;
 * Input::prompt then renders those same parts, so the measured and the final text agree. On the
 * way back, result cleans the answer, drops incomplete rows and decides whether enough is left for
 * a card, with looser rules while the answer is still partial. fakeAnswer fills the same Answer
 * type from the page text, so it can go through result too.
 */
#include "MorvaneCore/Links/LinkSummaryPrompt.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

// Not part of what fitted measures, so its length does not count against maximumPromptBytes.
const std::string_view LinkSummaryPrompt::instructions =
    "As a concise and helpful summarizer, create a glanceable \"answer card\" containing the most important information from "
    "the webpage. Capture the tone, perspective and POV of the writer.";

namespace {

// Absent parts leave no line behind. fitted depends on this layout: a body adds exactly its own
// bytes plus one newline.
std::string render(std::string_view url, const LinkSummaryContent::Extracted& content, const std::optional<std::string>& searchQuery,
                   std::string_view language) {
    std::string out = "WEBPAGE INFO:\n<webpage>\nURL: ";
    out += url;
    if (content.title) out += "\nTitle: " + *content.title;
    if (content.description) out += "\nDescription: " + *content.description;
    if (!content.bodyText.empty()) out += "\n" + content.bodyText;
    out += "\n</webpage>";
    if (searchQuery) out += "\nUser search query: '" + *searchQuery + "'";
    out += "\nWrite responses (but not JSON keys) in ";
    out += language;
    out += ".";
    return out;
}

// Strips any of the set's characters from both ends; text made up of nothing else becomes empty.
std::string trimmed(std::string_view text, std::string_view set) {
    const auto begin = text.find_first_not_of(set);
    if (begin == std::string_view::npos) return {};
    return std::string(text.substr(begin, text.find_last_not_of(set) - begin + 1));
}

}  // namespace

std::string LinkSummaryPrompt::clip(std::string_view text, long characters, std::size_t bytes) {
    // A negative count becomes zero first, because the cast would turn it into a huge one. The
    // byte limit is applied last, so characters of several bytes can shorten the text further.
    return Text::graphemePrefixWithinBytes(Text::graphemePrefix(text, characters < 0 ? 0 : static_cast<std::size_t>(characters)), bytes);
}

LinkSummaryPrompt::Input LinkSummaryPrompt::fitted(std::string_view url, const LinkSummaryContent::Extracted& content,
                                                   const std::optional<std::string>& searchQuery, std::string_view language,
                                                   bool compact) {
    // The compact form halves every budget, the total included: 3328 becomes 1664 and the address
    // gets 128 instead of 256.
    const auto budget = [compact](std::size_t full) { return compact ? full / 2 : full; };
    const auto clipped = [](std::string_view text, std::size_t n) { return clip(text, static_cast<long>(n), n); };
    Input in;
    in.url = clipped(url, budget(256));
    if (content.title) in.content.title = clipped(*content.title, budget(160));
    if (content.description) in.content.description = clipped(*content.description, budget(160));
    if (searchQuery) {
        std::string words = clipped(*searchQuery, budget(128));
        // A query that clips to nothing stays unset, so render does not write an empty pair of
        // quotes.
        if (!words.empty()) in.searchQuery = std::move(words);
    }
    in.language = clipped(language, budget(48));
    if (in.language.empty()) in.language = "English";
    // Every other part must be in place by now and the body still empty, or the remainder comes
    // out wrong.
    const std::size_t rest = render(in.url, in.content, in.searchQuery, in.language).size();
    const std::size_t limit = budget(maximumPromptBytes);
    // The one byte is the newline render puts before the body. With a rest of 600, the body gets
    // 3328 - 600 - 1 = 2727 bytes and the message ends at 3328 at most. The comparison keeps the
    // unsigned subtraction from wrapping when nothing is left.
    const std::size_t body = limit > rest + 1 ? limit - rest - 1 : 0;
    in.content.bodyText = clip(content.bodyText, static_cast<long>(body), body);
    return in;
}

std::string LinkSummaryPrompt::Input::prompt() const { return render(url, content, searchQuery, language); }

std::string LinkSummaryPrompt::prompt(std::string_view url, const LinkSummaryContent::Extracted& content,
                                      const std::optional<std::string>& searchQuery, std::string_view language) {
    return fitted(url, content, searchQuery, language, false).prompt();
}

bool LinkSummaryPrompt::fitsContext(long inputTokens, long contextSize) {
    const long reserve = responseTokenLimit + contextSafetyMargin;
    // The reserve is 1024 + 256 = 1280 tokens, so a context of 4096 takes up to 2816 input tokens.
    // A negative token count never fits.
    return inputTokens >= 0 && contextSize >= reserve && inputTokens <= contextSize - reserve;
}

std::string LinkSummaryPrompt::responseLanguage(const std::vector<std::string>& preferredLanguages) {
    std::string code = "en";
    if (!preferredLanguages.empty()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale = icu::Locale::forLanguageTag(preferredLanguages.front(), status);
        // A tag that ICU rejects is tried again as a plain locale identifier; if that yields no
        // language either, "en" stays.
        if (U_FAILURE(status)) locale = icu::Locale(preferredLanguages.front().c_str());
        if (locale.getLanguage() && *locale.getLanguage()) code = locale.getLanguage();
    }
    icu::UnicodeString name;
    // Only the language code is used, so a region in the preference has no effect: "fr-CA" gives
    // "French".
    icu::Locale(code.c_str()).getDisplayLanguage(icu::Locale("en", "US"), name);
    std::string text;
    name.toUTF8String(text);
    // ICU echoes a code it cannot name.
    if (text.empty() || text == code) return "English";
    return text;
}

std::string LinkSummaryPrompt::displayHost(std::string_view url) {
    auto parsed = URL::parse(url);
    auto host = parsed ? parsed->host() : std::nullopt;
    if (!host) return {};
    return std::string(withoutLeadingWWW(Text::lowercased(*host)));
}

// Removes double marks only; single asterisks and underscores stay. The search resumes where it
// erased, so four asterisks in a row go in two steps. Trimming comes before the quote test so that
// outer spaces cannot hide the quotes.
std::string LinkSummaryPrompt::clean(std::string_view text) {
    std::string out(text);
    for (std::string_view mark : {"**", "__"})
        for (auto at = out.find(mark); at != std::string::npos; at = out.find(mark, at)) out.erase(at, 2);
    out = Text::trimmingWhitespaceAndNewlines(out);
    // Takes off one enclosing pair. The count keeps a lone quote mark, which both starts and ends
    // the text, from being erased.
    if (Text::graphemeCount(out) > 1 && out.starts_with('"') && out.ends_with('"')) out = out.substr(1, out.size() - 2);
    return Text::joinedWords(out);
}

std::optional<LinkSummaryResult> LinkSummaryPrompt::result(std::string_view url, const std::optional<std::string>& title,
                                                           const Answer& answer, bool final) {
    if (answer.blocked) return std::nullopt;
    std::vector<LinkSummaryResult::Detail> details;
    for (const auto& detail : answer.details) {
        LinkSummaryResult::Detail row{trimmed(clean(detail.label), ":"), trimmed(detail.icon, " \t"), clean(detail.info)};
        // While the answer is partial, a row needs only its info, as label and icon may still be
        // missing. In the final answer all three are required.
        if (row.info.empty() || (final && (row.label.empty() || row.icon.empty()))) continue;
        details.push_back(std::move(row));
    }
    const std::string quick = clean(answer.quickSummary.value_or(""));
    // Counts the rows that survived, so two details of which one lacks an icon can show as a
    // partial card and still end with none. A quick summary does not make up for missing rows.
    if (final && details.size() < 2) return std::nullopt;
    if (details.empty() && quick.empty()) return std::nullopt;
    // Cut after filtering, so dropped rows do not use up places.
    if (details.size() > maxDetails) details.resize(maxDetails);

    LinkSummaryResult card;
    card.url = std::string(url);
    card.host = displayHost(url);
    card.title = title ? clean(*title) : std::string();
    if (card.title.empty()) card.title = card.host;
    if (!quick.empty()) card.quickSummary = quick;
    card.details = std::move(details);
    return card;
}

LinkSummaryPrompt::Answer LinkSummaryPrompt::fakeAnswer(const LinkSummaryContent::Extracted& content) {
    Answer answer;
    std::size_t from = 0;
    const std::string& body = content.bodyText;
    while (from <= body.size() && answer.details.size() < 3) {
        // Without a further mark the search gives npos, and the minimum makes the rest of the body
        // the last piece; from then passes the end and the loop stops. A decimal point splits as
        // well.
        const std::size_t end = std::min(body.find_first_of(".!?", from), body.size());
        std::string sentence = Text::trimmingWhitespace(std::string_view(body).substr(from, end - from));
        // Pieces of 12 characters or fewer are skipped and take no number, so the labels run on
        // without gaps.
        if (Text::graphemeCount(sentence) > 12)
            answer.details.push_back({"Point " + std::to_string(answer.details.size() + 1), "text.alignleft", std::move(sentence)});
        from = end + 1;
    }
    answer.quickSummary = content.description ? *content.description : content.title.value_or("");
    // A title alone is not enough: with neither a description nor a long sentence the answer is
    // blocked, and result gives no card.
    answer.blocked = !content.description && answer.details.empty();
    return answer;
}

}  // namespace morvane
